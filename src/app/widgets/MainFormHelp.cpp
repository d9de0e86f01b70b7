// The main window's help (the shipped HTML help in the program's own help
// window, at the topic asked for) and where its file dialogs start.

#include "app/MainWindowRules.h"
#include "app/widgets/HelpWindow.h"
#include "app/widgets/MainForm.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace qy {

void T_MainForm::ShowHelpContext(int topic)
{
    try {
        const QString path = HelpFilePath(m_rootDirectory);
        if (!QFileInfo::exists(path)) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The help file %1 was not found.").arg(QDir::toNativeSeparators(path)));
            return;
        }
        if (!m_helpWindow)
            m_helpWindow = new T_HelpWindow(this);
        if (!m_helpWindow->ShowTopic(path, topic))
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The help file %1 could not be opened.")
                                     .arg(QDir::toNativeSeparators(path)));
    } catch (...) {
        ReportError(QStringLiteral("ShowHelpContext"));
    }
}

T_HelpWindow* T_MainForm::GetHelpWindow() const
{
    return m_helpWindow.data();
}

QString T_MainForm::CurrentProjectFile() const
{
    const TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    return project ? project->ExpandPath(project->GetFileName()) : QString();
}

} // namespace qy
