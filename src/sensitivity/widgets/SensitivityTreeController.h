#pragma once
// TSensitivityTreeController: the sensitivity tree's rules on a tree of the
// project's sensitivity analyses (see SensitivityTreeRules.h). A tick or an
// untick of an analysis or a result array, by the mouse or the space bar,
// is carried to the nodes that follow it; a plain click on an analysis's or
// an array's row makes it the only one shown. After either, Changed runs,
// which updates the outputs, so the report or the response surfaces show
// what is ticked at once.

#include <QObject>
#include <QPersistentModelIndex>
#include <functional>

class QMouseEvent;

namespace qy {

class TCustomContainerTreeObject;
class TTreeView;

class TSensitivityTreeController : public QObject
{
    Q_OBJECT
public:
    // `analyses` gives the open project's sensitivity-analyses folder (null without a project).
    TSensitivityTreeController(TTreeView* tree, std::function<TCustomContainerTreeObject*()> analyses);

    std::function<void()> Changed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tree toggles the box after the event that asks for it: the rules
    // run once it has.
    void AfterToggle(const QModelIndex& index);
    void Ticked(const QPersistentModelIndex& index);
    bool Pressed(const QMouseEvent& event);

    TTreeView* m_tree;
    std::function<TCustomContainerTreeObject*()> m_analyses;
};

} // namespace qy
