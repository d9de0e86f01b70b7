/*
 * Drives the irrigation parameter nodes from one constant row table: the constructor builds the
 * nodes from it, and showing, checking, binding and listing them each pass that same table to a
 * helper in rows. The small predicates before the table read the nodes' current selections, so
 * their answers follow the options without any stored copy. A change of a main choice runs the
 * visibility pass again through a handler, and so does reading a template file. The nodes exist
 * only once the build has run, so the constructor does that before it sets values or attaches
 * handlers.
 */
#include "templates/IrrigationDataTemplate.h"

#include "engine/SimulationInputs.h"
#include "templates/TemplateRows.h"

namespace qy {

namespace {
// The selections the shown and examined nodes depend on.
constexpr int kFormatWindowDeficit = 1;
// Used as a bound, not for equality: formats 0 and 1 lie below it and show the fixed deficit,
// formats 2 and 3 do not. The order of the options therefore matters.
constexpr int kFormatFirstHalfPAWC = 2;
// Works both as an exact match (dates with amounts) and as an upper bound: formats 0 to 3 count as
// driven by a deficit. An option numbered above 4 would be neither.
constexpr int kFormatDatesAndAmounts = 4;
constexpr int kTargetFixedAmount = 2;
constexpr int kRunoffProportional = 1;
constexpr int kRunoffSequence = 2;
constexpr int kEvaporationProportional = 1;
constexpr int kInflowConstant = 0;
} // namespace

// A row ties a node to its registry descriptor, the node it hangs under, the engine input it
// fills, and the conditions for showing and checking it. The conditions are plain static functions
// of the template, which lets the table be constexpr. Nesting the struct in the template gives it
// access to the private nodes.
struct TIrrigationDataTemplate::TRows
{
    using T = TIrrigationDataTemplate;
    using G = TIrrigationToolboxes;
    using R = TEngineInputs;
    using TRow = rows::TTemplateRow<T, G, R>;

    // Reads the node itself, so a simulation's override of the format does not alter what the
    // predicates built on this answer.
    static int Format(const T& t) { return t.m_IrrigationFormat->GetSelectedIndex(); }
    static int Runoff(const T& t) { return t.m_IrrigationRunoffOptions->GetSelectedIndex(); }
    static bool Tank(const T& t) { return t.m_UseRingTank->GetState(); }
    // The reset node keeps its state while the tank is switched off, so the tank has to be asked
    // as well; otherwise the reset date and capacity would stay in play without a tank.
    static bool Reset(const T& t) { return Tank(t) && t.m_ResetRingTank->GetState(); }
    // Says nothing about the tank. The table uses it alone to show the constant inflow, whose row
    // hangs under the inflow choice; the check goes through TankInflow, which adds the tank.
    static bool Inflow(const T& t)
    {
        return t.m_AdditionalInflowFormat->GetSelectedIndex() == kInflowConstant;
    }

    static bool ByDates(const T& t) { return Format(t) == kFormatDatesAndAmounts; }
    static bool ByDeficit(const T& t) { return Format(t) < kFormatDatesAndAmounts; }
    // Wider than ByDeficit: the two agree for formats 0 to 4 and differ only for an index above 4,
    // which this one accepts.
    static bool NotByDates(const T& t) { return !ByDates(t); }
    static bool InWindow(const T& t) { return Format(t) == kFormatWindowDeficit; }
    // Only the show condition of the deficit node. Its check uses NotByDates, so with format 2 the
    // node is hidden while its check condition still holds.
    static bool AtFixedDeficit(const T& t) { return Format(t) < kFormatFirstHalfPAWC; }
    static bool FixedAmount(const T& t)
    {
        return t.m_TargetAmountOptions->GetSelectedIndex() == kTargetFixedAmount;
    }
    // With target option 2 and format 1 the amount is shown; switching to format 4 hides it,
    // although the target node still holds option 2.
    static bool ShowAmount(const T& t) { return FixedAmount(t) && ByDeficit(t); }
    static bool CheckAmount(const T& t) { return FixedAmount(t) && !ByDates(t); }
    static bool CheckWindow(const T& t) { return !ByDates(t) && InWindow(t); }
    static bool RunoffShare(const T& t) { return Runoff(t) == kRunoffProportional; }
    static bool RunoffSequence(const T& t) { return Runoff(t) == kRunoffSequence; }
    // True for runoff options 1 and 2 only, and used for checking and for the row's last
    // condition. ShowCover accepts an index above 2 too, so a further runoff option would show the
    // cover effects without meeting this condition.
    static bool RunoffCover(const T& t) { return RunoffShare(t) || RunoffSequence(t); }
    static bool ShowCover(const T& t) { return Runoff(t) > 0; }
    static bool EvaporationShare(const T& t)
    {
        return t.m_IrrigationEvaporationOptions->GetSelectedIndex() == kEvaporationProportional;
    }
    static bool TankInflow(const T& t) { return Tank(t) && Inflow(t); }
    // True for an inflow index other than 0, while ShowInflowDates wants exactly 1. With the two
    // options 0 and 1 they differ only in asking for the tank.
    static bool TankInflowDates(const T& t) { return Tank(t) && !Inflow(t); }
    static bool ShowInflowDates(const T& t) { return t.m_AdditionalInflowFormat->GetSelectedIndex() == 1; }

    // What follows the runoff and evaporation choices is copied by the nodes'
    // own selections: an override of a choice changes only the choice.
    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_IrrigationFormat, &G::IrrigationFormat, {}, &R::IrrigationFormat, rows::Always<T>, nullptr, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_IrrigationDates, &G::IrrigationDates, &T::m_IrrigationFormat, &R::IrrigationDates, ByDates, ByDates},
        {&T::m_StartIrrigationWindow, &G::StartIrrigationWindow, &T::m_IrrigationFormat, &R::StartIrrigationWindow, InWindow, CheckWindow},
        {&T::m_EndIrrigationWindow, &G::EndIrrigationWindow, &T::m_IrrigationFormat, &R::EndIrrigationWindow, InWindow, CheckWindow},
        {&T::m_SWDToIrrigate, &G::SWDToIrrigate, {}, &R::SWDToIrrigate, AtFixedDeficit, NotByDates},
        {&T::m_TargetAmountOptions, &G::TargetAmountOptions, {}, &R::TargetAmountOptions, ByDeficit, NotByDates, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_IrrigationAmount, &G::IrrigationAmount, &T::m_TargetAmountOptions, &R::IrrigationAmount, ShowAmount, CheckAmount},
        {&T::m_IrrigationBufferPeriod, &G::IrrigationBufferPeriod, {}, &R::IrrigationBufferPeriod, ByDeficit},
        {&T::m_IrrigationRunoffOptions, &G::IrrigationRunoffOptions, {}, &R::IrrigationRunoffOptions, nullptr, rows::Never<T>, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_IrrigationRunoffSequence, &G::IrrigationRunoffSequence, &T::m_IrrigationRunoffOptions, &R::IrrigationRunoffSequence, RunoffSequence, RunoffSequence, RunoffSequence},
        {&T::m_IrrigationRunoffProportion1, &G::IrrigationRunoffProportion1, &T::m_IrrigationRunoffOptions, &R::IrrigationRunoffProportion1, RunoffShare, RunoffShare, RunoffShare},
        {&T::m_IrrigationRunoffProportion2, &G::IrrigationRunoffProportion2, &T::m_IrrigationRunoffOptions, &R::IrrigationRunoffProportion2, RunoffShare, RunoffShare, RunoffShare},
        {&T::m_tbIrrigationCoverEffects, &G::tbIrrigationCoverEffects, &T::m_IrrigationRunoffOptions, &R::tbIrrigationCoverEffects, ShowCover, RunoffCover, RunoffCover},
        {&T::m_IrrigationEvaporationOptions, &G::IrrigationEvaporationOptions, {}, &R::IrrigationEvaporationOptions, nullptr, rows::Never<T>, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_IrrigationEvaporationProportion, &G::IrrigationEvaporationProportion, &T::m_IrrigationEvaporationOptions, &R::IrrigationEvaporationProportion, EvaporationShare, EvaporationShare, EvaporationShare},
        {&T::m_Ponding, &G::Ponding, {}, &R::Ponding, rows::Always<T>, nullptr, nullptr, rows::kChoice},
        {&T::m_UseRingTank, &G::UseRingTank, {}, &R::UseRingTank, rows::Always<T>, nullptr, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_RingTankDepth, &G::RingTankDepth, &T::m_UseRingTank, &R::RingTankDepth, Tank, Tank},
        {&T::m_RingTankArea, &G::RingTankArea, &T::m_UseRingTank, &R::RingTankArea, Tank, Tank},
        {&T::m_CatchmentArea, &G::CatchmentArea, &T::m_UseRingTank, &R::CatchmentArea, Tank, Tank},
        {&T::m_IrrigatedArea, &G::IrrigatedArea, &T::m_UseRingTank, &R::IrrigatedArea, Tank, Tank},
        {&T::m_AdditionalInflowFormat, &G::AdditionalInflowFormat, &T::m_UseRingTank, &R::AdditionalInflowFormat, Tank, Tank, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_AdditionalInflow, &G::AdditionalInflow, &T::m_AdditionalInflowFormat, &R::AdditionalInflow, Inflow, TankInflow},
        {&T::m_AdditionalInflowDateSequences, &G::AdditionalInflowDateSequences, &T::m_AdditionalInflowFormat, &R::AdditionalInflowDateSequences, ShowInflowDates, TankInflowDates},
        {&T::m_RunoffCaptureRate, &G::RunoffCaptureRate, &T::m_UseRingTank, &R::RunoffCaptureRate, Tank, Tank},
        {&T::m_RingTankSeepage, &G::RingTankSeepage, &T::m_UseRingTank, &R::RingTankSeepage, Tank, Tank},
        {&T::m_RingTankEvapCoeficient, &G::RingTankEvapCoeficient, &T::m_UseRingTank, &R::RingTankEvapCoeficient, Tank, Tank},
        {&T::m_IrrigationDeliveryEfficiency, &G::IrrigationDeliveryEfficiency, &T::m_UseRingTank, &R::IrrigationDeliveryEfficiency, Tank, Tank},
        {&T::m_ResetRingTank, &G::ResetRingTank, &T::m_UseRingTank, &R::ResetRingTank, Tank, Tank},
        {&T::m_RingTankResetDate, &G::RingTankResetDate, &T::m_ResetRingTank, &R::RingTankResetDate, Reset, Reset},
        {&T::m_CapactityAtReset, &G::CapactityAtReset, &T::m_ResetRingTank, &R::CapactityAtReset, Reset, Reset},
    };
    // The tank's inflow choice is examined before the tank's sizes.
    static constexpr rows::TNodeRef<T> kCheckOrder[] = {
        &T::m_IrrigationFormat, &T::m_IrrigationDates, &T::m_StartIrrigationWindow, &T::m_EndIrrigationWindow,
        &T::m_SWDToIrrigate, &T::m_TargetAmountOptions, &T::m_IrrigationAmount, &T::m_IrrigationBufferPeriod,
        &T::m_IrrigationRunoffOptions, &T::m_IrrigationRunoffSequence, &T::m_IrrigationRunoffProportion1,
        &T::m_IrrigationRunoffProportion2, &T::m_tbIrrigationCoverEffects, &T::m_IrrigationEvaporationOptions,
        &T::m_IrrigationEvaporationProportion, &T::m_Ponding, &T::m_UseRingTank, &T::m_AdditionalInflowFormat};
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
    // Follows the table's order up to UseRingTank, then goes straight to AdditionalInflowFormat,
    // passing over the four depth and area rows that stand between them in the table. The list
    // ends there, so the other tank nodes are not in it.
    static std::span<const rows::TNodeRef<T>> CheckOrder() { return kCheckOrder; }
};

TIrrigationDataTemplate::TIrrigationDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("IrrigationDataTemplate");
    SetKey(QStringLiteral("IrrigationType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    // Has to come before the build, which dereferences the registry. The exception leaves the
    // constructor, so no template without nodes can come into being.
    if (!reg)
        throw std::runtime_error("An irrigation template needs the parameter registry");
    // Sets the node members; the lines below dereference them and rely on this having run.
    rows::Build(*this, reg->Irrigation, TRows::Table());
    // The window starts out as the whole year, 1 January to 31 December. The values are set before
    // the handlers are attached, so they do not run the visibility pass.
    m_StartIrrigationWindow->SetMonth(1);
    m_StartIrrigationWindow->SetDay(1);
    m_StartIrrigationWindow->SetStored(true);
    m_EndIrrigationWindow->SetMonth(12);
    m_EndIrrigationWindow->SetDay(31);
    m_EndIrrigationWindow->SetDefaultMonth(12);
    m_EndIrrigationWindow->SetDefaultDay(31);
    m_IrrigationBufferPeriod->SetValue(0);

    // Captures the bare this pointer, so the nodes must not fire the handler after the template is
    // gone.
    const TNodeHandler visibility = [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); };
    // The list's type is spelled out because the nodes have different classes; a plain braced list
    // of mixed pointers would not compile here.
    for (TCustomFormatTreeObject* node : std::initializer_list<TCustomFormatTreeObject*>{
             m_IrrigationFormat, m_IrrigationRunoffOptions, m_IrrigationEvaporationOptions,
             m_UseRingTank, m_AdditionalInflowFormat, m_ResetRingTank})
        node->SetOnChange(visibility);
    RegisterChangeHandlers();
    m_kindImageIndex = 10;
    // Brings the nodes into line with their initial selections, since no handler has fired for
    // them. Virtual calls made in a constructor stop at this class: an override in a derived class
    // would not be reached.
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TIrrigationDataTemplate::~TIrrigationDataTemplate() = default;

bool TIrrigationDataTemplate::LoadXMLTemplate(const QString& path)
{
    // The result is kept and returned only after the visibility pass, which runs on failure as
    // well: a read that failed may already have changed some selections.
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return result;
}

// Goes through the whole table each time instead of only the nodes below the changed choice, so
// one handler serves all the choices and nested ones (tank, then reset, then reset date) come out
// right.
void TIrrigationDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

// Adds the row checks to what the base class does; the base call must stay.
void TIrrigationDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table(), TRows::CheckOrder());
}

// The cast is not checked at run time: the caller must pass inputs that really are a
// TEngineInputs. Overrides are handed on as they come, and the outcome of the binding is returned
// unchanged.
TResult TIrrigationDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    return rows::BindRows(*this, static_cast<TEngineInputs&>(inputs), o, TRows::Table());
}

// Uses the same table as ConnectToModel, so a new row is bound and listed without a change here.
// The same precondition on the type of the inputs holds.
std::vector<TTemplateInput> TIrrigationDataTemplate::ListInputs(TSimulationInputs& inputs, int) const
{
    return rows::ListRows(*this, static_cast<const TEngineInputs&>(inputs), TRows::Table());
}

} // namespace qy
