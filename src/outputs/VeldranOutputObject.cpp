// The output object's tree of daily series: construction, the headers of
// layers, crops and pesticides, the preparation of a run and the day's stores.

#include "VeldranOutputObject.h"

#include "engine/VegetationObjects.h"
#include "engine/VeldranSimulation.h"
#include "engine/PesticideObject.h"
#include "engine/SummaryTable.h"
#include "core/ErrorReport.h"
#include "core/Toolbox.h"
#include "core/Tools.h"
#include "data/DataDefinition.h"
#include "data/FileManager.h"
#include "registry/ParameterRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
// The streaming path needs 64-bit x86 as well as SSE2, because _mm_stream_si64 and
// _mm_cvtsi128_si64 exist only there. Other targets take the plain loops in MoveColumn and
// WriteDay, which must store the same values.
#define QY_STREAM_STORES 1
#endif

namespace qy {

namespace {
// 23:59:59.999 of a day.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// std::floor of a day number without a call to it: the same value, but for
// -0, which comes back as +0 (either makes the same end of the day).
double Floor(double v)
{
    // The test is negated so that a NaN also goes to std::floor. It keeps huge values and NaN away
    // from the cast below, whose result is undefined for a value that long long cannot hold.
    if (!(std::fabs(v) < 4503599627370496.0)) // 2^52: from there on every double is whole
        return std::floor(v);
    // The cast cuts towards zero, which is one too high for a negative fraction: 2.5 gives 2 and
    // stays, while -2.5 gives -2, which is greater than -2.5 and so becomes -3.
    const double whole = static_cast<double>(static_cast<long long>(v));
    return whole > v ? whole - 1.0 : whole;
}

// Bounds-checked access behind the public getters: a negative index or one past the end gives null
// instead of undefined behaviour, so callers can probe for a header, series or summary that may
// not exist.
template <class T> T* At(const std::vector<T*>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}
template <class T> T* At(const std::vector<std::unique_ptr<T>>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}
} // namespace

// ---- Construction ----------------------------------------------------------------------------

TVeldranOutputObject::TVeldranOutputObject(IOutputSimulation* simulation, TVeldranInputModule* inputModule,
                                           TDataDefinitionManager* definitions, TFileManager* fileManager)
    : m_simulation(simulation), m_inputModule(inputModule), m_definitions(definitions),
      m_fileManager(fileManager)
{
    // The date array has to exist before the tree is built, since CreateOutputSeries hands this
    // one array to each series it makes.
    m_dateArray.Reset(new TDateArrayObject(nullptr, QStringLiteral("Date")));
    CreateOutputTree();
    m_updating = false;
}

TVeldranOutputObject::~TVeldranOutputObject()
{
    // This ends in a call to SetModified on the simulation, so a simulation that was passed in
    // must still be alive when the output object is destroyed.
    ReleaseSeries();
    // The members then go in reverse: the summary holders, the report root
    // with its nodes, and the time-series root with its groups, each group
    // with its headers and series, each header with its series.
}

QString TVeldranOutputObject::GetSimulationName() const
{
    return m_simulation ? m_simulation->GetSimulationName() : QString();
}

TDataDefinition* TVeldranOutputObject::DailyDefinition() const
{
    return m_definitions ? m_definitions->GetDailyDefinition() : nullptr;
}

void TVeldranOutputObject::CreateOutputTree()
{
    // The position of a row here is the group number used for m_groups and by the fixed-series
    // list. Group 2 (soil) and group 7 (solute) are also named by number in groupDone below, so
    // reordering the rows means changing those as well.
    static const char* const kGroups[9][2] = {{"InputTimeSeries", "Inputs"},
                                              {"WaterBalanceOutputs", "Water Balance Outputs"},
                                              {"SoilOutputs", "Soil Outputs"},
                                              {"RingTankOutputs", "Ring Tank Outputs"},
                                              {"PesticideOutputs", "Pesticide Outputs"},
                                              {"PhosphorusOutputs", "Phosphorus Outputs"},
                                              {"NitrateOutputs", "Nitrate Outputs"},
                                              {"SoluteOutputs", "Solute Outputs"},
                                              {"ModelOutputs", "Model Outputs"}};
    m_timeSeriesRoot = CreateCaptionTreeObject(nullptr, GetSimulationName(), QStringLiteral("TimeSeries"));
    for (int g = 0; g < 9; ++g)
        m_groups[static_cast<std::size_t>(g)] = m_timeSeriesRoot->AddChild(CreateCaptionTreeObject(
            m_timeSeriesRoot.get(), QString::fromLatin1(kGroups[g][1]), QString::fromLatin1(kGroups[g][0])));

    // The input module is dereferenced unchecked, here and for each fixed series below, so it must
    // not be null. The simulation, the definitions and the file manager, by contrast, are tested
    // before use.
    TTimeSeriesToolboxes& d = m_inputModule->TimeSeries;
    int lastGroup = -1;
    // Runs once the fixed series of a group are in place, so that the layer headers come after
    // them among the group's children. It starts the tree with three soil layers and one solute
    // layer; SetLayerCount later fits both to the real number.
    auto groupDone = [this](int group) {
        if (group == 2)
            AddSoilLayerHeaders(3);
        else if (group == 7)
            AddSoluteLayerHeaders(1);
    };
// Expanded once for each fixed series. A change of group number closes the previous group first,
// which is why series of one group should stand together in the list. No change follows the last
// group, so it is closed by the separate call after the list.
#define QY_CREATE_FIXED(group, key)                                                                          \
    if (lastGroup != group && lastGroup >= 0)                                                                \
        groupDone(lastGroup);                                                                                \
    lastGroup = group;                                                                                       \
    m_fixed[k##key] = CreateOutputSeries(d.key.get(), m_groups[group]);
    QY_FIXED_OUTPUT_SERIES(QY_CREATE_FIXED)
#undef QY_CREATE_FIXED
    groupDone(lastGroup);
}

TVELDRANTimeSeriesTreeObject* TVeldranOutputObject::CreateOutputSeries(TTimeSeriesToolbox* descriptor,
                                                                       TCustomContainerTreeObject* parent)
{
    // The parent owns the new series and the pointer kept here and in m_seriesList does not.
    // Whoever deletes a series must therefore take it out of m_seriesList first, as RemoveHeaders
    // does.
    TVELDRANTimeSeriesTreeObject* series =
        parent->AddChild(std::make_unique<TVELDRANTimeSeriesTreeObject>(this, parent, descriptor));
    // The index is the output code, which SelectSeries later uses to find the series that belongs
    // to a node. A series without a descriptor gets 0.
    series->SetIndex(descriptor ? descriptor->OutputCode : 0);
    series->SetDateArray(m_dateArray);
    series->SetDefinition(DailyDefinition());
    series->SetCanAccumulate(descriptor && descriptor->CanAccumulate);
    series->GetStorage()->SetDerivedListsModified(false);
    // Each new series draws the next colour from the file manager, so the order of creation
    // decides the colours. Without a file manager no colour is set here.
    if (m_fileManager)
        series->SetSeriesColour(m_fileManager->NextSeriesColour());
    series->SetOnChange([this] { OnSeriesChanged(); });
    m_seriesList.push_back(series);
    return series;
}

void TVeldranOutputObject::OnSeriesChanged()
{
    if (m_onSeriesChanged)
        m_onSeriesChanged(this);
}

// ---- Headers -------------------------------------------------------------------------------------

void TVeldranOutputObject::Reposition(TCustomTimeSeriesHeader* header, TCustomTreeObject* after)
{
    TCustomContainerTreeObject* parent = header->GetParent();
    if (!parent || !after)
        return;
    // The header belongs directly behind the given node: with that node at index 1, the target is
    // 2. If the node is the last of five children, the target would be 5, past the end, so the
    // move is limited to index 4.
    const int target = parent->IndexOfChild(after) + 1;
    if (parent->IndexOfChild(header) != target)
        parent->MoveChild(header, std::min(target, parent->GetChildCount() - 1));
}

// Starts at the number of headers already there, so a repeated call or a smaller n adds nothing;
// taking headers away is the work of RemoveHeaders. The captions count from 0 here but are
// provisional, since NameLayerSeries replaces them with "Layer 1" and so on.
void TVeldranOutputObject::AddSoilLayerHeaders(int n)
{
    for (int i = static_cast<int>(m_soilHeaders.size()); i < n; ++i) {
        auto* h = GetSoilOutputs()->AddChild(CreateSoilTimeSeriesHeader(
            this, GetSoilOutputs(), QStringLiteral("Soil Layer %1").arg(i), QStringLiteral("SoilLayer")));
        m_soilHeaders.push_back(h);
        if (i > 0)
            Reposition(h, m_soilHeaders[static_cast<std::size_t>(i - 1)]);
    }
}

void TVeldranOutputObject::AddSoluteLayerHeaders(int n)
{
    for (int i = static_cast<int>(m_soluteHeaders.size()); i < n; ++i) {
        // Unlike the soil headers these count from 1 at once, because NameLayerSeries renames the
        // series under a solute header but leaves the header's own caption as it is set here.
        auto* h = GetSoluteOutputs()->AddChild(CreateSoluteTimeSeriesHeader(
            this, GetSoluteOutputs(), QStringLiteral("Soil Layer %1").arg(i + 1), QStringLiteral("SoilLayer")));
        m_soluteHeaders.push_back(h);
        if (i > 0)
            Reposition(h, m_soluteHeaders[static_cast<std::size_t>(i - 1)]);
    }
}

void TVeldranOutputObject::AddPesticideHeaders(int n)
{
    // The numbered caption lasts until NamePesticideSeries puts the pesticide's name in its place.
    // As with the layers, existing headers are kept and just the missing ones are made.
    for (int i = static_cast<int>(m_pesticideHeaders.size()); i < n; ++i) {
        auto* h = GetPesticideOutputs()->AddChild(CreatePesticideTimeSeriesHeader(
            this, GetPesticideOutputs(), QStringLiteral("Pesticide %1").arg(i), QStringLiteral("Pesticide")));
        m_pesticideHeaders.push_back(h);
        if (i > 0)
            Reposition(h, m_pesticideHeaders[static_cast<std::size_t>(i - 1)]);
    }
}

// Crop headers hang directly under the time-series root and not in a group. The first is placed
// behind the soil group and each later one behind its predecessor, so the crops stay in index
// order between the soil group and the groups that follow it.
void TVeldranOutputObject::AddVegHeaders(int n)
{
    for (int i = static_cast<int>(m_vegHeaders.size()); i < n; ++i) {
        auto* h = m_timeSeriesRoot->AddChild(CreateVegTimeSeriesHeader(
            this, m_timeSeriesRoot.get(), GetCropName(i) + QLatin1Char(' '), QStringLiteral("VegParameters")));
        m_vegHeaders.push_back(h);
        Reposition(h, i == 0 ? static_cast<TCustomTreeObject*>(GetSoilOutputs())
                             : m_vegHeaders[static_cast<std::size_t>(i - 1)]);
    }
}

// Removes from the back until n headers are left, so the remaining ones keep their indices. Slots
// bound earlier still point at the series deleted here: no days may be waiting in the block when a
// count shrinks, and the destinations must be resolved again before the next day is written.
template <class THeader> void TVeldranOutputObject::RemoveHeaders(std::vector<THeader*>& list, int n)
{
    n = std::max(n, 0);
    while (static_cast<int>(list.size()) > n) {
        THeader* h = list.back();
        // The series leave m_seriesList while they still exist. Deleting the header first would
        // leave dangling pointers in that list, which nearly every method here walks.
        for (int i = h->SeriesCount() - 1; i >= 0; --i) {
            TVELDRANTimeSeriesTreeObject* s = h->GetSeriesAt(i);
            m_seriesList.erase(std::remove(m_seriesList.begin(), m_seriesList.end(), s), m_seriesList.end());
        }
        list.pop_back();
        // The header goes with its series.
        if (TCustomContainerTreeObject* parent = h->GetParent())
            parent->TakeChild(h).reset();
    }
}

TSoilTimeSeriesHeader* TVeldranOutputObject::GetSoilLayerHeader(int i) const
{
    return At(m_soilHeaders, i);
}
TSoluteTimeSeriesHeader* TVeldranOutputObject::GetSoluteLayerHeader(int i) const
{
    return At(m_soluteHeaders, i);
}
TVegTimeSeriesHeader* TVeldranOutputObject::GetVegHeader(int i) const
{
    return At(m_vegHeaders, i);
}
TPesticideTimeSeriesHeader* TVeldranOutputObject::GetPesticideHeader(int i) const
{
    return At(m_pesticideHeaders, i);
}
TVELDRANTimeSeriesTreeObject* TVeldranOutputObject::GetSeries(int i) const
{
    return At(m_seriesList, i);
}
TVegSummaryParameters* TVeldranOutputObject::GetCropSummary(int i) const
{
    return At(m_cropSummaries, i);
}
TPesticideSummaryParameters* TVeldranOutputObject::GetPesticideSummary(int i) const
{
    return At(m_pesticideSummaries, i);
}

// ---- Counts ------------------------------------------------------------------------------------------

void TVeldranOutputObject::SetLayerCount(int n)
{
    // Adding and removing are both called, and at most one of them has work: from three headers, n
    // = 5 adds two and n = 2 removes one. A negative n counts as 0 and empties the lists. The
    // layer tables keep the values of surviving layers and get 0 for new ones.
    n = std::max(n, 0);
    m_outputLayerCount = n;
    AddSoilLayerHeaders(n);
    RemoveHeaders(m_soilHeaders, n);
    AddSoluteLayerHeaders(n);
    RemoveHeaders(m_soluteHeaders, n);
    for (auto* table : {&LayerDrainUpperLimit, &LayerAirDryLimit, &LayerSaturationLimit, &LayerKsat})
        table->resize(static_cast<std::size_t>(n), 0.0);
}

void TVeldranOutputObject::SetCropCount(int n)
{
    // A negative count becomes 0 before it is converted to size_t for the resize, where it would
    // turn into an enormous number.
    n = std::max(n, 0);
    m_outputCropCount = n;
    AddVegHeaders(n);
    RemoveHeaders(m_vegHeaders, n);
    CropPotMaxLai.resize(static_cast<std::size_t>(n), 0.0);
}

void TVeldranOutputObject::SetPesticideCount(int n)
{
    n = std::max(n, 0);
    m_outputPesticideCount = n;
    AddPesticideHeaders(n);
    RemoveHeaders(m_pesticideHeaders, n);
}

void TVeldranOutputObject::SetCropSummaryCount(int n)
{
    // The test for the report node is part of the loop condition: without that node nothing is
    // added and the loop ends, leaving the list shorter than n. Callers should therefore expect
    // GetCropSummary to return null.
    while (static_cast<int>(m_cropSummaries.size()) < n && GetCropSummaries())
        m_cropSummaries.push_back(std::make_unique<TVegSummaryParameters>(m_inputModule, GetCropSummaries()));
    while (static_cast<int>(m_cropSummaries.size()) > std::max(n, 0))
        m_cropSummaries.pop_back();
}

void TVeldranOutputObject::SetPesticideSummaryCount(int n)
{
    // Follows the same rule as the crop summaries: holders are made only while their report node
    // exists, and surplus ones are dropped from the back, which deletes them because the list owns
    // them.
    while (static_cast<int>(m_pesticideSummaries.size()) < n && GetPesticideSummaries())
        m_pesticideSummaries.push_back(
            std::make_unique<TPesticideSummaryParameters>(m_inputModule, GetPesticideSummaries()));
    while (static_cast<int>(m_pesticideSummaries.size()) > std::max(n, 0))
        m_pesticideSummaries.pop_back();
}

// ---- A run ------------------------------------------------------------------------------------------

void TVeldranOutputObject::PrepareSeriesForRun(int days)
{
    FlushDays(); // into the arrays of the last run, before they are sized anew
    days = std::max(days, 0);
    m_dateArray->SetDefaultArraySize(days);
    if (TAdvChartValueList* first = m_dateArray->GetFirstValueList())
        first->SetDataDefinition(m_definitions ? m_definitions->GetDefinition(1) : nullptr);
    TDataDefinition* daily = m_definitions ? m_definitions->FindDefinitionByPeriod(3) : nullptr;
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList) {
        // Memory for the days goes to the active series alone. The others are cut to size 0, so
        // BindSlot later finds no data for them and their values are watched but not stored.
        if (s->GetActiveOutput()) {
            s->SetSize(days);
            if (days > 0) {
                s->LoadRawData();
                s->SetStorageDefinition(daily);
            }
        } else {
            s->SetSize(0);
        }
    }
    // With no days both tables end up without rows, and RecordEvent checks its row and day against
    // these sizes, so an event outside the prepared run sets no flag.
    const std::size_t rows = days > 0 ? kManagementEventRows : 0;
    ManagementEventFlags.assign(rows, std::vector<bool>(static_cast<std::size_t>(days), false));
    ProxyManagementEventFlags.assign(rows, std::vector<bool>(static_cast<std::size_t>(days), false));
    // The destination table points into the arrays just sized: resolved anew at the run's start.
    m_dateData = nullptr;
    // Clearing the slots leaves the old write list and columns pointing at slots that are gone.
    // That does no harm as long as m_resolved is false, because the block was emptied at the top
    // and WriteDay resolves everything again before it fills a row.
    m_dateSize = 0;
    m_resolved = false;
    m_fixedSlots.fill(TSlot{});
    m_layerSlots.clear();
    m_vegSlots.clear();
    m_pesticideSlots.clear();
    m_soluteSlots.clear();
}

void TVeldranOutputObject::ReleaseSeries()
{
    // A run of 0 days is used to free the values: each series, active or not, is sized to 0 and
    // the event tables are emptied. The simulation is marked modified because its results are no
    // longer held.
    PrepareSeriesForRun(0);
    if (m_simulation)
        m_simulation->SetModified();
}

// During an update the block has room for kBlockDays rows, otherwise for a single one, and the
// surplus memory is given back. Call this with no unflushed days in the block, since a smaller
// size cuts off rows and a changed set of columns changes their meaning.
void TVeldranOutputObject::SizeBlock()
{
    const std::size_t rows = m_updating ? static_cast<std::size_t>(kBlockDays) : 1;
    m_block.resize(BlockStride() * rows);
    if (!m_updating)
        m_block.shrink_to_fit();
}

// m_updating is set before SizeBlock because it decides the number of rows. No flush is needed
// first: outside an update WriteDay empties the block after each day.
void TVeldranOutputObject::BeginUpdate()
{
    m_updating = true;
    SizeBlock();
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList)
        if (s->GetActiveOutput())
            s->TTimeSeriesTreeObject::BeginUpdate();
}

void TVeldranOutputObject::EndUpdate()
{
    // The waiting days have to reach the series before SizeBlock shrinks the block to one row, and
    // before the series are told that the update has ended.
    FlushDays();
    m_updating = false;
    SizeBlock();
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList)
        if (s->GetActiveOutput())
            s->TTimeSeriesTreeObject::EndUpdate();
}

// ---- Naming ---------------------------------------------------------------------------------------------

QString TVeldranOutputObject::GetCropName(int i) const
{
    // Only crop indices 0 to 2 are looked up. Any other index, a missing simulation or a template
    // without a name gives "(?)", so the captions built from this are never empty.
    if (i >= 0 && i <= 2 && m_simulation)
        if (std::optional<QString> name = m_simulation->GetVegetationTemplateName(i))
            return *name;
    return QStringLiteral("(?)");
}

QString TVeldranOutputObject::GetPesticideName(int i) const
{
    if (i >= 0 && m_simulation)
        if (std::optional<QString> name = m_simulation->GetPesticideTemplateName(i))
            return *name;
    return QStringLiteral("(?)");
}

void TVeldranOutputObject::NameVegSeries()
{
    // The texts are matched to the series by position, so their order must be that in which the
    // header's GetSeriesAt returns them. The crop's name is appended in brackets, which tells the
    // same output of two crops apart.
    static const char* const kTexts[TVegTimeSeriesHeader::kCount] = {
        "Days Since Planting",  "Leaf Area Index",         "Green Cover (%)", "Total Cover (%)",
        "Crop Residue (kg/ha)", "Residue Cover (%)",       "Dry Matter (kg)", "Root Depth (mm)",
        "Yield (t/ha)",         "Potential Transpiration", "Crop Factor",     "Growth Regulator"};
    for (int i = 0; i < VegHeaderCount(); ++i) {
        TVegTimeSeriesHeader* h = m_vegHeaders[static_cast<std::size_t>(i)];
        const QString crop = GetCropName(i);
        h->SetName(crop + QStringLiteral(" Outputs"));
        for (int k = 0; k < TVegTimeSeriesHeader::kCount; ++k)
            h->GetSeriesAt(k)->SetName(QString::fromLatin1(kTexts[k]) + QStringLiteral(" [") + crop +
                                       QLatin1Char(']'));
    }
}

void TVeldranOutputObject::NameLayerSeries()
{
    for (int i = 0; i < SoilLayerHeaderCount(); ++i) {
        TSoilTimeSeriesHeader* h = m_soilHeaders[static_cast<std::size_t>(i)];
        // Captions count layers from 1 while the headers are indexed from 0: header 0 becomes
        // "Layer 1" and its water series "Available Soil Water (layer 1) (mm)".
        const QString n = QString::number(i + 1);
        h->SetName(QStringLiteral("Layer ") + n);
        h->GetSoilWater()->SetName(QStringLiteral("Available Soil Water (layer ") + n +
                                   QStringLiteral(") (mm)"));
        h->GetLayerDrainage()->SetName(QStringLiteral("Drainage (layer ") + n + QStringLiteral(") (mm)"));
    }
    for (int i = 0; i < SoluteLayerHeaderCount(); ++i) {
        TSoluteTimeSeriesHeader* h = m_soluteHeaders[static_cast<std::size_t>(i)];
        const QString n = QString::number(i + 1);
        h->GetSolute_Load_Layer_kg_per_ha()->SetName(QStringLiteral("Solute Load (layer ") + n +
                                                     QStringLiteral(") (kg/ha)"));
        h->GetSolute_Load_Layer_mg_per_L()->SetName(QStringLiteral("Solute Conc. (layer ") + n +
                                                    QStringLiteral(") (mg/L_soil_water)"));
        h->GetSolute_Load_Layer_mg_per_kg()->SetName(QStringLiteral("Solute Conc. (layer ") + n +
                                                     QStringLiteral(") (mg/kg_soil)"));
    }
}

void TVeldranOutputObject::NamePesticideSeries()
{
    // Matched by position to GetSeriesAt of the pesticide header, as with the crop texts. A text
    // inserted in the middle without a series at the same place would shift the names of all that
    // follow.
    static const char* const kTexts[TPesticideTimeSeriesHeader::kCount] = {
        "Applied pest on veg (g/ha)",
        "Applied pest on stubble (g/ha)",
        "Applied pest on soil (g/ha)",
        "Pest on veg (g/ha)",
        "Pest on stubble (g/ha)",
        "Pest in soil (g/ha)",
        "Pest soil conc. (mg/kg)",
        "Pest sediment phase conc. (mg/kg)",
        "Pest water phase conc. (ug/l)",
        "Pest runoff conc. (water+sediment) (ug/l)",
        "Sediment delivered (g/L)",
        "Pest lost in runoff water (g/ha)",
        "Pest lost in runoff sediment (g/ha)",
        "Total pest lost in runoff (g/ha)",
        "Pest lost in leaching (g)",
        "Pest lossses as percent of last input (%)"};
    for (int i = 0; i < PesticideHeaderCount(); ++i) {
        TPesticideTimeSeriesHeader* h = m_pesticideHeaders[static_cast<std::size_t>(i)];
        const QString name = GetPesticideName(i);
        h->SetName(name + QStringLiteral(" Outputs"));
        for (int k = 0; k < TPesticideTimeSeriesHeader::kCount; ++k)
            h->GetSeriesAt(k)->SetName(QString::fromLatin1(kTexts[k]) + QStringLiteral(" [") + name +
                                       QLatin1Char(']'));
    }
}

// The step between the preparation of a run and its first day. The counts must be set and
// PrepareSeriesForRun called before it, because resolving takes raw addresses into the arrays as
// they are then sized. The engine record is not read here.
void TVeldranOutputObject::NameOutputSeries(const TEngineRecord& /*engine*/)
{
    NameVegSeries();
    NameLayerSeries();
    NamePesticideSeries();
    ResolveDestinations();
}

// ---- Daily writing --------------------------------------------------------------------------------------

void TVeldranOutputObject::BindSlot(TSlot& slot, TVELDRANTimeSeriesTreeObject* series)
{
    // Each slot gets its series even when that is not active, so the run can still note whether
    // the output had a value other than zero. Without data the slot keeps a null address, and
    // FlushDays then watches the values without storing them.
    slot = TSlot{};
    slot.series = series;
    series->SetHasData(false);
    if (!series->GetActiveOutput())
        return;
    TDataArrayObject* values = series->GetValues();
    TAdvChartValueList* raw = values ? values->GetFirstValueList() : nullptr;
    // The address is taken directly from the value list and is valid until the series is resized,
    // which is why PrepareSeriesForRun throws the slots away.
    if (raw && raw->Count() > 0) {
        slot.data = raw->Data();
        slot.size = raw->Count();
    }
}

void TVeldranOutputObject::ResolveDestinations()
{
    // Days still in the block belong to the columns of the old slots and must be stored through
    // them before the slots are overwritten.
    FlushDays();
    TAdvChartValueList* dates = m_dateArray->GetFirstValueList();
    m_dateData = dates && dates->Count() > 0 ? dates->Data() : nullptr;
    m_dateSize = m_dateData ? dates->Count() : 0;
    for (int k = 0; k < kFixedSeriesCount; ++k)
        BindSlot(m_fixedSlots[static_cast<std::size_t>(k)], m_fixed[static_cast<std::size_t>(k)]);
    // Gives each header a row of slots, one per series in the order of GetSeriesAt. The four calls
    // below finish all resizing before the write list takes the addresses of slots; a later resize
    // could move the slots and leave those addresses dangling.
    auto bind = [this](auto& dst, const auto& headers) {
        dst.resize(headers.size());
        for (std::size_t h = 0; h < headers.size(); ++h)
            for (std::size_t k = 0; k < dst[h].size(); ++k)
                BindSlot(dst[h][k], headers[h]->GetSeriesAt(static_cast<int>(k)));
    };
    bind(m_layerSlots, m_soilHeaders);
    bind(m_vegSlots, m_vegHeaders);
    bind(m_pesticideSlots, m_pesticideHeaders);
    bind(m_soluteSlots, m_soluteHeaders);
    // Each destination takes the value of its series' output code, for the
    // item of its header.
    m_writes.clear();
    auto write = [this](TSlot& slot, int item) {
        // A series without a descriptor, or with an output code that has no row in the output
        // table, gets no write. It keeps the "no data" state that BindSlot gave it.
        const TTimeSeriesToolbox* descriptor = slot.series ? slot.series->GetToolbox() : nullptr;
        if (const TOutputRow* row = descriptor ? FindOutputRow(descriptor->OutputCode) : nullptr)
            m_writes.push_back({row, item, &slot});
    };
    // The fixed series belong to no header, so their item is 0. For the others the item is the
    // index of the header, that is the layer, crop or pesticide number passed to the engine
    // look-ups.
    for (TSlot& slot : m_fixedSlots)
        write(slot, 0);
    auto writeAll = [&write](auto& dst) {
        for (std::size_t h = 0; h < dst.size(); ++h)
            for (TSlot& slot : dst[h])
                write(slot, static_cast<int>(h));
    };
    writeAll(m_layerSlots);
    writeAll(m_vegSlots);
    writeAll(m_pesticideSlots);
    writeAll(m_soluteSlots);
    // Forgetting the engine makes the next WriteDay call LocateSources, which builds the columns
    // from the new write list.
    m_sourceEngine = nullptr;
    m_resolved = true;
}

// Turns the write list into two parallel lists: where each value is read and which column takes
// it. WriteDay can then copy addresses without looking anything up. It must run again whenever the
// engine, its counts or its treatment of missing values changes, which WriteDay tests on each day.
void TVeldranOutputObject::LocateSources(const TEngineRecord& e)
{
    FlushDays();
    // The order is that of TOutputGroup, so a write's group picks its limit; layers appear twice,
    // for the soil and the solute headers. With three soil headers and an engine of two layers,
    // item 2 is not present and gets no column.
    m_sourceCounts = {1, e.LayerCount, e.VegetationCount(), e.PesticideCount(), e.LayerCount};
    m_sourceZeros = e.TreatMissingAsZeros;
    auto present = [this](const TWrite& w) {
        return w.item < m_sourceCounts[static_cast<std::size_t>(w.row->group)];
    };
    // The computed values' places first, so that no address into them moves:
    // a getter serves each present item that neither has an address in the
    // record nor is one of the day's computed values, as below.
    std::size_t getters = 0;
    for (const TWrite& w : m_writes)
        if (present(w) && w.row->derived < 0 && !(w.row->locate && w.row->locate(e, w.item)))
            ++getters;
    // The first kDerivedOutputCount places hold the day's derived values and the getters' results
    // follow, so the third getter writes to place kDerivedOutputCount + 2. The vector must not be
    // resized afterwards, because the sources point into it.
    m_computed.assign(static_cast<std::size_t>(kDerivedOutputCount) + getters, 0.0);
    m_getters.clear();
    std::vector<std::pair<const double*, TColumn>> located;
    located.reserve(m_writes.size());
    for (const TWrite& w : m_writes) {
        if (!present(w))
            continue;
        const TOutputRow& row = *w.row;
        // Three sources are tried in turn: an address in the engine record, one of the derived
        // values, and last a getter called each day. The order must agree with the count of
        // getters above, or m_computed would be too small.
        const double* source = row.locate ? row.locate(e, w.item) : nullptr;
        // A getter gives its item's value scaled by the item's own rule; an
        // address gives the engine's value, which takes the item's scale.
        const double scale = source && row.itemScale ? row.itemScale(e, w.item) : row.scale;
        if (!source && row.derived >= 0)
            source = &m_computed[static_cast<std::size_t>(row.derived)];
        if (!source) {
            const std::size_t place = static_cast<std::size_t>(kDerivedOutputCount) + m_getters.size();
            m_getters.push_back({row.get, w.item, place});
            source = &m_computed[place];
        }
        // A run that treats missing values as zeros keeps its zeros, even for outputs where 0
        // normally means missing. The kind then follows from this and the scale: scale 1 gives
        // Copy or ZeroIsMissing, another scale gives Scale or General.
        const bool zeroIsMissing = row.zeroIsMissing && !m_sourceZeros;
        const TColumnKind kind = zeroIsMissing ? (scale == 1.0 ? TColumnKind::ZeroIsMissing : TColumnKind::General)
                                 : scale == 1.0 ? TColumnKind::Copy
                                                : TColumnKind::Scale;
        located.push_back({source, TColumn{w.slot->data, w.slot->data ? w.slot->size : 0, w.slot, scale, kind,
                                           !w.slot->nonZero}});
    }
    m_sources.clear();
    m_columns.clear();
    for (const auto& [source, column] : located) {
        m_sources.push_back(source);
        m_columns.push_back(column);
    }
    // Room for the full number of columns is set aside now. Later regrouping, which can happen in
    // the middle of a run when a column goes idle, works on the same number or fewer and so
    // allocates nothing.
    m_grouping.reserve(m_columns.size());
    m_groupOf.reserve(m_columns.size());
    SizeBlock();
    m_sourceEngine = &e;
    DropIdleColumns();
}

// Keeps the columns that still have something to do: a place to store values or a watch for the
// first non-zero one. The block must be empty when this is called, because it changes which column
// each position of a row belongs to.
void TVeldranOutputObject::DropIdleColumns()
{
    std::size_t kept = 0;
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].data || m_columns[c].watch) {
            // Both lists are closed up in place and in step. The write position is never ahead of
            // the read position, so no entry is overwritten before it has been read.
            m_sources[kept] = m_sources[c];
            m_columns[kept++] = m_columns[c];
        }
    m_sources.resize(kept);
    m_columns.resize(kept);
    // Only the computed values that a column still reads are worked out.
    const double* computed = m_computed.data();
    auto read = [this](const double* place) {
        return std::find(m_sources.begin(), m_sources.end(), place) != m_sources.end();
    };
    // One flag covers all derived values, since ComputeDerivedOutputs is called for the whole set:
    // a single remaining reader keeps the calculation going for all of them.
    m_derivedRead = false;
    for (int k = 0; k < kDerivedOutputCount && !m_derivedRead; ++k)
        m_derivedRead = read(computed + k);
    // Getters whose result nobody reads are no longer called. The others keep their place and
    // m_computed keeps its size, so the addresses in m_sources remain valid.
    std::erase_if(m_getters, [&](const TGetterWrite& g) { return !read(computed + g.place); });
    GroupSources();
}

// Orders the columns so that WriteDay can fetch neighbouring engine values with one load. Sources
// and columns move together, so column c continues to match position c of a row.
void TVeldranOutputObject::GroupSources()
{
    // By address; one address read by two columns in the order of their slots.
    m_grouping.clear();
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        m_grouping.emplace_back(m_sources[c], m_columns[c]);
    std::sort(m_grouping.begin(), m_grouping.end(), [](const auto& a, const auto& b) {
        // The sources may lie in unrelated objects, for which a plain < on pointers has no
        // specified order. std::less gives the total order that std::sort needs.
        if (a.first != b.first)
            return std::less<const double*>()(a.first, b.first);
        return std::less<const TSlot*>()(a.second.slot, b.second.slot);
    });
    // Each run of adjacent values gives runs of four while it can, then a
    // pair, then a single value.
    enum : unsigned char { kQuad, kPair, kSingle };
    const std::size_t n = m_grouping.size();
    m_groupOf.assign(n, kSingle);
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin + 1;
        // A run grows while each address is exactly one double beyond the last. An address read
        // twice breaks it: for x, x, x+1 the first x stands alone and the other two form a pair.
        while (end < n && m_grouping[end].first == m_grouping[end - 1].first + 1)
            ++end;
        std::size_t at = begin;
        // A run of seven values is split into four, two and one; a run of three into two and one.
        // Only the start of each piece has to be looked up when the day is written.
        for (; at + 4 <= end; at += 4)
            std::fill_n(m_groupOf.begin() + static_cast<std::ptrdiff_t>(at), 4, kQuad);
        if (at + 2 <= end)
            std::fill_n(m_groupOf.begin() + static_cast<std::ptrdiff_t>(at), 2, kPair);
        begin = end;
    }
    std::size_t out = 0;
    // Three passes put the fours first, then the pairs, then the singles, each in address order so
    // that the pieces stay whole. Runs of seven and three values give 4 columns in fours, 4 in
    // pairs and 2 singles: m_quadEnd is 4, m_pairEnd 8, and the total 10.
    for (const unsigned char group : {kQuad, kPair, kSingle}) {
        for (std::size_t j = 0; j < n; ++j)
            if (m_groupOf[j] == group) {
                m_sources[out] = m_grouping[j].first;
                m_columns[out++] = m_grouping[j].second;
            }
        if (group == kQuad)
            m_quadEnd = out;
        else if (group == kPair)
            m_pairEnd = out;
    }
}

namespace {

std::uint64_t Bits(double v)
{
    std::uint64_t bits;
    // memcpy reads the representation of the double without breaking the aliasing rules; compilers
    // turn it into a simple register move.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A column's kind (TColumnKind) as a template argument.
constexpr int kCopy = 0, kScale = 1, kZeroIsMissing = 2, kGeneral = 3;

// The value stored for an engine value v, for a column of kind K (as
// StoredOutputValue).
template <int K> double Stored(double v, double scale)
{
    // The comparison is also true for -0. The marker for missing values passes unscaled, since a
    // scaled marker could no longer be recognised. With kind kGeneral and scale 0.5, 0 becomes the
    // marker, the marker stays itself and 8 becomes 4.
    if (K == kZeroIsMissing || K == kGeneral) {
        if (v == 0)
            return kEngineMissing;
    }
    if (K == kScale || K == kGeneral)
        return v == kEngineMissing ? v : v * scale;
    return v;
}

// Copies n days of one column of the block (`from`, one value every `w`)
// into a series' values (`to`), as stored by a column of kind K; with
// `Watch`, the bits of the engine's values ORed together are returned (not
// 0: a value other than 0 was seen). The values are read after the run, not
// by the days that follow: they go past the caches, whole lines at a time.
template <int K, bool Watch>
std::uint64_t MoveColumn(const double* from, std::size_t w, double* to, int n, double scale)
{
#ifdef QY_STREAM_STORES
    // The general kind needs both the zero test and the scaling and takes the one-by-one loop in
    // either build. The other three kinds use the two-at-a-time path below where it is available.
    if constexpr (K == kGeneral) {
#endif
        std::uint64_t seen = 0;
        for (int r = 0; r < n; ++r) {
            if constexpr (Watch)
                seen |= Bits(from[r * w]);
            to[r] = Stored<K>(from[r * w], scale);
        }
        return seen;
#ifdef QY_STREAM_STORES
    } else {
        // Two days a store, with the same arithmetic as Stored, so every bit
        // is as it would be one by one.
        const __m128d missing = _mm_set1_pd(kEngineMissing), factor = _mm_set1_pd(scale);
        __m128i seen = _mm_setzero_si128();
        auto make = [&](__m128d v) {
            // The engine's bits are gathered before the conversion. Afterwards a zero may already
            // have become the missing marker and would wrongly count as a value.
            if constexpr (Watch)
                seen = _mm_or_si128(seen, _mm_castpd_si128(v));
            if constexpr (K == kScale) {
                // The comparison sets all bits of a lane that holds the marker. The mask then
                // takes the original value there and the scaled value elsewhere, which replaces
                // the branch in Stored.
                const __m128d keep = _mm_cmpeq_pd(v, missing);
                return _mm_or_pd(_mm_and_pd(keep, v), _mm_andnot_pd(keep, _mm_mul_pd(v, factor)));
            } else if constexpr (K == kZeroIsMissing) {
                const __m128d none = _mm_cmpeq_pd(v, _mm_setzero_pd());
                return _mm_or_pd(_mm_and_pd(none, missing), _mm_andnot_pd(none, v));
            } else {
                return v;
            }
        };
        auto single = [&](int r) {
            // _mm_load_sd sets the upper lane to zero, so it adds no bits to the watch. Whatever
            // the conversion makes of that lane is dropped, as just the lower 64 bits are stored.
            const __m128d v = make(_mm_load_sd(from + r * w));
            _mm_stream_si64(reinterpret_cast<long long*>(to + r), _mm_cvtsi128_si64(_mm_castpd_si128(v)));
        };
        int r = 0;
        // _mm_stream_pd faults on an address that is not a multiple of 16. A double sits on 8
        // bytes, so at most one single store brings the target into line. For 12 days from an
        // unaligned start the split is 1, 8, 2 and 1.
        if (n > 0 && (reinterpret_cast<std::uintptr_t>(to) & 15) != 0)
            single(r++);
        const double* at = from + r * w;
        double* t = to + r;
        double* const stop = to + n;
        const std::size_t w2 = 2 * w, w3 = 3 * w, w4 = 4 * w, w8 = 8 * w;
        for (; t + 8 <= stop; t += 8, at += w8) {
            const double* at4 = at + w4;
            _mm_stream_pd(t, make(_mm_loadh_pd(_mm_load_sd(at), at + w)));
            _mm_stream_pd(t + 2, make(_mm_loadh_pd(_mm_load_sd(at + w2), at + w3)));
            _mm_stream_pd(t + 4, make(_mm_loadh_pd(_mm_load_sd(at4), at4 + w)));
            _mm_stream_pd(t + 6, make(_mm_loadh_pd(_mm_load_sd(at4 + w2), at4 + w3)));
        }
        for (; t + 2 <= stop; t += 2, at += w2)
            _mm_stream_pd(t, make(_mm_loadh_pd(_mm_load_sd(at), at + w)));
        // At most one day is left after the pairs, and it is stored singly so that nothing is
        // written beyond the series' n values.
        r = static_cast<int>(t - to);
        if (r < n)
            single(r);
        if constexpr (!Watch)
            return 0;
        // The two lanes gathered separate days, so both halves are ORed into the one result that
        // the caller tests.
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(seen)) |
               static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(seen, seen)));
    }
#endif
}

template <int K>
std::uint64_t MoveColumnOf(bool watch, const double* from, std::size_t w, double* to, int n, double scale)
{
    // Turns the run-time flag into a template argument. Once a column has shown a non-zero value,
    // its copies run without the extra work of gathering bits.
    return watch ? MoveColumn<K, true>(from, w, to, n, scale) : MoveColumn<K, false>(from, w, to, n, scale);
}

} // namespace

// Moves the waiting days from the block, which holds one row per day, into the series, one column
// at a time. It is called when the block is full, on the last day, at a gap in the days, and
// before slots, columns or arrays change, because the rows can only be read with the columns they
// were written for.
void TVeldranOutputObject::FlushDays()
{
    static_assert(static_cast<int>(TColumnKind::Copy) == kCopy && static_cast<int>(TColumnKind::Scale) == kScale &&
                  static_cast<int>(TColumnKind::ZeroIsMissing) == kZeroIsMissing &&
                  static_cast<int>(TColumnKind::General) == kGeneral);
    if (m_blockDays == 0)
        return;
    const std::size_t width = m_columns.size(), stride = BlockStride();
    const int first = m_blockFirstDay, days = m_blockDays;
    bool idle = false;
    for (std::size_t c = 0; c < width; ++c) {
        TColumn& column = m_columns[c];
        const double* from = m_block.data() + c;
        // The number of waiting days the series has room for. With a size of 100, a first day of
        // 90 and 16 days in the block, 10 are stored; a column without data has size 0 and stores
        // none.
        const int n = std::clamp(column.size - first, 0, days);
        std::uint64_t seen = 0;
        if (n > 0) {
            double* to = column.data + first;
            switch (column.kind) {
            case TColumnKind::Copy:
                seen = MoveColumnOf<kCopy>(column.watch, from, stride, to, n, column.scale);
                break;
            case TColumnKind::Scale:
                seen = MoveColumnOf<kScale>(column.watch, from, stride, to, n, column.scale);
                break;
            case TColumnKind::ZeroIsMissing:
                seen = MoveColumnOf<kZeroIsMissing>(column.watch, from, stride, to, n, column.scale);
                break;
            case TColumnKind::General:
                seen = MoveColumnOf<kGeneral>(column.watch, from, stride, to, n, column.scale);
                break;
            }
        }
        if (column.watch) {
            // "Has data" follows the engine's values, the days a series has no room for included.
            for (int r = n; r < days; ++r)
                seen |= Bits(from[r * stride]);
            // The shift drops the sign bit, the one bit that -0 has set. Any other bit left means
            // a value other than zero, on which the watch ends for the rest of the run.
            if ((seen << 1) != 0) { // a value other than +0 and -0
                column.watch = false;
                MarkNonZero(*column.slot);
                // A column that has no data and now no watch either has nothing left to do. The
                // removal waits until the loop is over, since it would move the columns being
                // walked.
                idle |= !column.data;
            }
        }
    }
#ifdef QY_STREAM_STORES
    // Streaming stores are weakly ordered. The fence makes them complete before any later store,
    // so another thread that is told of the results afterwards does not see old values.
    _mm_sfence();
#endif
    // The block is declared empty before idle columns are dropped, because the rows in it were
    // laid out for the old order.
    m_blockDays = 0;
    if (idle)
        DropIdleColumns();
}

// Takes one day of the engine into a row of the block. Reading is kept to copying raw values;
// scaling, missing values and the "has data" notice are left to FlushDays, which handles many days
// of one series together.
void TVeldranOutputObject::WriteDay(const TEngineRecord& e)
{
    const int day = e.DayIndex;
    if (day < 0)
        return;
    if (!m_resolved) [[unlikely]]
        ResolveDestinations(); // a run that skipped the naming step
    // The date goes straight into the shared array and not through the block. A day beyond the
    // array's size, or a run without dates, is skipped. For a Today of 45000.25 the stored date is
    // the last millisecond of day 45000.
    if (day < m_dateSize)
        m_dateData[day] = Floor(e.Today) + kEndOfDay;
    // Items of each group, in the order of TOutputGroup. A new run (or a
    // new engine, or new counts) finds the addresses of the fields again.
    // (The counts are compared one by one: an array built here and compared
    // as a whole is read back wider than it was written, which stalls.)
    if (day == 0 || m_sourceEngine != &e || e.LayerCount != m_sourceCounts[1] ||
        e.VegetationCount() != m_sourceCounts[2] || e.PesticideCount() != m_sourceCounts[3] ||
        e.TreatMissingAsZeros != m_sourceZeros) [[unlikely]] {
        // The engine may have fewer items than there are headers, but not more, since the surplus
        // would have no slots. These checks come before LocateSources, so after a throw the engine
        // is not yet recorded and the next day is checked again.
        if (e.LayerCount > static_cast<int>(m_layerSlots.size()))
            throw TEngineError("UpdateOutputParameters (Could not results soil layer header)");
        if (e.VegetationCount() > static_cast<int>(m_vegSlots.size()))
            throw TEngineError("UpdateOutputParameters (Could not resolve Veg or Veg-header)");
        if (e.PesticideCount() > static_cast<int>(m_pesticideSlots.size()))
            throw TEngineError("UpdateOutputParameters (Can't results pesticide header)");
        if (e.LayerCount > static_cast<int>(m_soluteSlots.size()))
            throw TEngineError("UpdateOutputParameters (Layer count mismatch in Solute outputs)");
        LocateSources(e);
    }
    // The block holds consecutive days only.
    if (m_blockDays > 0 && day != m_blockFirstDay + m_blockDays) [[unlikely]]
        FlushDays();
    if (m_blockDays == 0)
        m_blockFirstDay = day;
    // Derived values and getter results have to be worked out before the row is filled, as some
    // sources point into m_computed and would otherwise deliver the previous day's numbers.
    if (m_derivedRead)
        ComputeDerivedOutputs(e, m_computed.data());
    for (const TGetterWrite& g : m_getters)
        m_computed[g.place] = g.get(e, g.item);
    // The day's row: every value as the engine has it, four at a time.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "the block's rows start on 16 bytes");
    double* row = m_block.data() + static_cast<std::size_t>(m_blockDays) * BlockStride();
    const double* const* source = m_sources.data();
    const std::size_t n = m_sources.size(), quads = m_quadEnd, pairs = m_pairEnd;
    std::size_t i = 0;
#ifdef QY_STREAM_STORES
    // Two values a store (half the stores of one at a time): every row of
    // the block starts on 16 bytes, and the runs of four and the pairs
    // before the single values keep every store on 16 bytes.
    for (; i + 8 <= quads; i += 8) {
        // Two runs of four are copied in each round, and just the first address of each is used;
        // GroupSources guarantees that the next three values lie directly behind it.
        const double *a = source[i], *b = source[i + 4];
        _mm_store_pd(row + i, _mm_loadu_pd(a));
        _mm_store_pd(row + i + 2, _mm_loadu_pd(a + 2));
        _mm_store_pd(row + i + 4, _mm_loadu_pd(b));
        _mm_store_pd(row + i + 6, _mm_loadu_pd(b + 2));
    }
    // The fours end on a multiple of four, so after the rounds of eight either nothing or exactly
    // one run of four is left.
    if (i < quads) {
        _mm_store_pd(row + i, _mm_loadu_pd(source[i]));
        _mm_store_pd(row + i + 2, _mm_loadu_pd(source[i] + 2));
        i += 4;
    }
    for (; i + 4 <= pairs; i += 4) {
        _mm_store_pd(row + i, _mm_loadu_pd(source[i]));
        _mm_store_pd(row + i + 2, _mm_loadu_pd(source[i + 2]));
    }
    // The number of pair columns is even, so a single pair may remain here. The position is then
    // still even, which the aligned stores for the singles rely on.
    if (i < pairs) {
        _mm_store_pd(row + i, _mm_loadu_pd(source[i]));
        i += 2;
    }
    for (; i + 4 <= n; i += 4) {
        // Single values have no useful neighbour in memory, so two separate loads are combined
        // into one store.
        _mm_store_pd(row + i, _mm_loadh_pd(_mm_load_sd(source[i]), source[i + 1]));
        _mm_store_pd(row + i + 2, _mm_loadh_pd(_mm_load_sd(source[i + 2]), source[i + 3]));
    }
#else
    for (; i < quads; i += 4)
        for (int k = 0; k < 4; ++k)
            row[i + k] = source[i][k];
    for (; i < pairs; i += 2)
        for (int k = 0; k < 2; ++k)
            row[i + k] = source[i][k];
    for (; i + 4 <= n; i += 4) {
        row[i] = *source[i];
        row[i + 1] = *source[i + 1];
        row[i + 2] = *source[i + 2];
        row[i + 3] = *source[i + 3];
    }
#endif
    // Takes the last three or fewer singles, in either build.
    for (; i < n; ++i)
        row[i] = *source[i];
    // Outside a run each day is in the series at once.
    if (++m_blockDays == kBlockDays || !m_updating || day + 1 >= e.number_of_days_in_simulation)
        FlushDays();
}

void TVeldranOutputObject::RecordEvent(int kind, int index, int dayIndex, int day, int month, int year)
{
    // An event is kept in two forms: a flag per day in the row for its kind and index, and an
    // entry in the management history. A row or day outside the prepared tables skips the flag
    // alone; the history entry is made regardless.
    const int row = TManagementHistory::FlagRow(kind, index);
    if (row >= 0 && row < static_cast<int>(ManagementEventFlags.size())) {
        auto& flags = ManagementEventFlags[static_cast<std::size_t>(row)];
        if (dayIndex >= 0 && dayIndex < static_cast<int>(flags.size()))
            flags[static_cast<std::size_t>(dayIndex)] = true;
    }
    ManagementHistory.RecordEvent(kind, index, day, month, year);
}

// Looks first under the crop header with this index, then under the pesticide header with the same
// index, and last among the fixed series, where the index plays no part. An unknown key gives
// false. During a run, days still waiting in the block are not yet reflected.
bool TVeldranOutputObject::SeriesHasNonZero(const char* key, int index) const
{
    const QString k = QString::fromLatin1(key);
    TVELDRANTimeSeriesTreeObject* series = nullptr;
    // "TotalCover" is deliberately not searched for under the crop, so it can be found among the
    // fixed series even when a crop header exists for the index.
    if (TVegTimeSeriesHeader* h = GetVegHeader(index); h && !series)
        series = k == QLatin1String("TotalCover") ? nullptr : h->FindSeries(k);
    if (TPesticideTimeSeriesHeader* h = GetPesticideHeader(index); h && !series)
        series = h->FindSeries(k);
    if (!series)
        for (TVELDRANTimeSeriesTreeObject* s : m_fixed)
            if (s->GetKey() == k) {
                series = s;
                break;
            }
    return series && series->GetHasData();
}

// ---- Selection and look-up ---------------------------------------------------------------------------

void TVeldranOutputObject::SelectAllSeries()
{
    bool changed = false;
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList) {
        // The state has to be read before it is set on the next line. If everything was already
        // selected, changed stays false and the simulation is not marked.
        changed = changed || !s->GetActiveOutput();
        s->SetActiveOutput(true);
    }
    // The last run kept none of the newly selected series.
    if (changed && m_simulation)
        m_simulation->SetModified();
}

void TVeldranOutputObject::SelectSeries(TCustomTreeObject* node)
{
    if (!node)
        return;
    // The node is matched by its output code, and the first series with that code is the only one
    // ticked. Series of later layers, crops or pesticides that share a code are therefore not
    // reached this way.
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList)
        if (s->GetIndex() == node->GetIndex()) {
            const bool was = s->GetActiveOutput();
            s->SetCheckState(kCheckStateChecked);
            // Compares the state before and after the tick, so ticking a series that was already
            // an active output does not mark the simulation modified.
            if (was != s->GetActiveOutput() && m_simulation)
                m_simulation->SetModified();
            return;
        }
}

void TVeldranOutputObject::ResetSeriesState()
{
    BeginUpdate();
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList)
        s->SetCheckState(kCheckStateUnchecked);
    EndUpdate();
}

void TVeldranOutputObject::AddActiveSeriesToList(std::vector<TTimeSeriesTreeObject*>& list)
{
    try {
        for (TVELDRANTimeSeriesTreeObject* s : m_seriesList) {
            if (!s || !m_simulation) {
                ReportMessage(QStringLiteral("Oops....  time-series does not exist..."));
                continue;
            }
            // A ticked series is listed only if it is also connected. The short name gets the
            // simulation's number counted from 1, so the series of simulation ID 0 start with "1.
            // ", which tells equal series of several simulations apart.
            if (s->GetCheckState() == kCheckStateChecked && s->IsConnected()) {
                s->SetShortName(QString::number(m_simulation->GetSimulationID() + 1) + QStringLiteral(". ") +
                                s->GetName());
                // The limit applies to the whole list, including entries the caller already put
                // there. Series beyond the fiftieth are left out without a message, though their
                // short names are still set.
                if (list.size() < 50)
                    list.push_back(s);
            }
        }
    } catch (...) {
        // An exception ends the collection but is not passed on; the entries added up to then
        // remain in the list.
        ReportError(QStringLiteral("VeldranOutputObject"), QStringLiteral("TVeldranOutputObject"),
                    QStringLiteral("AddActiveSeriesToList"),
                    QStringLiteral("There was an error adding active series to list."));
    }
}

// Takes a copy of the event flags as they stand. Events recorded later change ManagementEventFlags
// alone, so the copy stays as it is until the next call or until PrepareSeriesForRun clears both
// tables.
void TVeldranOutputObject::CopyActiveFlags()
{
    ProxyManagementEventFlags.resize(ManagementEventFlags.size());
    for (std::size_t r = 0; r < ManagementEventFlags.size(); ++r)
        ProxyManagementEventFlags[r] = ManagementEventFlags[r];
}

} // namespace qy
