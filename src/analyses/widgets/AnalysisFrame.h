#pragma once
// T_CustomAnalysis: the frame every analysis view of the analysis page is
// built on. A toolbar (help, the output-type buttons, full screen, font size),
// a title box above the output, a footer with the legend below it, and the
// output itself: the chart grid or a table. The frame computes nothing: it
// fixes the order of a refresh (Reset, Execute: UpdateAnalysis, UpdateHeader,
// UpdateOutput), switches the output types, paints the title and the legend,
// and builds the table from the texts the derived analysis gives.
//
// The export actions (copy, save, print, mail) are hooks the export manager
// fills; unset, they do nothing. Main thread only.

#include "FlowLayout.h"
#include "analyses/AnalysisManager.h"
#include "charts/widgets/StationMap.h"
#include "charts/widgets/WndOutput.h"

#include <QStringList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QCPPainter;
class QTableView;
class QToolButton;
class QHBoxLayout;
class QMenu;

namespace qy {

class TAnalysisTableModel;
class TAnalysisTitleBox;
class TAnalysisFooterBox;

struct TAnalysisLegendItem
{
    QString text;
    const TChartSeries* series = nullptr;
};

// What the frame's export actions call; the export manager installs them.
struct TAnalysisExportHooks
{
    std::function<void()> copy, save, print, mail;
};

class T_CustomAnalysis : public QWidget, public TCustomAnalysis
{
    Q_OBJECT
public:
    explicit T_CustomAnalysis(QWidget* parent = nullptr);
    ~T_CustomAnalysis() override;

    // ---- The refresh ------------------------------------------------------
    void RefreshAnalysis() override;
    virtual void Reset() {}
    virtual void Execute();
    virtual void UpdateAnalysis();
    virtual void UpdateHeader() {}
    virtual void UpdateOutput();
    virtual void UpdateCharts();
    virtual void UpdateTable();
    virtual void SelectViews() {}
    virtual void UpdateChartProperties(TWndOutput& window, TChartModel& chart);
    void ApplyManagerSettings();
    // White chart backgrounds (the program's option), as this analysis's
    // manager says; none without a manager.
    virtual bool UsesWhiteBackground() const;

    // ---- Output types -------------------------------------------------------
    void SetOutputType(int type);
    // The click of an output-type button (0 charts, 1 table).
    void OutputTypeChange(int type);
    TWndOutput* GetOutputWindow() const { return m_output; }
    // The chart of this analysis's output that draws `chart`, or null.
    TAdvChart* ChartOf(const TChartModel& chart) const;
    // The canvas the after-draw hooks of `chart` paint on; null while the
    // chart is not being drawn.
    QCPPainter* ChartCanvas(const TChartModel& chart) const;

    // ---- Table ---------------------------------------------------------------
    virtual int GetTableColumnCount() const { return 0; }
    virtual int GetTableColumnWidth(int column) const;
    virtual QString GetHeaderText(int /*column*/) const { return {}; }
    virtual QString GetLeftTreeColumnText(int /*row*/) const { return {}; }
    virtual QString GetBodyTreeColumnText(int /*column*/, int /*row*/) const { return {}; }
    virtual void CalculateTreeProperties() {}
    virtual void CreateTableRows();
    int GetTableRowCount() const { return m_tableRowCount; }
    QTableView* GetTable() const { return m_table; }
    // The table as lines: the title's lines, then the headings and the rows,
    // their cells joined by `separator`.
    QStringList ExportTable(const QString& separator) const;

    // ---- Pictures ------------------------------------------------------------
    // The size of the output's picture: the charts with the title and the
    // legend as shown, or the map; empty while the table shows.
    QSize GetPictureSize() const;
    // Paints that picture scaled into `target`, on a device that no painter
    // is active on.
    void PaintPicture(QPaintDevice& device, const QRectF& target) const;

    // ---- Legend and header -----------------------------------------------------
    void AddLegendItem(const QString& text, const TChartSeries* series);
    void ClearLegendItems() { m_legend.clear(); }
    int GetLegendItemCount() const { return static_cast<int>(m_legend.size()); }
    const TAnalysisLegendItem* GetLegendItem(int index) const;
    void SetShowLegend(bool flag);
    bool GetShowLegend() const { return m_showLegend; }
    // Sizes the footer to the legend (hidden without columns).
    void UpdateLegendSize();
    QStringList& GetHeaderLines() { return m_headerLines; }
    const QStringList& GetHeaderLines() const { return m_headerLines; }
    QWidget* GetTitleBox() const;
    QWidget* GetFooterBox() const;
    void RepaintTitleAndFooter();
    void UpdateTitleAndFooterVisibility();

    // ---- Flags and texts ---------------------------------------------------------
    void SetRebuildRequired(bool flag) { m_rebuildRequired = flag; }
    bool IsRebuildRequired() const { return m_rebuildRequired; }
    int GetDisplayMagnification() const { return m_magnification; }
    void SetDisplayMagnification(int step);
    TColor GetHighlightColor() const;
    virtual void Activate();
    virtual void Deactivate();
    void RemoveAllSeries() override;
    void ClearTable() override;
    void SelectAllRows() override;
    void CopyTableToClipboard() override;
    // Every row of the table under its headings, titled with the analysis's title.
    std::optional<TTablePrintout> GetTablePrintout() const override;
    void RepaintCharts();

    // A hint shown on an empty page (no project open).
    void SetEmptyHint(const QString& text);

    TAnalysisExportHooks ExportHooks;
    // Called when the analysis switches between its charts and its table.
    std::function<void(int)> OnOutputTypeChanged;
    // The "Screen" button (the host window toggles full screen).
    std::function<void()> OnToggleFullScreen;
    // The help button: opens the analysis's help topic (GetHelpTopic).
    std::function<void(int)> OnShowHelp;
    // Shows one error message; a message box unless replaced (tests).
    std::function<void(const QString&)> ShowError;

    QToolButton* ChartsButton() const { return m_bViewCharts; }
    QToolButton* TableButton() const { return m_bViewTable; }
    QToolButton* MapButton() const { return m_bViewMap; }
    QToolButton* HelpButton() const { return m_bHelp; }

    // ---- Map ----------------------------------------------------------------------
    // The map the map view (output type 2) shows, lent by the host (not
    // owned); null: no map view is offered.
    void SetMapControl(TStationMap* map);
    TStationMap* GetMapControl() const { return m_map; }

protected:
    // The toolbar derived analyses add their panels to; it wraps onto a
    // further row when the window is too narrow for all of them.
    TFlowLayout* Toolbar() const { return m_toolbarLayout; }
    QWidget* BackPanel() const { return m_backPanel; }
    void ReportError(const QString& text) const;
    void SetTableRowCount(int count) { m_tableRowCount = count; }
    void ArrangeOutputPanes();
    void UpdateOutputTypeButtons();
    bool TitleShown() const;
    bool FooterShown() const;
    // The map in the output area, or given back.
    void ShowMap();
    void HideMap();
    virtual void UpdateMap();
    // The title's lines drawn on the map, centred at its top.
    void DrawMapCaption(QPainter& painter) const;

private:
    friend class TAnalysisTitleBox;
    friend class TAnalysisFooterBox;

    QWidget* m_toolbar = nullptr;
    TFlowLayout* m_toolbarLayout = nullptr;
    QToolButton* m_bHelp = nullptr;
    QToolButton* m_bViewCharts = nullptr;
    QToolButton* m_bViewMap = nullptr;
    QToolButton* m_bViewTable = nullptr;
    QPointer<TStationMap> m_map;
    QWidget* m_backPanel = nullptr;
    TAnalysisTitleBox* m_titleBox = nullptr;
    TAnalysisFooterBox* m_footerBox = nullptr;
    QWidget* m_chartsPane = nullptr;
    TWndOutput* m_output = nullptr;
    QTableView* m_table = nullptr;
    TAnalysisTableModel* m_tableModel = nullptr;
    QMenu* m_gridMenu = nullptr;
    class QLabel* m_emptyHint = nullptr;
    std::vector<TAnalysisLegendItem> m_legend;
    QStringList m_headerLines;
    bool m_showLegend = false;
    bool m_rebuildRequired = false;
    int m_tableRowCount = 0;
    int m_magnification = 0;
};

} // namespace qy
