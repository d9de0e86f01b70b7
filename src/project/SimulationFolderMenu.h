#pragma once
// The popup menu of a simulation folder's row, as data: tick or untick its
// simulations, rename, add a simulation, duplicate, link one template for
// all its simulations ("Set ... for Folder Contents", the templates grouped
// thirty to a submenu in long lists), their start and end years, delete.

#include "core/MenuModel.h"

#include <functional>
#include <vector>

namespace qy {

class TCustomContainerTreeObject;
class TCustomTreeObject;
class TQuillabyProject;

struct TSimulationFolderMenuContext
{
    TQuillabyProject* project = nullptr;
    TCustomContainerTreeObject* folder = nullptr;
    // "Rename Folder": the window edits the name in place.
    std::function<void()> rename;
    // "Delete Folder": the window asks and deletes.
    std::function<void(const std::vector<TCustomTreeObject*>&)> deleteFolder;
    // After a command changed the project.
    std::function<void()> changed;
};

std::vector<TMenuItem> BuildSimulationFolderMenu(const TSimulationFolderMenuContext& context);

// Gives every simulation in the folder (and in folders inside it) the year
// as its start (end) year; a year between 1 and 2999 is also ticked in use.
void SetStartYearOfContents(TCustomContainerTreeObject* folder, int year);
void SetEndYearOfContents(TCustomContainerTreeObject* folder, int year);

} // namespace qy
