#pragma once
// TTreeView: a QTreeView over a TTreeModel, with the behaviour every tree of
// tree objects shares:
// - a cell that becomes current starts its in-place editor when the node can
//   edit that column, so the editing walks from cell to cell as the editor
//   moves the focus (Tab, Shift-Tab, arrows), skipping nodes that cannot
//   edit their value;
// - a right-button press on a row opens the node's menu there, when it offers
//   one; a left click selects, and opens a menu only where the node's menu
//   picks the cell's value (a choice list, a month, a linked template). A
//   press on a check box ticks it and opens no menu;
// - a row's name (column 0) is edited on F2, a click on the selected row or
//   a command, never by the click that selects it;
// - a double-click runs the node's open action;
// - expanding or collapsing a container's row tells the container, and the
//   view follows the containers' own expand requests;
// - the hint and the mouse cursor over a cell come from its node.

#include "core/TreeViewPort.h"

#include <QTreeView>
#include <functional>
#include <optional>

namespace qy {

class TTreeModel;
class TTreeCustomEditor;
class TStyledPopupMenu;
enum class TEditorKeyAction;

class TTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TTreeView(QWidget* parent = nullptr);
    ~TTreeView() override;

signals:
    // First thing of the destructor: helpers watching the tree's events let
    // go of it here, before its parts are torn down and send their last events.
    void AboutToBeDestroyed();

public:
    void SetTreeModel(TTreeModel* model);
    TTreeModel* GetTreeModel() const { return m_model; }

    bool IsEditing() const;
    // The open in-place editor, or null.
    TTreeCustomEditor* OpenEditor() const;
    // Ends the open edit, handing its text back.
    void EndEditing();
    // The windows a node of the tree opens (ITreeView): no colour is chosen
    // here (a tree that offers colours says so); the date-sequence editor
    // over the active window.
    virtual bool ChooseColour(TColor& /*colour*/) { return false; }
    bool EditDateSequence(TDateArrayTreeObject& node);
    // Moves the editing as a key of the editor asks (see TreeViewRules.h).
    void MoveEditing(TTreeCustomEditor* editor, TEditorKeyAction move);
    // Closes an editor, dropping its text when `revert`.
    void CloseEditorWidget(TTreeCustomEditor* editor, bool revert);

    // Where a point of the viewport lies.
    THitInfo HitTest(const QPoint& point) const;
    // Opens the menu of the node under a viewport point when the node offers
    // one there; the menu is returned (already shown) or null.
    TStyledPopupMenu* ShowNodeMenu(const QPoint& point);
    // True when a press of the button at a viewport point opens the node's
    // menu (see above).
    bool OpensNodeMenu(Qt::MouseButton button, const QPoint& point) const;

    // A tree with rules of its own may refuse an edit a trigger would start
    // (false refuses), and may give the cursor over a viewport point
    // (nullopt leaves it to the node).
    std::function<bool(const QModelIndex&, QAbstractItemView::EditTrigger)> EditAllowed;
    std::function<std::optional<Qt::CursorShape>(const QPoint&)> CursorAt;
    using QTreeView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The next (previous) visible row whose node can edit column 1; invalid
    // at the end of the tree or at a row without a tree object.
    QModelIndex EditableRow(const QModelIndex& from, bool forward) const;
    void RestoreExpanded(const QModelIndex& parent);

    TTreeModel* m_model = nullptr;
};

} // namespace qy
