/*
 * Asks for one line of text and hands it back as typed. The caller sets the text before showing
 * the dialog and reads it after an accepted close.
 */
#include "YearEditDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

T_YearEditDialog::T_YearEditDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("T_YearEditDialog"));
    setWindowTitle(QStringLiteral("Enter Simulation Start Year"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(QStringLiteral("<default>"), this);
    m_edit->setObjectName(QStringLiteral("EditBox"));
    // Room for 24 digits in the current font: a digit 8 pixels wide gives a minimum of 192.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Button1"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    layout->addWidget(buttons);
    m_edit->selectAll();
    m_edit->setFocus();
}

void T_YearEditDialog::SetText(const QString& text)
{
    m_edit->setText(text);
    // With the whole text selected, the first key typed replaces it.
    m_edit->selectAll();
}

QString T_YearEditDialog::GetText() const
{
    // An untouched dialog returns its initial "<default>", so the caller must handle that text as
    // well as numbers.
    return m_edit->text();
}

} // namespace qy
