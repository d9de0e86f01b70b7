/*
 * Shows a TTreeModel's nodes as rows and passes the user's presses, double-clicks, expansions and
 * cursor moves on to the tree objects behind them. Mouse handlers turn a viewport point into a
 * node, a column and a cell part through HitTest, then ask that node's object what to do. Editing
 * runs in a loop: changing the current index makes Qt call edit(), which may open an editor, and
 * MoveEditing ends that editor and changes the current index again. Expanded state is kept in the
 * nodes and put back into the view after a reset or an insertion, so SetTreeModel must run before
 * rows can be followed.
 */
#include "TreeView.h"

#include "core/ContainerTreeObject.h"
#include "core/FormatTreeObject.h"
#include "core/TreeViewRules.h"
#include "core/widgets/DateSequenceEditorForm.h"
#include "core/widgets/TreeDelegate.h"
#include "core/widgets/TreeEditor.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/WidgetTools.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

namespace qy {

TTreeView::TTreeView(QWidget* parent) : QTreeView(parent)
{
    // setItemDelegate takes no ownership; the view as parent is what deletes the delegate.
    setItemDelegate(new TTreeItemDelegate(this));
    // The focused cell starts its editor (the editing walks from cell to cell).
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // update the cursor on a plain hover.
    setMouseTracking(true);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    // The user expands or collapses a row: the node and its container hear.
    auto follow = [this](bool expanded) {
        // The flag is captured by value because the returned handler outlives this call; one body
        // thus serves both signals.
        return [this, expanded](const QModelIndex& index) {
            if (!m_model)
                return;
            m_model->NoteExpanded(index, expanded);
            if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(m_model->ObjectAt(index)))
                container->SetExpanded(expanded);
        };
    };
    connect(this, &QTreeView::expanded, this, follow(true));
    connect(this, &QTreeView::collapsed, this, follow(false));
}

TTreeView::~TTreeView()
{
    emit AboutToBeDestroyed();
    // Another view may have taken over the model since; its link must then stay.
    if (m_model && m_model->GetView() == this)
        m_model->SetView(nullptr);
}

void TTreeView::SetTreeModel(TTreeModel* model)
{
    // The old model loses its handlers and its link to this view before m_model changes, since
    // those handlers read m_model and would otherwise apply the old model's rows to the new one.
    // Neither model is deleted here, and null leaves the view empty.
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        m_model->SetView(nullptr);
    }
    m_model = model;
    setModel(model);
    if (!model)
        return;
    model->SetView(this);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    // The change comes back through expanded or collapsed to the node and its container. QTreeView
    // emits those only when the state really changes, so a repeated request ends here instead of
    // circling.
    connect(model, &TTreeModel::expandRequested, this, [this](const QModelIndex& index, bool expand) {
        setExpanded(index, expand);
    });
    // This connection must follow setModel: Qt runs slots in connection order, so the view's own
    // reset, which forgets the expanded rows, is done before they are restored.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { RestoreExpanded({}); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    const QModelIndex index = m_model->index(row, 0, parent);
                    if (m_model->GetExpanded(m_model->NodeAt(index)))
                        setExpanded(index, true);
                    // Only the top rows of an insertion are announced, yet a node that becomes
                    // visible can bring a whole subtree with it, so the levels below are restored
                    // too.
                    RestoreExpanded(index);
                }
            });
}

void TTreeView::RestoreExpanded(const QModelIndex& parent)
{
    const int rows = m_model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        if (m_model->rowCount(index) == 0)
            continue;
        if (m_model->GetExpanded(m_model->NodeAt(index)))
            setExpanded(index, true);
        // Descends under collapsed rows as well, so opening one later shows its descendants as
        // their nodes recorded them.
        RestoreExpanded(index);
    }
}

TTreeCustomEditor* TTreeView::OpenEditor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    // The cast gives null for an editor of another class, so IsEditing can be true while this
    // returns null.
    return qobject_cast<TTreeCustomEditor*>(indexWidget(currentIndex()));
}

bool TTreeView::IsEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void TTreeView::EndEditing()
{
    if (TTreeCustomEditor* editor = OpenEditor())
        editor->EndEdit();
}

bool TTreeView::EditDateSequence(TDateArrayTreeObject& node)
{
    T_DateSequenceEditorForm form(QApplication::activeWindow());
    form.SetDateArray(&node);
    form.exec();
    return form.GetUpdated();
}

void TTreeView::CloseEditorWidget(TTreeCustomEditor* editor, bool revert)
{
    // Neither hint commits the text or opens another editor; moving on is left to MoveEditing.
    closeEditor(editor, revert ? QAbstractItemDelegate::RevertModelCache : QAbstractItemDelegate::NoHint);
}

QModelIndex TTreeView::EditableRow(const QModelIndex& from, bool forward) const
{
    QModelIndex row = from.siblingAtColumn(0);
    while (true) {
        // Steps through the rows as laid out, so children of a collapsed row are passed over and
        // the starting row is never returned.
        row = forward ? indexBelow(row) : indexAbove(row);
        if (!row.isValid())
            return {};
        auto* object = dynamic_cast<TCustomFormatTreeObject*>(m_model->ObjectAt(row));
        if (!m_model->ObjectAt(row))
            return {};
        if (object && object->CanEditColumn(1))
            return row;
    }
}

void TTreeView::MoveEditing(TTreeCustomEditor* editor, TEditorKeyAction move)
{
    if (!m_model)
        return;
    // Held persistent, and checked below, because the row may already be gone from the model; the
    // edit is then cancelled.
    const QPersistentModelIndex current = editor->Index();
    auto* object = dynamic_cast<TCustomFormatTreeObject*>(m_model->ObjectAt(current));
    if (!current.isValid() || !object) {
        editor->CancelEdit();
        return;
    }
    const int column = current.column();
    const bool forward = move == TEditorKeyAction::NextCell || move == TEditorKeyAction::NextNode;
    const bool cellMove = move == TEditorKeyAction::NextCell || move == TEditorKeyAction::PreviousCell;
    if (cellMove) {
        const TCellMove step = forward ? NextCell(column, object->GetLastEditableColumn()) : PreviousCell(column);
        if (step.sameNode) {
            const QPersistentModelIndex target = current.sibling(current.row(), step.column);
            editor->EndEdit();
            setCurrentIndex(target);
            // A cell move that finds no further cell in this node falls through and continues as a
            // move to another node.
            return;
        }
    }
    // To another node: the edit ends with the text handed back, whether or
    // not an editable node follows.
    // (Handing the text back may reshape the tree: the rows are held persistent.)
    const QPersistentModelIndex row = EditableRow(current, forward);
    editor->EndEdit();
    if (!row.isValid()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        return;
    }
    auto* next = dynamic_cast<TCustomFormatTreeObject*>(m_model->ObjectAt(row));
    const int last = next->GetLastEditableColumn();
    const int targetColumn = cellMove ? ColumnAfterCellMove(forward, last) : ColumnAfterNodeMove(column, last);
    // Becoming current is what opens the next editor, through the CurrentChanged trigger. A
    // negative column is raised to 0, where edit() refuses that trigger, so the name is only
    // focused.
    setCurrentIndex(row.sibling(row.row(), std::max(0, targetColumn)));
}

THitInfo TTreeView::HitTest(const QPoint& point) const
{
    THitInfo hit;
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !m_model)
        return hit;
    hit.node = m_model->NodeAt(index);
    hit.column = index.column();
    const QRect cell = visualRect(index);
    const int icon = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    const bool hasImage = !index.data(Qt::DecorationRole).isNull();
    const bool hasCheck = index.flags().testFlag(Qt::ItemIsUserCheckable);
    const int checkWidth = hasCheck ? style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4 : 0;
    // With a cell starting at x = 100, a 13 pixel indicator and a 16 pixel icon, the check box
    // reaches to 116, the icon from 117 to 136 and the label starts at 137. Without a check box
    // the icon ends at 119.
    hit.onCheckBox = hasCheck && point.x() < cell.left() + checkWidth;
    hit.onNormalIcon = hasImage && !hit.onCheckBox && point.x() < cell.left() + checkWidth + icon + 4;
    hit.onLabel = !hit.onCheckBox && !hit.onNormalIcon;
    return hit;
}

TStyledPopupMenu* TTreeView::ShowNodeMenu(const QPoint& point)
{
    if (!m_model)
        return nullptr;
    const THitInfo hit = HitTest(point);
    auto* object = dynamic_cast<TCustomFormatTreeObject*>(m_model->GetNodeData(hit.node));
    if (!object || !object->CanShowPopupMenu({point.x(), point.y()}, hit))
        return nullptr;
    TPopupMenuModel menuModel;
    TPoint at{point.x(), point.y()};
    if (!object->CreateMenu(menuModel, at, hit))
        return nullptr;
    auto* menu = new TStyledPopupMenu(std::move(menuModel), this);
    // popup returns at once and the menu deletes itself when closed, so a caller must not keep the
    // returned pointer past that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QPoint(at.x, at.y));
    return menu;
}

bool TTreeView::OpensNodeMenu(Qt::MouseButton button, const QPoint& point) const
{
    const THitInfo hit = HitTest(point);
    // The check box ticks; it opens no menu.
    if (!m_model || !hit.node || hit.onCheckBox)
        return false;
    // This only lets the press through; the object can still decline in ShowNodeMenu.
    if (button == Qt::RightButton)
        return true;
    auto* object = dynamic_cast<TCustomFormatTreeObject*>(m_model->GetNodeData(hit.node));
    return button == Qt::LeftButton && object && object->PicksValueByMenu(hit);
}

void TTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so selection and current row are settled before the menu opens.
    QTreeView::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    if (OpensNodeMenu(event->button(), point))
        ShowNodeMenu(point);
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const THitInfo hit = HitTest(point);
    auto* object = m_model ? dynamic_cast<TCustomFormatTreeObject*>(m_model->GetNodeData(hit.node)) : nullptr;
    // A handled open action swallows the event, so the same double-click neither edits nor expands
    // the row.
    if (object && object->ExecuteOpenAction(point.x(), point.y(), hit))
        return;
    QTreeView::mouseDoubleClickEvent(event);
}

bool TTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Qt also routes mouse events to the delegate through edit(), with NoEditTriggers, so a rule
    // that refuses every trigger stops check boxes from ticking too.
    if (EditAllowed && index.isValid() && !EditAllowed(index, trigger))
        return false;
    // A row's name is renamed on F2, a click on the selected row or a
    // command: the click that only selects the row opens no editor.
    if (trigger == QAbstractItemView::CurrentChanged && index.column() <= 0)
        return false;
    return QTreeView::edit(index, trigger, event);
}

void TTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    if (CursorAt)
        if (const std::optional<Qt::CursorShape> shape = CursorAt(point)) {
            viewport()->setCursor(*shape);
            return;
        }
    const THitInfo hit = HitTest(point);
    auto* object = m_model ? dynamic_cast<TCustomFormatTreeObject*>(m_model->GetNodeData(hit.node)) : nullptr;
    // Off any row, or over an object of another class, the default cursor replaces whatever shape
    // the last cell set.
    const int cursor = object ? object->GetCursor(hit, point.x(), point.y()) : kCursorDefault;
    viewport()->setCursor(cursor == kCursorHandPoint ? Qt::PointingHandCursor
                          : cursor == kCursorHelp    ? Qt::WhatsThisCursor
                                                     : Qt::ArrowCursor);
}

} // namespace qy
