#pragma once
// TSimulationProxyRowDelegate: draws, in a list of stand-in rows (the batch
// window's list of simulations), each stand-in's simulation as its own row:
// the number, icons, template names, period and status on one line, in the
// colours of the stand-in's tick (SimulationProxyRow.h). The list says which
// rows stand in for which simulation; other rows paint as every tree row does.
// Over a simulation's row the tooltip is the hint of the part under the mouse.

#include "core/widgets/TreeDelegate.h"
#include "project/SimulationProxyRow.h"

#include <functional>
#include <optional>

namespace qy {

class TSimulationObject;

struct TProxyRow
{
    TSimulationObject* simulation = nullptr;
    TProxyRowState state;
};

class TSimulationProxyRowDelegate : public TTreeItemDelegate
{
    Q_OBJECT
public:
    using TRowOf = std::function<std::optional<TProxyRow>(const QModelIndex&)>;
    TSimulationProxyRowDelegate(TTreeView* view, TRowOf rowOf);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The hint of the part of the simulation's row under the mouse.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The row's layout (x from the row's indent).
    TSimulationObjectTreeMetrics LayOut(const TProxyRow& row) const;

private:
    std::optional<TProxyRow> RowAt(const QModelIndex& index) const;

    TTreeView* m_view;
    TRowOf m_rowOf;
};

} // namespace qy
