/*
 * Fills soil, crop and pesticide templates with fixed values, and creates them ready for use in a
 * test project. Each Make function constructs a template in the matching folder of the project,
 * names it, passes it to its Fill function and returns it. A Fill function writes the inputs first
 * and refreshes what depends on them last, so a new value belongs above those closing calls. The
 * project's type is a template parameter: a class with soils, crops and pesticides members that
 * the constructors accept will do.
 */
#pragma once
// Complete test templates: a three-layer clay loam, a maize-like LAI crop
// sown in a window in spring and a herbicide sprayed after each sowing.

#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/SoilDataTemplate.h"

#include <utility>

namespace qy::test {

// Only the depth differs between the three layers. The four water contents must keep their order,
// air dry 8, wilting point 18, field capacity 34 and saturation 44, for the soil to make physical
// sense.
inline void FillSoil(TSoilDataTemplate* s)
{
    // One depth for each layer, rising downwards. The loop bound of 3 has to match the length of
    // this array.
    const double depth[] = {150, 600, 1200};
    for (int i = 0; i < 3; ++i) {
        s->GetLayerDepthNode()->SetDisplayElement(i, depth[i]);
        s->GetInSituAirDryMoistNode()->SetDisplayElement(i, 8);
        s->GetWiltingPointNode()->SetDisplayElement(i, 18);
        s->GetFieldCapacityNode()->SetDisplayElement(i, 34);
        s->GetSatWaterContNode()->SetDisplayElement(i, 44);
        s->GetMaxDailyDrainRateNode()->SetDisplayElement(i, 30);
        s->GetBulkDensityNode()->SetDisplayElement(i, 1.4);
    }
    // Each node is paired with its value so that one loop can set them all. The pairs are copied
    // in the loop, but the copied pointer still leads to the template's own node.
    const std::pair<TOptValueTreeObject<double>*, double> values[] = {{s->GetStage2SoilEvap_ConaNode(), 3.5},
                                                                      {s->GetStage1SoilEvap_UNode(), 6},
                                                                      {s->GetRunoffCurveNumberNode(), 75},
                                                                      {s->GetRedInCNAtFullCoverNode(), 15},
                                                                      {s->GetMaxRedInCNDueToTillNode(), 0},
                                                                      {s->GetRainToRemoveRoughNode(), 100},
                                                                      {s->GetUSLE_KNode(), 0.3},
                                                                      {s->GetUSLE_PNode(), 1},
                                                                      {s->GetFieldSlopeNode(), 3},
                                                                      {s->GetSlopeLengthNode(), 60},
                                                                      {s->GetRillRatioNode(), 1},
                                                                      {s->GetSedDelivRatioNode(), 0.1},
                                                                      {s->GetMaxInfiltIntoCracksNode(), 0}};
    for (auto [node, v] : values)
        node->SetValue(v);
    s->GetSoilCrackNode()->SetSelectedIndex(0);
    s->GetSoilCrackNode()->SetStored(true);
    // Must follow the layer loop, because it derives its values from the layers; a depth or water
    // content changed after this call would leave them out of date.
    s->CalculateDerivedLayerValues();
    s->UpdateParameterLists();
}

// The leaf area curve is given by two points: 5% of the maximum at 15% of the season, and 95% at
// 50%. With a maximum of 4.5 these are 0.225 and 4.275. Both points come before 0.6 of the season,
// where the maximum is set, so the curve keeps rising up to it.
inline void FillCrop(TLAIVegDataTemplate* c)
{
    const std::pair<TOptValueTreeObject<double>*, double> values[] = {
        {c->GetPotMaxLaiNode(), 4.5},
        {c->GetPropGrowSeaForMaxLaiNode(), 0.6},
        {c->GetPercentOfMaxLai1Node(), 5},
        {c->GetPercentOfGrowSeason1Node(), 15},
        {c->GetPercentOfMaxLai2Node(), 95},
        {c->GetPercentOfGrowSeason2Node(), 50},
        {c->GetDegreeDaysPlantToHarvestNode(), 1500},
        {c->GetSenesenceCoefNode(), 1},
        {c->GetRadUseEfficNode(), 1.6},
        {c->GetHarvestIndexNode(), 0.45},
        {c->GetBaseTempNode(), 8},
        {c->GetOptTempNode(), 30},
        {c->GetMaxRootDepthNode(), 1100},
        {c->GetDailyRootGrowthNode(), 20},
        {c->GetWatStressForDeathNode(), 0.1},
        {c->GetDaysOfStressToDeathNode(), 30},
        {c->GetMaxResidueLossNode(), 2},
        {c->GetBiomassAtFullCoverNode(), 5000},
        {c->GetPropGGDEndNode(), 80}};
    for (auto [node, v] : values)
        node->SetValue(v);
    c->GetPlantingFormatNode()->SetSelectedIndex(0);
    c->GetPlantingFormatNode()->SetStored(true);
    // The sowing window runs from 1 May to 15 June, 46 days with both ends counted. Day and month
    // are separate settings, so a changed date needs both calls looked at.
    c->GetStartPlantWindowNode()->SetDay(1);
    c->GetStartPlantWindowNode()->SetMonth(5);
    c->GetEndPlantWindowNode()->SetDay(15);
    c->GetEndPlantWindowNode()->SetMonth(6);
    c->GetForcePlantingNode()->SetSelectedIndex(1);
    // No choice is made here: both menus keep the one they were constructed with, and only their
    // stored flag is set.
    for (TBooleanMenuTreeObject* b : {c->GetRatoonCropNode(), c->GetWaterloggingNode()})
        b->SetStored(true);
    c->UpdateParameterLists();
}

// Sprayed above the canopy 10 days after each sowing and every 20 days after.
inline void FillPesticide(TPesticideDataTemplate* p)
{
    // The index is a position in the menu, counted from 0, so it has to follow any change in the
    // order of the entries. The two trigger days below are counted under this timing.
    p->GetPestApplicationTimingNode()->SetSelectedIndex(5); // "DAS Crop 1"
    p->GetPestApplicationPositionNode()->SetSelectedIndex(0);
    // With 10 here and 20 for the later sprays, a crop is sprayed 10, 30, 50 and so on days after
    // sowing. For a sowing on 1 May that means 11 May, 31 May and 20 June.
    p->GetTriggerDaysFirstNode()->SetValue(10);
    p->GetTriggerDaysSubsequentNode()->SetValue(20);
    p->GetMixLayerThicknessNode()->SetValue(25);
    // The first spray uses a product rate of 2 and the later ones 1. The concentration of 500
    // holds for both, so a later spray carries half the active ingredient of the first.
    const std::pair<TOptValueTreeObject<double>*, double> values[] = {
        {p->GetProductRateNode(), 2},
        {p->GetSubsequentProductRateNode(), 1},
        {p->GetHalfLifeVegNode(), 5},
        {p->GetRefTempHalfLifeVegNode(), 20},
        {p->GetHalfLifeStubbleNode(), 10},
        {p->GetRefTempHalfLifeStubbleNode(), 20},
        {p->GetHalfLifeNode(), 60},
        {p->GetRefTempHalfLifeSoilNode(), 20},
        {p->GetDegradationActivationEnergyNode(), 55000},
        {p->GetBandSprayingNode(), 100},
        {p->GetConcActiveIngredNode(), 500},
        {p->GetPestEfficiencyNode(), 90},
        {p->GetSorptionCoefficientNode(), 2},
        {p->GetExtractCoefficientNode(), 0.3},
        {p->GetCoverWashoffFractionNode(), 0.5},
        {p->GetCritPestConcNode(), 1}};
    for (auto [node, v] : values)
        node->SetValue(v);
    // Comes after the timing and position are chosen and before the lists are refreshed; the soil
    // and the crop have no such step.
    p->UpdateParameterVisibility();
    p->UpdateParameterLists();
}

// The batch tests' "Clay Loam" soil and "Maize" crop in a test project's folders.
template <class Project> TSoilDataTemplate* MakeBatchSoil(Project& project)
{
    // The template is constructed with the project and its soils folder. The caller gets a plain
    // pointer, and nothing here deletes the object.
    auto* s = new TSoilDataTemplate(&project, project.soils);
    s->SetName(QStringLiteral("Clay Loam"));
    FillSoil(s);
    return s;
}

template <class Project> TLAIVegDataTemplate* MakeBatchCrop(Project& project)
{
    auto* c = new TLAIVegDataTemplate(&project, project.crops);
    c->SetName(QStringLiteral("Maize"));
    FillCrop(c);
    return c;
}

// The spray dates count from the sowing of crop 1, so this template needs a sown crop beside it,
// such as the one from MakeBatchCrop.
template <class Project> TPesticideDataTemplate* MakeBatchPesticide(Project& project)
{
    auto* p = new TPesticideDataTemplate(&project, project.pesticides);
    p->SetName(QStringLiteral("Atrazine"));
    FillPesticide(p);
    return p;
}

} // namespace qy::test
