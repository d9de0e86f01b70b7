// The SWAT importer's question: which sub-system of a multi-system output
// file to read and in which year it begins, as a user answers it.

#include "WidgetTestSupport.h"
#include "datafiles/ModuleFixture.h"

#include "data/SWATFileModule.h"
#include "data/widgets/SWATDialogForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace qy;
using namespace qy::test;

// Answers the sub-system question the way a user would, first on a bare dialog, then through
// TSWATDialogChoice, and last from a module that is loading a file. Where the dialog is modal, the
// answer is registered with WhenModalShown before the call that opens it, because that call does
// not return until the dialog is answered. The typed values are then checked where the caller
// receives them.
TEST(SWATDialog, ShowsTheCountAndKeepsTheTypedNumberWithinIt)
{
    T_SWATDialogForm dialog(12, 3, 2001);
    ASSERT_TRUE(ShowActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SWAT File Importer"));
    EXPECT_EQ(dialog.GetSubCaption()->text(), QStringLiteral("Enter the system no. (max 12)"));
    EXPECT_EQ(dialog.GetSubSystemEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.GetStartYearEdit()->text(), QStringLiteral("2001"));
    EXPECT_FALSE(dialog.GetAllBox()->isChecked());
    SaveScreenshot(dialog, QStringLiteral("swat_dialog"));

    struct Case
    {
        const char* typed;
        const char* shown;
    };
    // The rows share one dialog and run in order. 40 is above the maximum of 12 and becomes 12,
    // letters end up as 12 too, and 7 and the limit itself stay as typed.
    const Case cases[] = {{"40", "12"}, {"abc", "12"}, {"7", "7"}, {"12", "12"}};
    for (const Case& c : cases) {
        // Key clicks insert into the text already there, so without this the 7 of one row would
        // follow the 12 of the row before.
        dialog.GetSubSystemEdit()->clear();
        QTest::keyClicks(dialog.GetSubSystemEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.GetSubSystemEdit()->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // "All" puts its word in the field, which reads as every sub-system; clearing it puts 1.
    dialog.GetAllBox()->click();
    EXPECT_EQ(dialog.GetSubSystemEdit()->text(), QStringLiteral("All"));
    EXPECT_EQ(dialog.GetSubSystem(), -1);
    dialog.GetAllBox()->click();
    EXPECT_EQ(dialog.GetSubSystemEdit()->text(), QStringLiteral("1"));
    // Text that gives no year reads as 1900 instead of failing.
    dialog.GetStartYearEdit()->setText(QStringLiteral("not a year"));
    EXPECT_EQ(dialog.GetStartYear(), 1900);
}

TEST(SWATDialog, OkAndClosingAcceptOnlyCancelRefuses)
{
    struct Case
    {
        const char* how;
        std::function<void(T_SWATDialogForm&)> answer;
        bool accepted;
    };
    // Closing the window and pressing Escape must hand over the typed values just as Ok does, so
    // treating them like Cancel would fail the two middle rows.
    const Case cases[] = {
        {"Ok", [](T_SWATDialogForm& d) { d.GetOkButton()->click(); }, true},
        {"closed", [](T_SWATDialogForm& d) { d.close(); }, true},
        {"Escape", [](T_SWATDialogForm& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
        {"Cancel", [](T_SWATDialogForm& d) { d.GetCancelButton()->click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TSWATDialogChoice choice;
        WhenModalShown<T_SWATDialogForm>([&c](T_SWATDialogForm& d) {
            d.GetSubSystemEdit()->setText(QStringLiteral("5"));
            d.GetStartYearEdit()->setText(QStringLiteral("1995"));
            c.answer(d);
        });
        // These differ from the typed 5 and 1995, so a refusal that still wrote to the caller's
        // variables would show.
        int subSystem = 1;
        int startYear = 1900;
        EXPECT_EQ(choice.Choose(12, subSystem, startYear), c.accepted);
        EXPECT_EQ(subSystem, c.accepted ? 5 : 1);
        EXPECT_EQ(startYear, c.accepted ? 1995 : 1900);
    }
}

namespace {
class SWATDialogRead : public TModuleFixture<TSWATFileModule>
{
};
} // namespace

TEST_F(SWATDialogRead, TheChosenSubSystemAndYearAreRead)
{
    TSWATDialogChoice choice;
    module.SetChoice(&choice);
    // Starts away from 3, so that the 3 read back below can only come from the dialog.
    module.SetSubSystem(1);
    WhenModalShown<T_SWATDialogForm>([](T_SWATDialogForm& d) {
        // The test passes no 12 of its own here, so the maximum has to come out of the load.
        EXPECT_EQ(d.GetSubCaption()->text(), QStringLiteral("Enter the system no. (max 12)"));
        d.GetSubSystemEdit()->setText(QStringLiteral("3"));
        d.GetStartYearEdit()->setText(QStringLiteral("2001"));
        d.GetOkButton()->click();
    });
    auto node = Node(Fixture(QStringLiteral("swat/output.sbs")));
    // Taken before the load, which appends the chosen sub-system to the node's name.
    const QString name = node->GetName();
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_EQ(node->GetName(), name + QStringLiteral("(HRU-3)"));
    EXPECT_EQ(module.GetSubSystem(), 3);
    EXPECT_EQ(module.GetStartYear(), 2001);
    ASSERT_EQ(node->GetSeriesCount(), 2);
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{332, 333, 334}));
}
