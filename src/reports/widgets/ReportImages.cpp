/*
 * Draws the charts that reports embed, using QCustomPlot off screen, and saves them as PNG files
 * whose paths it returns. The pictures of a simulation's output are keyed by a digest of the
 * values they show: Drawn reuses the file if digest and file are still there, and otherwise calls
 * the drawing function. Pictures of data templates are drawn on each call. TPicture sets up the
 * common plot and writes the file, while two small layerables paint the bands and labels that the
 * plot has no means for. An exception ends in the Create method, which passes a name to
 * ReportFailure if that is set and returns an empty path.
 */
#include "ReportImages.h"

#include "core/ErrorReport.h"
#include "core/InputDataTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/VectorTreeObject.h"
#include "outputs/VeldranOutputObject.h"
#include "reports/ReportPictures.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"

#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <qcustomplot.h>

#include <array>
#include <memory>

namespace qy {

// Moves each channel the fraction `f` of its way to 255: 0 keeps the colour and 1 gives white.
// Blue (0, 0, 255) at 0.95 becomes (242, 242, 255), as 242.25 is cut to 242. The result is opaque
// whatever the alpha of `colour`.
QColor LightenColour(const QColor& colour, double f)
{
    auto towards = [f](int c) { return c + static_cast<int>((255 - c) * f); };
    return QColor(towards(colour.red()), towards(colour.green()), towards(colour.blue()));
}

namespace {

const QColor kTitleColour(0x00, 0x80, 0xFF);

// The plot every picture starts from: white, legend at the bottom, a bold
// blue title, axes with Arial 8 labels and no grid.
struct TPicture
{
    TPicture(int width, int height, const QString& title)
    {
        plot = std::make_unique<QCustomPlot>();
        plot->resize(width, height);
        plot->setBackground(Qt::white);
        if (!title.isEmpty()) {
            // The title pushes the chart down to row 1. Without a title the chart stays in row 0,
            // and code that places further rows has to know which case it is in.
            plot->plotLayout()->insertRow(0);
            auto* text = new QCPTextElement(plot.get(), title, QFont(QStringLiteral("Arial"), 10, QFont::Bold));
            text->setTextColor(kTitleColour);
            plot->plotLayout()->addElement(0, 0, text);
        }
        plot->legend->setVisible(true);
        plot->legend->setFont(QFont(QStringLiteral("Arial"), 8));
        plot->legend->setBorderPen(Qt::NoPen);
        // The legend below the chart.
        auto* legendRow = new QCPLayoutGrid;
        // Counted after the title, so the legend is the last row in both cases: row 2 with a
        // title, row 1 without. LegendOnTop relies on this.
        const int row = plot->plotLayout()->rowCount();
        plot->plotLayout()->addElement(row, 0, legendRow);
        // Adding the legend here takes it out of the chart's inset layout, where QCustomPlot puts
        // it at first.
        legendRow->addElement(0, 0, plot->legend);
        legendRow->setMargins(QMargins(0, 0, 0, 0));
        // A stretch this small next to the chart's 1 keeps the legend row at the height it needs
        // and leaves the rest to the chart.
        plot->plotLayout()->setRowStretchFactor(row, 0.001);
        // Filling columns first sets the entries side by side in one row.
        plot->legend->setFillOrder(QCPLegend::foColumnsFirst);
        for (QCPAxis* axis : {plot->xAxis, plot->yAxis, plot->yAxis2}) {
            axis->setLabelFont(QFont(QStringLiteral("Arial"), 8));
            axis->setTickLabelFont(QFont(QStringLiteral("Arial"), 8));
            axis->grid()->setVisible(false);
        }
    }
    QCPGraph* Line(const QString& name, const QColor& colour, double width, QCPAxis* value = nullptr)
    {
        // Without a value axis of its own the line is measured on the left axis. The plot owns the
        // graph, so the pointer is good only as long as the picture.
        QCPGraph* graph = plot->addGraph(plot->xAxis, value ? value : plot->yAxis);
        graph->setName(name);
        graph->setPen(QPen(colour, width));
        return graph;
    }
    QCPCurve* Curve(const QString& name, const QColor& colour, double width, const std::vector<QPointF>& points)
    {
        auto* curve = new QCPCurve(plot->xAxis, plot->yAxis);
        curve->setName(name);
        curve->setPen(QPen(colour, width));
        // The index serves as the curve parameter, so the points are joined in the order given. A
        // QCPGraph sorts by x and could not draw a line that goes straight down or turns back, as
        // a soil profile does.
        for (std::size_t i = 0; i < points.size(); ++i)
            curve->addData(static_cast<double>(i), points[i].x(), points[i].y());
        return curve;
    }
    // Moves the legend from below the charts to above them.
    void LegendOnTop()
    {
        QCPLayoutGrid* layout = plot->plotLayout();
        QCPLayoutElement* legendRow = layout->element(layout->rowCount() - 1, 0);
        // Taking the element out leaves an empty row, which simplify removes before a new row
        // opens at the top. For the water balance, the rows upper, lower, legend become legend,
        // upper, lower.
        layout->take(legendRow);
        layout->simplify();
        layout->insertRow(0);
        layout->addElement(0, 0, legendRow);
        // The inserted row starts with the normal stretch of 1 and would otherwise take a full
        // share of the height.
        layout->setRowStretchFactor(0, 0.001);
    }
    // Saves the picture; its path, or empty (reported) when it cannot be written.
    QString Save(const QString& path)
    {
        plot->replot(QCustomPlot::rpImmediateRefresh);
        QImage image(plot->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is encoded.
            QCPPainter painter(&image);
            plot->toPainter(&painter, plot->width(), plot->height());
        }
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and puts it in place on commit. If any of the three
        // steps fails, the picture already at that path stays as it was and the caller gets an
        // empty path.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG", 90) || !file.commit())
            return {};
        return path;
    }
    std::unique_ptr<QCustomPlot> plot;
};

// A value axis over its data from zero (0 to 1 without data above zero).
void FromZero(QCPAxis* axis)
{
    // Call this after the data has been added, since rescale reads the plots on the axis. Values
    // from 3 to 17 give an axis from 0 to 17.
    axis->rescale();
    axis->setRangeLower(0);
    if (axis->range().upper <= 0)
        axis->setRangeUpper(1);
}

// The month labels on a bottom axis of months 1..12.
void MonthAxis(QCPAxis* axis)
{
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    // ReportMonthName counts from 0 and the axis from 1, so the name of month 0 stands at 1.
    for (int m = 0; m < 12; ++m)
        ticker->addTick(m + 1, ReportMonthName(m));
    axis->setTicker(ticker);
    // Bars are 0.7 wide, so the first begins at 0.65 and the last ends at 12.35; both fit inside
    // the range whole.
    axis->setRange(0.4, 12.6);
    axis->setLabel(QStringLiteral("Month"));
}

QCPBars* MonthBars(TPicture& p, const QString& name, const std::array<double, 12>& values, bool zero,
                   QCPAxis* value)
{
    // The bars register with the plot through their axes and are owned by it.
    auto* bars = new QCPBars(p.plot->xAxis, value);
    bars->setName(name);
    bars->setBrush(QColor(0xAE, 0xD7, 0xFF));
    bars->setPen(QPen(QColor(0x80, 0xB0, 0xE0)));
    bars->setWidth(0.7);
    for (int m = 0; m < 12; ++m)
        bars->addData(m + 1, zero ? 0.0 : values[static_cast<std::size_t>(m)]);
    return bars;
}

void MonthLine(QCPGraph* graph, const std::array<double, 12>& values, bool zero)
{
    // With `zero` set the twelve points are still added, at 0, so the series keeps its line and
    // its legend entry.
    for (int m = 0; m < 12; ++m)
        graph->addData(m + 1, zero ? 0.0 : values[static_cast<std::size_t>(m)]);
}

QString SimulationKey(const TVeldranOutputObject& output)
{
    // Simulation 7 gives "_sim7"; an output without a simulation gives "_sim0".
    return QStringLiteral("_sim") + QString::number(output.GetSimulation() ? output.GetSimulation()->GetSimulationID() : 0);
}

// A template's pictures are named after its file, so two templates never share one.
QString TemplateKey(const TCustomDataTemplate& dataTemplate)
{
    // Only the last suffix is cut: "clay.loam.xml" with index 2 gives "_clay.loam_2". The index
    // keeps apart templates that come from the same file, and a template without a file goes by
    // its name.
    const QString file = QFileInfo(dataTemplate.GetFileName()).completeBaseName();
    return QStringLiteral("_") + (file.isEmpty() ? dataTemplate.GetName() : file) + QStringLiteral("_") +
           QString::number(dataTemplate.GetIndex());
}

// A label with a white halo, as the soil and heat-map pictures write them.
void HaloText(QPainter& painter, int x, int y, const QString& text)
{
    painter.setPen(Qt::white);
    // Four white copies, each one pixel off on a diagonal, make the halo. The black text must come
    // last or they would cover it. The pen is left black, and the font is the one the caller has
    // set.
    for (const QPoint d : {QPoint(-1, -1), QPoint(-1, 1), QPoint(1, 1), QPoint(1, -1)})
        painter.drawText(x + d.x(), y + d.y(), text);
    painter.setPen(Qt::black);
    painter.drawText(x, y, text);
}

// Drawing of the soil picture: the evaporation zone and layer lines under
// the series, the layer labels over them.
class TSoilLayers : public QCPLayerable
{
public:
    // `over` picks both the layer and what draw paints: QCustomPlot draws "background" before the
    // curves and "overlay" after them. The plot becomes the QObject parent, so an object made with
    // new is deleted with it.
    TSoilLayers(QCustomPlot* plot, std::vector<QPointF> steps, bool over)
        : QCPLayerable(plot, over ? QStringLiteral("overlay") : QStringLiteral("background")),
          m_steps(std::move(steps)), m_over(over)
    {
    }

protected:
    // QCPLayerable requires this method; left empty, it keeps the painter's antialiasing as it is.
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    void draw(QCPPainter* painter) override
    {
        QCPAxisRect* rect = parentPlot()->axisRect();
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        const QRect area = rect->rect();
        painter->setFont(QFont(QStringLiteral("Arial"), 10));
        const QFontMetrics metrics(painter->font());
        if (!m_over) {
            double top = 0, bottom = 0;
            // Without an evaporation zone only the layer lines are drawn.
            if (SoilEvaporationZone(m_steps, top, bottom)) {
                const int y0 = static_cast<int>(y->coordToPixel(top)), y3 = static_cast<int>(y->coordToPixel(bottom));
                painter->fillRect(QRect(area.left(), y0, area.width(), y3 - y0), LightenColour(QColor(0, 0, 255), 0.95));
                const QString text = QStringLiteral("Evaporation Zone");
                painter->setPen(LightenColour(QColor(0, 0, 255), 0.85));
                // drawText takes the baseline, so half the ascent is added to the middle of the
                // band. A band from 40 to 80 with an ascent of 12 puts the baseline at 66.
                painter->drawText((area.left() + area.right() - metrics.horizontalAdvance(text)) / 2,
                                  (y0 + y3) / 2 + metrics.ascent() / 2, text);
            }
            painter->setPen(QPen(QColor(0x80, 0x80, 0x80)));
            for (const QPointF& p : m_steps) {
                // Each step point gives a line over the full width of the chart at its depth.
                const int py = static_cast<int>(y->coordToPixel(p.y()));
                painter->drawLine(QPoint(area.left(), py), QPoint(area.right(), py));
            }
            return;
        }
        for (const TSoilLayerLabel& label : SoilLayerLabels(m_steps)) {
            const int b = static_cast<int>(y->coordToPixel(label.top)), c = static_cast<int>(y->coordToPixel(label.bottom));
            // Right-aligned, ending 10 pixels inside the chart's right edge, and centred between
            // the top and bottom of its layer.
            HaloText(*painter, area.right() - metrics.horizontalAdvance(label.text) - 10, (b + c) / 2 + metrics.ascent() / 2,
                     label.text);
        }
    }

private:
    std::vector<QPointF> m_steps;
    bool m_over;
};

// The heat map's frame, row texts and separators and month labels.
class THeatMapLabels : public QCPLayerable
{
public:
    // Keeps a reference to the history, which must therefore live until the picture is saved.
    // DrawHeatMapImage draws and saves in one call, with the output alive throughout.
    THeatMapLabels(QCustomPlot* plot, const TManagementHistory& history)
        : QCPLayerable(plot, QStringLiteral("overlay")), m_history(history)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    void draw(QCPPainter* painter) override
    {
        QCPAxisRect* rect = parentPlot()->axisRect();
        const QRect area = rect->rect();
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(area);
        painter->setFont(QFont(QStringLiteral("Arial Black"), 12));
        QFontMetrics metrics(painter->font());
        const int centre = (area.left() + area.right()) / 2;
        // Texts and separators cover the first 12 rows at most, though the map itself has a row
        // for each event.
        const int rows = std::min(12, m_history.EventCount());
        for (int r = 0; r < rows; ++r) {
            // Row r is centred on r, so its lower edge is at r + 0.5. With three rows the lines
            // are at 0.5, 1.5 and 2.5, the last one on the lower edge of the frame.
            const int y1 = static_cast<int>(y->coordToPixel(r + 0.5));
            if (y1 > area.top()) {
                painter->setPen(Qt::black);
                painter->drawLine(QPoint(area.left(), y1), QPoint(area.right(), y1));
            }
            const int y2 = static_cast<int>(y->coordToPixel(r));
            const QString text = m_history.GetEventText(r);
            HaloText(*painter, centre - metrics.horizontalAdvance(text) / 2, y2 + metrics.ascent() / 2 - 2, text);
        }
        painter->setFont(QFont(QStringLiteral("Arial"), 10));
        metrics = QFontMetrics(painter->font());
        painter->setPen(Qt::black);
        for (int m = 1; m <= 12; ++m) {
            const QString name = ReportMonthName(m - 1);
            // The names go below the frame, into the bottom margin that DrawHeatMapImage leaves,
            // since the plot's own axes are hidden there.
            const int px = static_cast<int>(x->coordToPixel(HeatMapMonthLabelDay(m) + 1));
            painter->drawText(px - metrics.horizontalAdvance(name) / 2, area.bottom() + 3 + metrics.ascent(), name);
        }
    }

private:
    const TManagementHistory& m_history;
};

// A digest of the values a picture shows (64-bit FNV-1a over their bytes).
class TContentDigest
{
public:
    TContentDigest& Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The order of the bytes counts, so the same values added in another order give another
        // digest. The product wraps at 64 bits, which unsigned arithmetic defines.
        for (std::size_t i = 0; i < size; ++i) {
            m_value ^= bytes[i];
            m_value *= 0x100000001b3ULL;
        }
        return *this;
    }
    // Hashes the bytes of the object itself, so it suits plain numbers and flags. A type with
    // pointers or padding would give a digest that does not follow from its content; text has an
    // overload of its own for this reason.
    template <typename T> TContentDigest& Add(const T& value) { return Add(&value, sizeof value); }
    TContentDigest& Add(const QString& text)
    {
        Add(text.constData(), sizeof(QChar) * static_cast<std::size_t>(text.size()));
        // The length marks where a text ends. Without it "ab" followed by "c" would add the same
        // bytes as "a" followed by "bc".
        return Add(text.size());
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ULL;
};

} // namespace

TReportImages::TReportImages(QString folder) : m_folder(std::move(folder)) {}

QString TReportImages::Drawn(const QString& file, std::uint64_t content, const std::function<QString()>& draw)
{
    const auto known = m_drawn.constFind(file);
    // All three must hold: an earlier drawing on record, the same content, and the file still on
    // disk. A file that lies in the folder without an entry in m_drawn is drawn again.
    if (known != m_drawn.constEnd() && *known == content && QFileInfo(file).isFile())
        return file;
    // Removed before drawing, so that a failed or throwing draw leaves no entry and the next call
    // tries again.
    m_drawn.remove(file);
    const QString saved = draw();
    if (!saved.isEmpty())
        m_drawn.insert(saved, content);
    return saved;
}

QString TReportImages::CreateWaterBalanceImage(TVeldranOutputObject& output)
{
    try {
        const bool updating = output.IsUpdating();
        // The digest has to take in everything the drawing reads; a value left out could change
        // without the picture being redrawn.
        TContentDigest digest;
        // While the output is updating the chart shows zeros, so the same monthly values give two
        // different pictures and the flag must be part of the digest.
        digest.Add(updating);
        for (const auto* values : {&output.MonthlyRainfall, &output.MonthlySoilEvaporation, &output.MonthlyTranspiration,
                                   &output.MonthlyRunoff, &output.MonthlyDrainage})
            digest.Add(values->data(), sizeof(double) * values->size());
        const QString file = ReportImageFile(m_folder, QStringLiteral("MonthlyStats1"), SimulationKey(output));
        // The lambda captures by reference, which is enough because Drawn calls it before
        // returning.
        return Drawn(file, digest.Value(), [&] { return DrawWaterBalanceImage(output, file); });
    } catch (...) {
        if (ReportFailure)
            ReportFailure(QStringLiteral("CreateWaterBalanceImageAttribute"));
        return {};
    }
}

QString TReportImages::DrawWaterBalanceImage(TVeldranOutputObject& output, const QString& file)
{
    {
        TPicture p(450, 350, QString());
        const bool zero = output.IsUpdating();
        // Rain, evaporation and transpiration over runoff and drainage, each on an axis of its own.
        QCPAxisRect* upper = p.plot->axisRect();
        auto* lower = new QCPAxisRect(p.plot.get());
        // The title is empty: the upper chart is row 0, the legend row 1.
        p.plot->plotLayout()->insertRow(1);
        p.plot->plotLayout()->addElement(1, 0, lower);
        for (QCPAxisRect* r : {upper, lower}) {
            r->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("mm"));
            r->axis(QCPAxis::atLeft)->setLabelColor(kTitleColour);
            r->axis(QCPAxis::atLeft)->grid()->setPen(QPen(QColor(0xE5, 0xE5, 0xE5)));
            r->axis(QCPAxis::atBottom)->grid()->setVisible(false);
            for (QCPAxis* a : r->axes()) {
                a->setLabelFont(QFont(QStringLiteral("Arial"), 8));
                a->setTickLabelFont(QFont(QStringLiteral("Arial"), 8));
            }
            MonthAxis(r->axis(QCPAxis::atBottom));
        }
        // MonthAxis has labelled both charts; the name is kept only under the lower one, as the
        // two share the same months.
        upper->axis(QCPAxis::atBottom)->setLabel(QString());
        QCPAxis* upperValue = upper->axis(QCPAxis::atLeft);
        QCPAxis* lowerValue = lower->axis(QCPAxis::atLeft);
        auto* rain = new QCPBars(upper->axis(QCPAxis::atBottom), upperValue);
        rain->setName(QStringLiteral("Rainfall"));
        rain->setBrush(QColor(0xAE, 0xD7, 0xFF));
        rain->setPen(QPen(QColor(0x80, 0xB0, 0xE0)));
        rain->setWidth(0.7);
        for (int m = 0; m < 12; ++m)
            rain->addData(m + 1, zero ? 0.0 : output.MonthlyRainfall[static_cast<std::size_t>(m)]);
        // TPicture::Line is tied to the plot's first bottom axis, so the graphs are made here on
        // the axes of the chart they belong to.
        auto line = [&](QCPAxisRect* r, const QString& name, const QColor& colour, const std::array<double, 12>& values) {
            QCPGraph* g = p.plot->addGraph(r->axis(QCPAxis::atBottom), r->axis(QCPAxis::atLeft));
            g->setName(name);
            g->setPen(QPen(colour, 2));
            MonthLine(g, values, zero);
        };
        line(upper, QStringLiteral("Evap."), QColor(0xFF, 0, 0), output.MonthlySoilEvaporation);
        line(upper, QStringLiteral("Transp."), QColor(0, 0x80, 0), output.MonthlyTranspiration);
        line(lower, QStringLiteral("Runoff"), QColor(0, 0, 0xFF), output.MonthlyRunoff);
        line(lower, QStringLiteral("Drainage"), QColor(0xFF, 0x80, 0), output.MonthlyDrainage);
        // Done once all series are in, so that each axis covers the bars and lines of its own
        // chart.
        FromZero(upperValue);
        FromZero(lowerValue);
        p.LegendOnTop();
        return p.Save(file);
    }
}

QString TReportImages::CreateHeatMapImage(TVeldranOutputObject& output)
{
    try {
        const TManagementHistory& history = output.ManagementHistory;
        const int rows = history.EventCount();
        // Without events there is no picture, and the drawing can count on at least one row.
        if (rows == 0)
            return {};
        TContentDigest digest;
        // The number of rows is followed by the text and the day counts of each, so a renamed,
        // added or moved event leads to a new picture.
        digest.Add(output.IsUpdating()).Add(rows);
        for (int r = 0; r < rows; ++r) {
            digest.Add(history.GetEventText(r));
            const auto& counts = history.Counts[static_cast<std::size_t>(r)];
            digest.Add(counts.data(), sizeof(counts[0]) * counts.size());
        }
        const QString file = ReportImageFile(m_folder, QStringLiteral("HeatMap"), SimulationKey(output));
        return Drawn(file, digest.Value(), [&] { return DrawHeatMapImage(output, file); });
    } catch (...) {
        if (ReportFailure)
            ReportFailure(QStringLiteral("CreateHeatMapImageAttribute"));
        return {};
    }
}

QString TReportImages::DrawHeatMapImage(TVeldranOutputObject& output, const QString& file)
{
    {
        const TManagementHistory& history = output.ManagementHistory;
        const int rows = history.EventCount();
        TPicture p(700, HeatMapHeight(rows), QStringLiteral("Heat-map showing occurrences of management events"));
        p.plot->legend->setVisible(false);
        p.plot->xAxis->setVisible(false);
        p.plot->yAxis->setVisible(false);
        // With automatic margins on, the plot would work out its own and override the ones set
        // next. The bottom one is a tenth of the height and holds the month names.
        p.plot->axisRect()->setAutoMargins(QCP::msNone);
        p.plot->axisRect()->setMargins(QMargins(4, 2, 4, static_cast<int>(HeatMapHeight(rows) * 0.10)));
        auto* map = new QCPColorMap(p.plot->xAxis, p.plot->yAxis);
        map->data()->setSize(365, rows);
        // The range names the centres of the outermost cells, so cell index 0 lies on day 1 and
        // index 364 on day 365.
        map->data()->setRange(QCPRange(1, 365), QCPRange(0, rows - 1));
        double highest = 0;
        const bool zero = output.IsUpdating();
        // The peak over all rows and days, so that colours can be compared between rows.
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < 365; ++j)
                highest = std::max(highest, zero ? 0.0 : history.GetEventValue(r, j));
        // Cells: 0 white, 1 the pale yellow of odd months, and events in
        // (2, 3] from red to pale red by their value. The gradient's levels
        // fall exactly on 1/3 and 2/3, so a cell gets its colour unblended.
        QCPColorGradient gradient;
        gradient.clearColorStops();
        gradient.setColorStopAt(0.0, Qt::white);
        gradient.setColorStopAt(1.0 / 3.0, LightenColour(QColor(0xFF, 0xFF, 0), 0.8));
        gradient.setColorStopAt(2.0 / 3.0, QColor(0xFF, 0, 0));
        gradient.setColorStopAt(1.0, LightenColour(QColor(0xFF, 0, 0), 0.8));
        gradient.setColorInterpolation(QCPColorGradient::ciRGB);
        // 301 levels make 300 steps over the range 0 to 3, or 100 for each whole number: a cell of
        // 1 is level 100, one of 2 is level 200 and one of 2.4 is level 240.
        gradient.setLevelCount(301);
        map->setGradient(gradient);
        // At least 1, so that a map without events does not divide by zero and peaks below 1 are
        // not stretched to the full scale.
        const double span = std::max(highest, 1.0);
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < 365; ++j) {
                const double v = zero ? 0.0 : history.GetEventValue(r, j);
                // With a peak of 10, a value of 4 gives 2.4 and the peak itself 3, the palest red.
                // A value of 0.05 would add only 0.005 and is raised to 2.01, one level above pure
                // red. Days without an event are 1 or 0 according to the shading of their month.
                const double cell = v > 0 ? 2.0 + std::max(v / span, 0.01) : (HeatMapShadedDay(j) ? 1.0 : 0.0);
                map->data()->setCell(j, r, cell);
            }
        // Fixed and not fitted to the data, because the colour stops above count on 0 to 3.
        map->setDataRange(QCPRange(0, 3));
        // Interpolation would blend neighbouring days into colours that stand for no value.
        map->setInterpolate(false);
        // Half a cell more at each end shows days 1 and 365 at full width.
        p.plot->xAxis->setRange(0.5, 365.5);
        p.plot->yAxis->setRange(std::max(rows, 12) - 0.5, -0.5);
        p.plot->yAxis->setRangeReversed(false);
        // Three rows give -0.5 to 2.5, half a cell beyond the outer centres. Reversing the axis
        // puts row 0 at the top.
        p.plot->yAxis->setRange(-0.5, rows - 0.5);
        p.plot->yAxis->setRangeReversed(true);
        // Deleted together with the plot, its QObject parent.
        new THeatMapLabels(p.plot.get(), history);
        return p.Save(file);
    }
}

namespace {
QString MonthlyLoads(const QString& file, TVeldranOutputObject& output, const QString& barName,
                     const std::array<double, 12>& bar, const QString& firstName, const std::array<double, 12>& first,
                     const QString& secondName, const std::array<double, 12>* second, const QString& leftTitle,
                     const QString& rightTitle)
{
    // Shared by the nitrate and solute pictures: bars on the right axis, one or two lines on the
    // left. The untitled plot has the chart in row 0 and the legend in row 1.
    TPicture p(450, 250, QString());
    MonthAxis(p.plot->xAxis);
    p.plot->yAxis2->setVisible(true);
    p.plot->yAxis2->setLabel(rightTitle);
    p.plot->yAxis->setLabel(leftTitle);
    // Added before the lines, so the lines are drawn over the bars. The values are shown even
    // while the output is updating, which is why the digests for these pictures leave that flag
    // out.
    MonthBars(p, barName, bar, false, p.plot->yAxis2);
    MonthLine(p.Line(firstName, QColor(0xFF, 0, 0), 2), first, false);
    // A null `second` leaves out the second line and its legend entry; `secondName` is then not
    // used.
    if (second)
        MonthLine(p.Line(secondName, QColor(0, 0x80, 0), 2), *second, false);
    FromZero(p.plot->yAxis);
    FromZero(p.plot->yAxis2);
    p.LegendOnTop();
    (void)output;
    return p.Save(file);
}

// A digest of the monthly values a picture of loads shows.
std::uint64_t MonthsDigest(std::initializer_list<const std::array<double, 12>*> months)
{
    // The arrays must be those given to MonthlyLoads for the same picture. The pointers are
    // followed without a test, so none may be null.
    TContentDigest digest;
    for (const std::array<double, 12>* values : months)
        digest.Add(values->data(), sizeof(double) * values->size());
    return digest.Value();
}
} // namespace

std::pair<QString, QString> TReportImages::CreateNitrateImages(TVeldranOutputObject& output)
{
    try {
        const QString key = SimulationKey(output);
        const QString firstFile = ReportImageFile(m_folder, QStringLiteral("NitratesStats1"), key);
        // Each of the two pictures has its own digest, so a change in the drainage values alone
        // redraws only the second.
        const QString first = Drawn(firstFile,
                                    MonthsDigest({&output.MonthlyRunoffN03Period, &output.MonthlyN03NLoadRunoff,
                                                  &output.MonthlyParticulateNRunoff}),
                                    [&] {
                                        return MonthlyLoads(
                                            firstFile, output, QStringLiteral("Runoff (mm)"),
                                            output.MonthlyRunoffN03Period,
                                            QStringLiteral("Dissolved N in Runoff (kg/ha)"), output.MonthlyN03NLoadRunoff,
                                            QStringLiteral("Particulate N in Runoff (kg/ha)"),
                                            &output.MonthlyParticulateNRunoff, QStringLiteral("Nitrate Loadings(kg/ha)"),
                                            QStringLiteral("Runoff (mm)"));
                                    });
        const QString secondFile = ReportImageFile(m_folder, QStringLiteral("NitratesStats2"), key);
        const QString second = Drawn(
            secondFile, MonthsDigest({&output.MonthlyDrainageN03Period, &output.MonthlyN03NLoadLeaching}), [&] {
                // Leaching has a single line, hence the empty name and the null for the second
                // series.
                return MonthlyLoads(secondFile, output, QStringLiteral("Drainage (mm)"),
                                    output.MonthlyDrainageN03Period, QStringLiteral("Dissolved N in Leachate (kg/ha)"),
                                    output.MonthlyN03NLoadLeaching, QString(), nullptr,
                                    QStringLiteral("Nitrate Loadings(kg/ha)"), QStringLiteral("Drainage (mm)"));
            });
        return {first, second};
    } catch (...) {
        if (ReportFailure)
            ReportFailure(QStringLiteral("CreateMonthlyNitrates1ImageAttribute"));
        // Both paths are empty after an exception, even if the first picture had been saved. A
        // failed save without an exception empties only its own path.
        return {};
    }
}

QString TReportImages::CreateSoluteImage(TVeldranOutputObject& output)
{
    try {
        const QString file = ReportImageFile(m_folder, QStringLiteral("SolutesStats1"), SimulationKey(output));
        // The digest covers the same three series that are drawn, the drainage bars and the two
        // solute lines.
        return Drawn(file,
                     MonthsDigest({&output.MonthlyDrainage, &output.MonthlySoluteLoadSoil,
                                   &output.MonthlySoluteLeachingLoad}),
                     [&] {
                         return MonthlyLoads(file, output, QStringLiteral("Drainage (mm)"), output.MonthlyDrainage,
                                             QStringLiteral("Soil Solute (Load) (kg/ha)"), output.MonthlySoluteLoadSoil,
                                             QStringLiteral("Solute (Leached) (kg/ha)"),
                                             &output.MonthlySoluteLeachingLoad, QStringLiteral("Solute Loadings(kg/ha)"),
                                             QStringLiteral("Drainage (mm)"));
                     });
    } catch (...) {
        if (ReportFailure)
            ReportFailure(QStringLiteral("CreateMonthlySolutesImageAttribute"));
        return {};
    }
}

QString TReportImages::CreateTemplateImage(TCustomDataTemplate& dataTemplate)
{
    try {
        // The kind of template decides the picture. These pictures do not pass through Drawn, so
        // each call draws and writes the file again.
        if (auto* cover = dynamic_cast<TCoverVegDataTemplate*>(&dataTemplate)) {
            TPicture p(250, 250, QStringLiteral("Cover and Root-depth Profiles"));
            p.plot->xAxis->setLabel(QStringLiteral("day"));
            p.plot->yAxis->setLabel(QStringLiteral("Cover (%)"));
            p.plot->yAxis->setRange(0, 100);
            p.plot->yAxis2->setVisible(true);
            p.plot->yAxis2->setLabel(QStringLiteral("Depth (mm)"));
            std::array<std::vector<QPointF>, 4> series;
            // The table is used only when input option 0 is selected and a table exists. Otherwise
            // the four series stay empty and the picture is saved with its axes and legend alone.
            if (cover->GetCoverInputOption() && cover->GetCoverInputOption()->GetSelectedIndex() == 0 &&
                cover->GetCoverTable())
                series = CoverProfile(*cover->GetCoverTable());
            const char* names[4] = {"Green Cover", "Residue Cover", "Total Cover", "RootDepth"};
            const QColor colours[4] = {QColor(0, 0x80, 0), QColor(0xFF, 0, 0xFF), QColor(0xC1, 0xC1, 0xFF),
                                       QColor(0x80, 0x40, 0x40)};
            for (int s = 0; s < 4; ++s) {
                // The names and colours follow the order of the series from CoverProfile. The
                // fourth, root depth, is in millimetres and goes on the right axis; for the others
                // null selects the left one.
                QCPGraph* g = p.Line(QString::fromLatin1(names[s]), colours[s], 2, s == 3 ? p.plot->yAxis2 : nullptr);
                for (const QPointF& pt : series[static_cast<std::size_t>(s)])
                    g->addData(pt.x(), pt.y());
            }
            // Only the days and the depth fit themselves to the data; the cover axis keeps its 0
            // to 100.
            p.plot->xAxis->rescale();
            p.plot->yAxis2->rescale();
            return p.Save(ReportImageFile(m_folder, QStringLiteral("VegImage"), TemplateKey(dataTemplate)));
        }
        if (auto* lai = dynamic_cast<TLAIVegDataTemplate*>(&dataTemplate)) {
            TPicture p(250, 250, QStringLiteral("Leaf Area Index Profile"));
            p.plot->legend->setVisible(false);
            p.plot->xAxis->setLabel(QStringLiteral("% of growing season"));
            p.plot->yAxis->setLabel(QStringLiteral("Leaf Area Index (LAI)"));
            p.plot->yAxis->setRange(0, 10);
            // A template may lack a node, and its value then counts as 0. The parameter is generic
            // so that one helper serves any node type with GetValue.
            auto value = [](auto* node) { return node ? node->GetValue() : 0.0; };
            const std::vector<QPointF> points = LeafAreaProfile(
                value(lai->GetPotMaxLaiNode()), value(lai->GetPercentOfGrowSeason1Node()),
                value(lai->GetPercentOfMaxLai1Node()), value(lai->GetPercentOfGrowSeason2Node()),
                value(lai->GetPercentOfMaxLai2Node()), value(lai->GetPropGrowSeaForMaxLaiNode()));
            p.Curve(QStringLiteral("LAI"), QColor(0, 0x80, 0), 2, points);
            p.plot->xAxis->setRange(0, 100);
            return p.Save(ReportImageFile(m_folder, QStringLiteral("VegImage"), TemplateKey(dataTemplate)));
        }
        if (auto* soil = dynamic_cast<TSoilDataTemplate*>(&dataTemplate)) {
            std::vector<TSoilLayerValues> layers;
            // Without a horizon count there are no layers, and the picture is still saved, with
            // empty curves.
            const int count = soil->GetHorizonCountNode() ? soil->GetHorizonCountNode()->GetValue() : 0;
            for (int i = 0; i < count; ++i) {
                auto at = [i](TSoilDataTemplate::TLayers* node) {
                    // A list shorter than the horizon count gives 0 for what it lacks: with four
                    // horizons and three values, the fourth reads 0.
                    return node && i < node->GetCount() ? node->GetValue(i) : 0.0;
                };
                layers.push_back({at(soil->GetLayerDepthNode()), at(soil->GetInSituAirDryMoistNode()),
                                  at(soil->GetWiltingPointNode()), at(soil->GetFieldCapacityNode()),
                                  at(soil->GetSatWaterContNode())});
            }
            TPicture p(250, 450, QStringLiteral("Critical Soil Limits"));
            p.plot->xAxis->setRange(0, 100);
            p.plot->xAxis->setLabel(QStringLiteral("% Vol"));
            p.plot->yAxis->setLabel(QStringLiteral("Depth (mm)"));
            const std::array<std::vector<QPointF>, 4> steps = SoilLimitSteps(layers);
            const char* names[4] = {"Air Dry Limit", "Wilting Point", "Drained Upper Limit", "Saturated Upper Limit"};
            const QColor colours[4] = {QColor(0xFF, 0, 0), QColor(0xFF, 0x80, 0x40), QColor(0x79, 0xBC, 0xFF),
                                       QColor(0, 0, 0xFF)};
            // Curves and not graphs, since a limit runs straight down through a layer and so keeps
            // one x over many depths.
            for (int s = 0; s < 4; ++s)
                p.Curve(QString::fromLatin1(names[s]), colours[s], 3, steps[static_cast<std::size_t>(s)]);
            // Depths count downwards as negative numbers, so the deepest is the smallest y. Points
            // at 0, -300 and -1500 give an axis from -1500 to 0; without any depth it runs from -1
            // to 0, so that it still has a length.
            double deepest = 0;
            for (const QPointF& pt : steps[0])
                deepest = std::min(deepest, pt.y());
            p.plot->yAxis->setRange(deepest < 0 ? deepest : -1, 0);
            // Filling rows first stacks the four entries in one column, which suits the narrow
            // picture.
            p.plot->legend->setFillOrder(QCPLegend::foRowsFirst);
            // Two objects with the same steps, because one layerable belongs to one layer: the
            // first paints zone and lines under the curves, the second the labels over them.
            new TSoilLayers(p.plot.get(), steps[0], false);
            new TSoilLayers(p.plot.get(), steps[0], true);
            return p.Save(ReportImageFile(m_folder, QStringLiteral("SoilImage"), TemplateKey(dataTemplate)));
        }
    } catch (...) {
        if (ReportFailure)
            ReportFailure(QStringLiteral("CreateSoilImageAttribute"));
    }
    // Reached by a template of any other kind and after an exception; both give an empty path.
    return {};
}

} // namespace qy
