// The cover and crop-factor vegetation models. Plain C++ only: the day loop.

#include "CurveVegetation.h"

#include "EngineTools.h"

#include <cmath>

namespace qy {

namespace {

// 1 - e^(-value x factor): the share of full effect of a biomass value.
double Saturation(double value, double factor)
{
    // Zero biomass gives 0. A value x factor of 1 gives 0.632, and larger products approach 1.
    return 1.0 - std::exp(-value * factor);
}

// Cut to at most 1, then to at least 0.
double UnitRange(double v)
{
    return Max(Min(v, 1.0), 0.0);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared

void TCurveVegObject::UpdateCurveDay(const TVegetationStep& s, const TScatterValues& curve)
{
    // An empty curve has no last point to read below, so CurveDay keeps its value.
    if (curve.GetCount() == 0)
        return;
    const int doy = s.f.TodayDayOfYear();
    const double last = curve.GetX(curve.GetCount() - 1);
    // The last point's x is taken as the length of the table.
    if (last <= 366.0) {
        CurveDay = doy;
        return;
    }
    // The constant is 1/366. A last x of 730 gives 1.99, cut to 1, plus 1 = 2 years, so the count
    // restarts on the first 1 January with CurveDay at 730 or more. A leap day or a start within
    // the year only lets the count run on until then.
    const int years = static_cast<int>(last * 0.00273224043715847) + 1;
    if (CurveDay >= years * 365 && doy == 1)
        CurveDay = 1;
    else
        CurveDay += 1;
}

// Starts from 0, so an empty list gives 0 and negative values, the missing marker among them, are
// passed over.
void TCurveVegObject::SetMaxRootDepthFromCurve(bool useSeries)
{
    double m = 0.0;
    const std::vector<double>& values = useSeries ? RootBiomassSeries.Values : RootDepthCurve.YValues();
    for (double v : values)
        if (v > m)
            m = std::trunc(v);
    MaxRootDepth = m;
}

int TCurveVegObject::SeriesIndex(const TVegetationStep& s, double firstDate) const
{
    // Both dates are cut to whole days first. The result is negative before the series starts and
    // may pass its end, so callers check the range.
    return static_cast<int>(std::floor(s.f.Today) - std::floor(firstDate));
}

// ---------------------------------------------------------------------------
// Cover model

void TVELDRAN_Cover_VegObject::Reset(const TVegetationStep& s)
{
    TCustomVELDRANVegObject::Reset(s);
    // UpdateCurveDay adds 1 before the first use, so a curve of several years starts at day 1
    // whatever the date.
    CurveDay = 0;
    residue_cover = 0.0;
    SetMaxRootDepthFromCurve(SeriesLinked());
}

void TVELDRAN_Cover_VegObject::Simulate(const TVegetationStep& s)
{
    // Comes first because IsPlantingDay compares the CurveDay that this call moves on, and
    // transpiration needs the day's green cover.
    CalculateDailyCover(s);
    if (IsPlantingDay(s)) {
        // The cover crop is the current crop and never counts its
        // plantings: each sowing starts a new rotation.
        ResetRotationCount(s.f.Today);
        Plant(s);
    }
    EtPanPhenology(s);
    UpdateRootDepth();
    CalculateTranspiration(s);
    CalculateBiomassFromTranspiration();
    // Only a growing crop is harvested: a fallow object with a zero season
    // would otherwise count a harvest every day.
    if (CropState == 2 && DaysFromPlaningToHarvest == static_cast<int>(DaysSincePlanting))
        Harvest(s);
}

void TVELDRAN_Cover_VegObject::Plant(const TVegetationStep& s)
{
    TCustomVELDRANVegObject::Plant(s);
    RecordEvent(s, 0);
}

void TVELDRAN_Cover_VegObject::EtPanPhenology(const TVegetationStep& s)
{
    if (CropState != 2)
        return;
    DaysSincePlanting += 1.0;
    if (DaysFromPlaningToHarvest == 0) {
        crop_stage = 0.0;
        s.log.LogDivideByZero("EtPanPhenology", "DaysFromPlaningToHarvest", "crop_stage");
        return;
    }
    // The stage runs from 0 to 3 in proportion to the season: day 50 of 100 gives 1.5.
    crop_stage = Min(DaysSincePlanting * 3.0 / DaysFromPlaningToHarvest, 3.0);
}

void TVELDRAN_Cover_VegObject::UpdateRootDepth()
{
    // With series input CalculateDailyCover has already set RootDepth, which must not be
    // overwritten from the curve.
    if (CoverInputOptions == 0)
        RootDepth = GetRootDepthFromCurve() * RootBioMassToDepthFactor;
}

void TVELDRAN_Cover_VegObject::Harvest(const TVegetationStep& s)
{
    // Yield lasts for this day only, as CalculateDailyCover clears it the next day; TotalYield
    // keeps the sum.
    Yield = PanHarvestIndex * Biomass;
    TotalYield += Yield;
    HarvestCount += 1;
    HarvestDate = s.f.Today;
    HarvestedToday = true;
    CropState = 0;
    DaysSincePlanting = 0.0;
    RecordEvent(s, 1);
}

double TVELDRAN_Cover_VegObject::GetGreenCoverFromCurve() const
{
    // The table holds percent: 45 becomes 0.45. The caller's conversion factor can still lift the
    // result above 1, so it is limited again there.
    return Clamp(InterpolateTable(&GreenCoverCurve, CurveDay), 100.0, 0.0) * 0.01;
}

double TVELDRAN_Cover_VegObject::GetResidueCoverFromCurve() const
{
    return Clamp(InterpolateTable(&ResidueCoverCurve, CurveDay), 100.0, 0.0) * 0.01;
}

double TVELDRAN_Cover_VegObject::GetRootDepthFromCurve() const
{
    return InterpolateTable(&RootDepthCurve, CurveDay);
}

double TVELDRAN_Cover_VegObject::CalculateDailyCover(const TVegetationStep& s)
{
    HarvestedToday = false;
    if (CoverInputOptions == 0) {
        UpdateCurveDay(s, ResidueCoverCurve);
        GreenCover = GetGreenCoverFromCurve() * GreenBioMassToCoverFactor;
        CropCover = GreenCover;
        residue_cover = GetResidueCoverFromCurve() * ResidueBioMassToCoverFactor;
    } else {
        const int i = SeriesIndex(s, GreenBiomassSeries.FirstDate);
        const int n = static_cast<int>(GreenBiomassSeries.Values.size());
        // All three series must be linked, but only the green series' dates and length decide the
        // index; ValueAt returns 0 where another series is shorter.
        if (SeriesLinked() && i >= 0 && i < n) {
            GreenCover = Saturation(GreenBiomassSeries.ValueAt(i), GreenBioMassToCoverFactor);
            CropCover = GreenCover;
            residue_cover = Saturation(ResidueBiomassSeries.ValueAt(i), ResidueBioMassToCoverFactor);
            RootDepth = Saturation(RootBiomassSeries.ValueAt(i), RootBioMassToDepthFactor) * MaxRootDepthInput;
        } else {
            // A day outside the series has neither cover nor roots, so it has no transpiration
            // either.
            GreenCover = CropCover = residue_cover = RootDepth = 0.0;
        }
    }
    // The three covers are limited before CalculateTotalCover, which combines them as fractions.
    residue_cover = UnitRange(residue_cover);
    CropCover = UnitRange(CropCover);
    GreenCover = UnitRange(GreenCover);
    s.out.ResidueCover = residue_cover;
    s.out.TotalResidueCover = residue_cover * 100.0;
    TotalCoverFraction = CalculateTotalCover();
    Yield = 0.0;
    UpdateCoverPercentages();
    return TotalCoverFraction;
}

double TVELDRAN_Cover_VegObject::CalculateTotalCover()
{
    // Residue counts only on ground the green cover leaves open: green 0.4 and residue 0.5 give
    // 0.4 + 0.6 x 0.5 = 0.7, before the cap.
    TotalCoverFraction = Min(GreenCover + (1.0 - GreenCover) * residue_cover, MaxAllowTotalCover);
    return TotalCoverFraction;
}

double TVELDRAN_Cover_VegObject::GetPotentialSoilEvaporation(const TVegetationStep& s)
{
    // Even full cover leaves 13% of the demand to the soil.
    return (1.0 - TotalCoverFraction * 0.87) * s.f.EvapDemand;
}

double TVELDRAN_Cover_VegObject::CalculatePotentialTranspiration(const TVegetationStep& s)
{
    if (RootDepth <= 0.0)
        return 0.0;
    const double pan = s.f.EvapDemand;
    // The day's soil evaporation is worked out before the vegetation step and is taken off the
    // demand: with pan 8, green cover 0.9 and soil evaporation 2, the result is 6, not 7.2.
    return Min(GreenCover * pan, pan - s.f.SoilEvaporation);
}

// ---------------------------------------------------------------------------
// Crop-factor model

void TCropFactor_VegObject::Reset(const TVegetationStep& s)
{
    TCustomVELDRANVegObject::Reset(s);
    CurveDay = 0;
    SetMaxRootDepthFromCurve(SeriesLinked());
    // Plant does nothing in this model, so the growing state is set here, after the base reset.
    CropState = 2;
}

void TCropFactor_VegObject::Simulate(const TVegetationStep& s)
{
    CalculateDailyCover(s);
    UpdateRootDepth();
    CalculateTranspiration(s);
}

double TCropFactor_VegObject::GetCropFactorFromCurve() const
{
    // The limit of 2 applies to the table value, before the conversion factor; series values are
    // not limited.
    return Clamp(InterpolateTable(&CropFactorCurve, CurveDay), 2.0, 0.0);
}

double TCropFactor_VegObject::GetRootDepthFromCurve() const
{
    return InterpolateTable(&RootDepthCurve, CurveDay);
}

void TCropFactor_VegObject::UpdateRootDepth()
{
    if (CropFactorInputOptions == 0)
        RootDepth = GetRootDepthFromCurve() * RootBioMassToDepthFactor;
}

double TCropFactor_VegObject::CalculateDailyCover(const TVegetationStep& s)
{
    if (CropFactorInputOptions == 0) {
        UpdateCurveDay(s, CropFactorCurve);
        CropFactor = GetCropFactorFromCurve() * CropFactorConversionFactor;
    } else {
        const int i = SeriesIndex(s, CropFactorSeries.FirstDate);
        const int n = static_cast<int>(CropFactorSeries.Values.size());
        if (SeriesLinked() && i >= 0 && i < n) {
            CropFactor = CropFactorSeries.ValueAt(i) * CropFactorConversionFactor;
            // A root series of full effect reaches the bottom of the profile.
            const double bottom = s.f.depth[static_cast<std::size_t>(s.f.LayerCount)];
            RootDepth = Saturation(RootBiomassSeries.ValueAt(i), RootBioMassToDepthFactor) * bottom;
        } else {
            CropFactor = RootDepth = 0.0;
        }
    }
    // Only the covers are cut to 1. CropFactor stays whole, so a factor of 1.2 gives full cover
    // but still multiplies transpiration by 1.2.
    GreenCover = CropFactor;
    residue_cover = 0.1;
    CropCover = GreenCover;
    residue_cover = UnitRange(residue_cover);
    CropCover = UnitRange(CropCover);
    GreenCover = UnitRange(GreenCover);
    s.out.ResidueCover = residue_cover;
    s.out.TotalResidueCover = residue_cover * 100.0;
    TotalCoverFraction = CalculateTotalCover();
    Yield = 0.0;
    UpdateCoverPercentages();
    return TotalCoverFraction;
}

double TCropFactor_VegObject::CalculateTotalCover()
{
    TotalCoverFraction = GreenCover + (1.0 - GreenCover) * residue_cover;
    return TotalCoverFraction;
}

double TCropFactor_VegObject::CalculatePotentialTranspiration(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    // The crop factor is not included here; CalculateTranspiration applies it.
    return e.EvaporationInputOptions != 0 ? e.EToEvap
                                          : static_cast<double>(e.PanEvapMultiplier) * e.PanEvaporation;
}

// Finds the first layer whose bottom lies below the roots. With bottoms at 100, 300 and 600, roots
// at 250 give 2, and roots at exactly 100 also give 2. Roots of 0 still count one layer, and roots
// below the profile count them all.
int TCropFactor_VegObject::GetRootedLayerCount(const TVegetationStep& s) const
{
    const TEngineFields& e = s.f;
    for (int i = 1; i < e.LayerCount; ++i)
        if (e.depth[static_cast<std::size_t>(i)] > RootDepth)
            return i;
    return e.LayerCount;
}

void TCropFactor_VegObject::GetRootWeights(int n, double* weights)
{
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
        // For n = 3 the raw weights 0.75, 0.5 and 0.25 add up to 1.5 and become 0.5, 0.333 and
        // 0.167.
        weights[i - 1] = 1.0 - static_cast<double>(i) / (n + 1);
        sum += static_cast<float>(weights[i - 1]);
    }
    if (sum > 0.0f)
        for (int i = 0; i < n; ++i)
            weights[i] /= static_cast<double>(sum);
}

void TCropFactor_VegObject::CalculateTranspiration(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    TLayerArray& uptake = s.out.LayerTranspiration;
    PotTranspiration = CalculatePotentialTranspiration(s);
    Transpiration = CropFactor * PotTranspiration;
    const int n = GetRootedLayerCount(s);
    double w[kMaxLayers] = {};
    GetRootWeights(n, w);
    // Layers below the visited ones are not written again today and would otherwise keep an
    // earlier uptake.
    for (int i = 0; i < e.LayerCount; ++i)
        uptake[static_cast<std::size_t>(i)] = 0.0;
    // The roots take from each rooted layer its share plus what the layer
    // above could not give; a single rooted layer passes its shortfall to
    // the next layer, whose own share is 0. Only existing layers are visited.
    double carry = 0.0;
    const int visited = Min(Max(n, 2), e.LayerCount);
    for (int j = 0; j < visited; ++j) {
        // With transpiration 6 and two rooted layers the shares are 4 and 2. If the first layer
        // holds 1, it gives 1 and carries 3, so the second is asked for 5.
        const double demand = w[j] * Transpiration + carry;
        const double available = Max(e.SoilWater[static_cast<std::size_t>(j)], 0.0);
        if (demand <= available) {
            uptake[static_cast<std::size_t>(j)] = demand;
            carry = 0.0;
        } else {
            uptake[static_cast<std::size_t>(j)] = available;
            carry = demand - available;
        }
    }
    // What no visited layer could supply is taken off, so Transpiration matches the summed uptake
    // before it joins the run total.
    if (carry > 0.0)
        Transpiration = Max(Transpiration - carry, 0.0);
    SumTranspiration += Transpiration;
}

} // namespace qy
