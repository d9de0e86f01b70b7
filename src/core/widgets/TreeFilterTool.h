#pragma once
// TTreeFilterTool: the thin bar laid along the top of a tree view of tree
// objects, through which the user filters the tree.
//
// It shows a caption with an optional icon and the counts of the tree's
// objects, and at its right end a rounded filter box (a keyword typed in
// place, or the "User: n selected" of a filter made from the checked
// objects), the drop button of the filter menu, a cancel button and an
// optimise-view button; collapsed, the box gives way to a show-filter
// button. The divider at the box's left edge is dragged to resize the box
// and double-clicked to hide it. The state, the rules and the texts are
// TTreeFilter's (headless); this class paints them, turns the mouse and the
// keys into its operations and shows the menu in a small popup window.
//
// Owners register the folders to filter (Filter().AddDataContainer), set
// Filter().OnFilterChange and call ConnectTreeObjects, and call
// UpdateCheckedCount after checks change. Main thread only.

#include "core/TreeFilter.h"
#include "core/TreeFilterLayout.h"
#include "core/widgets/TreeView.h"

#include <QPointer>
#include <QIcon>
#include <QWidget>

class QLineEdit;

namespace qy {

class TFilterMenuWindow;

class TTreeFilterTool : public QWidget
{
    Q_OBJECT
public:
    explicit TTreeFilterTool(QWidget* parent = nullptr);
    ~TTreeFilterTool() override;

    // The tree the bar filters (its model is the view the objects connect to).
    void SetTree(TTreeView* tree);
    TTreeView* GetTree() const { return m_tree; }
    TTreeFilter& Filter() { return m_filter; }
    const TTreeFilter& Filter() const { return m_filter; }

    void SetCaption(const QString& caption);
    const QString& GetCaption() const { return m_caption; }
    // The bar colour (0x00BBGGRR); the coloured images follow it.
    void SetColor(TColor colour);
    TColor GetColor() const { return m_colour; }
    // An image of the tree's own list shown before the caption; -1 none.
    void SetIconIndex(int index);
    // A picture of the owner's drawn in place of the image of that index (a null icon: the image).
    void SetIcon(const QIcon& icon);

    // The filter's operations, followed by a new layout and a repaint.
    void ConnectTreeObjects();
    void UpdateCheckedCount();
    void ZoomTreeNode(PTreeNode node);
    // Opens the edit box over the text region (switching the keyword filter on).
    void EnvokeEditor();
    // Closes the edit box, putting its filter into the recent filters.
    void EndEdit();
    // Shows the filter menu under the filter box, or hides it when it shows.
    void ShowFilterMenu();
    // Lays the bar out again and repaints it (after a change of the filter).
    void Refresh();

    // For tests and owners that need to see what the user sees.
    const TFilterBarLayout& GetLayout() const { return m_layout; }
    QLineEdit* GetEditBox() const { return m_edit; }
    TFilterMenuWindow* GetMenuWindow() const { return m_menuWindow; }
    TFilterBarObject GetMouseObject() const { return m_mouseObject; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QIcon m_icon;
    void UpdateItemRects();
    TFilterBarMetrics Metrics() const;
    void FindMouseObject(const QPoint& point);
    void ShowCursorAndHint();
    void BeginEdit();

    TTreeFilter m_filter;
    QPointer<TTreeView> m_tree;
    QString m_caption;
    TColor m_colour = kFilterBlue;
    TFilterBarLayout m_layout;
    QLineEdit* m_edit = nullptr;
    TFilterMenuWindow* m_menuWindow = nullptr;

    // Mouse state.
    TFilterBarObject m_mouseObject = TFilterBarObject::None;
    bool m_buttonDown = false;
    QPoint m_pressPosition;
    int m_widthAtPress = 0;
    int m_lastMovement = 0;
    int m_lastX = 0;
};

} // namespace qy
