/*
 * Keeps the root of a project tree in step with its XML file. Loading opens and parses the file,
 * notes where it came from, then reads the attributes and the detail nodes; saving builds a new
 * document from the same members and replaces the file in one step. Two flags join these halves. A
 * failure while extracting marks the project as partly loaded, which makes a later save over the
 * same file ask first, and a failure while writing ends the save before the file is touched.
 * Changes leave through NotifyProjectChanged to the services.
 */
#include "CustomProjectTreeObject.h"

#include "project/ProjectLinks.h"

#include "core/AtomicFile.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "core/XmlFile.h"
#include "data/FileManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("CustomProjectTreeObject");
const QString kClass = QStringLiteral("TCustomProjectTreeObject");

// Reading and writing pair these names with their values by index, so a new attribute needs the
// same place here and in both value arrays, and the count of five changes in all of them.
const char* const kAttributeNames[5] = {"CreatedBy", "CreationDate", "ContactDetails", "ModifiedBy",
                                        "ModifiedDate"};
} // namespace

TCustomProjectTreeObject::TCustomProjectTreeObject(IProjectServices* services)
    : TCustomContainerTreeObject(nullptr, QStringLiteral("Project"), QStringLiteral("Project")),
      m_services(services)
{
    // A virtual call made during construction reaches this class's own version, not an override.
    // The nodes that a derived class adds have to be made from its own constructor.
    CreateParameters();
    m_stationBoxWidth = 200;
    m_stationBoxHeight = 120;
    // Stands in until a load or SetFileName gives the real path. While no file of this name
    // exists, ProjectFileFolder reports no folder, and relative paths resolve against the user's
    // data folder.
    m_fileName = GetProgramDirectory() + QStringLiteral("/NewProject");
}

TCustomProjectTreeObject::~TCustomProjectTreeObject()
{
    // The services are used once more here, so they must outlive the project. An exception that
    // left a destructor would end the program, hence the catch of everything.
    try {
        if (TFileManager* files = m_services ? m_services->GetFileManager() : nullptr)
            files->CloseAllFiles();
    } catch (...) {
        Report(QStringLiteral("~TCustomProjectTreeObject"),
               QStringLiteral("There was a serious error in the function ~TCustomProjectTreeObject"));
    }
}

void TCustomProjectTreeObject::Report(const QString& function, const QString& message)
{
    ReportError(kUnit, kClass, function, message);
}

void TCustomProjectTreeObject::CreateParameters()
{
    try {
        // AddChild returns the node it was given, and the members only point into the child list.
        // If one creation throws, its pointer and those after it stay null, which is why the other
        // methods test each node before using it.
        m_nameNode = AddChild(CreateTextTreeObject(this, QStringLiteral("Name"), QStringLiteral("Name")));
        m_companyNode =
            AddChild(CreateTextTreeObject(this, QStringLiteral("Company Name"), QStringLiteral("CompanyName")));
        m_contactNode = AddChild(
            CreateTextTreeObject(this, QStringLiteral("Contact Details"), QStringLiteral("CompanyDetails")));
        m_mapNode = AddChild(
            CreateMapTreeObject(this, QStringLiteral("Map Filename"), QString(), QStringLiteral("MapURI")));
        m_logoNode = AddChild(CreateFileTreeObject(this, QStringLiteral("Logo Filename"), QStringLiteral("LogoURI")));
    } catch (...) {
        Report(QStringLiteral("CreateParameters"),
               QStringLiteral("There was an error creating the custom project parameters."));
    }
}

QString TCustomProjectTreeObject::GetProgramDirectory() const
{
    return m_services ? m_services->GetProgramDirectory() : QString();
}

QString TCustomProjectTreeObject::GetProgramDirectoryMacro() const
{
    return m_services ? m_services->GetProgramDirectoryMacro() : kProgramFolderMacro;
}

QString TCustomProjectTreeObject::ExpandPath(const QString& storedPath) const
{
    return NativeFilePath(GetAbsoluteFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(), storedPath));
}

QString TCustomProjectTreeObject::GetUserDataDirectory() const
{
    return m_services ? m_services->GetUserDataDirectory() : QString();
}

QString TCustomProjectTreeObject::GetSettingsFilePath() const
{
    return m_services ? m_services->GetSettingsFilePath() : QString();
}

namespace {
// The folder of the project's file, empty while the file does not exist.
QString ProjectFileFolder(const TCustomProjectTreeObject& project)
{
    const QFileInfo file(project.ExpandPath(project.GetFileName()));
    return file.isFile() ? file.absolutePath() : QString();
}
} // namespace

QString TCustomProjectTreeObject::ResolveProjectPath(const QString& storedPath) const
{
    // An empty path stays empty instead of turning into the base folder itself. For example, if
    // the expansion leaves "maps/../soil.txt" relative and the project file lies in /work, the
    // result is /work/soil.txt.
    const QString path = ExpandPath(storedPath);
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path.isEmpty() ? path : QDir::cleanPath(path);
    // The bases are tried in this order: the folder of the project file, the user's data folder,
    // the current folder of the process. The result can therefore change once a new project has
    // been saved for the first time.
    QString base = ProjectFileFolder(*this);
    if (base.isEmpty())
        base = GetUserDataDirectory().isEmpty() ? QDir::currentPath() : GetUserDataDirectory();
    return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

QString TCustomProjectTreeObject::GetWorkFolder(const QString& name) const
{
    const QString folder = ProjectFileFolder(*this);
    // Only the path is put together; no folder is created. A project file in a folder without
    // write access sends its work files to the user's data folder, or to the program directory
    // when no such folder is known.
    if (!folder.isEmpty() && QFileInfo(folder).isWritable())
        return folder + QLatin1Char('/') + name;
    const QString user = GetUserDataDirectory().isEmpty() ? GetProgramDirectory() : GetUserDataDirectory();
    return user + QLatin1Char('/') + name;
}

void TCustomProjectTreeObject::SetCreationDetails(const std::optional<TUserDetails>& user)
{
    try {
        // In Qt's pattern MM is the month and mm the minutes. The time is parted by slashes as
        // well: 9 March 2024, 14:05:07 is stored as "09/03/2024 14/05/07".
        m_creationDate = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh/mm/ss"));
        if (user) {
            m_createdBy = user->name;
            // An organisation "Farm" and an address "a@b" give "Farm - a@b", and one of them alone
            // stands without the dash. When both are empty, the contact details held before are
            // kept.
            if (!user->organisation.isEmpty() && !user->email.isEmpty())
                m_contactDetails = user->organisation + QStringLiteral(" - ") + user->email;
            else if (!user->organisation.isEmpty())
                m_contactDetails = user->organisation;
            else if (!user->email.isEmpty())
                m_contactDetails = user->email;
        } else {
            m_createdBy = QStringLiteral("Unknown Author");
            m_contactDetails = QStringLiteral("Unknown Contact Details");
        }
    } catch (...) {
        Report(QStringLiteral("SetCreationDetails"),
               QStringLiteral("An error has occurred while updating the creation details for the project."));
    }
}

void TCustomProjectTreeObject::LoadLogo(const QString& path)
{
    try {
        // The path is made absolute to look for the file, then turned back into its stored form
        // with the program directory and its macro. A file that is not there leaves the node's
        // reference as it was.
        const QString expanded = GetAbsoluteFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(), path);
        if (QFileInfo::exists(NativeFilePath(expanded)) && m_logoNode)
            m_logoNode->SetFileName(
                GetRelativeFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(), expanded));
    } catch (...) {
        Report(QStringLiteral("LoadLogo"),
               QStringLiteral("An error has occurred while upding the project logo in the project module."));
    }
}

void TCustomProjectTreeObject::LoadLogoFromNode()
{
    try {
        // Sends the node's own reference through LoadLogo, which rewrites it in the stored form
        // when the file exists.
        if (m_logoNode)
            LoadLogo(m_logoNode->GetFileName());
    } catch (...) {
        Report(QStringLiteral("LoadLogoFromNode"),
               QStringLiteral("There was an error loading the logo in the project loading sequence."));
    }
}

bool TCustomProjectTreeObject::OpenDocument(const QString& path, pugi::xml_document& document)
{
    const QString native = NativeFilePath(path);
    // Cleared at each attempt, so that the two getters speak of this file and not of one refused
    // earlier.
    m_openProblem.clear();
    m_openOutOfMemory = false;
    // A missing file, and further down one that does not parse, is told to the user here and
    // leaves the problem text empty. The two refusals between them keep the text for the caller.
    if (!QFileInfo::exists(native)) {
        Notifier().ShowMessage(TMessageKind::Information,
                               QStringLiteral("There was an error reading in the file \"") + path +
                                   QStringLiteral("\". The file could not be found!"));
        return false;
    }
    // The default flags of pugixml leave the XML declaration out of the tree, so it is asked for
    // separately.
    const TXmlFileRead read = LoadXmlFile(document, native, pugi::parse_default | pugi::parse_declaration);
    m_openOutOfMemory = read.outOfMemory;
    // Tested before the other outcomes and shown to nobody here; the caller finds the flag and the
    // text through the getters.
    if (read.outOfMemory) {
        m_openProblem = read.problem; // the reader of the project tells
        return false;
    }
    if (!read.opened) {
        // A pipe or a folder in the project's place: refused, never waited on.
        m_openProblem = read.problem;
        Notifier().ShowMessage(TMessageKind::Error, read.problem);
        return false;
    }
    if (!read.parsed) {
        Report(QStringLiteral("LoadFromFile"),
               QStringLiteral("There was an error reading in the file \"") + path +
                   QStringLiteral("\".\nThe file seems to exist, but the data could not be read."));
        return false;
    }
    // Reached only with a parsed document. A refused file leaves the noted source and the
    // partly-loaded flag of the project as they were.
    NoteReadFrom(path);
    return true;
}

void TCustomProjectTreeObject::NoteReadFrom(const QString& path)
{
    // Kept in absolute form because SaveToFile compares it as text with the absolute form of its
    // target. Clearing the flag before the extraction starts makes it speak of this reading alone.
    m_readFrom = QFileInfo(NativeFilePath(path)).absoluteFilePath();
    m_partlyLoaded = false;
}

// True means that the file was opened and parsed, not that all of it was read: an exception during
// the extraction still returns true, and IsPartlyLoaded tells the difference.
bool TCustomProjectTreeObject::LoadFromFile(const QString& path)
{
    pugi::xml_document document;
    if (!OpenDocument(path, document))
        return false;
    try {
        // Set only after the document has opened, so a refused file leaves the project its old
        // name.
        SetFileName(path);
        pugi::xml_node root = document.document_element();
        // A root without child nodes is passed over as a whole, its attributes included.
        if (root.first_child())
            ExtractFromXML(document, root);
    } catch (...) {
        m_partlyLoaded = true;
        Report(QStringLiteral("LoadFromFile"), QStringLiteral("There was an error loading from the file."));
    }
    return true;
}

bool TCustomProjectTreeObject::SaveToFile()
{
    const QString target = ExpandPath(m_fileName);
    // The question comes only when the target is the very file that was partly read. Saving under
    // another name overwrites nothing of it and goes ahead unasked.
    if (m_partlyLoaded && !m_readFrom.isEmpty() && QFileInfo(target).absoluteFilePath() == m_readFrom &&
        !Prompt().ConfirmOverwritePartlyLoaded(target)) {
        Report(QStringLiteral("SaveToFile"), QStringLiteral("The project was only partly read from \"") +
                                                 target +
                                                 QStringLiteral("\"; it has not been saved over that file."));
        return false;
    }
    try {
        pugi::xml_document document;
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        pugi::xml_node root = AddElement(document, pugi::xml_node(), QStringLiteral("Project"));
        // WriteToXML catches its own exceptions and returns as usual, so this flag is the sign
        // that the walk failed. It is cleared here so that an earlier failure does not block this
        // save.
        m_writeFailed = false;
        WriteToXML(document, root);
        // Where the links were written from: a reader finds them again from
        // there when the project's folder has moved.
        root.append_attribute(kSavedFolderAttribute) = ToXmlText(QFileInfo(target).absolutePath()).c_str();
        // After a failed walk the incomplete document is dropped and SaveXmlAtomically is not
        // called, so the old file stays. The default result carries no reason, and the message
        // below then remains general.
        const TFileSaveResult saved =
            m_writeFailed ? TFileSaveResult{} : SaveXmlAtomically(document, target);
        if (!saved) {
            // The old file is kept; the reason (a full disk, a read-only
            // folder) is what the user can act on.
            QString message =
                QStringLiteral("An error has been found while saving the current project.\nThis occurred in "
                               "the project module, when writing the XML to file.");
            if (!saved.error.isEmpty())
                message += QStringLiteral("\n\"%1\": %2").arg(target, saved.error);
            Report(QStringLiteral("SaveToFile"), message);
            return false;
        }
        // The flags change only once the new file is in place. From here on the project belongs to
        // this file, and later saves to it do not ask, even if the reading had been partial.
        SetModified(false);
        m_unsavedChanges = false;
        m_partlyLoaded = false;
        m_readFrom = QFileInfo(target).absoluteFilePath();
        return true;
    } catch (...) {
        Report(
            QStringLiteral("SaveToFile"),
            QStringLiteral("An error has been found while saving the current project.\nThis occurred in the "
                           "project module, when writing the XML to file."));
        return false;
    }
}

pugi::xml_node TCustomProjectTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // Attributes and detail nodes are read in separate blocks, so a failure in the first still
    // lets the second run. Either one marks the project as partly loaded.
    try {
        // All five values are fetched before the first is stored, so a read that throws does not
        // leave a mixture of old and new attributes.
        QString values[5];
        for (int i = 0; i < 5; ++i)
            values[i] = ReadXMLAttribute(parent, kAttributeNames[i]);
        m_createdBy = values[0];
        m_creationDate = values[1];
        m_contactDetails = values[2];
        m_modifiedByUser = values[3];
        SetLastModified(values[4]);
    } catch (...) {
        m_partlyLoaded = true;
        Report(
            QStringLiteral("ExtractFromXML"),
            QStringLiteral("There was an error extracting the VANTC project creation attributes during the "
                           "Project loading sequence."));
    }
    try {
        // A detail that the file does not hold stays unset (reading a missing
        // element would store an empty detail, written back as "-").
        TCustomFormatTreeObject* details[5] = {m_nameNode, m_companyNode, m_contactNode, m_mapNode,
                                               m_logoNode};
        for (TCustomFormatTreeObject* node : details)
            if (node && parent.child(ToXmlText(node->GetElementName()).c_str()))
                node->ExtractFromXML(document, parent);
    } catch (...) {
        m_partlyLoaded = true;
        Report(
            QStringLiteral("ExtractFromXML"),
            QStringLiteral("There was an error extracting the Custom Project node information from the XML "
                           "file during the Project loading sequence."));
    }
    return parent;
}

pugi::xml_node TCustomProjectTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        const QString values[5] = {m_createdBy, m_creationDate, m_contactDetails, m_modifiedByUser,
                                   GetLastModified()};
        // A blank value writes no attribute at all.
        for (int i = 0; i < 5; ++i)
            if (!values[i].trimmed().isEmpty())
                WriteXMLAttribute(parent, QString::fromLatin1(kAttributeNames[i]), values[i]);
        TCustomFormatTreeObject* details[5] = {m_nameNode, m_companyNode, m_contactNode, m_mapNode,
                                               m_logoNode};
        for (TCustomFormatTreeObject* node : details)
            if (node)
                node->WriteToXML(document, parent);
    } catch (...) {
        m_writeFailed = true;
        Report(QStringLiteral("WriteToXML"),
               QStringLiteral("An error has occurred in the project module while "
                              "trying to write the XML element to the DOM document."));
    }
    return parent;
}

void TCustomProjectTreeObject::NotifyProjectChanged()
{
    // Marked before the update, because the program manager's UpdateOutput ends by refreshing the
    // caption that shows unsaved changes.
    m_unsavedChanges = true;
    if (m_services)
        m_services->UpdateOutput();
}

TSimulationObject* TCustomProjectTreeObject::GetSimulationByID(int)
{
    return nullptr;
}

} // namespace qy
