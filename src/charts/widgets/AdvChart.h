#pragma once
// The program's interactive chart: the one place where a headless chart model
// meets the chart component. The model holds everything the analyses and the
// grid decide (axes, series, title, hooks) and the mouse rules (zoom
// rectangle, four-step zoom, pan, nearest point); this widget draws it with
// the component and feeds it the mouse. Analyses work with the model, its
// axes and series (the handles) and draw their own layers in the hooks on
// `Canvas()`; they never reach the component.
//
// Drawing order: background and walls, the before-axes hooks (and the
// enlarged chart's frame), grid lines, the before-series hook, the series,
// the axes, the after-draw hook, then the marks layer (zoom rectangle and
// label, the nearest point's ring and texts), which alone is redrawn while
// the pointer moves.
//
// A rebuild draws the pictures through the event loop and a resize when
// the chart is next painted, so that a rebuilt page is drawn once however
// often its layout moves the chart meanwhile.
//
// Main thread only. The model must outlive the chart or be let go with
// `Detach()` first.

#include "charts/ChartModel.h"

#include <qcustomplot.h>

#include <functional>
#include <vector>

namespace qy {

class TChartAxisRect;

class TAdvChart : public QCustomPlot
{
    Q_OBJECT
public:
    explicit TAdvChart(TChartModel& model, QWidget* parent = nullptr);
    ~TAdvChart() override;
    TAdvChart(const TAdvChart&) = delete;
    TAdvChart& operator=(const TAdvChart&) = delete;

    // The model drawn here; null once detached.
    TChartModel* Model() const { return m_model; }
    // Lets go of the model (it is about to be deleted): drops every
    // plottable and hook and draws nothing more.
    void Detach();

    // Builds axes, title and plottables from the model and redraws. Axes
    // set to automatic scaling take the range of their series first.
    void Rebuild();
    // Takes the model's axis ranges (a zoom step, a pan) and redraws at once.
    void RefreshAxes();

    // The painter the drawing hooks draw with; null outside them.
    QCPPainter* Canvas() const { return m_canvas; }

    void SetBackgroundGradient(TColor top, TColor bottom);
    // The enlarged chart's thick yellow frame and its two hints.
    void SetEnlarged(bool enlarged);
    bool IsEnlarged() const { return m_enlarged; }

    // The component's axis showing model axis `index` (a standard axis
    // number or 6 + a custom axis number), or null.
    QCPAxis* ComponentAxis(int index) const;
    // Number of plottables drawn (one per series of a drawn kind).
    int PlottableCount() const { return plottableCount(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The component's painting, with the marks layer's picture left out
    // while it holds nothing.
    void paintEvent(QPaintEvent* event) override;

private:
    class THookLayerable;
    void SyncAxes();
    void SyncAxis(int index, QCPAxis* axis, bool used);
    void SyncTitle();
    int HorizontalTickCount(const TChartAxis& a, const std::function<QString(double)>& label, const QFont& font) const;
    void UpdateCursor();
    void DrawBeforeAxes(QCPPainter* painter);
    void DrawBeforeSeries(QCPPainter* painter);
    void DrawAfter(QCPPainter* painter);
    void DrawBandTitles(QCPPainter* painter);
    void DrawZoomMarkings(QCPPainter* painter);
    void DrawMarks(QCPPainter* painter);
    void DrawPointMark(QCPPainter* painter);
    void WithCanvas(QCPPainter* painter, const std::function<void()>& draw);
    void ReplotMarks();

    TChartModel* m_model;
    TChartAxisRect* m_rect = nullptr;
    QCPTextElement* m_title = nullptr;
    bool m_titleInLayout = false;
    std::vector<QCPAxis*> m_customAxes;
    std::vector<THookLayerable*> m_hooks;
    QCPPainter* m_canvas = nullptr;
    bool m_enlarged = false;
    QPoint m_pointer; // the last pointer position over the chart
    // A rebuild's drawing waits for the event loop; a chart drawn before
    // then (new axis ranges, a paint after a resize) is not drawn a second
    // time for it.
    bool m_rebuildDrawPending = false;
    // The chart's area when its pictures were last drawn; painting at
    // another size draws them first.
    QRect m_drawnViewport;
    // Whether the marks' picture holds anything; only a drawing into the
    // pictures (not an export) tells.
    bool m_drawingPictures = false;
    bool m_marksDrawn = true;
};

} // namespace qy
