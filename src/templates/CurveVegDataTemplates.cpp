#include "templates/CurveVegDataTemplates.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/FileTreeObject.h"
#include "core/Formats.h"
#include "core/InputDataTreeObject.h"
#include "core/Notifier.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFileInfo>
#include <cmath>

namespace qy {

namespace {

const QString kUndefined = QStringLiteral("undefined");
const QString kFromDataFile = QStringLiteral("From Data-file...");
const QString kRepopulate = QStringLiteral("Repopulate List from Datafile");

void Show(TCustomFormatTreeObject* node, bool visible)
{
    node->SetVisible(visible);
    node->UpdateVisibility();
}

// A factor read as 0 becomes 1 (value and default).
void OneForZero(TOptValueTreeObject<double>* node)
{
    if (node->GetValue() == 0.0) {
        node->SetValue(1.0);
        node->SetDefaultValue(1.0);
    }
}

TVeldranInputModule* Registry(TCurveVegDataTemplate* t)
{
    TVeldranInputModule* reg = t->GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A vegetation template needs the parameter registry");
    return reg;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared behaviour

TCurveVegDataTemplate::TCurveVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TVegetationDataTemplate(project, parent)
{
    m_seriesNameList << kRepopulate;
}

TCurveVegDataTemplate::~TCurveVegDataTemplate() = default;

void TCurveVegDataTemplate::CreateSeries(const QStringList& names)
{
    for (const QString& name : names)
        m_ownSeries.push_back(std::make_unique<TTimeSeriesTreeObject>(nullptr, name));
}

void TCurveVegDataTemplate::CreateFileNode()
{
    m_coverChart = CreateFileTreeObject(this, QStringLiteral("CoverChart"), QStringLiteral("CropCover"));
    m_coverChart->SetVisible(false);
}

SmartPointer<TOptionsMenuTreeObject> TCurveVegDataTemplate::MakeChoice(TCustomToolbox* descriptor,
                                                                       const QStringList* options)
{
    SmartPointer<TOptionsMenuTreeObject> node = CreateOptionsMenuTreeObject(this, descriptor);
    node->SetImageIndex(2);
    if (options) {
        node->SetOptions(options);
        node->SetStored(false);
    }
    return node;
}

void TCurveVegDataTemplate::FinishConstruction(int kindImage)
{
    m_inputOptions->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    SetChangeHandler([this](TCustomFormatTreeObject* item) { OnParameterChange(item); });
    m_kindImageIndex = kindImage;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

bool TCurveVegDataTemplate::FromDataFile() const
{
    return m_inputOptions->GetSelectedIndex() != 0;
}

int TCurveVegDataTemplate::LinkIndex(const TCustomTreeObject* item) const
{
    for (int i = 0; i < GetLinkCount(); ++i)
        if (m_links[static_cast<std::size_t>(i)].get() == item)
            return i;
    return -1;
}

QString TCurveVegDataTemplate::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name.isEmpty() ? QStringLiteral("Unknown Cover Model Template") : m_name;
    return {};
}

void TCurveVegDataTemplate::ConnectToTree(ITreeView* tree)
{
    RefreshDataFileList();
    TVegetationDataTemplate::ConnectToTree(tree);
}

void TCurveVegDataTemplate::RefreshDataFileList()
{
    m_dataFileList.clear();
    m_dataFileList << kUndefined;
    if (TDataContainerTreeObject* folder = m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr)
        for (int i = 0; i < folder->GetChildCount(); ++i)
            if (auto* data = dynamic_cast<TTimeSeriesDataTemplate*>(folder->GetChild(i)))
                if (TCustomDataFileTreeObject* file = data->GetDataFileNode())
                    m_dataFileList << file->GetFileName();
    m_dataFileList << kFromDataFile;
    m_sourceData->SelectStoredText();
}

void TCurveVegDataTemplate::ResolveDataFile()
{
    const QString text = m_sourceData->GetSelectedText();
    if (text == kFromDataFile) {
        // Loading a new data file needs the project's file dialog, which
        // templates do not open: nothing is linked, as after a cancelled dialog.
        m_linkedDataFile = nullptr;
        m_sourceData->SetSelectedIndex(0);
        for (auto& link : m_links)
            link->SetSelectedIndex(0);
        return;
    }
    if (m_linkedDataFile && m_linkedDataFile->GetFileName() == text)
        return;
    m_linkedDataFile = nullptr;
    TDataContainerTreeObject* folder = m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr;
    if (!folder)
        return;
    for (int i = 0; i < folder->GetChildCount(); ++i) {
        auto* data = dynamic_cast<TTimeSeriesDataTemplate*>(folder->GetChild(i));
        if (data && data->GetDataFileNode() &&
            (data->GetFileName() == text || data->GetDataFileNode()->GetFileName() == text)) {
            m_linkedDataFile = data->GetDataFileNode();
            m_sourceData->SelectStoredText();
            return;
        }
    }
}

void TCurveVegDataTemplate::RefreshSeriesList()
{
    m_seriesNameList.clear();
    m_seriesNameList << kUndefined;
    if (!m_linkedDataFile)
        return;
    if (!m_linkedDataFile->IsLoaded()) {
        m_linkedDataFile->EnsureLoaded();
        for (auto& link : m_links)
            link->SetModified(true);
    }
    for (int i = 0; i < m_linkedDataFile->GetSeriesCount(); ++i)
        if (TTimeSeriesTreeObject* s = m_linkedDataFile->GetTimeSeries(i))
            m_seriesNameList << s->GetName();
    for (auto& link : m_links)
        link->SelectStoredText();
}

void TCurveVegDataTemplate::CopyLinkedSeries(TOptionsMenuTreeObject* link)
{
    const int li = LinkIndex(link);
    if (!m_linkedDataFile || li < 0)
        return;
    m_linkedDataFile->EnsureLoaded();
    const QString wanted = link->GetSelectedText();
    for (int i = 0; i < m_linkedDataFile->GetSeriesCount(); ++i) {
        TTimeSeriesTreeObject* source = m_linkedDataFile->GetTimeSeries(i);
        if (!source || source->GetName() != wanted)
            continue;
        TTimeSeriesTreeObject* own = GetOwnSeries(li);
        own->CopyTimeSeries(source);
        if (li == 0 && source->GetFirstDate() != own->GetFirstDate())
            ShowWarning(QStringLiteral("Ouch"));
        return;
    }
}

void TCurveVegDataTemplate::OnParameterChange(TCustomTreeObject* item)
{
    try {
        if (item == m_inputOptions.get()) {
            RefreshDataFileList();
            ResolveDataFile();
            RefreshSeriesList();
        } else if (item == m_sourceData.get()) {
            ResolveDataFile();
            RefreshSeriesList();
            for (auto& link : m_links)
                link->SetSelectedIndex(0);
        } else if (const int li = LinkIndex(item); li >= 0) {
            RefreshDataFileList();
            ResolveDataFile();
            RefreshSeriesList();
            CopyLinkedSeries(m_links[static_cast<std::size_t>(li)].get());
        }
        if (m_sourceData->GetSelectedIndex() <= 0)
            m_sourceData->SetStored(false);
        for (auto& link : m_links)
            if (link->GetSelectedIndex() <= 0)
                link->SetStored(false);
        UpdateParameterVisibility();
        UpdateParameterLists();
        if (m_project) {
            m_project->MarkSimulationsUsingTemplateModified(this);
            m_project->NotifyProjectChanged();
        }
    } catch (const std::exception&) {
        ReportError(UnitName(), ClassName(), QStringLiteral("OnParameterChange"),
                    QStringLiteral("There was a serious error in the function OnParameterChange"));
    }
}

void TCurveVegDataTemplate::CheckSeriesLink(int i)
{
    TOptionsMenuTreeObject* link = GetLink(i);
    const QString line = QStringLiteral("   * ") + link->GetName();
    if (!link->GetStored() || GetOwnSeries(i)->GetValueCount() == 0)
        m_noDataList.append(line);
    else if (link->GetSelectedIndex() <= 0)
        m_noDataList.append(line);
    if (link->AnyDiffersFromDefault()) {
        const QString changed = link->GetChangedParameterText();
        if (!changed.isEmpty())
            m_changedList.append(changed);
    }
}

void TCurveVegDataTemplate::CheckLinks()
{
    RefreshDataFileList();
    CheckParameter(m_sourceData.get());
    if (m_sourceData->GetSelectedIndex() <= 0)
        m_noDataList.append(QStringLiteral("   * ") + m_sourceData->GetName());
    for (int i = 0; i < GetLinkCount(); ++i)
        CheckSeriesLink(i);
    for (auto& link : m_links)
        if (link->GetSelectedIndex() <= 0)
            m_noDataList.append(QStringLiteral("   * ") + link->GetName());
}

void TCurveVegDataTemplate::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TCurveVegDataTemplate*>(source);
    if (!other || typeid(*other) != typeid(*this))
        return;
    TVegetationDataTemplate::Assign(source);
    for (int i = 0; i < GetLinkCount() && i < other->GetLinkCount(); ++i) {
        TTimeSeriesTreeObject* from = other->GetOwnSeries(i);
        if (from && from->GetValueCount() > 0)
            GetOwnSeries(i)->CopyTimeSeries(from);
    }
    m_seriesNameList = other->m_seriesNameList;
    m_dataFileList = other->m_dataFileList;
    UpdateParameterLists();
}

pugi::xml_node TCurveVegDataTemplate::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = TVegetationDataTemplate::WriteToXML(document, parent);
    if (element == parent)
        return parent;
    pugi::xml_node model = AddElement(document, element, QStringLiteral("ModelType"));
    WriteXMLAttribute(model, QStringLiteral("index"), QString::number(ModelIndex()));
    return element;
}

void TCurveVegDataTemplate::WriteTemplateBody(pugi::xml_document& document, pugi::xml_node element) const
{
    if (!m_seriesNameList.isEmpty())
        SetElementText(AddElement(document, element, QStringLiteral("TimeSeriesList")), JoinCommaText(m_seriesNameList));
    m_coverChart->WriteToXML(document, element);
    for (TCustomFormatTreeObject* node : FileOrder()) {
        node->WriteToXML(document, element);
        const int li = LinkIndex(node);
        if (li < 0)
            continue;
        TTimeSeriesTreeObject* own = GetOwnSeries(li);
        if (own->GetValueCount() == 0)
            continue;
        pugi::xml_node linkElement = element.last_child();
        pugi::xml_node series = AddElement(document, linkElement, QStringLiteral("TimeSeries"));
        WriteXMLAttribute(series, QStringLiteral("Name"), own->GetName());
        SetElementText(series, own->ToText());
    }
}

bool TCurveVegDataTemplate::LoadXMLTemplate(const QString& path)
{
    const QString expanded = ExpandPath(path);
    if (expanded.isEmpty() || !QFileInfo(expanded).isFile()) {
        m_filePresent = false;
        m_notYetSaved = false;
        SetModified(false);
        return false;
    }
    m_filePresent = true;
    m_notYetSaved = false;
    try {
        pugi::xml_document document;
        if (!document.load_file(expanded.toStdString().c_str()))
            return false;
        pugi::xml_node element = document.document_element().child(ToXmlText(GetKey()).c_str());
        SetName(ReadXMLAttribute(element, QStringLiteral("text")));
        SetComments(ReadXMLAttribute(element, QStringLiteral("Comments")));
        SetFileName(GetRelativeFilePath(QString(), QString(), expanded));
        if (!element || !element.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
            return false;
        if (pugi::xml_node list = element.child("TimeSeriesList"))
            m_seriesNameList = SplitCommaText(ElementText(list));
        m_coverChart->ExtractFromXML(document, element);
        TDataDefinitionManager* definitions = m_project ? m_project->GetDataDefinitionManager() : nullptr;
        for (TCustomFormatTreeObject* node : FileOrder()) {
            node->ExtractFromXML(document, element);
            const int li = LinkIndex(node);
            if (li < 0)
                continue;
            const pugi::xml_node series = element.child(ToXmlText(node->GetKey()).c_str()).child("TimeSeries");
            const QString name = ReadXMLAttribute(series, QStringLiteral("Name"));
            if (name.isEmpty())
                continue;
            TTimeSeriesTreeObject* own = GetOwnSeries(li);
            own->SetName(name);
            own->SetShortName(name);
            if (definitions)
                own->SetStorageDefinition(definitions->GetDailyDefinition());
            own->FromText(ElementText(series));
        }
        ReplaceZeroFactors();
        UpdateParameterVisibility();
        SetModified(false);
        UpdateParameterLists();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TCurveVegDataTemplate::BindSeries(TTimeSeriesTreeObject* series, TBoundSeries& bound)
{
    bound.Clear();
    const int n = series ? series->GetValueCount() : 0;
    if (n <= 0)
        return;
    TDateArrayObject* dates = series->GetDates();
    TDataArrayObject* values = series->GetValues();
    if (!dates || !values)
        return;
    bound.FirstDate = std::floor(dates->GetDefaultValue(0));
    bound.Values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double v = values->GetDefaultValue(i);
        bound.Values.push_back(std::isfinite(v) ? v : kEngineMissing);
    }
}

// ---------------------------------------------------------------------------
// Cover template

TCoverVegDataTemplate::TCoverVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCurveVegDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("CoverVegTemplate");
    TVegetationToolboxes& v = Registry(this)->Vegetation;
    CreateSeries({QStringLiteral("Green Biomass"), QStringLiteral("Residue Biomass"), QStringLiteral("Root Biomass")});
    CreateFileNode();
    auto real = [this](TCustomToolbox* d) { return CreateOptValueTreeObject<double>(this, d); };
    auto factor = [&real](TCustomToolbox* d) {
        auto node = real(d);
        node->SetValue(1.0);
        return node;
    };
    m_PanPlantDay = CreateOptValueTreeObject<int>(this, v.PanPlantDay.get());
    m_PanPlantDay->SetDefaultValue(1);
    m_SWPropForNoStress = real(v.SWPropForNoStress.get());
    m_SWPropForNoStress->SetValue(0.3);
    m_DaysPlantingToHarvest = real(v.DaysPlantingToHarvest.get());
    m_inputOptions = MakeChoice(v.CoverInputOptions.get(), nullptr);
    m_table = CreateInputDataTreeObject(this, v.CropFactorMatrix.get());
    m_table->GetCaptions() = QStringList{QString(), QStringLiteral("Day,Grn(%),Res(%),roots(mm)")};
    m_sourceData = MakeChoice(v.SourceData.get(), &m_dataFileList);
    m_links.push_back(MakeChoice(v.LinkToGreenCover.get(), &m_seriesNameList));
    m_GreenFactor = factor(v.GreenBioMassToCoverFactor.get());
    m_links.push_back(MakeChoice(v.LinkToResidueCover.get(), &m_seriesNameList));
    m_ResidueFactor = factor(v.ResidueBioMassToCoverFactor.get());
    m_links.push_back(MakeChoice(v.LinkToRootDepth.get(), &m_seriesNameList));
    m_RootFactor = factor(v.RootBioMassToDepthFactor.get());
    m_MaxAllowTotalCover = factor(v.MaxAllowTotalCover.get());
    m_MaxRootDepth = real(v.MaxRootDepth.get());
    m_WaterUseEffic = real(v.WaterUseEffic.get());
    m_PanHarvestIndex = real(v.PanHarvestIndex.get());
    FinishConstruction(28);
}

TCoverVegDataTemplate::~TCoverVegDataTemplate() = default;

std::vector<TCustomFormatTreeObject*> TCoverVegDataTemplate::FileOrder() const
{
    return {m_PanPlantDay.get(),   m_SWPropForNoStress.get(), m_DaysPlantingToHarvest.get(),
            m_inputOptions.get(),  m_table.get(),             m_sourceData.get(),
            GetLink(0),            m_GreenFactor.get(),       GetLink(1),
            m_ResidueFactor.get(), GetLink(2),                m_RootFactor.get(),
            m_MaxAllowTotalCover.get(), m_MaxRootDepth.get(), m_WaterUseEffic.get(),
            m_PanHarvestIndex.get()};
}

void TCoverVegDataTemplate::ReplaceZeroFactors()
{
    if (m_SWPropForNoStress->GetValue() == 0.0) {
        m_SWPropForNoStress->SetValue(0.3);
        m_SWPropForNoStress->SetDefaultValue(0.3);
    }
    OneForZero(m_GreenFactor.get());
    OneForZero(m_ResidueFactor.get());
    OneForZero(m_RootFactor.get());
}

void TCoverVegDataTemplate::UpdateParameterVisibility()
{
    const bool series = FromDataFile();
    Show(m_table.get(), !series);
    Show(m_sourceData.get(), series);
    for (auto& link : m_links)
        Show(link.get(), series);
    Show(m_MaxRootDepth.get(), series);
    for (TCustomFormatTreeObject* n :
         {m_GreenFactor.get(), m_ResidueFactor.get(), m_RootFactor.get(), m_MaxAllowTotalCover.get()})
        Show(n, true);
}

void TCoverVegDataTemplate::UpdateParameterLists()
{
    TCurveVegDataTemplate::UpdateParameterLists();
    CheckParameter(m_PanPlantDay.get());
    CheckParameter(m_SWPropForNoStress.get());
    CheckParameter(m_DaysPlantingToHarvest.get());
    if (FromDataFile()) {
        CheckLinks();
        for (TCustomFormatTreeObject* n : {m_GreenFactor.get(), m_ResidueFactor.get(), m_RootFactor.get(),
                                           m_MaxAllowTotalCover.get(), m_MaxRootDepth.get()})
            CheckParameter(n);
    } else {
        CheckParameter(m_table.get());
    }
    CheckParameter(m_WaterUseEffic.get());
    CheckParameter(m_PanHarvestIndex.get());
}

bool TCoverVegDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    try {
        TCropInputs* veg = inputs.GetVegetation(index, TVegetationModel::Cover, m_name.toStdString());
        if (!veg)
            return false; // no such option, or one of another model: the binding fails
        veg->CropName = m_name.toStdString();
        veg->PanPlantDay = GetOptIntValue(m_PanPlantDay.get(), o);
        veg->SWPropForNoStress = GetDoubleValue(m_SWPropForNoStress.get(), o);
        veg->DaysFromPlaningToHarvest = static_cast<int>(std::trunc(GetDoubleValue(m_DaysPlantingToHarvest.get(), o)));
        veg->WaterUseEffic = GetDoubleValue(m_WaterUseEffic.get(), o);
        veg->PanHarvestIndex = GetDoubleValue(m_PanHarvestIndex.get(), o);
        veg->ResidueCoverCurve.Clear();
        veg->GreenCoverCurve.Clear();
        veg->RootDepthCurve.Clear();
        veg->CoverInputOptions = m_inputOptions->GetSelectedIndex();
        if (veg->CoverInputOptions != 0) {
            BindSeries(GetOwnSeries(0), veg->GreenBiomassSeries);
            BindSeries(GetOwnSeries(1), veg->ResidueBiomassSeries);
            BindSeries(GetOwnSeries(2), veg->RootBiomassSeries);
            veg->MaxRootDepthInput = static_cast<int>(std::trunc(GetDoubleValue(m_MaxRootDepth.get(), o)));
        } else {
            for (int i = 0; i < m_table->GetCount(); ++i) {
                const double day = m_table->GetX(i);
                if (day == 0.0)
                    continue;
                veg->ResidueCoverCurve.AddPair(day, m_table->GetZ(i));
                veg->GreenCoverCurve.AddPair(day, m_table->GetY(i));
                veg->RootDepthCurve.AddPair(day, m_table->GetW(i));
            }
            veg->GreenBiomassSeries.Clear();
            veg->ResidueBiomassSeries.Clear();
            veg->RootBiomassSeries.Clear();
        }
        veg->GreenBioMassToCoverFactor = GetDoubleValue(m_GreenFactor.get(), o);
        veg->ResidueBioMassToCoverFactor = GetDoubleValue(m_ResidueFactor.get(), o);
        veg->RootBioMassToDepthFactor = GetDoubleValue(m_RootFactor.get(), o);
        veg->MaxAllowTotalCover = GetDoubleValue(m_MaxAllowTotalCover.get(), o);
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Crop-factor template

TCropFactorVegDataTemplate::TCropFactorVegDataTemplate(ITemplateProject* project,
                                                       TCustomContainerTreeObject* parent)
    : TCurveVegDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("CropFactorVegDataTemplate");
    TVegetationToolboxes& v = Registry(this)->Vegetation;
    CreateSeries({QStringLiteral("Crop Factors"), QStringLiteral("Root Biomass")});
    CreateFileNode();
    auto factor = [this](TCustomToolbox* d) {
        auto node = CreateOptValueTreeObject<double>(this, d);
        node->SetValue(1.0);
        return node;
    };
    m_inputOptions = MakeChoice(v.CropFactorInputOptions.get(), nullptr);
    m_table = CreateInputDataTreeObject(this, v.UseDefinedCropFactors.get());
    m_table->GetCaptions() = QStringList{QString(), QStringLiteral("Day,CropFactor,roots(mm)")};
    m_sourceData = MakeChoice(v.SourceData.get(), &m_dataFileList);
    m_links.push_back(MakeChoice(v.LinkToCropFactors.get(), &m_seriesNameList));
    m_ConversionFactor = factor(v.CropFactorConversionFactor.get());
    m_links.push_back(MakeChoice(v.LinkToRootDepth.get(), &m_seriesNameList));
    m_RootFactor = factor(v.RootBioMassToDepthFactor.get());
    FinishConstruction(6);
}

TCropFactorVegDataTemplate::~TCropFactorVegDataTemplate() = default;

std::vector<TCustomFormatTreeObject*> TCropFactorVegDataTemplate::FileOrder() const
{
    return {m_inputOptions.get(),     m_table.get(), m_sourceData.get(), GetLink(0),
            m_ConversionFactor.get(), GetLink(1),    m_RootFactor.get()};
}

void TCropFactorVegDataTemplate::ReplaceZeroFactors()
{
    OneForZero(m_ConversionFactor.get());
    OneForZero(m_RootFactor.get());
}

void TCropFactorVegDataTemplate::UpdateParameterVisibility()
{
    const bool series = FromDataFile();
    Show(m_table.get(), !series);
    Show(m_sourceData.get(), series);
    for (auto& link : m_links)
        Show(link.get(), series);
    Show(m_ConversionFactor.get(), true);
    Show(m_RootFactor.get(), true);
}

void TCropFactorVegDataTemplate::UpdateParameterLists()
{
    TCurveVegDataTemplate::UpdateParameterLists();
    if (!FromDataFile()) {
        CheckParameter(m_table.get());
        return;
    }
    CheckLinks();
    CheckParameter(m_ConversionFactor.get());
    CheckParameter(m_RootFactor.get());
}

bool TCropFactorVegDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    try {
        TCropInputs* veg = inputs.GetVegetation(index, TVegetationModel::CropFactor, m_name.toStdString());
        if (!veg)
            return false; // no such option, or one of another model: the binding fails
        veg->CropName = m_name.toStdString();
        veg->CropFactorCurve.Clear();
        veg->RootDepthCurve.Clear();
        veg->CropFactorInputOptions = m_inputOptions->GetSelectedIndex();
        if (veg->CropFactorInputOptions != 0) {
            BindSeries(GetOwnSeries(0), veg->CropFactorSeries);
            BindSeries(GetOwnSeries(1), veg->RootBiomassSeries);
        } else {
            for (int i = 0; i < m_table->GetCount(); ++i) {
                const double day = m_table->GetX(i);
                if (day == 0.0)
                    continue;
                veg->CropFactorCurve.AddPair(day, m_table->GetY(i));
                veg->RootDepthCurve.AddPair(day, m_table->GetZ(i));
            }
            veg->CropFactorSeries.Clear();
            veg->RootBiomassSeries.Clear();
        }
        veg->CropFactorConversionFactor = GetDoubleValue(m_ConversionFactor.get(), o);
        veg->RootBioMassToDepthFactor = GetDoubleValue(m_RootFactor.get(), o);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace qy
