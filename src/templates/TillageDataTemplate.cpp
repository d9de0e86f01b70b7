/*
 * Runs a group of tree nodes from one constant row table: the same rows build the nodes, show or
 * hide them, examine them, list them and bind them to the engine's inputs. The selected format
 * decides which scheduling rows apply, so each change of it recomputes visibility. Beside the
 * nodes stand two tables indexed by the selected type; two change handlers keep nodes and tables
 * in step, one in each direction. The nodes have to be built before anything else here is used,
 * since the handlers, predicates and table look-ups dereference them.
 */
#include "templates/TillageDataTemplate.h"

#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/Notifier.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/TemplateRows.h"

#include <stdexcept>

namespace qy {

namespace {

// Compared with the selected index of the format node. For an index other than these three,
// Automatic, Fixed and Sequence are all false, so the rows guarded by them do not apply.
constexpr int kAutomatic = 0, kFixedDates = 1, kSequence = 10;

// The nine items of a table attribute, each read with "." and, failing that,
// with ","; none when the attribute does not hold nine numbers.
std::optional<TTillageDataTemplate::TTable> ReadTable(const QString& text)
{
    const QStringList items = SplitCommaText(text);
    // Tested before the loop because items[i] is read for all nine positions; a text with eight
    // items ends here instead of reading past the list.
    if (items.size() != TTillageDataTemplate::kTypeCount)
        return std::nullopt;
    TTillageDataTemplate::TTable table{};
    for (int i = 0; i < TTillageDataTemplate::kTypeCount; ++i) {
        std::optional<double> v = ParseDouble(items[i]);
        // The second attempt works on a copy of the item: 0,05 is tried again as 0.05. One item
        // that fails both attempts rejects the whole table, so a partly filled one is never
        // returned.
        if (!v)
            v = ParseDouble(QString(items[i]).replace(QLatin1Char(','), QLatin1Char('.')));
        if (!v)
            return std::nullopt;
        table[static_cast<std::size_t>(i)] = *v;
    }
    return table;
}

QString WriteTable(const TTillageDataTemplate::TTable& table)
{
    QStringList items;
    // With three decimals a starting value such as 0.825 survives saving, while finer digits of an
    // edited value are lost from the table.
    for (double v : table)
        items << FormatNumber(v, 3); // "0.###"
    return JoinCommaText(items);
}

} // namespace

// Nested in the template so that its rows can point at private nodes. In a row the first predicate
// decides whether the node is shown and the second whether it is examined; they differ for the
// fixed dates, which stay visible when switched off but are then not examined.
struct TTillageDataTemplate::TRows
{
    using T = TTillageDataTemplate;
    using G = TTillageToolboxes;
    using R = TTillageInputs;
    using TRow = rows::TTemplateRow<T, G, R>;
    using TDate = rows::TSwitchedDate<R>;

    static int Format(const T& t) { return t.m_TillageFormat->GetSelectedIndex(); }
    static bool Automatic(const T& t) { return Format(t) == kAutomatic; }
    static bool Fixed(const T& t) { return Format(t) == kFixedDates; }
    static bool Sequence(const T& t) { return Format(t) == kSequence; }
    // A fixed date switched off through its month menu is not examined.
    template <auto M> static bool FixedOn(const T& t) { return Fixed(t) && (t.*M)->DateEnabled; }

    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_TillageFormat, &G::TillageFormat, {}, &R::TillageFormat, nullptr, nullptr, nullptr, rows::kChoice},
        {&T::m_PrimaryTillType, &G::PrimaryTillType, {}, &R::PrimaryTillType, nullptr, nullptr, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_PrimaryCropResMultiplier, &G::PrimaryCropResMultiplier, &T::m_PrimaryTillType, &R::PrimaryCropResMultiplier},
        {&T::m_PrimaryRoughnessRatio, &G::PrimaryRoughnessRatio, &T::m_PrimaryTillType, &R::PrimaryRoughnessRatio},
        {&T::m_StartTillWindow, &G::StartTillWindow, {}, &R::StartTillWindow, Automatic, Automatic},
        {&T::m_EndTillWindow, &G::EndTillWindow, {}, &R::EndTillWindow, Automatic, Automatic},
        {&T::m_PrimaryTillDate, &G::PrimaryTillDate, {}, TDate{&R::PrimaryTillDate, &R::TillDateActive, 0}, Fixed, FixedOn<&T::m_PrimaryTillDate>},
        {&T::m_SecondaryTillDate1, &G::SecondaryTillDate1, {}, TDate{&R::SecondaryTillDate1, &R::TillDateActive, 1}, Fixed, FixedOn<&T::m_SecondaryTillDate1>},
        {&T::m_SecondaryTillDate2, &G::SecondaryTillDate2, {}, TDate{&R::SecondaryTillDate2, &R::TillDateActive, 2}, Fixed, FixedOn<&T::m_SecondaryTillDate2>},
        {&T::m_SecondaryTillDate3, &G::SecondaryTillDate3, {}, TDate{&R::SecondaryTillDate3, &R::TillDateActive, 3}, Fixed, FixedOn<&T::m_SecondaryTillDate3>},
        {&T::m_PrimaryTillageDates, &G::PrimaryTillageDates, {}, &R::PrimaryTillageDates, Sequence, Sequence},
        {&T::m_RainForPrimaryTill, &G::RainForPrimaryTill, {}, &R::RainForPrimaryTill, Automatic, Automatic},
        {&T::m_NoDaysToTotalRain, &G::NoDaysToTotalRain, {}, &R::NoDaysToTotalRain, Automatic, Automatic},
        {&T::m_MinDaysBetweenTills, &G::MinDaysBetweenTills, {}, &R::MinDaysBetweenTills, Automatic, Automatic},
    };
    // How the operation is scheduled is examined before the implement.
    static constexpr rows::TNodeRef<T> kCheckOrder[] = {
        &T::m_TillageFormat, &T::m_StartTillWindow, &T::m_EndTillWindow, &T::m_RainForPrimaryTill,
        &T::m_NoDaysToTotalRain, &T::m_MinDaysBetweenTills, &T::m_PrimaryTillDate, &T::m_SecondaryTillDate1,
        &T::m_SecondaryTillDate2, &T::m_SecondaryTillDate3, &T::m_PrimaryTillageDates};
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
    // Names eleven of the fourteen rows: the type menu and its two values are not in it. A new
    // scheduling node needs a row above and, to be examined ahead of the implement, a place in
    // this list.
    static std::span<const rows::TNodeRef<T>> CheckOrder() { return kCheckOrder; }
};

TTillageDataTemplate::TTillageDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    SetKey(QStringLiteral("TillageType"));
    m_rootName = QStringLiteral("TillageDataTemplate");
    // The registry supplies the descriptors the nodes are built from. Throwing here keeps a
    // template with unbuilt nodes from coming into use.
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A tillage template needs the parameter registry");
    rows::Build(*this, reg->Tillage, TRows::Table());
    for (TDayMonthTreeObject* date : TillDates()) {
        date->AllowNone = true; // the month menu can switch the date off
        // Only the primary date starts switched on, so a new template set to fixed dates has one
        // date to examine until a secondary one is enabled.
        date->DateEnabled = date == m_PrimaryTillDate;
    }

    m_TillageFormat->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    // These three nodes get handlers of their own, and each handler ends in OnParameterChange so
    // that the edit is still reported like any other.
    m_PrimaryTillType->SetOnParameterChange([this](TCustomFormatTreeObject* s) { TillageTypeChanged(s); });
    const TNodeHandler tableWrite = [this](TCustomFormatTreeObject* s) { TillageTableValueChanged(s); };
    m_PrimaryCropResMultiplier->SetOnParameterChange(tableWrite);
    m_PrimaryRoughnessRatio->SetOnParameterChange(tableWrite);
    m_kindImageIndex = 8;
    // Called directly because the format handler was attached only after the nodes had been built.
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TTillageDataTemplate::~TTillageDataTemplate() = default;

// The order matches the positions 0 to 3 that the date rows use in TillDateActive.
std::array<TDayMonthTreeObject*, 4> TTillageDataTemplate::TillDates() const
{
    return {m_PrimaryTillDate, m_SecondaryTillDate1, m_SecondaryTillDate2,
            m_SecondaryTillDate3};
}

int TTillageDataTemplate::SelectedType() const
{
    const int t = m_PrimaryTillType->GetSelectedIndex();
    // Both ends are tested because callers cast the result to an unsigned index, where a negative
    // number would become a huge one.
    return t >= 0 && t < kTypeCount ? t : -1;
}

double TTillageDataTemplate::GetTypeMultiplier() const
{
    const int t = SelectedType();
    return t < 0 ? 1.0 : m_multipliers[static_cast<std::size_t>(t)];
}

double TTillageDataTemplate::GetTypeRoughnessRatio() const
{
    const int t = SelectedType();
    // Type 0 starts with a ratio of 0.0, which differs from the 1.0 given when no type is
    // selected.
    return t < 0 ? 1.0 : m_roughnessRatios[static_cast<std::size_t>(t)];
}

// The menu already holds the new type here. Going from type 2 to type 5 with the starting tables
// puts 0.65 and 0.6 into the value nodes. Should SetValue raise a node's own handler, that handler
// writes the same number back to the same entry.
void TTillageDataTemplate::TillageTypeChanged(TCustomFormatTreeObject* sender)
{
    // Without a valid type the value nodes keep what they hold instead of being overwritten with
    // 1.
    if (sender == m_PrimaryTillType && SelectedType() >= 0) {
        m_PrimaryCropResMultiplier->SetValue(GetTypeMultiplier());
        m_PrimaryRoughnessRatio->SetValue(GetTypeRoughnessRatio());
    }
    OnParameterChange();
}

void TTillageDataTemplate::TillageTableValueChanged(TCustomFormatTreeObject* sender)
{
    const int t = SelectedType();
    if (t >= 0) {
        // The sender picks the table, so editing one value leaves the other table alone. With type
        // 5 selected, a multiplier changed to 0.7 replaces entry 5 and no other; with no type
        // selected the edit stays in the node.
        if (sender == m_PrimaryCropResMultiplier)
            m_multipliers[static_cast<std::size_t>(t)] = m_PrimaryCropResMultiplier->GetValue();
        else if (sender == m_PrimaryRoughnessRatio)
            m_roughnessRatios[static_cast<std::size_t>(t)] = m_PrimaryRoughnessRatio->GetValue();
    }
    OnParameterChange();
}

void TTillageDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

void TTillageDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table(), TRows::CheckOrder());
}

void TTillageDataTemplate::WriteOwnAttributes(pugi::xml_node element) const
{
    // All nine entries are written, not just the selected one, so the values remembered for the
    // other types survive a save.
    WriteXMLAttribute(element, QStringLiteral("Multipliers"), WriteTable(m_multipliers));
    WriteXMLAttribute(element, QStringLiteral("RoughnessRatio"), WriteTable(m_roughnessRatios));
}

void TTillageDataTemplate::ReadOwnAttributes(const pugi::xml_node& element)
{
    // Tells an element with no tables, which is accepted silently, from one with a damaged table,
    // which earns the warning.
    const bool hasTables = element.attribute("Multipliers") || element.attribute("RoughnessRatio");
    const auto multipliers = ReadTable(ReadXMLAttribute(element, "Multipliers"));
    const auto ratios = ReadTable(ReadXMLAttribute(element, "RoughnessRatio"));
    // The tables are taken as a pair or not at all: nine good multipliers beside eight ratios
    // leave both unchanged.
    if (multipliers && ratios) {
        m_multipliers = *multipliers;
        m_roughnessRatios = *ratios;
    } else if (hasTables) {
        // A damaged file: the tables stay as they are and the value nodes keep
        // the values read from their own elements.
        ShowWarning(QStringLiteral("The tillage template \"%1\" holds a residue-multiplier or roughness-ratio "
                                   "table without %2 numbers; its tables were not read.")
                        .arg(GetName())
                        .arg(kTypeCount));
    }
    // A value stored in its own element wins over the table. The fallback has to follow the table
    // assignment above, or it would take the entry from the old tables.
    if (!m_PrimaryCropResMultiplier->GetStored())
        m_PrimaryCropResMultiplier->SetValue(GetTypeMultiplier());
    if (!m_PrimaryRoughnessRatio->GetStored())
        m_PrimaryRoughnessRatio->SetValue(GetTypeRoughnessRatio());
    // Set last, so that the default is the value the node ended up with, whether stored or taken
    // from a table.
    m_PrimaryCropResMultiplier->SetDefaultValue(m_PrimaryCropResMultiplier->GetValue());
    m_PrimaryRoughnessRatio->SetDefaultValue(m_PrimaryRoughnessRatio->GetValue());
}

bool TTillageDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    // Refreshed whatever the result, since loading may have changed the format.
    UpdateParameterVisibility();
    return result;
}

TResult TTillageDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    TTillageInputs* till = inputs.GetTillage(index);
    // The index counts from 0 and the message from 1, so index 0 is reported as option 1.
    if (!till)
        return BindFailure(nullptr, QStringLiteral("the simulation has no tillage option ") +
                                        QString::number(index + 1) + QStringLiteral(" for it"));
    return rows::BindRows(*this, *till, o, TRows::Table());
}

std::vector<TTemplateInput> TTillageDataTemplate::ListInputs(TSimulationInputs& inputs, int index) const
{
    const TTillageInputs* till = inputs.GetTillage(index);
    // A missing option gives an empty list here, where ConnectToModel reports a failure.
    return till ? rows::ListRows(*this, *till, TRows::Table()) : std::vector<TTemplateInput>{};
}

} // namespace qy
