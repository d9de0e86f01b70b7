#pragma once
// TOutputsTree: the tree of the main window's "Outputs" page, in which the
// user ticks the series the analyses show. It shows the output series of the
// simulations and the series of the data files; a click, Shift-click,
// Ctrl-click, double-click or check box ticks by the rules of
// TOutputsTreeClicks, the right button opens a series' menu, and each row is
// painted in the look of OutputsRowLook with the series' line sample in
// front. The host (the main window) is told through IOutputsTreeHost and
// the TicksChanged signal. On the scatter-plot page a series can be dragged
// onto another series, which asks the host for a scatter plot of the two.
//
// Main thread only.

#include "core/widgets/TreeView.h"
#include "outputs/OutputsTreeRules.h"

#include <QMenu>
#include <QPointer>
#include <memory>

namespace qy {

class TOutputsTree : public TTreeView
{
    Q_OBJECT
public:
    explicit TOutputsTree(QWidget* parent = nullptr);
    ~TOutputsTree() override;
    // The series menu's colour item asks through a colour dialog.
    bool ChooseColour(TColor& colour) override;

    // The host the rules report to; must outlive the tree's use of it.
    // Call after SetTreeModel.
    void SetHost(IOutputsTreeHost* host);
    TOutputsTreeClicks* Clicks() const { return m_clicks.get(); }
    bool IsScatterPlotPage() const { return m_host && m_host->IsScatterPlotPage(); }

    // The text shown over an empty tree (empty: none).
    void SetEmptyText(const QString& text);
    const QString& GetEmptyText() const { return m_emptyText; }
    // The menu opened last by a right click (for tests), or null.
    QMenu* LastMenu() const { return m_lastMenu; }

signals:
    // Ticks changed through the tree.
    void TicksChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TCustomTreeObject* ObjectAt(const QPoint& point) const;
    // True when the point lies right of the caption of its row.
    bool RightOfText(const QPoint& point) const;
    void ShowSeriesMenu(TTimeSeriesTreeObject& series, const QPoint& point);
    void ExpandEverything();

    IOutputsTreeHost* m_host = nullptr;
    std::unique_ptr<TOutputsTreeClicks> m_clicks;
    QString m_emptyText;
    QPointer<QMenu> m_lastMenu;
    // The series whose check box is pressed.
    TTimeSeriesTreeObject* m_checkPressed = nullptr;
    bool m_mouseOverNode = true;
    // The series being dragged, while a drag lasts.
    TTimeSeriesTreeObject* m_dragged = nullptr;
};

} // namespace qy
