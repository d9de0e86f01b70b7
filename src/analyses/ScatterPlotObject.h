#pragma once
// TScatterPlotObject: one scatter plot, the values of one series (X) against
// those of another (Y), paired by date at the time step both share, with the
// fitted line and its statistics. It is a check-box node of the outputs tree
// shown under the Y series with the caption "vs <X>"; its tick decides
// whether the scatter-plot view draws it.
//
// In copy mode (every plot the analysis manager makes) the plot keeps its
// own copies of both series' current dates and values, taken from the
// source series by CopyFromSources before each use; otherwise it reads the
// series themselves when it is recalculated. A series that is deleted is
// dropped from the plot, which then has nothing to pair (its results are
// undefined and its fit line empty) rather than a dangling reference.
//
// Main thread only.

#include "ScatterPairing.h"
#include "charts/ChartSeries.h"
#include "core/CaptionTreeObjects.h"
#include "data/ScatterValues.h"

#include <QString>
#include <memory>
#include <vector>

namespace qy {

class TTimeSeriesTreeObject;

// The part of a series a plot pairs: its current dates and values, the
// period type and name of its current time step, and its display name.
struct TScatterSeriesCopy
{
    std::vector<double> dates;
    std::vector<double> values;
    int periodType = -1;
    QString definitionName;
    QString displayName;
    bool busy = false;

    // Takes the series' current lists (after initialising it when needed).
    void TakeFrom(TTimeSeriesTreeObject& series);
};

class TScatterPlotObject : public TCheckTreeObject
{
public:
    TScatterPlotObject(TCustomContainerTreeObject* parent, const QString& caption);
    ~TScatterPlotObject() override;

    // ---- Series ----------------------------------------------------------
    // Copy mode: the argument is the source; otherwise the series itself.
    // Either way the values are released until the next recalculation.
    void SetXSeries(TTimeSeriesTreeObject* series);
    void SetYSeries(TTimeSeriesTreeObject* series);
    // The series the plot reads (outside copy mode) or was made from.
    TTimeSeriesTreeObject* GetXSeries() const { return m_x.series; }
    TTimeSeriesTreeObject* GetYSeries() const { return m_y.series; }
    TTimeSeriesTreeObject* GetSourceXSeries() const { return m_copyMode ? m_x.series : nullptr; }
    TTimeSeriesTreeObject* GetSourceYSeries() const { return m_copyMode ? m_y.series : nullptr; }
    void SetCopyMode(bool flag) { m_copyMode = flag; }
    bool GetCopyMode() const { return m_copyMode; }
    // Copy mode: refreshes the own copies from the source series.
    void CopyFromSources();
    const TScatterSeriesCopy& GetXCopy() const { return m_x.copy; }
    const TScatterSeriesCopy& GetYCopy() const { return m_y.copy; }

    // ---- Settings the analysis gives before each recalculation -------------
    void SetRegressionType(int kind) { m_fit.kind = kind; }
    int GetRegressionType() const { return m_fit.kind; }
    void SetScatterPlotType(int kind) { m_scatterKind = kind; }
    int GetScatterPlotType() const { return m_scatterKind; }
    void SetDataFilter(int filter) { m_dataFilter = filter; }
    int GetDataFilter() const { return m_dataFilter; }
    void SetColour(TColor colour) { m_colour = colour; }
    TColor GetColour() const { return m_colour; }
    // Dark: the fit line black, 2 pixels wide; otherwise silver, 1 pixel.
    void SetUseDarkLine(bool dark);
    bool GetUseDarkLine() const { return m_darkLine; }

    // ---- Results ----------------------------------------------------------------
    // Pairs the two series and fits the line (nothing changes while either
    // series is busy or has no values; without both series the fit line is
    // emptied and the values released).
    void UpdateScatterValues();
    // The pairs and statistics of the last recalculation; null before the
    // first one or after a series was set.
    TScatterValues* GetValues() const { return m_values.get(); }
    const TScatterFit& GetFit() const { return m_fit; }
    TChartSeries& GetFitLineSeries() { return m_fitLine; }
    const TChartSeries& GetFitLineSeries() const { return m_fitLine; }
    const QString& GetTitle() const { return m_title; }
    const QString& GetXName() const { return m_xName; }
    const QString& GetYName() const { return m_yName; }
    int GetTimeStep() const { return m_timeStep; }
    // True when the results are defined (pairs to draw and a line).
    bool HasPairs() const { return m_values && m_values->GetCount() > 0; }
    bool IsChecked() const { return GetCheckState() == kCheckStateChecked; }

    // Shows the node under the Y series' node of `tree`.
    void ConnectToTree(ITreeView* tree) override;
    // A ticked plot's caption is drawn in the plot's colour, in bold.
    void SetPaintFont(TPaintFont& font, int column) const override;

private:
    class TSeriesLink;
    struct TSide
    {
        TTimeSeriesTreeObject* series = nullptr;
        TSeriesLink* link = nullptr;
        TScatterSeriesCopy copy;
    };
    void SetSeries(TSide& side, TTimeSeriesTreeObject* series);
    void Unlink(TSide& side);
    void SeriesGone(TSeriesLink* link);

    TSide m_x, m_y;
    std::unique_ptr<TScatterValues> m_values;
    TScatterFit m_fit;
    TChartSeries m_fitLine;
    int m_scatterKind = 0;
    int m_dataFilter = 0;
    int m_timeStep = -1;
    TColor m_colour = 0;
    bool m_darkLine = true;
    bool m_copyMode = false;
    QString m_title, m_xName, m_yName;
};

} // namespace qy
