// Self-verification in the main window: the title panel that stands over the
// input trees while the verification project is current (its "Close" leaves
// the verification mode), the commands of Tools > Verification, and the run
// that the "Verify At Startup" tick asks for once the program has started.

#include "MainForm.h"

#include "core/Tools.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qy {

void T_MainForm::BuildVerificationPanel(QVBoxLayout* layout)
{
    m_verificationPanel = new QWidget(m_inputPanel);
    m_verificationPanel->setObjectName(QStringLiteral("VerificationTitlePanel"));
    m_verificationPanel->setAutoFillBackground(true);
    QPalette face = m_verificationPanel->palette();
    // The program's blue behind white text: the mode is not missed.
    face.setColor(QPalette::Window, QColor(0, 128, 255));
    face.setColor(QPalette::WindowText, Qt::white);
    m_verificationPanel->setPalette(face);
    auto* row = new QHBoxLayout(m_verificationPanel);
    row->setContentsMargins(6, 3, 3, 3);
    m_verificationLabel = new QLabel(m_verificationPanel);
    m_verificationLabel->setObjectName(QStringLiteral("VerificationProjectName"));
    m_verificationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_verificationLabel->font();
    bold.setBold(true);
    m_verificationLabel->setFont(bold);
    row->addWidget(m_verificationLabel, 1);
    m_verificationClose = new QPushButton(QStringLiteral("Close"), m_verificationPanel);
    m_verificationClose->setObjectName(QStringLiteral("bCloseVerification"));
    m_verificationClose->setToolTip(QStringLiteral("Leave the verification mode: the project shows again"));
    row->addWidget(m_verificationClose);
    connect(m_verificationClose, &QPushButton::clicked, this, [this] {
        if (!m_program)
            return;
        m_verificationPanel->hide();
        m_program->LeaveVerificationMode();
        if (m_program->GetCurrentProject())
            ShowProjectWorkspace();
        else
            ShowStartPanel();
        UpdateCommandStates();
    });
    m_verificationPanel->hide();
    layout->addWidget(m_verificationPanel);
}

void T_MainForm::SetVerificationProjectName(const QString& text)
{
    m_verificationLabel->setText(text);
    UpdateVerificationPanel();
}

void T_MainForm::UpdateVerificationPanel()
{
    if (!m_verificationPanel)
        return;
    const bool verifying = m_program && m_program->IsVerificationProjectCurrent();
    if (verifying) {
        // A new verification project has no file yet: it is named after the verification project file.
        TQuillabyProject* project = m_program->GetVerificationProject();
        const QString file = project->GetFileName().isEmpty() ? m_program->GetVerificationProjectFile()
                                                              : project->GetFileName();
        m_verificationLabel->setText(QStringLiteral("Verification Project : <") + NativeFilePath(file) +
                                     QLatin1Char('>'));
        // The whole path also where a narrow panel cuts it.
        m_verificationLabel->setToolTip(m_verificationLabel->text());
    }
    m_verificationPanel->setVisible(verifying);
}

bool T_MainForm::ToggleValidateAtStartup()
{
    QAction* tick = GetAction(QStringLiteral("aValidateAtStartup"));
    if (!tick)
        return false;
    tick->setChecked(!tick->isChecked());
    return tick->isChecked();
}

void T_MainForm::RunVerificationCommand(const QString& name)
{
    if (name == QLatin1String("aValidateAtStartup")) {
        // The click has turned the tick already; the program manager turns it
        // and writes the setting, so the click's turn is taken back first.
        if (QAction* tick = GetAction(name)) {
            const QSignalBlocker block(tick);
            tick->setChecked(!tick->isChecked());
        }
        m_program->ChangeValidateAtStartup();
        return;
    }
    if (name == QLatin1String("aSetupVerificationProject"))
        m_program->SetupVerificationProject();
    else if (name == QLatin1String("miSelectVerificationProject"))
        m_program->SelectVerificationProject();
    else if (name == QLatin1String("aRunVerification"))
        m_program->RunVerification();
    // Opened from the start panel, the verification project needs the workspace.
    if (m_program->GetCurrentProject())
        ShowProjectWorkspace();
}

void T_MainForm::VerifyAtStartup()
{
    if (QAction* tick = GetAction(QStringLiteral("aValidateAtStartup")))
        tick->setChecked(m_program->GetValidateAtStartup());
    // Without a verification project file there is nothing to verify, and
    // nothing to ask at start.
    const QString file = m_program->GetVerificationProjectFile();
    if (!m_program->GetValidateAtStartup() || file.isEmpty() ||
        !QFileInfo(GetAbsoluteFilePath(m_program->GetProgramDirectory(), m_program->GetProgramDirectoryMacro(), file))
             .isFile())
        return;
    RunVerificationCommand(QStringLiteral("aRunVerification"));
    UpdateCommandStates();
}

} // namespace qy
