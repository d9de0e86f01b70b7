#pragma once
// TSimulationsTreeController: the simulations tree's own rules on a tree of
// the project's simulations: a plain click on a simulation's row makes it
// the only active simulation (Ctrl, Shift, the check box and the expand
// button do not), and the columns follow the tree's width (the first
// max(w - 280, 150), the template columns share the rest), or fit the
// texts of the links shown when the tree has the room for them; a
// simulation's row wraps over the tree's whole width. After a change of
// ticks it calls Changed, which re-runs the outputs and recounts the filter
// bar. The rows paint through TSimulationRowDelegate, which it installs.
// A simulation dragged onto a folder moves into it (with the selection when
// it is selected); a folder's name is edited in place with F2 or a click on
// the selected folder; the cursor over a simulation's row follows the part
// of the row under the mouse. Ticking an override parameter's box (a click
// or the space bar) re-runs the outputs too.

#include "core/widgets/TreeModel.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QDropEvent;
class QMimeData;
class QMouseEvent;

namespace qy {

class TQuillabyProject;
class TTreeView;

class TSimulationsTreeController : public QObject
{
    Q_OBJECT
public:
    TSimulationsTreeController(TTreeView* tree, std::function<TQuillabyProject*()> project);

    std::function<void()> Changed;
    // After the tree has toggled a check box (the active count is recounted).
    std::function<void()> CheckToggled;

    // Applies the column rule for the tree's present width.
    void FitColumns();
    // The objects of the selected rows in tree order.
    std::vector<class TCustomTreeObject*> SelectedObjects() const;
    // Opens the menu of the simulation's or folder's row at a viewport point (the click
    // selection first: a row not selected replaces the selection unless
    // Shift or Ctrl is held); the menu shown, or null.
    class TStyledPopupMenu* ShowSimulationMenu(const QPoint& point, Qt::KeyboardModifiers modifiers);

    // "Delete simulation(s)" of the menu: asks, then deletes the selection.
    std::function<void(const std::vector<class TCustomTreeObject*>&)> DeleteSelected;
    // After a command of the menu changed the project's contents, and after
    // a drop moved simulations (once the drop event has been handled).
    std::function<void()> ContentsChanged;
    // A double-click on one of a row's template icons: the owner shows the
    // pointer's template in the navigator panel of that category.
    std::function<void(const QString& category, class TDataTemplatePointerTreeObject* pointer)> GotoTemplate;

    // The drag data of a simulation's row (null for any other row); the row
    // becomes the drag source until the drop.
    QMimeData* StartDrag(const QModelIndex& index);
    static const char* DragFormat();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Released(QMouseEvent* event);
    // When the row is an override parameter's: once the tree has toggled its
    // box, a changed tick runs Changed (the simulation runs with it or
    // without it). False for any other row.
    bool WatchOverrideTick(const QModelIndex& index);
    bool DoubleClicked(QMouseEvent* event);
    // The folder under a drop's point that may take the dragged row, or null.
    class TSimulationFolderTreeObject* DropTarget(const QDropEvent* event) const;
    bool Dropped(QDropEvent* event);
    std::optional<Qt::CursorShape> CursorAt(const QPoint& point) const;
    // Tells ContentsChanged when the folder's name edited in place changed.
    void WatchRename(class TTreeModel* model, class TSimulationFolderTreeObject* folder);
    std::vector<struct TMenuItem> SimulationMenuItems(class TQuillabyProject* project, class TSimulationObject* simulation,
                                                      const QModelIndex& index, const QPoint& point);

    TTreeView* m_tree;
    // The viewport width the rows were last laid out for.
    int m_laidOutWidth = -1;
    std::function<TQuillabyProject*()> m_project;
    QPersistentModelIndex m_dragSource;
    QPoint m_pressPoint;
    bool m_pressed = false;
    class TSimulationFolderTreeObject* m_renamed = nullptr;
    QString m_nameBefore;
    QPointer<TTreeModel> m_watchedModel;
};

} // namespace qy
