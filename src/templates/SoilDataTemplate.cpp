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
#include "templates/TemplateServices.h"

#include <cmath>

namespace qy {

namespace {
bool g_showExtended = false;

QString LayerCountMessage(int n)
{
    return QStringLiteral("A soil must have between 2 and 10 layers; this soil has ") + QString::number(n) +
           QStringLiteral(" layers.");
}

// The first layer depth (cumulative, mm) that the engine cannot use: not a
// number, outside the descriptor's limits (below 1 mm or a depth no soil
// has), or less than the depth of the layer above; empty when all are usable.
QString LayerDepthProblem(const std::vector<double>& depths, const TOptVectorTreeObject<double>& node)
{
    const double lower = node.GetDescriptorLowerLimit();
    const double upper = node.GetDescriptorUpperLimit();
    const QString units = QLatin1Char(' ') + node.GetUnits();
    auto text = [&units](double v) {
        return std::isfinite(v) ? FormatNumber(v, 6) + units : QStringLiteral("not a number");
    };
    for (std::size_t i = 0; i < depths.size(); ++i) {
        const double depth = depths[i];
        const QString layer = QStringLiteral("The depth of layer ") + QString::number(i + 1);
        if (!std::isfinite(depth) || (upper > lower && (depth < lower || depth > upper)))
            return layer + QStringLiteral(" (") + text(depth) + QStringLiteral(") must be between ") +
                   FormatNumber(lower, 6) + QStringLiteral(" and ") + text(upper) + QLatin1Char('.');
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
    if (layer < 0 || layer >= layers.size())
        return {};
    // Column names are compared without regard to letter case or blanks
    // around them, as the soil database writes them.
    auto find = [this](const QString& name) -> qsizetype {
        for (qsizetype i = 0; i < header.size(); ++i)
            if (header[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    qsizetype at = find(column);
    if (at < 0) {
        const QString bare = column.section(QStringLiteral(" ("), 0, 0);
        at = find(bare);
    }
    const QStringList& row = layers.at(layer);
    return at >= 0 && at < row.size() ? row.at(at) : QString();
}

double TSoilImportRecord::GetLayerValue(const QString& column, int layer) const
{
    return ParseDouble(GetLayerText(column, layer)).value_or(0.0);
}

void TSoilDataTemplate::SetShowExtendedParameters(bool show)
{
    g_showExtended = show;
}

TSoilDataTemplate::TSoilDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("SoilDataTemplate");
    SetKey(QStringLiteral("SoilType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A soil template needs the parameter registry");
    TSoilToolboxes& s = reg->Soil;
    m_layerCaptions << QString();
    for (int i = 1; i <= kMaxSoilLayers; ++i)
        m_layerCaptions << QStringLiteral("Lay") + QString::number(i);
    m_HorizonCount = CreateIntTreeObject(this, s.HorizonCount.get());
    m_SoilCaptions = CreateHeaderTreeObject(this, &m_layerCaptions, s.SoilCaptions.get());
    auto layers = [this](TCustomToolbox* d) { return CreateOptVectorTreeObject(this, d, 3); };
    auto real = [this](TCustomToolbox* d) { return CreateOptValueTreeObject<double>(this, d); };
    m_LayerDepth = layers(s.LayerDepth.get());
    m_InSituAirDryMoist = layers(s.InSituAirDryMoist.get());
    m_WiltingPoint = layers(s.WiltingPoint.get());
    m_FieldCapacity = layers(s.FieldCapacity.get());
    m_SatWaterCont = layers(s.SatWaterCont.get());
    m_MaxDailyDrainRate = layers(s.MaxDailyDrainRate.get());
    m_BulkDensity = layers(s.BulkDensity.get());
    m_PAWC = layers(s.PAWC.get());
    m_MaxDailyDrainVolume = layers(s.MaxDailyDrainVolume.get());
    m_Stage2SoilEvap_Cona = real(s.Stage2SoilEvap_Cona.get());
    m_Stage1SoilEvap_U = real(s.Stage1SoilEvap_U.get());
    m_RunoffCurveNumber = real(s.RunoffCurveNumber.get());
    m_RedInCNAtFullCover = real(s.RedInCNAtFullCover.get());
    m_MaxRedInCNDueToTill = real(s.MaxRedInCNDueToTill.get());
    m_RainToRemoveRough = real(s.RainToRemoveRough.get());
    m_USLE_K = real(s.USLE_K.get());
    m_USLE_P = real(s.USLE_P.get());
    m_FieldSlope = real(s.FieldSlope.get());
    m_SlopeLength = real(s.SlopeLength.get());
    m_RillRatio = real(s.RillRatio.get());
    m_SoilCrack = CreateBooleanMenuTreeObject(this, s.SoilCrack.get());
    m_SoilCrack->SetImageIndex(2);
    m_MaxInfiltIntoCracks = real(s.MaxInfiltIntoCracks.get());
    m_SedDelivRatio = real(s.SedDelivRatio.get());
    m_OrganicCarbon = real(s.OrganicCarbon.get());
    m_CarbonNitrogenRatio = real(s.CarbonNitrogenRatio.get());
    m_NitrateMineralisationCoefficient = real(s.NitrateMineralisationCoefficient.get());

    m_HorizonCount->SetValue(3);
    ResizeLayers();
    for (TLayers* derived : {m_PAWC.get(), m_MaxDailyDrainVolume.get()}) {
        derived->SetReadOnly(true);
        derived->SetConnectable(false);
    }
    m_SedDelivRatio->SetDefaultValue(0.1);
    m_SoilCrack->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 2;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TSoilDataTemplate::~TSoilDataTemplate() = default;

std::vector<TSoilDataTemplate::TLayers*> TSoilDataTemplate::LayerNodes() const
{
    return {m_LayerDepth.get(),         m_InSituAirDryMoist.get(),
            m_WiltingPoint.get(),       m_FieldCapacity.get(),
            m_SatWaterCont.get(),       m_BulkDensity.get(),
            m_MaxDailyDrainRate.get(),  m_PAWC.get(),
            m_MaxDailyDrainVolume.get()};
}

void TSoilDataTemplate::ResizeLayers()
{
    const int n = std::max(0, m_HorizonCount->GetValue());
    for (TLayers* node : LayerNodes())
        if (node->GetCount() != n)
            node->SetCount(n);
}

bool TSoilDataTemplate::CalculateDerivedLayerValues()
{
    const int n = std::max(0, m_HorizonCount->GetValue());
    for (TLayers* node : {m_PAWC.get(), m_MaxDailyDrainVolume.get()})
        if (node->GetCount() != n)
            node->SetCount(n);
    for (TLayers* source :
         {m_LayerDepth.get(), m_FieldCapacity.get(), m_WiltingPoint.get(), m_SatWaterCont.get()})
        if (source->GetCount() < n)
            return false;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const double thickness =
            i == 0 ? m_LayerDepth->GetValue(0) : m_LayerDepth->GetValue(i) - m_LayerDepth->GetValue(i - 1);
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
    m_PAWC->SetComments(QStringLiteral(" (Total = ") + QString::number(std::llround(total)) +
                        QStringLiteral("mm)"));
    return true;
}

bool TSoilDataTemplate::FillFromSoilRecord(const TSoilImportRecord& record, const QString& sourcePath)
{
    try {
        const QString name = record.GetLayerText(QStringLiteral("Name"), 0);
        int n = record.LayerCount();
        if (n < kMinSoilLayers) {
            ShowErrorMessage(QStringLiteral("The soil ") + name + QStringLiteral(" cannot be imported. ") +
                             LayerCountMessage(n));
            return false;
        }
        if (n > kMaxSoilLayers) {
            ShowWarning(QStringLiteral("The soil ") + name + QStringLiteral(" has ") + QString::number(n) +
                        QStringLiteral(" layers; only the first 10 layers have been imported."));
            n = kMaxSoilLayers;
        }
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
        for (auto [label, column] : lines)
            description += QString::fromLatin1(label) + record.GetLayerText(QString::fromLatin1(column), 0) +
                           QStringLiteral("\r\n");
        SetComments(description);
        m_HorizonCount->SetValue(n);
        for (TLayers* node : LayerNodes())
            node->SetCount(n);
        struct Column
        {
            TLayers* node;
            const char* column;
            double factor;
        };
        const Column columns[] = {{m_InSituAirDryMoist.get(), "AirDry (mm/mm)", 100},
                                  {m_WiltingPoint.get(), "LL15 (mm/mm)", 100},
                                  {m_FieldCapacity.get(), "DUL (mm/mm)", 100},
                                  {m_SatWaterCont.get(), "SAT (mm/mm)", 100},
                                  {m_BulkDensity.get(), "BD (g/cc)", 1}};
        double depth = 0;
        for (int i = 0; i < n; ++i) {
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
        const std::tuple<TReal*, const char*, bool> wide[] = {
            {m_Stage2SoilEvap_Cona.get(), "SummerCona", true},
            {m_Stage1SoilEvap_U.get(), "SummerU", true},
            {m_RunoffCurveNumber.get(), "Cn2Bare", false},
            {m_RedInCNAtFullCover.get(), "CnRed", false}};
        for (auto [node, column, lineBreak] : wide) {
            node->SetValue(record.GetLayerValue(QString::fromLatin1(column), 0));
            node->SetComments(QStringLiteral("Extracted from ") + quote + QString::fromLatin1(column) +
                              quote + QStringLiteral(" field") +
                              (lineBreak ? QStringLiteral("\r\n") : QString()));
        }
        m_MaxInfiltIntoCracks->SetValue(0);
        if (!CalculateDerivedLayerValues())
            return false;
        UpdateParameterLists();
        SetModified(true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TSoilDataTemplate::OnParameterChange()
{
    try {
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

void TSoilDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    const std::vector<TCustomFormatTreeObject*> checked = {m_HorizonCount.get(),
                                                           m_SoilCaptions.get(),
                                                           m_LayerDepth.get(),
                                                           m_InSituAirDryMoist.get(),
                                                           m_WiltingPoint.get(),
                                                           m_FieldCapacity.get(),
                                                           m_SatWaterCont.get(),
                                                           m_MaxDailyDrainRate.get(),
                                                           m_Stage2SoilEvap_Cona.get(),
                                                           m_Stage1SoilEvap_U.get(),
                                                           m_RunoffCurveNumber.get(),
                                                           m_RedInCNAtFullCover.get(),
                                                           m_MaxRedInCNDueToTill.get(),
                                                           m_RainToRemoveRough.get(),
                                                           m_USLE_K.get(),
                                                           m_USLE_P.get(),
                                                           m_FieldSlope.get(),
                                                           m_SlopeLength.get(),
                                                           m_RillRatio.get(),
                                                           m_BulkDensity.get(),
                                                           m_SoilCrack.get()};
    for (TCustomFormatTreeObject* node : checked)
        CheckParameter(node);
    const int n = m_HorizonCount->GetValue();
    if (n <= 0)
        m_noDataList.append(QStringLiteral("ERROR!!!: Number of Horizons must be greater than 0!"));
    const int depths = m_LayerDepth->GetCount();
    if (depths < kMinSoilLayers || depths > kMaxSoilLayers)
        m_noDataList.append(QStringLiteral("ERROR!!!: ") + LayerCountMessage(depths));
    else if (n > kMaxSoilLayers)
        m_noDataList.append(QStringLiteral("ERROR!!!: ") + LayerCountMessage(n));
    const int layers =
        std::min({n, m_LayerDepth->GetCount(), m_InSituAirDryMoist->GetCount(), m_WiltingPoint->GetCount(),
                  m_FieldCapacity->GetCount(), m_SatWaterCont->GetCount()});
    const qsizetype listed = m_noDataList.size();
    for (int i = 0; i + 1 < std::min(n, m_LayerDepth->GetCount()); ++i)
        if (static_cast<float>(m_LayerDepth->GetValue(i)) > static_cast<float>(m_LayerDepth->GetValue(i + 1)))
            m_noDataList.append(QStringLiteral("ERROR!!!: Depth in Layer ") + QString::number(i + 1) +
                                QStringLiteral(" must be not be greater than depth in Layer ") +
                                QString::number(i + 2) + QStringLiteral("!"));
    {
        std::vector<double> depths;
        for (int i = 0; i < std::min(n, m_LayerDepth->GetCount()); ++i)
            depths.push_back(m_LayerDepth->GetValue(i));
        const QString problem = LayerDepthProblem(depths, *m_LayerDepth);
        // Depths that decrease are already listed above in their own words.
        if (!problem.isEmpty() && m_noDataList.size() == listed)
            m_noDataList.append(QStringLiteral("ERROR!!!: ") + problem);
    }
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
    if (m_SoilCrack->GetState())
        CheckParameter(m_MaxInfiltIntoCracks.get());
    CheckParameter(m_SedDelivRatio.get());
}

void TSoilDataTemplate::UpdateParameterVisibility()
{
    auto show = [](TCustomFormatTreeObject* node, bool visible) {
        node->SetVisible(visible);
        node->UpdateVisibility();
    };
    show(m_MaxInfiltIntoCracks.get(), m_SoilCrack->GetState());
    show(m_OrganicCarbon.get(), g_showExtended);
    show(m_CarbonNitrogenRatio.get(), g_showExtended);
    show(m_NitrateMineralisationCoefficient.get(), g_showExtended);
}

bool TSoilDataTemplate::LoadXMLTemplate(const QString& path)
{
    // A template file, or a soil-database workbook to import from.
    const QString lower = path.toLower();
    if (!lower.contains(QLatin1String(".soil")))
        return lower.contains(QLatin1String(".xls")) && ImportSoilWorkbook(path);
    const bool result = TCustomDataTemplate::LoadXMLTemplate(path);
    const int layerCount = m_LayerDepth->GetCount();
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
    const bool countOk = layerCount >= kMinSoilLayers && layerCount <= kMaxSoilLayers && n == layerCount;
    if (result && !countOk)
        ShowErrorMessage(
            QStringLiteral("The soil file ") + ExpandPath(path) + QStringLiteral(" cannot be used. ") +
            LayerCountMessage(layerCount < kMinSoilLayers ? layerCount : std::max(n, layerCount)));
    CalculateDerivedLayerValues();
    UpdateParameterVisibility();
    UpdateParameterLists();
    SetModified(false);
    return result && countOk;
}

bool TSoilDataTemplate::ImportSoilWorkbook(const QString& path)
{
    try {
        KESTRAImporter importer(path);
        if (!importer.Run() || importer.GetRecords().empty())
            return false;
        const auto& records = importer.GetRecords();
        std::size_t chosen = 0;
        if (records.size() > 1) {
            QStringList names;
            for (const auto& record : records)
                names << record->GetName();
            const std::optional<int> choice = TemplatePrompt().ChooseSoilRecord(names);
            if (!choice || *choice < 0 || *choice >= static_cast<int>(records.size()))
                return false;
            chosen = static_cast<std::size_t>(*choice);
        }
        return FillFromSoilRecord(records[chosen]->ToSoilImportRecord(), path);
    } catch (...) {
        return false;
    }
}

bool TSoilDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    try {
        const int n = GetIntegerValue(m_HorizonCount.get(), o);
        if (n < kMinSoilLayers || n > kMaxSoilLayers) {
            inputs.AddWarning(LayerCountMessage(n).toStdString());
            return false;
        }
        inputs.LayerCount = n;
        auto layers = [&](TLayerInput& field, const TLayers* node) {
            std::vector<double> values = GetLayerValues(node, o);
            if (static_cast<int>(values.size()) < n)
                throw std::runtime_error("a soil layer has no value");
            field.Set(values.data(), n);
        };
        // A changed or varied depth is checked as the template's own are.
        const std::vector<double> depths = GetLayerValues(m_LayerDepth.get(), o);
        const QString depthProblem = LayerDepthProblem(
            std::vector<double>(depths.begin(), depths.begin() + std::min<std::ptrdiff_t>(n, std::ssize(depths))),
            *m_LayerDepth);
        if (!depthProblem.isEmpty()) {
            inputs.AddWarning(depthProblem.toStdString());
            return false;
        }
        layers(inputs.LayerDepth, m_LayerDepth.get());
        layers(inputs.InSituAirDryMoist, m_InSituAirDryMoist.get());
        layers(inputs.WiltingPoint, m_WiltingPoint.get());
        layers(inputs.FieldCapacity, m_FieldCapacity.get());
        layers(inputs.SatWaterCont, m_SatWaterCont.get());
        layers(inputs.BulkDensity, m_BulkDensity.get());
        layers(inputs.MaxDailyDrainRate, m_MaxDailyDrainRate.get());
        inputs.Stage2SoilEvap_Cona = GetDoubleValue(m_Stage2SoilEvap_Cona.get(), o);
        inputs.Stage1SoilEvap_U = GetDoubleValue(m_Stage1SoilEvap_U.get(), o);
        inputs.RunoffCurveNumber = GetDoubleValue(m_RunoffCurveNumber.get(), o);
        inputs.RedInCNAtFullCover = GetDoubleValue(m_RedInCNAtFullCover.get(), o);
        inputs.MaxRedInCNDueToTill = GetDoubleValue(m_MaxRedInCNDueToTill.get(), o);
        inputs.RainToRemoveRough = GetDoubleValue(m_RainToRemoveRough.get(), o);
        inputs.USLE_K = GetDoubleValue(m_USLE_K.get(), o);
        inputs.USLE_P = GetDoubleValue(m_USLE_P.get(), o);
        inputs.FieldSlope = GetDoubleValue(m_FieldSlope.get(), o);
        inputs.SlopeLength = GetDoubleValue(m_SlopeLength.get(), o);
        inputs.RillRatio = GetDoubleValue(m_RillRatio.get(), o);
        inputs.SoilCrack = GetBooleanValue(m_SoilCrack.get(), o);
        inputs.MaxInfiltIntoCracks = GetDoubleValue(m_MaxInfiltIntoCracks.get(), o);
        inputs.SedDelivRatio = GetDoubleValue(m_SedDelivRatio.get(), o);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
