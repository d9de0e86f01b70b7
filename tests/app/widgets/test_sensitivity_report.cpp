// The sensitivity page's report face on a first start: the shipped style
// sheet is listed and reports, the tab menu adds and closes style sheets,
// the help button opens its topic, and the File and Edit menus save, copy
// and print the report shown.

#include "MainWindowFixture.h"
#include "app/widgets/HelpWindow.h"
#include "reports/widgets/ExportManager.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace qy::test {
namespace {

// Right-clicks `at` on `widget`; once its menu is up, records its items and
// clicks the item `choice` (none: the menu is closed).
QStringList ChooseFromMenu(QWidget* widget, const QPoint& at, const QString& choice)
{
    QStringList items;
    QTimer poll;
    poll.setInterval(20);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++ticks > 250)
                poll.stop();
            return;
        }
        poll.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) {
                items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
                if (action->text() == choice)
                    chosen = action;
            }
        if (chosen && chosen->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    poll.start();
    // The right click, then the menu request the desktop sends with it.
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &request);
    EXPECT_TRUE(QTest::qWaitFor([&poll] { return !poll.isActive(); }, 10000)) << "no menu came up";
    QCoreApplication::processEvents();
    return items;
}

QStringList TabTexts(const QTabBar& tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs.count(); ++i)
        texts << tabs.tabText(i);
    return texts;
}

// Records the errors the project would show.
struct TErrorPrompt : THeadlessProjectPrompt
{
    void ShowError(const QString& text) override { errors << text; }
    QStringList errors;
};

TEST_F(MainWindowTest, OnAFirstStartTheSensitivityPageReportsWithTheShippedStyleSheetAndExportsIt)
{
    auto errors = std::make_shared<TErrorPrompt>();
    prompt->target = errors;
    ASSERT_TRUE(InstallHelpFile());
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    // The example's first run ends before the page is used: its end reports
    // the page again, which would take the pasted note with it.
    ASSERT_TRUE(WaitForRest(0));
    window->resize(1366, 768);
    QTabBar* outputs = window->GetOutputTabs();
    QTest::mouseClick(outputs, Qt::LeftButton, {}, outputs->tabRect(6).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm()); }, 30000));
    auto* form = qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 30000));

    // The shipped sheet is listed, chosen and reports.
    EXPECT_EQ(TabTexts(*form->TabSet), QStringList{QStringLiteral("Sensitivity Report")});
    EXPECT_EQ(form->TabSet->tabTextColor(0), QColor(Qt::blue));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->RichView->toPlainText().contains(QStringLiteral("Sensitivity Analysis Report")); }, 30000))
        << form->RichView->toPlainText().left(200).toStdString();
    EXPECT_TRUE(errors->errors.isEmpty()) << errors->errors.join(QLatin1Char('\n')).toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("sensitivity_report_first_start")));

    // The tab menu adds a template: the new tab is chosen and reports.
    const QString copy = dir.filePath(QStringLiteral("Reports/Sensitivity Copy.xslt"));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("Reports/Sensitivity Report.xslt")), copy));
    QString folderOffered;
    form->ChooseStyleSheet = [&](const QString&, const QString& folder, const QString&) {
        folderOffered = folder;
        return copy;
    };
    const QPoint onFirstTab = form->TabSet->tabRect(0).center();
    EXPECT_EQ(ChooseFromMenu(form->TabSet, onFirstTab, QStringLiteral("Add new report template...")),
              (QStringList{QStringLiteral("Close. (disabled)"), QStringLiteral("Add new report template...")}));
    EXPECT_EQ(QFileInfo(folderOffered), QFileInfo(dir.filePath(QStringLiteral("Reports"))));
    EXPECT_EQ(TabTexts(*form->TabSet), (QStringList{QStringLiteral("Sensitivity Report"), QStringLiteral("Sensitivity Copy")}));
    EXPECT_EQ(form->TabSet->currentIndex(), 1);
    EXPECT_EQ(form->TabSet->tabTextColor(1), QColor(Qt::blue));
    // The report is made on a worker: wait for it to arrive.
    const auto reported = [&] {
        return QTest::qWaitFor(
            [&] { return form->RichView->toPlainText().contains(QStringLiteral("Sensitivity Analysis Report")); },
            30000);
    };
    EXPECT_TRUE(reported());
    // "Close." over the second tab takes it out again.
    const QPoint onSecondTab = form->TabSet->tabRect(1).center();
    QTest::mouseMove(form->TabSet, onSecondTab);
    ChooseFromMenu(form->TabSet, onSecondTab, QStringLiteral("Close."));
    EXPECT_EQ(TabTexts(*form->TabSet), QStringList{QStringLiteral("Sensitivity Report")});
    ASSERT_TRUE(reported());

    // The help button opens the page's topic.
    EXPECT_EQ(form->bHelp->toolTip(), QStringLiteral("Help me!!!"));
    QTest::mouseClick(form->bHelp, Qt::LeftButton);
    T_HelpWindow* help = window->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    QTRY_VERIFY(help->isVisible());
    QTRY_COMPARE(help->Browser()->source().fragment(), QStringLiteral("topic-5483"));
    help->close();

    // The page is the export source: the menus save, copy and print its report.
    auto* exporter = dynamic_cast<TExportManager*>(ExportManagerOf(Program().GetExportManager()));
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->GetExportSource(), static_cast<IExportSource*>(form));
    EXPECT_EQ(exporter->GetItemCaption(), QStringLiteral("report"));
    EXPECT_TRUE(exporter->GetAction(TExportAction::SaveReport)->isVisible());
    const QString saved = dir.filePath(QStringLiteral("sensitivity.htm"));
    exporter->ChooseSaveFile = [&](const QString&, const QString&, const QString&) { return saved; };
    exporter->GetAction(TExportAction::SaveHtml)->trigger();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Sensitivity Analysis Report")));
    QApplication::clipboard()->clear();
    exporter->GetAction(TExportAction::SelectAll)->trigger();
    exporter->GetAction(TExportAction::Copy)->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Sensitivity Analysis Report")));
    const QString pdf = dir.filePath(QStringLiteral("sensitivity.pdf"));
    form->SetUpPrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    window->GetAction(QStringLiteral("aPrintProject"))->trigger();
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // The edit menu pastes into the report.
    QApplication::clipboard()->setText(QStringLiteral("Pasted note"));
    form->RichView->moveCursor(QTextCursor::End);
    EXPECT_EQ(ChooseFromMenu(form->RichView->viewport(), QPoint(40, 40), QStringLiteral("Paste")),
              (QStringList{QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("SelectAll")}));
    EXPECT_TRUE(form->RichView->toPlainText().contains(QStringLiteral("Pasted note")));
}

} // namespace
} // namespace qy::test
