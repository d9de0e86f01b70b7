#pragma once
// TFileHistoryMenu: mirrors a recent-files list (TFileHistory) as numbered
// items of a menu, after an anchor item of that menu (the File menu's
// recent-files separator), closed by a separator of its own. The items are
// rebuilt whenever the list changes; choosing one opens its file through the
// list's click handler. With an empty list there are no items and no
// closing separator. The helper belongs to the menu. Main thread only.

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace qy {

class TFileHistory;

class TFileHistoryMenu : public QObject
{
    Q_OBJECT
public:
    // Shows the list at once. The history must outlive the helper, or be
    // detached from it with Detach first.
    TFileHistoryMenu(TFileHistory& history, QMenu* menu, QAction* anchor);
    ~TFileHistoryMenu() override;

    // Removes the previous items and inserts the list's items after the anchor.
    void UpdateMenu();
    // Stops following the history (its OnMenuChange is cleared).
    void Detach();

private:
    void ItemChosen(QAction* item);

    TFileHistory* m_history;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_anchor;
    QPointer<QAction> m_closingSeparator;
};

} // namespace qy
