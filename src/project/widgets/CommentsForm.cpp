/*
 * Builds the comments editor and runs it for a tree object. EditComments copies the object's
 * comments into the memo, shows the form modally and writes the memo back only when it was
 * accepted with a changed text. Until then every edit, including Clear and the stamp, touches the
 * memo alone, so Cancel needs no undoing.
 */
#include "CommentsForm.h"

#include "core/FormatTreeObject.h"
#include "project/CommentsText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

T_CommentsForm::T_CommentsForm(QWidget* parent) : TFramedDialog(parent, 632, 352)
{
    setObjectName(QStringLiteral("T_CommentsForm"));
    setWindowTitle(QStringLiteral("Comments Editor"));
    auto* layout = new QVBoxLayout(this);
    const int margin = Scaled(22);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(MakeHeading(QStringLiteral("Comments Editor")));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("ParameterLabel"));
    layout->addWidget(m_label);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(Scaled(13));
    m_memo->setFont(font);
    m_memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: lime; }"));
    layout->addWidget(m_memo, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* update = buttons->addButton(QStringLiteral("Update"), QDialogButtonBox::AcceptRole);
    update->setObjectName(QStringLiteral("bCreate"));
    StyleCommandButton(update, "#2e9e44");
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    StyleCommandButton(cancel, "#d13438");
    QPushButton* clear = buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("bRemoveComments"));
    StyleCommandButton(clear, "#800000");
    QPushButton* stamp =
        buttons->addButton(QStringLiteral("Insert User/Date Information"), QDialogButtonBox::ActionRole);
    stamp->setObjectName(QStringLiteral("bInsertDateTimeStamp"));
    // The button box turns the accept and reject roles into these two signals. The reset and
    // action roles close nothing, so Clear and the stamp button are connected by their own clicks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, m_memo, &QPlainTextEdit::clear);
    connect(stamp, &QPushButton::clicked, this, &T_CommentsForm::InsertStamp);
    layout->addWidget(buttons);
    m_memo->setFocus();
}

void T_CommentsForm::SetComments(const QString& text)
{
    m_memo->setPlainText(text);
}

QString T_CommentsForm::GetComments() const
{
    return m_memo->toPlainText();
}

void T_CommentsForm::SetObjectName(const QString& name)
{
    // The heading is made from the memo's text at the moment of the call and does not follow later
    // typing.
    m_label->setText(CommentsHeading(GetComments(), name));
}

void T_CommentsForm::InsertStamp()
{
    // A name of blanks counts as empty. The fallback is stored, so GetUserName returns it from
    // then on.
    if (m_userName.trimmed().isEmpty())
        m_userName = QStringLiteral("Anonomyous");
    const QString stamped = StampComments(GetComments(), m_userName, Today());
    // Setting the text resets the memo's cursor and undo history, so it is skipped when the stamp
    // adds nothing.
    if (stamped != GetComments())
        m_memo->setPlainText(stamped);
}

bool T_CommentsForm::EditComments(TCustomFormatTreeObject& object, QWidget* parent)
{
    T_CommentsForm form(parent);
    form.SetComments(object.GetComments());
    form.SetUserName(CurrentUserName());
    form.SetObjectName(object.GetName());
    // Pressing Update on an unchanged text counts as no edit, so the object is not marked modified
    // and the caller gets false, just as after Cancel.
    if (form.exec() != QDialog::Accepted || form.GetComments() == object.GetComments())
        return false;
    object.SetComments(form.GetComments());
    object.SetModified(true);
    return true;
}

} // namespace qy
