// Values typed in place as a user types them: a click on a soil value of the
// example opens its editor with the whole value selected, so what is typed
// replaces it; a number outside the parameter's limits, or a letter, is
// refused with a message that names the parameter and its range, and the
// value stays.

#include "MainWindowFixture.h"
#include "core/FormatTreeObject.h"
#include "core/Notifier.h"
#include "core/ValueTreeObjects.h"
#include "core/widgets/ErrorMsgDialog.h"
#include "core/widgets/TreeEditor.h"

#include <QMessageBox>
#include <QPainter>

using namespace qy;
using namespace qy::test;

namespace {

const QString kCurveNumber = QStringLiteral("RunoffCurveNumber");

// The model's messages in boxes, as the running program shows them.
struct TWindowedNotifier
{
    TWindowedNotifier() { SetNotifier(std::make_shared<TWidgetNotifier>()); }
    ~TWindowedNotifier() { SetNotifier(nullptr); }
    TWindowedNotifier(const TWindowedNotifier&) = delete;
    TWindowedNotifier& operator=(const TWindowedNotifier&) = delete;
};

// Answers every message box with OK, keeping its text; `onShown` sees the first.
struct TMessageAnswerer
{
    TMessageAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == answered)
                return;
            answered = box;
            texts << box->text();
            if (onShown && texts.size() == 1)
                onShown(*box);
            box->button(QMessageBox::Ok)->click();
        });
        timer.start(10);
    }
    QTimer timer;
    QStringList texts;
    QPointer<QMessageBox> answered;
    std::function<void(QMessageBox&)> onShown;
};

class ValuesTypedInPlaceTest : public WindowedPromptTest
{
protected:
    // The curve number's value cell in the soils panel of the "Database" page.
    QModelIndex CurveNumberCell()
    {
        TTreeView& tree = *window->GetInputTree(1);
        const QModelIndex row = FindRow(*tree.GetTreeModel(), [](TCustomTreeObject* o) {
            auto* format = dynamic_cast<TCustomFormatTreeObject*>(o);
            return format && format->GetKey() == kCurveNumber;
        });
        if (!row.isValid())
            return {};
        ShownRow(tree, tree.GetTreeModel()->ObjectAt(row));
        return row.siblingAtColumn(1);
    }
};

} // namespace

TEST_F(ValuesTypedInPlaceTest, AClickedValueIsSelectedAndAValueOutsideItsLimitsIsRefusedWithItsRange)
{
    TWindowedNotifier notifier;
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    ClickInputTab(1);
    OpenSoilsPanel();
    TTreeView& tree = *window->GetInputTree(1);
    const QModelIndex cell = CurveNumberCell();
    ASSERT_TRUE(cell.isValid());
    auto* node = dynamic_cast<TOptValueTreeObject<double>*>(tree.GetTreeModel()->ObjectAt(cell));
    ASSERT_NE(node, nullptr);
    const double before = node->GetValue();
    const QString shown = cell.data().toString();
    const QString caption = node->GetName();

    // A click on the value, to the right of its digits, opens the editor with all of it selected.
    const QRect box = tree.visualRect(cell);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(box.left() + box.width() / 2, box.center().y()));
    TTreeCustomEditor* editor = tree.OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), shown);
    EXPECT_EQ(editor->selectedText(), shown) << "the whole value is selected";

    // What is typed replaces the value: 160 is beyond the limit 100.
    TMessageAnswerer answers;
    answers.onShown = [&](QMessageBox& message) {
        // The window with the message over it, as the user sees them.
        QPixmap shot = window->grab();
        QPainter painter(&shot);
        const QPixmap boxShot = message.grab();
        painter.drawPixmap((shot.width() - boxShot.width()) / 2, (shot.height() - boxShot.height()) / 2, boxShot);
        painter.end();
        const QString dir = QStringLiteral(QY_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        shot.save(dir + QStringLiteral("/editor_out_of_range.png"));
    };
    QTest::keyClicks(editor, "160");
    EXPECT_EQ(editor->text(), QStringLiteral("160"));
    QTest::keyClick(editor, Qt::Key_Return);
    const QString refused = QStringLiteral("The value you have entered for \"") + caption +
                            QStringLiteral("\" (%1) is not a number from 0 to 100.\nIt has not been stored: the value "
                                           "stays ") +
                            shown + QLatin1Char('.');
    ASSERT_EQ(answers.texts, QStringList{refused.arg(QStringLiteral("160"))});
    EXPECT_EQ(node->GetValue(), before) << "the old value stays, not the limit";
    ASSERT_EQ(tree.OpenEditor(), editor) << "the edit goes on";
    EXPECT_EQ(editor->text(), shown);
    EXPECT_EQ(editor->selectedText(), shown);

    // A letter is refused at once with the same message; the value is shown again, selected.
    QTest::keyClicks(editor, "6");
    QTest::keyClick(editor, Qt::Key_O);
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_EQ(answers.texts[1], refused.arg(QStringLiteral("6o")));
    EXPECT_EQ(node->GetValue(), before);
    ASSERT_EQ(tree.OpenEditor(), editor);
    EXPECT_EQ(editor->selectedText(), shown);

    // The user's own sequence: "100", Backspace, "60" gives 60 and no message.
    QTest::keyClicks(editor, "100");
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "60");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(answers.texts.size(), 2);
    EXPECT_EQ(node->GetValue(), 60.0);
    EXPECT_EQ(tree.GetTreeModel()->index(cell.row(), 1, cell.parent()).data().toString(), QStringLiteral("60"));
}
