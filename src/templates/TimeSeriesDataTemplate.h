#pragma once
// TTimeSeriesDataTemplate: a climate file or an imported measured-data file
// held as a data template. It has no template file and no parameter nodes:
// it references one data file and owns the data-file node that reads it
// through the file manager's modules. A climate file (more than four series:
// maximum and minimum temperature, rainfall, pan evaporation, radiation,
// vapour pressure, optional FAO-56 evapotranspiration) is bound into the
// engine before a run under the process-wide location lock, because batch
// and sensitivity engines bind simulations on several threads at once.

#include "templates/DataTemplate.h"

#include <memory>
#include <mutex>
#include <vector>

namespace qy {

class TCustomDataFileTreeObject;
class TTimeSeriesTreeObject;
struct TClimateColumns;

// Holds the process-wide location lock while it lives.
class TLocationObjectLock
{
public:
    TLocationObjectLock();
    ~TLocationObjectLock();
    TLocationObjectLock(const TLocationObjectLock&) = delete;
    TLocationObjectLock& operator=(const TLocationObjectLock&) = delete;
    static std::mutex& Mutex();
};

class TTimeSeriesDataTemplate : public TCustomDataTemplate
{
public:
    TTimeSeriesDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TTimeSeriesDataTemplate() override;

    TCustomDataFileTreeObject* GetDataFileNode() const { return m_dataFile.get(); }
    // Why the data file could not be read, in one line (the reader's reason:
    // the line and what is wrong with it); empty when it was read.
    QString GetReadProblem() const;
    TDateTime GetStartDate() const { return m_startDate; }
    TDateTime GetEndDate() const { return m_endDate; }
    double GetLatitude() const { return m_latitude; }
    double GetLongitude() const { return m_longitude; }
    bool GetDataError() const { return m_dataError; }
    bool GetLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    bool GetPeriodRead() const { return m_periodRead; }
    // The data-file node is loaded and holds a climate record.
    bool IsClimateLoaded() const;
    // Why a run of `days` days from `start` has no evaporative demand: the
    // record has neither a pan evaporation nor an ETo value over those days.
    // Empty when either column has one, or when the record is not loaded.
    QString GetEvaporationProblem(TDateTime start, int days) const;

    bool SetDataFilePath(const QString& path);
    bool LoadXMLTemplate(const QString& path) override;
    bool SaveXMLTemplate(const QString&) override { return false; }
    // Reads the location from the first line of the file.
    void ReadLocationFromFile(const QString& path);
    // Reads the first and last dates from the file's text without loading it;
    // false (after the message) when the file cannot be found.
    bool ReadDataPeriod();
    void AddCheckedSeriesToList(std::vector<TTimeSeriesTreeObject*>& list) const;
    // Reloads the data file (menu command "Reload this file").
    void ReloadFile();
    // The data-file menu: remove, reload, edit in the external editor, explore the folder.
    TTemplateMenuEntries GetMenuEntries() const override;
    bool ExecuteMenuCommand(TTemplateCommand command) override;
    // Unloads the data so that the next binding reads the file again.
    void ReleaseData();

    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    // Reads the entry; the file's presence is taken from the disk.
    pugi::xml_node ReadProjectEntry(pugi::xml_document& document, pugi::xml_node element, bool load) override;
    QString GetColumnText(int column) const override;
    // The node alone: the data-file node is never shown here.
    void ConnectToTree(ITreeView* tree) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    QString GetStatusText(bool withDoubleClickLine) const override;
    bool IsComplete() const override;
    QString GetProblemText() const override;

private:
    // The template's own data file, in no tree and held by no other object.
    std::unique_ptr<TCustomDataFileTreeObject> m_dataFile;
    TDateTime m_startDate = kMissing;
    TDateTime m_endDate = kMissing;
    bool m_periodRead = false;
    bool m_dataError = false;
    bool m_loaded = false;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    // The columns the records of this climate share, and the data they were
    // copied from: copied again only when the data file's values change.
    std::shared_ptr<const TClimateColumns> m_climate;
    const double* m_climateSource = nullptr;
    int m_climateCount = 0;
    // How many days before each day have a value, for pan evaporation and
    // ETo: every simulation asks whether its period has either, and a
    // record without pan evaporation would otherwise be read through once
    // per simulation. Counted again when the values change (as m_climate).
    struct TValueCounts
    {
        const double* source = nullptr;
        int count = 0;
        std::vector<int> before; // before[i]: values in days [0, i)
    };
    bool HasValueIn(int column, int first, int days) const;
    mutable std::mutex m_valueCountsMutex;
    mutable TValueCounts m_valueCounts[2];
};

} // namespace qy
