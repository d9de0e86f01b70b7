// The export manager over a real chart grid (the shared climate record) and
// a table: pictures saved as PNG, SVG and PDF that other programs open, the
// save dialog's proposals and the extension put right, failed saves told to
// the user and never reported as saved, the action sets, the default copy
// format kept across runs, the clipboard, printing and mailing.

#include "charts/widgets/ChartWidgetFixture.h"
#include "charts/widgets/WndOutputExportSource.h"
#include "reports/widgets/ExportManager.h"
#include "FullDisk.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>

using namespace qy;
using namespace qy::test;

namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;

// The chart grid's picture, with a table of the first days of the record.
class TClimateSource : public TWndOutputExportSource
{
public:
    using TWndOutputExportSource::TWndOutputExportSource;
    TExportTable GetTable() const override
    {
        const TClimateRecord& r = ClimateRecord();
        TExportTable t{{"Date", "Maximum temperature (oC)", "Rain (mm)", "Note"}};
        for (size_t i = 0; i < 5; ++i)
            t.push_back({FormatDate(r.dates[i]), QString::number(r.maxTemperature[i]), QString::number(r.rain[i]),
                         i == 2 ? QStringLiteral("wet, \"heavy\"\tday") : QString()});
        return t;
    }
};

class ExportManagerTest : public ChartWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const TClimateRecord& r = ClimateRecord();
        ASSERT_GT(r.dates.size(), 13000u);
        SetUpWindow({Keep(DailySeries(r.maxTemperature, QStringLiteral("Maximum temperature (oC)"), kRed)),
                     Keep(DailySeries(r.rain, QStringLiteral("Rain (mm)"), kBlue))},
                    vtTiled, false, false, QSize(640, 420));
        manager = MakeManager();
    }

    std::unique_ptr<TExportManager> MakeManager()
    {
        TExportManagerOptions o;
        o.owner = &window;
        o.settings = &settings;
        o.programDirectory = dir.path();
        o.mailProgram = mailProgram;
        auto m = std::make_unique<TExportManager>(o);
        m->SetTempDirectory(dir.path() + "/Temp");
        m->ShowError = [this](const QString& text) { shownErrors << text; };
        m->ShowInformation = [this](const QString& text) { information << text; };
        m->ChooseSaveFile = [this](const QString& title, const QString& filter, const QString& proposed) {
            titles << title;
            filters << filter;
            proposals << proposed;
            if (answers.isEmpty())
                return proposed;
            return answers.takeFirst();
        };
        m->SetResultsFormat(etPictures, "charts");
        return m;
    }

    QTemporaryDir dir;
    QSettings settings{dir.path() + "/user.ini", QSettings::IniFormat};
    QString mailProgram = QStringLiteral("xdg-email");
    TClimateSource source{window, QStringLiteral("Time series"), QStringLiteral("Time series")};
    std::unique_ptr<TExportManager> manager;
    QStringList shownErrors, information, titles, filters, proposals;
    QStringList answers; // typed names, in turn; none: the proposal is taken
};

// Renders page 1 of a PDF with pdftoppm and reads the image back.
QImage RenderPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("48"),
                                         QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral(".page")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(pdf + QStringLiteral(".page.png"));
}

// Pixels that are clearly coloured (the red and blue lines).
int ColouredPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - c.blue()) > 120;
        }
    return n;
}

} // namespace

TEST_F(ExportManagerTest, ChartPicturesSavedAsPngSvgAndPdfOpenElsewhere)
{
    ASSERT_TRUE(manager->SavePicture(source, TPictureFormat::Png));
    ASSERT_TRUE(manager->SavePicture(source, TPictureFormat::Svg));
    ASSERT_TRUE(manager->SavePicture(source, TPictureFormat::Pdf));
    EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join('|').toStdString();
    const QString stem = dir.path() + "/Time series0";
    EXPECT_EQ(proposals, (QStringList{stem + ".png", stem + ".svg", stem + ".pdf"}));
    EXPECT_EQ(titles.first(), "Save charts as PNG image (*.png)");

    const QImage png(stem + ".png");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(640, 420));
    EXPECT_GT(ColouredPixels(png), 200);

    QSvgRenderer svg(stem + ".svg");
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 640, 420));
    QImage drawn(640, 420, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        svg.render(&p);
    }
    EXPECT_GT(ColouredPixels(drawn), 200);

    const QImage page = RenderPdf(stem + ".pdf");
    ASSERT_FALSE(page.isNull()) << "pdftoppm could not read the PDF";
    // 640 x 420 pixels at 96 dpi are 480 x 315 points: 320 x 210 at 48 dpi.
    EXPECT_NEAR(page.width(), 320, 2);
    EXPECT_NEAR(page.height(), 210, 2);
    EXPECT_GT(ColouredPixels(page), 50);
}

TEST_F(ExportManagerTest, SaveDialogProposesACounterAndPutsTheExtensionRight)
{
    // Twice without changing the proposal: the second ends in 1.
    ASSERT_TRUE(manager->SavePicture(source, TPictureFormat::Png));
    ASSERT_TRUE(manager->SavePicture(source, TPictureFormat::Png));
    EXPECT_EQ(proposals.value(1), dir.path() + "/Time series1.png");
    EXPECT_TRUE(QFile::exists(dir.path() + "/Time series1.png"));

    // In a folder whose name holds a dot: typed names get ".csv".
    const QString dotted = dir.path() + "/results.v2";
    ASSERT_TRUE(QDir().mkpath(dotted));
    manager->SetResultsFormat(etGrid, "grid-data");
    answers = {dotted + "/result", dotted + "/other.txt"};
    ASSERT_TRUE(manager->SaveTable(source, TTableFormat::Csv));
    ASSERT_TRUE(manager->SaveTable(source, TTableFormat::Csv));
    EXPECT_TRUE(QFile::exists(dotted + "/result.csv"));
    EXPECT_TRUE(QFile::exists(dotted + "/other.csv"));
    EXPECT_FALSE(QFile::exists(dotted + "/other.txt"));
    EXPECT_EQ(manager->GetFileName(), dotted + "/other.csv");
    EXPECT_EQ(manager->GetTargetDir(), dotted + "/");
    EXPECT_EQ(titles.last(), "Save grid-data as Comma-separated values (*.csv)");
    EXPECT_EQ(filters.last(), "Comma-separated values (*.csv);;All Files (*)");

    // The next proposal starts in the folder used last; the text is the table.
    ASSERT_TRUE(manager->SaveTable(source, TTableFormat::Tab));
    EXPECT_EQ(proposals.last(), dotted + "/Time series0.txt");
    QFile tab(dotted + "/Time series0.txt");
    ASSERT_TRUE(tab.open(QIODevice::ReadOnly));
    const QByteArray text = tab.readAll();
    EXPECT_TRUE(text.startsWith("Date\tMaximum temperature (oC)\tRain (mm)\tNote\r\n"));
    EXPECT_TRUE(text.contains("\t\"wet, \"\"heavy\"\"\tday\"\r\n"));

    // Cancelling the dialog saves nothing and says nothing.
    manager->ChooseSaveFile = [](const QString&, const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(manager->SaveTable(source, TTableFormat::Csv));
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(ExportManagerTest, AFailedSaveIsToldAndLeavesTheOldFile)
{
    struct Case
    {
        const char* name;
        std::function<bool()> save;
        const char* message;
    } cases[] = {
        {"table", [this] { return manager->SaveTable(source, TTableFormat::Csv); },
         "There was an error saving the text-file."},
        {"png", [this] { return manager->SavePicture(source, TPictureFormat::Png); },
         "There was an error saving the bitmap."},
        {"pdf", [this] { return manager->SavePicture(source, TPictureFormat::Pdf); },
         "There was an error saving the metafile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shownErrors.clear();
        // A folder that does not exist.
        answers = {dir.path() + "/missing/result"};
        EXPECT_FALSE(c.save());
        ASSERT_EQ(shownErrors.size(), 1);
        EXPECT_TRUE(shownErrors[0].startsWith(QString::fromUtf8(c.message))) << shownErrors[0].toStdString();

        // A full disk while an older file stands there: it stays as it was.
        const QString old = dir.path() + "/kept." + QString::fromUtf8(c.name == std::string("table") ? "csv" : c.name);
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        shownErrors.clear();
        answers = {old};
        bool saved = true;
        {
            TFullDisk full;
            saved = c.save();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(shownErrors.size(), 1);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old");
        f.close();
    }
}

TEST_F(ExportManagerTest, ActionSetsCaptionsAndShortcuts)
{
    auto action = [this](TExportAction id) { return manager->GetAction(id); };
    EXPECT_EQ(action(TExportAction::Paste)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(action(TExportAction::Copy)->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(action(TExportAction::SaveHtml)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_TRUE(window.actions().contains(action(TExportAction::Copy)));

    // The report page, then a charts page: "Copy charts as..." is shown and usable.
    manager->SetResultsFormat(etReport, "report");
    EXPECT_FALSE(action(TExportAction::CopyAs)->isEnabled());
    EXPECT_TRUE(action(TExportAction::SaveReport)->isVisible());
    manager->SetResultsFormat(etPictures, "charts");
    EXPECT_EQ(action(TExportAction::CopyAs)->text(), "Copy charts as...");
    EXPECT_TRUE(action(TExportAction::CopyAs)->isVisible());
    EXPECT_TRUE(action(TExportAction::CopyAs)->isEnabled());
    EXPECT_TRUE(action(TExportAction::SaveResults)->isVisible());
    EXPECT_FALSE(action(TExportAction::SaveReport)->isVisible());
    EXPECT_EQ(action(TExportAction::SaveResults)->text(), "Save charts as...");
    // The parents' menus hold their children.
    const QList<QAction*> saves = action(TExportAction::SaveResults)->menu()->actions();
    EXPECT_EQ(saves, (QList<QAction*>{action(TExportAction::SavePng), action(TExportAction::SaveSvg),
                                      action(TExportAction::SavePdf)}));

    // No analysis: type 3 keeps the caption.
    manager->SetResultsFormat(etNothing, QString());
    EXPECT_EQ(manager->GetItemCaption(), "charts");
    EXPECT_FALSE(action(TExportAction::SaveResults)->isVisible());

    // A page without a report has nothing to save as a report; the HTML mail says it cannot.
    action(TExportAction::SaveOdt)->trigger();
    EXPECT_EQ(shownErrors.size(), 1);
    action(TExportAction::MailHtml)->trigger();
    EXPECT_EQ(information.size(), 1);
}

TEST_F(ExportManagerTest, DefaultCopyFormatIsTickedAndKeptAcrossRuns)
{
    manager->SetExportSource(&source);
    EXPECT_TRUE(manager->GetAction(TExportAction::CopyAsPng)->isChecked());
    // Choosing "PDF document" copies at once, as a PDF beside the bitmap.
    manager->GetAction(TExportAction::CopyAsPdf)->trigger();
    EXPECT_EQ(manager->GetDefaultCopyAction(), 2);
    EXPECT_TRUE(manager->GetAction(TExportAction::CopyAsPdf)->isChecked());
    EXPECT_FALSE(manager->GetAction(TExportAction::CopyAsPng)->isChecked());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->data("application/pdf").startsWith("%PDF"));
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(640, 420));

    // A table page copies its table as tab-separated text.
    manager->SetResultsFormat(etGrid, "grid-data");
    manager->GetAction(TExportAction::Copy)->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Date\tMaximum temperature (oC)"));

    // The next run reads the choice back.
    manager.reset();
    EXPECT_EQ(settings.value("ExportSettings/DefaultCopyAction").toString(), "2");
    manager = MakeManager();
    EXPECT_EQ(manager->GetDefaultCopyAction(), 2);
    EXPECT_TRUE(manager->GetAction(TExportAction::CopyAsPdf)->isChecked());
}

TEST_F(ExportManagerTest, PrintingPutsThePictureOnAPage)
{
    const QString pdf = dir.path() + "/printed.pdf";
    manager->SetUpPrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    ASSERT_TRUE(manager->PrintPicture(source));
    const QImage page = RenderPdf(pdf);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()) << "a wide picture prints across the page";
    EXPECT_GT(ColouredPixels(page), 50);

    manager->SetUpPrinter = [](QPrinter&) { return false; };
    EXPECT_FALSE(manager->PrintPicture(source));
}

TEST_F(ExportManagerTest, MailHandsTheAttachmentToTheMailProgram)
{
    // A stand-in mail program that records its arguments.
    const QString log = dir.path() + "/mail-arguments.txt";
    const QString program = dir.path() + "/fake-mail";
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
                    .arg(log)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    mailProgram = program;
    manager = MakeManager();
    {
        QSignalSpy finished(manager.get(), &TExportManager::MailFinished);
        ASSERT_TRUE(manager->MailTable(source, TTableFormat::Csv));
        ASSERT_TRUE(finished.count() > 0 || finished.wait(30000));
        EXPECT_TRUE(finished.first().first().toBool());
    }
    const QString attachment = dir.path() + "/Temp/" + QCoreApplication::applicationName() + " Time series Output.csv";
    QFile args(log);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"--utf8", "--subject", QCoreApplication::applicationName() + ": Time series Output",
                           "--attach", attachment}));
    EXPECT_TRUE(QFile::exists(attachment)) << "the mail program reads it after it returned";
    EXPECT_TRUE(shownErrors.isEmpty());

    // No mail program: the failure is told and no file is left behind.
    QDir(dir.path() + "/Temp").removeRecursively();
    mailProgram = dir.path() + "/no-such-mail-program";
    manager = MakeManager();
    QSignalSpy finished(manager.get(), &TExportManager::MailFinished);
    manager->MailPicture(source, TPictureFormat::Png);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(30000));
    EXPECT_FALSE(finished.first().first().toBool());
    ASSERT_EQ(shownErrors.size(), 1);
    EXPECT_TRUE(shownErrors[0].startsWith("Error accessing the mail program"));
    EXPECT_TRUE(QDir(dir.path() + "/Temp").isEmpty(QDir::Files | QDir::Hidden));
}
