// The report window over the example project's current report: tabs per
// style sheet and their menu, the pictures the report refers to, printing,
// and saving the report as HTML with its pictures, PDF and OpenDocument text.

#include "../ReportTestSupport.h"
#include "WidgetTestSupport.h"

#include "reports/ReportPictures.h"
#include "reports/widgets/ExportManager.h"
#include "reports/widgets/ReportForm.h"
#include "reports/widgets/ReportImages.h"
#include "templates/SoilDataTemplate.h"
#include "core/Tools.h"
#include "core/ValueTreeObjects.h"
#include "outputs/VeldranOutputObject.h"

#include <QStandardPaths>
#include <QContextMenuEvent>
#include <QThreadPool>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

namespace qy::test {
namespace {

// The picture files a document refers to.
QStringList Pictures(const QTextDocument& document)
{
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
    return names;
}

class ReportWindowTest : public ExampleReportTest
{
protected:
    void Show(std::initializer_list<int> simulations)
    {
        LoadAndRun(simulations);
        images = std::make_unique<TReportImages>(dir.filePath("Cache"));
        QDir().mkpath(dir.filePath("Cache"));
        manager->SetImages(images.get());
        form = std::make_unique<T_ReportForm>();
        form->resize(900, 640);
        form->ProgramDirectory = dir.path();
        form->SetManager(manager.get());
        form->show();
    }
    // A shown form transforms its reports on a worker thread: waits for the
    // report asked for last.
    void WaitForReport()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsBuilding(); }, 60000));
    }
    void TearDown() override
    {
        form.reset();
        images.reset();
        ExampleReportTest::TearDown();
    }
    std::unique_ptr<TReportImages> images;
    std::unique_ptr<T_ReportForm> form;
};

TEST_F(ReportWindowTest, TheCurrentReportWithItsPicturesInTabsPerStyleSheet)
{
    Show({0});
    // The shipped sheets, captioned by their names; the first usable one is shown.
    QStringList captions;
    for (int t = 0; t < form->Tabs()->count(); ++t)
        captions << form->Tabs()->tabText(t);
    EXPECT_EQ(captions, (QStringList{"Current Report", "Management Report", "Parameters Help"}));
    manager->UpdateOutput();
    WaitForReport();
    const QString text = form->Editor()->toPlainText();
    TSimulationObject* sim = project->GetSimulation(0);
    EXPECT_TRUE(text.contains(sim->GetName())) << text.left(400).toStdString();
    // The water-balance picture of the one active simulation is on disk and shown.
    const QStringList pictures = Pictures(*form->Editor()->document());
    ASSERT_FALSE(pictures.isEmpty());
    bool waterBalance = false;
    for (const QString& name : pictures) {
        const QImage image(QUrl(name).isLocalFile() ? QUrl(name).toLocalFile() : name);
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        if (name.contains("MonthlyStats1")) {
            waterBalance = true;
            EXPECT_EQ(image.size(), QSize(450, 350));
        }
    }
    EXPECT_TRUE(waterBalance);
    SaveScreenshot(*form, QStringLiteral("report_window"));

    // Another tab rebuilds the report through its sheet: the management report's heat map.
    form->Tabs()->setCurrentIndex(1);
    WaitForReport();
    bool heatMap = false;
    for (const QString& name : Pictures(*form->Editor()->document()))
        if (name.contains("HeatMap")) {
            heatMap = true;
            const QImage image(QUrl(name).isLocalFile() ? QUrl(name).toLocalFile() : name);
            auto* out = sim->GetVeldranOutputObject();
            EXPECT_EQ(image.height(), 30 * out->ManagementHistory.EventCount() + 100);
            EXPECT_EQ(image.width(), 700);
            image.save(QStringLiteral(QY_SCREENSHOT_DIR "/report_heat_map.png"));
            // The pale yellow of days without events lies in the odd months' columns only
            // (the cells span 692 pixels from x = 4, a day each).
            const QColor shade = LightenColour(QColor(0xFF, 0xFF, 0), 0.8);
            int shaded = 0, misplaced = 0;
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 5; x < 695; ++x)
                    if (const QColor c = image.pixelColor(x, y); std::abs(c.red() - shade.red()) <= 2 &&
                                                                std::abs(c.green() - shade.green()) <= 2 &&
                                                                std::abs(c.blue() - shade.blue()) <= 3) {
                        ++shaded;
                        const int day = static_cast<int>((x - 4) * 365.0 / 692.0);
                        misplaced += !HeatMapShadedDay(std::clamp(day, 0, 364)) &&
                                     !HeatMapShadedDay(std::clamp(day - 1, 0, 364)) &&
                                     !HeatMapShadedDay(std::clamp(day + 1, 0, 364));
                    }
            EXPECT_GT(shaded, 1000);
            EXPECT_EQ(misplaced, 0);
        }
    EXPECT_TRUE(heatMap);
}

// Switching between report tabs rebuilds the report, but a picture whose
// content has not changed since it was saved is not drawn and encoded again.
TEST_F(ReportWindowTest, SwitchingTabsReusesThePicturesOfTheSameRun)
{
    Show({0});
    form->Tabs()->setCurrentIndex(1); // the management report and its heat map
    WaitForReport();
    auto heatMapFile = [&] {
        for (const QString& name : Pictures(*form->Editor()->document()))
            if (name.contains("HeatMap"))
                return QUrl(name).isLocalFile() ? QUrl(name).toLocalFile() : name;
        return QString();
    };
    const QString file = heatMapFile();
    ASSERT_FALSE(file.isEmpty());
    // A stand-in the size of one pixel: kept if the picture is reused, replaced if drawn again.
    QImage marker(1, 1, QImage::Format_ARGB32);
    marker.fill(Qt::green);
    ASSERT_TRUE(marker.save(file, "PNG"));

    form->Tabs()->setCurrentIndex(0);
    WaitForReport();
    form->Tabs()->setCurrentIndex(1);
    WaitForReport();
    EXPECT_EQ(heatMapFile(), file);
    EXPECT_EQ(QImage(file).size(), QSize(1, 1)) << "the same run's heat map was drawn again";

    // New content (one more event on the record) or a missing file draws it again.
    TVeldranOutputObject& output = *project->GetSimulation(0)->GetVeldranOutputObject();
    output.ManagementHistory.RecordEvent(1, 0, 15, 6, 2001);
    EXPECT_EQ(QImage(images->CreateHeatMapImage(output)).width(), 700);
    ASSERT_TRUE(marker.save(file, "PNG"));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(QImage(images->CreateHeatMapImage(output)).width(), 700);
}

// The picture a document shows under `name`, as it holds it.
QImage ShownPicture(const QTextDocument& document, const QString& name)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    const QImage image = resource.canConvert<QImage>() ? resource.value<QImage>() : resource.value<QPixmap>().toImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Clicking a tab away and back with the same run shows the very report it
// showed; after a new run the report and its pictures are the new run's.
TEST_F(ReportWindowTest, ASecondSwitchShowsTheSameReportAndANewRunItsNewPictures)
{
    Show({0});
    auto click = [&](int tab) {
        QTest::mouseClick(form->Tabs(), Qt::LeftButton, {}, form->Tabs()->tabRect(tab).center());
        WaitForReport();
        ASSERT_EQ(form->Tabs()->currentIndex(), tab);
    };
    auto heatMap = [&] {
        for (const QString& name : Pictures(*form->Editor()->document()))
            if (name.contains("HeatMap"))
                return name;
        return QString();
    };
    auto file = [](const QString& name) { return QUrl(name).isLocalFile() ? QUrl(name).toLocalFile() : name; };
    click(1); // the management report and its heat map
    const QString text = form->Editor()->toPlainText(), html = form->Editor()->toHtml();
    const QString name = heatMap();
    ASSERT_FALSE(name.isEmpty());
    const QByteArray saved = ReadAll(file(name));
    ASSERT_FALSE(saved.isEmpty());
    const QImage shown = ShownPicture(*form->Editor()->document(), name);
    ASSERT_FALSE(shown.isNull());

    for (int round = 0; round < 2; ++round) {
        click(0);
        EXPECT_TRUE(form->Editor()->toPlainText().startsWith(QStringLiteral("Simulation Report")));
        click(1);
        EXPECT_EQ(form->Editor()->toPlainText(), text);
        EXPECT_EQ(form->Editor()->toHtml(), html);
        EXPECT_EQ(heatMap(), name);
        EXPECT_EQ(ReadAll(file(name)), saved) << "the same run's heat map was drawn again";
    }

    // A new run over a shorter period: other events, so another heat map.
    TSimulationObject* sim = project->GetSimulation(0);
    sim->GetEndYearNode()->SetText(QStringLiteral("1986"));
    Settle();
    TSimulationEngine engine;
    engine.SetSimulationList({sim});
    sim->SetModified(true);
    ASSERT_TRUE(engine.RunSimulations());
    Settle();
    click(0);
    click(1);
    EXPECT_NE(form->Editor()->toPlainText(), text);
    ASSERT_EQ(heatMap(), name) << "a simulation's heat map keeps its file";
    const QByteArray redrawn = ReadAll(file(name));
    EXPECT_NE(redrawn, saved);
    const QImage now = ShownPicture(*form->Editor()->document(), name);
    EXPECT_NE(now, shown);
    EXPECT_EQ(now, QImage(file(name)).convertToFormat(QImage::Format_ARGB32)) << "the report shows the new picture";

    // The same events recorded once more change the picture, not the report's text.
    sim->GetVeldranOutputObject()->ManagementHistory.RecordEvent(1, 0, 15, 6, 1985);
    click(0);
    click(1);
    EXPECT_NE(ReadAll(file(name)), redrawn);
    EXPECT_EQ(ShownPicture(*form->Editor()->document(), name), QImage(file(name)).convertToFormat(QImage::Format_ARGB32))
        << "the report shows the picture drawn last";
}

// A shown form transforms its reports on a worker thread; of two reports
// asked for one after the other only the later one is shown.
TEST_F(ReportWindowTest, AShownFormTransformsOnAWorkerAndShowsTheNewestReport)
{
    Show({0});
    WaitForReport();
    form->Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(form->IsBuilding()) << "the management report is transformed elsewhere";
    form->Tabs()->setCurrentIndex(0);
    WaitForReport();
    // Every transformation has ended and handed back its outcome.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    const QString text = form->Editor()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Simulation Report"))) << text.left(80).toStdString();
    EXPECT_FALSE(form->IsBuilding());
}

// Lets the pool's busy task end; read and written with no ordering, as Qt's
// pool hands its next task over with none that the thread checker can see.
std::atomic<bool> g_poolTaskMayEnd{false};

// Qt's own picture work runs on the same pool as the report's
// transformation, so a transformation may wait in the pool's queue behind
// another task and be taken by that task's thread as soon as it ends: the
// report comes through as from a thread of its own (and under the thread
// checker the transformation's inputs are seen handed over in order).
TEST_F(ReportWindowTest, ATransformationQueuedBehindOtherWorkOfThePoolShowsItsReport)
{
    Show({0});
    WaitForReport();
    // The soil's report, with its picture, and then the project's own help,
    // which has none: a transformation of its own that asks nothing else of
    // the pool.
    TSoilDataTemplate* soil = project->GetSimulation(0)->GetSoilTemplate();
    ASSERT_NE(soil, nullptr);
    manager->SetSelection({soil});
    ASSERT_TRUE(manager->SwitchToParametersReport());
    WaitForReport();

    // The pool's one thread is busy when the next report is asked for.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    g_poolTaskMayEnd.store(false, std::memory_order_relaxed);
    pool.start([] {
        // Should the report ever wait for the pool itself, the task ends by
        // itself rather than hold the window for good.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!g_poolTaskMayEnd.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    });
    const auto restore = qScopeGuard([&] {
        g_poolTaskMayEnd.store(true, std::memory_order_relaxed);
        pool.waitForDone();
        pool.setMaxThreadCount(threads);
    });
    manager->SetSelection({});
    ASSERT_TRUE(manager->SwitchToParametersReport());
    EXPECT_TRUE(form->IsBuilding()) << "the report waits in the pool's queue";
    g_poolTaskMayEnd.store(true, std::memory_order_relaxed);
    WaitForReport();
    const QString text = form->Editor()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Help:"))) << text.left(300).toStdString();
    EXPECT_FALSE(text.contains(soil->GetName())) << "the new report, not the soil's";
}

TEST_F(ReportWindowTest, TheTabMenuOnlyOverATabAndClosingKeepsOneSheet)
{
    Show({0});
    const int tabs = form->Tabs()->count();
    ASSERT_EQ(tabs, 3);
    EXPECT_EQ(form->TabMenuAt(-1), nullptr) << "between tabs no menu";
    QMenu* menu = form->TabMenuAt(2);
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Close.", "-", "Add new report template..."}));
    // "Close." acts on the tab under the mouse.
    menu->actions().first()->trigger();
    EXPECT_EQ(form->Tabs()->count(), 2);
    EXPECT_EQ(manager->GetStyleSheets().size(), 2);
    EXPECT_FALSE(manager->GetStyleSheets().join("|").contains("Parameters"));

    // "Add" asks for a sheet; cancel changes nothing, a choice adds a tab and shows it.
    QStringList asked;
    form->ChooseStyleSheet = [&](const QString& title, const QString& folder, const QString&) {
        asked << title << folder;
        return QString();
    };
    form->AddButton()->click();
    // No sheet chosen yet and no project: the dialog starts in the documents folder.
    EXPECT_EQ(asked, (QStringList{"Please select a template to open...",
                                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}));
    EXPECT_EQ(form->Tabs()->count(), 2);
    form->ChooseStyleSheet = [&](const QString&, const QString&, const QString&) {
        return Sheet("Verification Report.xslt");
    };
    form->AddButton()->click();
    WaitForReport();
    ASSERT_EQ(form->Tabs()->count(), 3);
    EXPECT_EQ(form->Tabs()->currentIndex(), 2);
    EXPECT_EQ(form->Tabs()->tabText(2), "Verification Report");
    EXPECT_FALSE(form->Editor()->toPlainText().isEmpty());
    SaveScreenshot(*form, QStringLiteral("report_verification"));
}

TEST_F(ReportWindowTest, TheParametersReportExplainsTheSelectedTemplate)
{
    Show({0});
    TSoilDataTemplate* soil = project->GetSimulation(0)->GetSoilTemplate();
    ASSERT_NE(soil, nullptr);
    manager->SetSelection({soil});
    ASSERT_TRUE(manager->SwitchToParametersReport());
    WaitForReport();
    EXPECT_EQ(form->Tabs()->currentIndex(), 2);
    const QString text = form->Editor()->toPlainText();
    EXPECT_TRUE(text.contains(soil->GetName())) << text.left(300).toStdString();
    bool soilPicture = false;
    for (const QString& name : Pictures(*form->Editor()->document()))
        if (name.contains("SoilImage")) {
            soilPicture = true;
            const QImage image(QUrl(name).isLocalFile() ? QUrl(name).toLocalFile() : name);
            EXPECT_EQ(image.size(), QSize(250, 450));
            // Each limit is drawn in its colour (the saturated upper limit in blue).
            int blue = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    blue += image.pixelColor(x, y) == QColor(0, 0, 255);
            EXPECT_GT(blue, 20);
        }
    EXPECT_TRUE(soilPicture);
    SaveScreenshot(*form, QStringLiteral("report_parameters"));
}

TEST_F(ReportWindowTest, PrintingGivesPagesWithTheirMarginsAndNothingForAnEmptyReport)
{
    Show({0});
    manager->UpdateOutput();
    WaitForReport();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("printed.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(form->PrintOn(printer));
    EXPECT_EQ(printer.docName(), "Quillaby report");
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.left(), 20, 0.01);
    EXPECT_NEAR(margins.top(), 20, 0.01);
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));

    form->ClearReport();
    QPrinter empty(QPrinter::HighResolution);
    empty.setOutputFormat(QPrinter::PdfFormat);
    empty.setOutputFileName(dir.filePath("empty.pdf"));
    EXPECT_FALSE(form->PrintOn(empty));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
}

TEST_F(ReportWindowTest, SavingTheReportAsHtmlOdtAndPdf)
{
    Show({0});
    manager->UpdateOutput();
    WaitForReport();
    QSettings user(dir.filePath("export.ini"), QSettings::IniFormat);
    TExportManagerOptions o;
    o.settings = &user;
    o.programDirectory = dir.path();
    TExportManager exporter(o);
    QStringList errors, proposals;
    QString answer;
    exporter.ShowError = [&](const QString& text) { errors << text; };
    exporter.ChooseSaveFile = [&](const QString&, const QString&, const QString& proposed) {
        proposals << proposed;
        return answer;
    };
    exporter.SetResultsFormat(etReport, "report");
    exporter.SetExportSource(form.get());

    // HTML in a fresh folder: the pictures go beside it and every one is found.
    const QString fresh = dir.filePath("fresh");
    QDir().mkpath(fresh);
    answer = fresh + "/My report";
    ASSERT_TRUE(exporter.SaveReport(*form, TReportFormat::Html));
    const QString html = QString::fromUtf8(ReadAll(fresh + "/My report.htm"));
    ASSERT_FALSE(html.isEmpty());
    const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    int found = 0;
    for (auto m = image.globalMatch(html); m.hasNext();) {
        const QString src = m.next().captured(1);
        EXPECT_FALSE(QDir::isAbsolutePath(src)) << src.toStdString();
        EXPECT_FALSE(QImage(QDir(fresh).filePath(src)).isNull()) << src.toStdString();
        ++found;
    }
    EXPECT_GT(found, 0);
    EXPECT_TRUE(QFile::exists(fresh + "/My report_files/img1.png"));

    answer = fresh + "/My report.odt";
    ASSERT_TRUE(exporter.SaveReport(*form, TReportFormat::Odt));
    EXPECT_TRUE(ReadAll(answer).startsWith("PK")) << "an OpenDocument package";
    answer = fresh + "/My report.pdf";
    ASSERT_TRUE(exporter.SaveReport(*form, TReportFormat::Pdf));
    EXPECT_TRUE(ReadAll(answer).startsWith("%PDF"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    // A folder that cannot be written: reported, never announced as saved.
    answer = dir.filePath("missing/folder/report.odt");
    EXPECT_FALSE(exporter.SaveReport(*form, TReportFormat::Odt));
    EXPECT_EQ(errors.size(), 1);
    // The export action of the report page saves through the window's document.
    answer = fresh + "/Again";
    exporter.GetAction(TExportAction::SaveHtml)->trigger();
    EXPECT_TRUE(QFile::exists(fresh + "/Again.htm"));
}

} // namespace
} // namespace qy::test

namespace qy::test {
namespace {

// Scrolls the report so that the line holding `text` is at the top, as the
// user would with the scroll bar.
void ScrollTo(QTextEdit& editor, const QString& text)
{
    const QTextCursor found = editor.document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    const QRect at = editor.cursorRect(found);
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->value() + at.top());
}

} // namespace

// The example's current report of a simulation of the full model: every
// summary row shows a value (or "n/a") with its units, never the missing code.
TEST_F(ReportWindowTest, TheCurrentReportShowsEverySummaryRowWithItsUnits)
{
    Show({4});
    form->resize(1366, 768);
    manager->UpdateOutput();
    WaitForReport();
    // The user looks at the management report, then back at the current report.
    for (int tab : {1, 0}) {
        QTest::mouseClick(form->Tabs(), Qt::LeftButton, {}, form->Tabs()->tabRect(tab).center());
        WaitForReport();
        ASSERT_EQ(form->Tabs()->currentIndex(), tab);
    }
    const QString text = form->Editor()->toPlainText();
    EXPECT_FALSE(text.contains("-32768")) << text.toStdString();
    for (const char* row : {"Runoff As Percent Of Inflow", "Halvorn Erosion Index", "Annual Average Cover",
                            "Fallow Days Greater50pc Cov", "Sediment EMC Before Delivery",
                            "Annual N03 N Store Top Layer kg per ha"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(row))) << row;
    // Each table row: the name, the value and the units in cells of their own.
    const QStringList lines = text.split('\n');
    auto cellsAfter = [&](const QString& name) {
        for (int i = 0; i + 2 < lines.size(); ++i)
            if (lines[i].trimmed() == name)
                return QStringList{lines[i + 1].trimmed(), lines[i + 2].trimmed()};
        return QStringList{};
    };
    const struct
    {
        const char* name;
        const char* units;
    } rows[] = {{"Rainfall", "mm"},
                {"Runoff As Percent Of Inflow", "%"},
                {"Soil Erosion", "t/ha"},
                {"Annual Average Cover", "%"},
                {"Annual N03 N Store Top Layer kg per ha", "kg/ha"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList cells = cellsAfter(QString::fromLatin1(r.name));
        ASSERT_EQ(cells.size(), 2) << text.left(3000).toStdString();
        bool number = false;
        cells[0].toDouble(&number);
        EXPECT_TRUE(number || cells[0] == "n/a") << cells[0].toStdString();
        EXPECT_EQ(cells[1], QString::fromLatin1(r.units));
    }
    ScrollTo(*form->Editor(), QStringLiteral("Annual Water Balance Summary"));
    SaveScreenshot(*form, QStringLiteral("report_summary_rows"));
}

// "Add" a verification sheet on the example: each simulation lists its
// outputs with this run's values.
TEST_F(ReportWindowTest, TheVerificationReportListsEachOutputWithThisRunsValue)
{
    Show({0, 3});
    form->resize(1366, 768);
    manager->UpdateOutput();
    WaitForReport();
    form->ChooseStyleSheet = [&](const QString&, const QString&, const QString&) {
        return Sheet("Verification Report.xslt");
    };
    QTest::mouseClick(form->AddButton(), Qt::LeftButton);
    WaitForReport();
    ASSERT_EQ(form->Tabs()->tabText(form->Tabs()->currentIndex()), "Verification Report");
    const QString text = form->Editor()->toPlainText();
    const QStringList lines = text.split('\n');
    // The example keeps no daily series: each simulation lists its run's
    // summaries, the runoff of each as its output object holds it.
    std::vector<double> runoff;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].trimmed() == QStringLiteral("Runoff (mm)")) {
            bool number = false;
            runoff.push_back(QString(lines[i + 1].trimmed()).remove(',').toDouble(&number));
            EXPECT_TRUE(number) << lines[i + 1].toStdString();
        }
    ASSERT_EQ(runoff.size(), 2u) << text.left(3000).toStdString();
    for (int k = 0; k < 2; ++k) {
        TVeldranOutputObject* output = project->GetSimulation(k == 0 ? 0 : 3)->GetVeldranOutputObject();
        auto* value = dynamic_cast<TOptValueTreeObject<double>*>(output->GetReportValue("Runoff"));
        ASSERT_NE(value, nullptr);
        EXPECT_GT(value->GetValue(), 0);
        EXPECT_NEAR(runoff[static_cast<std::size_t>(k)], value->GetValue(), 0.005);
    }
    SaveScreenshot(*form, QStringLiteral("verification_report_rows"));
}

} // namespace qy::test
