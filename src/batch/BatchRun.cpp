#include "batch/BatchRun.h"

#include "core/ErrorReport.h"
#include "core/Processors.h"
#include "engine/EngineInterfaces.h"
#include "engine/EngineRun.h"
#include "engine/OutputTable.h"
#include "engine/SimulationInputs.h"
#include "engine/SummaryTable.h"
#include "engine/VegetationObjects.h"
#include "engine/VeldranSimulation.h"

#include <QTextStream>
#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif
#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdio>

namespace qy {

namespace {

// A worker of a run started from a window gives way to the window's thread:
// the window then answers at once however busy the processors are. Lowering
// one's own priority needs no rights; a failure leaves the thread as it was.
void LowerCurrentThreadPriority()
{
#if defined(Q_OS_LINUX)
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, tid, std::min(current + 10, 19));
#elif defined(Q_OS_WIN)
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#endif
}

} // namespace

namespace {

// The worker's view of a simulation: the record bound before the run, with
// the run's own output object. Nothing here reads the node.
class TBatchSource : public ISimulationSource
{
public:
    TBatchSource(const TBatchRunItem& item, IEngineOutput* output) : m_item(item), m_output(output) {}
    bool CanRun() const override { return m_item.ready; }
    bool GetReadyToSimulate() const override { return m_item.ready; }
    int GetIndex() const override { return m_item.info.id; }
    QString GetName() const override { return m_item.name; }
    QString GetDescriptiveName() const override { return m_item.info.descriptiveName; }
    TVegetationModel GetVegetationModel() const override
    {
        return m_item.inputs ? m_item.inputs->VegetationModel : TVegetationModel::None;
    }
    IEngineOutput* CreateOutputObject() override { return m_output; }
    IEngineOutput* GetOutputObject() override { return m_output; }
    TResult ConnectParametersToModel(TSimulationInputs& inputs) override
    {
        if (m_item.inputs)
            inputs = *m_item.inputs;
        if (m_item.bound && m_item.inputs)
            return TResult::Success();
        return TResult::Failure(m_item.problem);
    }

private:
    const TBatchRunItem& m_item;
    IEngineOutput* m_output;
};

} // namespace

TBatchRunItem BindBatchRunItem(ISimulationSource& node, TBatchSimulationInfo info)
{
    TBatchRunItem item;
    item.name = node.GetName();
    item.info = std::move(info);
    item.ready = node.GetReadyToSimulate();
    item.problem = node.GetRunProblem();
    if (item.ready && !item.problem.isEmpty())
        item.ready = false; // a year or a soil in error: refused before the run
    if (!item.ready && item.problem.isEmpty())
        item.problem = QStringLiteral("the simulation is not ready to simulate");
    if (item.ready) {
        // A fault of the program here is the command's to report, not the item's.
        auto inputs = std::make_shared<TSimulationInputs>();
        const TResult bound = node.ConnectParametersToModel(*inputs);
        item.bound = bound.Ok;
        item.inputs = std::move(inputs);
        // Binding can find what reading did not (a climate file gone since,
        // an override that does not read): the simulation is refused with it.
        if (!item.bound) {
            item.problem = bound.Reason.isEmpty() ? node.GetRunProblem() : bound.Reason;
            if (item.problem.isEmpty())
                item.problem = QStringLiteral("its parameters could not be connected");
            item.ready = false;
        }
    }
    return item;
}

// ---------------------------------------------------------------------------------------------

class TBatchRun::TWorker : public IEngineOutput
{
public:
    explicit TWorker(TBatchRun& run)
        : m_run(run), m_reporter(std::make_shared<TCollectingReporter>()), m_runReporter(m_reporter)
    {
        m_steps.NoGUI = true;
        m_steps.SetEngineOptions(false, run.m_force2011);
        const TBatchRunSetup& s = run.m_setup;
        m_exporter = std::make_unique<TBatchFileExporter>(s.project, s.format.GetLayout(), run.m_stores.get(),
                                                          run.m_summary, s.format.GetTimeStep(),
                                                          s.format.GetFileType());
        for (const TBatchOutputInfo& output : s.outputs)
            m_exporter->AddSelectedOutput(&output);
    }
    ~TWorker() override { Join(); }

    void Start()
    {
        m_thread = std::thread([this] {
            if (m_run.m_yieldToMainThread)
                LowerCurrentThreadPriority();
            Loop();
        });
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void RequestStop() { m_loop.RequestStop(); }

    // The engine's day: every bound value is read, then the row is written.
    void WriteDay(const TEngineRecord& e) override
    {
        if (m_run.m_stop.load(std::memory_order_relaxed))
            return;
        // A new run (or a new engine, new items or another rule for missing
        // values) finds the places of the values again.
        if (m_sourceEngine != &e || e.TreatMissingAsZeros != m_sourceZeros || e.LayerCount != m_sourceCounts[0] ||
            e.VegetationCount() != m_sourceCounts[1] || e.PesticideCount() != m_sourceCounts[2]) [[unlikely]]
            LocateSources(e);
        if (m_derivedRead)
            ComputeDerivedOutputs(e, m_computed.data());
        for (const TGetterRead& g : m_getters)
            m_computed[g.place] = g.get(e, g.item);
        // Each value as OutputValue gives it, from its place.
        double* const values = m_values.data();
        const std::size_t n = m_sources.size();
        for (std::size_t i = 0; i < n; ++i) {
            const TSource& source = m_sources[i];
            const double v = *source.value;
            if (source.asItIs)
                values[i] = v;
            else
                values[i] = source.zeroIsMissing && v == 0 ? kEngineMissing
                            : source.scale == 1.0 || v == kEngineMissing ? v
                                                                         : v * source.scale;
        }
        m_exporter->WriteRow(e.Today);
    }

private:
    struct TBound
    {
        const TOutputRow* row;
        int item;
    };
    // Where a bound value is read each day: an engine field, or the day's
    // computed values (the derived outputs first, then the getters' values),
    // with the scale and the missing rule of StoredOutputValue.
    struct TSource
    {
        const double* value;
        double scale;
        bool zeroIsMissing;
        bool asItIs; // neither scaled nor missing when 0: stored as read
    };
    struct TGetterRead
    {
        TOutputGetter get;
        int item;
        std::size_t place;
    };

    // The places of the bound values in the engine's record, for the whole
    // run: a row that shows one engine field is read there (with its item's
    // scale, where it has one), a computed one from the day's computed
    // values, any other through its getter.
    void LocateSources(const TEngineRecord& e)
    {
        const bool zeros = e.TreatMissingAsZeros;
        // The computed values' room first, so that no place in it moves.
        std::size_t getters = 0;
        for (const TBound& b : m_bindings)
            if (b.row->derived < 0 && !(b.row->locate && b.row->locate(e, b.item)))
                ++getters;
        m_computed.assign(static_cast<std::size_t>(kDerivedOutputCount) + getters, 0.0);
        m_getters.clear();
        m_sources.clear();
        m_derivedRead = false;
        for (const TBound& b : m_bindings) {
            const TOutputRow& row = *b.row;
            const double* value = row.locate ? row.locate(e, b.item) : nullptr;
            // A getter gives its item's value scaled by the item's own rule;
            // an address gives the engine's value, which takes the item's scale.
            const double scale = value && row.itemScale ? row.itemScale(e, b.item) : row.scale;
            if (!value && row.derived >= 0) {
                value = &m_computed[static_cast<std::size_t>(row.derived)];
                m_derivedRead = true;
            }
            if (!value) {
                const std::size_t place = static_cast<std::size_t>(kDerivedOutputCount) + m_getters.size();
                m_getters.push_back({row.get, b.item, place});
                value = &m_computed[place];
            }
            const bool zeroIsMissing = row.zeroIsMissing && !zeros;
            m_sources.push_back({value, scale, zeroIsMissing, scale == 1.0 && !zeroIsMissing});
        }
        m_sourceEngine = &e;
        m_sourceZeros = zeros;
        m_sourceCounts = {e.LayerCount, e.VegetationCount(), e.PesticideCount()};
    }

    void Loop()
    {
        for (;;) {
            const int index = m_run.PopNext();
            if (index < 0)
                return;
            QString reason;
            const bool ok = RunOne(m_run.m_items[static_cast<std::size_t>(index)], reason);
            if (m_run.m_stop.load())
                continue; // a stopped run reports nothing more
            if (m_run.MarkFinished(index, ok, reason))
                m_run.Complete();
        }
    }

    bool RunOne(const TBatchRunItem& item, QString& reason)
    {
        m_reporter->lines.clear();
        try {
            TBatchSource source(item, this);
            if (!item.ready) {
                reason = item.problem;
                return false;
            }
            if (m_run.m_stop.load())
                return false;
            if (!m_steps.LoadSimulation(&source)) {
                reason = m_reporter->lines.isEmpty() ? QStringLiteral("its parameters could not be connected")
                                                     : m_reporter->lines.join(QLatin1Char(' '));
                return false;
            }
            BindOutputs(item.info);
            bool ok = true;
            try {
                m_steps.RunSimulation(0, 1);
                // The engine shows a simulation's warnings once, after its last day.
                if (!m_reporter->lines.isEmpty() && m_run.m_observer && !m_run.m_stop.load())
                    m_run.m_observer->SimulationWarnings(item.info.descriptiveName,
                                                         m_reporter->lines.join(QLatin1Char('\n')));
            } catch (const std::exception&) {
                // A day that fails ends the simulation with the engine's errors.
                ok = false;
                QStringList lines;
                for (const std::string& line : m_loop.GetErrorList())
                    lines.append(QString::fromStdString(line));
                reason = lines.isEmpty() ? QStringLiteral("a day of the simulation failed")
                                         : lines.join(QLatin1Char(' '));
            }
            if (m_run.m_stop.load()) {
                m_exporter->AbandonSimulationFile(); // a stopped run writes no final file
            } else {
                if (!m_exporter->CloseSimulationFile())
                    m_run.AddWriteFailure(m_exporter->GetSimulationFileError());
                const SmartPointer<TBatchSummaryFile>& summary = m_exporter->GetSummaryFile();
                if (summary && !summary->WriteRow(item.info, CollectSummaryValues()))
                    m_run.AddWriteFailure(summary->GetError());
            }
            m_bindings.clear();
            return ok;
        } catch (const std::exception& e) {
            // A fault of the program, once per simulation of the run: it fails with what it was.
            m_exporter->AbandonSimulationFile();
            m_bindings.clear();
            if (reason.isEmpty())
                reason = QStringLiteral("an error occurred while running the simulation: ") +
                         QString::fromLocal8Bit(e.what());
            return false;
        }
    }

    void BindOutputs(const TBatchSimulationInfo& info)
    {
        m_exporter->ClearColumns();
        m_bindings.clear();
        m_sourceEngine = nullptr; // the places are found on the first day
        const TBatchRunSetup& s = m_run.m_setup;
        m_exporter->SetupWriters();
        m_exporter->SetCurrentSimulation(info.id);
        // Room for every column first: the exporter keeps pointers into the values.
        std::size_t columns = 0;
        for (const TOutputRow& row : OutputRows())
            columns += static_cast<std::size_t>(std::max(1, info.BlockWidth(BatchOutputGroup(row.group))));
        m_values.assign(columns, 0.0);
        m_bindings.reserve(columns);
        for (const TOutputRow& row : OutputRows()) {
            const TBatchOutputInfo* descriptor = nullptr;
            for (const TBatchOutputInfo& output : s.outputs)
                if (output.code == row.code) {
                    descriptor = &output;
                    break;
                }
            if (!descriptor || !m_exporter->IsSelected(descriptor))
                continue;
            auto bind = [&](int item, const QString& suffix, bool indexed) {
                const std::size_t slot = m_bindings.size();
                m_bindings.push_back({&row, item});
                if (indexed)
                    m_exporter->AddIndexedOutput(descriptor, item, &m_values[slot], suffix);
                else
                    m_exporter->AddOutput(descriptor, &m_values[slot]);
            };
            switch (BatchOutputGroup(row.group)) {
            case TBatchOutputGroup::Single:
                bind(0, QString(), false);
                break;
            case TBatchOutputGroup::PerLayer:
                for (int i = 0; i < std::min(info.layerCount, m_loop.LayerCount); ++i)
                    bind(i, QStringLiteral("[Layer ") + QString::number(i + 1) + QLatin1Char(']'), true);
                break;
            case TBatchOutputGroup::PerCrop:
                for (int i = 0; i < std::min<int>(static_cast<int>(info.vegetationOptions.size()),
                                                  m_loop.VegetationCount());
                     ++i) {
                    QString name = QString::fromStdString(m_loop.GetVegetation(i)->CropName);
                    if (name.isEmpty())
                        name = info.vegetationOptions[i];
                    bind(i, QLatin1Char('[') + name + QLatin1Char(']'), true);
                }
                break;
            case TBatchOutputGroup::PerPesticide:
                for (int i = 0; i < std::min<int>(static_cast<int>(info.pesticideOptions.size()),
                                                  m_loop.PesticideCount());
                     ++i)
                    bind(i, QLatin1Char('[') + info.pesticideOptions[i] + QLatin1Char(']'), true);
                break;
            }
        }
        if (s.format.GetLayout() == kBatchPerSimulation)
            m_exporter->OpenSimulationFile(info.descriptiveName, s.outputFolder, info.modelOptionsSummary,
                                           info.FileStem(s.format.GetLongFileNames()));
    }

    // The summary row from the engine's end-of-run summaries (UpdateSummaries
    // ran on this worker after the last day).
    TBatchSummaryRecord CollectSummaryValues() const
    {
        TBatchSummaryRecord record;
        MarkUnbuiltSubmodelsMissing(record);
        const TEngineRecord& e = m_loop;
        const double years = e.SummaryYears();
        record.years = static_cast<int>(years + 0.5);
        if (years <= 0)
            return record;
        // Each entry reads its key's summary; the items the engine does not
        // have (a third crop, a pesticide not linked) keep 0.
        static const std::array<const TSummaryRow*, TBatchSummaryRecord::kEntries> rows = [] {
            std::array<const TSummaryRow*, TBatchSummaryRecord::kEntries> r{};
            for (int k = 1; k < TBatchSummaryRecord::kEntries; ++k)
                r[static_cast<std::size_t>(k)] = FindSummaryRow(BatchSummaryEntries()[static_cast<std::size_t>(k)].key);
            return r;
        }();
        for (int k = 1; k < TBatchSummaryRecord::kEntries; ++k) {
            const std::size_t entry = static_cast<std::size_t>(k);
            const int item = BatchSummaryEntries()[entry].item;
            if (rows[entry] && item < SummaryItemCount(e, rows[entry]->group))
                record.values[entry] = static_cast<float>(rows[entry]->get(e, item));
        }
        return record;
    }

    TBatchRun& m_run;
    std::shared_ptr<TCollectingReporter> m_reporter;
    // The day loop and the run's steps over it, with no thread of their own:
    // main-thread work runs on this worker, messages go to the collecting reporter.
    TVELDRANSimulation m_loop;
    TDirectRunReporter m_runReporter;
    TEngineRun m_steps{m_loop, m_runReporter};
    std::unique_ptr<TBatchFileExporter> m_exporter;
    std::vector<TBound> m_bindings;
    std::vector<double> m_values;
    // The bound values' places (see LocateSources), for the engine, items
    // and missing rule they were found for.
    std::vector<TSource> m_sources;
    std::vector<TGetterRead> m_getters;
    std::vector<double> m_computed;
    bool m_derivedRead = false;
    const TEngineRecord* m_sourceEngine = nullptr;
    bool m_sourceZeros = false;
    std::array<int, 3> m_sourceCounts{};
    std::thread m_thread;
};

// ---------------------------------------------------------------------------------------------

TBatchRun::TBatchRun(const TBatchRunSetup& setup, std::vector<TBatchRunItem> items,
                     SmartPointer<TBatchSummaryFile> summary, IBatchRunObserver* observer,
                     bool force2011CurveNoFn, int workerCount)
    : m_setup(setup), m_items(std::move(items)), m_summary(std::move(summary)), m_observer(observer),
      m_force2011(force2011CurveNoFn), m_requestedWorkers(workerCount)
{
    m_setup.simulations.clear();
    // A simulation that cannot run is named as failed and has no columns.
    for (const TBatchRunItem& item : m_items)
        if (item.ready)
            m_setup.simulations.append(item.info);
    m_setup.ComputeDateRange();
}

TBatchRun::~TBatchRun()
{
    if (!m_finished.load())
        Stop();
    Join();
    m_workers.clear();
}

bool TBatchRun::Start()
{
    const int n = static_cast<int>(m_items.size());
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        for (int i = 0; i < n; ++i)
            m_pending.push_back(i);
    }
    if (n == 0) {
        // Nothing ran: the run ends at once, and not as a success. The
        // summary opened for it is given up, so the old one stays and no
        // temporary file is left beside it.
        if (m_summary)
            m_summary->Abandon();
        m_completionMessage =
            QStringLiteral("The batch configuration has no simulation that is ready to run.");
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_failures.append(m_completionMessage);
        }
        m_finished.store(true);
        if (m_observer)
            m_observer->RunFinished(false, m_completionMessage);
        return true;
    }
    // What an unfinished earlier run of this configuration left goes first
    // (the summary's own temporary file was opened afresh for this run).
    QStringList stale = m_setup.ResultFilePaths();
    if (m_summary)
        stale.removeAll(m_summary->GetFileName());
    TBatchResultFile::RemoveStaleTemporaries(stale);
    const int layout = m_setup.format.GetLayout();
    if (layout == kBatchPerOutput || layout == kBatchCombined) {
        m_stores = std::make_unique<TFileStreamManager>(m_setup);
        bool open = true;
        QString why; // the first store's reason
        auto check = [&open, &why](const TBatchBinaryFileStreamObject* store) {
            if (store && store->IsOpen())
                return;
            open = false;
            if (why.isEmpty() && store)
                why = store->GetOpenError();
        };
        if (layout == kBatchCombined)
            check(m_stores->GetStore(-1));
        else
            for (int i = 0; i < m_setup.outputs.size(); ++i)
                check(m_stores->GetStore(i));
        if (!open) {
            // A run that cannot start leaves nothing behind.
            m_stores.reset();
            TBatchResultFile::RemoveStaleTemporaries(stale);
            if (m_summary)
                m_summary->Abandon();
            m_storesFailed = true;
            m_failures.append(
                QStringLiteral("The temporary files of the batch output could not be created in ") +
                m_setup.outputFolder + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
            m_completionMessage = m_failures.last();
            m_finished.store(true);
            if (m_observer)
                m_observer->RunFinished(false, m_completionMessage);
            return false;
        }
    }
    int count = m_requestedWorkers;
    if (count <= 0)
        count = UsableProcessorCount();
    count = std::min(count, n);
    for (int i = 0; i < count; ++i)
        m_workers.push_back(std::make_unique<TWorker>(*this));
    for (auto& worker : m_workers)
        worker->Start();
    return true;
}

void TBatchRun::Stop()
{
    m_stop.store(true);
    for (auto& worker : m_workers)
        worker->RequestStop();
}

void TBatchRun::Join()
{
    for (auto& worker : m_workers)
        worker->Join();
    if (m_stop.load() && !m_finished.load())
        DiscardUnfinishedFiles();
}

void TBatchRun::DiscardUnfinishedFiles()
{
    // Every worker has ended: nothing writes any more. The files already
    // finished stay; the column matrices, the summary's temporary and any
    // other temporary of this run go.
    if (m_discarded)
        return;
    m_discarded = true;
    m_stores.reset();
    if (m_summary)
        m_summary->Abandon();
    TBatchResultFile::RemoveStaleTemporaries(m_setup.ResultFilePaths());
}

int TBatchRun::PopNext()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (m_pending.empty())
        return -1;
    const int index = m_pending.front();
    m_pending.pop_front();
    m_running.push_back(index);
    return index;
}

bool TBatchRun::MarkFinished(int index, bool ok, const QString& reason)
{
    int finished = 0;
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_running.erase(std::remove(m_running.begin(), m_running.end(), index), m_running.end());
        m_done.push_back(index);
        if (!ok)
            m_failures.append(m_items[static_cast<std::size_t>(index)].info.descriptiveName +
                              QStringLiteral(": ") + reason);
        finished = static_cast<int>(m_done.size());
        last = finished == static_cast<int>(m_items.size());
    }
    if (m_observer)
        m_observer->SimulationFinished(finished, static_cast<int>(m_items.size()),
                                       m_items[static_cast<std::size_t>(index)].info.descriptiveName, ok,
                                       reason);
    return last;
}

void TBatchRun::Complete()
{
    // Only the worker that finished the last simulation gets here; the
    // others only find the queue empty.
    if (m_stores) {
        if (!m_stores->WriteOutputFiles())
            for (const QString& error : m_stores->GetErrors())
                AddWriteFailure(error);
        m_stores.reset();
    }
    // A summary short of rows (a simulation that could not run) is finished here.
    if (m_summary && !m_summary->Finish())
        AddWriteFailure(m_summary->GetError());
    QString message;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        message = m_failures.isEmpty()
                      ? QStringLiteral("Batch process completed: ") + QString::number(m_done.size()) +
                            QStringLiteral(" simulations.")
                      : QStringLiteral("Batch process completed with ") + QString::number(m_failures.size()) +
                            QStringLiteral(" failures.");
        m_completionMessage = message;
    }
    m_finished.store(true);
    if (m_observer)
        m_observer->RunFinished(Succeeded(), message);
}

void TBatchRun::AddWriteFailure(const QString& error)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (!m_failures.contains(error))
        m_failures.append(error);
}

bool TBatchRun::Succeeded() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_finished.load() && !m_stop.load() && m_failures.isEmpty() && !m_storesFailed;
}

int TBatchRun::GetFinishedCount() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return static_cast<int>(m_done.size());
}

QStringList TBatchRun::GetFailures() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_failures;
}

QString TBatchRun::GetCompletionMessage() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_completionMessage;
}

// ---------------------------------------------------------------------------------------------

void TConsoleBatchObserver::SimulationFinished(int finished, int total, const QString& name, bool ok,
                                               const QString& reason)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const QByteArray line = (QStringLiteral("\nFinished ") + QString::number(finished) + QLatin1Char('/') +
                             QString::number(total) + QStringLiteral(": ") + name)
                                .toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
    if (!ok) {
        const QByteArray error =
            (QStringLiteral("\nFAILED: ") + name + QStringLiteral(": ") + reason + QLatin1Char('\n'))
                .toLocal8Bit();
        std::fwrite(error.constData(), 1, static_cast<std::size_t>(error.size()), stderr);
        std::fflush(stderr);
    }
}

void TConsoleBatchObserver::SimulationWarnings(const QString& /*name*/, const QString& warnings)
{
    // The text begins with a line naming the simulation.
    std::lock_guard<std::mutex> lock(m_lock);
    const QByteArray text = (QLatin1Char('\n') + warnings + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

void TConsoleBatchObserver::RunFinished(bool completed, const QString& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!completed)
        m_failureShown = message;
    QString text = QStringLiteral("\n") + message;
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QByteArray line = text.toLocal8Bit();
    std::FILE* out = completed ? stdout : stderr;
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out);
    std::fflush(out);
}

} // namespace qy
