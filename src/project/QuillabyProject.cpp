#include "QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "data/DataFileTreeObject.h"
#include "project/ElementKeeperTreeObject.h"
#include "project/SimulationFolderTreeObject.h"
#include "registry/ParameterRegistry.h"
#include "templates/DataTemplate.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/ModelSetupDataTemplate.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/TillageDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/SolutesDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <algorithm>
#include <unordered_set>
#include <span>

#include <QDir>
#include <QHash>
#include <QFileInfo>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("QuillabyProjectTreeObject");
const QString kClass = QStringLiteral("TQuillabyProject");
const QString kAddTemplateMessage =
    QStringLiteral("There was an error adding a template object to the project while extracting XML "
                   "information. \nThis error has occurred in the Quillaby project module.");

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

// The template folders in the order of their elements in the file; a project
// reads them first, one after the other.
const TProjectFolder kTemplateFolders[] = {
    TProjectFolder::ClimateData,
    TProjectFolder::ImportedData,
    TProjectFolder::Maps,
    TProjectFolder::SoilTemplates,
    TProjectFolder::CropTemplates,
    TProjectFolder::TillageTemplates,
    TProjectFolder::IrrigationTemplates,
    TProjectFolder::PesticideTemplates,
    TProjectFolder::PhosphorusTemplates,
    TProjectFolder::NitratesTemplates,
    TProjectFolder::SolutesTemplates,
    TProjectFolder::ModelOptions,
};

// The folder elements the file holds after the template folders, in their order.
const TProjectFolder kLaterFolders[] = {
    TProjectFolder::RingTankTemplates,   TProjectFolder::ClimateChangeScenario, TProjectFolder::Simulations,
    TProjectFolder::SensitivityAnalyses, TProjectFolder::BatchConfigurations,
};

// The order of the folder elements in the file.
const std::span<const TProjectFolder> kWriteOrder[] = {kTemplateFolders, kLaterFolders};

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

struct TFilterCategory
{
    const char* element;
    TCategoryId list;
};
const TFilterCategory kFilterCategories[] = {
    {"SoilParameters", TCategoryId::SoilParameters},
    {"VegetationParameters", TCategoryId::VegetationParameters},
    {"PlantingParameters", TCategoryId::PlantingParameters},
    {"TillageParameters", TCategoryId::TillageParameters},
    {"PesticideParameters", TCategoryId::PesticideParameters},
    {"PhosphorusParameters", TCategoryId::PhosphorusParameters},
    {"NitratesParameters", TCategoryId::NitratesParameters},
    {"IrrigationParameters", TCategoryId::IrrigationParameters},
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
    m_activeForViews.clear();
    m_activeToRun.clear();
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

// ---- Simulation lists ------------------------------------------------------------------------

// The lists are searched from the end: a simulation being read is the last
// one added, and a folder deletes its simulations last first, so that
// reading or closing a project of n simulations takes n steps, not n squared.

void TQuillabyProject::AddSimulation(TSimulationObject* simulation)
{
    // A simulation adds itself once, from its constructor: a new object
    // cannot be in the list already.
    if (simulation)
        m_allSimulations.push_back(simulation);
}

void TQuillabyProject::RemoveSimulation(TSimulationObject* simulation)
{
    for (std::vector<TSimulationObject*>* list : {&m_allSimulations, &m_activeForViews, &m_activeToRun}) {
        const auto it = std::find(list->rbegin(), list->rend(), simulation);
        if (it != list->rend())
            list->erase(std::next(it).base());
    }
}

int TQuillabyProject::GetSimulationListNumber(const TSimulationObject* simulation) const
{
    const auto it = std::find(m_allSimulations.rbegin(), m_allSimulations.rend(), simulation);
    return it == m_allSimulations.rend() ? -1 : static_cast<int>(m_allSimulations.rend() - it) - 1;
}

TSimulationObject* TQuillabyProject::GetSimulation(int index) const
{
    if (index < 0 || index >= GetSimulationCount())
        return nullptr;
    return m_allSimulations[static_cast<std::size_t>(index)];
}

void TQuillabyProject::RebuildSimulationList()
{
    m_allSimulations.clear();
    std::function<void(TCustomContainerTreeObject*)> walk = [&](TCustomContainerTreeObject* container) {
        for (TCustomTreeObject* child : container->GetChildList()) {
            if (auto* simulation = dynamic_cast<TSimulationObject*>(child)) {
                simulation->SetID(static_cast<int>(m_allSimulations.size()));
                m_allSimulations.push_back(simulation);
            } else if (auto* folder = dynamic_cast<TCustomContainerTreeObject*>(child)) {
                walk(folder);
            }
        }
    };
    if (GetSimulationsFolder())
        walk(GetSimulationsFolder());
}

void TQuillabyProject::RebuildActiveSimulationLists()
{
    RebuildSimulationList();
    m_activeForViews.clear();
    m_activeToRun.clear();
    for (TSimulationObject* simulation : m_allSimulations)
        if (simulation->IsActive() && simulation->GetReadyToSimulate()) {
            m_activeForViews.push_back(simulation);
            m_activeToRun.push_back(simulation);
        }
}

TSimulationObject* TQuillabyProject::GetActiveSimulation(int index) const
{
    if (index < 0 || index >= GetActiveSimulationCount())
        return nullptr;
    return m_activeForViews[static_cast<std::size_t>(index)];
}

IEngineOutput* TQuillabyProject::GetActiveSimulationOutput(int index) const
{
    TSimulationObject* simulation = GetActiveSimulation(index);
    return simulation ? simulation->GetOutputObject() : nullptr;
}

int TQuillabyProject::GetUnusedSimulationID() const
{
    int v = GetSimulationCount() + 1;
    auto used = [this](int id) {
        return std::any_of(
            m_allSimulations.begin(), m_allSimulations.end(),
            [id](const TSimulationObject* s) { return s->TCustomTreeObject::GetIndex() == id; });
    };
    while (used(v))
        ++v;
    return v;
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
    for (TSimulationObject* s : m_allSimulations)
        if (s->TCustomTreeObject::GetIndex() == id)
            return s;
    return nullptr;
}

bool TQuillabyProject::RepairDuplicateSimulationIDs()
{
    std::unordered_set<int> seen;
    bool found = false;
    for (TSimulationObject* s : m_allSimulations) {
        const int id = s->TCustomTreeObject::GetIndex();
        if (!seen.insert(id).second) {
            const int unused = GetUnusedSimulationID();
            s->SetIndex(unused);
            seen.insert(unused);
            found = true;
        }
    }
    return found;
}

void TQuillabyProject::MarkSimulationsUsingTemplateModified(TCustomDataTemplate* dataTemplate)
{
    for (TSimulationObject* s : m_allSimulations)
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
    for (TSimulationObject* s : std::vector<TSimulationObject*>(m_allSimulations))
        s->ResetTemplatePointer(dataTemplate);
}

// ---- Templates ------------------------------------------------------------------------------

TTimeSeriesDataTemplate* TQuillabyProject::GetClimateDataTemplate(int index) const
{
    return GetClimateDataFolder()
               ? dynamic_cast<TTimeSeriesDataTemplate*>(GetClimateDataFolder()->GetChild(index))
               : nullptr;
}

TTimeSeriesDataTemplate* TQuillabyProject::GetImportedDataTemplate(int index) const
{
    return GetImportedDataFolder()
               ? dynamic_cast<TTimeSeriesDataTemplate*>(GetImportedDataFolder()->GetChild(index))
               : nullptr;
}

int TQuillabyProject::GetClimateDataCount() const
{
    return GetClimateDataFolder() ? GetClimateDataFolder()->GetChildCount() : 0;
}

int TQuillabyProject::GetImportedDataCount() const
{
    return GetImportedDataFolder() ? GetImportedDataFolder()->GetChildCount() : 0;
}

TCustomContainerTreeObject* TQuillabyProject::FindTemplateByFileName(TDataContainerTreeObject* folder,
                                                                     const QString& path) const
{
    if (!folder)
        return nullptr;
    // Paths are compared as this system opens them, letter case ignored.
    auto comparable = [](const QString& p) { return QDir::cleanPath(NativeFilePath(p)).toLower(); };
    const QString sought = comparable(path);
    for (TCustomTreeObject* child : folder->GetChildList()) {
        auto* file = dynamic_cast<TFileTreeObject*>(child);
        if (file && comparable(GetAbsoluteFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(),
                                                   file->GetFileName())) == sought)
            return file;
    }
    return nullptr;
}

TCustomDataTemplate* TQuillabyProject::FindOrAddClimateTemplate(const QString& path)
{
    if (auto* found =
            dynamic_cast<TTimeSeriesDataTemplate*>(FindTemplateByFileName(GetClimateDataFolder(), path)))
        return found;
    try {
        auto* climate = new TTimeSeriesDataTemplate(this, GetClimateDataFolder());
        climate->SetDataFilePath(path);
        return climate;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomDataTemplate* TQuillabyProject::FindOrAddSoilTemplate(const QString& path)
{
    if (auto* found =
            dynamic_cast<TSoilDataTemplate*>(FindTemplateByFileName(GetSoilTemplatesFolder(), path)))
        return found;
    try {
        auto* soil = new TSoilDataTemplate(this, GetSoilTemplatesFolder());
        soil->SetFileName(path);
        soil->LoadXMLTemplate(path);
        return soil;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddNewTemplate(TDataContainerTreeObject* folder, int cropModel)
{
    if (!folder)
        return nullptr;
    TCustomContainerTreeObject* entry = nullptr;
    if (folder == GetCropTemplatesFolder()) {
        if (cropModel == 1) {
            entry = new TLAIVegDataTemplate(this, folder);
            entry->SetName(QStringLiteral("New LAI Veg Template"));
        } else if (cropModel == 2) {
            entry = new TCoverVegDataTemplate(this, folder);
            entry->SetName(QStringLiteral("New Cover Veg Template"));
        } else if (cropModel == 3) {
            entry = new TCropFactorVegDataTemplate(this, folder);
            entry->SetName(QStringLiteral("New Crop Factor Veg Template"));
        }
    } else if (folder->OnCreateObject) {
        entry = folder->OnCreateObject(folder);
        if (entry)
            entry->SetName(QStringLiteral("New ") + folder->GetCategoryName());
    }
    if (m_services)
        m_services->UpdateInputParameterForm();
    return entry;
}

TCustomContainerTreeObject* TQuillabyProject::AddFileToFolder(const QString& path,
                                                              TDataContainerTreeObject* folder)
{
    if (!folder)
        return nullptr;
    TCustomContainerTreeObject* entry = nullptr;
    if (folder->OnCreateObject)
        entry = folder->OnCreateObject(folder);
    else if (folder->OnCreateFileObject)
        entry = folder->OnCreateFileObject(folder, path, pugi::xml_node());
    if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(entry))
        dataTemplate->OpenTemplateFile(path);
    return entry;
}

std::vector<TCustomContainerTreeObject*> TQuillabyProject::LoadDataTemplate(TDataContainerTreeObject* folder,
                                                                            const QStringList& files)
{
    std::vector<TCustomContainerTreeObject*> made;
    if (!folder || files.isEmpty())
        return made;
    try {
        folder->SetLastSourcePath(GetAbsoluteFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(),
                                                      QFileInfo(files.first()).absolutePath()));
        for (const QString& file : files) {
            if (folder == GetClimateDataFolder()) {
                const QString extension = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
                if (extension != QLatin1String(".p51") && extension != QLatin1String(".txt")) {
                    Notifier().ShowMessage(
                        TMessageKind::Information,
                        file + QStringLiteral(" is not a TALO climate file and wont be loaded."));
                    continue;
                }
            }
            if (TCustomContainerTreeObject* entry = AddFileToFolder(file, folder))
                made.push_back(entry);
        }
    } catch (...) {
        ReportError(
            QStringLiteral("TQuillabyProject"), kClass, QStringLiteral("LoadDataTemplate"),
            QStringLiteral("There was an error adding an input datafile object to the project while "
                           "extracting XML information. \nThis error has occurred in the Quillaby project "
                           "module."));
    }
    if (m_services)
        m_services->UpdateInputParameterForm();
    return made;
}

void TQuillabyProject::RemoveTemplates(TDataContainerTreeObject* folder,
                                       const std::vector<TCustomTreeObject*>& chosen)
{
    if (!folder)
        return;
    // An engine may be reading what is removed.
    if (!QuiesceEngines())
        return;
    {
        TIdentifierKeeper keeper(*this);
        for (TCustomTreeObject* entry : chosen) {
            if (folder->IndexOfChild(entry) < 0)
                continue;
            if (folder != GetSimulationsFolder())
                if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(entry))
                    UnlinkTemplateFromSimulations(dataTemplate);
            folder->RemoveData(entry);
        }
    }
    if (m_services) {
        m_services->UpdateInputParameterForm();
        m_services->UpdateOutput();
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddNewSimulationFolder()
{
    TCustomContainerTreeObject* folder = AddSimulationFolderObject(GetSimulationsFolder());
    if (folder)
        folder->SetName(QStringLiteral("New Folder"));
    return folder;
}

TCustomContainerTreeObject*
TQuillabyProject::MoveSimulationsToNewFolder(const std::vector<TCustomTreeObject*>& selection)
{
    TCustomContainerTreeObject* folder = AddNewSimulationFolder();
    if (!folder)
        return nullptr;
    {
        // Leaving a parent renumbers the children that stay, and joining the
        // new folder numbers the item by its place.
        TIdentifierKeeper keeper(*this);
        for (TCustomTreeObject* item : selection) {
            if (!item || item == folder)
                continue;
            if (TCustomContainerTreeObject* parent = item->GetParent())
                parent->RemoveChild(item);
            folder->AddChild(item);
        }
    }
    if (m_services) {
        m_services->UpdateInputParameterForm();
        m_services->UpdateOutput();
    }
    return folder;
}

void TQuillabyProject::AddFolderToSimulations(TCustomContainerTreeObject* folder)
{
    if (folder && GetSimulationsFolder())
        GetSimulationsFolder()->AddChild(folder);
}

void TQuillabyProject::RefreshSeriesSourceLists()
{
    for (TDataContainerTreeObject* folder : {GetClimateDataFolder(), GetImportedDataFolder()}) {
        if (!folder)
            continue;
        std::vector<TCustomTreeObject*>& items = folder->GetExtraItems();
        items.clear();
        for (TCustomTreeObject* child : folder->GetChildList())
            if (auto* dataTemplate = dynamic_cast<TTimeSeriesDataTemplate*>(child))
                if (TCustomTreeObject* node = dataTemplate->GetDataFileNode())
                    items.push_back(node);
    }
}

void TQuillabyProject::SaveModifiedTemplates()
{
    const TProjectFolder order[] = {
        TProjectFolder::SoilTemplates,         TProjectFolder::CropTemplates,
        TProjectFolder::TillageTemplates,      TProjectFolder::IrrigationTemplates,
        TProjectFolder::PesticideTemplates,    TProjectFolder::PhosphorusTemplates,
        TProjectFolder::NitratesTemplates,     TProjectFolder::SolutesTemplates,
        TProjectFolder::ModelOptions,          TProjectFolder::RingTankTemplates,
        TProjectFolder::ClimateChangeScenario, TProjectFolder::Simulations,
    };
    bool saveAll = false;
    for (TProjectFolder kind : order) {
        TDataContainerTreeObject* folder = GetFolder(kind);
        if (!folder)
            continue;
        for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(folder->GetChildList())) {
            auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child);
            if (!dataTemplate || !dataTemplate->GetModified())
                continue;
            if (saveAll) {
                dataTemplate->SaveTemplate(false);
                continue;
            }
            const TSaveAnswer answer = ProjectPrompt().AskSaveModifiedTemplate(
                dataTemplate->GetName() + QStringLiteral("(") + dataTemplate->GetFileName() +
                QStringLiteral(") has been modifed.\nDo you wish to save this template?"));
            if (answer == TSaveAnswer::All)
                saveAll = true;
            if (answer != TSaveAnswer::No)
                dataTemplate->SaveTemplate(false);
        }
    }
}

int TQuillabyProject::GetTotalEntryCount() const
{
    int n = 0;
    for (TDataContainerTreeObject* folder : m_folders)
        if (folder)
            n += folder->GetChildCount();
    return n;
}

void TQuillabyProject::CloseProject(IProgressSteps* progress)
{
    for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(GetChildList()))
        if (auto* folder = dynamic_cast<TDataContainerTreeObject*>(child))
            folder->DeleteChildren(progress);
}

// ---- Reading ------------------------------------------------------------------------------

bool IsProjectDocument(const pugi::xml_document& document)
{
    return std::string_view(document.document_element().name()) == "Project";
}

void ResolveRelativeFilePaths(pugi::xml_document& document, const QString& projectFolder)
{
    // A file named relative to the project (a project kept with its data,
    // moved or opened from another folder) is read from beside the project
    // file; paths with a macro, absolute paths and names of files that are
    // not there are left as they are.
    struct TWalker : pugi::xml_tree_walker
    {
        QDir folder;
        bool for_each(pugi::xml_node& node) override
        {
            pugi::xml_attribute href = node.attribute("href");
            if (!href)
                return true;
            const QString stored = FromXmlText(href.value());
            if (stored.isEmpty() || stored.contains(QStringLiteral("$(")) ||
                stored.startsWith(QLatin1Char('\\')))
                return true;
            const QString native = QDir::fromNativeSeparators(stored);
            if (!QDir::isRelativePath(native))
                return true;
            // Thousands of simulations name the same few files: each is
            // looked for on disk once.
            auto known = found.find(native);
            if (known == found.end()) {
                const QString resolved = QDir::cleanPath(folder.absoluteFilePath(native));
                known = found.insert(native, QFileInfo::exists(resolved) ? ToXmlText(resolved) : std::string());
            }
            if (!known->empty())
                href.set_value(known->c_str());
            return true;
        }
        QHash<QString, std::string> found; // stored name -> resolved path, empty when absent
    } walker;
    walker.folder = QDir(projectFolder);
    document.traverse(walker);
}

bool TQuillabyProject::LoadFromFile(TProjectLoadStatus* status, const QString& path, bool loadFiles)
{
    m_lastError.clear();
    pugi::xml_document document;
    if (!OpenDocument(path, document)) {
        m_lastError = QStringLiteral("The project file \"") + path + QStringLiteral("\" could not be read.");
        return false;
    }
    pugi::xml_node root = document.document_element();
    if (!IsProjectDocument(document)) {
        // Another program's XML (or none) read as an empty project would be
        // saved over the file or run as a project without simulations.
        m_lastError = QStringLiteral("The file \"") + path + QStringLiteral("\" is not a project: ") +
                      (root ? QStringLiteral("its root element is <") + FromXmlText(root.name()) +
                                  QStringLiteral(">, where a project's is <Project>.")
                            : QStringLiteral("it holds no XML element."));
        Report(QStringLiteral("LoadFromFile"), m_lastError);
        return false;
    }
    try {
        SetFileName(path);
        ResolveRelativeFilePaths(document, QFileInfo(path).absolutePath());
        if (root.first_child())
            ExtractProjectFromXML(status, document, root, loadFiles);
    } catch (...) {
        SetPartlyLoaded(true);
        Report(QStringLiteral("LoadFromFile"), QStringLiteral("There was an error loading from the file."));
    }
    return true;
}

bool TQuillabyProject::ReadFolder(TProjectLoadStatus* status, pugi::xml_document& document,
                                  pugi::xml_node projectElement, TProjectFolder kind, bool loadFiles)
{
    TDataContainerTreeObject* folder = GetFolder(kind);
    if (!folder)
        return false;
    const bool present = FromXmlText(projectElement.name()) == folder->GetKey() ||
                         projectElement.child(ToXmlText(folder->GetKey()).c_str());
    if (!present)
        return true;
    return static_cast<bool>(folder->ExtractFromXML(document, projectElement, status, loadFiles));
}

void TQuillabyProject::ExtractProjectFromXML(TProjectLoadStatus* status, pugi::xml_document& document,
                                             pugi::xml_node projectElement, bool loadFiles)
{
    auto step = [status](int n) {
        if (status)
            status->SetStep(n);
    };
    bool complete = true;
    m_entryLost = false;
    try {
        step(0);
        ExtractFromXML(document, projectElement);
        int stepNumber = 1;
        for (TProjectFolder kind : kTemplateFolders) {
            if (kind != TProjectFolder::Maps) // maps are read in the step of the imported data
                step(stepNumber++);
            complete = ReadFolder(status, document, projectElement, kind, loadFiles) && complete;
        }
        step(12);
        complete =
            ReadFolder(status, document, projectElement, TProjectFolder::Simulations, true) && complete;
        step(13);
        complete = ReadFolder(status, document, projectElement, TProjectFolder::SensitivityAnalyses, true) &&
                   complete;
        step(14);
        complete = ReadFolder(status, document, projectElement, TProjectFolder::BatchConfigurations, true) &&
                   complete;
        step(15);
        ReadParameterFilterSettings(projectElement);

        step(16);
        TDataContainerTreeObject* analyses = GetSensitivityAnalysesFolder();
        if (status)
            status->SetStepItemCount(analyses->GetChildCount());
        for (int i = 0; i < analyses->GetChildCount(); ++i) {
            if (auto* entry = dynamic_cast<IProjectEntryLoad*>(analyses->GetChild(i)))
                entry->AfterProjectLoad();
            if (status)
                status->SetStepItemProgress(i);
        }
        m_lastSetup->ReadFromXML(document, projectElement);

        step(17);
        TDataContainerTreeObject* batches = GetBatchConfigurationsFolder();
        if (status)
            status->SetStepItemCount(batches->GetChildCount());
        for (int i = 0; i < batches->GetChildCount(); ++i) {
            if (auto* entry = dynamic_cast<IProjectEntryLoad*>(batches->GetChild(i)))
                entry->AfterProjectLoad();
            if (status)
                status->SetStepItemProgress(i);
        }
        // Identifiers are checked at every depth, with or without a status window.
        RebuildSimulationList();
        if (RepairDuplicateSimulationIDs())
            ShowWarning(QStringLiteral(
                "A scan of your datafile has identified that some simulations have been assigned the same ID "
                "which could cause some problems with any batch processes you have set up. The duplicated ID "
                "has now be reassigned and you will need to resave your project once this initialisation is "
                "completed.\n\nPlease then check your batch process configurations to ensure the correct "
                "simulations are selected."));
    } catch (...) {
        complete = false;
    }
    if (m_entryLost) {
        // The factory has reported the entry it could not make.
        SetPartlyLoaded(true);
    } else if (!complete) {
        SetPartlyLoaded(true);
        ReportError(kUnit, kClass, QStringLiteral("ExtractProjectFromXML"),
                    QStringLiteral("There was an error loading from the file."));
    }
}

void TQuillabyProject::ReadParameterFilterSettings(pugi::xml_node projectElement)
{
    TVeldranInputModule* registry = GetParameterDescriptors();
    if (!registry)
        return;
    const pugi::xml_node settings = projectElement.child("ParameterFilterSettings");
    for (const TFilterCategory& category : kFilterCategories) {
        const pugi::xml_node categoryElement = settings.child(category.element);
        TToolboxList* list = registry->GetCategoryList(category.list);
        if (!list)
            continue;
        for (TCustomToolbox* descriptor : *list) {
            if (!descriptor || descriptor->GetKey().isEmpty())
                continue;
            const pugi::xml_node e = categoryElement.child(ToXmlText(descriptor->GetKey()).c_str());
            const QString visible = ReadXMLAttribute(e, QStringLiteral("visible"));
            descriptor->SetHidden(visible.toLower().contains(QLatin1String("false")));
        }
    }
}

// ---- Writing ------------------------------------------------------------------------------

void TQuillabyProject::WriteParameterFilterSettings(pugi::xml_node projectElement)
{
    pugi::xml_node settings = projectElement.append_child("ParameterFilterSettings");
    TVeldranInputModule* registry = GetParameterDescriptors();
    for (const TFilterCategory& category : kFilterCategories) {
        pugi::xml_node categoryElement = settings.append_child(category.element);
        TToolboxList* list = registry ? registry->GetCategoryList(category.list) : nullptr;
        if (!list)
            continue;
        for (TCustomToolbox* descriptor : *list) {
            if (!descriptor || descriptor->GetKey().isEmpty())
                continue;
            pugi::xml_node e = categoryElement.append_child(ToXmlText(descriptor->GetKey()).c_str());
            e.append_attribute("visible") = descriptor->GetHidden() ? "false" : "true";
        }
    }
}

pugi::xml_node TQuillabyProject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    TCustomProjectTreeObject::WriteToXML(document, parent);
    try {
        for (std::span<const TProjectFolder> folders : kWriteOrder)
            for (TProjectFolder kind : folders)
                if (TDataContainerTreeObject* folder = GetFolder(kind))
                    if (!folder->WriteToXML(document, parent))
                        SetWriteFailed();
        WriteParameterFilterSettings(parent);
        m_lastSetup->WriteToXML(document, parent);
        SaveModifiedTemplates();
    } catch (...) {
        SetWriteFailed();
        Report(QStringLiteral("WriteToXML"),
               QStringLiteral("An error has occurred in the project module while "
                              "trying to write the XML element to the DOM document."));
    }
    return parent;
}

} // namespace qy
