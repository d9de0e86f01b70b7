/*
 * Watches the tree's key presses and its viewport's mouse buttons and turns them into calls of the
 * sensitivity tree rules. A left release on a check box, or Space or Select on the current row,
 * queues the tick rule; a left press elsewhere on a row applies the show-only rule at once. Both
 * paths run Changed only when the rule returns true. The events are then passed on, so the tree
 * still does its own work.
 */
#include "sensitivity/widgets/SensitivityTreeController.h"

#include "core/ContainerTreeObject.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "sensitivity/SensitivityTreeRules.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qy {

TSensitivityTreeController::TSensitivityTreeController(TTreeView* tree,
                                                       std::function<TCustomContainerTreeObject*()> analyses)
    : QObject(tree), m_tree(tree), m_analyses(std::move(analyses))
{
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    // As a child of the tree, the controller is deleted only after the tree's own destructor body
    // has run. With the filters left on, a late event would reach eventFilter and use a
    // half-destroyed tree.
    connect(m_tree, &TTreeView::AboutToBeDestroyed, this, [this] {
        m_tree->viewport()->removeEventFilter(this);
        m_tree->removeEventFilter(this);
    });
}

bool TSensitivityTreeController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint point = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton && m_tree->HitTest(point).onCheckBox)
                AfterToggle(m_tree->indexAt(point));
        } else if (event->type() == QEvent::MouseButtonPress) {
            if (Pressed(*static_cast<QMouseEvent*>(event)) && Changed)
                Changed();
        }
    } else if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // While a cell is being edited, a space is text and toggles nothing.
        if ((key == Qt::Key_Space || key == Qt::Key_Select) && !m_tree->IsEditing())
            AfterToggle(m_tree->currentIndex());
    }
    return QObject::eventFilter(watched, event);
}

void TSensitivityTreeController::AfterToggle(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A persistent index follows its row through model changes and turns invalid if the row is
    // removed before the queued call runs; Ticked then does nothing.
    const QPersistentModelIndex row(index.siblingAtColumn(0));
    QMetaObject::invokeMethod(this, [this, row] { Ticked(row); }, Qt::QueuedConnection);
}

void TSensitivityTreeController::Ticked(const QPersistentModelIndex& index)
{
    TTreeModel* model = m_tree->GetTreeModel();
    TCustomTreeObject* object = model && index.isValid() ? model->ObjectAt(index) : nullptr;
    if (object && ApplySensitivityTick(*object) && Changed)
        Changed();
}

bool TSensitivityTreeController::Pressed(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    const QPoint point = event.position().toPoint();
    const QModelIndex index = m_tree->indexAt(point);
    TTreeModel* model = m_tree->GetTreeModel();
    TCustomContainerTreeObject* analyses = m_analyses ? m_analyses() : nullptr;
    // The check box, the indent and the expand button keep their own meaning.
    if (!index.isValid() || !model || !analyses || m_tree->HitTest(point).onCheckBox ||
        point.x() < m_tree->visualRect(index.siblingAtColumn(0)).left())
        return false;
    TCustomTreeObject* object = model->ObjectAt(index.siblingAtColumn(0));
    return object && ShowOnlySensitivityNode(*object, *analyses);
}

} // namespace qy
