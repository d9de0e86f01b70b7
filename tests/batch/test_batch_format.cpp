// The format table, its captions and notes, and the presets.

#include "batch/BatchFormat.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

struct FormatRow
{
    int fileType;
    int layout;
    bool longNames;
    bool rowsPerSimulation;
};

// The table by family of three indices.
const FormatRow kExpected[8] = {
    {kBatchUsr, kBatchPerSimulation, false, false}, {kBatchUsr, kBatchPerSimulation, true, false},
    {kBatchTxt, kBatchPerSimulation, true, false},  {kBatchUsr, kBatchPerOutput, true, false},
    {kBatchCsv, kBatchPerOutput, true, false},      {kBatchTxt, kBatchPerOutput, true, false},
    {kBatchUsr, kBatchCombined, true, false},       {kBatchUsr, kBatchCombined, true, true},
};

} // namespace

TEST(BatchFormat, EveryIndexSetsTheFieldsOfItsRow)
{
    for (int i = 0; i < kBatchFormatCount; ++i) {
        SCOPED_TRACE(i);
        TBatchFormatSettings f;
        // Start from fields that differ from every row.
        f.SetFileType(9);
        f.SetLayout(9);
        f.SetTimeStep(9);
        // The opposite of the expected value, so an index that left this field alone would fail
        // below.
        f.SetLongFileNames(!kExpected[i / 3].longNames);
        // Only the last family expects true, so for indices 0 to 20 SetFormatIndex has to clear
        // the flag itself.
        f.SetRowsPerSimulation(true);
        f.SetFormatIndex(i);
        EXPECT_EQ(f.GetFormatIndex(), i);
        EXPECT_EQ(f.GetFileType(), kExpected[i / 3].fileType);
        EXPECT_EQ(f.GetLayout(), kExpected[i / 3].layout);
        EXPECT_EQ(f.GetLongFileNames(), kExpected[i / 3].longNames);
        EXPECT_EQ(f.GetRowsPerSimulation(), kExpected[i / 3].rowsPerSimulation);
        EXPECT_EQ(f.GetTimeStep(), i % 3);
    }
}

TEST(BatchFormat, IndexOutsideTheTableKeepsTheFieldsButClearsRowsPerSimulation)
{
    TBatchFormatSettings f;
    EXPECT_EQ(f.GetFormatIndex(), 0); // a configuration read without a stored index
    // A new object reports index 0 but does not hold that row's fields, which would be daily with
    // short names. The index takes effect on the fields only when SetFormatIndex runs.
    EXPECT_EQ(f.GetTimeStep(), kBatchMonthly);
    EXPECT_TRUE(f.GetLongFileNames());
    EXPECT_EQ(f.GetFileType(), kBatchUsr);

    // Index 13 first moves file type, layout, step and name length away from what index 2 needs,
    // so the checks show that 2 sets all four.
    f.SetFormatIndex(13);
    f.SetFormatIndex(2);
    EXPECT_EQ(f.GetFileType(), kBatchUsr);
    EXPECT_EQ(f.GetLayout(), kBatchPerSimulation);
    EXPECT_EQ(f.GetTimeStep(), kBatchYearly);
    EXPECT_FALSE(f.GetLongFileNames());

    // 24 is the first index past the eight families of three; 30 lies further out and -1 below the
    // table.
    for (int bad : {30, -1, 24}) {
        f.SetFormatIndex(22);
        f.SetFormatIndex(13);
        // Index 13 leaves this flag false, so it is raised by hand to make the clearing visible.
        // The other fields must still be those of 13 afterwards.
        f.SetRowsPerSimulation(true);
        f.SetFormatIndex(bad);
        EXPECT_EQ(f.GetFormatIndex(), bad);
        EXPECT_FALSE(f.GetRowsPerSimulation());
        EXPECT_EQ(f.GetFileType(), kBatchCsv);
        EXPECT_EQ(f.GetLayout(), kBatchPerOutput);
        EXPECT_EQ(f.GetTimeStep(), kBatchMonthly);
        EXPECT_TRUE(f.GetLongFileNames());
        EXPECT_TRUE(BatchFormatNotes(bad).isEmpty());
    }
}

TEST(BatchFormat, CaptionsAndNotes)
{
    const QStringList& c = BatchFormatCaptions();
    ASSERT_EQ(c.size(), kBatchListedFormatCount);
    EXPECT_EQ(c[1], QStringLiteral("(2)  Shoal Guard SIMULATION-MONTHLY:  Simulation( mm/yyyy).usr"));
    EXPECT_EQ(c[2], QStringLiteral("(3)  Shoal Guard SIMULATION-YEARLY :  Simulation(yyyy).usr"));
    EXPECT_EQ(c[12], QStringLiteral("(13)  CatchMODS DATA-DAILY:  Data.csv"));
    EXPECT_EQ(c[20], QStringLiteral("(21) Vellora COMBINED-YEARLY (Sim COL): Combined(yyyy).usr"));
    // Captions count from 1 while indices count from 0. The closing bracket in the pattern keeps
    // "(1)" from matching "(10)".
    for (int i = 0; i < c.size(); ++i)
        EXPECT_TRUE(c[i].startsWith(QStringLiteral("(%1)").arg(i + 1))) << i;

    // Per-simulation families have three lines, the others a fourth: the memory warning.
    for (int i = 0; i < kBatchListedFormatCount; ++i) {
        const QStringList notes = BatchFormatNotes(i);
        // Indices 0 to 8 are the three per-simulation families of three steps each.
        EXPECT_EQ(notes.size(), i < 9 ? 3 : 4) << i;
        if (i >= 9) {
            EXPECT_TRUE(notes.last().startsWith(QStringLiteral("WARNING!!!! - This format can consume")))
                << i;
        }
    }
    EXPECT_EQ(BatchFormatNotes(0)[1],
              QStringLiteral("Dates are saved in the dd/mm/yyyy format and there is a header "
                             "with comments prefixed by the \\\\ symbol"));
    EXPECT_EQ(BatchFormatNotes(7)[1],
              QStringLiteral("Dates are saved in the yyyy-mm-dd format and there is a header "
                             "with comments prefixed by the # symbol"));
    EXPECT_EQ(
        BatchFormatNotes(13)[0],
        QStringLiteral("This format is compabile with CatchMODS model (CATCHMENT SCALE MANAGEMENT OF DIFFUSE "
                       "SOURCES MODEL)"));
    EXPECT_TRUE(BatchFormatNotes(21).isEmpty());
}

TEST(BatchFormat, Presets)
{
    struct Case
    {
        int choice;
        const char* name;
        int index;
        // Number of output codes left in the list after the preset; 0 means the preset empties it.
        int codeCount;
    };
    const Case cases[] = {
        {0, "ShoalGuard (daily) 4", 0, 4},
        {3, "Vellora (daily) 4", 3, 0},
        {12, "CatchMODS (daily) 4", 12, 10},
        {14, "CatchMODS (yearly) 4", 14, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const auto preset = BatchPresetForChoice(c.choice);
        ASSERT_TRUE(preset.has_value());
        TBatchFormatSettings f;
        f.SetRowsPerSimulation(true);
        // Two codes are already chosen, so the counts show that a preset replaces the list and
        // does not add to it.
        QStringList codes{QStringLiteral("1"), QStringLiteral("2")};
        EXPECT_EQ(ApplyBatchPreset(*preset, 4, f, codes), QString::fromLatin1(c.name));
        EXPECT_EQ(codes.size(), c.codeCount);
        TBatchFormatSettings byIndex;
        byIndex.SetFormatIndex(c.index);
        EXPECT_EQ(f.GetFormatIndex(), c.index);
        EXPECT_EQ(f.GetFileType(), byIndex.GetFileType());
        EXPECT_EQ(f.GetLayout(), byIndex.GetLayout());
        EXPECT_EQ(f.GetTimeStep(), byIndex.GetTimeStep());
        EXPECT_EQ(f.GetLongFileNames(), byIndex.GetLongFileNames());
        EXPECT_TRUE(f.GetRowsPerSimulation()); // a preset leaves it as it is
    }
    // Choice 13 is the monthly format between two that have presets, yet it has none itself.
    for (int other : {1, 2, 4, 13, 25, -1})
        EXPECT_FALSE(BatchPresetForChoice(other).has_value()) << other;

    TBatchFormatSettings f;
    QStringList codes;
    EXPECT_EQ(ApplyBatchPreset(TBatchPreset::CatchMODSDaily, 2, f, codes),
              QStringLiteral("CatchMODS (daily) 2"));
    EXPECT_EQ(codes.join(QLatin1Char(',')),
              QStringLiteral("1007,1009,1002,1017,6011,6007,6012,6501,6503,6506"));
    // The same settings and list are used again: ten codes must shrink to four, and the long names
    // set by the previous preset must be switched off.
    ApplyBatchPreset(TBatchPreset::ShoalGuardDaily, 0, f, codes);
    EXPECT_EQ(codes.join(QLatin1Char(',')), QStringLiteral("1007,1009,1002,1017"));
    EXPECT_FALSE(f.GetLongFileNames());
}
