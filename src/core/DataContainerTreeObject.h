#pragma once
// TDataContainerTreeObject: a category folder of the project tree. It holds
// the objects of one kind (and owns them), shows their number, writes them
// as one element with the children's elements inside, and recreates them
// from a project file through creation handlers that its owner assigns:
// one for every entry, one for entries carrying an "href", one for "Folder"
// entries. A second, non-owning list of extra items is handed to a filter
// bar as further top-level objects.

#include "core/ContainerTreeObject.h"

#include <functional>
#include <vector>

namespace qy {

class TDataContainerTreeObject;

// The project load-status dialog, as the reader needs it.
class ILoadStatus
{
public:
    virtual ~ILoadStatus() = default;
    virtual void SetStepItemCount(int count) = 0;
    virtual void SetStepItemProgress(int index) = 0;
    // The percent of a folder's entries read (the program's calculation
    // progress while a project opens).
    virtual void SetReadProgress(int /*percent*/) {}
};

// A progress dialog advanced step by step.
class IProgressSteps
{
public:
    virtual ~IProgressSteps() = default;
    virtual void StepIt() = 0;
};

using TCreateObjectHandler = std::function<TCustomContainerTreeObject*(TDataContainerTreeObject*)>;
using TCreateFileObjectHandler =
    std::function<TCustomContainerTreeObject*(TDataContainerTreeObject*, const QString&, pugi::xml_node)>;

class TDataContainerTreeObject : public TCustomContainerTreeObject
{
public:
    TDataContainerTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key);
    ~TDataContainerTreeObject() override;

    TCreateObjectHandler OnCreateObject;
    TCreateFileObjectHandler OnCreateFileObject;
    TCreateObjectHandler OnCreateFolderObject;

    void SetCategoryName(const QString& s) { m_categoryName = s; }
    const QString& GetCategoryName() const { return m_categoryName; }
    void SetFileFilter(const QString& s) { m_fileFilter = s; }
    const QString& GetFileFilter() const { return m_fileFilter; }
    void SetLastSourcePath(const QString& s) { m_lastSourcePath = s; }
    const QString& GetLastSourcePath() const { return m_lastSourcePath; }
    void SetDefaultExtension(const QString& s) { m_defaultExtension = s; }
    const QString& GetDefaultExtension() const { return m_defaultExtension; }
    std::vector<TCustomTreeObject*>& GetExtraItems() { return m_extraItems; }

    // Reads the folder's entries, creating one child per entry through the
    // handlers; existing children stay. `load` is passed to every child's
    // ReadProjectEntry. Failures are reported and give a null element.
    using TCustomContainerTreeObject::ExtractFromXML;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent, ILoadStatus* status,
                                  bool load);
    // Deletes a child; anything else is left alone.
    void RemoveData(TCustomTreeObject* child);
    // Deletes every child, last first, advancing `progress` once per child.
    using TCustomContainerTreeObject::DeleteChildren;
    void DeleteChildren(IProgressSteps* progress);

    QString GetColumnText(int column) const override;
    int GetImageIndex(int column) const override;
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

private:
    QString m_categoryName;
    QString m_fileFilter;
    QString m_lastSourcePath;
    std::vector<TCustomTreeObject*> m_extraItems;
    QString m_defaultExtension;
};

// The new container, owned by the caller: `parent` is only its link upward
// and does not take it among its children. Null, with the failure reported,
// when it cannot be made.
TDataContainerTreeObject* CreateDataContainerTreeObject(TCustomContainerTreeObject* parent,
                                                        const QString& name, const QString& key);

} // namespace qy
