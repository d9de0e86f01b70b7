#pragma once
// The map controls.
//
// TFilterSelectorMap draws a map read from a GeoJSON file (land as filled
// polygons, named sites as points) on the program's interactive chart. It
// keeps the map's proportions whatever the window's shape, with a 2 % margin
// around the whole map; a drag right and down zooms in keeping the window's
// shape, a drag up or left returns to the whole map in four steps; a right
// drag pans. The site nearest the pointer, within 10 pixels, shows its name;
// zoomed in with the mouse, every site shows its name beside it until the
// map is zoomed out or resized.
//
// TStationMap adds the graticule of whole degrees, the equator and the
// stations of a station container: each a circle at its site with its label
// docked beside it. A click selects a station (Ctrl toggles), a Shift drag
// from top left to bottom right selects the stations inside the rectangle,
// a drag on a label moves it and a drag on its corner resizes every label.
// A double click on a site hands it to the owner.
//
// Main thread only. Failures are returned to the caller (which shows them
// once), never shown while painting.

#include "AdvChart.h"
#include "charts/MapModel.h"
#include "charts/MapView.h"
#include "charts/StationNode.h"
#include "project/MapTreeObject.h"

#include <functional>
#include <memory>
#include <vector>

namespace qy {

class TCustomContainerTreeObject;
class TStationTreeObject;

class TFilterSelectorMap : public TAdvChart
{
    Q_OBJECT
public:
    explicit TFilterSelectorMap(QWidget* parent = nullptr);
    ~TFilterSelectorMap() override;

    // Replaces the map by the file's. False, with the reason in
    // LoadError(), when the file cannot be read; the map then keeps what it
    // showed (its file name too), with any edits made to it.
    virtual bool LoadNewMap(const QString& fileName);
    QString LoadError() const { return m_loadError; }
    const TMapModel& Map() const { return m_map; }
    QString MapFileName() const { return m_fileName; }

    // The visible window in degrees.
    TMapWindow VisibleBounds() const { return m_visible; }
    // The whole map again, in four steps.
    void ZoomToWholeMap();
    // Called whenever the visible window is recomputed or follows the axes;
    // the handler may change it.
    std::function<void(TMapWindow&)> onMapBoundsChanged;

    // Draws the owner's caption over the map, last of all.
    std::function<void(QPainter&)> onPaintCaption;

    // The colour of the sea, at the bottom of the map's background.
    TColor BackgroundEndColour() const;

    // The menu a right click opens ("Edit Map..."); for tests. Its editor
    // opens on the polygon clicked, when the click was on one.
    class QMenu* ContextMenu() const { return m_menu; }
    // The index among the chart's series of the polygon under the pixel (on
    // its outline or inside it), the one drawn last first; -1 for none.
    int PolygonAt(QPoint pixel) const;

    // The site whose name is shown, or -1.
    int HoveredSite() const { return m_hoveredSite; }
    // Every site's name beside it (when the map shows names when zoomed), or none.
    void ShowPointSeriesMarks();
    void HidePointSeriesMarks();
    bool PointSeriesMarksVisible() const { return m_marksVisible; }
    // The pixel of a site of the map.
    QPointF SitePixel(int index) const;

protected:
    TChartModel& MapChart() { return *m_chart; }
    const TChartModel& MapChart() const { return *m_chart; }
    // Draws over the map after the series; the base draws the hovered
    // site's name.
    virtual void PaintOverlay(QPainter& painter);
    virtual void PaintBeforeSeries(QPainter& painter);
    // The site under the pointer after a move.
    void FindPointUnderMouse(int x, int y);
    void CopyBoundsFromAxes();
    void ApplyWindow();

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A right click that did not pan offers the map's editor.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit TFilterSelectorMap(std::unique_ptr<TChartModel> chart, QWidget* parent);
    void BuildSeries();
    void FitWholeMap();

    std::unique_ptr<TChartModel> m_chart;
    std::vector<std::unique_ptr<TChartSeries>> m_series;
    TChartSeries* m_sites = nullptr;
    TMapModel m_map;
    QString m_fileName;
    QString m_loadError;
    TMapWindow m_visible;
    bool m_boundsOutOfDate = true;
    int m_hoveredSite = -1;
    bool m_marksWhenZoomed = true;
    bool m_marksVisible = false;
    QPoint m_rightPress{-1, -1};
    class QMenu* m_menu = nullptr;
    int m_menuSeries = -1;
};

class TStationMap : public TFilterSelectorMap, public IMapControl
{
    Q_OBJECT
public:
    explicit TStationMap(QWidget* parent = nullptr);
    ~TStationMap() override;

    bool LoadMapFile(const QString& path) override { return LoadNewMap(path); }
    // Makes a project's map node's control a station map.
    static TMapControlFactory MapControlFactory();

    // The node whose station children the map shows (not owned).
    void SetStationContainer(TCustomContainerTreeObject* container);
    TCustomContainerTreeObject* GetStationContainer() const { return m_container; }
    int GetStationCount() const;
    // Null for an index out of range or a child that is not a station.
    TStationTreeObject* GetStation(int index) const;
    TStationTreeObject* GetHotStation() const { return m_hot; }

    void SetShowStations(bool show);
    bool GetShowStations() const { return m_showStations; }
    void SetShowSelection(bool show);
    bool GetShowSelection() const { return m_showSelection; }
    void SetShowGraticule(bool show);
    bool GetShowGraticule() const { return m_showGraticule; }
    // Whether each station's label box is drawn beside its site.
    void SetShowLabels(bool show);
    bool GetShowLabels() const { return m_showLabels; }
    // Whether the labels are boxes of one size for every station (a drag on
    // a label's corner resizes them all) rather than fitted to the names.
    void SetShowDetails(bool show);
    bool GetShowDetails() const { return m_showDetails; }
    TStationBoxSize BoxSize() const { return m_boxSize; }

    // A double click on a site: the hot station (or null) and the site's index.
    std::function<void(TStationTreeObject* station, int site)> onAddDataToStation;
    // After a click or a rectangle changed the selection.
    std::function<void()> onStationSelectionChanged;

    // The graticule's degrees over the visible window (latitudes without 0).
    std::vector<int> LatitudeLines() const;
    std::vector<int> LongitudeLines() const;

protected:
    void PaintOverlay(QPainter& painter) override;
    void PaintBeforeSeries(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::vector<TStationTreeObject*> Stations() const;
    void PlaceStations();
    void PaintStation(QPainter& painter, TStationTreeObject& station);
    void PaintStationLabel(QPainter& painter, TStationTreeObject& station);
    void PaintSelectionRectangle(QPainter& painter);
    void CheckIfMouseOverStation(int x, int y);
    void SelectionChanged();
    void UpdateStationCursor();

    TCustomContainerTreeObject* m_container = nullptr;
    TStationTreeObject* m_hot = nullptr;
    bool m_showStations = true;
    bool m_showSelection = false;
    bool m_showGraticule = true;
    bool m_showLabels = true;
    bool m_showDetails = false;
    bool m_stationPress = false; // a left press on the hot station
    TStationBoxSize m_boxSize;
    TStationBoxSize m_boxAtPress;
    TStationNode::TAction m_action = TStationNode::NoAction;
    QPoint m_press;
    QPoint m_pressLabelCentre;
    QPoint m_pointer;
    bool m_leftDown = false;
    bool m_selecting = false; // a Shift drag draws the selection rectangle
    bool m_ignoreRelease = false;
};

} // namespace qy
