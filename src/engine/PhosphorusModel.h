#pragma once
// The phosphorus model's state: the day's phosphorus in runoff, its run sums
// and the run's summary. The engine record holds it (the names are the
// engine's own); the day sequence calls Initialise, Day and Summarise, and
// the model reads the rest of the record through a const reference.

#include "SubmodelLog.h"

#include <cstdint>

namespace qy {

struct TEngineFields;

struct TPhosphorusModel
{
    // ---- The day's phosphorus in runoff (mg/L, kg/ha) ----------------------
    double PhosParticulateConc = 0.0, PhosDissolveConc = 0.0, PhosBioavailablePartConc = 0.0,
           PhosBioavailableConc = 0.0, PhosTotalConc = 0.0, PhosParticulateExport = 0.0,
           PhosDissolvedExport = 0.0, PhosBioavailableParticulateExport = 0.0,
           PhosPhos_Export_Bio_kg_per_ha = 0.0, PhosTotalExport = 0.0, PPHLC = 0.0;

    // ---- Run sums and summary -------------------------------------------------
    // Run sums of the daily exports (kg/ha), annual means after the summary.
    double ParticPExport = 0.0, DissolvePExport = 0.0, BioParticPExport = 0.0, BioExport = 0.0,
           TotExport = 0.0;
    // Event-mean concentrations of the run (mg/L), set by the summary.
    double ParticPConc = 0.0, DissolvedPConc = 0.0, BioParticPConc = 0.0, BioPConc = 0.0,
           Phos_Conc_Total_mg_per_L = 0.0;

    void Initialise();
    // The day's phosphorus (when the simulation models it) and the run sums.
    void Day(const TEngineFields& f, ISubmodelLog& log);
    // Event-mean concentrations and annual means of the run.
    void Summarise(const TEngineFields& f, ISubmodelLog& log);
    // The enrichment ratio of the sediment: the input's, or one from the clay content.
    static double EnrichmentRatioOf(const TEngineFields& f);

private:
    // The steps of a day with runoff and the run sums.
    [[gnu::noinline]] void RunoffDay(const TEngineFields& f, ISubmodelLog& log);
    void Dissolved(const TEngineFields& f, ISubmodelLog& log);
    void Particulate(const TEngineFields& f);
    void Total();
    void BioavailableParticulate(const TEngineFields& f);
    void Bioavailable();
    void ClearOutputs();
    void HillslopeLoadingConstant(const TEngineFields& f);
    void Accumulate();
    // The sorption maximum (mg/kg) of the option and buffering index, kept
    // for the last ones.
    double SorptionMaximum(int option, double pbi);
    struct TSorption
    {
        bool known = false;
        int option = 0;
        std::uint64_t pbiBits = 0;
        double value = 0.0;
    } m_sorption;
};

} // namespace qy
