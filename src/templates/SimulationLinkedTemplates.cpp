#include "templates/SimulationObject.h"

#include "core/Toolbox.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationOptionFamilies.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"
#include "templates/VegetationDataTemplate.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace qy {

using simulation_options::RepeatedKinds;

// ---- Linked templates ---------------------------------------------------------------------------

TTimeSeriesDataTemplate* TSimulationObject::GetStationTemplate() const
{
    return dynamic_cast<TTimeSeriesDataTemplate*>(m_station->GetDataTemplate());
}

TSoilDataTemplate* TSimulationObject::GetSoilTemplate() const
{
    return dynamic_cast<TSoilDataTemplate*>(m_soil->GetDataTemplate());
}

TCustomDataTemplate* TSimulationObject::GetVegetationTemplate(int i) const
{
    const TDataTemplatePointerTreeObject* p = GetVegetationOption(i);
    return p ? p->GetDataTemplate() : nullptr;
}

bool TSimulationObject::UsesLAIVegetationModel() const
{
    return GetVegetationModel() == TVegetationModel::LAI;
}
bool TSimulationObject::UsesCoverVegetationModel() const
{
    return GetVegetationModel() == TVegetationModel::Cover;
}
bool TSimulationObject::UsesCropFactorVegetationModel() const
{
    return GetVegetationModel() == TVegetationModel::CropFactor;
}

TVegetationModel TSimulationObject::GetVegetationModel() const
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

bool TSimulationObject::HasPesticideTemplate() const
{
    return GetActiveCount(TOptionKind::Pesticide) > 0;
}

bool TSimulationObject::HasTillageTemplate() const
{
    return GetActiveCount(TOptionKind::Tillage) > 0;
}

bool TSimulationObject::IsLinkedToTemplate(const TCustomDataTemplate* dataTemplate) const
{
    for (TCustomTreeObject* child : GetChildList())
        if (auto* p = dynamic_cast<TDataTemplatePointerTreeObject*>(child);
            p && p->GetDataTemplate() == dataTemplate)
            return true;
    return false;
}

void TSimulationObject::ResetTemplatePointer(TCustomDataTemplate* dataTemplate)
{
    try {
        m_soil->ReleaseTemplate(dataTemplate);
        m_station->ReleaseTemplate(dataTemplate);
        auto releaseAll = [&](TOptionKind kind, bool reverse) {
            std::vector<TDataTemplatePointerTreeObject*> list = List(kind);
            if (reverse)
                std::reverse(list.begin(), list.end());
            for (auto* p : list)
                if (p->GetDataTemplate() == dataTemplate) {
                    p->ReleaseTemplate(dataTemplate);
                    OnParameterChange(p);
                }
        };
        releaseAll(TOptionKind::Vegetation, false);
        for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_irrigation, m_modelOptions})
            p->ReleaseTemplate(dataTemplate);
        releaseAll(TOptionKind::Pesticide, false);
        releaseAll(TOptionKind::Tillage, true);
        releaseAll(TOptionKind::AttachedFile, false);
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("ResetTemplatePointer"));
    }
}

void TSimulationObject::RegisterWithTemplates()
{
    const bool ticked = GetCheckState() == kCheckStateChecked;
    const QString name = GetShortName();
    for (TCustomTreeObject* child : GetChildList())
        if (auto* p = dynamic_cast<TDataTemplatePointerTreeObject*>(child); p && p->HasDataTemplate())
            p->GetDataTemplate()->RegisterSimulation(name, ticked);
}

TCustomFormatTreeObject* TSimulationObject::FindParameter(const TCustomDataTemplate* dataTemplate,
                                                          const TCustomToolbox* descriptor)
{
    if (!dataTemplate || !descriptor)
        return nullptr;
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

TCustomFormatTreeObject* TSimulationObject::GetParameterFromToolbox(const TCustomToolbox* descriptor) const
{
    std::vector<TDataTemplatePointerTreeObject*> order = {m_modelOptions, m_irrigation, m_phosphorus,
                                                          m_nitrate, m_solutes};
    for (TOptionKind kind :
         {TOptionKind::Vegetation, TOptionKind::Pesticide, TOptionKind::AttachedFile, TOptionKind::Tillage})
        for (auto* p : List(kind))
            order.push_back(p);
    order.push_back(m_soil);
    order.push_back(m_station);
    for (auto* p : order)
        if (TCustomFormatTreeObject* node = FindParameter(p->GetDataTemplate(), descriptor))
            return node;
    return nullptr;
}

void TSimulationObject::ReleaseClimateData()
{
    if (TTimeSeriesDataTemplate* climate = GetStationTemplate())
        climate->ReleaseData();
}

void TSimulationObject::EnsureClimateDataPeriod()
{
    TTimeSeriesDataTemplate* climate = GetStationTemplate();
    if (climate && !climate->GetLoaded())
        climate->ReadDataPeriod();
}

void TSimulationObject::AssignClimateTemplateByLocation(const QString& latitude, const QString& longitude,
                                                        const QStringList& fileNames)
{
    try {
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
            if ((holds(lower, latitude) && holds(lower, longitude)) || (holds(lower, lat2) && holds(lower, lon2))) {
                if (TCustomDataTemplate* t =
                        m_project ? m_project->FindOrAddClimateTemplate(file) : nullptr) {
                    m_station->SetDataTemplate(t);
                    return;
                }
                break;
            }
        }
        SetComments(QStringLiteral("Couldn't locate climate file for location (lat=") + latitude +
                    QStringLiteral(" , long=") + longitude + QStringLiteral("). "));
    } catch (const std::exception&) {
    }
}

void TSimulationObject::AssignSoilTemplateByName(const QString& name, const QStringList& fileNames)
{
    try {
        const QString key = name.toLower();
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
                    break;
                }
        }
        SetComments(GetComments() + QStringLiteral("Couldn't locate ") + key.left(10));
    } catch (const std::exception&) {
    }
}

void TSimulationObject::ResetTemplateUsageFlags()
{
    for (auto* p : {m_station, m_soil, m_phosphorus, m_nitrate, m_solutes})
        p->SetUsed(true);
    for (TOptionKind kind : RepeatedKinds())
        for (auto* p : List(kind))
            p->SetUsed(false);
    m_irrigation->SetUsed(false);
}

void TSimulationObject::SetTemplateUsed(int slot, bool used)
{
    if (TDataTemplatePointerTreeObject* p = GetTemplatePointer(slot))
        p->SetUsed(used);
}

void TSimulationObject::SetObjectTemplateUsed(TEngineObjectKind kind, int objectIndex, bool used)
{
    const TOptionKind optionKind = kind == TEngineObjectKind::Vegetation ? TOptionKind::Vegetation
                                   : kind == TEngineObjectKind::Tillage  ? TOptionKind::Tillage
                                                                         : TOptionKind::Pesticide;
    const std::vector<TLinkedOption> linked = GetLinkedOptions(optionKind);
    if (objectIndex >= 0 && objectIndex < static_cast<int>(linked.size()))
        linked[static_cast<std::size_t>(objectIndex)].pointer->SetUsed(used);
}

} // namespace qy
