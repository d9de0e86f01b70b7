#pragma once
// The chart window tests' fixture: daily series read from the shared climate
// record, and a chart grid window showing them in one of the three views.

#include "WidgetTestSupport.h"
#include "charts/widgets/WndOutput.h"
#include "core/Formats.h"

#include <QFile>
#include <functional>
#include <list>
#include <QTextStream>
#include <gtest/gtest.h>

namespace qy::test {

// The columns of the record the tests draw, one value a day.
struct TClimateRecord
{
    std::vector<double> dates, maxTemperature, minTemperature, rain;
};

inline const TClimateRecord& ClimateRecord()
{
    static const TClimateRecord record = [] {
        TClimateRecord r;
        QFile file(QStringLiteral(QY_SHARED_DATA "/climate/champion_daily.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return r;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.size() < 9 || !f[0].front().isDigit())
                continue;
            const QString d = f[0];
            r.dates.push_back(EncodeDate(d.left(4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt()));
            r.maxTemperature.push_back(f[3].toDouble());
            r.minTemperature.push_back(f[5].toDouble());
            r.rain.push_back(f[7].toDouble());
        }
        return r;
    }();
    return record;
}

inline TChartSeries DailySeries(const std::vector<double>& values, const QString& title, TColor colour,
                                TSeriesKind kind = TSeriesKind::PtrFastLine)
{
    TChartSeries s;
    s.kind = kind;
    s.title = title;
    s.colour = colour;
    s.x = ClimateRecord().dates;
    s.y = values;
    return s;
}

// Bottom-axis labels as years, or months and years over a short span.
inline void YearLabels(const TChartModel&, const TChartAxis& axis, QString& text)
{
    if (!axis.horizontal)
        return;
    int y = 0, m = 0, d = 0;
    DecodeDate(text.toDouble(), y, m, d);
    text = axis.maximum - axis.minimum < 3 * 365.25 ? QStringLiteral("%1/%2").arg(m, 2, 10, QLatin1Char('0')).arg(y)
                                                    : QString::number(y);
}

// A chart window over a set of series: one group per series unless `oneGroup`.
class ChartWindowTest : public ::testing::Test
{
protected:
    void SetUpWindow(std::vector<TChartSeries*> series, int viewType, bool oneGroup = false,
                     bool useCommonYAxis = false, QSize size = QSize(900, 600))
    {
        m_series = std::move(series);
        m_view = std::make_unique<TViewSettings>(QStringLiteral("view"), viewType, useCommonYAxis, false,
                                                 [this, oneGroup](TChartGrid& grid) { MakeGroups(grid, oneGroup); });
        window.resize(size);
        window.ShowError = [this](const QString& text) { errors << text; };
        window.Grid().SetViewSettings(m_view.get());
        window.Grid().SetMonitorPoints(true);
        window.show();
        window.UpdateOutput();
        QCoreApplication::processEvents();
    }

    void MakeGroups(TChartGrid& grid, bool oneGroup)
    {
        std::unique_ptr<TWndOutputSeriesGroup> group;
        for (TChartSeries* s : m_series) {
            if (!group)
                group = std::make_unique<TWndOutputSeriesGroup>();
            group->AddSeries(s);
            group->SetTitle(oneGroup ? QStringLiteral("Champion, Nebraska") : s->title);
            group->OnGetAxisLabel = YearLabels;
            if (configureGroup)
                configureGroup(*group);
            if (!oneGroup) {
                group->CalculateAxisLimits();
                TWndOutputSeriesGroup* g = group.get();
                g->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
            }
        }
        if (group) {
            if (configureGroup)
                configureGroup(*group);
            group->CalculateAxisLimits();
            TWndOutputSeriesGroup* g = group.get();
            g->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
        }
    }

    TAdvChart& Chart(int index)
    {
        TAdvChart* chart = window.GetChart(index);
        EXPECT_NE(chart, nullptr);
        return *chart;
    }

    // Keeps a series for the whole test: the window refers to it until the end.
    TChartSeries* Keep(TChartSeries s)
    {
        m_store.push_back(std::move(s));
        return &m_store.back();
    }

    // Sets a group's limits and flags before the automatic ones are computed.
    std::function<void(TWndOutputSeriesGroup&)> configureGroup;
    std::list<TChartSeries> m_store; // first: outlives the window
    QStringList errors;
    TWndOutput window;
    std::unique_ptr<TViewSettings> m_view;
    std::vector<TChartSeries*> m_series;
};

} // namespace qy::test
