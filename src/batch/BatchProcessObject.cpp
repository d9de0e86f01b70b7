/*
 * Holds one batch configuration in memory, carries it to and from its XML element, and turns it
 * into the plain description that a batch run works from. Simulations and outputs are kept as
 * lists of decimal texts and become objects only when a run is prepared: BuildSimulationList
 * matches the identifiers against the project, then FillRunSetup and CreateSummaryFile use the
 * simulations it selected, so it has to come first. The project is found through the tree, and
 * much of the code has a fallback for a node without one. The default output folder is derived
 * from the configuration's name, so the naming paths set the name before they call
 * UpdateOutputPathName. The free functions at the end convert descriptors, simulations and
 * timestamps, and create new configurations from preset choices.
 */
#include "batch/BatchProcessObject.h"
#include "batch/BatchSelectionRows.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/IntTreeObject.h"
#include "core/MenuModel.h"
#include "core/Toolbox.h"
#include "core/Tools.h"
#include "core/TreeViewPort.h"
#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"
#include "registry/ParameterRegistry.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <stdexcept>

namespace qy {

namespace {

const char* kUnit = "BatchProcessObject";
const char* kClass = "TBatchProcessObject";

// Called from the catch blocks below, which then go on with a fallback result, so an exception in
// a tree or XML operation does not reach the caller.
void ReportFailure(const char* function)
{
    ReportSeriousError(QString::fromLatin1(kUnit), QString::fromLatin1(kClass),
                       QString::fromLatin1(function));
}

// A missing attribute reads as an empty text, because pugixml answers with a null attribute whose
// value is "". ExtractFromXML relies on this to treat absent and empty alike.
QString Attribute(const pugi::xml_node& element, const char* name)
{
    return FromXmlText(element.attribute(name).value());
}

// Creates the folder when it does not exist; true when it exists afterwards.
bool EnsureFolder(const QString& path)
{
    const QString native = QDir::fromNativeSeparators(path);
    QDir dir(native);
    if (dir.exists())
        return true;
    // mkdir makes a single level and fails when the parent folder is missing, so callers must go
    // from the outermost folder inwards.
    return QDir().mkdir(native) && QDir(native).exists();
}

} // namespace

// The registry is kept as a plain pointer and read later by FindOutputDescriptor, so it must
// outlive this object. Null is allowed and means that no output descriptor is found.
TBatchProcessObject::TBatchProcessObject(TVeldranInputModule* registry, TCustomContainerTreeObject* parent,
                                         const QString& name, const QString& key)
    : TCustomContainerTreeObject(parent, name, key), m_registry(registry)
{
    m_simulationsContainer.reset(
        CreateDataContainerTreeObject(this, QStringLiteral("Simulations"), QStringLiteral("Simulations")));
    m_outputsContainer.reset(CreateDataContainerTreeObject(this, QStringLiteral("TimeSeriesOutputs"),
                                                           QStringLiteral("TimeSeriesOutputs")));
}

// Defined here and not in the header because the two unique_ptr members need the complete
// container type to delete it, and the header only declares that type.
TBatchProcessObject::~TBatchProcessObject() = default;

// Expects the tree order project, folder, configuration: the parent is the folder and the
// grandparent the project. Null when the node has no parent or the grandparent is of another type,
// so callers check the result.
TQuillabyProject* TBatchProcessObject::GetProject() const
{
    TCustomContainerTreeObject* folder = GetParent();
    return folder ? dynamic_cast<TQuillabyProject*>(folder->GetParent()) : nullptr;
}

QString TBatchProcessObject::GetColumnText(int column) const
{
    return column <= 0 ? GetName() : QString();
}

void TBatchProcessObject::ConnectToTree(ITreeView* tree)
{
    // Names the more basic class on purpose, passing over the container class's own version, so
    // that the two inner containers get no rows.
    TCustomTreeObject::ConnectToTree(tree);
}

// Matching ignores case. Without a bar every keyword must occur in the caption; a bar anywhere in
// the filter makes one keyword enough. For the caption "North field", the keywords north and south
// fail together, but pass once the filter also holds a bar. An empty filter accepts the row, and
// so does an exception, which keeps the row visible.
bool TBatchProcessObject::CanConnectFilteredToTree(const QString& filter) const
{
    try {
        const QString text = filter.toLower().trimmed();
        if (text.isEmpty())
            return true;
        if (text.startsWith(QLatin1Char('^')))
            return false; // bound to no descriptor: never in a number list
        const QStringList keywords = SplitCommaText(text);
        const QString caption = GetColumnText(0).toLower();
        const bool any = text.contains(QLatin1Char('|'));
        bool all = true;
        for (const QString& k : keywords) {
            if (k == QLatin1String("|"))
                continue;
            QString word = k;
            word.remove(QLatin1Char('|'));
            if (word.isEmpty())
                continue;
            const bool found = caption.contains(word);
            if (any && found)
                return true;
            all = all && found;
        }
        // With a bar, reaching this point means that no keyword was found, so the answer is false;
        // a filter holding nothing but a bar ends here too.
        return !any && all;
    } catch (...) {
        ReportFailure("CanConnectFilteredToTree");
        return true;
    }
}

bool TBatchProcessObject::CanShowPopupMenu(TPoint, const THitInfo&) const
{
    return true;
}

bool TBatchProcessObject::CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit)
{
    StylePopupMenu(menu, QStringLiteral("Options"));
    menu.Clear();
    point = GetCellScreenPoint(hit.node, hit.column);
    TMenuItem rename;
    rename.caption = QStringLiteral("Rename batch file");
    rename.tag = -1;
    rename.radioItem = true;
    // The handler captures this object, so the menu must not be used after the configuration has
    // been destroyed.
    rename.onClick = [this](const TMenuItem& item) { MenuItemClick(item); };
    menu.items.push_back(rename);
    return true;
}

void TBatchProcessObject::MenuItemClick(const TMenuItem& sender)
{
    // The command is recognised by its caption, so this text and the one set in CreateMenu must be
    // changed together.
    if (sender.caption != QLatin1String("Rename batch file"))
        return;
    // The tree showing the row opens its name for editing.
    if (m_tree && m_node && !m_tree->IsEditing())
        m_tree->EditNode(m_node);
    if (m_tree && m_node)
        m_tree->InvalidateNode(m_node);
    FireChange();
}

void TBatchProcessObject::ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts)
{
    try {
        // A configuration is counted as seen and as shown, never as active:
        // it has no check box, and the bar reads "0 of 2 active".
        if (CanConnectFilteredToTree(filter)) {
            ConnectToTree(tree);
            ++counts.Shown;
        }
        // Counted for rejected rows as well, so that the total covers the whole list whatever the
        // filter.
        ++counts.Total;
    } catch (...) {
        ReportFailure("ConnectFilteredToTree");
    }
}

bool TBatchProcessObject::AcceptEditedText(const QString& text, int column)
{
    if (column > 0)
        return false;
    // The name is set first because a default folder is built from it. A configuration that
    // already has a folder keeps it, so renaming does not move its output.
    SetName(text);
    UpdateOutputPathName();
    return true;
}

// The format and the output codes are handed over to be filled in, and the returned text becomes
// the name. The output folder is left alone: callers run UpdateOutputPathName afterwards, when the
// new name is known.
void TBatchProcessObject::ApplyPreset(TBatchPreset preset, int position)
{
    SetName(ApplyBatchPreset(preset, position, m_format, m_outputCodes));
}

QString TBatchProcessObject::GetStatusText() const
{
    // Without a last-run text of its own, the time of the last start says when.
    QString lastRun = m_lastRunText;
    // A timestamp of 0 stands for "never run". A new configuration with its two initial simulation
    // identifiers and no outputs gives "Hasn't been run. (2 simulations, 0 outputs)". The counts
    // are those of the stored lists, not of the simulations a run would find.
    if (lastRun.isEmpty() && m_timestamp != 0) {
        const QDateTime moment = DateTimeToQDateTime(m_timestamp);
        lastRun = moment.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" at ") +
                  moment.time().toString(QStringLiteral("h:mm"));
    }
    QString text = lastRun.isEmpty() ? QStringLiteral("Hasn't been run.") : QStringLiteral("Last run: ") + lastRun;
    return text + QStringLiteral(" (") + QString::number(m_simulationIds.size()) +
           QStringLiteral(" simulations, ") + QString::number(m_outputCodes.size()) +
           QStringLiteral(" outputs)");
}

// Does nothing when a folder is already set, so a user's choice survives renaming and loading.
// Otherwise it touches the disk: even loading a project can create folders through this call.
void TBatchProcessObject::UpdateOutputPathName()
{
    if (!m_outputFolder.isEmpty())
        return;
    try {
        TQuillabyProject* project = GetProject();
        if (!project)
            return;
        // Joined with the separator of this system; beside the project file,
        // or in the user's data folder while the project has none.
        const QString base = QDir::toNativeSeparators(project->GetWorkFolder(QStringLiteral("Batch")));
        const QString projectFolder =
            base + QDir::separator() +
            SafeFileNameComponent(QFileInfo(QDir::fromNativeSeparators(project->GetFileName())).fileName());
        const QString folder = projectFolder + QDir::separator() + SafeFileNameComponent(GetName());
        // Goes from the outer level to the inner one because EnsureFolder makes one level at a
        // time. The field is assigned only after all three exist, so it never names a default
        // folder that could not be made.
        for (const QString& level : {base, projectFolder, folder})
            if (!EnsureFolder(level)) {
                m_outputFolder.clear();
                return;
            }
        m_outputFolder = folder;
    } catch (...) {
        ReportFailure("UpdateOutputPathName (NOTE - this is non-critical)");
    }
}

// Returns a null node when the key is empty or an exception occurs. Without a parent the element
// becomes a child of the document itself.
pugi::xml_node TBatchProcessObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        if (GetKey().isEmpty())
            return {};
        pugi::xml_node element = parent ? parent.append_child(ToXmlText(GetKey()).c_str())
                                        : document.append_child(ToXmlText(GetKey()).c_str());
        element.append_attribute("name") = ToXmlText(GetName()).c_str();
        element.append_attribute("ID") = ToXmlText(QString::number(GetIndex())).c_str();
        // The folder is written as stored, not as GetOutputFolderPath expands it, so a relative
        // folder stays relative in the file.
        element.append_attribute("path") = ToXmlText(m_outputFolder).c_str();
        element.append_attribute("timestamp") = ToXmlText(FormatBatchTimestamp(m_timestamp)).c_str();
        element.append_attribute("FormatIndex") = ToXmlText(QString::number(GetFormatIndex())).c_str();
        element.append_attribute("IncludeSummaryFile") = m_includeSummary ? "1" : "0";
        element.append_child("Simulations").text().set(ToXmlText(JoinCommaText(m_simulationIds)).c_str());
        element.append_child("TimeSeriesOutputs").text().set(ToXmlText(JoinCommaText(m_outputCodes)).c_str());
        return element;
    } catch (...) {
        ReportFailure("WriteToXML");
        return {};
    }
}

pugi::xml_node TBatchProcessObject::ExtractFromXML(pugi::xml_document& /*document*/, pugi::xml_node parent)
{
    try {
        const std::string key = ToXmlText(GetKey());
        // Accepts either the configuration's own element or the element that contains it.
        pugi::xml_node element = parent.name() == key ? parent : parent.child(key.c_str());
        if (!element)
            return {};
        SetName(Attribute(element, "name"));
        const std::optional<long long> id = ParseInteger(Attribute(element, "ID"));
        // An identifier that is missing or not an integer becomes -1.
        SetIndex(id ? static_cast<int>(*id) : -1);
        m_outputFolder = Attribute(element, "path");
        // A timestamp that cannot be read means "never run"; the rest is still read.
        m_timestamp = ParseBatchTimestamp(Attribute(element, "timestamp"));
        const QString format = Attribute(element, "FormatIndex");
        // An absent format index leaves the present format untouched, while one that cannot be
        // read selects index 0. The summary flag below differs: absent or unreadable, it becomes
        // false.
        if (!format.isEmpty()) {
            const std::optional<long long> index = ParseInteger(format);
            SetFormatIndex(index ? static_cast<int>(*index) : 0);
        }
        const std::optional<long long> summary = ParseInteger(Attribute(element, "IncludeSummaryFile"));
        m_includeSummary = summary && *summary != 0;
        const pugi::xml_node source = element;
        const QString ids = FromXmlText(source.child("Simulations").text().get());
        if (!ids.isEmpty())
            m_simulationIds = SplitCommaText(ids);
        const QString codes = FromXmlText(source.child("TimeSeriesOutputs").text().get());
        if (!codes.isEmpty())
            m_outputCodes = SplitCommaText(codes);
        // Must follow the reading of both name and path: the path decides whether a default is
        // needed, and the name is part of it.
        UpdateOutputPathName();
        return element;
    } catch (...) {
        ReportFailure("ExtractFromXML");
        return {};
    }
}

// Takes each listed identifier at most once. With 5, 2, 5 listed and the project holding
// simulations 2, 5, 7 in that order, the result is 2, 5; the spare 5 matches nothing and is
// ignored, as is an identifier the project lacks. Without a project the lists are empty and the
// result is still true. The pointers are borrowed from the project and stay as they are until the
// next call.
bool TBatchProcessObject::BuildSimulationList()
{
    m_selected.clear();
    m_unready.clear();
    TQuillabyProject* project = GetProject();
    if (!project)
        return true;
    std::vector<int> ids;
    for (const QString& text : m_simulationIds) {
        const std::optional<long long> id = ParseInteger(text.trimmed());
        // All texts are converted before any simulation is matched, so a bad one leaves both lists
        // empty, not half filled.
        if (!id)
            return false;
        ids.push_back(static_cast<int>(*id));
    }
    for (TSimulationObject* simulation : project->GetSimulationList()) {
        if (!simulation)
            continue;
        for (auto it = ids.begin(); it != ids.end(); ++it)
            if (*it == BatchSimulationIdentifier(*simulation)) {
                ids.erase(it);
                (simulation->GetReadyToSimulate() ? m_selected : m_unready).push_back(simulation);
                // Needed after the erase, which invalidates the iterator; it also keeps a
                // simulation from being added twice when its identifier is listed twice.
                break;
            }
    }
    return true;
}

TSimulationObject* TBatchProcessObject::GetSelectedSimulation(int position) const
{
    if (position < 0 || position >= GetSelectedSimulationCount())
        return nullptr;
    return m_selected[static_cast<std::size_t>(position)];
}

QString TBatchProcessObject::GetOutputFolderPath() const
{
    // An empty folder stays empty so that callers can recognise it; made absolute, it would turn
    // into the current directory. Without a project a relative folder is taken from that
    // directory.
    if (m_outputFolder.isEmpty())
        return m_outputFolder;
    TQuillabyProject* project = GetProject();
    return project ? project->ResolveProjectPath(m_outputFolder) : QDir::cleanPath(QDir(m_outputFolder).absolutePath());
}

// Uses the number of selected simulations, so BuildSimulationList must have run for this batch
// first.
void TBatchProcessObject::CreateSummaryFile()
{
    m_summaryFile = MakeSmart<TBatchSummaryFile>(GetName(), GetSelectedSimulationCount(), GetOutputFolderPath());
    m_summaryFile->Open();
}

TTimeSeriesToolbox* TBatchProcessObject::FindOutputDescriptor(int code) const
{
    if (!m_registry || !m_registry->GetTimeSeriesOutputs())
        return nullptr;
    return FindTimeSeriesToolbox(*m_registry->GetTimeSeriesOutputs(), code);
}

void TBatchProcessObject::FillRunSetup(TBatchRunSetup& setup, bool force2011CurveNoFn) const
{
    // Starts from a blank description so that nothing of an earlier run remains. Without a
    // project, the project fields keep their defaults.
    setup = TBatchRunSetup{};
    setup.configurationName = GetName();
    setup.outputFolder = GetOutputFolderPath();
    setup.format = m_format;
    if (TQuillabyProject* project = GetProject()) {
        // The project's own name (its "Name" detail), else the node's caption.
        const QString detail =
            project->GetNameNode() ? project->GetNameNode()->GetText().trimmed() : QString();
        setup.project.name = detail.isEmpty() ? project->GetName() : detail;
        setup.project.fileName = project->GetFileName();
        if (project->GetCompanyNameNode())
            setup.project.companyName = project->GetCompanyNameNode()->GetText();
        setup.project.contactDetails = project->GetContactDetails();
    }
    for (const QString& text : m_outputCodes) {
        const std::optional<long long> code = ParseInteger(text.trimmed());
        // Codes that are not integers, or that have no descriptor in the registry, are left out,
        // so the run can have fewer outputs than the configuration lists. The others keep their
        // listed order.
        if (!code)
            continue;
        if (TTimeSeriesToolbox* descriptor = FindOutputDescriptor(static_cast<int>(*code)))
            setup.outputs.append(BatchOutputInfo(*descriptor));
    }
    for (TSimulationObject* simulation : m_selected)
        setup.simulations.append(BatchSimulationInfo(*simulation, force2011CurveNoFn));
    // Comes after the simulations have been added, each with its start and end date.
    setup.ComputeDateRange();
}

TBatchOutputInfo BatchOutputInfo(const TTimeSeriesToolbox& descriptor)
{
    TBatchOutputInfo info;
    info.code = descriptor.OutputCode;
    info.key = descriptor.GetKey();
    info.caption = descriptor.GetCaption();
    info.units = descriptor.Units;
    info.summed = descriptor.CanAccumulate;
    return info;
}

// The station pointer, and the pointer and template of every linked option, are used without a
// null check, so the simulation must have them in place. FillRunSetup passes only simulations that
// reported themselves ready.
TBatchSimulationInfo BatchSimulationInfo(const TSimulationObject& simulation, bool force2011CurveNoFn)
{
    TBatchSimulationInfo info;
    info.id = simulation.GetIndex();
    info.descriptiveName = simulation.GetDescriptiveName();
    info.longFileStem = simulation.GetSafeFileStem(true);
    info.stationName = simulation.GetStationPointer()->GetDataTemplateName();
    info.modelOptionsSummary = simulation.GetModelOptionsSummary(force2011CurveNoFn);
    // The layer count keeps its default when there is no soil template or no horizon count node.
    if (TSoilDataTemplate* soil = simulation.GetSoilTemplate())
        if (soil->GetHorizonCountNode())
            info.layerCount = soil->GetHorizonCountNode()->GetValue();
    // The columns of a crop or a pesticide are the engine's objects: one per linked option.
    auto options = [&](TOptionKind kind, QStringList& names, QStringList& files) {
        for (const TLinkedOption& option : simulation.GetLinks().GetLinkedOptions(kind)) {
            names.append(option.pointer->GetDataTemplateName());
            const QString file =
                QFileInfo(NativeFilePath(option.pointer->GetDataTemplate()->GetFileName())).fileName();
            // A name and a file are added for each option, with "None" for an empty file name, so
            // the two lists stay equal in length and the same position means the same option.
            files.append(file.isEmpty() ? QStringLiteral("None") : file);
        }
    };
    options(TOptionKind::Vegetation, info.vegetationOptions, info.vegetationFileNames);
    options(TOptionKind::Pesticide, info.pesticideOptions, info.pesticideFileNames);
    info.startDate = simulation.GetSimulationStartDate();
    info.endDate = simulation.GetSimulationEndDate();
    return info;
}

TDateTime ParseBatchTimestamp(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // The fixed day-first forms come before the system's, so "05/03/2024 14:30" is 5 March on
    // every machine: the first two forms fail for lack of seconds and the third matches. The last
    // form takes a date alone, which gives midnight.
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "d/M/yyyy H:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return QDateTimeToDateTime(dt);
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return DateToDateTime(d);
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    // The local form is the last resort because its meaning depends on the settings of the machine
    // that reads it.
    if (!dt.isValid())
        dt = QLocale::system().toDateTime(t, QLocale::ShortFormat);
    if (!dt.isValid()) {
        const QDate d = QLocale::system().toDate(t, QLocale::ShortFormat);
        if (d.isValid())
            return DateToDateTime(d);
        return 0;
    }
    return QDateTimeToDateTime(dt);
}

QString FormatBatchTimestamp(TDateTime timestamp)
{
    const QDateTime dt = DateTimeToQDateTime(timestamp);
    // Midnight is written as a date alone, and ParseBatchTimestamp reads such a text back as
    // midnight. Fractions of a second are not written.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

TBatchConfigurationCreator BatchConfigurationMaker()
{
    return [](TDataContainerTreeObject* folder, TVeldranInputModule* registry,
              int presetCode) -> TCustomContainerTreeObject* {
        auto* node = new TBatchProcessObject(registry, folder);
        // A negative code asks for a bare node: the fields keep their initial values and no folder
        // is made on disk.
        if (presetCode >= 0) {
            // Counted after the node was created under the folder: with three children the
            // position is 2.
            const int position = folder ? folder->GetChildCount() - 1 : 0;
            if (const std::optional<TBatchPreset> preset = BatchPresetForChoice(presetCode))
                node->ApplyPreset(*preset, position);
            else
                node->SetFormatIndex(presetCode);
            node->UpdateOutputPathName();
        }
        return node;
    };
}

TBatchProcessObject* AddBatchConfigurationFromPreset(TQuillabyProject* project, int choice)
{
    if (!project || !project->GetBatchConfigurationsFolder())
        return nullptr;
    TDataContainerTreeObject* folder = project->GetBatchConfigurationsFolder();
    auto* node = new TBatchProcessObject(project->GetParameterDescriptors(), folder);
    const int position = folder->GetChildCount() - 1;
    if (const std::optional<TBatchPreset> preset = BatchPresetForChoice(choice))
        node->ApplyPreset(*preset, position);
    else {
        // A choice without a preset still selects the format of that index when it lies in the
        // valid range; outside it, index 0 is used. The name then carries the position, such as
        // "BatchConfiguration 2" for the third child.
        node->SetFormatIndex(choice >= 0 && choice < kBatchFormatCount ? choice : 0);
        node->SetName(QStringLiteral("BatchConfiguration ") + QString::number(position));
    }
    node->UpdateOutputPathName();
    return node;
}

} // namespace qy
