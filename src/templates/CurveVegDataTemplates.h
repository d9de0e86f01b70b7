#pragma once
// The vegetation templates of the engine's curve models: the cover template
// (green cover, residue cover and root depth) and the crop-factor template
// (crop factor and root depth). Both take their curves from a day table or
// from series of a data file imported into the project; they keep their own
// copies of the linked series, so they run and save without the data file,
// and they write and read their template files themselves.

#include "templates/VegetationDataTemplate.h"

#include <memory>
#include <span>
#include <vector>

namespace qy {

class TOptionsMenuTreeObject;
class TInputDataTreeObject;
class TFileTreeObject;
class TTimeSeriesTreeObject;
class TCustomDataFileTreeObject;
struct TBoundSeries;
struct TCropInputs;
enum class TVegetationModel;
namespace rows {
template <class T, class G, class R> struct TTemplateRow;
}
template <class T> class TOptValueTreeObject;

// What the two templates do alike: the table, the data-file and series links,
// the own series, the change handler, copying and the template file.
class TCurveVegDataTemplate : public TVegetationDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;

    ~TCurveVegDataTemplate() override;

    // Column 0: the name, or "Unknown Cover Model Template" without one.
    QString GetColumnText(int column) const override;
    void ConnectToTree(ITreeView* tree) override;
    void Assign(TCustomTreeObject* source) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void OnParameterChange() override { OnParameterChange(this); }
    // The change handler: `item` is the node edited (the template itself
    // after the curve editor).
    void OnParameterChange(TCustomTreeObject* item);
    bool LoadXMLTemplate(const QString& path) override;
    void WriteTemplateBody(pugi::xml_document& document, pugi::xml_node element) const override;

    TOptionsMenuTreeObject* GetInputOptionNode() const { return m_inputOptions; }
    TInputDataTreeObject* GetTable() const { return m_table; }
    TOptionsMenuTreeObject* GetSourceDataNode() const { return m_sourceData; }
    int GetLinkCount() const { return static_cast<int>(m_links.size()); }
    TOptionsMenuTreeObject* GetLink(int i) const { return m_links[static_cast<std::size_t>(i)]; }
    // The template's own copy of the series of link i.
    TTimeSeriesTreeObject* GetOwnSeries(int i) const { return m_ownSeries[static_cast<std::size_t>(i)].get(); }
    TFileTreeObject* GetChartFileNode() const { return m_coverChart; }
    const QStringList& GetDataFileList() const { return m_dataFileList; }
    const QStringList& GetSeriesNameList() const { return m_seriesNameList; }
    TCustomDataFileTreeObject* GetLinkedDataFile() const { return m_linkedDataFile; }
    // The curves come from series of a data file, not from the day table.
    bool FromDataFile() const;

    // The data-file list from the project's imported data.
    void RefreshDataFileList();
    // Links the data file named by the data-file choice.
    void ResolveDataFile();
    // The series-name list from the linked data file.
    void RefreshSeriesList();
    // Copies the linked data file's series named by `link` into its own series.
    void CopyLinkedSeries(TOptionsMenuTreeObject* link);

    // Copies a series into an engine-owned array (whole-day first date, values).
    static void BindSeries(TTimeSeriesTreeObject* series, TBoundSeries& bound);

protected:
    TCurveVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);

    // The shared nodes and lists, created in the constructor's order.
    void CreateFileNode();
    void CreateSeries(const QStringList& names);
    TOptionsMenuTreeObject* MakeChoice(TCustomToolbox* descriptor, const QStringList* options);
    // Finishes construction: option lists, handlers, image, lists.
    void FinishConstruction(int kindImage);

    // The link part of the lists check in "From data-file" mode.
    void CheckLinks();
    void CheckSeriesLink(int i);

    virtual int ModelIndex() const = 0;
    virtual QString ClassName() const = 0;
    virtual QString UnitName() const = 0;
    // The parameter nodes in the file's order (after the hidden file node).
    virtual std::vector<TCustomFormatTreeObject*> FileOrder() const = 0;
    // Zero factors read from a file become 1.
    virtual void ReplaceZeroFactors() = 0;
    int LinkIndex(const TCustomTreeObject* item) const;

    // What both kinds do with their row tables: examine the rows before the
    // links, the links when the curves come from a data file, then the rest;
    // bind the rows, then the curves, into the record's crop `index` (a
    // failure, copying nothing, when it has no such crop or one of another model).
    template <class T, class G, class R>
    void CheckCurveRows(std::span<const rows::TTemplateRow<T, G, R>> table, std::size_t beforeLinks);
    template <class T, class G, class R>
    TResult BindCurveRows(TSimulationInputs& inputs, int index, const TOverrideList* overrides,
                          TVegetationModel model, std::span<const rows::TTemplateRow<T, G, R>> table);
    // Copies the day table or the own series into the curves, by the input option bound.
    virtual void BindCurves(TCropInputs& veg) const = 0;

    TFileTreeObject* m_coverChart = nullptr;
    TOptionsMenuTreeObject* m_inputOptions = nullptr;
    TInputDataTreeObject* m_table = nullptr;
    TOptionsMenuTreeObject* m_sourceData = nullptr;
    std::vector<TOptionsMenuTreeObject*> m_links;
    std::vector<std::unique_ptr<TTimeSeriesTreeObject>> m_ownSeries;
    QStringList m_dataFileList;
    QStringList m_seriesNameList;
    TCustomDataFileTreeObject* m_linkedDataFile = nullptr;
};

class TCoverVegDataTemplate : public TCurveVegDataTemplate
{
public:
    TCoverVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TCoverVegDataTemplate() override;

    QString GetBadgeText() const override { return QStringLiteral("Cover"); }
    void UpdateParameterLists() override;
    void UpdateParameterVisibility() override;
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    TOptionsMenuTreeObject* GetCoverInputOption() const { return m_inputOptions; }
    TInputDataTreeObject* GetCoverTable() const { return m_table; }
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

protected:
    void BindCurves(TCropInputs& veg) const override;
    int ModelIndex() const override { return 1; }
    QString ClassName() const override { return QStringLiteral("TCoverVegDataTemplate"); }
    QString UnitName() const override { return QStringLiteral("CoverVegDataTemplate"); }
    std::vector<TCustomFormatTreeObject*> FileOrder() const override;
    void ReplaceZeroFactors() override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TOptValueTreeObject<int>, PanPlantDay)
    QY_TEMPLATE_NODE(TReal, SWPropForNoStress)
    QY_TEMPLATE_NODE(TReal, DaysPlantingToHarvest)
    TOptionsMenuTreeObject* m_LinkToGreenCover = nullptr;
    QY_TEMPLATE_NODE(TReal, GreenFactor)
    TOptionsMenuTreeObject* m_LinkToResidueCover = nullptr;
    QY_TEMPLATE_NODE(TReal, ResidueFactor)
    TOptionsMenuTreeObject* m_LinkToRootDepth = nullptr;
    QY_TEMPLATE_NODE(TReal, RootFactor)
    QY_TEMPLATE_NODE(TReal, MaxAllowTotalCover)
    QY_TEMPLATE_NODE(TReal, MaxRootDepth)
    QY_TEMPLATE_NODE(TReal, WaterUseEffic)
    QY_TEMPLATE_NODE(TReal, PanHarvestIndex)
};

class TCropFactorVegDataTemplate : public TCurveVegDataTemplate
{
public:
    TCropFactorVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TCropFactorVegDataTemplate() override;

    QString GetBadgeText() const override { return QStringLiteral("CropFactor"); }
    void UpdateParameterLists() override;
    void UpdateParameterVisibility() override;
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

protected:
    void BindCurves(TCropInputs& veg) const override;
    int ModelIndex() const override { return 2; }
    QString ClassName() const override { return QStringLiteral("TCropFactorVegDataTemplate"); }
    QString UnitName() const override { return QStringLiteral("TCropFactorVegDataTemplate"); }
    std::vector<TCustomFormatTreeObject*> FileOrder() const override;
    void ReplaceZeroFactors() override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    TOptionsMenuTreeObject* m_LinkToCropFactors = nullptr;
    QY_TEMPLATE_NODE(TReal, ConversionFactor)
    TOptionsMenuTreeObject* m_LinkToRootDepth = nullptr;
    QY_TEMPLATE_NODE(TReal, RootFactor)
};

} // namespace qy
