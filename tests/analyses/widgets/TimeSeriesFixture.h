/*
 * Builds dated value series in memory and shows them in an analysis window of the type given as
 * template argument. Add fills a node, which the fixture owns, and puts its plain pointer in the
 * list the window reads. Show then connects that list and the definition manager before it
 * activates and refreshes the window, so series belong in the list before Show, or need another
 * refresh. Messages the window reports through ShowError collect in errors, where a test can check
 * them.
 */
#pragma once
// The time-series window tests' fixture: series of the shared climate record
// handed to a time-series analysis shown in its frame.

#include "../../charts/widgets/ChartWidgetFixture.h"
#include "WidgetTestSupport.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qy::test {

// The shared climate record the chart windows' tests draw.
inline const TClimateRecord& Record()
{
    return ClimateRecord();
}

inline QColor ToQColor(TColor c)
{
    // Red sits in the lowest byte and blue in the third: 0x0000C0 gives (192, 0, 0), 0xC00000
    // gives (0, 0, 192).
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

template <class TAnalysis> class TimeSeriesFixture : public ::testing::Test
{
protected:
    TimeSeriesFixture() : manager(dir.path()) {}

    TTimeSeriesTreeObject* Add(const QString& name, const std::vector<double>& dates,
                               const std::vector<double>& values, TDataDefinition* stored, TColor colour)
    {
        auto node = std::make_unique<TTimeSeriesTreeObject>(nullptr, name);
        node->SetDateArray(SmartPointer<TDateArrayObject>(new TDateArrayObject(nullptr, QStringLiteral("Date"))));
        node->SetSize(static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The loop runs over the values, so dates must hold at least as many entries.
            node->GetDates()->SetDefaultValue(static_cast<int>(i), dates[i]);
            node->GetValues()->SetDefaultValue(static_cast<int>(i), values[i]);
        }
        node->SetStorageDefinition(stored);
        node->SetLongName(name);
        node->SetSeriesColour(colour);
        node->SetDataLoaded(true);
        nodes.push_back(std::move(node));
        list.push_back(nodes.back().get());
        return nodes.back().get();
    }
    void AddDaily()
    {
        ASSERT_FALSE(Record().dates.empty());
        Add(QStringLiteral("Maximum temperature"), Record().dates, Record().maxTemperature,
            manager.GetDailyDefinition(), 0x0000C0);
        Add(QStringLiteral("Rain"), Record().dates, Record().rain, manager.GetDailyDefinition(), 0xC00000);
    }
    void Show(QSize size = QSize(1000, 640))
    {
        analysis.ShowError = [this](const QString& text) { errors << text; };
        analysis.SetDataDefinitionManager(&manager);
        analysis.SetSeriesList(&list);
        analysis.resize(size);
        analysis.show();
        analysis.Activate();
        analysis.RefreshAnalysis();
        QCoreApplication::processEvents();
    }
    TChartModel& Chart(int i) { return analysis.GetOutputWindow()->Grid().GetChartObject(i)->chart; }

    // Declaration order matters: the manager is built from the directory's path, and the analysis
    // is destroyed before the list, nodes and manager it was given pointers to.
    QTemporaryDir dir;
    TDataDefinitionManager manager;
    std::vector<std::unique_ptr<TTimeSeriesTreeObject>> nodes;
    TSeriesList list;
    TAnalysis analysis;
    QStringList errors;
};

} // namespace qy::test
