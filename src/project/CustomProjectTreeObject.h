#pragma once
// TCustomProjectTreeObject: the generic root of a project tree. It holds the
// project's details (name, company, contact, map and logo), its creation
// attributes and its file name, and writes the whole tree into one XML file
// and reads it back. TQuillabyProject derives from it and adds the folders.
//
// Saving is atomic: the document is written to a temporary file that
// replaces the project file only when everything was written; a failure is
// reported, leaves the old file and the modified flag as they were, and
// returns false. A project that was read only in part is not saved over the
// file it came from unless the user agrees (headless: never).

#include "core/CaptionTreeObjects.h"
#include "core/ContainerTreeObject.h"
#include "core/FileTreeObject.h"
#include "project/MapTreeObject.h"
#include "project/ProjectInterfaces.h"

#include <optional>

namespace qy {

class TSimulationObject;

// The current user, for the creation attributes.
struct TUserDetails
{
    QString name;
    QString organisation;
    QString email;
};

class TCustomProjectTreeObject : public TCustomContainerTreeObject
{
public:
    // `services` is the program manager (or a stand-in) that gives the
    // folders and the file manager; null: none.
    explicit TCustomProjectTreeObject(IProjectServices* services = nullptr);
    ~TCustomProjectTreeObject() override;

    // ---- File and attributes -------------------------------------------------------
    const QString& GetFileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }
    const QString& GetModifiedBy() const { return m_modifiedByUser; }
    void SetModifiedBy(const QString& s) { m_modifiedByUser = s; }
    const QString& GetCreatedBy() const { return m_createdBy; }
    const QString& GetCreationDate() const { return m_creationDate; }
    const QString& GetContactDetails() const { return m_contactDetails; }
    // Stamps "CreationDate" with now ("dd/mm/yyyy hh/nn/ss"), and "CreatedBy"
    // and "ContactDetails" from the user ("Unknown Author", "Unknown Contact
    // Details" without one).
    void SetCreationDetails(const std::optional<TUserDetails>& user);

    // ---- Detail nodes ------------------------------------------------------------------
    TTextTreeObject* GetNameNode() const { return m_nameNode; }
    TTextTreeObject* GetCompanyNameNode() const { return m_companyNode; }
    TTextTreeObject* GetContactDetailsNode() const { return m_contactNode; }
    TMapTreeObject* GetMapNode() const { return m_mapNode; }
    TFileTreeObject* GetLogoNode() const { return m_logoNode; }

    QString GetProgramDirectory() const;
    QString GetProgramDirectoryMacro() const;
    IProjectServices* GetServices() const { return m_services; }
    // The prompt through which this project asks the user: its program's.
    IProjectPrompt& Prompt() const { return PromptOf(m_services); }
    // A stored path expanded with the program directory and its macro, ready to open.
    QString ExpandPath(const QString& storedPath) const;
    // A path stored in the project, expanded, and when relative taken from
    // the folder of the project file (of the user's data folder while the
    // project has no file yet); cleaned, absolute.
    QString ResolveProjectPath(const QString& storedPath) const;
    // The folder for the project's work files named `name` ("Batch",
    // "Sensitivity Analyses"): beside the project file when the project has
    // one in a folder the user may write to, else in the user's data folder.
    QString GetWorkFolder(const QString& name) const;
    QString GetUserDataDirectory() const;
    QString GetSettingsFilePath() const;

    int GetStationBoxWidth() const { return m_stationBoxWidth; }
    void SetStationBoxWidth(int w) { m_stationBoxWidth = w; }
    int GetStationBoxHeight() const { return m_stationBoxHeight; }
    void SetStationBoxHeight(int h) { m_stationBoxHeight = h; }

    // Records the logo file when it exists.
    void LoadLogo(const QString& path);
    void LoadLogoFromNode();

    // ---- Reading and writing -------------------------------------------------------------
    // Reads the creation attributes and detail nodes only.
    virtual bool LoadFromFile(const QString& path);
    // Writes the project file to the file name.
    virtual bool SaveToFile();
    // The creation attributes and the detail nodes.
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

    // True when the last reading met a failure and kept only what it had read.
    bool IsPartlyLoaded() const { return m_partlyLoaded; }
    // Whether the project holds edits that are not in its file: set by the
    // change notices and the window's edits, cleared by a save and once an
    // opening has ended.
    bool HasUnsavedChanges() const { return m_unsavedChanges; }
    void SetUnsavedChanges(bool on) { m_unsavedChanges = on; }
    // Why the last OpenDocument refused the file it was given (not a
    // regular file, unreadable), naming it; empty otherwise.
    const QString& GetOpenProblem() const { return m_openProblem; }
    // The last OpenDocument found no memory for the file or its tree.
    bool GetOpenRanOutOfMemory() const { return m_openOutOfMemory; }

    // ---- Hooks -----------------------------------------------------------------------------
    // The change hook: every edit that affects results ends here.
    virtual void NotifyProjectChanged();
    // The simulation with this identifier; none in the base.
    virtual TSimulationObject* GetSimulationByID(int id);

protected:
    // Makes the five detail nodes.
    virtual void CreateParameters();
    // Opens the document; false (reported) when the file is missing or unreadable.
    bool OpenDocument(const QString& path, pugi::xml_document& document);
    // The project is read from the document of the file at `path`, opened by its caller.
    void NoteReadFrom(const QString& path);
    // Marks the current writing failed (SaveToFile then keeps the old file).
    void SetWriteFailed() { m_writeFailed = true; }
    void SetPartlyLoaded(bool partly) { m_partlyLoaded = partly; }
    static void Report(const QString& function, const QString& message);

    IProjectServices* m_services;

private:
    int m_stationBoxWidth = 200;
    int m_stationBoxHeight = 120;
    QString m_modifiedByUser;
    QString m_fileName;
    // The five detail nodes belong to the project's child list.
    TTextTreeObject* m_nameNode = nullptr;
    TTextTreeObject* m_companyNode = nullptr;
    TTextTreeObject* m_contactNode = nullptr;
    TMapTreeObject* m_mapNode = nullptr;
    TFileTreeObject* m_logoNode = nullptr;
    QString m_createdBy;
    QString m_creationDate;
    QString m_contactDetails;
    bool m_partlyLoaded = false;
    QString m_readFrom; // the expanded path the project was last read from
    QString m_openProblem;
    bool m_openOutOfMemory = false;
    bool m_writeFailed = false;
    bool m_unsavedChanges = false;
};

} // namespace qy
