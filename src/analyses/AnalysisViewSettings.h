#pragma once
// The values each analysis view keeps in the per-user settings, in a group
// named after the analysis. Each struct starts at what a missing key gives
// where the key has a fixed default; the view fills in its current values
// before reading, and those stay where a missing key keeps the view's own.
// Ranges are the view's to apply once the values are read.

#include "analyses/MonthlyStatistics.h"
#include "analyses/ProbabilityDistribution.h"

class QSettings;
class QString;

namespace qy {

// The time-step analyses of daily output (the views with a view list).
struct TVelloraViewSettings
{
    int singleSeriesView = 0; // "ViewList1Index"
    int multiSeriesView = 0;  // "ViewList2Index"
    bool useCommonYAxis = false;

    void Read(QSettings& settings, const QString& group);
    void Write(QSettings& settings, const QString& group) const;
    bool operator==(const TVelloraViewSettings&) const = default;
};

// A missing key keeps the view's own.
struct TMonthlyStatsViewSettings
{
    int seriesOutputType = mokBars;
    int statisticType = msMedian;

    void Read(QSettings& settings, const QString& group);
    void Write(QSettings& settings, const QString& group) const;
    bool operator==(const TMonthlyStatsViewSettings&) const = default;
};

// A missing key keeps the view's own.
struct TProbabilityViewSettings
{
    int intervals = 10; // "NumberOfIntervals"
    int axisType = patValuesOnX;
    int calcType = 0;
    bool zeroStart = false;
    bool groupByEnso = false; // "ShowENSOStratifications"

    void Read(QSettings& settings, const QString& group);
    void Write(QSettings& settings, const QString& group) const;
    bool operator==(const TProbabilityViewSettings&) const = default;
};

// Only the plot type keeps the view's own when missing.
struct TScatterPlotViewSettings
{
    int scatterKind = 0;    // "ScatterPlotType"
    int regressionType = 0;
    bool displaySSE = true;
    bool displayRSquared = true;
    bool displayR = true;
    bool displayRMSE = true;
    bool displayEquation = true;
    bool equaliseAxes = false;
    bool lockAxesAtZero = false;
    bool useDarkLines = true;
    int dataFilter = 0;

    void Read(QSettings& settings, const QString& group);
    void Write(QSettings& settings, const QString& group) const;
    bool operator==(const TScatterPlotViewSettings&) const = default;
};

struct TTimeSeriesViewSettings
{
    int shaderType = 0;
    int underlayType = 0; // "FtatisticalUnderlayType", as earlier versions spelt it

    void Read(QSettings& settings, const QString& group);
    void Write(QSettings& settings, const QString& group) const;
    bool operator==(const TTimeSeriesViewSettings&) const = default;
};

} // namespace qy
