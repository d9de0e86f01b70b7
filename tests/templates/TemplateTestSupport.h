#pragma once
// A small project for the template tests: the parameter registry, a file
// manager that reads TALO climate files, one folder per template category,
// a recording reporter and a prompt with scripted answers.

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "data/DataDefinition.h"
#include "data/FileManager.h"
#include "data/TaloFileModule.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <vector>

namespace qy::test {

class TRecorder : public IErrorReporter, public INotifier
{
public:
    void ShowMessage(TMessageKind, const QString& text) override { messages.append(text); }
    TErrorChoice Report(const TErrorReport& report) override
    {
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
    QString AskSaveFileName(const QString& title, const QString&, const QString& folder,
                            const QString& proposed) override
    {
        titles.append(title);
        folders.append(folder);
        proposals.append(proposed);
        return chosenName;
    }
    void ShowSaveNotice(const QString& text) override { notices.append(text); }

    bool answerYes = false;
    QString chosenName;
    QStringList questions, titles, folders, proposals, notices;
};

// Installs the recorder and the prompt for a test's lifetime.
class TServicesScope
{
public:
    TServicesScope() : recorder(std::make_shared<TRecorder>()), prompt(std::make_shared<TScriptedPrompt>())
    {
        SetErrorReporter(recorder);
        SetNotifier(recorder);
        SetTemplatePrompt(prompt);
    }
    ~TServicesScope()
    {
        SetErrorReporter(nullptr);
        SetNotifier(nullptr);
        SetTemplatePrompt(nullptr);
    }
    std::shared_ptr<TRecorder> recorder;
    std::shared_ptr<TScriptedPrompt> prompt;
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
        options =
            CreateDataContainerTreeObject(&root, QStringLiteral("Options"), QStringLiteral("ModelOptions"));
    }
    ~TTestProject() override
    {
        for (TDataContainerTreeObject* folder : {climate, soils, crops, options})
            folder->DeleteChildren();
        root.DeleteChildren();
    }

    TVeldranInputModule* GetParameterDescriptors() override { return &registry; }
    void NotifyProjectChanged() override { ++notifications; }
    void MarkSimulationsUsingTemplateModified(TCustomDataTemplate* t) override
    {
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
        if (slot >= kSlotFirstVegetation && slot < kSlotFirstTillage)
            return crops;
        if (slot == kSlotModelOptions)
            return options;
        return nullptr;
    }
    void AddSimulation(TSimulationObject* s) override { simulations.push_back(s); }
    void RemoveSimulation(TSimulationObject* s) override
    {
        simulations.erase(std::remove(simulations.begin(), simulations.end(), s), simulations.end());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    void WriteText(const QString& name, const QString& text) const
    {
        QFile f(Path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }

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
    TDataContainerTreeObject* options = nullptr;
    int notifications = 0;
    std::vector<TCustomDataTemplate*> marked;
    std::vector<TSimulationObject*> simulations;
};

inline QString ChampionPath()
{
    return QStringLiteral(QY_SHARED_DATA "/climate/champion_daily.txt");
}

} // namespace qy::test
