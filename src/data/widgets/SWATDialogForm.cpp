/*
 * Builds the modal dialog that asks for a sub-system and a start year, and turns the typed texts
 * into the numbers its caller wants. The line edits hold the answer: the check box writes into the
 * sub-system field, typing there passes through TSWATFileModule::LimitSubSystemText, and the
 * getters convert the text only when asked. Choose runs the dialog and decides by m_refused, not
 * by the result of exec(), so the flag has to be set before the dialog closes.
 */
#include "SWATDialogForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace qy {

T_SWATDialogForm::T_SWATDialogForm(int systemCount, int subSystem, int startYear, QWidget* parent)
    : QDialog(parent), m_systemCount(systemCount)
{
    setObjectName(QStringLiteral("T_SWATDialogForm"));
    setWindowTitle(QStringLiteral("SWAT File Importer"));
    setModal(true);
    // The selector matches the object name set above, which keeps the border off the child
    // widgets; the two names must change together.
    setStyleSheet(QStringLiteral("#T_SWATDialogForm { background: white; border: 6px solid #0080FF; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    auto* title = new QLabel(QStringLiteral("SWAT File Importer"), this);
    title->setObjectName(QStringLiteral("MainCaption1"));
    title->setStyleSheet(QStringLiteral("color: #0080FF; font-size: 20px;"));
    layout->addWidget(title);

    auto* grid = new QGridLayout;
    m_subCaption = new QLabel(QStringLiteral("Enter the system no. (max ") + QString::number(systemCount) +
                                  QStringLiteral(")"),
                              this);
    m_subCaption->setObjectName(QStringLiteral("SubCaption1"));
    m_subSystem = new QLineEdit(subSystem < 0 ? QStringLiteral("ALL") : QString::number(subSystem), this);
    m_subSystem->setObjectName(QStringLiteral("SubSystem"));
    m_all = new QCheckBox(QStringLiteral("All"), this);
    m_all->setObjectName(QStringLiteral("cbAll"));
    // Done before toggled is connected below, so the handler does not overwrite the text just
    // given to the field.
    m_all->setChecked(subSystem < 0);
    auto* yearCaption = new QLabel(QStringLiteral("Enter the Start Year"), this);
    yearCaption->setObjectName(QStringLiteral("Label1"));
    m_startYear = new QLineEdit(QString::number(startYear), this);
    m_startYear->setObjectName(QStringLiteral("StartYear"));
    grid->addWidget(m_subCaption, 0, 0);
    grid->addWidget(m_subSystem, 0, 1);
    grid->addWidget(m_all, 0, 2);
    grid->addWidget(yearCaption, 1, 0);
    grid->addWidget(m_startYear, 1, 1);
    layout->addLayout(grid);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto button = [this, row](const QString& text, const QString& name, const char* colour) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        b->setStyleSheet(QStringLiteral("QToolButton { color: white; background: %1; border: none; "
                                        "padding: 4px 16px; border-radius: 3px; }")
                             .arg(QLatin1String(colour)));
        row->addWidget(b);
        return b;
    };
    m_ok = button(QStringLiteral("Ok"), QStringLiteral("bOk"), "#0080FF");
    m_cancel = button(QStringLiteral("Cancel"), QStringLiteral("bCancel"), "#D03030");
    layout->addLayout(row);

    connect(m_ok, &QToolButton::clicked, this, [this] {
        m_refused = false;
        accept();
    });
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        m_refused = true;
        QDialog::reject();
    });
    connect(m_all, &QCheckBox::toggled, this, [this](bool all) {
        // Clearing the box puts 1 in the field, whatever number stood there before it was ticked.
        // setText() does not emit textEdited, so the limiting below does not run for this text.
        m_subSystem->setText(all ? QStringLiteral("All") : QStringLiteral("1"));
    });
    connect(m_subSystem, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString limited = TSWATFileModule::LimitSubSystemText(text, m_systemCount, m_all->isChecked());
        // Written back only when it differs, because setText() moves the cursor to the end and
        // would disturb typing in the middle of the text.
        if (limited != text) {
            const QSignalBlocker block(m_subSystem);
            m_subSystem->setText(limited);
        }
    });
}

int T_SWATDialogForm::GetSubSystem() const
{
    return TSWATFileModule::SubSystemFromText(m_subSystem->text());
}

int T_SWATDialogForm::GetStartYear() const
{
    return TSWATFileModule::StartYearFromText(m_startYear->text());
}

// Qt sends both Escape and the closing of a visible dialog through this virtual method, so one
// override catches them. The Cancel handler calls the base version directly.
void T_SWATDialogForm::reject()
{
    // Closing the window (or Escape) counts as accepting; only Cancel refuses.
    if (m_refused) {
        QDialog::reject();
        return;
    }
    accept();
}

bool TSWATDialogChoice::Choose(int systemCount, int& subSystem, int& startYear)
{
    // The caller's values become the starting texts: -1 shows "ALL" with the box ticked, 3 shows
    // "3" with it clear.
    T_SWATDialogForm dialog(systemCount, subSystem, startYear, m_parent);
    dialog.exec();
    if (dialog.IsRefused())
        return false;
    // Reached only on acceptance; a refusal leaves both of the caller's values as they were.
    subSystem = dialog.GetSubSystem();
    startYear = dialog.GetStartYear();
    return true;
}

} // namespace qy
