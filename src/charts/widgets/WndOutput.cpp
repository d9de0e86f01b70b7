/*
 * Connects a chart grid, which knows nothing of widgets, to Qt through callbacks set in the
 * constructor. The grid reports each cell it adds or is about to delete, and a chart object is
 * created or erased to match; cell and object are paired by the cell's address. A rebuild is
 * bracketed by freeze and thaw, and the last thaw copies the cells' state to the charts before
 * painting resumes. A resize goes to the grid first and then to the chart widgets. Each export
 * runs the same cell painting loop on a different paint device, and files are built in memory
 * before being written.
 */
#include "WndOutput.h"

#include "ChartPainting.h"
#include "core/AtomicFile.h"
#include "core/widgets/WidgetTools.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSize>
#include <QPdfWriter>
#include <QResizeEvent>
#include <QSvgGenerator>

namespace qy {

TWndOutput::TWndOutput(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    ShowError = [this](const QString& text) { QMessageBox::critical(this, QCoreApplication::applicationName(), text); };
    m_grid.textMeasure = &ChartMeasure();
    // ShowError is read at the moment of failure, so replacing it after construction takes effect,
    // and clearing it silences the messages.
    m_grid.onError = [this](const QString& text) {
        if (ShowError)
            ShowError(text);
    };
    m_grid.onSetRedraw = [this](bool frozen) { SetFrozen(frozen); };
    m_grid.onCellAdded = [this](TChartCell& cell) { m_objects.push_back(std::make_unique<TChartObject>(cell, this)); };
    m_grid.onCellDeleting = [this](TChartCell& cell) {
        std::erase_if(m_objects, [&cell](const std::unique_ptr<TChartObject>& o) { return &o->Cell() == &cell; });
    };
    m_grid.SetPanelSize(width(), height());
}

TWndOutput::~TWndOutput()
{
    // The charts let go of their cells before the grid deletes them.
    m_objects.clear();
    // Members are destroyed in reverse order, so m_objects is gone before m_grid; a cell deleted
    // then would make the callback erase from a destroyed vector.
    m_grid.onCellDeleting = nullptr;
}

TAdvChart* TWndOutput::GetChart(int index) const
{
    // The index follows the grid's order, while m_objects is in order of creation, hence the
    // lookup through the cell.
    if (index < 0 || index >= m_grid.GetChartObjectCount())
        return nullptr;
    const TChartObject* o = ObjectOf(*m_grid.GetChartObject(index));
    return o ? o->GetChart() : nullptr;
}

TAdvChart* TWndOutput::ChartOf(const TChartModel& model) const
{
    for (const auto& o : m_objects)
        if (&o->Cell().chart == &model)
            return o->GetChart();
    return nullptr;
}

TChartObject* TWndOutput::ObjectOf(const TChartCell& cell) const
{
    for (const auto& o : m_objects)
        if (&o->Cell() == &cell)
            return o.get();
    return nullptr;
}

void TWndOutput::SetFrozen(bool frozen)
{
    if (frozen) {
        // Two nested freezes count 1, 2 and their thaws 1, 0, so only the first disables updates
        // and only the last syncs and repaints.
        if (m_frozen++ == 0)
            setUpdatesEnabled(false);
        return;
    }
    // Thawing is never refused, even after a failed step; nested rebuilds
    // thaw once, at the outermost end.
    m_frozen = std::max(0, m_frozen - 1);
    if (m_frozen > 0)
        return;
    SyncCharts();
    // The charts ask for their drawing through the event loop: painting
    // here would show the old pictures first.
    setUpdatesEnabled(true);
    update();
}

void TWndOutput::SyncCharts()
{
    const TChartCell* zoomed = m_grid.IsZoomed() ? m_grid.GetZoomedChartObject() : nullptr;
    for (int i = 0; i < m_grid.GetChartObjectCount(); ++i) {
        TChartCell& cell = *m_grid.GetChartObject(i);
        if (TChartObject* o = ObjectOf(cell))
            o->Apply(&cell == zoomed);
    }
}

void TWndOutput::PlaceCharts()
{
    for (int i = 0; i < m_grid.GetChartObjectCount(); ++i) {
        const TChartCell& cell = *m_grid.GetChartObject(i);
        if (TChartObject* o = ObjectOf(cell))
            o->GetChart()->setGeometry(ToQRect(cell.rect));
    }
}

void TWndOutput::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid needs the new size before PlaceCharts reads the cells' rectangles.
    m_grid.SetPanelSize(event->size().width(), event->size().height());
    PlaceCharts();
}

// ---- Pictures ------------------------------------------------------------------------

template <class Painter> void TWndOutput::PaintCells(Painter& painter) const
{
    for (int i = 0; i < m_grid.GetChartObjectCount(); ++i) {
        const TChartCell& cell = *m_grid.GetChartObject(i);
        const TChartObject* o = ObjectOf(cell);
        if (!o)
            continue;
        TAdvChart* chart = o->GetChart();
        const TPixelRect r = m_grid.CalculateChartRect(cell.chart);
        // Each chart draws from its own origin. Without the restore offsets would add up: cells at
        // 400 and 800 would land at 400 and 1200.
        painter.save();
        painter.translate(r.left, r.top);
        chart->toPainter(&painter, chart->width(), chart->height());
        painter.restore();
    }
}

QImage TWndOutput::GetBitmap() const
{
    // At least one pixel each way, because a painter cannot start on an empty image.
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB888);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    PaintCells(painter);
    painter.end();
    return image;
}

QByteArray TWndOutput::GetSvg(const QString& description) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size());
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    svg.setTitle(QStringLiteral("by ") + QCoreApplication::applicationName());
    svg.setDescription(description);
    QCPPainter painter(&svg);
    PaintCells(painter);
    // Ending the painter completes the SVG document, so it must come before the bytes are
    // returned.
    painter.end();
    return bytes;
}

bool TWndOutput::SavePdf(const QString& path, const QString& description) const
{
    QByteArray bytes;
    {
        // The inner block closes painter, writer and buffer before the bytes are saved.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("by ") + QCoreApplication::applicationName());
        pdf.setTitle(description);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Points are 1/72 inch, so at 96 dots per inch a window 960 pixels wide asks for a 720
        // point page, and one drawing unit stays one pixel.
        pdf.setPageSize(QPageSize(QSizeF(width(), height()) * 72.0 / 96.0, QPageSize::Point));
        QCPPainter painter(&pdf);
        PaintCells(painter);
        painter.end();
    }
    return static_cast<bool>(SaveFileAtomically(path, bytes));
}

bool TWndOutput::SavePicture(const QString& path, const QString& description) const
{
    // Case is ignored, so "A.PNG" is a bitmap; an unknown or absent suffix returns false before
    // any file is written.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("pdf"))
        return SavePdf(path, description);
    QByteArray bytes;
    if (suffix == QStringLiteral("svg")) {
        bytes = GetSvg(description);
    } else if (suffix == QStringLiteral("png")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!GetBitmap().save(&buffer, "PNG"))
            return false;
    } else {
        return false;
    }
    return static_cast<bool>(SaveFileAtomically(path, bytes));
}

void TWndOutput::PaintPicture(QPaintDevice& device, const QRectF& target) const
{
    // An empty window has nothing to draw and would divide by zero below.
    if (width() <= 0 || height() <= 0)
        return;
    QCPPainter painter(&device);
    painter.translate(target.topLeft());
    // The axes scale separately, so proportions can change: 800 by 400 into 400 by 400 gives
    // factors 0.5 and 1.
    painter.scale(target.width() / width(), target.height() / height());
    PaintCells(painter);
    painter.end();
}

void TWndOutput::PaintOn(QCPPainter& painter) const
{
    // The painter belongs to the caller and is left active, so more can be drawn with it.
    PaintCells(painter);
}

} // namespace qy
