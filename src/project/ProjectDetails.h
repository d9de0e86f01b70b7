#pragma once
// The three texts that name a project and its maker (the project's name, the
// company's name and the web-site address), the map file its analyses draw
// their map from ("Map Filename"), and what the project dialog
// shows for each of its two uses: naming a new project (normal or
// verification) and changing the settings of the current one. The dialog
// only collects the texts; the program manager stores them in the project.

#include <QString>

namespace qy {

struct TProjectDetails
{
    QString name;
    QString company;
    QString website;
    // The project's map file as stored (empty: no map view); offered only
    // for the current project's settings.
    QString mapFileName;
};

struct TProjectDetailsRequest
{
    // The verification look (its own title and colours).
    bool validation = false;
    // The text of the confirming button.
    QString createButtonText;
    // What the edit boxes start with.
    TProjectDetails details;
    // Whether the "Map Filename" field shows, and the folder its browse
    // button starts in (the project's).
    bool offerMap = false;
    QString projectFolder;
};

// The file filter of the map field's browse button and of the project's
// "Maps" folder.
inline constexpr const char* kMapFileFilter = "Map Files (*.geojson)|*.geojson|All Files(*.*)|*.*";

// The help topic the dialog's help button opens.
inline constexpr int kProjectDetailsHelpTopic = 1135;

// A new project: the name box starts with "My Island Home", the other two
// are empty, the button reads "Create Project".
TProjectDetailsRequest NewProjectRequest(bool validation);
// The current project's settings: the boxes hold its texts and its map file,
// the button reads "Update Settings"; always the normal look.
TProjectDetailsRequest ProjectSettingsRequest(const TProjectDetails& current, const QString& projectFolder = {});
// "Setup Validation Project" or "Project Setup".
QString ProjectDetailsTitle(bool validation);
// Whether the dialog may be confirmed: a project needs a name that is not blank.
bool CanConfirmProjectDetails(const TProjectDetails& details);

} // namespace qy
