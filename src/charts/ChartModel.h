#pragma once
// The headless interactive chart: one cell's chart as the grid lays it out
// (axes, series, title, margins, fonts, hooks) and its own mouse handling: a
// left drag right and down zooms into a rectangle, a drag up or left zooms
// back out to the data, both in four steps; a right drag pans; a move marks
// the nearest point. The drawing layer feeds it mouse events and the plot
// rectangle, and draws what it holds; `onRepaint` asks for a redraw.
//
// Main thread only. The chart does not own its series.

#include "ChartAxis.h"
#include "ChartSeries.h"
#include "TextMeasure.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qy {

enum TStandardAxis : int
{
    axLeft = 0,
    axTop = 1,
    axRight = 2,
    axBottom = 3,
    axDepth = 4,
    axDepthTop = 5
};
inline constexpr int kStandardAxisCount = 6;

enum class TMouseButton
{
    Left,
    Right,
    Middle
};

// Which axes a right drag moves (the chart's panning mode).
enum class TPanMode
{
    None,
    Horizontal,
    Vertical,
    Both
};

// Which axes a zoom-in changes.
enum TZoomDirection : int
{
    zdHorizontal = 0,
    zdVertical = 1,
    zdBoth = 2
};

enum TZoomState : int
{
    zsNone = 0,
    zsZoomIn = 1,
    zsZoomOut = 2
};

enum class TChartCursor
{
    Default,
    ZoomRectangle, // diagonal resize, north-west to south-east
    Move           // four-way move while panning
};

class TChartModel
{
public:
    TChartModel();
    TChartModel(const TChartModel&) = delete;
    TChartModel& operator=(const TChartModel&) = delete;

    // ---- Content -------------------------------------------------------
    std::vector<TChartAxis> axes; // the six standard axes, then custom vertical axes
    std::vector<TChartSeries*> series;
    int tag = 0;
    QStringList title;
    bool titleVisible = true;
    int width = 0;
    int height = 0;
    TPixelRect plot; // set by the drawing layer after each layout
    double marginLeft = 2, marginRight = 2, marginTop = 1, marginBottom = 2;
    TColor backgroundStart = 0xFFC082; // light blue (130, 192, 255)
    TColor backgroundEnd = 0xFFC082;
    bool wallsVisible = true;
    bool axesVisible = true;
    int titleFontSize = 10;
    int bottomLabelFontSize = 8;
    int leftLabelFontSize = 8;
    int axisTitleFontSize = 8;

    TChartAxis& Axis(int index) { return axes[static_cast<size_t>(index)]; }
    const TChartAxis& Axis(int index) const { return axes[static_cast<size_t>(index)]; }
    TChartAxis& Left() { return Axis(axLeft); }
    const TChartAxis& Left() const { return Axis(axLeft); }
    TChartAxis& Bottom() { return Axis(axBottom); }
    const TChartAxis& Bottom() const { return Axis(axBottom); }
    int CustomAxisCount() const { return static_cast<int>(axes.size()) - kStandardAxisCount; }
    // A new vertical custom axis: light grey solid grid, automatic maximum
    // off, `titleSize` pixels of room for its title.
    void AddCustomAxis(int titleSize);
    void RemoveLastCustomAxis();

    void AddSeries(TChartSeries* s);
    // Takes every series off the chart (they are not freed).
    void RemoveAllSeries();
    bool HasPoints() const;
    int IndexOfSeries(const TChartSeries* s) const;

    // ---- Hooks (set by the grid from the groups, or by the analyses) -----
    std::function<void(TChartModel&)> onRepaint;
    std::function<void(TChartModel&, int x, int y)> onChartMouseMove;
    std::function<void(TChartModel&, TMouseButton, int x, int y)> onChartMouseDown;
    std::function<void(TChartModel&, TMouseButton, int x, int y)> onChartMouseUp;
    std::function<void(TChartModel&)> onAfterDraw;
    std::function<void(TChartModel&)> onPreDrawAxes;
    std::function<void(TChartModel&)> onBeforeDrawAxes;
    std::function<void(TChartModel&)> onBeforeDrawSeries;
    std::function<void(const TChartModel&, const TChartAxis&, double& maximum, double& minimum)> onGetAxisRange;
    std::function<void(TChartModel&)> onZoomIn;
    std::function<void(TChartModel&)> onZoomOut;
    std::function<void(TChartModel&)> onAxesChanged;
    std::function<void(TChartModel&)> onZoom;
    std::function<void(TChartModel&)> onUndoZoom;
    std::function<void(TChartModel&)> onScroll;
    std::function<void(const TChartModel&, const TChartAxis&, QString& text)> onGetAxisLabel;
    std::function<void(TChartModel&, TChartSeries&, int index)> onClickSeries;
    std::function<void(TChartModel&)> onDoubleClick;

    // ---- Interaction -----------------------------------------------------
    bool showPointValues = true;
    bool allowDragZoom = true;
    bool allowDragPan = true;
    TPanMode panMode = TPanMode::None;
    int zoomDirection = zdHorizontal;
    bool keepAspectRatio = false;
    int zoomMinimumPixels = 16;

    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(TMouseButton button, int x, int y);
    // The pointer left the chart: zooming and panning end.
    void CancelMouseDrag();
    void ZoomIn();
    void ZoomOut();
    // The data range of an axis: the hook's when set, else the values of the
    // series drawn against it (missing values skipped); an axis no series
    // uses keeps the sentinels -999999999 and +999999999.
    void GetAxisDataRange(int axisIndex, double& maximum, double& minimum) const;
    // The point of a series a click at (x, y) hits: a bar under the pointer,
    // or a point, or the nearer end of a line piece, within 4 pixels; -1 for
    // none. A left press on a point calls `onClickSeries` (the topmost
    // series first).
    int ClickedPoint(const TChartSeries& series, int x, int y) const;
    static constexpr int kClickPixels = 4;
    // Marks the point nearest (x, y) in hoveredSeries / hoveredIndex.
    void FindNearestPoint(int x, int y);
    // Bottom-axis pixels of 1.1 units, at least 10.
    double NearestPointThreshold() const;

    bool GetIsZooming() const { return m_zooming; }
    bool GetIsPanning() const { return m_panning; }
    bool GetBusy() const { return m_busy; }
    bool GetLeftButtonDown() const { return m_leftButtonDown; }
    void SetMouseSuspended(bool flag) { m_mouseSuspended = flag; }
    bool GetMouseSuspended() const { return m_mouseSuspended; }
    void SuppressScrollEvents() { m_axesChangedSuppressed = true; }
    void ResumeScrollEvents() { m_axesChangedSuppressed = false; }
    int GetZoomState() const { return m_zoomState; }
    void ClearZoomState() { m_zoomState = zsNone; }
    // The zoom rectangle to draw while zooming in; empty otherwise.
    bool HasZoomRectangle() const { return m_zooming && m_zoomState == zsZoomIn; }
    TPixelRect ZoomRectangle() const { return m_zoomRect; }
    TChartCursor Cursor() const { return m_cursor; }
    // The label beside the press point while zooming: "Zoom In" above it in
    // black, "Zoom Out" below it in blue, on a yellow rounded box; none
    // otherwise.
    struct TZoomLabel
    {
        QString text;
        TColor colour = 0;
        TPixelRect box;
        int textX = 0, textY = 0;
    };
    std::optional<TZoomLabel> ZoomLabel(const ITextMeasure& measure) const;
    int GetPressX() const { return m_pressX; }
    int GetPressY() const { return m_pressY; }

    TChartSeries* hoveredSeries = nullptr;
    int hoveredIndex = -1;

private:
    // One axis of a four-step zoom: its range before and the step at each end.
    struct TZoomStep
    {
        size_t axis;
        double minimum, maximum, lowStep, highStep;
    };
    static constexpr int kZoomSteps = 4;
    // Steps every axis k = 1..4 steps inward (direction 1) or outward (-1).
    void AnimateZoom(const std::vector<TZoomStep>& steps, double direction);
    void DrawZoomRectangle(int x, int y);
    void AdjustForAspect(int& x, int& y) const;
    void ValuesAt(int x, int y, std::vector<double>& values) const;
    void Pan(int x, int y);
    void AxesChanged();
    void Repaint();
    void SetCursors();
    void UpdateBusy() { m_busy = m_zooming || m_panning; }
    const TChartAxis& VerticalAxisOf(const TChartSeries& s) const;

    bool m_zooming = false;
    bool m_panning = false;
    bool m_leftButtonDown = false;
    bool m_busy = false;
    bool m_mouseSuspended = false;
    bool m_axesChangedSuppressed = false;
    int m_zoomState = zsNone;
    int m_pressX = 0, m_pressY = 0;
    int m_mouseX = 0, m_mouseY = 0;
    TPixelRect m_zoomRect;
    double m_savedBottomMin = 0, m_savedBottomMax = 0, m_savedLeftMin = 0, m_savedLeftMax = 0;
    std::vector<double> m_pressValues, m_releaseValues;
    TChartCursor m_cursor = TChartCursor::Default;
};

} // namespace qy
