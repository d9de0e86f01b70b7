// The engine record of a simulation: a fresh record for each one, the copy
// of the bound inputs into it, the check of what the day loop relies on and
// the filling of the climate columns' missing values.

#include "VeldranSimulation.h"

#include "CurveVegetation.h"

#include <algorithm>
#include <cstdio>

namespace qy {

namespace {

// Whether a climate column holds a value on a day of [first, last).
bool HasValueIn(const TClimateSeries& s, int first, int last)
{
    for (int i = std::max(first, 0); i < last && static_cast<std::size_t>(i) < s.size(); ++i)
        if (s[static_cast<std::size_t>(i)] != kEngineMissing)
            return true;
    return false;
}

} // namespace

TEvaporationColumns TVELDRANSimulation::EvaporationColumnsOfRun() const
{
    const int first = ClimateStartIndex, last = ClimateStartIndex + number_of_days_in_simulation;
    return {HasValueIn(PanEvaporationSeries, first, last), HasValueIn(EToEvapSeries, first, last)};
}

void TVELDRANSimulation::ResetRunFlags()
{
    // A fresh record for every simulation: nothing of the previous one leaks
    // into the next. The engine options come from the settings.
    // The climate columns keep the engine's own memory (emptied): the next
    // simulation's copy of a column then allocates nothing, and a batch
    // worker does not hand the memory back and fault it in again each time.
    TClimateSeries* columns[] = {&MaxTempSeries,        &MinTempSeries,       &RainfallSeries,
                                 &PanEvaporationSeries, &SolarRaditionSeries, &EToEvapSeries};
    std::array<TClimateSeries, 6> kept;
    for (std::size_t i = 0; i < kept.size(); ++i)
        kept[i] = std::move(*columns[i]);
    static_cast<TEngineFields&>(*this) = TEngineFields{};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].clear();
        *columns[i] = std::move(kept[i]);
    }
    TreatMissingAsZeros = m_treatMissingAsZeros;
    Force2011CurveNoFn = m_force2011CurveNoFn;
}

void TVELDRANSimulation::ApplyInputs(const TSimulationInputs& in)
{
    static_cast<TEngineInputs&>(*this) = in;
    // The record's columns are read where they lie; a column with missing
    // values is copied when they are filled (PrepareClimate).
    if (in.Climate) {
        const TClimateColumns& c = *in.Climate;
        MaxTempSeries.Share(c.MaxTemp, in.Climate);
        MinTempSeries.Share(c.MinTemp, in.Climate);
        RainfallSeries.Share(c.Rainfall, in.Climate);
        PanEvaporationSeries.Share(c.PanEvaporation, in.Climate);
        SolarRaditionSeries.Share(c.SolarRadiation, in.Climate);
        EToEvapSeries.Share(c.ETo, in.Climate);
        Latitude = c.Latitude;
        m_climateFileName = c.FileName;
        m_panColumnName = c.PanColumnName;
        m_etoColumnName = c.EToColumnName;
    } else {
        m_climateFileName.clear();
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
    if (const TEvaporationColumns c = EvaporationColumnsOfRun(); !c.pan && !c.eto)
        return "the climate file " + (m_climateFileName.empty() ? std::string("of the simulation") : m_climateFileName) +
               " has neither pan evaporation nor ETo values over the simulated period.";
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
    // Only a column with a missing value is changed, and so made the
    // engine's own: the others are read where they lie.
    auto firstMissing = [](const TClimateSeries& column) {
        std::size_t i = 0;
        while (i < column.size() && column[i] != kEngineMissing)
            ++i;
        return i;
    };
    // `used`: the run draws on the series, so a gap in it is worth a warning.
    auto zeroFill = [&](TClimateSeries& column, bool used) {
        if (firstMissing(column) == column.size())
            return;
        std::vector<double>& s = column.Own();
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == kEngineMissing) {
                s[i] = 0.0;
                if (used)
                    note(static_cast<int>(i));
            }
    };
    auto carryFill = [&](TClimateSeries& column) {
        if (firstMissing(column) == column.size())
            return;
        std::vector<double>& s = column.Own();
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
    // is normal when the reference column serves. When the chosen column has
    // no value over the run and the other has, the run takes the other (and
    // says so once): a demand of 0 would let every drop of rain drain.
    const TEvaporationColumns columns = EvaporationColumnsOfRun();
    m_evaporationFallback = -1;
    if (EvaporationInputOptions != 0 && !columns.eto && columns.pan) {
        EvaporationInputOptions = 0;
        m_evaporationFallback = 0;
    } else if (EvaporationInputOptions == 0 && !columns.pan && columns.eto) {
        EvaporationInputOptions = 1;
        m_evaporationFallback = 1;
    }
    const bool usesETo = EvaporationInputOptions != 0 && !EToEvapSeries.empty();
    RecordHasPanEvaporation = columns.pan;
    zeroFill(RainfallSeries, true);
    zeroFill(PanEvaporationSeries, !usesETo);
    zeroFill(EToEvapSeries, usesETo);
    carryFill(MaxTempSeries);
    carryFill(MinTempSeries);
    carryFill(SolarRaditionSeries);
}

} // namespace qy
