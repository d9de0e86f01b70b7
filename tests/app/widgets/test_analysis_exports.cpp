// What the File and Edit menus export from the analysis page: the output
// shown, under the analysis's export name. Charts go with their title and
// legend as on screen, a table under its title lines, the map as the map.

#include "ProductAnalysesFixture.h"
#include "analyses/widgets/AnalysisFrame.h"
#include "analyses/widgets/CustomVelloraAnalysis.h"
#include "charts/widgets/StationMap.h"
#include "project/MapTreeObject.h"
#include "reports/ExportActions.h"
#include "reports/widgets/ExportManager.h"

#include <QClipboard>
#include <QImage>
#include <QToolButton>

namespace qy::test {
namespace {

// The share of pixels two pictures of one size have alike (each channel
// within a few levels: text may be smoothed a little differently).
double Alike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            same += std::abs(qRed(p) - qRed(q)) < 24 && std::abs(qGreen(p) - qGreen(q)) < 24 &&
                    std::abs(qBlue(p) - qBlue(q)) < 24;
        }
    return static_cast<double>(same) / (x.width() * x.height());
}

class AnalysisExportsTest : public ProductAnalysesTest
{
protected:
    TExportManager& Exports() const { return *dynamic_cast<TExportManager*>(Program().GetExportManager()); }
    // Runs an export action as its menu item does; returns the name the save
    // dialog proposed (the file is written where the dialog proposed it).
    QString Save(TExportAction action)
    {
        QString proposed;
        Exports().ChooseSaveFile = [&](const QString&, const QString&, const QString& name) {
            proposed = name;
            return name;
        };
        Exports().GetAction(action)->trigger();
        return proposed;
    }
    // Which of the File menu's save items shows, by its caption.
    QString SaveItemShown() const
    {
        QStringList shown;
        for (TExportAction a : {TExportAction::SaveResults, TExportAction::SaveGrid, TExportAction::SaveReport})
            if (Exports().GetAction(a)->isVisible())
                shown << Exports().GetAction(a)->text();
        return shown.join(QLatin1Char('|'));
    }
};

TEST_F(AnalysisExportsTest, TheMenusExportTheOutputShownUnderTheAnalysisName)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    T_CustomAnalysis* analysis = ClickOutputTab(1);
    ASSERT_NE(analysis, nullptr);
    ASSERT_FALSE(analysis->GetAnalysisName().isEmpty());
    Exports().SetTargetDir(dir.path());
    QCoreApplication::processEvents();

    // ---- Charts, overlaid so that the legend shows: the picture is the
    // title, the charts and the legend as shown.
    auto* series = dynamic_cast<T_CustomVelloraAnalysis*>(analysis);
    ASSERT_NE(series, nullptr);
    QTest::mouseClick(series->ViewButton(vtOverlaid), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(SaveItemShown(), QStringLiteral("Save charts as..."));
    ASSERT_TRUE(analysis->GetTitleBox()->isVisible());
    ASSERT_TRUE(analysis->GetFooterBox()->isVisible()) << "the legend of the two series";
    const QString chartFile = Save(TExportAction::SavePng);
    EXPECT_EQ(QFileInfo(chartFile).fileName(), analysis->GetAnalysisName() + QStringLiteral("_ChartOutput0.png"));
    const QImage chart(chartFile);
    ASSERT_FALSE(chart.isNull());
    QDir().mkpath(QStringLiteral(QY_SCREENSHOT_DIR));
    chart.save(QStringLiteral(QY_SCREENSHOT_DIR "/analysis_exported_charts.png"));
    const int title = analysis->GetTitleBox()->height();
    const int charts = analysis->GetOutputWindow()->height();
    const int footer = analysis->GetFooterBox()->height();
    ASSERT_EQ(chart.size(), QSize(analysis->GetOutputWindow()->width(), title + charts + footer));
    EXPECT_GT(Alike(chart.copy(0, 0, chart.width(), title), analysis->GetTitleBox()->grab().toImage()), 0.97);
    EXPECT_GT(Alike(chart.copy(0, title + charts, chart.width(), footer), analysis->GetFooterBox()->grab().toImage()),
              0.97);

    // ---- The table: its title lines above the headings.
    QTest::mouseClick(analysis->TableButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(SaveItemShown(), QStringLiteral("Save grid-data as..."));
    const QString tableFile = Save(TExportAction::SaveCsv);
    EXPECT_EQ(QFileInfo(tableFile).fileName(), analysis->GetAnalysisName() + QStringLiteral("_Data0.csv"));
    QFile csv(tableFile);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    const QStringList& header = analysis->GetHeaderLines();
    ASSERT_FALSE(header.isEmpty());
    ASSERT_GT(lines.size(), header.size() + 2);
    for (int i = 0; i < header.size(); ++i)
        EXPECT_EQ(QString(lines[i]).remove(QLatin1Char('"')), header[i]);
    EXPECT_TRUE(lines[header.size()].contains(analysis->GetHeaderText(1))) << lines[header.size()].toStdString();

    // ---- Back to the charts: the menu follows.
    QTest::mouseClick(analysis->ChartsButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(SaveItemShown(), QStringLiteral("Save charts as..."));

    // ---- The map: saved, copied and mailed as the map, not the hidden charts.
    Project()->GetMapNode()->SetFileName(QStringLiteral(QY_EXAMPLE_DATA "/Nebraska.geojson"));
    Host()->SyncTabWithAnalysis();
    analysis = Host()->GetDockedAnalysis();
    ASSERT_TRUE(analysis->MapButton()->isVisibleTo(analysis));
    QTest::mouseClick(analysis->MapButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    TStationMap* map = analysis->GetMapControl();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible());
    EXPECT_EQ(SaveItemShown(), QStringLiteral("Save map as..."));
    const QString mapFile = Save(TExportAction::SavePng);
    EXPECT_EQ(QFileInfo(mapFile).fileName(), analysis->GetAnalysisName() + QStringLiteral("_MapOutput0.png"));
    const QImage mapPicture(mapFile);
    ASSERT_EQ(mapPicture.size(), map->size());
    EXPECT_GT(Alike(mapPicture, map->grab().toImage()), 0.97);
    Exports().GetAction(TExportAction::Copy)->trigger();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), map->size());
    EXPECT_GT(Alike(copied, map->grab().toImage()), 0.97);
}

} // namespace
} // namespace qy::test
