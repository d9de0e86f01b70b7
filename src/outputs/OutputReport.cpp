// The output object's report tree: its caption nodes, its charts, and a
// value node for every summary of the engine's summary table under the
// summary's caption (the per-crop and per-pesticide ones in their holders),
// made by walking the table and filled from it by key.

#include "VeldranOutputObject.h"

#include "engine/VegetationObjects.h"
#include "engine/VeldranSimulation.h"
#include "engine/PesticideObject.h"
#include "engine/SummaryTable.h"
#include "core/Toolbox.h"
#include "registry/ParameterRegistry.h"

#include <algorithm>
#include <iterator>

namespace qy {

namespace {

// The report's caption nodes, in the order of TSummaryCaption.
struct TReportGroupRow
{
    // Picks the slot in m_reportGroups too, so the order of the rows sets only the order of the
    // nodes in the tree.
    TSummaryCaption caption;
    const char* key;
    const char* name;
};
const TReportGroupRow kReportGroups[] = {
    {TSummaryCaption::AnnualWaterBalance, "AnnualWaterBalanceSummary", "Annual Water Balance Summary"},
    {TSummaryCaption::CropWaterBalance, "CropWaterBalanceSummary", "In-Crop Water Balance Summary"},
    {TSummaryCaption::FallowWaterBalance, "FallowWaterBalanceSummary", "In-Fallow Water Balance Summary"},
    {TSummaryCaption::RingTank, "RingTankSummary", "Annual Rank Tank Summary"},
    {TSummaryCaption::Crop, "CropSummaries", "Crop Summary"},
    {TSummaryCaption::Pesticide, "PesticideSummaries", "Pesticide Summaries"},
    {TSummaryCaption::Phosphorus, "PhosphorusSummary", "Phosphorus Summaries"},
    {TSummaryCaption::Nitrate, "NitrateSummary", "Nitrate Summary"},
    {TSummaryCaption::Solute, "SoluteSummary", "Solute Summary"},
    {TSummaryCaption::Soil, "SoilSummary", "Soil Summary"},
};
// Compares the number of rows with kSummaryCaptionCount, so a caption left without a row stops the
// build. A caption entered twice in place of another would still pass.
static_assert(std::size(kReportGroups) == kSummaryCaptionCount);

// The chart nodes of the report (the pictures are drawn for them): each
// stands under its caption before the value node of `before`, or first
// when `before` is null.
struct TReportChartRow
{
    TSummaryCaption caption;
    const char* name;
    // Tells apart charts that share a name: the three PieChart nodes differ in their keys only.
    const char* key;
    // Must be the key of a Single summary row under the same caption. CreateReportTree asks for
    // charts by those keys and by null, so a chart with any other value here never gets a node.
    const char* before;
};
const TReportChartRow kReportCharts[] = {
    {TSummaryCaption::AnnualWaterBalance, "PieChart", "PieChart", nullptr},
    {TSummaryCaption::CropWaterBalance, "PieChart", "CropPieChart", nullptr},
    {TSummaryCaption::FallowWaterBalance, "PieChart", "FallowPieChart", nullptr},
    {TSummaryCaption::AnnualWaterBalance, "StatsChart1", "StatsChart1", "AvgSedConcInRunoff"},
    {TSummaryCaption::AnnualWaterBalance, "StatsChart2", "StatsChart2", "AvgSedConcInRunoff"},
    {TSummaryCaption::Crop, "StatsChart1", "StatsChart1", nullptr},
};

// The catalogue's descriptor of a summary key, from the summary output lists.
TOutputParameterToolbox* SummaryDescriptor(const TVeldranInputModule& registry, std::string_view key)
{
    // The length is passed along because a string_view need not end in a zero character.
    const QString k = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
    // The lists are searched in this order and the first match wins. An entry with the right key
    // that is no TOutputParameterToolbox is passed over and the search goes on.
    for (TToolboxList* list :
         {registry.GetWaterBalanceOutputs(), registry.GetCropOutputs(), registry.GetPesticideOutputs(),
          registry.GetPhosphorusOutputs(), registry.GetNitrateOutputs(), registry.GetIrrigationOutputs(),
          registry.GetSoluteOutputs()})
        for (TCustomToolbox* t : *list)
            if (t->GetKey() == k)
                if (auto* d = dynamic_cast<TOutputParameterToolbox*>(t))
                    return d;
    // Callers take null as "no node for this summary" and leave the row out.
    return nullptr;
}

// The view points into the array's own bytes, so it is good only as long as the array lives and is
// not changed.
std::string_view KeyView(const QByteArray& key)
{
    return std::string_view(key.constData(), static_cast<std::size_t>(key.size()));
}

} // namespace

// ---- Summary holders ----------------------------------------------------------------------

TItemSummaryNodes::TItemSummaryNodes(TVeldranInputModule* inputModule, TCustomContainerTreeObject* group,
                                     TSummaryCaption caption, const QString& name, const QString& key)
    : InputModule(inputModule)
{
    // Has to come before the loop, which hangs each value node under this caption.
    m_caption = CreateCaptionTreeObject(group, name, key);
    for (const TSummaryRow& row : SummaryRows()) {
        if (row.caption != caption)
            continue;
        // A row without a descriptor gets no node; its key then gives null from GetValueNode and
        // kEngineMissing from GetValue.
        TOutputParameterToolbox* d = SummaryDescriptor(*inputModule, row.key);
        if (!d)
            continue;
        // Keeps the address of the table's row, not a copy, so the table has to outlive this
        // holder.
        TValueNode node{&row, nullptr, nullptr};
        // Exactly one of count and real is set for each kept row. The other methods test count and
        // take real for granted when it is null.
        if (row.shown == TSummaryShown::Count)
            node.count = m_caption->AddChild(CreateOptValueTreeObject<int>(m_caption.get(), d));
        else
            node.real = m_caption->AddChild(CreateOptValueTreeObject<double>(m_caption.get(), d));
        m_values.push_back(std::move(node));
    }
}

// The caption goes with its values, last to first, and leaves the tree.
TItemSummaryNodes::~TItemSummaryNodes() = default;

// The cast gives both branches of the conditional one pointer type; the int node and the double
// node are different classes.
TCustomTreeObject* TItemSummaryNodes::GetValueNode(std::string_view key) const
{
    for (const TValueNode& v : m_values)
        if (key == v.row->key)
            return v.count ? static_cast<TCustomTreeObject*>(v.count) : v.real;
    return nullptr;
}

// Reads the value back from the node, so before the first Fill it is whatever the node started
// with. Counts are widened to double, which lets GetAllCropsYield read both kinds in the same way.
double TItemSummaryNodes::GetValue(std::string_view key) const
{
    for (const TValueNode& v : m_values)
        if (key == v.row->key)
            return v.count ? static_cast<double>(v.count->GetValue()) : v.real->GetValue();
    return kEngineMissing;
}

// The item is the position of the crop or pesticide in the record, the same index that
// WriteSummaries uses for the holder. Counts arrive as double and lose any fraction in the cast:
// 3.9 would be stored as 3.
void TItemSummaryNodes::Fill(const TEngineRecord& e, int item)
{
    for (TValueNode& v : m_values) {
        const double value = SummaryValue(*v.row, e, item);
        if (v.count)
            v.count->SetValue(static_cast<int>(value));
        else
            v.real->SetValue(value);
    }
}

// The name given here is a placeholder until WriteSummaries puts the crop's name on the caption
// node.
TVegSummaryParameters::TVegSummaryParameters(TVeldranInputModule* inputModule,
                                             TCustomContainerTreeObject* group)
    : TItemSummaryNodes(inputModule, group, TSummaryCaption::Crop, QStringLiteral("Crop Summary"),
                        QStringLiteral("CropSummary"))
{
}

// Both bases get the same group. The caption with the values is made by TItemSummaryNodes under
// that group, not under this object, whose own name and key stay empty.
TPesticideSummaryParameters::TPesticideSummaryParameters(TVeldranInputModule* inputModule,
                                                         TCustomContainerTreeObject* group)
    : TCustomContainerTreeObject(group, QString(), QString()),
      TItemSummaryNodes(inputModule, group, TSummaryCaption::Pesticide, QStringLiteral("Pesticide Summary"),
                        QStringLiteral("PesticideSummary"))
{
}

// ---- Report tree -----------------------------------------------------------------------------------

void TVeldranOutputObject::WriteSummaries(const TEngineRecord& e)
{
    // The run's tables are kept even when the report tree is not built.
    MonthlyRainfall = e.AvgMonthlyRainfall;
    MonthlySoilEvaporation = e.AvgMonthlySoilEvap;
    MonthlyTranspiration = e.AvgMonthlyTranspiration;
    MonthlyRunoff = e.AvgMonthlyRunoff;
    MonthlyDrainage = e.AvgMonthlyDrainage;
    // A negative layer count is taken as zero; cast straight to size_t it would become a huge size
    // for the assigns below.
    const std::size_t layers = static_cast<std::size_t>(std::max(e.LayerCount, 0));
    // The assigns also wipe the previous run's values. Layers beyond the end of the record's ksat
    // stay at 0.0.
    LayerDrainUpperLimit.assign(layers, 0.0);
    LayerAirDryLimit.assign(layers, 0.0);
    LayerSaturationLimit.assign(layers, 0.0);
    LayerKsat.assign(layers, 0.0);
    // The other three arrays are read under ksat's bound, so each must be at least as long as the
    // part of ksat that is read.
    for (std::size_t i = 0; i < layers && i < e.ksat.size(); ++i) {
        LayerDrainUpperLimit[i] = e.DrainUpperLimit_rel_wp[i];
        // The sign is turned for this limit alone: -12 in the record is kept as 12.
        LayerAirDryLimit[i] = -e.AirDryLimit_rel_wp[i];
        LayerSaturationLimit[i] = e.SaturationLimit_rel_wp[i];
        LayerKsat[i] = e.ksat[i];
    }
    // One entry for each crop, in the record's order. Crops that are not of the LAI class keep
    // kEngineMissing, so the index still matches the crop.
    CropPotMaxLai.assign(static_cast<std::size_t>(e.VegetationCount()), kEngineMissing);
    for (int i = 0; i < e.VegetationCount(); ++i)
        if (auto* lai = dynamic_cast<const TVELDRAN_LAI_VegObject*>(e.GetVegetation(i)))
            CropPotMaxLai[static_cast<std::size_t>(i)] = lai->PotMaxLai;
    SetVolumeBalanceError(e.VolumeBalanceError);

    // Everything below fills nodes of the tree, so CreateReportTree must have run first. The
    // nutrient tables are copied past this point as well.
    if (!m_reportTreeBuilt || !GetPesticideSummaries())
        return;
    // Every value node shows its key's summary from the one table that the
    // batch summary reads too.
    for (const auto& node : m_reportValues) {
        // A node without a descriptor has no key to look up and keeps its value.
        const TCustomToolbox* d = node->GetToolbox();
        // The array from toLatin1 is a temporary that lives to the end of this statement, long
        // enough for the call. Keeping the view in a variable of its own would leave it pointing
        // at freed bytes.
        if (d)
            node->SetValue(SummaryValue(e, KeyView(d->GetKey().toLatin1())));
    }
    WriteNutrientSummaries(e);

    // Sets the number of holders before they are indexed. The loop still tests both counts, so
    // neither the holders nor the record is read past its end.
    SetCropSummaryCount(e.VegetationCount());
    for (int i = 0; i < CropSummaryCount() && i < e.VegetationCount(); ++i) {
        const TCustomVELDRANVegObject& v = *e.GetVegetation(i);
        TVegSummaryParameters& s = *m_cropSummaries[static_cast<std::size_t>(i)];
        // A crop without a name is called by its place counted from one: index 0 becomes "Crop 1".
        s.GetSummaryNode()->SetName(v.CropName.empty() ? QStringLiteral("Crop ") + QString::number(i + 1)
                                                       : QString::fromStdString(v.CropName));
        s.Fill(e, i);
    }
    SetPesticideSummaryCount(e.PesticideCount());
    // Only the values are filled here; unlike the crops, the pesticide captions are not renamed in
    // this loop.
    for (int i = 0; i < PesticideSummaryCount() && i < e.PesticideCount(); ++i)
        m_pesticideSummaries[static_cast<std::size_t>(i)]->Fill(e, i);
}

// Replaces each monthly table whole, so nothing of an earlier run is left in them. WriteSummaries
// calls it only after its check for the tree.
void TVeldranOutputObject::WriteNutrientSummaries(const TEngineRecord& e)
{
    MonthlyN03NStoreTopLayer = e.MonthlyN03NStoreTopLayer;
    MonthlyN03NStoreBotLayer = e.MonthlyN03NStoreBotLayer;
    MonthlyTotalNStoreTopLayer = e.MonthlyTotalNStoreTopLayer;
    MonthlyN03NLoadRunoff = e.MonthlyN03NLoadRunoff;
    MonthlyN03NLoadLeaching = e.MonthlyN03NLoadLeaching;
    MonthlyParticulateNRunoff = e.MonthlyParticulateNRunoff;
    MonthlyDrainageN03Period = e.MonthlyDrainageN03Period;
    MonthlyRunoffN03Period = e.MonthlyRunoffN03Period;
    MonthlySoluteLeachingLoad = e.MonthlySoluteLeachingLoad;
    MonthlySoluteLoadSoil = e.MonthlySoluteLoadSoil;
}

void TVeldranOutputObject::CreateReportTree()
{
    if (m_reportTreeBuilt)
        return;
    // Set before the nodes are made, so a call that comes in during the build returns at once.
    m_reportTreeBuilt = true;
    m_reportRoot = CreateAnchorTreeObject(nullptr, QStringLiteral("Report"), QStringLiteral("Report"));
    for (const TReportGroupRow& g : kReportGroups)
        m_reportGroups[static_cast<std::size_t>(g.caption)] = m_reportRoot->AddChild(CreateCaptionTreeObject(
            m_reportRoot.get(), QString::fromLatin1(g.name), QString::fromLatin1(g.key)));
    // Under each caption: its charts, and a value node for each summary of
    // the caption in the table's order. The per-crop and per-pesticide
    // values are made with their holders (SetCropSummaryCount,
    // SetPesticideSummaryCount).
    auto charts = [this](TSummaryCaption caption, const char* before) {
        // Two keys are compared as text. If either is null the pointers themselves are compared,
        // which is true only when both are null, so charts(caption, nullptr) picks just the charts
        // that stand first.
        for (const TReportChartRow& c : kReportCharts)
            if (c.caption == caption && (c.before && before ? std::string_view(c.before) == before
                                                            : c.before == before))
                m_chartNodes.push_back(GetReportGroup(caption)->AddChild(CreateFileTreeObject(
                    GetReportGroup(caption), QString::fromLatin1(c.name), QString::fromLatin1(c.key))));
    };
    for (const TReportGroupRow& g : kReportGroups) {
        charts(g.caption, nullptr);
        // Rows of other groups than Single have one value for each crop or pesticide and are left
        // to the holders.
        for (const TSummaryRow& row : SummaryRows()) {
            if (row.caption != g.caption || row.group != TSummaryGroup::Single)
                continue;
            // Runs before the value node is added, as children stand in the order of adding: at
            // AvgSedConcInRunoff it puts in StatsChart1, then StatsChart2, then the value follows.
            // The charts are made even when the summary has no descriptor.
            charts(g.caption, row.key);
            // These nodes hold a double whatever the row's shown kind is; only the holders make
            // int nodes.
            if (TOutputParameterToolbox* d = SummaryDescriptor(*m_inputModule, row.key))
                m_reportValues.push_back(
                    GetReportGroup(g.caption)->AddChild(CreateOptValueTreeObject<double>(GetReportGroup(g.caption), d)));
        }
    }
}

// Finds the values that stand once in the report. Those of a single crop or pesticide are not in
// this list and are reached through their holder's GetValueNode.
TCustomTreeObject* TVeldranOutputObject::GetReportValue(const QString& key) const
{
    for (const auto& v : m_reportValues)
        if (v->GetToolbox() && v->GetToolbox()->GetKey() == key)
            return v;
    return nullptr;
}

// Combines the crop holders' values, so it gives the state of the last Fill. The yield per year is
// added up over the crops; the yield per plant is averaged, weighted by plantings. Any other key
// gives nullopt.
std::optional<double> TVeldranOutputObject::GetAllCropsYield(const QString& key) const
{
    const bool perYear = key == QLatin1String("AvgYieldPerYear");
    if (!perYear && key != QLatin1String("AvgYieldPerPlant"))
        return std::nullopt;
    double perYearSum = 0.0, yieldSum = 0.0;
    int planted = 0;
    for (const auto& s : m_cropSummaries) {
        if (!s)
            continue;
        // Crops that were never planted are left out of both sums.
        const int n = static_cast<int>(s->GetValue("CropsPlanted"));
        if (n <= 0)
            continue;
        planted += n;
        perYearSum += s->GetValue("AvgYieldPerYear");
        // Weighted by plantings: 4 plantings at 2.0 and 1 at 7.0 give 15.0 / 5 = 3.0, where a
        // plain mean of the two crops would give 4.5.
        yieldSum += s->GetValue("AvgYieldPerPlant") * n;
    }
    // Without a planting there is no yield to tell, and the division below would be by zero.
    if (planted == 0)
        return std::nullopt;
    return perYear ? perYearSum : yieldSum / planted;
}

// Compares descriptors by address, not by key, so the argument must be the very object the node
// was made with.
TCustomTreeObject* TVeldranOutputObject::FindReportObject(const TCustomToolbox* descriptor) const
{
    if (!m_reportTreeBuilt || !descriptor)
        return nullptr;
    // The values straight under a caption, but the ring tank's.
    for (const TReportGroupRow& g : kReportGroups) {
        // The soil caption is passed over as well. Values under these two captions can still be
        // found by key with GetReportValue.
        if (g.caption == TSummaryCaption::RingTank || g.caption == TSummaryCaption::Soil)
            continue;
        // Looks at direct children only. Charts and other captions among them fail both casts and
        // are skipped.
        TCaptionTreeObject* group = GetReportGroup(g.caption);
        for (TCustomTreeObject* child : group->GetChildList()) {
            if (auto* d = dynamic_cast<TOptValueTreeObject<double>*>(child);
                d && d->GetToolbox() == descriptor)
                return d;
            if (auto* i = dynamic_cast<TOptValueTreeObject<int>*>(child); i && i->GetToolbox() == descriptor)
                return i;
        }
    }
    return nullptr;
}

} // namespace qy
