// The solutes model: one conservative solute (a salt, say) that arrives with
// rain and irrigation water in the first layer, mixes with each layer's
// water, moves down with the water draining from layer to layer and leaves
// with the drainage of the last layer. Each layer's concentration carries
// over from day to day. Plain C++: part of the day loop.

#include "SoluteModel.h"

#include "EngineFields.h"

#include <cmath>

namespace qy {

namespace {
constexpr double kDaysPerYear = 365.0;
constexpr double kDaysPerMonth = 30.0;
// Bounds within which a product and a quotient of three values stay finite.
constexpr double kModerate = 1e100;

// Out of line, so that the usual day keeps no registers for the message.
[[gnu::cold, gnu::noinline]] void LogNoFirstLayerMass(ISubmodelLog& log)
{
    log.LogDivideByZero("CalculateSolutes", "kgs_soil_in_layer_1", "solute_conc_layer_mg_per_kg[0]");
}
} // namespace

void TSoluteModel::Initialise(const TEngineFields& f)
{
    MonthlySoluteLeachingLoad.fill(0.0);
    MonthlySoluteLoadSoil.fill(0.0);
    MonthlySoluteDays.fill(0.0);
    Solute_Load_Layer_kg_per_ha.fill(0.0);
    solute_conc_layer_mg_per_L.fill(0.0);
    solute_conc_layer_mg_per_kg.fill(0.0);
    Solute_Leaching_Load_kg_per_ha = Solute_Leaching_Conc_mg_per_L = Solute_Load_Soil_kg_per_ha =
        Solute_Conc_Soil_mg_per_kg = Solute_Conc_Soil_mg_per_L = 0.0;
    // The inputs of the day too, so that a run without solutes shows none
    // left from an earlier simulation of the engine.
    Solute_Rainfall_Conc_mg_per_kg = Solute_Rainfall_Load_kg_per_ha = Solute_Irrigation_conc_mg_per_kg =
        Solute_Irrigaiton_Load_kg_per_ha = 0.0;
    SoluteLoadSoilSum = SoluteLeachingLoadSum = 0.0;
    Solute_Conc_Leach_mg_per_L = Solute_Export_Leach_kg_per_ha = AverageSoluteLoadSoil = 0.0;
    m_layerMass.fill(0.0);
    m_plainLayers = m_moderateLayers = 0;
    if (!f.UseSolutes)
        return;
    // The layers keep their depths and bulk densities through the run.
    for (int i = 0; i < f.LayerCount && i < kMaxLayers; ++i)
        m_layerMass[static_cast<std::size_t>(i)] = SoilMassOfLayer(f, i);
    // How many layers from the top have soil (a mass that is not a number is
    // none) and a bottom that is not at depth 0, and how many a mass of
    // moderate size.
    while (m_plainLayers < kMaxLayers && (m_layerMass[static_cast<std::size_t>(m_plainLayers)] < 0.0 ||
                                          m_layerMass[static_cast<std::size_t>(m_plainLayers)] > 0.0) &&
           f.depth[static_cast<std::size_t>(m_plainLayers) + 1] != 0.0)
        ++m_plainLayers;
    while (m_moderateLayers < m_plainLayers &&
           std::fabs(m_layerMass[static_cast<std::size_t>(m_moderateLayers)]) >= 1.0 / kModerate &&
           std::fabs(m_layerMass[static_cast<std::size_t>(m_moderateLayers)]) <= kModerate)
        ++m_moderateLayers;
    // The first layers may have their own start value; the others take the default.
    for (int i = 0; i < f.LayerCount; ++i)
        solute_conc_layer_mg_per_kg[static_cast<std::size_t>(i)] =
            i < kMaxLayers && f.InitialStartingConditionsOptions > i
                ? f.InitialSoilSoluteConc[static_cast<std::size_t>(i)]
                : f.InitialSoilSoluteConcDefault;
}

void TSoluteModel::Day(const TEngineFields& f, ISubmodelLog& log)
{
    if (!f.UseSolutes)
        return;
    Solute_Rainfall_Conc_mg_per_kg = Solute_Rainfall_Load_kg_per_ha = Solute_Irrigation_conc_mg_per_kg =
        Solute_Irrigaiton_Load_kg_per_ha = 0.0;

    // Inputs into the first layer: mm of water x mg/L over a hectare, per kg of soil.
    const double firstLayerMass = m_layerMass[0];
    double first = solute_conc_layer_mg_per_kg[0];
    auto input = [&](double water, double concentration, double& conc, double& load) {
        if (firstLayerMass == 0.0) {
            LogNoFirstLayerMass(log);
            return;
        }
        conc = water * concentration * 10000.0 / firstLayerMass;
        first += conc;
        load = conc * firstLayerMass * 0.000001;
    };
    if (f.Rainfall > 0)
        input(f.Rainfall - f.Runoff, f.SoluteRainfallConcentration, Solute_Rainfall_Conc_mg_per_kg,
              Solute_Rainfall_Load_kg_per_ha);
    if (f.IrrigationInfiltration != 0.0)
        input(f.IrrigationInfiltration, f.SoluteIrrigaitonConcentration, Solute_Irrigation_conc_mg_per_kg,
              Solute_Irrigaiton_Load_kg_per_ha);
    solute_conc_layer_mg_per_kg[0] = first;

    TProfileSums sums;
    if (!MoveThroughPlainLayers(f, first, sums))
        sums = MoveThroughLayers(f, log);
    // The profile's concentrations; 0 when every layer was passed over.
    if (sums.soilMass == 0.0) {
        log.LogDivideByZero("CalculateSolutes", "kgs_soil_in_profile", "Solute_Conc_Soil_mg_per_kg");
        Solute_Conc_Soil_mg_per_kg = 0.0;
    } else {
        Solute_Conc_Soil_mg_per_kg = Solute_Load_Soil_kg_per_ha / sums.soilMass * 1000000.0;
    }
    if (sums.water == 0.0) {
        log.LogDivideByZero("CalculateSolutes", "soil_water_in_profile", "Solute_Conc_Soil_mg_per_L");
        Solute_Conc_Soil_mg_per_L = 0.0;
    } else {
        Solute_Conc_Soil_mg_per_L = Solute_Load_Soil_kg_per_ha / (sums.water * 10.0) * 1000.0;
    }
    Accumulate(f);
}

// The usual day: every layer has soil, water and a depth, so none is passed
// over and nothing is divided by zero. The solute moving down from layer to
// layer is a chain of divisions, each waiting for the one before; the chain
// comes first, in locals, and each layer's results follow once it is done
// (a day that turns out not to be usual has changed nothing). A layer that
// does not drain passes nothing down (0 x what it holds), so the next layer
// goes on from its own concentration without waiting for the layer above;
// that holds only when what left is exactly nothing, which is checked before
// anything is kept. When what the layer holds and the water it mixes with are
// of moderate size, nothing that leaves it is certain to be a zero without
// working it out: its concentration stays as it is (x - 0 is x for any x
// other than a zero), and its two divisions are not done. The arithmetic is
// the general loop's, step for step.
inline bool TSoluteModel::MoveThroughPlainLayers(const TEngineFields& f, double first, TProfileSums& sums)
{
    const int n = f.LayerCount;
    if (n < 1 || n > m_plainLayers)
        return false;
    const double coefficient = f.SoluteMixingCoefficient;
    // A finite coefficient times no drainage is a zero; with a moderate
    // concentration and mass over moderate water it stays a zero.
    const bool moderate = n <= m_moderateLayers && std::fabs(coefficient) <= kModerate;
    std::array<double, kMaxLayers> water, conc;
    double profileWater = 0.0, drainedLast = 0.0;
    double c = first; // the layer's concentration after what came from above
    for (int i = 0;; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double w = f.SoilWater[k] + f.WiltingPoint_mm[k];
        profileWater += w;
        water[k] = w;
        if (w == 0.0)
            return false;
        // (The layer's depth was looked at when the run started.)
        const double out = f.LayerDrainage[k + 1];
        const bool last = i + 1 == n;
        const double next = last ? 0.0 : solute_conc_layer_mg_per_kg[k + 1];
        if (out == 0.0) {
            // The water it mixes with is w itself (w + 0), not a zero.
            const double held = std::fabs(c);
            if (moderate && !last && held > 0.0 && held <= kModerate && std::fabs(w) >= 1.0 / kModerate &&
                std::fabs(next) > 0.0) {
                conc[k] = c;
                c = next;
                continue;
            }
        }
        const double mixing = out + w;
        if (mixing == 0.0)
            return false;
        // The solute (mg/ha) that leaves with the drainage, after mixing.
        const double m = m_layerMass[k];
        const double d = coefficient * out * (c * m / mixing);
        conc[k] = c - d / m;
        if (last) {
            drainedLast = d;
            break;
        }
        // Adding a zero leaves a concentration other than zero as it is. The
        // test of what drained is a branch, not a value the next layer waits
        // for: the processor goes on, and only a day that fails it (0 x an
        // infinite concentration, say) waits, and goes the general way.
        if (out == 0.0 && std::fabs(next) > 0.0) {
            if (!(d == 0.0))
                return false;
            c = next;
        } else {
            c = next + d / m_layerMass[k + 1];
        }
    }

    double soilMass = 0.0, load = 0.0;
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double m = m_layerMass[k];
        soilMass += m;
        solute_conc_layer_mg_per_kg[k] = conc[k];
        const double layerLoad = conc[k] * m * 0.000001;
        Solute_Load_Layer_kg_per_ha[k] = layerLoad;
        load += layerLoad;
        // kg/ha in mm of water: mg/L.
        solute_conc_layer_mg_per_L[k] = layerLoad / (water[k] * 10.0) * 1000.0;
    }
    const std::size_t last = static_cast<std::size_t>(n - 1);
    Solute_Load_Soil_kg_per_ha = load;
    Solute_Leaching_Load_kg_per_ha = drainedLast * 0.000001;
    Solute_Leaching_Conc_mg_per_L = f.LayerDrainage[last + 1] > 0 ? solute_conc_layer_mg_per_L[last] : 0.0;
    sums = {soilMass, profileWater};
    return true;
}

// Any day: a layer without water (or without water to mix with) is passed
// over, and a layer without soil or depth is logged and given no solute.
TSoluteModel::TProfileSums TSoluteModel::MoveThroughLayers(const TEngineFields& f, ISubmodelLog& log)
{
    double soilMass = 0.0, water = 0.0;
    Solute_Load_Soil_kg_per_ha = 0.0;
    for (int i = 0; i < f.LayerCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double w = f.SoilWater[k] + f.WiltingPoint_mm[k]; // the layer's water (mm)
        water += w;
        const double mixing = f.LayerDrainage[k + 1] + w; // the water the layer's solute mixes with
        if (mixing == 0.0 || w == 0.0) {
            solute_conc_layer_mg_per_kg[k] = 0.0;
            solute_conc_layer_mg_per_L[k] = 0.0;
            continue;
        }
        const double m = m_layerMass[k];
        soilMass += m;
        // The solute (mg/ha) that leaves with the drainage, after mixing.
        const double drained =
            f.SoluteMixingCoefficient * f.LayerDrainage[k + 1] * (solute_conc_layer_mg_per_kg[k] * m / mixing);
        if (m == 0.0) {
            solute_conc_layer_mg_per_kg[k] = 0.0;
            log.LogDivideByZero("CalculateSolutes", "kgs_soil_in_layer", "solute_conc_layer_mg_per_kg[i]");
        } else {
            solute_conc_layer_mg_per_kg[k] -= drained / m;
        }
        Solute_Load_Layer_kg_per_ha[k] = solute_conc_layer_mg_per_kg[k] * m * 0.000001;
        Solute_Load_Soil_kg_per_ha += Solute_Load_Layer_kg_per_ha[k];
        if (f.depth[k + 1] == 0.0) {
            log.LogDivideByZero("CalculateSolutes", "depth[i+1]", "SW_Volumetric");
            log.LogDivideByZero("CalculateSolutes", "SW_Volumetric", "solute_conc_layer_mg_per_L[i]");
            solute_conc_layer_mg_per_L[k] = 0.0;
        } else {
            // kg/ha in mm of water: mg/L.
            solute_conc_layer_mg_per_L[k] = Solute_Load_Layer_kg_per_ha[k] / (w * 10.0) * 1000.0;
        }
        if (i + 1 < f.LayerCount) {
            const double next = m_layerMass[k + 1];
            if (next == 0.0) {
                solute_conc_layer_mg_per_kg[k + 1] = 0.0;
                log.LogDivideByZero("CalculateSolutes", "kgs_soil_in_next_layer",
                                "solute_conc_layer_mg_per_kg[i+1]");
            } else {
                solute_conc_layer_mg_per_kg[k + 1] += drained / next;
            }
        } else {
            Solute_Leaching_Load_kg_per_ha = drained * 0.000001;
            Solute_Leaching_Conc_mg_per_L =
                f.LayerDrainage[static_cast<std::size_t>(f.LayerCount)] > 0 ? solute_conc_layer_mg_per_L[k] : 0.0;
        }
    }
    return {soilMass, water};
}

void TSoluteModel::Accumulate(const TEngineFields& f)
{
    SoluteLeachingLoadSum += Solute_Leaching_Load_kg_per_ha;
    SoluteLoadSoilSum += Solute_Load_Soil_kg_per_ha;
    if (f.CurrentMonth < 1 || f.CurrentMonth > 12)
        return;
    const std::size_t m = static_cast<std::size_t>(f.CurrentMonth - 1);
    MonthlySoluteLeachingLoad[m] += Solute_Leaching_Load_kg_per_ha;
    MonthlySoluteLoadSoil[m] += Solute_Load_Soil_kg_per_ha;
    MonthlySoluteDays[m] += 1;
}

void TSoluteModel::Summarise(const TEngineFields& f, ISubmodelLog& log)
{
    const int days = f.number_of_days_in_simulation;
    const double years = days / kDaysPerYear;
    // kg/ha over mm, x 100: mg/L.
    Solute_Conc_Leach_mg_per_L = f.SumDrainage > 0 ? SoluteLeachingLoadSum / f.SumDrainage * 100.0 : 0.0;
    if (years == 0.0) {
        Solute_Export_Leach_kg_per_ha = 0.0;
        log.LogDivideByZero("UpdateSolutesSummary", "number_of_days_in_simulation", "multiple variables");
    } else {
        Solute_Export_Leach_kg_per_ha = SoluteLeachingLoadSum / years;
    }
    if (days == 0) {
        AverageSoluteLoadSoil = 0.0;
        log.LogDivideByZero("UpdateSolutesSummary", "number_of_days_in_simulation", "multiple variables");
    } else {
        AverageSoluteLoadSoil = SoluteLoadSoilSum / days;
    }
    for (std::size_t m = 0; m < 12; ++m) {
        if (MonthlySoluteDays[m] == 0.0) {
            MonthlySoluteLeachingLoad[m] = MonthlySoluteLoadSoil[m] = 0.0;
        } else {
            MonthlySoluteLeachingLoad[m] /= MonthlySoluteDays[m] / kDaysPerMonth; // load per 30 days
            MonthlySoluteLoadSoil[m] /= MonthlySoluteDays[m];                     // mean daily load
        }
    }
}

double TSoluteModel::SoilMassOfLayer(const TEngineFields& f, int i)
{
    const std::size_t k = static_cast<std::size_t>(i);
    return f.BulkDensity[i] * 1000.0 * (f.depth[k + 1] - f.depth[k]) * 10000.0 * 0.001;
}

} // namespace qy
