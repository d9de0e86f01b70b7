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
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    // ---- Nodes -------------------------------------------------------------------------------
    TOptionsMenuTreeObject* GetOptionsNode(int group) const;
    TOptionsMenuTreeObject* GetSourceDataNode(int group) const;
    // The group's series choices: one for groups 1 and 2, three for group 3
    // (nitrate, ammonium, organic N); null beyond.
    TOptionsMenuTreeObject* GetSeriesNode(int group, int i = 0) const;
    TInputDataTreeObject* GetLevelsNode(int group) const;
    TReal* GetLoadWeightingNode(int group) const;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

    // ---- Lists -------------------------------------------------------------------------------
    // "undefined", the imported data files, "From Data-file...".
    const QStringList& GetDataFileList() const { return m_dataFileList; }
    // "undefined" and the series of the group's data file.
    const QStringList& GetSeriesList(int group) const;
    // The data file the group's source-file choice names (null when none).
    TCustomDataFileTreeObject* GetDataFile(int group) const { return m_dataFile[Idx(group)]; }

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    static std::size_t Idx(int group) { return static_cast<std::size_t>(group); }
    QStringList& SeriesList(int group);
    void BuildDataFileList();
    // Finds the group's data file in the project's imported data by the
    // source-file choice's text.
    void FindSourceDataFile(int group);
    void BuildSeriesList(int group);
    // The lists' part of the check of an imported group: its data file and series.
    void CheckImportedSeries(int group);
    // Copies the series of the group's data file that the choice names (left
    // unset when there is none).
    void CopySourceSeries(int group, const TOptionsMenuTreeObject* choice, TDailySeries& series);

    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, DissolvedNinRunoffOptions)
    QY_TEMPLATE_NODE(TReal, NDepthTopLayer1)
    QY_TEMPLATE_NODE(TReal, Nk)
    QY_TEMPLATE_NODE(TReal, Ncv)
    QY_TEMPLATE_NODE(TReal, NAlpha)
    TOptionsMenuTreeObject* m_NitrateSourceDataRunoff = nullptr;
    TOptionsMenuTreeObject* m_SoilNitrateTimeseriesRunoff = nullptr;
    TInputDataTreeObject* m_SoilNitrateLevelsRunoff = nullptr;
    TReal* m_SoilNitrateLoadWeighting1 = nullptr;
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, DissolvedNinLeachingOptions)
    QY_TEMPLATE_NODE(TReal, DepthBottomLayer)
    QY_TEMPLATE_NODE(TReal, NitrateLeachingEfficiency)
    TOptionsMenuTreeObject* m_NitrateSourceDataLeaching = nullptr;
    TOptionsMenuTreeObject* m_SoilNitrateTimeseriesLeaching = nullptr;
    TInputDataTreeObject* m_SoilNitrateLevelsLeaching = nullptr;
    TReal* m_SoilNitrateLoadWeighting2 = nullptr;
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, ParticulateNinRunoffOptions)
    QY_TEMPLATE_NODE(TReal, NDepthTopLayer2)
    QY_TEMPLATE_NODE(TReal, NEnrichmentRatio)
    QY_TEMPLATE_NODE(TReal, NAlpha2)
    QY_TEMPLATE_NODE(TReal, NBeta)
    TOptionsMenuTreeObject* m_NitrateSourceDataParticulate = nullptr;
    TOptionsMenuTreeObject* m_InorganicNitrateNTimeseries = nullptr;
    TOptionsMenuTreeObject* m_InorganicAmmoniumNTimeseries = nullptr;
    TOptionsMenuTreeObject* m_OrganicNTimeseries = nullptr;
    TInputDataTreeObject* m_SoilNitrateLevelsParticulate = nullptr;
    TReal* m_SoilNitrateLoadWeighting3 = nullptr;

    QStringList m_dataFileList;
    QStringList m_seriesListRunoff, m_seriesListLeaching, m_seriesListParticulate;
    // Refreshed from the project's imported data at each look-up, never kept
    // across a change of the project.
    std::array<TCustomDataFileTreeObject*, kGroupCount> m_dataFile{};
};

} // namespace qy
