#pragma once
// TBatchProcessObject: one batch configuration of a project, a child of the
// project's "BatchConfigurations" folder. It says which simulations a batch
// run takes, which daily outputs it writes, into which folder, in which
// format and whether a summary file goes with them, and it keeps that in its
// element of the project file. For a run it builds the list of selected
// simulations and fills the plain run description (TBatchRunSetup) that the
// writers read.

#include "batch/BatchFileFormats.h"
#include "batch/BatchFormat.h"
#include "batch/BatchSummaryFile.h"
#include "core/ContainerTreeObject.h"
#include "core/SmartPointer.h"
#include "project/ProjectInterfaces.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qy {

class TDataContainerTreeObject;
class TQuillabyProject;
class TSimulationObject;
class TTimeSeriesToolbox;
class TVeldranInputModule;

class TBatchProcessObject : public TCustomContainerTreeObject
{
public:
    TBatchProcessObject(TVeldranInputModule* registry, TCustomContainerTreeObject* parent,
                        const QString& name = QStringLiteral("BatchConfiguration"),
                        const QString& key = QStringLiteral("BatchConfiguration"));
    ~TBatchProcessObject() override;

    // ---- Tree-object operations ------------------------------------------------------
    QString GetColumnText(int column) const override;
    // Only the node's own row; its two containers never get rows.
    void ConnectToTree(ITreeView* tree) override;
    bool EditsAsText() const override { return true; }
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    bool CanConnectFilteredToTree(const QString& filter) const override;
    bool CanEditColumn(int column) const override { return column <= 0; }
    // Column 0 renames the configuration (an empty folder then gets its default).
    bool AcceptEditedText(const QString& text, int column) override;
    // The row's menu holds one command, "Rename batch file", which opens the
    // row's name for editing (through the rename requester).
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override;
    void MenuItemClick(const TMenuItem& sender) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void AfterProjectLoad() {}

    // ---- Fields ---------------------------------------------------------------------
    TDataContainerTreeObject* GetSimulationsContainer() const { return m_simulationsContainer.get(); }
    TDataContainerTreeObject* GetOutputsContainer() const { return m_outputsContainer.get(); }
    TVeldranInputModule* GetRegistry() const { return m_registry; }
    TQuillabyProject* GetProject() const;

    const QString& GetOutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const QString& folder) { m_outputFolder = folder; }
    // The output folder as the run writes to it: the stored folder expanded,
    // a relative one taken from the project file's folder; absolute.
    QString GetOutputFolderPath() const;
    bool GetIncludeSummaryFile() const { return m_includeSummary; }
    void SetIncludeSummaryFile(bool on) { m_includeSummary = on; }
    TDateTime GetTimestamp() const { return m_timestamp; }
    void SetTimestamp(TDateTime t) { m_timestamp = t; }
    const QString& GetLastRunText() const { return m_lastRunText; }

    // Identifiers of the chosen simulations and codes of the chosen outputs, as decimal texts.
    const QStringList& GetSimulationIds() const { return m_simulationIds; }
    void SetSimulationIds(const QStringList& ids) { m_simulationIds = ids; }
    const QStringList& GetOutputCodes() const { return m_outputCodes; }
    void SetOutputCodes(const QStringList& codes) { m_outputCodes = codes; }

    TBatchFormatSettings& GetFormat() { return m_format; }
    const TBatchFormatSettings& GetFormat() const { return m_format; }
    void SetFormatIndex(int index) { m_format.SetFormatIndex(index); }
    int GetFormatIndex() const { return m_format.GetFormatIndex(); }
    // A preset's format fields and outputs; the name becomes the preset's stem
    // followed by the position.
    void ApplyPreset(TBatchPreset preset, int position);

    // "Hasn't been run." or "Last run: ..." with the list counts.
    QString GetStatusText() const;
    // Gives an empty output folder its default "<program>\Batch\<project file>\<name>",
    // creating each level; empty when a level cannot be made.
    void UpdateOutputPathName();

    // ---- Run preparation ---------------------------------------------------------------
    // The ready simulations whose identifiers are listed, in the project's order,
    // each once. False when an identifier is not an integer (the list is then empty).
    bool BuildSimulationList();
    int GetSelectedSimulationCount() const { return static_cast<int>(m_selected.size()); }
    TSimulationObject* GetSelectedSimulation(int position) const;
    const std::vector<TSimulationObject*>& GetSelectedSimulations() const { return m_selected; }
    // The listed simulations that are not ready, in the project's order: a run
    // names each as failed with its reason.
    const std::vector<TSimulationObject*>& GetUnreadySimulations() const { return m_unready; }

    // A new summary file for the selected simulations, opened at once.
    void CreateSummaryFile();
    const SmartPointer<TBatchSummaryFile>& GetSummaryFile() const { return m_summaryFile; }

    // The daily output descriptor of an output code: the first in the
    // registry's list with that code; null when none.
    TTimeSeriesToolbox* FindOutputDescriptor(int code) const;
    // Fills the plain description of a run from the fields, the registry's
    // descriptors and the selected simulations (call BuildSimulationList first).
    void FillRunSetup(TBatchRunSetup& setup, bool force2011CurveNoFn) const;

private:
    TVeldranInputModule* m_registry = nullptr;
    SmartPointer<TBatchSummaryFile> m_summaryFile;
    std::vector<TSimulationObject*> m_selected;
    std::vector<TSimulationObject*> m_unready;
    bool m_includeSummary = false;
    QString m_lastRunText;
    QString m_outputFolder;
    TDateTime m_timestamp = 0;
    QStringList m_simulationIds{QStringLiteral("1"), QStringLiteral("2")};
    QStringList m_outputCodes;
    TBatchFormatSettings m_format;
    // The two containers, listed among this node's children and owned here;
    // declared last, so they go first: the outputs, then the simulations.
    std::unique_ptr<TDataContainerTreeObject> m_simulationsContainer;
    std::unique_ptr<TDataContainerTreeObject> m_outputsContainer;
};

// The descriptor as the batch writers see it.
TBatchOutputInfo BatchOutputInfo(const TTimeSeriesToolbox& descriptor);
// One simulation as the batch writers see it.
TBatchSimulationInfo BatchSimulationInfo(const TSimulationObject& simulation, bool force2011CurveNoFn);

// Reads a configuration's "timestamp" text: the written form "dd/mm/yyyy
// hh:mm:ss" (time optional), ISO 8601 or the system's short local form; 0
// (never run) for an empty or unreadable text.
TDateTime ParseBatchTimestamp(const QString& text);
QString FormatBatchTimestamp(TDateTime timestamp);

// The creator through which a program's projects make their batch
// configurations as TBatchProcessObject.
TBatchConfigurationCreator BatchConfigurationMaker();

// Adds a configuration with the preset of a preset-dialog choice (0, 3, 12
// or 14 have one; any other choice keeps format index 0) to the project's
// batch folder, with its default output folder. Null when there is no folder.
TBatchProcessObject* AddBatchConfigurationFromPreset(TQuillabyProject* project, int choice);

} // namespace qy
