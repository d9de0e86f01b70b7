// The simulations tree as a user meets it with the example project open: the
// eight simulations drawn as their own rows, a plain click making one the
// only active simulation, Ctrl adding to the selection, the right-click
// menu, a double-click opening the comments, the column rule, dragging
// simulations onto a folder, renaming a folder in place, and the hints and
// cursors over the parts of a row.

#include "WidgetTestSupport.h"
#include "TreeTestSupport.h"
#include "project/ProjectTestSupport.h"

#include "core/widgets/TreeEditor.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"
#include "engine/QtEngineHost.h"
#include "project/QuillabyProject.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "project/widgets/CommentsForm.h"
#include "project/widgets/SimulationProxyRowDelegate.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "project/widgets/SimulationsTreeController.h"
#include "templates/SimulationObject.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk");

class SimulationsTreeTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The window's engine host: the engine thread hands its reads of the
        // project's tree to this thread, as it does in the program.
        TProgramManagerOptions options = Headless();
        auto host = std::make_shared<TQtEngineHost>(&hostContext);
        host->VerificationProjectCurrent = [this] { return pm && pm->IsVerificationProjectCurrent(); };
        options.engineHost = host;
        pm = std::make_unique<TProgramManager>(options);
        ASSERT_TRUE(pm->LoadFromFile(kExample, false));
        project = pm->GetCurrentProject();
        ASSERT_EQ(project->GetSimulationCount(), 8);
        tree = std::make_unique<TTreeView>();
        model = new TTreeModel({QStringLiteral("Simulation"), QStringLiteral("Template"), QString(), QString()},
                               tree.get());
        tree->SetTreeModel(model);
        tree->setHeaderHidden(true);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->resize(800, 600);
        controller = new TSimulationsTreeController(tree.get(), [this] { return project; });
        controller->Changed = [this] { ++changes; };
        project->GetSimulationsFolder()->ConnectToTree(model);
        ASSERT_TRUE(ShowActive(*tree));
        tree->expandToDepth(0);
    }
    void TearDown() override
    {
        tree.reset();
        pm.reset();
    }
    QModelIndex RowOf(TSimulationObject* simulation) const { return model->IndexOf(simulation->GetNode()); }
    // A point on the row's first template name.
    QPoint NamePoint(TSimulationObject* simulation)
    {
        const QModelIndex index = RowOf(simulation);
        const QRect cell = tree->visualRect(index);
        for (int x = cell.left(); x < cell.right(); ++x) {
            const QPoint p(x, cell.top() + 6);
            if (Rows().AreaAt(index, p) == kAreaLink)
                return p;
        }
        ADD_FAILURE() << "no template name on the row";
        return cell.center();
    }
    TSimulationRowDelegate& Rows() { return *qobject_cast<TSimulationRowDelegate*>(tree->itemDelegate()); }
    int Ticked() const
    {
        int n = 0;
        for (TSimulationObject* s : project->GetSimulationList())
            n += s->GetCheckState() == kCheckStateChecked;
        return n;
    }

    // Where the engine host runs the engine thread's calls: this thread.
    QObject hostContext;
    std::unique_ptr<TProgramManager> pm;
    TQuillabyProject* project = nullptr;
    std::unique_ptr<TTreeView> tree;
    TTreeModel* model = nullptr;
    TSimulationsTreeController* controller = nullptr;
    int changes = 0;
};

TEST_F(SimulationsTreeTest, TheEightSimulationsAreDrawnAsTheirOwnRowsWithTheirLinks)
{
    for (TSimulationObject* s : project->GetSimulationList()) {
        const QModelIndex index = RowOf(s);
        ASSERT_TRUE(index.isValid());
        EXPECT_GT(tree->visualRect(index).height(), 0);
        EXPECT_EQ(Rows().AreaAt(index, tree->visualRect(index).topLeft() + QPoint(2, 2)), kAreaNothing);
    }
    // At 800 pixels of viewport the columns fit it, the names taking at least the rule's width.
    const std::vector<int> widths = SimulationTreeColumnWidths(tree->viewport()->width());
    EXPECT_GE(tree->columnWidth(0), widths[0]);
    EXPECT_GE(tree->columnWidth(0), 150);
    int total = 0;
    for (int column = 0; column < model->columnCount(); ++column)
        total += tree->columnWidth(column);
    EXPECT_LE(total, tree->viewport()->width());
    SaveScreenshot(*tree, QStringLiteral("simulation_tree"));
}

TEST_F(SimulationsTreeTest, APlainClickLeavesOneActiveAndCtrlOnlySelects)
{
    ASSERT_EQ(Ticked(), 8);
    TSimulationObject* third = project->GetSimulation(2);
    TSimulationObject* fifth = project->GetSimulation(4);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, NamePoint(fifth));
    EXPECT_EQ(Ticked(), 8) << "Ctrl selects without changing ticks";
    EXPECT_EQ(changes, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, NamePoint(third));
    EXPECT_EQ(Ticked(), 1);
    EXPECT_EQ(third->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(changes, 1) << "the outputs are run again at once";
    EXPECT_TRUE(tree->selectionModel()->selectedRows().isEmpty());
}

TEST_F(SimulationsTreeTest, RightClickOpensTheSimulationMenuForTheSelection)
{
    TSimulationObject* second = project->GetSimulation(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, NamePoint(project->GetSimulation(0)));
    TStyledPopupMenu* menu = controller->ShowSimulationMenu(NamePoint(second), Qt::ShiftModifier);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(controller->SelectedObjects().size(), 2u) << "Shift adds the row to the selection";
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Start Year")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Delete simulation(s)")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    SaveScreenshot(*menu, QStringLiteral("simulation_menu"));
    menu->close();

    // Without Shift or Ctrl a row outside the selection replaces it.
    QPointer<TStyledPopupMenu> alone = controller->ShowSimulationMenu(NamePoint(project->GetSimulation(5)), {});
    ASSERT_TRUE(alone);
    EXPECT_EQ(controller->SelectedObjects(), std::vector<TCustomTreeObject*>{project->GetSimulation(5)});
    alone->close();
}

TEST_F(SimulationsTreeTest, DoubleClickOpensTheCommentsAndKeepsTheRow)
{
    TSimulationObject* sim = project->GetSimulation(0);
    const bool expanded = tree->isExpanded(RowOf(sim));
    QString heading;
    WhenModalShown<T_CommentsForm>([&heading](T_CommentsForm& form) {
        heading = form.GetParameterLabel()->text();
        form.GetMemo()->setPlainText(QStringLiteral("Reference run"));
        form.accept();
    });
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, NamePoint(sim));
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Add Comments to "))) << heading.toStdString();
    EXPECT_EQ(sim->GetComments(), QStringLiteral("Reference run"));
    EXPECT_EQ(tree->isExpanded(RowOf(sim)), expanded);
    // The row now shows its comments icon.
    bool icon = false;
    int left = 0;
    QStyleOptionViewItem option;
    option.initFrom(tree.get());
    option.rect = tree->visualRect(RowOf(sim));
    const auto layout = Rows().LayOut(*sim, option, RowOf(sim), left);
    for (const TSimulationObjectTitleObject& item : layout.GetItems())
        icon = icon || item.type == kRowCommentsIcon;
    EXPECT_TRUE(icon);
}

// A folder's row offers the folder's menu with its "for Folder Contents" lists.
TEST_F(SimulationsTreeTest, DoubleClickOnATemplateIconGoesToThatTemplate)
{
    TSimulationObject* sim = project->GetSimulation(0);
    const QModelIndex index = RowOf(sim);
    const QRect cell = tree->visualRect(index);
    QPoint soilIcon(-1, -1);
    for (int x = cell.left(); x < cell.right() && soilIcon.x() < 0; ++x)
        if (Rows().AreaAt(index, QPoint(x, cell.top() + 8)) == kAreaFirstTemplateIcon + kSlotSoil)
            soilIcon = QPoint(x + 2, cell.top() + 8);
    ASSERT_GE(soilIcon.x(), 0) << "the example's simulation links a soil";
    std::vector<std::pair<QString, TDataTemplatePointerTreeObject*>> gone;
    controller->GotoTemplate = [&](const QString& category, TDataTemplatePointerTreeObject* pointer) {
        gone.emplace_back(category, pointer);
    };
    bool commentsOpened = false;
    WhenModalShown<T_CommentsForm>([&commentsOpened](T_CommentsForm& form) {
        commentsOpened = true;
        form.reject();
    });
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, soilIcon);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].first, QStringLiteral("Soils"));
    EXPECT_EQ(gone[0].second, sim->GetTemplatePointer(kSlotSoil));
    EXPECT_FALSE(commentsOpened);
    // The template name still opens the comments.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, NamePoint(sim));
    EXPECT_TRUE(commentsOpened);
    EXPECT_EQ(gone.size(), 1u);
}

TEST_F(SimulationsTreeTest, DoubleClickInALinksOverrideColumnAddsAnOverride)
{
    TSimulationObject* sim = project->GetSimulation(0);
    TDataTemplatePointerTreeObject* soil = sim->GetTemplatePointer(kSlotSoil);
    ASSERT_TRUE(soil->IsConnected());
    tree->expand(RowOf(sim));
    const QModelIndex row = model->IndexOf(soil->GetNode());
    ASSERT_TRUE(row.isValid());
    const int before = soil->GetChildCount();
    // Elsewhere on the link's row nothing is added.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row.siblingAtColumn(1)).center());
    EXPECT_EQ(soil->GetChildCount(), before);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row.siblingAtColumn(3)).center());
    EXPECT_EQ(soil->GetChildCount(), before + 1);
    EXPECT_EQ(model->rowCount(row), soil->GetChildCount()) << "the new override shows under the link";
}

TEST_F(SimulationsTreeTest, RightClickOnAFolderOpensTheFolderMenu)
{
    TCustomContainerTreeObject* folder = project->GetTemplateLibrary().MoveSimulationsToNewFolder(
        {project->GetSimulation(6), project->GetSimulation(7)});
    ASSERT_NE(folder, nullptr);
    model->Clear();
    project->GetSimulationsFolder()->ConnectToTree(model);
    tree->expandAll();
    const QModelIndex row = model->IndexOf(folder->GetNode());
    ASSERT_TRUE(row.isValid());
    TStyledPopupMenu* menu = controller->ShowSimulationMenu(tree->visualRect(row).center(), {});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("FolderMenu"));
    EXPECT_NE(menu->FindAction(QStringLiteral("Set Soil Type for Folder Contents")), nullptr);
    EXPECT_NE(menu->FindAction(QStringLiteral("Delete Folder")), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    SaveScreenshot(*menu, QStringLiteral("folder_menu"));
    menu->close();
}

// The point of the row's check box (none when the row shows no box).
// A click on the point with the mouse brought there first, as a user's hand does.
void ClickAt(TTreeView& tree, const QPoint& point)
{
    QTest::mouseMove(tree.viewport(), point);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QApplication::processEvents();
}

// A click on a folder's box unticks (or ticks) both of its simulations and
// runs the outputs again; a simulation's box ticked again leaves the folder
// showing that some of it is ticked.
TEST_F(SimulationsTreeTest, AFolderBoxTicksItsSimulationsAndShowsAPartlyTickedFolder)
{
    TSimulationObject* seventh = project->GetSimulation(6);
    TSimulationObject* eighth = project->GetSimulation(7);
    TCustomContainerTreeObject* folder =
        project->GetTemplateLibrary().MoveSimulationsToNewFolder({seventh, eighth});
    ASSERT_NE(folder, nullptr);
    model->Clear();
    project->GetSimulationsFolder()->ConnectToTree(model);
    tree->expandAll();
    tree->doItemsLayout();
    const QModelIndex folderRow = model->IndexOf(folder->GetNode());
    ASSERT_TRUE(folderRow.isValid());
    const auto boxOf = [this](const QModelIndex& row) {
        return static_cast<Qt::CheckState>(model->data(row, Qt::CheckStateRole).toInt());
    };
    EXPECT_EQ(boxOf(folderRow), Qt::Checked) << "both simulations are ticked";

    tree->scrollTo(folderRow);
    const QPoint folderBox = CheckBoxPoint(*tree, folderRow);
    ASSERT_GE(folderBox.x(), 0);
    // A button an earlier window took the release of is let go first.
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, folderBox);
    QApplication::processEvents();
    ASSERT_EQ(Ticked(), 8);
    ClickAt(*tree, folderBox);
    EXPECT_EQ(seventh->GetCheckState(), kCheckStateUnchecked);
    EXPECT_EQ(eighth->GetCheckState(), kCheckStateUnchecked);
    EXPECT_EQ(Ticked(), 6);
    EXPECT_EQ(boxOf(folderRow), Qt::Unchecked);
    EXPECT_EQ(changes, 1) << "the outputs are run again";

    const QModelIndex seventhRow = RowOf(seventh);
    tree->scrollTo(seventhRow);
    const QPoint seventhBox = CheckBoxPoint(*tree, seventhRow);
    ASSERT_GE(seventhBox.x(), 0);
    ClickAt(*tree, seventhBox);
    EXPECT_EQ(seventh->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(eighth->GetCheckState(), kCheckStateUnchecked);
    EXPECT_EQ(boxOf(folderRow), Qt::PartiallyChecked);

    // A partly ticked folder's box ticks everything in it.
    tree->scrollTo(folderRow);
    ClickAt(*tree, CheckBoxPoint(*tree, folderRow));
    EXPECT_EQ(Ticked(), 8);
    EXPECT_EQ(boxOf(folderRow), Qt::Checked);
}

// What the main window does after a change of contents: the tree is shown anew.
class SimulationsTreeEditTest : public SimulationsTreeTest
{
protected:
    void SetUp() override
    {
        SimulationsTreeTest::SetUp();
        controller->ContentsChanged = [this] {
            ++contentChanges;
            Reconnect();
        };
    }
    void Reconnect()
    {
        tree->clearSelection();
        model->Clear();
        project->GetSimulationsFolder()->ConnectToTree(model);
        tree->expandToDepth(0);
        tree->doItemsLayout();
    }
    QModelIndex FolderRow(TCustomContainerTreeObject* folder) const { return model->IndexOf(folder->GetNode()); }
    // The middle of the folder's row, scrolled into view.
    QPoint OnFolder(TCustomContainerTreeObject* folder)
    {
        tree->doItemsLayout();
        tree->scrollTo(FolderRow(folder));
        QApplication::processEvents();
        return tree->visualRect(FolderRow(folder)).center();
    }
    // Sends one step of a drag of the mime data at a viewport point; true when the tree takes it.
    bool DragStep(QEvent::Type type, const QMimeData* data, const QPoint& at)
    {
        if (type == QEvent::Drop) {
            QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &drop);
            return drop.isAccepted();
        }
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(tree->viewport(), &move);
        return move.isAccepted();
    }
    int contentChanges = 0;
};

// A simulation dropped on a folder moves into it; a selected one takes the
// selection with it; a drop on another simulation is refused.
TEST_F(SimulationsTreeEditTest, DraggingSimulationsOntoAFolderMovesThemIntoIt)
{
    TSimulationObject* first = project->GetSimulation(0);
    TSimulationObject* second = project->GetSimulation(1);
    TSimulationObject* third = project->GetSimulation(2);
    TSimulationObject* fourth = project->GetSimulation(3);
    TSimulationObject* eighth = project->GetSimulation(7);
    TCustomContainerTreeObject* folder = project->GetTemplateLibrary().MoveSimulationsToNewFolder({eighth});
    ASSERT_NE(folder, nullptr);
    Reconnect();
    const int firstID = first->TCustomTreeObject::GetIndex();

    // Over a folder, then on to a simulation: refused there, nothing moves.
    std::unique_ptr<QMimeData> data(controller->StartDrag(RowOf(fourth)));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(DragStep(QEvent::DragEnter, data.get(), OnFolder(folder)));
    tree->scrollToTop();
    EXPECT_FALSE(DragStep(QEvent::DragMove, data.get(), NamePoint(second)));
    EXPECT_FALSE(DragStep(QEvent::Drop, data.get(), NamePoint(second)));
    QCoreApplication::processEvents();
    EXPECT_EQ(fourth->GetParent(), project->GetSimulationsFolder());
    EXPECT_EQ(contentChanges, 0);
    EXPECT_EQ(controller->StartDrag(tree->indexAt(OnFolder(folder))), nullptr) << "a folder is not dragged";
    tree->scrollToTop();

    // The first two selected, the second dragged onto the folder: both go, in their order.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, NamePoint(first));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, NamePoint(second));
    ASSERT_EQ(controller->SelectedObjects().size(), 2u);
    data.reset(controller->StartDrag(RowOf(second)));
    const QPoint onFolder = OnFolder(folder);
    EXPECT_TRUE(DragStep(QEvent::DragEnter, data.get(), onFolder));
    EXPECT_TRUE(DragStep(QEvent::DragMove, data.get(), onFolder));
    EXPECT_TRUE(DragStep(QEvent::Drop, data.get(), onFolder));
    // The tree is shown anew once the drop event has been handled.
    EXPECT_EQ(contentChanges, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return contentChanges == 1; }, 5000));
    EXPECT_EQ(folder->GetChildList(), (std::vector<TCustomTreeObject*>{eighth, first, second}));
    EXPECT_EQ(first->TCustomTreeObject::GetIndex(), firstID) << "identifiers stay";
    EXPECT_EQ(Ticked(), 8) << "a drag changes no ticks";

    // Not selected: the dragged simulation alone.
    tree->clearSelection();
    tree->scrollToTop();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, NamePoint(third));
    data.reset(controller->StartDrag(RowOf(fourth)));
    ASSERT_NE(data, nullptr);
    const QPoint target = OnFolder(folder);
    ASSERT_EQ(model->ObjectAt(tree->indexAt(target).siblingAtColumn(0)), folder);
    EXPECT_TRUE(DragStep(QEvent::DragEnter, data.get(), target));
    EXPECT_TRUE(DragStep(QEvent::Drop, data.get(), target));
    EXPECT_TRUE(QTest::qWaitFor([this] { return contentChanges == 2; }, 5000));
    EXPECT_EQ(fourth->GetParent(), folder);
    EXPECT_EQ(third->GetParent(), project->GetSimulationsFolder());
    // The rows under the folder are what the user now sees.
    const QModelIndex row = FolderRow(folder);
    tree->expand(row);
    EXPECT_EQ(model->rowCount(row), 4);
}

// F2 or a click on the selected folder edits its name in place; becoming
// current does not; a blank name is refused.
TEST_F(SimulationsTreeEditTest, AFolderIsRenamedInPlace)
{
    TCustomContainerTreeObject* folder =
        project->GetTemplateLibrary().MoveSimulationsToNewFolder({project->GetSimulation(7)});
    Reconnect();
    const QModelIndex row = FolderRow(folder);
    tree->setFocus();
    tree->setCurrentIndex(row);
    EXPECT_FALSE(tree->IsEditing()) << "becoming current starts no edit";
    const auto rename = [&](const QString& text) {
        QTest::keyClick(tree.get(), Qt::Key_F2);
        TTreeCustomEditor* editor = tree->OpenEditor();
        if (!editor)
            return false;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    };
    ASSERT_TRUE(rename(QStringLiteral("Wet years")));
    EXPECT_EQ(folder->GetName(), QStringLiteral("Wet years"));
    EXPECT_EQ(model->data(FolderRow(folder)).toString(), QStringLiteral("Wet years"));
    EXPECT_EQ(contentChanges, 1);
    tree->setCurrentIndex(FolderRow(folder));
    ASSERT_TRUE(rename(QStringLiteral("   ")));
    EXPECT_EQ(folder->GetName(), QStringLiteral("Wet years"));
    EXPECT_EQ(contentChanges, 1) << "nothing changed";
    // A simulation's caption is made from its links: no editor.
    tree->setCurrentIndex(RowOf(project->GetSimulation(0)));
    QTest::keyClick(tree.get(), Qt::Key_F2);
    EXPECT_FALSE(tree->IsEditing());
}

// The hint and the cursor over a row are those of the part under the mouse.
TEST_F(SimulationsTreeTest, HintsAndCursorsFollowThePartOfTheRowUnderTheMouse)
{
    TSimulationObject* sim = project->GetSimulation(0);
    const QModelIndex index = RowOf(sim);
    const QRect cell = tree->visualRect(index);
    QPoint icon(-1, -1), number(-1, -1);
    int iconArea = 0;
    for (int x = cell.left(); x < cell.right() && (icon.x() < 0 || number.x() < 0); ++x) {
        const QPoint p(x, cell.top() + 8);
        const int area = Rows().AreaAt(index, p);
        if (area >= kAreaFirstTemplateIcon && area <= kAreaLastTemplateIcon && icon.x() < 0) {
            icon = p;
            iconArea = area;
        }
        if (area == kAreaNumber && number.x() < 0)
            number = p;
    }
    ASSERT_GE(icon.x(), 0);
    ASSERT_GE(number.x(), 0);
    const auto hintAt = [&](const QPoint& p) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, p, tree->viewport()->mapToGlobal(p));
        QApplication::sendEvent(tree->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString expected = RowHint(*sim, iconArea);
    ASSERT_FALSE(expected.isEmpty());
    // No hint over the number or a template name; the icon's own over an icon.
    EXPECT_TRUE(hintAt(number).isEmpty());
    EXPECT_TRUE(hintAt(NamePoint(sim)).isEmpty());
    EXPECT_EQ(hintAt(icon), expected);

    const struct
    {
        const char* name;
        QPoint at;
        Qt::CursorShape cursor;
    } cases[] = {{"a template icon", icon, Qt::WhatsThisCursor},
                 {"the number", number, Qt::ArrowCursor},
                 {"a template name", NamePoint(sim), Qt::PointingHandCursor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(tree->viewport(), c.at);
        QMouseEvent move(QEvent::MouseMove, QPointF(c.at), tree->viewport()->mapToGlobal(QPointF(c.at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        EXPECT_EQ(tree->viewport()->cursor().shape(), c.cursor);
    }
    QToolTip::hideText();
}

// A list of stand-ins draws each one's simulation as its own row on one
// line, ticked ones in black, the others in silver.
TEST_F(SimulationsTreeTest, StandInRowsShowTheirSimulationsOnOneLineInTheColoursOfTheirTicks)
{
    const auto rowOf = [this](const QModelIndex& index) -> std::optional<TProxyRow> {
        auto* simulation = dynamic_cast<TSimulationObject*>(model->ObjectAt(index));
        if (!simulation)
            return std::nullopt;
        TProxyRow row;
        row.simulation = simulation;
        row.state.hasCheckBox = true;
        row.state.ticked = project->GetSimulationListNumber(simulation) % 2 == 0;
        return row;
    };
    auto* proxies = new TSimulationProxyRowDelegate(tree.get(), rowOf);
    tree->setItemDelegate(proxies);
    // The simulations shown, each collapsed.
    tree->collapseAll();
    tree->expandToDepth(0);
    tree->resize(300, 400); // narrower than the rows: they do not wrap
    tree->doItemsLayout();
    QApplication::processEvents();
    for (TSimulationObject* s : project->GetSimulationList()) {
        const std::optional<TProxyRow> row = rowOf(RowOf(s));
        ASSERT_TRUE(row);
        const TSimulationObjectTreeMetrics layout = proxies->LayOut(*row);
        for (const TSimulationObjectTitleObject& item : layout.GetItems())
            for (const QRect& r : item.rects)
                EXPECT_EQ(r.top(), 0) << "one line";
        EXPECT_EQ(tree->visualRect(RowOf(s)).height(),
                  std::max(layout.GetRowHeight(), TTreeItemDelegate(tree.get()).sizeHint(QStyleOptionViewItem(),
                                                                                          RowOf(s)).height()));
    }
    // What the user sees: black names on ticked rows, silver on the others.
    const QImage picture = tree->viewport()->grab().toImage();
    bool black = false, silver = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            black = black || c == qRgb(0, 0, 0);
            silver = silver || c == qRgb(0xC0, 0xC0, 0xC0);
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(silver);
    SaveScreenshot(*tree, QStringLiteral("batch_simulation_rows"));
}

} // namespace
