#pragma once
// T_DateSequenceEditorForm: the modal editor of a date sequence
// (TDateArrayTreeObject). The memo shows one entry per line ("dd/mm/yyyy"
// or "dd/mm/yyyy,value"); "Update" hands the lines back to the node, which
// parses them and warns about entries it cannot read; "Cancel", Escape and
// the close button hand nothing back. Blank lines are left out.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qy {

class TDateArrayTreeObject;

class T_DateSequenceEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit T_DateSequenceEditorForm(QWidget* parent = nullptr);

    // The node to edit; it must outlive the modal run.
    void SetDateArray(TDateArrayTreeObject* node) { m_node = node; }
    // True when "Update" closed the editor.
    bool GetUpdated() const { return m_updated; }

    QPlainTextEdit* DateStrings() const { return m_memo; }
    QPushButton* UpdateButton() const { return m_update; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateClicked();

    TDateArrayTreeObject* m_node = nullptr;
    bool m_updated = false;
    QPlainTextEdit* m_memo;
    QPushButton* m_update;
    QPushButton* m_cancel;
};

} // namespace qy
