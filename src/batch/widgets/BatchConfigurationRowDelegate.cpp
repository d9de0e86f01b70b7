/*
 * Draws a batch configuration's status text behind its name in the tree. The base delegate paints
 * the row first, then the status goes into the space left to the right. Painting and size hint
 * share the status lookup, the small font and the gap, so the width asked for matches what is
 * drawn.
 */
#include "batch/widgets/BatchConfigurationRowDelegate.h"

#include "batch/BatchProcessObject.h"
#include "core/Tools.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"

#include <QPainter>

namespace qy {

namespace {
constexpr int kGap = 8;
constexpr TColor kStatusColour = 0xFF8080;
} // namespace

TBatchConfigurationRowDelegate::TBatchConfigurationRowDelegate(TTreeView* view) : TTreeItemDelegate(view), m_view(view)
{
}

QString TBatchConfigurationRowDelegate::StatusTextAt(const QModelIndex& index) const
{
    // Gives an empty text without a model, outside column 0 and for objects that are not batch
    // configurations; both callers then keep the base behaviour.
    const TTreeModel* model = m_view->GetTreeModel();
    const auto* configuration =
        model && index.column() == 0 ? dynamic_cast<const TBatchProcessObject*>(model->ObjectAt(index)) : nullptr;
    return configuration ? configuration->GetStatusText() : QString();
}

QFont TBatchConfigurationRowDelegate::StatusFont(const QFont& rowFont) const
{
    QFont font = rowFont;
    font.setPointSize(8);
    font.setBold(false);
    return font;
}

void TBatchConfigurationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    TTreeItemDelegate::paint(painter, option, index);
    const QString status = StatusTextAt(index);
    if (status.isEmpty())
        return;
    QStyleOptionViewItem opt = option;
    // Fills the copy with the row's text and font, which the option passed in need not carry yet;
    // both are needed to find where the name ends.
    initStyleOption(&opt, index);
    const QRect text = m_view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_view);
    const int left = text.left() + opt.fontMetrics.horizontalAdvance(opt.text) + kGap;
    const QRect room(left, option.rect.top(), option.rect.right() - left, option.rect.height());
    // A name that fills the row leaves no space, and the status is dropped rather than drawn over
    // it.
    if (room.width() <= 0)
        return;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The painter is shared with the other rows, so the font and pen changes are undone by
    // restore().
    painter->save();
    painter->setFont(StatusFont(opt.font));
    painter->setPen(ToQColor(selected ? LightenColor(0x00FFFF, 0.7) : kStatusColour));
    // The status is shortened by the painter's own metrics, so the small font must be set before
    // this call.
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(status, Qt::ElideRight, room.width()));
    painter->restore();
}

QSize TBatchConfigurationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = TTreeItemDelegate::sizeHint(option, index);
    const QString status = StatusTextAt(index);
    if (!status.isEmpty())
        size.rwidth() += kGap + QFontMetrics(StatusFont(option.font)).horizontalAdvance(status);
    return size;
}

} // namespace qy
