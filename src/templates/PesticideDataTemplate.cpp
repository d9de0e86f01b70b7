/*
 * Describes a pesticide template as a table of rows, each tying a node to its descriptor, its
 * parent node, a field of the engine's pesticide record and the conditions under which it counts.
 * The constructor builds the nodes from this table, and the same table then drives showing,
 * checking, binding and listing, so these cannot drift apart. The conditions read the timing and
 * position choices afresh at each call, and a change of timing triggers a new round of showing.
 * Nodes must be built before any condition is evaluated, because the conditions use them without a
 * null test.
 */
#include "templates/PesticideDataTemplate.h"

#include "engine/SimulationInputs.h"
#include "templates/TemplateRows.h"

#include <stdexcept>

namespace qy {

namespace {

using TTiming = TPesticideInputs::TTiming;

// Depends on the order of the enumeration: the degree-day timings must stand together and end
// directly before DASCrop1. A timing inserted between them is taken for a degree-day one.
bool IsDegreeDayTiming(int t)
{
    return t >= TTiming::GDDCrop1 && t < TTiming::DASCrop1;
}
// Both ends are included, and the range starts where the degree-day range stops, so no timing
// belongs to both.
bool IsDayTiming(int t)
{
    return t >= TTiming::DASCrop1 && t <= TTiming::DaysSinceFallow;
}

} // namespace

// Nested in the template so that the rows can point to its private nodes. A new parameter needs a
// row here, a place in the check order and a node in the class.
struct TPesticideDataTemplate::TRows
{
    using T = TPesticideDataTemplate;
    using G = TPesticideToolboxes;
    using R = TPesticideInputs;
    using TRow = rows::TTemplateRow<T, G, R>;

    // The index is compared with TTiming values, so the options of the descriptor must stand in
    // the order of that enumeration.
    static int Timing(const T& t) { return t.m_PestApplicationTiming->GetSelectedIndex(); }
    static int Position(const T& t) { return t.m_PestApplicationPosition->GetSelectedIndex(); }
    static bool ByDates(const T& t) { return Timing(t) == TTiming::DatesAndRates; }
    // True for every index other than DatesAndRates, so it covers more than FixedDate and
    // Triggered together if the index lies outside the known timings.
    static bool NotByDates(const T& t) { return !ByDates(t); }
    static bool FixedDate(const T& t) { return Timing(t) == TTiming::FixedDate; }
    static bool DegreeDays(const T& t) { return IsDegreeDayTiming(Timing(t)); }
    static bool Days(const T& t) { return IsDayTiming(Timing(t)); }
    // The timings that can lead to repeated sprays. ProductRate and SubsequentProductRate share
    // their first condition but differ in the second: with a fixed date Rated holds and Triggered
    // does not, while with a degree-day timing both hold.
    static bool Triggered(const T& t) { return DegreeDays(t) || Days(t); }
    // The subsequent rate is shown but has no use with a fixed date.
    static bool Rated(const T& t) { return FixedDate(t) || Triggered(t); }
    // Canopy and stubble overlap on purpose of the two tests: a spray above the canopy satisfies
    // both, one directly onto the soil neither, and any other position the stubble test alone.
    static bool OnCanopy(const T& t) { return Position(t) == TPesticideInputs::AboveCanopy; }
    static bool OnStubble(const T& t) { return Position(t) != TPesticideInputs::DirectToSoil; }

    // The canopy and stubble half-lives are examined even where the position hides them.
    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_PestApplicationTiming, &G::PestApplicationTiming, {}, &R::PestApplicationTiming, rows::Always<T>, nullptr, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_PesticideDatesAndRates, &G::PesticideDatesAndRates, &T::m_PestApplicationTiming, &R::PesticideDatesAndRates, ByDates, ByDates},
        {&T::m_TriggerGGDFirst, &G::TriggerGGDFirst, &T::m_PestApplicationTiming, &R::TriggerGGDFirst, DegreeDays, DegreeDays},
        {&T::m_TriggerGGDSubsequent, &G::TriggerGGDSubsequent, &T::m_PestApplicationTiming, &R::TriggerGGDSubsequent, DegreeDays, DegreeDays},
        {&T::m_TriggerDaysFirst, &G::TriggerDaysFirst, &T::m_PestApplicationTiming, &R::TriggerDaysFirst, Days, Days},
        {&T::m_TriggerDaysSubsequent, &G::TriggerDaysSubsequent, &T::m_PestApplicationTiming, &R::TriggerDaysSubsequent, Days, Days},
        {&T::m_ApplicationDate, &G::ApplicationDate, &T::m_PestApplicationTiming, &R::ApplicationDate, FixedDate, FixedDate},
        {&T::m_ProductRate, &G::ProductRate, &T::m_PestApplicationTiming, &R::ProductRate, NotByDates, Rated},
        {&T::m_SubsequentProductRate, &G::SubsequentProductRate, &T::m_PestApplicationTiming, &R::SubsequentProductRate, NotByDates, Triggered},
        {&T::m_PestApplicationPosition, &G::PestApplicationPosition, {}, &R::PestApplicationPosition, nullptr, nullptr, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_HalfLifeVeg, &G::HalfLifeVeg, {}, &R::HalfLifeVeg, OnCanopy},
        {&T::m_RefTempHalfLifeVeg, &G::RefTempHalfLifeVeg, {}, &R::RefTempHalfLifeVeg, OnCanopy},
        {&T::m_HalfLifeStubble, &G::HalfLifeStubble, {}, &R::HalfLifeStubble, OnStubble},
        {&T::m_RefTempHalfLifeStubble, &G::RefTempHalfLifeStubble, {}, &R::RefTempHalfLifeStubble, OnStubble},
        {&T::m_HalfLife, &G::HalfLife, {}, &R::HalfLife},
        {&T::m_RefTempHalfLifeSoil, &G::RefTempHalfLifeSoil, {}, &R::RefTempHalfLifeSoil},
        {&T::m_DegradationActivationEnergy, &G::DegradationActivationEnergy, {}, &R::DegradationActivationEnergy},
        {&T::m_BandSpraying, &G::BandSpraying, {}, &R::BandSpraying},
        {&T::m_ConcActiveIngred, &G::ConcActiveIngred, {}, &R::ConcActiveIngred},
        {&T::m_PestEfficiency, &G::PestEfficiency, {}, &R::PestEfficiency},
        {&T::m_MixLayerThickness, &G::MixLayerThickness, {}, &R::MixLayerThickness},
        {&T::m_SorptionCoefficient, &G::SorptionCoefficient, {}, &R::SorptionCoefficient},
        {&T::m_ExtractCoefficient, &G::ExtractCoefficient, {}, &R::ExtractCoefficient},
        {&T::m_CoverWashoffFraction, &G::CoverWashoffFraction, {}, &R::CoverWashoffFraction},
        {&T::m_CritPestConc, &G::CritPestConc, {}, &R::CritPestConc},
    };
    // The rates come before what times them; the substance's inputs follow in the order of its label.
    static constexpr rows::TNodeRef<T> kCheckOrder[] = {
        &T::m_PestApplicationTiming, &T::m_PesticideDatesAndRates, &T::m_ProductRate, &T::m_ApplicationDate,
        &T::m_SubsequentProductRate, &T::m_TriggerGGDFirst, &T::m_TriggerGGDSubsequent, &T::m_TriggerDaysFirst,
        &T::m_TriggerDaysSubsequent, &T::m_ConcActiveIngred, &T::m_PestEfficiency, &T::m_HalfLife,
        &T::m_HalfLifeVeg, &T::m_HalfLifeStubble, &T::m_RefTempHalfLifeVeg, &T::m_RefTempHalfLifeStubble,
        &T::m_RefTempHalfLifeSoil, &T::m_DegradationActivationEnergy, &T::m_MixLayerThickness,
        &T::m_SorptionCoefficient, &T::m_ExtractCoefficient, &T::m_CoverWashoffFraction, &T::m_BandSpraying,
        &T::m_PestApplicationPosition, &T::m_CritPestConc};
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
    // Kept apart from the table because the order of checking differs from the order of the nodes.
    // Each node of the table occurs in it once.
    static std::span<const rows::TNodeRef<T>> CheckOrder() { return kCheckOrder; }
};

// Throws when there is no registry, since the nodes cannot be made without their descriptors. An
// object that exists therefore has its nodes, and other methods use them untested.
TPesticideDataTemplate::TPesticideDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("PesticideDataTemplate");
    SetKey(QStringLiteral("PesticideType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A pesticide template needs the parameter registry");
    // Has to come before the handler is set, as it creates the timing node that the next line
    // uses.
    rows::Build(*this, reg->Pesticide, TRows::Table());
    // Other nodes are shown or hidden according to the timing, so a new choice must be followed by
    // a new pass over the rows. The handler captures this object, which owns the meaning of the
    // rows.
    m_PestApplicationTiming->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 12;
}

TPesticideDataTemplate::~TPesticideDataTemplate() = default;

bool TPesticideDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    // Runs after a failed read as well, so that the nodes shown agree with whatever timing the
    // template now holds. The result of the read is passed on unchanged.
    UpdateParameterVisibility();
    return result;
}

void TPesticideDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

void TPesticideDataTemplate::UpdateParameterLists()
{
    // The base class does its part first; the rows are then examined in the order of CheckOrder,
    // not of the table.
    TCustomDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table(), TRows::CheckOrder());
}

TResult TPesticideDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    TPesticideInputs* p = inputs.GetPesticide(index);
    // The index counts from 0 but the message from 1, so index 2 is reported as pesticide option
    // 3. This comes before the first write, so a missing option leaves the record untouched.
    if (!p)
        return BindFailure(nullptr, QStringLiteral("the simulation has no pesticide option ") +
                                        QString::number(index + 1) + QStringLiteral(" for it"));
    // Set before the rows are bound, so the name is already in the record if a row fails. The
    // overrides go along to BindRows, which works on one row at a time from the same table.
    p->PesticideName = GetName().toStdString();
    return rows::BindRows(*this, *p, o, TRows::Table());
}

std::vector<TTemplateInput> TPesticideDataTemplate::ListInputs(TSimulationInputs& inputs, int index) const
{
    const TPesticideInputs* p = inputs.GetPesticide(index);
    // A missing option gives an empty list here, where ConnectToModel reports a failure.
    return p ? rows::ListRows(*this, *p, TRows::Table()) : std::vector<TTemplateInput>{};
}

} // namespace qy
