/*
 * Drives the crop template from one constexpr table, whose rows tie a tree node to its registry
 * descriptor, a field of the crop record and the conditions under which it counts. The constructor
 * builds the nodes from the table; showing, checking, binding and listing then walk the same rows,
 * so a new input needs both a node in the class and a row here. The conditions read the nodes'
 * current selections, so visibility has to be refreshed after a load or a change of format.
 */
#include "templates/LAIVegDataTemplate.h"

#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/TemplateRows.h"

namespace qy {

struct TLAIVegDataTemplate::TRows
{
    using T = TLAIVegDataTemplate;
    using G = TVeldranInputModule;
    using R = TCropInputs;
    using TRow = rows::TTemplateRow<T, G, R>;
    using V = TVegetationToolboxes;
    using P = TPlantingToolboxes;

    // Index 0 is a planting window, 1 a fixed date and 2 a sequence of dates. The tests below rely
    // on these positions, so the menu's choices cannot be reordered without changing them.
    static int Format(const T& t) { return t.m_PlantingFormat->GetSelectedIndex(); }
    static bool Window(const T& t) { return Format(t) == 0; }
    static bool FixedDate(const T& t) { return Format(t) == 1; }
    static bool ByDates(const T& t) { return Format(t) == 2; }
    static bool NotByDates(const T& t) { return Format(t) != 2; }
    // With choice 0 of the rotation options the three limit rows do not apply; with a date
    // sequence they do not either, whatever choice is selected.
    static bool Rotation(const T& t) { return NotByDates(t) && t.m_RotationOptions->GetSelectedIndex() > 0; }
    // Differs from Rotation only when the format index is none of 0, 1 and 2: with index -1 and
    // rotation choice 1, Rotation is true, because NotByDates merely excludes 2, and this is
    // false.
    static bool CheckRotation(const T& t) { return (Window(t) || FixedDate(t)) && Rotation(t); }
    // The switch alone is not enough: with format 1 and the switch still on, the result is false.
    // Rain and SoilWater work the same way.
    static bool Fallow(const T& t) { return Window(t) && t.m_FallowSwitch->GetState(); }
    static bool Rain(const T& t) { return Window(t) && t.m_RainfallSwitch->GetState(); }
    static bool SoilWater(const T& t) { return Window(t) && t.m_SoilWaterSwitch->GetState(); }
    // Goes by the choice index, where anything but 0 passes, while RatoonOn asks the same node for
    // its state. The table uses both in each dependent row, so they have to keep agreeing.
    static bool Ratoon(const T& t) { return t.m_RatoonCrop->GetSelectedIndex() != 0; }
    static bool RatoonOn(const T& t) { return t.m_RatoonCrop->GetState(); }
    static bool Waterlogged(const T& t) { return t.m_Waterlogging->GetSelectedIndex() != 0; }
    static bool WaterloggedOn(const T& t) { return t.m_Waterlogging->GetState(); }

    // The canopy curve's points are entered in percent and copied as fractions.
    static constexpr double kPercent = 0.01;
    static constexpr unsigned kSwitch = rows::kChoice | rows::kExpanded;

    // The descriptors come from the vegetation's group and the planting rules'.
    template <auto M> static TCustomToolbox* Veg(G& g) { return (g.Vegetation.*M).get(); }
    // The member pointer is a template argument, so each descriptor gets a plain function whose
    // address can stand in the constexpr table. The group keeps its own pointer and hands out a
    // raw one.
    template <auto M> static TCustomToolbox* Plant(G& g) { return (g.Planting.*M).get(); }

    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_PotMaxLai, Veg<&V::PotMaxLai>, {}, &R::PotMaxLai},
        {&T::m_PropGrowSeaForMaxLai, Veg<&V::PropGrowSeaForMaxLai>, {}, &R::PropSeasonForMaxLAI},
        {&T::m_PercentOfMaxLai1, Veg<&V::PercentOfMaxLai1>, {}, &R::LAICurveY1, nullptr, nullptr, nullptr, 0, kPercent},
        {&T::m_PercentOfGrowSeason1, Veg<&V::PercentOfGrowSeason1>, {}, &R::LAICurveX1, nullptr, nullptr, nullptr, 0, kPercent},
        {&T::m_PercentOfMaxLai2, Veg<&V::PercentOfMaxLai2>, {}, &R::LAICurveY2, nullptr, nullptr, nullptr, 0, kPercent},
        // The canopy curve's order is examined here (see UpdateParameterLists).
        {&T::m_PercentOfGrowSeason2, Veg<&V::PercentOfGrowSeason2>, {}, &R::LAICurveX2, nullptr, nullptr, nullptr, 0, kPercent},
        {&T::m_SWPropForNoStress, Veg<&V::SWPropForNoStress>, {}, &R::SWPropForNoStress},
        {&T::m_DegreeDaysPlantToHarvest, Veg<&V::DegreeDaysPlantToHarvest>, {}, &R::DegreeDaysToMaturity},
        {&T::m_SenesenceCoef, Veg<&V::SenesenceCoef>, {}, &R::SenesenceCoef},
        {&T::m_RadUseEffic, Veg<&V::RadUseEffic>, {}, &R::RadUseEffic},
        {&T::m_HarvestIndex, Veg<&V::HarvestIndex>, {}, &R::HarvestIndex},
        {&T::m_BaseTemp, Veg<&V::BaseTemp>, {}, &R::BaseTemp},
        {&T::m_OptTemp, Veg<&V::OptTemp>, {}, &R::OptTemp},
        {&T::m_MaxRootDepth, Veg<&V::MaxRootDepth>, {}, &R::MaxRootDepth},
        {&T::m_DailyRootGrowth, Veg<&V::DailyRootGrowth>, {}, &R::DailyRootGrowth},
        {&T::m_WatStressForDeath, Veg<&V::WatStressForDeath>, {}, &R::WatStressForDeath},
        {&T::m_DaysOfStressToDeath, Veg<&V::DaysOfStressToDeath>, {}, &R::DaysOfStressToDeath},
        {&T::m_MaxResidueLoss, Veg<&V::MaxResidueLoss>, {}, &R::MaxResidueLoss},
        {&T::m_BiomassAtFullCover, Veg<&V::BiomassAtFullCover>, {}, &R::BiomassAtFullCover},
        {&T::m_PropGGDEnd, Veg<&V::PropGGDEnd>, {}, &R::PropGGDEnd},
        {&T::m_PlantingFormat, Plant<&P::PlantingFormat>, {}, &R::PlantingFormat, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_StartPlantWindow, Plant<&P::StartPlantWindow>, &T::m_PlantingFormat, &R::StartPlantWindow, Window, Window},
        {&T::m_EndPlantWindow, Plant<&P::EndPlantWindow>, &T::m_PlantingFormat, &R::EndPlantWindow, Window, Window},
        {&T::m_PlantDate, Plant<&P::PlantDate>, &T::m_PlantingFormat, &R::PlantDate, FixedDate, FixedDate},
        {&T::m_ForcePlanting, Plant<&P::ForcePlanting>, &T::m_PlantingFormat, &R::ForcePlanting, Window, rows::Never<T>, nullptr, rows::kChoice},
        {&T::m_MultiPlantInWindow, Plant<&P::MultiPlantInWindow>, &T::m_PlantingFormat, &R::MultiPlantInWindow, Window, rows::Never<T>, nullptr, rows::kChoice},
        {&T::m_RotationOptions, Plant<&P::RotationOptions>, &T::m_PlantingFormat, &R::RotationOptions, NotByDates, rows::Never<T>, nullptr, kSwitch},
        {&T::m_MinContinuousRotations, Plant<&P::MinContinuousRotations>, &T::m_RotationOptions, &R::MinContinuousRotations, Rotation, CheckRotation},
        {&T::m_MaxContinuousRotations, Plant<&P::MaxContinuousRotations>, &T::m_RotationOptions, &R::MaxContinuousRotations, Rotation, CheckRotation},
        {&T::m_MinYearsBetweenSowing, Plant<&P::MinYearsBetweenSowing>, &T::m_RotationOptions, &R::MinYearsBetweenSowing, Rotation, CheckRotation},
        {&T::m_PlantingDates, Plant<&P::PlantingDates>, &T::m_PlantingFormat, &R::PlantingDates, ByDates, ByDates},
        {&T::m_FallowSwitch, Plant<&P::FallowSwitch>, &T::m_PlantingFormat, &R::FallowSwitch, Window, rows::Never<T>, nullptr, kSwitch},
        {&T::m_MinFallowLength, Plant<&P::MinFallowLength>, &T::m_FallowSwitch, &R::MinFallowLength, Fallow, Fallow},
        {&T::m_RainfallSwitch, Plant<&P::RainfallSwitch>, &T::m_PlantingFormat, &R::RainfallSwitch, Window, rows::Never<T>, nullptr, kSwitch},
        {&T::m_PlantingRain, Plant<&P::PlantingRain>, &T::m_RainfallSwitch, &R::PlantingRain, Rain, Rain},
        {&T::m_DaysToTotalRain, Plant<&P::DaysToTotalRain>, &T::m_RainfallSwitch, &R::DaysToTotalRain, Rain, Rain},
        {&T::m_SowingDelay, Plant<&P::SowingDelay>, &T::m_RainfallSwitch, &R::SowingDelay, Rain, Rain},
        {&T::m_SoilWaterSwitch, Plant<&P::SoilWaterSwitch>, &T::m_PlantingFormat, &R::SoilWaterSwitch, Window, rows::Never<T>, nullptr, kSwitch},
        {&T::m_MinSoilWaterRatio, Plant<&P::MinSoilWaterRatio>, &T::m_SoilWaterSwitch, &R::MinSoilWaterRatio, SoilWater, SoilWater},
        {&T::m_MaxSoilWaterRatio, Plant<&P::MaxSoilWaterRatio>, &T::m_SoilWaterSwitch, &R::MaxSoilWaterRatio, SoilWater, SoilWater},
        {&T::m_AvailSWAtPlanting, Plant<&P::AvailSWAtPlanting>, &T::m_SoilWaterSwitch, &R::AvailSWAtPlanting, SoilWater, SoilWater},
        {&T::m_SoilDepthToSumPlantingSW, Plant<&P::SoilDepthToSumPlantingSW>, &T::m_SoilWaterSwitch, &R::SoilDepthToSumPlantingSW, SoilWater, SoilWater},
        {&T::m_RatoonCrop, Plant<&P::RatoonCrop>, &T::m_PlantingFormat, &R::RatoonCrop, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_RatoonCount, Plant<&P::RatoonCount>, &T::m_RatoonCrop, &R::RatoonCount, Ratoon, RatoonOn},
        {&T::m_RatoonScaleFactor, Plant<&P::RatoonScaleFactor>, &T::m_RatoonCrop, &R::RatoonScaleFactor, Ratoon, RatoonOn},
        {&T::m_Waterlogging, Veg<&V::Waterlogging>, {}, &R::Waterlogging},
        {&T::m_WaterLoggingFactor1, Veg<&V::WaterLoggingFactor1>, &T::m_Waterlogging, &R::WaterLoggingFactor1, Waterlogged, WaterloggedOn},
        {&T::m_WaterLoggingFactor2, Veg<&V::WaterLoggingFactor2>, &T::m_Waterlogging, &R::WaterLoggingFactor2, Waterlogged, WaterloggedOn},
    };
    // The rows up to the canopy curve's second point.
    static constexpr std::size_t kCurveRows = 5;
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
};

// The nodes are built before anything else touches them, and the two updates come last because
// they read the nodes' selections and values. Throws std::runtime_error without a parameter
// registry, since the descriptors come from it.
TLAIVegDataTemplate::TLAIVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TVegetationDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("LAIVegDataTemplate");
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A vegetation template needs the parameter registry");
    rows::Build(*this, *reg, TRows::Table());
    // Guards the split in UpdateParameterLists at compile time: row 5, counting from 0, must be
    // the second point's season value. Inserting a row above it without raising kCurveRows stops
    // the build.
    static_assert(TRows::kRows[TRows::kCurveRows].Node == rows::TNodeRef<TRows::T>(&TRows::T::m_PercentOfGrowSeason2));
    m_SWPropForNoStress->SetValue(0.3);
    m_PropGGDEnd->SetDefaultValue(80);
    m_MinYearsBetweenSowing->SetValue(0);
    m_SowingDelay->SetValue(0);
    m_WaterLoggingFactor1->SetValue(1);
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

// Negative columns are treated like column 0; columns from 1 up give an empty string.
QString TLAIVegDataTemplate::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name.isEmpty() ? QStringLiteral("Unknown LAI Model Template") : m_name;
    return {};
}

// Checks rows 0 to 4, then the order of the two curve points, then the rows from 5 on, so an order
// message is added just before the second season value is checked.
void TLAIVegDataTemplate::UpdateParameterLists()
{
    TVegetationDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table().first(TRows::kCurveRows));
    // Both sides are percentages as entered, so no scaling is needed. Only a strictly greater
    // first value is reported: 50 and 40 add the message, 40 and 40 do not.
    if (m_PercentOfGrowSeason1->GetValue() > m_PercentOfGrowSeason2->GetValue())
        m_noDataList.append(
            QStringLiteral("ERROR!!!: Prop Growing Season 1 is GREATER than Prop Growing Season 2"));
    rows::CheckRows(*this, TRows::Table().subspan(TRows::kCurveRows));
}

// The steps after the base class's read run whether or not it succeeded, and its result is
// returned unchanged.
bool TLAIVegDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool result = TVegetationDataTemplate::LoadXMLTemplate(path);
    // Done after the read, so that limits marked as stored are kept; the others get 1 and 999, a
    // range wide enough to limit little.
    if (!m_MinContinuousRotations->GetStored())
        m_MinContinuousRotations->SetValue(1);
    if (!m_MaxContinuousRotations->GetStored())
        m_MaxContinuousRotations->SetValue(999);
    UpdateParameterVisibility();
    UpdateParameterLists();
    // Comes last, so that filling in the rotation limits does not leave the template marked as
    // edited.
    SetModified(false);
    return result;
}

// Works from the current selections each time. Going from format 0 to 1, for instance, makes
// Window false and Rain with it, so the planting rain's condition fails although the rainfall
// switch was not touched.
void TLAIVegDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

TResult TLAIVegDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    TCropInputs* crop = inputs.GetVegetation(index, TVegetationModel::LAI, m_name.toStdString());
    if (!crop)
        return VegetationOptionFailure(inputs, index); // no such option, or one of another model
    crop->CropName = m_name.toStdString();
    // The four curve values pass through kPercent on the way, so 45 entered arrives as 0.45.
    return rows::BindRows(*this, *crop, o, TRows::Table());
}

// Asks by index alone, without naming a model, and gives an empty list instead of a failure when
// there is no crop.
std::vector<TTemplateInput> TLAIVegDataTemplate::ListInputs(TSimulationInputs& inputs, int index) const
{
    const TCropInputs* crop = inputs.GetVegetation(index);
    return crop ? rows::ListRows(*this, *crop, TRows::Table()) : std::vector<TTemplateInput>{};
}

} // namespace qy
