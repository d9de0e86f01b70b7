// The output object's report tree: the summary nodes of a run, the per-crop
// and per-pesticide holders, and their values filled from the engine's
// summary table.

#include "VeldranOutputObject.h"

#include "engine/VegetationObjects.h"
#include "engine/VeldranSimulation.h"
#include "engine/PesticideObject.h"
#include "engine/SummaryTable.h"
#include "core/Toolbox.h"
#include "registry/ParameterRegistry.h"

#include <algorithm>

namespace qy {

// ---- Summary holders ----------------------------------------------------------------------

TVegSummaryParameters::TVegSummaryParameters(TVeldranInputModule* inputModule,
                                             TCustomContainerTreeObject* group)
    : InputModule(inputModule)
{
    Caption = CreateCaptionTreeObject(group, QStringLiteral("Crop Summary"), QStringLiteral("CropSummary"));
    TCropOutputToolboxes& d = inputModule->CropOutputs;
    CropsPlanted = CreateOptValueTreeObject<int>(Caption.get(), d.CropsPlanted.get());
    CropsHarvest = CreateOptValueTreeObject<int>(Caption.get(), d.CropsHarvest.get());
    CropsKickedBucket = CreateOptValueTreeObject<int>(Caption.get(), d.CropsKickedBucket.get());
    AvgYieldPerHarv = CreateOptValueTreeObject<double>(Caption.get(), d.AvgYieldPerHarv.get());
    AvgYieldPerPlant = CreateOptValueTreeObject<double>(Caption.get(), d.AvgYieldPerPlant.get());
    AvgYieldPerYear = CreateOptValueTreeObject<double>(Caption.get(), d.AvgYieldPerYear.get());
    YieldDivTrans = CreateOptValueTreeObject<double>(Caption.get(), d.YieldDivTrans.get());
    ResidueCovDivTrans = CreateOptValueTreeObject<double>(Caption.get(), d.ResidueCovDivTrans.get());
}

TVegSummaryParameters::~TVegSummaryParameters()
{
    // Values first, then their caption node (which leaves the tree).
    ResidueCovDivTrans.Release();
    YieldDivTrans.Release();
    AvgYieldPerYear.Release();
    AvgYieldPerPlant.Release();
    AvgYieldPerHarv.Release();
    CropsKickedBucket.Release();
    CropsHarvest.Release();
    CropsPlanted.Release();
    Caption.Release();
}

TPesticideSummaryParameters::TPesticideSummaryParameters(TVeldranInputModule* inputModule,
                                                         TCustomContainerTreeObject* group)
    : TCustomContainerTreeObject(group, QString(), QString()), InputModule(inputModule)
{
    Caption = CreateCaptionTreeObject(group, QStringLiteral("Pesticide Summary"),
                                      QStringLiteral("PesticideSummary"));
    TPesticideOutputToolboxes& d = inputModule->PesticideOutputs;
    TCaptionTreeObject* c = Caption.get();
    PestApplic = CreateOptValueTreeObject<int>(c, d.PestApplic.get());
    ProductApplic = CreateOptValueTreeObject<double>(c, d.ProductApplic.get());
    AvgBoundPestConcInRunoff = CreateOptValueTreeObject<double>(c, d.AvgBoundPestConcInRunoff.get());
    AvgUnboundPestConcInRunoff = CreateOptValueTreeObject<double>(c, d.AvgUnboundPestConcInRunoff.get());
    AvgCombinedPestConcInRunoff = CreateOptValueTreeObject<double>(c, d.AvgCombinedPestConcInRunoff.get());
    AvgPestLoadWat = CreateOptValueTreeObject<double>(c, d.AvgPestLoadWat.get());
    AvgPestLoadSed = CreateOptValueTreeObject<double>(c, d.AvgPestLoadSed.get());
    AvgPestLoadTot = CreateOptValueTreeObject<double>(c, d.AvgPestLoadTot.get());
    LossAppRatio = CreateOptValueTreeObject<double>(c, d.LossAppRatio.get());
    DaysCrit1 = CreateOptValueTreeObject<double>(c, d.DaysCrit1.get());
    DaysCrit2 = CreateOptValueTreeObject<double>(c, d.DaysCrit2.get());
    DaysCrit3 = CreateOptValueTreeObject<double>(c, d.DaysCrit3.get());
    DaysCrit4 = CreateOptValueTreeObject<double>(c, d.DaysCrit4.get());
    PestEMC = CreateOptValueTreeObject<double>(c, d.PestEMC.get());
}

TPesticideSummaryParameters::~TPesticideSummaryParameters()
{
    PestEMC.Release();
    DaysCrit4.Release();
    DaysCrit3.Release();
    DaysCrit2.Release();
    DaysCrit1.Release();
    LossAppRatio.Release();
    AvgPestLoadTot.Release();
    AvgPestLoadSed.Release();
    AvgPestLoadWat.Release();
    AvgCombinedPestConcInRunoff.Release();
    AvgUnboundPestConcInRunoff.Release();
    AvgBoundPestConcInRunoff.Release();
    ProductApplic.Release();
    PestApplic.Release();
    Caption.Release();
}

// ---- Report tree -----------------------------------------------------------------------------------

TOptValueTreeObject<double>* TVeldranOutputObject::AddValue(TCustomContainerTreeObject* group,
                                                            TOutputParameterToolbox* d)
{
    m_reportValues.push_back(CreateOptValueTreeObject<double>(group, d));
    return m_reportValues.back().get();
}

void TVeldranOutputObject::WriteSummaries(const TVELDRANSimulation& e)
{
    // The run's tables are kept even when the report tree is not built.
    MonthlyRainfall = e.AvgMonthlyRainfall;
    MonthlySoilEvaporation = e.AvgMonthlySoilEvap;
    MonthlyTranspiration = e.AvgMonthlyTranspiration;
    MonthlyRunoff = e.AvgMonthlyRunoff;
    MonthlyDrainage = e.AvgMonthlyDrainage;
    const std::size_t layers = static_cast<std::size_t>(std::max(e.LayerCount, 0));
    LayerDrainUpperLimit.assign(layers, 0.0);
    LayerAirDryLimit.assign(layers, 0.0);
    LayerSaturationLimit.assign(layers, 0.0);
    LayerKsat.assign(layers, 0.0);
    for (std::size_t i = 0; i < layers && i < e.ksat.size(); ++i) {
        LayerDrainUpperLimit[i] = e.DrainUpperLimit_rel_wp[i];
        LayerAirDryLimit[i] = -e.AirDryLimit_rel_wp[i];
        LayerSaturationLimit[i] = e.SaturationLimit_rel_wp[i];
        LayerKsat[i] = e.ksat[i];
    }
    CropPotMaxLai.assign(static_cast<std::size_t>(e.VegetationCount()), kEngineMissing);
    for (int i = 0; i < e.VegetationCount(); ++i)
        if (auto* lai = dynamic_cast<const TVELDRAN_LAI_VegObject*>(e.GetVegetation(i)))
            CropPotMaxLai[static_cast<std::size_t>(i)] = lai->PotMaxLai;
    SetVolumeBalanceError(e.VolumeBalanceError);

    if (!m_reportTreeBuilt || !GetPesticideSummaries())
        return;
    // Every value node shows its key's summary from the one table that the
    // batch summary reads too.
    for (const auto& node : m_reportValues) {
        const TCustomToolbox* d = node->GetToolbox();
        if (!d)
            continue;
        const QByteArray key = d->GetKey().toLatin1();
        node->SetValue(SummaryValue(e, std::string_view(key.constData(), static_cast<std::size_t>(key.size()))));
    }
    WriteNutrientSummaries(e);

    SetCropSummaryCount(e.VegetationCount());
    for (int i = 0; i < CropSummaryCount() && i < e.VegetationCount(); ++i) {
        const TCustomVELDRANVegObject& v = *e.GetVegetation(i);
        TVegSummaryParameters& s = *m_cropSummaries[static_cast<std::size_t>(i)];
        s.Caption->SetName(v.CropName.empty() ? QStringLiteral("Crop ") + QString::number(i + 1)
                                              : QString::fromStdString(v.CropName));
        auto crop = [&e, i](const char* key) { return SummaryValue(e, key, i); };
        s.CropsPlanted->SetValue(static_cast<int>(crop("CropsPlanted")));
        s.CropsHarvest->SetValue(static_cast<int>(crop("CropsHarvest")));
        s.CropsKickedBucket->SetValue(static_cast<int>(crop("CropsKickedBucket")));
        s.AvgYieldPerHarv->SetValue(crop("AvgYieldPerHarv"));
        s.AvgYieldPerPlant->SetValue(crop("AvgYieldPerPlant"));
        s.AvgYieldPerYear->SetValue(crop("AvgYieldPerYear"));
        s.YieldDivTrans->SetValue(crop("YieldDivTrans"));
        s.ResidueCovDivTrans->SetValue(crop("ResidueCovDivTrans"));
    }
    SetPesticideSummaryCount(e.PesticideCount());
    for (int i = 0; i < PesticideSummaryCount() && i < e.PesticideCount(); ++i) {
        TPesticideSummaryParameters& s = *m_pesticideSummaries[static_cast<std::size_t>(i)];
        auto pesticide = [&e, i](const char* key) { return SummaryValue(e, key, i); };
        s.PestApplic->SetValue(static_cast<int>(pesticide("PestApplic")));
        for (auto [node, key] : {std::pair{&s.ProductApplic, "ProductApplic"},
                                 {&s.AvgBoundPestConcInRunoff, "AvgBoundPestConcInRunoff"},
                                 {&s.AvgUnboundPestConcInRunoff, "AvgUnboundPestConcInRunoff"},
                                 {&s.AvgCombinedPestConcInRunoff, "AvgCombinedPestConcInRunoff"},
                                 {&s.AvgPestLoadWat, "AvgPestLoadWat"},
                                 {&s.AvgPestLoadSed, "AvgPestLoadSed"},
                                 {&s.AvgPestLoadTot, "AvgPestLoadTot"},
                                 {&s.LossAppRatio, "LossAppRatio"},
                                 {&s.DaysCrit1, "DaysCrit1"},
                                 {&s.DaysCrit2, "DaysCrit2"},
                                 {&s.DaysCrit3, "DaysCrit3"},
                                 {&s.DaysCrit4, "DaysCrit4"},
                                 {&s.PestEMC, "PestEMC"}})
            (*node)->SetValue(pesticide(key));
    }
}

void TVeldranOutputObject::WriteNutrientSummaries(const TVELDRANSimulation& e)
{
    MonthlyN03NStoreTopLayer = e.MonthlyN03NStoreTopLayer;
    MonthlyN03NStoreBotLayer = e.MonthlyN03NStoreBotLayer;
    MonthlyTotalNStoreTopLayer = e.MonthlyTotalNStoreTopLayer;
    MonthlyN03NLoadRunoff = e.MonthlyN03NLoadRunoff;
    MonthlyN03NLoadLeaching = e.MonthlyN03NLoadLeaching;
    MonthlyParticulateNRunoff = e.MonthlyParticulateNRunoff;
    MonthlyDrainageN03Period = e.MonthlyDrainageN03Period;
    MonthlyRunoffN03Period = e.MonthlyRunoffN03Period;
    MonthlySoluteLeachingLoad = e.MonthlySoluteLeachingLoad;
    MonthlySoluteLoadSoil = e.MonthlySoluteLoadSoil;
}

void TVeldranOutputObject::CreateReportTree()
{
    if (m_reportTreeBuilt)
        return;
    m_reportTreeBuilt = true;
    static const char* const kGroups[10][2] = {
        {"AnnualWaterBalanceSummary", "Annual Water Balance Summary"},
        {"CropWaterBalanceSummary", "In-Crop Water Balance Summary"},
        {"FallowWaterBalanceSummary", "In-Fallow Water Balance Summary"},
        {"RingTankSummary", "Annual Rank Tank Summary"},
        {"CropSummaries", "Crop Summary"},
        {"PesticideSummaries", "Pesticide Summaries"},
        {"PhosphorusSummary", "Phosphorus Summaries"},
        {"NitrateSummary", "Nitrate Summary"},
        {"SoluteSummary", "Solute Summary"},
        {"SoilSummary", "Soil Summary"}};
    m_reportRoot = CreateAnchorTreeObject(nullptr, QStringLiteral("Report"), QStringLiteral("Report"));
    for (int g = 0; g < 10; ++g)
        m_reportGroups[static_cast<std::size_t>(g)] = CreateCaptionTreeObject(
            m_reportRoot.get(), QString::fromLatin1(kGroups[g][1]), QString::fromLatin1(kGroups[g][0]));
    auto chart = [this](TCustomContainerTreeObject* group, const char* caption, const char* key) {
        m_chartNodes.push_back(
            CreateFileTreeObject(group, QString::fromLatin1(caption), QString::fromLatin1(key)));
    };
    TWaterBalanceOutputToolboxes& w = m_inputModule->WaterBalanceOutputs;
    TCaptionTreeObject* annual = GetAnnualWaterBalanceSummary();
    TCaptionTreeObject* crop = GetCropWaterBalanceSummary();
    TCaptionTreeObject* fallow = GetFallowWaterBalanceSummary();
    chart(annual, "PieChart", "PieChart");
    for (auto* d :
         {&w.Rainfall, &w.Irrigation, &w.Runoff, &w.SoilEvap, &w.Transpiration, &w.EvapoTrans, &w.Drainage,
          &w.LateralFlow, &w.Overflow, &w.RunoffAsPercentOfInflow, &w.EvaporationAsPercentOfInflow,
          &w.TranspirationAsPercentOfInflow, &w.DrainageAsPercentOfInflow,
          &w.PotentialEvaporationAsPercentOfInflow, &w.SoilErosion, &w.OffSiteSedimentDelivery})
        AddValue(annual, d->get());
    chart(crop, "PieChart", "CropPieChart");
    for (auto* d : {&w.CropRainfall, &w.CropIrrigation, &w.CropRunoff, &w.CropSoilEvap, &w.CropTranspiration,
                    &w.CropEvapoTrans, &w.CropDrainage, &w.CropLateralFlow, &w.CropOverflow,
                    &w.CropSoilErosion, &w.CropOffSiteSedDel})
        AddValue(crop, d->get());
    chart(fallow, "PieChart", "FallowPieChart");
    for (auto* d : {&w.FallowRainfall, &w.FallowRunoff, &w.FallowSoilEvap, &w.FallowDrainage,
                    &w.FallowSoilErosion, &w.FallowOffSiteSedDel, &w.HalvornErosionIndex})
        AddValue(fallow, d->get());
    chart(annual, "StatsChart1", "StatsChart1");
    chart(annual, "StatsChart2", "StatsChart2");
    for (auto* d : {&w.AnnualAverageCover, &w.FallowDaysGreater50pcCov, &w.CovOnDayBeforePlanting,
                    &w.AvgFallowEfficiency})
        AddValue(fallow, d->get());
    AddValue(annual, w.AvgSedConcInRunoff.get());
    AddValue(fallow, w.SedimentEMCBeforeDelivery.get());
    AddValue(fallow, w.SedimentEMCAfterDelivery.get());
    TIrrigationOutputToolboxes& r = m_inputModule->IrrigationOutputs;
    for (auto* d : {&r.OutflowIrrigationML_yr, &r.OutflowIrrigationDeliveredML_yr, &r.OutflowEvaporationML_yr,
                    &r.OutflowSeepageML_yr, &r.OutflowOverflowML_yr, &r.InflowRunoffML_yr,
                    &r.InflowRainfallML_yr, &r.InflowAdditionalML_yr, &r.EffectiveInflowAdditionalML_yr,
                    &r.AverageStorageLevel, &r.PropDaysOverflow, &r.PropYearsOverflow})
        AddValue(GetRingTankSummary(), d->get());
    chart(GetCropSummaries(), "StatsChart1", "StatsChart1");
    TPhosphorusOutputToolboxes& p = m_inputModule->PhosphorusOutputs;
    for (auto* d :
         {&p.ParticPConc, &p.DissolvedPConc, &p.BioParticPConc, &p.BioPConc, &p.Phos_Conc_Total_mg_per_L,
          &p.ParticPExport, &p.DissolvePExport, &p.BioParticPExport, &p.BioExport, &p.TotExport, &p.PhosEMC})
        AddValue(GetPhosphorusSummary(), d->get());
    TNitrateOutputToolboxes& n = m_inputModule->NitrateOutputs;
    for (auto* d : {&n.Annual_N03_N_Store_TopLayer_kg_per_ha, &n.Annual_N03_N_Store_BotLayer_kg_per_ha,
                    &n.Annual_TotalN_Store_TopLayer_kg_per_ha, &n.Annual_N03_N_Load_Leaching_kg_per_ha,
                    &n.Annual_N03_N_Load_Runoff_kg_per_ha, &n.Annual_Particulate_N_Runoff_kg_per_ha,
                    &n.Annual_Drainage_N03Period, &n.Annual_Runoff_N03Period})
        AddValue(GetNitrateSummary(), d->get());
    TSoluteOutputToolboxes& s = m_inputModule->SoluteOutputs;
    for (auto* d :
         {&s.Solute_Load_Soil_kg_per_ha, &s.Solute_Export_Leach_kg_per_ha, &s.Solute_Conc_Leach_mg_per_L})
        AddValue(GetSoluteSummary(), d->get());
}

TCustomTreeObject* TVeldranOutputObject::GetReportValue(const QString& key) const
{
    for (const auto& v : m_reportValues)
        if (v->GetToolbox() && v->GetToolbox()->GetKey() == key)
            return v.get();
    return nullptr;
}

std::optional<double> TVeldranOutputObject::GetAllCropsYield(const QString& key) const
{
    const bool perYear = key == QLatin1String("AvgYieldPerYear");
    if (!perYear && key != QLatin1String("AvgYieldPerPlant"))
        return std::nullopt;
    double perYearSum = 0.0, yieldSum = 0.0;
    int planted = 0;
    for (const TVegSummaryParameters* s : m_cropSummaries) {
        if (!s)
            continue;
        const int n = s->CropsPlanted->GetValue();
        if (n <= 0)
            continue;
        planted += n;
        perYearSum += s->AvgYieldPerYear->GetValue();
        yieldSum += s->AvgYieldPerPlant->GetValue() * n;
    }
    if (planted == 0)
        return std::nullopt;
    return perYear ? perYearSum : yieldSum / planted;
}

TCustomTreeObject* TVeldranOutputObject::FindReportObject(const TCustomToolbox* descriptor) const
{
    if (!m_reportTreeBuilt || !descriptor)
        return nullptr;
    for (int g : {0, 1, 2, 4, 5, 6, 7, 8}) {
        TCaptionTreeObject* group = m_reportGroups[static_cast<std::size_t>(g)].get();
        for (TCustomTreeObject* child : group->GetChildList()) {
            if (auto* d = dynamic_cast<TOptValueTreeObject<double>*>(child);
                d && d->GetToolbox() == descriptor)
                return d;
            if (auto* i = dynamic_cast<TOptValueTreeObject<int>*>(child); i && i->GetToolbox() == descriptor)
                return i;
        }
    }
    return nullptr;
}

} // namespace qy
