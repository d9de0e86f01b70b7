// The analysis page's host window over the product's analyses: the help
// button of each analysis docked asks the host's help for its own topic.

#include "WidgetTestSupport.h"
#include "analyses/AnalysisManager.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/ProductAnalysisViews.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qy::test {
namespace {

TEST(AnalysisHost, EachAnalysisHelpButtonOpensItsOwnTopic)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    // Declared before the host, so the manager outlives the window that holds a pointer to it.
    TAnalysisManager manager(QStringLiteral("AnalysisManager"), QString(), &settings, CreateProductAnalysisView,
                             [](TSeriesList&) {});
    T_VelloraForm host;
    std::vector<int> opened;
    // Stands in for the help viewer: the topic is only recorded, so a click can be checked without
    // opening anything.
    host.ShowHelp = [&](int topic) { opened.push_back(topic); };
    host.SetManager(&manager);
    host.resize(1000, 640);
    host.show();

    struct Case
    {
        int position;
        int topic;
    };
    // Each case pairs a position in the manager with the topic its analysis must ask for. All of
    // them run in the same host, so a topic left over from the analysis docked before would show
    // up as a mismatch.
    for (const Case& c : {Case{TAnalysisManager::apTimeSeries, 1225}, Case{TAnalysisManager::apWaterBalance, 5473},
                          Case{TAnalysisManager::apMonthlyStatistics, 1115},
                          Case{TAnalysisManager::apProbabilities, 1145}, Case{TAnalysisManager::apScatterPlots, 1185}}) {
        SCOPED_TRACE(c.position);
        manager.SetCurrentByIndex(c.position);
        QCoreApplication::processEvents();
        T_CustomAnalysis* analysis = host.GetDockedAnalysis();
        ASSERT_NE(analysis, nullptr);
        // The docked window must be the manager's own object for that position, or the click below
        // would test another analysis.
        ASSERT_EQ(analysis, manager.GetAnalysis(c.position));
        ASSERT_TRUE(analysis->HelpButton()->isVisible());
        opened.clear();
        QTest::mouseClick(analysis->HelpButton(), Qt::LeftButton);
        // Comparing the whole list also catches a click that reports twice or not at all.
        EXPECT_EQ(opened, std::vector<int>{c.topic});
    }
    host.hide();
}

} // namespace
} // namespace qy::test
