/*
 * Gives templates the surroundings they expect from the application, in a form a test can steer
 * and inspect. A TServicesScope routes global errors and notices into one recorder, while
 * TTestProject answers the templates' project calls from its own members and counts or stores what
 * they ask. Files are written to a temporary directory that goes away with the project.
 * NewTemplate hangs a template on a project folder, and NewCompleteSoil builds on it. Declare the
 * scope before the project, so that the recorder outlasts the templates.
 */
#pragma once
// A small project for the template tests: the parameter registry, a file
// manager that reads TALO climate files, one folder per template category,
// a recording reporter and a prompt with scripted answers.

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "data/DataDefinition.h"
#include "data/FileManager.h"
#include "data/TaloFileModule.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TemplateServices.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qy::test {

class TRecorder : public IErrorReporter, public INotifier
{
public:
    // The kind is dropped, and texts from both interfaces go into the same list in the order they
    // arrive.
    void ShowMessage(TMessageKind, const QString& text) override { messages.append(text); }
    TErrorChoice Report(const TErrorReport& report) override
    {
        // Only the text is kept, and the answer is Continue, so the reporting code goes on as if
        // the user had chosen that.
        reports.append(report.GetMessage());
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override { messages.append(text); }
    QStringList reports, messages;
};

class TScriptedPrompt : public ITemplatePrompt
{
public:
    bool AskYesNo(const QString& text) override
    {
        questions.append(text);
        return answerYes;
    }
    // The three lists grow together, so one index gives the title, folder and proposed name of the
    // same request. The unnamed second argument is not recorded.
    QString AskSaveFileName(const QString& title, const QString&, const QString& folder,
                            const QString& proposed) override
    {
        titles.append(title);
        folders.append(folder);
        proposals.append(proposed);
        return chosenName;
    }
    void ShowSaveNotice(const QString& text) override { notices.append(text); }

    // Until a test changes them, the answers are no and an empty file name.
    bool answerYes = false;
    QString chosenName;
    QStringList questions, titles, folders, proposals, notices;
};

// Installs the recorder for a test's lifetime.
class TServicesScope
{
public:
    TServicesScope() : recorder(std::make_shared<TRecorder>())
    {
        SetErrorReporter(recorder);
        SetNotifier(recorder);
    }
    // Resets both services to null instead of restoring what was installed before, so two scopes
    // must not overlap: the end of one would take the recorder away from the other.
    ~TServicesScope()
    {
        SetErrorReporter(nullptr);
        SetNotifier(nullptr);
    }
    std::shared_ptr<TRecorder> recorder;
};

class TTestProject : public ITemplateProject
{
public:
    TTestProject()
        : registry(nullptr, dir.path()), definitions(dir.path()),
          settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
          fileManager(&definitions, QString(), dir.path(), kProgramFolderMacro, &settings),
          talo(&fileManager), root(nullptr, QStringLiteral("Project"), QStringLiteral("Project"))
    {
        // The folders are created under the root, which must already exist. Soils, crops and
        // pesticides also get the category name and file extension of their templates.
        climate =
            CreateDataContainerTreeObject(&root, QStringLiteral("Climate"), QStringLiteral("ClimateData"));
        soils =
            CreateDataContainerTreeObject(&root, QStringLiteral("Soils"), QStringLiteral("SoilTemplates"));
        soils->SetCategoryName(QStringLiteral("Soil"));
        soils->SetDefaultExtension(QStringLiteral(".soil"));
        crops =
            CreateDataContainerTreeObject(&root, QStringLiteral("Crops"), QStringLiteral("CropTemplates"));
        crops->SetCategoryName(QStringLiteral("Vegetation"));
        crops->SetDefaultExtension(QStringLiteral(".vege"));
        pesticides = CreateDataContainerTreeObject(&root, QStringLiteral("Pesticides"),
                                                   QStringLiteral("PesticideTemplates"));
        pesticides->SetCategoryName(QStringLiteral("Pesticide"));
        pesticides->SetDefaultExtension(QStringLiteral(".pest"));
        options =
            CreateDataContainerTreeObject(&root, QStringLiteral("Options"), QStringLiteral("ModelOptions"));
        imported =
            CreateDataContainerTreeObject(&root, QStringLiteral("Imported"), QStringLiteral("ImportedData"));
    }
    ~TTestProject() override
    {
        // Templates hold a pointer to this project, so they are deleted here, while its members
        // and overrides still work. Left to the member destructors, they could outlive the
        // registry or the file manager. The folders themselves go afterwards, with the root's
        // children.
        for (TDataContainerTreeObject* folder : {climate, soils, crops, pesticides, options, imported})
            folder->DeleteChildren();
        root.DeleteChildren();
    }

    TVeldranInputModule* GetParameterDescriptors() override { return &registry; }
    // A test that sets `prompt` to null gets the headless prompt, so the reference returned is
    // valid either way.
    ITemplatePrompt& GetTemplatePrompt() override { return prompt ? *prompt : HeadlessTemplatePrompt(); }
    void NotifyProjectChanged() override { ++notifications; }
    void MarkSimulationsUsingTemplateModified(TCustomDataTemplate* t) override
    {
        // Recorded on every call, so a template marked twice appears twice. Only simulations
        // linked to the template become modified.
        marked.push_back(t);
        for (TSimulationObject* s : simulations)
            if (s->IsLinkedToTemplate(t))
                s->SetModified(true);
    }
    QString GetProgramDirectory() const override { return dir.path(); }
    TFileManager* GetFileManager() override { return &fileManager; }
    TDataDefinitionManager* GetDataDefinitionManager() override { return &definitions; }
    TDataContainerTreeObject* GetTemplateFolder(int slot) override
    {
        if (slot == kSlotStation)
            return climate;
        if (slot == kSlotSoil)
            return soils;
        // The ranges are half open: the first tillage slot no longer belongs to the crops, nor the
        // phosphorus slot to the pesticides.
        if (slot >= kSlotFirstVegetation && slot < kSlotFirstTillage)
            return crops;
        if (slot >= kSlotFirstPesticide && slot < kSlotPhosphorus)
            return pesticides;
        if (slot == kSlotModelOptions)
            return options;
        // This test has no upper limit, so a new slot with a folder of its own must be tested
        // above it. A slot that nothing matches gets null.
        if (slot >= kSlotFirstAttachedFile)
            return imported;
        return nullptr;
    }
    // The folder's open dialog: what the user does there (nothing: cancelled).
    void LoadDataTemplate(TDataContainerTreeObject* folder) override
    {
        // Counted even when no callback is set, which is how a test sees that a cancelled dialog
        // was opened.
        ++openDialogs;
        if (onOpenDialog)
            onOpenDialog(folder);
    }
    void AddSimulation(TSimulationObject* s) override { simulations.push_back(s); }
    void RemoveSimulation(TSimulationObject* s) override
    {
        // Removes every occurrence of the pointer and does nothing if it is not in the list. The
        // simulations are not owned and are not deleted here.
        simulations.erase(std::remove(simulations.begin(), simulations.end(), s), simulations.end());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    void WriteText(const QString& name, const QString& text) const
    {
        // Opened without text mode, so line ends are written as given. The file is closed when `f`
        // goes out of scope, so its content can be read as soon as this returns.
        QFile f(Path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }

    // The order of these members matters, as they are constructed from top to bottom: the
    // directory supplies the paths, the file manager takes the definitions and settings, and the
    // TALO module takes the file manager. Destruction runs the other way round.
    QTemporaryDir dir;
    TVeldranInputModule registry;
    TDataDefinitionManager definitions;
    QSettings settings;
    TFileManager fileManager;
    TTALOStandardWithFAO56 talo;
    TCustomContainerTreeObject root;
    TDataContainerTreeObject* climate = nullptr;
    TDataContainerTreeObject* soils = nullptr;
    TDataContainerTreeObject* crops = nullptr;
    TDataContainerTreeObject* pesticides = nullptr;
    TDataContainerTreeObject* options = nullptr;
    TDataContainerTreeObject* imported = nullptr;
    int notifications = 0;
    int openDialogs = 0;
    std::function<void(TDataContainerTreeObject*)> onOpenDialog;
    // Plain pointers that stay in the list after a template is deleted, so compare them but do not
    // follow them then.
    std::vector<TCustomDataTemplate*> marked;
    std::vector<TSimulationObject*> simulations;
    // What the project's templates ask through: the scripted prompt unless
    // a test gives its own (null: the headless one).
    std::shared_ptr<TScriptedPrompt> scripted = std::make_shared<TScriptedPrompt>();
    // Must stay below `scripted`, from which it is initialised. A test that replaces it can still
    // read the old one through `scripted`.
    std::shared_ptr<ITemplatePrompt> prompt = scripted;
};

// A new template of kind T named `name` in `folder` of the test project.
template <class T>
T* NewTemplate(TTestProject& project, TDataContainerTreeObject* folder, const QString& name)
{
    // The folder is handed over as the parent, and the project's destructor deletes the folders'
    // children, so the caller does not delete the result.
    auto* t = new T(&project, folder);
    t->SetName(name);
    return t;
}

// The layer and surface values of a complete three-layer test soil.
struct TTestSoilValues
{
    // Only the depth differs between layers; the other layer values are repeated for all three.
    double depth[3];
    double airDry, wiltingPoint, fieldCapacity, saturation, drainRate;
    double curveNumber, curveNumberReduction, slope, slopeLength;
};

// A complete three-layer soil in the project's soil folder.
inline TSoilDataTemplate* NewCompleteSoil(TTestProject& project, const QString& name,
                                          const TTestSoilValues& v)
{
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, name);
    for (int i = 0; i < 3; ++i) {
        soil->GetLayerDepthNode()->SetDisplayElement(i, v.depth[i]);
        soil->GetInSituAirDryMoistNode()->SetDisplayElement(i, v.airDry);
        soil->GetWiltingPointNode()->SetDisplayElement(i, v.wiltingPoint);
        soil->GetFieldCapacityNode()->SetDisplayElement(i, v.fieldCapacity);
        soil->GetSatWaterContNode()->SetDisplayElement(i, v.saturation);
        soil->GetMaxDailyDrainRateNode()->SetDisplayElement(i, v.drainRate);
        soil->GetBulkDensityNode()->SetDisplayElement(i, 1.4);
    }
    // Curve number, its reduction, slope and slope length come from the caller. The rest are
    // fixed, so soils made here differ in nothing else outside their layers.
    const std::pair<TOptValueTreeObject<double>*, double> values[] = {
        {soil->GetStage2SoilEvap_ConaNode(), 3.5},
        {soil->GetStage1SoilEvap_UNode(), 6},
        {soil->GetRunoffCurveNumberNode(), v.curveNumber},
        {soil->GetRedInCNAtFullCoverNode(), v.curveNumberReduction},
        {soil->GetMaxRedInCNDueToTillNode(), 0},
        {soil->GetRainToRemoveRoughNode(), 100},
        {soil->GetUSLE_KNode(), 0.3},
        {soil->GetUSLE_PNode(), 1},
        {soil->GetFieldSlopeNode(), v.slope},
        {soil->GetSlopeLengthNode(), v.slopeLength},
        {soil->GetRillRatioNode(), 1},
        {soil->GetSedDelivRatioNode(), 0.1},
        {soil->GetMaxInfiltIntoCracksNode(), 0}};
    for (auto [node, value] : values)
        node->SetValue(value);
    soil->GetSoilCrackNode()->SetSelectedIndex(0);
    soil->GetSoilCrackNode()->SetStored(true);
    // Runs after the loop because it derives from the layer values, and before the lists are
    // refreshed so that they see the finished soil.
    soil->CalculateDerivedLayerValues();
    soil->UpdateParameterLists();
    return soil;
}

// QY_EXAMPLE_DATA has to be a string literal supplied by the build, since it is joined to the file
// name at compile time. The file lies outside the temporary directory, so a test that needs a
// changed record writes its own copy.
inline QString ChampionPath()
{
    return QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt");
}

} // namespace qy::test
