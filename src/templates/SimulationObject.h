#pragma once
// TSimulationObject: one simulation of a project.
//
// A project-tree node that links one data template of each kind through
// template pointers (slots 0-46), holds the start and end years and the
// evaporation settings of the run, decides whether it is ready to run, names
// itself, reads and writes its element of the project file and, before each
// run, copies every linked value into the input record the engine copies
// (ConnectParametersToModel).
//
// Its sources go by job: SimulationObject.cpp (construction and the option
// lists), SimulationNames.cpp, SimulationLinkedTemplates.cpp,
// SimulationReadiness.cpp (readiness, status and the run period),
// SimulationOutput.cpp, SimulationBinding.cpp (the linked options and
// ConnectParametersToModel), SimulationMenus.cpp, SimulationChanges.cpp and
// SimulationTreeObject.cpp (tree-object operations and the project file).

#include "core/CaptionTreeObjects.h"
#include "core/ContainerTreeObject.h"
#include "core/Formats.h"
#include "core/SmartPointer.h"
#include "engine/EngineInterfaces.h"
#include "engine/Submodels.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/DataTemplatePointer.h"
#include "templates/TemplateKinds.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qy {

class ITemplateProject;
class TCustomDataTemplate;
class TOptionsMenuTreeObject;
class TTimeSeriesDataTemplate;
class TSoilDataTemplate;
class TVerificationSimulationStatus;
template <class T> class TOptValueTreeObject;

// The slot numbers (kSlot...) are the engine's (EngineInterfaces.h).
inline constexpr int kMaxOptions = kOptionsPerKind;

// The kinds of a simulation's pointers; the repeated ones (Vegetation,
// Tillage, Pesticide, AttachedFile) are lists of options.
using TOptionKind = TTemplateKind;

// One option of a repeated kind that links a template.
struct TLinkedOption
{
    TDataTemplatePointerTreeObject* pointer = nullptr;
    int position = 0;    // in the kind's option list, from 0
    int slot = 0;        // the pointer's template slot (kSlot...)
    int engineIndex = 0; // the engine object it binds: the linked options of its kind before it
};

class TSimulationObject : public TCustomContainerTreeObject,
                          public ISimulationSource,
                          public IOutputSimulation
{
public:
    TSimulationObject(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TSimulationObject() override;

    // ---- Pointers ------------------------------------------------------------------------
    TDataTemplatePointerTreeObject* GetStationPointer() const { return m_station; }
    TDataTemplatePointerTreeObject* GetSoilPointer() const { return m_soil; }
    TDataTemplatePointerTreeObject* GetIrrigationPointer() const { return m_irrigation; }
    TDataTemplatePointerTreeObject* GetPhosphorusPointer() const { return m_phosphorus; }
    TDataTemplatePointerTreeObject* GetNitratePointer() const { return m_nitrate; }
    TDataTemplatePointerTreeObject* GetSolutesPointer() const { return m_solutes; }
    TDataTemplatePointerTreeObject* GetModelOptionsPointer() const { return m_modelOptions; }
    TDataTemplatePointerTreeObject* GetVegetationOption(int i) const
    {
        return Option(TOptionKind::Vegetation, i);
    }
    TDataTemplatePointerTreeObject* GetTillageOption(int i) const { return Option(TOptionKind::Tillage, i); }
    TDataTemplatePointerTreeObject* GetPesticideOption(int i) const
    {
        return Option(TOptionKind::Pesticide, i);
    }
    TDataTemplatePointerTreeObject* GetAttachedFileOption(int i) const
    {
        return Option(TOptionKind::AttachedFile, i);
    }
    TDataTemplatePointerTreeObject* Option(TOptionKind kind, int i) const;
    int GetOptionCount(TOptionKind kind) const { return static_cast<int>(List(kind).size()); }
    int GetVegetationOptionCount() const { return GetOptionCount(TOptionKind::Vegetation); }
    int GetTillageOptionCount() const { return GetOptionCount(TOptionKind::Tillage); }
    int GetPesticideOptionCount() const { return GetOptionCount(TOptionKind::Pesticide); }
    int GetAttachedFileOptionCount() const { return GetOptionCount(TOptionKind::AttachedFile); }
    // The pointer of a slot (0-46, the attached files' included); null for a
    // slot of no pointer.
    TDataTemplatePointerTreeObject* GetTemplatePointer(int slot) const;
    const std::vector<TDataTemplatePointerTreeObject*>& GetTemplatePointerList() const
    {
        return m_pointerList;
    }
    void RebuildTemplatePointerList();

    void SetOptionCount(TOptionKind kind, int n);
    void SetVegetationOptionCount(int n) { SetOptionCount(TOptionKind::Vegetation, n); }
    void SetTillageOptionCount(int n) { SetOptionCount(TOptionKind::Tillage, n); }
    void SetPesticideOptionCount(int n) { SetOptionCount(TOptionKind::Pesticide, n); }
    void SetAttachedFileOptionCount(int n) { SetOptionCount(TOptionKind::AttachedFile, n); }
    void AddOptions(TOptionKind kind, int n);
    void RemoveOptions(TOptionKind kind, int n);

    // ---- Other children ------------------------------------------------------------------------
    TTextTreeObject* GetStartYearNode() const { return m_startYear.get(); }
    TTextTreeObject* GetEndYearNode() const { return m_endYear.get(); }
    TOptValueTreeObject<double>* GetPanEvapMultiplierNode() const { return m_panEvapMultiplier.get(); }
    TOptionsMenuTreeObject* GetEvaporationSourceNode() const { return m_evaporationSource.get(); }
    ITemplateProject* GetProject() const { return m_project; }

    // ---- Identity and names ----------------------------------------------------------------------
    // The list number (shown + 1).
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    QString GetShortDescription() const;
    QString GetShortName() const { return GetShortDescription(); }
    QString GetSafeFileStem(bool descriptive) const;
    // ", " + template name (+ " (" + override summary + ")" per active override).
    QString GetTemplateText(const TDataTemplatePointerTreeObject* pointer, bool withOverrides) const;
    // One line of the model options (labels "VELDRAN CN: " ... "Ignor Crop Kill: ").
    QString GetModelOptionsSummary(bool force2011CurveNoFn) const;
    QString GetVegetationFileName(int i) const;
    QString GetPesticideFileName(int i) const;

    // ---- Linked templates ------------------------------------------------------------------------
    TTimeSeriesDataTemplate* GetStationTemplate() const;
    TSoilDataTemplate* GetSoilTemplate() const;
    TCustomDataTemplate* GetVegetationTemplate(int i) const;
    // The options of the kind that link a template, in list order, the i-th
    // binding the engine's i-th object of the kind. Binding, the module
    // switches, the "used" marks of a run, the output object's names and the
    // batch columns all walk this list, so that a gap in an option list never
    // shifts a template onto another's engine object.
    std::vector<TLinkedOption> GetLinkedOptions(TOptionKind kind) const;
    int GetActiveCount(TOptionKind kind) const;
    int GetActiveVegetationCount() const { return GetActiveCount(TOptionKind::Vegetation); }
    int GetActivePesticideCount() const { return GetActiveCount(TOptionKind::Pesticide); }
    int GetActiveTillageCount() const { return GetActiveCount(TOptionKind::Tillage); }
    bool UsesLAIVegetationModel() const;
    bool UsesCoverVegetationModel() const;
    bool UsesCropFactorVegetationModel() const;
    bool HasIrrigationTemplate() const { return m_irrigation->HasDataTemplate(); }
    bool HasPhosphorusTemplate() const { return m_phosphorus->HasDataTemplate(); }
    bool HasNitrateTemplate() const { return m_nitrate->HasDataTemplate(); }
    bool HasSolutesTemplate() const { return m_solutes->HasDataTemplate(); }
    // Some pesticide (tillage) option links a template.
    bool HasPesticideTemplate() const;
    bool HasTillageTemplate() const;
    bool IsLinkedToTemplate(const TCustomDataTemplate* dataTemplate) const;
    // Unlinks the template from every pointer that links it.
    void ResetTemplatePointer(TCustomDataTemplate* dataTemplate);
    void RegisterWithTemplates();
    // The node bound to the descriptor in the first linked template that has one.
    TCustomFormatTreeObject* GetParameterFromToolbox(const TCustomToolbox* descriptor) const;
    // Depth-first, three levels deep.
    static TCustomFormatTreeObject* FindParameter(const TCustomDataTemplate* dataTemplate,
                                                  const TCustomToolbox* descriptor);
    // Batch housekeeping of the climate data.
    void ReleaseClimateData();
    void EnsureClimateDataPeriod();
    // Links climate and soil templates found in listings of file names.
    void AssignClimateTemplateByLocation(const QString& latitude, const QString& longitude,
                                         const QStringList& fileNames);
    void AssignSoilTemplateByName(const QString& name, const QStringList& fileNames);

    // ---- Readiness and status ---------------------------------------------------------------------
    // The readiness rule; also shows or hides the check box.
    bool UpdateReadiness();
    bool IsActive() const { return GetCheckState() == kCheckStateChecked; }
    QString GetStatusText() const;
    // The last percent of a run the main window received for this
    // simulation (0 to 100); written on the main thread only.
    int GetProgress() const { return m_progress; }
    void SetProgress(int percent) { m_progress = percent; }

    // ---- Run period --------------------------------------------------------------------------------
    TDateTime GetSimulationStartDate() const;
    TDateTime GetSimulationEndDate() const;
    int GetDaysInSimulation() const;
    int GetClimateStartIndex() const { return m_climateStartIndex; }

    // ---- Binding (the engine's view of the simulation) ---------------------------------------------
    // Counts of engine objects from the linked options; each linked option
    // binds its engine object. False, with a warning in the record naming the
    // option, when a template cannot bind its object (an option of another
    // vegetation model than the first).
    TResult ConnectParametersToModel(TSimulationInputs& inputs) override;
    // Warns, in the record, of each linked template whose submodel the engine
    // does not run yet (by the table of the submodels).
    void WarnOfUnbuiltSubmodels(TSimulationInputs& inputs,
                                const std::array<TSubmodelInfo, 4>& submodels = kSubmodels) const;
    // Ready, and its results are out of date (modified since its last run).
    bool CanRun() const override;
    bool GetReadyToSimulate() const override;
    QString GetRunProblem() const override;
    int GetIndex() const override { return TCustomTreeObject::GetIndex(); }
    QString GetName() const override { return TCustomTreeObject::GetName(); }
    QString GetDescriptiveName() const override;
    TVegetationModel GetVegetationModel() const override;
    void RunInputsTaken() override;
    // Clears the modified flag when nothing changed since the run took its
    // inputs, and repaints the row.
    void RunCompleted() override;
    void ResetTemplateUsageFlags() override;
    void SetTemplateUsed(int slot, bool used) override;
    void SetObjectTemplateUsed(TEngineObjectKind kind, int objectIndex, bool used) override;
    // The output object of the last run: made on first use (none without the
    // project's data definitions), owned by the simulation.
    IEngineOutput* CreateOutputObject() override;
    IEngineOutput* GetOutputObject() override { return m_output.get(); }
    TVeldranOutputObject* GetVeldranOutputObject() const { return m_output.get(); }
    // Layer, crop and pesticide counts and the series of the run, then the report tree.
    void InitialiseOutputObjectForSimulation() override;
    // The output object's layer, crop and pesticide groups for the linked templates.
    void SizeOutputObject();

    // ---- Self-verification (SimulationVerification.cpp) ------------------------------------------
    // Before a verification run: every output series selected, the output object made when missing.
    void SelectAllOutputSeries();
    // After a run of the verification project (main thread): all series to
    // "<program>/Verification/outputs/V5-49-03_(dd-mm-yyyy)_<stem>.usr", dated
    // by the program file, and that file added to the imported data once.
    // Nothing without the program file.
    void WriteVerificationOutput() override;
    // Compares the outputs with the simulation's reference file, writing the
    // reference when there is none (a status without series then). None
    // without an output object or on a failure (reported).
    std::unique_ptr<TVerificationSimulationStatus> Validate();
    // The folder of the verification outputs, and the reference file of this simulation.
    QString GetVerificationOutputsFolder() const;
    QString GetVerificationReferenceFile() const;

    // ---- The output object's view of the simulation -------------------------------------------------
    QString GetSimulationName() const override { return GetColumnText(0); }
    int GetSimulationID() const override { return m_id; }
    std::optional<QString> GetVegetationTemplateName(int i) const override;
    std::optional<QString> GetPesticideTemplateName(int i) const override;
    using TCustomFormatTreeObject::SetModified;
    void SetModified() override { TCustomFormatTreeObject::SetModified(true); }

    // Set when shown in the tree and after a successful binding; cleared
    // before each binding and when the filter hides the simulation.
    bool GetConnected() const { return m_connected; }

    // ---- Template menus ------------------------------------------------------------------------------
    // Adds the pointer's choice list to `items`, directly or under a new item
    // with the caption (ticked when the pointer is linked).
    void CreateDataTemplateMenu(std::vector<TMenuItem>& items, const QString& caption, bool asSubmenu,
                                TDataTemplatePointerTreeObject* pointer);
    // The special item (tag = type index): unlinks in the selected simulations.
    void MenuItemClick(const TMenuItem& sender) override;
    // A template item (tag = type index x 1000 + position in the folder).
    void TemplateMenuItemClick(const TMenuItem& sender);

    // ---- Change handling ---------------------------------------------------------------------------
    void OnParameterChange(TCustomFormatTreeObject* changed);

    // ---- Tree-object operations ---------------------------------------------------------------------
    QString GetColumnText(int column) const override;
    void SetCheckState(int state) override;
    // Sets the check type from the readiness, connects like a container and
    // marks the simulation shown.
    void ConnectToTree(ITreeView* tree) override;
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    bool CanConnectFilteredToTree(const QString& filter) const override;
    bool AcceptsFilter(const QString& filter) const override { return CanConnectFilteredToTree(filter); }
    void GetActiveCount(TFilterCounts& counts) override;
    // Checked: its own number; a checked simulation shows when a view is optimised.
    std::optional<int> GetSelectionFilterNumber() const override;
    TOptimiseAction GetOptimiseAction() const override;
    void GetObjectCount(TFilterCounts& counts) override;
    void Assign(TCustomTreeObject* source) override;
    bool CanEditColumn(int) const override { return false; }
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

private:
    std::vector<TDataTemplatePointerTreeObject*>& List(TOptionKind kind);
    const std::vector<TDataTemplatePointerTreeObject*>& List(TOptionKind kind) const;
    TDataContainerTreeObject* FolderOf(int slot) const;
    void InstallChangeHandler(TCustomFormatTreeObject* node);
    void GrowOptionList(TOptionKind kind, int changed);
    void ShrinkOptionList(TOptionKind kind, int at);
    // Moves the linked options of the kind to the front, in their order, each
    // with its overrides, and leaves one empty option at the end (none when
    // the list holds ten).
    void CloseOptionGaps(TOptionKind kind);
    bool FindOption(const TCustomFormatTreeObject* node, TOptionKind& kind, int& index) const;
    void ReportSeriousError(const QString& function) const;

    ITemplateProject* m_project = nullptr;
    // The single pointers, by name (each the one pointer of its kind in m_pointers).
    TDataTemplatePointerTreeObject* m_station = nullptr;
    TDataTemplatePointerTreeObject* m_soil = nullptr;
    TDataTemplatePointerTreeObject* m_irrigation = nullptr;
    TDataTemplatePointerTreeObject* m_phosphorus = nullptr;
    TDataTemplatePointerTreeObject* m_nitrate = nullptr;
    TDataTemplatePointerTreeObject* m_solutes = nullptr;
    TDataTemplatePointerTreeObject* m_modelOptions = nullptr;
    SmartPointer<TOptionsMenuTreeObject> m_evaporationSource;
    SmartPointer<TOptValueTreeObject<double>> m_panEvapMultiplier;
    SmartPointer<TTextTreeObject> m_startYear;
    SmartPointer<TTextTreeObject> m_endYear;
    // Every kind's pointers by kind (TemplateKinds.h), owned by the simulation.
    std::array<std::vector<TDataTemplatePointerTreeObject*>, kTemplateKindCount> m_pointers;
    // The lists of the repeated kinds, by name.
    std::vector<TDataTemplatePointerTreeObject*>& m_vegetation =
        m_pointers[KindIndex(TOptionKind::Vegetation)];
    std::vector<TDataTemplatePointerTreeObject*>& m_tillage = m_pointers[KindIndex(TOptionKind::Tillage)];
    std::vector<TDataTemplatePointerTreeObject*>& m_pesticide = m_pointers[KindIndex(TOptionKind::Pesticide)];
    std::vector<TDataTemplatePointerTreeObject*>& m_attached =
        m_pointers[KindIndex(TOptionKind::AttachedFile)];
    std::vector<TDataTemplatePointerTreeObject*> m_pointerList;
    int m_id = 0;
    int m_progress = 0;
    // The modification count when the running engine took the inputs; none between runs.
    std::optional<std::uint64_t> m_runInputsCount;
    mutable int m_climateStartIndex = 0;
    bool m_connected = false;
    bool m_inChange = false;
    std::unique_ptr<TVeldranOutputObject> m_output;
};

} // namespace qy
