/*
 * Arranges toolbar items in rows with one routine used in two ways: heightForWidth runs DoLayout
 * without placing anything and setGeometry runs it with placing, so the height Qt is told and the
 * height the rows take follow the same rules. DoLayout first splits the items into rows and then
 * walks each row. The layout owns its items, and each change to the list ends in invalidate() so
 * that Qt asks for the sizes anew.
 */
#include "FlowLayout.h"

#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

namespace qy {

namespace {
bool IsStretch(QLayoutItem* item)
{
    QSpacerItem* spacer = item->spacerItem();
    return spacer && (spacer->expandingDirections() & Qt::Horizontal);
}

// A spacer item reports itself empty, so spacers are let in separately; what stays out is hidden
// widgets, which then take neither width nor gap.
bool IsShown(QLayoutItem* item)
{
    return !item->isEmpty() || IsStretch(item) || item->spacerItem();
}
} // namespace

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout()
{
    // takeAt(0) returns null once the list is empty, which ends the loop. Deleting a widget's item
    // leaves the widget itself to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
    invalidate();
}

void TFlowLayout::addStretch(int)
{
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void TFlowLayout::addSpacing(int size)
{
    addItem(new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void TFlowLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // Out-of-range positions are pulled in: with 3 items, -1 inserts at the front and 9 at the
    // end.
    const auto at = m_items.begin() + std::clamp(index, 0, count());
    m_items.insert(at, new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

int TFlowLayout::heightForWidth(int width) const
{
    return DoLayout(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // The widest item must fit; everything else may wrap.
    QSize size;
    for (QLayoutItem* item : m_items)
        if (IsShown(item) && !IsStretch(item))
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0, height = 0;
    for (QLayoutItem* item : m_items) {
        if (!IsShown(item) || IsStretch(item))
            continue;
        width += item->sizeHint().width() + spacing();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, true);
}

int TFlowLayout::DoLayout(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int gap = std::max(0, spacing());
    // Rows of items first, then each row placed.
    std::vector<std::vector<QLayoutItem*>> rows(1);
    int x = 0;
    for (QLayoutItem* item : m_items) {
        if (!IsShown(item))
            continue;
        const int w = IsStretch(item) ? 0 : item->sizeHint().width();
        // The first item of a row stays even if it is too wide. With width 100, gap 5 and items of
        // 40, 40 and 30, x reaches 90 and the third item wraps since 90 + 30 > 100.
        if (x > 0 && x + w > area.width() && !IsStretch(item)) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(item);
        x += w + gap;
    }
    // A stretch that ends a row goes on with the items it pushes right.
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        while (!rows[r].empty() && IsStretch(rows[r].back())) {
            rows[r + 1].insert(rows[r + 1].begin(), rows[r].back());
            rows[r].pop_back();
        }
    int y = area.top();
    m_rows = 0;
    for (const auto& row : rows) {
        // A row that held only stretches was emptied above.
        if (row.empty())
            continue;
        ++m_rows;
        int used = 0, height = 0, stretches = 0;
        for (QLayoutItem* item : row) {
            if (IsStretch(item)) {
                ++stretches;
                continue;
            }
            used += item->sizeHint().width() + gap;
            height = std::max(height, item->sizeHint().height());
        }
        // With width 200, gap 5 and items of 40 and 50, used is 100; a single stretch between them
        // gets the other 100 and the second item starts at 145.
        const int extra = std::max(0, area.width() - used);
        int left = area.left();
        for (QLayoutItem* item : row) {
            if (IsStretch(item)) {
                left += extra / std::max(1, stretches);
                continue;
            }
            const QSize hint = item->sizeHint();
            const int w = std::min(hint.width(), area.width());
            if (apply)
                item->setGeometry(QRect(left, y + (height - hint.height()) / 2, w, hint.height()));
            left += w + gap;
        }
        y += height + gap;
    }
    if (m_rows == 0)
        return m.top() + m.bottom();
    // The gap after the last row is taken off again: rows of 20 and 24 with gap 5 give 49 plus the
    // margins.
    return y - gap - area.top() + m.top() + m.bottom();
}

} // namespace qy
