#pragma once
// The rows of the batch window's two trees. They are light stand-ins for the
// project's simulations and simulation folders and for the registry's daily
// output descriptors: each holds a pointer to what it stands for (never
// owned), its own check state and its place in the window's tree. The rows
// answer the filter bars above the trees; the helpers below turn the ticks
// of the rows present in a tree into a configuration's lists.

#include "core/ContainerTreeObject.h"

#include <QStringList>

namespace qy {

class TCustomToolbox;
class TDataContainerTreeObject;
class TSimulationFolderTreeObject;
class TSimulationObject;
class TTimeSeriesToolbox;
class ITreeView;

// The mixed state of a folder row (the tree ports' "partly checked").
inline constexpr int kBatchCheckStateMixed = 1;

// The identifier a configuration stores for a simulation: the simulation
// node's own number, which the project keeps unique and which the run looks
// the simulation up by. (Its list number, GetID, is what the range filter
// and the rows show.)
int BatchSimulationIdentifier(const TSimulationObject& simulation);

// True when the lowered text contains the keywords of a keyword filter: every
// one of them, or any one when the filter holds a "|". Keywords are split as
// a comma text (commas and blanks separate, double quotes group).
bool BatchKeywordFilterMatches(const QString& loweredFilter, const QString& text);

class TBatchProcessSimulationPointer : public TCustomContainerTreeObject
{
public:
    // A simulation target gets a check box, a folder target a tri-state
    // check box, anything else neither; every row starts unchecked.
    TBatchProcessSimulationPointer(TCustomContainerTreeObject* parent, TCustomTreeObject* target);
    ~TBatchProcessSimulationPointer() override;

    TSimulationObject* GetSimulation() const { return m_simulation; }
    TSimulationFolderTreeObject* GetFolder() const { return m_folder; }
    // The simulation can run (only such rows have check boxes).
    bool IsReadySimulation() const;

    QString GetColumnText(int column) const override;
    void ConnectToTree(ITreeView* tree) override;
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    void GetActiveCount(TFilterCounts& counts) override;
    bool CanConnectFilteredToTree(const QString& filter) const override;
    // A folder row: one of its own simulation rows passes the filter.
    bool HasFilteredDescendant(const QString& filter) const;
    // A folder row's second text: "(empty)", "(None of n simulations are
    // active)" or "(k of n simulations are active)"; empty for other rows.
    QString GetStaticText() const;
    // A folder row takes checked, mixed or unchecked from its child rows.
    void UpdateFolderState();

private:
    TSimulationFolderTreeObject* m_folder = nullptr;
    TSimulationObject* m_simulation = nullptr;
};

class TBatchProcessTimeSeriesPointer : public TCustomContainerTreeObject
{
public:
    TBatchProcessTimeSeriesPointer(TCustomContainerTreeObject* parent, TTimeSeriesToolbox* descriptor);
    ~TBatchProcessTimeSeriesPointer() override;

    TTimeSeriesToolbox* GetDescriptor() const { return m_descriptor; }
    int GetOutputCode() const;

    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    void GetActiveCount(TFilterCounts& counts) override;
    bool CanConnectFilteredToTree(const QString& filter) const override;

private:
    TTimeSeriesToolbox* m_descriptor = nullptr;
};

// ---- Building the rows ---------------------------------------------------------------
// Replaces the container's rows by one row per child of the simulations
// folder, folders with rows for their children at every depth.
void BuildSimulationPointers(TCustomContainerTreeObject& container, TCustomContainerTreeObject* simulationsFolder);
// Sets the ticks of the top rows and of the direct children of top folder
// rows from the identifiers: a ready simulation gets a tri-state check box
// and is checked when listed (each listed identifier ticks one row); a
// simulation that is not ready gets no check box and stays unchecked.
void ApplySimulationSelection(TCustomContainerTreeObject& container, const QStringList& ids);
// Replaces the container's rows by one row per descriptor of the list.
void BuildOutputPointers(TCustomContainerTreeObject& container, const QList<TCustomToolbox*>* descriptors);
// Checks the output rows whose codes are listed, unchecks the others.
void ApplyOutputSelection(TCustomContainerTreeObject& container, const QStringList& codes);

// ---- The lists that follow the ticks ---------------------------------------------------
// The identifiers of the ready, checked simulation rows present in the tree, in tree order.
QStringList StoreSimulationSelection(const ITreeView& tree);
// The codes of the checked output rows present in the tree, in tree order.
QStringList StoreOutputSelection(const ITreeView& tree);
// Checks every ready simulation row (or output row) present in the tree and
// appends its identifier (or code) to the list when not yet there.
void CheckAllRows(ITreeView& tree, QStringList& list);
// Unchecks every simulation row (or output row) present in the tree and
// takes its identifier (or code) out of the list.
void UncheckAllRows(ITreeView& tree, QStringList& list);

} // namespace qy
