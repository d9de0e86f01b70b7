// Batch runs on real simulations: the example climate record, a three-layer
// soil and an LAI crop, bound in code and run on worker threads.

#include "../templates/TemplateTestSupport.h"
#include "BatchTemplates.h"
#include "FullDisk.h"
#include "ProcessorAffinity.h"

#include "batch/BatchProcessObject.h"
#include "batch/BatchRun.h"
#include "core/IntTreeObject.h"
#include "engine/OutputTable.h"
#include "engine/SimulationEngine.h"
#include "engine/Submodels.h"
#include "engine/SummaryTable.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationBinding.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <set>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

class Recorder : public IBatchRunObserver
{
public:
    void SimulationFinished(int, int, const QString& name, bool ok, const QString& reason) override
    {
        std::lock_guard<std::mutex> lock(m);
        names.append(name);
        if (!ok)
            failures.append(reason);
    }
    void SimulationWarnings(const QString& name, const QString& text) override
    {
        std::lock_guard<std::mutex> lock(m);
        warnings.append(name + QLatin1Char('\n') + text);
    }
    void RunFinished(bool ok, const QString& message) override
    {
        std::lock_guard<std::mutex> lock(m);
        ++finishedCalls;
        completed = ok;
        this->message = message;
    }
    std::mutex m;
    QStringList names, failures, warnings;
    int finishedCalls = 0;
    bool completed = false;
    QString message;
};

class BatchRunTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;
    QTemporaryDir out;
    std::vector<std::unique_ptr<TSimulationObject>> sims;
    TTimeSeriesDataTemplate* climate = nullptr;
    TSoilDataTemplate* soil = nullptr;
    TLAIVegDataTemplate* crop = nullptr;

    void SetUp() override
    {
        climate = new TTimeSeriesDataTemplate(&project, project.climate);
        climate->SetName(QStringLiteral("Champion"));
        climate->SetDataFilePath(ChampionPath());
        soil = MakeSoil();
        crop = MakeCrop();
    }

    TSoilDataTemplate* MakeSoil() { return MakeBatchSoil(project); }
    TLAIVegDataTemplate* MakeCrop() { return MakeBatchCrop(project); }

    TSimulationObject* AddSimulation(int id, int firstYear, int lastYear,
                                     TTimeSeriesDataTemplate* station = nullptr)
    {
        auto sim = std::make_unique<TSimulationObject>(&project, nullptr);
        sim->SetIndex(id);
        sim->GetStationPointer()->SetDataTemplate(station ? station : climate);
        sim->GetSoilPointer()->SetDataTemplate(soil);
        sim->GetVegetationOption(0)->SetDataTemplate(crop);
        sim->GetEvaporationSourceNode()->SetSelectedIndex(1); // the record has no pan evaporation
        for (auto [node, year] :
             {std::pair{sim->GetStartYearNode(), firstYear}, std::pair{sim->GetEndYearNode(), lastYear}}) {
            node->SetText(QString::number(year));
            sim->OnParameterChange(node);
        }
        sims.push_back(std::move(sim));
        return sims.back().get();
    }

    TBatchRunSetup Setup(std::array<int, 3> format, const std::vector<int>& codes)
    {
        TBatchRunSetup setup;
        setup.configurationName = QStringLiteral("Trial");
        setup.outputFolder = out.path();
        setup.format.SetLayout(format[0]);
        setup.format.SetFileType(format[1]);
        setup.format.SetTimeStep(format[2]);
        setup.format.SetLongFileNames(false);
        setup.project.name = QStringLiteral("Batch test");
        for (int code : codes) {
            TTimeSeriesToolbox* d = FindTimeSeriesToolbox(*project.registry.GetTimeSeriesOutputs(), code);
            EXPECT_NE(d, nullptr) << code;
            if (d)
                setup.outputs.append(BatchOutputInfo(*d));
        }
        return setup;
    }

    std::vector<TBatchRunItem> Items()
    {
        std::vector<TBatchRunItem> items;
        for (auto& s : sims) {
            s->GetLinks().EnsureClimateDataPeriod();
            items.push_back(BindBatchRunItem(*s, BatchSimulationInfo(*s, false)));
        }
        return items;
    }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(BatchRunTest, EverySimulationRunsOnceAndFilesDoNotDependOnTheWorkerCount)
{
    for (int i = 0; i < 5; ++i)
        AddSimulation(i + 1, 1990 + i, 1991 + i);
    const std::array<int, 3> format{kBatchPerSimulation, kBatchTxt, kBatchMonthly};
    std::map<QString, QByteArray> files[2];
    const int workers[2] = {1, 3};
    for (int pass = 0; pass < 2; ++pass) {
        Recorder recorder;
        TBatchRun run(Setup(format, {1050, 1002, 2001, 4002}), Items(), {}, &recorder, false, workers[pass]);
        ASSERT_TRUE(run.Start());
        run.Join();
        EXPECT_EQ(run.GetWorkerCount(), workers[pass]);
        EXPECT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(recorder.finishedCalls, 1);
        EXPECT_TRUE(recorder.completed);
        QStringList names = recorder.names;
        names.sort();
        ASSERT_EQ(names.size(), 5);
        EXPECT_EQ(names.removeDuplicates(), 0);
        for (const TBatchSimulationInfo& s : run.GetSetup().simulations) {
            const QString path = run.GetSetup().SimulationFilePath(s);
            files[pass][path] = Read(path);
            EXPECT_FALSE(files[pass][path].isEmpty()) << path.toStdString();
            QFile::remove(path);
        }
    }
    ASSERT_EQ(files[0].size(), 5u);
    for (const auto& [path, bytes] : files[0]) {
        // Header lines hold the time of writing; the rows must be equal.
        const QList<QByteArray> a = bytes.split('\n'), b = files[1][path].split('\n');
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        for (int i = 0; i < a.size(); ++i)
            differing += a[i] != b[i];
        EXPECT_LE(differing, 1) << path.toStdString();
        // Two years of months plus the header; soil water per layer and LAI per crop are columns.
        EXPECT_GE(a.size(), 24);
        EXPECT_TRUE(bytes.contains("[Layer 3]"));
        EXPECT_TRUE(bytes.contains("[Maize]"));
    }
}

TEST_F(BatchRunTest, WorkerCountFollowsTheProcessorsTheProcessMayRunOn)
{
    // As under "taskset -c 0": one allowed processor gives one worker
    // whatever the machine has; two give two.
    for (int i = 0; i < 4; ++i)
        AddSimulation(i + 1, 1990, 1990);
    const std::array<int, 3> format{kBatchPerSimulation, kBatchTxt, kBatchMonthly};
    for (int allowed : {1, 2}) {
        test::ProcessorAffinityScope scope(allowed);
        if (!scope.Applied())
            continue;
        Recorder recorder;
        TBatchRun run(Setup(format, {1050}), Items(), {}, &recorder, false);
        ASSERT_TRUE(run.Start());
        run.Join();
        EXPECT_EQ(run.GetWorkerCount(), allowed);
        EXPECT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(BatchRunTest, WorkersRunOnTheBoundRecordsNotOnTheTemplates)
{
    // Eight workers and forty simulations on one climate template. Once the
    // run is made, the climate's data is unloaded and the soil is changed:
    // the workers run on the records bound before, so every file still has
    // the same rows as the first.
    for (int i = 0; i < 40; ++i)
        AddSimulation(i + 1, 1990, 1990);
    const std::array<int, 3> format{kBatchPerSimulation, kBatchTxt, kBatchMonthly};
    Recorder recorder;
    TBatchRun run(Setup(format, {1050, 1002, 1004, 2001, 4002}), Items(), {}, &recorder, false, 8);
    climate->ReleaseData();
    soil->GetHorizonCountNode()->SetValue(1);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.GetWorkerCount(), 8);
    QByteArray first;
    for (const TBatchSimulationInfo& s : run.GetSetup().simulations) {
        QList<QByteArray> lines = Read(run.GetSetup().SimulationFilePath(s)).split('\n');
        ASSERT_GE(lines.size(), 13);
        // The rows, without the header lines that name the simulation and the time.
        const QByteArray rows = lines.mid(lines.size() - 13).join('\n');
        if (first.isEmpty())
            first = rows;
        EXPECT_EQ(rows, first) << s.descriptiveName.toStdString();
    }
}

TEST_F(BatchRunTest, DailyFileHoldsTheOutputObjectsSeriesForEveryCode)
{
    TSimulationObject* sim = AddSimulation(1, 1990, 1990);
    sim->GetPesticideOption(0)->SetDataTemplate(MakeBatchPesticide(project)); // pesticide columns with values
    std::vector<int> codes;
    for (TCustomToolbox* t : *project.registry.GetTimeSeriesOutputs())
        if (auto* d = dynamic_cast<TTimeSeriesToolbox*>(t))
            codes.push_back(d->OutputCode);
    Recorder recorder;
    TBatchRun run(Setup({kBatchPerSimulation, kBatchTxt, kBatchDaily}, codes), Items(), {}, &recorder, false,
                  1);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    const TBatchSimulationInfo& info = run.GetSetup().simulations[0];
    const QList<QByteArray> lines = Read(run.GetSetup().SimulationFilePath(info)).split('\n');

    // The same simulation through the engine into its output object, every
    // series selected (the first run makes the object and its headers).
    TSimulationEngine engine;
    engine.SetSimulationList({sim});
    ASSERT_TRUE(engine.RunSimulations());
    TVeldranOutputObject* out = sim->GetVeldranOutputObject();
    ASSERT_NE(out, nullptr);
    out->SelectAllSeries();
    ASSERT_TRUE(engine.RunSimulations());

    // The file's columns: the table's rows in order, one per item.
    auto find = [out](const TOutputRow& row, int item) -> TVELDRANTimeSeriesTreeObject* {
        auto matches = [&row](TVELDRANTimeSeriesTreeObject* s) {
            return s && s->GetToolbox()->OutputCode == row.code;
        };
        if (row.group == TOutputGroup::Single) {
            for (int k = 0; k < TVeldranOutputObject::kFixedSeriesCount; ++k)
                if (auto* s = out->GetFixedSeries(static_cast<TVeldranOutputObject::TFixedSeries>(k));
                    matches(s))
                    return s;
            return nullptr;
        }
        TCustomTimeSeriesHeader* h = nullptr;
        switch (row.group) {
        case TOutputGroup::PerLayer:
            h = out->GetSoilLayerHeader(item);
            break;
        case TOutputGroup::PerCrop:
            h = out->GetVegHeader(item);
            break;
        case TOutputGroup::PerPesticide:
            h = out->GetPesticideHeader(item);
            break;
        default:
            h = out->GetSoluteLayerHeader(item);
        }
        for (int k = 0; h && k < h->SeriesCount(); ++k)
            if (matches(h->GetSeriesAt(k)))
                return h->GetSeriesAt(k);
        return nullptr;
    };
    std::vector<std::pair<int, std::vector<double>>> columns;
    for (const TOutputRow& row : OutputRows()) {
        const int items =
            row.group == TOutputGroup::Single ? 1 : info.BlockWidth(BatchOutputGroup(row.group));
        for (int i = 0; i < items; ++i) {
            TVELDRANTimeSeriesTreeObject* s = find(row, i);
            ASSERT_NE(s, nullptr) << row.code << " item " << i;
            std::vector<double> values;
            TAdvChartValueList* raw = s->GetValues()->GetFirstValueList();
            for (int d = 0; raw && d < raw->Count(); ++d)
                values.push_back(raw->Value(d));
            columns.push_back({row.code, values});
        }
    }
    int first = 0;
    while (first < lines.size() && !lines[first].startsWith("Date"))
        ++first;
    ASSERT_LT(first, lines.size());
    EXPECT_EQ(lines[first].split(',').size(), static_cast<int>(columns.size()) + 1);
    int days = 0;
    for (int l = first + 1; l < lines.size(); ++l) {
        const QList<QByteArray> fields = lines[l].trimmed().split(',');
        if (fields.size() < 2)
            continue;
        ASSERT_EQ(fields.size(), static_cast<int>(columns.size()) + 1) << l;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::vector<double>& series = columns[c].second;
            ASSERT_LT(days, static_cast<int>(series.size())) << columns[c].first;
            // The file has six significant digits.
            const double expected = series[static_cast<std::size_t>(days)];
            EXPECT_NEAR(fields[static_cast<int>(c) + 1].trimmed().toDouble(), expected,
                        1e-5 * std::max(1.0, std::abs(expected)))
                << "code " << columns[c].first << " day " << days;
        }
        ++days;
    }
    EXPECT_EQ(days, 365);
    // The pesticide was sprayed: its soil store shows in the file.
    bool sprayed = false;
    for (const auto& [code, values] : columns)
        for (double v : values)
            sprayed = sprayed || (code == 5006 && v > 0);
    EXPECT_TRUE(sprayed);
}

TEST_F(BatchRunTest, CombinedStoresAreWrittenWhenTheLastSimulationFinishes)
{
    AddSimulation(1, 1990, 1990);
    AddSimulation(2, 1991, 1992);
    const std::array<int, 3> format{kBatchCombined, kBatchCsv, kBatchYearly};
    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Trial"), 2, out.path());
    ASSERT_TRUE(summary->Open());
    Recorder recorder;
    TBatchRun run(Setup(format, {1050, 1002}), Items(), summary, &recorder, false, 2);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetCompletionMessage().toStdString()
                                 << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    const QString combined = run.GetSetup().CombinedFilePath();
    const QByteArray text = Read(combined);
    ASSERT_FALSE(text.isEmpty()) << combined.toStdString();
    // Three calendar years, one row each, CR LF ends; no temporary file left.
    EXPECT_EQ(text.count("\r\n"), 3);
    EXPECT_TRUE(QDir(out.path()).entryList({QStringLiteral("*.tmp")}).isEmpty());
    EXPECT_EQ(summary->GetRowsWritten(), 2);
    // Each row carries its simulation's years and annual water balance.
    const QList<QByteArray> rows = Read(summary->GetFileName()).trimmed().split('\n');
    ASSERT_EQ(rows.size(), 3);
    for (int r = 1; r <= 2; ++r) {
        // After the quoted file-name field: years, rainfall, irrigation, runoff, ...
        const QList<QByteArray> fields = rows[r].mid(rows[r].lastIndexOf('"') + 1).split(',');
        ASSERT_GT(fields.size(), 12);
        const int years = fields[1].trimmed().toInt();
        EXPECT_TRUE(years == 1 || years == 2) << rows[r].toStdString();
        const double rain = fields[2].trimmed().toDouble();
        EXPECT_GT(rain, 100) << rows[r].toStdString();
        const double soilEvaporationPercent = fields[9].trimmed().chopped(1).toDouble();
        EXPECT_NEAR(soilEvaporationPercent, fields[5].trimmed().toDouble() / rain * 100, 0.01)
            << rows[r].toStdString();
    }
}

// A pesticide behind an empty pesticide option (a gap a file read can leave)
// is the run's only pesticide: it is sprayed, its file names the summary's
// first pesticide columns and its name the daily column, the output object
// names its series after it and the run marks its own link as used.
TEST_F(BatchRunTest, APesticideBehindAnEmptyOptionIsRunNamedAndMarkedUsed)
{
    TSimulationObject* sim = AddSimulation(1, 1985, 1987);
    TPesticideDataTemplate* pesticide = MakeBatchPesticide(project);
    ASSERT_TRUE(pesticide->SaveXMLTemplate(project.Path(QStringLiteral("atrazine.pest"))));
    sim->SetPesticideOptionCount(3);
    sim->GetPesticideOption(1)->LinkTemplateQuietly(pesticide);
    ASSERT_FALSE(sim->GetPesticideOption(0)->HasDataTemplate());
    ASSERT_TRUE(sim->HasPesticideTemplate());

    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Trial"), 1, out.path());
    ASSERT_TRUE(summary->Open());
    Recorder recorder;
    TBatchRun run(Setup({kBatchPerSimulation, kBatchTxt, kBatchYearly}, {5006}), Items(), summary, &recorder,
                  false, 1);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    const QList<QByteArray> rows = Read(summary->GetFileName()).trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2);
    const QList<QByteArray> f = rows[1].mid(rows[1].indexOf('"', 1 + rows[1].indexOf('"')) + 1).split(',');
    ASSERT_GE(f.size(), 73);
    EXPECT_EQ(f[55].trimmed(), QByteArray("atrazine.pest"));
    EXPECT_GT(f[56].trimmed().toDouble(), 0.0); // applied
    EXPECT_EQ(f[61].trimmed(), QByteArray("None"));
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("simulation 2*")});
    ASSERT_EQ(files.size(), 1) << QDir(out.path()).entryList().join(QLatin1Char(' ')).toStdString();
    const QByteArray daily = Read(QDir(out.path()).filePath(files[0]));
    EXPECT_TRUE(daily.contains("[Atrazine]")) << daily.left(600).constData();

    TSimulationEngine engine;
    TVELDRANSimulation& loop = engine.Loop();
    engine.SetSimulationList({sim});
    ASSERT_TRUE(engine.RunSimulations());
    ASSERT_EQ(loop.PesticideCount(), 1);
    TVeldranOutputObject* output = sim->GetVeldranOutputObject();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetPesticideHeader(0)->GetName(), QStringLiteral("Atrazine Outputs"));
    EXPECT_TRUE(sim->GetPesticideOption(1)->GetUsed());
    EXPECT_FALSE(sim->GetPesticideOption(0)->GetUsed());
}

// A simulation with a pesticide option: the run's yearly pesticide values
// reach the batch summary's first pesticide columns and the output object's
// pesticide summary alike; the options the simulation lacks give zeros.
TEST_F(BatchRunTest, PesticideSummaryColumnsHoldTheRunsYearlyValues)
{
    TSimulationObject* sim = AddSimulation(1, 1985, 1994);
    TPesticideDataTemplate* pesticide = MakeBatchPesticide(project);
    ASSERT_TRUE(pesticide->SaveXMLTemplate(project.Path(QStringLiteral("atrazine.pest"))));
    sim->GetPesticideOption(0)->SetDataTemplate(pesticide);
    ASSERT_TRUE(sim->CanRun());
    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Trial"), 1, out.path());
    ASSERT_TRUE(summary->Open());
    Recorder recorder;
    TBatchRun run(Setup({kBatchPerSimulation, kBatchCsv, kBatchYearly}, {1050, 5006}), Items(), summary,
                  &recorder, false, 1);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    const QList<QByteArray> rows = Read(summary->GetFileName()).trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2);
    // After the quoted simulation: years, 23 general values, three crops of ten
    // fields, then per pesticide its file name, applied, lost, dissolved lost,
    // percent lost and event mean concentration.
    const QList<QByteArray> f = rows[1].mid(rows[1].indexOf('"', 1 + rows[1].indexOf('"')) + 1).split(',');
    ASSERT_GE(f.size(), 73);
    auto number = [&f](int i) { return f[i].trimmed().toDouble(); };
    EXPECT_EQ(f[55].trimmed(), QByteArray("atrazine.pest"));
    const double applied = number(56), lost = number(57), dissolved = number(58), emc = number(60);
    const double percent = f[59].trimmed().chopped(1).toDouble();
    EXPECT_GT(applied, 0);
    EXPECT_GT(lost, dissolved);
    EXPECT_GT(dissolved, 0);
    EXPECT_GT(emc, 0);
    EXPECT_NEAR(percent, lost / applied * 100, 1e-3 * percent);
    for (int i : {61, 67})
        EXPECT_EQ(f[i].trimmed(), QByteArray("None")) << i; // PEST2 and PEST3
    for (int i : {62, 63, 64, 66, 68, 69, 70, 72})
        EXPECT_EQ(number(i), 0.0) << i;

    // The same simulation through the engine into its output object.
    TSimulationEngine engine;
    engine.SetSimulationList({sim});
    ASSERT_TRUE(engine.RunSimulations());
    TVeldranOutputObject* output = sim->GetVeldranOutputObject();
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->PesticideSummaryCount(), 1);
    const TPesticideSummaryParameters& s = *output->GetPesticideSummary(0);
    // Six significant digits in the file.
    EXPECT_NEAR(s.GetValue("ProductApplic"), applied, 1e-5 * applied);
    EXPECT_NEAR(s.GetValue("AvgPestLoadTot"), lost, 1e-5 * lost);
    EXPECT_NEAR(s.GetValue("AvgPestLoadWat"), dissolved, 1e-5 * dissolved);
    EXPECT_NEAR(s.GetValue("LossAppRatio"), percent, 1e-5 * percent);
    EXPECT_NEAR(s.GetValue("AvgCombinedPestConcInRunoff"), emc, 1e-5 * emc);
    EXPECT_NEAR(s.GetValue("AvgPestLoadWat") + s.GetValue("AvgPestLoadSed"), s.GetValue("AvgPestLoadTot"),
                1e-9 * lost);
    EXPECT_GE(s.GetValue("PestApplic"), 10); // at least one spray in each of the ten years
    EXPECT_GE(s.GetValue("DaysCrit2"), s.GetValue("DaysCrit1"));
    EXPECT_GE(s.GetValue("DaysCrit1"), s.GetValue("DaysCrit3"));
    EXPECT_NEAR(s.GetValue("PestEMC"), emc, 1e-5 * emc);
    // The link is marked as used: the soil held the pesticide.
    EXPECT_TRUE(sim->GetPesticideOption(0)->GetUsed());

    // The water balance, erosion and first crop's columns are the run's
    // end-of-run summaries (years of 365 days).
    auto node = [output](const char* key) {
        auto* value =
            dynamic_cast<TOptValueTreeObject<double>*>(output->GetReportValue(QString::fromLatin1(key)));
        return value ? value->GetValue() : -1.0;
    };
    for (const auto& [column, key] :
         {std::pair{2, "Rainfall"}, std::pair{3, "Irrigation"}, std::pair{4, "Runoff"},
          std::pair{5, "SoilEvap"}, std::pair{6, "Transpiration"}, std::pair{7, "Drainage"},
          std::pair{13, "SoilErosion"}, std::pair{14, "OffSiteSedimentDelivery"},
          std::pair{15, "CropSoilErosion"}, std::pair{17, "FallowSoilErosion"}})
        EXPECT_NEAR(number(column), node(key), 1e-5 * std::max(1.0, std::abs(node(key)))) << key;
    ASSERT_GE(output->CropSummaryCount(), 1);
    const TVegSummaryParameters& crop = *output->GetCropSummary(0);
    EXPECT_EQ(number(26), crop.GetValue("CropsPlanted"));
    EXPECT_EQ(number(27), crop.GetValue("CropsHarvest"));
    EXPECT_NEAR(number(29), crop.GetValue("AvgYieldPerYear"),
                1e-5 * std::max(1.0, crop.GetValue("AvgYieldPerYear")));
    if (crop.GetValue("CropsHarvest") > 0) {
        EXPECT_GT(number(29), 0); // a harvested crop has a yield
    }
}

// A linked template of a submodel the engine does not run gives a warning
// naming it; a submodel whose summary is not computed leaves its summary
// values missing, never a zero.
TEST_F(BatchRunTest, SubmodelsNotYetBuiltAreWarnedOfAndTheirSummaryIsMissing)
{
    TSimulationObject* sim = AddSimulation(1, 1990, 1990);
    struct Link
    {
        TSubmodelKind kind;
        TDataTemplatePointerTreeObject* pointer;
        const char* name;
    };
    const Link links[] = {
        {TSubmodelKind::Pesticide, sim->GetPesticideOption(0), "Atrazine"},
        {TSubmodelKind::Phosphorus, sim->GetPhosphorusPointer(), "Phosphorus at Champion"},
        {TSubmodelKind::Nitrate, sim->GetNitratePointer(), "Nitrate at Champion"},
        {TSubmodelKind::Solutes, sim->GetSolutesPointer(), "Salt"},
    };
    std::array<TSubmodelInfo, 4> noneRun = kSubmodels, allRun = kSubmodels;
    for (std::size_t i = 0; i < kSubmodels.size(); ++i) {
        noneRun[i].simulated = false;
        allRun[i].simulated = true;
    }
    {
        TSimulationInputs inputs;
        WarnOfUnbuiltSubmodels(sim->GetLinks(), inputs, noneRun);
        EXPECT_TRUE(inputs.Warnings.empty()); // nothing linked, nothing to say
    }
    for (const Link& link : links) {
        auto* stand = new TCustomDataTemplate(&project, project.options);
        stand->SetName(QString::fromLatin1(link.name));
        link.pointer->SetDataTemplate(stand);
    }
    TSimulationInputs inputs;
    WarnOfUnbuiltSubmodels(sim->GetLinks(), inputs, noneRun);
    ASSERT_EQ(inputs.Warnings.size(), std::size(links));
    for (std::size_t i = 0; i < std::size(links); ++i)
        EXPECT_EQ(inputs.Warnings[i], UnbuiltSubmodelWarning(links[i].kind, links[i].name));
    EXPECT_EQ(inputs.Warnings[1], "The phosphorus template Phosphorus at Champion is linked, but this version "
                                  "does not simulate phosphorus: the simulation ran without it.");
    TSimulationInputs quiet;
    WarnOfUnbuiltSubmodels(sim->GetLinks(), quiet, allRun);
    EXPECT_TRUE(quiet.Warnings.empty());
    for (const Link& link : links)
        link.pointer->SetDataTemplate(nullptr);

    // A run's summary row: the phosphorus values (entries 66 to 71, the six
    // fields before the two sediment concentrations) while its summary is not computed.
    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Trial"), 1, out.path());
    ASSERT_TRUE(summary->Open());
    Recorder recorder;
    TBatchRun run(Setup({kBatchPerSimulation, kBatchCsv, kBatchYearly}, {1050}), Items(), summary, &recorder,
                  false, 1);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    const QList<QByteArray> rows = Read(summary->GetFileName()).trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2);
    const QList<QByteArray> fields = rows[1].trimmed().split(',');
    ASSERT_GE(fields.size(), 8);
    const bool phosphorusSummarised = SubmodelInfo(TSubmodelKind::Phosphorus).summarised;
    for (qsizetype f = fields.size() - 8; f < fields.size() - 2; ++f)
        EXPECT_EQ(fields[f].trimmed() == "-32768", !phosphorusSummarised) << rows[1].toStdString();
}

TEST_F(BatchRunTest, AFailingSimulationFinishesWithItsReasonAndTheOthersAreWritten)
{
    auto* absent = new TTimeSeriesDataTemplate(&project, project.climate);
    absent->SetName(QStringLiteral("Gone"));
    absent->SetDataFilePath(project.Path(QStringLiteral("absent.txt")));
    AddSimulation(1, 1990, 1990);
    TSimulationObject* broken = AddSimulation(2, 1990, 1990);
    AddSimulation(3, 1991, 1991);
    // Inputs are bound when the run is made: the broken link must come first.
    broken->GetStationPointer()->SetDataTemplate(absent);
    std::vector<TBatchRunItem> items = Items();
    // Binding refuses it with its reason before any worker starts.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[1].ready);
    EXPECT_FALSE(items[1].bound);
    EXPECT_TRUE(items[1].problem.contains(QStringLiteral("absent.txt"))) << items[1].problem.toStdString();
    const std::array<int, 3> format{kBatchPerSimulation, kBatchTxt, kBatchDaily};
    Recorder recorder;
    TBatchRun run(Setup(format, {1050}), items, {}, &recorder, false, 2);
    ASSERT_TRUE(run.Start());
    run.Join();
    EXPECT_TRUE(run.IsFinished());
    EXPECT_FALSE(run.Succeeded());
    EXPECT_EQ(run.GetFinishedCount(), 3);
    ASSERT_EQ(run.GetFailures().size(), 1);
    EXPECT_EQ(recorder.failures.size(), 1);
    EXPECT_FALSE(recorder.completed);
    EXPECT_TRUE(recorder.message.contains(QStringLiteral("1 failures")));
    // The failure names the file; the simulation that could not run has no file.
    EXPECT_TRUE(run.GetFailures().first().contains(QStringLiteral("absent.txt")))
        << run.GetFailures().first().toStdString();
    ASSERT_EQ(run.GetSetup().simulations.size(), 2);
    for (const TBatchSimulationInfo& simulation : run.GetSetup().simulations)
        EXPECT_FALSE(Read(run.GetSetup().SimulationFilePath(simulation)).isEmpty());
}

TEST_F(BatchRunTest, AnEmptySelectionCompletesAtOnce)
{
    Recorder recorder;
    // The summary opened for the run is held by its configuration beyond it,
    // as in the program; the previous summary is there from an earlier run.
    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Trial"), 0, out.path());
    {
        QFile previous(summary->GetFileName());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("an earlier run's summary");
    }
    ASSERT_TRUE(summary->Open());
    TBatchRun run(Setup({kBatchPerSimulation, kBatchUsr, kBatchDaily}, {1050}), {}, summary, &recorder, false);
    ASSERT_TRUE(run.Start());
    // Nothing ran, so nothing of the summary's temporary file is left
    // beside the earlier summary, even while the summary is still held.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QFileInfo(summary->GetFileName()).fileName()});
    EXPECT_EQ(Read(summary->GetFileName()), QByteArray("an earlier run's summary"));
    run.Join();
    EXPECT_TRUE(run.IsFinished());
    EXPECT_EQ(run.GetWorkerCount(), 0);
    EXPECT_EQ(recorder.finishedCalls, 1);
    EXPECT_FALSE(recorder.message.isEmpty());
    // A run in which nothing ran is no success.
    EXPECT_FALSE(recorder.completed);
    EXPECT_FALSE(run.Succeeded());
}

TEST_F(BatchRunTest, StopEndsTheRunWithoutFinalFiles)
{
    for (int i = 0; i < 6; ++i)
        AddSimulation(i + 1, 1982, 2014);
    const std::array<int, 3> format{kBatchPerOutput, kBatchTxt, kBatchDaily};
    Recorder recorder;
    QElapsedTimer timer;
    timer.start();
    // The summary is held by its configuration beyond the run, as in the program.
    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Trial"), 6, out.path());
    ASSERT_TRUE(summary->Open());
    ASSERT_TRUE(QFile::exists(TBatchResultFile::PartialPath(summary->GetFileName())));
    {
        TBatchRun run(Setup(format, {1050, 1002}), Items(), summary, &recorder, false, 2);
        ASSERT_TRUE(run.Start());
        run.Stop();
        run.Join();
        EXPECT_FALSE(run.Succeeded());
        EXPECT_LT(run.GetFinishedCount(), 6);
        EXPECT_EQ(recorder.finishedCalls, 0);
        // Once the workers have ended no temporary is left, and none of the
        // results of the stopped run.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList()) << "while the run is kept";
    }
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
}

// A full disk fails the run with each file and its reason, and every result
// file of the previous run stays as it was: nothing is left half-written.
TEST_F(BatchRunTest, AFullDiskFailsTheRunAndKeepsThePreviousResults)
{
    AddSimulation(1, 1990, 1990);
    AddSimulation(2, 1991, 1991);
    struct Case
    {
        const char* name;
        std::array<int, 3> format;
    };
    const Case cases[] = {
        {"a file per simulation", {kBatchPerSimulation, kBatchTxt, kBatchDaily}},
        {"a file per output, with definitions", {kBatchPerOutput, kBatchCsv, kBatchYearly}},
        {"one combined file", {kBatchCombined, kBatchUsr, kBatchMonthly}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto runOnce = [&](bool diskFull) {
            auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Trial"), 2, out.path());
            EXPECT_TRUE(summary->Open());
            auto run = std::make_unique<TBatchRun>(Setup(c.format, {1050, 1002}), Items(), summary, nullptr,
                                                   false, 2);
            {
                std::unique_ptr<TFullDisk> full(diskFull ? new TFullDisk(200) : nullptr);
                if (run->Start())
                    run->Join();
            }
            return run;
        };
        auto first = runOnce(false);
        ASSERT_TRUE(first->Succeeded()) << first->GetFailures().join('\n').toStdString();
        std::map<QString, QByteArray> before;
        for (const QString& path : first->GetSetup().ResultFilePaths())
            if (QFile::exists(path))
                before[path] = Read(path);
        ASSERT_GE(before.size(), 2u); // the summary and at least one result file

        auto second = runOnce(true);
        EXPECT_FALSE(second->Succeeded());
        const QString failures = second->GetFailures().join('\n');
        EXPECT_TRUE(failures.contains(QStringLiteral("could not be written: File too large")) ||
                    failures.contains(QStringLiteral("could not be created")))
            << failures.toStdString();
        EXPECT_TRUE(failures.contains(out.path())) << failures.toStdString();
        for (const auto& [path, bytes] : before)
            EXPECT_EQ(Read(path), bytes) << path.toStdString();
        EXPECT_EQ(QDir(out.path()).entryList({"*.part", "*.tmp"}, QDir::Files), QStringList());
    }
}

// A killed run leaves temporary files under this configuration's result
// names; the next run removes them and leaves other files alone.
TEST_F(BatchRunTest, ANewRunClearsTheTemporariesOfAKilledRun)
{
    AddSimulation(1, 1990, 1990);
    const std::array<int, 3> format{kBatchPerOutput, kBatchCsv, kBatchYearly};
    const TBatchRunSetup setup = Setup(format, {1050, 1002});
    TBatchRunSetup withSimulations = setup;
    for (const TBatchRunItem& item : Items())
        withSimulations.simulations.append(item.info);
    const QStringList stale = {
        TBatchResultFile::PartialPath(withSimulations.SummaryFilePath()),
        TBatchResultFile::MatrixPath(withSimulations.OutputFilePath(0)),
        TBatchResultFile::PartialPath(withSimulations.OutputFilePath(1)),
        TBatchResultFile::PartialPath(BatchDefinitionFilePath(withSimulations.OutputFilePath(1)))};
    const QString unrelated = out.filePath(QStringLiteral("Other_BatchSummary.csv.part"));
    for (const QString& path : stale + QStringList{unrelated}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("left by a killed run");
    }
    TBatchRun run(setup, Items(), {}, nullptr, false, 1);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetFailures().join('\n').toStdString();
    for (const QString& path : stale)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(unrelated));
    EXPECT_TRUE(QFile::exists(run.GetSetup().OutputFilePath(1)));
}

} // namespace

// Every entry of the batch summary row but the first reads a summary of the
// engine's table, the crop and pesticide entries the item of their column.
TEST(BatchSummaryEntries, EachEntryReadsASummaryOfTheEngine)
{
    const auto& entries = BatchSummaryEntries();
    EXPECT_EQ(entries[0].key, nullptr);
    for (int k = 1; k < TBatchSummaryRecord::kEntries; ++k) {
        const TBatchSummaryEntry& e = entries[static_cast<std::size_t>(k)];
        ASSERT_NE(e.key, nullptr) << k;
        const TSummaryRow* row = FindSummaryRow(e.key);
        ASSERT_NE(row, nullptr) << k << " " << e.key;
        if (row->group == TSummaryGroup::Single) {
            EXPECT_EQ(e.item, 0) << k;
        }
    }
    // Spot checks against the file's columns.
    EXPECT_STREQ(entries[1].key, "Rainfall");
    EXPECT_STREQ(entries[19].key, "AvgSedConcInRunoff");
    EXPECT_STREQ(entries[26].key, "CropsPlanted");
    EXPECT_EQ(entries[26].item, 2);
    EXPECT_STREQ(entries[42].key, "PercentHarvested");
    EXPECT_STREQ(entries[57].key, "ProductApplic");
    EXPECT_STREQ(entries[63].key, "PestEMC");
    EXPECT_STREQ(entries[71].key, "PhosEMC");
    EXPECT_STREQ(entries[72].key, "SedimentEMCBeforeDelivery");
    EXPECT_STREQ(entries[73].key, "SedimentEMCAfterDelivery");
}

// A submodel whose summary is not computed leaves missing just the entries
// of its summaries: the pesticides' (51 to 65) and phosphorus' (66 to 71).
TEST(BatchSummaryEntries, AnUnsummarisedSubmodelLeavesItsOwnEntriesMissing)
{
    std::array<TSubmodelInfo, 4> table = kSubmodels;
    for (TSubmodelInfo& info : table)
        info.summarised = info.kind != TSubmodelKind::Pesticide && info.kind != TSubmodelKind::Phosphorus;
    TBatchSummaryRecord record;
    MarkUnbuiltSubmodelsMissing(record, table);
    for (int e = 1; e < TBatchSummaryRecord::kEntries; ++e)
        EXPECT_EQ(record.values[static_cast<std::size_t>(e)], e >= 51 && e <= 71 ? -32768.0f : 0.0f) << e;
}

// The file's columns are keys of the engine's summary table: every key has
// its row, a crop's or pesticide's column a per-crop or per-pesticide row,
// every entry of the record is one column's, and a column carries "%" just
// when the catalogue's units of its summary are "%" (and names the units,
// as the file spells them, in its header).
TEST(BatchSummaryColumns, AreKeysOfTheSummaryTableWithTheCatalogueUnits)
{
    QTemporaryDir dir;
    TVeldranInputModule registry(nullptr, dir.path());
    std::map<QString, QString> units;
    for (const TToolboxList* list :
         {registry.GetWaterBalanceOutputs(), registry.GetCropOutputs(), registry.GetPesticideOutputs(),
          registry.GetPhosphorusOutputs()})
        for (TCustomToolbox* t : *list)
            units[t->GetKey()] = dynamic_cast<TOutputParameterToolbox*>(t)->GetUnits();
    // Headers that spell a summary's units their own way.
    const std::set<QString> ownUnits = {"HalvornErosionIndex", "YieldDivTrans", "ResidueCovDivTrans"};

    const std::vector<TBatchSummaryColumn> columns = BatchSummaryColumns();
    ASSERT_EQ(columns.size(), 23u + 3 * 9 + 3 * 5 + 8);
    std::set<int> entries;
    for (const TBatchSummaryColumn& c : columns) {
        SCOPED_TRACE(c.header.toStdString());
        const TSummaryRow* row = FindSummaryRow(c.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->group != TSummaryGroup::Single, c.perItem);
        EXPECT_TRUE(entries.insert(c.entry).second) << c.entry;
        EXPECT_STREQ(BatchSummaryEntries()[static_cast<std::size_t>(c.entry)].key, c.key);
        EXPECT_EQ(BatchSummaryEntries()[static_cast<std::size_t>(c.entry)].item, c.item);
        const QString key = QString::fromLatin1(c.key);
        if (!units.count(key))
            continue; // the share of plantings harvested has no descriptor
        const QString u = units.at(key);
        EXPECT_EQ(c.percent, u == QStringLiteral("%")) << u.toStdString();
        if (!c.percent && !u.isEmpty() && !ownUnits.count(key)) {
            EXPECT_TRUE(c.header.contains(QString(u).replace(QStringLiteral("year"), QStringLiteral("yr"))))
                << u.toStdString();
        }
    }
    EXPECT_EQ(entries.size(), std::size_t(TBatchSummaryRecord::kEntries - 1));
    EXPECT_EQ(*entries.begin(), 1);
    // The header is the columns' headers, with the file-name columns before each crop and pesticide.
    const QStringList fields = TBatchSummaryFile::HeaderLine().split(QStringLiteral(", "));
    QStringList values;
    for (const QString& f : fields)
        if (!f.endsWith(QStringLiteral(": filename")))
            values << f;
    ASSERT_EQ(values.size(), static_cast<int>(columns.size()) + 2);
    EXPECT_EQ(values.mid(0, 2), QStringList({"ID,Sim Index", "years in simulation (yrs)"}));
    for (std::size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(values[static_cast<int>(i) + 2], columns[i].header);
}
