#pragma once
// The solutes model's state: the day's solute in the soil and in the
// drainage, each layer's concentration (which carries over from day to day),
// the run sums and the run's summary. The engine record holds it (the names
// are the engine's own); the day sequence calls Initialise, Day and
// Summarise, and the model reads the rest of the record through a const
// reference.

#include "EngineFieldTypes.h"
#include "SubmodelLog.h"

#include <array>

namespace qy {

struct TEngineFields;

struct TSoluteModel
{
    // ---- The day's solute ----------------------------------------------------
    double Solute_Load_Soil_kg_per_ha = 0.0, Solute_Conc_Soil_mg_per_kg = 0.0,
           Solute_Conc_Soil_mg_per_L = 0.0, Solute_Leaching_Conc_mg_per_L = 0.0,
           Solute_Leaching_Load_kg_per_ha = 0.0, Solute_Rainfall_Conc_mg_per_kg = 0.0,
           Solute_Irrigation_conc_mg_per_kg = 0.0, Solute_Rainfall_Load_kg_per_ha = 0.0,
           Solute_Irrigaiton_Load_kg_per_ha = 0.0;
    TLayerArray Solute_Load_Layer_kg_per_ha{}, solute_conc_layer_mg_per_L{}, solute_conc_layer_mg_per_kg{};

    // ---- Run sums and summary ---------------------------------------------------
    double SoluteLeachingLoadSum = 0.0, SoluteLoadSoilSum = 0.0;
    std::array<double, 12> MonthlySoluteLeachingLoad{}, MonthlySoluteLoadSoil{}, MonthlySoluteDays{};
    double Solute_Conc_Leach_mg_per_L = 0.0, Solute_Export_Leach_kg_per_ha = 0.0, AverageSoluteLoadSoil = 0.0;

    // Clears the run and sets each layer's start concentration.
    void Initialise(const TEngineFields& f);
    // The day's solute movement (when the simulation models solutes) and the run sums.
    void Day(const TEngineFields& f, ISubmodelLog& log);
    // The run's leaching concentration and export, and the monthly tables.
    void Summarise(const TEngineFields& f, ISubmodelLog& log);
    // Soil mass of layer i (kg/ha): bulk density (g/cm3) x thickness (mm).
    static double SoilMassOfLayer(const TEngineFields& f, int i);

private:
    struct TProfileSums
    {
        double soilMass = 0.0; // kg/ha of the layers that were not passed over
        double water = 0.0;    // mm in every layer
    };
    // The day's movement down the layers, from the first layer's
    // concentration after the inputs: the usual day's (false when the day is
    // not one) and any day's.
    bool MoveThroughPlainLayers(const TEngineFields& f, double first, TProfileSums& sums);
    TProfileSums MoveThroughLayers(const TEngineFields& f, ISubmodelLog& log);
    void Accumulate(const TEngineFields& f);
    // Each layer's soil mass, worked out when the run starts, and how many
    // layers from the top have soil, and a mass of moderate size.
    TLayerArray m_layerMass{};
    int m_plainLayers = 0, m_moderateLayers = 0;
};

} // namespace qy
