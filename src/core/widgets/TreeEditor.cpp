/*
 * Runs an in-place edit from typing to handing the value back. Events arrive through HandleEvent,
 * where EditorKeyAction sorts the keys into those for the edit box, refused characters and
 * commands, which Act carries out. Two flags guard the flow: m_stopped marks an edit that is over
 * and lets the ending paths run once, while m_applying marks a time when losing the focus must not
 * end the edit. ApplyText of the value editor does the writing to the model.
 */
#include "TreeEditor.h"

#include "core/FormatTreeObject.h"
#include "core/Notifier.h"
#include "core/TreeViewRules.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace qy {

TTreeCustomEditor::TTreeCustomEditor(TTreeView* view, const QModelIndex& index, bool numeric, QWidget* parent)
    : QLineEdit(parent), m_index(index), m_view(view), m_numeric(numeric)
{
    setFrame(false);
}

void TTreeCustomEditor::EndEdit()
{
    if (m_stopped)
        return;
    // Marks the edit as stopped before the widget closes, so the focus loss caused by closing does
    // not start a second end.
    StopAndApply();
    if (m_view)
        m_view->CloseEditorWidget(this, false);
}

// Ends the edit without writing the text.
void TTreeCustomEditor::CancelEdit()
{
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_view)
        m_view->CloseEditorWidget(this, true);
}

void TTreeCustomEditor::StopAndApply()
{
    if (m_stopped)
        return;
    // Set before the text is applied, so events raised by the write find the edit already over.
    m_stopped = true;
    ApplyText();
}

bool TTreeCustomEditor::HandleEvent(QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // A message box raised while the text is handed back, a popup or
        // another window taking the focus do not end the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!m_applying && !m_stopped && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason)
            EndEdit();
        // Not consumed: the line edit still needs the event for its own focus handling.
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the editor acts on must reach it, not the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        // The same test as for the key press below, so a key is claimed here exactly when it will
        // not go to the edit box.
        if (EditorKeyAction(key->key(), key->modifiers(), m_numeric, m_applyOnEnter, m_advanceOnEnter) !=
            TEditorKeyAction::ToEditBox) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key that still reaches a finished editor is swallowed.
    if (m_stopped)
        return true;
    auto* key = static_cast<QKeyEvent*>(event);
    const TEditorKeyAction action =
        EditorKeyAction(key->key(), key->modifiers(), m_numeric, m_applyOnEnter, m_advanceOnEnter);
    if (action == TEditorKeyAction::ToEditBox)
        return false;
    if (action == TEditorKeyAction::Refuse) {
        // A key event without text is named by its key code instead.
        Refuse(key->text().isEmpty() ? QString(QChar(key->key())) : key->text());
        return true;
    }
    Act(action);
    return true;
}

void TTreeCustomEditor::Refuse(const QString& character)
{
    // What the box would hold with the character typed.
    QString typed = text();
    // Typed characters replace a selection: x typed into 12 gives 1x2 with the cursor after the 1,
    // but just x with everything selected.
    if (hasSelectedText())
        typed.replace(selectionStart(), selectedText().size(), character);
    else
        typed.insert(cursorPosition(), character);
    const TTreeModel* model = m_view ? m_view->GetTreeModel() : nullptr;
    // Only format objects word their own refusal; for others, or without a view or model, a
    // general text is used.
    const auto* object = model ? dynamic_cast<const TCustomFormatTreeObject*>(model->ObjectAt(m_index)) : nullptr;
    // The message box takes the focus for a while; the edit goes on.
    m_applying = true;
    ShowWarning(object ? object->GetRefusedEditText(typed, m_index.column())
                       : RefusedNumberText(QString(), typed, QString(), QString()));
    m_applying = false;
    // The value stays: the box shows it again, all selected.
    if (m_index.isValid())
        setText(m_index.data(Qt::EditRole).toString());
    selectAll();
}

void TTreeCustomEditor::Act(TEditorKeyAction action)
{
    switch (action) {
    case TEditorKeyAction::ToEditBox:
    case TEditorKeyAction::Refuse:
        break;
    case TEditorKeyAction::Cancel:
        CancelEdit();
        break;
    case TEditorKeyAction::Apply:
        // The editor stays open, ready for another value.
        ApplyText();
        break;
    case TEditorKeyAction::ApplyAndClose:
        // Handed back exactly once: the cancel that follows takes nothing.
        ApplyText();
        CancelEdit();
        break;
    case TEditorKeyAction::NextCell:
    case TEditorKeyAction::PreviousCell:
    case TEditorKeyAction::NextNode:
    case TEditorKeyAction::PreviousNode:
        // The edit is not stopped here; the view receives the editor and the direction, and
        // carries out the move.
        if (m_view)
            m_view->MoveEditing(this, action);
        break;
    }
}

void TTreeValueEditor::ApplyText()
{
    if (!m_index.isValid())
        return;
    // An index gives only const access to its model, but setData needs a mutable one.
    auto* model = const_cast<QAbstractItemModel*>(m_index.model());
    m_applying = true;
    // Kept for the comparison below, which must be with what was handed over.
    const QString typed = text();
    model->setData(m_index, typed, Qt::EditRole);
    m_applying = false;
    // When the box may stay open after Enter, it takes over the value as the model now displays
    // it, which can differ from the typed text. The index is tested again because the write comes
    // in between.
    if (m_applyOnEnter && m_index.isValid()) {
        const QString shown = m_index.data(Qt::DisplayRole).toString();
        if (shown != typed)
            setText(shown);
        selectAll();
    }
}

} // namespace qy
