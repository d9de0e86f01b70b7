/*
 * Draws result arrays in one chart at a chosen step of the third parameter. SetSurfaces,
 * SetThirdParameterIndex and moves of the scroll bar all lead to Reload, which drops the old
 * series, builds new ones from the arrays, hands them to the model as raw pointers, sets the axes
 * and has the chart rebuilt. m_series owns the series, so the model must let go of them before
 * that vector is emptied.
 */
#include "SurfaceView.h"

#include "charts/widgets/AdvChart.h"
#include "core/Tools.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace qy {

namespace {

// Pixel sizes below are given at 96 dpi and scaled to the screen.
int Scaled(const QWidget* w, int pixels)
{
    // For example, 27 pixels at 120 dpi give 33.75, rounded to 34.
    return qRound(pixels * w->logicalDpiX() / 96.0);
}

// The range of a parameter's values over its steps 0..count.
void ParameterRange(const ISurfaceParameter& p, int count, double& lo, double& hi)
{
    // lo and hi are widened, not set afresh, so calls for several arrays add up to one common
    // range. The last step counts too: a count of 4 reads five values.
    for (int i = 0; i <= count; ++i) {
        lo = std::min(lo, p.GetValueAt(i));
        hi = std::max(hi, p.GetValueAt(i));
    }
}

} // namespace

TSurfaceView::TSurfaceView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chart = new TAdvChart(m_model, this);
    column->addWidget(m_chart, 1);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFixedHeight(Scaled(this, 27));
    static_cast<QFrame*>(m_panel)->setFrameShape(QFrame::NoFrame);
    // Blue, with a line along its top; the caption in white on it. (A style
    // sheet draws the panel, so the colour is the sheet's, not the palette's.)
    m_panel->setStyleSheet(QStringLiteral("#Panel1 { background-color: rgb(0, 128, 255); border-top: 1px solid black; }"
                                          "#Panel2 { color: white; }"));
    auto* row = new QHBoxLayout(m_panel);
    row->setContentsMargins(0, 1, 4, 0);
    m_caption = new QLabel(QStringLiteral("3rd Parameter"), m_panel);
    m_caption->setObjectName(QStringLiteral("Panel2"));
    m_caption->setFixedWidth(Scaled(this, 161));
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_caption->setContentsMargins(0, 0, 6, 0);
    row->addWidget(m_caption);
    m_scroller = new QScrollBar(Qt::Horizontal, m_panel);
    m_scroller->setObjectName(QStringLiteral("Scroller"));
    m_scroller->setPageStep(0);
    // Range and position are set before valueChanged is connected, so building the view does not
    // run ScrollerChange.
    m_scroller->setRange(0, m_thirdIndex);
    m_scroller->setValue(m_thirdIndex);
    row->addWidget(m_scroller, 1);
    column->addWidget(m_panel);
    connect(m_scroller, &QScrollBar::valueChanged, this, [this](int position) { ScrollerChange(position); });

    m_model.showPointValues = false;
    m_model.zoomDirection = zdBoth;
    m_model.panMode = TPanMode::Both;
}

// The members are destroyed before the QWidget base deletes its child widgets, so the chart
// outlives the model and series it draws.
TSurfaceView::~TSurfaceView()
{
    // The chart lets go of the series before they go.
    m_chart->Detach();
}

void TSurfaceView::SetTitle(const QString& title)
{
    m_model.title = QStringList{title};
    m_chart->Rebuild();
}

void TSurfaceView::SetAxisTitles(const QString& bottom, const QString& left)
{
    m_model.Bottom().title = bottom;
    m_model.Left().title = left;
    m_model.Bottom().titleVisible = m_model.Left().titleVisible = true;
    m_chart->Rebuild();
}

void TSurfaceView::SetSurfaces(std::vector<TSurface> surfaces)
{
    m_surfaces = std::move(surfaces);
    Reload();
}

void TSurfaceView::SetThirdParameterIndex(int index)
{
    m_thirdIndex = index;
    // With signals blocked, ScrollerChange does not run: the chart is reloaded once, below, and
    // OnThirdParameterChanged is not called for a step set by code.
    const bool blocked = m_scroller->blockSignals(true);
    m_scroller->setValue(index);
    m_scroller->blockSignals(blocked);
    Reload();
}

void TSurfaceView::SetScrollerRange(int maximum)
{
    // Moving the position into the range runs the change as the user's move would.
    m_scroller->setRange(0, std::max(0, maximum));
    // With the position at 4, a maximum of 2 moves it to 2 and ScrollerChange has already run; a
    // maximum of 9 leaves it at 4 and nothing is redrawn.
    m_thirdIndex = m_scroller->value();
}

void TSurfaceView::ScrollerChange(int position)
{
    m_thirdIndex = position;
    // Reloading first lets the listener find the new step's series in Series().
    Reload();
    if (OnThirdParameterChanged)
        OnThirdParameterChanged(position);
}

void TSurfaceView::Reload()
{
    // The model holds raw pointers into m_series, so it is emptied first.
    m_model.RemoveAllSeries();
    m_series.clear();
    // Inverted limits stand for an empty range: the first value read replaces both ends.
    double xLo = 1e300, xHi = -1e300, yLo = 1e300, yHi = -1e300;
    bool contours = false;
    for (const TSurface& s : m_surfaces) {
        if (!s.array || !s.first || !s.second)
            continue;
        // The step is fitted to each array, so arrays of different depth can share a chart: step 4
        // of an array whose Z count is 2 shows step 2. The inner max keeps clamp's bounds in
        // order.
        const int k = std::clamp(m_thirdIndex, 0, std::max(0, s.array->GetZCount()));
        if (IsLineSeriesResult(*s.array)) {
            const std::vector<TSurfaceLine> lines = SurfaceLines(*s.array, *s.first, *s.second, k);
            for (const TSurfaceLine& line : lines) {
                auto series = std::make_unique<TChartSeries>();
                series->kind = TSeriesKind::Line;
                series->title = line.title;
                // Both families in the array's colour, the second dotted.
                series->colour = line.colour;
                series->lineStyle = line.dotted ? bsDot : bsSolid;
                series->penWidth = line.boldMarks ? 2 : 1;
                series->x = line.x;
                series->y = line.y;
                m_series.push_back(std::move(series));
            }
            continue;
        }
        auto series = std::make_unique<TChartSeries>();
        series->kind = TSeriesKind::Contour;
        series->title = s.array->GetOutputName();
        series->colour = s.array->GetColour();
        series->marksVisible = true;
        for (const TContourPoint& p : ContourPoints(*s.array, *s.first, *s.second, k)) {
            // The point's z goes up the chart and its y is the value contoured.
            series->x.push_back(p.x);
            series->y.push_back(p.z);
            series->contourValues.push_back(p.y);
        }
        if (const auto levels = ContourLevelsFor(s.array->GetOutputName())) {
            series->levels = *levels;
            series->levelColours.assign(levels->size(), 0x000000);
        }
        ParameterRange(*s.first, s.array->GetXCount(), xLo, xHi);
        ParameterRange(*s.second, s.array->GetYCount(), yLo, yHi);
        contours = true;
        m_series.push_back(std::move(series));
    }
    for (auto& s : m_series)
        m_model.AddSeries(s.get());
    // Contours fill the parameters' ranges; lines scale to their values.
    for (TChartAxis* a : {&m_model.Bottom(), &m_model.Left()}) {
        // One contoured array is enough to turn automatic scaling off for the whole chart, lines
        // included.
        a->automatic = !contours;
        a->automaticMaximum = a->automaticMinimum = !contours;
    }
    // A parameter with a single value gives no width to span, so the limits are not set then.
    if (contours && xHi > xLo && yHi > yLo) {
        m_model.Bottom().SetRange(xLo, xHi);
        m_model.Left().SetRange(yLo, yHi);
    }
    m_chart->Rebuild();
}

} // namespace qy
