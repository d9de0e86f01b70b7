#pragma once
// TSimulationFolderTreeObject: a folder of simulations inside the project's
// "Simulations" folder (folders may stand inside folders). It owns what it
// holds and writes it into the project file as one "Folder" element with
// the attributes "Name" and "Expanded"; an empty folder is written too, so
// that it comes back when the file is read. The folder's menu commands
// belong to the simulations view.

#include "core/ContainerTreeObject.h"

namespace qy {

class TQuillabyProject;
class TSimulationObject;

class TSimulationFolderTreeObject : public TCustomContainerTreeObject
{
public:
    TSimulationFolderTreeObject(TQuillabyProject* project, TCustomContainerTreeObject* parent);
    ~TSimulationFolderTreeObject() override;

    void AddSimulation(TSimulationObject* simulation);
    TCustomContainerTreeObject* GetParentFolder() const { return GetParent(); }
    TQuillabyProject* GetProject() const { return m_project; }

    // Connected, the folder's box shows the tick of what it holds.
    void ConnectToTree(ITreeView* tree) override;
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    // Shows the tick of what the folder holds (FolderTickOf); a folder's own
    // tick is not written to the project file, so nothing is marked modified.
    void ShowContentsTick(int state);

    // Shown without a filter even while empty, so that a new folder can be
    // named and have simulations dropped on it; with a filter, only when
    // something inside it matches.
    bool AcceptsFilter(const QString& filter) const override;
    // The count shown beside the folder's name: "(empty)", "(None of 3
    // simulations are active)" or "(1 of 3 simulations are active)".
    QString GetActiveCountText() const;

    QString GetColumnText(int column) const override;
    int GetImageIndex(int column) const override;
    // The name is edited in place (column 0); a blank name is refused.
    bool CanEditColumn(int column) const override { return column == 0; }
    bool AcceptEditedText(const QString& text, int column) override;
    bool EditsAsText() const override { return true; }
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    // Each "Folder" child element becomes a folder inside this one, every
    // other child element a simulation.
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node ReadProjectEntry(pugi::xml_document& document, pugi::xml_node element, bool load) override;

private:
    TQuillabyProject* m_project;
};

} // namespace qy
