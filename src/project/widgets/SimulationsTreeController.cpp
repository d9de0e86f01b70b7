#include "SimulationsTreeController.h"

#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "project/QuillabyProject.h"
#include "core/widgets/WidgetTools.h"
#include "project/ProjectInterfaces.h"
#include "project/SimulationFolderMenu.h"
#include "project/SimulationFolderTreeObject.h"
#include "project/SimulationMenu.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "project/widgets/CommentsForm.h"
#include "project/SimulationMoves.h"
#include "project/SimulationTreeRules.h"
#include "templates/OverrideParameter.h"
#include "templates/SimulationGoto.h"
#include "templates/SimulationObject.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <QMouseEvent>
#include <QItemSelectionModel>

namespace qy {

namespace {
// Whether the folder still stands in the project (the tree may have been
// rebuilt between a click and its handling).
bool ContainsFolderUnder(const TCustomContainerTreeObject& container, const TSimulationFolderTreeObject* folder)
{
    for (TCustomTreeObject* child : container.GetChildList())
        if (auto* inner = dynamic_cast<TSimulationFolderTreeObject*>(child))
            if (inner == folder || ContainsFolderUnder(*inner, folder))
                return true;
    return false;
}

bool ContainsFolder(TQuillabyProject& project, const TSimulationFolderTreeObject* folder)
{
    return project.GetSimulationsFolder() && ContainsFolderUnder(*project.GetSimulationsFolder(), folder);
}

// The width that shows the texts of a column in the rows the tree shows
// now; a simulation's own row wraps over the whole tree and is left out, and
// so are the top rows (simulations and folders).
int ContentsWidth(TTreeView& tree, int column)
{
    TTreeModel* model = tree.GetTreeModel();
    if (!model)
        return 0;
    int widest = 0;
    const int bottom = tree.viewport()->height();
    for (QModelIndex index = tree.indexAt(QPoint(0, 0)); index.isValid() && tree.visualRect(index).top() < bottom;
         index = tree.indexBelow(index)) {
        if (!index.parent().isValid() || dynamic_cast<TSimulationObject*>(model->ObjectAt(index)))
            continue;
        int depth = tree.rootIsDecorated() ? 1 : 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++depth;
        const int indent = column == 0 ? depth * tree.indentation() : 0;
        widest = std::max(widest, tree.sizeHintForIndex(index.siblingAtColumn(column)).width() + indent);
    }
    return widest;
}
} // namespace

TSimulationsTreeController::TSimulationsTreeController(TTreeView* tree, std::function<TQuillabyProject*()> project)
    : QObject(tree), m_tree(tree), m_project(std::move(project))
{
    // The simulations paint their own rows; the old painter goes with the tree.
    m_tree->setItemDelegate(new TSimulationRowDelegate(m_tree));
    m_tree->setUniformRowHeights(false);
    // The last columns hold a mark each: no wider than it needs.
    m_tree->header()->setMinimumSectionSize(16);
    // Folders are renamed in place with F2 or a click on the selected folder,
    // not whenever one becomes current.
    m_tree->EditAllowed = [this](const QModelIndex& index, QAbstractItemView::EditTrigger trigger) {
        TTreeModel* model = m_tree->GetTreeModel();
        auto* folder = model ? dynamic_cast<TSimulationFolderTreeObject*>(model->ObjectAt(index)) : nullptr;
        if (!folder)
            return true;
        const bool allowed = trigger == QAbstractItemView::EditKeyPressed ||
                             trigger == QAbstractItemView::SelectedClicked ||
                             trigger == QAbstractItemView::AllEditTriggers;
        if (allowed)
            WatchRename(model, folder);
        // A click that opens no editor still reaches the folder's check box.
        return allowed || trigger == QAbstractItemView::NoEditTriggers;
    };
    m_tree->CursorAt = [this](const QPoint& point) { return CursorAt(point); };
    // Simulations are dragged onto folders by the rules below, not by the view.
    m_tree->setDragEnabled(false);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    // A simulation opened shows its links, whose texts the columns fit.
    connect(m_tree, &QTreeView::expanded, this, [this] { FitColumns(); });
    connect(m_tree, &TTreeView::AboutToBeDestroyed, this, [this] {
        m_tree->viewport()->removeEventFilter(this);
        m_tree->removeEventFilter(this);
        m_tree->EditAllowed = nullptr;
        m_tree->CursorAt = nullptr;
    });
}

void TSimulationsTreeController::FitColumns()
{
    const int width = m_tree->viewport()->width();
    std::vector<int> widths = SimulationTreeColumnWidths(width);
    const int columns = m_tree->model() ? m_tree->model()->columnCount() : 0;
    // The rows under an opened simulation (its links, their modes and
    // values) show their texts whole when the tree has the room: each column
    // as wide as its texts, the names taking what is left.
    if (columns >= 4) {
        // No column narrower than a mark, whether or not a simulation is open.
        const int least = widths[3];
        std::vector<int> needed(3, 0);
        for (int c = 0; c < 3; ++c)
            needed[std::size_t(c)] = std::max(least, ContentsWidth(*m_tree, c));
        needed[0] = std::max(needed[0], widths[0]);
        const int room = width - least;
        if (needed[0] + needed[1] + needed[2] <= room)
            widths = {room - needed[1] - needed[2], needed[1], needed[2], least};
    }
    for (int c = 0; c < columns && c < static_cast<int>(widths.size()); ++c)
        m_tree->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    // The simulations' rows wrap over the tree's width: a new width gives them new heights.
    if (width != m_laidOutWidth) {
        m_laidOutWidth = width;
        m_tree->doItemsLayout();
    }
}

bool TSimulationsTreeController::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport also narrows when the scroll bar comes.
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    if (watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DropTarget(drag))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            return true;
        case QEvent::Drop:
            Dropped(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_pressed && (mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
                m_pressed = false;
                const QModelIndex source = m_tree->indexAt(m_pressPoint).siblingAtColumn(0);
                if (QMimeData* data = StartDrag(source)) {
                    auto* drag = new QDrag(m_tree);
                    drag->setMimeData(data);
                    drag->exec(Qt::MoveAction);
                    m_dragSource = QPersistentModelIndex();
                    return true;
                }
            }
            break;
        }
        default:
            break;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = false;
            Released(static_cast<QMouseEvent*>(event));
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint point = mouse->position().toPoint();
            TTreeModel* model = m_tree->GetTreeModel();
            const QModelIndex index = m_tree->indexAt(point);
            // A drag may start from a simulation's row, off its check box.
            m_pressed = mouse->button() == Qt::LeftButton && model && index.isValid() &&
                        CanDragRow(model->ObjectAt(index.siblingAtColumn(0))) && !m_tree->HitTest(point).onCheckBox;
            m_pressPoint = point;
        }
        if (event->type() == QEvent::MouseButtonDblClick && DoubleClicked(static_cast<QMouseEvent*>(event)))
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton &&
                ShowSimulationMenu(mouse->position().toPoint(), mouse->modifiers()))
                return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            // Handled on the press; the tree offers no menu of its own.
            return true;
        }
    } else if (watched == m_tree && event->type() == QEvent::KeyPress) {
        // The space bar ticks the current row's box, as a click on it does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Space || key == Qt::Key_Select) && !m_tree->IsEditing())
            WatchOverrideTick(m_tree->currentIndex());
    }
    return QObject::eventFilter(watched, event);
}

void TSimulationsTreeController::Released(QMouseEvent* event)
{
    TQuillabyProject* project = m_project ? m_project() : nullptr;
    TTreeModel* model = m_tree->GetTreeModel();
    if (!project || !model)
        return;
    const QPoint point = event->position().toPoint();
    const QModelIndex index = m_tree->indexAt(point);
    if (!index.isValid())
        return;
    const THitInfo hit = m_tree->HitTest(point);
    if (hit.onCheckBox && event->button() == Qt::LeftButton && WatchOverrideTick(index))
        return;
    if (hit.onCheckBox) {
        // The tree toggles the box after this event: a folder's box then
        // ticks what it holds, the folders show their contents, and the
        // ticks are counted.
        // Only a box the tree really toggled counts (not the expand button beside it).
        auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(model->ObjectAt(index.siblingAtColumn(0)));
        const int before = folder ? folder->GetCheckState() : 0;
        QMetaObject::invokeMethod(
            this,
            [this, folder, before, project] {
                TQuillabyProject* current = m_project ? m_project() : nullptr;
                if (current != project)
                    return;
                bool folderTicked = false;
                if (folder && ContainsFolder(*project, folder) && folder->GetCheckState() != before) {
                    TickFolderContents(*project, *folder, folder->GetCheckState() == kCheckStateChecked);
                    folderTicked = true;
                } else {
                    ShowFolderTicks(*project);
                }
                if (folderTicked && Changed)
                    Changed();
                else if (CheckToggled)
                    CheckToggled();
            },
            Qt::QueuedConnection);
    }
    auto* simulation = dynamic_cast<TSimulationObject*>(model->ObjectAt(index));
    if (!simulation)
        return;
    TRowClick click;
    click.leftButton = event->button() == Qt::LeftButton;
    click.shiftOrControl = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    click.onCheckBox = hit.onCheckBox;
    // Left of the row's cell lie the indent and the expand button.
    click.onExpandButton = point.x() < m_tree->visualRect(index.siblingAtColumn(0)).left();
    const auto* rows = qobject_cast<TSimulationRowDelegate*>(m_tree->itemDelegate());
    click.area = rows ? rows->AreaAt(index, point) : kAreaLink;
    if (!IsPlainRowClick(click))
        return;
    MakeOnlySimulationActive(*project, *simulation);
    ShowFolderTicks(*project);
    m_tree->clearSelection();
    m_tree->viewport()->update();
    if (Changed)
        Changed();
}

bool TSimulationsTreeController::WatchOverrideTick(const QModelIndex& index)
{
    TTreeModel* model = m_tree->GetTreeModel();
    const QPersistentModelIndex row(index.siblingAtColumn(0));
    auto* parameter = model ? dynamic_cast<TOverrideParameter*>(model->ObjectAt(row)) : nullptr;
    if (!parameter)
        return false;
    // The tree toggles the box after this event; a changed tick changes
    // what the simulation runs with.
    const int before = parameter->GetCheckState();
    QMetaObject::invokeMethod(
        this,
        [this, row, parameter, before] {
            TTreeModel* current = m_tree->GetTreeModel();
            if (!row.isValid() || !current || current->ObjectAt(row) != parameter ||
                parameter->GetCheckState() == before)
                return;
            if (Changed)
                Changed();
        },
        Qt::QueuedConnection);
    return true;
}

std::vector<TCustomTreeObject*> TSimulationsTreeController::SelectedObjects() const
{
    std::vector<TCustomTreeObject*> objects;
    TTreeModel* model = m_tree->GetTreeModel();
    if (!model || !m_tree->selectionModel())
        return objects;
    QModelIndexList rows = m_tree->selectionModel()->selectedRows(0);
    // Tree order: the rows' visual order from the top.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return m_tree->visualRect(a).top() < m_tree->visualRect(b).top();
    });
    for (const QModelIndex& row : rows)
        if (TCustomTreeObject* object = model->ObjectAt(row))
            objects.push_back(object);
    return objects;
}

TStyledPopupMenu* TSimulationsTreeController::ShowSimulationMenu(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    TQuillabyProject* project = m_project ? m_project() : nullptr;
    TTreeModel* model = m_tree->GetTreeModel();
    const QModelIndex index = m_tree->indexAt(point).siblingAtColumn(0);
    if (!project || !model || !index.isValid())
        return nullptr;
    TCustomTreeObject* object = model->ObjectAt(index);
    auto* simulation = dynamic_cast<TSimulationObject*>(object);
    auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(object);
    if (!simulation && !folder)
        return nullptr;
    QItemSelectionModel* selection = m_tree->selectionModel();
    const bool adding = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    if (!selection->isSelected(index) && !adding)
        selection->clearSelection();
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);

    TPopupMenuModel menuModel;
    if (folder) {
        TSimulationFolderMenuContext c;
        c.project = project;
        c.folder = folder;
        c.rename = [this, folder, project] {
            const std::optional<QString> name =
                project->Prompt().EditText(QStringLiteral("Rename Folder"), folder->GetName());
            if (name && !name->trimmed().isEmpty() && folder->AcceptEditedText(name->trimmed(), 0) && ContentsChanged)
                ContentsChanged();
        };
        c.deleteFolder = [this](const std::vector<TCustomTreeObject*>& chosen) {
            if (DeleteSelected)
                DeleteSelected(chosen);
        };
        c.changed = [this] {
            if (ContentsChanged)
                ContentsChanged();
        };
        menuModel.items = BuildSimulationFolderMenu(c);
    } else {
        menuModel.items = SimulationMenuItems(project, simulation, index, point);
    }
    if (menuModel.items.empty())
        return nullptr;
    auto* menu = new TStyledPopupMenu(std::move(menuModel), m_tree);
    menu->setObjectName(folder ? QStringLiteral("FolderMenu") : QStringLiteral("SimulationMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_tree->viewport()->mapToGlobal(point));
    return menu;
}

std::vector<TMenuItem> TSimulationsTreeController::SimulationMenuItems(TQuillabyProject* project,
                                                                       TSimulationObject* simulation,
                                                                       const QModelIndex& index, const QPoint& point)
{
    TSimulationMenuContext context;
    context.project = project;
    context.simulation = simulation;
    context.selection = SelectedObjects();
    const auto* rows = qobject_cast<TSimulationRowDelegate*>(m_tree->itemDelegate());
    context.area = rows ? rows->AreaAt(index, point) : kAreaLink;
    context.deleteSelected = [this, chosen = context.selection] {
        if (DeleteSelected)
            DeleteSelected(chosen);
    };
    context.changed = [this] {
        if (ContentsChanged)
            ContentsChanged();
    };
    return BuildSimulationMenu(context);
}

void TSimulationsTreeController::WatchRename(TTreeModel* model, TSimulationFolderTreeObject* folder)
{
    m_renamed = folder;
    m_nameBefore = folder->GetName();
    if (m_watchedModel == model)
        return;
    m_watchedModel = model;
    // The edit hands its text to the folder through the model.
    connect(model, &QAbstractItemModel::dataChanged, this, [this, model](const QModelIndex& first) {
        if (!m_renamed || model->ObjectAt(first.siblingAtColumn(0)) != m_renamed)
            return;
        const bool changed = m_renamed->GetName() != m_nameBefore;
        m_renamed = nullptr;
        // After the editor has gone: the change may rebuild the tree.
        if (changed)
            QMetaObject::invokeMethod(this, [this] { if (ContentsChanged) ContentsChanged(); }, Qt::QueuedConnection);
    });
}

const char* TSimulationsTreeController::DragFormat()
{
    return "application/x-quillaby-simulation-row";
}

QMimeData* TSimulationsTreeController::StartDrag(const QModelIndex& index)
{
    TTreeModel* model = m_tree->GetTreeModel();
    if (!model || !index.isValid() || !CanDragRow(model->ObjectAt(index.siblingAtColumn(0))))
        return nullptr;
    m_dragSource = QPersistentModelIndex(index.siblingAtColumn(0));
    auto* data = new QMimeData;
    // The row itself travels in the controller; the data only names the kind.
    data->setData(QString::fromLatin1(DragFormat()), QByteArray::number(quintptr(this)));
    return data;
}

TSimulationFolderTreeObject* TSimulationsTreeController::DropTarget(const QDropEvent* event) const
{
    TTreeModel* model = m_tree->GetTreeModel();
    const QMimeData* data = event->mimeData();
    if (!model || !m_dragSource.isValid() || !data || !data->hasFormat(QString::fromLatin1(DragFormat())) ||
        data->data(QString::fromLatin1(DragFormat())) != QByteArray::number(quintptr(this)))
        return nullptr;
    const QModelIndex index = m_tree->indexAt(event->position().toPoint()).siblingAtColumn(0);
    TCustomTreeObject* target = index.isValid() ? model->ObjectAt(index) : nullptr;
    if (!CanDropSimulationOn(model->ObjectAt(m_dragSource), target))
        return nullptr;
    return dynamic_cast<TSimulationFolderTreeObject*>(target);
}

bool TSimulationsTreeController::Dropped(QDropEvent* event)
{
    TQuillabyProject* project = m_project ? m_project() : nullptr;
    TSimulationFolderTreeObject* folder = DropTarget(event);
    TTreeModel* model = m_tree->GetTreeModel();
    if (!project || !folder || !model) {
        event->ignore();
        m_dragSource = QPersistentModelIndex();
        return false;
    }
    const std::vector<TCustomTreeObject*> moved = DroppedSimulations(model->ObjectAt(m_dragSource), SelectedObjects());
    m_dragSource = QPersistentModelIndex();
    // The rows go away under the selection: nothing may point at them meanwhile.
    m_tree->clearSelection();
    const int count = MoveSimulationsIntoFolder(*project, folder, moved);
    event->acceptProposedAction();
    // After the drop event: the change may rebuild the tree, and notices
    // already queued for its rows are delivered first.
    if (count > 0)
        QMetaObject::invokeMethod(this, [this] { if (ContentsChanged) ContentsChanged(); }, Qt::QueuedConnection);
    return count > 0;
}

std::optional<Qt::CursorShape> TSimulationsTreeController::CursorAt(const QPoint& point) const
{
    TTreeModel* model = m_tree->GetTreeModel();
    const QModelIndex index = m_tree->indexAt(point);
    if (!model || !index.isValid() || !dynamic_cast<TSimulationObject*>(model->ObjectAt(index.siblingAtColumn(0))))
        return std::nullopt;
    if (index.column() != 0 || point.x() < m_tree->visualRect(index.siblingAtColumn(0)).left())
        return Qt::ArrowCursor;
    const auto* rows = qobject_cast<TSimulationRowDelegate*>(m_tree->itemDelegate());
    if (!rows)
        return std::nullopt;
    switch (RowCursor(rows->AreaAt(index, point))) {
    case TRowCursor::PointingHand:
        return Qt::PointingHandCursor;
    case TRowCursor::WhatsThis:
        return Qt::WhatsThisCursor;
    case TRowCursor::Default:
        break;
    }
    return Qt::ArrowCursor;
}

bool TSimulationsTreeController::DoubleClicked(QMouseEvent* event)
{
    TTreeModel* model = m_tree->GetTreeModel();
    const QPoint point = event->position().toPoint();
    const QModelIndex index = m_tree->indexAt(point);
    if (!model || !index.isValid() || point.x() < m_tree->visualRect(index.siblingAtColumn(0)).left())
        return false;
    // The override column of a template's link adds an override parameter under it.
    if (auto* pointer = dynamic_cast<TDataTemplatePointerTreeObject*>(model->ObjectAt(index))) {
        if (index.column() != 3)
            return false;
        pointer->AddOverrideParameter();
        m_tree->viewport()->update();
        return true;
    }
    auto* simulation = dynamic_cast<TSimulationObject*>(model->ObjectAt(index));
    if (!simulation)
        return false;
    // A template's icon shows that template in the navigator.
    const auto* rows = qobject_cast<TSimulationRowDelegate*>(m_tree->itemDelegate());
    if (GotoTemplate && rows)
        if (const std::optional<TGotoTemplateTarget> target = GotoTemplateTarget(*simulation, rows->AreaAt(index, point))) {
            if (target->pointer)
                GotoTemplate(target->category, target->pointer);
            return true;
        }
    // A simulation's row opens its comments; the row neither collapses nor expands.
    if (T_CommentsForm::EditComments(*simulation, m_tree->window())) {
        m_tree->viewport()->update();
        if (Changed)
            Changed();
    }
    return true;
}

} // namespace qy
