/*
 * Implements what data templates share: reading and writing a template's XML file, tracking
 * whether that file is on disk, new or missing, and handing parameter values to the model. Edits,
 * copies, resets and successful loads call UpdateParameterLists, whose lists of parameters without
 * data and parameters changed from their defaults feed the completeness test, the status text and
 * the hints. A project entry is at first a mere reference to a file; the values arrive when
 * LoadXMLTemplate runs. The static value getters put a checked override ahead of the node's own
 * value, and some put a sensitivity trial ahead of both.
 */
#include "templates/DataTemplate.h"

#include "core/AtomicFile.h"
#include "core/DataContainerTreeObject.h"
#include "core/DialogFolders.h"
#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/ErrorReport.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/RegularFile.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "core/XmlFile.h"
#include "templates/OverrideParameter.h"
#include "templates/TemplateServices.h"

#include <QDir>
#include <QFileInfo>
#include <typeinfo>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("DataTemplate");
const QString kClass = QStringLiteral("TCustomDataTemplate");
const QString kCrLf = QStringLiteral("\r\n");

// The name part and the folder part of a stored reference.
QString NamePart(const QString& path)
{
    return QFileInfo(NativeFilePath(path)).fileName();
}
// Keeps the trailing slash, so "data/crops/wheat.xml" gives "data/crops/". A reference without a
// slash has no folder part and gives an empty string.
QString FolderPart(const QString& path)
{
    const QString p = NativeFilePath(path);
    const qsizetype at = p.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? QString() : p.left(at + 1);
}

// An underline as long as the text above it; an empty text gives an empty line.
QString Dashes(const QString& text)
{
    return QString(text.size(), QLatin1Char('-'));
}

// The first `shown` lines of a list, then "   ...and n others" when cut.
void AppendCut(QStringList& out, const QStringList& list, int shown)
{
    // The limit never exceeds the list's length, so the loop needs no further bounds check. With
    // 23 entries and a limit of 20, 20 lines are copied and the closing line says "...and 3
    // others"; with 20 entries there is no closing line.
    const int n = std::min<int>(shown, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i)
        out.append(list.at(i));
    if (list.size() > n)
        out.append(QStringLiteral("   ...and ") + QString::number(list.size() - n) +
                   QStringLiteral(" others"));
}

// Returns the override's text at `position`, not just the first one: a day-and-month override
// holds the day at 0 and the month at 1.
const QString& FirstValue(const TOverrideParameter* o, int position)
{
    // Static because the function returns a reference, which must stay valid after the call when
    // the override has too few values.
    static const QString empty;
    return position < o->GetValues().size() ? o->GetValues().at(position) : empty;
}
} // namespace

// The template starts without a name or a file. `project` may be null; the methods here test it
// before each use or pass it on.
TCustomDataTemplate::TCustomDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TFileTreeObject(parent, QString(), QString()), m_project(project)
{
    SetExpandWithFilter(false);
}

TCustomDataTemplate::~TCustomDataTemplate() = default;

// ---- Tree-object operations -------------------------------------------------------------

QString TCustomDataTemplate::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name.isEmpty() ? GetFileName() : m_name;
    return {};
}

void TCustomDataTemplate::ConnectToTree(ITreeView* tree)
{
    // The template's own node goes in first because the children attach below it. The expanded
    // state is restored last, when there are children to show.
    AddOwnNode(tree, nullptr);
    ForEachChild<TCustomTreeObject>([tree](TCustomTreeObject* c) { c->ConnectToTree(tree); });
    RestoreExpanded();
}

void TCustomDataTemplate::ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts)
{
    // Counted before the filter is tested, so Total includes the templates the filter hides, while
    // Shown and Active cover just those that pass it.
    ++counts.Total;
    if (!CanConnectFilteredToTree(filter))
        return;
    ConnectToTree(tree);
    ++counts.Shown;
    GetActiveCount(counts);
}

bool TCustomDataTemplate::CanConnectFilteredToTree(const QString& filter) const
{
    // An empty filter lets the template through, but one made up of spaces alone matches nothing.
    // Otherwise case and outer spaces are ignored: " WHE " finds "Winter wheat".
    if (filter.isEmpty())
        return true;
    const QString f = filter.toLower().trimmed();
    if (f.isEmpty())
        return false;
    // The search runs on the displayed text, so a template without a name is found by its file
    // name.
    return GetColumnText(0).toLower().contains(f);
}

bool TCustomDataTemplate::AcceptsFilter(const QString& filter) const
{
    return CanConnectFilteredToTree(filter);
}

TOptimiseAction TCustomDataTemplate::GetOptimiseAction() const
{
    // A template that an active simulation uses is expanded; one with inactive users or none is
    // collapsed.
    return m_activeList.isEmpty() ? TOptimiseAction::Collapse : TOptimiseAction::Expand;
}

void TCustomDataTemplate::GetActiveCount(TFilterCounts& counts)
{
    // Adds one for the template however many active simulations use it.
    if (!m_activeList.isEmpty())
        ++counts.Active;
}

void TCustomDataTemplate::GetObjectCount(TFilterCounts& counts)
{
    ++counts.Total;
}

void TCustomDataTemplate::Assign(TCustomTreeObject* source)
{
    // A source of another kind, or null, leaves this template unchanged.
    auto* other = dynamic_cast<TCustomDataTemplate*>(source);
    if (!other)
        return;
    TCustomContainerTreeObject::Assign(source);
    // The value nodes' assignment marks every copy as holding a value; a
    // parameter without data in the source stays without data in the copy.
    const std::function<void(TCustomContainerTreeObject*, const TCustomContainerTreeObject*)> copyStored =
        [&](TCustomContainerTreeObject* to, const TCustomContainerTreeObject* from) {
            // Walks both trees in step by position, so the two must list their children in the
            // same order. Surplus children on either side are left alone, and a pair of different
            // types is skipped with everything below it.
            const int n = std::min(to->GetChildCount(), from->GetChildCount());
            for (int i = 0; i < n; ++i) {
                auto* t = dynamic_cast<TCustomFormatTreeObject*>(to->GetChild(i));
                auto* f = dynamic_cast<TCustomFormatTreeObject*>(from->GetChild(i));
                if (!t || !f || typeid(*t) != typeid(*f))
                    continue;
                // Only clears the mark and never sets it. Vector nodes are exempt and keep the
                // state their own assignment gave them.
                if (!f->GetStored() && t->GetStored() && !dynamic_cast<TOptVectorTreeObject<double>*>(t))
                    t->SetStored(false);
                auto* tc = dynamic_cast<TCustomContainerTreeObject*>(t);
                auto* fc = dynamic_cast<const TCustomContainerTreeObject*>(f);
                if (tc && fc)
                    copyStored(tc, fc);
            }
        };
    copyStored(this, other);
    // The copy joins the source's project and refers to the same file, so saving it without
    // choosing another name writes to the source's file.
    m_project = other->m_project;
    SetName(other->GetName());
    SetFileName(other->GetFileName());
    // Comes last because the lists are built from the values and stored marks copied above.
    UpdateParameterLists();
}

bool TCustomDataTemplate::AcceptEditedText(const QString& text, int)
{
    // An empty text is accepted too; the tree then shows the file name in place of the name.
    SetName(text);
    return true;
}

void TCustomDataTemplate::ResetToDefault()
{
    // The values must be reset before the lists are rebuilt, since the list of changed parameters
    // compares each value with its default.
    TCustomContainerTreeObject::ResetToDefault();
    UpdateParameterLists();
}

void TCustomDataTemplate::MakeValueDefault()
{
    // The defaults move to the current values, so the list of changed parameters has to be worked
    // out again even though no value changed.
    TCustomContainerTreeObject::MakeValueDefault();
    UpdateParameterLists();
}

pugi::xml_node TCustomDataTemplate::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // A template without a file has nothing to refer to, so no element is made and the caller gets
    // `parent` back. SaveXMLTemplate therefore sets the file name before it calls this.
    if (GetFileName().isEmpty())
        return parent;
    pugi::xml_node element = AddElement(document, parent, GetKey());
    WriteXMLAttribute(element, QStringLiteral("href"), GetExpandedFileName());
    WriteXMLAttribute(element, QStringLiteral("text"), m_name);
    // The displayed text, which is the file name when the template has no name. The "text"
    // attribute above keeps the name as it is, even when empty.
    const QString description = GetColumnText(0);
    if (!description.isEmpty())
        WriteXMLAttribute(element, QStringLiteral("Description"), description);
    WriteStamps(element);
    return element;
}

pugi::xml_node TCustomDataTemplate::ReadProjectEntry(pugi::xml_document&, pugi::xml_node element, bool load)
{
    // Without an element the current name and file stay as they are, and `load` then reads the
    // file already set.
    if (element) {
        SetFileName(ReadXMLAttribute(element, "href"));
        // The entry names a file whose values are not read yet: the template
        // is neither new nor its file's equal until they are.
        m_fileUnread = !GetFileName().isEmpty();
        // The name is taken from the entry so that the tree can show it before the file is read. A
        // later load replaces it with the name in the file.
        SetName(ReadXMLAttribute(element, "text"));
        if (GetFileName().isEmpty()) {
            SetFileName(QString());
            SetComments(QString());
        } else {
            SetComments(ReadXMLAttribute(element, "Comments"));
            SetDescription(ReadXMLAttribute(element, "Description"));
        }
    }
    // The result is not passed on: a failed load shows through GetFileState and GetProblemText,
    // and the entry counts as read either way.
    if (load)
        LoadXMLTemplate(GetFileName());
    return element;
}

// ---- Operations of the templates ----------------------------------------------------------

void TCustomDataTemplate::UpdateParameterLists()
{
    // The base version just empties the lists. CheckParameter only appends, so without this step
    // each refresh would repeat the entries of the one before.
    m_noDataList.clear();
    m_changedList.clear();
}

void TCustomDataTemplate::OnParameterChange()
{
    try {
        // The lists and the visibility are brought up to date first, so that whoever reacts to the
        // marking, the repaint or the project notice below finds the new state.
        UpdateParameterLists();
        UpdateParameterVisibility();
        // Simulations are marked only when the template really counts as modified; the project is
        // notified in either case.
        if (GetModified() && m_project)
            m_project->MarkSimulationsUsingTemplateModified(this);
        if (IsConnected())
            GetTree()->InvalidateNode(GetNode());
        if (m_project)
            m_project->NotifyProjectChanged();
    } catch (const std::exception&) {
        // An exception ends here as a report, so it does not escape into the tree code that called
        // the handler. The steps after the failing one are not run.
        ReportError(kUnit, kClass, QStringLiteral("OnParameterChange"),
                    QStringLiteral("There was an error when changing one of the tree parameters."));
    }
}

void TCustomDataTemplate::WriteTemplateBody(pugi::xml_document& document, pugi::xml_node element) const
{
    // Children that are not format nodes are passed over here and on loading alike, so they are
    // not part of the template file.
    for (TCustomTreeObject* child : GetChildList())
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child))
            f->WriteToXML(document, element);
    WriteOwnAttributes(element);
}

bool TCustomDataTemplate::SaveXMLTemplate(const QString& path)
{
    // Kept for the catch block: an exception on the way puts the flags and the file name back as
    // they were before the call.
    const bool oldPresent = m_filePresent, oldNotSaved = m_notYetSaved, oldModified = GetModified();
    const QString oldFile = GetFileName();
    try {
        pugi::xml_document document;
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        // Must come before WriteToXML, which returns the root itself when there is no file name;
        // the parameters would then land directly under the root, where LoadXMLTemplate does not
        // look for them.
        SetFileName(GetRelativeFilePath(QString(), QString(), path));
        pugi::xml_node root = AddElement(document, pugi::xml_node(), m_rootName);
        // Makes the same element as a project entry does; the parameter values are then added
        // inside it.
        pugi::xml_node element = WriteToXML(document, root);
        WriteTemplateBody(document, element);
        const QString target = ExpandPath(path);
        const TFileSaveResult saved = SaveXmlAtomically(document, target);
        // The flags change only when the writer reports success and the file can be seen on disk.
        if (saved && QFileInfo::exists(target)) {
            m_filePresent = true;
            m_notYetSaved = false;
            m_fileUnread = false;
            SetModified(false);
            return true;
        }
        // After a refused write the state is New, not Missing, and the template stays modified, so
        // the values in memory still count as unsaved work. The file name keeps the new path.
        m_filePresent = false;
        m_notYetSaved = true;
        SetModified(true);
        // A full disk or a refused folder is not a fault of the program: a plain message.
        ReportMessage(QStringLiteral("The template file ") + target + QStringLiteral(" could not be saved") +
                      (saved.error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + saved.error));
        return false;
    } catch (const std::exception& e) {
        m_filePresent = oldPresent;
        m_notYetSaved = oldNotSaved;
        SetModified(oldModified);
        SetFileName(oldFile);
        ReportError(kUnit, kClass, QStringLiteral("SaveXMLTemplate"),
                    QStringLiteral("There was an error saving the template file: ") +
                        QString::fromStdString(e.what()));
        return false;
    }
}

bool TCustomDataTemplate::LoadXMLTemplate(const QString& path)
{
    const QString expanded = ExpandPath(path);
    // Until the read below succeeds the template does not hold its file.
    m_fileUnread = !expanded.isEmpty();
    m_readError.clear();
    // An empty path, a missing file and something that is not a regular file, such as a folder,
    // all end in the state Missing. m_notYetSaved has to be false for that, or the state would be
    // New.
    if (expanded.isEmpty() || !QFileInfo(expanded).isFile()) {
        m_filePresent = false;
        m_notYetSaved = false;
        // When something does exist at the path, the reason it cannot be read is kept, and
        // GetProblemText shows it instead of "is missing".
        if (!expanded.isEmpty() && QFileInfo::exists(expanded))
            m_readError = RegularFileProblem(expanded);
        SetModified(false);
        return false;
    }
    m_filePresent = true;
    m_notYetSaved = false;
    try {
        pugi::xml_document document;
        // A file that opened but could not be parsed stays OnDisk with m_readError set; one that
        // could not be opened becomes Missing. The parameters are untouched in both cases.
        if (const TXmlFileRead read = LoadXmlFile(document, expanded); !read) {
            m_readError = read.problem;
            if (!read.opened)
                m_filePresent = false; // swapped for a pipe since the look above
            return false;
        }
        pugi::xml_node element = document.document_element().child(ToXmlText(GetKey()).c_str());
        // Declared outside the `if` because `element` is only a handle into its document: the
        // document has to live as long as the handle is used.
        pugi::xml_document spare;
        if (!element)
            element = spare.append_child(ToXmlText(GetKey()).c_str());
        SetComments(ReadXMLAttribute(element, "Comments"));
        SetName(ReadXMLAttribute(element, "text"));
        SetFileName(GetRelativeFilePath(QString(), QString(), expanded));
        // An element without child elements holds no parameters. The load fails before any value
        // is touched, and m_fileUnread stays true.
        if (!element.first_child() ||
            !element.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
            return false;
        for (TCustomTreeObject* child : GetChildList())
            if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child))
                f->ExtractFromXML(document, element);
        ReadOwnAttributes(element);
        // Cleared after the values are read, because what the template holds now equals its file.
        // m_fileUnread follows last, so an exception in the steps before leaves it set.
        SetModified(false);
        UpdateParameterLists();
        m_fileUnread = false;
        return true;
    } catch (const std::exception& e) {
        m_readError = QString::fromStdString(e.what());
        return false;
    }
}

bool TCustomDataTemplate::IsComplete() const
{
    // A new template that has not been saved can be complete; only a missing file or parameters
    // without data count against it.
    if (GetFileState() == TTemplateFileState::Missing)
        return false;
    return m_noDataList.isEmpty();
}

QString TCustomDataTemplate::GetProblemText() const
{
    // Tests the causes from the most basic to the most detailed: a missing file with a known
    // reason, a missing file, an unreadable file, then single parameters. An empty result means
    // there is nothing to report.
    const QString file = GetExpandedFileName();
    if (GetFileState() == TTemplateFileState::Missing && !m_readError.isEmpty()) {
        QString reason = m_readError; // "The file ... is a named pipe, ...": one line among others
        // Indexing is safe from an empty string here because the condition above requires
        // m_readError to have text.
        reason[0] = reason[0].toLower();
        return reason;
    }
    if (GetFileState() == TTemplateFileState::Missing)
        return QStringLiteral("the file ") + file + QStringLiteral(" is missing");
    // A read error is reported only while parameters lack data; if the lists are clean, the
    // template can be used with the values it holds.
    if (!m_readError.isEmpty() && !m_noDataList.isEmpty())
        return QStringLiteral("the template ") + file + QStringLiteral(" could not be read: ") + m_readError;
    if (m_noDataList.isEmpty())
        return {};
    QStringList entries;
    for (QString entry : m_noDataList) {
        entry = entry.trimmed();
        // The prefixes are removed in this order with a trim after each, so "   * Root depth" and
        // "ERROR!!!: * Root depth" both become "Root depth".
        for (const QLatin1String prefix : {QLatin1String("ERROR!!!:"), QLatin1String("*")})
            if (entry.startsWith(prefix))
                entry = entry.mid(prefix.size()).trimmed();
        entries.append(entry);
    }
    return QStringLiteral("the template ") + file +
           QStringLiteral(" has parameters with no data or in error: ") + entries.join(QStringLiteral("; "));
}

TTemplateFileState TCustomDataTemplate::GetFileState() const
{
    // m_notYetSaved matters only when no file is present; it tells a template never written from
    // one whose file has gone.
    if (m_filePresent)
        return TTemplateFileState::OnDisk;
    return m_notYetSaved ? TTemplateFileState::New : TTemplateFileState::Missing;
}

QStringList TCustomDataTemplate::GetStatusLines() const
{
    QStringList lines;
    const QString file = GetFileName();
    lines << GetColumnText(0) << file << Dashes(file);
    // A missing file ends the text here, so parameter values are not listed as if they came from
    // it.
    if (GetFileState() == TTemplateFileState::Missing) {
        lines << QStringLiteral("ERROR!!! Datafile is missing");
        return lines;
    }
    if (!m_noDataList.isEmpty()) {
        lines << QStringLiteral("ERROR!!! The following parameters have no data (or are in error):");
        lines << m_noDataList;
        lines << Dashes(file);
    }
    for (TCustomTreeObject* child : GetChildList()) {
        auto* f = dynamic_cast<TCustomFormatTreeObject*>(child);
        // Hidden format nodes are left out, while children of other kinds have no such test and
        // are always included.
        if (!f || f->GetVisible())
            child->GetSummaryText(lines);
    }
    return lines;
}

QString TCustomDataTemplate::JoinStatusText(QStringList lines, bool withDoubleClickLine,
                                            const QString& doubleClickText) const
{
    const QString file = GetFileName();
    const QString tail = GetColumnText(0) + QStringLiteral(" - ") + file;
    // Each line gets its own line break here, so the double-click text starts on a new line. The
    // part after the bar, "name - file", is the same in both forms.
    if (withDoubleClickLine) {
        lines << Dashes(file);
        QString text;
        for (const QString& line : lines)
            text += line + kCrLf;
        return text + doubleClickText + QLatin1Char('|') + tail;
    }
    return lines.join(kCrLf) + QLatin1Char('|') + tail;
}

QString TCustomDataTemplate::GetStatusText(bool withDoubleClickLine) const
{
    return JoinStatusText(GetStatusLines(), withDoubleClickLine,
                          QStringLiteral("DOUBLE-CLICK to view this data template"));
}

std::vector<TTemplateInput> TCustomDataTemplate::ListInputs(TSimulationInputs&, int) const
{
    // The default for a template kind that does not list its inputs.
    return {};
}

TResult TCustomDataTemplate::ConnectToModel(TSimulationInputs&, int, const TOverrideList*)
{
    // A kind that does not override this binds nothing and counts as bound.
    return TResult::Success();
}

TResult TCustomDataTemplate::BindFailure(const TCustomFormatTreeObject* parameter,
                                         const QString& problem) const
{
    // Builds one sentence that names the template, its file and, when `parameter` is not null, the
    // parameter at fault. `problem` has to read on from there, as in: its parameter "Root depth"
    // has no value. The final full stop is added only if it is not there.
    const QString file = GetExpandedFileName();
    QString text =
        QStringLiteral("The template \"") + GetName() + QStringLiteral("\" (") +
        (file.isEmpty() ? QStringLiteral("not yet saved to a file") : QStringLiteral("file ") + file) +
        QStringLiteral(") cannot be bound to the model: ");
    if (parameter)
        text += QStringLiteral("its parameter \"") + parameter->GetName() + QStringLiteral("\" ");
    text += problem;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return TResult::Failure(text);
}

// ---- Project, folder, file -------------------------------------------------------------------

TVeldranInputModule* TCustomDataTemplate::GetParameterDescriptors() const
{
    return m_project ? m_project->GetParameterDescriptors() : nullptr;
}

TDataContainerTreeObject* TCustomDataTemplate::GetDataContainer() const
{
    // Null when the parent is not a data container; SaveTemplateAs then works with empty texts for
    // the category, filter and extension.
    return dynamic_cast<TDataContainerTreeObject*>(GetParent());
}

QString TCustomDataTemplate::ExpandPath(const QString& storedPath) const
{
    // An empty path stays empty, which callers test to tell "no file" from a path.
    if (storedPath.isEmpty())
        return {};
    // Without a project, relative references are resolved against the current directory instead of
    // the program's.
    const QString base = m_project ? m_project->GetProgramDirectory() : QDir::currentPath();
    return NativeFilePath(GetAbsoluteFilePath(base, kProgramFolderMacro, storedPath));
}

// ---- Saving ----------------------------------------------------------------------------------

bool TCustomDataTemplate::SaveTemplate(bool byUser)
{
    // Writes straight over a file that exists; otherwise the user is asked for a name. The notice
    // appears only when the user asked for the save, not when it is part of another operation.
    const QString expanded = GetExpandedFileName();
    if (!expanded.isEmpty() && QFileInfo::exists(expanded)) {
        if (!SaveXMLTemplate(GetFileName()))
            return false;
        if (byUser)
            TemplatePromptOf(GetProject()).ShowSaveNotice(QStringLiteral("Template has been saved!"));
        return true;
    }
    return SaveTemplateAs(byUser);
}

bool TCustomDataTemplate::SaveTemplateAs(bool byUser)
{
    TDataContainerTreeObject* folder = GetDataContainer();
    const QString category = folder ? folder->GetCategoryName() : QString();
    const QString filter = folder ? folder->GetFileFilter() : QString();
    const QString extension = folder ? folder->GetDefaultExtension() : QString();
    const QString title = QStringLiteral("Type a ") + category + QStringLiteral("Data file name...");
    if (GetFileName().isEmpty())
        SetFileName(m_name + extension);
    const QString expanded = GetExpandedFileName();
    QString startFolder;
    QString proposed;
    // An existing file opens the dialog in its own folder with no name proposed; otherwise the
    // stored file name is the proposal.
    if (QFileInfo::exists(expanded)) {
        startFolder = QFileInfo(expanded).absolutePath();
    } else {
        const QString last = folder ? folder->GetLastSourcePath() : QString();
        // Never the program's own folder: where templates were saved last, or the documents folder.
        startFolder = last.isEmpty() ? DialogStartFolder(QStringLiteral("Template")) : ExpandPath(last);
        proposed = GetFileName();
    }
    QString chosen = TemplatePromptOf(GetProject()).AskSaveFileName(title, filter, startFolder, proposed);
    // An empty answer means the dialog was cancelled, and nothing is written.
    if (chosen.isEmpty())
        return false;
    if (!chosen.contains(extension))
        chosen += extension;
    // The folder is remembered once a name is chosen, even if the user then declines to overwrite.
    const QString chosenFolder = QFileInfo(chosen).absolutePath();
    if (folder && QFileInfo(chosenFolder).isDir())
        folder->SetLastSourcePath(chosenFolder);
    // Asked after the extension has been added, so the question concerns the file that will really
    // be written.
    if (QFileInfo::exists(chosen) &&
        !TemplatePromptOf(GetProject())
             .AskYesNo(QStringLiteral("Are you sure you want to overwrite this file with your data?")))
        return false;
    SetFileName(chosen);
    if (!SaveXMLTemplate(chosen))
        return false;
    if (byUser)
        TemplatePromptOf(GetProject()).ShowSaveNotice(QStringLiteral("Template has been saved!"));
    return true;
}

bool TCustomDataTemplate::UseValuesAsDefaults()
{
    if (!TemplatePromptOf(GetProject())
             .AskYesNo(
                 QStringLiteral("Are you sure that you wish to permanently use these parameter values as the "
                                "default values for this "
                                "template?\n Please note that this action cannot be undone.")))
        return false;
    // Runs only after the user agrees. It changes the defaults held by the nodes and does not
    // write the template file.
    MakeValueDefault();
    if (IsConnected())
        GetTree()->InvalidateNode(GetNode());
    if (m_project)
        m_project->NotifyProjectChanged();
    return true;
}

bool TCustomDataTemplate::ResetAllToDefaults()
{
    if (!TemplatePromptOf(GetProject())
             .AskYesNo(QStringLiteral(
                 "Are you sure that you wish to RESET all of the changed paramter values in this "
                 "template back to their "
                 "default settings?\n Please note that this action cannot be undone.")))
        return false;
    // Refreshes the parameter lists as well, so the repaint below shows the state after the reset.
    ResetToDefault();
    if (IsConnected())
        GetTree()->InvalidateNode(GetNode());
    if (m_project)
        m_project->NotifyProjectChanged();
    return true;
}

// ---- Lists --------------------------------------------------------------------------------------

void TCustomDataTemplate::RegisterSimulation(const QString& name, bool active)
{
    // A simulation registers with each of its templates in turn: they all
    // share one copy of its line (a project may hold 200,000 simulations).
    thread_local QString lastName, lastLine;
    // The test for an empty line covers the first call on a thread: an empty name would equal the
    // initial lastName and register a blank line.
    if (lastLine.isEmpty() || name != lastName) {
        lastName = name;
        lastLine = QStringLiteral("   ") + name;
    }
    (active ? m_activeList : m_inactiveList).append(lastLine);
}

void TCustomDataTemplate::ClearSimulationLists()
{
    // Has to run before the simulations register again, since RegisterSimulation only appends and
    // would list them twice.
    m_activeList.clear();
    m_inactiveList.clear();
}

void TCustomDataTemplate::CheckParameter(const TCustomFormatTreeObject* node)
{
    if (!node)
        return;
    // A node lands in at most one of the two lists: without data it is reported as such and its
    // difference from the default is not looked at.
    if (!node->GetStored())
        m_noDataList.append(QStringLiteral("   * ") + node->GetName());
    // A node without a value has not been changed (its default may still be set).
    else if (node->AnyDiffersFromDefault()) {
        const QString line = node->GetChangedParameterText();
        if (!line.isEmpty())
            m_changedList.append(line);
    }
}

void TCustomDataTemplate::RegisterChangeHandlers()
{
    // The container passes the handler on to every node that has none yet.
    SetChangeHandler([this](TCustomFormatTreeObject*) { OnParameterChange(); });
}

// ---- Hints ----------------------------------------------------------------------------------------

QString TCustomDataTemplate::GetAreaHint(int area) const
{
    // Takes precedence over the area, so with a missing file each part of the row gives the same
    // hint.
    if (GetFileState() == TTemplateFileState::Missing)
        return GetMissingHint();
    switch (area) {
    case AreaKindImage:
        return GetStatusText(false);
    case AreaModified:
        return QStringLiteral("You have changed data in this file (Double-click to save it)");
    case AreaUsage:
        return GetUsageHint();
    case AreaChanged:
        return GetChangedParametersHint();
    case AreaComments:
        return GetComments();
    case AreaName:
        return QLatin1Char('|') + GetColumnText(0);
    case AreaStatus:
        return GetNoDataHint();
    case AreaFile:
        return GetFileHint();
    default:
        return {};
    }
}

QString TCustomDataTemplate::GetMissingHint() const
{
    return QStringLiteral("Data Template is Missing: ") + GetFileName();
}

QString TCustomDataTemplate::GetUsageHint() const
{
    // Lists at most 20 simulations in total, followed by a count of those left out. With one
    // simulation the list holds a single line and needs no cut.
    const int a = static_cast<int>(m_activeList.size());
    const int i = static_cast<int>(m_inactiveList.size());
    if (a + i == 0)
        return {};
    QStringList lines;
    QString head;
    if (a + i == 1) {
        head = a == 1 ? QStringLiteral("This data is connected to 1 ACTIVE simulation:")
                      : QStringLiteral("This data is connected to 1 INACTIVE simulation:");
        lines << head << (a == 1 ? m_activeList : m_inactiveList);
    } else if (i == 0) {
        lines << QStringLiteral("This data is connected to ") + QString::number(a) +
                     QStringLiteral(" ACTIVE simulations:");
        AppendCut(lines, m_activeList, 20);
    } else if (a == 0) {
        lines << QStringLiteral("This data is connected to ") + QString::number(i) +
                     QStringLiteral(" INACTIVE simulations:");
        AppendCut(lines, m_inactiveList, 20);
    } else {
        lines << QStringLiteral("This data is connected to ") + QString::number(a + i) +
                     QStringLiteral(" simulations.");
        // Shares the 20 lines between the two lists. With 30 active and 3 inactive, n is 17 and 3
        // remain; with 30 and 40 it is 15 and 5; with 4 and 40 the active take 4 and the inactive
        // 16.
        const int n = a <= 15 ? a : (i >= 5 ? 15 : 20 - i);
        lines << QString::number(a) + QStringLiteral(" ACTIVE simulations:");
        AppendCut(lines, m_activeList, n);
        lines << QString::number(i) + QStringLiteral(" INACTIVE simulations:");
        AppendCut(lines, m_inactiveList, 20 - n);
    }
    lines << (a + i == 1
                  ? QStringLiteral(
                        "DOUBLE-CLICK to view this simulation|DOUBLE-CLICK to view these simulations")
                  : QStringLiteral(
                        "DOUBLE-CLICK to view these simulations|DOUBLE-CLICK to view these simulations"));
    return lines.join(kCrLf);
}

QString TCustomDataTemplate::GetChangedParametersHint() const
{
    if (m_changedList.isEmpty())
        return {};
    const int n = static_cast<int>(m_changedList.size());
    const QString warning =
        n == 1 ? QStringLiteral("Warning! 1 parameter has been modified from its default value")
               : QStringLiteral("Warning! ") + QString::number(n) +
                     QStringLiteral(" parameters have been modified from their default values");
    // The warning appears twice: with the full list before the bar and alone after it.
    return warning + QStringLiteral(":\r\n") + m_changedList.join(kCrLf) + QLatin1Char('|') + warning;
}

QString TCustomDataTemplate::GetNoDataHint() const
{
    if (m_noDataList.isEmpty())
        return {};
    return QStringLiteral("The following parameters have no data (or are in error):\r\n") +
           m_noDataList.join(kCrLf) +
           QStringLiteral("|Some parameters could be missing from their data-file");
}

QString TCustomDataTemplate::GetFileHint() const
{
    return NamePart(GetFileName()) + QStringLiteral("\r\nPath: ") + FolderPart(GetFileName()) +
           QStringLiteral("\r\nDOUBLE-CLICK to explore this \"Path\" in the file manager");
}

// ---- Value getters ------------------------------------------------------------------------------------

TOverrideParameter* TCustomDataTemplate::FindActiveOverride(const TCustomFormatTreeObject* node,
                                                            const TOverrideList* overrides)
{
    // Matches by the node's address, not its name, so an override must point at this very node.
    // Unchecked overrides are ignored, and the first checked match wins.
    if (!overrides || !node)
        return nullptr;
    for (TCustomTreeObject* child : *overrides) {
        auto* o = dynamic_cast<TOverrideParameter*>(child);
        if (o && o->GetParameterNode() == node && o->GetCheckState() == kCheckStateChecked)
            return o;
    }
    return nullptr;
}

double TCustomDataTemplate::GetDoubleValue(const TOptValueTreeObject<double>* node,
                                           const TOverrideList* overrides)
{
    // A sensitivity trial outranks an override, which outranks the node's own value. The layer is
    // of no use for a single value and is ignored.
    double trial = 0;
    int layer = -1;
    if (ReadSensitivityTrial(node, trial, layer))
        return trial;
    if (TOverrideParameter* o = FindActiveOverride(node, overrides))
        return StrToFloat(FirstValue(o, 0));
    return node->GetValue();
}

int TCustomDataTemplate::GetOptIntValue(const TOptValueTreeObject<int>* node, const TOverrideList* overrides)
{
    double trial = 0;
    int layer = -1;
    if (ReadSensitivityTrial(node, trial, layer))
        return TruncToInt(trial);
    if (TOverrideParameter* o = FindActiveOverride(node, overrides))
        return StrToInt(FirstValue(o, 0));
    return node->GetValue();
}

int TCustomDataTemplate::GetIntegerValue(const TIntTreeObject* node, const TOverrideList* overrides)
{
    // No sensitivity trial is asked for here, unlike in GetOptIntValue; an override or the node's
    // own value decides.
    if (TOverrideParameter* o = FindActiveOverride(node, overrides))
        return StrToInt(FirstValue(o, 0));
    return node->GetValue();
}

std::vector<double> TCustomDataTemplate::GetLayerValues(const TOptVectorTreeObject<double>* node,
                                                        const TOverrideList* overrides)
{
    // Starts from the node's own values, because a trial changes a single layer. With 10, 20, 30
    // and a trial of 25 for layer 1 the result is 10, 25, 30; a layer outside the range changes
    // nothing, and overrides are not consulted.
    std::vector<double> values(static_cast<std::size_t>(std::max(0, node->GetCount())));
    for (int k = 0; k < node->GetCount(); ++k)
        values[static_cast<std::size_t>(k)] = node->GetValue(k);
    double trial = 0;
    int layer = -1;
    if (ReadSensitivityTrial(node, trial, layer)) {
        if (layer >= 0 && layer < static_cast<int>(values.size()))
            values[static_cast<std::size_t>(layer)] = trial;
        return values;
    }
    // An override replaces the whole vector, and the result has as many layers as the override has
    // values, which may differ from the node's count.
    if (TOverrideParameter* o = FindActiveOverride(node, overrides)) {
        std::vector<double> result;
        result.reserve(static_cast<std::size_t>(o->GetValues().size()));
        for (const QString& text : o->GetValues())
            result.push_back(StrToFloat(text));
        return result;
    }
    return values;
}

int TCustomDataTemplate::GetOptionIndex(const TOptionsMenuTreeObject* node, const TOverrideList* overrides)
{
    // The override holds the option's index as text, not its caption.
    if (TOverrideParameter* o = FindActiveOverride(node, overrides))
        return StrToInt(FirstValue(o, 0));
    return node->GetSelectedIndex();
}

int TCustomDataTemplate::GetDayValue(const TDayMonthTreeObject* node, const TOverrideList* overrides)
{
    if (TOverrideParameter* o = FindActiveOverride(node, overrides))
        return StrToInt(FirstValue(o, 0));
    return node->GetDay();
}

int TCustomDataTemplate::GetMonthValue(const TDayMonthTreeObject* node, const TOverrideList* overrides)
{
    // Reads position 1 of the same override from which GetDayValue takes position 0, so a
    // day-and-month override must hold both, day first.
    if (TOverrideParameter* o = FindActiveOverride(node, overrides))
        return StrToInt(FirstValue(o, 1));
    return node->GetMonth();
}

bool TCustomDataTemplate::GetBooleanValue(const TBooleanMenuTreeObject* node, const TOverrideList* overrides)
{
    // Any number other than 0 counts as true.
    if (TOverrideParameter* o = FindActiveOverride(node, overrides))
        return StrToInt(FirstValue(o, 0)) != 0;
    return node->GetState();
}

void TCustomDataTemplate::CopyDates(const TDateArrayTreeObject* node, std::vector<double>& dates)
{
    dates.assign(node->Dates.begin(), node->Dates.end());
}

void TCustomDataTemplate::CopyDatesAndValues(const TDateArrayTreeObject* node, std::vector<double>& dates,
                                             std::vector<double>& values)
{
    // The dates set the length of both results. Three dates with the values 5 and 6 give 5, 6, 0;
    // values beyond the last date are dropped.
    const std::size_t n = node->Dates.size();
    dates.assign(n, 0.0);
    values.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        dates[k] = node->Dates[k];
        values[k] = k < node->Values.size() ? node->Values[k] : 0.0;
    }
}

} // namespace qy
