#pragma once
// IProjectOwnState: what the parts of a project (its file, its template
// library, its edits) use of the project's own state beyond its public
// face: the engines held still before an edit, the opening of the project
// file's document, and the marks a reading or writing leaves on the
// project. The project gives it to the parts it makes; nobody else holds it.

#include <QString>
#include <pugixml.hpp>

namespace qy {

class IProjectOwnState
{
public:
    // Asks the program to stop what the engines do with the project; false refuses the edit.
    virtual bool QuiesceEngines() = 0;
    // Opens the document; false (reported) when the file is missing or unreadable.
    virtual bool OpenProjectDocument(const QString& path, pugi::xml_document& document) = 0;
    // The project is read from the document of the file at `path`.
    virtual void NoteProjectReadFrom(const QString& path) = 0;
    // The current writing failed (the save keeps the old file).
    virtual void MarkWriteFailed() = 0;
    // The last reading met a failure and kept only what it had read.
    virtual void MarkPartlyLoaded() = 0;
    // Reports a failure of the project's reading or writing in the error window.
    virtual void ReportProjectError(const QString& function, const QString& message) = 0;

protected:
    ~IProjectOwnState() = default;
};

} // namespace qy
