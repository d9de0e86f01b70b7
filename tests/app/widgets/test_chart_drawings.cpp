// How often the output pages' charts are drawn when the program rebuilds a
// page: a run's end reaches the page through a queued call from the
// engine's thread, and each chart of the rebuilt page is drawn (its
// pictures made and put on the screen) once for it, or once for both
// rebuilds when no paint came between them.

#include "ProductAnalysesFixture.h"
#include "TreeTestSupport.h"
#include "analyses/AnalysisManager.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/WndOutput.h"
#include "outputs/widgets/OutputsTree.h"

#include <QApplication>
#include <map>
#include <set>

namespace qy::test {
namespace {

// Watches every chart of the program from its first event on: how often
// its pictures are drawn, how many of those drawings were replaced by
// another before any paint showed them (a drawing made by a paint is shown
// by it), and how many page rebuilds had begun by its last drawing.
class TChartDrawingCounter : public QObject
{
public:
    struct TCounts
    {
        int drawings = 0;
        int unshown = 0;
        int rebuildsBeforeLastDrawing = 0;
        bool awaitingPaint = false;
    };

    explicit TChartDrawingCounter(const int& rebuilds) : m_rebuilds(rebuilds) { qApp->installEventFilter(this); }
    ~TChartDrawingCounter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* chart = qobject_cast<TAdvChart*>(watched);
        if (!chart)
            return false;
        if (!m_watched.contains(chart)) {
            m_watched.insert(chart);
            connect(chart, &QCustomPlot::beforeReplot, this, [this, chart] {
                TCounts& counts = m_counts[chart];
                ++counts.drawings;
                counts.rebuildsBeforeLastDrawing = m_rebuilds;
                if (counts.awaitingPaint)
                    ++counts.unshown;
                counts.awaitingPaint = !chart->testAttribute(Qt::WA_WState_InPaintEvent);
            });
        }
        if (event->type() == QEvent::Paint)
            m_counts[chart].awaitingPaint = false;
        return false;
    }

    TCounts Of(TAdvChart* chart) const
    {
        const auto it = m_counts.find(chart);
        return it == m_counts.end() ? TCounts{} : it->second;
    }

private:
    const int& m_rebuilds;
    std::set<const QObject*> m_watched;
    std::map<const QObject*, TCounts> m_counts;
};

// Delivers what the rebuild left to the event loop (queued drawings,
// layouts, paints) until nothing more is waiting.
void DeliverPosted()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

struct TPageCase
{
    const char* name;
    int tab;
    TTimeSeriesTreeObject* ticked;
};

// A click on an output's check box rebuilds the page at once and again,
// through a queued call, when the run it asks for ends. Between them the
// pages lay themselves out again (the time series' legend comes and goes,
// the monthly statistics' grid gains a row): each chart already on the
// page is drawn at most once for each rebuild, shows every drawing, and is
// drawn last after the last rebuild began. A chart draws when it is next
// painted, so on a busy machine, where the run can end before the page is
// painted, one drawing stands for both rebuilds.
TEST_F(ProductAnalysesTest, EachChartIsDrawnAtMostOnceForEachRebuildOfItsPageAndLastAfterTheLast)
{
    OpenExample(QSize(1366, 768));
    ASSERT_FALSE(HasFatalFailure());
    auto* first = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(0)->GetOutputObject());
    ASSERT_NE(first, nullptr);
    TOutputsTree* outputs = window->GetOutputsTree();
    // Shift and a click on the caption: the runoff of every simulation.
    const QModelIndex runoff = ShownRow(*outputs, first->GetRunoff());
    ASSERT_TRUE(runoff.isValid());
    std::uint64_t passes = Engine().CompletedPasses();
    QTest::mouseClick(outputs->viewport(), Qt::LeftButton, Qt::ShiftModifier, OnRowCaption(*outputs, runoff));
    ASSERT_TRUE(WaitForRest(passes));

    // The page rebuilds are counted where the manager announces them.
    int rebuilds = 0;
    IAnalysisManager* manager = Program().GetAnalysisManager();
    auto* analyses = dynamic_cast<TCustomAnalysisManager*>(manager);
    ASSERT_NE(analyses, nullptr);
    const std::function<void()> announced = analyses->OnRefreshing;
    analyses->OnRefreshing = [&] {
        ++rebuilds;
        if (announced)
            announced();
    };

    const TPageCase cases[] = {{"time series", 1, first->GetRainfall()},
                               {"monthly statistics", 3, first->GetTotalAvailableSoilWater()}};
    for (const TPageCase& page : cases) {
        SCOPED_TRACE(page.name);
        T_CustomAnalysis* analysis = ClickOutputTab(page.tab);
        ASSERT_NE(analysis, nullptr);
        DeliverPosted();
        TWndOutput* output = analysis->GetOutputWindow();
        std::set<TAdvChart*> before;
        for (int i = 0; i < output->GetChartObjectCount(); ++i)
            before.insert(output->GetChart(i));

        const QModelIndex row = ShownRow(*outputs, page.ticked);
        ASSERT_TRUE(row.isValid());
        rebuilds = 0;
        TChartDrawingCounter counter(rebuilds);
        passes = Engine().CompletedPasses();
        QTest::mouseClick(outputs->viewport(), Qt::LeftButton, {}, CheckBoxPoint(*outputs, row));
        ASSERT_TRUE(WaitForRest(passes));
        DeliverPosted();

        EXPECT_EQ(rebuilds, 2);
        int drawn = 0;
        for (int i = 0; i < output->GetChartObjectCount(); ++i) {
            SCOPED_TRACE(i);
            TAdvChart* chart = output->GetChart(i);
            ASSERT_NE(chart, nullptr);
            if (!before.contains(chart) || !chart->isVisible())
                continue;
            const TChartDrawingCounter::TCounts counts = counter.Of(chart);
            EXPECT_GE(counts.drawings, 1);
            EXPECT_LE(counts.drawings, rebuilds);
            EXPECT_EQ(counts.rebuildsBeforeLastDrawing, rebuilds);
            EXPECT_EQ(counts.unshown, 0);
            ++drawn;
        }
        EXPECT_GE(drawn, 8);
    }
    analyses->OnRefreshing = announced;
}

} // namespace
} // namespace qy::test
