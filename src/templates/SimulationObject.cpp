#include "templates/SimulationObject.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationOptionFamilies.h"
#include "templates/TemplateServices.h"

namespace qy {

using simulation_options::Family;
using simulation_options::kAllKinds;
using simulation_options::TFamily;

TSimulationObject::TSimulationObject(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomContainerTreeObject(parent, QString(), QString()), m_project(project)
{
    SetKey(QStringLiteral("SimulationObject"));
    SetCheckType(kCheckTypeCheckBox);
    if (m_project)
        m_project->AddSimulation(this);
    SetExpandWithFilter(false);
    TVeldranInputModule* reg = m_project ? m_project->GetParameterDescriptors() : nullptr;
    m_station = MakePointer(kSlotStation, QStringLiteral("ptrStation"), QStringLiteral("Station"));
    m_evaporationSource =
        CreateOptionsMenuTreeObject(m_station, reg ? reg->Vegetation.EvaporationInputOptions.get() : nullptr);
    m_evaporationSource->SetImageIndex(23);
    m_panEvapMultiplier =
        CreateOptValueTreeObject<double>(m_station, reg ? reg->Vegetation.PanEvapMultiplier.get() : nullptr);
    m_panEvapMultiplier->SetValue(1.0);
    m_panEvapMultiplier->SetDefaultValue(1.0);
    m_panEvapMultiplier->SetStored(true);
    m_soil = MakePointer(kSlotSoil, QStringLiteral("ptrSoilType"), QStringLiteral("Soil Type"));
    AddOptions(TOptionKind::Vegetation, 2);
    AddOptions(TOptionKind::Tillage, 1);
    m_irrigation =
        MakePointer(kSlotIrrigation, QStringLiteral("ptrIrrigation"), QStringLiteral("Irrigation"));
    AddOptions(TOptionKind::Pesticide, 1);
    m_phosphorus =
        MakePointer(kSlotPhosphorus, QStringLiteral("ptrPhosphorus"), QStringLiteral("Phosphorus"));
    m_nitrate = MakePointer(kSlotNitrate, QStringLiteral("ptrNitrate"), QStringLiteral("Nitrate"));
    m_solutes = MakePointer(kSlotSolutes, QStringLiteral("ptrSolutes"), QStringLiteral("Solutes"));
    m_modelOptions =
        MakePointer(kSlotModelOptions, QStringLiteral("ptrModelOptions"), QStringLiteral("Options"));
    AddOptions(TOptionKind::AttachedFile, 1);
    m_startYear = CreateTextTreeObject(this, QStringLiteral("Start Year"), QStringLiteral("StartYear"));
    m_endYear = CreateTextTreeObject(this, QStringLiteral("End Year"), QStringLiteral("EndYear"));
    m_startYear->SetText(QStringLiteral("default"));
    m_endYear->SetText(QStringLiteral("default"));
    RebuildTemplatePointerList();
    m_station->SetTemplateType(kPointerRequired);
    m_soil->SetTemplateType(kPointerRequired);
    for (TDataTemplatePointerTreeObject* p : {m_irrigation, m_phosphorus, m_nitrate, m_solutes})
        p->SetTemplateType(kPointerNone);
    m_modelOptions->SetTemplateType(kPointerUseDefault);
    SetChangeHandler([this](TCustomFormatTreeObject* changed) { OnParameterChange(changed); });
    for (TCustomTreeObject* child : GetChildList())
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child); f && !f->GetOnChange())
            InstallChangeHandler(f);
    SetModified(false);
}

TSimulationObject::~TSimulationObject()
{
    m_output.reset();
    for (TOptionKind kind : kAllKinds) {
        for (TDataTemplatePointerTreeObject* p : List(kind))
            delete p;
        List(kind).clear();
    }
    m_evaporationSource.Release();
    m_panEvapMultiplier.Release();
    for (TDataTemplatePointerTreeObject* p :
         {m_soil, m_station, m_phosphorus, m_nitrate, m_solutes, m_irrigation, m_modelOptions})
        delete p;
    m_startYear.Release();
    m_endYear.Release();
    m_pointerList.clear();
    if (m_project)
        m_project->RemoveSimulation(this);
}

void TSimulationObject::ReportSeriousError(const QString& function) const
{
    qy::ReportSeriousError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"), function);
}

// ---- Pointers -------------------------------------------------------------------------------

std::vector<TDataTemplatePointerTreeObject*>& TSimulationObject::List(TOptionKind kind)
{
    switch (kind) {
    case TOptionKind::Vegetation:
        return m_vegetation;
    case TOptionKind::Tillage:
        return m_tillage;
    case TOptionKind::Pesticide:
        return m_pesticide;
    case TOptionKind::AttachedFile:
        break;
    }
    return m_attached;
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

TDataTemplatePointerTreeObject* TSimulationObject::MakePointer(int slot, const QString& key,
                                                               const QString& caption)
{
    return new TDataTemplatePointerTreeObject(this, m_project, key, caption, FolderOf(slot), slot);
}

void TSimulationObject::InstallChangeHandler(TCustomFormatTreeObject* node)
{
    const TNodeHandler handler = [this](TCustomFormatTreeObject* changed) { OnParameterChange(changed); };
    node->SetOnChange(handler);
    node->SetChangeHandler(handler);
}

TDataTemplatePointerTreeObject* TSimulationObject::GetTemplatePointer(int slot) const
{
    switch (slot) {
    case kSlotStation:
        return m_station;
    case kSlotSoil:
        return m_soil;
    case kSlotIrrigation:
        return m_irrigation;
    case kSlotPhosphorus:
        return m_phosphorus;
    case kSlotNitrate:
        return m_nitrate;
    case kSlotSolutes:
        return m_solutes;
    case kSlotModelOptions:
        return m_modelOptions;
    default:
        break;
    }
    if (slot >= kSlotFirstVegetation && slot < kSlotFirstTillage)
        return GetVegetationOption(slot - kSlotFirstVegetation);
    if (slot >= kSlotFirstTillage && slot < kSlotIrrigation)
        return GetTillageOption(slot - kSlotFirstTillage);
    if (slot >= kSlotFirstPesticide && slot < kSlotPhosphorus)
        return GetPesticideOption(slot - kSlotFirstPesticide);
    return nullptr;
}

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
    const int count = GetOptionCount(kind);
    if (n > count)
        AddOptions(kind, n);
    else if (n < count)
        RemoveOptions(kind, n);
}

void TSimulationObject::AddOptions(TOptionKind kind, int n)
{
    if (n > kMaxOptions)
        return;
    auto& list = List(kind);
    const TFamily family = Family(kind);
    for (int i = static_cast<int>(list.size()); i < n; ++i) {
        const QString number = QString::number(i + 1);
        TDataTemplatePointerTreeObject* p =
            MakePointer(family.firstSlot + i, QString::fromLatin1(family.keyPrefix) + number,
                        QString::fromLatin1(family.captionPrefix) + number);
        list.push_back(p);
        p->SetTemplateType(kind == TOptionKind::Vegetation ? (i == 0 ? kPointerRequired : kPointerOptional)
                                                           : kPointerNone);
        InstallChangeHandler(p);
        if (i > 0) {
            const int previous = IndexOfChild(list[static_cast<std::size_t>(i - 1)]);
            if (IndexOfChild(p) != previous + 1)
                MoveChild(p, previous + 1);
        }
    }
}

void TSimulationObject::RemoveOptions(TOptionKind kind, int n)
{
    auto& list = List(kind);
    for (int i = static_cast<int>(list.size()) - 1; i >= std::max(n, 0); --i) {
        TDataTemplatePointerTreeObject* p = list[static_cast<std::size_t>(i)];
        list.erase(list.begin() + i);
        delete p;
    }
}

} // namespace qy
