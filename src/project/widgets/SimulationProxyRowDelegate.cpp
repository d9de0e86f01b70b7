#include "SimulationProxyRowDelegate.h"

#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace qy {

TSimulationProxyRowDelegate::TSimulationProxyRowDelegate(TTreeView* view, TRowOf rowOf)
    : TTreeItemDelegate(view), m_view(view), m_rowOf(std::move(rowOf))
{
}

std::optional<TProxyRow> TSimulationProxyRowDelegate::RowAt(const QModelIndex& index) const
{
    if (index.column() != 0 || !m_rowOf)
        return std::nullopt;
    std::optional<TProxyRow> row = m_rowOf(index);
    if (!row || !row->simulation)
        return std::nullopt;
    return row;
}

TSimulationObjectTreeMetrics TSimulationProxyRowDelegate::LayOut(const TProxyRow& row) const
{
    const QFontMetrics fm(TSimulationRowDelegate::RowFont());
    // The font metrics are captured by value, so the measuring function does not depend on this
    // method's local variable.
    const TSimulationRowMetrics metrics =
        ProxyRowMetrics(row.state, fm.height() + 2, [fm](const QString& s) { return fm.horizontalAdvance(s); });
    TSimulationObjectTreeMetrics layout;
    const auto* project = row.simulation->GetProject();
    // A simulation without a project has no place in a list and is laid out with the number -1.
    layout.LayOut(*row.simulation, project ? project->GetSimulationListNumber(row.simulation) : -1, metrics);
    return layout;
}

QSize TSimulationProxyRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const std::optional<TProxyRow> row = RowAt(index);
    if (!row)
        return TTreeItemDelegate::sizeHint(option, index);
    const TSimulationObjectTreeMetrics layout = LayOut(*row);
    // The row is as wide as its farthest item. An item whose right pixel is 299 gives 300; with an
    // indent of 20 the hint is 300 - 20 + 40 = 320. The indent comes off because painting shifts
    // the items left by it.
    int right = 0;
    for (const TSimulationObjectTitleObject& item : layout.GetItems())
        for (const QRect& r : item.rects)
            right = std::max(right, r.right() + 1);
    return QSize(right - layout.GetIndent() + 40, std::max(layout.GetRowHeight(),
                                                             TTreeItemDelegate::sizeHint(option, index).height()));
}

bool TSimulationProxyRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                            const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const std::optional<TProxyRow> row = RowAt(index);
    if (!row || !event || event->type() != QEvent::ToolTip)
        return TTreeItemDelegate::helpEvent(event, view, option, index);
    // The row's items where paint puts them.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect text = m_view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_view);
    const TSimulationObjectTreeMetrics layout = LayOut(*row);
    // A row may be taller than its items, since sizeHint takes the larger of two heights; the
    // items are centred in it. In a row of 24 with a layout of 18 they start 3 pixels down.
    const int top = option.rect.top() + (option.rect.height() - layout.GetRowHeight()) / 2;
    // Turns the mouse position into layout coordinates, the reverse of the shift given to
    // PaintRowItems: with the text at 30 and an indent of 20, x = 50 in the view is 40 in the
    // layout.
    const int area = layout.ClickedItem(event->pos().x() - text.left() + layout.GetIndent(), event->pos().y() - top);
    const QString hint = RowHint(*row->simulation, area);
    // A part without a hint also takes down the tooltip of the part the mouse has just left. The
    // event counts as handled either way.
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), hint, view ? view->viewport() : nullptr);
    return true;
}

void TSimulationProxyRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const std::optional<TProxyRow> row = RowAt(index);
    if (!row) {
        TTreeItemDelegate::paint(painter, option, index);
        return;
    }
    // The background and the check box as every row; the text is the simulation's row.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.icon = QIcon();
    m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
    const QRect text = m_view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_view);

    const TSimulationObjectTreeMetrics layout = LayOut(*row);
    const TProxyRowLook proxy = ProxyRowLook(row->state);
    TRowPaint look;
    look.ready = row->state.hasCheckBox;
    look.ticked = row->state.ticked;
    look.modified = row->state.simulationModified;
    look.dimIcons = proxy.dimIcons;
    look.rowColour = ToQColor(proxy.text);
    painter->save();
    // The items keep their natural width and do not wrap to the cell, so the clip stops them from
    // running into neighbouring cells.
    painter->setClipRect(option.rect);
    TSimulationRowDelegate::PaintRowItems(painter, *row->simulation, layout, text.left() - layout.GetIndent(),
                                          option.rect.top() + (option.rect.height() - layout.GetRowHeight()) / 2,
                                          look);
    painter->restore();
}

} // namespace qy
