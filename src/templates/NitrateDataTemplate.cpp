#include "templates/NitrateDataTemplate.h"

#include "core/DataContainerTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "data/DataFileTreeObject.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"

namespace qy {

namespace {
constexpr int kImportedSeries = 1;
constexpr int kUserProfile = 2;
const QString kUndefined = QStringLiteral("undefined");
const QString kFromDataFile = QStringLiteral("From Data-file...");
const QString kNotFound = QStringLiteral(" not found open in project");
const QString kListPrefix = QStringLiteral("   * ");

void Show(TCustomFormatTreeObject* node, bool visible)
{
    node->SetVisible(visible);
    node->UpdateVisibility();
}

// The text a choice names: "undefined" for an index outside its list.
QString ChoiceText(const TOptionsMenuTreeObject* choice)
{
    const int i = choice->GetSelectedIndex();
    const QStringList* options = choice->GetOptions();
    if (!options || i < 0 || i >= options->size())
        return kUndefined;
    return choice->GetSelectedText();
}
} // namespace

TNitrateDataTemplate::TNitrateDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("NitratesDataTemplate");
    SetKey(QStringLiteral("NitratesType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A nitrate template needs the parameter registry");
    TNitratesToolboxes& d = reg->Nitrates;
    // Choices start without a stored value, expanded.
    auto choice = [](TCustomContainerTreeObject* parent, TCustomToolbox* descriptor,
                     const QStringList* list) {
        SmartPointer<TOptionsMenuTreeObject> node = CreateOptionsMenuTreeObject(parent, descriptor);
        if (list)
            node->SetOptions(list);
        node->SetImageIndex(2);
        node->SetStored(false);
        node->SetExpanded(true);
        return node;
    };
    // A value with a default holds it as its value, unmodified.
    auto real = [](TCustomContainerTreeObject* parent, TCustomToolbox* descriptor, const double* initial) {
        SmartPointer<TReal> node = CreateOptValueTreeObject<double>(parent, descriptor);
        if (initial) {
            node->SetValue(*initial);
            node->SetModified(false);
        }
        return node;
    };
    auto table = [](TCustomContainerTreeObject* parent, TCustomToolbox* descriptor, const QString& caption) {
        SmartPointer<TInputDataTreeObject> node = CreateInputDataTreeObject(parent, descriptor);
        node->GetCaptions() = QStringList{QString(), QStringLiteral("Day"), caption};
        return node;
    };
    const double depth = 20, k = 0.5, cv = 0.2, one = 1, bottom = 100, efficiency = 0.5;
    const QString n03 = QStringLiteral("N03 (kg/ha)"), totalN = QStringLiteral("Total N (kg/ha)");

    m_options[DissolvedInRunoff] = choice(this, d.DissolvedNinRunoffOptions.get(), nullptr);
    TOptionsMenuTreeObject* g1 = m_options[DissolvedInRunoff].get();
    m_NDepthTopLayer1 = real(g1, d.NDepthTopLayer1.get(), &depth);
    m_Nk = real(g1, d.Nk.get(), &k);
    m_Ncv = real(g1, d.Ncv.get(), &cv);
    m_NAlpha = real(g1, d.NAlpha.get(), &one);
    m_source[DissolvedInRunoff] = choice(g1, d.NitrateSourceDataRunoff.get(), &m_dataFileList);
    m_seriesRunoff = choice(m_source[DissolvedInRunoff].get(), d.SoilNitrateTimeseriesRunoff.get(),
                            &m_seriesList[DissolvedInRunoff]);
    m_levels[DissolvedInRunoff] = table(g1, d.SoilNitrateLevelsRunoff.get(), n03);
    m_weighting[DissolvedInRunoff] = real(g1, d.SoilNitrateLoadWeighting1.get(), &one);

    m_options[DissolvedInLeaching] = choice(this, d.DissolvedNinLeachingOptions.get(), nullptr);
    TOptionsMenuTreeObject* g2 = m_options[DissolvedInLeaching].get();
    m_DepthBottomLayer = real(g2, d.DepthBottomLayer.get(), &bottom);
    m_NitrateLeachingEfficiency = real(g2, d.NitrateLeachingEfficiency.get(), &efficiency);
    m_source[DissolvedInLeaching] = choice(g2, d.NitrateSourceDataLeaching.get(), &m_dataFileList);
    m_seriesLeaching = choice(m_source[DissolvedInLeaching].get(), d.SoilNitrateTimeseriesLeaching.get(),
                              &m_seriesList[DissolvedInLeaching]);
    m_levels[DissolvedInLeaching] = table(g2, d.SoilNitrateLevelsLeaching.get(), n03);
    m_weighting[DissolvedInLeaching] = real(g2, d.SoilNitrateLoadWeighting2.get(), &one);

    m_options[ParticulateInRunoff] = choice(this, d.ParticulateNinRunoffOptions.get(), nullptr);
    TOptionsMenuTreeObject* g3 = m_options[ParticulateInRunoff].get();
    m_NDepthTopLayer2 = real(g3, d.NDepthTopLayer2.get(), &depth);
    m_NEnrichmentRatio = real(g3, d.NEnrichmentRatio.get(), nullptr);
    m_NAlpha2 = real(g3, d.NAlpha.get(), &one); // the particulate model's alpha
    m_NBeta = real(g3, d.NBeta.get(), &one);
    m_source[ParticulateInRunoff] = choice(g3, d.NitrateSourceDataParticulate.get(), &m_dataFileList);
    TOptionsMenuTreeObject* s3 = m_source[ParticulateInRunoff].get();
    const QStringList* list3 = &m_seriesList[ParticulateInRunoff];
    m_seriesNitrate = choice(s3, d.InorganicNitrateNTimeseries.get(), list3);
    m_seriesAmmonium = choice(s3, d.InorganicAmmoniumNTimeseries.get(), list3);
    m_seriesOrganic = choice(s3, d.OrganicNTimeseries.get(), list3);
    m_levels[ParticulateInRunoff] = table(g3, d.SoilNitrateLevelsParticulate.get(), totalN);
    m_weighting[ParticulateInRunoff] = real(g3, d.SoilNitrateLoadWeighting3.get(), &one);

    const TNodeHandler visibility = [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); };
    for (auto& group : m_options)
        group->SetOnChange(visibility);
    RegisterChangeHandlers();
    m_kindImageIndex = 16;
    UpdateParameterVisibility();
    UpdateParameterLists();
    SetModified(false);
}

TNitrateDataTemplate::~TNitrateDataTemplate() = default;

TOptionsMenuTreeObject* TNitrateDataTemplate::GetSeriesNode(int group, int i) const
{
    if (group == DissolvedInRunoff && i == 0)
        return m_seriesRunoff.get();
    if (group == DissolvedInLeaching && i == 0)
        return m_seriesLeaching.get();
    if (group == ParticulateInRunoff && i >= 0 && i < 3)
        return (i == 0 ? m_seriesNitrate : i == 1 ? m_seriesAmmonium : m_seriesOrganic).get();
    return nullptr;
}

std::vector<TCustomFormatTreeObject*> TNitrateDataTemplate::GroupValueNodes(int group) const
{
    switch (group) {
    case DissolvedInRunoff:
        return {m_NDepthTopLayer1.get(), m_Nk.get(), m_Ncv.get(), m_NAlpha.get(), m_weighting[0].get()};
    case DissolvedInLeaching:
        return {m_DepthBottomLayer.get(), m_NitrateLeachingEfficiency.get(), m_weighting[1].get()};
    case ParticulateInRunoff:
        return {m_NDepthTopLayer2.get(), m_NEnrichmentRatio.get(), m_NAlpha2.get(), m_NBeta.get(),
                m_weighting[2].get()};
    default:
        return {};
    }
}

void TNitrateDataTemplate::UpdateParameterVisibility()
{
    for (int g = 0; g < kGroupCount; ++g) {
        const int o = m_options[Idx(g)]->GetSelectedIndex();
        for (TCustomFormatTreeObject* node : GroupValueNodes(g))
            Show(node, o == kImportedSeries || o == kUserProfile);
        Show(m_source[Idx(g)].get(), o == kImportedSeries);
        for (int i = 0; TOptionsMenuTreeObject* series = GetSeriesNode(g, i); ++i)
            Show(series, o == kImportedSeries);
        Show(m_levels[Idx(g)].get(), o == kUserProfile);
    }
}

void TNitrateDataTemplate::BuildDataFileList()
{
    m_dataFileList.clear();
    m_dataFileList.append(kUndefined);
    if (TDataContainerTreeObject* imported =
            m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr)
        for (int i = 0; i < imported->GetChildCount(); ++i)
            if (auto* t = dynamic_cast<TTimeSeriesDataTemplate*>(imported->GetChild(i)))
                if (TCustomDataFileTreeObject* file = t->GetDataFileNode())
                    m_dataFileList.append(file->GetFileName());
    m_dataFileList.append(kFromDataFile);
}

void TNitrateDataTemplate::FindSourceDataFile(int group)
{
    TOptionsMenuTreeObject* source = m_source[Idx(group)].get();
    const QString text = ChoiceText(source);
    // Always looked up again: a data file removed from the project is never
    // reached through a reference kept from before.
    m_dataFile[Idx(group)] = nullptr;
    TDataContainerTreeObject* imported =
        m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr;
    for (int i = 0; imported && i < imported->GetChildCount(); ++i) {
        auto* t = dynamic_cast<TTimeSeriesDataTemplate*>(imported->GetChild(i));
        TCustomDataFileTreeObject* file = t ? t->GetDataFileNode() : nullptr;
        if (file && file->GetFileName() == text) {
            m_dataFile[Idx(group)] = file;
            source->SelectStoredText();
            return;
        }
    }
}

void TNitrateDataTemplate::BuildSeriesList(int group)
{
    QStringList& list = m_seriesList[Idx(group)];
    list.clear();
    list.append(kUndefined);
    if (TCustomDataFileTreeObject* file = m_dataFile[Idx(group)]) {
        if (!file->IsLoaded())
            file->LoadFromFile();
        for (int i = 0; i < file->GetSeriesCount(); ++i)
            if (TTimeSeriesTreeObject* series = file->GetTimeSeries(i))
                list.append(series->GetName());
    }
    for (int i = 0; TOptionsMenuTreeObject* series = GetSeriesNode(group, i); ++i)
        series->SelectStoredText();
}

void TNitrateDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    BuildDataFileList();
    for (auto& source : m_source)
        source->SelectStoredText();
    for (int g = 0; g < kGroupCount; ++g) {
        const int o = m_options[Idx(g)]->GetSelectedIndex();
        if (o == kImportedSeries || o == kUserProfile)
            for (TCustomFormatTreeObject* node : GroupValueNodes(g))
                CheckParameter(node);
        if (o == kImportedSeries) {
            FindSourceDataFile(g);
            BuildSeriesList(g);
            TOptionsMenuTreeObject* source = m_source[Idx(g)].get();
            CheckParameter(source);
            if (!m_dataFile[Idx(g)] && source->GetSelectedIndex() > 0)
                m_noDataList.append(kListPrefix + ChoiceText(source) + kNotFound);
            else if (source->GetSelectedIndex() <= 0)
                m_noDataList.append(kListPrefix + source->GetName());
            for (int i = 0; TOptionsMenuTreeObject* series = GetSeriesNode(g, i); ++i) {
                CheckParameter(series);
                if (series->GetSelectedIndex() <= 0)
                    m_noDataList.append(kListPrefix + series->GetName());
            }
        } else if (o == kUserProfile) {
            CheckParameter(m_levels[Idx(g)].get());
        }
    }
}

bool TNitrateDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return read;
}

void TNitrateDataTemplate::CopySourceSeries(int group, const TOptionsMenuTreeObject* choice,
                                            TDailySeries& series)
{
    series = TDailySeries{};
    // Batch and sensitivity engines bind on several threads: the data files
    // are read and the look-up refreshed under the lock the climate data takes.
    TLocationObjectLock lock;
    FindSourceDataFile(group);
    TCustomDataFileTreeObject* file = m_dataFile[Idx(group)];
    if (!file)
        return;
    if (!file->IsLoaded())
        file->LoadFromFile();
    const QString name = ChoiceText(choice);
    for (int i = 0; i < file->GetSeriesCount(); ++i) {
        TTimeSeriesTreeObject* s = file->GetTimeSeries(i);
        if (!s || s->GetName() != name)
            continue;
        series.set = true;
        TDataArrayObject* values = s->GetValues();
        TAdvChartValueList* raw = values ? values->GetFirstValueList() : nullptr;
        TDateArrayObject* dates = s->GetDates();
        if (raw && dates) {
            series.firstDate = dates->GetFirstValue();
            series.values.reserve(static_cast<std::size_t>(raw->Count()));
            for (int j = 0; j < raw->Count(); ++j)
                series.values.push_back(raw->Value(j));
        }
        return;
    }
}

// A failure of a reader (an override that is not a number, a data file that
// cannot be read) reaches the binding.
bool TNitrateDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    TEngineInputs& e = inputs;
    // The pairs of a table whose day is not 0.
    auto copyTable = [](const TInputDataTreeObject* table, TScatterValues& levels) {
        levels.Clear();
        for (int i = 0; i < table->GetCount(); ++i)
            if (table->GetX(i) != 0.0)
                levels.AddPair(table->GetX(i), table->GetY(i));
    };
    const int o1 = m_options[DissolvedInRunoff]->GetSelectedIndex();
    if (o1 == kImportedSeries || o1 == kUserProfile) {
        e.DissolvedNinRunoffOptions = o1;
        e.NDepthTopLayer1 = GetDoubleValue(m_NDepthTopLayer1.get(), o);
        e.Nk = GetDoubleValue(m_Nk.get(), o);
        e.Ncv = GetDoubleValue(m_Ncv.get(), o);
        e.NAlpha = GetDoubleValue(m_NAlpha.get(), o);
        if (o1 == kImportedSeries)
            CopySourceSeries(DissolvedInRunoff, m_seriesRunoff.get(), e.SoilNitrateTimeseries1);
        else
            copyTable(m_levels[DissolvedInRunoff].get(), e.SoilNitrateLevels1);
        e.SoilNitrateLoadWeighting1 = GetDoubleValue(m_weighting[DissolvedInRunoff].get(), o);
    } else {
        e.DissolvedNinRunoffOptions = 0;
    }
    const int o2 = m_options[DissolvedInLeaching]->GetSelectedIndex();
    if (o2 == kImportedSeries || o2 == kUserProfile) {
        e.DissolvedNinLeachingOptions = o2;
        e.DepthBottomLayer = GetDoubleValue(m_DepthBottomLayer.get(), o);
        e.NitrateLeachingEfficiency = GetDoubleValue(m_NitrateLeachingEfficiency.get(), o);
        if (o2 == kImportedSeries)
            CopySourceSeries(DissolvedInLeaching, m_seriesLeaching.get(), e.SoilNitrateTimeseries2);
        else
            copyTable(m_levels[DissolvedInLeaching].get(), e.SoilNitrateLevels2);
        e.SoilNitrateLoadWeighting2 = GetDoubleValue(m_weighting[DissolvedInLeaching].get(), o);
    } else {
        e.DissolvedNinLeachingOptions = 0;
    }
    const int o3 = m_options[ParticulateInRunoff]->GetSelectedIndex();
    if (o3 == kImportedSeries || o3 == kUserProfile) {
        e.NDepthTopLayer2 = GetDoubleValue(m_NDepthTopLayer2.get(), o);
        e.ParticulateNinRunoffOptions = o3;
        e.NEnrichmentRatio = GetDoubleValue(m_NEnrichmentRatio.get(), o);
        e.NAlpha2 = GetDoubleValue(m_NAlpha2.get(), o);
        e.NBeta = GetDoubleValue(m_NBeta.get(), o);
        if (o3 == kImportedSeries) {
            CopySourceSeries(ParticulateInRunoff, m_seriesNitrate.get(), e.InorganicNitrateNTimeseries);
            CopySourceSeries(ParticulateInRunoff, m_seriesAmmonium.get(), e.InorganicAmmoniumNTimeseries);
            CopySourceSeries(ParticulateInRunoff, m_seriesOrganic.get(), e.OrganicNTimeseries);
        } else {
            copyTable(m_levels[ParticulateInRunoff].get(), e.SoilNitrateLevels3);
        }
        e.SoilNitrateLoadWeighting3 = GetDoubleValue(m_weighting[ParticulateInRunoff].get(), o);
    } else {
        e.ParticulateNinRunoffOptions = 0;
    }
    return true;
}

} // namespace qy
