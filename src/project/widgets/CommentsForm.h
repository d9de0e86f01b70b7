#pragma once
// T_CommentsForm: the modal editor of an object's free-text comments, with
// Update, Cancel, Clear and the user/date stamp (added once a day). It knows
// nothing of tree objects: the caller hands it the texts and reads the
// comments back when it was accepted. Escape and closing mean Cancel.

#include "FramedDialog.h"

#include <QDate>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qy {

class TCustomFormatTreeObject;

class T_CommentsForm : public TFramedDialog
{
    Q_OBJECT
public:
    explicit T_CommentsForm(QWidget* parent = nullptr);

    void SetComments(const QString& text);
    QString GetComments() const;
    void SetUserName(const QString& name) { m_userName = name; }
    const QString& GetUserName() const { return m_userName; }
    // Names the object above the memo; call it after SetComments.
    void SetObjectName(const QString& name);
    bool GetAccepted() const { return result() == QDialog::Accepted; }
    // The stamp before the comments (the button "Insert User/Date Information").
    void InsertStamp();

    // Today's date for the stamp (replaced by tests).
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    QLabel* GetParameterLabel() const { return m_label; }
    QPlainTextEdit* GetMemo() const { return m_memo; }

    // Edits the object's comments in a form; true when they were changed
    // (the object is then marked modified).
    static bool EditComments(TCustomFormatTreeObject& object, QWidget* parent = nullptr);

private:
    QString m_userName;
    QLabel* m_label = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace qy
