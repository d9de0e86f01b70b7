/*
 * Shows the program's tree objects to a Qt view: core code builds and changes the tree through
 * opaque node handles, and Qt reads it through indexes whose internal pointer is the same TNode. A
 * node owns all its children but lists the visible ones apart, and Qt's row numbers count only
 * those. A change of structure is announced row by row when no update is open and the parent is
 * visible up to the root; otherwise it is made silently, and the reset around the outermost
 * BeginUpdate and EndUpdate covers it. Tree objects are not owned here: freeing a node calls
 * TreeNodeFreed and leaves the object alone.
 */
#include "TreeModel.h"

#include "core/FormatTreeObject.h"
#include "core/ContainerTreeObject.h"
#include "core/TreeObject.h"
#include "core/TreeViewRules.h"
#include "core/widgets/TreeImages.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"

#include <QDataStream>
#include <QFont>
#include <QIODevice>
#include <QMimeData>
#include <QThread>
#include <algorithm>

namespace qy {

namespace {
const QString kNodeMimeType = QStringLiteral("application/x-quillaby-tree-node");

// A row's change is told on the model's own thread. Told from another
// thread, the notice would wait in the view's queue and could reach the view
// after the rows it names were freed.
void CheckOwnThread(const QObject& model)
{
    // The check is compiled out where asserts are off; Q_UNUSED then keeps the parameter from
    // raising a warning.
    Q_ASSERT_X(QThread::currentThread() == model.thread(), "TTreeModel", "a row changed outside the model's thread");
    Q_UNUSED(model);
}
}

// A visible node that is attached satisfies parent->rows[row] == this. Code that changes children
// or visible must restore this with RebuildRows before Qt asks for rows again.
struct TTreeModel::TNode
{
    TNode* parent = nullptr;
    std::vector<std::unique_ptr<TNode>> children;
    std::vector<TNode*> rows; // the visible children, in order
    int row = -1;             // the place among the parent's rows; -1 when hidden
    // Not owned, and null for the root, so every reader of data checks it first.
    TCustomTreeObject* data = nullptr;
    int checkType = kCheckTypeNone;
    int checkState = kCheckStateUnchecked;
    bool visible = true;
    bool disabled = false;
    bool expanded = false;
};

// The root is never shown: it stands for Qt's invalid index and is the parent of the top level
// nodes.
TTreeModel::TTreeModel(const QStringList& headers, QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<TNode>()), m_headers(headers)
{
}

TTreeModel::~TTreeModel()
{
    // Without signals: the view may already be gone.
    while (!m_root->children.empty()) {
        // The node leaves the list before it is freed, so code called from TreeNodeFreed no longer
        // finds it among the children.
        std::unique_ptr<TNode> node = std::move(m_root->children.back());
        m_root->children.pop_back();
        Free(std::move(node));
    }
}

TTreeModel::TNode* TTreeModel::Cast(PTreeNode node)
{
    // A handle is the node's address and nothing more. No check is made here, so a handle must not
    // be used after its node is freed.
    return reinterpret_cast<TNode*>(node);
}

PTreeNode TTreeModel::Handle(TNode* node)
{
    return reinterpret_cast<PTreeNode>(node);
}

TTreeView* TTreeModel::GetView() const
{
    return static_cast<TTreeView*>(m_view.data());
}

void TTreeModel::SetView(TTreeView* view)
{
    m_view = view;
}

void TTreeModel::Clear()
{
    // Inside an update the update's own reset covers it.
    const bool reset = m_updateDepth == 0;
    if (reset)
        beginResetModel();
    // The nodes are set aside and the reset is finished before any is freed, so the view already
    // sees an empty tree while the TreeNodeFreed calls run.
    std::vector<std::unique_ptr<TNode>> children = std::move(m_root->children);
    m_root->children.clear();
    m_root->rows.clear();
    if (reset)
        endResetModel();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        Free(std::move(*it));
}

// Frees the subtree from the bottom up, last child first. TreeNodeFreed gets the handle while the
// node's memory still exists; the memory goes when the parameter leaves scope.
void TTreeModel::Free(std::unique_ptr<TNode> node)
{
    while (!node->children.empty()) {
        std::unique_ptr<TNode> child = std::move(node->children.back());
        node->children.pop_back();
        Free(std::move(child));
    }
    // These pointers name children freed just above, so they are dropped before the call that lets
    // other code look at the node.
    node->rows.clear();
    TreeNodeFreed(this, Handle(node.get()));
}

// Hidden nodes count too; the root does not.
int TTreeModel::NodeCount() const
{
    int count = 0;
    std::vector<const TNode*> stack{m_root.get()};
    while (!stack.empty()) {
        const TNode* n = stack.back();
        stack.pop_back();
        for (const auto& c : n->children) {
            ++count;
            stack.push_back(c.get());
        }
    }
    return count;
}

// Lists parents before their children, hidden nodes included: A with children A1 and A2, followed
// by B, gives A, A1, A2, B.
std::vector<PTreeNode> TTreeModel::GetNodes() const
{
    std::vector<PTreeNode> nodes;
    std::vector<const TNode*> stack{m_root.get()};
    while (!stack.empty()) {
        const TNode* n = stack.back();
        stack.pop_back();
        if (n != m_root.get())
            nodes.push_back(Handle(const_cast<TNode*>(n)));
        // Children pushed last first, so they come out in order.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nodes;
}

// The climb ends at this model's root or at null, so a node of another model gives false, and the
// root itself gives true.
bool TTreeModel::Contains(const TNode* node) const
{
    for (const TNode* n = node; n; n = n->parent)
        if (n == m_root.get())
            return true;
    return false;
}

// Renumbers the visible children without gaps: for a, hidden b and c the rows become a and c, with
// row 0 for a, -1 for b and 1 for c. It emits nothing, so callers put the begin and end signals
// around it.
void TTreeModel::RebuildRows(TNode* node)
{
    node->rows.clear();
    for (const auto& c : node->children) {
        c->row = c->visible ? static_cast<int>(node->rows.size()) : -1;
        if (c->visible)
            node->rows.push_back(c.get());
    }
}

// True when the node and all its ancestors below the root are visible; the root itself passes.
// Whether the ancestors are expanded plays no part, since Qt numbers the rows of collapsed parents
// as well.
bool TTreeModel::IsRow(const TNode* node) const
{
    for (const TNode* n = node; n != m_root.get(); n = n->parent)
        if (!n || !n->visible)
            return false;
    return true;
}

// Row signals must not be sent inside an open reset, nor for a parent the view has no index for.
bool TTreeModel::Signalling(const TNode* parentOfRows) const
{
    return m_updateDepth == 0 && IsRow(parentOfRows);
}

TTreeModel::TNode* TTreeModel::NodeOf(const QModelIndex& index) const
{
    // An index of another model, such as a proxy, carries a pointer that is not a TNode, so it is
    // turned away before the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TNode*>(index.internalPointer());
}

// The root and hidden nodes give an invalid index. For the root that is what Qt expects as the
// parent of top level rows.
QModelIndex TTreeModel::IndexOfNode(const TNode* node, int column) const
{
    if (!node || node == m_root.get() || !IsRow(node))
        return {};
    return createIndex(node->row, column, const_cast<TNode*>(node));
}

TCustomTreeObject* TTreeModel::ObjectAt(const QModelIndex& index) const
{
    const TNode* n = NodeOf(index);
    return n ? n->data : nullptr;
}

PTreeNode TTreeModel::NodeAt(const QModelIndex& index) const
{
    return Handle(NodeOf(index));
}

QModelIndex TTreeModel::IndexOf(PTreeNode node, int column) const
{
    return IndexOfNode(Cast(node), column);
}

// ---- QAbstractItemModel -------------------------------------------------------------------------

QModelIndex TTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TNode* p = parent.isValid() ? NodeOf(parent) : m_root.get();
    if (!p || row < 0 || column < 0 || column >= columnCount() || row >= static_cast<int>(p->rows.size()))
        return {};
    return createIndex(row, column, p->rows[static_cast<std::size_t>(row)]);
}

QModelIndex TTreeModel::parent(const QModelIndex& child) const
{
    const TNode* n = NodeOf(child);
    if (!n || n->parent == m_root.get())
        return {};
    return IndexOfNode(n->parent);
}

int TTreeModel::rowCount(const QModelIndex& parent) const
{
    // Following Qt's convention, only the cell in column 0 has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TNode* p = parent.isValid() ? NodeOf(parent) : m_root.get();
    return p ? static_cast<int>(p->rows.size()) : 0;
}

int TTreeModel::columnCount(const QModelIndex&) const
{
    // At least one column, so a model without headers can still show its nodes.
    return std::max<int>(1, static_cast<int>(m_headers.size()));
}

QVariant TTreeModel::data(const QModelIndex& index, int role) const
{
    const TNode* n = NodeOf(index);
    if (!n || !n->data)
        return {};
    const int column = index.column();
    TCustomTreeObject* object = n->data;
    const auto* formatted = dynamic_cast<const TCustomFormatTreeObject*>(object);
    switch (role) {
    case Qt::DisplayRole:
        return object->GetColumnText(column);
    case Qt::EditRole:
        // The editor gets the text without the blanks around it, which the display keeps.
        return object->GetColumnText(column).trimmed();
    case Qt::CheckStateRole:
        if (column != 0 || n->checkType == kCheckTypeNone)
            return {};
        // The port's states 0, 1 and 2 are Qt's unchecked, partly and checked.
        return static_cast<int>(std::clamp(n->checkState, 0, 2));
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!formatted)
            return {};
        TPaintFont font;
        formatted->SetPaintFont(font, column);
        if (role == Qt::ForegroundRole)
            return ToQColor(font.colour);
        QFont f;
        f.setBold(font.bold);
        f.setItalic(font.italic);
        f.setUnderline(font.underline);
        // A size of 0 or less leaves the default size of the font.
        if (font.size > 0)
            f.setPointSize(m_screenFonts ? AdjustFontSizeForScreen(font.size) : font.size);
        return f;
    }
    case Qt::DecorationRole: {
        if (!formatted)
            return {};
        const int image = CellImageIndex(*formatted, column);
        if (image < 0)
            return {};
        return TreeImage(image);
    }
    case Qt::ToolTipRole: {
        if (!formatted)
            return {};
        // This role carries no mouse position, so the object is asked as if its label had been hit
        // at 0, 0.
        THitInfo hit;
        hit.node = Handle(const_cast<TNode*>(n));
        hit.column = column;
        hit.onLabel = true;
        const QString hint = formatted->GetHint(0, 0, hit);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    default:
        return {};
    }
}

bool TTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TNode* n = NodeOf(index);
    if (!n || !n->data)
        return false;
    if (role == Qt::CheckStateRole && index.column() == 0 && n->checkType != kCheckTypeNone) {
        // The user can only check or uncheck: a partly checked value is stored as unchecked.
        const int state = value.toInt() == Qt::Checked ? kCheckStateChecked : kCheckStateUnchecked;
        // The change goes to the object. The node's own checkState is not written here; it
        // changes, and the view is told, when this model's SetCheckState is called.
        n->data->SetCheckState(state);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    auto* formatted = dynamic_cast<TCustomFormatTreeObject*>(n->data);
    if (!formatted || !formatted->CanEditColumn(index.column()))
        return false;
    const bool accepted = formatted->AcceptEditedText(value.toString(), index.column());
    // The object may have been told to forget its node meanwhile; repaint
    // whatever is still shown (a value may show in every column).
    if (Contains(n) && IsRow(n)) {
        CheckOwnThread(*this);
        emit dataChanged(IndexOfNode(n, 0), IndexOfNode(n, columnCount() - 1));
    }
    return accepted;
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex& index) const
{
    const TNode* n = NodeOf(index);
    // An invalid index stands for the space outside the rows and for the gaps between top level
    // rows, where a drop is possible only while nodes can be dragged.
    if (!n)
        return m_dragMove ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (!n->disabled)
        f |= Qt::ItemIsEnabled;
    const auto* formatted = dynamic_cast<const TCustomFormatTreeObject*>(n->data);
    if (formatted && formatted->CanEditColumn(index.column()))
        f |= Qt::ItemIsEditable;
    if (index.column() == 0 && n->checkType != kCheckTypeNone)
        f |= Qt::ItemIsUserCheckable;
    // A drop moves an object within its container, so an object without one can be neither dragged
    // nor dropped on.
    if (m_dragMove && n->data && n->data->GetParent())
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

QVariant TTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return {};
}

Qt::DropActions TTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList TTreeModel::mimeTypes() const
{
    return {kNodeMimeType};
}

QMimeData* TTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // A selected row gives one index per column, all of the same node, so the first is enough. One
    // drag carries one node.
    const TNode* n = indexes.isEmpty() ? nullptr : NodeOf(indexes.front());
    if (!n)
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Plain addresses, meaningful only within this process. dropMimeData compares the first with
    // itself and searches for the second.
    out << reinterpret_cast<quintptr>(this) << reinterpret_cast<quintptr>(n);
    auto* mime = new QMimeData;
    mime->setData(kNodeMimeType, bytes);
    return mime;
}

bool TTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    if (!m_dragMove || !data || action != Qt::MoveAction || !data->hasFormat(kNodeMimeType))
        return false;
    QDataStream in(data->data(kNodeMimeType));
    quintptr model = 0, dragged = 0;
    in >> model >> dragged;
    // Refuses nodes of another model, and also short data, as a failed read leaves 0.
    if (model != reinterpret_cast<quintptr>(this))
        return false;
    // The drag may have outlived its node: look it up among the live ones.
    TNode* source = nullptr;
    std::vector<TNode*> stack{m_root.get()};
    while (!stack.empty() && !source) {
        TNode* n = stack.back();
        stack.pop_back();
        for (const auto& c : n->children) {
            // Compared as a number and not followed, because the address may belong to a node that
            // no longer exists.
            if (reinterpret_cast<quintptr>(c.get()) == dragged)
                source = c.get();
            stack.push_back(c.get());
        }
    }
    if (!source || !source->data)
        return false;
    // The target row: the node dropped on, or the row the drop lies above;
    // below the last row means below that row.
    TNode* target = nullptr;
    bool below = false;
    // Qt passes -1 when the drop lies on an item, which is then the parent. On empty space the
    // parent is invalid too, so target stays null and the drop is refused below.
    if (row < 0) {
        target = NodeOf(parent);
    } else {
        const TNode* p = parent.isValid() ? NodeOf(parent) : m_root.get();
        if (!p || p->rows.empty())
            return false;
        if (row < static_cast<int>(p->rows.size())) {
            target = p->rows[static_cast<std::size_t>(row)];
        } else {
            target = p->rows.back();
            below = true;
        }
    }
    if (!target || !target->data || target == source)
        return false;
    TCustomContainerTreeObject* container = target->data->GetParent();
    TCustomTreeObject* moved = source->data;
    // Dragging only reorders: both objects must have the same container.
    if (!container || moved->GetParent() != container)
        return false;
    // The positions are the container's own, not row numbers, which leave hidden nodes out.
    container->MoveChild(moved,
                         DropIndex(container->IndexOfChild(moved), container->IndexOfChild(target->data), below));
    // The container moved the node itself; the model removes no rows for
    // the view (removeRows refuses), so nothing else happens.
    return true;
}

// ---- ITreeView ----------------------------------------------------------------------------------

PTreeNode TTreeModel::AddChild(PTreeNode parent, TCustomTreeObject* data)
{
    // A null parent adds at the top level.
    TNode* p = parent ? Cast(parent) : m_root.get();
    auto node = std::make_unique<TNode>();
    TNode* n = node.get();
    n->parent = p;
    n->data = data;
    const bool signal = Signalling(p);
    // A new node is visible and comes last, so its row is the number of visible siblings: with
    // three of them, hidden ones aside, it gets row 3. The rows before it keep their numbers,
    // which is why RebuildRows is not needed.
    const int row = static_cast<int>(p->rows.size());
    if (signal)
        beginInsertRows(IndexOfNode(p), row, row);
    p->children.push_back(std::move(node));
    p->rows.push_back(n);
    n->row = row;
    if (signal)
        endInsertRows();
    return Handle(n);
}

// Takes the node out of its parent and hands over its ownership; the siblings are renumbered. The
// node must be among its parent's children, so the root must not come here, and the signals are
// the caller's task. The parent link keeps its old value.
std::unique_ptr<TTreeModel::TNode> TTreeModel::Detach(TNode* node)
{
    TNode* p = node->parent;
    auto it = std::find_if(p->children.begin(), p->children.end(), [node](const auto& c) { return c.get() == node; });
    std::unique_ptr<TNode> owned = std::move(*it);
    p->children.erase(it);
    RebuildRows(p);
    node->row = -1;
    return owned;
}

void TTreeModel::DeleteNode(PTreeNode handle)
{
    TNode* node = Cast(handle);
    if (!node || node == m_root.get() || !Contains(node))
        return;
    // A hidden node has no row to remove, so it goes without a signal.
    const bool signal = node->visible && Signalling(node->parent);
    if (signal)
        beginRemoveRows(IndexOfNode(node->parent), node->row, node->row);
    std::unique_ptr<TNode> owned = Detach(node);
    if (signal)
        endRemoveRows();
    // Freed only after endRemoveRows, when the view has let go of the row and the model is
    // consistent again for code called from TreeNodeFreed.
    Free(std::move(owned));
}

void TTreeModel::MoveTo(PTreeNode handle, PTreeNode targetHandle, TAttachMode mode)
{
    TNode* node = Cast(handle);
    TNode* target = Cast(targetHandle);
    if (!node || !target || node == target || node == m_root.get() || target == m_root.get())
        return;
    for (const TNode* a = target; a; a = a->parent)
        if (a == node)
            return; // not into its own subtree
    TNode* from = node->parent;
    TNode* to = target->parent;
    // The destination among the target parent's rows, counted before the move.
    int destinationRow = target->visible ? target->row : 0;
    // A hidden target has no row, so the visible siblings before it are counted. In a, hidden t, c
    // the place is row 1 both before and after t, which is why After adds 1 only for a visible
    // target.
    if (!target->visible)
        for (const auto& c : to->children) {
            if (c.get() == target)
                break;
            if (c->visible)
                ++destinationRow;
        }
    if (mode == TAttachMode::After && target->visible)
        ++destinationRow;

    // Four cases follow: both parents shown is a move, only the old one a removal, only the new
    // one an insertion, and neither changes anything the view knows.
    const bool shown = node->visible && m_updateDepth == 0;
    const bool signalFrom = shown && IsRow(from);
    const bool signalTo = shown && IsRow(to);
    bool moving = false, removing = false;
    // Qt wants the destination numbered as before the move: in a, b, c, moving a after c passes 3,
    // though a ends at row 2. Qt answers false when the row would stay in place, as for a before
    // b; the lists are then rebuilt without signals, and the visible order is the same.
    if (signalFrom && signalTo)
        moving = beginMoveRows(IndexOfNode(from), node->row, node->row, IndexOfNode(to), destinationRow);
    else if (signalFrom) {
        beginRemoveRows(IndexOfNode(from), node->row, node->row);
        removing = true;
    }
    std::unique_ptr<TNode> owned = Detach(node);
    if (removing)
        endRemoveRows();
    // Looked up only now, because Detach may have erased from this very list and made earlier
    // iterators invalid.
    auto at = std::find_if(to->children.begin(), to->children.end(), [target](const auto& c) { return c.get() == target; });
    if (mode == TAttachMode::After)
        ++at;
    node->parent = to;
    const bool inserting = signalTo && !moving && !signalFrom;
    if (inserting) {
        // The row is counted among the visible siblings before the insertion point, with the node
        // already detached.
        int row = 0;
        for (auto it = to->children.begin(); it != at; ++it)
            row += (*it)->visible ? 1 : 0;
        beginInsertRows(IndexOfNode(to), row, row);
    }
    to->children.insert(at, std::move(owned));
    // Gives the moved node its new row before the closing signal, at which the view starts asking
    // for indexes again.
    RebuildRows(to);
    if (moving)
        endMoveRows();
    else if (inserting)
        endInsertRows();
}

TCustomTreeObject* TTreeModel::GetNodeData(PTreeNode node) const
{
    return node ? Cast(node)->data : nullptr;
}

void TTreeModel::SetCheckType(PTreeNode handle, int type)
{
    TNode* n = Cast(handle);
    if (!n || n->checkType == type)
        return;
    n->checkType = type;
    if (m_updateDepth == 0 && IsRow(n)) {
        CheckOwnThread(*this);
        emit dataChanged(IndexOfNode(n), IndexOfNode(n), {Qt::CheckStateRole});
    }
}

int TTreeModel::GetCheckType(PTreeNode node) const
{
    return node ? Cast(node)->checkType : kCheckTypeNone;
}

void TTreeModel::SetCheckState(PTreeNode handle, int state)
{
    TNode* n = Cast(handle);
    // An unchanged state emits nothing, so setting it again costs no repaint.
    if (!n || n->checkState == state)
        return;
    n->checkState = state;
    if (m_updateDepth == 0 && IsRow(n)) {
        CheckOwnThread(*this);
        emit dataChanged(IndexOfNode(n), IndexOfNode(n), {Qt::CheckStateRole});
    }
}

int TTreeModel::GetCheckState(PTreeNode node) const
{
    return node ? Cast(node)->checkState : kCheckStateUnchecked;
}

void TTreeModel::SetVisible(PTreeNode handle, bool visible)
{
    TNode* n = Cast(handle);
    if (!n || n == m_root.get() || n->visible == visible)
        return;
    TNode* p = n->parent;
    // The view does not know these rows, or a reset will cover them, so the flag and the rows
    // change without signals.
    if (!Signalling(p)) {
        n->visible = visible;
        RebuildRows(p);
        return;
    }
    if (visible) {
        // The row the node will take: with one visible and one hidden sibling before it, that is
        // row 1.
        int row = 0;
        for (const auto& c : p->children) {
            if (c.get() == n)
                break;
            row += c->visible ? 1 : 0;
        }
        beginInsertRows(IndexOfNode(p), row, row);
        // The flag and the rows change between the two signals, so the model still gives the old
        // rows when the first is sent and the new ones at the second.
        n->visible = true;
        RebuildRows(p);
        endInsertRows();
    } else {
        // The row is read before RebuildRows sets it to -1.
        beginRemoveRows(IndexOfNode(p), n->row, n->row);
        n->visible = false;
        RebuildRows(p);
        endRemoveRows();
    }
}

bool TTreeModel::GetVisible(PTreeNode node) const
{
    // The node's own flag: it can be true under a hidden ancestor, where the node is not a row.
    return node && Cast(node)->visible;
}

void TTreeModel::SetDisabled(PTreeNode handle, bool disabled)
{
    TNode* n = Cast(handle);
    if (!n || n->disabled == disabled)
        return;
    n->disabled = disabled;
    // The view reads the state through flags(), and the change notice makes it ask again.
    InvalidateNode(handle);
}

void TTreeModel::SetExpanded(PTreeNode handle, bool expanded)
{
    TNode* n = Cast(handle);
    if (!n)
        return;
    // Kept even when the node is not a row or an update is open; in those cases no request goes
    // out. An unchanged value is not filtered, so a shown node emits the request each time.
    n->expanded = expanded;
    if (m_updateDepth == 0 && IsRow(n))
        emit expandRequested(IndexOfNode(n), expanded);
}

bool TTreeModel::GetExpanded(PTreeNode node) const
{
    return node && Cast(node)->expanded;
}

// Only stores the state and emits nothing, so a view that reports its own expanding gets no
// request back.
void TTreeModel::NoteExpanded(const QModelIndex& index, bool expanded)
{
    if (TNode* n = NodeOf(index))
        n->expanded = expanded;
}

void TTreeModel::BeginUpdate()
{
    // Updates nest, and only the outermost pair resets: depth 0 to 1 begins the reset, 1 to 2 and
    // back do nothing, and 1 to 0 in EndUpdate ends it.
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void TTreeModel::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored; the depth would otherwise turn negative and
    // row signals would stop.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        endResetModel();
}

bool TTreeModel::IsEditing() const
{
    return GetView() && GetView()->IsEditing();
}

void TTreeModel::EndEditNode()
{
    if (GetView())
        GetView()->EndEditing();
}

void TTreeModel::EditNode(PTreeNode node)
{
    // A hidden node, the root and null all give an invalid index, and nothing is edited.
    const QModelIndex index = IndexOf(node);
    if (!GetView() || !index.isValid())
        return;
    // The cell is made current first, so GetFocusedNode and GetFocusedColumn name the edited cell.
    GetView()->setCurrentIndex(index);
    GetView()->edit(index);
}

bool TTreeModel::ChooseColour(TColor& colour)
{
    return GetView() && GetView()->ChooseColour(colour);
}

bool TTreeModel::EditDateSequence(TDateArrayTreeObject& node)
{
    return GetView() && GetView()->EditDateSequence(node);
}

PTreeNode TTreeModel::GetFocusedNode() const
{
    return GetView() ? NodeAt(GetView()->currentIndex()) : nullptr;
}

int TTreeModel::GetFocusedColumn() const
{
    // Without a current cell Qt's column would be -1; callers get 0 instead.
    if (!GetView() || !GetView()->currentIndex().isValid())
        return 0;
    return GetView()->currentIndex().column();
}

void TTreeModel::InvalidateNode(PTreeNode handle)
{
    TNode* n = Cast(handle);
    if (n && m_updateDepth == 0 && IsRow(n)) {
        CheckOwnThread(*this);
        emit dataChanged(IndexOfNode(n, 0), IndexOfNode(n, columnCount() - 1));
    }
}

TRect TTreeModel::GetDisplayRect(PTreeNode node, int column) const
{
    if (!GetView())
        return {};
    // A negative column is taken as the first one.
    const QRect r = GetView()->visualRect(IndexOf(node, std::max(0, column)));
    // QRect includes its right and bottom pixels and TRect ends one past them: a cell from pixel
    // 10 to 29 becomes 10 and 30. An empty QRect, whose right is its left less 1, comes out with
    // width 0.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

TPoint TTreeModel::ClientToScreen(TPoint point) const
{
    if (!GetView())
        return point;
    // Item rectangles are relative to the viewport and not to the view with its header and frame,
    // so the viewport does the mapping.
    const QPoint p = GetView()->viewport()->mapToGlobal(QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

} // namespace qy
