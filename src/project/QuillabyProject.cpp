#include "QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "project/ElementKeeperTreeObject.h"
#include "registry/ParameterRegistry.h"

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

// The order of the folder elements in the file.
const TProjectFolder kWriteOrder[] = {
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
    TProjectFolder::RingTankTemplates,
    TProjectFolder::ClimateChangeScenario,
    TProjectFolder::Simulations,
    TProjectFolder::SensitivityAnalyses,
    TProjectFolder::BatchConfigurations,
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
        if (model < 0 || model > 2)
            return nullptr;
        return new TElementKeeperTreeObject(folder);
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddSimulationFolderObject(TDataContainerTreeObject* folder)
{
    try {
        if (!folder)
            return nullptr;
        return new TElementKeeperTreeObject(folder);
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

TVeldranInputModule* TQuillabyProject::GetParameterDescriptors() const
{
    return m_services ? m_services->GetInputModule() : nullptr;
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

bool TQuillabyProject::LoadFromFile(TProjectLoadStatus* status, const QString& path, bool loadFiles)
{
    pugi::xml_document document;
    if (!OpenDocument(path, document))
        return false;
    try {
        SetFileName(path);
        pugi::xml_node root = document.document_element();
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
        const TProjectFolder templateSteps[] = {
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
        int stepNumber = 1;
        for (TProjectFolder kind : templateSteps) {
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
        for (TProjectFolder kind : kWriteOrder)
            if (TDataContainerTreeObject* folder = GetFolder(kind))
                if (!folder->WriteToXML(document, parent))
                    SetWriteFailed();
        WriteParameterFilterSettings(parent);
        m_lastSetup->WriteToXML(document, parent);
    } catch (...) {
        SetWriteFailed();
        Report(QStringLiteral("WriteToXML"),
               QStringLiteral("An error has occurred in the project module while "
                              "trying to write the XML element to the DOM document."));
    }
    return parent;
}

} // namespace qy
