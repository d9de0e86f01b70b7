#pragma once
// The batch summary file "<configuration>_BatchSummary.csv": one row of
// long-term results for each simulation of a run, in the order in which the
// simulations finish. Workers write rows concurrently; one process-wide lock
// keeps each row whole and the row counter right. The rows go to a temporary
// file that replaces the summary only when it is finished and whole: a run
// that fails or is killed leaves the previous summary as it was.

#include "batch/BatchResultFile.h"
#include "batch/BatchTypes.h"
#include "core/CritSection.h"
#include "engine/Submodels.h"

#include <QString>
#include <array>
#include <vector>

namespace qy {

// The long-term values of one simulation. Entry 0 (years in the simulation)
// is an integer; entries 1 to 73 are single-precision reals:
//   1-23   water balance and erosion, in the order of the general columns
//   24+i, 27+i, 30+i, 33+i, 36+i, 39+i, 42+i, 45+i, 48+i   crop i (0-2): planted,
//          harvested, killed, yield per year, per harvest, per planting,
//          harvests per planting (%), yield and residue cover per transpiration
//   51+i, 54+i, 57+i, 60+i, 63+i   pesticide i (0-2): total lost, dissolved lost,
//          total applied, percent of applied lost, event mean concentration
//   66-73  particulate, dissolved, bioavailable, bioavailable particulate and
//          total phosphorus export, phosphorus event mean concentration,
//          sediment event mean concentration before and after delivery ratio
struct TBatchSummaryRecord
{
    static constexpr int kEntries = 74;
    int years = 0;
    std::array<float, kEntries> values{}; // indexed by entry; values[0] is not used
};

// The engine's summary (SummaryTable.h) that an entry shows: its key and
// item (crop or pesticide 0-2, else 0). Entry 0 has no key.
struct TBatchSummaryEntry
{
    const char* key = nullptr;
    int item = 0;
};
const std::array<TBatchSummaryEntry, TBatchSummaryRecord::kEntries>& BatchSummaryEntries();

// One value column of the file, in the file's order (the years and the
// crops' and pesticides' file names aside): its header without the leading
// ", ", the summary key it shows and the item (crop or pesticide 0-2, else
// 0), its entry of the record, whether "%" follows the value, and whether it
// belongs to a crop or pesticide.
struct TBatchSummaryColumn
{
    QString header;
    const char* key;
    int item;
    int entry;
    bool percent;
    bool perItem;
};
std::vector<TBatchSummaryColumn> BatchSummaryColumns();

// Sets the entries of every submodel whose summary is not computed
// (Submodels.h) to kMissing, whatever the simulation links: the entries
// whose summaries stand under the submodel's caption of the summary table.
void MarkUnbuiltSubmodelsMissing(TBatchSummaryRecord& record,
                                 const std::array<TSubmodelInfo, 4>& submodels = kSubmodels);

// Scoped lock over the one process-wide section of the summary files.
class TBatchSummaryFileLock
{
public:
    TBatchSummaryFileLock();
    ~TBatchSummaryFileLock();
    TBatchSummaryFileLock(const TBatchSummaryFileLock&) = delete;
    TBatchSummaryFileLock& operator=(const TBatchSummaryFileLock&) = delete;
};

class TBatchSummaryFile
{
public:
    // The file is the output folder's "<configuration name>_BatchSummary.csv"
    // (the name made safe as a file name). Nothing is opened yet.
    TBatchSummaryFile(const QString& configurationName, int expectedRows, const QString& outputFolder);
    ~TBatchSummaryFile();
    TBatchSummaryFile(const TBatchSummaryFile&) = delete;
    TBatchSummaryFile& operator=(const TBatchSummaryFile&) = delete;

    // Creates the temporary file and writes the header. False when it cannot
    // be created: rows are then not written.
    bool Open();
    // Writes one simulation's row under the lock; the file is finished after
    // the expected number of rows. False when the row could not be written
    // (the reason in GetError()).
    bool WriteRow(const TBatchSimulationInfo& simulation, const TBatchSummaryRecord& record);
    // Finishes the file with the rows written so far (nothing when it is
    // finished already). False when it could not be written whole.
    bool Finish();
    // Gives the file up: the previous summary stays.
    void Abandon();
    // Why the file could not be written; empty when it could.
    QString GetError() const;

    const QString& GetFileName() const { return m_fileName; }
    int GetRowsWritten() const;
    bool IsOpen() const;

    // The header line (82 columns), without its line end.
    static QString HeaderLine();
    // One row's text, without its line end.
    static QString RowText(int id, const TBatchSimulationInfo& simulation, const TBatchSummaryRecord& record);

private:
    QString m_fileName;
    int m_expectedRows = 0;
    int m_rowsWritten = 0;
    TBatchResultFile m_file;
    bool m_finished = false;
};

// A field that is a file name, as CSV needs it after its comma: ", " and the
// bare name, or "," and the name in double quotes (inner quotes doubled)
// when it holds a comma, a quote, a line break or outer blanks.
QString BatchCsvFileNameField(const QString& name);

} // namespace qy
