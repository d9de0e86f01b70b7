#include "sensitivity/SensitivityAnalysisObject.h"

#include "core/AtomicFile.h"
#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "core/XmlFile.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityEngine.h"
#include "sensitivity/SensitivityParameter.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace qy {

namespace {

// The parts of an analysis file that were left out, gathered for one
// message: the first few as they are, then how many more.
struct TSkippedEntries
{
    static constexpr int kShown = 10;
    QStringList shown;
    qsizetype count = 0;
    void Add(const QString& problem)
    {
        if (shown.size() < kShown)
            shown << problem;
        ++count;
    }
    QString Text(const QString& path) const
    {
        QString text = QStringLiteral("The analysis file \"%1\" was read without some of its contents "
                                      "(%2 skipped):")
                           .arg(path, QString::number(count));
        for (const QString& line : shown)
            text += QLatin1Char('\n') + line;
        if (count > shown.size())
            text += QStringLiteral("\n...and %1 more.").arg(count - shown.size());
        return text;
    }
};

const QString kUnit = QStringLiteral("SensitivityAnalysisObject");
const QString kClass = QStringLiteral("TSensitivityAnalysisObject");

// The parameter numbers (1-based) on the x, y and z axes for each arrangement.
constexpr int kArrangements[6][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};

void ReportFactoryFailure(const QString& function)
{
    ReportError(kUnit, kClass, function,
                QStringLiteral("There was an error adding a template object to the project while extracting XML "
                               "information. \nThis error has occurred in the Quillaby project module."));
}

} // namespace

TSensitivityAnalysisObject::TSensitivityAnalysisObject(TCustomContainerTreeObject* parent, TQuillabyProject* project)
    : TCustomContainerTreeObject(parent, QStringLiteral("SensitivityAnalysisObject"),
                                 QStringLiteral("SensitivityAnalysisObject")),
      m_project(project)
{
    m_parameters.reset(
        CreateDataContainerTreeObject(this, QStringLiteral("Parameters"), QStringLiteral("Parameters")));
    m_outputs.reset(
        CreateDataContainerTreeObject(this, QStringLiteral("Outputs"), QStringLiteral("Outputs")));
    for (auto [folder, category] : {std::pair{m_parameters.get(), QStringLiteral("Parameter")},
                                    std::pair{m_outputs.get(), QStringLiteral("Outputs")}}) {
        folder->SetImageIndex(3);
        folder->SetFileFilter(QStringLiteral("All Files(*.*)|*.*"));
        folder->SetDefaultExtension(QString());
        folder->SetCategoryName(category);
    }
    m_parameters->OnCreateObject = [this](TDataContainerTreeObject* f) { return AddParameterObject(f); };
    m_outputs->OnCreateObject = [this](TDataContainerTreeObject* f) { return AddDataArrayObject(f); };
    SetCheckType(kCheckTypeTriState);
}

TSensitivityAnalysisObject::~TSensitivityAnalysisObject() = default;

// ---- Structure ------------------------------------------------------------------------------------

int TSensitivityAnalysisObject::GetParameterCount() const
{
    return m_parameters->GetChildCount();
}

TSensitivityAnalysisParameter* TSensitivityAnalysisObject::GetParameter(int i) const
{
    return dynamic_cast<TSensitivityAnalysisParameter*>(m_parameters->GetChild(i));
}

int TSensitivityAnalysisObject::GetOutputCount() const
{
    return m_outputs->GetChildCount();
}

TSensitivityAnalysisDataArray* TSensitivityAnalysisObject::GetOutputArray(int i) const
{
    return dynamic_cast<TSensitivityAnalysisDataArray*>(m_outputs->GetChild(i));
}

int TSensitivityAnalysisObject::IntervalsOf(int i) const
{
    const TSensitivityAnalysisParameter* p = GetParameter(i);
    return p ? p->GetIntervals() : 0;
}

QString TSensitivityAnalysisObject::GetCandidateCaption(const TSenAnalParameter& candidate)
{
    const QString templateText = candidate.Template ? candidate.Template->GetColumnText(0) : QString();
    if (dynamic_cast<TOptVectorTreeObject<double>*>(candidate.Parameter))
        return candidate.Parameter->GetColumnText(0) + QLatin1Char(' ') +
               QString::number(candidate.ElementIndex + 1) + QStringLiteral(" (") + templateText +
               QLatin1Char(')');
    if (dynamic_cast<TOptValueTreeObject<double>*>(candidate.Parameter))
        return candidate.Parameter->GetColumnText(0) + QStringLiteral(" (") + templateText + QLatin1Char(')');
    return QStringLiteral("undefined");
}

TSensitivityAnalysisParameter* TSensitivityAnalysisObject::AddParameter(const TSenAnalParameter& candidate)
{
    auto* parameter = new TSensitivityAnalysisParameter(m_parameters.get());
    parameter->SetName(GetCandidateCaption(candidate));
    if (candidate.Parameter && candidate.Parameter->GetToolbox())
        parameter->SetIndex(candidate.Parameter->GetToolbox()->GetIndex());
    parameter->SetParameterReference(candidate);
    parameter->ConnectToModelParameter(m_project ? candidate.Parameter : nullptr);
    return parameter;
}

void TSensitivityAnalysisObject::ClearParameters()
{
    m_x = m_y = m_z = m_selected = nullptr;
    m_parameters->DeleteChildren(nullptr);
}

TSensitivityAnalysisDataArray* TSensitivityAnalysisObject::AddOutputArray(int xCount, int yCount,
                                                                         const QString& outputName, int zCount)
{
    auto* array = new TSensitivityAnalysisDataArray(m_outputs.get(), xCount, yCount, outputName, zCount);
    array->SetAnalysisObject(this);
    return array;
}

TCustomContainerTreeObject* TSensitivityAnalysisObject::AddParameterObject(TDataContainerTreeObject* folder)
{
    try {
        return new TSensitivityAnalysisParameter(folder);
    } catch (...) {
        ReportFactoryFailure(QStringLiteral("AddParameterObject"));
        return nullptr;
    }
}

TCustomContainerTreeObject* TSensitivityAnalysisObject::AddDataArrayObject(TDataContainerTreeObject* folder)
{
    try {
        auto* array = new TSensitivityAnalysisDataArray(folder);
        array->SetAnalysisObject(dynamic_cast<TSensitivityAnalysisObject*>(folder->GetParent()));
        return array;
    } catch (...) {
        ReportFactoryFailure(QStringLiteral("AddDataArrayObject"));
        return nullptr;
    }
}

void TSensitivityAnalysisObject::ResolveSimulation(int id)
{
    if (m_project)
        m_simulation = m_project->GetSimulationByID(id);
}

// ---- Axes and texts -------------------------------------------------------------------------------

void TSensitivityAnalysisObject::SetAxisArrangement(int arrangement)
{
    m_axisArrangement = arrangement;
    if (arrangement < 0 || arrangement > 5)
        return;
    m_x = GetParameter(kArrangements[arrangement][0] - 1);
    m_y = GetParameter(kArrangements[arrangement][1] - 1);
    m_z = GetParameter(kArrangements[arrangement][2] - 1);
}

static QString StepValueText(const TSensitivityAnalysisParameter* p, const QString& stepText)
{
    const int step = ParseInt(stepText).value_or(-1);
    if (!p || step < 0)
        return {};
    return FormatGeneral(p->GetValueAt(step));
}

QString TSensitivityAnalysisObject::GetXValueText(const QString& step) const
{
    return StepValueText(m_x, step);
}

QString TSensitivityAnalysisObject::GetYValueText(const QString& step) const
{
    return StepValueText(m_y, step);
}

QString TSensitivityAnalysisObject::GetXParameterDisplayName() const
{
    if (GetParameterCount() == 0 || !m_x)
        return {};
    return m_x->GetDisplayName();
}

QString TSensitivityAnalysisObject::GetThirdParameterName() const
{
    const TSensitivityAnalysisParameter* p = GetParameter(2);
    return p ? p->GetName() : QString();
}

QString TSensitivityAnalysisObject::GetThirdParameterValueText(int step) const
{
    const TSensitivityAnalysisParameter* p = GetParameter(2);
    return p ? FormatNumber(p->GetValueAt(step), 1) : QString();
}

QString TSensitivityAnalysisObject::GetTitle() const
{
    const QString n = QString::number(GetIndex() + 1);
    const QString count = QString::number(GetParameterCount());
    if (m_analysisType == kUniParameterAnalysis)
        return n + QStringLiteral(". Uni-parameter analysis [") + count + QStringLiteral(" parameters] for ") +
               m_analysisName;
    // The combined title brackets its parameter list as the uni-parameter one does.
    QString title = n + QStringLiteral(". [");
    if (!m_objectiveFunctionName.isEmpty())
        title += m_objectiveFunctionName + QStringLiteral(": ");
    QStringList names;
    for (int i = 0; i < GetParameterCount(); ++i)
        names.append(GetParameter(i)->GetName());
    title += names.join(QStringLiteral(" vs "));
    return title + QStringLiteral("] for ") + m_analysisName;
}

QString TSensitivityAnalysisObject::GetFileTitle(const QDateTime& now) const
{
    const bool uni = m_analysisType == kUniParameterAnalysis;
    QString title = QString::number(GetIndex() + 1) +
                    (uni ? QStringLiteral(" Uni-parameter analysis (") : QStringLiteral(" Complex analysis (")) +
                    QString::number(GetParameterCount()) +
                    (uni ? QStringLiteral(" parameters") : QStringLiteral(" combinations")) + QStringLiteral(") ") +
                    now.toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss"));
    return title.toLower().replace(QLatin1Char('%'), QLatin1Char('_'));
}

QString TSensitivityAnalysisObject::GetColumnText(int column) const
{
    return column == 0 ? GetTitle() : QString();
}

// ---- Positioning ------------------------------------------------------------------------------------

void TSensitivityAnalysisObject::SetFirstParameterStep(int step)
{
    if (m_analysisType == kUniParameterAnalysis) {
        SelectParameter(step);
        return;
    }
    if (TSensitivityAnalysisParameter* p = GetParameter(0))
        p->SetValueIndex(step);
}

void TSensitivityAnalysisObject::SetSecondParameterStep(int step)
{
    if (m_analysisType == kUniParameterAnalysis) {
        SetSelectedParameterStep(step);
        return;
    }
    if (TSensitivityAnalysisParameter* p = GetParameter(1))
        p->SetValueIndex(step);
}

void TSensitivityAnalysisObject::SetThirdParameterStep(int step)
{
    if (TSensitivityAnalysisParameter* p = GetParameter(2))
        p->SetValueIndex(step);
}

void TSensitivityAnalysisObject::SelectParameter(int i)
{
    m_selected = GetParameter(i);
}

void TSensitivityAnalysisObject::SetSelectedParameterStep(int step)
{
    if (m_selected)
        m_selected->SetValueIndex(step);
}

void TSensitivityAnalysisObject::ResetParameters()
{
    if (m_selected) {
        m_selected->ResetParameter();
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (TSensitivityAnalysisParameter* p = GetParameter(i))
            p->ResetParameter();
}

void TSensitivityAnalysisObject::PositionForTrial(int step1, int step2, int step3)
{
    if (m_analysisType == kUniParameterAnalysis) {
        SelectParameter(step1);
        SetSelectedParameterStep(step2);
        return;
    }
    SetThirdParameterStep(step3);
    SetSecondParameterStep(step2);
    SetFirstParameterStep(step1);
}

TSensitivityTrial TSensitivityAnalysisObject::MakeTrial(int step1, int step2, int step3) const
{
    TSensitivityTrial trial;
    trial.steps = {step1, step2, step3};
    if (trial.IsBase())
        return trial;
    const auto add = [&trial](const TSensitivityAnalysisParameter* p, int step) {
        if (!p)
            return;
        if (std::optional<TSensitivityTrialValue> v = p->TrialValue(step))
            trial.values.push_back(*v);
    };
    if (m_analysisType == kUniParameterAnalysis) {
        add(GetParameter(step1), step2);
    } else if (m_analysisType == kCombinedAnalysis) {
        add(GetParameter(0), step1);
        add(GetParameter(1), step2);
        add(GetParameter(2), step3);
    }
    return trial;
}

std::vector<std::array<int, 3>> TSensitivityAnalysisObject::RunSteps() const
{
    std::vector<std::array<int, 3>> steps;
    if (m_analysisType == kCombinedAnalysis) {
        const int c1 = GetFirstParameterIntervals(), c2 = GetSecondParameterIntervals(),
                  c3 = GetThirdParameterIntervals();
        for (int i = 0; i <= c3; ++i)
            for (int j = 0; j <= c2; ++j)
                for (int k = 0; k <= c1; ++k)
                    steps.push_back({k, j, i});
    } else if (m_analysisType == kUniParameterAnalysis) {
        // Every parameter of a uni-parameter analysis has the first one's range.
        const int n = GetFirstParameterIntervals();
        for (int l = 0; l < GetParameterCount(); ++l)
            for (int m = 0; m <= n; ++m)
                steps.push_back({l, m, 0});
    }
    return steps;
}

// ---- Run steps --------------------------------------------------------------------------------------

bool TSensitivityAnalysisObject::CheckConnected()
{
    if (OnPrepare && OnRun && OnFinish && OnCollect && OnRecord)
        return true;
    PromptOf(m_project ? m_project->GetServices() : nullptr)
        .ShowError(QStringLiteral("The sensitivity analysis object is not properly connected to the "
                                  "project.\nThe \"__closure\" pointers need updating."));
    return false;
}

bool TSensitivityAnalysisObject::PrepareRun()
{
    m_selected = nullptr;
    return OnPrepare ? OnPrepare(this, m_simulation) : false;
}

bool TSensitivityAnalysisObject::RunTrial(const TSensitivityTrial& trial, TVELDRANSensitivityAnalysisEngine& engine,
                                          TTrialResponses& responses)
{
    responses.assign(static_cast<std::size_t>(GetOutputCount()), std::nullopt);
    return OnRun ? OnRun(this, trial, engine, responses) : false;
}

bool TSensitivityAnalysisObject::RecordTrial(const TSensitivityTrial& trial, const TTrialResponses& responses)
{
    if (!OnRecord)
        return false;
    std::lock_guard<std::mutex> lock(m_resultsLock);
    if (!trial.IsBase())
        PositionForTrial(trial.steps[0], trial.steps[1], trial.steps[2]);
    for (int i = 0; i < GetOutputCount(); ++i) {
        const std::optional<double> response =
            i < static_cast<int>(responses.size()) ? responses[static_cast<std::size_t>(i)] : std::nullopt;
        OnRecord(this, m_simulation, GetOutputArray(i), trial.steps[0], trial.steps[1], trial.steps[2], response);
    }
    if (!trial.IsBase())
        ResetParameters();
    return true;
}

void TSensitivityAnalysisObject::BindTrial(TSensitivityTrial& trial) const
{
    if (!m_simulation) {
        trial.inputs = nullptr;
        trial.failure = QStringLiteral("the analysis has no simulation");
        return;
    }
    TTrialBinding binding = BindTrialInputs(*m_simulation, trial.values);
    trial.inputs = std::move(binding.inputs);
    trial.failure = binding.result.Reason;
}

bool TSensitivityAnalysisObject::RunCombination(int step1, int step2, int step3,
                                                TVELDRANSensitivityAnalysisEngine& engine)
{
    TSensitivityTrial trial = MakeTrial(step1, step2, step3);
    BindTrial(trial);
    TTrialResponses responses;
    if (!RunTrial(trial, engine, responses))
        return false;
    return RecordTrial(trial, responses);
}

bool TSensitivityAnalysisObject::FinishRun()
{
    m_selected = nullptr;
    return OnFinish ? OnFinish(this, m_simulation) : false;
}

// ---- Files --------------------------------------------------------------------------------------------

void TSensitivityAnalysisObject::BuildDocument(pugi::xml_document& document)
{
    pugi::xml_node root = AddElement(document, pugi::xml_node(), QStringLiteral("Analysis"));
    if (!m_analysisName.isEmpty())
        WriteXMLAttribute(root, QStringLiteral("Name"), m_analysisName);
    if (!m_objectiveFunctionName.isEmpty())
        WriteXMLAttribute(root, QStringLiteral("ObjFnName"), m_objectiveFunctionName);
    WriteXMLAttribute(root, QStringLiteral("ID"), QString::number(GetIndex()));
    WriteXMLAttribute(root, QStringLiteral("SimulationID"), QString::number(m_simulationID));
    WriteXMLAttribute(root, QStringLiteral("AnalysisType"), QString::number(m_analysisType));
    WriteXMLAttribute(root, QStringLiteral("ObjectiveFnID"), QString::number(m_objectiveFunctionID));
    m_parameters->WriteToXML(document, root);
    if (GetOutputCount() > 0) {
        pugi::xml_node outputs = AddElement(document, root, m_outputs->GetKey());
        if (!m_outputs->GetLastSourcePath().isEmpty())
            WriteXMLAttribute(outputs, QStringLiteral("LastSourcePath"), m_outputs->GetLastSourcePath());
        for (int i = 0; i < GetOutputCount(); ++i)
            GetOutputArray(i)->WriteToXML(document, outputs);
    }
}

bool TSensitivityAnalysisObject::WriteAnalysisFile(const QString& path, QString* error)
{
    pugi::xml_document document;
    {
        std::lock_guard<std::mutex> lock(m_resultsLock);
        BuildDocument(document);
    }
    const TFileSaveResult saved = SaveXmlAtomically(document, path);
    if (!saved && error)
        *error = saved.error;
    return saved.ok;
}

bool TSensitivityAnalysisObject::SaveToFile()
{
    if (!m_project)
        return false;
    CheckConnected();
    // Beside the project file, or in the user's data folder while the project has none.
    const QString folder = m_project->GetWorkFolder(QStringLiteral("Sensitivity Analyses"));
    if (!QDir().mkpath(folder)) {
        ReportMessage(QStringLiteral("The folder \"%1\" could not be created.").arg(folder));
        return false;
    }
    const QString title = GetFileTitle(QDateTime::currentDateTime());
    QString path = folder + QLatin1Char('/') + title + QStringLiteral(".sen");
    for (int k = 1; QFileInfo::exists(path); ++k)
        path = folder + QLatin1Char('/') + title + QString::number(k) + QStringLiteral(".sen");
    QString error;
    if (!WriteAnalysisFile(path, &error)) {
        ReportMessage(QStringLiteral("The analysis file \"%1\" could not be saved: %2").arg(path, error));
        return false;
    }
    m_fileName = GetRelativeFilePath(m_project->GetProgramDirectory(), kProgramFolderMacro, path);
    return true;
}

void TSensitivityAnalysisObject::ReadArrays(pugi::xml_node outputs, const QString& path)
{
    if (!outputs)
        return;
    // What was left out of the file, told once for the whole file: a file
    // of thousands of outputs could otherwise ask for thousands of boxes.
    TSkippedEntries skipped;
    m_outputs->SetLastSourcePath(ReadXMLAttribute(outputs, "LastSourcePath"));
    pugi::xml_document unused;
    // One share of memory for all the arrays of the file, counted in cells:
    // a small file cannot ask for many large arrays. Each array also keeps
    // two bookmarks' entries per parameter, charged to the same share, so
    // many parameters times many arrays cannot exhaust it either.
    std::size_t cellsLeft = TSensitivityAnalysisDataArray::kMaxFileCells;
    // A bookmark with one entry and their allocations: about 32 cells' worth.
    constexpr std::size_t kCellsPerBookmark = 32;
    const std::size_t bookmarkCells = (2 * static_cast<std::size_t>(GetParameterCount()) + 2) * kCellsPerBookmark;
    for (pugi::xml_node entry = outputs.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element)
            continue;
        if (bookmarkCells > cellsLeft) {
            skipped.Add(
                QStringLiteral("The output \"%1\" of the analysis file was skipped: the outputs before "
                               "it take all the memory an analysis file may ask for")
                    .arg(ReadXMLAttribute(entry, "Name")));
            continue;
        }
        cellsLeft -= bookmarkCells;
        auto* array = dynamic_cast<TSensitivityAnalysisDataArray*>(AddDataArrayObject(m_outputs.get()));
        if (!array)
            continue;
        try {
            array->SetCellLimit(cellsLeft);
            array->ExtractFromXML(unused, entry);
            cellsLeft -= std::min(cellsLeft, array->GetCellCount());
            for (const QString& problem : array->GetReadProblems())
                skipped.Add(problem);
        } catch (const std::exception& e) {
            skipped.Add(
                QStringLiteral("The output \"%1\" of the analysis file was skipped: %2")
                    .arg(ReadXMLAttribute(entry, "Name"), QString::fromStdString(e.what())));
            delete array;
        }
    }
    m_selected = nullptr;
    ResetParameters();
    if (skipped.count > 0)
        Notifier().ShowMessage(TMessageKind::Warning, skipped.Text(path));
}

bool TSensitivityAnalysisObject::ReadAnalysisFile(const QString& path, QString* error)
{
    pugi::xml_document document;
    if (const TXmlFileRead read = LoadXmlFile(document, NativeFilePath(path)); !read) {
        if (error)
            *error = read.problem;
        return false;
    }
    const pugi::xml_node root = document.document_element();
    const auto integer = [&root](const char* name, int fallback) {
        return ParseInt(ReadXMLAttribute(root, name)).value_or(fallback);
    };
    m_analysisName = ReadXMLAttribute(root, "Name");
    m_objectiveFunctionName = ReadXMLAttribute(root, "ObjFnName");
    SetIndex(integer("ID", -1));
    m_simulationID = integer("SimulationID", -1);
    m_analysisType = integer("AnalysisType", 0);
    m_objectiveFunctionID = integer("ObjectiveFnID", 0);
    try {
        m_parameters->ExtractFromXML(document, root, nullptr, true);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    ReadArrays(root.child(ToXmlText(m_outputs->GetKey()).c_str()), path);
    if (OnCollect)
        OnCollect(this);
    return true;
}

void TSensitivityAnalysisObject::LoadFromFile()
{
    if (m_loaded || !m_project)
        return;
    CheckConnected();
    QString path = GetAbsoluteFilePath(m_project->GetProgramDirectory(), kProgramFolderMacro, m_fileName);
    path.replace(QStringLiteral("%20"), QStringLiteral(" "));
    if (QFileInfo::exists(NativeFilePath(path))) {
        QString error;
        // A named pipe in the file's place is refused by the reader, never waited on.
        if (!ReadAnalysisFile(path, &error))
            Notifier().ShowMessage(
                TMessageKind::Error,
                QStringLiteral("The analysis file \"%1\" could not be read: %2").arg(path, error));
    }
    m_loaded = true;
}

// ---- Tree and project file --------------------------------------------------------------------------

void TSensitivityAnalysisObject::ConnectToTree(ITreeView* tree)
{
    if (!tree)
        return;
    AddContainerNode(tree);
    m_parameters->ConnectToTree(tree);
    // The arrays show directly under the analysis.
    for (int i = 0; i < GetOutputCount(); ++i)
        GetOutputArray(i)->ConnectToTree(tree);
    RestoreExpanded();
}

void TSensitivityAnalysisObject::ConnectFilteredToTree(ITreeView* tree, const QString&, TFilterCounts& counts)
{
    // Every filter shows an analysis; the bar counts it as seen, shown and,
    // while it is ticked, active.
    ConnectToTree(tree);
    ++counts.Total;
    ++counts.Shown;
    GetActiveCount(counts);
}

void TSensitivityAnalysisObject::GetActiveCount(TFilterCounts& counts)
{
    if (GetCheckState() == kCheckStateChecked)
        ++counts.Active;
}

bool TSensitivityAnalysisObject::CanShowPopupMenu(TPoint, const THitInfo& hit) const
{
    // The check box ticks the analysis; it opens no menu.
    return !hit.onCheckBox;
}

bool TSensitivityAnalysisObject::CreateMenu(TPopupMenuModel& menu, TPoint&, const THitInfo&)
{
    menu.Clear();
    // The first two are offered disabled: they have no action.
    for (const QString& caption : {QStringLiteral("Edit sensitivity-analysis setup"),
                                   QStringLiteral("Re-run sensitivity-analysis"), QStringLiteral("-")}) {
        TMenuItem item;
        item.caption = caption;
        menu.items.push_back(item);
    }
    TMenuItem remove;
    remove.caption = QStringLiteral("Delete this sensitivity-analysis");
    remove.onClick = [this](const TMenuItem& item) { MenuItemClick(item); };
    menu.items.push_back(remove);
    return true;
}

void TSensitivityAnalysisObject::MenuItemClick(const TMenuItem& sender)
{
    if (sender.caption != QLatin1String("Delete this sensitivity-analysis"))
        return;
    if (PromptOf(m_project ? m_project->GetServices() : nullptr)
            .AskYesNo(QStringLiteral("Are you sure that you want to delete the analysis \"") + GetTitle() +
                      QLatin1Char('"')))
        m_deletionConfirmed = true;
}

pugi::xml_node TSensitivityAnalysisObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    if (m_fileName.isEmpty())
        return parent;
    pugi::xml_node element = AddElement(document, parent, GetKey());
    WriteXMLAttribute(element, QStringLiteral("href"), m_fileName);
    if (!m_analysisName.isEmpty())
        WriteXMLAttribute(element, QStringLiteral("Name"), m_analysisName);
    WriteXMLAttribute(element, QStringLiteral("ID"), QString::number(GetIndex()));
    WriteStamps(element);
    return element;
}

pugi::xml_node TSensitivityAnalysisObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    pugi::xml_node element = parent;
    if (FromXmlText(parent.name()) != GetKey() && parent.first_child())
        element = parent.child(ToXmlText(GetKey()).c_str());
    if (!element)
        return {};
    m_fileName = ReadXMLAttribute(element, "href");
    if (m_fileName.isEmpty()) {
        SetComments(QString());
        return element;
    }
    m_analysisName = ReadXMLAttribute(element, "Name");
    SetComments(ReadXMLAttribute(element, "Comments"));
    return element;
}

} // namespace qy
