// A run of the engine: the pass over the simulation list, and for each
// simulation its loading, the binding of its inputs (in the main thread), the
// copy of the bound record into the engine, the day loop and the summaries.

#include "VeldranSimulation.h"

#include "CurveVegetation.h"

#include <algorithm>
#include <cstdio>

namespace qy {

namespace {
std::string FromQString(const QString& s)
{
    return s.toUtf8().toStdString();
}
} // namespace

bool TVELDRANSimulation::RunSimulations()
{
    bool result = true;
    try {
        if (!NoGUI)
            Sync([this] {
                SetProgress(0);
                m_host->SetCalculationRunning(true);
            });
        LastOverallProgressSent = -1;
        // The list's nodes are asked in the main thread, like every node.
        std::vector<ISimulationSource*> runnable;
        const std::vector<ISimulationSource*> list = GetSimulationList();
        Sync([&list, &runnable] {
            for (ISimulationSource* node : list)
                if (node && node->CanRun())
                    runnable.push_back(node);
        });
        const int n = static_cast<int>(runnable.size());
        if (n == 0) {
            if (!IsStopRequested() && FinishedCallback)
                Sync(FinishedCallback);
        } else {
            for (int i = 0; i < n; ++i) {
                if (IsStopRequested())
                    break;
                if (LoadSimulation(runnable[static_cast<std::size_t>(i)])) {
                    if (!IsStopRequested() && FinishedCallback)
                        Sync(FinishedCallback);
                    // The callback may have changed the node: ask again.
                    bool canRun = false;
                    Sync([this, &canRun] { canRun = Simulation && Simulation->CanRun(); });
                    if (canRun && !IsStopRequested())
                        RunSimulation(i, n);
                }
                if (!IsStopRequested()) {
                    Simulation = nullptr;
                    m_output = nullptr;
                }
            }
            if (!IsStopRequested()) {
                OverallProgress = 100;
                if (!NoGUI) {
                    if (FinishedCallback)
                        Sync(FinishedCallback);
                    Sync([this] { m_host->SimulationsFinished(); });
                }
                if (CompletionCallback)
                    Sync(CompletionCallback);
            }
        }
    } catch (...) {
        // A failed day or a failed connection ends the pass; the end-of-pass
        // step below still runs so that the analyses do not stay "running".
        result = false;
    }
    Simulation = nullptr;
    m_output = nullptr;
    Sync([this] {
        OverallProgress = 100;
        m_host->SetCalculationRunning(false);
    });
    return result;
}

bool TVELDRANSimulation::LoadSimulation(ISimulationSource* node)
{
    if (!node)
        return false;
    bool ready = false;
    QString problem;
    Sync([node, &ready, &problem] {
        ready = node->GetReadyToSimulate();
        problem = ready ? node->GetRunProblem() : QString();
        if (!problem.isEmpty())
            problem = node->GetDescriptiveName() + QStringLiteral(": ") + problem;
    });
    if (!ready)
        return false;
    if (!problem.isEmpty()) {
        // A year or a soil in error: the simulation does not run at all.
        ShowMessage(FromQString(problem));
        return false;
    }
    Simulation = node;
    // The output object and its tree nodes belong to the main thread.
    m_output = nullptr;
    Sync([this, node] { m_output = node->CreateOutputObject(); });
    m_connected = false;
    if (!IsStopRequested())
        Sync([this] { BeginOutputUpdate(); });
    ResetRunFlags();
    ConnectParametersToEngine();
    return m_connected;
}

void TVELDRANSimulation::ResetRunFlags()
{
    // A fresh record for every simulation: nothing of the previous one leaks
    // into the next. The engine options come from the settings.
    // The climate columns keep their memory (emptied): the next
    // simulation's copy of its record then allocates nothing, and a batch
    // worker does not hand the memory back and fault it in again each time.
    std::vector<double>* columns[] = {&MaxTempSeries,        &MinTempSeries,       &RainfallSeries,
                                      &PanEvaporationSeries, &SolarRaditionSeries, &EToEvapSeries};
    std::array<std::vector<double>, 6> kept;
    for (std::size_t i = 0; i < kept.size(); ++i)
        kept[i] = std::move(*columns[i]);
    static_cast<TEngineFields&>(*this) = TEngineFields{};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].clear();
        *columns[i] = std::move(kept[i]);
    }
    GetEngineOptions(TreatMissingAsZeros, Force2011CurveNoFn);
}

void TVELDRANSimulation::BeginOutputUpdate()
{
    if (m_output)
        m_output->BeginUpdate();
    if (Simulation)
        Simulation->ResetTemplateUsageFlags();
}

void TVELDRANSimulation::ConnectParametersToEngine()
{
    m_connected = false;
    if (!Simulation) {
        ShowMessage("There was an error connecting parameters to the simulation engine.");
        throw TEngineError("no simulation");
    }
    // Binding reads the templates: main thread. A failure is carried back
    // here, so that the message and the end of the pass happen on the worker.
    bool bound = false, failed = false;
    m_inputs = TSimulationInputs{};
    Sync([this, &bound, &failed] {
        try {
            m_descriptiveName = FromQString(Simulation->GetDescriptiveName());
            m_name = FromQString(Simulation->GetName());
            m_simulationIndexNumber = Simulation->GetIndex();
            bound = Simulation->ConnectParametersToModel(m_inputs);
        } catch (...) {
            failed = true;
        }
    });
    if (failed) {
        ShowMessage("There was an error connecting " + m_name + " to the simulation engine.");
        throw TEngineError("connection failed");
    }
    if (!bound) {
        // Say why, when binding knows.
        std::string reasons;
        for (const std::string& line : m_inputs.Warnings)
            reasons += (reasons.empty() ? "" : " ") + line;
        // A simulation node has no name of its own: its descriptive name says which it is.
        if (!reasons.empty())
            ShowMessage("The simulation " + (m_name.empty() ? m_descriptiveName : m_name) +
                        " cannot be run: " + reasons);
        return;
    }
    ApplyInputs(m_inputs);
    const std::string problem = ValidateConnection();
    if (!problem.empty()) {
        ShowMessage("The simulation " + m_name + " cannot be run: " + problem);
        return;
    }
    PrepareClimate();
    Sync([this] { Simulation->InitialiseOutputObjectForSimulation(); });
    m_connected = true;
}

void TVELDRANSimulation::ApplyInputs(const TSimulationInputs& in)
{
    static_cast<TEngineInputs&>(*this) = in;
    // The engine's own copies: it fills their missing values.
    if (in.Climate) {
        const TClimateColumns& c = *in.Climate;
        MaxTempSeries = c.MaxTemp;
        MinTempSeries = c.MinTemp;
        RainfallSeries = c.Rainfall;
        PanEvaporationSeries = c.PanEvaporation;
        SolarRaditionSeries = c.SolarRadiation;
        EToEvapSeries = c.ETo;
        Latitude = c.Latitude;
    } else {
        for (auto* s : {&MaxTempSeries, &MinTempSeries, &RainfallSeries, &PanEvaporationSeries,
                        &SolarRaditionSeries, &EToEvapSeries})
            s->clear();
        Latitude = 0.0;
    }
    m_vegetationModel = in.VegetationModel;
    SetTillageCount(in.TillageCount());
    for (int i = 0; i < TillageCount(); ++i)
        static_cast<TTillageInputs&>(*TillageList[static_cast<std::size_t>(i)]) =
            in.Tillages[static_cast<std::size_t>(i)];
    SetVegetationCount(in.VegetationCount(), in.VegetationModel);
    SetPesticideCount(in.PesticideCount());
    for (int i = 0; i < PesticideCount(); ++i)
        static_cast<TPesticideInputs&>(*PesticideList[static_cast<std::size_t>(i)]) =
            in.Pesticides[static_cast<std::size_t>(i)];
    for (int i = 0; i < VegetationCount() && i < in.VegetationCount(); ++i) {
        const TCropInputs& crop = in.Crops[static_cast<std::size_t>(i)];
        TCustomVELDRANVegObject* v = VegetationList[static_cast<std::size_t>(i)].get();
        static_cast<TVegetationInputs&>(*v) = crop;
        if (auto* lai = dynamic_cast<TVELDRAN_LAI_VegObject*>(v))
            static_cast<TLAICropInputs&>(*lai) = crop;
        if (auto* curve = dynamic_cast<TCurveVegObject*>(v))
            static_cast<TCurveVegInputs&>(*curve) = crop;
        if (auto* cover = dynamic_cast<TVELDRAN_Cover_VegObject*>(v))
            static_cast<TCoverVegInputs&>(*cover) = crop;
        if (auto* factor = dynamic_cast<TCropFactor_VegObject*>(v))
            static_cast<TCropFactorVegInputs&>(*factor) = crop;
    }
}

std::string TVELDRANSimulation::ValidateConnection() const
{
    char buf[256];
    if (number_of_days_in_simulation <= 0)
        return "the simulation period has no day.";
    if (LayerCount < 2 || LayerCount > kMaxLayers) {
        std::snprintf(buf, sizeof buf, "the soil has %d layers; between 2 and %d are needed.", LayerCount,
                      kMaxLayers);
        return buf;
    }
    struct Named
    {
        const char* name;
        const TLayerInput* input;
    };
    const Named inputs[] = {{"LayerDepth", &LayerDepth},     {"InSituAirDryMoist", &InSituAirDryMoist},
                            {"WiltingPoint", &WiltingPoint}, {"FieldCapacity", &FieldCapacity},
                            {"SatWaterCont", &SatWaterCont}, {"MaxDailyDrainRate", &MaxDailyDrainRate},
                            {"BulkDensity", &BulkDensity}};
    for (const Named& in : inputs)
        if (in.input->count < LayerCount) {
            std::snprintf(buf, sizeof buf, "the soil input %s has %d values for %d layers.", in.name,
                          in.input->count, LayerCount);
            return buf;
        }
    const std::size_t n = RainfallSeries.size();
    if (MaxTempSeries.size() != n || MinTempSeries.size() != n || PanEvaporationSeries.size() != n ||
        SolarRaditionSeries.size() != n || (!EToEvapSeries.empty() && EToEvapSeries.size() != n))
        return "the climate columns differ in length.";
    if (ClimateStartIndex < 0 || static_cast<long long>(ClimateStartIndex) + number_of_days_in_simulation >
                                     static_cast<long long>(n)) {
        std::snprintf(
            buf, sizeof buf,
            "the simulation period (%d days from index %d) does not fit the climate data (%zu days).",
            number_of_days_in_simulation, ClimateStartIndex, n);
        return buf;
    }
    return {};
}

void TVELDRANSimulation::SetClimate(const double* maxTemp, const double* minTemp, const double* rain,
                                    const double* pan, const double* radiation, const double* eto, int n,
                                    double latitude)
{
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    MaxTempSeries.assign(maxTemp, maxTemp + count);
    MinTempSeries.assign(minTemp, minTemp + count);
    RainfallSeries.assign(rain, rain + count);
    PanEvaporationSeries.assign(pan, pan + count);
    SolarRaditionSeries.assign(radiation, radiation + count);
    if (eto)
        EToEvapSeries.assign(eto, eto + count);
    else
        EToEvapSeries.clear();
    Latitude = latitude;
    RecordHasPanEvaporation = true;
}

void TVELDRANSimulation::PrepareClimate()
{
    // Missing values never enter the arithmetic: water terms take 0,
    // temperatures and radiation the previous day's value.
    m_firstMissingClimateIndex = -1;
    const int first = ClimateStartIndex, last = ClimateStartIndex + number_of_days_in_simulation;
    auto note = [&](int i) {
        if (i >= first && i < last && (m_firstMissingClimateIndex < 0 || i < m_firstMissingClimateIndex))
            m_firstMissingClimateIndex = i;
    };
    // `used`: the run draws on the series, so a gap in it is worth a warning.
    auto zeroFill = [&](std::vector<double>& s, bool used) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == kEngineMissing) {
                s[i] = 0.0;
                if (used)
                    note(static_cast<int>(i));
            }
    };
    auto carryFill = [&](std::vector<double>& s) {
        double previous = kEngineMissing;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] != kEngineMissing) {
                previous = s[i];
                continue;
            }
            note(static_cast<int>(i));
            if (previous == kEngineMissing) {
                // Missing from the start: the first value present, else 0.
                previous = 0.0;
                for (std::size_t j = i + 1; j < s.size(); ++j)
                    if (s[j] != kEngineMissing) {
                        previous = s[j];
                        break;
                    }
            }
            s[i] = previous;
        }
    };
    // The evaporative demand comes from one of the two evaporation columns
    // (as the day's climate step chooses); a record without pan evaporation
    // is normal when the reference column serves.
    const bool usesETo = EvaporationInputOptions != 0 && !EToEvapSeries.empty();
    RecordHasPanEvaporation = false;
    for (int i = std::max(first, 0); i < last && static_cast<std::size_t>(i) < PanEvaporationSeries.size(); ++i)
        if (PanEvaporationSeries[static_cast<std::size_t>(i)] != kEngineMissing) {
            RecordHasPanEvaporation = true;
            break;
        }
    zeroFill(RainfallSeries, true);
    zeroFill(PanEvaporationSeries, !usesETo);
    zeroFill(EToEvapSeries, usesETo);
    carryFill(MaxTempSeries);
    carryFill(MinTempSeries);
    carryFill(SolarRaditionSeries);
}

bool TVELDRANSimulation::RunSimulation(int index, int count)
{
    if (IsStopRequested() || !Simulation) {
        UpdateProgress(1, index, true, 1, count);
        return true;
    }
    try {
        LastSimulationProgressSent = -1;
        WarningList.clear();
        m_loggedCount = 0;
        // What binding found is part of the run's warnings.
        for (const std::string& line : m_inputs.Warnings)
            AddWarning(line);
        if (!IsStopRequested())
            InitialiseSimulation();
        if (!NoGUI && !IsStopRequested())
            UpdateProgress(DayIndex, index, true, number_of_days_in_simulation, count);
        bool failed = false;
        for (int d = 0; d < number_of_days_in_simulation; ++d) {
            Today = StartDate + d;
            if (!IsStopRequested() && SimulateDay()) {
                if (!NoGUI && !IsStopRequested())
                    UpdateProgress(DayIndex + 1, index, false, number_of_days_in_simulation, count);
                ++DayIndex;
                ++ClimateIndex;
            } else {
                failed = !IsStopRequested();
                break;
            }
        }
        if (NoGUI) {
            if (!failed) {
                UpdateSummaries();
                MarkUsedTemplates();
            }
            ReportSimulationWarnings();
        } else {
            if (!IsStopRequested() && !failed)
                Sync([this] { UpdateSummaries(); });
            if (!IsStopRequested() && !failed)
                Sync([this] { MarkUsedTemplates(); });
            Sync([this] { ReportSimulationWarnings(); });
            UpdateProgress(1, index, true, 1, count);
            if (!failed && m_host->IsVerificationProjectCurrent() && Simulation)
                Sync([this] { Simulation->WriteVerificationOutput(); });
        }
        if (failed)
            throw TEngineError("day failed");
    } catch (...) {
        ErrorList.push_back("A serious error occurred while running the simulation");
        for (const std::string& line : WarningList)
            ErrorList.push_back(line);
        throw;
    }
    return true;
}

IEngineOutput* TVELDRANSimulation::GetOutputObject() const
{
    return m_output;
}

void TVELDRANSimulation::MarkUsedTemplates()
{
    if (!Simulation || !m_output)
        return;
    Simulation->Repaint();
    // The engine's objects are counted among the linked options only: the
    // simulation finds the option behind each.
    for (int i = 0; i < VegetationCount(); ++i)
        Simulation->SetObjectTemplateUsed(TEngineObjectKind::Vegetation, i,
                                          m_output->SeriesHasNonZero("RootDepth", i));
    Simulation->SetTemplateUsed(kSlotIrrigation, m_output->SeriesHasNonZero("Irrigation", 0));
    for (int i = 0; i < PesticideCount(); ++i)
        Simulation->SetObjectTemplateUsed(TEngineObjectKind::Pesticide, i,
                                          m_output->SeriesHasNonZero("PestInSoil", i));
    const bool tilled = m_output->SeriesHasNonZero("ResidueReductionFromTillage", 0);
    for (int i = 0; i < TillageCount(); ++i)
        Simulation->SetObjectTemplateUsed(TEngineObjectKind::Tillage, i, tilled);
}

void TVELDRANSimulation::ReportSimulationWarnings()
{
    if (m_output)
        m_output->EndUpdate();
    if (!Simulation || WarningList.empty())
        return;
    WarningList.push_back("******* RECOMENDATIONS *********");
    WarningList.push_back(
        "Quillaby was able to continue simulating but you should be very wary of these results");
    std::string text;
    int shown = 0;
    for (const std::string& line : WarningList) {
        if (line.empty())
            continue;
        if (shown == 15)
            break;
        if (shown > 0)
            text += '\n';
        text += line;
        ++shown;
    }
    ShowWarnings(text);
}

} // namespace qy
