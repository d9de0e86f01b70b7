/*
 * Starts, cancels and waits for batch runs, either for a configuration the caller holds or for a
 * project path and index given on the console. RunBatchProcess checks the configuration, binds its
 * simulations into run items, starts a TBatchRun and returns without waiting for it.
 * RunConsoleBatchProcess loads a project of its own, passes the chosen configuration to
 * RunBatchProcess, then joins the run and reports the outcome. Both share m_run, m_current and
 * m_lastError, and a run has to be joined before the project its items were bound to is released.
 */
#include "batch/BatchProcessManager.h"

#include "core/ErrorReport.h"
#include "core/RegularFile.h"
#include "core/Tools.h"
#include "core/XmlFile.h"
#include "data/DataFileTreeObject.h"
#include "data/FileModule.h"
#include "project/ProgramManager.h"
#include "project/ProjectFile.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <utility>

namespace qy {

namespace {

void WriteOut(const QString& text)
{
    // Converted to the local 8-bit encoding, which a console expects, and written by length rather
    // than as a format string, so a percent sign in a path is harmless.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    // Flushed at once so that the lines appear before a long run starts, even when the output goes
    // to a pipe or a file.
    std::fflush(stdout);
}

void ReportFailure(const char* function)
{
    ReportSeriousError(QStringLiteral("BatchProcessManager"), QStringLiteral("TBatchProcessManager"),
                       QString::fromLatin1(function));
}

// The earliest and the latest end year of the project's simulations when
// every one of them has its end year ticked; none otherwise (a run then
// may go on to its record's last day).
std::optional<std::pair<int, int>> TickedEndYears(const pugi::xml_document& document)
{
    // Stays empty until the first simulation is met, so a project without simulations also gives
    // none.
    std::optional<std::pair<int, int>> years;
    bool every = true;
    // A lambda cannot name itself, so it receives itself as its first argument to recurse. Once
    // `every` is false, the loops at all levels end.
    const auto visit = [&](const auto& self, const pugi::xml_node& element) -> void {
        for (pugi::xml_node child = element.first_child(); child && every; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            // Other elements are searched at any depth, but the inside of a simulation is not
            // searched for further simulations.
            if (std::string_view(child.name()) != "SimulationObject") {
                self(self, child);
                continue;
            }
            // A missing element gives a null node, whose value and attributes read as empty text,
            // so the lines below need no earlier test.
            const pugi::xml_node end = child.child("EndYear");
            const std::optional<long long> year =
                ParseInteger(QString::fromUtf8(end.child_value()).trimmed());
            // One simulation without a ticked, valid year settles the answer for the whole
            // project. The range 1 to 9999 also makes the narrowing to int lossless.
            if (!end || std::string_view(end.attribute("Checked").value()) != "true" || !year ||
                *year < 1 || *year > 9999) {
                every = false;
                return;
            }
            const int y = static_cast<int>(*year);
            // Widens the pair year by year: 2005, 2012 and 1998 give (2005, 2005), (2005, 2012)
            // and then (1998, 2012).
            years = years ? std::make_pair(std::min(years->first, y), std::max(years->second, y))
                          : std::make_pair(y, y);
        }
    };
    visit(visit, document.document_element());
    return every ? years : std::nullopt;
}

// Whether the climate read of every simulation of the project holds its run:
// a read that stopped early must reach each run's last day.
bool ClimateReadsHoldTheRuns(const TQuillabyProject& project)
{
    for (TSimulationObject* simulation : project.GetSimulationList()) {
        const TTimeSeriesDataTemplate* climate = simulation ? simulation->GetStationTemplate() : nullptr;
        TCustomDataFileTreeObject* file = climate ? climate->GetDataFileNode() : nullptr;
        // Without an unread end there is no shortened read to check, so the simulation passes.
        if (!file || !file->GetUnreadRecordEnd())
            continue;
        TAdvChartValueList* dates = file->GetDateArray() ? file->GetDateArray()->GetFirstValueList() : nullptr;
        // The last value is taken as the latest date, so the list must be in ascending order. The
        // margin of 1e-6 day, under a tenth of a second, absorbs rounding in the floating-point
        // dates.
        if (!dates || dates->Count() == 0 ||
            simulation->GetSimulationEndDate() > dates->Value(dates->Count() - 1) + 1e-6)
            return false;
    }
    return true;
}

bool EnsureOutputFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString path = QDir::fromNativeSeparators(folder);
    if (!QDir(path).exists())
        QDir().mkpath(path);
    // Judged by whether the folder is there now, not by the result of mkpath, so a folder that
    // another process made in the meantime counts too.
    return QDir(path).exists();
}

} // namespace

// The program may be null: RunBatchProcess then takes the 2011 curve option as off, and
// RunConsoleBatchProcess refuses to start.
TBatchProcessManager::TBatchProcessManager(IBatchRunObserver* observer, TProgramManager* program)
    : m_observer(observer), m_program(program)
{
}

TBatchProcessManager::~TBatchProcessManager()
{
    // The workers end first, then the run goes, and the console project last, because the run's
    // items were bound to simulations of that project.
    Cancel();
    m_run.reset();
    m_current = nullptr;
    m_consoleProject.reset();
}

void TBatchProcessManager::SetCurrentBatchProcess(TCustomContainerTreeObject* configuration)
{
    // An object of another kind casts to null and so clears the current configuration.
    auto* next = dynamic_cast<TBatchProcessObject*>(configuration);
    if (next == m_current)
        return;
    // Set before the callback, so a listener that asks for the current configuration gets the new
    // one.
    m_current = next;
    if (OnCurrentChanged)
        OnCurrentChanged();
}

bool TBatchProcessManager::IsRunning() const
{
    // A stopped run no longer counts as running even if its workers have not been joined yet,
    // which is why RunBatchProcess joins an old run in any case.
    return m_run && !m_run->IsFinished() && !m_run->WasStopped();
}

void TBatchProcessManager::Cancel()
{
    if (!m_run)
        return;
    // Stop has to come before Join, which would otherwise wait for the whole run. The run object
    // is kept, so its state can still be read afterwards.
    m_run->Stop();
    m_run->Join();
}

void TBatchProcessManager::WaitForRun()
{
    if (m_run)
        m_run->Join();
}

bool TBatchProcessManager::RunBatchProcess(TBatchProcessObject* configuration)
{
    m_lastError.clear();
    if (!configuration)
        return false;
    // A request during a run cancels that run and starts nothing; the caller has to ask again to
    // start the new one.
    if (IsRunning()) {
        Cancel();
        m_lastError = QStringLiteral("Batch-process cancelled and reset.");
        return false;
    }
    try {
        // The workers of the previous run end before anything of the new one starts.
        if (m_run) {
            m_run->Join();
            m_run.reset();
        }
        // Has to come before the selected and unready lists are read below, since this call builds
        // them.
        if (!configuration->BuildSimulationList()) {
            m_lastError = QStringLiteral("The simulation list of the batch configuration is not valid.");
            return false;
        }
        if (!EnsureOutputFolder(configuration->GetOutputFolderPath())) {
            m_lastError =
                QStringLiteral("The path where you are trying to generate the batch output files could "
                               "not be found, nor could it be created.\nPlease check the output "
                               "pathname for invalid characters.");
            return false;
        }
        const bool force2011 = m_program && m_program->GetForce2011CurveNoFn();

        std::vector<TBatchRunItem> items;
        // Unready simulations become items as well, after the selected ones, so the run is told of
        // them too.
        for (const auto* list : {&configuration->GetSelectedSimulations(), &configuration->GetUnreadySimulations()})
            for (TSimulationObject* simulation : *list) {
                // Settles the climate data period before the simulation's details are gathered and
                // bound on the next line.
                simulation->GetLinks().EnsureClimateDataPeriod();
                items.push_back(BindBatchRunItem(*simulation, BatchSimulationInfo(*simulation, force2011)));
            }
        TBatchRunSetup setup;
        configuration->FillRunSetup(setup, force2011);
        // Stays null when no summary is wanted; otherwise the run and the configuration share the
        // same object.
        SmartPointer<TBatchSummaryFile> summary;
        if (configuration->GetIncludeSummaryFile()) {
            configuration->CreateSummaryFile();
            summary = configuration->GetSummaryFile();
        }
        m_run = std::make_unique<TBatchRun>(setup, std::move(items), summary, m_observer, force2011, m_workerCount);
        m_run->SetYieldToMainThread(m_yieldToWindow);
        // A run that fails to start stays in m_run, where the next call joins and drops it.
        if (!m_run->Start()) {
            m_lastError = m_run->GetCompletionMessage();
            return false;
        }
        // True means started, not finished; the outcome is known only after the run has been
        // joined.
        return true;
    } catch (...) {
        // The summary may already have been created when the exception came, so it is abandoned
        // rather than left waiting for a run.
        if (configuration)
            if (const SmartPointer<TBatchSummaryFile> summary = configuration->GetSummaryFile())
                summary->Abandon();
        ReportFailure("RunBatchProcess. Crashed simulating ");
        return false;
    }
}

bool TBatchProcessManager::RunConsoleBatchProcess(const QString& projectPath, int index)
{
    try {
        m_lastError.clear();
        if (index < 0) {
            m_lastError = QStringLiteral("The batch-process index is not valid.");
            return false;
        }
        TProgramManager* program = m_program;
        if (!program) {
            m_lastError = QStringLiteral("The batch manager has no program manager to read the project with.");
            return false;
        }
        // A relative path names a file from the current directory.
        QString path = NativeFilePath(
            GetAbsoluteFilePath(program->GetProgramDirectory(), program->GetProgramDirectoryMacro(), projectPath));
        // An empty path is left empty, so it is reported below as a project that does not exist.
        if (!path.isEmpty())
            path = QFileInfo(path).absoluteFilePath();
        if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
            // A pipe or a folder would be waited on or misread: refused with what it is.
            m_lastError = RegularFileProblem(path);
            return false;
        }
        if (!QFileInfo::exists(path)) {
            WriteOut(QStringLiteral("\n\nERROR!! The project does not exist: ") + path +
                     QStringLiteral("\nMake sure you enter the full path name!"));
            m_lastError = QStringLiteral("The project does not exist: ") + path;
            return false;
        }
        // The old run has to end before the project it may be using is replaced, and m_current is
        // cleared because it may point into that project.
        Cancel();
        m_run.reset();
        m_current = nullptr;
        m_consoleProject = std::make_unique<TQuillabyProject>(program);
        // The template files are read too: without them no simulation is ready
        // to run. A climate record is read up to the last day a simulation
        // needs when every simulation has its end year; a project the reader
        // of the document refuses is read as usual, which says why.
        bool read = false, loaded = false;
        pugi::xml_document document;
        if (LoadXmlFile(document, path, pugi::parse_default | pugi::parse_declaration) &&
            IsProjectDocument(document)) {
            if (const std::optional<std::pair<int, int>> years = TickedEndYears(document)) {
                {
                    // The limit lasts only for this inner block, so neither the check below nor a
                    // second, full read is under it.
                    TRecordReadLimit limit(years->first, years->second);
                    loaded =
                        m_consoleProject->GetProjectFile().LoadFromDocument(nullptr, path, document, true);
                }
                // Set even when the load failed: the project is then not read again, and the error
                // of this load is the one reported.
                read = true;
                if (loaded && !ClimateReadsHoldTheRuns(*m_consoleProject)) {
                    // Not expected: a simulation the document's walk did not see.
                    read = false;
                    // The second read starts from a new project, so nothing of the shortened one
                    // remains in it.
                    m_consoleProject = std::make_unique<TQuillabyProject>(program);
                }
            }
        }
        // Reached when the document was refused, when some simulation has no ticked end year, or
        // when the limited read proved too short.
        if (!read)
            loaded = m_consoleProject->LoadFromFile(nullptr, path, true);
        if (!loaded) {
            m_lastError = m_consoleProject->GetLastError().isEmpty()
                              ? QStringLiteral("The project could not be read: ") + path
                              : m_consoleProject->GetLastError();
            return false;
        }
        WriteOut(QStringLiteral("\n\nCurrent Project: ") + path);
        TDataContainerTreeObject* folder = m_consoleProject->GetBatchConfigurationsFolder();
        // The index is compared with the folder's child count before the lookup, and an entry that
        // is not a batch configuration becomes null and is refused in the same way.
        auto* configuration = folder && index < folder->GetChildCount()
                                  ? dynamic_cast<TBatchProcessObject*>(
                                        m_consoleProject->GetTemplateLibrary().GetBatchConfiguration(index))
                                  : nullptr;
        if (!configuration) {
            WriteOut(QStringLiteral("\nSorry!! That batch-process ID doesn't seem to be correct."));
            m_lastError =
                QStringLiteral("There is no batch configuration with the index ") + QString::number(index);
            return false;
        }
        WriteOut(QStringLiteral("\nCurrent Batch Process: ") + configuration->GetName() +
                 QStringLiteral(" (index: ") + QString::number(index) + QStringLiteral(")") +
                 QStringLiteral("\nOutput Path: ") + configuration->GetOutputFolderPath());
        // Assigned directly, so OnCurrentChanged is not called for a console run.
        m_current = configuration;
        if (!RunBatchProcess(configuration))
            return false;
        // The console call blocks here until the workers are done, since success and failures can
        // be judged only then.
        m_run->Join();
        const bool completed = m_run->Succeeded();
        if (completed)
            WriteOut(QStringLiteral("\nResults are saved in ") + QDir::toNativeSeparators(configuration->GetOutputFolderPath()));
        WriteOut(QStringLiteral("\n"));
        if (!completed) {
            // A run can end incomplete without listing a failure, so a general message stands in
            // for an empty list.
            const QStringList failures = m_run->GetFailures();
            m_lastError = failures.isEmpty() ? QStringLiteral("The batch run did not complete.")
                                             : failures.join(QLatin1Char('\n'));
        }
        return completed;
    } catch (...) {
        ReportFailure("RunConsoleBatchProcess");
        return false;
    }
}

void InstallBatchSubsystem(TProgramManagerOptions& options, IBatchRunObserver* observer)
{
    options.creators.batchConfiguration = BatchConfigurationMaker();
    // The observer is captured as a plain pointer and the program is handed on by address, so both
    // must outlive each manager made here.
    options.batchProcessManager = [observer](TProgramManager& program) {
        return std::unique_ptr<IBatchProcessManager>(std::make_unique<TBatchProcessManager>(observer, &program));
    };
}

} // namespace qy
