#pragma once
// TFlowLayout: a toolbar row that wraps. Its items stand side by side in
// order and go on to a further row where the width runs out, so that no
// button of a narrow window is cut off. A stretch takes what its row leaves
// over and so pushes the items after it to the row's right end.

#include <QLayout>
#include <vector>

namespace qy {

class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    void addStretch(int stretch = 1);
    void addSpacing(int size);
    void insertWidget(int index, QWidget* widget);
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    // The number of rows at the current width.
    int RowCount() const { return m_rows; }

private:
    // Lays the items out in `rect` (only measures when `apply` is false);
    // returns the height used.
    int DoLayout(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> m_items;
    mutable int m_rows = 0;
};

} // namespace qy
