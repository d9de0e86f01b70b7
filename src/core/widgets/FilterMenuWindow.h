#pragma once
// TFilterMenuWindow: the small borderless popup that a filter bar's drop
// button opens under the filter box. It shows the bar's filter menu (a tree
// of tree objects: "Filter from selection", "Recent Filters" with the
// filters used before, "Hide Filter Tool") framed in the bar's colour, with
// the hot row's image highlighted, and carries out the row pressed. A press
// outside closes it; a press on the drop button only closes it, so the
// button toggles the menu. Main thread only.

#include <QFrame>

class QTreeView;

namespace qy {

class TTreeFilterTool;
class TTreeModel;
class TCustomTreeObject;

class TFilterMenuWindow : public QFrame
{
    Q_OBJECT
public:
    explicit TFilterMenuWindow(TTreeFilterTool* bar);
    ~TFilterMenuWindow() override;

    // Fills the menu afresh, sizes and places it under the filter box, shows it.
    void Popup();
    QTreeView* GetTreeView() const { return m_view; }
    TTreeModel* GetTreeModel() const { return m_model; }
    // The row under the mouse, or null.
    TCustomTreeObject* GetHotObject() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(TCustomTreeObject* object);

    TTreeFilterTool* m_bar;
    TTreeModel* m_model;
    QTreeView* m_view;
};

} // namespace qy
