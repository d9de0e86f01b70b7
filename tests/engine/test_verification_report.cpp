// The verification report: each series' status code in its order of tests,
// the report lines of failed series with their 40-column name field, the
// verdicts and the whole text.

#include "core/Formats.h"
#include "engine/VerificationStatus.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

// By default both counts and both first dates agree, so a call that gives just a name and two
// totals can differ in the totals alone. The counts and dates are spelled out where a case is
// about them.
TVerificationTimeSeriesStatus Series(const QString& name, float total, float reference, int count = 10,
                                     int referenceCount = 10, double first = 31000, double referenceFirst = 31000)
{
    TVerificationTimeSeriesStatus s;
    s.Name = name;
    s.Total = total;
    s.ReferenceTotal = reference;
    s.Count = count;
    s.ReferenceCount = referenceCount;
    s.FirstDate = first;
    s.ReferenceFirstDate = referenceFirst;
    return s;
}

} // namespace

TEST(VerificationReport, StatusCodeAndLineOfEachKindOfDifference)
{
    const double jan1 = EncodeDate(1985, 1, 1), jan2 = EncodeDate(1985, 1, 2);
    // The name, its colon and the blanks fill 40 columns: "Rainfall A: " has 12 characters and
    // needs 28 more, "Runoff: " has 8 and needs 32.
    const QString pad28(28, QLatin1Char(' '));
    // Several cases differ in more than one respect to fix the order of the tests. A zero count
    // wins over differing dates, and a differing start date wins over differing counts and totals.
    // Totals are compared at one decimal, so 12.34 and 12.31 both count as 12.3. The change is
    // relative to the reference: (2.5 - 3) / 3 is -16.6667 per cent.
    struct Case
    {
        const char* what;
        TVerificationTimeSeriesStatus series;
        TVerificationCode code;
        // Left empty for a series that passed, since such a series has no line in the report.
        QString line;
    } cases[] = {
        {"equal totals", Series("Runoff", 5, 5), kVerificationPassed, {}},
        {"totals equal at one decimal", Series("Runoff", 12.34f, 12.31f), kVerificationPassed, {}},
        {"new count zero", Series("Runoff", 5, 5, 0, 10), kVerificationUntested,
         "Runoff: " + QString(32, ' ') + "UNTESTED"},
        {"reference count zero, dates differ too", Series("Runoff", 5, 5, 10, 0, jan1, jan2),
         kVerificationUntested, "Runoff: " + QString(32, ' ') + "UNTESTED"},
        {"start date before count", Series("Rainfall A", 5, 6, 10, 11, jan1, jan2), kVerificationFailedStartDate,
         "Rainfall A: " + pad28 + "FAILED START DATE: (01/01/1985,02/01/1985)"},
        {"count", Series("Rainfall A", 5, 5, 10, 11), kVerificationFailedCount,
         "Rainfall A: " + pad28 + "FAILED DATA COUNT: (10,11)"},
        {"ten per cent more", Series("Rainfall A", 110, 100), kVerificationFailedChecksum,
         "Rainfall A: " + pad28 + "FAILED CHECKSUM: change = 10% (new = 110 , old = 100)"},
        {"reference zero", Series("Rainfall A", 5, 0), kVerificationFailedChecksum,
         "Rainfall A: " + pad28 + "FAILED CHECKSUM: change = now-non-zero (new = 5 , old = 0)"},
        {"fractional change", Series("Rainfall A", 2.5f, 3), kVerificationFailedChecksum,
         "Rainfall A: " + pad28 + "FAILED CHECKSUM: change = -16.6667% (new = 2.5 , old = 3)"},
        {"38-character name fills the column", Series(QString(38, 'x'), 0, 0, 0, 0), kVerificationUntested,
         QString(38, 'x') + ": UNTESTED"},
        {"a longer name is never cut", Series(QString(45, 'y'), 0, 0, 0, 0), kVerificationUntested,
         QString(45, 'y') + ": UNTESTED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.series.GetStatus(), c.code);
        EXPECT_EQ(c.series.GetReportLine(), c.line);
    }
}

TEST(VerificationReport, VerdictsAndTextOfPassedAndFailedSimulations)
{
    // The date is handed to the report instead of read from the clock, which keeps the expected
    // text fixed.
    const QDate today(2026, 3, 7);
    TVerificationReportObject empty;
    // Nothing has failed in an empty report, so it counts as verified and its text is the two
    // heading lines alone.
    EXPECT_TRUE(empty.IsVerified());
    EXPECT_EQ(empty.GetReportText("Checks", today),
              QStringList({"Verification Report (07/03/2026)", "Verification Project: Checks"}));

    TVerificationSimulationStatus good;
    good.Name = "Clay wheat";
    EXPECT_TRUE(good.Passed()) << "no series";
    good.AddTimeSeriesStatus(Series("Rainfall", 900, 900));
    TVerificationSimulationStatus bad;
    bad.Name = "Loam maize";
    bad.AddTimeSeriesStatus(Series("Rainfall", 900, 900));
    bad.AddTimeSeriesStatus(Series("Runoff", 110, 100));
    // Both counts are zero, so this series is untested. An untested series counts as failed, which
    // makes two failures of three together with the runoff checksum.
    bad.AddTimeSeriesStatus(Series("Drainage", 5, 5, 0, 0));
    EXPECT_EQ(bad.GetFailedCount(), 2);
    EXPECT_FALSE(bad.Passed());
    // Index 2 is the last of three series; an index past either end gives a null pointer instead
    // of a read outside the list.
    ASSERT_NE(bad.GetTimeSeriesStatus(2), nullptr);
    EXPECT_EQ(bad.GetTimeSeriesStatus(3), nullptr);
    EXPECT_EQ(bad.GetTimeSeriesStatus(-1), nullptr);

    TVerificationReportObject report;
    report.AddSimulationStatus(good);
    EXPECT_TRUE(report.IsVerified());
    // One failed simulation is enough to turn the verdict of the whole report.
    report.AddSimulationStatus(bad);
    EXPECT_FALSE(report.IsVerified());
    EXPECT_EQ(report.GetSimulationStatus(1)->Name, "Loam maize");
    EXPECT_EQ(report.GetSimulationStatus(2), nullptr);

    const QString stars(32, '*');
    // A passed simulation gives its name, the verdict and a blank line. A failed one adds the
    // failed and total counts and, between two rows of stars, a line for each series that did not
    // pass; its passed rainfall series is therefore absent.
    EXPECT_EQ(report.GetReportText("Checks", today),
              QStringList({"Verification Report (07/03/2026)", "Verification Project: Checks", "Clay wheat",
                           "Passed Verification", "", "Loam maize", "Failed Verification (2/3)", stars,
                           "Runoff: " + QString(32, ' ') + "FAILED CHECKSUM: change = 10% (new = 110 , old = 100)",
                           "Drainage: " + QString(30, ' ') + "UNTESTED", stars, ""}));
}
