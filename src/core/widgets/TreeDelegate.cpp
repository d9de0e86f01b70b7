/*
 * Creates, fills, places and sizes the in-place editors of a tree, and routes their events. The
 * view asks for an editor, gives it its text and geometry, and later calls setModelData; the
 * editor itself writes the value, so this class does not touch the model's data. Key and focus
 * events of the editors go to their HandleEvent instead of Qt's standard delegate handling.
 */
#include "TreeDelegate.h"

#include "core/TreeObject.h"
#include "core/TreeViewRules.h"
#include "core/widgets/TreeEditor.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"

#include <QEvent>
#include <QPalette>

namespace qy {

namespace {
// The factor from 96 dpi to the widget's vertical resolution: 1.5 at 144 dpi.
double Scale(const QWidget* widget)
{
    return widget->logicalDpiY() / 96.0;
}
} // namespace

TTreeItemDelegate::TTreeItemDelegate(TTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

QWidget* TTreeItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const TTreeModel* model = m_view->GetTreeModel();
    TCustomTreeObject* object = model ? model->ObjectAt(index) : nullptr;
    if (!object)
        return nullptr;
    auto* editor = new TTreeValueEditor(m_view, index, !EditsAsText(object), parent);
    editor->SetApplyOnEnter(true);
    // The node's own font for its value, in black.
    QFont font = m_view->font();
    // Read from column 1 of the row, whichever column is being edited.
    const QVariant nodeFont = model->index(index.row(), 1, index.parent()).data(Qt::FontRole);
    // Attributes the node's font leaves unset are filled in from the view's font.
    if (nodeFont.canConvert<QFont>())
        font = nodeFont.value<QFont>().resolve(font);
    editor->setFont(font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, Qt::black);
    editor->setPalette(palette);
    return editor;
}

void TTreeItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Filled once: a repaint of the node while the user types keeps the text.
    auto* e = qobject_cast<TTreeCustomEditor*>(editor);
    // The mark is a dynamic property on the editor, so each new editor starts unfilled.
    if (!e || e->property("filled").toBool())
        return;
    e->setText(index.data(Qt::EditRole).toString());
    e->setProperty("filled", true);
    e->selectAll();
}

void TTreeItemDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    // The view ends the edit (its focused cell changed): hand the text back once.
    if (auto* e = qobject_cast<TTreeCustomEditor*>(editor))
        e->StopAndApply();
}

void TTreeItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    const TTreeModel* model = m_view->GetTreeModel();
    TCustomTreeObject* object = model ? model->ObjectAt(index) : nullptr;
    const QRect cell = option.rect;
    // Looks from column 2 onwards; without an object the later columns count as occupied.
    const bool laterEmpty = object && ColumnsEmptyFrom(*object, 2, model->columnCount());
    // QRect's right and bottom are the last pixels inside, while TRect's lie one past them. A cell
    // at 10 with width 50 has right 59 and is passed as 60; the result is converted back by
    // subtracting 1.
    const TRect r = EditorBounds({cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1},
                                 m_view->viewport()->width(), laterEmpty, Scale(m_view));
    editor->setGeometry(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

QSize TTreeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows leave room for the 20-pixel edit box.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A minimum of 22 pixels at 96 dpi, or 33 at 144; a taller row keeps its height.
    size.setHeight(std::max(size.height(), static_cast<int>(22 * Scale(m_view))));
    return size;
}

bool TTreeItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The base class is bypassed here, as its own handling of Enter, Tab, Escape and focus loss
    // would commit or close the editor by different rules.
    if (auto* editor = qobject_cast<TTreeCustomEditor*>(object))
        return editor->HandleEvent(event);
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace qy
