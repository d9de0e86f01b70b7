#pragma once
// Vegetation described by curves instead of grown: the cover model (green
// cover, residue cover and root depth by day, sown on a curve day and
// harvested a fixed number of days later) and the crop-factor model
// (transpiration = crop factor x potential evaporation, never planted).
//
// Both take their curves from a day table or from daily series that the
// binding copies into the object: the day loop reads only its own arrays.

#include "VegetationObjects.h"
#include "data/ScatterValues.h"

#include <vector>

namespace qy {

// A daily series copied at binding: the whole-day date of its first value
// and one value per day (-32768 missing). Unlinked when it holds no values.
struct TBoundSeries
{
    double FirstDate = 0.0;
    std::vector<double> Values;

    bool IsLinked() const { return !Values.empty(); }
    void Clear()
    {
        FirstDate = 0.0;
        Values.clear();
    }
    // The value at `index` (0 for a missing value or an index outside the series).
    double ValueAt(int index) const
    {
        if (index < 0 || index >= static_cast<int>(Values.size()))
            return 0.0;
        const double v = Values[static_cast<std::size_t>(index)];
        return v == kEngineMissing ? 0.0 : v;
    }
};

// The inputs both curve models read.
struct TCurveVegInputs
{
    TScatterValues RootDepthCurve;
    TBoundSeries RootBiomassSeries;
    double RootBioMassToDepthFactor = 1.0;
};

// The inputs of the cover model.
struct TCoverVegInputs
{
    int PanPlantDay = 0;
    int DaysFromPlaningToHarvest = 0;
    double WaterUseEffic = 0.0, PanHarvestIndex = 0.0;
    int CoverInputOptions = 0; // 0 "User-defined", 1 "From data-file"
    TScatterValues GreenCoverCurve, ResidueCoverCurve;
    TBoundSeries GreenBiomassSeries, ResidueBiomassSeries;
    double GreenBioMassToCoverFactor = 1.0, ResidueBioMassToCoverFactor = 1.0;
    int MaxRootDepthInput = 0;
    double MaxAllowTotalCover = 1.0;
};

// The inputs of the crop-factor model.
struct TCropFactorVegInputs
{
    int CropFactorInputOptions = 0; // 0 "User-defined", 1 "From data-file"
    TScatterValues CropFactorCurve;
    TBoundSeries CropFactorSeries;
    double CropFactorConversionFactor = 1.0;
};

// Shared day counting of the curve models.
class TCurveVegObject : public TCustomVELDRANVegObject, public TCurveVegInputs
{
public:
    using TCustomVELDRANVegObject::TCustomVELDRANVegObject;

    // The curve day of today: the day of the year for curves within one year,
    // else counted on from 1 and restarted on the first 1 January after the
    // curves' whole years. Nothing when `curve` is empty.
    void UpdateCurveDay(const TVegetationStep& s, const TScatterValues& curve);
    // The largest value (truncated) of the root series when `useSeries`, else
    // of the root-depth curve.
    void SetMaxRootDepthFromCurve(bool useSeries);
    // Index of today in a series starting on `firstDate`.
    int SeriesIndex(const TVegetationStep& s, double firstDate) const;

    int CurveDay = 0;
};

class TVELDRAN_Cover_VegObject final : public TCurveVegObject, public TCoverVegInputs
{
public:
    explicit TVELDRAN_Cover_VegObject(int position = -1) : TCurveVegObject(TVegetationModel::Cover, position) {}

    void Simulate(const TVegetationStep& s) override;
    void Reset(const TVegetationStep& s) override;
    bool CanBeIrrigated() override { return CropCover > 0.0; }
    void Plant(const TVegetationStep& s) override;
    double GetPotentialSoilEvaporation(const TVegetationStep& s) override;
    double CalculateTotalCover() override;
    double CalculateDailyCover(const TVegetationStep& s) override;
    bool IsPlantingDay(const TVegetationStep& /*s*/) override { return CurveDay == PanPlantDay; }
    double CalculatePotentialTranspiration(const TVegetationStep& s) override;

    // Internal steps (public for tests).
    double GetGreenCoverFromCurve() const;
    double GetResidueCoverFromCurve() const;
    double GetRootDepthFromCurve() const;
    void EtPanPhenology(const TVegetationStep& s);
    void UpdateRootDepth();
    void CalculateBiomassFromTranspiration() { Biomass += WaterUseEffic * Transpiration; }
    void Harvest(const TVegetationStep& s);
    bool SeriesLinked() const
    {
        return GreenBiomassSeries.IsLinked() && ResidueBiomassSeries.IsLinked() && RootBiomassSeries.IsLinked();
    }

};

class TCropFactor_VegObject final : public TCurveVegObject, public TCropFactorVegInputs
{
public:
    explicit TCropFactor_VegObject(int position = -1) : TCurveVegObject(TVegetationModel::CropFactor, position) {}

    void Simulate(const TVegetationStep& s) override;
    void Reset(const TVegetationStep& s) override;
    bool CanBeIrrigated() override { return CropCover > 0.0; }
    void Plant(const TVegetationStep& /*s*/) override {}
    double GetPotentialSoilEvaporation(const TVegetationStep& /*s*/) override { return 0.0; }
    double CalculateTotalCover() override;
    double CalculateDailyCover(const TVegetationStep& s) override;
    bool IsPlantingDay(const TVegetationStep& /*s*/) override { return false; }
    void CalculateTranspiration(const TVegetationStep& s) override;
    double CalculatePotentialTranspiration(const TVegetationStep& s) override;

    // Internal steps (public for tests).
    double GetCropFactorFromCurve() const;
    double GetRootDepthFromCurve() const;
    void UpdateRootDepth();
    int GetRootedLayerCount(const TVegetationStep& s) const;
    // Weights of the n rooted layers, falling with depth, adding up to 1.
    static void GetRootWeights(int n, double* weights);
    bool SeriesLinked() const { return CropFactorSeries.IsLinked() && RootBiomassSeries.IsLinked(); }

};

} // namespace qy
