// The error window behind the error reporter, the message boxes behind the
// notifier, and the date-sequence editor behind date-sequence nodes.

#include "WidgetTestSupport.h"

#include "core/DateArrayTreeObject.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/widgets/DateSequenceEditorForm.h"
#include "core/widgets/ErrorMsgDialog.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetServices.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

// Installs the window services for a test; the defaults come back after.
struct TWindowServices
{
    // The test's own reporter is set after InstallWidgetServices, so it is the one in use whatever
    // that call put in place. Tests reach the windows of this same object through the reporter
    // member.
    TWindowServices()
    {
        reporter = std::make_shared<TWidgetErrorReporter>();
        // The handler only counts, so a kill request leaves the test program running. It holds the
        // address of this object, which must therefore stay where it was built.
        reporter->SetKillHandler([this] { ++kills; });
        InstallWidgetServices();
        SetErrorReporter(reporter);
    }
    // Runs before the members are destroyed, so later reports no longer go to the handler that
    // counts into this object.
    ~TWindowServices()
    {
        SetErrorReporter(nullptr);
        SetNotifier(nullptr);
    }
    std::shared_ptr<TWidgetErrorReporter> reporter;
    int kills = 0;
};

} // namespace

TEST(ErrorWindow, ShowsTheReportAndReturnsTheChoice)
{
    TWindowServices services;
    struct Case
    {
        const char* name;
        bool kill;
        TErrorChoice choice;
        int kills;
    };
    // The kills column is a running total, since both cases share one services object. The
    // Continue case has to come first: it expects 0, and Kill then brings the count to 1.
    const Case cases[] = {{"continue", false, TErrorChoice::Continue, 0}, {"kill", true, TErrorChoice::Kill, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        // Set up before the report is made, because ReportError returns only once the window is
        // answered. The lambda runs during that call, so shown is filled by the time the choice
        // comes back.
        WhenModalShown<TErrorMsgDialog>([&](TErrorMsgDialog& dialog) {
            shown = dialog.Memo()->toPlainText().split(QLatin1Char('\n'));
            if (!c.kill)
                SaveScreenshot(dialog, QStringLiteral("error_window"));
            (c.kill ? dialog.KillButton() : dialog.ContinueButton())->click();
        });
        // The class name is passed with a leading blank and the label adds none, which gives
        // "Calling Class: TOptionsMenuTreeObject" but "Calling Unit:TreeObj_OptionsMenu". No line
        // number is passed, and the window shows 0 for it.
        const TErrorChoice choice =
            ReportError(QStringLiteral("TreeObj_OptionsMenu"), QStringLiteral(" TOptionsMenuTreeObject"),
                        QStringLiteral("WriteToXML"),
                        QStringLiteral("An error has occurred while trying to write the XML element to the DOM document."));
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(services.kills, c.kills);
        const QString stars(47, QLatin1Char('*'));
        EXPECT_EQ(shown, (QStringList{"An error has occurred while trying to write the XML element to the DOM document.",
                                      stars, "Calling Unit:TreeObj_OptionsMenu",
                                      "Calling Class: TOptionsMenuTreeObject", "Calling Function:WriteToXML",
                                      "Calling Line:0", stars}));
    }

    // Escape means Continue; a report without a line shows the label alone.
    QStringList shown;
    WhenModalShown<TErrorMsgDialog>([&](TErrorMsgDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Error!");
        shown = dialog.Memo()->toPlainText().split(QLatin1Char('\n'));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(ReportSeriousError(QStringLiteral("Unit"), QStringLiteral("TClass"), QStringLiteral("Load")),
              TErrorChoice::Continue);
    // Stops the test here if lines are missing, since indexes 0 and 5 are read next. The seven
    // lines are the message, stars, unit, class, function, line and stars again.
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0], "There was a serious error in the function Load");
    EXPECT_EQ(shown[5], "Calling Line:");
    // Still the 1 from the Kill case above; Escape added nothing.
    EXPECT_EQ(services.kills, 1);
}

TEST(ErrorWindow, OtherThreadsNeverWaitOnAWindow)
{
    TWindowServices services;
    // Goes up once for each call that comes back on the worker: one for a report answered with
    // Continue and one for the warning, so 2 in all.
    std::atomic<int> answered{0};
    std::thread worker([&] {
        TErrorReport report;
        report.SetMessage(QStringLiteral("There was an error in the engine."));
        if (ErrorReporter().Report(report) == TErrorChoice::Continue)
            ++answered;
        ShowWarning(QStringLiteral("A warning from a worker."));
        ++answered;
    });
    // The main thread runs no events while it waits here, so a worker that waited for a window to
    // be answered would hang the test at this line.
    worker.join(); // returns although no window was answered
    EXPECT_EQ(answered, 2);
    // The main thread shows the messages when it next runs its events, without waiting on them.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::topLevelWidgets().size() >= 2, true, 2000);
    QStringList texts;
    // The list is a copy made by topLevelWidgets(), so closing boxes inside the loop does not
    // disturb the walk.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            texts << box->text();
            box->close();
        }
    // Top-level widgets come in no promised order, so the texts are sorted before they are
    // compared.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"A warning from a worker.", "There was an error in the engine."}));
}

TEST(ErrorWindow, SimulationWarningsGatherInOneBoxThatDoesNotBlock)
{
    TWindowServices services;
    // Two simulations warn, then a re-run warns the first again.
    const QString first = QStringLiteral("WARNING!!! for Sim 6\nNo pan evaporation");
    const QString second = QStringLiteral("WARNING!!! for Sim 8\nNo pan evaporation");
    ErrorReporter().Warning(first); // returns without anyone pressing OK
    ErrorReporter().Warning(second);
    ErrorReporter().Warning(first);
    QMessageBox* box = services.reporter->WarningBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // Three warnings give two texts with a blank line between them: the repeat of the first adds
    // nothing.
    EXPECT_EQ(box->text(), first + QStringLiteral("\n\n") + second);
    int boxes = 0;
    // Hidden boxes are left out of the count. Each visible message box adds 1, and any other
    // widget adds 0.
    for (QWidget* w : QApplication::topLevelWidgets())
        boxes += qobject_cast<QMessageBox*>(w) && w->isVisible();
    EXPECT_EQ(boxes, 1);
    box->close();
    // Polls while events run, since the box may be let go only after close() has returned.
    QTRY_VERIFY(services.reporter->WarningBox() == nullptr);
    // What was read in this session is not shown again.
    ErrorReporter().Warning(second);
    // The texts already shown are remembered beyond the life of the box, so the second warning
    // opens no new one.
    EXPECT_EQ(services.reporter->WarningBox(), nullptr);
}

TEST(DateSequenceEditor, EditsTheSequenceAsLines)
{
    TWindowServices services;
    // The tree showing the node opens the editor.
    TTreeModel model({QStringLiteral("Parameter"), QStringLiteral("Value")});
    TTreeView view;
    view.SetTreeModel(&model);
    TDateArrayTreeObject node(nullptr, nullptr);
    // Set before the change handler is attached, so loading the text is not counted in changes.
    // Each quoted item becomes one line in the editor, without its quotes.
    node.SetText(QStringLiteral("\"01/02/2003,1.5\",\"03/04/2005,2.5\""));
    node.ConnectToTree(&model);
    int changes = 0;
    node.SetOnParameterChange([&](TCustomFormatTreeObject*) { ++changes; });

    // Update without changes gives the node the same text back.
    const QString before = node.GetText();
    WhenModalShown<T_DateSequenceEditorForm>([](T_DateSequenceEditorForm& form) {
        EXPECT_EQ(form.DateStrings()->toPlainText(), "01/02/2003,1.5\n03/04/2005,2.5");
        form.UpdateButton()->click();
    });
    EXPECT_TRUE(node.ExecuteOpenAction(0, 0, {}));
    EXPECT_EQ(node.GetText(), before);
    // Update counts as a change and marks the node modified even when the text is the same.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(node.GetModified());

    // A typed line with a blank before the comma; a blank line is left out.
    WhenModalShown<T_DateSequenceEditorForm>([](T_DateSequenceEditorForm& form) {
        // appendPlainText starts a new line itself, so the leading line break leaves an empty
        // third line and puts the date on the fourth. The node ends up with three dates, not four.
        form.DateStrings()->appendPlainText(QStringLiteral("\n05/06/2007 ,5"));
        SaveScreenshot(form, QStringLiteral("date_sequence_editor"));
        form.UpdateButton()->click();
    });
    EXPECT_TRUE(node.ExecuteOpenAction(0, 0, {}));
    ASSERT_EQ(node.Dates.size(), 3u);
    EXPECT_EQ(FormatDate(node.Dates[2]), "05/06/2007");
    EXPECT_EQ(node.Values[2], 5);

    // Cancel (and Escape) hand nothing back.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        WhenModalShown<T_DateSequenceEditorForm>([escape](T_DateSequenceEditorForm& form) {
            // The memo is emptied first, so an edit that got through would leave 0 dates instead
            // of 3.
            form.DateStrings()->clear();
            if (escape)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.CancelButton()->click();
        });
        EXPECT_FALSE(node.ExecuteOpenAction(0, 0, {}));
        EXPECT_EQ(node.Dates.size(), 3u);
    }
    // One change from the untouched Update and one from the typed line; the two dismissals added
    // none.
    EXPECT_EQ(changes, 2);

    // An emptied memo hands over an empty sequence.
    WhenModalShown<T_DateSequenceEditorForm>([](T_DateSequenceEditorForm& form) {
        form.DateStrings()->clear();
        form.UpdateButton()->click();
    });
    // Unlike Cancel, Update on an empty memo is accepted: the call returns true and the dates are
    // cleared.
    EXPECT_TRUE(node.ExecuteOpenAction(0, 0, {}));
    EXPECT_TRUE(node.Dates.empty());
}

TEST(DateSequenceEditor, OpensOnADoubleClickInTheTree)
{
    TWindowServices services;
    TTreeModel model({QStringLiteral("Parameter"), QStringLiteral("Value")});
    TTreeView view;
    view.SetTreeModel(&model);
    TDateArrayTreeObject node(nullptr, nullptr);
    node.SetName(QStringLiteral("Irrigation dates"));
    // Dates without values this time, so the editor lines have no comma part.
    node.SetText(QStringLiteral("01/02/2003,03/04/2005"));
    node.ConnectToTree(&model);
    view.resize(400, 120);
    ASSERT_TRUE(ShowActive(view));
    const QModelIndex cell = model.IndexOf(node.GetNode(), 1);
    EXPECT_EQ(cell.data().toString(), "2 dates <dble-click to edit>");

    QStringList lines;
    WhenModalShown<T_DateSequenceEditorForm>([&](T_DateSequenceEditorForm& form) {
        lines = form.DateStrings()->toPlainText().split(QLatin1Char('\n'));
        form.DateStrings()->appendPlainText(QStringLiteral("05/06/2007"));
        form.UpdateButton()->click();
    });
    // The click goes to the viewport because visualRect() gives viewport coordinates. The form
    // opens and is answered within this call, so lines is filled when it returns.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    EXPECT_EQ(lines, (QStringList{"01/02/2003", "03/04/2005"}));
    // The same index is read again, so the new count shows that the cell text follows the node.
    EXPECT_EQ(cell.data().toString(), "3 dates <dble-click to edit>");
    EXPECT_FALSE(view.OpenEditor()) << "the sequence is not typed in place";
}
