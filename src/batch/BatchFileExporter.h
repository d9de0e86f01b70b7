#pragma once
// The writer of one batch worker. The worker offers it the engine's daily
// outputs; the exporter keeps those the configuration selected as columns
// and, after each simulated day, writes a row of the simulation's own file
// or hands the values to the run's column stores. For monthly and yearly
// steps it accumulates the days and emits each period at its last day.
//
// An exporter is used by its own worker thread only.

#include "batch/BatchColumnStore.h"
#include "batch/BatchFileFormats.h"
#include "batch/BatchResultFile.h"
#include "batch/BatchSummaryFile.h"
#include "core/SmartPointer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qy {

// One column: an output, or one layer, crop or pesticide of it.
struct TBatchSimulationParameterProxy
{
    const TBatchOutputInfo* descriptor = nullptr;
    int position = 0;
    const double* value = nullptr; // the engine's value, read when a day is written or accumulated
    QString name;
    int item = 0;
    bool summed = false;
    int count = 0;
    double sum = 0;
    double result = 0;

    double Current() const { return value ? *value : 0.0; }
    void Accumulate()
    {
        sum += Current();
        ++count;
    }
    // Accumulates the day, then sets the result (the sum, or the mean for
    // outputs that are not summed) and starts a new period.
    void FinishPeriod();
};

class TBatchFileExporter
{
public:
    // `stores` is the run's column stores (none for one file per simulation);
    // `summary` the run's summary file (may be empty).
    TBatchFileExporter(const TBatchProjectInfo& project, int layout, TFileStreamManager* stores,
                       SmartPointer<TBatchSummaryFile> summary, int timeStep, int fileType);
    ~TBatchFileExporter();
    TBatchFileExporter(const TBatchFileExporter&) = delete;
    TBatchFileExporter& operator=(const TBatchFileExporter&) = delete;

    // The outputs the configuration selected (the exporter does not own them;
    // they must outlive it).
    void AddSelectedOutput(const TBatchOutputInfo* descriptor);
    bool IsSelected(const TBatchOutputInfo* descriptor) const;

    void ClearColumns();
    // Adds a column when the output is selected: named "caption units".
    void AddOutput(const TBatchOutputInfo* descriptor, const double* value);
    // Adds a column for one layer, crop or pesticide when the output is
    // selected: named "caption units suffix".
    void AddIndexedOutput(const TBatchOutputInfo* descriptor, int item, const double* value,
                          const QString& suffix);

    // Chooses the row writer by layout and time step.
    void SetupWriters();
    // The simulation whose days follow (its identifier for the column stores).
    void SetCurrentSimulation(int simulationId) { m_simulationId = simulationId; }
    // One file per simulation only: opens the simulation's file under its
    // temporary name and writes its header. False when no file was opened;
    // the days are then not written.
    bool OpenSimulationFile(const QString& descriptiveName, const QString& outputFolder,
                            const QString& modelOptionsSummary, const QString& fileStem);
    // Finishes the simulation's file: it replaces the final file only when
    // every row was written. False (the reason in GetSimulationFileError())
    // when a file was open and could not be written whole.
    bool CloseSimulationFile();
    // Gives up the simulation's file: the final file is left alone.
    void AbandonSimulationFile() { m_file.Abandon(); }
    // The row writer: called once after every simulated day.
    void WriteRow(TDateTime date);

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const TBatchSimulationParameterProxy& GetColumn(int i) const { return *m_columns[i]; }
    const SmartPointer<TBatchSummaryFile>& GetSummaryFile() const { return m_summary; }
    QString GetSimulationFileName() const { return m_file.GetFileName(); }
    bool IsSimulationFileOpen() const { return m_file.IsOpen(); }
    const QString& GetSimulationFileError() const { return m_file.GetError(); }

    // The moment written as "Simulated:" (the current time unless set).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    void DailyFileRow(TDateTime date);
    void PeriodFileRow(TDateTime date);
    void DailyStoreValues(TDateTime date);
    void PeriodStoreValues(TDateTime date);
    void AppendDate(TDateTime date);
    void FlushLine();
    // Whether the date is the last day of its month or year (as BatchPeriodEnds);
    // the period's bounds are worked out once a period, not every day.
    bool PeriodEnds(TDateTime date);

    TBatchProjectInfo m_project;
    int m_layout;
    TFileStreamManager* m_stores;
    SmartPointer<TBatchSummaryFile> m_summary;
    int m_timeStep;
    int m_fileType;
    int m_simulationId = 0;
    std::vector<std::unique_ptr<TBatchSimulationParameterProxy>> m_columns;
    std::vector<const TBatchOutputInfo*> m_selected;
    TBatchResultFile m_file;
    std::string m_line; // one row, reused
    // The first and last day of the current period (none yet).
    double m_periodFirst = 1.0, m_periodLast = 0.0;
    void (TBatchFileExporter::*m_rowWriter)(TDateTime) = nullptr;
    std::function<QDateTime()> m_clock;
};

} // namespace qy
