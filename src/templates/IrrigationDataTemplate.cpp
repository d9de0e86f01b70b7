#include "templates/IrrigationDataTemplate.h"

#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"

namespace qy {

namespace {
// The selections the shown and examined nodes depend on.
constexpr int kFormatWindowDeficit = 1;
constexpr int kFormatFirstHalfPAWC = 2;
constexpr int kFormatDatesAndAmounts = 4;
constexpr int kTargetFixedAmount = 2;
constexpr int kRunoffProportional = 1;
constexpr int kRunoffSequence = 2;
constexpr int kEvaporationProportional = 1;
constexpr int kInflowConstant = 0;

using TNodes = std::initializer_list<TCustomFormatTreeObject*>;

void Show(TCustomFormatTreeObject* node, bool visible)
{
    node->SetVisible(visible);
    node->UpdateVisibility();
}
} // namespace

TIrrigationDataTemplate::TIrrigationDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("IrrigationDataTemplate");
    SetKey(QStringLiteral("IrrigationType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("An irrigation template needs the parameter registry");
    TIrrigationToolboxes& d = reg->Irrigation;
    auto real = [](TCustomContainerTreeObject* parent, TCustomToolbox* descriptor) {
        return CreateOptValueTreeObject<double>(parent, descriptor);
    };
    auto options = [](TCustomContainerTreeObject* parent, TCustomToolbox* descriptor, bool expanded) {
        SmartPointer<TOptionsMenuTreeObject> node = CreateOptionsMenuTreeObject(parent, descriptor);
        node->SetImageIndex(2);
        node->SetExpanded(expanded);
        return node;
    };

    m_IrrigationFormat = options(this, d.IrrigationFormat.get(), true);
    TOptionsMenuTreeObject* format = m_IrrigationFormat.get();
    m_IrrigationDates = CreateDateArrayTreeObject(format, d.IrrigationDates.get());
    m_StartIrrigationWindow = CreateDayMonthTreeObject(format, d.StartIrrigationWindow.get());
    m_StartIrrigationWindow->SetMonth(1);
    m_StartIrrigationWindow->SetDay(1);
    m_StartIrrigationWindow->SetStored(true);
    m_EndIrrigationWindow = CreateDayMonthTreeObject(format, d.EndIrrigationWindow.get());
    m_EndIrrigationWindow->SetMonth(12);
    m_EndIrrigationWindow->SetDay(31);
    m_EndIrrigationWindow->SetDefaultMonth(12);
    m_EndIrrigationWindow->SetDefaultDay(31);
    m_SWDToIrrigate = real(this, d.SWDToIrrigate.get());
    m_TargetAmountOptions = options(this, d.TargetAmountOptions.get(), true);
    m_IrrigationAmount = real(m_TargetAmountOptions.get(), d.IrrigationAmount.get());
    m_IrrigationBufferPeriod = CreateOptValueTreeObject<int>(this, d.IrrigationBufferPeriod.get());
    m_IrrigationBufferPeriod->SetValue(0);
    m_IrrigationRunoffOptions = options(this, d.IrrigationRunoffOptions.get(), true);
    TOptionsMenuTreeObject* runoff = m_IrrigationRunoffOptions.get();
    m_IrrigationRunoffSequence = CreateDateArrayTreeObject(runoff, d.IrrigationRunoffSequence.get());
    m_IrrigationRunoffProportion1 = real(runoff, d.IrrigationRunoffProportion1.get());
    m_IrrigationRunoffProportion2 = real(runoff, d.IrrigationRunoffProportion2.get());
    m_tbIrrigationCoverEffects = CreateOptionsMenuTreeObject(runoff, d.tbIrrigationCoverEffects.get());
    m_IrrigationEvaporationOptions = options(this, d.IrrigationEvaporationOptions.get(), true);
    m_IrrigationEvaporationProportion =
        real(m_IrrigationEvaporationOptions.get(), d.IrrigationEvaporationProportion.get());
    m_Ponding = CreateBooleanMenuTreeObject(this, d.Ponding.get());
    m_Ponding->SetImageIndex(2);
    m_UseRingTank = CreateBooleanMenuTreeObject(this, d.UseRingTank.get());
    m_UseRingTank->SetImageIndex(2);
    m_UseRingTank->SetExpanded(true);
    TBooleanMenuTreeObject* tank = m_UseRingTank.get();
    m_RingTankDepth = real(tank, d.RingTankDepth.get());
    m_RingTankArea = real(tank, d.RingTankArea.get());
    m_CatchmentArea = real(tank, d.CatchmentArea.get());
    m_IrrigatedArea = real(tank, d.IrrigatedArea.get());
    m_AdditionalInflowFormat = options(tank, d.AdditionalInflowFormat.get(), true);
    m_AdditionalInflow = real(m_AdditionalInflowFormat.get(), d.AdditionalInflow.get());
    m_AdditionalInflowDateSequences =
        CreateDateArrayTreeObject(m_AdditionalInflowFormat.get(), d.AdditionalInflowDateSequences.get());
    m_RunoffCaptureRate = real(tank, d.RunoffCaptureRate.get());
    m_RingTankSeepage = real(tank, d.RingTankSeepage.get());
    m_RingTankEvapCoeficient = real(tank, d.RingTankEvapCoeficient.get());
    m_IrrigationDeliveryEfficiency = real(tank, d.IrrigationDeliveryEfficiency.get());
    m_ResetRingTank = CreateBooleanMenuTreeObject(tank, d.ResetRingTank.get());
    m_RingTankResetDate = CreateDayMonthTreeObject(m_ResetRingTank.get(), d.RingTankResetDate.get());
    m_CapactityAtReset = real(m_ResetRingTank.get(), d.CapactityAtReset.get());

    const TNodeHandler visibility = [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); };
    for (TCustomFormatTreeObject* node : TNodes{m_IrrigationFormat.get(), m_IrrigationRunoffOptions.get(),
                                                m_IrrigationEvaporationOptions.get(), m_UseRingTank.get(),
                                                m_AdditionalInflowFormat.get(), m_ResetRingTank.get()})
        node->SetOnChange(visibility);
    RegisterChangeHandlers();
    m_kindImageIndex = 10;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TIrrigationDataTemplate::~TIrrigationDataTemplate() = default;

bool TIrrigationDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return result;
}

void TIrrigationDataTemplate::UpdateParameterVisibility()
{
    const int f = m_IrrigationFormat->GetSelectedIndex();
    const int a = m_TargetAmountOptions->GetSelectedIndex();
    const int r = m_IrrigationRunoffOptions->GetSelectedIndex();
    const int e = m_IrrigationEvaporationOptions->GetSelectedIndex();
    const int i = m_AdditionalInflowFormat->GetSelectedIndex();
    const bool tank = m_UseRingTank->GetState();
    const bool reset = tank && m_ResetRingTank->GetState();
    Show(m_IrrigationFormat.get(), true);
    Show(m_IrrigationDates.get(), f == kFormatDatesAndAmounts);
    Show(m_StartIrrigationWindow.get(), f == kFormatWindowDeficit);
    Show(m_EndIrrigationWindow.get(), f == kFormatWindowDeficit);
    Show(m_SWDToIrrigate.get(), f < kFormatFirstHalfPAWC);
    Show(m_TargetAmountOptions.get(), f < kFormatDatesAndAmounts);
    Show(m_IrrigationAmount.get(), a == kTargetFixedAmount && f < kFormatDatesAndAmounts);
    Show(m_IrrigationBufferPeriod.get(), f < kFormatDatesAndAmounts);
    Show(m_IrrigationRunoffSequence.get(), r == kRunoffSequence);
    Show(m_IrrigationRunoffProportion1.get(), r == kRunoffProportional);
    Show(m_IrrigationRunoffProportion2.get(), r == kRunoffProportional);
    Show(m_tbIrrigationCoverEffects.get(), r > 0);
    Show(m_IrrigationEvaporationProportion.get(), e == kEvaporationProportional);
    Show(m_Ponding.get(), true);
    Show(m_UseRingTank.get(), true);
    for (TCustomFormatTreeObject* node :
         TNodes{m_RingTankDepth.get(), m_RingTankArea.get(), m_CatchmentArea.get(), m_IrrigatedArea.get(),
                m_AdditionalInflowFormat.get(), m_RunoffCaptureRate.get(), m_RingTankSeepage.get(),
                m_RingTankEvapCoeficient.get(), m_IrrigationDeliveryEfficiency.get(), m_ResetRingTank.get()})
        Show(node, tank);
    Show(m_AdditionalInflow.get(), i == kInflowConstant);
    Show(m_AdditionalInflowDateSequences.get(), i == 1);
    Show(m_RingTankResetDate.get(), reset);
    Show(m_CapactityAtReset.get(), reset);
}

void TIrrigationDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    const int f = m_IrrigationFormat->GetSelectedIndex();
    CheckParameter(m_IrrigationFormat.get());
    if (f == kFormatDatesAndAmounts) {
        CheckParameter(m_IrrigationDates.get());
    } else {
        if (f == kFormatWindowDeficit) {
            CheckParameter(m_StartIrrigationWindow.get());
            CheckParameter(m_EndIrrigationWindow.get());
        }
        CheckParameter(m_SWDToIrrigate.get());
        CheckParameter(m_TargetAmountOptions.get());
        if (m_TargetAmountOptions->GetSelectedIndex() == kTargetFixedAmount)
            CheckParameter(m_IrrigationAmount.get());
    }
    CheckParameter(m_IrrigationBufferPeriod.get());
    switch (m_IrrigationRunoffOptions->GetSelectedIndex()) {
    case kRunoffProportional:
        CheckParameter(m_IrrigationRunoffProportion1.get());
        CheckParameter(m_IrrigationRunoffProportion2.get());
        CheckParameter(m_tbIrrigationCoverEffects.get());
        break;
    case kRunoffSequence:
        CheckParameter(m_IrrigationRunoffSequence.get());
        CheckParameter(m_tbIrrigationCoverEffects.get());
        break;
    default:
        break;
    }
    if (m_IrrigationEvaporationOptions->GetSelectedIndex() == kEvaporationProportional)
        CheckParameter(m_IrrigationEvaporationProportion.get());
    CheckParameter(m_Ponding.get());
    CheckParameter(m_UseRingTank.get());
    if (!m_UseRingTank->GetState())
        return;
    for (TCustomFormatTreeObject* node :
         TNodes{m_AdditionalInflowFormat.get(), m_RingTankDepth.get(), m_RingTankArea.get(),
                m_CatchmentArea.get(), m_IrrigatedArea.get()})
        CheckParameter(node);
    if (m_AdditionalInflowFormat->GetSelectedIndex() != kInflowConstant)
        CheckParameter(m_AdditionalInflowDateSequences.get());
    else
        CheckParameter(m_AdditionalInflow.get());
    for (TCustomFormatTreeObject* node :
         TNodes{m_RunoffCaptureRate.get(), m_RingTankSeepage.get(), m_RingTankEvapCoeficient.get(),
                m_IrrigationDeliveryEfficiency.get(), m_ResetRingTank.get()})
        CheckParameter(node);
    if (m_ResetRingTank->GetState()) {
        CheckParameter(m_RingTankResetDate.get());
        CheckParameter(m_CapactityAtReset.get());
    }
}

bool TIrrigationDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    try {
        TEngineInputs& e = inputs;
        e.IrrigationFormat = GetOptionIndex(m_IrrigationFormat.get(), o);
        e.StartIrrigationWindow = {GetDayValue(m_StartIrrigationWindow.get(), o),
                                   GetMonthValue(m_StartIrrigationWindow.get(), o)};
        e.EndIrrigationWindow = {GetDayValue(m_EndIrrigationWindow.get(), o),
                                 GetMonthValue(m_EndIrrigationWindow.get(), o)};
        e.SWDToIrrigate = GetDoubleValue(m_SWDToIrrigate.get(), o);
        e.TargetAmountOptions = GetOptionIndex(m_TargetAmountOptions.get(), o);
        e.IrrigationAmount = GetDoubleValue(m_IrrigationAmount.get(), o);
        e.IrrigationBufferPeriod = GetOptIntValue(m_IrrigationBufferPeriod.get(), o);
        e.AdditionalInflowFormat = GetOptionIndex(m_AdditionalInflowFormat.get(), o);
        e.Ponding = GetBooleanValue(m_Ponding.get(), o);
        e.UseRingTank = GetBooleanValue(m_UseRingTank.get(), o);
        e.RingTankDepth = GetDoubleValue(m_RingTankDepth.get(), o);
        e.RingTankArea = GetDoubleValue(m_RingTankArea.get(), o);
        e.CatchmentArea = GetDoubleValue(m_CatchmentArea.get(), o);
        e.IrrigatedArea = GetDoubleValue(m_IrrigatedArea.get(), o);
        e.AdditionalInflow = GetDoubleValue(m_AdditionalInflow.get(), o);
        e.RunoffCaptureRate = GetDoubleValue(m_RunoffCaptureRate.get(), o);
        e.RingTankSeepage = GetDoubleValue(m_RingTankSeepage.get(), o);
        e.RingTankEvapCoeficient = GetDoubleValue(m_RingTankEvapCoeficient.get(), o);
        e.IrrigationDeliveryEfficiency = GetDoubleValue(m_IrrigationDeliveryEfficiency.get(), o);
        e.ResetRingTank = GetBooleanValue(m_ResetRingTank.get(), o);
        e.RingTankResetDate = {GetDayValue(m_RingTankResetDate.get(), o),
                               GetMonthValue(m_RingTankResetDate.get(), o)};
        e.CapactityAtReset = GetDoubleValue(m_CapactityAtReset.get(), o);
        CopyDatesAndValues(m_IrrigationDates.get(), e.IrrigationDates.dates, e.IrrigationDates.amounts);
        CopyDatesAndValues(m_AdditionalInflowDateSequences.get(), e.AdditionalInflowDateSequences.dates,
                           e.AdditionalInflowDateSequences.amounts);
        e.IrrigationRunoffOptions = GetOptionIndex(m_IrrigationRunoffOptions.get(), o);
        // What follows the runoff and evaporation choices goes by the nodes'
        // own selections: an override of a choice changes only the choice.
        switch (m_IrrigationRunoffOptions->GetSelectedIndex()) {
        case kRunoffProportional:
            e.IrrigationRunoffProportion1 = GetDoubleValue(m_IrrigationRunoffProportion1.get(), o);
            e.IrrigationRunoffProportion2 = GetDoubleValue(m_IrrigationRunoffProportion2.get(), o);
            e.tbIrrigationCoverEffects = GetOptionIndex(m_tbIrrigationCoverEffects.get(), o);
            break;
        case kRunoffSequence:
            CopyDatesAndValues(m_IrrigationRunoffSequence.get(), e.IrrigationRunoffSequence.dates,
                               e.IrrigationRunoffSequence.amounts);
            e.tbIrrigationCoverEffects = GetOptionIndex(m_tbIrrigationCoverEffects.get(), o);
            break;
        default:
            break;
        }
        if (m_IrrigationEvaporationOptions->GetSelectedIndex() == kEvaporationProportional)
            e.IrrigationEvaporationProportion = GetDoubleValue(m_IrrigationEvaporationProportion.get(), o);
        e.IrrigationEvaporationOptions = GetOptionIndex(m_IrrigationEvaporationOptions.get(), o);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
