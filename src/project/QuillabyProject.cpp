#include "QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "data/DataFileTreeObject.h"
#include "project/ElementKeeperTreeObject.h"
#include "project/QuillabyProjectTexts.h"
#include "project/SimulationFolderTreeObject.h"
#include "registry/ParameterRegistry.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplate.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/ModelSetupDataTemplate.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/SolutesDataTemplate.h"
#include "templates/TillageDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <algorithm>
#include <span>

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace qy {

using project_texts::kAddTemplateMessage;
using project_texts::kClass;
using project_texts::kUnit;

namespace {
struct TFolderSpec
{
    const char* key;
    const char* caption;
    const char* category; // null: none
    int image;            // -1: the default
    const char* extension;
    const char* filter;
};

const TFolderSpec kFolders[kProjectFolderCount] = {
    {"ClimateData", "Climate Data", nullptr, 3, nullptr, nullptr},
    {"ImportedData", "Imported Data", nullptr, 3, nullptr, nullptr},
    {"Maps", "Maps", "Map", 3, ".tee", "Map Files (*.tee)|*.tee|All Files(*.*)|*.*"},
    {"SoilTemplates", "Soil Templates", "Soil", 5, ".soil",
     "Soil templates (*.soil)|*.soil|Soil (ASCII) templates (*.prm)|*.prm|All Files (*.*)|*.*"},
    {"CropTemplates", "Crop Templates", "Vegetation", 5, ".vege",
     "Vegetation templates (*.vege)|*.vege|Vegetation (ASCII) templates (*.lai, *pan)|*.lai; "
     "*.pan|Vegetation templates - LAI Model(*.lai)|*.lai|Vegetation templates - Pan "
     "Model(*.pan)|*.pan|All Files (*.*)|*.*"},
    {"PesticideTemplates", "Pesticide Templates", "Pesticide", 5, ".pest",
     "Pesticide templates (*.pest)|*.pest|Pesticide (ASCII) templates (*.pes)|*.pes|All Files (*.*)|*.*"},
    {"PhosphorusTemplates", "Phosphorus Templates", "Phosphorus", 5, ".phos",
     "Phosphorus templates (*.phos)|*.phos|All Files (*.*)|*.*"},
    {"NitratesTemplates", "Nitrates Templates", "Nitrate", 5, ".nitr",
     "Nitrates templates (*.nitr)|*.nitr|All Files (*.*)|*.*"},
    {"SolutesTemplates", "Solutes Templates", "Solutes", 5, ".solt",
     "Solutes templates (*.solt)|*.solt|All Files (*.*)|*.*"},
    {"ModelOptions", "Model Options", "Model Options", 5, ".mopt",
     "Model options(*.mopt)|*.mopt|All Files (*.*)|*.*"},
    {"RingTankTemplates", "Ringtank Templates", "Ring tanks", 5, ".rtk",
     "Ring tank templates(*.rtk)|*.rtk|All Files (*.*)|*.*"},
    {"ClimateChangeScenario", "Climate Change Scenario", "Climate-change scenarios", 5, ".ccs",
     "Climate-change scenarios(*.cct)|*.cct|All Files (*.*)|*.*"},
    {"TillageTemplates", "Tillage Templates", "Tillage", 5, ".till",
     "Tillage templates (*.till)|*.till|All Files (*.*)|*.*"},
    {"IrrigationTemplates", "Irrigation Templates", "Irrigation", -1, ".irri",
     "Irrigation templates (*.irri)|*.irri|All Files (*.*)|*.*"},
    {"Simulations", "Simulations", "Simulation", -1, nullptr, nullptr},
    {"SensitivityAnalyses", "Sensitivity Analyses", "Sensitivity Analysis", -1, nullptr, nullptr},
    {"BatchConfigurations", "Batch Configurations", "Batch Configurations", 5, nullptr, nullptr},
};

// The last sensitivity set-up while the sensitivity subsystem is not part of
// the program: the element is kept as read and written back unchanged.
class TKeptSensitivitySetup : public ISensitivitySetupRecord
{
public:
    void WriteToXML(pugi::xml_document&, pugi::xml_node projectElement) override
    {
        if (m_copy.first_child())
            projectElement.append_copy(m_copy.first_child());
        else
            projectElement.append_child("LastSensitivityAnalysisSetupConfig");
    }
    void ReadFromXML(pugi::xml_document&, pugi::xml_node projectElement) override
    {
        m_copy.reset();
        if (pugi::xml_node e = projectElement.child("LastSensitivityAnalysisSetupConfig"))
            m_copy.append_copy(e);
    }

private:
    pugi::xml_document m_copy;
};

int IntegerAttribute(const pugi::xml_node& element, const char* name)
{
    return ParseInteger(ReadXMLAttribute(element, QString::fromLatin1(name))).value_or(0);
}

int ElementCount(const pugi::xml_node& element)
{
    int n = 0;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            ++n;
    return n;
}
} // namespace

int VegetationModelNumber(const QString& expandedPath, const pugi::xml_node& element)
{
    if (!expandedPath.isEmpty()) {
        const QString native = NativeFilePath(expandedPath);
        if (!QFileInfo(native).isFile())
            return 0;
        pugi::xml_document document;
        if (!document.load_file(native.toStdString().c_str()))
            return 0;
        const pugi::xml_node vegetation = document.document_element().child("VegetationType");
        const pugi::xml_node modelType = vegetation.child("ModelType");
        if (modelType && modelType.attribute("index"))
            return IntegerAttribute(modelType, "index");
        if (!ReadXMLAttribute(vegetation.child("CropFactorMatrix"), QStringLiteral("Count")).isEmpty())
            return 1;
        if (!ReadXMLAttribute(vegetation.child("UseDefinedCropFactors"), QStringLiteral("Count")).isEmpty())
            return 2;
        return 0;
    }
    if (element && ElementCount(element) == 1) {
        const std::optional<long long> index =
            ParseInteger(ReadXMLAttribute(element.child("ModelType"), QStringLiteral("index")));
        return index ? static_cast<int>(*index) : 0;
    }
    return 0;
}

TQuillabyProject::TQuillabyProject(IProjectServices* services) : TCustomProjectTreeObject(services)
{
    CreateParameters();
    if (SensitivitySetupRecordCreator())
        m_lastSetup = SensitivitySetupRecordCreator()();
    if (!m_lastSetup)
        m_lastSetup = std::make_unique<TKeptSensitivitySetup>();
    m_folderWideEdit = false;
    m_verificationState = 0;
}

TQuillabyProject::~TQuillabyProject()
{
    m_lastSetup.reset();
    // Nobody reads the views of the active simulations while the project
    // goes; emptied first, a leaving simulation need not be looked for there.
    m_simulations.ClearActive();
    for (TDataContainerTreeObject*& folder : m_folders) {
        delete folder;
        folder = nullptr;
    }
}

void TQuillabyProject::ReportFactoryError(const QString& function, const QString& message)
{
    m_entryLost = true;
    ReportError(kUnit, kClass, function, message);
}

void TQuillabyProject::CreateParameters()
{
    for (int i = 0; i < kProjectFolderCount; ++i) {
        const TFolderSpec& spec = kFolders[i];
        TDataContainerTreeObject* folder = CreateDataContainerTreeObject(
            this, QString::fromLatin1(spec.caption), QString::fromLatin1(spec.key));
        m_folders[static_cast<std::size_t>(i)] = folder;
        if (!folder)
            continue;
        if (spec.image >= 0)
            folder->SetImageIndex(spec.image);
        if (spec.filter)
            folder->SetFileFilter(QString::fromLatin1(spec.filter));
        if (spec.extension)
            folder->SetDefaultExtension(QString::fromLatin1(spec.extension));
        if (spec.category)
            folder->SetCategoryName(QString::fromLatin1(spec.category));
        const auto kind = static_cast<TProjectFolder>(i);
        if (kind == TProjectFolder::Maps) {
            folder->OnCreateObject = [this](TDataContainerTreeObject* f) { return AddMapObject(f); };
        } else if (kind == TProjectFolder::CropTemplates) {
            folder->OnCreateFileObject = [this](TDataContainerTreeObject* f, const QString& path,
                                                pugi::xml_node element) {
                return AddTemplateObject(f, path, element);
            };
        } else {
            folder->OnCreateObject = [this](TDataContainerTreeObject* f) { return AddTemplateObject(f); };
            if (kind == TProjectFolder::Simulations)
                folder->OnCreateFolderObject = [this](TDataContainerTreeObject* f) {
                    return AddSimulationFolderObject(f);
                };
        }
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddTemplateObject(TDataContainerTreeObject* folder)
{
    try {
        if (!folder)
            return nullptr;
        if (folder == GetRingTankTemplatesFolder() || folder == GetClimateChangeScenarioFolder())
            return nullptr;
        if (folder == GetSensitivityAnalysesFolder()) {
            if (SensitivityAnalysisCreator())
                return m_services && m_services->HasSensitivityManager()
                           ? SensitivityAnalysisCreator()(folder)
                           : nullptr;
            return new TElementKeeperTreeObject(folder);
        }
        if (folder == GetBatchConfigurationsFolder()) {
            if (BatchConfigurationCreator())
                return BatchConfigurationCreator()(folder, GetParameterDescriptors(), -1);
            return new TElementKeeperTreeObject(folder);
        }
        if (folder == GetClimateDataFolder() || folder == GetImportedDataFolder())
            return new TTimeSeriesDataTemplate(this, folder);
        if (folder == GetSoilTemplatesFolder())
            return new TSoilDataTemplate(this, folder);
        if (folder == GetTillageTemplatesFolder())
            return new TTillageDataTemplate(this, folder);
        if (folder == GetIrrigationTemplatesFolder())
            return new TIrrigationDataTemplate(this, folder);
        if (folder == GetPesticideTemplatesFolder())
            return new TPesticideDataTemplate(this, folder);
        if (folder == GetPhosphorusTemplatesFolder())
            return new TPhosphorusDataTemplate(this, folder);
        if (folder == GetNitratesTemplatesFolder())
            return new TNitrateDataTemplate(this, folder);
        if (folder == GetSolutesTemplatesFolder())
            return new TSolutesDataTemplate(this, folder);
        if (folder == GetModelOptionsFolder())
            return new TModelSetupDataTemplate(this, folder);
        if (folder == GetSimulationsFolder())
            return AddSimulationTo(folder);
        // The kinds whose templates are not part of the program yet.
        return new TElementKeeperTreeObject(folder);
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddTemplateObject(TDataContainerTreeObject* folder,
                                                                const QString& path, pugi::xml_node element)
{
    try {
        if (!folder)
            return nullptr;
        const QString expanded =
            path.isEmpty() ? QString()
                           : GetAbsoluteFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(), path);
        const int model = VegetationModelNumber(expanded, element);
        if (model == 0)
            return new TLAIVegDataTemplate(this, folder);
        if (model == 1)
            return new TCoverVegDataTemplate(this, folder);
        if (model == 2)
            return new TCropFactorVegDataTemplate(this, folder);
        return nullptr;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TSimulationObject* TQuillabyProject::AddSimulationTo(TCustomContainerTreeObject* container)
{
    try {
        if (!container)
            return nullptr;
        auto* simulation = new TSimulationObject(this, container);
        simulation->SetID(GetSimulationListNumber(simulation));
        return simulation;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddSimulationFolderObject(TCustomContainerTreeObject* folder)
{
    try {
        if (!folder)
            return nullptr;
        return new TSimulationFolderTreeObject(this, folder);
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddSimulationFolderObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddMapObject(TDataContainerTreeObject* folder)
{
    try {
        if (!folder)
            return nullptr;
        return new TMapTreeObject(folder, QString(), QStringLiteral("Map"), QStringLiteral("Map"));
    } catch (...) {
        ReportFactoryError(
            QStringLiteral("AddMapObject"),
            QStringLiteral("There was an error adding a map object to the project while extracting "
                           "XML information. \nThis error has occurred in the Quillaby project "
                           "module."));
        return nullptr;
    }
}

TCustomContainerTreeObject* TQuillabyProject::GetBatchConfiguration(int index) const
{
    TDataContainerTreeObject* folder = GetBatchConfigurationsFolder();
    if (!folder)
        return nullptr;
    auto* child = dynamic_cast<TCustomContainerTreeObject*>(folder->GetChild(index));
    if (!child || dynamic_cast<TElementKeeperTreeObject*>(child))
        return nullptr;
    return child;
}

TCustomContainerTreeObject* TQuillabyProject::CreateBatchConfiguration(int code)
{
    // The batch subsystem's creator applies the preset of the code.
    try {
        if (!BatchConfigurationCreator() || !GetBatchConfigurationsFolder())
            return nullptr;
        return BatchConfigurationCreator()(GetBatchConfigurationsFolder(), GetParameterDescriptors(), code);
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TVeldranInputModule* TQuillabyProject::GetParameterDescriptors()
{
    return m_services ? m_services->GetInputModule() : nullptr;
}

TFileManager* TQuillabyProject::GetFileManager()
{
    return m_services ? m_services->GetFileManager() : nullptr;
}

TDataDefinitionManager* TQuillabyProject::GetDataDefinitionManager()
{
    return m_services ? m_services->GetDataDefinitionManager() : nullptr;
}

void TQuillabyProject::NotifyProjectChanged()
{
    if (m_folderWideEdit || m_notifying)
        return;
    m_notifying = true;
    try {
        FireChangeAndUpdateVisibility();
    } catch (...) {
        m_notifying = false;
        throw;
    }
    m_notifying = false;
    if (m_services)
        m_services->UpdateOutput();
}

TDataContainerTreeObject* TQuillabyProject::GetTemplateFolder(int typeIndex)
{
    auto inRun = [typeIndex](int first) { return typeIndex >= first && typeIndex < first + kOptionsPerKind; };
    if (typeIndex == kSlotStation)
        return GetClimateDataFolder();
    if (typeIndex == kSlotSoil)
        return GetSoilTemplatesFolder();
    if (inRun(kSlotFirstVegetation))
        return GetCropTemplatesFolder();
    if (inRun(kSlotFirstTillage))
        return GetTillageTemplatesFolder();
    if (typeIndex == kSlotIrrigation)
        return GetIrrigationTemplatesFolder();
    if (inRun(kSlotFirstPesticide))
        return GetPesticideTemplatesFolder();
    if (typeIndex == kSlotPhosphorus)
        return GetPhosphorusTemplatesFolder();
    if (typeIndex == kSlotNitrate)
        return GetNitratesTemplatesFolder();
    if (typeIndex == kSlotSolutes)
        return GetSolutesTemplatesFolder();
    if (typeIndex == kSlotModelOptions)
        return GetModelOptionsFolder();
    if (inRun(kSlotFirstAttachedFile))
        return GetImportedDataFolder();
    return nullptr;
}

// ---- Simulation lists (TProjectSimulationList) -------------------------------------------------

void TQuillabyProject::AddSimulation(TSimulationObject* simulation)
{
    m_simulations.Add(simulation);
}

void TQuillabyProject::RemoveSimulation(TSimulationObject* simulation)
{
    m_simulations.Remove(simulation);
}

int TQuillabyProject::GetSimulationListNumber(const TSimulationObject* simulation) const
{
    return m_simulations.GetListNumber(simulation);
}

TSimulationObject* TQuillabyProject::GetSimulation(int index) const
{
    return m_simulations.GetSimulation(index);
}

void TQuillabyProject::RebuildSimulationList()
{
    m_simulations.Rebuild(GetSimulationsFolder());
}

void TQuillabyProject::RebuildActiveSimulationLists()
{
    m_simulations.RebuildActive(GetSimulationsFolder());
}

TSimulationObject* TQuillabyProject::GetActiveSimulation(int index) const
{
    return m_simulations.GetActive(index);
}

IEngineOutput* TQuillabyProject::GetActiveSimulationOutput(int index) const
{
    TSimulationObject* simulation = GetActiveSimulation(index);
    return simulation ? simulation->GetOutputObject() : nullptr;
}

int TQuillabyProject::GetUnusedSimulationID() const
{
    return m_simulations.GetUnusedID();
}

namespace {
// Calls f for every simulation directly in the folder and directly in the folders directly inside it.
template <class F> void ForTwoLevels(TCustomContainerTreeObject* simulations, F f)
{
    if (!simulations)
        return;
    for (TCustomTreeObject* child : simulations->GetChildList()) {
        if (auto* simulation = dynamic_cast<TSimulationObject*>(child))
            f(simulation);
        else if (auto* folder = dynamic_cast<TCustomContainerTreeObject*>(child))
            for (TCustomTreeObject* inner : folder->GetChildList())
                if (auto* s = dynamic_cast<TSimulationObject*>(inner))
                    f(s);
    }
}
} // namespace

int TQuillabyProject::GetNextSimulationID() const
{
    int largest = 0;
    ForTwoLevels(GetSimulationsFolder(), [&](TSimulationObject* s) {
        largest = std::max(largest, s->TCustomTreeObject::GetIndex());
    });
    return largest + 1;
}

TSimulationObject* TQuillabyProject::GetSimulationByID(int id)
{
    return m_simulations.FindByID(id);
}

bool TQuillabyProject::RepairDuplicateSimulationIDs()
{
    return m_simulations.RepairDuplicateIDs();
}

void TQuillabyProject::MarkSimulationsUsingTemplateModified(TCustomDataTemplate* dataTemplate)
{
    for (TSimulationObject* s : m_simulations.GetAll())
        if (s->IsLinkedToTemplate(dataTemplate))
            s->SetModified(true);
}

void TQuillabyProject::MarkAllSimulationsModified()
{
    ForTwoLevels(GetSimulationsFolder(), [](TSimulationObject* s) { s->SetModified(true); });
    NotifyProjectChanged();
}

void TQuillabyProject::UnlinkTemplateFromSimulations(TCustomDataTemplate* dataTemplate)
{
    for (TSimulationObject* s : std::vector<TSimulationObject*>(m_simulations.GetAll()))
        s->ResetTemplatePointer(dataTemplate);
}

} // namespace qy
