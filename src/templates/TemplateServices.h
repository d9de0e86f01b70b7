#pragma once
// What the templates and simulations need from the project and from the
// user, as small interfaces.
//
// The project root and the program manager belong to a later subsystem; they
// implement ITemplateProject. Questions to the user (yes/no, a file name to
// save under, a save notice) go through ITemplatePrompt, which the GUI
// implements with dialogs; headless runs answer "No" and cancel.

#include "templates/CurveEditorPort.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qy {

class TVeldranInputModule;
class TCustomDataTemplate;
class TDataContainerTreeObject;
class TFileManager;
class TDataDefinitionManager;
class TSimulationObject;
class TCustomFormatTreeObject;
class ITemplatePrompt;

class ITemplateProject
{
public:
    virtual ~ITemplateProject() = default;
    // The parameter registry (descriptors, option and category lists).
    virtual TVeldranInputModule* GetParameterDescriptors() = 0;
    // The project's change hook: ends in a re-run of the active simulations.
    virtual void NotifyProjectChanged() = 0;
    // A simulation's output series changed how it shows (accumulation,
    // colour, line thickness): the program updates its outputs. Main thread.
    virtual void UpdateOutputs() {}
    // Marks every simulation linked to the template modified.
    virtual void MarkSimulationsUsingTemplateModified(TCustomDataTemplate* dataTemplate) = 0;
    // The program directory, which the macro "$(QUILLABY)" of stored paths stands for.
    virtual QString GetProgramDirectory() const = 0;
    // The file manager that data-file nodes attach to (may be null).
    virtual TFileManager* GetFileManager() { return nullptr; }
    // The data definitions the output objects of simulations use (null: no output objects).
    virtual TDataDefinitionManager* GetDataDefinitionManager() { return nullptr; }
    // The project folder that holds the templates of a pointer type index
    // (0 climate, 1 soil, 2-11 vegetation, ...); null when there is none.
    virtual TDataContainerTreeObject* GetTemplateFolder(int /*typeIndex*/) { return nullptr; }
    // The list of all simulations: a new simulation adds itself, a destroyed one leaves.
    virtual void AddSimulation(TSimulationObject* /*simulation*/) {}
    virtual void RemoveSimulation(TSimulationObject* /*simulation*/) {}
    // The project's climate or soil template of a file, added when missing (null on failure).
    virtual TCustomDataTemplate* FindOrAddClimateTemplate(const QString& /*path*/) { return nullptr; }
    virtual TCustomDataTemplate* FindOrAddSoilTemplate(const QString& /*path*/) { return nullptr; }
    // Links the template at `templateIndex` of the pointer's folder (-1: unlinks)
    // to the pointer of `typeIndex` in every selected simulation; the project
    // knows the selection. Returns false when it did nothing, and the caller
    // then links its own simulation.
    virtual bool AssignTemplateToSelectedSimulations(int /*typeIndex*/, int /*templateIndex*/)
    {
        return false;
    }
    // The simulation's position in the list of all simulations (-1 when absent).
    virtual int GetSimulationListNumber(const TSimulationObject* /*simulation*/) const { return -1; }

    // ---- Self-verification ----------------------------------------------------------------
    // The project file as stored (may hold the program-folder macro).
    virtual QString GetProjectFileName() const { return {}; }
    // The program file in the program directory; its date names the versioned
    // verification outputs (empty: none).
    virtual QString GetProgramFilePath() const { return {}; }
    // The imported-data template of a file, added when missing (null on failure).
    virtual TCustomDataTemplate* FindOrAddImportedDataTemplate(const QString& /*path*/) { return nullptr; }
    // The folder's open dialog: the files the user picks become entries of
    // the folder, as when they are loaded through the menu; nothing when the
    // user cancels.
    virtual void LoadDataTemplate(TDataContainerTreeObject* /*folder*/) {}
    // The prompt through which the project's templates ask the user; the
    // headless one unless the project's program has its own.
    virtual ITemplatePrompt& GetTemplatePrompt();
    // Runs the editor of a day table (modal, main thread); false when the
    // project's program has none (headless).
    virtual bool OpenCurveEditor(TInputDataTreeObject& /*table*/, TCurveEditorKind /*kind*/,
                                 const QString& /*valueCaption*/)
    {
        return false;
    }
};

class ITemplatePrompt
{
public:
    virtual ~ITemplatePrompt() = default;
    // A warning question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
    // A save-file dialog; the chosen path, empty when cancelled.
    virtual QString AskSaveFileName(const QString& title, const QString& filter, const QString& folder,
                                    const QString& proposedName) = 0;
    // The modeless notice after a save started by the user.
    virtual void ShowSaveNotice(const QString& text) = 0;
    // The soil of a workbook of several soils to import: its place in
    // `names`, none when the user cancels (the headless answer).
    virtual std::optional<int> ChooseSoilRecord(const QStringList& /*names*/) { return std::nullopt; }
};

// Answers "No", cancels every dialog and shows nothing.
class THeadlessTemplatePrompt : public ITemplatePrompt
{
public:
    bool AskYesNo(const QString&) override { return false; }
    QString AskSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    void ShowSaveNotice(const QString&) override {}
};

// The headless prompt, which answers what a template with no project asks.
ITemplatePrompt& HeadlessTemplatePrompt();
// The prompt of a template's project; the headless one without a project.
ITemplatePrompt& TemplatePromptOf(ITemplateProject* project);

// The trial values of one sensitivity run, keyed by the parameter node each
// replaces (layer: the element of a per-layer node, negative for none).
struct TSensitivityTrialValue
{
    const TCustomFormatTreeObject* node = nullptr;
    double value = 0.0;
    int layer = -1;
};
// Installs trial values on the calling thread for the scope's life: a worker
// binding a simulation into its own engine gives each node it varies the
// trial value there, so the value reaches that engine only and no shared
// node is ever written. Scopes do not nest.
class TSensitivityTrialScope
{
public:
    explicit TSensitivityTrialScope(const std::vector<TSensitivityTrialValue>& values);
    ~TSensitivityTrialScope();
    TSensitivityTrialScope(const TSensitivityTrialScope&) = delete;
    TSensitivityTrialScope& operator=(const TSensitivityTrialScope&) = delete;
};
// The calling thread's trial value of the node (with its layer); false when
// the thread runs no trial or the trial does not vary the node.
bool ReadSensitivityTrial(const TCustomFormatTreeObject* node, double& value, int& layer);

} // namespace qy
