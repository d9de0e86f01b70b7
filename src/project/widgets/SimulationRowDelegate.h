#pragma once
// TSimulationRowDelegate: paints a simulation's row in the first column of
// the simulations tree from its headless layout: the number, the comments
// and template icons (dimmed while the results are out of date, a red x on
// an incomplete link), the override-count box, the template names with
// their overrides, the period and the status, wrapped to the tree's width,
// and the "Simulating" box with the run's progress. Other rows and columns
// paint as every tree row does.

#include "core/widgets/TreeDelegate.h"
#include "project/SimulationRowLayout.h"

namespace qy {

class TSimulationObject;

class TSimulationRowDelegate : public TTreeItemDelegate
{
    Q_OBJECT
public:
    explicit TSimulationRowDelegate(TTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row's layout in the cell as painted (x relative to the cell's text start).
    TSimulationRowLayout LayOut(const TSimulationObject& simulation, const QStyleOptionViewItem& option,
                                const QModelIndex& index, int& textLeft) const;
    // The row area at a viewport point of a simulation's row (TSimulationRowArea).
    int AreaAt(const QModelIndex& index, const QPoint& point) const;

    static QFont RowFont();

private:
    TSimulationObject* SimulationAt(const QModelIndex& index) const;
    TTreeView* m_view;
};

} // namespace qy
