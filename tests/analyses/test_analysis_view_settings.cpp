/*
 * Checks that the view settings of the analyses survive being written to an ini file and read
 * back, and pins what a read does when no key is stored. Each test builds a struct of changed
 * values, lists the keys and texts it must produce, and passes both to ExpectSettingsRoundTrip
 * with the struct's own Read and Write wrapped as callables. The third argument separates the
 * cases: passing the changed values again means a missing key leaves the field alone, while
 * passing a default struct means it resets the field.
 */
#include "SettingsRoundTrip.h"
#include "analyses/AnalysisViewSettings.h"

using namespace qy;
using namespace qy::test;

namespace {

// Analysis views keep their values in a group named after the analysis.
const QString kGroup = QStringLiteral("Scatter Plot");

// Adapts the member Read, which also wants a group name, to the read(struct, settings) call the
// round trip makes.
template <class S> auto Reader()
{
    return [](S& s, QSettings& settings) { s.Read(settings, kGroup); };
}

template <class S> auto Writer()
{
    return [](const S& s, QSettings& settings) { s.Write(settings, kGroup); };
}

// Gives the full path as QSettings::allKeys() reports it, so "AxisType" becomes "Scatter
// Plot/AxisType".
QString Key(const char* key)
{
    return kGroup + QLatin1Char('/') + QLatin1String(key);
}

} // namespace

TEST(AnalysisViewSettings, VelloraViewsStartAtTheirFirstViewsWhenNothingIsStored)
{
    const TVelloraViewSettings changed{2, 1, true};
    // The list must be complete, since it is compared with all keys in the file, but its order is
    // free because the helper sorts it.
    ExpectSettingsRoundTrip(changed,
                            {{Key("ViewList1Index"), "2"}, {Key("ViewList2Index"), "1"}, {Key("UseCommonYAxis"), "true"}},
                            TVelloraViewSettings{}, Reader<TVelloraViewSettings>(), Writer<TVelloraViewSettings>());
}

TEST(AnalysisViewSettings, MonthlyStatisticsKeepTheViewsOwnWhenNothingIsStored)
{
    const TMonthlyStatsViewSettings changed{2, 0};
    // Passing `changed` as the missing value too: a struct holding {2, 0} must still hold {2, 0}
    // after reading empty settings.
    ExpectSettingsRoundTrip(changed, {{Key("SeriesOutputType"), "2"}, {Key("StatisticType"), "0"}}, changed,
                            Reader<TMonthlyStatsViewSettings>(), Writer<TMonthlyStatsViewSettings>());
}

TEST(AnalysisViewSettings, ProbabilityKeepsTheViewsOwnWhenNothingIsStored)
{
    const TProbabilityViewSettings changed{25, 3, 1, true, true};
    ExpectSettingsRoundTrip(changed,
                            {{Key("NumberOfIntervals"), "25"},
                             {Key("AxisType"), "3"},
                             {Key("CalcType"), "1"},
                             {Key("ZeroStart"), "true"},
                             {Key("ShowENSOStratifications"), "true"}},
                            changed, Reader<TProbabilityViewSettings>(), Writer<TProbabilityViewSettings>());
}

TEST(AnalysisViewSettings, ScatterPlotsKeepOnlyTheirPlotTypeWhenNothingIsStored)
{
    TScatterPlotViewSettings changed;
    changed.scatterKind = 2;
    changed.regressionType = 3;
    changed.displaySSE = changed.displayRSquared = changed.displayR = false;
    changed.displayRMSE = changed.displayEquation = false;
    changed.equaliseAxes = changed.lockAxesAtZero = true;
    changed.useDarkLines = false;
    changed.dataFilter = 1;
    // Mixed case: from empty settings the plot type stays 2, while the others, such as regression
    // type 3 and data filter 1, return to their initial values.
    TScatterPlotViewSettings missing;
    missing.scatterKind = 2;
    ExpectSettingsRoundTrip(changed,
                            {{Key("ScatterPlotType"), "2"},
                             {Key("RegressionType"), "3"},
                             {Key("DisplaySSE"), "false"},
                             {Key("DisplayRSquared"), "false"},
                             {Key("DisplayR"), "false"},
                             {Key("DisplayRMSE"), "false"},
                             {Key("DisplayEquation"), "false"},
                             {Key("EqualiseAxes"), "true"},
                             {Key("LockAxesAtZero"), "true"},
                             {Key("UseDarkLines"), "false"},
                             {Key("DataFilter"), "1"}},
                            missing, Reader<TScatterPlotViewSettings>(), Writer<TScatterPlotViewSettings>());
}

TEST(AnalysisViewSettings, TimeSeriesStartWithoutShadingWhenNothingIsStored)
{
    const TTimeSeriesViewSettings changed{4, 2};
    // A held {4, 2} must fall back to the struct's initial values here, not survive as in the
    // monthly statistics.
    ExpectSettingsRoundTrip(changed, {{Key("ShaderType"), "4"}, {Key("FtatisticalUnderlayType"), "2"}},
                            TTimeSeriesViewSettings{}, Reader<TTimeSeriesViewSettings>(),
                            Writer<TTimeSeriesViewSettings>());
}
