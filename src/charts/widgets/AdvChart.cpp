#include "AdvChart.h"

#include "ChartPainting.h"
#include "SeriesPlottables.h"
#include "charts/ChartGrid.h"
#include "charts/PointMark.h"
#include "charts/SeriesGeometry.h"
#include "core/widgets/WidgetTools.h"

#include <cmath>

namespace qy {

namespace {

// The axis labels' default text: up to six decimals, no group separators.
QString AxisValueText(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Ticks only over the part of the axis its values use (a band of a stacked
// chart), labels through the chart's label hook.
template <class Base> class THookTicker : public Base
{
public:
    std::function<QString(double)> label;
    bool banded = false;
    QCPRange band;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override
    {
        Base::generate(banded ? band : range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    }

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override
    {
        return label ? label(tick) : Base::getTickLabel(tick, locale, formatChar, precision);
    }
};
using TLinearTicker = THookTicker<QCPAxisTicker>;
using TLogTicker = THookTicker<QCPAxisTickerLog>;
using TFixedTicker = THookTicker<QCPAxisTickerFixed>;

// Ticks at most this many steps of an axis's desired increment apart are
// drawn at every step; a wider range goes back to the automatic ticks.
constexpr double kMaxFixedTicks = 200;

// The whole-height range of a vertical axis whose values fill only the band
// from `start` to `end` percent of the plot (from the top).
QCPRange BandRange(double minimum, double maximum, double start, double end, bool logarithmic)
{
    const double lo = logarithmic ? std::log10(minimum) : minimum;
    const double hi = logarithmic ? std::log10(maximum) : maximum;
    const double share = end - start;
    const double upper = hi + (hi - lo) * start / share;
    const double lower = lo - (hi - lo) * (100 - end) / share;
    return logarithmic ? QCPRange(std::pow(10.0, lower), std::pow(10.0, upper)) : QCPRange(lower, upper);
}

} // namespace

// ---- Axis rectangle --------------------------------------------------------------

// The plot rectangle. Axes on the left stand side by side, except in a
// stacked chart, where every axis has its own band and all share one place.
class TChartAxisRect : public QCPAxisRect
{
public:
    using QCPAxisRect::QCPAxisRect;
    bool shareLeftPlace = false;

protected:
    int calculateAutoMargin(QCP::MarginSide side) override
    {
        const int margin = QCPAxisRect::calculateAutoMargin(side);
        if (side != QCP::msLeft || !shareLeftPlace)
            return margin;
        const QList<QCPAxis*> list = axes(QCPAxis::atLeft);
        if (list.isEmpty())
            return margin;
        const int base = list.first()->offset();
        int widest = 0;
        for (int i = 0; i < list.size(); ++i) {
            const int next = i + 1 < list.size() ? list[i + 1]->offset() : margin;
            widest = std::max(widest, next - list[i]->offset());
        }
        for (QCPAxis* a : list)
            a->setOffset(base);
        return base + widest;
    }
};

// A layerable that runs one drawing step of the chart on its layer.
class TAdvChart::THookLayerable : public QCPLayerable
{
public:
    THookLayerable(QCustomPlot* plot, const QString& layer, std::function<void(QCPPainter*)> draw)
        : QCPLayerable(plot, layer), m_draw(std::move(draw))
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override
    {
        if (m_draw)
            m_draw(painter);
    }

private:
    std::function<void(QCPPainter*)> m_draw;
};

// ---- Construction ---------------------------------------------------------------

TAdvChart::TAdvChart(TChartModel& model, QWidget* parent) : QCustomPlot(parent), m_model(&model)
{
    setNoAntialiasingOnDrag(true);
    setPlottingHint(QCP::phCacheLabels, true);
    setMouseTracking(true);

    // Our own plot rectangle in place of the component's default one.
    plotLayout()->clear();
    m_rect = new TChartAxisRect(this);
    plotLayout()->addElement(0, 0, m_rect);
    // Its white wall belongs under the hooks' layers, not among the series.
    m_rect->setLayer(QStringLiteral("background"));
    xAxis = m_rect->axis(QCPAxis::atBottom);
    yAxis = m_rect->axis(QCPAxis::atLeft);
    xAxis2 = m_rect->axis(QCPAxis::atTop);
    yAxis2 = m_rect->axis(QCPAxis::atRight);
    m_rect->setBackground(Qt::white);
    m_rect->setAutoMargins(QCP::msAll);
    m_rect->setMinimumMargins(QMargins(4, 4, 8, 4));
    for (QCPAxis* a : m_rect->axes())
        a->setLayer(QStringLiteral("axes"));

    m_title = new QCPTextElement(this);

    addLayer(QStringLiteral("beforeAxes"), layer(QStringLiteral("background")), QCustomPlot::limAbove);
    addLayer(QStringLiteral("beforeSeries"), layer(QStringLiteral("grid")), QCustomPlot::limAbove);
    addLayer(QStringLiteral("afterDraw"), layer(QStringLiteral("axes")), QCustomPlot::limAbove);
    addLayer(QStringLiteral("marks"), layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
    layer(QStringLiteral("marks"))->setMode(QCPLayer::lmBuffered);
    // Nothing here draws on the component's own overlay (its selection
    // rectangle is never used): one picture less to clear and lay over.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        m_drawingPictures = true;
        m_drawnViewport = mViewport;
        // Any drawing after a rebuild shows it.
        m_rebuildDrawPending = false;
    });
    connect(this, &QCustomPlot::afterReplot, this, [this] { m_drawingPictures = false; });
    m_hooks.push_back(new THookLayerable(this, QStringLiteral("beforeAxes"), [this](QCPPainter* p) { DrawBeforeAxes(p); }));
    m_hooks.push_back(new THookLayerable(this, QStringLiteral("beforeSeries"), [this](QCPPainter* p) { DrawBeforeSeries(p); }));
    m_hooks.push_back(new THookLayerable(this, QStringLiteral("afterDraw"), [this](QCPPainter* p) { DrawAfter(p); }));
    m_hooks.push_back(new THookLayerable(this, QStringLiteral("marks"), [this](QCPPainter* p) { DrawMarks(p); }));
    setCurrentLayer(QStringLiteral("main"));

    connect(this, &QCustomPlot::afterLayout, this, [this] {
        if (m_model)
            m_model->plot = ToPixelRect(m_rect->rect());
    });
    model.onRepaint = [this](TChartModel&) { RefreshAxes(); };
    model.width = width();
    model.height = height();
}

TAdvChart::~TAdvChart()
{
    Detach();
    if (!m_titleInLayout)
        delete m_title;
}

void TAdvChart::Detach()
{
    if (!m_model)
        return;
    m_model->onRepaint = nullptr;
    m_model = nullptr;
    clearPlottables();
}

QCPAxis* TAdvChart::ComponentAxis(int index) const
{
    switch (index) {
    case axLeft:
        return yAxis;
    case axRight:
        return yAxis2;
    case axBottom:
        return xAxis;
    case axTop:
        return xAxis2;
    default:
        break;
    }
    const int custom = index - kStandardAxisCount;
    return custom >= 0 && custom < static_cast<int>(m_customAxes.size()) ? m_customAxes[static_cast<size_t>(custom)]
                                                                          : nullptr;
}

// ---- From the model ---------------------------------------------------------------

void TAdvChart::Rebuild()
{
    if (!m_model)
        return;
    TChartModel& model = *m_model;
    // Plottables first: they refer to the axes about to change.
    clearPlottables();
    while (static_cast<int>(m_customAxes.size()) < model.CustomAxisCount()) {
        QCPAxis* a = m_rect->addAxis(QCPAxis::atLeft);
        a->setLayer(QStringLiteral("axes"));
        a->grid()->setLayer(QStringLiteral("grid"));
        m_customAxes.push_back(a);
    }
    while (static_cast<int>(m_customAxes.size()) > model.CustomAxisCount()) {
        m_rect->removeAxis(m_customAxes.back());
        m_customAxes.pop_back();
    }
    // Automatic axes take the range of the series drawn against them.
    for (int j = 0; j < static_cast<int>(model.axes.size()); ++j) {
        TChartAxis& a = model.Axis(j);
        if (!a.automatic || j == axDepth || j == axDepthTop)
            continue;
        double hi = 0, lo = 0;
        model.GetAxisDataRange(j, hi, lo);
        if (lo <= hi) {
            // Still automatic: the data's range, not one set on the axis.
            a.minimum = lo;
            a.maximum = hi == lo ? lo + 1 : hi;
        }
    }
    for (const TChartSeries* s : model.series) {
        QCPAxis* key = ComponentAxis(s->horizontalAxis);
        QCPAxis* value = ComponentAxis(s->verticalAxis);
        CreateSeriesPlottable(key ? key : xAxis, value ? value : yAxis, model, *s);
    }
    SyncTitle();
    SyncAxes();
    if (!m_rebuildDrawPending) {
        m_rebuildDrawPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_rebuildDrawPending)
                    return;
                m_rebuildDrawPending = false;
                // Painted with the rest of the window, not on its own.
                replot(rpQueuedRefresh);
            },
            Qt::QueuedConnection);
    }
}

void TAdvChart::RefreshAxes()
{
    if (!m_model)
        return;
    SyncAxes();
    // This drawing shows the rebuild too.
    m_rebuildDrawPending = false;
    replot(rpImmediateRefresh);
}

void TAdvChart::SyncTitle()
{
    const TChartModel& model = *m_model;
    // A title of empty lines still takes its room, as the enlarged chart's
    // hints expect.
    const QString text = model.title.join(QLatin1Char('\n'));
    const bool wanted = model.titleVisible && !model.title.isEmpty();
    if (wanted && !m_titleInLayout) {
        plotLayout()->insertRow(0);
        plotLayout()->addElement(0, 0, m_title);
        m_titleInLayout = true;
    } else if (!wanted && m_titleInLayout) {
        plotLayout()->take(m_title);
        plotLayout()->simplify();
        m_titleInLayout = false;
    }
    m_title->setText(text.trimmed().isEmpty() ? QStringLiteral(" ") : text);
    m_title->setFont(ChartFont(model.titleFontSize));
    m_title->setTextColor(Qt::black);
}

void TAdvChart::SyncAxes()
{
    const TChartModel& model = *m_model;
    std::vector<bool> used(model.axes.size(), false);
    for (const TChartSeries* s : model.series) {
        if (s->verticalAxis >= 0 && s->verticalAxis < static_cast<int>(used.size()))
            used[static_cast<size_t>(s->verticalAxis)] = true;
        if (s->horizontalAxis >= 0 && s->horizontalAxis < static_cast<int>(used.size()))
            used[static_cast<size_t>(s->horizontalAxis)] = true;
    }
    bool banded = false;
    for (int j = kStandardAxisCount; j < static_cast<int>(model.axes.size()); ++j) {
        const TChartAxis& a = model.Axis(j);
        banded = banded || (a.visible && (a.startPosition != 0 || a.endPosition != 100));
    }
    m_rect->shareLeftPlace = banded;
    for (int j : {axLeft, axTop, axRight, axBottom})
        SyncAxis(j, ComponentAxis(j), used[static_cast<size_t>(j)]);
    for (int j = kStandardAxisCount; j < static_cast<int>(model.axes.size()); ++j)
        SyncAxis(j, ComponentAxis(j), used[static_cast<size_t>(j)]);
    m_rect->setBackground(model.wallsVisible ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
}

int TAdvChart::HorizontalTickCount(const TChartAxis& a, const std::function<QString(double)>& label,
                                   const QFont& font) const
{
    // As many labels as fit side by side, judged by the widest of the two
    // ends' labels: the component's ticker knows no label widths.
    const QFontMetrics fm(font);
    const int widest = std::max(fm.horizontalAdvance(label(a.minimum)), fm.horizontalAdvance(label(a.maximum)));
    const int length = m_model->plot.Width() > 0 ? m_model->plot.Width() : width() * 85 / 100;
    return std::clamp(length / (widest + 24), 2, 8);
}

void TAdvChart::SyncAxis(int index, QCPAxis* axis, bool used)
{
    if (!axis)
        return;
    const TChartModel& model = *m_model;
    const TChartAxis& a = model.Axis(index);
    // The left and bottom axes show on a chart without series and whenever
    // a series uses them; the others only when a series does.
    const bool standardShown = (index == axLeft || index == axBottom) && (model.series.empty() || used);
    const bool shown = model.axesVisible && a.visible && (index >= kStandardAxisCount ? true : standardShown || used);
    axis->setVisible(shown);
    axis->grid()->setVisible(shown && a.gridVisible);
    if (!shown)
        return;

    const bool logarithmic = a.logarithmic && a.minimum > 0 && a.maximum > 0;
    const bool banded = !a.horizontal && (a.startPosition != 0 || a.endPosition != 100) && a.endPosition > a.startPosition;
    QSharedPointer<QCPAxisTicker> ticker;
    auto label = [this, index](double value) {
        // A replot queued before the chart let go of its model still asks.
        if (!m_model)
            return AxisValueText(value);
        const TChartAxis& axis = m_model->Axis(index);
        QString text = axis.dateTime ? DateLabel(value, axis.maximum - axis.minimum) : AxisValueText(value);
        if (m_model && m_model->onGetAxisLabel)
            m_model->onGetAxisLabel(*m_model, m_model->Axis(index), text);
        return text;
    };
    if (logarithmic) {
        auto t = QSharedPointer<TLogTicker>::create();
        t->label = label;
        t->banded = banded;
        t->band = QCPRange(a.minimum, a.maximum);
        ticker = t;
    } else if (a.desiredIncrement > 0 && (a.maximum - a.minimum) / a.desiredIncrement <= kMaxFixedTicks) {
        // A tick (and its label) at every step of the desired increment.
        auto t = QSharedPointer<TFixedTicker>::create();
        t->label = label;
        t->banded = banded;
        t->band = QCPRange(a.minimum, a.maximum);
        t->setTickStep(a.desiredIncrement);
        t->setScaleStrategy(QCPAxisTickerFixed::ssNone);
        ticker = t;
    } else {
        auto t = QSharedPointer<TLinearTicker>::create();
        t->label = label;
        t->banded = banded;
        t->band = QCPRange(a.minimum, a.maximum);
        t->setTickCount(a.horizontal ? HorizontalTickCount(a, label, ChartFont(model.bottomLabelFontSize))
                                     : (banded ? 3 : 5));
        ticker = t;
    }
    axis->setTicker(ticker);
    axis->setScaleType(logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    const double hi = a.maximum == a.minimum ? a.minimum + 1 : a.maximum;
    axis->setRange(banded ? BandRange(a.minimum, hi, a.startPosition, a.endPosition, logarithmic)
                          : QCPRange(a.minimum, hi));

    const QColor colour = ToQColor(a.colour);
    const bool bottom = index == axBottom || index == axTop;
    const int labelSize = index >= kStandardAxisCount ? a.labelFontSize
                          : bottom                     ? model.bottomLabelFontSize
                                                       : model.leftLabelFontSize;
    axis->setTickLabelFont(ChartFont(labelSize));
    axis->setTickLabelColor(colour);
    axis->setBasePen(QPen(colour, 1));
    axis->setTickPen(QPen(colour, 1));
    axis->setSubTickPen(QPen(colour, 1));
    axis->setSubTicks(bottom);
    // Ticks point outward, off the plot.
    axis->setTickLength(0, 4);
    axis->setSubTickLength(0, 2);
    const QFont titleFont = ChartFont(index >= kStandardAxisCount ? a.titleFontSize : model.axisTitleFontSize);
    // Axes sharing one place draw their titles beside their own bands
    // (DrawBandTitles); the room for them is kept as padding.
    axis->setLabel(a.titleVisible && !banded ? a.title : QString());
    axis->setPadding(banded && a.titleVisible && !a.title.isEmpty() ? QFontMetrics(titleFont).height() + 4 : 0);
    axis->setLabelFont(titleFont);
    axis->setLabelColor(colour);
    axis->grid()->setPen(QPen(ToQColor(a.gridColour), 1, Qt::SolidLine));
    axis->grid()->setZeroLinePen(Qt::NoPen);
}

// ---- Drawing steps -------------------------------------------------------------------

void TAdvChart::WithCanvas(QCPPainter* painter, const std::function<void()>& draw)
{
    painter->save();
    m_canvas = painter;
    draw();
    m_canvas = nullptr;
    painter->restore();
}

void TAdvChart::SetBackgroundGradient(TColor top, TColor bottom)
{
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, ToQColor(top));
    gradient.setColorAt(1, ToQColor(bottom));
    setBackground(QBrush(gradient));
}

void TAdvChart::SetEnlarged(bool enlarged)
{
    m_enlarged = enlarged;
}

void TAdvChart::DrawBeforeAxes(QCPPainter* painter)
{
    if (!m_model)
        return;
    TChartModel& model = *m_model;
    if (model.wallsVisible) {
        painter->setPen(QPen(QColor(128, 128, 128), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(m_rect->rect().adjusted(0, 0, -1, -1));
    }
    WithCanvas(painter, [&] {
        if (model.onBeforeDrawAxes)
            model.onBeforeDrawAxes(model);
        if (model.onPreDrawAxes)
            model.onPreDrawAxes(model);
    });
}

void TAdvChart::DrawZoomMarkings(QCPPainter* painter)
{
    // Over the series, so that the hints inside the plot stay readable.
    painter->setPen(QPen(Qt::yellow, 6, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_rect->rect());
    // The font the hints were placed with (fontconfig gives no "Arial Unicode MS").
    painter->setFont(ChartFont(10));
    const QFontMetrics fm = painter->fontMetrics();
    painter->setAntialiasing(true);
    for (const auto& m : TChartGrid::ZoomMarkings(*m_model, ChartMeasure())) {
        // Each hint sits on a box of its own that stands out from whatever
        // lies below (the background gradient or the series): the yellow
        // hints on dark grey, the red ones on white.
        const QColor text = ToQColor(m.colour);
        const bool light = qGray(text.rgb()) > 128;
        const QRectF box(m.x - 4, m.y - 2, fm.horizontalAdvance(m.text) + 8, fm.height() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(light ? QColor(40, 40, 40, 215) : QColor(255, 255, 255, 230));
        painter->drawRoundedRect(box, 4, 4);
        painter->setPen(text);
        painter->drawText(m.x, m.y + fm.ascent(), m.text);
    }
}

void TAdvChart::DrawBandTitles(QCPPainter* painter)
{
    const TChartModel& model = *m_model;
    if (!model.axesVisible)
        return;
    const QRect plot = m_rect->rect();
    const int outer = plot.left() - m_rect->margins().left() + 2;
    for (int j = kStandardAxisCount; j < static_cast<int>(model.axes.size()); ++j) {
        const TChartAxis& a = model.Axis(j);
        const bool banded = a.startPosition != 0 || a.endPosition != 100;
        if (!a.visible || !banded || !a.titleVisible || a.title.isEmpty())
            continue;
        const QFont font = ChartFont(a.titleFontSize);
        const QFontMetrics fm(font);
        const int top = qRound(plot.top() + plot.height() * a.startPosition / 100.0);
        const int bottom = qRound(plot.top() + plot.height() * a.endPosition / 100.0);
        const QString text = fm.elidedText(a.title, Qt::ElideRight, bottom - top);
        painter->save();
        painter->setFont(font);
        painter->setPen(ToQColor(a.colour));
        painter->translate(outer + fm.ascent(), (top + bottom) / 2.0 + fm.horizontalAdvance(text) / 2.0);
        painter->rotate(-90);
        painter->drawText(0, 0, text);
        painter->restore();
    }
}

void TAdvChart::DrawBeforeSeries(QCPPainter* painter)
{
    if (!m_model || !m_model->onBeforeDrawSeries)
        return;
    WithCanvas(painter, [&] { m_model->onBeforeDrawSeries(*m_model); });
}

void TAdvChart::DrawAfter(QCPPainter* painter)
{
    if (!m_model)
        return;
    DrawBandTitles(painter);
    if (m_enlarged)
        DrawZoomMarkings(painter);
    if (!m_model->onAfterDraw)
        return;
    WithCanvas(painter, [&] { m_model->onAfterDraw(*m_model); });
}

void TAdvChart::DrawMarks(QCPPainter* painter)
{
    if (m_drawingPictures)
        m_marksDrawn = false;
    if (!m_model)
        return;
    const TChartModel& model = *m_model;
    painter->setAntialiasing(false);
    if (model.HasZoomRectangle()) {
        if (m_drawingPictures)
            m_marksDrawn = true;
        const TPixelRect r = model.ZoomRectangle();
        painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).normalized());
    }
    if (model.GetIsZooming()) {
        if (const auto label = model.ZoomLabel(ChartMeasure())) {
            if (m_drawingPictures)
                m_marksDrawn = true;
            painter->setAntialiasing(true);
            painter->setPen(QPen(Qt::red, 1));
            painter->setBrush(Qt::yellow);
            painter->drawRoundedRect(ToQRect(label->box), 5, 5);
            painter->setFont(ChartFont(12, true));
            painter->setPen(ToQColor(label->colour));
            painter->drawText(label->textX, label->textY + painter->fontMetrics().ascent(), label->text);
        }
        return;
    }
    if (!model.GetIsPanning())
        DrawPointMark(painter);
}

void TAdvChart::DrawPointMark(QCPPainter* painter)
{
    const TChartModel& model = *m_model;
    const TChartSeries* s = model.hoveredSeries;
    const int i = model.hoveredIndex;
    if (!s || i < 0 || i >= s->Count() || model.IndexOfSeries(s) < 0)
        return;
    if (m_drawingPictures)
        m_marksDrawn = true;
    const TChartAxis& horizontal = model.Axis(s->horizontalAxis);
    const TChartAxis& vertical = model.Axis(s->verticalAxis);
    const double px = horizontal.ValueToPixel(s->x[static_cast<size_t>(i)], model.plot);
    const double py = vertical.ValueToPixel(s->y[static_cast<size_t>(i)], model.plot);
    TPointMark mark;
    mark.Refresh(*s, i, ChartMeasure());
    painter->setFont(ChartFont(TPointMark::kFontSize));
    if (s->kind == TSeriesKind::Bar) {
        const int count = static_cast<int>(model.series.size());
        const double width = BarWidth(*s, horizontal, model.plot, count);
        const TBarMark bar = BarMarkAt(*s, i, mark, width, model.IndexOfSeries(s), count, horizontal, vertical,
                                       model.plot, m_pointer.y(), ChartMeasure());
        painter->setPen(Qt::NoPen);
        painter->setBrush(ToQColor(bar.colour));
        painter->drawRect(ToQRect(bar.bar));
        painter->setPen(ToQColor(bar.colour));
        painter->setBrush(Qt::white);
        painter->drawRect(ToQRect(bar.valueBox).normalized());
        painter->setPen(Qt::black);
        const int ascent = painter->fontMetrics().ascent();
        for (const auto& [text, top] : {std::pair{bar.xText, bar.xTextTop}, std::pair{mark.valueText, bar.valueTextTop}}) {
            const int w = painter->fontMetrics().horizontalAdvance(text);
            painter->drawText(bar.textCentre - w / 2, top + ascent, text);
        }
        return;
    }
    mark.PlaceLabel(px, py);
    painter->setAntialiasing(true);
    painter->setPen(QPen(Qt::black, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QPointF(px, py), 4, 4);
    // The label stands on a white box so that the series below do not run
    // through its text.
    const QFontMetrics fm = painter->fontMetrics();
    const int titleTop = mark.box.top - 10, valueTop = mark.box.bottom - 5 - mark.textHeight;
    const int widest = std::max({fm.horizontalAdvance(s->title), fm.horizontalAdvance(mark.dateText),
                                 fm.horizontalAdvance(mark.valueText)});
    painter->setPen(QPen(QColor(128, 128, 128), 1));
    painter->setBrush(QColor(255, 255, 255, 235));
    painter->drawRoundedRect(QRectF(mark.labelX - widest / 2.0 - 4, titleTop - 3, widest + 8,
                                    valueTop + fm.height() + 3 - (titleTop - 3)),
                             4, 4);
    painter->setPen(Qt::black);
    const int ascent = fm.ascent();
    const auto centred = [&](const QString& text, int top) {
        const int w = painter->fontMetrics().horizontalAdvance(text);
        painter->drawText(static_cast<int>(mark.labelX - w / 2.0), top + ascent, text);
    };
    centred(s->title, titleTop);
    centred(mark.dateText, mark.box.top + 5);
    centred(mark.valueText, valueTop);
}

void TAdvChart::ReplotMarks()
{
    if (QCPLayer* marks = layer(QStringLiteral("marks"))) {
        m_drawingPictures = true;
        marks->replot();
        m_drawingPictures = false;
    }
}

void TAdvChart::paintEvent(QPaintEvent* event)
{
    // Pictures of another size than the chart's (a resize since they were
    // drawn) are drawn again for this paint, once however many resizes
    // came between. The component's request for a paint after its drawing
    // would paint a second time: this paint shows the drawing.
    if (mViewport != m_drawnViewport) {
        const bool updatesDisabled = testAttribute(Qt::WA_UpdatesDisabled);
        setAttribute(Qt::WA_UpdatesDisabled, true);
        replot(rpQueuedRefresh);
        setAttribute(Qt::WA_UpdatesDisabled, updatesDisabled);
    }
    // The marks' picture is the last one while their layer is the top one.
    const QCPLayer* marks = layer(QStringLiteral("marks"));
    const bool marksLast = marks && marks->mode() == QCPLayer::lmBuffered && marks->index() == layerCount() - 1;
    if (!marksLast || !qFuzzyCompare(mBufferDevicePixelRatio, devicePixelRatioF()) || mPaintBuffers.isEmpty()) {
        QCustomPlot::paintEvent(event);
        return;
    }
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    if (mBackgroundBrush.style() != Qt::NoBrush)
        painter.fillRect(mViewport, mBackgroundBrush);
    drawBackground(&painter);
    const qsizetype shown = m_marksDrawn ? mPaintBuffers.size() : mPaintBuffers.size() - 1;
    for (qsizetype i = 0; i < shown; ++i)
        mPaintBuffers.at(i)->draw(&painter);
}

// ---- Mouse -----------------------------------------------------------------------------

namespace {
TMouseButton ButtonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton ? TMouseButton::Right
           : button == Qt::MiddleButton ? TMouseButton::Middle
                                        : TMouseButton::Left;
}
} // namespace

void TAdvChart::UpdateCursor()
{
    if (!m_model)
        return;
    switch (m_model->Cursor()) {
    case TChartCursor::ZoomRectangle:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case TChartCursor::Move:
        setCursor(Qt::SizeAllCursor);
        break;
    case TChartCursor::Default:
        unsetCursor();
        break;
    }
}

void TAdvChart::mousePressEvent(QMouseEvent* event)
{
    if (!m_model)
        return;
    const QPoint p = event->position().toPoint();
    m_model->MouseDown(ButtonOf(event->button()), p.x(), p.y());
    UpdateCursor();
    event->accept();
}

void TAdvChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_model)
        return;
    const QPoint p = event->position().toPoint();
    m_pointer = p;
    m_model->MouseMove(p.x(), p.y());
    UpdateCursor();
    ReplotMarks();
    event->accept();
}

void TAdvChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_model)
        return;
    const QPoint p = event->position().toPoint();
    m_model->MouseUp(ButtonOf(event->button()), p.x(), p.y());
    UpdateCursor();
    ReplotMarks();
    event->accept();
}

void TAdvChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // The handler may rebuild the whole grid: nothing here is touched after it.
    if (m_model && m_model->onDoubleClick)
        m_model->onDoubleClick(*m_model);
}

void TAdvChart::leaveEvent(QEvent* event)
{
    if (m_model && (m_model->GetIsZooming() || m_model->GetIsPanning()))
        m_model->CancelMouseDrag();
    if (m_model) {
        m_model->hoveredSeries = nullptr;
        m_model->hoveredIndex = -1;
        ReplotMarks();
    }
    QCustomPlot::leaveEvent(event);
}

void TAdvChart::resizeEvent(QResizeEvent* event)
{
    if (m_model) {
        m_model->width = event->size().width();
        m_model->height = event->size().height();
    }
    // The layout follows the new size at once (the model's plot rectangle
    // with it); the pictures are drawn when the chart is painted, so that
    // a layout that changes the size and changes it back within one pass
    // of the event loop (a rebuilt page laying out its legend) draws
    // nothing, and a rebuild's drawing that comes after a resize stands
    // for it.
    setViewport(rect());
    updateLayout();
    update();
}

} // namespace qy
