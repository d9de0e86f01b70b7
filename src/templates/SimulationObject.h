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
// It holds its parts and hands them out: its links to the templates and its
// options (TSimulationLinks, GetLinks()) and its run period and readiness
// (TSimulationPeriod, GetPeriod()); binding is a function over the two
// (SimulationBinding.h). What is left here is the node's own: the tree-object
// face, its names, menus, change handling, the project file and the output
// object. The operations on the links and the period kept here are the ones
// the rest of the program knows the simulation by.
//
// Its sources go by job: SimulationObject.cpp (construction and binding),
// SimulationNames.cpp, SimulationLinkedTemplates.cpp, SimulationReadiness.cpp,
// SimulationOutput.cpp, SimulationMenus.cpp, SimulationChanges.cpp and
// SimulationTreeObject.cpp (tree-object operations and the project file).

#include "core/CaptionTreeObjects.h"
#include "core/ContainerTreeObject.h"
#include "core/Formats.h"
#include "engine/EngineInterfaces.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationLinks.h"
#include "templates/SimulationPeriod.h"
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
template <class T> class TOptValueTreeObject;

class TSimulationObject : public TCustomContainerTreeObject,
                          public ISimulationSource,
                          public IOutputSimulation
{
public:
    TSimulationObject(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TSimulationObject() override;

    // ---- Parts ----------------------------------------------------------------------------------
    TSimulationLinks& GetLinks() { return *m_links; }
    const TSimulationLinks& GetLinks() const { return *m_links; }
    TSimulationPeriod& GetPeriod() { return *m_period; }
    const TSimulationPeriod& GetPeriod() const { return *m_period; }

    // ---- Pointers ------------------------------------------------------------------------
    TDataTemplatePointerTreeObject* GetStationPointer() const { return m_links->GetStationPointer(); }
    TDataTemplatePointerTreeObject* GetSoilPointer() const { return m_links->GetSoilPointer(); }
    TDataTemplatePointerTreeObject* GetIrrigationPointer() const { return m_links->GetIrrigationPointer(); }
    TDataTemplatePointerTreeObject* GetPhosphorusPointer() const { return m_links->GetPhosphorusPointer(); }
    TDataTemplatePointerTreeObject* GetNitratePointer() const { return m_links->GetNitratePointer(); }
    TDataTemplatePointerTreeObject* GetSolutesPointer() const { return m_links->GetSolutesPointer(); }
    TDataTemplatePointerTreeObject* GetModelOptionsPointer() const { return m_links->GetModelOptionsPointer(); }
    TDataTemplatePointerTreeObject* GetVegetationOption(int i) const
    {
        return m_links->Option(TOptionKind::Vegetation, i);
    }
    TDataTemplatePointerTreeObject* GetTillageOption(int i) const
    {
        return m_links->Option(TOptionKind::Tillage, i);
    }
    TDataTemplatePointerTreeObject* GetPesticideOption(int i) const
    {
        return m_links->Option(TOptionKind::Pesticide, i);
    }
    TDataTemplatePointerTreeObject* GetAttachedFileOption(int i) const
    {
        return m_links->Option(TOptionKind::AttachedFile, i);
    }
    // The pointer of a slot (0-46, the attached files' included); null for a
    // slot of no pointer.
    TDataTemplatePointerTreeObject* GetTemplatePointer(int slot) const { return m_links->GetTemplatePointer(slot); }
    const std::vector<TDataTemplatePointerTreeObject*>& GetTemplatePointerList() const
    {
        return m_links->GetTemplatePointerList();
    }
    void RebuildTemplatePointerList() { m_links->RebuildTemplatePointerList(); }

    void SetVegetationOptionCount(int n) { m_links->SetOptionCount(TOptionKind::Vegetation, n); }
    void SetTillageOptionCount(int n) { m_links->SetOptionCount(TOptionKind::Tillage, n); }
    void SetPesticideOptionCount(int n) { m_links->SetOptionCount(TOptionKind::Pesticide, n); }
    void SetAttachedFileOptionCount(int n) { m_links->SetOptionCount(TOptionKind::AttachedFile, n); }

    // ---- Other children ------------------------------------------------------------------------
    TTextTreeObject* GetStartYearNode() const { return m_period->GetStartYearNode(); }
    TTextTreeObject* GetEndYearNode() const { return m_period->GetEndYearNode(); }
    TOptValueTreeObject<double>* GetPanEvapMultiplierNode() const { return m_links->GetPanEvapMultiplierNode(); }
    TOptionsMenuTreeObject* GetEvaporationSourceNode() const { return m_links->GetEvaporationSourceNode(); }
    ITemplateProject* GetProject() const { return m_project; }

    // ---- Identity and names ----------------------------------------------------------------------
    // The list number (shown + 1).
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    QString GetShortDescription() const;
    QString GetSafeFileStem(bool descriptive) const;
    // ", " + template name (+ " (" + override summary + ")" per active override).
    QString GetTemplateText(const TDataTemplatePointerTreeObject* pointer, bool withOverrides) const;
    // One line of the model options (labels "VELDRAN CN: " ... "Ignor Crop Kill: ").
    QString GetModelOptionsSummary(bool force2011CurveNoFn) const;

    // ---- Linked templates ------------------------------------------------------------------------
    TTimeSeriesDataTemplate* GetStationTemplate() const { return m_links->GetStationTemplate(); }
    TSoilDataTemplate* GetSoilTemplate() const { return m_links->GetSoilTemplate(); }
    TCustomDataTemplate* GetVegetationTemplate(int i) const { return m_links->GetVegetationTemplate(i); }
    int GetActiveVegetationCount() const { return m_links->GetActiveCount(TOptionKind::Vegetation); }
    int GetActivePesticideCount() const { return m_links->GetActiveCount(TOptionKind::Pesticide); }
    int GetActiveTillageCount() const { return m_links->GetActiveCount(TOptionKind::Tillage); }
    bool UsesLAIVegetationModel() const { return GetVegetationModel() == TVegetationModel::LAI; }
    bool UsesCoverVegetationModel() const { return GetVegetationModel() == TVegetationModel::Cover; }
    bool UsesCropFactorVegetationModel() const { return GetVegetationModel() == TVegetationModel::CropFactor; }
    bool HasIrrigationTemplate() const { return GetIrrigationPointer()->HasDataTemplate(); }
    bool HasPhosphorusTemplate() const { return GetPhosphorusPointer()->HasDataTemplate(); }
    bool HasNitrateTemplate() const { return GetNitratePointer()->HasDataTemplate(); }
    bool HasSolutesTemplate() const { return GetSolutesPointer()->HasDataTemplate(); }
    // Some pesticide (tillage) option links a template.
    bool HasPesticideTemplate() const { return m_links->GetActiveCount(TOptionKind::Pesticide) > 0; }
    bool HasTillageTemplate() const { return m_links->GetActiveCount(TOptionKind::Tillage) > 0; }
    bool IsLinkedToTemplate(const TCustomDataTemplate* dataTemplate) const
    {
        return m_links->IsLinkedToTemplate(dataTemplate);
    }
    // Unlinks the template from every pointer that links it.
    void ResetTemplatePointer(TCustomDataTemplate* dataTemplate);
    void RegisterWithTemplates();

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
    TDateTime GetSimulationStartDate() const { return m_period->GetStartDate(); }
    TDateTime GetSimulationEndDate() const { return m_period->GetEndDate(); }
    int GetDaysInSimulation() const { return m_period->GetDays(); }

    // ---- Binding (the engine's view of the simulation) ---------------------------------------------
    // Binds the links and the period (BindSimulationInputs, SimulationBinding.h);
    // the simulation counts as connected after a binding that succeeded.
    TResult ConnectParametersToModel(TSimulationInputs& inputs) override;
    // Ready, and its results are out of date (modified since its last run).
    bool CanRun() const override;
    bool GetReadyToSimulate() const override;
    QString GetRunProblem() const override;
    int GetIndex() const override { return TCustomTreeObject::GetIndex(); }
    QString GetName() const override { return TCustomTreeObject::GetName(); }
    QString GetDescriptiveName() const override;
    TVegetationModel GetVegetationModel() const override { return m_links->GetVegetationModel(); }
    void RunInputsTaken() override;
    // Clears the modified flag when nothing changed since the run took its
    // inputs, and repaints the row.
    void RunCompleted() override;
    void ResetTemplateUsageFlags() override { m_links->ResetTemplateUsageFlags(); }
    void SetTemplateUsed(int slot, bool used) override { m_links->SetTemplateUsed(slot, used); }
    void SetObjectTemplateUsed(TEngineObjectKind kind, int objectIndex, bool used) override
    {
        m_links->SetObjectTemplateUsed(kind, objectIndex, used);
    }
    // The output object of the last run: made on first use (none without the
    // project's data definitions), owned by the simulation.
    IEngineOutput* CreateOutputObject() override;
    IEngineOutput* GetOutputObject() override { return m_output.get(); }
    TVeldranOutputObject* GetVeldranOutputObject() const { return m_output.get(); }
    // Layer, crop and pesticide counts and the series of the run, then the report tree.
    void InitialiseOutputObjectForSimulation() override;
    // The output object's layer, crop and pesticide groups for the linked templates.
    void SizeOutputObject();

    // After a run of the verification project: the versioned output file
    // (TSimulationVerification, SimulationVerification.h).
    void WriteVerificationOutput() override;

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
    void InstallChangeHandler(TCustomFormatTreeObject* node);
    void ReportSeriousError(const QString& function) const;

    ITemplateProject* m_project = nullptr;
    // The template pointers and the evaporation settings, then the year nodes:
    // children of this node that the parts make and delete.
    std::unique_ptr<TSimulationLinks> m_links;
    std::unique_ptr<TSimulationPeriod> m_period;
    int m_id = 0;
    int m_progress = 0;
    // The modification count when the running engine took the inputs; none between runs.
    std::optional<std::uint64_t> m_runInputsCount;
    bool m_connected = false;
    bool m_inChange = false;
    std::unique_ptr<TVeldranOutputObject> m_output;
};

} // namespace qy
