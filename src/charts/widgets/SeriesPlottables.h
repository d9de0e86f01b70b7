#pragma once
// The program's own series kinds as plottables of the chart component. Each
// draws one headless chart series (it does not own it) against the axes the
// chart facade gave it:
// - TFastLinePlottable: the line of a stored series, over the component's
//   graph with adaptive sampling; a missing value breaks the line with a dot
//   at each end of the gap, and "Recalculating series..." shows instead of a
//   line that is being rebuilt.
// - TBarPlottable: bars side by side around each X; a missing bar shows its
//   X (or year) at the top of the plot over a small triangle.
// - TBoxError: box-and-whisker figures of four levels, median and
//   dotted mean.
// - TPolygonPlottable: all points as one closed, filled outline, blended by
//   the series' transparency.
// The bar, box and polygon kinds work out their pixels with the headless
// geometry over the chart model's axes, so the drawing and the hit tests
// agree.

#include "charts/ChartModel.h"

#include <qcustomplot.h>

namespace qy {

// What every own plottable knows: its series and the chart it is drawn in.
class TSeriesPlottableLink
{
public:
    TSeriesPlottableLink(const TChartModel& chart, const TChartSeries& series) : m_chart(chart), m_series(series) {}
    const TChartSeries& Series() const { return m_series; }

protected:
    // The plot rectangle and axes of the model as this plottable sees them.
    TPixelRect Plot(const QCPAxis* keyAxis) const;
    const TChartAxis& Horizontal() const;
    const TChartAxis& Vertical() const;
    int OwnIndex() const { return m_chart.IndexOfSeries(&m_series); }
    int SeriesInChart() const { return static_cast<int>(m_chart.series.size()); }

    const TChartModel& m_chart;
    const TChartSeries& m_series;
};

class TFastLinePlottable : public QCPGraph, public TSeriesPlottableLink
{
public:
    TFastLinePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChartModel& chart, const TChartSeries& series);
    // Copies the series' values into the graph (missing values become gaps)
    // and finds the ends of every gap.
    void Reload();

protected:
    void draw(QCPPainter* painter) override;

private:
    std::vector<int> m_gapEnds; // indexes of the points next to a gap, ascending
};

// Base of the kinds that draw point by point from the headless geometry.
class TOwnPlottable : public QCPAbstractPlottable, public TSeriesPlottableLink
{
public:
    TOwnPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChartModel& chart, const TChartSeries& series);
    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;
};

class TBarPlottable : public TOwnPlottable
{
public:
    using TOwnPlottable::TOwnPlottable;

protected:
    void draw(QCPPainter* painter) override;
};

class TBoxError : public TOwnPlottable
{
public:
    using TOwnPlottable::TOwnPlottable;

protected:
    void draw(QCPPainter* painter) override;
};

class TPolygonPlottable : public TOwnPlottable
{
public:
    using TOwnPlottable::TOwnPlottable;

protected:
    void draw(QCPPainter* painter) override;
};

// The plottable that draws a series of the given kind, or null for kinds
// the charts do not draw (surfaces).
QCPAbstractPlottable* CreateSeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChartModel& chart,
                                            const TChartSeries& series);

} // namespace qy
