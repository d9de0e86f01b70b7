/*
 * Builds the batch summary CSV from one table of column blocks, which drives the header, the rows,
 * the column list and the map from record entries to summary keys, so these stay in step. File
 * order and record order differ: the file writes all columns of crop 1 before crop 2, while the
 * record keeps the three crops' values of one key side by side. A summary is opened, given rows by
 * the workers and finished by the last expected row or by Finish(); otherwise the destructor
 * abandons it. The file state and row counter are shared between threads and used under one
 * process-wide lock.
 */
#include "batch/BatchSummaryFile.h"

#include "batch/BatchFileFormats.h"
#include "core/Formats.h"
#include "engine/SummaryTable.h"

#include <span>
#include <utility>

namespace qy {

namespace {

CritSection& SummarySection()
{
    // Lives until the program ends, whatever the order of static destruction.
    static CritSection* section = new CritSection;
    return *section;
}

// Wraps a text as a CSV field: inner quotes are doubled first, then the outer pair is added, so
// a"b becomes "a""b".
QString Quoted(const QString& text)
{
    QString q = text;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

TBatchSummaryFileLock::TBatchSummaryFileLock()
{
    // The section is shared by all summary files, not one per object. The methods below take it
    // once each and do not call one another while holding it; keep it so when adding calls.
    SummarySection().Enter();
}
TBatchSummaryFileLock::~TBatchSummaryFileLock()
{
    SummarySection().Leave();
}

QString BatchCsvFileNameField(const QString& name)
{
    // Outer blanks force quotes because the bare form already puts a blank after the comma, and a
    // reader could not tell the two apart.
    bool quote = name != name.trimmed();
    for (QChar c : name)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            quote = true;
    // The quoted form has no blank after the comma, since a CSV field counts as quoted only when
    // the quote is its first character.
    return quote ? QStringLiteral(",") + Quoted(name) : QStringLiteral(", ") + name;
}

TBatchSummaryFile::TBatchSummaryFile(const QString& configurationName, int expectedRows,
                                     const QString& outputFolder)
    : m_fileName(BatchFilePath(outputFolder, configurationName + QStringLiteral("_BatchSummary.csv"))),
      m_expectedRows(expectedRows)
{
}

TBatchSummaryFile::~TBatchSummaryFile()
{
    // A summary that was never finished is no result: the old one stays.
    Abandon();
}

int TBatchSummaryFile::GetRowsWritten() const
{
    TBatchSummaryFileLock lock;
    return m_rowsWritten;
}

bool TBatchSummaryFile::IsOpen() const
{
    TBatchSummaryFileLock lock;
    return m_file.IsOpen();
}

QString TBatchSummaryFile::GetError() const
{
    TBatchSummaryFileLock lock;
    return m_file.GetError();
}

namespace {

// The columns of the file after "ID,Sim Index", block by block. A block is
// written once, or once for each of three crops or pesticides with its
// prefix and number ("CROP1"), each time starting with the option's file
// name. A column shows one summary of the engine's table (its key), with
// "%" after the value when it is a percentage. The summary record holds a
// block's entries one key after another (the items of a key side by side),
// in the columns' order or, where a block's record order is not its file
// order, in the order of `slot`.
struct TColumn
{
    // Written to the header line without quoting, so it must not hold a comma or a double quote.
    const char* header;
    const char* key;
    bool percent;
    int slot = -1; // -1: the column's own place in its block
};

struct TBlock
{
    const char* prefix; // null: written once, without a file name
    int items;
    // The getter for the option's file name, called with the item number from 0. It is null
    // exactly in the blocks without a prefix, and both header and row test it, so the two gain the
    // extra column together.
    QString (TBatchSimulationInfo::*fileName)(int) const;
    std::span<const TColumn> columns;
};

// clang-format off
const TColumn kGeneralColumns[] = {
    {"annual rainfall (mm)", "Rainfall", false},
    {"annual irrigation (mm)", "Irrigation", false},
    {"annual runoff (mm)", "Runoff", false},
    {"annual soil evaporation (mm)", "SoilEvap", false},
    {"annual transpiration (mm)", "Transpiration", false},
    {"annual deep drainage (mm)", "Drainage", false},
    {"runoff as a % of rainfall + irrigation (longterm average over sim period) ", "RunoffAsPercentOfInflow", true},
    {"soil evaporation as a % of rainfall + irrigation (longterm average over sim period)", "EvaporationAsPercentOfInflow", true},
    {"transpiration as a % of rainfall + irrigation (longterm average over sim period)", "TranspirationAsPercentOfInflow", true},
    {"deep drainage as a % of rainfall + irrigation (longterm average over sim period)", "DrainageAsPercentOfInflow", true},
    {"potential evaporation as a % of rainfall + irrigation (longterm average over sim period)", "PotentialEvaporationAsPercentOfInflow", true},
    {"annual erosion (t/ha/yr) (before delivery ratio)", "SoilErosion", false},
    {"annual erosion (t/ha/yr) (after delivery ratio)", "OffSiteSedimentDelivery", false},
    {"in crop erosion (t/ha/yr) (before delivery ratio)", "CropSoilErosion", false},
    {"in crop erosion (t/ha/yr) (after delivery ratio)", "CropOffSiteSedDel", false},
    {"in fallow erosion (t/ha/yr) (before delivery ratio)", "FallowSoilErosion", false},
    {"in fallow erosion (t/ha/yr) (after delivery ratio)", "FallowOffSiteSedDel", false},
    {"Halvorn index of erosion", "HalvornErosionIndex", false},
    {"average sediment conc in runoff (mg/L)", "AvgSedConcInRunoff", false},
    {"average fallow efficiency", "AvgFallowEfficiency", true},
    {"% of fallow days with > 50% cover", "FallowDaysGreater50pcCov", true},
    {"average residue cover in day before planting", "CovOnDayBeforePlanting", true},
    {"annual average cover%", "AnnualAverageCover", true},
};
const TColumn kCropColumns[] = {
    {": crops planted (longterm count over sim period)", "CropsPlanted", false},
    {": crops harvested (longterm count over sim period)", "CropsHarvest", false},
    {": crops killed (longterm count over sim period)", "CropsKickedBucket", false},
    {": yield kg/ha/yr", "AvgYieldPerYear", false},
    {": yield kg/ha/harvest", "AvgYieldPerHarv", false},
    {": yield kg/ha/plant", "AvgYieldPerPlant", false},
    {": Crops harveste/Crops planted*100%", "PercentHarvested", true},
    {": Yield (kg/ha) / Transpiration (mm)", "YieldDivTrans", false},
    {": Residue cover (kg/ha) /Transpiration (mm)", "ResidueCovDivTrans", false},
};
// The file shows the applied amount first, but the record holds it third. The slots must remain a
// permutation of 0 to 4: a repeated one would make two columns share an entry and leave another
// entry without a key.
const TColumn kPesticideColumns[] = {
    {": total pesticide applied (g/ha/yr)", "ProductApplic", false, 2},
    {": total pesticide lost (g/ha/yr) (for each pesticide)", "AvgPestLoadTot", false, 0},
    {": dissolved pesticide lost (g/ha/yr)", "AvgPestLoadWat", false, 1},
    {": % of applied pesticide lost (longterm average over sim period)", "LossAppRatio", true, 3},
    {": event mean concentration for pesticides (ug/L)", "PestEMC", false, 4},
};
const TColumn kLastColumns[] = {
    {"particulate phos export (kg/ha/yr)", "ParticPExport", false},
    {"dissolved phos export (kg/ha/yr)", "DissolvePExport", false},
    {"bioavaiable phos export (kg/ha/yr)", "BioExport", false},
    {"bioavaiable particulate phos export (kg/ha/yr)", "BioParticPExport", false},
    {"total phos export (kg/ha/yr)", "TotExport", false},
    {"event mean concentration for phosphorus (mg/L)", "PhosEMC", false},
    {"event mean concentration for sediment (g/L) (before  delivery ratio)", "SedimentEMCBeforeDelivery", false},
    {"event mean concentration for sediment (g/L) (after delivery ratio)", "SedimentEMCAfterDelivery", false},
};
// clang-format on

const TBlock kBlocks[] = {
    {nullptr, 1, nullptr, kGeneralColumns},
    {"CROP", 3, &TBatchSimulationInfo::VegetationFileName, kCropColumns},
    {"PEST", 3, &TBatchSimulationInfo::PesticideFileName, kPesticideColumns},
    {nullptr, 1, nullptr, kLastColumns},
};

// The record entry of a block's column for item `item`; the years are entry 0.
int FirstEntry(const TBlock& block)
{
    // Adds up the sizes of the blocks before this one. The general block starts at 1, the crops at
    // 1 + 23 = 24, the pesticides at 24 + 9 * 3 = 51 and the last block at 51 + 5 * 3 = 66; its 8
    // columns end at entry 73.
    int first = 1;
    for (const TBlock& b : kBlocks) {
        // Blocks are told apart by address, so callers must pass an element of kBlocks itself, not
        // a copy.
        if (&b == &block)
            return first;
        first += b.items * static_cast<int>(b.columns.size());
    }
    return first;
}

// Gives the record index of one value: the block's start, then three neighbouring entries per key
// in a repeated block. The applied amount (slot 2) of the second pesticide (item 1) is 51 + 2 * 3
// + 1 = 58.
int Entry(const TBlock& block, const TColumn& column, int item)
{
    // Without an explicit slot the place is the column's distance from the start of its array, so
    // the column must be a reference into that array; loops over the columns must not copy them.
    const int slot = column.slot >= 0 ? column.slot : static_cast<int>(&column - block.columns.data());
    return FirstEntry(block) + slot * block.items + item;
}

// The text before a column's header: ", " and, in a repeated block, its prefix and number.
QString HeaderPrefix(const TBlock& block, int item)
{
    return block.prefix ? QStringLiteral(", ") + QLatin1String(block.prefix) + QString::number(item + 1)
                        : QStringLiteral(", ");
}

} // namespace

std::vector<TBatchSummaryColumn> BatchSummaryColumns()
{
    // Items run outside the columns here, as in HeaderLine() and RowText(), which gives the file's
    // order. mid(2) drops the leading ", " from the prefix, so the first crop's headers start with
    // "CROP1: ".
    std::vector<TBatchSummaryColumn> columns;
    for (const TBlock& block : kBlocks)
        for (int i = 0; i < block.items; ++i)
            for (const TColumn& c : block.columns)
                columns.push_back({HeaderPrefix(block, i).mid(2) + QLatin1String(c.header), c.key, i,
                                   Entry(block, c, i), c.percent, block.prefix != nullptr});
    return columns;
}

QString TBatchSummaryFile::HeaderLine()
{
    // The result has 82 columns: these 3, the 73 values and 6 file names, one for each of the 3
    // crops and 3 pesticides.
    QString h = QStringLiteral("ID,Sim Index, years in simulation (yrs)");
    for (const TBlock& block : kBlocks)
        for (int i = 0; i < block.items; ++i) {
            const QString prefix = HeaderPrefix(block, i);
            if (block.fileName)
                h += prefix + QStringLiteral(": filename");
            for (const TColumn& c : block.columns)
                h += prefix + QLatin1String(c.header);
        }
    return h;
}

const std::array<TBatchSummaryEntry, TBatchSummaryRecord::kEntries>& BatchSummaryEntries()
{
    // Built once on first use and then shared; C++ makes this initialisation thread-safe. The
    // index is not range-checked, so kEntries must grow with the column tables: 1 + 23 + 27 + 15 +
    // 8 = 74.
    static const std::array<TBatchSummaryEntry, TBatchSummaryRecord::kEntries> entries = [] {
        std::array<TBatchSummaryEntry, TBatchSummaryRecord::kEntries> a{};
        for (const TBlock& block : kBlocks)
            for (const TColumn& c : block.columns)
                for (int i = 0; i < block.items; ++i)
                    a[static_cast<std::size_t>(Entry(block, c, i))] = {c.key, i};
        return a;
    }();
    return entries;
}

void MarkUnbuiltSubmodelsMissing(TBatchSummaryRecord& record, const std::array<TSubmodelInfo, 4>& submodels)
{
    // The caption of each submodel's summaries.
    static constexpr std::pair<TSubmodelKind, TSummaryCaption> kCaptions[] = {
        {TSubmodelKind::Pesticide, TSummaryCaption::Pesticide},
        {TSubmodelKind::Phosphorus, TSummaryCaption::Phosphorus},
        {TSubmodelKind::Nitrate, TSummaryCaption::Nitrate},
        {TSubmodelKind::Solutes, TSummaryCaption::Solute},
    };
    // Starts at 1 because entry 0, the years, has no key to look up. A key without a summary row
    // leaves its value unchanged.
    for (int e = 1; e < TBatchSummaryRecord::kEntries; ++e) {
        const TSummaryRow* row = FindSummaryRow(BatchSummaryEntries()[static_cast<std::size_t>(e)].key);
        for (const auto& [kind, caption] : kCaptions)
            if (row && row->caption == caption && !SubmodelInfo(kind, submodels).summarised)
                record.values[static_cast<std::size_t>(e)] = static_cast<float>(kMissing);
    }
}

QString TBatchSummaryFile::RowText(int id, const TBatchSimulationInfo& simulation,
                                   const TBatchSummaryRecord& record)
{
    // The id is the row's number in the file, which follows the order of finishing, and not the
    // simulation's own identifier.
    QString row = QString::number(id);
    // The long stem is quoted whatever it holds, so a comma in a template name cannot shift the
    // columns.
    row += QStringLiteral(",") + Quoted(simulation.FileStem(true));
    row += QStringLiteral(", ") + QString::number(record.years);
    for (const TBlock& block : kBlocks)
        for (int i = 0; i < block.items; ++i) {
            // All three items are written even when the simulation links fewer options; the getter
            // then returns "None", which keeps every row at the header's column count.
            if (block.fileName)
                row += BatchCsvFileNameField((simulation.*block.fileName)(i));
            for (const TColumn& c : block.columns) {
                const auto entry = static_cast<std::size_t>(Entry(block, c, i));
                row += QStringLiteral(", ") + FormatBatchValue(static_cast<double>(record.values[entry]));
                // The sign depends on the column alone, so a value marked as missing gets it too.
                if (c.percent)
                    row += QLatin1Char('%');
            }
        }
    return row;
}

bool TBatchSummaryFile::Open()
{
    TBatchSummaryFileLock lock;
    // Resetting the counter and the flag lets the same object start a new summary, with ids from 1
    // again.
    m_rowsWritten = 0;
    m_finished = false;
    if (!m_file.Open(m_fileName))
        return false;
    if (!m_file.Write(HeaderLine().toUtf8() + kBatchLineEnd)) {
        // Without a header the file is useless, so it is given up at once and later WriteRow()
        // calls find it closed.
        m_file.Abandon();
        return false;
    }
    return true;
}

bool TBatchSummaryFile::WriteRow(const TBatchSimulationInfo& simulation, const TBatchSummaryRecord& record)
{
    TBatchSummaryFileLock lock;
    if (!m_file.IsOpen())
        return false;
    // The id is taken and the counter raised under the same lock as the write, so two workers
    // cannot get the same number.
    bool ok = m_file.Write(RowText(m_rowsWritten + 1, simulation, record).toUtf8() + kBatchLineEnd);
    // A failed write counts as well. Otherwise the expected number would not be reached and the
    // file would stay open after the last simulation.
    ++m_rowsWritten;
    // With an expected number of 0 or less the first row already finishes the file.
    if (m_rowsWritten >= m_expectedRows) {
        m_finished = true;
        // Finish() stands on the left of && so that it runs even when the row's write has failed.
        ok = m_file.Finish() && ok;
    }
    return ok;
}

bool TBatchSummaryFile::Finish()
{
    TBatchSummaryFileLock lock;
    // After the last expected row has finished the file, a further call only reports the outcome.
    // A file that is not open gives true or false by its stored error alone.
    if (m_finished || !m_file.IsOpen())
        return m_file.GetError().isEmpty();
    m_finished = true;
    return m_file.Finish();
}

void TBatchSummaryFile::Abandon()
{
    TBatchSummaryFileLock lock;
    m_file.Abandon();
}

} // namespace qy
