#pragma once
// Which simulations use which template: every template of the project's
// data folders keeps the names of the simulations linked to it, ticked ones
// in its active list and the others in its inactive list. The lists are
// rebuilt from the simulations' links whenever the project changes.

namespace qy {

class TQuillabyProject;

// Empties both lists of every template in the project's data folders, then
// lets every simulation of the project register with its linked templates.
void UpdateTemplateConnections(TQuillabyProject& project);

} // namespace qy
