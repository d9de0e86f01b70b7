#pragma once
// TProjectFile: a project's file, read and written. It reads the project
// file in numbered steps that drive the load-status window (the details,
// each folder in the order of the file, the filter settings of the input
// parameters, the work entries do once all is read, the repair of
// duplicate simulation identifiers) and writes the folders, the filter
// settings and the last sensitivity set-up after the project's details.
//
// It owns the last sensitivity set-up record (the sensitivity subsystem's
// when it is part of the program, else the element kept as read) and the
// reason the last load or package import failed. It borrows the project it
// is part of: its tree, folders and simulation list, the marks a reading
// or writing leaves on it (IProjectOwnState) and its template library (the
// factories, and the templates offered for saving).

#include "project/ProjectLoadStatus.h"

#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace qy {

class IProjectOwnState;
class ISensitivitySetupRecord;
class TProjectTemplateLibrary;
class TQuillabyProject;
enum class TProjectFolder;

// Makes every "href" that names an existing file relative to the project's
// folder absolute (see the project reader).
void ResolveRelativeFilePaths(pugi::xml_document& document, const QString& projectFolder);

// Whether the document's root element is a project's.
bool IsProjectDocument(const pugi::xml_document& document);

// Reads the file at `path` (which exists) into the document; empty when it
// is a project's, else why it cannot be opened as one (the user's message).
QString ReadProjectDocument(const QString& path, pugi::xml_document& document);

class TProjectFile
{
public:
    TProjectFile(TQuillabyProject& project, IProjectOwnState& own, TProjectTemplateLibrary& templates);
    ~TProjectFile();
    TProjectFile(const TProjectFile&) = delete;
    TProjectFile& operator=(const TProjectFile&) = delete;

    // ---- Reading (see TQuillabyProject) ----------------------------------------------------
    bool LoadFromFile(TProjectLoadStatus* status, const QString& path, bool loadFiles);
    // Reads the project from the document of its file at `path`, read by
    // ReadProjectDocument. With loadFiles, links to files that are not
    // there are looked for where the project has moved (ProjectLinks.h).
    // False when memory ran out on the way: the project is then only partly read.
    bool LoadFromDocument(TProjectLoadStatus* status, const QString& path, pugi::xml_document& document,
                          bool loadFiles);
    void ExtractProjectFromXML(TProjectLoadStatus* status, pugi::xml_document& document,
                               pugi::xml_node projectElement, bool loadFiles);
    void ReadParameterFilterSettings(pugi::xml_node projectElement);

    // ---- Writing ---------------------------------------------------------------------------
    // Everything after the project's details: the folders, the filter
    // settings and the last sensitivity set-up; then offers to save the
    // modified templates.
    void WriteContents(pugi::xml_document& document, pugi::xml_node projectElement);
    void WriteParameterFilterSettings(pugi::xml_node projectElement);

    ISensitivitySetupRecord* GetLastSensitivitySetup() const { return m_lastSetup.get(); }
    // Why the last load or package import failed; empty when it did not.
    const QString& GetLastError() const { return m_lastError; }
    void SetLastError(const QString& reason) { m_lastError = reason; }
    // The message that names the files the last load could not find, with
    // where they were looked for; empty when every file was found.
    const QString& GetMissingFilesMessage() const { return m_missingFiles; }

private:
    // Reads one folder element; false when the element was there and its
    // reading failed.
    bool ReadFolder(TProjectLoadStatus* status, pugi::xml_document& document, pugi::xml_node projectElement,
                    TProjectFolder folder, bool loadFiles);

    TQuillabyProject& m_project;
    IProjectOwnState& m_own;
    TProjectTemplateLibrary& m_templates;
    std::unique_ptr<ISensitivitySetupRecord> m_lastSetup;
    QString m_lastError;
    QString m_missingFiles;
};

} // namespace qy
