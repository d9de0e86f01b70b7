/*
 * Holds one soil as a set of parameter nodes and moves it between template files, soil workbooks,
 * the trees and the engine's inputs. A single row table drives building, checking, showing,
 * binding and listing of the nodes, so those steps stay in agreement. The horizon count sets the
 * length of the layer nodes, and plant-available and drainable water are recomputed from the
 * depths and water limits after an edit, a load or an import. Problems found on the way are
 * gathered as text in the template's list, while binding to the engine repeats the layer count and
 * depth checks on the overridden values.
 */
#include "templates/SoilDataTemplate.h"

#include "core/CaptionTreeObjects.h"
#include "core/Formats.h"
#include "core/ErrorReport.h"
#include "core/IntTreeObject.h"
#include "core/Notifier.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/KESTRAImporter.h"
#include "templates/TemplateRows.h"
#include "templates/TemplateServices.h"

#include <cmath>

namespace qy {

namespace {
// One flag for all soil templates of the process, read by the table's Extended condition whenever
// rows are shown or hidden.
bool g_showExtended = false;

QString LayerCountMessage(int n)
{
    // The limits stand in the text as words, so a change to kMinSoilLayers or kMaxSoilLayers has
    // to be repeated here and in the messages of FillFromSoilRecord and ConnectToModel.
    return QStringLiteral("A soil must have between 2 and 10 layers; this soil has ") + QString::number(n) +
           QStringLiteral(" layers.");
}

// The first layer depth (cumulative, mm) that the engine cannot use: not a
// number, outside the descriptor's limits (below 1 mm or a depth no soil
// has), or less than the depth of the layer above; empty when all are usable.
QString LayerDepthProblem(const std::vector<double>& depths, const TOptVectorTreeObject<double>& node)
{
    // The limits come from the node's descriptor, so the same bounds serve the template's problem
    // list and the check made just before a run.
    const double lower = node.GetDescriptorLowerLimit();
    const double upper = node.GetDescriptorUpperLimit();
    const QString units = QLatin1Char(' ') + node.GetUnits();
    // A depth or limit that is not finite is put into words, as a formatted number would tell the
    // user nothing.
    auto text = [&units](double v) {
        return std::isfinite(v) ? FormatNumber(v, 6) + units : QStringLiteral("not a number");
    };
    for (std::size_t i = 0; i < depths.size(); ++i) {
        const double depth = depths[i];
        const QString layer = QStringLiteral("The depth of layer ") + QString::number(i + 1);
        // Finiteness is tested by itself because comparisons with a NaN are false and would let it
        // through. The range counts only when the upper limit lies above the lower one, so a
        // descriptor with equal limits restricts nothing.
        if (!std::isfinite(depth) || (upper > lower && (depth < lower || depth > upper)))
            return layer + QStringLiteral(" (") + text(depth) + QStringLiteral(") must be between ") +
                   FormatNumber(lower, 6) + QStringLiteral(" and ") + text(upper) + QLatin1Char('.');
        // Equal depths pass; only a decrease is refused. With depths 100, 300 and 250 the test
        // fails at i = 2 and the text names layer 3 (250) and layer 2 (300): i counts from zero,
        // so it is also the one-based number of the layer above.
        if (i > 0 && depths[i - 1] > depth)
            return layer + QStringLiteral(" (") + text(depth) +
                   QStringLiteral(") must not be less than the depth of layer ") + QString::number(i) +
                   QStringLiteral(" (") + text(depths[i - 1]) + QStringLiteral(").");
    }
    return {};
}
} // namespace

// ---- Workbook records ----------------------------------------------------------------------

QString TSoilImportRecord::GetLayerText(const QString& column, int layer) const
{
    // A layer outside the record gives empty text, so callers may ask for layer 0 of a record
    // without layers, as FillFromSoilRecord does for the soil's name before it checks the count.
    if (layer < 0 || layer >= layers.size())
        return {};
    // Column names are compared without regard to letter case or blanks
    // around them, as the soil database writes them.
    auto find = [this](const QString& name) -> qsizetype {
        // The first matching heading wins when a column name occurs twice.
        for (qsizetype i = 0; i < header.size(); ++i)
            if (header[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    qsizetype at = find(column);
    if (at < 0) {
        // A heading may lack its units: when "AirDry (mm/mm)" is not found, "AirDry" is tried. A
        // name without " (" is unchanged by the cut, so its second search fails like the first.
        const QString bare = column.section(QStringLiteral(" ("), 0, 0);
        at = find(bare);
    }
    const QStringList& row = layers.at(layer);
    // A row may hold fewer cells than the header; the missing ones read as empty text.
    return at >= 0 && at < row.size() ? row.at(at) : QString();
}

// A missing column, an empty cell and unreadable text all give 0, so a caller cannot tell them
// from a zero that was entered.
double TSoilImportRecord::GetLayerValue(const QString& column, int layer) const
{
    return ParseDouble(GetLayerText(column, layer)).value_or(0.0);
}

void TSoilDataTemplate::SetShowExtendedParameters(bool show)
{
    // Storing the flag refreshes nothing by itself. A template picks it up at its next
    // UpdateParameterVisibility, for instance when it is connected to a tree.
    g_showExtended = show;
}

bool TSoilDataTemplate::GetShowExtendedParameters()
{
    return g_showExtended;
}

void TSoilDataTemplate::ConnectToTree(ITreeView* tree)
{
    // The shared flag may have changed since this template last set its visibility, so the rows
    // are brought up to date before the base class hands them to the tree.
    UpdateParameterVisibility();
    TCustomDataTemplate::ConnectToTree(tree);
}

// The table that ties a node to its registry entry and, where it has one, its engine input. Row
// order matters: the problem list is checked in two parts split at kLayerCheckRows, so a new row
// must go on the proper side of that split. It is a nested struct so that it can name the
// template's own members.
struct TSoilDataTemplate::TRows
{
    using T = TSoilDataTemplate;
    using G = TSoilToolboxes;
    using R = TEngineInputs;
    using TRow = rows::TTemplateRow<T, G, R>;

    // The infiltration into cracks has a meaning only for a cracking soil, so its row depends on
    // this switch.
    static bool Cracking(const T& t) { return t.m_SoilCrack->GetState(); }
    // The template is ignored: the answer is the same for all soils, and the parameter is there to
    // fit the table's condition type.
    static bool Extended(const T&) { return g_showExtended; }

    // The layers' values are copied for as many layers as the soil has; the
    // plant-available and drainable water are derived for display, and the
    // extended parameters are shown only.
    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_HorizonCount, &G::HorizonCount, {}, &R::LayerCount},
        {&T::m_SoilCaptions, &G::SoilCaptions, {}, {}, nullptr, nullptr, nullptr, 0, 1.0, &T::m_layerCaptions},
        {&T::m_LayerDepth, &G::LayerDepth, {}, &R::LayerDepth},
        {&T::m_InSituAirDryMoist, &G::InSituAirDryMoist, {}, &R::InSituAirDryMoist},
        {&T::m_WiltingPoint, &G::WiltingPoint, {}, &R::WiltingPoint},
        {&T::m_FieldCapacity, &G::FieldCapacity, {}, &R::FieldCapacity},
        {&T::m_SatWaterCont, &G::SatWaterCont, {}, &R::SatWaterCont},
        {&T::m_MaxDailyDrainRate, &G::MaxDailyDrainRate, {}, &R::MaxDailyDrainRate},
        {&T::m_BulkDensity, &G::BulkDensity, {}, &R::BulkDensity},
        {&T::m_PAWC, &G::PAWC, {}, {}, nullptr, rows::Never<T>},
        {&T::m_MaxDailyDrainVolume, &G::MaxDailyDrainVolume, {}, {}, nullptr, rows::Never<T>},
        {&T::m_Stage2SoilEvap_Cona, &G::Stage2SoilEvap_Cona, {}, &R::Stage2SoilEvap_Cona},
        {&T::m_Stage1SoilEvap_U, &G::Stage1SoilEvap_U, {}, &R::Stage1SoilEvap_U},
        {&T::m_RunoffCurveNumber, &G::RunoffCurveNumber, {}, &R::RunoffCurveNumber},
        {&T::m_RedInCNAtFullCover, &G::RedInCNAtFullCover, {}, &R::RedInCNAtFullCover},
        {&T::m_MaxRedInCNDueToTill, &G::MaxRedInCNDueToTill, {}, &R::MaxRedInCNDueToTill},
        {&T::m_RainToRemoveRough, &G::RainToRemoveRough, {}, &R::RainToRemoveRough},
        {&T::m_USLE_K, &G::USLE_K, {}, &R::USLE_K},
        {&T::m_USLE_P, &G::USLE_P, {}, &R::USLE_P},
        {&T::m_FieldSlope, &G::FieldSlope, {}, &R::FieldSlope},
        {&T::m_SlopeLength, &G::SlopeLength, {}, &R::SlopeLength},
        {&T::m_RillRatio, &G::RillRatio, {}, &R::RillRatio},
        {&T::m_SoilCrack, &G::SoilCrack, {}, &R::SoilCrack, nullptr, nullptr, nullptr, rows::kChoice},
        // Examined after the checks of the layers' values.
        {&T::m_MaxInfiltIntoCracks, &G::MaxInfiltIntoCracks, {}, &R::MaxInfiltIntoCracks, Cracking, Cracking},
        {&T::m_SedDelivRatio, &G::SedDelivRatio, {}, &R::SedDelivRatio},
        {&T::m_OrganicCarbon, &G::OrganicCarbon, {}, {}, Extended, rows::Never<T>},
        {&T::m_CarbonNitrogenRatio, &G::CarbonNitrogenRatio, {}, {}, Extended, rows::Never<T>},
        {&T::m_NitrateMineralisationCoefficient, &G::NitrateMineralisationCoefficient, {}, {}, Extended, rows::Never<T>},
    };
    // The rows examined before the checks of the layers' values.
    static constexpr std::size_t kLayerCheckRows = 23;
    // The bulk density is examined after the soil-wide values.
    static constexpr rows::TNodeRef<T> kCheckOrder[] = {
        &T::m_HorizonCount, &T::m_SoilCaptions, &T::m_LayerDepth, &T::m_InSituAirDryMoist, &T::m_WiltingPoint,
        &T::m_FieldCapacity, &T::m_SatWaterCont, &T::m_MaxDailyDrainRate, &T::m_Stage2SoilEvap_Cona,
        &T::m_Stage1SoilEvap_U, &T::m_RunoffCurveNumber, &T::m_RedInCNAtFullCover, &T::m_MaxRedInCNDueToTill,
        &T::m_RainToRemoveRough, &T::m_USLE_K, &T::m_USLE_P, &T::m_FieldSlope, &T::m_SlopeLength,
        &T::m_RillRatio, &T::m_BulkDensity, &T::m_SoilCrack};
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
    // Names 21 of the first 23 rows. The two left out are the derived plant-available and
    // drainable water, which are marked as never used and so need no check.
    static std::span<const rows::TNodeRef<T>> CheckOrder() { return kCheckOrder; }
};

TSoilDataTemplate::TSoilDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("SoilDataTemplate");
    SetKey(QStringLiteral("SoilType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    // Without the registry there are no descriptors to build nodes from, and the rest of the class
    // uses its nodes without testing them.
    if (!reg)
        throw std::runtime_error("A soil template needs the parameter registry");
    // The empty first caption stands before the layers' own, so the caption of layer i is at index
    // i.
    m_layerCaptions << QString();
    for (int i = 1; i <= kMaxSoilLayers; ++i)
        m_layerCaptions << QStringLiteral("Lay") + QString::number(i);
    // The nodes come into being here, so whatever uses one must follow. The caption list is filled
    // beforehand because the captions' row refers to it.
    rows::Build(*this, reg->Soil, TRows::Table());
    // Guards the split of the table: inserting or removing a row above the crack infiltration
    // stops the build until kLayerCheckRows is corrected.
    static_assert(TRows::kRows[TRows::kLayerCheckRows].Node == rows::TNodeRef<TRows::T>(&TRows::T::m_MaxInfiltIntoCracks));

    // A new soil starts with three layers. The layer nodes are sized by an explicit call, since
    // the change handlers are registered further down.
    m_HorizonCount->SetValue(3);
    ResizeLayers();
    // These two are results of CalculateDerivedLayerValues, which would overwrite whatever a user
    // typed into them.
    for (TLayers* derived : {m_PAWC, m_MaxDailyDrainVolume}) {
        derived->SetReadOnly(true);
        derived->SetConnectable(false);
    }
    m_SedDelivRatio->SetDefaultValue(0.1);
    // Switching cracking on or off decides whether the crack infiltration row applies, so the
    // visibility is worked out anew at once.
    m_SoilCrack->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 2;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TSoilDataTemplate::~TSoilDataTemplate() = default;

// The nodes that hold one value per layer. A new layer node must be added here, or ResizeLayers
// and the workbook import will leave its length behind the horizon count. The members are read at
// the time of the call, so it is of use only after the nodes have been built.
std::vector<TSoilDataTemplate::TLayers*> TSoilDataTemplate::LayerNodes() const
{
    return {m_LayerDepth,         m_InSituAirDryMoist,
            m_WiltingPoint,       m_FieldCapacity,
            m_SatWaterCont,       m_BulkDensity,
            m_MaxDailyDrainRate,  m_PAWC,
            m_MaxDailyDrainVolume};
}

void TSoilDataTemplate::SizeLayerCaptions()
{
    // The captions' row names the soil's own layers and no more, so the
    // columns past its last layer stay empty in the trees.
    const int n = std::clamp(m_HorizonCount->GetValue(), 1, kMaxSoilLayers);
    // The list is altered in place because the table's captions row points at it. With 4 layers
    // the constructor's 11 entries shrink to 5: the empty one and Lay1 to Lay4. A count of zero or
    // less still keeps Lay1.
    while (m_layerCaptions.size() > n + 1)
        m_layerCaptions.removeLast();
    // The size before the append is the next layer's number: a list of 4 entries ends with Lay3
    // and gains Lay4.
    while (m_layerCaptions.size() < n + 1)
        m_layerCaptions << QStringLiteral("Lay") + QString::number(m_layerCaptions.size());
}

// Brings captions and layer nodes to the horizon count. A count above the maximum is not cut here:
// 12 horizons give 12 values beside 10 captions, and UpdateParameterLists then reports the count.
// A negative count is treated as zero.
void TSoilDataTemplate::ResizeLayers()
{
    SizeLayerCaptions();
    const int n = std::max(0, m_HorizonCount->GetValue());
    for (TLayers* node : LayerNodes())
        if (node->GetCount() != n)
            node->SetCount(n);
}

// Recomputes the two derived water rows and the total shown beside them. It returns false when a
// source node has fewer values than there are horizons; by then captions and derived nodes have
// their new length, but no water value has been written.
bool TSoilDataTemplate::CalculateDerivedLayerValues()
{
    SizeLayerCaptions();
    const int n = std::max(0, m_HorizonCount->GetValue());
    for (TLayers* node : {m_PAWC, m_MaxDailyDrainVolume})
        if (node->GetCount() != n)
            node->SetCount(n);
    // Tested before the loop, which indexes all four sources up to the horizon count.
    for (TLayers* source :
         {m_LayerDepth, m_FieldCapacity, m_WiltingPoint, m_SatWaterCont})
        if (source->GetCount() < n)
            return false;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        // Depths are cumulative, so a layer's thickness is the difference from the depth above:
        // depths 100 and 300 give 100 and 200 mm.
        const double thickness =
            i == 0 ? m_LayerDepth->GetValue(0) : m_LayerDepth->GetValue(i) - m_LayerDepth->GetValue(i - 1);
        // Water limits are percentages by volume, hence the 0.01. Field capacity 40 and wilting
        // point 20 in a layer of 200 mm give 0.2 * 200 = 40 mm; saturation at 45 adds 5 percent,
        // or 10 mm, of drainable water.
        const double pawc = (m_FieldCapacity->GetValue(i) - m_WiltingPoint->GetValue(i)) * 0.01 * thickness;
        const double drainable =
            thickness * ((m_SatWaterCont->GetValue(i) - m_FieldCapacity->GetValue(i)) * 0.01);
        // Display writes: neither the nodes nor the template become modified.
        m_PAWC->SetDisplayElement(i, pawc);
        m_PAWC->SetDefaultElement(i, pawc);
        m_MaxDailyDrainVolume->SetDisplayElement(i, drainable);
        m_MaxDailyDrainVolume->SetDefaultElement(i, drainable);
        total += pawc;
    }
    // The total is rounded for display alone; the layers keep their fractions.
    m_PAWC->SetComments(QStringLiteral(" (Total = ") + QString::number(std::llround(total)) +
                        QStringLiteral("mm)"));
    return true;
}

// Fills this template from one workbook record. Too few layers are refused before anything is
// changed, whereas the failure near the end comes after the soil's values have been replaced, so a
// caller must not count on the old contents after a failure.
TResult TSoilDataTemplate::FillFromSoilRecord(const TSoilImportRecord& record, const QString& sourcePath)
{
    const QString name = record.GetLayerText(QStringLiteral("Name"), 0);
    int n = record.LayerCount();
    if (n < kMinSoilLayers) {
        ShowErrorMessage(QStringLiteral("The soil ") + name + QStringLiteral(" cannot be imported. ") +
                         LayerCountMessage(n));
        return TResult::Failure(LayerCountMessage(n));
    }
    // Surplus layers are dropped with a warning and the import goes on; all loops below use the
    // reduced count.
    if (n > kMaxSoilLayers) {
        ShowWarning(QStringLiteral("The soil ") + name + QStringLiteral(" has ") + QString::number(n) +
                    QStringLiteral(" layers; only the first 10 layers have been imported."));
        n = kMaxSoilLayers;
    }
    // The soil now comes from a workbook and has no template file of its own, so the link to an
    // earlier file is cut and it is marked as not yet saved.
    SetFileName(QString());
    m_filePresent = false;
    m_notYetSaved = true;
    SetName(name);
    QString description =
        name + QStringLiteral(" has been extracted from the KESTRA Database file ") + sourcePath +
        QStringLiteral("\r\n") +
        QStringLiteral("NOTE THAT NOT ALL DATA FIELDS WERE AVAILABLE TO POPULATE THE QUILLABY "
                       "SOIL FILE\r\n");
    const std::pair<const char*, const char*> lines[] = {{"State: ", "State"},
                                                         {"Region: ", "Region"},
                                                         {"Nearest Town: ", "NearestTown"},
                                                         {"KESTRA number: ", "KestraNumber"},
                                                         {"Soil Type: ", "SoilType"},
                                                         {"Latitude: ", "Latitude"},
                                                         {"Longitude: ", "Longitude"},
                                                         {"Location accuracy: ", "LocationAccuracy"},
                                                         {"Data source: ", "DataSource"},
                                                         {"Comments: ", "Comments"}};
    // These facts concern the whole soil and are read from its first row. A column the workbook
    // lacks leaves its label with nothing after it.
    for (auto [label, column] : lines)
        description += QString::fromLatin1(label) + record.GetLayerText(QString::fromLatin1(column), 0) +
                       QStringLiteral("\r\n");
    SetComments(description);
    m_HorizonCount->SetValue(n);
    // The nodes need their new length before the loop below writes to them by index.
    for (TLayers* node : LayerNodes())
        node->SetCount(n);
    struct Column
    {
        TLayers* node;
        const char* column;
        double factor;
    };
    // The factor turns the workbook's fractions into the template's percentages, so 0.25 mm/mm
    // becomes 25; CalculateDerivedLayerValues divides by 100 again. Bulk density keeps its unit.
    const Column columns[] = {{m_InSituAirDryMoist, "AirDry (mm/mm)", 100},
                              {m_WiltingPoint, "LL15 (mm/mm)", 100},
                              {m_FieldCapacity, "DUL (mm/mm)", 100},
                              {m_SatWaterCont, "SAT (mm/mm)", 100},
                              {m_BulkDensity, "BD (g/cc)", 1}};
    double depth = 0;
    for (int i = 0; i < n; ++i) {
        // The workbook gives thicknesses, the template wants cumulative depths: 100, 200 and 300
        // become 100, 300 and 600. A missing thickness counts as 0 and repeats the depth above.
        depth += record.GetLayerValue(QStringLiteral("Thickness (mm)"), i);
        m_LayerDepth->SetDisplayElement(i, depth);
        for (const Column& c : columns)
            c.node->SetDisplayElement(i,
                                      record.GetLayerValue(QString::fromLatin1(c.column), i) * c.factor);
    }
    const QString quote = QStringLiteral("\"");
    m_LayerDepth->SetComments(QStringLiteral("Extracted (and accumulated) from ") + quote +
                              QStringLiteral("Thickness (mm)") + quote + QStringLiteral(" field"));
    for (const Column& c : columns)
        c.node->SetComments(QStringLiteral("Extracted from ") + quote + QString::fromLatin1(c.column) +
                            quote + QStringLiteral(" field"));
    // Soil-wide values, taken from the record's first row. The flag adds a line break to the end
    // of the node's comment.
    const std::tuple<TReal*, const char*, bool> wide[] = {
        {m_Stage2SoilEvap_Cona, "SummerCona", true},
        {m_Stage1SoilEvap_U, "SummerU", true},
        {m_RunoffCurveNumber, "Cn2Bare", false},
        {m_RedInCNAtFullCover, "CnRed", false}};
    for (auto [node, column, lineBreak] : wide) {
        node->SetValue(record.GetLayerValue(QString::fromLatin1(column), 0));
        node->SetComments(QStringLiteral("Extracted from ") + quote + QString::fromLatin1(column) +
                          quote + QStringLiteral(" field") +
                          (lineBreak ? QStringLiteral("\r\n") : QString()));
    }
    m_MaxInfiltIntoCracks->SetValue(0);
    // What the workbook does not hold starts at the registry's defaults,
    // so that the imported soil runs before the user has edited it.
    if (!m_MaxDailyDrainRate->GetStored())
        for (int i = 0; i < n; ++i)
            m_MaxDailyDrainRate->SetDisplayElement(i, m_MaxDailyDrainRate->GetDefaultValue());
    // A node that already reports a stored value keeps it; the others take their default.
    for (TReal* node : {m_MaxRedInCNDueToTill, m_RainToRemoveRough, m_USLE_K, m_USLE_P,
                        m_FieldSlope, m_SlopeLength, m_RillRatio, m_SedDelivRatio})
        if (!node->GetStored())
            node->SetValue(node->GetDefaultValue());
    if (!m_SoilCrack->GetStored())
        m_SoilCrack->SetSelectedIndex(m_SoilCrack->GetDefaultIndex());
    // Runs after the depths and water limits are in place, as the derived rows are computed from
    // them.
    if (!CalculateDerivedLayerValues())
        return TResult::Failure(QStringLiteral("a layer has no depth or water limit."));
    UpdateParameterLists();
    // Set at the end, and LoadXMLTemplate returns an import without clearing it, so the imported
    // soil counts as having unsaved changes.
    SetModified(true);
    return TResult::Success();
}

// Runs after an edit: lengths first, then the derived values, then the base class. A failure in
// the first two is reported here and does not keep the base class from being told of the change.
void TSoilDataTemplate::OnParameterChange()
{
    try {
        // The depth node stands for all layer nodes, since ResizeLayers gives them one common
        // length.
        if (m_HorizonCount->GetValue() != m_LayerDepth->GetCount())
            ResizeLayers();
        if (!CalculateDerivedLayerValues())
            throw std::runtime_error("a layer has no value");
    } catch (const std::exception&) {
        ReportError(QStringLiteral("VeldranInputRecordObject"), QStringLiteral("TVeldranInputRecordObject"),
                    QStringLiteral("OnParameterChange"),
                    QStringLiteral("There was an error when changing one of the tree parameters."));
    }
    TCustomDataTemplate::OnParameterChange();
}

// Rebuilds the problem texts. The order of the steps is the order in which the user reads them:
// general rows, layer count, depths, water limits, then the remaining rows from crack infiltration
// on.
void TSoilDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table().first(TRows::kLayerCheckRows), TRows::CheckOrder());
    const int n = m_HorizonCount->GetValue();
    if (n <= 0)
        m_noDataList.append(QStringLiteral("ERROR!!!: Number of Horizons must be greater than 0!"));
    // The number of stored depths is judged first and the horizon count only when that is
    // acceptable, so one wrong count does not produce two similar messages.
    const int depths = m_LayerDepth->GetCount();
    if (depths < kMinSoilLayers || depths > kMaxSoilLayers)
        m_noDataList.append(QStringLiteral("ERROR!!!: ") + LayerCountMessage(depths));
    else if (n > kMaxSoilLayers)
        m_noDataList.append(QStringLiteral("ERROR!!!: ") + LayerCountMessage(n));
    // The shortest node bounds the loop over the water limits, as the nodes can differ in length
    // after a load.
    const int layers =
        std::min({n, m_LayerDepth->GetCount(), m_InSituAirDryMoist->GetCount(), m_WiltingPoint->GetCount(),
                  m_FieldCapacity->GetCount(), m_SatWaterCont->GetCount()});
    // Remembered so that the test further down can tell whether the loop over the depths added a
    // message.
    const qsizetype listed = m_noDataList.size();
    // Depths are compared as floats, so a difference below single precision, such as 300.000001
    // above 300, is no decrease here.
    for (int i = 0; i + 1 < std::min(n, m_LayerDepth->GetCount()); ++i)
        if (static_cast<float>(m_LayerDepth->GetValue(i)) > static_cast<float>(m_LayerDepth->GetValue(i + 1)))
            m_noDataList.append(QStringLiteral("ERROR!!!: Depth in Layer ") + QString::number(i + 1) +
                                QStringLiteral(" must be not be greater than depth in Layer ") +
                                QString::number(i + 2) + QStringLiteral("!"));
    {
        std::vector<double> depths;
        for (int i = 0; i < std::min(n, m_LayerDepth->GetCount()); ++i)
            depths.push_back(m_LayerDepth->GetValue(i));
        // Catches what the loop above does not look at: depths outside the limits or not a number.
        const QString problem = LayerDepthProblem(depths, *m_LayerDepth);
        // Depths that decrease are already listed above in their own words.
        if (!problem.isEmpty() && m_noDataList.size() == listed)
            m_noDataList.append(QStringLiteral("ERROR!!!: ") + problem);
    }
    // Air dry, wilting point, field capacity and saturation must not decrease in that order; equal
    // values are accepted. The first broken step of a layer is the one reported: 30, 20, 15 and 10
    // give the air dry message alone.
    for (int i = 0; i < layers; ++i) {
        const QString number = QString::number(i + 1);
        if (m_InSituAirDryMoist->GetValue(i) > m_WiltingPoint->GetValue(i))
            m_noDataList.append(
                QStringLiteral(
                    "ERROR!!!: Insitu air dry mositure should not be greather than wilting point in Layer ") +
                number);
        else if (m_WiltingPoint->GetValue(i) > m_FieldCapacity->GetValue(i))
            m_noDataList.append(
                QStringLiteral(
                    "ERROR!!!: Wilting point should not be greather than field capacity in Layer ") +
                number);
        else if (m_FieldCapacity->GetValue(i) > m_SatWaterCont->GetValue(i))
            m_noDataList.append(
                QStringLiteral(
                    "ERROR!!!: Field capacity should not be greather than saturation limit in Layer") +
                number);
    }
    rows::CheckRows(*this, TRows::Table().subspan(TRows::kLayerCheckRows));
}

void TSoilDataTemplate::UpdateParameterVisibility()
{
    // Applies the table's conditions to the rows, so it has to be called again whenever the crack
    // switch or the extended flag may have changed.
    rows::ShowRows(*this, TRows::Table());
}

// Loads a soil from either kind of file. For a template file the layer nodes are completed and
// checked after the base class has read them; a workbook goes through ImportSoilWorkbook and
// returns early, keeping its modified state.
bool TSoilDataTemplate::LoadXMLTemplate(const QString& path)
{
    // A template file, or a soil-database workbook to import from.
    const QString lower = path.toLower();
    // The lower-cased path makes the test independent of letter case, and ".xls" also matches
    // ".xlsx".
    if (!lower.contains(QLatin1String(".soil"))) {
        // A workbook that gives no soil keeps why, for the template's problem text.
        const TResult imported = lower.contains(QLatin1String(".xls"))
                                     ? ImportSoilWorkbook(path)
                                     : TResult::Failure(QStringLiteral("The file ") + path +
                                                        QStringLiteral(" is neither a soil template nor a workbook."));
        m_fileUnread = !imported;
        m_readError = imported.Reason;
        return imported.Ok;
    }
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    const int layerCount = m_LayerDepth->GetCount();
    // Bulk densities may be fewer than the depths in the file. The last one is then repeated
    // downwards: 1.3 and 1.4 in a soil of four layers give 1.4 to layers 3 and 4, and a file with
    // none gives 1.0 throughout. Surplus values are cut off by the new length.
    if (result && m_BulkDensity->GetCount() != layerCount) {
        const int had = m_BulkDensity->GetCount();
        const double last = had > 0 ? m_BulkDensity->GetValue(had - 1) : 1.0;
        m_BulkDensity->SetCount(layerCount);
        for (int i = had; i < layerCount; ++i) {
            m_BulkDensity->SetDisplayElement(i, last);
            m_BulkDensity->SetDefaultElement(i, last);
        }
    }
    const int n = m_HorizonCount->GetValue();
    // The horizon count and the number of depths are stored separately, so both must agree as well
    // as lie within the limits.
    const bool countOk = layerCount >= kMinSoilLayers && layerCount <= kMaxSoilLayers && n == layerCount;
    if (result && !countOk)
        ShowErrorMessage(
            QStringLiteral("The soil file ") + ExpandPath(path) + QStringLiteral(" cannot be used. ") +
            LayerCountMessage(layerCount < kMinSoilLayers ? layerCount : std::max(n, layerCount)));
    CalculateDerivedLayerValues();
    UpdateParameterVisibility();
    UpdateParameterLists();
    // Comes last, so that completing and recomputing values does not make a freshly loaded soil
    // look edited.
    SetModified(false);
    // A soil with an unusable layer count is reported as not loaded, although the nodes keep what
    // was read.
    return result && countOk;
}

TResult TSoilDataTemplate::ImportSoilWorkbook(const QString& path)
{
    KESTRAImporter importer(path);
    if (TResult read = importer.Run(); !read)
        return read;
    const auto& records = importer.GetRecords();
    std::size_t chosen = 0;
    // A workbook with a single soil is imported without asking.
    if (records.size() > 1) {
        QStringList names;
        for (const auto& record : records)
            names << record->GetName();
        const std::optional<int> choice = TemplatePromptOf(GetProject()).ChooseSoilRecord(names);
        // The chosen index is checked before use. The empty reason sets a cancelled choice apart
        // from a failure that has something to explain.
        if (!choice || *choice < 0 || *choice >= static_cast<int>(records.size()))
            return TResult::Failure(QString()); // the user chose none
        chosen = static_cast<std::size_t>(*choice);
    }
    // The reason is wrapped with the names of soil and workbook, since FillFromSoilRecord does not
    // put them into it.
    if (TResult filled = FillFromSoilRecord(records[chosen]->ToSoilImportRecord(), path); !filled)
        return TResult::Failure(QStringLiteral("The soil \"") + records[chosen]->GetName() +
                                QStringLiteral("\" of the workbook ") + path +
                                QStringLiteral(" cannot be imported: ") + filled.Reason);
    return TResult::Success();
}

// Hands the soil to the engine with the overrides applied. Count and depths are checked again
// because an override can make a valid template unusable; the first problem stops the binding and
// names the node at fault.
TResult TSoilDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    // The layer count and the depths are read first: the other rows are copied for them.
    int n = 0;
    std::vector<double> depths;
    try {
        n = GetIntegerValue(m_HorizonCount, o);
        // Depths are read only for a count within the limits; any other count is refused below
        // without them.
        if (n >= kMinSoilLayers && n <= kMaxSoilLayers)
            depths = GetLayerValues(m_LayerDepth, o);
    } catch (const EConvertError& e) {
        // A count of 0 here means that reading the count itself threw, so that node is blamed;
        // otherwise the depths were being read.
        return BindFailure(
            n ? static_cast<const TCustomFormatTreeObject*>(m_LayerDepth) : m_HorizonCount,
            QStringLiteral("has an override that cannot be read: ") + QString::fromStdString(e.what()));
    }
    if (n < kMinSoilLayers || n > kMaxSoilLayers)
        return BindFailure(m_HorizonCount,
                           QStringLiteral("gives ") + QString::number(n) +
                               QStringLiteral(" layers, where a soil must have between 2 "
                                              "and 10 layers"));
    // A changed or varied depth is checked as the template's own are.
    QString depthProblem = LayerDepthProblem(
        std::vector<double>(depths.begin(), depths.begin() + std::min<std::ptrdiff_t>(n, std::ssize(depths))),
        *m_LayerDepth);
    if (!depthProblem.isEmpty()) {
        // The text continues a sentence after the colon, so "The depth of layer 3" becomes "the
        // depth of layer 3".
        depthProblem[0] = depthProblem[0].toLower();
        return BindFailure(m_LayerDepth, QStringLiteral("cannot be used: ") + depthProblem);
    }
    // The cast is unchecked: the caller must pass an object that really is a TEngineInputs.
    return rows::BindRows(*this, static_cast<TEngineInputs&>(inputs), o, TRows::Table());
}

// Uses the same table as ConnectToModel, so an input added there as a row appears in this list
// without further work.
std::vector<TTemplateInput> TSoilDataTemplate::ListInputs(TSimulationInputs& inputs, int) const
{
    return rows::ListRows(*this, static_cast<const TEngineInputs&>(inputs), TRows::Table());
}

} // namespace qy
