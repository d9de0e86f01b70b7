#pragma once
// TCustomDataFileTreeObject: the tree node of one data file. It holds the
// file's reference and full path, the module that reads it, the file's date
// column and, as its children, one series node per column of the file. It
// reads the file on demand, reloads and unloads it, reads single series again,
// writes and reads its own XML element, and forwards changes of its series to
// the file manager.
//
// A series belongs to the file that made it. A copy of the file (CopyFrom)
// lists the same series without owning them. When the owner goes first it
// hands each series it shares over to the file the series is left under;
// a file that only lists a series takes it off its list. A series that goes
// leaves every file that lists it.

#include "ArrayObject.h"
#include "TimeSeriesTreeObject.h"
#include "core/ContainerTreeObject.h"
#include "core/FileTreeObject.h"
#include "core/SmartPointer.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace qy {

class TFileManager;
class TCustomFileModule;
class TDataDefinition;

class TCustomDataFileTreeObject : public TFileTreeObject, public ISeriesDataFile
{
public:
    TCustomDataFileTreeObject(TFileManager* fileManager, TCustomFileModule* fileModule,
                              const QString& fileName);
    TCustomDataFileTreeObject(TFileManager* fileManager, bool ownedByFileManager);
    ~TCustomDataFileTreeObject() override;

    // ---- File reference --------------------------------------------------------------
    // Stores the reference when the file exists (else keeps the old one and
    // clears the stored flag), finds the module and the file's details.
    void SetFileName(const QString& name) override;
    const QString& GetFolder() const { return m_folder; }
    const QString& GetFileExtension() const { return m_extension; }
    void ExtractFileDetails(const QString& name);

    // ---- Reading --------------------------------------------------------------------------
    bool LoadFromFile();
    // Why the last LoadFromFile failed, in the reader's words (the line and
    // what is wrong with it); empty after a load that did not fail.
    const QString& GetLoadProblem() const { return m_loadProblem; }
    void EnsureLoaded();
    void Reload();
    void Unload();
    bool ExtractTimeSeriesDataFromFile(TTimeSeriesTreeObject* series) override;
    virtual TTimeSeriesTreeObject* ExtractSelectedDataFromFile(const QString& seriesName, int index);
    bool LoadStructureIntoFileObject();

    // ---- Series ----------------------------------------------------------------------------
    int GetSeriesCount() const { return GetChildCount(); }
    // The series at the index; reads the file first when the index is beyond
    // the series known so far.
    virtual TTimeSeriesTreeObject* GetTimeSeries(int index);
    // Appends the series, which the file then owns, records the file among
    // the series' data files and makes it the series' parent.
    TTimeSeriesTreeObject* AddSeries(std::unique_ptr<TTimeSeriesTreeObject> series);
    // A series that goes takes itself off the list (and the ownership) of
    // every file that lists it.
    void LetGoOfSeries(TTimeSeriesTreeObject* series);
    TTimeSeriesTreeObject* FindSeries(const QString& text);
    virtual void AddActiveSeriesToList(std::vector<TTimeSeriesTreeObject*>& list);
    void AssignToSeries(TDataDefinition* definition);
    TDataDefinition* GetDefinition() const { return m_definition; }
    void NotifyFileManager() override;
    TDateArrayObject* GetDateArray() override { return m_dates.get(); }

    // ---- State ------------------------------------------------------------------------------
    TCustomFileModule* GetFileModule() const { return m_fileModule; }
    void SetFileModule(TCustomFileModule* module) { m_fileModule = module; }
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    bool GetStructureLoaded() const { return m_structureLoaded; }
    void SetStructureLoaded(bool loaded) { m_structureLoaded = loaded; }
    int GetFileKind() const { return m_fileKind; }
    // The date of the record's last row when the read stopped before it (the
    // rows after what the runs need were not read, see TRecordReadLimit);
    // none when the columns hold the whole record.
    std::optional<double> GetUnreadRecordEnd() const { return m_unreadRecordEnd; }
    void SetUnreadRecordEnd(std::optional<double> date) { m_unreadRecordEnd = date; }
    bool GetOwnedByFileManager() const { return m_ownedByFileManager; }

    // ---- Tree and XML -----------------------------------------------------------------------
    QString GetColumnText(int column) const override;
    int GetImageIndex(int column) const override;
    // True when a series of the loaded file accepts the filter; an unloaded
    // file accepts only the empty filter.
    bool AcceptsFilter(const QString& filter) const override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    // Takes over the other node's file and shares its date column and series.
    void CopyFrom(TCustomFormatTreeObject* source) override;

private:
    // Lists a series that another file owns, as AddSeries does.
    void ShareSeries(TTimeSeriesTreeObject* series);
    void Init();
    bool HasModuleOrSay();
    QString ExpandedPath(const QString& name) const;

    SmartPointer<TDateArrayObject> m_dates;
    bool m_ownedByFileManager = false;
    QString m_folder, m_extension;
    TCustomFileModule* m_fileModule = nullptr;
    bool m_structureLoaded = false;
    int m_fileKind = -1;
    bool m_loaded = false;
    std::optional<double> m_unreadRecordEnd;
    QString m_loadProblem;
    QString m_command;
    TDataDefinition* m_definition = nullptr;
};

} // namespace qy
