// The cover and crop-factor vegetation models. Plain C++ only: the day loop.

#include "CurveVegetation.h"

#include "EngineTools.h"
#include "VeldranSimulation.h"

#include <cmath>

namespace qy {

namespace {

// 1 - e^(-value x factor): the share of full effect of a biomass value.
double Saturation(double value, double factor)
{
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

void TCurveVegObject::UpdateCurveDay(const TScatterValues& curve)
{
    if (curve.GetCount() == 0)
        return;
    const int doy = Engine->TodayDayOfYear();
    const double last = curve.GetX(curve.GetCount() - 1);
    if (last <= 366.0) {
        CurveDay = doy;
        return;
    }
    const int years = static_cast<int>(last * 0.00273224043715847) + 1;
    if (CurveDay >= years * 365 && doy == 1)
        CurveDay = 1;
    else
        CurveDay += 1;
}

void TCurveVegObject::SetMaxRootDepthFromCurve(bool useSeries)
{
    double m = 0.0;
    const std::vector<double>& values = useSeries ? RootBiomassSeries.Values : RootDepthCurve.YValues();
    for (double v : values)
        if (v > m)
            m = std::trunc(v);
    MaxRootDepth = m;
}

int TCurveVegObject::SeriesIndex(double firstDate) const
{
    return static_cast<int>(std::floor(Engine->Today) - std::floor(firstDate));
}

// ---------------------------------------------------------------------------
// Cover model

void TVELDRAN_Cover_VegObject::Reset()
{
    TCustomVELDRANVegObject::Reset();
    CurveDay = 0;
    residue_cover = 0.0;
    SetMaxRootDepthFromCurve(SeriesLinked());
}

void TVELDRAN_Cover_VegObject::Simulate()
{
    CalculateDailyCover();
    if (IsPlantingDay())
        Plant();
    EtPanPhenology();
    UpdateRootDepth();
    CalculateTranspiration();
    CalculateBiomassFromTranspiration();
    // Only a growing crop is harvested: a fallow object with a zero season
    // would otherwise count a harvest every day.
    if (CropState == 2 && DaysFromPlaningToHarvest == static_cast<int>(DaysSincePlanting))
        Harvest();
}

void TVELDRAN_Cover_VegObject::Plant()
{
    TCustomVELDRANVegObject::Plant();
    Engine->AddManagementEvent(0, ListIndex());
}

void TVELDRAN_Cover_VegObject::EtPanPhenology()
{
    if (CropState != 2)
        return;
    DaysSincePlanting += 1.0;
    if (DaysFromPlaningToHarvest == 0) {
        crop_stage = 0.0;
        Engine->LogDivideByZero("EtPanPhenology", "DaysFromPlaningToHarvest", "crop_stage");
        return;
    }
    crop_stage = Min(DaysSincePlanting * 3.0 / DaysFromPlaningToHarvest, 3.0);
}

void TVELDRAN_Cover_VegObject::UpdateRootDepth()
{
    if (CoverInputOptions == 0)
        RootDepth = GetRootDepthFromCurve() * RootBioMassToDepthFactor;
}

void TVELDRAN_Cover_VegObject::Harvest()
{
    Yield = PanHarvestIndex * Biomass;
    TotalYield += Yield;
    HarvestCount += 1;
    HarvestDate = Engine->Today;
    HarvestedToday = true;
    CropState = 0;
    DaysSincePlanting = 0.0;
    Engine->AddManagementEvent(1, ListIndex());
}

double TVELDRAN_Cover_VegObject::GetGreenCoverFromCurve() const
{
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

double TVELDRAN_Cover_VegObject::CalculateDailyCover()
{
    HarvestedToday = false;
    if (CoverInputOptions == 0) {
        UpdateCurveDay(ResidueCoverCurve);
        GreenCover = GetGreenCoverFromCurve() * GreenBioMassToCoverFactor;
        CropCover = GreenCover;
        residue_cover = GetResidueCoverFromCurve() * ResidueBioMassToCoverFactor;
    } else {
        const int i = SeriesIndex(GreenBiomassSeries.FirstDate);
        const int n = static_cast<int>(GreenBiomassSeries.Values.size());
        if (SeriesLinked() && i >= 0 && i < n) {
            GreenCover = Saturation(GreenBiomassSeries.ValueAt(i), GreenBioMassToCoverFactor);
            CropCover = GreenCover;
            residue_cover = Saturation(ResidueBiomassSeries.ValueAt(i), ResidueBioMassToCoverFactor);
            RootDepth = Saturation(RootBiomassSeries.ValueAt(i), RootBioMassToDepthFactor) * MaxRootDepthInput;
        } else {
            GreenCover = CropCover = residue_cover = RootDepth = 0.0;
        }
    }
    residue_cover = UnitRange(residue_cover);
    CropCover = UnitRange(CropCover);
    GreenCover = UnitRange(GreenCover);
    Engine->ResidueCover = residue_cover;
    Engine->TotalResidueCover = residue_cover * 100.0;
    TotalCoverFraction = CalculateTotalCover();
    Yield = 0.0;
    UpdateCoverPercentages();
    return TotalCoverFraction;
}

double TVELDRAN_Cover_VegObject::CalculateTotalCover()
{
    TotalCoverFraction = Min(GreenCover + (1.0 - GreenCover) * residue_cover, MaxAllowTotalCover);
    return TotalCoverFraction;
}

double TVELDRAN_Cover_VegObject::GetPotentialSoilEvaporation()
{
    return (1.0 - TotalCoverFraction * 0.87) * Engine->EvapDemand;
}

double TVELDRAN_Cover_VegObject::CalculatePotentialTranspiration()
{
    if (RootDepth <= 0.0)
        return 0.0;
    const double pan = Engine->EvapDemand;
    return Min(GreenCover * pan, pan - Engine->SoilEvaporation);
}

// ---------------------------------------------------------------------------
// Crop-factor model

void TCropFactor_VegObject::Reset()
{
    TCustomVELDRANVegObject::Reset();
    CurveDay = 0;
    SetMaxRootDepthFromCurve(SeriesLinked());
    CropState = 2;
}

void TCropFactor_VegObject::Simulate()
{
    CalculateDailyCover();
    UpdateRootDepth();
    CalculateTranspiration();
}

double TCropFactor_VegObject::GetCropFactorFromCurve() const
{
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

double TCropFactor_VegObject::CalculateDailyCover()
{
    if (CropFactorInputOptions == 0) {
        UpdateCurveDay(CropFactorCurve);
        CropFactor = GetCropFactorFromCurve() * CropFactorConversionFactor;
    } else {
        const int i = SeriesIndex(CropFactorSeries.FirstDate);
        const int n = static_cast<int>(CropFactorSeries.Values.size());
        if (SeriesLinked() && i >= 0 && i < n) {
            CropFactor = CropFactorSeries.ValueAt(i) * CropFactorConversionFactor;
            // A root series of full effect reaches the bottom of the profile.
            const double bottom = Engine->depth[static_cast<std::size_t>(Engine->LayerCount)];
            RootDepth = Saturation(RootBiomassSeries.ValueAt(i), RootBioMassToDepthFactor) * bottom;
        } else {
            CropFactor = RootDepth = 0.0;
        }
    }
    GreenCover = CropFactor;
    residue_cover = 0.1;
    CropCover = GreenCover;
    residue_cover = UnitRange(residue_cover);
    CropCover = UnitRange(CropCover);
    GreenCover = UnitRange(GreenCover);
    Engine->ResidueCover = residue_cover;
    Engine->TotalResidueCover = residue_cover * 100.0;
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

double TCropFactor_VegObject::CalculatePotentialTranspiration()
{
    const TVELDRANSimulation& e = *Engine;
    return e.EvaporationInputOptions != 0 ? e.EToEvap
                                          : static_cast<double>(e.PanEvapMultiplier) * e.PanEvaporation;
}

int TCropFactor_VegObject::GetRootedLayerCount() const
{
    const TVELDRANSimulation& e = *Engine;
    for (int i = 1; i < e.LayerCount; ++i)
        if (e.depth[static_cast<std::size_t>(i)] > RootDepth)
            return i;
    return e.LayerCount;
}

void TCropFactor_VegObject::GetRootWeights(int n, double* weights)
{
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
        weights[i - 1] = 1.0 - static_cast<double>(i) / (n + 1);
        sum += static_cast<float>(weights[i - 1]);
    }
    if (sum > 0.0f)
        for (int i = 0; i < n; ++i)
            weights[i] /= static_cast<double>(sum);
}

void TCropFactor_VegObject::CalculateTranspiration()
{
    TVELDRANSimulation& e = *Engine;
    PotTranspiration = CalculatePotentialTranspiration();
    Transpiration = CropFactor * PotTranspiration;
    const int n = GetRootedLayerCount();
    double w[kMaxLayers] = {};
    GetRootWeights(n, w);
    for (int i = 0; i < e.LayerCount; ++i)
        e.LayerTranspiration[static_cast<std::size_t>(i)] = 0.0;
    // The roots take from each rooted layer its share plus what the layer
    // above could not give; a single rooted layer passes its shortfall to
    // the next layer, whose own share is 0. Only existing layers are visited.
    double carry = 0.0;
    const int visited = Min(Max(n, 2), e.LayerCount);
    for (int j = 0; j < visited; ++j) {
        const double demand = w[j] * Transpiration + carry;
        const double available = Max(e.SoilWater[static_cast<std::size_t>(j)], 0.0);
        if (demand <= available) {
            e.LayerTranspiration[static_cast<std::size_t>(j)] = demand;
            carry = 0.0;
        } else {
            e.LayerTranspiration[static_cast<std::size_t>(j)] = available;
            carry = demand - available;
        }
    }
    if (carry > 0.0)
        Transpiration = Max(Transpiration - carry, 0.0);
    SumTranspiration += Transpiration;
}

} // namespace qy
