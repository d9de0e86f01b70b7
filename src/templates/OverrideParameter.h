#pragma once
// TOverrideParameter: replaces the value of one parameter of a linked
// template for one simulation only. It hangs under a template pointer of the
// simulation; its check box is its activity flag. Its values are texts whose
// meaning depends on the kind of the overridden node (one number, one number
// per horizon, an option index, a day and a month, 0 or 1).

#include "core/ContainerTreeObject.h"
#include "registry/ParameterRegistry.h"

#include <QStringList>

namespace qy {

class ITemplateProject;
class TDataTemplatePointerTreeObject;
class TSimulationObject;

class TOverrideParameter : public TCustomContainerTreeObject
{
public:
    TOverrideParameter(TDataTemplatePointerTreeObject* pointer, ITemplateProject* project);
    ~TOverrideParameter() override;

    // Takes pointer, simulation and parameter list from the parent.
    void ConnectToParents();
    // Binds the override to a node (null unbinds) and takes its values.
    void SetParameterNode(TCustomFormatTreeObject* node);
    TCustomFormatTreeObject* GetParameterNode() const { return m_parameterNode; }
    // Binds by the keyword in the linked template.
    void ResolveKeyword();
    TCustomToolbox* FindDescriptorByKeyword() const;
    // Depth-first search of the container for a node bound to the descriptor.
    static TCustomFormatTreeObject* FindParameterNode(const TCustomToolbox* descriptor,
                                                      const TCustomContainerTreeObject* container);
    bool IsActive() const { return m_parameterNode && GetCheckState() == kCheckStateChecked; }

    const QStringList& GetValues() const { return m_values; }
    void SetValues(const QStringList& values) { m_values = values; }
    const QString& GetKeyword() const { return m_keyword; }
    void SetKeyword(const QString& keyword) { m_keyword = keyword; }
    TDataTemplatePointerTreeObject* GetTemplatePointer() const { return m_templatePointer; }
    TSimulationObject* GetSimulation() const { return m_simulation; }
    const TToolboxList* GetParameterList() const { return m_parameterList; }
    // "caption=value units ..." when active, else empty.
    QString GetOverrideSummary() const;
    // Unbinds when the bound node belongs to the given template.
    void ForgetTemplate(const TCustomContainerTreeObject* dataTemplate);

    // The menu command of column 0: chooses the parameter at `index` of the list.
    void ChooseParameter(int index);

    QString GetColumnText(int column) const override;
    void SetCheckState(int state) override;
    void Assign(TCustomTreeObject* source) override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    void MenuItemClick(const TMenuItem& sender) override;
    int GetImageIndex(int column) const override;
    QString GetHint(int, int, const THitInfo&) const override { return {}; }
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    bool AcceptEditedText(const QString& text, int column) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

private:
    bool CanShowMenuInColumn(int column) const;
    void MarkSimulationModified();

    TDataTemplatePointerTreeObject* m_templatePointer = nullptr;
    TSimulationObject* m_simulation = nullptr;
    const TToolboxList* m_parameterList = nullptr;
    QStringList m_values;
    QString m_keyword;
    ITemplateProject* m_project = nullptr;
    TCustomFormatTreeObject* m_parameterNode = nullptr;
};

} // namespace qy
