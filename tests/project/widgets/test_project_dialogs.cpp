// The project's small windows as a user meets them: the load status while a
// project is opened, the save notice, the entry dialog, the removal list,
// the package import locations, the verification verdict and the comments
// editor.

#include "WidgetTestSupport.h"

#include "core/CaptionTreeObjects.h"
#include "core/DataContainerTreeObject.h"
#include "engine/VerificationStatus.h"
#include "project/ProjectLoadStatus.h"
#include "project/ProjectPackage.h"
#include "project/widgets/CommentsForm.h"
#include "project/widgets/DataRemovalDialog.h"
#include "project/widgets/ImportProjectPackageDialog.h"
#include "project/widgets/ProjectLoadStatusDialog.h"
#include "project/widgets/SaveNotificationForm.h"
#include "project/widgets/ValidationReportDialog.h"
#include "project/widgets/YearEditDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Drives the project's dialogs through their own widgets and checks what they show and what they
// hand back. For a dialog that runs modally, a handler is registered with WhenModalShown first,
// because the call that opens the dialog blocks; the handler types or clicks, and the accepted
// flag and result are read after the dialog has closed. Folder choice and today's date come from
// callbacks replaced with fixed answers. Push buttons are found by exact caption, the first match
// winning and no match giving null, so a changed caption must be changed here too. Painted output
// is checked by looking for pixels that are not white.
QPushButton* Button(QWidget& window, const QString& text)
{
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Whether any pixel of the area differs from white.
bool HasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}

// Step 3 of 7 items at item 3: the soil row's bar at 42 %, the rows above
// done with their counts, the rows below with their labels only.
TEST(LoadStatusWindow, ShowsDoneRowsWithCountsAndTheRunningStepsBar)
{
    // Declared before the window, which is given this status, so the status outlives it and can
    // still be examined after the window is destroyed.
    TProjectLoadStatus status;
    status.SetSubtitleText(QStringLiteral("$(QUILLABY)/examples/champion/Champion.qyk"));
    auto window = std::make_unique<T_ProjectLoadStatusDialog>(status);
    ASSERT_TRUE(status.OnRepaint);
    window->show();
    status.SetStep(0);
    status.SetStepItemCount(1);
    status.SetStep(1);
    status.SetStepItemCount(1);
    // Step 2 is jumped over without an item count, which is why its row is expected to read
    // "Loaded 0" below while rows 0 and 1 were each given a count of 1.
    status.SetStep(3);
    status.SetStepItemCount(7);
    status.SetStepItemProgress(3);
    // 3 of 7 is 42.86 %, so the expected 42 shows that the fraction is dropped, not rounded.
    EXPECT_EQ(status.GetPercent(), 42);
    EXPECT_EQ(status.GetStatusText(0), QStringLiteral("Loaded 1"));
    EXPECT_EQ(status.GetStatusText(2), QStringLiteral("Loaded 0"));

    const QImage image = window->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The window gives its rectangles in logical pixels, while the grabbed image is in device
    // pixels. At a ratio of 2 a rectangle at left 10 with width 50 becomes left 20 with width 100;
    // unscaled, the checks would look at the wrong rows.
    auto scaled = [ratio](QRect r) {
        return QRect(int(r.left() * ratio), int(r.top() * ratio), int(r.width() * ratio), int(r.height() * ratio));
    };
    EXPECT_TRUE(HasInk(image, scaled(window->GetStatusRect(0)))) << "the done text";
    EXPECT_TRUE(HasInk(image, scaled(window->GetStatusRect(3)))) << "the bar";
    EXPECT_FALSE(HasInk(image, scaled(window->GetStatusRect(4)))) << "a step to come shows its label only";
    // Rows are counted from 0, so this asks that the window be tall enough for twenty of them.
    EXPECT_GE(window->geometry().height(), window->GetRowRect(19).bottom());
    SaveScreenshot(*window, QStringLiteral("load_status"));

    // Destroying the window must also clear the callback it installed, or the next status change
    // would call into a dead object.
    window.reset();
    EXPECT_FALSE(status.OnRepaint) << "the status no longer calls a window that went";
}

TEST(SaveNotice, TwoNoticesEachCloseOnTheirOwnAfterAboutASecond)
{
    // QPointer turns null when its object is deleted, so the test can watch notices that delete
    // themselves without holding a dangling pointer.
    QPointer<T_SaveNotificationForm> first = T_SaveNotificationForm::ShowNotice();
    QPointer<T_SaveNotificationForm> second = T_SaveNotificationForm::ShowNotice();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_EQ(first->GetText(), QStringLiteral("Project has been saved!"));
    EXPECT_EQ(first->GetInterval(), 1000);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    SaveScreenshot(*first, QStringLiteral("save_notification"));
    // The wait keeps the event loop running, which the notices' timers and deletion need. It ends
    // as soon as both are gone; the 30 seconds are only the limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first && !second; }, 30000)) << "the notices free themselves";
}

TEST(EntryDialog, EnterAcceptsTheTextAsTypedAndEscapeCancels)
{
    struct Case
    {
        const char* name;
        const char* typed;
        Qt::Key key;
        bool accepted;
    };
    // Return and Enter are separate key codes in Qt, so each gets a case. The Enter case also
    // shows that an empty entry is accepted and not treated as a cancel.
    const Case cases[] = {{"a year", "1990", Qt::Key_Return, true},
                          {"an empty text", "", Qt::Key_Enter, true},
                          {"Escape", "1990", Qt::Key_Escape, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        T_YearEditDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Set Start Year"));
        dialog.SetText(QStringLiteral("1985"));
        EXPECT_EQ(dialog.GetEditBox()->text(), QStringLiteral("1985"));
        WhenModalShown<T_YearEditDialog>([&c](T_YearEditDialog& d) {
            // Removes the preset 1985 so that the result holds the typed text alone; in the empty
            // case this clearing is the whole edit.
            d.GetEditBox()->clear();
            QTest::keyClicks(d.GetEditBox(), QString::fromLatin1(c.typed));
            QTest::keyClick(d.GetEditBox(), c.key);
        });
        dialog.exec();
        EXPECT_EQ(dialog.GetAccepted(), c.accepted);
        // After Escape only the flag is checked; what GetText returns then is left open.
        if (c.accepted) {
            EXPECT_EQ(dialog.GetText(), QString::fromLatin1(c.typed));
        }
    }
}

// Builds a fresh folder of three children for each test, two of them with the same name. The
// pointers are kept in creation order, so the index of a child is also the row expected for it in
// the dialog.
class DataRemovalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"Clay", "Loam", "Clay"})
            children.push_back(new TCaptionTreeObject(&folder, QString::fromLatin1(name)));
    }
    // Must stay above the folder: members are built in declaration order and destroyed in reverse,
    // so the folder's parent exists for the folder's whole life.
    TAnchorTreeObject anchor{nullptr, QStringLiteral("Anchor"), QStringLiteral("Anchor")};
    TDataContainerTreeObject folder{&anchor, QStringLiteral("Soil Templates"), QStringLiteral("SoilTemplates")};
    std::vector<TCustomTreeObject*> children;
};

// Rows alike by name are told apart by their place; Cancel and an empty
// choice remove nothing.
TEST_F(DataRemovalTest, TheChosenRowsGiveTheirOwnChildrenInRowOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> rows;
        bool remove;
        std::vector<int> expected;
    };
    // Rows are the order of selection and expected is the order of the result: choosing 2 and then
    // 0 must give children 0 and 2. Pressing Remove with nothing chosen still counts as accepted,
    // with an empty result.
    const Case cases[] = {{"the second of two alike", {2}, true, {2}},
                          {"two rows", {2, 0}, true, {0, 2}},
                          {"nothing chosen", {}, true, {}},
                          {"Cancel", {1}, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        T_DataRemovalDialog dialog;
        dialog.SetDataContainer(&folder);
        dialog.SetTitle(QStringLiteral("Select templates to remove from this project..."));
        ASSERT_EQ(dialog.GetList()->count(), 3);
        EXPECT_EQ(dialog.GetList()->item(2)->text(), QStringLiteral("Clay"));
        WhenModalShown<T_DataRemovalDialog>([&c](T_DataRemovalDialog& d) {
            for (int row : c.rows)
                d.GetList()->item(row)->setSelected(true);
            if (c.rows.size() == 2)
                SaveScreenshot(d, QStringLiteral("data_removal"));
            if (c.remove)
                d.GetRemoveButton()->click();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        dialog.exec();
        EXPECT_EQ(dialog.GetAccepted(), c.remove);
        // Compares object pointers, not names, since children 0 and 2 are both "Clay" and a wrong
        // pick between them would otherwise pass.
        std::vector<TCustomTreeObject*> expected;
        for (int i : c.expected)
            expected.push_back(children[std::size_t(i)]);
        if (c.remove) {
            EXPECT_EQ(dialog.GetSelectedObjects(), expected);
        }
    }
    // A container without children gives an empty list, and the selection can be asked for without
    // the dialog ever being run.
    TDataContainerTreeObject empty(&anchor, QStringLiteral("Empty"), QStringLiteral("Empty"));
    T_DataRemovalDialog dialog;
    dialog.SetDataContainer(&empty);
    EXPECT_EQ(dialog.GetList()->count(), 0);
    EXPECT_TRUE(dialog.GetSelectedObjects().empty());
}

// Fills only three of the locations. The others are left out on purpose, so that the tests also
// cover a key with no default, such as "Climate", whose label ends after its prefix.
TImportLocations Defaults()
{
    TImportLocations l;
    l["SingleBase"] = QStringLiteral("/home/user/Projects/Champion/");
    l["Project"] = QStringLiteral("/home/user/Projects/");
    l["Soil"] = QStringLiteral("/home/user/Soils");
    return l;
}

TEST(PackageLocations, SingleLocationDerivesEveryFolderFromTheBaseOnImport)
{
    T_ImportProjectPackageDialog dialog(QStringLiteral("/home/user/Downloads/Champion.quillabypkg"), Defaults());
    EXPECT_TRUE(dialog.GetSingleLocationButton()->isChecked());
    EXPECT_EQ(dialog.GetLocationLabel("SingleBase")->text(),
              QStringLiteral(" Base Directory: /home/user/Projects/Champion/"));
    // While the dialog is open the default soil folder is still shown, although the single
    // location is chosen; the derived folders are checked only after the import.
    EXPECT_EQ(dialog.GetLocationLabel("Soil")->text(), QStringLiteral("Soil Files: /home/user/Soils"));
    EXPECT_EQ(dialog.GetLocationLabel("Climate")->text(), QStringLiteral("Climate Files: "));
    EXPECT_TRUE(dialog.GetLocationButton("SingleBase")->isEnabled());
    EXPECT_FALSE(dialog.GetLocationButton("Soil")->isEnabled());
    EXPECT_EQ(dialog.LocationKeys().size(), 12);
    SaveScreenshot(dialog, QStringLiteral("package_location"));

    WhenModalShown<T_ImportProjectPackageDialog>([](T_ImportProjectPackageDialog& d) { d.GetImportButton()->click(); });
    dialog.exec();
    ASSERT_TRUE(dialog.GetImportAccepted());
    // The base replaces the defaults: "Project" becomes the base itself, and "Soil" becomes the
    // base followed by "Soil" in place of /home/user/Soils.
    EXPECT_EQ(dialog.GetLocations().at("Project"), QStringLiteral("/home/user/Projects/Champion/"));
    EXPECT_EQ(dialog.GetLocations().at("Soil"), QStringLiteral("/home/user/Projects/Champion/Soil"));
}

TEST(PackageLocations, ChosenLocationsKeepTheBrowsedFolderAndCancelKeepsNothing)
{
    for (bool import : {true, false}) {
        SCOPED_TRACE(import ? "Import Project" : "Escape");
        T_ImportProjectPackageDialog dialog(QStringLiteral("/tmp/Champion.quillabypkg"), Defaults());
        QStringList titles;
        // Stands in for the folder chooser, recording the title it was asked with and always
        // answering with the same folder.
        dialog.BrowseFolder = [&titles](const QString& title, const QString&) {
            titles << title;
            return QStringLiteral("/data/soils");
        };
        // Has to come before the click on the soil button, which is disabled in single location
        // mode; Qt ignores click() on a disabled button.
        dialog.GetUserLocationsButton()->click();
        EXPECT_FALSE(dialog.GetLocationButton("SingleBase")->isEnabled());
        ASSERT_TRUE(dialog.GetLocationButton("Soil")->isEnabled());
        dialog.GetLocationButton("Soil")->click();
        EXPECT_EQ(titles, QStringList{QStringLiteral("Select Soil folder")});
        EXPECT_EQ(dialog.GetLocationLabel("Soil")->text(), QStringLiteral("Soil Files: /data/soils"));
        WhenModalShown<T_ImportProjectPackageDialog>([import](T_ImportProjectPackageDialog& d) {
            if (import)
                d.GetImportButton()->click();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        dialog.exec();
        EXPECT_EQ(dialog.GetImportAccepted(), import);
        // Holds in both runs: after Escape the dialog still reports the browsed folder, so a
        // caller has to look at GetImportAccepted before using the locations.
        EXPECT_EQ(dialog.GetLocations().at("Soil"), QStringLiteral("/data/soils"));
        EXPECT_EQ(dialog.GetLocations().at("Project"), QStringLiteral("/home/user/Projects/"))
            << "chosen locations are not replaced by the base";
    }
}

TEST(VerificationReport, AVerifiedReportIsGreenAndAFailedOneRedWithItsLines)
{
    // A report to which no simulation status was added counts as verified.
    TVerificationReportObject passed;
    T_ValidationReportDialog green;
    green.SetReport(&passed, QStringLiteral("Verification.qyk"));
    EXPECT_EQ(green.GetHeadline()->text(), QStringLiteral("Verification Successful"));
    // Compares the colour channels instead of an exact shade, so the green can be adjusted without
    // breaking the test.
    EXPECT_EQ(green.GetFrameColour().green() > green.GetFrameColour().red(), true);

    TVerificationReportObject failed;
    TVerificationSimulationStatus simulation;
    simulation.Name = QStringLiteral("Clay - Winter wheat");
    TVerificationTimeSeriesStatus series;
    series.Name = QStringLiteral("Runoff");
    // The counts are equal, so the difference lies in the totals: 812.4 against 790.1, about 2.8 %
    // apart.
    series.Count = series.ReferenceCount = 10950;
    series.Total = 812.4f;
    series.ReferenceTotal = 790.1f;
    simulation.AddTimeSeriesStatus(series);
    failed.AddSimulationStatus(simulation);
    T_ValidationReportDialog red;
    red.SetReport(&failed, QStringLiteral("Verification.qyk"));
    EXPECT_EQ(red.GetHeadline()->text(), QStringLiteral("Verification Error!!!!"));
    EXPECT_TRUE(red.GetExplanation()->text().startsWith(QStringLiteral("Quillaby has performed a self validation")));
    EXPECT_GT(red.GetFrameColour().red(), red.GetFrameColour().green());
    EXPECT_TRUE(red.GetMemo()->toPlainText().contains(QStringLiteral("Runoff")));
    EXPECT_TRUE(red.GetMemo()->toPlainText().contains(QStringLiteral("Clay - Winter wheat")));
    SaveScreenshot(red, QStringLiteral("verification_report"));
}

TEST(CommentsEditor, TheStampIsAddedOnceADayAndClearThenUpdateGivesNothing)
{
    T_CommentsForm form;
    // Fixes the date so that the stamp can be predicted. 5 March 2024 is expected as 05/03/2024,
    // which pins the day before the month.
    form.Today = [] { return QDate(2024, 3, 5); };
    form.SetComments(QStringLiteral("abc"));
    form.SetObjectName(QStringLiteral("Clay"));
    EXPECT_EQ(form.GetParameterLabel()->text(), QStringLiteral("Modify Comments from Clay"));
    Button(form, QStringLiteral("Insert User/Date Information"))->click();
    EXPECT_EQ(form.GetComments(), QStringLiteral("Anonomyous 05/03/2024:\nabc"));
    // A second stamp on the same day must leave the text as it is; the first went in front of the
    // existing comment on a line of its own.
    Button(form, QStringLiteral("Insert User/Date Information"))->click();
    EXPECT_EQ(form.GetComments(), QStringLiteral("Anonomyous 05/03/2024:\nabc"));
    SaveScreenshot(form, QStringLiteral("comments_form"));

    WhenModalShown<T_CommentsForm>([](T_CommentsForm& f) {
        Button(f, QStringLiteral("Clear"))->click();
        Button(f, QStringLiteral("Update"))->click();
    });
    form.exec();
    EXPECT_TRUE(form.GetAccepted());
    EXPECT_EQ(form.GetComments(), QString());
}

// The editor on a tree object: Update stores a changed text and marks the
// object modified; Escape keeps the comments whatever was typed.
TEST(CommentsEditor, EditingAnObjectStoresOnlyAnAcceptedChange)
{
    TCaptionTreeObject object(nullptr, QStringLiteral("Clay"));
    // Blanks alone count as no comment, so the heading reads "Add Comments to" and not "Modify
    // Comments from". They also show that Escape leaves the stored text exactly as it was,
    // untrimmed.
    object.SetComments(QStringLiteral("   "));
    WhenModalShown<T_CommentsForm>([](T_CommentsForm& f) {
        EXPECT_EQ(f.GetParameterLabel()->text(), QStringLiteral("Add Comments to Clay"));
        QTest::keyClicks(f.GetMemo(), QStringLiteral("typed"));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_FALSE(T_CommentsForm::EditComments(object));
    EXPECT_EQ(object.GetComments(), QStringLiteral("   "));

    WhenModalShown<T_CommentsForm>([](T_CommentsForm& f) {
        // Replaces the whole text, the three blanks included, so the stored comment can be
        // compared exactly.
        f.GetMemo()->setPlainText(QStringLiteral("Sampled in 2019"));
        Button(f, QStringLiteral("Update"))->click();
    });
    EXPECT_TRUE(T_CommentsForm::EditComments(object));
    EXPECT_EQ(object.GetComments(), QStringLiteral("Sampled in 2019"));
    EXPECT_TRUE(object.GetModified());
}

} // namespace
