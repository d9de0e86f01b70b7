#pragma once
// Vegetation objects of the engine: the shared base and the LAI crop model.
//
// One object per vegetation option of the simulation, owned by the engine's
// vegetation list: each keeps its crop's state (growth, cover, leaf area,
// roots, residue, its plantings and harvests) and its summary. A step is
// given a TVegetationStep: it reads the engine record through a const
// reference, writes only its own fields and the vegetation's part of the
// record (the day's uptake by layer, the residue cover of the curve models,
// the fallow days and the planting counts), and reports warnings and
// management events through the step's ports. The engine keeps the list,
// the current crop and the rotation order. Plain C++: they run inside the
// day loop.

#include "EngineFields.h"
#include "EngineInterfaces.h"
#include "SubmodelLog.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace qy {

// What a vegetation step works with: the record to read, the vegetation's
// part of it to write, and the ports it reports through.
struct TVegetationStep
{
    const TEngineFields& f;
    TVegetationRecord& out;
    ISubmodelLog& log;
    ISubmodelEvents& events;
};

// The inputs every vegetation model reads. To give a vegetation model a new
// input, add it here (every model) or to the model's own inputs below; the
// template fills it in the simulation's input record.
struct TVegetationInputs
{
    std::string CropName;
    double MaxRootDepth = 0.0, SWPropForNoStress = 0.0;
};

// The inputs of the LAI crop-growth model.
struct TLAICropInputs
{
    int PlantingFormat = 0; // 0 "Automatic", 1 "Fixed Date (annual)", 2 "Sequence"
    TDayMonth PlantDate;
    std::vector<double> PlantingDates;
    TDayMonth StartPlantWindow, EndPlantWindow;
    bool ForcePlanting = false, MultiPlantInWindow = false;
    bool FallowSwitch = false;
    double MinFallowLength = 0.0;
    bool RainfallSwitch = false;
    double PlantingRain = 0.0;
    int DaysToTotalRain = 0, SowingDelay = 0;
    bool SoilWaterSwitch = false;
    double AvailSWAtPlanting = 0.0, SoilDepthToSumPlantingSW = 0.0, MinSoilWaterRatio = 0.0,
           MaxSoilWaterRatio = 1.0;
    int RotationOptions = 0; // 0 "Uncontrolled", 1 "Opportunity", 2 "In Crop Order"
    double MaxContinuousRotations = 0.0, MinContinuousRotations = 0.0, MinYearsBetweenSowing = 0.0;
    double PotMaxLai = 0.0, PropSeasonForMaxLAI = 0.0, LAICurveX1 = 0.0, LAICurveY1 = 0.0, LAICurveX2 = 0.0,
           LAICurveY2 = 0.0, DegreeDaysToMaturity = 0.0, BaseTemp = 0.0, OptTemp = 0.0, SenesenceCoef = 0.0,
           RadUseEffic = 0.0, HarvestIndex = 0.0, DailyRootGrowth = 0.0, WatStressForDeath = 0.0;
    int DaysOfStressToDeath = 0;
    double MaxResidueLoss = 0.0, BiomassAtFullCover = 0.0, PropGGDEnd = 0.0;
    bool Waterlogging = false;
    double WaterLoggingFactor1 = 1.0, WaterLoggingFactor2 = 1.0;
    bool RatoonCrop = false;
    int RatoonCount = 0;
    double RatoonScaleFactor = 0.0;
};

class TCustomVELDRANVegObject : public TVegetationInputs
{
protected:
    // `kind` is the model of the object; `position` its place in the
    // engine's vegetation list. Only a model builds one.
    TCustomVELDRANVegObject(TVegetationModel kind, int position) : ListPosition(position), m_kind(kind) {}

public:
    virtual ~TCustomVELDRANVegObject() = default;
    TCustomVELDRANVegObject(const TCustomVELDRANVegObject&) = delete;
    TCustomVELDRANVegObject& operator=(const TCustomVELDRANVegObject&) = delete;

    // The day asks these of the current crop several times: they are plain
    // reads of the object, never calls through the table.
    TVegetationModel Kind() const { return m_kind; }
    // Only the LAI crops follow the planting rules.
    bool UsesPlantingRules() const { return m_kind == TVegetationModel::LAI; }
    bool IsGrowing() const { return CropState == 2; }
    bool IsFallow() const { return CropState == 0; }

    // Virtual operations, in their slot order. Reset starts a run; Simulate
    // is the day of the current crop (the LAI crops' only while they grow:
    // the engine sows them); UpdateSummary ends the run.
    virtual void Simulate(const TVegetationStep& /*s*/) {}
    virtual void Reset(const TVegetationStep& s);
    virtual void ResetDailyParameters() {}
    virtual bool CanContinueRotation() { return true; }
    virtual bool PlantingAllowedInWindow(const TVegetationStep& /*s*/) { return true; }
    virtual bool HasCompletedMinimumRotations() { return true; }
    virtual bool HasRestedLongEnough(double /*date*/) { return true; }
    virtual bool IsAvailable() { return true; }
    virtual bool CanBeIrrigated() { return false; }
    // Whether the crop may be sown from its place in today's rotation order.
    virtual bool IsEligibleInRotation(int /*rotationPosition*/) { return true; }
    // Sows the crop; the engine has made it the current crop and renewed
    // the rotation counts first.
    virtual void Plant(const TVegetationStep& s);
    virtual double GetPotentialSoilEvaporation(const TVegetationStep& /*s*/) { return 0.0; }
    virtual double CalculateTotalCover() { return 0.0; }
    virtual void UpdateResidue(const TVegetationStep& /*s*/)
    {
        SumResidueCoverPercent += residue_cover * 100.0;
    }
    virtual double CalculateDailyCover(const TVegetationStep& /*s*/) { return 0.0; }
    virtual bool IsPlantingDay(const TVegetationStep& /*s*/) { return false; }
    virtual void CalculateTranspiration(const TVegetationStep& s);
    virtual double CalculatePotentialTranspiration(const TVegetationStep& /*s*/) { return 0.0; }

    // A new rotation of the crop starts on `today`.
    bool ResetRotationCount(double today);
    void ClearCover();
    double FallowSoilWaterGain() const;
    void UpdateSummary(const TVegetationStep& s);
    // Updates the percentage copies of the covers.
    void UpdateCoverPercentages();

    // ---- State --------------------------------------------------------------
    int CropState = 0; // 0 not planted, 2 growing
    double LeafAreaIndex = 0.0, Biomass = 0.0, GrowthRegulator = 0.0, PotTranspiration = 0.0,
           CropFactor = 0.0, Transpiration = 0.0, crop_stage = 0.0, GreenCover = 0.0, CropCover = 0.0,
           TotalCoverFraction = 0.0, CropResidue = 0.0, residue_cover = 0.0, RootDepth = 0.0,
           DaysSincePlanting = 0.0, Yield = 0.0, SoilWaterAtPlanting = 0.0, SoilWaterAtCropEnd = 0.0,
           TotalYield = 0.0;
    int ContinuousPlantings = 0, MissedPlantings = 0, PlantingCount = 0, HarvestCount = 0, DeathCount = 0;
    double PlantingDate = kEngineMissing, HarvestDate = kEngineMissing, RotationStartDate = kEngineMissing;
    double TemperatureIndex = 0.0, WaterStressIndex = 0.0;
    bool HarvestedToday = false;
    // The crop ended today (harvested or killed): the engine sums the residue again.
    bool EndedToday = false;
    int StressDays = 0;
    double SumResidueCoverPercent = 0.0, SumTranspiration = 0.0;
    // Percentage copies of the covers.
    double GreenCoverPercent = 0.0, CropCoverPercent = 0.0, TotalCoverPercent = 0.0,
           ResidueCoverPercent = 0.0;
    // Per-crop summary values.
    double CropsPlanted = 0.0, CropsHarvest = 0.0, CropsKickedBucket = 0.0, AvgYieldPerHarv = 0.0,
           AvgYieldPerPlant = 0.0, AvgYieldPerYear = 0.0, PercentHarvested = 0.0, YieldDivTrans = 0.0,
           ResidueCovDivTrans = 0.0;

    // The object's position in the engine's vegetation list (-1 when not in it).
    int ListPosition = -1;

protected:
    int ListIndex() const { return ListPosition; }
    // The share of a layer's water the roots may take (see DeepLayerShare),
    // kept by layer: it depends only on the layer's bottom and the deepest
    // roots, which a run keeps, and costs a division.
    double DeepShareOfLayer(int layer, double layerBottom, double maxRootDepth);
    // Records a management event of this crop.
    void RecordEvent(const TVegetationStep& s, int kind) const
    {
        s.events.RecordManagementEvent(kind, ListIndex());
    }

private:
    // A layer's share with the bottom and deepest roots it was worked out for
    // (NaN, equal to nothing, at first). Keys equal as doubles give the same
    // share: +0 and -0 give the same differences from 300 mm.
    struct TDeepShare
    {
        double bottom = std::numeric_limits<double>::quiet_NaN(),
               maxRootDepth = std::numeric_limits<double>::quiet_NaN(), share = 1.0;
    };
    std::array<TDeepShare, kMaxLayers> m_deepShares{};
    TVegetationModel m_kind;
};

// The LAI crop-growth model.
class TVELDRAN_LAI_VegObject final : public TCustomVELDRANVegObject, public TLAICropInputs
{
public:
    explicit TVELDRAN_LAI_VegObject(int position = -1) : TCustomVELDRANVegObject(TVegetationModel::LAI, position) {}

    void Simulate(const TVegetationStep& s) override;
    void Reset(const TVegetationStep& s) override;
    void ResetDailyParameters() override;
    bool CanContinueRotation() override;
    bool PlantingAllowedInWindow(const TVegetationStep& s) override;
    bool HasCompletedMinimumRotations() override;
    bool HasRestedLongEnough(double date) override;
    bool CanBeIrrigated() override;
    bool IsEligibleInRotation(int rotationPosition) override;
    void Plant(const TVegetationStep& s) override;
    double GetPotentialSoilEvaporation(const TVegetationStep& s) override;
    double CalculateTotalCover() override;
    void UpdateResidue(const TVegetationStep& s) override;
    bool IsPlantingDay(const TVegetationStep& s) override;
    double CalculatePotentialTranspiration(const TVegetationStep& s) override;

    // Internal steps (public for tests).
    bool SatisfiesFallowConditions(const TVegetationStep& s);
    bool SatisfiesRainfallConditions(const TVegetationStep& s);
    bool SatisifiesSoilWaterConditions(const TVegetationStep& s);
    bool IsInPlantingWindow(const TVegetationStep& s);
    bool PlantedThisWindow(const TVegetationStep& s);
    bool SurvivesWaterStress(const TVegetationStep& s);
    void RecordCropStage(const TVegetationStep& s);
    void CalculateStressIndices(const TVegetationStep& s);
    void Scurve(const TVegetationStep& s);
    void CalculateLeafAreaIndex(const TVegetationStep& s);
    double GetDayLength(const TVegetationStep& s);
    void CalculateBiomass(const TVegetationStep& s);
    void GrowRoots();
    bool IsWaterlogged(const TVegetationStep& s) const;
    bool IsMature() const { return heat_unit_index >= 1.0; }
    void Harvest(const TVegetationStep& s);
    void KillCrop(const TVegetationStep& s);
    void EndCrop(const TVegetationStep& s);
    void CalculateResidue_BR(const TVegetationStep& s);
    void CalculateResidueByDays();

    // ---- State --------------------------------------------------------------
    // (PreviousDayLength is the length of the last day grown by intercepted
    // light; a later day grown by green cover waits in m_unaskedLengthDay.)
    double LAICurveY1active = 0.0, LAICurveY2active = 0.0, AccumulatedDegreeDays = 0.0, heat_unit_index = 0.0,
           PreviousLaiFraction = 0.0, MaxLaiReached = 0.0, PreviousDayLength = 0.0;
    bool FirstGrowthDay = false;
    double ResidueDecayFactor = 0.0;
    int ResidueFallowDays = 0; // fallow days counted by the residue-by-days option

    // The planting window in the year of Today, as TEngineFields::IsDateInWindow
    // sees it, worked out once a year: a fallow day asks whether today and
    // the last sowing lie in it. Public for tests.
    struct TWindowInYear
    {
        double newYear = -1.0e300; // the year's 1 January (no year yet)
        int startMonth = 0, startDay = 0, endMonth = 0, endDay = 0;
        bool exists = false; // both ends exist in the year
        double start = 0.0, end = 0.0, endOfYear = 0.0;
    };
    bool IsInPlantingWindowOfYear(const TEngineFields& e, double date);

private:
    TWindowInYear m_window;
    // The temperature index of a mean temperature, remembered by the
    // temperature's bits for the base and optimum temperatures it was worked
    // out with: a climate record's temperatures (to a tenth of a degree) take
    // the same few hundred values year after year, and a hit leaves out a
    // division and a sine. Each slot holds a temperature and its index; a
    // NaN's index is 1 whatever the base and optimum, which makes every
    // slot right at first and after a change of them. The slots go in
    // pairs, and a temperature may sit in either of its pair: two of a
    // season's temperatures that fall on one place would otherwise push each
    // other out every year.
    double TemperatureIndexOf(double meanTemp);
    static constexpr std::uint64_t kNaNBits = 0x7FF8000000000000ull;
    struct TIndexSlot
    {
        std::uint64_t meanTempBits = kNaNBits;
        double index = 1.0;
    };
    std::array<TIndexSlot, 512> m_temperatureIndices{};
    std::uint64_t m_indexBaseBits = 0, m_indexOptBits = 0;
    // The day length of a day of the year at a latitude as given (0 and
    // -99.9 are not given), through the day lengths below.
    double DayLengthOn(const TVegetationStep& s, int dayOfYear, double latitude);
    double ComputeDayLength(const TVegetationStep& s, int dayOfYear, double latitude);
    // The day of the year and the latitude of the last day of growth when it
    // grew by its green cover, whose length the growth by intercepted light
    // takes as the day before's when it comes next (day 0: none). A day
    // length depends on nothing else, so it is the length that day had.
    int m_unaskedLengthDay = 0;
    double m_unaskedLengthLatitude = 0.0;
    // Day lengths by day of the year for one latitude (-1 = not yet computed).
    std::array<double, 367> m_dayLengths{};
    double m_dayLengthLatitude = 1.0e300;
};

} // namespace qy
