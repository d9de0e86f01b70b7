#include "templates/LAIVegDataTemplate.h"

#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"

namespace qy {

namespace {
bool IsYes(const TBooleanMenuTreeObject* node)
{
    return node->GetState();
}
} // namespace

TLAIVegDataTemplate::TLAIVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TVegetationDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("LAIVegDataTemplate");
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A vegetation template needs the parameter registry");
    TVegetationToolboxes& v = reg->Vegetation;
    TPlantingToolboxes& p = reg->Planting;
    auto real = [](TCustomContainerTreeObject* parent, TCustomToolbox* d) {
        return CreateOptValueTreeObject<double>(parent, d);
    };
    auto integer = [](TCustomContainerTreeObject* parent, TCustomToolbox* d) {
        return CreateOptValueTreeObject<int>(parent, d);
    };
    m_PotMaxLai = real(this, v.PotMaxLai.get());
    m_PropGrowSeaForMaxLai = real(this, v.PropGrowSeaForMaxLai.get());
    m_PercentOfMaxLai1 = real(this, v.PercentOfMaxLai1.get());
    m_PercentOfGrowSeason1 = real(this, v.PercentOfGrowSeason1.get());
    m_PercentOfMaxLai2 = real(this, v.PercentOfMaxLai2.get());
    m_PercentOfGrowSeason2 = real(this, v.PercentOfGrowSeason2.get());
    m_SWPropForNoStress = real(this, v.SWPropForNoStress.get());
    m_SWPropForNoStress->SetValue(0.3);
    m_DegreeDaysPlantToHarvest = real(this, v.DegreeDaysPlantToHarvest.get());
    m_SenesenceCoef = real(this, v.SenesenceCoef.get());
    m_RadUseEffic = real(this, v.RadUseEffic.get());
    m_HarvestIndex = real(this, v.HarvestIndex.get());
    m_BaseTemp = real(this, v.BaseTemp.get());
    m_OptTemp = real(this, v.OptTemp.get());
    m_MaxRootDepth = real(this, v.MaxRootDepth.get());
    m_DailyRootGrowth = real(this, v.DailyRootGrowth.get());
    m_WatStressForDeath = real(this, v.WatStressForDeath.get());
    m_DaysOfStressToDeath = real(this, v.DaysOfStressToDeath.get());
    m_MaxResidueLoss = real(this, v.MaxResidueLoss.get());
    m_BiomassAtFullCover = real(this, v.BiomassAtFullCover.get());
    m_PropGGDEnd = real(this, v.PropGGDEnd.get());
    m_PropGGDEnd->SetDefaultValue(80);

    m_PlantingFormat = CreateOptionsMenuTreeObject(this, p.PlantingFormat.get());
    m_PlantingFormat->SetImageIndex(2);
    m_PlantingFormat->SetExpanded(true);
    TOptionsMenuTreeObject* format = m_PlantingFormat.get();
    m_StartPlantWindow = CreateDayMonthTreeObject(format, p.StartPlantWindow.get());
    m_EndPlantWindow = CreateDayMonthTreeObject(format, p.EndPlantWindow.get());
    m_PlantDate = CreateDayMonthTreeObject(format, p.PlantDate.get());
    m_ForcePlanting = CreateBooleanMenuTreeObject(format, p.ForcePlanting.get());
    m_ForcePlanting->SetImageIndex(2);
    m_MultiPlantInWindow = CreateBooleanMenuTreeObject(format, p.MultiPlantInWindow.get());
    m_MultiPlantInWindow->SetImageIndex(2);
    m_RotationOptions = CreateOptionsMenuTreeObject(format, p.RotationOptions.get());
    m_RotationOptions->SetImageIndex(2);
    m_RotationOptions->SetExpanded(true);
    m_MinContinuousRotations = integer(m_RotationOptions.get(), p.MinContinuousRotations.get());
    m_MaxContinuousRotations = integer(m_RotationOptions.get(), p.MaxContinuousRotations.get());
    m_MinYearsBetweenSowing = integer(m_RotationOptions.get(), p.MinYearsBetweenSowing.get());
    m_MinYearsBetweenSowing->SetValue(0);
    m_PlantingDates = CreateDateArrayTreeObject(format, p.PlantingDates.get());
    m_FallowSwitch = CreateBooleanMenuTreeObject(format, p.FallowSwitch.get());
    m_FallowSwitch->SetImageIndex(2);
    m_FallowSwitch->SetExpanded(true);
    m_MinFallowLength = integer(m_FallowSwitch.get(), p.MinFallowLength.get());
    m_RainfallSwitch = CreateBooleanMenuTreeObject(format, p.RainfallSwitch.get());
    m_RainfallSwitch->SetImageIndex(2);
    m_RainfallSwitch->SetExpanded(true);
    m_PlantingRain = real(m_RainfallSwitch.get(), p.PlantingRain.get());
    m_DaysToTotalRain = integer(m_RainfallSwitch.get(), p.DaysToTotalRain.get());
    m_SowingDelay = integer(m_RainfallSwitch.get(), p.SowingDelay.get());
    m_SowingDelay->SetValue(0);
    m_SoilWaterSwitch = CreateBooleanMenuTreeObject(format, p.SoilWaterSwitch.get());
    m_SoilWaterSwitch->SetImageIndex(2);
    m_SoilWaterSwitch->SetExpanded(true);
    m_MinSoilWaterRatio = real(m_SoilWaterSwitch.get(), p.MinSoilWaterRatio.get());
    m_MaxSoilWaterRatio = real(m_SoilWaterSwitch.get(), p.MaxSoilWaterRatio.get());
    m_AvailSWAtPlanting = real(m_SoilWaterSwitch.get(), p.AvailSWAtPlanting.get());
    m_SoilDepthToSumPlantingSW = real(m_SoilWaterSwitch.get(), p.SoilDepthToSumPlantingSW.get());
    m_RatoonCrop = CreateBooleanMenuTreeObject(format, p.RatoonCrop.get());
    m_RatoonCrop->SetImageIndex(2);
    m_RatoonCrop->SetExpanded(true);
    m_RatoonCount = integer(m_RatoonCrop.get(), p.RatoonCount.get());
    m_RatoonScaleFactor = real(m_RatoonCrop.get(), p.RatoonScaleFactor.get());
    m_Waterlogging = CreateBooleanMenuTreeObject(this, v.Waterlogging.get());
    m_WaterLoggingFactor1 = real(m_Waterlogging.get(), v.WaterLoggingFactor1.get());
    m_WaterLoggingFactor1->SetValue(1);
    m_WaterLoggingFactor2 = real(m_Waterlogging.get(), v.WaterLoggingFactor2.get());
    m_WaterLoggingFactor2->SetValue(1);

    const TNodeHandler visibility = [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); };
    m_PlantingFormat->SetOnChange(visibility);
    m_RatoonCrop->SetOnChange(visibility);
    m_Waterlogging->SetOnChange(visibility);
    RegisterChangeHandlers();
    m_kindImageIndex = 4;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TLAIVegDataTemplate::~TLAIVegDataTemplate() = default;

QString TLAIVegDataTemplate::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name.isEmpty() ? QStringLiteral("Unknown LAI Model Template") : m_name;
    return {};
}

void TLAIVegDataTemplate::UpdateParameterLists()
{
    TVegetationDataTemplate::UpdateParameterLists();
    using TNodes = std::vector<TCustomFormatTreeObject*>;
    for (TCustomFormatTreeObject* n :
         TNodes{m_PotMaxLai.get(), m_PropGrowSeaForMaxLai.get(), m_PercentOfMaxLai1.get(),
                m_PercentOfGrowSeason1.get(), m_PercentOfMaxLai2.get()})
        CheckParameter(n);
    if (m_PercentOfGrowSeason1->GetValue() > m_PercentOfGrowSeason2->GetValue())
        m_noDataList.append(
            QStringLiteral("ERROR!!!: Prop Growing Season 1 is GREATER than Prop Growing Season 2"));
    for (TCustomFormatTreeObject* n :
         TNodes{m_PercentOfGrowSeason2.get(), m_SWPropForNoStress.get(), m_DegreeDaysPlantToHarvest.get(),
                m_SenesenceCoef.get(), m_RadUseEffic.get(), m_HarvestIndex.get(), m_BaseTemp.get(),
                m_OptTemp.get(), m_MaxRootDepth.get(), m_DailyRootGrowth.get(), m_WatStressForDeath.get(),
                m_DaysOfStressToDeath.get(), m_MaxResidueLoss.get(), m_BiomassAtFullCover.get(),
                m_PropGGDEnd.get()})
        CheckParameter(n);
    CheckParameter(m_PlantingFormat.get());
    auto rotationGroup = [this] {
        if (m_RotationOptions->GetSelectedIndex() > 0) {
            CheckParameter(m_MinContinuousRotations.get());
            CheckParameter(m_MaxContinuousRotations.get());
            CheckParameter(m_MinYearsBetweenSowing.get());
        }
    };
    switch (m_PlantingFormat->GetSelectedIndex()) {
    case 1:
        CheckParameter(m_PlantDate.get());
        rotationGroup();
        break;
    case 2:
        CheckParameter(m_PlantingDates.get());
        break;
    case 0:
        CheckParameter(m_StartPlantWindow.get());
        CheckParameter(m_EndPlantWindow.get());
        rotationGroup();
        if (IsYes(m_FallowSwitch.get()))
            CheckParameter(m_MinFallowLength.get());
        if (IsYes(m_RainfallSwitch.get())) {
            CheckParameter(m_PlantingRain.get());
            CheckParameter(m_DaysToTotalRain.get());
            CheckParameter(m_SowingDelay.get());
        }
        if (IsYes(m_SoilWaterSwitch.get())) {
            CheckParameter(m_MinSoilWaterRatio.get());
            CheckParameter(m_MaxSoilWaterRatio.get());
            CheckParameter(m_AvailSWAtPlanting.get());
            CheckParameter(m_SoilDepthToSumPlantingSW.get());
        }
        break;
    default:
        break;
    }
    CheckParameter(m_RatoonCrop.get());
    if (IsYes(m_RatoonCrop.get())) {
        CheckParameter(m_RatoonCount.get());
        CheckParameter(m_RatoonScaleFactor.get());
    }
    CheckParameter(m_Waterlogging.get());
    if (IsYes(m_Waterlogging.get())) {
        CheckParameter(m_WaterLoggingFactor1.get());
        CheckParameter(m_WaterLoggingFactor2.get());
    }
}

bool TLAIVegDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool result = TVegetationDataTemplate::LoadXMLTemplate(path);
    if (!m_MinContinuousRotations->GetStored())
        m_MinContinuousRotations->SetValue(1);
    if (!m_MaxContinuousRotations->GetStored())
        m_MaxContinuousRotations->SetValue(999);
    UpdateParameterVisibility();
    UpdateParameterLists();
    SetModified(false);
    return result;
}

void TLAIVegDataTemplate::UpdateParameterVisibility()
{
    const int p = m_PlantingFormat->GetSelectedIndex();
    const bool automatic = p == 0;
    const bool rotation = p != 2 && m_RotationOptions->GetSelectedIndex() > 0;
    auto show = [](TCustomFormatTreeObject* node, bool visible) {
        node->SetVisible(visible);
        node->UpdateVisibility();
    };
    show(m_StartPlantWindow.get(), automatic);
    show(m_EndPlantWindow.get(), automatic);
    show(m_PlantDate.get(), p == 1);
    show(m_ForcePlanting.get(), automatic);
    show(m_MultiPlantInWindow.get(), automatic);
    show(m_RotationOptions.get(), p != 2);
    show(m_MinContinuousRotations.get(), rotation);
    show(m_MaxContinuousRotations.get(), rotation);
    show(m_MinYearsBetweenSowing.get(), rotation);
    show(m_PlantingDates.get(), p == 2);
    show(m_FallowSwitch.get(), automatic);
    show(m_MinFallowLength.get(), automatic && IsYes(m_FallowSwitch.get()));
    show(m_RainfallSwitch.get(), automatic);
    const bool rain = automatic && IsYes(m_RainfallSwitch.get());
    show(m_PlantingRain.get(), rain);
    show(m_DaysToTotalRain.get(), rain);
    show(m_SowingDelay.get(), rain);
    show(m_SoilWaterSwitch.get(), automatic);
    const bool water = automatic && IsYes(m_SoilWaterSwitch.get());
    show(m_MinSoilWaterRatio.get(), water);
    show(m_MaxSoilWaterRatio.get(), water);
    show(m_AvailSWAtPlanting.get(), water);
    show(m_SoilDepthToSumPlantingSW.get(), water);
    show(m_RatoonCount.get(), m_RatoonCrop->GetSelectedIndex() != 0);
    show(m_RatoonScaleFactor.get(), m_RatoonCrop->GetSelectedIndex() != 0);
    show(m_WaterLoggingFactor1.get(), m_Waterlogging->GetSelectedIndex() != 0);
    show(m_WaterLoggingFactor2.get(), m_Waterlogging->GetSelectedIndex() != 0);
}

bool TLAIVegDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    try {
        TCropInputs* crop = inputs.GetVegetation(index, TVegetationModel::LAI, m_name.toStdString());
        if (!crop)
            return false; // no such option, or one of another model: the binding fails
        crop->CropName = m_name.toStdString();
        crop->PotMaxLai = GetDoubleValue(m_PotMaxLai.get(), o);
        crop->PropSeasonForMaxLAI = GetDoubleValue(m_PropGrowSeaForMaxLai.get(), o);
        crop->LAICurveY1 = GetDoubleValue(m_PercentOfMaxLai1.get(), o) * 0.01;
        crop->LAICurveX1 = GetDoubleValue(m_PercentOfGrowSeason1.get(), o) * 0.01;
        crop->LAICurveY2 = GetDoubleValue(m_PercentOfMaxLai2.get(), o) * 0.01;
        crop->LAICurveX2 = GetDoubleValue(m_PercentOfGrowSeason2.get(), o) * 0.01;
        crop->SWPropForNoStress = GetDoubleValue(m_SWPropForNoStress.get(), o);
        crop->DegreeDaysToMaturity = GetDoubleValue(m_DegreeDaysPlantToHarvest.get(), o);
        crop->SenesenceCoef = GetDoubleValue(m_SenesenceCoef.get(), o);
        crop->RadUseEffic = GetDoubleValue(m_RadUseEffic.get(), o);
        crop->HarvestIndex = GetDoubleValue(m_HarvestIndex.get(), o);
        crop->BaseTemp = GetDoubleValue(m_BaseTemp.get(), o);
        crop->OptTemp = GetDoubleValue(m_OptTemp.get(), o);
        crop->MaxRootDepth = GetDoubleValue(m_MaxRootDepth.get(), o);
        crop->DailyRootGrowth = GetDoubleValue(m_DailyRootGrowth.get(), o);
        crop->WatStressForDeath = GetDoubleValue(m_WatStressForDeath.get(), o);
        crop->DaysOfStressToDeath = TruncToInt(GetDoubleValue(m_DaysOfStressToDeath.get(), o));
        crop->PlantingFormat = GetOptionIndex(m_PlantingFormat.get(), o);
        crop->RotationOptions = GetOptionIndex(m_RotationOptions.get(), o);
        crop->StartPlantWindow = {GetDayValue(m_StartPlantWindow.get(), o),
                                  GetMonthValue(m_StartPlantWindow.get(), o)};
        crop->EndPlantWindow = {GetDayValue(m_EndPlantWindow.get(), o),
                                GetMonthValue(m_EndPlantWindow.get(), o)};
        crop->PlantDate = {GetDayValue(m_PlantDate.get(), o), GetMonthValue(m_PlantDate.get(), o)};
        crop->MinFallowLength = GetOptIntValue(m_MinFallowLength.get(), o);
        crop->PlantingRain = GetDoubleValue(m_PlantingRain.get(), o);
        crop->DaysToTotalRain = GetOptIntValue(m_DaysToTotalRain.get(), o);
        crop->SowingDelay = GetOptIntValue(m_SowingDelay.get(), o);
        crop->MinYearsBetweenSowing = GetOptIntValue(m_MinYearsBetweenSowing.get(), o);
        crop->MinSoilWaterRatio = GetDoubleValue(m_MinSoilWaterRatio.get(), o);
        crop->MaxSoilWaterRatio = GetDoubleValue(m_MaxSoilWaterRatio.get(), o);
        crop->AvailSWAtPlanting = GetDoubleValue(m_AvailSWAtPlanting.get(), o);
        crop->SoilDepthToSumPlantingSW = GetDoubleValue(m_SoilDepthToSumPlantingSW.get(), o);
        crop->RatoonCrop = GetBooleanValue(m_RatoonCrop.get(), o);
        crop->FallowSwitch = GetBooleanValue(m_FallowSwitch.get(), o);
        crop->RainfallSwitch = GetBooleanValue(m_RainfallSwitch.get(), o);
        crop->SoilWaterSwitch = GetBooleanValue(m_SoilWaterSwitch.get(), o);
        crop->RatoonCount = GetOptIntValue(m_RatoonCount.get(), o);
        crop->RatoonScaleFactor = GetDoubleValue(m_RatoonScaleFactor.get(), o);
        crop->ForcePlanting = GetBooleanValue(m_ForcePlanting.get(), o);
        crop->MultiPlantInWindow = GetBooleanValue(m_MultiPlantInWindow.get(), o);
        crop->MaxResidueLoss = GetDoubleValue(m_MaxResidueLoss.get(), o);
        crop->BiomassAtFullCover = GetDoubleValue(m_BiomassAtFullCover.get(), o);
        crop->PropGGDEnd = GetDoubleValue(m_PropGGDEnd.get(), o);
        crop->MaxContinuousRotations = GetOptIntValue(m_MaxContinuousRotations.get(), o);
        crop->MinContinuousRotations = GetOptIntValue(m_MinContinuousRotations.get(), o);
        crop->Waterlogging = GetBooleanValue(m_Waterlogging.get(), o);
        crop->WaterLoggingFactor1 = GetDoubleValue(m_WaterLoggingFactor1.get(), o);
        crop->WaterLoggingFactor2 = GetDoubleValue(m_WaterLoggingFactor2.get(), o);
        CopyDates(m_PlantingDates.get(), crop->PlantingDates);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
