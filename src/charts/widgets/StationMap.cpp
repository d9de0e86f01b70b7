/*
 * Shows a geographic map on a chart, with panning, zooming, hovering and selection.
 * TFilterSelectorMap turns a loaded map file into polygon and point series and connects the
 * chart's callbacks to two virtual paint methods. m_visible holds the wanted window: ApplyWindow
 * derives the axis ranges from it, and CopyBoundsFromAxes takes them back when the view is moved.
 * TStationMap overrides the painting to add graticule, equator, stations and labels. It sees the
 * press, move and release events first and passes on to the base class those it does not use for a
 * station or a selection rectangle.
 */
#include "StationMap.h"

#include "ChartEditDialog.h"
#include "charts/SeriesGeometry.h"
#include "charts/StationTreeObject.h"
#include "core/ContainerTreeObject.h"
#include "core/widgets/WidgetTools.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <array>
#include <cmath>

namespace qy {

namespace {

// A TColor has blue in its high byte and red in its low one: 0x9CD6B4 is red 0xB4 (180), green
// 0xD6 (214) and blue 0x9C (156).
constexpr TColor kLand = 0x9CD6B4;      // pale green (180, 214, 156)
constexpr TColor kSites = 0x404040;     // dark grey
constexpr TColor kSea = 0xFFEBD2;       // pale blue (210, 235, 255)
const QColor kGraticule(149, 202, 255); // dotted lines of whole degrees
const QColor kEquatorText(187, 222, 255);
constexpr double kHoverPixels = 10;

QFont ArialFont(int points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    return f;
}

// The "o" of a degree sign, drawn small and raised beside the number.
void DrawDegrees(QPainter& p, int v, int x, int y)
{
    const QFontMetrics fm(p.font());
    const QString t = QString::number(v);
    // drawText expects the baseline, so adding the ascent makes y the top of the number. The sign
    // starts where the number ends, four pixels higher.
    p.drawText(x, y + fm.ascent(), t);
    p.drawText(x + fm.horizontalAdvance(t), y - 4 + fm.ascent(), QStringLiteral("o"));
}

} // namespace

// ---- Filter-selector map ------------------------------------------------------------

TFilterSelectorMap::TFilterSelectorMap(QWidget* parent) : TFilterSelectorMap(std::make_unique<TChartModel>(), parent)
{
}

// The base class is built first, while the parameter still owns the model. Moving the pointer into
// m_chart afterwards does not move the model itself, so the reference given to the base stays
// valid.
TFilterSelectorMap::TFilterSelectorMap(std::unique_ptr<TChartModel> chart, QWidget* parent)
    : TAdvChart(*chart, parent), m_chart(std::move(chart))
{
    TChartModel& c = *m_chart;
    c.titleVisible = false;
    c.axesVisible = false;
    c.wallsVisible = false;
    c.showPointValues = false;
    c.keepAspectRatio = true;
    c.zoomDirection = zdBoth;
    c.panMode = TPanMode::Both;
    // With automatic ranges off, the axes keep the window set here in code or by the user instead
    // of adapting to the series.
    for (TChartAxis* a : {&c.Left(), &c.Bottom()})
        a->automatic = a->automaticMaximum = a->automaticMinimum = false;
    c.marginLeft = c.marginRight = c.marginTop = c.marginBottom = 0;
    // The sea, held by the chart too, so that its editor starts from it.
    c.backgroundStart = c.backgroundEnd = kSea;
    SetBackgroundGradient(c.backgroundStart, c.backgroundEnd);
    c.onZoomOut = [this](TChartModel&) { ZoomToWholeMap(); };
    c.onAxesChanged = [this](TChartModel&) { CopyBoundsFromAxes(); };
    // The two paint hooks call virtual methods, so a derived map can draw below and above the
    // series. They do nothing when there is no canvas to paint on.
    c.onBeforeDrawSeries = [this](TChartModel&) {
        if (QPainter* p = Canvas())
            PaintBeforeSeries(*p);
    };
    c.onAfterDraw = [this](TChartModel&) {
        if (QPainter* p = Canvas())
            PaintOverlay(*p);
    };
    // Without tracking, Qt reports mouse moves only while a button is down, and hovering over a
    // site would go unnoticed.
    setMouseTracking(true);
}

TFilterSelectorMap::~TFilterSelectorMap()
{
    // m_chart is destroyed before the base class, which was built on a reference to that model.
    // Detach therefore has to run here, while the model still exists.
    Detach();
}

bool TFilterSelectorMap::LoadNewMap(const QString& fileName)
{
    // The file is read into a local model, so a failed load leaves the current map, its series and
    // its window alone.
    TMapModel loaded;
    if (!loaded.LoadFromFile(fileName)) {
        // The map shown stays, with whatever was edited on it.
        m_loadError = loaded.ErrorText();
        return false;
    }
    m_loadError.clear();
    // Stays set until a window has been fitted. If FitWholeMap finds none now, the next resize
    // tries again.
    m_boundsOutOfDate = true;
    // The index belongs to the sites of the old map and could lie beyond the end of the new list.
    m_hoveredSite = -1;
    m_marksVisible = false;
    // The name has to be stored before BuildSeries, which looks at it when it sets the
    // transparency.
    m_fileName = fileName;
    m_map = std::move(loaded);
    BuildSeries();
    FitWholeMap();
    return true;
}

// Returns the index of the topmost polygon series under the pixel, or -1. The vertices are
// converted with the current axes and plot rectangle, so the answer fits the view as it is now.
int TFilterSelectorMap::PolygonAt(QPoint pixel) const
{
    const TPixelRect& plot = m_chart->plot;
    // The last drawn lies on top.
    for (int i = static_cast<int>(m_chart->series.size()) - 1; i >= 0; --i) {
        const TChartSeries& s = *m_chart->series[static_cast<size_t>(i)];
        if (s.kind != TSeriesKind::Polygon)
            continue;
        std::vector<std::array<int, 2>> pixels;
        pixels.reserve(s.x.size());
        for (size_t j = 0; j < s.x.size(); ++j)
            pixels.push_back({static_cast<int>(std::lround(m_chart->Bottom().ValueToPixel(s.x[j], plot))),
                              static_cast<int>(std::lround(m_chart->Left().ValueToPixel(s.y[j], plot)))});
        if (PolygonClicked(pixels, pixel.x(), pixel.y()) >= 0)
            return i;
    }
    return -1;
}

void TFilterSelectorMap::BuildSeries()
{
    TChartModel& c = *m_chart;
    // The chart holds plain pointers to these series, so it has to let go of them before m_series
    // frees them. m_sites points into the same list and is cleared for that reason.
    c.RemoveAllSeries();
    m_series.clear();
    m_sites = nullptr;
    for (const TMapPolygon& polygon : m_map.Polygons()) {
        if (polygon.rings.empty())
            continue;
        auto s = std::make_unique<TChartSeries>();
        s->kind = TSeriesKind::Polygon;
        s->title = polygon.title;
        s->colour = kLand;
        // The first ring alone becomes the outline; further rings of the polygon are not used.
        for (const QPointF& q : polygon.rings.front()) {
            s->x.push_back(q.x());
            s->y.push_back(q.y());
        }
        // The Pacific maps' land lets the ocean's shading show through.
        if (m_fileName.contains(QStringLiteral("Pacific")) && m_series.size() < 13 && !s->title.isEmpty())
            s->transparency = 50;
        // The chart gets a plain pointer and m_series keeps the ownership. Moving the unique_ptr
        // leaves the series at its address, so the chart's pointer stays valid.
        c.AddSeries(s.get());
        m_series.push_back(std::move(s));
    }
    if (!m_map.Points().empty()) {
        auto s = std::make_unique<TChartSeries>();
        s->kind = TSeriesKind::Point;
        s->title = QStringLiteral("Sites");
        s->colour = kSites;
        // Position, latitude and name are added together, so one index serves x, y and labels
        // alike. SitePixel and PaintOverlay depend on this.
        for (const TMapPoint& p : m_map.Points()) {
            s->x.push_back(p.longitude);
            s->y.push_back(p.latitude);
            s->labels.push_back(p.name);
        }
        m_sites = s.get();
        c.AddSeries(s.get());
        m_series.push_back(std::move(s));
    }
    Rebuild();
}

void TFilterSelectorMap::FitWholeMap()
{
    const TPixelRect plot = m_chart->plot;
    // Before the first layout the plot rectangle has no area, so the size of the widget stands in
    // for it.
    const int w = plot.Width() > 0 ? plot.Width() : width();
    const int h = plot.Height() > 0 ? plot.Height() : height();
    if (const auto fitted = FitMapWindow(m_map.Bounds(), w, h)) {
        m_visible = *fitted;
        // Cleared only after a successful fit, because resizeEvent uses the flag to choose between
        // fitting the whole map and keeping the current window.
        m_boundsOutOfDate = false;
        if (onMapBoundsChanged)
            onMapBoundsChanged(m_visible);
    }
    ApplyWindow();
}

void TFilterSelectorMap::ApplyWindow()
{
    // The plot rectangle is known after a layout, and the layout may move
    // with the ranges: set them, and once more if the rectangle changed.
    for (int pass = 0; pass < 2; ++pass) {
        // This is a copy on purpose: RefreshAxes may change the chart's rectangle, and the
        // comparison below needs the old one. If both are equal, the ranges already suit the
        // layout and the second pass is not needed.
        const TPixelRect plot = m_chart->plot;
        const int w = plot.Width() > 0 ? plot.Width() : width();
        const int h = plot.Height() > 0 ? plot.Height() : height();
        const auto window = EqualScaleWindow(m_visible, w, h);
        if (!window || !(window->xMax > window->xMin))
            return; // no area, or no map yet: the view stays as it is
        m_chart->Bottom().SetRange(window->xMin, window->xMax);
        m_chart->Left().SetRange(window->yMin, window->yMax);
        RefreshAxes();
        if (m_chart->plot == plot)
            return;
    }
}

void TFilterSelectorMap::ZoomToWholeMap()
{
    const TPixelRect plot = m_chart->plot;
    const auto fitted = FitMapWindow(m_map.Bounds(), plot.Width(), plot.Height());
    if (!fitted)
        return;
    // The current ranges are read before the loop below overwrites them, as they are the starting
    // point of the zoom.
    const TMapWindow current{m_chart->Bottom().minimum, m_chart->Bottom().maximum, m_chart->Left().minimum,
                             m_chart->Left().maximum};
    m_visible = *fitted;
    if (onMapBoundsChanged)
        onMapBoundsChanged(m_visible);
    HidePointSeriesMarks();
    // The axes pass through a series of windows and are refreshed after each one, instead of
    // jumping straight to the whole map.
    for (const TMapWindow& step : ZoomOutSteps(current, m_visible)) {
        m_chart->Bottom().SetRange(step.xMin, step.xMax);
        m_chart->Left().SetRange(step.yMin, step.yMax);
        RefreshAxes();
    }
}

// Takes the window over from the axes and reports it. It runs when the chart says that its axes
// changed, and on mouse moves during a pan.
void TFilterSelectorMap::CopyBoundsFromAxes()
{
    m_visible = {m_chart->Bottom().minimum, m_chart->Bottom().maximum, m_chart->Left().minimum,
                 m_chart->Left().maximum};
    if (onMapBoundsChanged)
        onMapBoundsChanged(m_visible);
}

// Gives the point (0, 0) for an index outside the list or a map without sites, so callers check
// the index first if that matters.
QPointF TFilterSelectorMap::SitePixel(int index) const
{
    if (!m_sites || index < 0 || index >= m_sites->Count())
        return {};
    const TPixelRect& plot = m_chart->plot;
    return {m_chart->Bottom().ValueToPixel(m_sites->x[static_cast<size_t>(index)], plot),
            m_chart->Left().ValueToPixel(m_sites->y[static_cast<size_t>(index)], plot)};
}

void TFilterSelectorMap::FindPointUnderMouse(int x, int y)
{
    // During a drag the hovered site is left as it was.
    if (m_chart->GetIsZooming() || m_chart->GetIsPanning())
        return;
    int best = -1;
    double bestDistance = kHoverPixels; // strictly nearer than 10 pixels
    // A map without sites skips the loop, so best stays -1 and an earlier hover is cleared. With
    // sites 8 and 5 pixels away, the second replaces the first; at equal distances the earlier one
    // stays.
    for (int i = 0; m_sites && i < m_sites->Count(); ++i) {
        const QPointF p = SitePixel(i);
        const double d = std::hypot(p.x() - x, p.y() - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // This runs on mouse moves, so a redraw is requested only when the hovered site has changed.
    if (best != m_hoveredSite) {
        m_hoveredSite = best;
        replot(rpQueuedReplot);
    }
}

void TFilterSelectorMap::PaintBeforeSeries(QPainter&) {}

void TFilterSelectorMap::PaintOverlay(QPainter& p)
{
    if (!m_sites)
        return;
    // Every site of the map as a small dark dot.
    p.save();
    p.setPen(QPen(ToQColor(kSites), 1));
    p.setBrush(ToQColor(kSites));
    for (int i = 0; i < m_sites->Count(); ++i)
        p.drawEllipse(SitePixel(i), 2.5, 2.5);
    if (m_marksVisible) {
        // Each name right of its dot, on a pale box so it reads on land and sea.
        p.setFont(ArialFont(8));
        const QFontMetrics fm(p.font());
        for (int i = 0; i < m_sites->Count(); ++i) {
            const QString& name = m_sites->labels[static_cast<size_t>(i)];
            // The hovered site is left out because it gets its own larger label below.
            if (name.isEmpty() || i == m_hoveredSite)
                continue;
            const QPointF at = SitePixel(i);
            const QRectF box(at.x() + 5, at.y() - fm.height() / 2.0, fm.horizontalAdvance(name) + 4, fm.height());
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawRect(box);
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter, name);
        }
    }
    p.restore();
    if (m_hoveredSite < 0)
        return;
    const QPointF site = SitePixel(m_hoveredSite);
    const int x = static_cast<int>(site.x()), y = static_cast<int>(site.y());
    const QString text = m_sites->labels[static_cast<size_t>(m_hoveredSite)];
    p.save();
    p.setFont(ArialFont(12));
    const QFontMetrics fm(p.font());
    // Half the text width plus a margin of 5. A text 60 pixels wide gives 35, so the box runs from
    // x - 35 to x + 35 and the text begins at x - 30.
    const int half = static_cast<int>(fm.horizontalAdvance(text) * 0.5 + 5);
    const int th = fm.height();
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::yellow);
    p.drawEllipse(QRect(QPoint(x - 6, y - 6), QPoint(x + 6, y + 6)));
    p.setPen(QPen(Qt::red, 1));
    p.drawRoundedRect(QRect(QPoint(x - half, y - 30), QPoint(x + half, y - 30 + th)), 5, 5);
    p.setPen(Qt::blue);
    p.drawText(x - half + 5, y - 30 + fm.ascent(), text);
    p.restore();
}

TColor TFilterSelectorMap::BackgroundEndColour() const
{
    return m_chart->backgroundEnd;
}

void TFilterSelectorMap::ShowPointSeriesMarks()
{
    // The names appear only if the option for them is on; hiding them below does not depend on it.
    if (!m_marksWhenZoomed || m_marksVisible)
        return;
    m_marksVisible = true;
    replot(rpQueuedReplot);
}

void TFilterSelectorMap::HidePointSeriesMarks()
{
    if (!m_marksVisible)
        return;
    m_marksVisible = false;
    replot(rpQueuedReplot);
}

void TFilterSelectorMap::resizeEvent(QResizeEvent* event)
{
    TAdvChart::resizeEvent(event);
    HidePointSeriesMarks();
    // The plot rectangle is the widget less the chart's fixed margins once
    // laid out; lay it out now so the window is fitted to the new shape.
    replot(rpImmediateRefresh);
    // A map that has not been fitted yet is shown whole. Otherwise the wanted window is kept and
    // adapted to the new shape, so resizing does not lose the user's view.
    if (m_boundsOutOfDate)
        FitWholeMap();
    else
        ApplyWindow();
}

void TFilterSelectorMap::mousePressEvent(QMouseEvent* event)
{
    // Remembers where the right button went down. The menu opens only if it is released at the
    // same pixel, so a drag with that button does not bring it up.
    m_rightPress = event->button() == Qt::RightButton ? event->position().toPoint() : QPoint(-1, -1);
    TAdvChart::mousePressEvent(event);
}

void TFilterSelectorMap::mouseReleaseEvent(QMouseEvent* event)
{
    // A drag that zoomed in shows the sites' names; one back out hides them.
    const bool zooming = m_chart->GetIsZooming();
    // Both values are read before the base class handles the release, since that ends the drag and
    // may change the ranges. A span going from 40 to 10 shows the names; one that stays at 40 is
    // not below 39.96 and does not.
    const double before = m_chart->Bottom().maximum - m_chart->Bottom().minimum;
    TAdvChart::mouseReleaseEvent(event);
    if (zooming && m_chart->Bottom().maximum - m_chart->Bottom().minimum < before * 0.999)
        ShowPointSeriesMarks();
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::RightButton || p != m_rightPress)
        return;
    // On a polygon the editor opens on that polygon's series.
    m_menuSeries = PolygonAt(p);
    // The menu is created once and reused. Its action reads m_menuSeries when it is chosen, so it
    // opens on the polygon of the latest click, or gets -1 beside the land.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->addAction(QStringLiteral("Edit Map..."), this,
                          [this] { TChartEditDialog::Open(*this, window(), m_menuSeries); });
    }
    m_menu->popup(mapToGlobal(p));
}

void TFilterSelectorMap::mouseMoveEvent(QMouseEvent* event)
{
    TAdvChart::mouseMoveEvent(event);
    // The base class has already moved the axes at this point, so the bounds can be reported while
    // the drag is still going on.
    if (m_chart->GetIsPanning())
        CopyBoundsFromAxes();
    const QPoint p = event->position().toPoint();
    FindPointUnderMouse(p.x(), p.y());
}

// ---- Station map ----------------------------------------------------------------------

TStationMap::TStationMap(QWidget* parent) : TFilterSelectorMap(parent) {}

TStationMap::~TStationMap() = default;

TMapControlFactory TStationMap::MapControlFactory()
{
    return [] {
        // The window showing the map may be gone before the last node lets
        // go of it (a parent deletes its children): then there is nothing to free.
        auto* map = new TStationMap;
        map->hide();
        // The guard turns null when the widget is destroyed elsewhere, and deleting null does
        // nothing. The deleter's own argument is not used, because it would still hold the old
        // address.
        return std::shared_ptr<IMapControl>(map, [guard = QPointer<TStationMap>(map)](IMapControl*) {
            delete guard.data();
        });
    };
}

void TStationMap::SetStationContainer(TCustomContainerTreeObject* container)
{
    m_container = container;
    // The hot station belongs to the previous container, so the pointer must not be kept.
    m_hot = nullptr;
    replot(rpQueuedReplot);
}

int TStationMap::GetStationCount() const
{
    return m_container ? m_container->GetChildCount() : 0;
}

// Gives null for a bad index and also for a child that is not a station, so callers have to check
// the result.
TStationTreeObject* TStationMap::GetStation(int index) const
{
    if (!m_container || index < 0 || index >= m_container->GetChildCount())
        return nullptr;
    return dynamic_cast<TStationTreeObject*>(m_container->GetChild(index));
}

// Children that are not stations are left out, so positions here can differ from those of
// GetStation. With the children station, other, station, GetStation(2) is the second entry of this
// list.
std::vector<TStationTreeObject*> TStationMap::Stations() const
{
    std::vector<TStationTreeObject*> out;
    for (int i = 0; i < GetStationCount(); ++i)
        if (TStationTreeObject* s = GetStation(i))
            out.push_back(s);
    return out;
}

void TStationMap::SetShowStations(bool show)
{
    m_showStations = show;
    replot(rpQueuedReplot);
}

void TStationMap::SetShowSelection(bool show)
{
    m_showSelection = show;
    replot(rpQueuedReplot);
}

void TStationMap::SetShowGraticule(bool show)
{
    m_showGraticule = show;
    replot(rpQueuedReplot);
}

void TStationMap::SetShowDetails(bool show)
{
    m_showDetails = show;
    replot(rpQueuedReplot);
}

void TStationMap::SetShowLabels(bool show)
{
    m_showLabels = show;
    replot(rpQueuedReplot);
}

std::vector<int> TStationMap::LatitudeLines() const
{
    return GraticuleDegrees(MapChart().Left().minimum, MapChart().Left().maximum, true);
}

std::vector<int> TStationMap::LongitudeLines() const
{
    return GraticuleDegrees(MapChart().Bottom().minimum, MapChart().Bottom().maximum, false);
}

// Runs before the series are drawn, so the land covers the lines and they show on the sea.
void TStationMap::PaintBeforeSeries(QPainter& p)
{
    if (!m_showGraticule)
        return;
    const TChartModel& c = MapChart();
    const TPixelRect& r = c.plot;
    p.save();
    p.setPen(QPen(kGraticule, 1, Qt::DotLine));
    p.setFont(ArialFont(8));
    const QFontMetrics fm(p.font());
    const int th = fm.height();
    for (int v : LatitudeLines()) {
        const int y = static_cast<int>(c.Left().ValueToPixel(v, r));
        p.drawLine(r.left, y, r.right, y);
        const QString t = QString::number(v);
        DrawDegrees(p, v, r.left + 5, y - th);
        // Places the right-hand number so that its degree sign ends 5 pixels before the edge. With
        // the edge at 500, a number 20 wide and a sign 6 wide, it starts at 469.
        DrawDegrees(p, v, r.right - 5 - fm.horizontalAdvance(t) - fm.horizontalAdvance(QStringLiteral("o")), y - th);
    }
    for (int v : LongitudeLines()) {
        const int x = static_cast<int>(c.Bottom().ValueToPixel(v, r));
        p.drawLine(x, r.top, x, r.bottom);
        DrawDegrees(p, v, x + 2, r.bottom - 5 - th);
        DrawDegrees(p, v, x + 2, r.top + 5);
    }
    p.restore();
}

// Works out the anchors and label boxes again for the current axes. It runs at every overlay
// paint, so the mouse tests that follow use the positions last painted.
void TStationMap::PlaceStations()
{
    const TChartModel& c = MapChart();
    const QFontMetrics fm(ArialFont(10));
    for (TStationTreeObject* s : Stations()) {
        TStationNode& g = s->Geometry();
        g.Place(static_cast<int>(c.Bottom().ValueToPixel(g.longitude, c.plot)),
                static_cast<int>(c.Left().ValueToPixel(g.latitude, c.plot)));
        // With details shown, the labels share the size the user dragged; without them, each is
        // fitted to its name. The font has to be the one PaintStationLabel uses, or the names
        // would not fit their boxes.
        const TPixelRect size = m_showDetails ? g.LabelSizeWithDetails(m_boxSize)
                                              : g.LabelSizeWithoutDetails(fm.horizontalAdvance(g.name), 0, 0, fm.height());
        g.RecalculateLabelRect(size.Width(), size.Height());
    }
}

// Paints in layers: equator, stations with their connectors, labels, the hot station's marker, the
// selection rectangle, then the base class's sites and finally the caption. A later layer covers
// an earlier one.
void TStationMap::PaintOverlay(QPainter& p)
{
    const TChartModel& c = MapChart();
    p.save();
    // The equator.
    const int ey = static_cast<int>(c.Left().ValueToPixel(0, c.plot));
    if (ey >= c.plot.top && ey <= c.plot.bottom) {
        p.setPen(QPen(QColor(192, 192, 192), 1, Qt::DashLine));
        p.drawLine(c.plot.left, ey, c.plot.right, ey);
        p.setFont(ArialFont(8));
        p.setPen(kEquatorText);
        const QFontMetrics fm(p.font());
        p.drawText(c.plot.left + 5, ey - fm.height() + fm.ascent(), QStringLiteral("Equator"));
    }
    // Must come before the stations are painted, because both paint methods read the anchors and
    // boxes set here.
    PlaceStations();
    if (m_showStations) {
        const std::vector<TStationTreeObject*> stations = Stations();
        for (TStationTreeObject* s : stations)
            PaintStation(p, *s);
        // Labels after every site and connector, so no connector crosses a label.
        if (m_showLabels)
            for (TStationTreeObject* s : stations)
                PaintStationLabel(p, *s);
    }
    // The enlarged name is held back while the left button is down, so it does not cover a label
    // that is being moved or resized.
    if (m_hot && m_showSelection && !m_leftDown) {
        const TStationNode& g = m_hot->Geometry();
        p.setFont(ArialFont(12));
        const QFontMetrics fm(p.font());
        const int x = g.anchor.x(), y = g.anchor.y();
        const int half = static_cast<int>(fm.horizontalAdvance(g.name) * 0.5 + 5);
        p.setPen(QPen(g.selected ? Qt::black : Qt::green, 2));
        p.setBrush(g.selected ? Qt::blue : Qt::yellow);
        p.drawEllipse(QRect(QPoint(x - 6, y - 6), QPoint(x + 6, y + 6)));
        p.setPen(QPen(Qt::green, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRect(QPoint(x - half, y - 30), QPoint(x + half, y + fm.height() - 30)), 5, 5);
        p.setPen(Qt::blue);
        p.drawText(x - half + 5, y - 30 + fm.ascent(), g.name);
    }
    if (m_selecting)
        PaintSelectionRectangle(p);
    p.restore();
    TFilterSelectorMap::PaintOverlay(p);
    if (onPaintCaption) {
        // The callback may change pen, brush or font; saving and restoring keeps that from
        // reaching later painting.
        p.save();
        onPaintCaption(p);
        p.restore();
    }
}

void TStationMap::PaintStation(QPainter& p, TStationTreeObject& station)
{
    const TStationNode& g = station.Geometry();
    const QColor colour = &station == m_hot ? Qt::red : Qt::magenta;
    if (m_showLabels) {
        p.setPen(QPen(colour, 3));
        // The connector is drawn twice, first 3 pixels wide in colour and then 1 pixel wide in
        // white, which leaves a white line with coloured edges.
        p.drawLine(g.anchor, g.labelCentre);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(g.labelCentre, g.anchor);
    }
    p.setPen(QPen(colour, 2));
    p.setBrush(g.selected ? Qt::yellow : Qt::white);
    p.drawEllipse(QRect(QPoint(g.anchor.x() - 6, g.anchor.y() - 6), QPoint(g.anchor.x() + 6, g.anchor.y() + 6)));
}

void TStationMap::PaintStationLabel(QPainter& p, TStationTreeObject& station)
{
    const TStationNode& g = station.Geometry();
    const bool hot = &station == m_hot;
    const QColor colour = hot ? Qt::red : Qt::magenta;
    const QRect r(QPoint(g.labelRect.left, g.labelRect.top), QPoint(g.labelRect.right, g.labelRect.bottom));
    p.setFont(ArialFont(10));
    const QFontMetrics fm(p.font());
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 4, 4);
    // The sum of both edges less the text width, halved, centres the name: edges 100 and 180 with
    // a name 50 wide give 115.
    if (m_showDetails) // the name along the top of the box
        p.drawText((g.labelRect.left + g.labelRect.right - fm.horizontalAdvance(g.name)) / 2,
                   g.labelRect.top + g.labelMargin + fm.ascent(), g.name);
    else
        p.drawText(g.labelRect.left + g.labelMargin,
                   (g.labelRect.top + g.labelRect.bottom - fm.height()) / 2 + fm.ascent(), g.name);
    if (hot) {
        // The square in the lower right corner marks where the label can be resized. It is drawn
        // for the hot station alone and turns white while the label is being moved.
        p.setBrush(m_action == TStationNode::MoveLabel ? Qt::white : Qt::yellow);
        p.drawRect(QRect(QPoint(r.right() - TStationNode::kResizeHandle, r.bottom() - TStationNode::kResizeHandle),
                         r.bottomRight()));
    }
}

void TStationMap::PaintSelectionRectangle(QPainter& p)
{
    const TChartModel& c = MapChart();
    // The drag may go in any direction, so the corners are put in order for the rectangle. The
    // captions use the raw points, so the start and end values stay beside their own corners.
    const QRect r = QRect(m_press, m_pointer).normalized();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setFont(ArialFont(12));
    const QFontMetrics fm(p.font());
    const auto text = [](double v) { return QString::number(v, 'f', 2); };
    const QString x1 = text(c.Bottom().PixelToValue(m_press.x(), c.plot));
    const QString x2 = text(c.Bottom().PixelToValue(m_pointer.x(), c.plot));
    const QString y1 = text(c.Left().PixelToValue(m_press.y(), c.plot));
    const QString y2 = text(c.Left().PixelToValue(m_pointer.y(), c.plot));
    p.drawText(m_press.x() - fm.horizontalAdvance(x1) / 2, m_press.y() - 25, x1);
    p.drawText(m_pointer.x() - fm.horizontalAdvance(x2) / 2, m_press.y() - 25, x2);
    p.drawText(m_pointer.x() + 5, m_press.y() + fm.ascent() / 2, y1);
    p.drawText(m_pointer.x() + 5, m_pointer.y() + fm.ascent() / 2, y2);
}

void TStationMap::CheckIfMouseOverStation(int x, int y)
{
    if (m_action != TStationNode::NoAction)
        return; // the station being moved or resized stays hot
    TStationTreeObject* hot = nullptr;
    const std::vector<TStationTreeObject*> stations = Stations();
    // Goes through the stations backwards, because the one painted last lies on top and should win
    // where two overlap. If none is hit, the hot station is cleared.
    for (auto it = stations.rbegin(); it != stations.rend() && !hot; ++it)
        if ((*it)->Geometry().MouseOverLabel(x, y, m_showLabels, m_showSelection) ||
            (*it)->Geometry().MouseOverLabel(x, y, false, true))
            hot = *it;
    if (hot != m_hot) {
        m_hot = hot;
        replot(rpQueuedReplot);
    }
}

void TStationMap::UpdateStationCursor()
{
    if (!m_hot)
        return;
    setCursor(m_action == TStationNode::ResizeLabel ? Qt::SizeFDiagCursor : Qt::PointingHandCursor);
}

void TStationMap::SelectionChanged()
{
    replot(rpQueuedReplot);
    if (onStationSelectionChanged)
        onStationSelectionChanged();
}

void TStationMap::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_press = m_pointer = p;
    m_leftDown = event->button() == Qt::LeftButton;
    m_ignoreRelease = false;
    // With Shift held, a press over a station is left to the selection rectangle below.
    if (m_hot && m_leftDown && !(event->modifiers() & Qt::ShiftModifier)) {
        // Over a station: its label is moved or resized, the map stays.
        m_stationPress = true;
        // The state at the press is kept so that each move is worked out from it, without adding
        // up small steps.
        m_pressLabelCentre = m_hot->Geometry().labelCentre;
        m_boxAtPress = m_boxSize;
        const bool overLabel = m_showLabels && m_hot->Geometry().MouseOverLabel(p.x(), p.y(), true, false);
        // A press on the station but not on its label has no action, so it can only end as a
        // click.
        m_action = overLabel ? m_hot->Geometry().DetermineStationAction(p.x(), p.y()) : TStationNode::NoAction;
        UpdateStationCursor();
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier && m_leftDown) {
        m_selecting = true;
        // The press is not passed to the base class, so the chart does not begin a drag of its own
        // under the rectangle.
        event->accept();
        return;
    }
    TFilterSelectorMap::mousePressEvent(event);
}

void TStationMap::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_pointer = p;
    if (m_selecting) {
        replot(rpQueuedReplot);
        event->accept();
        return;
    }
    if (m_stationPress) {
        // The offset counts from the press, not from the last move. Pressed at (100, 100) with the
        // pointer now at (130, 90), the label centre is the one at the press plus (30, -10).
        const int dx = p.x() - m_press.x(), dy = p.y() - m_press.y();
        if (dx != 0 || dy != 0) {
            if (m_action == TStationNode::MoveLabel)
                m_hot->RecalculateDock(m_pressLabelCentre + QPoint(dx, dy));
            else if (m_action == TStationNode::ResizeLabel)
                m_boxSize = ResizedStationBox(m_boxAtPress, dx, dy);
        }
        replot(rpQueuedReplot);
        event->accept();
        return;
    }
    TFilterSelectorMap::mouseMoveEvent(event);
    if (!MapChart().GetIsZooming())
        CheckIfMouseOverStation(p.x(), p.y());
    // The cursor is reset here because UpdateStationCursor does nothing without a hot station, and
    // the hand would otherwise remain.
    if (!m_hot)
        unsetCursor();
    UpdateStationCursor();
}

void TStationMap::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool wasLeft = m_leftDown;
    // Cleared before the branches below, so that the hot station's marker can show again whichever
    // of them returns.
    m_leftDown = false;
    if (m_ignoreRelease) {
        m_ignoreRelease = false;
        event->accept();
        return;
    }
    if (m_selecting) {
        m_selecting = false;
        const TChartModel& c = MapChart();
        // The corners are passed on in map coordinates and in drag order, so the first may lie
        // right of or below the second.
        const double x1 = c.Bottom().PixelToValue(m_press.x(), c.plot);
        const double y1 = c.Left().PixelToValue(m_press.y(), c.plot);
        const double x2 = c.Bottom().PixelToValue(p.x(), c.plot);
        const double y2 = c.Left().PixelToValue(p.y(), c.plot);
        if (m_container) {
            for (TStationTreeObject* s : Stations()) {
                TStationNode& g = s->Geometry();
                g.SelectIfInRectangle(x1, y1, x2, y2, ctrl);
                // The selection is held both in the geometry and in the tree object; copying the
                // flag over keeps the two in agreement.
                s->SetSelected(g.selected);
            }
            SelectionChanged();
        }
        replot(rpQueuedReplot);
        event->accept();
        return;
    }
    if (m_stationPress) {
        m_stationPress = false;
        // Has to be read before m_action is reset. A label that was dragged does not change the
        // selection, while a press on the circle has no action and counts as a click even if the
        // pointer slipped a little.
        const bool moved = p != m_press && m_action != TStationNode::NoAction;
        m_action = TStationNode::NoAction;
        if (!moved && m_hot && wasLeft && m_container) {
            // A click on a station: it alone is selected, or Ctrl toggles it.
            std::vector<TStationNode*> nodes;
            const std::vector<TStationTreeObject*> stations = Stations();
            for (TStationTreeObject* s : stations)
                nodes.push_back(&s->Geometry());
            // The nodes were collected in the order of stations, so the loop below can copy each
            // flag back by the same index.
            SelectStationByClick(nodes, &m_hot->Geometry(), ctrl);
            for (size_t i = 0; i < stations.size(); ++i)
                stations[i]->SetSelected(nodes[i]->selected);
            SelectionChanged();
        }
        replot(rpQueuedReplot);
        event->accept();
        return;
    }
    m_action = TStationNode::NoAction;
    TFilterSelectorMap::mouseReleaseEvent(event);
}

void TStationMap::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // A double click matters only over one of the map's sites; elsewhere it is accepted and
    // ignored.
    if (HoveredSite() < 0)
        return;
    // The release after a double click neither zooms nor selects.
    m_ignoreRelease = true;
    // The earlier click may have left an action, a selection or a chart drag behind; they are
    // ended before the callback runs.
    m_action = TStationNode::NoAction;
    m_selecting = false;
    MapChart().CancelMouseDrag();
    // The station is null when the pointer is over a site but not over a station, so the receiver
    // has to allow for that.
    if (onAddDataToStation)
        onAddDataToStation(m_hot, HoveredSite());
}

} // namespace qy
