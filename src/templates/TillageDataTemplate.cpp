#include "templates/TillageDataTemplate.h"

#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/Notifier.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"

#include <stdexcept>

namespace qy {

namespace {

constexpr int kAutomatic = 0, kFixedDates = 1, kSequence = 10;

// The nine items of a table attribute, each read with "." and, failing that,
// with ","; none when the attribute does not hold nine numbers.
std::optional<TTillageDataTemplate::TTable> ReadTable(const QString& text)
{
    const QStringList items = SplitCommaText(text);
    if (items.size() != TTillageDataTemplate::kTypeCount)
        return std::nullopt;
    TTillageDataTemplate::TTable table{};
    for (int i = 0; i < TTillageDataTemplate::kTypeCount; ++i) {
        std::optional<double> v = ParseDouble(items[i]);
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
    for (double v : table)
        items << FormatNumber(v, 3); // "0.###"
    return JoinCommaText(items);
}

} // namespace

TTillageDataTemplate::TTillageDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    SetKey(QStringLiteral("TillageType"));
    m_rootName = QStringLiteral("TillageDataTemplate");
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A tillage template needs the parameter registry");
    TTillageToolboxes& t = reg->Tillage;
    m_TillageFormat = CreateOptionsMenuTreeObject(this, t.TillageFormat.get());
    m_TillageFormat->SetImageIndex(2);
    m_PrimaryTillType = CreateOptionsMenuTreeObject(this, t.PrimaryTillType.get());
    m_PrimaryTillType->SetImageIndex(2);
    m_PrimaryTillType->SetExpanded(true);
    m_PrimaryCropResMultiplier = CreateOptValueTreeObject<double>(m_PrimaryTillType.get(),
                                                                  t.PrimaryCropResMultiplier.get());
    m_PrimaryRoughnessRatio = CreateOptValueTreeObject<double>(m_PrimaryTillType.get(),
                                                               t.PrimaryRoughnessRatio.get());
    m_StartTillWindow = CreateDayMonthTreeObject(this, t.StartTillWindow.get());
    m_EndTillWindow = CreateDayMonthTreeObject(this, t.EndTillWindow.get());
    m_PrimaryTillDate = CreateDayMonthTreeObject(this, t.PrimaryTillDate.get());
    m_SecondaryTillDate1 = CreateDayMonthTreeObject(this, t.SecondaryTillDate1.get());
    m_SecondaryTillDate2 = CreateDayMonthTreeObject(this, t.SecondaryTillDate2.get());
    m_SecondaryTillDate3 = CreateDayMonthTreeObject(this, t.SecondaryTillDate3.get());
    for (TDayMonthTreeObject* date : TillDates()) {
        date->AllowNone = true; // the month menu can switch the date off
        date->DateEnabled = date == m_PrimaryTillDate.get();
    }
    m_PrimaryTillageDates = CreateDateArrayTreeObject(this, t.PrimaryTillageDates.get());
    m_RainForPrimaryTill = CreateOptValueTreeObject<double>(this, t.RainForPrimaryTill.get());
    m_NoDaysToTotalRain = CreateIntTreeObject(this, t.NoDaysToTotalRain.get());
    m_MinDaysBetweenTills = CreateIntTreeObject(this, t.MinDaysBetweenTills.get());

    m_TillageFormat->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_PrimaryTillType->SetOnParameterChange([this](TCustomFormatTreeObject* s) { TillageTypeChanged(s); });
    const TNodeHandler tableWrite = [this](TCustomFormatTreeObject* s) { TillageTableValueChanged(s); };
    m_PrimaryCropResMultiplier->SetOnParameterChange(tableWrite);
    m_PrimaryRoughnessRatio->SetOnParameterChange(tableWrite);
    m_kindImageIndex = 8;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TTillageDataTemplate::~TTillageDataTemplate() = default;

std::array<TDayMonthTreeObject*, 4> TTillageDataTemplate::TillDates() const
{
    return {m_PrimaryTillDate.get(), m_SecondaryTillDate1.get(), m_SecondaryTillDate2.get(),
            m_SecondaryTillDate3.get()};
}

int TTillageDataTemplate::SelectedType() const
{
    const int t = m_PrimaryTillType->GetSelectedIndex();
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
    return t < 0 ? 1.0 : m_roughnessRatios[static_cast<std::size_t>(t)];
}

void TTillageDataTemplate::TillageTypeChanged(TCustomFormatTreeObject* sender)
{
    if (sender == m_PrimaryTillType.get() && SelectedType() >= 0) {
        m_PrimaryCropResMultiplier->SetValue(GetTypeMultiplier());
        m_PrimaryRoughnessRatio->SetValue(GetTypeRoughnessRatio());
    }
    OnParameterChange();
}

void TTillageDataTemplate::TillageTableValueChanged(TCustomFormatTreeObject* sender)
{
    const int t = SelectedType();
    if (t >= 0) {
        if (sender == m_PrimaryCropResMultiplier.get())
            m_multipliers[static_cast<std::size_t>(t)] = m_PrimaryCropResMultiplier->GetValue();
        else if (sender == m_PrimaryRoughnessRatio.get())
            m_roughnessRatios[static_cast<std::size_t>(t)] = m_PrimaryRoughnessRatio->GetValue();
    }
    OnParameterChange();
}

void TTillageDataTemplate::UpdateParameterVisibility()
{
    const int f = m_TillageFormat->GetSelectedIndex();
    auto show = [](TCustomFormatTreeObject* node, bool visible) {
        node->SetVisible(visible);
        node->UpdateVisibility();
    };
    for (TCustomFormatTreeObject* n :
         {static_cast<TCustomFormatTreeObject*>(m_StartTillWindow.get()), static_cast<TCustomFormatTreeObject*>(m_EndTillWindow.get()),
          static_cast<TCustomFormatTreeObject*>(m_RainForPrimaryTill.get()), static_cast<TCustomFormatTreeObject*>(m_NoDaysToTotalRain.get()),
          static_cast<TCustomFormatTreeObject*>(m_MinDaysBetweenTills.get())})
        show(n, f == kAutomatic);
    for (TDayMonthTreeObject* date : TillDates())
        show(date, f == kFixedDates);
    show(m_PrimaryTillageDates.get(), f == kSequence);
}

void TTillageDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    CheckParameter(m_TillageFormat.get());
    switch (m_TillageFormat->GetSelectedIndex()) {
    case kAutomatic:
        CheckParameter(m_StartTillWindow.get());
        CheckParameter(m_EndTillWindow.get());
        CheckParameter(m_RainForPrimaryTill.get());
        CheckParameter(m_NoDaysToTotalRain.get());
        CheckParameter(m_MinDaysBetweenTills.get());
        break;
    case kFixedDates:
        for (TDayMonthTreeObject* date : TillDates())
            if (date->DateEnabled)
                CheckParameter(date);
        break;
    case kSequence:
        CheckParameter(m_PrimaryTillageDates.get());
        break;
    default: // planting and harvest: no scheduling input
        break;
    }
    CheckParameter(m_PrimaryTillType.get());
    CheckParameter(m_PrimaryCropResMultiplier.get());
    CheckParameter(m_PrimaryRoughnessRatio.get());
}

void TTillageDataTemplate::WriteOwnAttributes(pugi::xml_node element) const
{
    WriteXMLAttribute(element, QStringLiteral("Multipliers"), WriteTable(m_multipliers));
    WriteXMLAttribute(element, QStringLiteral("RoughnessRatio"), WriteTable(m_roughnessRatios));
}

void TTillageDataTemplate::ReadOwnAttributes(const pugi::xml_node& element)
{
    const bool hasTables = element.attribute("Multipliers") || element.attribute("RoughnessRatio");
    const auto multipliers = ReadTable(ReadXMLAttribute(element, QStringLiteral("Multipliers")));
    const auto ratios = ReadTable(ReadXMLAttribute(element, QStringLiteral("RoughnessRatio")));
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
    if (!m_PrimaryCropResMultiplier->GetStored())
        m_PrimaryCropResMultiplier->SetValue(GetTypeMultiplier());
    if (!m_PrimaryRoughnessRatio->GetStored())
        m_PrimaryRoughnessRatio->SetValue(GetTypeRoughnessRatio());
    m_PrimaryCropResMultiplier->SetDefaultValue(m_PrimaryCropResMultiplier->GetValue());
    m_PrimaryRoughnessRatio->SetDefaultValue(m_PrimaryRoughnessRatio->GetValue());
}

bool TTillageDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return result;
}

bool TTillageDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    try {
        TTillageInputs* till = inputs.GetTillage(index);
        if (!till)
            return false; // no such option in the record: the binding fails
        till->TillageFormat = GetOptionIndex(m_TillageFormat.get(), o);
        till->PrimaryTillType = GetOptionIndex(m_PrimaryTillType.get(), o);
        till->PrimaryCropResMultiplier = GetDoubleValue(m_PrimaryCropResMultiplier.get(), o);
        till->PrimaryRoughnessRatio = GetDoubleValue(m_PrimaryRoughnessRatio.get(), o);
        auto dayMonth = [o](const TDayMonthTreeObject* node) {
            return TDayMonth{GetDayValue(node, o), GetMonthValue(node, o)};
        };
        till->StartTillWindow = dayMonth(m_StartTillWindow.get());
        till->EndTillWindow = dayMonth(m_EndTillWindow.get());
        TDayMonth* dates[4] = {&till->PrimaryTillDate, &till->SecondaryTillDate1, &till->SecondaryTillDate2,
                               &till->SecondaryTillDate3};
        const auto nodes = TillDates();
        for (std::size_t i = 0; i < 4; ++i) {
            *dates[i] = dayMonth(nodes[i]);
            till->TillDateActive[i] = nodes[i]->DateEnabled; // no override changes a switch
        }
        till->RainForPrimaryTill = GetDoubleValue(m_RainForPrimaryTill.get(), o);
        till->NoDaysToTotalRain = GetIntegerValue(m_NoDaysToTotalRain.get(), o);
        till->MinDaysBetweenTills = GetIntegerValue(m_MinDaysBetweenTills.get(), o);
        CopyDates(m_PrimaryTillageDates.get(), till->PrimaryTillageDates);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
