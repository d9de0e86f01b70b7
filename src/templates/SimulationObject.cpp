/*
 * Builds and tears down a simulation node and keeps its lists of template pointers. The
 * constructor has AddOptions make the pointers kind by kind, then picks out the single ones and
 * adds the evaporation settings and the years. m_pointers holds the pointers by kind and answers
 * lookups by slot, while m_pointerList is a flat copy in an order of its own. Changes to the
 * pointers come back through OnParameterChange.
 */
#include "templates/SimulationObject.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "registry/ParameterRegistry.h"
#include "templates/TemplateServices.h"

namespace qy {

TSimulationObject::TSimulationObject(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomContainerTreeObject(parent, QString(), QString()), m_project(project)
{
    SetKey(QStringLiteral("SimulationObject"));
    SetCheckType(kCheckTypeCheckBox);
    // No pointer exists yet at this point, so AddSimulation must not ask the simulation for one.
    if (m_project)
        m_project->AddSimulation(this);
    SetExpandWithFilter(false);
    TVeldranInputModule* reg = m_project ? m_project->GetParameterDescriptors() : nullptr;
    // The pointers in slot order, which is their child order.
    for (const TTemplateKindRow* row : TemplateKindsBySlot())
        AddOptions(row->kind, row->newOptions);
    // front() needs a list that is not empty, so the kind table must give each of these kinds at
    // least one new option.
    m_station = m_pointers[KindIndex(TOptionKind::Climate)].front();
    m_soil = m_pointers[KindIndex(TOptionKind::Soil)].front();
    m_irrigation = m_pointers[KindIndex(TOptionKind::Irrigation)].front();
    m_phosphorus = m_pointers[KindIndex(TOptionKind::Phosphorus)].front();
    m_nitrate = m_pointers[KindIndex(TOptionKind::Nitrate)].front();
    m_solutes = m_pointers[KindIndex(TOptionKind::Solutes)].front();
    m_modelOptions = m_pointers[KindIndex(TOptionKind::ModelOptions)].front();
    // The evaporation nodes become children of the station pointer, so they can only be made once
    // it exists. Without a project they get a null descriptor.
    m_evaporationSource.Reset(
        CreateOptionsMenuTreeObject(m_station, reg ? reg->Vegetation.EvaporationInputOptions.get() : nullptr).release());
    m_evaporationSource->SetImageIndex(23);
    m_panEvapMultiplier.Reset(
        CreateOptValueTreeObject<double>(m_station, reg ? reg->Vegetation.PanEvapMultiplier.get() : nullptr).release());
    m_panEvapMultiplier->SetValue(1.0);
    m_panEvapMultiplier->SetDefaultValue(1.0);
    m_panEvapMultiplier->SetStored(true);
    m_startYear.Reset(CreateTextTreeObject(this, QStringLiteral("Start Year"), QStringLiteral("StartYear")).release());
    m_endYear.Reset(CreateTextTreeObject(this, QStringLiteral("End Year"), QStringLiteral("EndYear")).release());
    m_startYear->SetText(QStringLiteral("default"));
    m_endYear->SetText(QStringLiteral("default"));
    RebuildTemplatePointerList();
    SetChangeHandler([this](TCustomFormatTreeObject* changed) { OnParameterChange(changed); });
    // Reaches the direct children that still have no handler; the pointers took theirs in
    // AddOptions.
    for (TCustomTreeObject* child : GetChildList())
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child); f && !f->GetOnChange())
            InstallChangeHandler(f);
    // Stays last, so that a new simulation starts unmodified whatever the steps above have marked.
    SetModified(false);
}

TSimulationObject::~TSimulationObject()
{
    m_output.reset();
    // The evaporation nodes hang under the station pointer, so they are released before the loop
    // below deletes it.
    m_evaporationSource.Release();
    m_panEvapMultiplier.Release();
    for (std::vector<TDataTemplatePointerTreeObject*>& list : m_pointers) {
        for (TDataTemplatePointerTreeObject* p : list)
            delete p;
        list.clear();
    }
    m_startYear.Release();
    m_endYear.Release();
    m_pointerList.clear();
    if (m_project)
        m_project->RemoveSimulation(this);
}

void TSimulationObject::ReportSeriousError(const QString& function) const
{
    // The qualified name reaches the namespace's function; without it, lookup would stop at this
    // member.
    qy::ReportSeriousError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"), function);
}

// ---- Pointers -------------------------------------------------------------------------------

std::vector<TDataTemplatePointerTreeObject*>& TSimulationObject::List(TOptionKind kind)
{
    return m_pointers[KindIndex(kind)];
}

const std::vector<TDataTemplatePointerTreeObject*>& TSimulationObject::List(TOptionKind kind) const
{
    return const_cast<TSimulationObject*>(this)->List(kind);
}

TDataTemplatePointerTreeObject* TSimulationObject::Option(TOptionKind kind, int i) const
{
    const auto& list = List(kind);
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}

TDataContainerTreeObject* TSimulationObject::FolderOf(int slot) const
{
    return m_project ? m_project->GetTemplateFolder(slot) : nullptr;
}

void TSimulationObject::InstallChangeHandler(TCustomFormatTreeObject* node)
{
    // The handler captures this, so a node that carries it must not report a change after the
    // simulation is gone.
    const TNodeHandler handler = [this](TCustomFormatTreeObject* changed) { OnParameterChange(changed); };
    node->SetOnChange(handler);
    node->SetChangeHandler(handler);
}

TDataTemplatePointerTreeObject* TSimulationObject::GetTemplatePointer(int slot) const
{
    // An option beyond the simulation's options has no pointer.
    const TTemplateKindRow* row = TemplateKindOfSlot(slot);
    // For a kind whose first slot is 10, slot 12 asks for option 2, which is null while the kind
    // has two options or fewer.
    return row ? Option(row->kind, slot - row->firstSlot) : nullptr;
}

// The list copies raw pointers, and neither AddOptions nor RemoveOptions updates it. After a
// change of count it must be rebuilt before use, or it lacks new options and still holds deleted
// ones.
void TSimulationObject::RebuildTemplatePointerList()
{
    m_pointerList.clear();
    m_pointerList.push_back(m_soil);
    m_pointerList.push_back(m_station);
    for (auto* p : m_vegetation)
        m_pointerList.push_back(p);
    m_pointerList.push_back(m_irrigation);
    for (auto* p : m_pesticide)
        m_pointerList.push_back(p);
    for (auto* p : m_tillage)
        m_pointerList.push_back(p);
    for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
        m_pointerList.push_back(p);
    for (auto* p : m_attached)
        m_pointerList.push_back(p);
}

void TSimulationObject::SetOptionCount(TOptionKind kind, int n)
{
    // n is the count wanted, not the number to add: with three options, 5 makes two more, 1
    // deletes two and 3 does nothing.
    const int count = GetOptionCount(kind);
    if (n > count)
        AddOptions(kind, n);
    else if (n < count)
        RemoveOptions(kind, n);
}

void TSimulationObject::AddOptions(TOptionKind kind, int n)
{
    const TTemplateKindRow& row = TemplateKindRow(kind);
    // A count above the kind's most is refused whole, not cut down to the limit, so the list stays
    // as it is.
    if (n > row.options)
        return;
    auto& list = List(kind);
    for (int i = static_cast<int>(list.size()); i < n; ++i) {
        const int slot = row.firstSlot + i;
        auto* p = new TDataTemplatePointerTreeObject(this, m_project, PointerKey(row, i),
                                                     PointerCaption(row, i), FolderOf(slot), slot);
        list.push_back(p);
        p->SetTemplateType(i == 0 ? row.mode : row.laterMode);
        InstallChangeHandler(p);
        if (i > 0) {
            // Keeps the options of a kind together among the children: with the previous option at
            // child 6 and the new one at 20, the new one moves to 7.
            const int previous = IndexOfChild(list[static_cast<std::size_t>(i - 1)]);
            if (IndexOfChild(p) != previous + 1)
                MoveChild(p, previous + 1);
        }
    }
}

void TSimulationObject::RemoveOptions(TOptionKind kind, int n)
{
    if (TemplateKindRow(kind).options < 2)
        return; // a single pointer stays for the simulation's life
    auto& list = List(kind);
    // Goes from the back, so the options that stay keep their positions and slots; a negative n
    // empties the list.
    for (int i = static_cast<int>(list.size()) - 1; i >= std::max(n, 0); --i) {
        TDataTemplatePointerTreeObject* p = list[static_cast<std::size_t>(i)];
        // Taken out before the delete, so that the list does not hold a dead pointer while the
        // destructor runs.
        list.erase(list.begin() + i);
        delete p;
    }
}

} // namespace qy
