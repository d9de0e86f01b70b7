/*
 * Draws simulation rows in the project tree as one line-up of items that runs across all columns,
 * with coloured bands behind them. Each cell is painted separately, so every call lays out the
 * whole row from its first cell and clips to its own part. LayOut is the common ground: the size
 * hint, the painting and the hit test behind the tooltips use it, and they must agree on its width
 * and left edge. Bands are painted first, then the check box, the items and, during a run, the
 * progress box. Rows of other objects get the bands and the base delegate's drawing.
 */
#include "SimulationRowDelegate.h"

#include "core/widgets/TreeImages.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"
#include "project/SimulationFolderTreeObject.h"
#include "project/SimulationRowBands.h"
#include "templates/TemplateServices.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/widgets/NavigatorImages.h"

#include <QApplication>
#include <algorithm>
#include <QHelpEvent>
#include <QToolTip>
#include <QPainter>
#include <QPainterPath>

namespace qy {

namespace {
const QColor kBlue(0, 128, 255);

QColor Lighten(const QColor& c, double f)
{
    // Moves each channel towards 255 by the fraction f: pure red with 0.5 becomes (255, 127, 127),
    // since int() drops the half of 127.5. With f = 0 the colour stays as it is.
    auto up = [f](int v) { return v + int((255 - v) * f); };
    return QColor(up(c.red()), up(c.green()), up(c.blue()));
}

QFont Sized(int points)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    return font;
}

// The texts of the row are sized for 96 pixels per inch.
QFont ScreenSized(int points)
{
    return Sized(AdjustFontSizeForScreen(points));
}
} // namespace

TSimulationRowDelegate::TSimulationRowDelegate(TTreeView* view) : TTreeItemDelegate(view), m_view(view) {}

QFont TSimulationRowDelegate::RowFont()
{
    return ScreenSized(9);
}

int TSimulationRowDelegate::RowRight(const QStyleOptionViewItem& firstCell) const
{
    // QRect's right edge is its last pixel, hence the - 1: a viewport 800 wide ends at 799. A
    // first column wider than the viewport keeps its own edge.
    return std::max(firstCell.rect.right(), m_view->viewport()->width() - 1);
}

// Gives a simulation for the first column only. Callers that hold another cell of the row pass
// siblingAtColumn(0); sizeHint does not, so the other cells get the base delegate's hint.
TSimulationObject* TSimulationRowDelegate::SimulationAt(const QModelIndex& index) const
{
    if (index.column() != 0 || !m_view->GetTreeModel())
        return nullptr;
    return dynamic_cast<TSimulationObject*>(m_view->GetTreeModel()->ObjectAt(index));
}

// Lays the row's items out for the given first cell. The option's rectangle supplies the left edge
// and, with the viewport, the width to wrap to. The caller gets textLeft back and shifts the
// layout by textLeft minus its indent to reach view coordinates.
TSimulationObjectTreeMetrics TSimulationRowDelegate::LayOut(const TSimulationObject& simulation,
                                                    const QStyleOptionViewItem& option, const QModelIndex& index,
                                                    int& textLeft) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = m_view;
    const QRect text = widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const bool underFolder = dynamic_cast<const TSimulationFolderTreeObject*>(simulation.GetParent()) != nullptr;
    // The items, and the lines they wrap to, start past the check box and
    // past the band at the row's left edge, so that no band crosses a text.
    const int band = underFolder ? kFolderBandWidth : kBandWidth;
    textLeft = std::max(text.left(), option.rect.left() + band + 4);
    TSimulationRowMetrics metrics;
    metrics.full = true;
    const QFontMetrics fm(RowFont());
    metrics.lineHeight = fm.height() + 2;
    metrics.textWidth = [fm](const QString& s) { return fm.horizontalAdvance(s); };
    metrics.underFolder = underFolder;
    // Item positions count from the layout's indent, not from the cell. The wrap width below is
    // therefore the distance from textLeft to the row's right edge, less 4 pixels, with the indent
    // added back.
    const int indent = TSimulationObjectTreeMetrics::Indent(metrics);
    // A simulation's other cells hold nothing: its items wrap over the whole
    // row, to the tree's right edge, and each cell paints its part of them.
    metrics.treeWidth = RowRight(option) - 4 - textLeft + indent + 25;
    TSimulationObjectTreeMetrics layout;
    // A simulation that belongs to no project is laid out with the number -1.
    const int number = simulation.GetProject() ? simulation.GetProject()->GetSimulationListNumber(&simulation) : -1;
    layout.LayOut(simulation, number, metrics);
    return layout;
}

QSize TSimulationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TSimulationObject* simulation = SimulationAt(index);
    if (!simulation)
        return TTreeItemDelegate::sizeHint(option, index);
    // The cell as the tree will place it (asking the tree would lay it out again).
    QStyleOptionViewItem opt = option;
    // Counts the levels the tree indents this row by, one more if the roots have expand marks.
    // With an indentation of 20, decorated roots and one parent, depth is 2 and the cell starts at
    // 40.
    int depth = m_view->rootIsDecorated() ? 1 : 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    const int left0 = depth * m_view->indentation();
    // Only the left and right edges matter to the wrapping; the height of 20 is a placeholder,
    // since the height is what is being asked for. max() keeps the width positive when the column
    // is narrower than the indentation.
    opt.rect = QRect(left0, 0, std::max(1, m_view->columnWidth(0) - left0), 20);
    int left = 0;
    const TSimulationObjectTreeMetrics layout = LayOut(*simulation, opt, index, left);
    // The width is the column's present one, so a simulation's long row does not widen the column;
    // only the height follows from the wrapped items.
    return QSize(m_view->columnWidth(0), layout.GetRowHeight());
}

// Finds the item under a point in viewport coordinates. Any cell of the row will do, because the
// layout starts from the first cell.
int TSimulationRowDelegate::AreaAt(const QModelIndex& index, const QPoint& point) const
{
    const TSimulationObject* simulation = SimulationAt(index.siblingAtColumn(0));
    if (!simulation)
        return kAreaNothing;
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    // Set after initFrom, which fills the rectangle with that of the whole view.
    option.rect = m_view->visualRect(index.siblingAtColumn(0));
    int left = 0;
    const TSimulationObjectTreeMetrics layout = LayOut(*simulation, option, index.siblingAtColumn(0), left);
    // Takes the shift used in paint back off the point. With textLeft 60 and an indent of 10, x =
    // 100 in the view is 50 in the layout.
    return layout.ClickedItem(point.x() - left + layout.GetIndent(), point.y() - option.rect.top());
}

// Draws the items of a finished layout, moved by dx and dy. It is static and takes colours and
// flags from look, so that a delegate with other rules for them can share it. It changes font, pen
// and brush without restoring them; callers save and restore the painter and set the clip.
void TSimulationRowDelegate::PaintRowItems(QPainter* painter, const TSimulationObject& simulation,
                                           const TSimulationObjectTreeMetrics& layout, int dx, int dy, const TRowPaint& look)
{
    const QColor red(255, 0, 0);
    const QFont rowFont = RowFont();
    const QFont smallFont = ScreenSized(8);
    for (const TSimulationObjectTitleObject& item : layout.GetItems()) {
        // An item that wraps has one rectangle per line. Icons have rectangles but may have no
        // text, so a missing line gives an empty string instead of an index out of range.
        for (std::size_t line = 0; line < item.rects.size(); ++line) {
            const QRect r = item.rects[line].translated(dx, dy);
            const QString text = line < static_cast<std::size_t>(item.lines.size()) ? item.lines[int(line)] : QString();
            switch (item.type) {
            case kRowNumber:
                painter->setFont(rowFont);
                // A modified simulation shows its number in red, paler when unticked, and this
                // goes before the row's colour: a grey row still has a pale red number.
                painter->setPen(look.modified ? (look.ticked ? red : Lighten(red, 0.5)) : look.rowColour);
                painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
                break;
            case kRowTemplateName:
                painter->setFont(rowFont);
                painter->setPen(look.rowColour);
                painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
                break;
            case kRowOverrideText:
                painter->setFont(rowFont);
                // Not being ready outranks the tick: the text is red then, and otherwise blue or
                // pale blue by the tick.
                painter->setPen(!look.ready    ? red
                                : look.ticked ? QColor(0, 0, 255)
                                              : Lighten(QColor(0, 0, 255), 0.6));
                painter->drawText(r.adjusted(0, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
                break;
            case kRowPeriod:
                painter->setFont(smallFont);
                // Full blue needs a ready simulation that is ticked or unmodified; ready, unticked
                // and modified gives a slightly paler blue, and not ready a pale red.
                painter->setPen(!look.ready                        ? Lighten(red, 0.5)
                                : (look.ticked || !look.modified) ? kBlue
                                                                  : Lighten(kBlue, 0.3));
                painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
                break;
            case kRowStatus:
                painter->setFont(smallFont);
                painter->setPen(red);
                painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
                break;
            case kRowCommentsIcon:
                TreeImage(0).paint(painter, QRect(r.left(), r.top() + 1, 16, 16));
                break;
            case kRowTemplateIcon: {
                // May be null, which each use below allows for: the image index is then -1 and
                // neither mark is drawn.
                const TDataTemplatePointerTreeObject* pointer = simulation.GetTemplatePointer(item.index);
                // The kind's own picture, as the navigator shows the template.
                const int image = pointer ? pointer->GetTemplateImageIndex(false) : -1;
                const QRect icon(r.left(), r.top() + 1, 16, 16);
                TemplateKindImage(image).paint(painter, icon, Qt::AlignCenter,
                                               look.dimIcons ? QIcon::Disabled : QIcon::Normal);
                if (pointer && pointer->IsIncomplete()) {
                    // The mark covers the icon's lower right corner. An icon with left edge 10
                    // ends at pixel 25, so the 8-pixel box spans 18 to 25.
                    const QRect box(icon.right() - 7, icon.bottom() - 7, 8, 8);
                    painter->fillRect(box, red);
                    painter->setPen(Qt::white);
                    painter->setFont(Sized(6));
                    painter->drawText(box, Qt::AlignCenter, QStringLiteral("x"));
                }
                // Results are current and the template took no part in them.
                if (pointer && !pointer->GetUsed() && !look.modified)
                    NavigatorMarkImage(TNavigatorMark::NotUsed)
                        .paint(painter, QRect(r.left() + 1, r.top() + (r.height() - 16) / 2 - 1, 16, 16));
                break;
            }
            case kRowOverrideCount: {
                const QRect box = r.adjusted(2, 2, -2, -2);
                painter->setPen(look.ticked ? QColor(Qt::black) : QColor(Qt::gray));
                painter->setBrush(look.ticked ? QColor(255, 255, 0) : Lighten(QColor(255, 255, 0), 0.5));
                painter->drawRoundedRect(box, 2, 2);
                // Cleared so that shapes drawn afterwards with this painter are not filled with
                // the yellow.
                painter->setBrush(Qt::NoBrush);
                painter->setFont(smallFont);
                painter->drawText(box, Qt::AlignCenter, QString::number(GetLinkedParameterCount(simulation)));
                break;
            }
            default:
                break;
            }
        }
    }
}

// Serves every cell of the row, not just the first, since the items run across all columns. The
// hint comes from the item AreaAt finds; a part without one hides the tooltip still showing from
// its neighbour.
bool TSimulationRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const TSimulationObject* simulation = SimulationAt(index.siblingAtColumn(0));
    if (!simulation || !event || event->type() != QEvent::ToolTip)
        return TTreeItemDelegate::helpEvent(event, view, option, index);
    const QString hint = RowHint(*simulation, AreaAt(index, event->pos()));
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), hint, view ? view->viewport() : nullptr);
    return true;
}

// Collects the facts about a row, lets SimulationRowBands decide on fill and shape, and draws this
// cell's part of them. It runs for all rows: a folder, a simulation, or an object below a
// simulation, for which RowOwner gives the owner. For other objects the role stays at its default.
void TSimulationRowDelegate::PaintBands(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    TTreeModel* model = m_view->GetTreeModel();
    if (!model)
        return;
    const QModelIndex cell = index.siblingAtColumn(0);
    TCustomTreeObject* object = model->ObjectAt(cell);
    TSimulationObject* owner = RowOwner(object);
    TRowBandInput in;
    // The row from its first cell to the tree's right edge; each cell draws its part.
    const int rowLeft = index.column() == 0 ? option.rect.left() : m_view->visualRect(cell).left();
    in.row = QRect(QPoint(rowLeft, option.rect.top()),
                   QPoint(std::max(option.rect.right(), m_view->viewport()->width() - 1), option.rect.bottom()));
    in.selected = option.state & QStyle::State_Selected;
    if (dynamic_cast<TSimulationFolderTreeObject*>(object)) {
        in.role = TRowRole::Folder;
    } else if (owner) {
        QModelIndex ownerRow = cell;
        // Climbs from this row to the owner's. If no ancestor is the owner, ownerRow ends invalid
        // and the owner counts as not expanded.
        while (ownerRow.isValid() && model->ObjectAt(ownerRow) != owner)
            ownerRow = ownerRow.parent();
        if (owner == object) {
            in.role = TRowRole::Simulation;
        } else {
            // The band of the owner's rows ends at its last row.
            QModelIndex last = ownerRow;
            // Follows the last child downwards as long as rows are expanded. If the owner's last
            // child B is open and shows B1 and B2, B2 is the last row and B an ordinary child;
            // with B closed, B itself is the last.
            while (last.isValid() && model->rowCount(last) > 0 && m_view->isExpanded(last))
                last = model->index(model->rowCount(last) - 1, 0, last);
            in.role = last == cell ? TRowRole::LastChild : TRowRole::Child;
        }
        // A row below another is counted on from its parent: the child at position 2 under a
        // parent at position 3 gets 2 + 3 + 1 = 6. A top-level row keeps its own position.
        in.rowNumber = cell.row() + (cell.parent().isValid() ? cell.parent().row() + 1 : 0);
        in.ownerExpanded = ownerRow.isValid() && m_view->isExpanded(ownerRow);
        in.ownerTicked = owner->GetCheckState() == kCheckStateChecked;
        in.underFolder = dynamic_cast<TSimulationFolderTreeObject*>(owner->GetParent()) != nullptr;
    }
    const TRowBands bands = SimulationRowBands(in);
    painter->save();
    // The shape is drawn for the whole row in each cell. The clip leaves just this cell's part, so
    // the pieces join into one shape across the columns, with rounded corners only at its ends.
    painter->setClipRect(option.rect);
    if (bands.rowFill)
        painter->fillRect(option.rect, ToQColor(*bands.rowFill));
    if (bands.shape) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(ToQColor(bands.shape->outline));
        painter->setBrush(ToQColor(bands.shape->fill));
        painter->drawRoundedRect(bands.shape->rect, bands.shape->corner, bands.shape->corner);
    }
    painter->restore();
}

void TSimulationRowDelegate::PaintFolderCount(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index,
                                              const TSimulationFolderTreeObject& folder) const
{
    // Beside the name, in white on the folder's blue shape: how many of its
    // simulations run.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect text = m_view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_view);
    const QFontMetrics fm(opt.font);
    // Starts after the name as the style draws it: the text's left edge, the name's width, two
    // spaces and 3 pixels. The name is measured in the option's own font, which initStyleOption
    // has set.
    const int left = text.left() + fm.horizontalAdvance(opt.text) + 2 * fm.horizontalAdvance(QLatin1Char(' ')) + 3;
    // A name that fills the cell would make the width negative; it is held at 0, and the count is
    // shortened with dots to whatever width is left.
    const QRect count(left, option.rect.top(), std::max(0, option.rect.right() - left), option.rect.height());
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(opt.font);
    painter->setPen(QColor(Qt::white));
    painter->drawText(count, Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(folder.GetActiveCountText(), Qt::ElideRight, count.width()));
    painter->restore();
}

void TSimulationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QModelIndex first = index.siblingAtColumn(0);
    const TSimulationObject* simulation = SimulationAt(first);
    // Comes before everything else, because the bands are a background and would cover the check
    // box and the texts.
    PaintBands(painter, option, index);
    if (!simulation) {
        TTreeItemDelegate::paint(painter, option, index);
        // The count is drawn after the base delegate has drawn the folder's name, and only in the
        // first column, where that name stands.
        if (index.column() == 0 && m_view->GetTreeModel())
            if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(m_view->GetTreeModel()->ObjectAt(index)))
                PaintFolderCount(painter, option, index, *folder);
        return;
    }
    // The row is laid out from its first cell; every cell paints its part.
    QStyleOptionViewItem firstCell = option;
    if (index.column() != 0) {
        const QRect cell = m_view->visualRect(first);
        // Left and width come from the first cell, top and height from the cell being painted. The
        // layout then comes out the same in every cell, and items that cross a column border meet
        // without a break.
        firstCell.rect = QRect(cell.left(), option.rect.top(), cell.width(), option.rect.height());
        firstCell.state = option.state & ~QStyle::State_HasFocus;
    } else {
        // The check box as every row; the selection is the box behind the row
        // and the text is the row's own.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With no text and icon the style draws little more than the check box, and the object's
        // plain name does not show under the items.
        opt.text.clear();
        opt.icon = QIcon();
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = Qt::NoBrush;
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
    }

    int left = 0;
    const TSimulationObjectTreeMetrics layout = LayOut(*simulation, firstCell, first, left);
    // The layout's indent lands on the text's left edge: with left 60 and an indent of 10 all
    // items move right by 50. AreaAt applies the same shift in reverse, so a change here has to be
    // made there too.
    const int dx = left - layout.GetIndent();
    const int dy = option.rect.top();
    TRowPaint look;
    look.ready = simulation->GetReadyToSimulate();
    look.ticked = simulation->GetCheckState() == kCheckStateChecked;
    look.modified = simulation->GetModified();
    look.dimIcons = look.modified;
    // Not being ready comes first and gives pale red whatever the tick. Grey needs a row that is
    // both unticked and modified; an unticked row with current results stays black.
    look.rowColour = !look.ready                    ? Lighten(QColor(255, 0, 0), 0.5)
                     : (!look.ticked && look.modified) ? QColor(128, 128, 128)
                                                       : QColor(Qt::black);
    painter->save();
    painter->setClipRect(option.rect);
    PaintRowItems(painter, *simulation, layout, dx, dy, look);
    // While a run updates the simulation's output: the "Simulating" box.
    const int progress = simulation->GetProgress();
    // Both ends are left out: at 0 and at 100 no box is drawn and the items stay uncovered.
    if (progress > 0 && progress < 100) {
        // RowRight is the last pixel, so 1 is added to get a width. The row is taken across all
        // columns, which centres the box in the visible row and not in one cell.
        const QRect row(firstCell.rect.left(), dy, RowRight(firstCell) + 1 - firstCell.rect.left(),
                        layout.GetRowHeight());
        // Replaces the clip set above: the box stays within both the row and this cell, and each
        // cell paints its own piece of it.
        painter->setClipRect(row.intersected(option.rect));
        QFont font = Sized(10);
        const QFontMetrics fm(font);
        const int bar = row.width() / 3;
        const int label = fm.horizontalAdvance(QStringLiteral("Simulating"));
        const int boxHeight = std::min(fm.height() + 6, row.height());
        // The 30 is three gaps of 10: before the label, between label and bar, and after the bar.
        // In a row 900 wide, with a label of 70 and "100%" taking 35, the bar gets 300 and the box
        // 70 + 300 + 35 + 30 = 435.
        const int boxWidth = label + bar + fm.horizontalAdvance(QStringLiteral("100%")) + 30;
        const QRect box(row.left() + (row.width() - boxWidth) / 2, row.top() + (row.height() - boxHeight) / 2,
                        boxWidth, boxHeight);
        painter->setPen(kBlue);
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(box, 8, 8);
        painter->setFont(font);
        painter->drawText(box.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Simulating"));
        // The bar's rectangle leaves room for "100%" at its right. With the box of that example
        // starting at 232 and ending at pixel 666, the bar runs from 322 to 621, which is 300
        // pixels.
        DrawProgressBar(*painter, progress,
                        QRect(QPoint(box.left() + label + 20, box.top() + 2),
                              QPoint(box.right() - fm.horizontalAdvance(QStringLiteral("100%")) - 10,
                                     box.bottom() - 2)));
    }
    painter->restore();
}

} // namespace qy
