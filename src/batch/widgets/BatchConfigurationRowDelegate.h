#pragma once
// TBatchConfigurationRowDelegate: the rows of the main window's batch tree.
// A configuration's row shows its name and, after it in small type, its
// status ("Hasn't been run. (n simulations, m outputs)"); other rows paint
// as every tree row does.

#include "core/widgets/TreeDelegate.h"

namespace qy {

class TBatchConfigurationRowDelegate : public TTreeItemDelegate
{
    Q_OBJECT
public:
    explicit TBatchConfigurationRowDelegate(TTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The status text a row shows after its name; empty for other rows.
    QString StatusTextAt(const QModelIndex& index) const;

private:
    QFont StatusFont(const QFont& rowFont) const;

    TTreeView* m_view;
};

} // namespace qy
