/*
 * Holds a simulation's pointers to its templates, grouped by kind, and answers which are linked,
 * in what order and to which engine object. The pointers are child nodes owned by the simulation's
 * node; the lists here only refer to them, so adding or removing an option must change both.
 * Repeated kinds grow and shrink, and closing gaps moves the links to the front so that the
 * options stay contiguous. A flat pointer list is kept beside the lists and has to be rebuilt
 * after options come or go. Further methods find climate and soil files by name and look up
 * parameters across the linked templates.
 */
#include "templates/SimulationLinks.h"

#include "core/DataContainerTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/Toolbox.h"
#include "core/Tools.h"
#include "core/ValueTreeObjects.h"
#include "registry/ParameterRegistry.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationOptionFamilies.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"
#include "templates/VegetationDataTemplate.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <memory>

namespace qy {

using simulation_options::RepeatedKinds;

TSimulationLinks::TSimulationLinks(TCustomContainerTreeObject& node, ITemplateProject* project,
                                   TNodeHandler onChange)
    : m_node(node), m_project(project), m_onChange(std::move(onChange))
{
    // Without a project there is no registry, and the evaporation nodes below are made with a null
    // descriptor.
    TVeldranInputModule* reg = m_project ? m_project->GetParameterDescriptors() : nullptr;
    // The pointers in slot order, which is their child order.
    for (const TTemplateKindRow* row : TemplateKindsBySlot())
        AddOptions(row->kind, row->newOptions);
    // Taking front() needs the table to give each of these kinds at least one new option. The
    // cached pointers last because RemoveOptions leaves kinds with a single option alone.
    m_station = m_pointers[KindIndex(TOptionKind::Climate)].front();
    m_soil = m_pointers[KindIndex(TOptionKind::Soil)].front();
    m_irrigation = m_pointers[KindIndex(TOptionKind::Irrigation)].front();
    m_phosphorus = m_pointers[KindIndex(TOptionKind::Phosphorus)].front();
    m_nitrate = m_pointers[KindIndex(TOptionKind::Nitrate)].front();
    m_solutes = m_pointers[KindIndex(TOptionKind::Solutes)].front();
    m_modelOptions = m_pointers[KindIndex(TOptionKind::ModelOptions)].front();
    // The two evaporation settings are children of the station's pointer, not of the simulation's
    // node, so they live and go with that pointer.
    m_evaporationSource = m_station->AddChild(
        CreateOptionsMenuTreeObject(m_station, reg ? reg->Vegetation.EvaporationInputOptions.get() : nullptr));
    m_evaporationSource->SetImageIndex(23);
    m_panEvapMultiplier = m_station->AddChild(
        CreateOptValueTreeObject<double>(m_station, reg ? reg->Vegetation.PanEvapMultiplier.get() : nullptr));
    m_panEvapMultiplier->SetValue(1.0);
    m_panEvapMultiplier->SetDefaultValue(1.0);
    m_panEvapMultiplier->SetStored(true);
    // Comes last because the list copies the cached pointers set above.
    RebuildTemplatePointerList();
}

// The pointers and the evaporation settings go with the nodes that own them.
TSimulationLinks::~TSimulationLinks() = default;

// ---- Pointers -------------------------------------------------------------------------------

TDataTemplatePointerTreeObject* TSimulationLinks::Option(TOptionKind kind, int i) const
{
    // An index outside the list, negative ones included, gives null, so callers can pass an index
    // they have not checked.
    const auto& list = Options(kind);
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}

TDataContainerTreeObject* TSimulationLinks::FolderOf(int slot) const
{
    return m_project ? m_project->GetTemplateFolder(slot) : nullptr;
}

TDataTemplatePointerTreeObject* TSimulationLinks::GetTemplatePointer(int slot) const
{
    // An option beyond the simulation's options has no pointer.
    const TTemplateKindRow* row = TemplateKindOfSlot(slot);
    // The slot's distance from the first slot of its kind is the option index. With tillage
    // starting at slot 12, slot 14 is tillage option 2, and the result is null while only two
    // tillage options exist.
    return row ? Option(row->kind, slot - row->firstSlot) : nullptr;
}

// Must run again after options are added or removed, since the list holds plain pointers and would
// otherwise keep removed nodes and miss new ones. OnParameterChange does this after it changes the
// options. The order differs from the slot order: soil comes before station, and pesticides before
// tillage.
void TSimulationLinks::RebuildTemplatePointerList()
{
    m_pointerList.clear();
    m_pointerList.push_back(m_soil);
    m_pointerList.push_back(m_station);
    for (auto* p : Options(TOptionKind::Vegetation))
        m_pointerList.push_back(p);
    m_pointerList.push_back(m_irrigation);
    for (auto* p : Options(TOptionKind::Pesticide))
        m_pointerList.push_back(p);
    for (auto* p : Options(TOptionKind::Tillage))
        m_pointerList.push_back(p);
    for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
        m_pointerList.push_back(p);
    for (auto* p : Options(TOptionKind::AttachedFile))
        m_pointerList.push_back(p);
}

// Leaves the flat pointer list as it was, so a caller that changes the count has to rebuild it.
void TSimulationLinks::SetOptionCount(TOptionKind kind, int n)
{
    const int count = GetOptionCount(kind);
    if (n > count)
        AddOptions(kind, n);
    else if (n < count)
        RemoveOptions(kind, n);
}

void TSimulationLinks::AddOptions(TOptionKind kind, int n)
{
    const TTemplateKindRow& row = TemplateKindRow(kind);
    // A count above the kind's limit adds nothing at all; it is not cut down to the limit.
    if (n > row.options)
        return;
    auto& list = List(kind);
    for (int i = static_cast<int>(list.size()); i < n; ++i) {
        const int slot = row.firstSlot + i;
        // The node takes ownership of the new pointer and hands back a plain one for the list.
        auto* p = m_node.AddChild(std::make_unique<TDataTemplatePointerTreeObject>(
            &m_node, m_project, PointerKey(row, i), PointerCaption(row, i), FolderOf(slot), slot));
        list.push_back(p);
        p->SetTemplateType(i == 0 ? row.mode : row.laterMode);
        p->SetOnChange(m_onChange);
        p->SetChangeHandler(m_onChange);
        // AddChild does not ensure that a later option stands beside its own kind, so it is moved
        // to just behind its predecessor. A first option stays where it was added, which is why
        // the constructor adds the kinds in slot order.
        if (i > 0) {
            const int previous = m_node.IndexOfChild(list[static_cast<std::size_t>(i - 1)]);
            if (m_node.IndexOfChild(p) != previous + 1)
                m_node.MoveChild(p, previous + 1);
        }
    }
}

void TSimulationLinks::RemoveOptions(TOptionKind kind, int n)
{
    if (TemplateKindRow(kind).options < 2)
        return; // a single pointer stays for the simulation's life
    auto& list = List(kind);
    // Works from the end so that the remaining options keep their indices. A negative count is
    // treated as zero and empties the list.
    for (int i = static_cast<int>(list.size()) - 1; i >= std::max(n, 0); --i) {
        TDataTemplatePointerTreeObject* p = list[static_cast<std::size_t>(i)];
        // The entry leaves the list before its node is destroyed, so the list never refers to a
        // deleted pointer.
        list.erase(list.begin() + i);
        m_node.TakeChild(p).reset();
    }
}

// Searches the repeated kinds only. On false, kind and index are left untouched and must not be
// read.
bool TSimulationLinks::FindOption(const TCustomFormatTreeObject* node, TOptionKind& kind, int& index) const
{
    for (TOptionKind k : RepeatedKinds()) {
        const auto& list = Options(k);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == node) {
                kind = k;
                index = static_cast<int>(i);
                return true;
            }
    }
    return false;
}

void TSimulationLinks::CloseOptionGaps(TOptionKind kind)
{
    // The earlier value is put back at the end instead of false, so a call made while gaps are
    // already being closed does not end that state early.
    const bool closing = m_closingGaps;
    m_closingGaps = true; // moving overrides fires no change of the simulation
    auto& list = List(kind);
    // Counts the linked options seen so far, which is also the index where the next link belongs.
    std::size_t linked = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->HasDataTemplate())
            continue;
        // With options A, empty, B, C, the link of B moves to index 1 and then that of C to index
        // 2, whose own link has already moved on. The order of the links is kept.
        if (i != linked)
            list[linked]->TakeLinkFrom(*list[i]);
        ++linked;
    }
    // One empty option at the end, and no fewer options than a new simulation has.
    const int least = kind == TOptionKind::Vegetation ? 2 : 1;
    // Two linked pesticides give 3 options, and no linked vegetation gives 2. When every possible
    // option is linked the limit holds and there is no empty one.
    const int wanted = std::max(std::min(static_cast<int>(linked) + 1, kMaxOptions), least);
    if (GetOptionCount(kind) > wanted)
        RemoveOptions(kind, wanted);
    else if (GetOptionCount(kind) < wanted)
        AddOptions(kind, wanted);
    m_closingGaps = closing;
}

// ---- Linked templates ---------------------------------------------------------------------------

TTimeSeriesDataTemplate* TSimulationLinks::GetStationTemplate() const
{
    // The cast gives null both for an unlinked station and for a template of another type, so
    // callers need a single test.
    return dynamic_cast<TTimeSeriesDataTemplate*>(m_station->GetDataTemplate());
}

TSoilDataTemplate* TSimulationLinks::GetSoilTemplate() const
{
    return dynamic_cast<TSoilDataTemplate*>(m_soil->GetDataTemplate());
}

TCustomDataTemplate* TSimulationLinks::GetVegetationTemplate(int i) const
{
    const TDataTemplatePointerTreeObject* p = Option(TOptionKind::Vegetation, i);
    return p ? p->GetDataTemplate() : nullptr;
}

// Only the first vegetation option counts; a link in a later one does not satisfy the requirement.
bool TSimulationLinks::HasRequiredLinks() const
{
    const auto& vegetation = Options(TOptionKind::Vegetation);
    return m_station->HasDataTemplate() && m_soil->HasDataTemplate() && !vegetation.empty() &&
           vegetation.front()->HasDataTemplate();
}

// The first vegetation option decides for the whole simulation, read from its template's badge
// text. Changing those badge texts would change the model chosen here, because a text that matches
// neither becomes CropFactor.
TVegetationModel TSimulationLinks::GetVegetationModel() const
{
    auto* v = dynamic_cast<const TVegetationDataTemplate*>(GetVegetationTemplate(0));
    if (!v)
        return TVegetationModel::None;
    const QString badge = v->GetBadgeText();
    if (badge == QLatin1String("LAI"))
        return TVegetationModel::LAI;
    if (badge == QLatin1String("Cover"))
        return TVegetationModel::Cover;
    return TVegetationModel::CropFactor;
}

std::vector<TLinkedOption> TSimulationLinks::GetLinkedOptions(TOptionKind kind) const
{
    std::vector<TLinkedOption> linked;
    const auto& list = Options(kind);
    // The last field is the list's size before the entry joins it, which numbers the engine
    // objects from 0. With options 0 and 3 linked, option 3 gets engine index 1.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->HasDataTemplate())
            linked.push_back(
                {list[i], static_cast<int>(i), list[i]->GetTypeIndex(), static_cast<int>(linked.size())});
    return linked;
}

int TSimulationLinks::GetActiveCount(TOptionKind kind) const
{
    return static_cast<int>(GetLinkedOptions(kind).size());
}

// Looks at the node's children instead of the lists, so it does not depend on the flat pointer
// list being up to date.
bool TSimulationLinks::IsLinkedToTemplate(const TCustomDataTemplate* dataTemplate) const
{
    for (TCustomTreeObject* child : m_node.GetChildList())
        if (auto* p = dynamic_cast<TDataTemplatePointerTreeObject*>(child);
            p && p->GetDataTemplate() == dataTemplate)
            return true;
    return false;
}

// Station, soil, phosphorus, nitrate and solutes start as used; irrigation and the repeated
// options start as unused until SetTemplateUsed or SetObjectTemplateUsed marks them. The flag of
// the model options is left as it is.
void TSimulationLinks::ResetTemplateUsageFlags()
{
    for (auto* p : {m_station, m_soil, m_phosphorus, m_nitrate, m_solutes})
        p->SetUsed(true);
    for (TOptionKind kind : RepeatedKinds())
        for (auto* p : Options(kind))
            p->SetUsed(false);
    m_irrigation->SetUsed(false);
}

void TSimulationLinks::SetTemplateUsed(int slot, bool used)
{
    if (TDataTemplatePointerTreeObject* p = GetTemplatePointer(slot))
        p->SetUsed(used);
}

void TSimulationLinks::SetObjectTemplateUsed(TEngineObjectKind kind, int objectIndex, bool used)
{
    // A kind other than vegetation or tillage is taken as a pesticide, so a new engine object kind
    // would need its own case here.
    const TOptionKind optionKind = kind == TEngineObjectKind::Vegetation ? TOptionKind::Vegetation
                                   : kind == TEngineObjectKind::Tillage  ? TOptionKind::Tillage
                                                                         : TOptionKind::Pesticide;
    // The engine's object index counts linked options only, so it is looked up in this list and
    // not in the full option list. An index out of range is ignored.
    const std::vector<TLinkedOption> linked = GetLinkedOptions(optionKind);
    if (objectIndex >= 0 && objectIndex < static_cast<int>(linked.size()))
        linked[static_cast<std::size_t>(objectIndex)].pointer->SetUsed(used);
}

TCustomFormatTreeObject* TSimulationLinks::FindParameter(const TCustomDataTemplate* dataTemplate,
                                                         const TCustomToolbox* descriptor)
{
    if (!dataTemplate || !descriptor)
        return nullptr;
    // A depth-first search that compares descriptors by address. Starting at level 1 and
    // descending while the level is below 3, it reaches three layers of nodes under the template
    // and no deeper.
    const std::function<TCustomFormatTreeObject*(const TCustomContainerTreeObject*, int)> find =
        [&](const TCustomContainerTreeObject* c, int level) -> TCustomFormatTreeObject* {
        for (TCustomTreeObject* child : c->GetChildList()) {
            auto* f = dynamic_cast<TCustomFormatTreeObject*>(child);
            if (f && f->GetToolbox() == descriptor)
                return f;
            if (auto* cc = dynamic_cast<TCustomContainerTreeObject*>(child); cc && level < 3)
                if (TCustomFormatTreeObject* found = find(cc, level + 1))
                    return found;
        }
        return nullptr;
    };
    return find(dataTemplate, 1);
}

TCustomFormatTreeObject* TSimulationLinks::GetParameterFromToolbox(const TCustomToolbox* descriptor) const
{
    // The order sets the precedence when several templates hold the same descriptor: the first
    // match wins, and soil and station are asked last. A null template is passed over by
    // FindParameter.
    std::vector<TDataTemplatePointerTreeObject*> order = {m_modelOptions, m_irrigation, m_phosphorus,
                                                          m_nitrate, m_solutes};
    for (TOptionKind kind :
         {TOptionKind::Vegetation, TOptionKind::Pesticide, TOptionKind::AttachedFile, TOptionKind::Tillage})
        for (auto* p : Options(kind))
            order.push_back(p);
    order.push_back(m_soil);
    order.push_back(m_station);
    for (auto* p : order)
        if (TCustomFormatTreeObject* node = FindParameter(p->GetDataTemplate(), descriptor))
            return node;
    return nullptr;
}

void TSimulationLinks::ReleaseClimateData()
{
    if (TTimeSeriesDataTemplate* climate = GetStationTemplate())
        climate->ReleaseData();
}

void TSimulationLinks::EnsureClimateDataPeriod()
{
    // Reads the period only if the climate is not loaded yet, so repeated calls do not read it
    // again once it is.
    TTimeSeriesDataTemplate* climate = GetStationTemplate();
    if (climate && !climate->GetLoaded())
        climate->ReadDataPeriod();
}

void TSimulationLinks::AssignClimateTemplateByLocation(const QString& latitude, const QString& longitude,
                                                        const QStringList& fileNames)
{
    try {
        // A second spelling for file names written without the point and the minus sign: "-27.55"
        // becomes "2755". When there is no point, the removal length is 0 and the text stays
        // whole.
        QString lat2 = latitude;
        lat2.remove(lat2.indexOf(QLatin1Char('.')), lat2.contains(QLatin1Char('.')) ? 1 : 0);
        if (lat2.startsWith(QLatin1Char('-')))
            lat2.remove(0, 1);
        QString lon2 = longitude;
        lon2.remove(lon2.indexOf(QLatin1Char('.')), lon2.contains(QLatin1Char('.')) ? 1 : 0);
        // The file's own name is matched, not its folders' (a folder named
        // after a location would match every file in it); an empty text
        // matches nothing.
        const auto holds = [](const QString& name, const QString& text) {
            return !text.isEmpty() && name.contains(text);
        };
        for (const QString& file : fileNames) {
            const QString lower = QFileInfo(file).fileName().toLower();
            // Both texts must match in the same spelling; a latitude as given and a longitude
            // without its point do not make a match together.
            if ((holds(lower, latitude) && holds(lower, longitude)) || (holds(lower, lat2) && holds(lower, lon2))) {
                if (TCustomDataTemplate* t =
                        m_project ? m_project->FindOrAddClimateTemplate(file) : nullptr) {
                    m_station->SetDataTemplate(t);
                    return;
                }
                // Only the first matching file is tried. If the project gives no template for it,
                // the search ends and the comment below is set.
                break;
            }
        }
        // This replaces the node's comments, while the soil search appends to them, so both
        // messages survive only if the climate is assigned first.
        m_node.SetComments(QStringLiteral("Couldn't locate climate file for location (lat=") + latitude +
                    QStringLiteral(" , long=") + longitude + QStringLiteral("). "));
    } catch (const std::exception&) {
    }
}

void TSimulationLinks::AssignSoilTemplateByName(const QString& name, const QStringList& fileNames)
{
    try {
        const QString key = name.toLower();
        // The full name is tried on all files before its first ten characters are: "Black
        // Vertosol" is sought as "black vertosol" and then as "black vert".
        for (const QString& wanted : {key, key.left(10)}) {
            // As for the climate: the file's own name, and an empty name matches nothing.
            if (wanted.isEmpty())
                break;
            for (const QString& file : fileNames)
                if (QFileInfo(file).fileName().toLower().contains(wanted)) {
                    if (TCustomDataTemplate* t =
                            m_project ? m_project->FindOrAddSoilTemplate(file) : nullptr) {
                        m_soil->SetDataTemplate(t);
                        return;
                    }
                    // Leaves the file loop only, so a match without a template still lets the
                    // shorter key be tried.
                    break;
                }
        }
        m_node.SetComments(m_node.GetComments() + QStringLiteral("Couldn't locate ") + key.left(10));
    } catch (const std::exception&) {
    }
}

namespace {
QString LinkedFileName(const TDataTemplatePointerTreeObject* p)
{
    // An index beyond the options arrives as null and gives the same "None" as an option with
    // nothing linked.
    if (!p || !p->HasDataTemplate())
        return QStringLiteral("None");
    return QFileInfo(NativeFilePath(p->GetDataTemplate()->GetFileName())).fileName();
}
} // namespace

QString TSimulationLinks::GetVegetationFileName(int i) const
{
    return LinkedFileName(Option(TOptionKind::Vegetation, i));
}

QString TSimulationLinks::GetPesticideFileName(int i) const
{
    return LinkedFileName(Option(TOptionKind::Pesticide, i));
}

} // namespace qy
