/*
 * Drives the nitrate inputs from one row table, which is used to build, show, check, bind and list
 * them. The constructor makes the nodes, gives them start values and then ties the group choices
 * to the visibility update. Refreshing the lists starts with the data-file names and goes on to
 * check each group, where an imported group also looks up its file and series. Binding copies the
 * table's rows first, then corrects the option of a group that is off or copies the series an
 * imported group names. The look-up result in m_dataFile is shared by these paths, so
 * FindSourceDataFile has to run before it is read.
 */
#include "templates/NitrateDataTemplate.h"

#include "templates/CurveEditorPort.h"

#include "core/DataContainerTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "data/DataFileTreeObject.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateRows.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <utility>

namespace qy {

namespace {
// Positions in a group's choice. An index other than these two, such as 0 or -1, counts as off in
// the row conditions and in the binding.
constexpr int kImportedSeries = 1;
constexpr int kUserProfile = 2;
// First entry of the data-file list and of each series list, which is why the checks take an index
// of 0 or less as nothing chosen.
const QString kUndefined = QStringLiteral("undefined");
const QString kFromDataFile = QStringLiteral("From Data-file...");
const QString kNotFound = QStringLiteral(" not found open in project");
const QString kListPrefix = QStringLiteral("   * ");

// The text a choice names: "undefined" for an index outside its list.
QString ChoiceText(const TOptionsMenuTreeObject* choice)
{
    const int i = choice->GetSelectedIndex();
    const QStringList* options = choice->GetOptions();
    // The index is tested before the text is read: with three options 0 to 2 pass, while -1 and 3
    // give "undefined".
    if (!options || i < 0 || i >= options->size())
        return kUndefined;
    return choice->GetSelectedText();
}
} // namespace

// Each group's choice decides which of its rows are shown, checked and
// copied. The data-file and series choices copy nothing themselves: binding
// copies the named series' values (CopySourceSeries), and the completeness
// check looks the file and series up (CheckImportedSeries).
struct TNitrateDataTemplate::TRows
{
    using T = TNitrateDataTemplate;
    using G = TNitratesToolboxes;
    using R = TEngineInputs;
    using TRow = rows::TTemplateRow<T, G, R>;
    using TChoice = TOptionsMenuTreeObject* T::*;

    // The four arrays below are indexed by group number, so their entries must stay in the order
    // of TGroup. They hold member pointers, which lets one piece of code serve all three groups.
    static constexpr TChoice kOptions[kGroupCount] = {
        &T::m_DissolvedNinRunoffOptions, &T::m_DissolvedNinLeachingOptions, &T::m_ParticulateNinRunoffOptions};
    static constexpr TChoice kSources[kGroupCount] = {
        &T::m_NitrateSourceDataRunoff, &T::m_NitrateSourceDataLeaching, &T::m_NitrateSourceDataParticulate};
    static constexpr TInputDataTreeObject* T::* kLevels[kGroupCount] = {
        &T::m_SoilNitrateLevelsRunoff, &T::m_SoilNitrateLevelsLeaching, &T::m_SoilNitrateLevelsParticulate};
    static constexpr TReal* T::* kWeightings[kGroupCount] = {
        &T::m_SoilNitrateLoadWeighting1, &T::m_SoilNitrateLoadWeighting2, &T::m_SoilNitrateLoadWeighting3};

    // Reads through the node pointer, so the conditions built on it can run only after the
    // constructor has made the nodes.
    static int Option(const T& t, int g) { return (t.*kOptions[g])->GetSelectedIndex(); }
    // G is a group number here and hides the type alias of the same name. With the group fixed at
    // compile time, On<0> takes just the template as its argument and can stand in the row table
    // as a condition.
    template <int G> static bool On(const T& t)
    {
        return Option(t, G) == kImportedSeries || Option(t, G) == kUserProfile;
    }
    // Imported and Profile exclude each other, so a group shows either its file and series choices
    // or its day table, while the rows that use On appear in both cases.
    template <int G> static bool Imported(const T& t) { return Option(t, G) == kImportedSeries; }
    template <int G> static bool Profile(const T& t) { return Option(t, G) == kUserProfile; }

    static constexpr unsigned kGroupChoice = rows::kChoice | rows::kExpanded | rows::kOwnState;
    static constexpr unsigned kSourceChoice = rows::kChoice | rows::kExpanded;

    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_DissolvedNinRunoffOptions, &G::DissolvedNinRunoffOptions, {}, &R::DissolvedNinRunoffOptions, nullptr, rows::Never<T>, On<0>, kGroupChoice},
        {&T::m_NDepthTopLayer1, &G::NDepthTopLayer1, &T::m_DissolvedNinRunoffOptions, &R::NDepthTopLayer1, On<0>, On<0>, On<0>},
        {&T::m_Nk, &G::Nk, &T::m_DissolvedNinRunoffOptions, &R::Nk, On<0>, On<0>, On<0>},
        {&T::m_Ncv, &G::Ncv, &T::m_DissolvedNinRunoffOptions, &R::Ncv, On<0>, On<0>, On<0>},
        {&T::m_NAlpha, &G::NAlpha, &T::m_DissolvedNinRunoffOptions, &R::NAlpha, On<0>, On<0>, On<0>},
        {&T::m_NitrateSourceDataRunoff, &G::NitrateSourceDataRunoff, &T::m_DissolvedNinRunoffOptions, {}, Imported<0>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_dataFileList},
        {&T::m_SoilNitrateTimeseriesRunoff, &G::SoilNitrateTimeseriesRunoff, &T::m_NitrateSourceDataRunoff, {}, Imported<0>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_seriesListRunoff},
        {&T::m_SoilNitrateLevelsRunoff, &G::SoilNitrateLevelsRunoff, &T::m_DissolvedNinRunoffOptions, &R::SoilNitrateLevels1, Profile<0>, Profile<0>, Profile<0>},
        {&T::m_SoilNitrateLoadWeighting1, &G::SoilNitrateLoadWeighting1, &T::m_DissolvedNinRunoffOptions, &R::SoilNitrateLoadWeighting1, On<0>, On<0>, On<0>},

        {&T::m_DissolvedNinLeachingOptions, &G::DissolvedNinLeachingOptions, {}, &R::DissolvedNinLeachingOptions, nullptr, rows::Never<T>, On<1>, kGroupChoice},
        {&T::m_DepthBottomLayer, &G::DepthBottomLayer, &T::m_DissolvedNinLeachingOptions, &R::DepthBottomLayer, On<1>, On<1>, On<1>},
        {&T::m_NitrateLeachingEfficiency, &G::NitrateLeachingEfficiency, &T::m_DissolvedNinLeachingOptions, &R::NitrateLeachingEfficiency, On<1>, On<1>, On<1>},
        {&T::m_NitrateSourceDataLeaching, &G::NitrateSourceDataLeaching, &T::m_DissolvedNinLeachingOptions, {}, Imported<1>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_dataFileList},
        {&T::m_SoilNitrateTimeseriesLeaching, &G::SoilNitrateTimeseriesLeaching, &T::m_NitrateSourceDataLeaching, {}, Imported<1>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_seriesListLeaching},
        {&T::m_SoilNitrateLevelsLeaching, &G::SoilNitrateLevelsLeaching, &T::m_DissolvedNinLeachingOptions, &R::SoilNitrateLevels2, Profile<1>, Profile<1>, Profile<1>},
        {&T::m_SoilNitrateLoadWeighting2, &G::SoilNitrateLoadWeighting2, &T::m_DissolvedNinLeachingOptions, &R::SoilNitrateLoadWeighting2, On<1>, On<1>, On<1>},

        {&T::m_ParticulateNinRunoffOptions, &G::ParticulateNinRunoffOptions, {}, &R::ParticulateNinRunoffOptions, nullptr, rows::Never<T>, On<2>, kGroupChoice},
        {&T::m_NDepthTopLayer2, &G::NDepthTopLayer2, &T::m_ParticulateNinRunoffOptions, &R::NDepthTopLayer2, On<2>, On<2>, On<2>},
        {&T::m_NEnrichmentRatio, &G::NEnrichmentRatio, &T::m_ParticulateNinRunoffOptions, &R::NEnrichmentRatio, On<2>, On<2>, On<2>},
        // The particulate model's alpha has the dissolved model's descriptor.
        {&T::m_NAlpha2, &G::NAlpha, &T::m_ParticulateNinRunoffOptions, &R::NAlpha2, On<2>, On<2>, On<2>},
        {&T::m_NBeta, &G::NBeta, &T::m_ParticulateNinRunoffOptions, &R::NBeta, On<2>, On<2>, On<2>},
        {&T::m_NitrateSourceDataParticulate, &G::NitrateSourceDataParticulate, &T::m_ParticulateNinRunoffOptions, {}, Imported<2>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_dataFileList},
        {&T::m_InorganicNitrateNTimeseries, &G::InorganicNitrateNTimeseries, &T::m_NitrateSourceDataParticulate, {}, Imported<2>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_seriesListParticulate},
        {&T::m_InorganicAmmoniumNTimeseries, &G::InorganicAmmoniumNTimeseries, &T::m_NitrateSourceDataParticulate, {}, Imported<2>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_seriesListParticulate},
        {&T::m_OrganicNTimeseries, &G::OrganicNTimeseries, &T::m_NitrateSourceDataParticulate, {}, Imported<2>, rows::Never<T>, nullptr, kSourceChoice, 1.0, &T::m_seriesListParticulate},
        {&T::m_SoilNitrateLevelsParticulate, &G::SoilNitrateLevelsParticulate, &T::m_ParticulateNinRunoffOptions, &R::SoilNitrateLevels3, Profile<2>, Profile<2>, Profile<2>},
        {&T::m_SoilNitrateLoadWeighting3, &G::SoilNitrateLoadWeighting3, &T::m_ParticulateNinRunoffOptions, &R::SoilNitrateLoadWeighting3, On<2>, On<2>, On<2>},
    };
    // The groups' rows: the first row and the count.
    static constexpr std::size_t kGroupStart[kGroupCount] = {0, 9, 16};
    // Each start is the sum of the counts before it: 0 + 9 = 9, 9 + 7 = 16, and 16 + 11 gives the
    // table's 27 rows. A row added to the first group therefore makes its count 10 and moves the
    // later starts to 10 and 17.
    static constexpr std::size_t kGroupRows[kGroupCount] = {9, 7, 11};
    // A group's values and its load weighting are examined before its file, series or table.
    static constexpr rows::TNodeRef<T> kCheckOrder[] = {
        &T::m_NDepthTopLayer1, &T::m_Nk, &T::m_Ncv, &T::m_NAlpha, &T::m_SoilNitrateLoadWeighting1,
        &T::m_DepthBottomLayer, &T::m_NitrateLeachingEfficiency, &T::m_SoilNitrateLoadWeighting2,
        &T::m_NDepthTopLayer2, &T::m_NEnrichmentRatio, &T::m_NAlpha2, &T::m_NBeta, &T::m_SoilNitrateLoadWeighting3};
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
    // Group 1, for example, is the seven rows 9 to 15, beginning with its own choice. The number
    // is not range-checked.
    static std::span<const TRow> Group(int g) { return Table().subspan(kGroupStart[g], kGroupRows[g]); }
    static std::span<const rows::TNodeRef<T>> CheckOrder() { return kCheckOrder; }
};

// The order of the steps matters: the nodes must exist before values, captions and handlers are
// put on them, and the group choices get their handler only after their starting state is set.
TNitrateDataTemplate::TNitrateDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("NitratesDataTemplate");
    SetKey(QStringLiteral("NitratesType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    // The descriptors are dereferenced when the rows are built, so a missing registry has to end
    // the construction here.
    if (!reg)
        throw std::runtime_error("A nitrate template needs the parameter registry");
    // Stops the build when the row table and the group starts drift apart: each start must land on
    // that group's choice, and the last group must end exactly at the end of the table. Otherwise
    // a check could run over another group's rows.
    static_assert(TRows::kRows[TRows::kGroupStart[0]].Node == rows::TNodeRef<TRows::T>(TRows::kOptions[0]) &&
                      TRows::kRows[TRows::kGroupStart[1]].Node == rows::TNodeRef<TRows::T>(TRows::kOptions[1]) &&
                      TRows::kRows[TRows::kGroupStart[2]].Node == rows::TNodeRef<TRows::T>(TRows::kOptions[2]) &&
                      TRows::kGroupStart[2] + TRows::kGroupRows[2] == std::size(TRows::kRows));
    rows::Build(*this, reg->Nitrates, TRows::Table());
    // Choices start without a stored value; a value with a default holds it
    // as its value, unmodified.
    for (TRows::TChoice choice : TRows::kOptions)
        (this->*choice)->SetStored(false);
    // m_NEnrichmentRatio is the one numeric node left out, so it gets no start value here.
    const std::pair<TReal*, double> initial[] = {
        {m_NDepthTopLayer1, 20}, {m_Nk, 0.5}, {m_Ncv, 0.2}, {m_NAlpha, 1},
        {m_SoilNitrateLoadWeighting1, 1}, {m_DepthBottomLayer, 100},
        {m_NitrateLeachingEfficiency, 0.5}, {m_SoilNitrateLoadWeighting2, 1},
        {m_NDepthTopLayer2, 20}, {m_NAlpha2, 1}, {m_NBeta, 1},
        {m_SoilNitrateLoadWeighting3, 1}};
    for (auto [node, value] : initial) {
        node->SetValue(value);
        // Cleared after the value is set, so that the node ends up unmodified whatever setting the
        // value does to the mark.
        node->SetModified(false);
    }
    const QString n03 = QStringLiteral("N03 (kg/ha)"), totalN = QStringLiteral("Total N (kg/ha)");
    for (int g = 0; g < kGroupCount; ++g) {
        // The first caption is empty, the second heads the days and the third the values. Only the
        // particulate table is headed as total N.
        GetLevelsNode(g)->GetCaptions() =
            QStringList{QString(), QStringLiteral("Day"), g == ParticulateInRunoff ? totalN : n03};
        // A double-click on a day table opens its editor, headed by the table's value caption.
        GetLevelsNode(g)->OnOpen = [this, caption = g == ParticulateInRunoff ? totalN : n03](
                                       TInputDataTreeObject* table) {
            // The caption is captured by value because the strings above end with the constructor,
            // while the handler runs later. A change is reported only when the editor returns
            // true.
            if (table && OpenCurveEditor(GetProject(), *table, TCurveEditorKind::Nitrate, caption))
                OnParameterChange();
        };
    }

    // One handler serves all three choices. It ignores which node changed, since the update goes
    // through the whole table anyway.
    const TNodeHandler visibility = [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); };
    for (TRows::TChoice choice : TRows::kOptions)
        (this->*choice)->SetOnChange(visibility);
    RegisterChangeHandlers();
    m_kindImageIndex = 16;
    // The handler was attached after the choices got their starting state, so the first visibility
    // pass is made explicitly.
    UpdateParameterVisibility();
    UpdateParameterLists();
    // Kept last, so that a new template starts unmodified whatever the steps above did to the
    // mark.
    SetModified(false);
}

// Deletes no nodes or data files itself; they are held here by plain pointers.
TNitrateDataTemplate::~TNitrateDataTemplate() = default;

TOptionsMenuTreeObject* TNitrateDataTemplate::GetOptionsNode(int group) const
{
    // This getter and the three after it index an array directly, so the group must be 0, 1 or 2.
    return this->*TRows::kOptions[Idx(group)];
}

TOptionsMenuTreeObject* TNitrateDataTemplate::GetSourceDataNode(int group) const
{
    return this->*TRows::kSources[Idx(group)];
}

TInputDataTreeObject* TNitrateDataTemplate::GetLevelsNode(int group) const
{
    return this->*TRows::kLevels[Idx(group)];
}

TNitrateDataTemplate::TReal* TNitrateDataTemplate::GetLoadWeightingNode(int group) const
{
    return this->*TRows::kWeightings[Idx(group)];
}

// The null past the last series ends the loops that walk a group's choices: they stop at i = 1 for
// the two dissolved groups and at i = 3 for the particulate one. An unknown group also gives null,
// so such a loop does nothing.
TOptionsMenuTreeObject* TNitrateDataTemplate::GetSeriesNode(int group, int i) const
{
    if (group == DissolvedInRunoff && i == 0)
        return m_SoilNitrateTimeseriesRunoff;
    if (group == DissolvedInLeaching && i == 0)
        return m_SoilNitrateTimeseriesLeaching;
    if (group == ParticulateInRunoff && i >= 0 && i < 3)
        return i == 0 ? m_InorganicNitrateNTimeseries : i == 1 ? m_InorganicAmmoniumNTimeseries : m_OrganicNTimeseries;
    return nullptr;
}

const QStringList& TNitrateDataTemplate::GetSeriesList(int group) const
{
    // A group other than the two dissolved ones falls through to the particulate list, with no
    // range check.
    return group == DissolvedInRunoff     ? m_seriesListRunoff
           : group == DissolvedInLeaching ? m_seriesListLeaching
                                          : m_seriesListParticulate;
}

QStringList& TNitrateDataTemplate::SeriesList(int group)
{
    // The const getter holds the only mapping from group to list. This method is not const, so the
    // cast just gives back the write access that the getter took away.
    return const_cast<QStringList&>(std::as_const(*this).GetSeriesList(group));
}

void TNitrateDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

// Files sit between two fixed entries: with files a and b the list is "undefined", a, b, "From
// Data-file...", so they have the indexes 1 and 2. Without a project or an imported-data folder
// only the two fixed entries remain.
void TNitrateDataTemplate::BuildDataFileList()
{
    // The three source choices name this one list in the row table, so it is refilled in place and
    // serves all groups at once.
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
    TOptionsMenuTreeObject* source = GetSourceDataNode(group);
    // The file is identified by the text of the choice, not by its index, because an index would
    // point to another file once files are added or removed.
    const QString text = ChoiceText(source);
    // Always looked up again: a data file removed from the project is never
    // reached through a reference kept from before.
    m_dataFile[Idx(group)] = nullptr;
    TDataContainerTreeObject* imported =
        m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr;
    // With no project or folder the loop does not run and the group keeps the null set above.
    // Children that are not time-series templates, or have no data file, are passed over.
    for (int i = 0; imported && i < imported->GetChildCount(); ++i) {
        auto* t = dynamic_cast<TTimeSeriesDataTemplate*>(imported->GetChild(i));
        TCustomDataFileTreeObject* file = t ? t->GetDataFileNode() : nullptr;
        // The first file with the name wins; a second one with the same name is not reached.
        if (file && file->GetFileName() == text) {
            m_dataFile[Idx(group)] = file;
            source->SelectStoredText();
            return;
        }
    }
}

// Uses the file found by the last FindSourceDataFile for this group, so that call has to come
// first.
void TNitrateDataTemplate::BuildSeriesList(int group)
{
    QStringList& list = SeriesList(group);
    list.clear();
    list.append(kUndefined);
    // Without a file the list is left with "undefined" as its only entry.
    if (TCustomDataFileTreeObject* file = m_dataFile[Idx(group)]) {
        // The file is read on first need, before its series are counted and named.
        if (!file->IsLoaded())
            file->LoadFromFile();
        for (int i = 0; i < file->GetSeriesCount(); ++i)
            if (TTimeSeriesTreeObject* series = file->GetTimeSeries(i))
                list.append(series->GetName());
    }
    // Done after the list is refilled, since a series may now stand at another index than before.
    for (int i = 0; TOptionsMenuTreeObject* series = GetSeriesNode(group, i); ++i)
        series->SelectStoredText();
}

void TNitrateDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    // The names are rebuilt before the source choices select their stored text, which needs the
    // current list. This one pass covers all groups, as they share the list.
    BuildDataFileList();
    for (int g = 0; g < kGroupCount; ++g)
        GetSourceDataNode(g)->SelectStoredText();
    for (int g = 0; g < kGroupCount; ++g) {
        // The rows of a group are checked before its file and series. These have a check of their
        // own because it depends on what the project holds, and it runs for an imported group
        // only.
        rows::CheckRows(*this, TRows::Group(g), TRows::CheckOrder());
        if (GetOptionsNode(g)->GetSelectedIndex() == kImportedSeries)
            CheckImportedSeries(g);
    }
}

void TNitrateDataTemplate::CheckImportedSeries(int g)
{
    // The order is fixed: the look-up sets the group's file, the series list is read from that
    // file, and the checks below then see up-to-date selections.
    FindSourceDataFile(g);
    BuildSeriesList(g);
    TOptionsMenuTreeObject* source = GetSourceDataNode(g);
    CheckParameter(source);
    // Two different gaps are reported. A choice at index 2 whose file is no longer in the project
    // adds its text with " not found open in project"; a choice at index 0 or -1 adds the name of
    // the row instead. A file that was found adds nothing.
    if (!m_dataFile[Idx(g)] && source->GetSelectedIndex() > 0)
        m_noDataList.append(kListPrefix + ChoiceText(source) + kNotFound);
    else if (source->GetSelectedIndex() <= 0)
        m_noDataList.append(kListPrefix + source->GetName());
    // Each series is judged separately, so a particulate group with nothing chosen adds three
    // lines and a dissolved group one.
    for (int i = 0; TOptionsMenuTreeObject* series = GetSeriesNode(g, i); ++i) {
        CheckParameter(series);
        if (series->GetSelectedIndex() <= 0)
            m_noDataList.append(kListPrefix + series->GetName());
    }
}

bool TNitrateDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    // Runs whatever the read returned, so the rows shown match the choices as they stand now; the
    // result of the read is passed on unchanged.
    UpdateParameterVisibility();
    return read;
}

void TNitrateDataTemplate::CopySourceSeries(int group, const TOptionsMenuTreeObject* choice,
                                            TDailySeries& series)
{
    // Reset before the early returns, so that values from an earlier binding cannot remain when
    // the file or the series is missing.
    series = TDailySeries{};
    // Batch and sensitivity engines bind on several threads: the data files
    // are read and the look-up refreshed under the lock the climate data takes.
    TLocationObjectLock lock;
    // Writes m_dataFile, which other threads may use at the same time, so it must stay below the
    // lock. The lock is held until the method returns, which also covers the loading and the
    // copying.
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
        // Marked as soon as the name matches. A series that lacks values or dates is therefore set
        // but empty, which differs from one that was not found.
        series.set = true;
        TDataArrayObject* values = s->GetValues();
        TAdvChartValueList* raw = values ? values->GetFirstValueList() : nullptr;
        TDateArrayObject* dates = s->GetDates();
        // Values and dates are taken together or not at all, so values never arrive without a
        // first date.
        if (raw && dates) {
            // Only the first date is copied; for the values after it, the position in the list is
            // all that is kept.
            series.firstDate = dates->GetFirstValue();
            series.values.reserve(static_cast<std::size_t>(raw->Count()));
            for (int j = 0; j < raw->Count(); ++j)
                series.values.push_back(raw->Value(j));
        }
        // Ends at the first series with the name, so a later duplicate cannot add its values to
        // the same record.
        return;
    }
}

// A failure of a reader (an override that is not a number, a data file that
// cannot be read) reaches the binding.
TResult TNitrateDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    TEngineInputs& e = inputs;
    // Goes first because the loop below overwrites options in the same record. When a row fails to
    // bind, its result is returned before any series is copied.
    if (TResult bound = rows::BindRows(*this, e, o, TRows::Table()); !bound)
        return bound;
    // A group that is off is copied as "None".
    int* options[kGroupCount] = {&e.DissolvedNinRunoffOptions, &e.DissolvedNinLeachingOptions,
                                 &e.ParticulateNinRunoffOptions};
    // Laid out like GetSeriesNode: the null entries belong to positions for which that method
    // returns null, so they are never dereferenced. A series added there needs its target here at
    // the same position.
    TDailySeries* series[kGroupCount][3] = {{&e.SoilNitrateTimeseries1, nullptr, nullptr},
                                            {&e.SoilNitrateTimeseries2, nullptr, nullptr},
                                            {&e.InorganicNitrateNTimeseries, &e.InorganicAmmoniumNTimeseries,
                                             &e.OrganicNTimeseries}};
    for (int g = 0; g < kGroupCount; ++g) {
        const int option = GetOptionsNode(g)->GetSelectedIndex();
        // An unselected choice with index -1 is written as 0 too. A user profile needs nothing
        // more at this point, since its day table is an ordinary row of the table bound above.
        if (option != kImportedSeries && option != kUserProfile)
            *options[g] = 0;
        else if (option == kImportedSeries)
            for (int i = 0; TOptionsMenuTreeObject* choice = GetSeriesNode(g, i); ++i)
                CopySourceSeries(g, choice, *series[g][i]);
    }
    return TResult::Success();
}

std::vector<TTemplateInput> TNitrateDataTemplate::ListInputs(TSimulationInputs& inputs, int) const
{
    // The record is handed over as const, so listing reads the inputs without binding anything
    // into them.
    return rows::ListRows(*this, static_cast<const TEngineInputs&>(inputs), TRows::Table());
}

} // namespace qy
