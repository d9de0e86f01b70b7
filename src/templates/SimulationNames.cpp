/*
 * Builds the texts a simulation is known by: a short description, a file stem, a full name and a
 * line of model options. The short and the full name append a comma and a name for each linked
 * template they list, then cut the leading comma and put the number, m_id plus one, in front. The
 * descriptive file stem is made from the short description, so a change to that text also changes
 * the stem. Nothing is cached; each call reads the links as they are.
 */
#include "templates/SimulationObject.h"

#include "core/Tools.h"
#include "templates/DataTemplate.h"
#include "templates/OverrideParameter.h"

#include <QFileInfo>
#include <QLocale>
#include <functional>

namespace qy {

// ---- Names --------------------------------------------------------------------------------

QString TSimulationObject::GetShortDescription() const
{
    QString text;
    auto add = [&text](const TDataTemplatePointerTreeObject* p) {
        if (p && p->HasDataTemplate())
            text += QStringLiteral(", ") + p->GetDataTemplateName();
    };
    add(GetStationPointer());
    add(GetSoilPointer());
    for (auto* p : m_links->Options(TOptionKind::Vegetation))
        add(p);
    // Only the comma goes, its space stays: with m_id 0 and templates A and B, ", A, B" becomes "
    // A, B" and then "1.  A, B" with two spaces.
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    text = QString::number(m_id + 1) + QStringLiteral(". ") + text;
    // These links are counted, not named, and attached files are left out of the count. Two give "
    // +2templates", one gives " +1template", none adds nothing.
    int others = 0;
    for (auto* p : m_links->Options(TOptionKind::Tillage))
        others += p->HasDataTemplate() ? 1 : 0;
    for (auto* p : m_links->Options(TOptionKind::Pesticide))
        others += p->HasDataTemplate() ? 1 : 0;
    for (auto* p : {GetIrrigationPointer(), GetPhosphorusPointer(), GetNitratePointer(), GetSolutesPointer(), GetModelOptionsPointer()})
        others += p->HasDataTemplate() ? 1 : 0;
    if (others >= 2)
        text += QStringLiteral(" +") + QString::number(others) + QStringLiteral("templates");
    else if (others == 1)
        text += QStringLiteral(" +1template");
    return text;
}

QString TSimulationObject::GetSafeFileStem(bool descriptive) const
{
    try {
        if (!descriptive)
            return QStringLiteral("simulation ") + QString::number(m_id + 1);
        QString text = GetShortDescription().trimmed().toLower();
        // Each unwanted character becomes one underscore, so "1.  Sandy, Clay-2" gives
        // "1___sandy,_clay_2". Accented letters are replaced too. The case is lowered first
        // because capitals would fail the test.
        for (QChar& c : text) {
            const char16_t u = c.unicode();
            const bool keep =
                (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ',' || u == '(' || u == ')';
            if (!keep)
                c = QLatin1Char('_');
        }
        return text;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("GetSafeFileStem"));
        return {};
    }
}

QString TSimulationObject::GetTemplateText(const TDataTemplatePointerTreeObject* pointer,
                                           bool withOverrides) const
{
    if (!pointer || !pointer->HasDataTemplate())
        return {};
    QString text = QStringLiteral(", ") + pointer->GetDataTemplateName();
    // Overrides are children of the pointer, and only checked ones show: template A with a checked
    // override of summary S gives ", A (S)", and a further one adds its own brackets.
    if (withOverrides)
        for (TCustomTreeObject* child : pointer->GetChildList())
            if (auto* o = dynamic_cast<TOverrideParameter*>(child);
                o && o->GetCheckState() == kCheckStateChecked)
                text += QStringLiteral(" (") + o->GetOverrideSummary() + QStringLiteral(")");
    return text;
}

QString TSimulationObject::GetDescriptiveName() const
{
    // Each part brings its own leading comma and is empty without a template, so the parts can be
    // joined without a check.
    QString text = GetTemplateText(GetStationPointer(), true) + GetTemplateText(GetSoilPointer(), true);
    for (auto* p : m_links->Options(TOptionKind::Vegetation))
        text += GetTemplateText(p, true);
    for (auto* p : m_links->Options(TOptionKind::Tillage))
        text += GetTemplateText(p, true);
    text += GetTemplateText(GetIrrigationPointer(), true);
    for (auto* p : m_links->Options(TOptionKind::Pesticide))
        text += GetTemplateText(p, true);
    for (auto* p : {GetPhosphorusPointer(), GetNitratePointer(), GetSolutesPointer(), GetModelOptionsPointer()})
        text += GetTemplateText(p, true);
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    text = QString::number(m_id + 1) + QStringLiteral(". ") + text;
    if (text.trimmed().size() <= 3) {
        text += QStringLiteral("SIM");
    } else if (GetStationPointer()->HasDataTemplate()) {
        // The period only when the climate file gave one: a file that could
        // not be read has no dates, and day 0 would read "Dec 1899".
        const TDateTime start = GetSimulationStartDate(), end = GetSimulationEndDate();
        if (start > 0 && end >= start) {
            // The C locale keeps the month names English whatever the user's settings, as in ",
            // Jan 1990 to Dec 1999".
            const QLocale c = QLocale::c();
            auto monthYear = [&c](TDateTime dt) {
                return c.toString(DateTimeToDate(dt), QStringLiteral("MMM yyyy"));
            };
            text += QStringLiteral(", ") + monthYear(start) + QStringLiteral(" to ") + monthYear(end);
        }
    }
    return text;
}

QString TSimulationObject::GetModelOptionsSummary(bool force2011CurveNoFn) const
{
    struct Item
    {
        const char* label;
        const char* key;
    };
    // The order is that of the finished line, and the text for a simulation without a model
    // options template relies on it: entries 0 and 1 are written out by hand there, 2 to 11 by
    // index. A new entry must move those bounds as well.
    static const Item items[] = {{"VELDRAN CN: ", "Use_VELDRAN_CN"},
                                 {"VELDRAN USLE_LS: ", "Use_VELDRAN_USLE_LSFactor"},
                                 {"VELDRAN GCovEqu: ", "Use_VELDRAN_GCovEqn"},
                                 {"VELDRAN Dry Matter: ", "Use_VELDRAN_DryMatter"},
                                 {"VELDRAN DLAI: ", "Use_VELDRAN_DLAI"},
                                 {"VELDRAN Residue: ", "Use_VELDRAN_Residue"},
                                 {"VELDRAN Soil Evap: ", "Use_VELDRAN_PotSE"},
                                 {"Reset SW: ", "ResetSoilWater"},
                                 {"Reset Residue: ", "ResetResidueMass"},
                                 {"Update SW after planting: ", "UpdateSWAfterPlanting"},
                                 {"Calc Lateral Flow: ", "CalculateLateralFlow"},
                                 {"Ignor Crop Kill: ", "IgnoreCropDeath"}};
    const TCustomDataTemplate* options = GetModelOptionsPointer()->GetDataTemplate();
    QString text;
    if (options) {
        for (const Item& item : items) {
            QString value;
            // Forcing wins over the template's own setting, which is then not looked up.
            if (force2011CurveNoFn && QLatin1String(item.key) == QLatin1String("Use_VELDRAN_CN")) {
                value = QStringLiteral("No");
            } else {
                // Searches depth first below the template, testing a child before its descendants,
                // and the first node whose element name is the key wins. It is a std::function
                // because the lambda calls itself by this name.
                const std::function<const TCustomFormatTreeObject*(const TCustomContainerTreeObject*)> find =
                    [&](const TCustomContainerTreeObject* c) -> const TCustomFormatTreeObject* {
                    for (TCustomTreeObject* child : c->GetChildList()) {
                        auto* f = dynamic_cast<TCustomFormatTreeObject*>(child);
                        if (f && f->GetElementName() == QLatin1String(item.key))
                            return f;
                        if (auto* cc = dynamic_cast<TCustomContainerTreeObject*>(child))
                            if (const TCustomFormatTreeObject* found = find(cc))
                                return found;
                    }
                    return nullptr;
                };
                const TCustomFormatTreeObject* node = find(options);
                // A key the template lacks keeps its label with an empty value, so the line still
                // shows all twelve labels.
                value = node ? node->GetColumnText(1) : QString();
            }
            text += QString::fromLatin1(item.label) + value + QStringLiteral(", ");
        }
        return text;
    }
    text = force2011CurveNoFn ? QStringLiteral("VELDRAN CN: No, ") : QStringLiteral("VELDRAN CN: Yes, ");
    text += QStringLiteral("VELDRAN USLE_LS: Yes, ");
    for (int i = 2; i < 12; ++i)
        text += QString::fromLatin1(items[i].label) + QStringLiteral("No") +
                (i < 11 ? QStringLiteral(", ") : QString());
    return text;
}

} // namespace qy
