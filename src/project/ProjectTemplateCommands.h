#pragma once
// The project's template commands as the menus offer them, decided without
// a window: which folders make a new template, which take template files,
// and the category index each is removed by (TProgramManager::RemoveTemplates);
// the open dialog's title and filter for a folder's files; and a new batch
// configuration with the format the user chose.

#include "project/QuillabyProject.h"

#include <QString>
#include <vector>

namespace qy {

struct TFolderTemplateCommand
{
    TProjectFolder folder;
    // The category of TProgramManager::RemoveTemplates; -1 when the folder has none.
    int removalIndex = -1;
    // Whether "New" makes an empty template in the folder (its entries come
    // from files or from the project file otherwise).
    bool makesNew = true;
};

// In menu order: climate data, imported data, then the template folders.
const std::vector<TFolderTemplateCommand>& TemplateCommands();

// The crop models a new crop template is made with (AddNewTemplate's `cropModel`).
struct TCropModelChoice
{
    int model;
    QString caption;
};
const std::vector<TCropModelChoice>& CropModelChoices();

// "Select a <category>Data file to open..." (the category runs into "Data").
QString LoadTemplateDialogTitle(const TDataContainerTreeObject& folder);
// A folder's filter ("Text|*.a;*.b|All Files (*.*)|*.*") as an open dialog
// takes it ("Text (*.a *.b);;All Files (*.*) (*.*)"); empty gives every file.
QString OpenDialogFilter(const QString& folderFilter);

// A new batch configuration with the preset of the chosen format (the batch
// format dialog's code) and its default output folder; nothing for the
// cancel code 25. The input views are refreshed. Every new configuration is
// made here: the batch page's add button asks for the format and calls it.
TCustomContainerTreeObject* AddNewBatchConfiguration(TQuillabyProject& project, int formatChoice);

} // namespace qy
