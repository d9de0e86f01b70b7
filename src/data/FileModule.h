#pragma once
// TCustomFileModule: the interface every data-file reader implements, with the
// services the readers share: progress in steps, column arrays that grow by
// 100 rows, insertion of missing time steps (gap filling), series colours.

#include "core/Tools.h"

#include <QString>
#include <functional>
#include <optional>

namespace qy {

class TFileManager;
class TCustomDataFileTreeObject;
class TTimeSeriesTreeObject;
class TDataDefinition;
class TDataDefinitionManager;
class TDateArrayObject;

using TProgressCallback = std::function<void(int percent)>;

// While one lives on a thread, the daily readers that can stop early read no
// row past what the runs of that thread need: every run ends on the last day
// of a year from `earliestEndYear` to `latestEndYear`. A record that starts
// after `earliestEndYear` is read whole (a run whose end year lies before its
// record goes on to the record's last day). Scopes nest; the innermost counts.
class TRecordReadLimit
{
public:
    TRecordReadLimit(int earliestEndYear, int latestEndYear);
    ~TRecordReadLimit();
    TRecordReadLimit(const TRecordReadLimit&) = delete;
    TRecordReadLimit& operator=(const TRecordReadLimit&) = delete;

    // The innermost scope of this thread; null when there is none.
    static const TRecordReadLimit* Current();
    int EarliestEndYear() const { return m_earliest; }
    int LatestEndYear() const { return m_latest; }

private:
    const TRecordReadLimit* m_outer;
    int m_earliest, m_latest;
};

class TCustomFileModule
{
public:
    static constexpr int kMissingValue = -32768;
    // Bounds on what one file may make, whatever its bytes say: the series of
    // a file, and the values (rows times series) of its columns.
    static constexpr int kMaxSeriesPerFile = 1000;
    static constexpr long long kMaxValuesPerFile = 20'000'000;

    // Registers the module with the file manager (asked in registration order).
    explicit TCustomFileModule(TFileManager* fileManager);
    virtual ~TCustomFileModule();
    TCustomFileModule(const TCustomFileModule&) = delete;
    TCustomFileModule& operator=(const TCustomFileModule&) = delete;

    virtual bool CanOpen(const QString& fileName);
    virtual bool Load(TCustomDataFileTreeObject* node);
    virtual TCustomDataFileTreeObject* CreateDataFileTreeObject(const QString& fileName);
    virtual TTimeSeriesTreeObject* ExtractSelectedData(TCustomDataFileTreeObject* node,
                                                       const QString& seriesName, int index);
    virtual bool ExtractAllData(TCustomDataFileTreeObject* node);
    virtual bool LoadStructure(TCustomDataFileTreeObject* node);
    // Shows "Sorry...Reloading is not yet supported for this file type." and
    // answers false.
    virtual bool Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series);
    virtual int GetFileKind(const QString& fileName);
    // Why the last read failed, as the user was told (the line, its text and
    // what is wrong with it); empty when it has not failed since ClearProblem.
    const QString& GetProblem() const { return m_problem; }
    void ClearProblem() { m_problem.clear(); }
    virtual TTimeSeriesTreeObject* GetTimeSeries(int index);
    virtual void SelectValueColumn();
    // Inserts rows of missing values for the time steps missing before row
    // `rowIndex` (hours, days and years; other period types keep their gaps)
    // and moves `rowIndex` to the row of the current date.
    virtual void FillGaps(TDateArrayObject* dates, int& rowIndex);
    // The longest gap between two rows that FillGaps will fill: beyond it a
    // date is a slip of the pen (a year 9999), not a pause in the record.
    static constexpr int kMaxGapYears = 200;
    // Why a row dated `date` cannot follow one dated `previous`: dates must
    // increase, by at most kMaxGapYears, and the steps FillGaps fills in one
    // read may add up to at most kMaxGapYears of the period type. Empty when
    // it can.
    QString DateStepProblem(double previous, double date) const;
    // The steps FillGaps would fill between rows dated `before` and `after`.
    long long MissingSteps(double before, double after) const;

    // Reports progress at multiples of the step, and always at 0 and 100;
    // a repeated percent other than 0 and 100 is dropped.
    void SetProgress(int percent);
    void SetProgressCallback(TProgressCallback callback) { m_progress = std::move(callback); }
    void SetProgressStep(int step) { m_progressStep = step; }
    int GetProgressStep() const { return m_progressStep; }

    TFileManager* GetFileManager() const { return m_fileManager; }
    TDataDefinitionManager* GetDefinitionManager() const;
    void SetDefinitionManager(TDataDefinitionManager* manager) { m_definitionManager = manager; }
    TColor NextSeriesColour();
    void SetSeriesCount(int n) { m_seriesCount = n; }
    int GetSeriesCount() const { return m_seriesCount; }
    void SetSelectedSeriesName(const QString& name) { m_selectedSeriesName = name; }
    const QString& GetSelectedSeriesName() const { return m_selectedSeriesName; }
    void SetSelectedIndex(int index) { m_selectedIndex = index; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    void SetLoadAll(bool all) { m_loadAll = all; }
    bool GetLoadAll() const { return m_loadAll; }
    void SetCurrentSeries(TTimeSeriesTreeObject* series) { m_currentSeries = series; }
    TTimeSeriesTreeObject* GetCurrentSeries() const { return m_currentSeries; }
    void SetDefinition(TDataDefinition* d) { m_definition = d; }
    TDataDefinition* GetDefinition() const { return m_definition; }
    TDataDefinition* GetStorageDefinition() const { return m_storageDefinition; }
    int GetPeriodType() const { return m_periodType; }
    void SetPeriodType(int type) { m_periodType = type; }

    // Grows the date column and every series' values when row is not below
    // the date column's length: to row + 100, or by half when that is more.
    // Readers cut the columns to their rows at the end.
    void EnsureCapacity(TDateArrayObject* dates, int row);
    // Throws std::length_error when the columns would exceed kMaxValuesPerFile.
    void ResizeArrays(TDateArrayObject* dates, int size);
    // Throws std::length_error when `count` series are more than a file may have.
    static void CheckSeriesCount(long long count);
    // Throws std::length_error when `rows` rows of `series` series exceed the bound.
    static void CheckValueCount(long long rows, long long series);
    // The end of a read: the first value list takes the definition, the
    // current lists are made, the update ends and the series gets its data
    // flag and a new identifier.
    // `datesDone`: the series' date column has had its statistics made by a
    // series finished before it in the same read.
    void FinishSeries(TTimeSeriesTreeObject* series, TDataDefinition* definition, bool datesDone = false);
    // FinishSeries for each of the module's series in turn; a date column
    // the series share has its statistics made once.
    void FinishAllSeries(TDataDefinition* definition);
    // Shortens the date column and the first series by the missing values at
    // the end of the first series.
    void TrimTrailingMissing(TCustomDataFileTreeObject* node);

protected:
    // A read fails: the user is told why, and the reason is kept for the
    // file that was being read.
    void Refuse(const QString& reason);
    // For readers that read the whole file whatever series is asked for: the
    // selection is remembered, the structure read when the node has none,
    // the file read, and the node's first series returned.
    TTimeSeriesTreeObject* ExtractWholeFile(TCustomDataFileTreeObject* node, const QString& seriesName, int index);
    // Reads the structure when needed and the whole file again.
    bool ReloadWholeFile(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series);
    // The answer of a structure read that has nothing to do: false without a
    // node, true when the structure is known or the file is missing (not a
    // failure of a structure read); none when the structure must be read.
    static std::optional<bool> StructureAnswerWithoutReading(TCustomDataFileTreeObject* node);

    int m_progressStep = 5;
    TDataDefinition* m_definition = nullptr;
    TDataDefinition* m_storageDefinition = nullptr;
    TDataDefinitionManager* m_definitionManager = nullptr;
    int m_missingValue = kMissingValue;
    int m_periodType = 0;
    TTimeSeriesTreeObject* m_currentSeries = nullptr;
    QString m_selectedSeriesName;
    int m_selectedColumn = 0;
    int m_selectedIndex = 0;
    bool m_loadAll = false;
    int m_lastPercent = 0;
    TFileManager* m_fileManager;
    TProgressCallback m_progress;
    int m_seriesCount = 0;
    // The steps FillGaps has filled since the first row of the current read.
    long long m_filledSteps = 0;
    QString m_problem;
};

} // namespace qy
