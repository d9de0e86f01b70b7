#include "templates/SimulationObject.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "engine/VeldranSimulation.h"
#include "registry/ParameterRegistry.h"
#include "templates/DataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"
#include "templates/VegetationDataTemplate.h"

#include <QFileInfo>
#include <cmath>

namespace qy {

namespace {
struct TFamily
{
    const char* keyPrefix;
    const char* captionPrefix;
    int firstSlot;
};

TFamily Family(TOptionKind kind)
{
    switch (kind) {
    case TOptionKind::Vegetation:
        return {"ptrVegeOption", "Veg Option ", kSlotFirstVegetation};
    case TOptionKind::Tillage:
        return {"ptrTillageOption", "Tillage Option ", kSlotFirstTillage};
    case TOptionKind::Pesticide:
        return {"ptrPestOption", "Pesticide Option ", kSlotFirstPesticide};
    case TOptionKind::AttachedFile:
        break;
    }
    return {"ptrAttachedFileOption", "Attached File Option ", kSlotFirstAttachedFile};
}

constexpr TOptionKind kAllKinds[] = {TOptionKind::Vegetation, TOptionKind::Tillage, TOptionKind::Pesticide,
                                     TOptionKind::AttachedFile};

// A daily date's day (end-of-day stamps from 1900 on, start-of-day before).
int YearOf(TDateTime dt)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(dt, y, m, d);
    return y;
}

constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// A ticked year node's year; false when unticked or not a number.
bool TickedYear(const TTextTreeObject* node, int& year)
{
    if (!node || node->GetCheckType() != kCheckTypeCheckBox || node->GetCheckState() != kCheckStateChecked)
        return false;
    const auto v = ParseInteger(node->GetText().trimmed());
    if (!v)
        return false;
    year = static_cast<int>(*v);
    return true;
}
} // namespace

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

// ---- Names --------------------------------------------------------------------------------

QString TSimulationObject::GetShortDescription() const
{
    QString text;
    auto add = [&text](const TDataTemplatePointerTreeObject* p) {
        if (p && p->HasDataTemplate())
            text += QStringLiteral(", ") + p->GetDataTemplateName();
    };
    add(m_station);
    add(m_soil);
    for (auto* p : m_vegetation)
        add(p);
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    text = QString::number(m_id + 1) + QStringLiteral(". ") + text;
    int others = 0;
    for (auto* p : m_tillage)
        others += p->HasDataTemplate() ? 1 : 0;
    for (auto* p : m_pesticide)
        others += p->HasDataTemplate() ? 1 : 0;
    for (auto* p : {m_irrigation, m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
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
    if (withOverrides)
        for (TCustomTreeObject* child : pointer->GetChildList())
            if (auto* o = dynamic_cast<TOverrideParameter*>(child);
                o && o->GetCheckState() == kCheckStateChecked)
                text += QStringLiteral(" (") + o->GetOverrideSummary() + QStringLiteral(")");
    return text;
}

QString TSimulationObject::GetDescriptiveName() const
{
    QString text = GetTemplateText(m_station, true) + GetTemplateText(m_soil, true);
    for (auto* p : m_vegetation)
        text += GetTemplateText(p, true);
    for (auto* p : m_tillage)
        text += GetTemplateText(p, true);
    text += GetTemplateText(m_irrigation, true);
    for (auto* p : m_pesticide)
        text += GetTemplateText(p, true);
    for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
        text += GetTemplateText(p, true);
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    text = QString::number(m_id + 1) + QStringLiteral(". ") + text;
    if (text.trimmed().size() <= 3) {
        text += QStringLiteral("SIM");
    } else if (m_station->HasDataTemplate()) {
        // The period only when the climate file gave one: a file that could
        // not be read has no dates, and day 0 would read "Dec 1899".
        const TDateTime start = GetSimulationStartDate(), end = GetSimulationEndDate();
        if (start > 0 && end >= start) {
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
    const TCustomDataTemplate* options = m_modelOptions->GetDataTemplate();
    QString text;
    if (options) {
        for (const Item& item : items) {
            QString value;
            if (force2011CurveNoFn && QLatin1String(item.key) == QLatin1String("Use_VELDRAN_CN")) {
                value = QStringLiteral("No");
            } else {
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

QString TSimulationObject::GetVegetationFileName(int i) const
{
    const TDataTemplatePointerTreeObject* p = GetVegetationOption(i);
    if (!p || !p->HasDataTemplate())
        return QStringLiteral("None");
    return QFileInfo(NativeFilePath(p->GetDataTemplate()->GetFileName())).fileName();
}

QString TSimulationObject::GetPesticideFileName(int i) const
{
    const TDataTemplatePointerTreeObject* p = GetPesticideOption(i);
    if (!p || !p->HasDataTemplate())
        return QStringLiteral("None");
    return QFileInfo(NativeFilePath(p->GetDataTemplate()->GetFileName())).fileName();
}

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

std::vector<TLinkedOption> TSimulationObject::GetLinkedOptions(TOptionKind kind) const
{
    std::vector<TLinkedOption> linked;
    const auto& list = List(kind);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->HasDataTemplate())
            linked.push_back(
                {list[i], static_cast<int>(i), list[i]->GetTypeIndex(), static_cast<int>(linked.size())});
    return linked;
}

int TSimulationObject::GetActiveCount(TOptionKind kind) const
{
    return static_cast<int>(GetLinkedOptions(kind).size());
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
        for (const QString& file : fileNames) {
            const QString lower = file.toLower();
            if ((lower.contains(latitude) && lower.contains(longitude)) ||
                (lower.contains(lat2) && lower.contains(lon2))) {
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
            for (const QString& file : fileNames)
                if (file.toLower().contains(wanted)) {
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
    for (TOptionKind kind : kAllKinds)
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

// ---- Readiness and status -------------------------------------------------------------------------

bool TSimulationObject::GetReadyToSimulate() const
{
    if (!m_station->HasDataTemplate() || !m_soil->HasDataTemplate() || m_vegetation.empty() ||
        !m_vegetation.front()->HasDataTemplate())
        return false;
    if (m_station->IsIncomplete() || m_soil->IsIncomplete())
        return false;
    for (auto* p : m_vegetation)
        if (p->IsIncomplete())
            return false;
    for (auto* p : m_tillage)
        if (p->IsIncomplete())
            return false;
    if (m_irrigation->IsIncomplete())
        return false;
    for (auto* p : m_pesticide)
        if (p->IsIncomplete())
            return false;
    for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
        if (p->IsIncomplete())
            return false;
    return true;
}

QString TSimulationObject::GetRunProblem() const
{
    if (!m_station->HasDataTemplate() || !m_soil->HasDataTemplate() || m_vegetation.empty() ||
        !m_vegetation.front()->HasDataTemplate())
        return QStringLiteral("it is not ready to simulate (") + GetStatusText() + QLatin1Char(')');
    std::vector<TDataTemplatePointerTreeObject*> links{m_station, m_soil};
    links.insert(links.end(), m_vegetation.begin(), m_vegetation.end());
    links.insert(links.end(), m_tillage.begin(), m_tillage.end());
    links.push_back(m_irrigation);
    links.insert(links.end(), m_pesticide.begin(), m_pesticide.end());
    for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
        links.push_back(p);
    for (TDataTemplatePointerTreeObject* link : links)
        if (link->IsIncomplete()) {
            const QString problem = link->GetDataTemplate()->GetProblemText();
            return problem.isEmpty() ? QStringLiteral("the template ") +
                                           link->GetDataTemplate()->GetExpandedFileName() +
                                           QStringLiteral(" is not complete")
                                     : problem;
        }
    // A ticked year is the run's bound: it must be a year of the climate record.
    struct TBound
    {
        const TTextTreeObject* node;
        const char* name;
    };
    const TBound bounds[] = {{m_startYear.get(), "start year"}, {m_endYear.get(), "end year"}};
    const TTimeSeriesDataTemplate* climate = GetStationTemplate();
    const bool period = climate && !IsMissing(climate->GetStartDate()) && !IsMissing(climate->GetEndDate());
    int years[2] = {0, 0};
    bool ticked[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const TTextTreeObject* node = bounds[i].node;
        if (node->GetCheckType() != kCheckTypeCheckBox || node->GetCheckState() != kCheckStateChecked)
            continue;
        const QString text = node->GetText().trimmed();
        const auto year = ParseInteger(text);
        if (!year)
            return QStringLiteral("the ") + QLatin1String(bounds[i].name) + QStringLiteral(" \"") + text +
                   QStringLiteral("\" is not a year");
        if (period && (*year < YearOf(climate->GetStartDate()) || *year > YearOf(climate->GetEndDate())))
            return QStringLiteral("the ") + QLatin1String(bounds[i].name) + QLatin1Char(' ') +
                   QString::number(*year) + QStringLiteral(" is outside the climate record (") +
                   QString::number(YearOf(climate->GetStartDate())) + QStringLiteral(" to ") +
                   QString::number(YearOf(climate->GetEndDate())) + QLatin1Char(')');
        years[i] = static_cast<int>(*year);
        ticked[i] = true;
    }
    if (ticked[0] && ticked[1] && years[0] > years[1])
        return QStringLiteral("the start year ") + QString::number(years[0]) +
               QStringLiteral(" is after the end year ") + QString::number(years[1]);
    return {};
}

bool TSimulationObject::UpdateReadiness()
{
    try {
        const bool linked = m_station->HasDataTemplate() && m_soil->HasDataTemplate() &&
                            !m_vegetation.empty() && m_vegetation.front()->HasDataTemplate();
        if (!linked)
            return false;
        const bool ready = GetReadyToSimulate();
        SetCheckType(ready ? kCheckTypeCheckBox : kCheckTypeNone);
        return ready;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("GetReadyToSimulate"));
        return false;
    }
}

bool TSimulationObject::CanRun() const
{
    return GetModified() && GetReadyToSimulate();
}

QString TSimulationObject::GetStatusText() const
{
    const bool c = m_station->HasDataTemplate();
    const bool s = m_soil->HasDataTemplate();
    const bool v = !m_vegetation.empty() && m_vegetation.front()->HasDataTemplate();
    if (c && s && v) {
        if (GetReadyToSimulate() && m_output && m_output->GetVolumeBalanceError() > 1)
            return QStringLiteral("VBE = ") +
                   QLocale::c().toString(m_output->GetVolumeBalanceError(), 'f', 0);
        return {};
    }
    if (c && s)
        return QStringLiteral("Missing Veg");
    if (c && v)
        return QStringLiteral("Missing Soil");
    if (c)
        return QStringLiteral("Missing Soil, Veg");
    if (s && v)
        return QStringLiteral("Missing Location");
    if (s)
        return QStringLiteral("Missing Location & Veg");
    if (v)
        return QStringLiteral("Missing Location & Soil");
    return QStringLiteral("Missing Location, Soil, Veg");
}

// ---- Run period -------------------------------------------------------------------------------------

TDateTime TSimulationObject::GetSimulationStartDate() const
{
    const TTimeSeriesDataTemplate* climate = GetStationTemplate();
    if (!climate || IsMissing(climate->GetStartDate()) || IsMissing(climate->GetEndDate()))
        return 0;
    const TDateTime first = climate->GetStartDate();
    const TDateTime last = climate->GetEndDate();
    TDateTime start = first;
    int year = 0;
    if (TickedYear(m_startYear.get(), year) && YearOf(first) < year && year <= YearOf(last))
        start = EncodeDate(year, 1, 1) + kEndOfDay;
    if (start < EncodeDate(1900, 1, 1))
        start = EncodeDate(1900, 1, 1);
    m_climateStartIndex = static_cast<int>(std::trunc(start - first + 0.5));
    return start;
}

TDateTime TSimulationObject::GetSimulationEndDate() const
{
    const TTimeSeriesDataTemplate* climate = GetStationTemplate();
    if (!climate || IsMissing(climate->GetStartDate()) || IsMissing(climate->GetEndDate()))
        return 0;
    const TDateTime first = climate->GetStartDate();
    const TDateTime last = climate->GetEndDate();
    int year = 0;
    if (TickedYear(m_endYear.get(), year) && YearOf(first) <= year && year < YearOf(last))
        return EncodeDate(year, 12, 31) + kEndOfDay;
    return last;
}

int TSimulationObject::GetDaysInSimulation() const
{
    const TDateTime start = GetSimulationStartDate();
    const TDateTime end = GetSimulationEndDate();
    if (!(start < end))
        return 0;
    return static_cast<int>(std::trunc(end - start + 0.5)) + 1;
}

// ---- Output object ---------------------------------------------------------------------------------------

IEngineOutput* TSimulationObject::CreateOutputObject()
{
    if (!m_output && m_project && m_project->GetDataDefinitionManager() &&
        m_project->GetParameterDescriptors())
        m_output = std::make_unique<TVeldranOutputObject>(this, m_project->GetParameterDescriptors(),
                                                          m_project->GetDataDefinitionManager(),
                                                          m_project->GetFileManager());
    return GetOutputObject();
}

void TSimulationObject::SizeOutputObject()
{
    if (!m_output)
        return;
    if (TSoilDataTemplate* soil = GetSoilTemplate())
        m_output->SetLayerCount(soil->GetHorizonCountNode()->GetValue());
    m_output->SetCropCount(GetActiveVegetationCount());
    m_output->SetPesticideCount(GetActivePesticideCount());
}

void TSimulationObject::InitialiseOutputObjectForSimulation()
{
    if (!m_output)
        return;
    SizeOutputObject();
    m_output->PrepareSeriesForRun(GetDaysInSimulation());
    m_output->CreateReportTree();
}

// The output object's crops and pesticides are the engine's objects: the linked options.
std::optional<QString> TSimulationObject::GetVegetationTemplateName(int i) const
{
    const std::vector<TLinkedOption> linked = GetLinkedOptions(TOptionKind::Vegetation);
    if (i < 0 || i >= static_cast<int>(linked.size()))
        return std::nullopt;
    return linked[static_cast<std::size_t>(i)].pointer->GetDataTemplateName();
}

std::optional<QString> TSimulationObject::GetPesticideTemplateName(int i) const
{
    const std::vector<TLinkedOption> linked = GetLinkedOptions(TOptionKind::Pesticide);
    if (i < 0 || i >= static_cast<int>(linked.size()))
        return std::nullopt;
    return linked[static_cast<std::size_t>(i)].pointer->GetDataTemplateName();
}

// ---- Binding -------------------------------------------------------------------------------------------

void TSimulationObject::WarnOfUnbuiltSubmodels(TSimulationInputs& inputs,
                                               const std::array<TSubmodelInfo, 4>& submodels) const
{
    auto warn = [&inputs, &submodels](TSubmodelKind kind, const TDataTemplatePointerTreeObject* pointer) {
        if (SubmodelInfo(kind, submodels).simulated || !pointer || !pointer->HasDataTemplate())
            return;
        inputs.AddWarning(UnbuiltSubmodelWarning(kind, pointer->GetDataTemplate()->GetName().toStdString()));
    };
    for (int i = 0; i < GetPesticideOptionCount(); ++i)
        warn(TSubmodelKind::Pesticide, m_pesticide[static_cast<std::size_t>(i)]);
    warn(TSubmodelKind::Phosphorus, m_phosphorus);
    warn(TSubmodelKind::Nitrate, m_nitrate);
    warn(TSubmodelKind::Solutes, m_solutes);
}

bool TSimulationObject::ConnectParametersToModel(TSimulationInputs& inputs)
{
    m_connected = false;
    try {
        const std::vector<TLinkedOption> vegetation = GetLinkedOptions(TOptionKind::Vegetation);
        const std::vector<TLinkedOption> tillage = GetLinkedOptions(TOptionKind::Tillage);
        const std::vector<TLinkedOption> pesticides = GetLinkedOptions(TOptionKind::Pesticide);
        inputs.SetTillageCount(static_cast<int>(tillage.size()));
        inputs.SetVegetationCount(static_cast<int>(vegetation.size()), GetVegetationModel());
        inputs.SetPesticideCount(static_cast<int>(pesticides.size()));
        if (!m_station->ConnectToModel(inputs, -1))
            return false;
        const TTimeSeriesDataTemplate* climate = GetStationTemplate();
        if (!climate || !climate->IsClimateLoaded())
            return false;
        if (!m_soil->ConnectToModel(inputs, -1))
            return false;
        // Each linked option binds the engine object the counts above made
        // for it; one that cannot fails the binding and says which.
        auto bind = [&inputs](const std::vector<TLinkedOption>& options) {
            for (const TLinkedOption& option : options) {
                const std::size_t warnings = inputs.Warnings.size();
                if (option.pointer->ConnectToModel(inputs, option.engineIndex))
                    continue;
                if (inputs.Warnings.size() == warnings)
                    inputs.AddWarning("The template " + option.pointer->GetDataTemplateName().toStdString() +
                                      " of " + option.pointer->GetName().toStdString() +
                                      " could not be bound to the model.");
                return false;
            }
            return true;
        };
        auto optional = [&inputs](TDataTemplatePointerTreeObject* p, int index) {
            return !p->HasDataTemplate() || p->ConnectToModel(inputs, index);
        };
        if (!bind(vegetation))
            return false;
        if (!optional(m_irrigation, -1))
            return false;
        if (!bind(pesticides) || !bind(tillage))
            return false;
        for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
            if (!optional(p, -1))
                return false;
        const TDateTime start = GetSimulationStartDate();
        const TDateTime end = GetSimulationEndDate();
        inputs.StartDate = std::floor(start);
        inputs.EndDate = std::floor(end);
        inputs.number_of_days_in_simulation = GetDaysInSimulation();
        inputs.ClimateStartIndex = m_climateStartIndex;
        inputs.EvaporationInputOptions = m_evaporationSource->GetSelectedIndex();
        inputs.PanEvapMultiplier = static_cast<float>(m_panEvapMultiplier->GetValue());
        if (inputs.number_of_days_in_simulation <= 0)
            return false;
        inputs.UseIrrigation = HasIrrigationTemplate();
        inputs.UsePesticides = HasPesticideTemplate();
        inputs.UsePhosphorus = HasPhosphorusTemplate();
        inputs.UseNitrate = HasNitrateTemplate();
        inputs.UseSolutes = HasSolutesTemplate();
        inputs.UseTillage = HasTillageTemplate();
        WarnOfUnbuiltSubmodels(inputs);
        m_connected = true;
        return true;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("ConnectParametersToModel"));
        return false;
    }
}

// ---- Template menus ------------------------------------------------------------------------------------

void TSimulationObject::CreateDataTemplateMenu(std::vector<TMenuItem>& items, const QString& caption,
                                               bool asSubmenu, TDataTemplatePointerTreeObject* pointer)
{
    try {
        TDataContainerTreeObject* folder = pointer ? pointer->GetContainer() : nullptr;
        if (!folder)
            return;
        std::vector<TMenuItem> entries;
        const QString clearing = pointer->GetClearingText();
        if (!clearing.isEmpty()) {
            TMenuItem item;
            item.caption = clearing;
            item.radioItem = true;
            item.tag = pointer->GetTypeIndex();
            item.onClick = [this](const TMenuItem& sender) { MenuItemClick(sender); };
            entries.push_back(item);
        }
        const bool laiOnly =
            pointer->GetTypeIndex() > kSlotFirstVegetation && pointer->GetTypeIndex() < kSlotFirstTillage;
        for (int i = 0; i < folder->GetChildCount(); ++i) {
            auto* t = dynamic_cast<TCustomDataTemplate*>(folder->GetChild(i));
            if (!t || (laiOnly && !dynamic_cast<TLAIVegDataTemplate*>(t)))
                continue;
            TMenuItem item;
            item.caption = t->GetName() + QStringLiteral("   < ") + t->GetFileName() + QStringLiteral(" >");
            if (!asSubmenu && !t->IsComplete())
                item.caption = QStringLiteral("(INCOMPLETE)   ") + item.caption;
            item.radioItem = true;
            item.checked = pointer->GetDataTemplate() == t;
            item.tag = pointer->GetTypeIndex() * 1000 + i;
            item.onClick = [this](const TMenuItem& sender) { TemplateMenuItemClick(sender); };
            entries.push_back(item);
        }
        if (!asSubmenu) {
            items.insert(items.end(), entries.begin(), entries.end());
            return;
        }
        TMenuItem sub;
        sub.caption = caption;
        sub.checked = pointer->HasDataTemplate();
        sub.items = std::move(entries);
        items.push_back(std::move(sub));
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("CreateDataTemplateMenu"));
    }
}

void TSimulationObject::MenuItemClick(const TMenuItem& sender)
{
    try {
        if (!m_project || !m_project->AssignTemplateToSelectedSimulations(sender.tag, -1))
            if (TDataTemplatePointerTreeObject* p = GetTemplatePointer(sender.tag))
                p->SelectTemplate(-1);
        if (m_project)
            m_project->NotifyProjectChanged();
        UpdateReadiness();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("MenuItemClick"));
    }
}

void TSimulationObject::TemplateMenuItemClick(const TMenuItem& sender)
{
    try {
        const int typeIndex = sender.tag / 1000;
        const int templateIndex = sender.tag % 1000;
        if (!m_project || !m_project->AssignTemplateToSelectedSimulations(typeIndex, templateIndex))
            if (TDataTemplatePointerTreeObject* p = GetTemplatePointer(typeIndex))
                p->SelectTemplate(templateIndex);
        if (m_project)
            m_project->NotifyProjectChanged();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("TemplateMenuItemClick"));
    }
}

// ---- Change handling --------------------------------------------------------------------------------

bool TSimulationObject::FindOption(const TCustomFormatTreeObject* node, TOptionKind& kind, int& index) const
{
    for (TOptionKind k : kAllKinds) {
        const auto& list = List(k);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == node) {
                kind = k;
                index = static_cast<int>(i);
                return true;
            }
    }
    return false;
}

void TSimulationObject::GrowOptionList(TOptionKind kind, int)
{
    AddOptions(kind, GetOptionCount(kind) + 1);
    SetModified(true);
    RebuildTemplatePointerList();
}

void TSimulationObject::ShrinkOptionList(TOptionKind kind, int)
{
    CloseOptionGaps(kind);
    SetModified(true);
    RebuildTemplatePointerList();
}

void TSimulationObject::CloseOptionGaps(TOptionKind kind)
{
    const bool inChange = m_inChange;
    m_inChange = true; // moving overrides fires no change of the simulation
    auto& list = List(kind);
    std::size_t linked = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->HasDataTemplate())
            continue;
        if (i != linked)
            list[linked]->TakeLinkFrom(*list[i]);
        ++linked;
    }
    // One empty option at the end, and no fewer options than a new simulation has.
    const int least = kind == TOptionKind::Vegetation ? 2 : 1;
    const int wanted = std::max(std::min(static_cast<int>(linked) + 1, kMaxOptions), least);
    if (GetOptionCount(kind) > wanted)
        RemoveOptions(kind, wanted);
    else if (GetOptionCount(kind) < wanted)
        AddOptions(kind, wanted);
    m_inChange = inChange;
}

void TSimulationObject::OnParameterChange(TCustomFormatTreeObject* changed)
{
    if (m_inChange)
        return;
    m_inChange = true;
    try {
        if (changed == m_startYear.get() || changed == m_endYear.get()) {
            auto* year = static_cast<TTextTreeObject*>(changed);
            if (year->GetColumnText(1) == QLatin1String("-"))
                year->SetText(QStringLiteral("default"));
            const int state = year->GetText() == QLatin1String("default") ? 0 : 2;
            year->SetCheckState(state);
            year->SetCheckType(state);
        } else {
            TOptionKind kind;
            int i = 0;
            if (FindOption(changed, kind, i)) {
                const int count = GetOptionCount(kind);
                const bool linked = Option(kind, i)->HasDataTemplate();
                if (i == count - 1 && i != kMaxOptions - 1 && linked)
                    GrowOptionList(kind, i);
                else if (i < count - 1 && i < kMaxOptions - 1 && !linked)
                    ShrinkOptionList(kind, i);
            }
        }
        UpdateReadiness();
        if (m_project)
            m_project->NotifyProjectChanged();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("OnParameterChange"));
    }
    m_inChange = false;
}

// ---- Tree-object operations ---------------------------------------------------------------------------

QString TSimulationObject::GetColumnText(int column) const
{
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
    if (m_checkType != kCheckTypeCheckBox)
        return;
    if (state != m_checkState)
        m_checkState = state;
    if (IsConnected())
        GetTree()->SetCheckState(GetNode(), state);
}

void TSimulationObject::ConnectToTree(ITreeView* tree)
{
    m_checkType = GetReadyToSimulate() ? kCheckTypeCheckBox : kCheckTypeNone;
    TCustomContainerTreeObject::ConnectToTree(tree);
    m_connected = true;
}

void TSimulationObject::ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts)
{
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
        return !any;
    } catch (const std::exception&) {
        return true;
    }
}

std::optional<int> TSimulationObject::GetSelectionFilterNumber() const
{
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
    if (IsActive() && GetReadyToSimulate())
        ++counts.Active;
}

void TSimulationObject::GetObjectCount(TFilterCounts& counts)
{
    ++counts.Total;
}

void TSimulationObject::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TSimulationObject*>(source);
    if (!other)
        return;
    m_soil->Assign(other->m_soil);
    m_station->Assign(other->m_station);
    auto copyList = [&](TOptionKind kind) {
        SetOptionCount(kind, other->GetOptionCount(kind));
        for (int i = 0; i < GetOptionCount(kind); ++i)
            Option(kind, i)->Assign(other->Option(kind, i));
    };
    copyList(TOptionKind::Tillage);
    copyList(TOptionKind::Vegetation);
    for (auto [mine, theirs] :
         {std::pair{m_phosphorus, other->m_phosphorus}, std::pair{m_nitrate, other->m_nitrate},
          std::pair{m_solutes, other->m_solutes}, std::pair{m_irrigation, other->m_irrigation},
          std::pair{m_modelOptions, other->m_modelOptions}})
        mine->Assign(theirs);
    copyList(TOptionKind::Pesticide);
    for (auto [mine, theirs] : {std::pair{m_startYear.get(), other->m_startYear.get()},
                                std::pair{m_endYear.get(), other->m_endYear.get()}}) {
        mine->SetText(theirs->GetText());
        mine->SetCheckType(theirs->GetCheckType());
        mine->SetCheckState(theirs->GetCheckState());
    }
    m_panEvapMultiplier->SetValue(other->m_panEvapMultiplier->GetValue());
    m_evaporationSource->SetSelectedIndex(other->m_evaporationSource->GetSelectedIndex());
    copyList(TOptionKind::AttachedFile);
    RebuildTemplatePointerList();
}

pugi::xml_node TSimulationObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = AddElement(document, parent, GetKey());
    WriteXMLAttribute(element, QStringLiteral("Active"),
                      GetReadyToSimulate() && IsActive() ? QStringLiteral("true") : QStringLiteral("false"));
    WriteXMLAttribute(element, QStringLiteral("ID"), QString::number(TCustomTreeObject::GetIndex()));
    WriteStamps(element);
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
            for (TOptionKind kind : kAllKinds) {
                const QString prefix = QString::fromLatin1(Family(kind).keyPrefix);
                if (!name.startsWith(prefix))
                    continue;
                const auto number = ParseInteger(name.mid(prefix.size()));
                if (!number || *number < 1 || *number > kMaxOptions)
                    break;
                const int n = static_cast<int>(*number);
                if (GetOptionCount(kind) < n)
                    AddOptions(kind, n);
                Option(kind, n - 1)->ExtractFromXML(document, element);
                break;
            }
        }
        for (int p = 0; p < GetVegetationOptionCount(); ++p) {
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
        for (TOptionKind kind : kAllKinds)
            CloseOptionGaps(kind);
        for (auto* p : {m_station, m_soil, m_irrigation, m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
            p->ExtractFromXML(document, element);
        for (TTextTreeObject* year : {m_startYear.get(), m_endYear.get()}) {
            year->ExtractFromXML(document, element);
            // A year other than "default" shows its check box.
            year->SetCheckType(year->GetText() == QLatin1String("default") ? kCheckTypeNone
                                                                           : kCheckTypeCheckBox);
        }
        UpdateReadiness();
        if (GetReadyToSimulate() &&
            ReadXMLAttribute(element, QStringLiteral("Active")) == QLatin1String("true"))
            SetCheckState(kCheckStateChecked);
        if (const auto id = ParseInteger(ReadXMLAttribute(element, QStringLiteral("ID"))))
            SetIndex(static_cast<int>(*id));
        RebuildTemplatePointerList();
        return element;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("ExtractFromXML"));
        return {};
    }
}

} // namespace qy
