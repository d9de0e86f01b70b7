// The main window's closing: the questions asked before it closes.

#include "MainForm.h"

#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <QCloseEvent>
#include <QMessageBox>

namespace qy {

bool T_MainForm::FormCloseQuery()
{
    // Yes closes only once the project is saved: a save that failed (the
    // user has been told why) or was not given a name keeps the window and
    // the edits. No drops the project's own edits, but each modified
    // template, a file other projects share, is asked about first.
    struct TSlot
    {
        TQuillabyProject* project;
        const char* question;
        bool (TProgramManager::*save)();
    };
    const TSlot asked[] = {
        {m_program->GetNormalProject(), "Do you wish to save your \"project\" before exiting?",
         &TProgramManager::SaveNormalProject},
        {m_program->GetVerificationProject(),
         "Also.... your verification project has been updated, do you wish to save this before exiting?",
         &TProgramManager::SaveVerificationProject},
    };
    for (const TSlot& slot : asked) {
        if (!slot.project)
            continue;
        const auto answer = QMessageBox::question(this, windowTitle(), QString::fromUtf8(slot.question),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                  QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return false;
        const bool kept = answer == QMessageBox::Yes ? (m_program->*slot.save)()
                                                     : m_program->OfferToSaveTemplates(slot.project);
        if (!kept)
            return false;
    }
    return true;
}

void T_MainForm::closeEvent(QCloseEvent* event)
{
    if (m_startupFailed || !m_program || m_closing) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    event->accept();
}

} // namespace qy
