/*
 * Lets the user edit a node's date sequence as plain text lines in a dialog. The node is set
 * before the dialog is shown; showEvent then copies its lines into the memo, and UpdateClicked
 * passes the edited lines back. Parsing is left to the node, so the dialog itself does not check
 * the dates.
 */
#include "DateSequenceEditorForm.h"

#include "core/DateArrayTreeObject.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

T_DateSequenceEditorForm::T_DateSequenceEditorForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Date Sequences"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Date Sequences"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0, 128, 255));
    title->setPalette(titlePalette);
    layout->addWidget(title);
    auto* note = new QLabel(QStringLiteral("(Note: use format dd/mm/yyyy ,value*)  *if req"), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DateStrings"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memo, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_update = buttons->addButton(QStringLiteral("Update"), QDialogButtonBox::AcceptRole);
    m_update->setObjectName(QStringLiteral("bCreate"));
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    layout->addWidget(buttons);
    // Connected to a slot of its own rather than to accept(), because the lines must reach the
    // node before the dialog closes.
    connect(m_update, &QPushButton::clicked, this, &T_DateSequenceEditorForm::UpdateClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_updated = false;
        reject();
    });

    // Sizes are meant for 96 dpi: at 144 dpi the scale is 1.5 and the dialog opens at 402 by 822.
    const double scale = logicalDpiX() / 96.0;
    resize(static_cast<int>(268 * scale), static_cast<int>(548 * scale));
}

void T_DateSequenceEditorForm::showEvent(QShowEvent* event)
{
    // The memo is refilled from the node before the dialog appears, replacing text left from an
    // earlier showing. Without a node it is left as it is.
    if (m_node)
        m_memo->setPlainText(m_node->GetEditorLines().join(QLatin1Char('\n')));
    QDialog::showEvent(event);
}

void T_DateSequenceEditorForm::UpdateClicked()
{
    if (m_node) {
        QStringList lines;
        // Trimming serves just the blank test; a kept line goes to the node with its spaces.
        for (const QString& line : m_memo->toPlainText().split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line;
        m_node->SetEditorLines(lines);
    }
    // Set before accept(), which ends the modal run, so the caller finds it ready.
    m_updated = true;
    accept();
}

} // namespace qy
