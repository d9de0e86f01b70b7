/*
 * Runs the passes of sensitivity analyses through callbacks and turns what they record into an XML
 * document that a style sheet renders as HTML. A pass goes from PrepareSimulation, which notes one
 * output key per array, through RunSimulation, which looks those keys up after each trial, to
 * FinishSimulation, which drops them; the key map is shared between threads and is touched only
 * under m_keysLock. A report goes from UpdateOutput through GenerateCurrentReport, which fills the
 * transformer's input, to UpdateReportForm, which transforms it for the view. The style-sheet list
 * is read at construction, changed by the tab operations and written back at destruction. The
 * functions at the end install factories that share one link, through which new analyses find
 * their manager.
 */
#include "sensitivity/SensitivityManager.h"

#include "core/ErrorReport.h"
#include "core/FileTreeObject.h"
#include "core/Formats.h"
#include "core/IniFile.h"
#include "core/ProgramLocations.h"
#include "core/Toolbox.h"
#include "core/Tools.h"
#include "core/XmlFile.h"
#include "engine/SummaryTable.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "registry/ParameterRegistry.h"
#include "reports/ReportManager.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityParameter.h"
#include "sensitivity/SensitivitySetupConfig.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateKinds.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace qy {

namespace {

const QString kUnit = QStringLiteral("SensitivityAnalysisManager");
const QString kClass = QStringLiteral("TSensitivityAnalysisManager");
// ReadIniFile and WriteToIniFile must use the same section: the writer erases it whole before
// listing the sheets again, and the reader takes its absence as a first start.
const QString kSection = QStringLiteral("SensitivityReports");
// A mixed analysis counts as shown, just as a checked one does, in CollectShownAnalyses and
// AddAnalyses. WriteNode is stricter for output arrays: there only kCheckStateChecked gets an
// array into the report.
constexpr int kCheckStateMixed = 4;

// An empty path and a path that names a folder both give false, so callers need no test of their
// own before using a style sheet.
bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(NativeFilePath(path)).isFile();
}

} // namespace

TSensitivityAnalysisManager::TSensitivityAnalysisManager(const QString& folder, std::shared_ptr<IEngineHost> host,
                                                         int workers)
    : m_folder(folder)
{
    // A failure while the document or the settings are read is reported and construction goes on,
    // leaving a manager that may have no style sheets. The small document built here is a
    // placeholder: GenerateCurrentReport clears it and writes its own root.
    try {
        pugi::xml_document& doc = m_transformer.InputXML();
        pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("standalone") = "yes";
        doc.append_child("SensitivityAnalysis");
        ReadIniFile();
    } catch (const std::exception&) {
        Report(QStringLiteral("TSensitivityAnalysisManager"),
               QStringLiteral("There was an error in the constructor of the SensitivityAnalysis manager."));
    }
    // Made outside the try block, so an exception here reaches the caller instead of leaving a
    // manager without an engine. IsRunning, IsBusy and StartAnalysis rely on this and use m_engine
    // without a null test.
    m_engine = std::make_unique<TSensitivityAnalysisEngine>(std::move(host), workers);
}

TSensitivityAnalysisManager::~TSensitivityAnalysisManager()
{
    // The link is cleared first, so an analysis created from now on does not connect to a manager
    // that is going away. The exchange succeeds only while the link still names this manager; if
    // another one has taken the link over, its entry stays. The local `self` is needed because a
    // failed exchange overwrites the expected value.
    if (m_link) {
        TSensitivityAnalysisManager* self = this;
        m_link->m_manager.compare_exchange_strong(self, nullptr);
    }
    WriteToIniFile();
    // The engine goes while the other members still exist, because callbacks of a pass that is
    // still running use m_responseKeys and its mutex.
    m_engine.reset();
}

void TSensitivityAnalysisManager::SetLink(std::shared_ptr<TSensitivityManagerLink> link)
{
    // Leaves the old link before taking the new one, again only if it still names this manager.
    // Without this, analyses created through the old link would go on connecting here. A null link
    // just detaches the manager.
    if (m_link) {
        TSensitivityAnalysisManager* self = this;
        m_link->m_manager.compare_exchange_strong(self, nullptr);
    }
    m_link = std::move(link);
    if (m_link)
        m_link->m_manager.store(this);
}

void TSensitivityAnalysisManager::SetProject(TQuillabyProject* project)
{
    // The flag tells "given a null project" from "not given one". After SetProject(nullptr) the
    // manager has no project at all and does not fall back to the one open in the program manager.
    m_project = project;
    m_projectGiven = true;
}

TProgramManager* TSensitivityAnalysisManager::ProgramManager() const
{
    return m_programManager;
}

IProjectPrompt& TSensitivityAnalysisManager::Prompt() const
{
    if (m_programManager)
        return PromptOf(m_programManager);
    // A manager given its project alone asks through that project's program.
    return PromptOf(m_projectGiven && m_project ? m_project->GetServices() : nullptr);
}

bool TSensitivityAnalysisManager::GetWhiteBackground() const
{
    return m_programManager && m_programManager->GetUseWhiteOutputBackground();
}

TQuillabyProject* TSensitivityAnalysisManager::CurrentProject() const
{
    // A given project wins even when it is null; the program manager's open project is asked for
    // only when SetProject was never called.
    if (m_projectGiven)
        return m_project;
    return ProgramManager() ? ProgramManager()->GetCurrentProject() : nullptr;
}

const TVeldranInputModule* TSensitivityAnalysisManager::Registry() const
{
    // Three sources in order: the registry set directly, then the given project's, then the
    // program manager's. A given null project ends the search with null, so the descriptor lists
    // built from it come out empty.
    if (m_registry)
        return m_registry;
    if (m_projectGiven)
        return m_project ? m_project->GetParameterDescriptors() : nullptr;
    return ProgramManager() ? ProgramManager()->GetInputModule() : nullptr;
}

QString TSensitivityAnalysisManager::Expand(const QString& path) const
{
    // Replaces the program folder macro with m_folder; WriteToIniFile does the reverse with
    // GetRelativeFilePath. Paths in m_styleSheets may come from the settings or straight from
    // AddNewReportTemplate, so the users of the list expand them again before opening a file.
    return GetAbsoluteFilePath(m_folder, kProgramFolderMacro, path);
}

void TSensitivityAnalysisManager::Report(const QString& function, const QString& message) const
{
    ReportError(kUnit, kClass, function, message);
}

bool TSensitivityAnalysisManager::IsRunning() const
{
    return m_engine->IsRunning();
}

bool TSensitivityAnalysisManager::IsBusy() const
{
    return m_engine->IsBusy();
}

void TSensitivityAnalysisManager::StartAnalysis(TCustomContainerTreeObject* analysis)
{
    // A null pointer or a container of another kind fails the cast and is ignored without a
    // message.
    if (auto* a = dynamic_cast<TSensitivityAnalysisObject*>(analysis))
        m_engine->Start(a);
}

// ---- Callbacks ----------------------------------------------------------------------------------------

void TSensitivityAnalysisManager::ConnectAnalysis(TSensitivityAnalysisObject* analysis)
{
    // The lambdas hold a plain `this`, so none of them may be called once the manager is
    // destroyed. Assigning them replaces whatever callbacks the analysis had before, which moves
    // it to this manager.
    analysis->OnPrepare = [this](TSensitivityAnalysisObject* a, TSimulationObject* s) {
        return PrepareSimulation(a, s);
    };
    analysis->OnRun = [this](TSensitivityAnalysisObject* a, const TSensitivityTrial& trial,
                             TVELDRANSensitivityAnalysisEngine& engine, TTrialResponses& responses) {
        return RunSimulation(a, trial, engine, responses);
    };
    analysis->OnFinish = [this](TSensitivityAnalysisObject* a, TSimulationObject* s) {
        return FinishSimulation(a, s);
    };
    analysis->OnCollect = [this](TSensitivityAnalysisObject* a) { CollectModelParameters(a); };
    analysis->OnRecord = [this](TSensitivityAnalysisObject* a, TSimulationObject* s,
                                TSensitivityAnalysisDataArray* array, int s1, int s2, int s3,
                                std::optional<double> response) {
        RecordResponse(a, s, array, s1, s2, s3, response);
    };
}

bool TSensitivityAnalysisManager::PrepareSimulation(TSensitivityAnalysisObject* analysis,
                                                    TSimulationObject* simulation)
{
    // A fault of the program here ends the pass, which reports it.
    if (!analysis || !simulation || !simulation->GetReadyToSimulate())
        return false;
    simulation->GetLinks().EnsureClimateDataPeriod();
    // The output each array records: its output index in the summary
    // outputs, checked against its name (a name that moved is found by name).
    const std::vector<TCustomToolbox*> outputs = CollectOutputParameters();
    // One key is pushed for each output array, in array order, even when no output is found.
    // RunSimulation depends on this: response i belongs to output array i, so leaving an entry out
    // would shift all later responses to the wrong array.
    std::vector<QString> keys;
    for (int i = 0; i < analysis->GetOutputCount(); ++i) {
        const TSensitivityAnalysisDataArray* array = analysis->GetOutputArray(i);
        const int index = array->GetIndex();
        // The stored index is trusted only if it lies in the list and the caption there matches.
        // Say an array holds index 5 and the name "Runoff": if outputs[5] has another caption and
        // outputs[2] is "Runoff", the key comes from outputs[2]. With equal captions the first one
        // in the list is taken, and with no match the key is a blank QString.
        const TCustomToolbox* output =
            index >= 0 && index < static_cast<int>(outputs.size()) ? outputs[static_cast<std::size_t>(index)]
                                                                   : nullptr;
        if (!output || output->GetCaption() != array->GetOutputName()) {
            output = nullptr;
            for (const TCustomToolbox* o : outputs)
                if (o->GetCaption() == array->GetOutputName()) {
                    output = o;
                    break;
                }
        }
        keys.push_back(output ? output->GetKey() : QString());
    }
    // The list is built without the lock and moved in whole, so a worker cannot see a partly
    // filled one. Preparing the same analysis again replaces its earlier entry.
    std::lock_guard<std::mutex> lock(m_keysLock);
    m_responseKeys[analysis] = std::move(keys);
    return true;
}

bool TSensitivityAnalysisManager::RunSimulation(TSensitivityAnalysisObject* analysis, const TSensitivityTrial& trial,
                                                TVELDRANSensitivityAnalysisEngine& engine, TTrialResponses& responses)
{
    if (!analysis || !analysis->GetSimulation())
        return false;
    // The keys are copied so that the lock is released before the trial runs. Holding it during
    // RunTrial would make the workers run their trials one after another.
    std::vector<QString> keys;
    {
        std::lock_guard<std::mutex> lock(m_keysLock);
        const auto found = m_responseKeys.find(analysis);
        // No entry means that PrepareSimulation has not succeeded for this analysis, or that
        // FinishSimulation has already removed it; the trial is then refused before the engine is
        // started.
        if (found == m_responseKeys.end())
            return false;
        keys = found->second;
    }
    if (!engine.RunTrial(trial))
        return false;
    // Sized to the keys and reset to "no value" first, so a vector that is used again carries
    // nothing over from an earlier trial. The values are read from engine.Loop() only after
    // RunTrial has succeeded.
    responses.assign(keys.size(), std::nullopt);
    for (std::size_t i = 0; i < keys.size(); ++i)
        responses[i] = SummaryResponse(engine.Loop(), keys[i]);
    return true;
}

bool TSensitivityAnalysisManager::FinishSimulation(TSensitivityAnalysisObject* analysis, TSimulationObject* simulation)
{
    {
        std::lock_guard<std::mutex> lock(m_keysLock);
        // The map is keyed by address, so the entry has to go with the pass: an analysis created
        // later at the same address would otherwise find these keys. Erasing an entry that is not
        // there does nothing, so finishing after a refused prepare is harmless.
        m_responseKeys.erase(analysis);
    }
    if (simulation)
        simulation->Repaint();
    return true;
}

void TSensitivityAnalysisManager::CollectModelParameters(TSensitivityAnalysisObject*)
{
    // The lists are built and let go: reading an analysis file needs nothing of them.
    (void)CollectInputParameters();
    (void)CollectOutputParameters();
}

void TSensitivityAnalysisManager::RecordResponse(TSensitivityAnalysisObject*, TSimulationObject* simulation,
                                                 TSensitivityAnalysisDataArray* array, int step1, int step2,
                                                 int step3, std::optional<double> response)
{
    // A missing response is skipped, not recorded as a number, so the cell keeps what it held.
    // Note that RecordValue takes the value before the third step.
    if (!simulation || !array || !response)
        return;
    array->RecordValue(step1, step2, *response, step3);
}

std::optional<double> TSensitivityAnalysisManager::SummaryResponse(const TEngineRecord& engine,
                                                                  const QString& key)
{
    // The byte array must stay a named local, because the string_view passed on points into its
    // buffer and does not own it.
    const QByteArray k = key.toLatin1();
    const double v = SummaryValue(engine, std::string_view(k.constData(), static_cast<std::size_t>(k.size())));
    // SummaryValue signals "no value" with the number kEngineMissing. It is turned into an empty
    // optional here, so that it cannot reach an array as if it were a real response.
    if (v == kEngineMissing)
        return std::nullopt;
    return v;
}

// ---- Descriptor lists ----------------------------------------------------------------------------------

void TSensitivityAnalysisManager::AddSensitivityDescriptors(const QList<TCustomToolbox*>* source,
                                                            std::vector<TCustomToolbox*>& target)
{
    // Appends to `target` without clearing it, which lets CollectInputParameters gather several
    // categories in one list. A null source, for a category without a list, adds nothing.
    if (!source)
        return;
    for (TCustomToolbox* d : *source) {
        // Both conditions must hold: the descriptor is a real or whole-number value or an output
        // parameter, and it is enabled for sensitivity. Other kinds are left out even if their
        // flag is set.
        const bool kind = dynamic_cast<TValueToolbox<double>*>(d) || dynamic_cast<TValueToolbox<int>*>(d) ||
                          dynamic_cast<TOutputParameterToolbox*>(d);
        if (kind && d->GetSensitivityEnabled())
            target.push_back(d);
    }
}

std::vector<TCustomToolbox*> TSensitivityAnalysisManager::CollectInputParameters() const
{
    std::vector<TCustomToolbox*> list;
    const TVeldranInputModule* r = Registry();
    if (!r)
        return list;
    // The parameters of each kind of template, in the kinds' order.
    for (const TCategoryId group : TemplateParameterGroups())
        AddSensitivityDescriptors(r->GetCategoryList(group), list);
    return list;
}

std::vector<TCustomToolbox*> TSensitivityAnalysisManager::CollectOutputParameters() const
{
    // The registry's summary outputs a sensitivity analysis may record; the
    // position in this list is an output's index.
    std::vector<TCustomToolbox*> list;
    // The order of GetSensitivityOutputs is kept and nothing is filtered out, because
    // PrepareSimulation uses an array's stored index as a position in this list. Sorting or
    // skipping entries here would send those lookups to the slower search by name.
    if (const TVeldranInputModule* r = Registry())
        for (TOutputParameterToolbox* output : r->GetSensitivityOutputs())
            list.push_back(output);
    return list;
}

// ---- Shown analyses and report -------------------------------------------------------------------------

void TSensitivityAnalysisManager::CollectShownAnalyses()
{
    // Cleared before the early return, so a closed project leaves an empty list and not pointers
    // to its analyses. The pointers are not owned and are only as fresh as the last call, so
    // collect again after analyses are added, removed or checked.
    m_shown.clear();
    const TQuillabyProject* project = CurrentProject();
    if (!project || !project->GetSensitivityAnalysesFolder())
        return;
    for (TCustomTreeObject* child : project->GetSensitivityAnalysesFolder()->GetChildList()) {
        auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(child);
        if (analysis && (analysis->GetCheckState() == kCheckStateChecked ||
                         analysis->GetCheckState() == kCheckStateMixed))
            m_shown.push_back(analysis);
    }
}

TSensitivityAnalysisObject* TSensitivityAnalysisManager::GetShownAnalysis(int i) const
{
    // An index outside the list, negative ones included, gives null, so the caller must test the
    // result.
    return i >= 0 && i < GetShownAnalysisCount() ? m_shown[static_cast<std::size_t>(i)] : nullptr;
}

bool TSensitivityAnalysisManager::IsReportShown() const
{
    // A missing analysis face counts as hidden, so a view alone is enough for the report to be the
    // shown face.
    return m_view && !(m_analysisFace && m_analysisFace->IsAnalysisFaceShown());
}

void TSensitivityAnalysisManager::PrintReport()
{
    if (m_view && IsReportShown())
        m_view->PrintReport();
}

int TSensitivityAnalysisManager::GetCurrentViewOutputType() const
{
    return m_analysisFace && m_analysisFace->IsAnalysisFaceShown() ? m_analysisFace->GetAnalysisOutputType() : -1;
}

void TSensitivityAnalysisManager::UpdateOutput()
{
    try {
        // Done before either early return, so GetShownAnalysis is up to date for the analysis face
        // and also when no style sheet is listed.
        CollectShownAnalyses();
        if (m_analysisFace && m_analysisFace->IsAnalysisFaceShown()) {
            m_analysisFace->RefreshAnalysisFace();
            return;
        }
        if (m_styleSheets.isEmpty())
            return;
        GenerateCurrentReport();
        UpdateReportForm();
    } catch (const std::exception&) {
        Report(QStringLiteral("Update Output"), QStringLiteral("There was an error updating the output in the report "
                                                               "manager."));
    }
}

void TSensitivityAnalysisManager::GenerateCurrentReport()
{
    try {
        // Clearing comes first: the input document lives on in the transformer between updates,
        // and without this each update would append a second declaration and root to the old ones.
        m_transformer.ClearInputDocument();
        pugi::xml_document& doc = m_transformer.InputXML();
        pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("standalone") = "yes";
        pugi::xml_node root = doc.append_child("SensitivityAnalysisReport");
        // With a project given through SetProject the program manager is left out of the heading
        // even if there is one: the title becomes "Quillaby" and the path m_folder.
        const TProgramManager* pm = m_projectGiven ? nullptr : ProgramManager();
        // The C locale keeps day and month names in English whatever the user's settings are, so
        // the text has the same form on every machine.
        WriteXMLAttribute(root, QStringLiteral("CreationDate"),
                          QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, d MMM yyyy h:mm:ss")));
        WriteXMLAttribute(root, QStringLiteral("Version"), pm ? pm->GetTitle() : QStringLiteral("Quillaby"));
        WriteXMLAttribute(root, QStringLiteral("ProjectPath"), pm ? pm->GetProgramDirectory() : m_folder);
        AddAnalyses(root);
    } catch (const std::exception&) {
        Report(QStringLiteral("GenerateCurrentReport"), QStringLiteral("There was an error generating the report."));
    }
}

void TSensitivityAnalysisManager::AddAnalyses(pugi::xml_node root)
{
    const TQuillabyProject* project = CurrentProject();
    // Without a project the root keeps its heading attributes but gets no "Analyses" element.
    if (!project)
        return;
    pugi::xml_node analyses = root.append_child("Analyses");
    for (TCustomTreeObject* child : project->GetSensitivityAnalysesFolder()->GetChildList()) {
        auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(child);
        if (!analysis || (analysis->GetCheckState() != kCheckStateChecked &&
                          analysis->GetCheckState() != kCheckStateMixed))
            continue;
        // The pass may be recording meanwhile: the report shows what was recorded so far.
        std::lock_guard<std::mutex> lock(analysis->GetResultsLock());
        pugi::xml_node element = analyses.append_child("Analysis");
        WriteXMLAttribute(element, QStringLiteral("Name"), analysis->GetTitle());
        WriteXMLAttribute(element, QStringLiteral("ID"), QString::number(analysis->GetIndex()));
        SetElementText(element.append_child("Simulation"), QString::number(analysis->GetSimulationID()));
        WriteNode(element, analysis->GetParametersFolder());
        WriteNode(element, analysis->GetOutputsFolder());
    }
}

void TSensitivityAnalysisManager::WriteChildren(pugi::xml_node parent, TCustomContainerTreeObject* container)
{
    // Children that are not TCustomFormatTreeObject are skipped along with everything below them.
    // WriteNode calls this for folders and this calls WriteNode for each child, so the XML nests
    // as the tree does.
    for (TCustomTreeObject* child : container->GetChildList())
        if (dynamic_cast<TCustomFormatTreeObject*>(child))
            WriteNode(parent, child);
}

namespace {

void AddItem(pugi::xml_node parent, const QString& text1)
{
    WriteXMLAttribute(parent.append_child("Item"), QStringLiteral("Text1"), text1);
}

void AddItem(pugi::xml_node parent, const TParameterBookmark* entry)
{
    pugi::xml_node item = parent.append_child("Item");
    // A missing entry still writes its "Item", with a dash as the change and a blank value, so the
    // items of this column stay in step with the parameter names beside them.
    WriteXMLAttribute(item, QStringLiteral("Text1"), entry ? entry->GetChangeText() : QStringLiteral("-"));
    WriteXMLAttribute(item, QStringLiteral("Text2"), entry ? entry->GetValueText() : QString());
}

void AddResponse(pugi::xml_node row, const char* name, const TDataBookmark* bookmark)
{
    // The element is written even without a bookmark, with blank texts, so each row has the same
    // set of columns for the style sheet.
    pugi::xml_node e = row.append_child(name);
    WriteXMLAttribute(e, QStringLiteral("Text1"), bookmark ? bookmark->GetResponseChangeText() : QString());
    WriteXMLAttribute(e, QStringLiteral("Text2"), bookmark ? bookmark->GetResponseText() : QString());
}

// One "Row": the parameters named, their model values, and the lowest and
// highest runs with the entries `entries` of their bookmarks.
void AddRow(pugi::xml_node table, const std::vector<const TSensitivityAnalysisParameter*>& parameters,
            const TDataBookmark* lowest, const TDataBookmark* highest, const std::vector<int>& entries)
{
    pugi::xml_node row = table.append_child("Row");
    pugi::xml_node names = row.append_child("ParameterName");
    pugi::xml_node models = row.append_child("ModelValue");
    // Names, model values and entries are separate columns matched only by position. The caller
    // must pass `parameters` and `entries` with equal length and order, so that the second item of
    // each column speaks of the same parameter.
    for (const TSensitivityAnalysisParameter* p : parameters) {
        AddItem(names, p->GetName());
        AddItem(models, FormatNumberAdaptive(p->GetModelValue()));
    }
    pugi::xml_node atLowest = row.append_child("ValueAtLowest");
    for (int k : entries)
        AddItem(atLowest, lowest ? lowest->GetEntry(k) : nullptr);
    AddResponse(row, "LowestResponse", lowest);
    pugi::xml_node atHighest = row.append_child("ValueAtHighest");
    for (int k : entries)
        AddItem(atHighest, highest ? highest->GetEntry(k) : nullptr);
    AddResponse(row, "HighestResponse", highest);
}

} // namespace

pugi::xml_node TSensitivityAnalysisManager::WriteNode(pugi::xml_node parent, TCustomTreeObject* node)
{
    // Returns an empty node when nothing is written, here and for an unchecked array. pugixml
    // accepts calls on an empty node as no-ops, and the test on `parent` stops a whole subtree
    // from being walked for nothing.
    if (!node || !parent)
        return {};
    auto* format = dynamic_cast<TCustomFormatTreeObject*>(node);
    const QString key = format ? format->GetKey() : node->GetName();
    pugi::xml_node element;
    // The first cast that fits decides how the node is written, so the order of the branches
    // matters: an object that also fits a later, more general branch must be caught by its own one
    // first. Put a new special kind before the folder branch.
    if (auto* file = dynamic_cast<TFileTreeObject*>(node)) {
        element = parent.append_child(ToXmlText(key).c_str());
        WriteXMLAttribute(element, QStringLiteral("href"), Expand(file->GetFileName()));
    } else if (auto* p = dynamic_cast<TSensitivityAnalysisParameter*>(node)) {
        element = parent.append_child(ToXmlText(key).c_str());
        const std::pair<QString, QString> attributes[] = {
            {QStringLiteral("Name"), p->GetDisplayName()},
            {QStringLiteral("LowerLimitValue"), FormatNumberAdaptive(p->GetLowerValue())},
            {QStringLiteral("UpperLimitValue"), FormatNumberAdaptive(p->GetUpperValue())},
            {QStringLiteral("LowerLimitPercentage"), FormatNumberAdaptive(p->GetLowerPercent())},
            {QStringLiteral("UpperLimitPercentage"), FormatNumberAdaptive(p->GetUpperPercent())},
            {QStringLiteral("ModelValue"), FormatNumberAdaptive(p->GetModelValue())},
            {QStringLiteral("Intervals"), QString::number(p->GetIntervals())},
        };
        for (const auto& [name, value] : attributes)
            WriteXMLAttribute(element, name, value);
    } else if (auto* array = dynamic_cast<TSensitivityAnalysisDataArray*>(node)) {
        if (array->GetCheckState() != kCheckStateChecked)
            return {};
        pugi::xml_node output = parent.append_child(ToXmlText(key).c_str());
        WriteXMLAttribute(output, QStringLiteral("Name"), array->GetOutputName());
        WriteXMLAttribute(output, QStringLiteral("ModelledResponse"), FormatNumberAdaptive(array->GetBaseResponse()));
        // From here `element` is the table and not the output element, so the rows, a "Comments"
        // attribute and the returned node all belong to "SummaryTable2".
        element = output.append_child("SummaryTable2");
        const TSensitivityAnalysisObject* a = array->GetAnalysisObject();
        // In a combined analysis the parameters vary together, so there is one row made from
        // bookmark 0, whose entry k belongs to parameter k. With three parameters, entries is {0,
        // 1, 2} and each column of the row has three items.
        if (a && a->GetAnalysisType() == kCombinedAnalysis) {
            std::vector<const TSensitivityAnalysisParameter*> parameters;
            std::vector<int> entries;
            for (int k = 0; k < a->GetParameterCount(); ++k) {
                parameters.push_back(a->GetParameter(k));
                entries.push_back(k);
            }
            AddRow(element, parameters, array->GetLowestBookmark(0), array->GetHighestBookmark(0), entries);
        } else if (a && a->GetAnalysisType() == kUniParameterAnalysis) {
            // Rows by effect, largest first: the larger distance of the two
            // extremes from the base response.
            std::vector<std::pair<double, int>> order;
            for (int m = 0; m < a->GetParameterCount(); ++m) {
                const TDataBookmark* high = array->GetHighestBookmark(m);
                const TDataBookmark* low = array->GetLowestBookmark(m);
                // The sort key is the larger absolute difference, with a missing bookmark counting
                // as 0. If parameter 0 has differences -2 and 5 its key is 5; if parameter 1 has
                // -8 and 1 its key is 8, so parameter 1 is written first.
                const double key = std::max(high ? std::fabs(high->GetResponseDifference()) : 0.0,
                                            low ? std::fabs(low->GetResponseDifference()) : 0.0);
                order.emplace_back(key, m);
            }
            // The stable sort keeps parameters with equal effect in their own order, so the rows
            // do not change places from one update to the next.
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& x, const auto& y) { return x.first > y.first; });
            // Here each parameter has its own pair of bookmarks, chosen by m, and each bookmark is
            // read at entry 0. That is the reverse of the combined case, which uses one bookmark
            // and many entries.
            for (const auto& [effect, m] : order)
                AddRow(element, {a->GetParameter(m)}, array->GetLowestBookmark(m), array->GetHighestBookmark(m), {0});
        }
    } else if (auto* folder = dynamic_cast<TDataContainerTreeObject*>(node)) {
        element = parent.append_child(ToXmlText(key).c_str());
        WriteChildren(element, folder);
    } else {
        element = parent.append_child(ToXmlText(key).c_str());
        // A node that is not a format object has no value text, so it is written as an empty
        // element under its name.
        if (format)
            SetElementText(element, format->GetValueText());
    }
    if (element && format && !format->GetComments().isEmpty())
        WriteXMLAttribute(element, QStringLiteral("Comments"), format->GetComments());
    return element;
}

void TSensitivityAnalysisManager::UpdateReportForm()
{
    try {
        const QString sheet = m_transformer.GetXSLFilename();
        // Checked at each update, since the sheet may have been moved or deleted after it was
        // chosen. The view then keeps the text it had.
        if (!FileExists(sheet)) {
            Prompt().ShowError(QStringLiteral("The report template ") + sheet +
                               QStringLiteral(" that you are trying to use could not be found.\nTry and add "
                                              "a new template to enable reporting."));
            return;
        }
        // The transformation runs even when no view is set, so faults in the sheet are reported in
        // that case too.
        const QByteArray html = m_transformer.Transform();
        if (m_view)
            m_view->ShowReport(QString::fromUtf8(html));
    } catch (const TTransformError& e) {
        // The sheet's fault (refused, unreadable), not the program's: a plain message.
        ReportMessage(QStringLiteral("There was an error updating the report form.\n") + e.Message());
    } catch (const std::exception&) {
        Report(QStringLiteral("UpdateReportForm"), QStringLiteral("There was an error updating the report form."));
    }
}

// ---- Saved parameter analyses ----------------------------------------------------------------------------

std::optional<TSensitivityAnalysisManager::TParameterAnalysisDefinition>
TSensitivityAnalysisManager::OpenParameterAnalysis(const QString& path)
{
    QString file = path;
    // Only this one escape is replaced; others stay as typed, so "a%20b%2C.pad" is opened as "a
    // b%2C.pad".
    file.replace(QStringLiteral("%20"), QStringLiteral(" "));
    pugi::xml_document document;
    if (const TXmlFileRead read = LoadXmlFile(document, NativeFilePath(file)); !read) {
        Report(QStringLiteral("OpenParameterAnalysis"),
               QStringLiteral("There was an error opening the parameter analysis \"%1\": %2")
                   .arg(file, read.problem));
        return std::nullopt;
    }
    TParameterAnalysisDefinition definition;
    // Without a "Definition" element the sizes keep their zeros and the call still succeeds.
    // Element numbers start at 1 and array places at 0, so a "GridSize2" of 12 ends up in
    // gridSizes[1].
    if (const pugi::xml_node d = document.document_element().child("Definition"))
        for (int i = 0; i < 3; ++i)
            definition.gridSizes[static_cast<std::size_t>(i)] =
                ParseInt(ElementText(d.child(("GridSize" + std::to_string(i + 1)).c_str()))).value_or(0);
    UpdateOutput();
    return definition;
}

// ---- Style-sheet list ------------------------------------------------------------------------------------

void TSensitivityAnalysisManager::SetSettingsFolder(const QString& folder, bool writable)
{
    m_settingsFolder = folder;
    m_settingsWritable = writable;
    // Reading again replaces the list in memory, so sheets added or closed before this call are
    // lost unless they were written. Call it during set-up, before the tabs are filled.
    ReadIniFile();
}

void TSensitivityAnalysisManager::ReadIniFile()
{
    try {
        TIniFile ini;
        // Thrown before the list is cleared, so settings that cannot be read leave the present
        // list as it was.
        if (!LoadSettingsFile(ini, m_folder, m_settingsFolder))
            throw std::runtime_error(ini.LastError().toStdString());
        m_styleSheets.clear();
        // Entries whose file is missing stay listed: the window offers them and says so.
        for (const QString& k : ini.Keys(kSection))
            m_styleSheets.append(Expand(TReportManager::ExtractFilenameFromIniText(ini.ReadString(kSection, k))));
        // Settings without a list (the first start) begin with the style sheet the program ships.
        if (!ini.SectionExists(kSection)) {
            const QString shipped = Expand(kProgramFolderMacro + QStringLiteral("\\Reports\\Sensitivity Report.xslt"));
            if (FileExists(shipped))
                m_styleSheets.append(shipped);
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("ReadIniFile"), QStringLiteral("There was an error reading the ini file in the report "
                                                             "manager."));
    }
}

void TSensitivityAnalysisManager::WriteToIniFile()
{
    try {
        if (!m_settingsWritable)
            return;
        TIniFile ini;
        // The present settings are loaded before saving, so that the other sections are carried
        // over and only this one is replaced.
        if (!LoadSettingsFile(ini, m_folder, m_settingsFolder))
            throw std::runtime_error(ini.LastError().toStdString());
        // Without erasing first, a shortened list would leave old entries behind: going from three
        // sheets to two rewrites StyleSheet1 and StyleSheet2, and StyleSheet3 would come back at
        // the next start.
        ini.EraseSection(kSection);
        for (int i = 0; i < m_styleSheets.size(); ++i)
            ini.WriteString(kSection, QStringLiteral("StyleSheet") + QString::number(i + 1),
                            GetRelativeFilePath(m_folder, kProgramFolderMacro, m_styleSheets[i]));
        if (!SaveSettingsFile(ini, m_settingsFolder.isEmpty() ? m_folder : m_settingsFolder))
            throw std::runtime_error(ini.LastError().toStdString());
    } catch (const std::exception&) {
        Report(QStringLiteral("WriteToIniFile"), QStringLiteral("There was an error writing the ini file in the report "
                                                                "manager."));
    }
}

void TSensitivityAnalysisManager::Initialise()
{
    // Fills the tabs and picks the first sheet but builds no report; that waits for the next
    // UpdateOutput. If the first file is missing, the transformer's sheet is left unset by this
    // call and no other entry is tried.
    if (m_view)
        m_view->UpdateReportTabs(m_styleSheets);
    if (!m_styleSheets.isEmpty() && FileExists(Expand(m_styleSheets.first())))
        m_transformer.SetXSLFilename(Expand(m_styleSheets.first()));
}

void TSensitivityAnalysisManager::ChangeReport(int index)
{
    if (index < 0 || index >= m_styleSheets.size())
        return;
    const QString path = Expand(m_styleSheets[index]);
    // A missing file leaves the earlier sheet chosen and the shown report unchanged, although the
    // caller may already have moved to the new tab.
    if (!FileExists(path))
        return;
    m_transformer.SetXSLFilename(path);
    UpdateOutput();
}

void TSensitivityAnalysisManager::CloseReport(int index)
{
    try {
        // The last remaining sheet cannot be closed, so the list does not become empty here and
        // there is still a tab to show afterwards.
        if (m_styleSheets.size() < 2 || index < 0 || index >= m_styleSheets.size())
            return;
        // Shows the neighbour on the left. Closing index 2 of three sheets shows index 1; closing
        // index 0 shows index 0 again, which after the removal is the sheet that stood second.
        const int shown = index <= 0 ? 0 : index - 1;
        m_styleSheets.removeAt(index);
        if (m_view) {
            // The tabs are rebuilt before one is made active, because `shown` is a position in the
            // shortened list.
            m_view->UpdateReportTabs(m_styleSheets);
            m_view->SetActiveTab(shown);
        }
        ChangeReport(shown);
    } catch (const std::exception&) {
        Report(QStringLiteral("CloseReport"), QStringLiteral("There was an error closing down a report."));
    }
}

void TSensitivityAnalysisManager::AddNewReportTemplate(const QString& path)
{
    // The path is kept as given, without a test for duplicates or for the file; a missing file
    // gets a tab, but ChangeReport then leaves the report alone. The settings are not written
    // until WriteToIniFile runs.
    m_styleSheets.append(path);
    const int tab = static_cast<int>(m_styleSheets.size()) - 1;
    if (m_view) {
        m_view->UpdateReportTabs(m_styleSheets);
        m_view->SetActiveTab(tab);
    }
    ChangeReport(tab);
}

// ---- Installation --------------------------------------------------------------------------------------------

TProjectEntryCreator SensitivityAnalysisMaker(std::shared_ptr<TSensitivityManagerLink> link)
{
    return [link = std::move(link)](TDataContainerTreeObject* folder) -> TCustomContainerTreeObject* {
        auto* analysis =
            new TSensitivityAnalysisObject(folder, dynamic_cast<TQuillabyProject*>(folder ? folder->GetParent() : nullptr));
        // The link is asked each time an analysis is created, not when the maker is built. The
        // maker can therefore be installed before any manager exists, but an analysis created
        // while the link is empty stays without callbacks until ConnectAnalysis is called for it.
        if (TSensitivityAnalysisManager* manager = link ? link->Get() : nullptr)
            manager->ConnectAnalysis(analysis);
        return analysis;
    };
}

TSetupRecordCreator SensitivitySetupRecordMaker()
{
    return [] { return std::make_unique<TSensitivityAnalysisSetupConfig>(); };
}

void InstallSensitivitySubsystem(TProgramManagerOptions& options, std::shared_ptr<IEngineHost> host)
{
    // One link is shared by the analysis creator and the manager factory; with two separate links
    // new analyses would not find the manager.
    auto link = std::make_shared<TSensitivityManagerLink>();
    options.creators.sensitivityAnalysis = SensitivityAnalysisMaker(link);
    options.creators.sensitivitySetupRecord = SensitivitySetupRecordMaker();
    // Copied out of the options, because the factory runs later and must not depend on `options`
    // still existing or being unchanged.
    const QString folder = options.programDirectory;
    const QString settings = options.settingsDirectory;
    const bool writable = !options.readOnlySettings;
    options.sensitivityManager = [folder, settings, writable, host, link](TProgramManager& program) {
        auto manager = std::make_unique<TSensitivityAnalysisManager>(folder, host);
        // The program manager is set before the link is published, so an analysis that connects
        // through the link meets a manager that can already reach its project and registry.
        manager->SetProgramManager(&program);
        manager->SetLink(link);
        // The constructor has already read the settings of the program directory, so a second read
        // is made only when there is a separate settings folder or writing is forbidden.
        if (!settings.isEmpty() || !writable)
            manager->SetSettingsFolder(settings, writable);
        return std::unique_ptr<ISensitivityManager>(std::move(manager));
    };
}

} // namespace qy
