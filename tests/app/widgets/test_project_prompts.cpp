// The project's questions in windows: which prompts of the port the window's
// prompt class answers itself, the question whether to save a modified
// template, and that question on the road a user takes: an edited soil
// value, File > Save Project, and the value read back after reopening.

#include "MainWindowFixture.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "core/CaptionTreeObjects.h"
#include "core/DataContainerTreeObject.h"
#include "engine/VerificationStatus.h"
#include "project/ProjectLoadStatus.h"
#include "project/TablePrintout.h"
#include "project/widgets/DataRemovalDialog.h"
#include "project/widgets/ProjectLoadStatusDialog.h"
#include "project/widgets/ValidationReportDialog.h"
#include "project/widgets/YearEditDialog.h"
#include "core/FormatTreeObject.h"
#include "templates/DataTemplate.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPushButton>
#include <set>
#include <type_traits>

using namespace qy;
using namespace qy::test;

namespace {

// True when the window's prompt class declares the prompt itself: a member
// it only inherits has the type of a member of the class that declares it.
template <class C, class R, class... A> constexpr bool AnsweredByWindow(R (C::*)(A...))
{
    // C is deduced from the pointer's own type: for a prompt overridden in TWidgetProjectPrompt it
    // is that class, for one merely inherited it is the base that declares it, and the comparison
    // gives false. The pointer's value is not used. An overloaded or const prompt would not fit
    // the parameter, so its entry would fail to compile.
    return std::is_same_v<C, TWidgetProjectPrompt>;
}

// One row of the prompt table; the name is the macro argument turned into text, so it is spelled
// exactly like the member it stands for.
struct TPromptEntry
{
    const char* name;
    bool answeredByWindow;
};

// Every prompt of the port (IProjectPrompt, project/ProjectInterfaces.h): a
// prompt added to the port is added here.
#define QY_PROMPT(name) TPromptEntry{#name, AnsweredByWindow(&TWidgetProjectPrompt::name)}
// QY_PROMPT(AskYesNo), for instance, becomes {"AskYesNo",
// AnsweredByWindow(&TWidgetProjectPrompt::AskYesNo)}. The flag follows the class by itself, but
// the list of names is kept by hand.
const TPromptEntry kPromptPort[] = {
    QY_PROMPT(AskSaveModifiedTemplate), QY_PROMPT(ConfirmOverwritePartlyLoaded),
    QY_PROMPT(AskYesNo),                QY_PROMPT(ShowError),
    QY_PROMPT(ShowInformation),         QY_PROMPT(ChooseProjectSaveName),
    QY_PROMPT(ChooseProjectFile),       QY_PROMPT(ConfirmOverwriteProject),
    QY_PROMPT(ShowSaveNotification),    QY_PROMPT(ChooseEntriesToRemove),
    QY_PROMPT(EditText),                QY_PROMPT(ChooseFolder),
    QY_PROMPT(ChooseImportLocations),   QY_PROMPT(ShowVerificationReport),
    QY_PROMPT(ShowLoadStatus),          QY_PROMPT(PrintDocument),
    QY_PROMPT(BrowseForFolder),         QY_PROMPT(ShowProgress),
};
#undef QY_PROMPT

// The prompts left to the headless answers: none.
const std::set<std::string> kNotYetInWindows = {};

// Compares the table with kNotYetInWindows in both directions: a prompt without a window must be
// on the list, and a prompt on the list must still lack a window. Names are collected first, so
// one failure reports all of them together.
TEST(ProjectPrompts, TheWindowAnswersEveryPromptButTheKnownOnes)
{
    std::vector<std::string> headless, nowInWindows;
    for (const TPromptEntry& prompt : kPromptPort) {
        const bool known = kNotYetInWindows.count(prompt.name) > 0;
        if (!prompt.answeredByWindow && !known)
            headless.push_back(prompt.name);
        if (prompt.answeredByWindow && known)
            nowInWindows.push_back(prompt.name);
    }
    EXPECT_TRUE(headless.empty()) << "left to the headless answer: " << ::testing::PrintToString(headless);
    EXPECT_TRUE(nowInWindows.empty()) << "answered in a window now, take off the list: "
                                      << ::testing::PrintToString(nowInWindows);
    // Checks this prompt directly, whatever the table and the list of exceptions say.
    EXPECT_TRUE(AnsweredByWindow(&TWidgetProjectPrompt::AskSaveModifiedTemplate));
}

// Handed to the prompt and expected back from the box character for character, so it shows that
// the text reaches the user unchanged.
const QString kQuestion = QStringLiteral("Clay(/home/user/Quillaby/Clay.soil) has been modifed.\n"
                                         "Do you wish to save this template?");

// Answers every template question with the button (by its role in the box)
// while the object lives, and records the texts asked.
class TTemplateQuestionAnswerer
{
public:
    // The question blocks its caller in a modal event loop, so the answer must come from a timer
    // that fires inside that loop. The object therefore has to exist before the call that asks.
    explicit TTemplateQuestionAnswerer(QMessageBox::StandardButton button)
    {
        m_button = button;
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Other message boxes, such as the one about saving the project, have another object
            // name and are left alone. The last condition stops a second answer to a box that is
            // still closing.
            if (!box || box->objectName() != QLatin1String("SaveModifiedTemplate") || box == m_answered)
                return;
            // Noted before onShown runs: a callback that processes events can let the timer fire
            // again while the same box is still up.
            m_answered = box;
            texts.push_back(box->text());
            if (onShown)
                onShown(*box);
            // Escape stands for the key here, not for a button in the box, so there is nothing to
            // click.
            if (m_button == QMessageBox::Escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(m_button)->click();
        });
        m_timer.start(10);
    }
    // Changes the answer for later questions. Forgetting the last box lets the next question be
    // answered even if it comes in the same box object; texts keeps growing across the change.
    void SetButton(QMessageBox::StandardButton button)
    {
        m_button = button;
        m_answered = nullptr;
    }

    QStringList texts;
    std::function<void(QMessageBox&)> onShown;

private:
    QTimer m_timer;
    QMessageBox::StandardButton m_button;
    // Becomes null when the box is destroyed, so a later box at the same address is not taken for
    // the one already answered.
    QPointer<QMessageBox> m_answered;
};

TEST(ProjectPrompts, TheTemplateQuestionAnswersYesNoOrAllAndEscapeIsNo)
{
    TWidgetProjectPrompt prompt;
    struct Case
    {
        const char* name;
        QMessageBox::StandardButton button; // Escape: the key
        TSaveAnswer answer;
    };
    const Case cases[] = {{"Yes", QMessageBox::Yes, TSaveAnswer::Yes},
                          {"No", QMessageBox::No, TSaveAnswer::No},
                          {"All", QMessageBox::YesToAll, TSaveAnswer::All},
                          {"Escape", QMessageBox::Escape, TSaveAnswer::No}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One answerer for each case, gone at the end of the round, so its timer cannot press the
        // wrong button in the next case.
        TTemplateQuestionAnswerer answerer(c.button);
        answerer.onShown = [&c](QMessageBox& box) {
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            QStringList captions;
            for (QAbstractButton* b : box.buttons())
                captions << b->text();
            // Sorted because the order of the buttons is not what is tested; only the three
            // captions matter.
            captions.sort();
            EXPECT_EQ(captions, (QStringList{QStringLiteral("&All"), QStringLiteral("&No"),
                                             QStringLiteral("&Yes")}));
        };
        // Returns only once the answerer has closed the box, so texts is complete on the next
        // line.
        EXPECT_EQ(prompt.AskSaveModifiedTemplate(kQuestion), c.answer);
        EXPECT_EQ(answerer.texts, QStringList{kQuestion});
    }
}

// A null object or one that is not a format object gives false, so this can be asked of any node
// in the tree.
bool HasKey(TCustomTreeObject* object, const QString& key)
{
    auto* format = dynamic_cast<TCustomFormatTreeObject*>(object);
    return format && format->GetKey() == key;
}

// Serves as the key of the tree's row; the soil file uses the same word as its element name, which
// CurveNumberLine looks for.
const QString kCurveNumber = QStringLiteral("RunoffCurveNumber");

class TemplateSaveTest : public WindowedPromptTest
{
protected:
    // The value cell of the soil's curve number in the database tree.
    QModelIndex CurveNumberCell()
    {
        // The database page has to be current and its form updated before the soils panel is
        // opened and searched. Call this again after a save or a reopening instead of keeping the
        // old index, as a model index is not meant to outlive changes to its model.
        Program().GetCurrentAnalysisManager()->SetProjectPage(1);
        Program().UpdateInputParameterForm();
        OpenSoilsPanel();
        TTreeModel& database = *window->GetInputTree(1)->GetTreeModel();
        const QModelIndex row =
            FindRow(database, [](TCustomTreeObject* o) { return HasKey(o, kCurveNumber); });
        // Column 1 of the found row holds the value; an invalid index tells the caller that the
        // row was not found.
        return row.isValid() ? database.index(row.row(), 1, row.parent()) : QModelIndex();
    }
    TTreeModel& Database() { return *window->GetInputTree(1)->GetTreeModel(); }
    // Climbs from the node itself through its parents to the nearest template; null when there is
    // none above it.
    static TCustomDataTemplate* TemplateOf(TCustomTreeObject* node)
    {
        for (TCustomTreeObject* o = node; o; o = o->GetParent())
            if (auto* t = dynamic_cast<TCustomDataTemplate*>(o))
                return t;
        return nullptr;
    }
    // Finds the command by its menu text, mnemonic included, and triggers the first match. A
    // missing command is recorded as a failure but does not stop the calling test.
    void SaveProject()
    {
        for (QAction* action : window->findChildren<QAction*>())
            if (action->text() == QLatin1String("&Save Project")) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no Save Project command";
    }
    // A file that cannot be opened reads as empty, so two failed reads would compare equal; the
    // test asserts that its first read is not empty.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The curve number's line of a soil file.
    static QString CurveNumberLine(const QString& path)
    {
        // Expects the element on a single line. Trimming takes off the indentation and a possible
        // carriage return, so that callers can test how the line ends.
        for (const QByteArray& line : Read(path).split('\n'))
            if (line.contains("<RunoffCurveNumber"))
                return QString::fromUtf8(line.trimmed());
        return {};
    }
};

// Edit a soil value, save: No leaves the file as it was and asks again on
// the next save; Yes writes it; All writes a later edit without a second
// question; after reopening the project the saved value is there.
TEST_F(TemplateSaveTest, SavingTheProjectAsksForEachModifiedTemplate)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    QModelIndex cell = CurveNumberCell();
    ASSERT_TRUE(cell.isValid());
    TCustomDataTemplate* soil = TemplateOf(Database().ObjectAt(cell));
    ASSERT_NE(soil, nullptr);
    const QString file = soil->GetExpandedFileName();
    const QByteArray before = Read(file);
    ASSERT_FALSE(before.isEmpty()) << file.toStdString();
    const QString question = soil->GetName() + QStringLiteral("(") + soil->GetFileName() +
                             QStringLiteral(") has been modifed.\nDo you wish to save this template?");

    // Goes through the model's edit role, as a cell editor does, so the change must mark the
    // template as modified by itself.
    ASSERT_TRUE(Database().setData(cell, QStringLiteral("85"), Qt::EditRole));
    ASSERT_TRUE(soil->GetModified());
    {
        TTemplateQuestionAnswerer answerer(QMessageBox::No);
        answerer.onShown = [](QMessageBox& box) { SaveScreenshot(box, QStringLiteral("save_modified_template")); };
        SaveProject();
        EXPECT_EQ(answerer.texts, QStringList{question});
        EXPECT_EQ(Read(file), before);
        // Still modified after No, which is why the next save has to ask again.
        EXPECT_TRUE(soil->GetModified());

        answerer.SetButton(QMessageBox::Yes);
        SaveProject();
        // The same answerer has seen both saves, so the question is there twice: once for No, once
        // for Yes.
        EXPECT_EQ(answerer.texts, (QStringList{question, question}));
        EXPECT_TRUE(CurveNumberLine(file).endsWith(QStringLiteral(">85</RunoffCurveNumber>")))
            << CurveNumberLine(file).toStdString();
        EXPECT_FALSE(soil->GetModified());
    }
    // Looked up afresh after the save. The value changes from 85 to 86 so that the file's line
    // shows which save wrote it.
    cell = CurveNumberCell();
    ASSERT_TRUE(Database().setData(cell, QStringLiteral("86"), Qt::EditRole));
    {
        TTemplateQuestionAnswerer answerer(QMessageBox::YesToAll);
        SaveProject();
        EXPECT_EQ(answerer.texts.size(), 1);
        EXPECT_TRUE(CurveNumberLine(file).endsWith(QStringLiteral(">86</RunoffCurveNumber>")))
            << CurveNumberLine(file).toStdString();
    }

    // Closing asks about the project only: it was saved, so No loses nothing.
    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    ASSERT_TRUE(window->close());
    window.reset();
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    // The earlier cell and soil belonged to the window that is gone; only a new lookup may be
    // used. Reading 86 here shows that the value came back from the file.
    cell = CurveNumberCell();
    ASSERT_TRUE(cell.isValid());
    EXPECT_EQ(Database().data(cell).toString(), QStringLiteral("86"));
}

} // namespace

namespace {

// The prompts that show a dialog: each answers what its dialog was left with.
TEST(ProjectPrompts, TheEntryDialogAndTheRemovalListAnswerWhatTheUserChose)
{
    TWidgetProjectPrompt prompt;
    // Each handler is set up before the call that opens its dialog, because that call does not
    // return until the dialog is closed.
    WhenModalShown<T_YearEditDialog>([](T_YearEditDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Set Start Year"));
        EXPECT_EQ(d.GetText(), QStringLiteral("1985"));
        d.GetEditBox()->setText(QStringLiteral("1990"));
        QTest::keyClick(d.GetEditBox(), Qt::Key_Return);
    });
    EXPECT_EQ(prompt.EditText(QStringLiteral("Set Start Year"), QStringLiteral("1985")),
              std::optional<QString>(QStringLiteral("1990")));
    // Escape must give no value at all, not the text 2014 that the dialog was opened with.
    WhenModalShown<T_YearEditDialog>([](T_YearEditDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(prompt.EditText(QStringLiteral("Set End Year"), QStringLiteral("2014")), std::nullopt);

    // The anchor is declared first so that it outlives the folder built on it.
    TAnchorTreeObject anchor(nullptr, QStringLiteral("Anchor"), QStringLiteral("Anchor"));
    TDataContainerTreeObject folder(&anchor, QStringLiteral("Soil"), QStringLiteral("SoilTemplates"));
    new TCaptionTreeObject(&folder, QStringLiteral("Clay"));
    auto* loam = new TCaptionTreeObject(&folder, QStringLiteral("Loam"));
    WhenModalShown<T_DataRemovalDialog>([](T_DataRemovalDialog& d) {
        // Row 1 is the second entry, Loam, as the list keeps the order in which the entries were
        // created; Clay is row 0.
        d.GetList()->item(1)->setSelected(true);
        d.GetRemoveButton()->click();
    });
    EXPECT_EQ(prompt.ChooseEntriesToRemove(&folder), std::vector<TCustomTreeObject*>{loam});
    WhenModalShown<T_DataRemovalDialog>([](T_DataRemovalDialog& d) {
        // An entry is selected before Escape, so the empty answer shows that cancelling drops the
        // selection.
        d.GetList()->item(1)->setSelected(true);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_TRUE(prompt.ChooseEntriesToRemove(&folder).empty());
}

TEST(ProjectPrompts, TheVerdictAndTheLoadStatusAreShownInWindows)
{
    TWidgetProjectPrompt prompt;
    TVerificationReportObject report;
    QString headline;
    WhenModalShown<T_ValidationReportDialog>([&headline](T_ValidationReportDialog& d) {
        // The text is copied out while the dialog is still open, for the check after the call.
        headline = d.GetHeadline()->text();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    prompt.ShowVerificationReport(report, QStringLiteral("Verification.qyk"));
    EXPECT_EQ(headline, QStringLiteral("Verification Successful"));

    TProjectLoadStatus status;
    // Unlike the other prompts here this one does not block: it returns with its window showing,
    // so no handler is needed to close it.
    prompt.ShowLoadStatus(&status);
    ASSERT_NE(prompt.GetLoadStatusWindow(), nullptr);
    EXPECT_TRUE(prompt.GetLoadStatusWindow()->isVisible());
    // Null takes the load window down. The status object lives on, so its repaint callback must be
    // empty afterwards and not refer to a window that is gone.
    prompt.ShowLoadStatus(nullptr);
    EXPECT_EQ(prompt.GetLoadStatusWindow(), nullptr);
    EXPECT_FALSE(status.OnRepaint);

    QString question;
    WhenModalShown<QMessageBox>([&question](QMessageBox& box) {
        question = box.text();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    // Escape counts as a refusal, so the file would not be overwritten.
    EXPECT_FALSE(prompt.ConfirmOverwritePartlyLoaded(QStringLiteral("/tmp/Champion.qyk")));
    EXPECT_TRUE(question.contains(QStringLiteral("only partly read")));
}

// A table is printed on the printer the set-up gives (here a PDF file);
// cancelling the set-up prints nothing.
TEST(ProjectPrompts, ATableIsPrintedAfterThePrinterSetUpAndCancelPrintsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TWidgetProjectPrompt prompt;
    // A new prompt comes with a set-up step of its own; the test replaces it below to choose the
    // printer without a dialog.
    ASSERT_TRUE(prompt.SetUpPrinter);
    const QString html = TablePrintoutHtml({QStringLiteral("Water-balance Analysis"),
                                            {"Year", "Rain", "Runoff"},
                                            {{"1985", "612.4", "40.1"}, {"1986", "540", "12"}}});
    const QString printed = dir.filePath(QStringLiteral("table.pdf"));
    int setUps = 0;
    // Returning true lets the printing go on with the printer as configured here, which writes to
    // a file.
    prompt.SetUpPrinter = [&](QPrinter& printer) {
        ++setUps;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    EXPECT_TRUE(prompt.PrintDocument(QStringLiteral("Water-balance Analysis"), html));
    EXPECT_EQ(setUps, 1);
    ASSERT_TRUE(QFileInfo::exists(printed));
    EXPECT_GT(QFileInfo(printed).size(), 0);

    const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
    // Names an output file just as before and differs only in returning false, so a missing file
    // can only be due to the cancelled set-up.
    prompt.SetUpPrinter = [&](QPrinter& printer) {
        ++setUps;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(cancelled);
        return false;
    };
    EXPECT_FALSE(prompt.PrintDocument(QStringLiteral("Water-balance Analysis"), html));
    // The count rises from 1 to 2, which shows that the set-up was asked and refused, not skipped.
    EXPECT_EQ(setUps, 2);
    EXPECT_FALSE(QFileInfo::exists(cancelled));
}

} // namespace
