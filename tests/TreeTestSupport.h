#pragma once
// Where a user clicks on a tree's rows.

#include "core/widgets/TreeView.h"

#include <QModelIndex>
#include <QPoint>
#include <algorithm>

namespace qy::test {

// The middle of the stretch of a row's cell that the tree takes for its check
// box, or (-1, -1) when the row shows none.
inline QPoint CheckBoxPoint(TTreeView& tree, const QModelIndex& index)
{
    const QRect cell = tree.visualRect(index);
    int first = -1, last = -1;
    for (int x = std::max(0, cell.left()); x < cell.right(); ++x) {
        const QPoint p(x, cell.center().y());
        if (tree.indexAt(p) == index && tree.HitTest(p).onCheckBox) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? QPoint(-1, -1) : QPoint((first + last) / 2, cell.center().y());
}

} // namespace qy::test
