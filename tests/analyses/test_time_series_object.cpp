// The time-series analysis without a window, on the example project's
// runs: the copies of the selected series, the data range of the period bar,
// the messages over a chart and the table's rows in each time step.

#include "ExampleRuns.h"
#include "analyses/TimeSeriesAnalysisObject.h"
#include "core/Formats.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"
#include "engine/VeldranSimulation.h"
#include "outputs/OutputSeries.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

namespace {


// Fixed-width letters, as the messages' tests measure them.
class TFixedMeasure : public ITextMeasure
{
public:
    int TextWidth(const QString& text, int /*size*/) const override { return 7 * static_cast<int>(text.size()); }
    int TextHeight(const QString& /*text*/, int /*size*/) const override { return 14; }
};

// The example opened and run once, with the runoff of each simulation kept.
class TimeSeriesObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        runs = std::make_unique<qy::testing::ExampleRuns>();
        ASSERT_TRUE(runs->Open());
        runoff = runs->runoff;
    }
    static void TearDownTestSuite()
    {
        runoff.clear();
        runs->Close();
        runs.reset();
    }
    static TDataDefinition* Step(int periodType) { return runs->Step(periodType); }

    static std::unique_ptr<qy::testing::ExampleRuns> runs;
    static TSeriesList runoff;
};
std::unique_ptr<qy::testing::ExampleRuns> TimeSeriesObjectTest::runs;
TSeriesList TimeSeriesObjectTest::runoff;

TEST_F(TimeSeriesObjectTest, CopiesEachRunsSeriesInTheStepShownAndTabulatesItsRows)
{
    ASSERT_EQ(runoff.size(), 8u);
    TTimeSeriesAnalysisObject object;
    object.Update(&runoff, Step(3));
    ASSERT_EQ(object.Proxies().size(), runoff.size());
    EXPECT_EQ(object.PeriodType(), 3);
    for (std::size_t i = 0; i < runoff.size(); ++i) {
        SCOPED_TRACE(i);
        const TSeriesProxy& p = *object.Proxies()[i];
        EXPECT_EQ(p.source, runoff[i]);
        EXPECT_FALSE(p.busy);
        EXPECT_EQ(p.title, SeriesDisplayTitle(runoff[i]));
        EXPECT_EQ(p.series.title, p.title);
        EXPECT_EQ(p.series.colour, runoff[i]->GetSeriesColour());
        ASSERT_NE(p.output, nullptr);
        // Thirty years of days, as the run's own lists hold them.
        const TValueListPtr xs = runoff[i]->GetDates()->GetCurrentValueListPtr();
        const TValueListPtr ys = runoff[i]->GetValues()->GetCurrentValueListPtr();
        ASSERT_EQ(p.series.Count(), std::min(xs->Count(), ys->Count()));
        EXPECT_GT(p.series.Count(), 29 * 365);
        for (int j : {0, 1000, p.series.Count() - 1}) {
            EXPECT_EQ(p.series.x[static_cast<std::size_t>(j)], xs->Value(j));
            EXPECT_EQ(p.series.y[static_cast<std::size_t>(j)], ys->Value(j));
        }
        EXPECT_EQ(object.FindSeriesNode(&p.series), &p);
    }
    TChartSeries stranger;
    EXPECT_EQ(object.FindSeriesNode(&stranger), nullptr);

    // The period bar spans the runs' days.
    const std::optional<TPeriod> range = object.DataRange();
    ASSERT_TRUE(range);
    const TChartSeries& first = object.Proxies()[0]->series;
    EXPECT_EQ(range->start, first.x.front());
    EXPECT_EQ(range->end, first.x.back());

    // A row a day, the date column first, each run's runoff with its decimals.
    object.BuildTable();
    EXPECT_EQ(object.TableColumnCount(), 9);
    EXPECT_EQ(object.TableRowCount(), static_cast<int>(std::trunc(range->end - range->start + 0.5)) + 1);
    EXPECT_EQ(object.HeaderText(0), QStringLiteral("Date"));
    EXPECT_EQ(object.HeaderText(8), object.Proxies()[7]->title);
    int y = 0, m = 0, d = 0;
    DecodeDate(range->start, y, m, d);
    EXPECT_EQ(object.RowDate(0), QString::asprintf("%02d/%02d/%04d", d, m, y));
    const int decimals = SeriesDecimals(first.y);
    for (int row : {0, 5000, object.TableRowCount() - 1}) {
        SCOPED_TRACE(row);
        const double value = first.y[static_cast<std::size_t>(row)];
        EXPECT_EQ(object.CellText(1, row),
                  value == kMissing ? QString() : FormatFixedPrecision(value, decimals, 15));
    }
    EXPECT_TRUE(object.CellText(0, 0).isEmpty());
    EXPECT_TRUE(object.CellText(9, 0).isEmpty());
}

TEST_F(TimeSeriesObjectTest, AnotherStepKeepsTheTablesTopDateAndShowsAMonthARow)
{
    TTimeSeriesAnalysisObject object;
    object.Update(&runoff, Step(3));
    object.BuildTable();
    const std::vector<double> days = object.Proxies()[0]->series.y;
    const double firstDay = object.TableRange().first;
    object.TableScrolled(3653); // ten years on
    EXPECT_DOUBLE_EQ(object.TableTopDate(), firstDay + 3653);

    object.Update(&runoff, Step(5));
    object.BuildTable();
    EXPECT_EQ(object.PeriodType(), 5);
    const TChartSeries& months = object.Proxies()[0]->series;
    EXPECT_GE(months.Count(), 12 * 29);
    EXPECT_LE(months.Count(), 12 * 31);
    EXPECT_LT(months.Count(), static_cast<int>(days.size()) / 28);
    // A row a month, dated by its month.
    EXPECT_EQ(object.TableRowCount(), months.Count());
    int y = 0, m = 0, d = 0;
    DecodeDate(object.TableRange().first, y, m, d);
    EXPECT_EQ(object.RowDate(0), QString::asprintf("%02d/%04d", m, y));
    // The remembered date shows again ten years (120 months) down.
    const std::optional<int> top = object.TableTopRow();
    ASSERT_TRUE(top);
    EXPECT_NEAR(*top, 120, 1);
    object.Update(&runoff, Step(3));
}

TEST_F(TimeSeriesObjectTest, MessagesNameTheSeriesWithoutPointsAndTheBandsFollowTheShader)
{
    TTimeSeriesAnalysisObject object;
    object.Update(&runoff, Step(3));
    TChartModel chart;
    chart.plot = {60, 20, 900, 400};
    TChartSeries& shown = object.Proxies()[0]->series;
    chart.series = {&shown};
    chart.Bottom().SetRange(shown.x.front(), shown.x.front() + 4 * 365.25);
    const TFixedMeasure measure;
    EXPECT_TRUE(object.Messages(chart, vtTiled, measure).texts.empty());

    // A series of the view without points says so in the time step's words.
    TSeriesList one = {runoff[0]};
    TTimeSeriesAnalysisObject empty;
    empty.Update(&one, Step(3));
    empty.Proxies()[0]->series.x.clear();
    empty.Proxies()[0]->series.y.clear();
    chart.series = {&empty.Proxies()[0]->series};
    const TChartMessages messages = empty.Messages(chart, vtTiled, measure);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.ended);
    EXPECT_EQ(messages.texts[0].text, QStringLiteral("Daily ") + empty.Proxies()[0]->title +
                                          QStringLiteral(" is not available"));

    // Four years of calendar bands, two filled; none with the shader off.
    chart.series = {&shown};
    const std::vector<TYearBand> bands = object.Bands(chart, {});
    EXPECT_GE(bands.size(), 4u);
    EXPECT_LE(bands.size(), 5u);
    object.SetShaderType(0);
    EXPECT_TRUE(object.Bands(chart, {}).empty());

    // The trend of the visible years is a line across the whole axis.
    const TTrendLine trend = object.Trend(chart, shown);
    EXPECT_EQ(trend.x1, chart.Bottom().minimum);
    EXPECT_EQ(trend.x2, chart.Bottom().maximum);
}

TEST_F(TimeSeriesObjectTest, SettingsGoUnderTheAnalysisNameAndNotWithoutOne)
{
    QTemporaryDir dir;
    QSettings stored(dir.filePath("s.ini"), QSettings::IniFormat);
    TTimeSeriesAnalysisObject object;
    object.SetShaderType(4);
    object.WriteSettings(stored, QString());
    EXPECT_TRUE(stored.allKeys().isEmpty());
    object.WriteSettings(stored, QStringLiteral("Vellora_TimeSeries"));
    TTimeSeriesAnalysisObject read;
    read.ReadSettings(stored, QStringLiteral("Vellora_TimeSeries"));
    EXPECT_EQ(read.GetShaderType(), 4);
    EXPECT_EQ(read.GetUnderlayType(), 8) << "the underlay chosen is not stored";
}

} // namespace
