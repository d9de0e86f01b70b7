#pragma once
// TTreeItemDelegate: paints the cells of a tree of tree objects and creates
// their in-place editors: a TTreeValueEditor over the cell, numeric unless
// the node edits as text, in the font the node paints its value with and
// black, 20 pixels high (at 96 dpi) and reaching almost to the tree's right
// edge when the node shows nothing after its value.

#include <QStyledItemDelegate>

namespace qy {

class TTreeView;

class TTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TTreeItemDelegate(TTreeView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TTreeView* m_view;
};

} // namespace qy
