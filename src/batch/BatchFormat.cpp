/*
 * Turns one format index into the fields the writers read, and supplies the captions, notes and
 * presets tied to that index. An index splits into a family of three (index / 3) and a time step
 * (index % 3); the table, the captions and the notes all depend on that order. SetFormatIndex goes
 * through ApplyTableFields and then settles the rows-per-simulation flag, while ApplyBatchPreset
 * calls ApplyTableFields alone, so that flag survives a preset.
 */
#include "batch/BatchFormat.h"

namespace qy {

namespace {

// The fields that the three indices of a family share. The time step has no place here because it
// comes from the remainder of the index.
struct FamilyRow
{
    int fileType;
    int layout;
    bool longNames;
};

// One row per family of three indices (daily, monthly, yearly).
constexpr FamilyRow kFamilies[8] = {
    {kBatchUsr, kBatchPerSimulation, false}, // 0-2
    {kBatchUsr, kBatchPerSimulation, true},  // 3-5
    {kBatchTxt, kBatchPerSimulation, true},  // 6-8
    {kBatchUsr, kBatchPerOutput, true},      // 9-11
    {kBatchCsv, kBatchPerOutput, true},      // 12-14
    {kBatchTxt, kBatchPerOutput, true},      // 15-17
    {kBatchUsr, kBatchCombined, true},       // 18-20
    {kBatchUsr, kBatchCombined, true},       // 21-23, one block of rows per simulation
};

} // namespace

bool TBatchFormatSettings::ApplyTableFields(int index)
{
    // Checked before any field changes, so a refused index leaves the settings as they were. The
    // test also keeps the row in range: 23 / 3 is 7, the last row, while -1 would pass as row 0
    // with a time step of -1.
    if (index < 0 || index >= kBatchFormatCount)
        return false;
    const FamilyRow& row = kFamilies[index / 3];
    m_formatIndex = index;
    m_fileType = row.fileType;
    m_layout = row.layout;
    m_longFileNames = row.longNames;
    // The remainder is stored as the time step itself, so 0, 1 and 2 must stay daily, monthly and
    // yearly. Index 13 gives row 4, a ".csv" file per output, and step 1, monthly.
    m_timeStep = index % 3;
    return true;
}

void TBatchFormatSettings::SetFormatIndex(int index)
{
    // Stored even when the table has no such row, so GetFormatIndex returns what was set while the
    // other fields keep their earlier values.
    m_formatIndex = index;
    m_rowsPerSimulation = false;
    // The table rows for 18-20 and 21-23 are equal, so this flag alone tells them apart: 19 leaves
    // it off, 22 turns it on.
    if (ApplyTableFields(index))
        m_rowsPerSimulation = index >= 21;
}

const QStringList& BatchFormatCaptions()
{
    // Built on the first call and kept, so the returned reference stays valid. The position in the
    // list is the format index, one less than the number in the text: "(13)" stands at index 12. A
    // caption moved here would select another format.
    static const QStringList captions = {
        QStringLiteral("(1)  Shoal Guard SIMULATION-DAILY:  Simulation(dd/mm/yyyy).usr"),
        QStringLiteral("(2)  Shoal Guard SIMULATION-MONTHLY:  Simulation( mm/yyyy).usr"),
        QStringLiteral("(3)  Shoal Guard SIMULATION-YEARLY :  Simulation(yyyy).usr"),
        QStringLiteral("(4)  Vellora SIMULATION-DAILY:  Simulation(dd/mm/yyyy).usr"),
        QStringLiteral("(5)  Vellora SIMULATION-MONTHLY:  Simulation(mm/yyyy).usr"),
        QStringLiteral("(6)  Vellora SIMULATION-YEARLY:  Simulation(yyyy).usr"),
        QStringLiteral("(7)  UTF SIMULATION-DAILY:  Simulation(yyyy-mm-dd).txt"),
        QStringLiteral("(8)  UTF SIMULATION-MONTHLY:  Simulation(yyyy-mm).txt"),
        QStringLiteral("(9)  UTF SIMULATION-YEARLY:  Simulation(yyyy).txt"),
        QStringLiteral("(10)  Vellora DATA-DAILY:  Data (dd/mm/yyyy).usr"),
        QStringLiteral("(11)  Vellora DATA-MONTHLY:  Data (mm/yyyy).usr"),
        QStringLiteral("(12)  Vellora DATA-YEARLY:  Data (yyyy).usr"),
        QStringLiteral("(13)  CatchMODS DATA-DAILY:  Data.csv"),
        QStringLiteral("(14)  CatchMODS DATA-MONTHLY:  Data.csv"),
        QStringLiteral("(15)  CatchMODS DATA-YEARLY:  Data.csv"),
        QStringLiteral("(16)  UTF DATA-DAILY:  Data(yyyy-mm-dd).txt"),
        QStringLiteral("(17)  UTF DATA-MONTHLY:  Data(yyyy-mm).txt"),
        QStringLiteral("(18)  UTF DATA-YEARLY:  Data(yyyy).txt"),
        QStringLiteral("(19) Vellora COMBINED-DAILY (Sim COL): Combined(dd/mm/yyyy).usr"),
        QStringLiteral("(20) Vellora COMBINED-MONTHLY (Sim COL): Combined(mm/yyyy).usr"),
        QStringLiteral("(21) Vellora COMBINED-YEARLY (Sim COL): Combined(yyyy).usr"),
    };
    return captions;
}

QStringList BatchFormatNotes(int index)
{
    if (index < 0 || index >= kBatchListedFormatCount)
        return {};
    const QString usrDates =
        QStringLiteral("Dates are saved in the dd/mm/yyyy format and there is a header with "
                       "comments prefixed by the \\\\ symbol");
    const QString txtDates =
        QStringLiteral("Dates are saved in the yyyy-mm-dd format and there is a header with "
                       "comments prefixed by the # symbol");
    const QString perSimulation =
        QStringLiteral("Each file represents one simulation and contains a range of data-types");
    const QString perOutput =
        QStringLiteral("Each file represents one data-type and contains a range of simulations");
    const QString vellora =
        QStringLiteral("This format is compatible with the Vellora time-series analysis software");
    const QString utf =
        QStringLiteral("This format is in a format compatible with the Universal Time Format");
    // Goes with the per-output and combined families, 3 to 6; the per-simulation families leave it
    // out.
    const QString memory = QStringLiteral("WARNING!!!! - This format can consume large amounts of RAM while "
                                          "saving as all simulations must be stored in "
                                          "memory until saving is completed - Note there could be a long "
                                          "pause at the end of the batch process when the "
                                          "file is saved");
    // The notes depend on the family only, so 12, 13 and 14 give the same lines.
    switch (index / 3) {
    case 0:
        return {QStringLiteral("This format is used in the Tarnwick Authority's Shoal Guard Project"),
                usrDates, perSimulation};
    case 1:
        return {vellora, usrDates, perSimulation};
    case 2:
        return {utf, txtDates, perSimulation};
    case 3:
        return {vellora, usrDates, perOutput, memory};
    case 4:
        return {QStringLiteral(
                    "This format is compabile with CatchMODS model (CATCHMENT SCALE MANAGEMENT OF DIFFUSE "
                    "SOURCES MODEL)"),
                QStringLiteral(
                    "There are no dates saved in this datafile - However, the data files is accompanied by "
                    "a definitoin file"),
                perOutput, memory};
    case 5:
        return {utf, txtDates, perOutput, memory};
    case 6:
        return {QStringLiteral(
                    "This format is in a format compatible with Vellora time-series analysis software"),
                usrDates,
                QStringLiteral("Each file contains all output data. Data is saved in simulationgroups with a "
                               "simulation id in column 1"),
                memory};
    default:
        return {};
    }
}

TBatchPresetInfo BatchPresetInfo(TBatchPreset preset)
{
    // Shared by the two CatchMODS presets, which differ only in name stem and format index.
    const QStringList catchMods = {QStringLiteral("1007"), QStringLiteral("1009"), QStringLiteral("1002"),
                                   QStringLiteral("1017"), QStringLiteral("6011"), QStringLiteral("6007"),
                                   QStringLiteral("6012"), QStringLiteral("6501"), QStringLiteral("6503"),
                                   QStringLiteral("6506")};
    // Without a default case, compilers can warn when a new preset is not handled. A value outside
    // the enumeration falls through to an empty stem, index 0 and no codes.
    switch (preset) {
    case TBatchPreset::ShoalGuardDaily:
        return {
            QStringLiteral("ShoalGuard (daily) "),
            0,
            {QStringLiteral("1007"), QStringLiteral("1009"), QStringLiteral("1002"), QStringLiteral("1017")}};
    case TBatchPreset::VelloraDaily:
        // The empty code list is a real value: applying this preset clears the configuration's
        // output codes.
        return {QStringLiteral("Vellora (daily) "), 3, {}};
    case TBatchPreset::CatchMODSDaily:
        return {QStringLiteral("CatchMODS (daily) "), 12, catchMods};
    case TBatchPreset::CatchMODSYearly:
        return {QStringLiteral("CatchMODS (yearly) "), 14, catchMods};
    }
    return {};
}

// The choices are the same numbers as the format indices in BatchPresetInfo, so a preset moved to
// another index needs its case changed here too.
std::optional<TBatchPreset> BatchPresetForChoice(int choice)
{
    switch (choice) {
    case 0:
        return TBatchPreset::ShoalGuardDaily;
    case 3:
        return TBatchPreset::VelloraDaily;
    case 12:
        return TBatchPreset::CatchMODSDaily;
    case 14:
        return TBatchPreset::CatchMODSYearly;
    default:
        return std::nullopt;
    }
}

QString ApplyBatchPreset(TBatchPreset preset, int position, TBatchFormatSettings& format,
                         QStringList& outputCodes)
{
    const TBatchPresetInfo info = BatchPresetInfo(preset);
    // SetFormatIndex would reset the rows-per-simulation flag, which a preset must leave alone.
    // The result can be ignored because the preset indices 0, 3, 12 and 14 all lie in the table.
    format.ApplyTableFields(info.formatIndex);
    outputCodes = info.outputCodes;
    // The stems end with a space, so position 2 gives "Vellora (daily) 2".
    return info.nameStem + QString::number(position);
}

} // namespace qy
