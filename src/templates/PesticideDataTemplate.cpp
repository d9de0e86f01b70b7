#include "templates/PesticideDataTemplate.h"

#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"

#include <stdexcept>

namespace qy {

namespace {

using TTiming = TPesticideInputs::TTiming;
using TNodes = std::initializer_list<TCustomFormatTreeObject*>;

bool IsDegreeDayTiming(int t)
{
    return t >= TTiming::GDDCrop1 && t < TTiming::DASCrop1;
}
bool IsDayTiming(int t)
{
    return t >= TTiming::DASCrop1 && t <= TTiming::DaysSinceFallow;
}

void Show(TCustomFormatTreeObject* node, bool visible)
{
    node->SetVisible(visible);
    node->UpdateVisibility();
}

} // namespace

TPesticideDataTemplate::TPesticideDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("PesticideDataTemplate");
    SetKey(QStringLiteral("PesticideType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A pesticide template needs the parameter registry");
    TPesticideToolboxes& d = reg->Pesticide;
    auto real = [this](TCustomToolbox* descriptor) { return CreateOptValueTreeObject<double>(this, descriptor); };

    m_PestApplicationTiming = CreateOptionsMenuTreeObject(this, d.PestApplicationTiming.get());
    m_PestApplicationTiming->SetExpanded(true);
    m_PestApplicationTiming->SetImageIndex(2);
    TOptionsMenuTreeObject* timing = m_PestApplicationTiming.get();
    m_PesticideDatesAndRates = CreateDateArrayTreeObject(timing, d.PesticideDatesAndRates.get());
    m_TriggerGGDFirst = CreateOptValueTreeObject<int>(timing, d.TriggerGGDFirst.get());
    m_TriggerGGDSubsequent = CreateOptValueTreeObject<int>(timing, d.TriggerGGDSubsequent.get());
    m_TriggerDaysFirst = CreateOptValueTreeObject<int>(timing, d.TriggerDaysFirst.get());
    m_TriggerDaysSubsequent = CreateOptValueTreeObject<int>(timing, d.TriggerDaysSubsequent.get());
    m_ApplicationDate = CreateDayMonthTreeObject(timing, d.ApplicationDate.get());
    m_ProductRate = CreateOptValueTreeObject<double>(timing, d.ProductRate.get());
    m_SubsequentProductRate = CreateOptValueTreeObject<double>(timing, d.SubsequentProductRate.get());
    m_PestApplicationPosition = CreateOptionsMenuTreeObject(this, d.PestApplicationPosition.get());
    m_PestApplicationPosition->SetImageIndex(2);
    m_PestApplicationPosition->SetExpanded(true);
    m_HalfLifeVeg = real(d.HalfLifeVeg.get());
    m_RefTempHalfLifeVeg = real(d.RefTempHalfLifeVeg.get());
    m_HalfLifeStubble = real(d.HalfLifeStubble.get());
    m_RefTempHalfLifeStubble = real(d.RefTempHalfLifeStubble.get());
    m_HalfLife = real(d.HalfLife.get());
    m_RefTempHalfLifeSoil = real(d.RefTempHalfLifeSoil.get());
    m_DegradationActivationEnergy = real(d.DegradationActivationEnergy.get());
    m_BandSpraying = real(d.BandSpraying.get());
    m_ConcActiveIngred = real(d.ConcActiveIngred.get());
    m_PestEfficiency = real(d.PestEfficiency.get());
    m_MixLayerThickness = CreateOptValueTreeObject<int>(this, d.MixLayerThickness.get());
    m_SorptionCoefficient = real(d.SorptionCoefficient.get());
    m_ExtractCoefficient = real(d.ExtractCoefficient.get());
    m_CoverWashoffFraction = real(d.CoverWashoffFraction.get());
    m_CritPestConc = real(d.CritPestConc.get());

    m_PestApplicationTiming->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 12;
}

TPesticideDataTemplate::~TPesticideDataTemplate() = default;

bool TPesticideDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return result;
}

void TPesticideDataTemplate::UpdateParameterVisibility()
{
    const int t = m_PestApplicationTiming->GetSelectedIndex();
    const int p = m_PestApplicationPosition->GetSelectedIndex();
    Show(m_PestApplicationTiming.get(), true);
    Show(m_PesticideDatesAndRates.get(), t == TTiming::DatesAndRates);
    for (TCustomFormatTreeObject* node : TNodes{m_TriggerGGDFirst.get(), m_TriggerGGDSubsequent.get()})
        Show(node, IsDegreeDayTiming(t));
    for (TCustomFormatTreeObject* node : TNodes{m_TriggerDaysFirst.get(), m_TriggerDaysSubsequent.get()})
        Show(node, IsDayTiming(t));
    Show(m_ApplicationDate.get(), t == TTiming::FixedDate);
    Show(m_ProductRate.get(), t != TTiming::DatesAndRates);
    Show(m_SubsequentProductRate.get(), t != TTiming::DatesAndRates);
    for (TCustomFormatTreeObject* node : TNodes{m_HalfLifeVeg.get(), m_RefTempHalfLifeVeg.get()})
        Show(node, p == TPesticideInputs::AboveCanopy);
    for (TCustomFormatTreeObject* node : TNodes{m_HalfLifeStubble.get(), m_RefTempHalfLifeStubble.get()})
        Show(node, p != TPesticideInputs::DirectToSoil);
}

void TPesticideDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    CheckParameter(m_PestApplicationTiming.get());
    const int t = m_PestApplicationTiming->GetSelectedIndex();
    if (t == TTiming::DatesAndRates) {
        CheckParameter(m_PesticideDatesAndRates.get());
    } else if (t == TTiming::FixedDate) {
        // The subsequent rate is shown but has no use with a fixed date.
        CheckParameter(m_ProductRate.get());
        CheckParameter(m_ApplicationDate.get());
    } else if (IsDegreeDayTiming(t)) {
        for (TCustomFormatTreeObject* node : TNodes{m_ProductRate.get(), m_SubsequentProductRate.get(),
                                                    m_TriggerGGDFirst.get(), m_TriggerGGDSubsequent.get()})
            CheckParameter(node);
    } else if (IsDayTiming(t)) {
        for (TCustomFormatTreeObject* node : TNodes{m_ProductRate.get(), m_SubsequentProductRate.get(),
                                                    m_TriggerDaysFirst.get(), m_TriggerDaysSubsequent.get()})
            CheckParameter(node);
    }
    // The canopy and stubble half-lives are examined even where the position hides them.
    for (TCustomFormatTreeObject* node :
         TNodes{m_ConcActiveIngred.get(), m_PestEfficiency.get(), m_HalfLife.get(), m_HalfLifeVeg.get(),
                m_HalfLifeStubble.get(), m_RefTempHalfLifeVeg.get(), m_RefTempHalfLifeStubble.get(),
                m_RefTempHalfLifeSoil.get(), m_DegradationActivationEnergy.get(), m_MixLayerThickness.get(),
                m_SorptionCoefficient.get(), m_ExtractCoefficient.get(), m_CoverWashoffFraction.get(),
                m_BandSpraying.get(), m_PestApplicationPosition.get(), m_CritPestConc.get()})
        CheckParameter(node);
}

bool TPesticideDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    try {
        TPesticideInputs* p = inputs.GetPesticide(index);
        if (!p)
            return false; // no such option in the record: the binding fails
        p->PesticideName = GetName().toStdString();
        p->PestApplicationTiming = GetOptionIndex(m_PestApplicationTiming.get(), o);
        p->TriggerGGDFirst = GetOptIntValue(m_TriggerGGDFirst.get(), o);
        p->TriggerGGDSubsequent = GetOptIntValue(m_TriggerGGDSubsequent.get(), o);
        p->TriggerDaysFirst = GetOptIntValue(m_TriggerDaysFirst.get(), o);
        p->TriggerDaysSubsequent = GetOptIntValue(m_TriggerDaysSubsequent.get(), o);
        p->ApplicationDate.day = GetDayValue(m_ApplicationDate.get(), o);
        p->ApplicationDate.month = GetMonthValue(m_ApplicationDate.get(), o);
        p->PestApplicationPosition = GetOptionIndex(m_PestApplicationPosition.get(), o);
        p->BandSpraying = GetDoubleValue(m_BandSpraying.get(), o);
        p->ConcActiveIngred = GetDoubleValue(m_ConcActiveIngred.get(), o);
        p->ProductRate = GetDoubleValue(m_ProductRate.get(), o);
        p->SubsequentProductRate = GetDoubleValue(m_SubsequentProductRate.get(), o);
        p->PestEfficiency = GetDoubleValue(m_PestEfficiency.get(), o);
        p->HalfLife = GetDoubleValue(m_HalfLife.get(), o);
        p->HalfLifeVeg = GetDoubleValue(m_HalfLifeVeg.get(), o);
        p->HalfLifeStubble = GetDoubleValue(m_HalfLifeStubble.get(), o);
        p->RefTempHalfLifeVeg = GetDoubleValue(m_RefTempHalfLifeVeg.get(), o);
        p->RefTempHalfLifeStubble = GetDoubleValue(m_RefTempHalfLifeStubble.get(), o);
        p->RefTempHalfLifeSoil = GetDoubleValue(m_RefTempHalfLifeSoil.get(), o);
        p->DegradationActivationEnergy = GetDoubleValue(m_DegradationActivationEnergy.get(), o);
        p->MixLayerThickness = GetOptIntValue(m_MixLayerThickness.get(), o);
        p->SorptionCoefficient = GetDoubleValue(m_SorptionCoefficient.get(), o);
        p->ExtractCoefficient = GetDoubleValue(m_ExtractCoefficient.get(), o);
        p->CoverWashoffFraction = GetDoubleValue(m_CoverWashoffFraction.get(), o);
        p->CritPestConc = GetDoubleValue(m_CritPestConc.get(), o);
        CopyDatesAndValues(m_PesticideDatesAndRates.get(), p->PesticideDatesAndRates.dates,
                           p->PesticideDatesAndRates.amounts);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
