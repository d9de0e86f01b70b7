/*
 * Shows a simulation as a row of the tree, filters and counts it, copies it, and moves it to and
 * from XML. The tick and its box are kept apart: readiness decides whether the box shows, while
 * the tick can outlast it, so the active count asks for both. Loading goes in a fixed order:
 * numbered options, the cover rule, the closing of gaps, the single links and years, then
 * readiness, which depends on them. Copying and loading both end by rebuilding the template
 * pointer list from the finished links.
 */
#include "templates/SimulationObject.h"

#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "templates/SimulationOptionFamilies.h"
#include "templates/VegetationDataTemplate.h"

namespace qy {

using simulation_options::RepeatedKinds;

// ---- Tree-object operations ---------------------------------------------------------------------------

QString TSimulationObject::GetColumnText(int column) const
{
    // The name stands in the first column alone, and CanConnectFilteredToTree searches this same
    // text.
    if (column > 0)
        return {};
    try {
        return GetDescriptiveName();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("GetColumnText"));
        return {};
    }
}

void TSimulationObject::SetCheckState(int state)
{
    // Without a box the change is refused, which keeps the stored tick of a simulation that cannot
    // run. ExtractFromXML sets m_checkState directly for that reason.
    if (m_checkType != kCheckTypeCheckBox)
        return;
    if (state != m_checkState)
        m_checkState = state;
    if (IsConnected())
        GetTree()->SetCheckState(GetNode(), state);
}

void TSimulationObject::ConnectToTree(ITreeView* tree)
{
    // Readiness may have changed since the row was last connected, so the box is decided anew.
    m_checkType = GetReadyToSimulate() ? kCheckTypeCheckBox : kCheckTypeNone;
    TCustomContainerTreeObject::ConnectToTree(tree);
    m_connected = true;
}

void TSimulationObject::ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts)
{
    // A row the filter drops keeps this mark, since ConnectToTree is what sets it back. Such a row
    // still counts in Total, but not in Shown or Active.
    m_connected = false;
    ++counts.Total;
    if (!CanConnectFilteredToTree(filter))
        return;
    ConnectToTree(tree);
    ++counts.Shown;
    GetActiveCount(counts);
}

bool TSimulationObject::CanConnectFilteredToTree(const QString& filter) const
{
    try {
        const QString f = filter.toLower().trimmed();
        if (f.isEmpty())
            return true;
        // "^3,7" passes the simulations numbered 3 and 7. An item that is not a number passes the
        // row, so one stray word in the list shows all rows.
        if (f.startsWith(QLatin1Char('^'))) {
            // A comma text: the filter bar's list has one number a line.
            for (const QString& item : SplitCommaText(f.mid(1))) {
                const auto v = ParseInteger(item.trimmed());
                if (!v)
                    return true;
                if (*v == TCustomTreeObject::GetIndex())
                    return true;
            }
            return false;
        }
        const QString name = GetColumnText(0).toLower();
        const bool any = f.contains(QLatin1Char('|'));
        // One bar anywhere makes the whole filter an any-of search: "wheat|maize" passes a name
        // holding either word, "wheat,maize" needs both. Parts of words match too, and case does
        // not matter.
        QStringList items = SplitCommaText(any ? QString(f).replace(QLatin1Char('|'), QLatin1Char(' ')) : f);
        items.removeAll(QString());
        if (items.isEmpty())
            return true;
        for (const QString& item : items) {
            const bool found = name.contains(item);
            if (any && found)
                return true;
            if (!any && !found)
                return false;
        }
        // The loop ran out: in an all-of search no word was missing, so the row passes; in an
        // any-of search none was found, so it does not.
        return !any;
    } catch (const std::exception&) {
        // A filter that fails to evaluate shows the row instead of hiding it.
        return true;
    }
}

std::optional<int> TSimulationObject::GetSelectionFilterNumber() const
{
    // The number given here is the one the "^" filter compares.
    if (!IsActive())
        return std::nullopt;
    return TCustomTreeObject::GetIndex();
}

TOptimiseAction TSimulationObject::GetOptimiseAction() const
{
    return IsActive() ? TOptimiseAction::ExpandParents : TOptimiseAction::Leave;
}

void TSimulationObject::GetActiveCount(TFilterCounts& counts)
{
    // A simulation that is not ready may still hold its tick, so the tick alone is not enough.
    if (IsActive() && GetReadyToSimulate())
        ++counts.Active;
}

void TSimulationObject::GetObjectCount(TFilterCounts& counts)
{
    ++counts.Total;
}

void TSimulationObject::Assign(TCustomTreeObject* source)
{
    // A source of another type changes nothing. This simulation's own tick, index and output
    // object are not touched by the copy.
    auto* other = dynamic_cast<TSimulationObject*>(source);
    if (!other)
        return;
    GetSoilPointer()->Assign(other->GetSoilPointer());
    GetStationPointer()->Assign(other->GetStationPointer());
    auto copyList = [&](TOptionKind kind) {
        // The count is matched first, so that option i exists on this side when it is assigned.
        m_links->SetOptionCount(kind, other->GetLinks().GetOptionCount(kind));
        for (int i = 0; i < m_links->GetOptionCount(kind); ++i)
            m_links->Option(kind, i)->Assign(other->GetLinks().Option(kind, i));
    };
    copyList(TOptionKind::Tillage);
    copyList(TOptionKind::Vegetation);
    for (auto [mine, theirs] :
         {std::pair{GetPhosphorusPointer(), other->GetPhosphorusPointer()}, std::pair{GetNitratePointer(), other->GetNitratePointer()},
          std::pair{GetSolutesPointer(), other->GetSolutesPointer()}, std::pair{GetIrrigationPointer(), other->GetIrrigationPointer()},
          std::pair{GetModelOptionsPointer(), other->GetModelOptionsPointer()}})
        mine->Assign(theirs);
    copyList(TOptionKind::Pesticide);
    for (auto [mine, theirs] : {std::pair{GetStartYearNode(), other->GetStartYearNode()},
                                std::pair{GetEndYearNode(), other->GetEndYearNode()}}) {
        // TSimulationPeriod takes a year as a bound from its text, box and tick together, so all
        // three are copied.
        mine->SetText(theirs->GetText());
        mine->SetCheckType(theirs->GetCheckType());
        mine->SetCheckState(theirs->GetCheckState());
    }
    GetPanEvapMultiplierNode()->SetValue(other->GetPanEvapMultiplierNode()->GetValue());
    GetEvaporationSourceNode()->SetSelectedIndex(other->GetEvaporationSourceNode()->GetSelectedIndex());
    copyList(TOptionKind::AttachedFile);
    // Comes last, once the copied links are all in place.
    RebuildTemplatePointerList();
}

pugi::xml_node TSimulationObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = AddElement(document, parent, GetKey());
    // The tick is kept while the simulation cannot run (a file it links is
    // missing), so that it runs again once the file is back.
    WriteXMLAttribute(element, QStringLiteral("Active"), IsActive() ? QStringLiteral("true") : QStringLiteral("false"));
    WriteXMLAttribute(element, QStringLiteral("ID"), QString::number(TCustomTreeObject::GetIndex()));
    WriteStamps(element);
    // Children that are not format objects are passed over and leave nothing in the file.
    for (TCustomTreeObject* child : GetChildList())
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child))
            f->WriteToXML(document, element);
    if (m_output)
        m_output->WriteToXML(element);
    return element;
}

pugi::xml_node TSimulationObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        // The caller may pass the simulation's element itself or the element that holds it.
        pugi::xml_node element =
            std::string(parent.name()) == "SimulationObject" ? parent : parent.child("SimulationObject");
        if (!element)
            return {};
        ReadStamps(element);
        // Each option element is read by the option its number names, so an
        // option whose template is not found leaves a gap that is closed
        // below, the later options keeping their templates.
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            const QString name = FromXmlText(child.name());
            for (TOptionKind kind : RepeatedKinds()) {
                const QString prefix = QString::fromLatin1(TemplateKindRow(kind).pointerKey);
                if (!name.startsWith(prefix))
                    continue;
                const auto number = ParseInteger(name.mid(prefix.size()));
                // The rest of the name must be a number from 1 to kMaxOptions; otherwise the
                // element is skipped and no other kind is tried.
                if (!number || *number < 1 || *number > kMaxOptions)
                    break;
                const int n = static_cast<int>(*number);
                // Numbers count from 1 and options from 0: a name ending in 3 needs option 2 to
                // exist, even if the file has no 1 or 2.
                if (m_links->GetOptionCount(kind) < n)
                    m_links->AddOptions(kind, n);
                m_links->Option(kind, n - 1)->ExtractFromXML(document, element);
                break;
            }
        }
        // A cover model in the first option leaves two options, the second unlinked. Further back
        // it is unlinked itself: wheat, cover, maize becomes wheat, maize once the gaps close.
        // Positions here are still the file's numbers, so a cover model numbered 2 counts as a
        // later one even when number 1 is empty.
        for (int p = 0; p < m_links->GetOptionCount(TOptionKind::Vegetation); ++p) {
            auto* t = dynamic_cast<TVegetationDataTemplate*>(GetVegetationTemplate(p));
            if (!t || t->GetBadgeText() != QLatin1String("Cover"))
                continue;
            if (p == 0) {
                SetVegetationOptionCount(2);
                GetVegetationOption(1)->LinkTemplateQuietly(nullptr);
                break;
            }
            // A cover model only in the first option: a later one is
            // unlinked, and the options behind it close up.
            GetVegetationOption(p)->LinkTemplateQuietly(nullptr);
        }
        // Must follow both loops above: closing gaps moves options, and they go by the numbers in
        // the file.
        for (TOptionKind kind : RepeatedKinds())
            m_links->CloseOptionGaps(kind);
        // Kinds with a single option carry no number to sort out, so each reads its own link from
        // the element.
        for (const TTemplateKindRow* row : TemplateKindsBySlot())
            if (row->options == 1)
                m_links->Options(row->kind).front()->ExtractFromXML(document, element);
        for (TTextTreeObject* year : {GetStartYearNode(), GetEndYearNode()}) {
            year->ExtractFromXML(document, element);
            // A year other than "default" shows its check box.
            year->SetCheckType(year->GetText() == QLatin1String("default") ? kCheckTypeNone
                                                                           : kCheckTypeCheckBox);
        }
        // Needs the links and years read above. It settles the box, not the tick, which is
        // restored separately below.
        UpdateReadiness();
        // A simulation that cannot run now (a missing file) keeps its tick
        // without showing a box; it runs again once it is ready.
        if (ReadXMLAttribute(element, "Active") == QLatin1String("true"))
            m_checkState = kCheckStateChecked;
        // Without a readable ID the simulation keeps the index it has.
        if (const auto id = ParseInteger(ReadXMLAttribute(element, "ID")))
            SetIndex(static_cast<int>(*id));
        // The options have reached their final places by now, so the list is built from the links
        // that remain.
        RebuildTemplatePointerList();
        return element;
    } catch (const std::exception&) {
        // The caller gets an empty node, as when no element is found, but what was read before the
        // exception stays in the object.
        ReportSeriousError(QStringLiteral("ExtractFromXML"));
        return {};
    }
}

} // namespace qy
