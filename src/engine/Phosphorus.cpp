// The phosphorus model: phosphorus leaving the field in runoff on each day
// with runoff. Dissolved phosphorus comes from the soil's phosphorus
// saturation index, particulate phosphorus from the delivered sediment, its
// total phosphorus and the enrichment of the sediment; the bioavailable parts
// follow from the Colwell P share of the total P. Plain C++: part of the day
// loop.

#include "PhosphorusModel.h"

#include "EngineFields.h"
#include "EngineTools.h"

#include <bit>
#include <cmath>

namespace qy {

namespace {

// Phosphorus sorption maximum (mg/kg) from the buffering index.
constexpr double kOrvSorptionCapacity = 1447.0; // ORV DPI: saturating curve towards this maximum
constexpr double kTrnSorptionFloor = 50.0;      // TRN SHOAL: the quadratic is held at least this

// The share of dissolved P that is bioavailable.
constexpr double kBioavailableDissolvedShare = 0.8;
// Colwell P taken as bioavailable particulate P, relative to the total P.
constexpr double kColwellBioavailableFactor = 1.2;

} // namespace

void TPhosphorusModel::Initialise()
{
    m_sorption = {};
    ClearOutputs();
    PPHLC = 0.0;
    ParticPExport = DissolvePExport = BioParticPExport = BioExport = TotExport = 0.0;
    ParticPConc = DissolvedPConc = BioParticPConc = BioPConc = Phos_Conc_Total_mg_per_L = 0.0;
}

void TPhosphorusModel::Day(const TEngineFields& f, ISubmodelLog& log)
{
    if (f.UsePhosphorus) {
        if (!(f.Runoff > 0)) {
            // Most days have no runoff: no phosphorus leaves, and adding the
            // day's zeros to the run sums would leave them as they are (a
            // sum that starts at +0 never becomes -0), so they are not read.
            // Reading them back just after the zeros were written would also
            // wait on stores of another width.
            ClearOutputs();
            PPHLC = 0.0;
            return;
        }
        RunoffDay(f, log);
        return;
    }
    Accumulate();
}

// Out of line: the day without runoff above then saves no registers.
void TPhosphorusModel::RunoffDay(const TEngineFields& f, ISubmodelLog& log)
{
    Dissolved(f, log);
    Particulate(f);
    Total();
    BioavailableParticulate(f);
    Bioavailable();
    HillslopeLoadingConstant(f);
    Accumulate();
}

double TPhosphorusModel::EnrichmentRatioOf(const TEngineFields& f)
{
    switch (f.PEnrichmentOption) {
    case 0:
        return f.EnrichmentRatio;
    case 1:
        // Empirical function of the clay content, held between 1 and 10.
        return Min(10.0, Max(1.0, 15.0 - 0.33 * f.ClayPercentage));
    default:
        return 0.0;
    }
}

void TPhosphorusModel::Dissolved(const TEngineFields& f, ISubmodelLog& log)
{
    const double pMax = SorptionMaximum(f.DissolvedPOption, f.PBI);
    const double er = EnrichmentRatioOf(f);
    double psi = 0.0; // phosphorus saturation index (%)
    if (pMax == 0.0)
        log.LogDivideByZero("CalculateDissolvedPhosphorus", "p_max_sorption", "phos_saturation_index");
    else
        psi = f.ColwellP * er / pMax * 100.0;
    // Two straight pieces that meet at PSI 5 (ORV DPI) or PSI 10 (TRN SHOAL).
    double conc;
    if (f.DissolvedPOption == 0)
        conc = psi < 5.0 ? 10.0 * psi * 0.001 : (30.0 * psi - 100.0) * 0.001;
    else
        conc = psi < 10.0 ? 7.5 * psi * 0.001 : (27.5 * psi - 200.0) * 0.001;
    PhosDissolveConc = conc;
    // mg/L x mm: 1 mm over a hectare is 10,000 L.
    PhosDissolvedExport = PhosDissolveConc * 0.000001 * f.Runoff * 10000.0;
}

// The sorption maximum changes only with its inputs, which a run keeps: it
// is worked out again (an exp) only when they are not the last ones, to the bit.
double TPhosphorusModel::SorptionMaximum(int option, double pbi)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(pbi);
    if (!m_sorption.known || m_sorption.option != option || m_sorption.pbiBits != bits) {
        m_sorption.value = option == 0 ? (1.0 - std::exp(-0.001 * pbi)) * kOrvSorptionCapacity
                                       : Max(kTrnSorptionFloor, 5.84 * pbi - 0.0096 * pbi * pbi);
        m_sorption.option = option;
        m_sorption.pbiBits = bits;
        m_sorption.known = true;
    }
    return m_sorption.value;
}

void TPhosphorusModel::Particulate(const TEngineFields& f)
{
    // Sediment concentration (g/L): t/ha in the runoff of the day, delivered.
    const double sediment =
        f.Runoff == 0.0 ? 0.0 : f.HillSlopeErosion * 1000000.0 / (f.Runoff * 10000.0) * f.SedDelivRatio;
    PhosParticulateConc = sediment * 1000.0 * f.TotalPConc * 0.000001 * EnrichmentRatioOf(f);
    PhosParticulateExport = f.Runoff * (PhosParticulateConc * 0.000001) * 10000.0;
}

void TPhosphorusModel::Total()
{
    PhosTotalConc = PhosDissolveConc + PhosParticulateConc;
    PhosTotalExport = PhosDissolvedExport + PhosParticulateExport;
}

void TPhosphorusModel::BioavailableParticulate(const TEngineFields& f)
{
    const double share = f.TotalPConc == 0.0 ? 0.0 : f.ColwellP * kColwellBioavailableFactor / f.TotalPConc;
    PhosBioavailablePartConc = PhosParticulateConc * share;
    PhosBioavailableParticulateExport = share * PhosParticulateExport;
}

void TPhosphorusModel::Bioavailable()
{
    PhosBioavailableConc = PhosDissolveConc * kBioavailableDissolvedShare + PhosBioavailablePartConc;
    PhosPhos_Export_Bio_kg_per_ha =
        PhosDissolvedExport * kBioavailableDissolvedShare + PhosBioavailableParticulateExport;
}

void TPhosphorusModel::ClearOutputs()
{
    PhosDissolveConc = PhosParticulateConc = PhosTotalConc = PhosBioavailablePartConc = PhosBioavailableConc =
        0.0;
    PhosDissolvedExport = PhosParticulateExport = PhosTotalExport = PhosBioavailableParticulateExport =
        PhosPhos_Export_Bio_kg_per_ha = 0.0;
}

void TPhosphorusModel::HillslopeLoadingConstant(const TEngineFields& f)
{
    if (f.Runoff > 0 && f.HillSlopeErosion > 0 && f.SedDelivRatio != 0.0 && f.usle_ls_factor != 0.0)
        PPHLC = PhosParticulateExport / (f.SedDelivRatio * f.usle_ls_factor);
    else
        PPHLC = 0.0;
}

void TPhosphorusModel::Accumulate()
{
    ParticPExport += PhosParticulateExport;
    DissolvePExport += PhosDissolvedExport;
    BioParticPExport += PhosBioavailableParticulateExport;
    BioExport += PhosPhos_Export_Bio_kg_per_ha;
    TotExport += PhosTotalExport;
}

void TPhosphorusModel::Summarise(const TEngineFields& f, ISubmodelLog& log)
{
    // Event-mean concentrations first, from the run sums (kg/ha over mm, x 100: mg/L).
    const double runoff = f.TotalRunoff;
    if (runoff > 0) {
        ParticPConc = ParticPExport / runoff * 100.0;
        DissolvedPConc = DissolvePExport / runoff * 100.0;
        BioParticPConc = BioParticPExport / runoff * 100.0;
        BioPConc = BioExport / runoff * 100.0;
        Phos_Conc_Total_mg_per_L = TotExport / runoff * 100.0;
    } else {
        ParticPConc = DissolvedPConc = BioParticPConc = BioPConc = Phos_Conc_Total_mg_per_L = 0.0;
    }
    const double years = f.number_of_days_in_simulation / 365.0;
    if (years != 0.0) {
        for (double* sum : {&ParticPExport, &DissolvePExport, &BioParticPExport, &BioExport, &TotExport})
            *sum /= years;
    } else {
        log.LogDivideByZero("UpdatePhosphorusSummary", "number_of_days_in_simulation", "multiple variables");
        ParticPExport = DissolvePExport = BioParticPExport = BioExport = TotExport = 0.0;
    }
}

} // namespace qy
