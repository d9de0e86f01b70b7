#pragma once
// TSimulationRowDelegate: paints a simulation's row across the simulations
// tree, its other cells being empty, from its headless layout: the number, the comments
// and template icons (dimmed while the results are out of date, a red x on
// an incomplete link), the override-count box, the template names with
// their overrides, the period and the status, wrapped to the tree's width
// (each cell paints its part, so the row stays whole when the columns move),
// and the "Simulating" box with the run's progress. Behind the rows lie the
// shading of every second row, the bands that join the rows of a ticked or
// expanded simulation and the box of a folder's row (SimulationRowBands.h).
// The hint over a simulation's row is that of the part under the mouse.
// Other rows paint as every tree row does.

#include "core/widgets/TreeDelegate.h"
#include "project/SimulationObjectTreeMetrics.h"

#include <QColor>

namespace qy {

class TSimulationObject;
class TSimulationFolderTreeObject;

// How a row's items are coloured.
struct TRowPaint
{
    bool ready = true;
    bool ticked = true;
    bool modified = false;
    bool dimIcons = false;
    QColor rowColour = Qt::black;
};

class TSimulationRowDelegate : public TTreeItemDelegate
{
    Q_OBJECT
public:
    explicit TSimulationRowDelegate(TTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The row's layout in the cell as painted (x relative to the cell's text start).
    TSimulationObjectTreeMetrics LayOut(const TSimulationObject& simulation, const QStyleOptionViewItem& option,
                                const QModelIndex& index, int& textLeft) const;
    // The row area at a viewport point of a simulation's row (TSimulationRowArea).
    int AreaAt(const QModelIndex& index, const QPoint& point) const;

    static QFont RowFont();
    // Draws the laid-out items of a simulation's row, moved by (dx, dy).
    static void PaintRowItems(QPainter* painter, const TSimulationObject& simulation,
                              const TSimulationObjectTreeMetrics& layout, int dx, int dy, const TRowPaint& look);

private:
    TSimulationObject* SimulationAt(const QModelIndex& index) const;
    // The right edge of a row whose first cell is given: the tree's right edge.
    int RowRight(const QStyleOptionViewItem& firstCell) const;
    void PaintBands(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintFolderCount(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                          const TSimulationFolderTreeObject& folder) const;
    TTreeView* m_view;
};

} // namespace qy
