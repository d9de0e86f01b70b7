#pragma once
// The in-place editors of tree cells.
//
// TTreeCustomEditor is the edit box laid over a cell while it is edited: it
// filters the keys typed into it (numeric editors refuse a letter or sign
// with the node's message and cancel at any other key a number cannot hold,
// Shift and Ctrl included), applies or cancels on Enter and
// Esc, and hands Tab, Shift-Tab, the arrow keys and the loss of focus to the
// view, which moves the editing from cell to cell (TTreeView::MoveEditing).
// TTreeValueEditor adds the handing back of the text: the object parses,
// checks and stores it (AcceptEditedText, through the model) and reports a
// value it refuses; with apply-on-Enter the box then shows the object's
// text again, all selected.
//
// An editor serves one edit. It holds the cell as a persistent index, never
// the tree object itself, so a node freed during the edit leaves it with an
// invalid index and nothing to write to. Once stopped (ended or cancelled)
// it ignores every later request.

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>

namespace qy {

class TTreeView;
enum class TEditorKeyAction;

class TTreeCustomEditor : public QLineEdit
{
    Q_OBJECT
public:
    TTreeCustomEditor(TTreeView* view, const QModelIndex& index, bool numeric, QWidget* parent);

    void SetApplyOnEnter(bool on) { m_applyOnEnter = on; }
    void SetAdvanceOnEnter(bool on) { m_advanceOnEnter = on; }
    bool IsNumeric() const { return m_numeric; }
    bool IsStopped() const { return m_stopped; }
    const QPersistentModelIndex& Index() const { return m_index; }

    // Hands the text back once and closes the editor.
    void EndEdit();
    // Closes the editor without handing the text back.
    void CancelEdit();
    // Marks the editor stopped and hands the text back (the view ends an
    // edit this way when its focused cell changes).
    void StopAndApply();
    // Hands the text back; editing goes on.
    virtual void ApplyText() {}

    // The editor's share of the events of its edit box; true when handled.
    bool HandleEvent(QEvent* event);

protected:
    QPersistentModelIndex m_index;
    bool m_applying = false;
    bool m_applyOnEnter = false;

private:
    void Act(TEditorKeyAction action);
    // A character no number holds: the node's message says which numbers it
    // takes, and the box shows the value again, all selected.
    void Refuse(const QString& character);

    QPointer<TTreeView> m_view;
    bool m_numeric;
    bool m_stopped = false;
    bool m_advanceOnEnter = false;
};

class TTreeValueEditor : public TTreeCustomEditor
{
    Q_OBJECT
public:
    using TTreeCustomEditor::TTreeCustomEditor;
    void ApplyText() override;
};

} // namespace qy
