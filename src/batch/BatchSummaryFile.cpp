#include "batch/BatchSummaryFile.h"

#include "batch/BatchFileFormats.h"
#include "core/Formats.h"

namespace qy {

namespace {

CritSection& SummarySection()
{
    // Lives until the program ends, whatever the order of static destruction.
    static CritSection* section = new CritSection;
    return *section;
}

QString Quoted(const QString& text)
{
    QString q = text;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

TBatchSummaryFileLock::TBatchSummaryFileLock()
{
    SummarySection().Enter();
}
TBatchSummaryFileLock::~TBatchSummaryFileLock()
{
    SummarySection().Leave();
}

QString BatchCsvFileNameField(const QString& name)
{
    bool quote = name != name.trimmed();
    for (QChar c : name)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            quote = true;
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

QString TBatchSummaryFile::HeaderLine()
{
    QString h = QStringLiteral("ID,Sim Index");
    static const char* const general[] = {
        "years in simulation (yrs)",
        "annual rainfall (mm)",
        "annual irrigation (mm)",
        "annual runoff (mm)",
        "annual soil evaporation (mm)",
        "annual transpiration (mm)",
        "annual deep drainage (mm)",
        "runoff as a % of rainfall + irrigation (longterm average over sim period) ",
        "soil evaporation as a % of rainfall + irrigation (longterm average over sim period)",
        "transpiration as a % of rainfall + irrigation (longterm average over sim period)",
        "deep drainage as a % of rainfall + irrigation (longterm average over sim period)",
        "potential evaporation as a % of rainfall + irrigation (longterm average over sim period)",
        "annual erosion (t/ha/yr) (before delivery ratio)",
        "annual erosion (t/ha/yr) (after delivery ratio)",
        "in crop erosion (t/ha/yr) (before delivery ratio)",
        "in crop erosion (t/ha/yr) (after delivery ratio)",
        "in fallow erosion (t/ha/yr) (before delivery ratio)",
        "in fallow erosion (t/ha/yr) (after delivery ratio)",
        "Halvorn index of erosion",
        "average sediment conc in runoff (mg/L)",
        "average fallow efficiency",
        "% of fallow days with > 50% cover",
        "average residue cover in day before planting",
        "annual average cover%",
    };
    for (const char* c : general)
        h += QStringLiteral(", ") + QLatin1String(c);
    static const char* const crop[] = {
        ": filename",
        ": crops planted (longterm count over sim period)",
        ": crops harvested (longterm count over sim period)",
        ": crops killed (longterm count over sim period)",
        ": yield kg/ha/yr",
        ": yield kg/ha/harvest",
        ": yield kg/ha/plant",
        ": Crops harveste/Crops planted*100%",
        ": Yield (kg/ha) / Transpiration (mm)",
        ": Residue cover (kg/ha) /Transpiration (mm)",
    };
    for (int n = 1; n <= 3; ++n)
        for (const char* c : crop)
            h += QStringLiteral(", CROP") + QString::number(n) + QLatin1String(c);
    static const char* const pest[] = {
        ": filename",
        ": total pesticide applied (g/ha/yr)",
        ": total pesticide lost (g/ha/yr) (for each pesticide)",
        ": dissolved pesticide lost (g/ha/yr)",
        ": % of applied pesticide lost (longterm average over sim period)",
        ": event mean concentration for pesticides (ug/L)",
    };
    for (int n = 1; n <= 3; ++n)
        for (const char* c : pest)
            h += QStringLiteral(", PEST") + QString::number(n) + QLatin1String(c);
    static const char* const phos[] = {
        "particulate phos export (kg/ha/yr)",
        "dissolved phos export (kg/ha/yr)",
        "bioavaiable phos export (kg/ha/yr)",
        "bioavaiable particulate phos export (kg/ha/yr)",
        "total phos export (kg/ha/yr)",
        "event mean concentration for phosphorus (mg/L)",
        "event mean concentration for sediment (g/L) (before  delivery ratio)",
        "event mean concentration for sediment (g/L) (after delivery ratio)",
    };
    for (const char* c : phos)
        h += QStringLiteral(", ") + QLatin1String(c);
    return h;
}

const std::array<TBatchSummaryEntry, TBatchSummaryRecord::kEntries>& BatchSummaryEntries()
{
    static const std::array<TBatchSummaryEntry, TBatchSummaryRecord::kEntries> entries = [] {
        std::array<TBatchSummaryEntry, TBatchSummaryRecord::kEntries> a{};
        const char* const general[] = {"Rainfall",
                                       "Irrigation",
                                       "Runoff",
                                       "SoilEvap",
                                       "Transpiration",
                                       "Drainage",
                                       "RunoffAsPercentOfInflow",
                                       "EvaporationAsPercentOfInflow",
                                       "TranspirationAsPercentOfInflow",
                                       "DrainageAsPercentOfInflow",
                                       "PotentialEvaporationAsPercentOfInflow",
                                       "SoilErosion",
                                       "OffSiteSedimentDelivery",
                                       "CropSoilErosion",
                                       "CropOffSiteSedDel",
                                       "FallowSoilErosion",
                                       "FallowOffSiteSedDel",
                                       "HalvornErosionIndex",
                                       "AvgSedConcInRunoff",
                                       "AvgFallowEfficiency",
                                       "FallowDaysGreater50pcCov",
                                       "CovOnDayBeforePlanting",
                                       "AnnualAverageCover"};
        const char* const crop[] = {"CropsPlanted",     "CropsHarvest",     "CropsKickedBucket",
                                    "AvgYieldPerYear",  "AvgYieldPerHarv",  "AvgYieldPerPlant",
                                    "PercentHarvested", "YieldDivTrans",    "ResidueCovDivTrans"};
        const char* const pesticide[] = {"AvgPestLoadTot", "AvgPestLoadWat", "ProductApplic", "LossAppRatio",
                                         "PestEMC"};
        const char* const last[] = {"ParticPExport", "DissolvePExport", "BioExport",
                                    "BioParticPExport", "TotExport", "PhosEMC",
                                    "SedimentEMCBeforeDelivery", "SedimentEMCAfterDelivery"};
        std::size_t e = 1;
        for (const char* key : general)
            a[e++] = {key, 0};
        for (const char* key : crop)
            for (int i = 0; i < 3; ++i)
                a[e++] = {key, i};
        for (const char* key : pesticide)
            for (int i = 0; i < 3; ++i)
                a[e++] = {key, i};
        for (const char* key : last)
            a[e++] = {key, 0};
        return a;
    }();
    return entries;
}

void MarkUnbuiltSubmodelsMissing(TBatchSummaryRecord& record)
{
    for (const TSubmodelSummaryEntries& block : kSubmodelSummaryEntries)
        if (!SubmodelInfo(block.kind).summarised)
            for (int e = block.first; e <= block.last; ++e)
                record.values[static_cast<std::size_t>(e)] = static_cast<float>(kMissing);
}

QString TBatchSummaryFile::RowText(int id, const TBatchSimulationInfo& simulation,
                                   const TBatchSummaryRecord& record)
{
    auto value = [&](int entry) {
        return QStringLiteral(", ") + FormatBatchValue(static_cast<double>(record.values[entry]));
    };
    auto percent = [&](int entry) { return value(entry) + QLatin1Char('%'); };

    QString row = QString::number(id);
    row += QStringLiteral(",") + Quoted(simulation.FileStem(true));
    row += QStringLiteral(", ") + QString::number(record.years);
    for (int e = 1; e <= 23; ++e)
        row += (e >= 7 && e <= 11) || e >= 20 ? percent(e) : value(e);
    for (int i = 0; i < 3; ++i) {
        row += BatchCsvFileNameField(simulation.VegetationFileName(i));
        row += value(24 + i) + value(27 + i) + value(30 + i) + value(33 + i) + value(36 + i) + value(39 + i) +
               percent(42 + i) + value(45 + i) + value(48 + i);
    }
    for (int i = 0; i < 3; ++i) {
        row += BatchCsvFileNameField(simulation.PesticideFileName(i));
        row += value(57 + i) + value(51 + i) + value(54 + i) + percent(60 + i) + value(63 + i);
    }
    for (int e = 66; e <= 73; ++e)
        row += value(e);
    return row;
}

bool TBatchSummaryFile::Open()
{
    TBatchSummaryFileLock lock;
    m_rowsWritten = 0;
    m_finished = false;
    if (!m_file.Open(m_fileName))
        return false;
    if (!m_file.Write(HeaderLine().toUtf8() + kBatchLineEnd)) {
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
    bool ok = m_file.Write(RowText(m_rowsWritten + 1, simulation, record).toUtf8() + kBatchLineEnd);
    ++m_rowsWritten;
    if (m_rowsWritten >= m_expectedRows) {
        m_finished = true;
        ok = m_file.Finish() && ok;
    }
    return ok;
}

bool TBatchSummaryFile::Finish()
{
    TBatchSummaryFileLock lock;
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
