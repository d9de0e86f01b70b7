// A template's menu on the "Database" page: "Rename..." edits the name where
// the row shows it, and a save shows the program's framed notice, which goes
// by itself a second later.

#include "MainWindowFixture.h"
#include "core/widgets/SaveNotificationForm.h"
#include "core/widgets/WidgetTools.h"
#include "templates/DataTemplate.h"
#include "templates/TemplateServices.h"
#include "templates/widgets/DataTemplateNavigator.h"
#include "templates/widgets/NavigatorNameEditor.h"
#include "templates/widgets/TemplatePromptWidgets.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

namespace qy::test {
namespace {

// Drives the soils tree by mouse and keyboard to check renaming in place and the notice after a
// save. OpenSoilMenu has to run first in a test: it fills the soil panel, tree, row and template
// that the later checks read, and returns the menu that Choose then clicks. Both tests open the
// project and show the window before that.
class TemplateMenuTest : public WindowedPromptTest
{
protected:
    void SetUp() override
    {
        WindowedPromptTest::SetUp();
        templatePrompt = std::make_shared<TWidgetTemplatePrompt>();
    }
    // Opens the example's soils and the menu of the first soil's row with the right button.
    TStyledPopupMenu* OpenSoilMenu()
    {
        ClickInputTab(1);
        OpenSoilsPanel();
        soils = window->GetNavigator()->FindPanel(QStringLiteral("Soils"));
        tree = soils->GetTree();
        row = soils->GetTreeModel()->index(0, 0);
        // A null result covers a first row that holds no such template. ASSERT macros need a void
        // function, so the null is returned and the callers assert on it.
        clay = dynamic_cast<TCustomDataTemplate*>(soils->GetTreeModel()->ObjectAt(row));
        if (!clay)
            return nullptr;
        const QRect cell = tree->visualRect(row);
        // The press lands 40 pixels in from the cell's left edge, at mid-height: a cell starting
        // at x = 20 is clicked at x = 60.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(cell.left() + 40, cell.center().y()));
        QApplication::processEvents();
        return tree->findChild<TStyledPopupMenu*>(QStringLiteral("NavigatorMenu"));
    }
    // A failed ASSERT here leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void Choose(TStyledPopupMenu& menu, const QString& caption)
    {
        QAction* item = menu.FindAction(caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    }
    TNavigatorNameEditor* Editor() const { return tree->viewport()->findChild<TNavigatorNameEditor*>(); }

    TDataTemplatePanel* soils = nullptr;
    TNavigatorTree* tree = nullptr;
    // A plain index does not follow changes in the model, so each OpenSoilMenu call fetches it
    // anew.
    QModelIndex row;
    TCustomDataTemplate* clay = nullptr;
};

TEST_F(TemplateMenuTest, RenameEditsTheNameInItsRowEnterTakesItEscapeKeepsTheOld)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    TStyledPopupMenu* menu = OpenSoilMenu();
    ASSERT_NE(menu, nullptr);
    const QString old = clay->GetName();
    ASSERT_NO_FATAL_FAILURE(Choose(*menu, QStringLiteral("Rename...")));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog: the row is edited";
    // The QPointer turns null when the editor is destroyed, which is how the waits below detect
    // that editing has ended.
    QPointer<TNavigatorNameEditor> editor = Editor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), old);
    EXPECT_EQ(editor->selectedText(), old) << "the name is selected, ready to be typed over";
    // The editor is a child of the viewport, so its geometry and visualRect share the same
    // coordinates.
    EXPECT_TRUE(tree->visualRect(row).intersects(editor->geometry())) << "over the template's own row";
    SaveScreenshot(*window->GetInputPagePanel(1), QStringLiteral("template_rename_in_place"));

    // Escape keeps the old name.
    QTest::keyClicks(editor, QStringLiteral("Nothing"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Waiting for destruction also keeps the next Editor() call from finding this old editor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));
    EXPECT_EQ(clay->GetName(), old);

    // Enter takes the typed name: the row shows it and the template is modified.
    menu = OpenSoilMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(*menu, QStringLiteral("Rename...")));
    QApplication::processEvents();
    editor = Editor();
    ASSERT_TRUE(editor);
    // Typing replaces the selected old name; without the selection the two texts would be joined.
    QTest::keyClicks(editor, QStringLiteral("Heavy clay"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));
    EXPECT_EQ(clay->GetName(), QStringLiteral("Heavy clay"));
    EXPECT_TRUE(clay->GetModified());
    // The index is looked up again from the template's node, as the rename may have moved or
    // rebuilt the row.
    const QModelIndex renamed = soils->GetTreeModel()->IndexOf(clay->GetNode());
    EXPECT_EQ(renamed.data().toString(), QStringLiteral("Heavy clay"));
}

TEST_F(TemplateMenuTest, ASaveShowsTheFramedNoticeThatGoesByItself)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    TStyledPopupMenu* menu = OpenSoilMenu();
    ASSERT_NE(menu, nullptr);
    const QString target = dir.filePath(QStringLiteral("champion/Clay copy.soil"));
    // The handler must be in place before the menu click, because it answers the file dialog that
    // the click brings up.
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        TypeFileName(dialog, target);
        // QFileDialog makes done() protected; through the QDialog base it is public, and the
        // virtual call still reaches the file dialog's own version.
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
    ASSERT_NO_FATAL_FAILURE(Choose(*menu, QStringLiteral("Save template as...")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 5000));
    QPointer<T_SaveNotificationForm> notice;
    // The notice is a window of its own, so it is sought among the top-level widgets; hidden ones
    // are passed over.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<T_SaveNotificationForm*>(widget); n && n->isVisible())
            notice = n;
    ASSERT_TRUE(notice) << "the framed notice, no message box";
    EXPECT_EQ(notice->GetText(), QStringLiteral("Template has been saved!"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing waits for the user";
    EXPECT_TRUE(notice->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(notice->GetInterval(), 1000);
    // The wait ends when the notice is destroyed, not merely hidden; ten seconds leave a slow
    // machine ample room beyond the 1000 ms interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isNull(); }, 10000)) << "gone a second later";
}

} // namespace
} // namespace qy::test
