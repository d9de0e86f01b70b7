#pragma once
// TSimulationLinks: a simulation's links to its templates and its options.
//
// The template pointers of every kind (slots 0-46), the lists of the repeated
// kinds, the ordered pointer list and the two evaporation settings under the
// station pointer. The pointers are children of the simulation's node, made
// here and owned by that node (the two evaporation settings by the station
// pointer); each takes the simulation's change handler. The simulation
// (TSimulationObject) holds one and hands it out (GetLinks()).

#include "engine/EngineInterfaces.h"
#include "templates/DataTemplatePointer.h"
#include "templates/TemplateKinds.h"

#include <array>
#include <vector>

namespace qy {

class ITemplateProject;
class TCustomContainerTreeObject;
class TCustomDataTemplate;
class TCustomToolbox;
class TOptionsMenuTreeObject;
class TSoilDataTemplate;
class TTimeSeriesDataTemplate;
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

class TSimulationLinks
{
public:
    // Makes the pointers of a new simulation under `node`, in slot order (the
    // child order), and the evaporation settings under the station pointer.
    // Every pointer made here, now or later, takes `onChange`.
    TSimulationLinks(TCustomContainerTreeObject& node, ITemplateProject* project, TNodeHandler onChange);
    // Deletes the evaporation settings and every pointer.
    ~TSimulationLinks();
    TSimulationLinks(const TSimulationLinks&) = delete;
    TSimulationLinks& operator=(const TSimulationLinks&) = delete;

    // ---- Pointers ------------------------------------------------------------------------
    TDataTemplatePointerTreeObject* GetStationPointer() const { return m_station; }
    TDataTemplatePointerTreeObject* GetSoilPointer() const { return m_soil; }
    TDataTemplatePointerTreeObject* GetIrrigationPointer() const { return m_irrigation; }
    TDataTemplatePointerTreeObject* GetPhosphorusPointer() const { return m_phosphorus; }
    TDataTemplatePointerTreeObject* GetNitratePointer() const { return m_nitrate; }
    TDataTemplatePointerTreeObject* GetSolutesPointer() const { return m_solutes; }
    TDataTemplatePointerTreeObject* GetModelOptionsPointer() const { return m_modelOptions; }
    TOptValueTreeObject<double>* GetPanEvapMultiplierNode() const { return m_panEvapMultiplier; }
    TOptionsMenuTreeObject* GetEvaporationSourceNode() const { return m_evaporationSource; }
    // The i-th option of the kind (from 0); null outside 0 .. count - 1.
    TDataTemplatePointerTreeObject* Option(TOptionKind kind, int i) const;
    const std::vector<TDataTemplatePointerTreeObject*>& Options(TOptionKind kind) const
    {
        return m_pointers[KindIndex(kind)];
    }
    int GetOptionCount(TOptionKind kind) const { return static_cast<int>(Options(kind).size()); }
    // The pointer of a slot (0-46, the attached files' included); null for a
    // slot of no pointer.
    TDataTemplatePointerTreeObject* GetTemplatePointer(int slot) const;
    // Soil, station, vegetation, irrigation, pesticide and tillage options,
    // phosphorus, nitrate, solutes, model options, attached files.
    const std::vector<TDataTemplatePointerTreeObject*>& GetTemplatePointerList() const { return m_pointerList; }
    void RebuildTemplatePointerList();

    // Grows by AddOptions or shrinks by RemoveOptions to n options.
    void SetOptionCount(TOptionKind kind, int n);
    // Up to n options (nothing above the kind's most), each new one directly
    // behind the kind's last among the node's children.
    void AddOptions(TOptionKind kind, int n);
    // Down to n options; a kind of a single pointer keeps it.
    void RemoveOptions(TOptionKind kind, int n);
    // Moves the linked options of the kind to the front, in their order, each
    // with its overrides, and leaves one empty option at the end (none when
    // the list holds ten). The simulation takes no change while it does.
    void CloseOptionGaps(TOptionKind kind);
    bool IsClosingGaps() const { return m_closingGaps; }
    // The repeated kind and position of an option pointer; false for any other node.
    bool FindOption(const TCustomFormatTreeObject* node, TOptionKind& kind, int& index) const;

    // ---- Linked templates ------------------------------------------------------------------------
    TTimeSeriesDataTemplate* GetStationTemplate() const;
    TSoilDataTemplate* GetSoilTemplate() const;
    TCustomDataTemplate* GetVegetationTemplate(int i) const;
    // The file name (without folders) of the template linked to vegetation
    // (pesticide) option i; "None" outside the options or without a template.
    QString GetVegetationFileName(int i) const;
    QString GetPesticideFileName(int i) const;
    // The station, the soil and the first vegetation option all link a template.
    bool HasRequiredLinks() const;
    // The class of the first vegetation option's template; None without one.
    TVegetationModel GetVegetationModel() const;
    // The options of the kind that link a template, in list order, the i-th
    // binding the engine's i-th object of the kind. Binding, the module
    // switches, the "used" marks of a run, the output object's names and the
    // batch columns all walk this list, so that a gap in an option list never
    // shifts a template onto another's engine object.
    std::vector<TLinkedOption> GetLinkedOptions(TOptionKind kind) const;
    int GetActiveCount(TOptionKind kind) const;
    bool IsLinkedToTemplate(const TCustomDataTemplate* dataTemplate) const;
    // Before a run: the fixed links but the irrigation marked used, the rest not.
    void ResetTemplateUsageFlags();
    void SetTemplateUsed(int slot, bool used);
    void SetObjectTemplateUsed(TEngineObjectKind kind, int objectIndex, bool used);
    // The node bound to the descriptor in the first linked template that has one.
    TCustomFormatTreeObject* GetParameterFromToolbox(const TCustomToolbox* descriptor) const;
    // Depth-first, three levels deep.
    static TCustomFormatTreeObject* FindParameter(const TCustomDataTemplate* dataTemplate,
                                                  const TCustomToolbox* descriptor);
    // Batch housekeeping of the climate data.
    void ReleaseClimateData();
    void EnsureClimateDataPeriod();
    // Links climate and soil templates found in listings of file names; the
    // simulation's comments say when none is found.
    void AssignClimateTemplateByLocation(const QString& latitude, const QString& longitude,
                                         const QStringList& fileNames);
    void AssignSoilTemplateByName(const QString& name, const QStringList& fileNames);

private:
    std::vector<TDataTemplatePointerTreeObject*>& List(TOptionKind kind) { return m_pointers[KindIndex(kind)]; }
    TDataContainerTreeObject* FolderOf(int slot) const;

    TCustomContainerTreeObject& m_node;
    ITemplateProject* m_project = nullptr;
    TNodeHandler m_onChange;
    // Every kind's pointers by kind (TemplateKinds.h).
    std::array<std::vector<TDataTemplatePointerTreeObject*>, kTemplateKindCount> m_pointers;
    // The single pointers, by name (each the one pointer of its kind in m_pointers).
    TDataTemplatePointerTreeObject* m_station = nullptr;
    TDataTemplatePointerTreeObject* m_soil = nullptr;
    TDataTemplatePointerTreeObject* m_irrigation = nullptr;
    TDataTemplatePointerTreeObject* m_phosphorus = nullptr;
    TDataTemplatePointerTreeObject* m_nitrate = nullptr;
    TDataTemplatePointerTreeObject* m_solutes = nullptr;
    TDataTemplatePointerTreeObject* m_modelOptions = nullptr;
    // Children of the station pointer, which owns them.
    TOptionsMenuTreeObject* m_evaporationSource = nullptr;
    TOptValueTreeObject<double>* m_panEvapMultiplier = nullptr;
    std::vector<TDataTemplatePointerTreeObject*> m_pointerList;
    bool m_closingGaps = false;
};

} // namespace qy
