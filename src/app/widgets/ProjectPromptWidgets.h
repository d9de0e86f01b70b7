#pragma once
// TWidgetProjectPrompt: the project's questions as windows: whether to save
// a modified template, Yes/No questions, the save and open dialogs of project
// files and the question before a file is replaced. The program installs it on the windowed road;
// questions it does not answer here keep their headless answers. Asked
// off the main thread, it answers as the headless prompt does.

#include "project/ProjectInterfaces.h"

namespace qy {

class TWidgetProjectPrompt : public THeadlessProjectPrompt
{
public:
    // The warning box with Yes, No and All (object name
    // "SaveModifiedTemplate"); Escape and the close button answer No.
    TSaveAnswer AskSaveModifiedTemplate(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    // "Save Quillaby project as...", starting in the folder.
    QString ChooseProjectSaveName(const QString& startFolder) override;
    QString ChooseProjectFile(const QString& title, const QString& startFolder) override;
    bool ConfirmOverwriteProject(const QString& path) override;
};

} // namespace qy
