/*
 * Lays a line edit over one row of the tree and reports the trimmed text through a callback, at
 * most once. Open creates the editor; finishing the edit or Escape leads to Finish, while a
 * removal of rows or a model reset drops the editor directly. Whichever comes first sets m_done,
 * and the later ones then change nothing. The editor deletes itself, so callers must not hold on
 * to the pointer.
 */
#include "NavigatorNameEditor.h"

#include "DataTemplateNavigator.h"
#include "core/widgets/TreeModel.h"

#include <QKeyEvent>

namespace qy {

TNavigatorNameEditor* TNavigatorNameEditor::Open(TNavigatorTree& tree, const QModelIndex& row,
                                                 std::function<void(const QString&)> accept)
{
    if (!row.isValid() || !tree.GetTreeModel())
        return nullptr;
    auto* editor = new TNavigatorNameEditor(tree, row, std::move(accept));
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    return editor;
}

TNavigatorNameEditor::TNavigatorNameEditor(TNavigatorTree& tree, const QModelIndex& row,
                                           std::function<void(const QString&)> accept)
    : QLineEdit(tree.viewport()), m_row(row), m_object(tree.GetTreeModel()->ObjectAt(row)),
      m_accept(std::move(accept))
{
    setObjectName(QStringLiteral("TemplateNameEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setText(tree.GetTreeModel()->data(row, Qt::EditRole).toString());
    selectAll();
    // Over the name, wide enough for a longer one, within the row.
    const TNavigatorRowAreas areas = tree.TemplateRowAreas(row);
    const QRect cell = tree.TemplateRowRect(row);
    const int left = areas.name.right > areas.name.left ? areas.name.left : cell.left();
    const int width = std::max(areas.name.right - left, fontMetrics().horizontalAdvance(text()) + 40);
    // For a name 100 pixels wide with text of the same width, this gives max(100, 140) + 8 = 148,
    // cut where the viewport ends.
    setGeometry(left, cell.top(), std::min(width + 8, tree.viewport()->width() - left), cell.height());
    connect(this, &QLineEdit::editingFinished, this, [this] { Finish(true); });
    // The row going first (its template removed, the project closed) ends the edit without a change.
    auto* model = tree.GetTreeModel();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] {
        m_done = true;
        deleteLater();
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_done = true;
        deleteLater();
    });
}

void TNavigatorNameEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Finish(false);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNavigatorNameEditor::Finish(bool take)
{
    // Hiding a focused editor can signal the end of editing again; the flag, set before hide(),
    // stops that second pass.
    if (m_done)
        return;
    m_done = true;
    const auto* model = qobject_cast<const TTreeModel*>(m_row.model());
    // The object is compared by address and not dereferenced, so a template that has gone does no
    // harm here.
    const bool same = m_row.isValid() && model && model->ObjectAt(m_row) == m_object;
    const QString name = text().trimmed();
    // Closed first: the change may rebuild the tree under the editor.
    hide();
    deleteLater();
    if (take && same && !name.isEmpty() && m_accept)
        m_accept(name);
}

} // namespace qy
