#pragma once
// The chart grid window in which every analysis draws: a panel that fills
// its parent and shows the cells of its chart grid (the headless TChartGrid,
// which decides groups, layout, axes, titles, hooks and the enlarged chart).
// This window gives each cell an interactive chart, keeps them where the grid
// puts them, freezes its painting for the whole of a rebuild and repaints
// once at the end, shows each failing step's message, and exports the whole
// grid as one picture (PNG bitmap, SVG or PDF vector file).
//
// Main thread only.

#include "ChartObject.h"
#include "charts/ChartGrid.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace qy {

class TWndOutput : public QWidget
{
    Q_OBJECT
public:
    explicit TWndOutput(QWidget* parent = nullptr);
    ~TWndOutput() override;

    TChartGrid& Grid() { return m_grid; }
    const TChartGrid& Grid() const { return m_grid; }

    // The full rebuild of the grid (nothing while locked or without a view
    // or group callback).
    void UpdateOutput() { m_grid.UpdateOutput(); }
    void UpdateMapOutput() { m_grid.UpdateMapOutput(); }

    int GetChartObjectCount() const { return static_cast<int>(m_objects.size()); }
    // The chart showing cell `index` of the grid, or null.
    TAdvChart* GetChart(int index) const;
    // The chart of this window that draws `model`, or null (another
    // window's model, or a cell already deleted).
    TAdvChart* ChartOf(const TChartModel& model) const;

    // Shows one failure message; a message box unless replaced (tests).
    std::function<void(const QString&)> ShowError;

    // ---- Pictures of the whole grid, cells where they stand ------------------
    // A 24-bit bitmap of the panel's size.
    QImage GetBitmap() const;
    // An SVG drawing of the panel's size, with "by <application name>" as its
    // creator and `description` as its description.
    QByteArray GetSvg(const QString& description) const;
    // A one-page PDF of the panel's size; false when it cannot be written.
    bool SavePdf(const QString& path, const QString& description) const;
    // Writes .png, .svg or .pdf by the file's suffix; false on failure.
    bool SavePicture(const QString& path, const QString& description) const;
    // Paints the whole grid, scaled into `target`, on a device that no
    // painter is active on (an image, a drawing, a page, a printer).
    void PaintPicture(QPaintDevice& device, const QRectF& target) const;
    // Paints the grid at its own size from the painter's origin, within a
    // larger picture.
    void PaintOn(QCPPainter& painter) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetFrozen(bool frozen);
    void SyncCharts();
    void PlaceCharts();
    TChartObject* ObjectOf(const TChartCell& cell) const;
    template <class Painter> void PaintCells(Painter& painter) const;

    TChartGrid m_grid;
    std::vector<std::unique_ptr<TChartObject>> m_objects;
    int m_frozen = 0;
};

} // namespace qy
