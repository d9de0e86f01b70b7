#pragma once
// TFileTreeObject: a node that stands for one file on disk. It keeps the
// reference as project and template files store it (the "href", never
// converted here), a description, the absolute path (set by subclasses that
// resolve the reference) and the file manager in charge of it, and reads
// and writes the reference as attributes of its element. Data templates,
// data files and map nodes derive from it.

#include "core/ContainerTreeObject.h"

#include <functional>

namespace qy {

// The "Open Files" node of the data-file subsystem.
class TFileManager;
class TFileTreeObject;

using TFileOpenHandler = std::function<void(TFileTreeObject*)>;

class TFileTreeObject : public TCustomContainerTreeObject
{
public:
    TFileTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key);
    ~TFileTreeObject() override;

    TFileOpenHandler OnOpen;

    const QString& GetFileName() const { return m_fileName; }
    void SetDescription(const QString& description) { m_description = description; }
    const QString& GetFullPath() const { return m_fullPath; }
    void SetFullPath(const QString& path) { m_fullPath = path; }
    void SetFileManager(TFileManager* manager) { m_fileManager = manager; }
    // The file manager the node was given (null: none).
    TFileManager* GetFileManager() const;

    QString GetColumnText(int column) const override;
    void SetColumnText(int column, const QString& text) override;
    QString GetSummaryValue() const override;
    int GetImageIndex(int column) const override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    bool ExecuteOpenAction(int x, int y, const THitInfo& hit) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void CopyFrom(TCustomFormatTreeObject* source) override;

    // Stores the reference unchanged and marks the node stored.
    virtual void SetFileName(const QString& fileName);
    // The description, else the name part of the stored file name.
    virtual QString GetDescription() const;

private:
    QString m_description;
    QString m_fileName;
    QString m_fullPath;
    TFileManager* m_fileManager = nullptr;
};

std::unique_ptr<TFileTreeObject> CreateFileTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                   const QString& key);

} // namespace qy
