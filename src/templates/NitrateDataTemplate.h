#pragma once
// TNitrateDataTemplate: the inputs of the nitrate model, in three groups:
// dissolved N in runoff, dissolved N in leaching and particulate N in
// runoff. Each group is switched between "None", "Imported time-series" (the
// nitrogen store read from series of one of the project's imported data
// files) and "User-defined profile" (a table of day and store). The choice
// decides which of the group's parameters are shown, checked and copied.
//
// The data-file choices list the data files of the project's imported-data
// templates; each group's series choices list the series of its chosen file.
// Binding copies the chosen series' values into the input record, so the
// engine never reads a data file.

#include "core/SmartPointer.h"
#include "templates/DataTemplate.h"

#include <array>
#include <vector>

namespace qy {

class TCustomDataFileTreeObject;
class TInputDataTreeObject;
struct TDailySeries;

class TNitrateDataTemplate : public TCustomDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;
    // The groups, in the order of the template.
    enum TGroup
    {
        DissolvedInRunoff = 0,
        DissolvedInLeaching = 1,
        ParticulateInRunoff = 2
    };
    static constexpr int kGroupCount = 3;

    TNitrateDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TNitrateDataTemplate() override;

    void UpdateParameterLists() override;
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // The index is not used: a simulation has one nitrate template.
    bool ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    // ---- Nodes -------------------------------------------------------------------------------
    TOptionsMenuTreeObject* GetOptionsNode(int group) const { return m_options[Idx(group)].get(); }
    TOptionsMenuTreeObject* GetSourceDataNode(int group) const { return m_source[Idx(group)].get(); }
    // The group's series choices: one for groups 1 and 2, three for group 3
    // (nitrate, ammonium, organic N); null beyond.
    TOptionsMenuTreeObject* GetSeriesNode(int group, int i = 0) const;
    TInputDataTreeObject* GetLevelsNode(int group) const { return m_levels[Idx(group)].get(); }
    TReal* GetLoadWeightingNode(int group) const { return m_weighting[Idx(group)].get(); }
    TReal* GetNDepthTopLayer1Node() const { return m_NDepthTopLayer1.get(); }
    TReal* GetNkNode() const { return m_Nk.get(); }
    TReal* GetNcvNode() const { return m_Ncv.get(); }
    TReal* GetNAlphaNode() const { return m_NAlpha.get(); }
    TReal* GetDepthBottomLayerNode() const { return m_DepthBottomLayer.get(); }
    TReal* GetNitrateLeachingEfficiencyNode() const { return m_NitrateLeachingEfficiency.get(); }
    TReal* GetNDepthTopLayer2Node() const { return m_NDepthTopLayer2.get(); }
    TReal* GetNEnrichmentRatioNode() const { return m_NEnrichmentRatio.get(); }
    TReal* GetNAlpha2Node() const { return m_NAlpha2.get(); }
    TReal* GetNBetaNode() const { return m_NBeta.get(); }

    // ---- Lists -------------------------------------------------------------------------------
    // "undefined", the imported data files, "From Data-file...".
    const QStringList& GetDataFileList() const { return m_dataFileList; }
    // "undefined" and the series of the group's data file.
    const QStringList& GetSeriesList(int group) const { return m_seriesList[Idx(group)]; }
    // The data file the group's source-file choice names (null when none).
    TCustomDataFileTreeObject* GetDataFile(int group) const { return m_dataFile[Idx(group)]; }

private:
    static std::size_t Idx(int group) { return static_cast<std::size_t>(group); }
    // The group's value nodes, shown and checked whenever the group is on.
    std::vector<TCustomFormatTreeObject*> GroupValueNodes(int group) const;
    void BuildDataFileList();
    // Finds the group's data file in the project's imported data by the
    // source-file choice's text.
    void FindSourceDataFile(int group);
    void BuildSeriesList(int group);
    // Copies the series of the group's data file that the choice names (left
    // unset when there is none).
    void CopySourceSeries(int group, const TOptionsMenuTreeObject* choice, TDailySeries& series);

    std::array<SmartPointer<TOptionsMenuTreeObject>, kGroupCount> m_options, m_source;
    std::array<SmartPointer<TInputDataTreeObject>, kGroupCount> m_levels;
    std::array<SmartPointer<TReal>, kGroupCount> m_weighting;
    SmartPointer<TOptionsMenuTreeObject> m_seriesRunoff, m_seriesLeaching, m_seriesNitrate, m_seriesAmmonium,
        m_seriesOrganic;
    SmartPointer<TReal> m_NDepthTopLayer1, m_Nk, m_Ncv, m_NAlpha, m_DepthBottomLayer,
        m_NitrateLeachingEfficiency, m_NDepthTopLayer2, m_NEnrichmentRatio, m_NAlpha2, m_NBeta;

    QStringList m_dataFileList;
    std::array<QStringList, kGroupCount> m_seriesList;
    // Refreshed from the project's imported data at each look-up, never kept
    // across a change of the project.
    std::array<TCustomDataFileTreeObject*, kGroupCount> m_dataFile{};
};

} // namespace qy
