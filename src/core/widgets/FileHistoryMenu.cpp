/*
 * Keeps a run of file items between an anchor action and a separator, rebuilding the whole run
 * whenever the history calls OnMenuChange. A chosen item is turned back into a list position by
 * counting from the anchor, so the items must stay contiguous and in caption order. After Detach,
 * updates and clicks do nothing.
 */
#include "FileHistoryMenu.h"

#include "core/FileHistory.h"

#include <QAction>
#include <QMenu>

namespace qy {

TFileHistoryMenu::TFileHistoryMenu(TFileHistory& history, QMenu* menu, QAction* anchor)
    : QObject(menu), m_history(&history), m_menu(menu), m_anchor(anchor)
{
    m_history->OnMenuChange = [this] { UpdateMenu(); };
    UpdateMenu();
}

TFileHistoryMenu::~TFileHistoryMenu()
{
    Detach();
}

void TFileHistoryMenu::Detach()
{
    if (m_history)
        m_history->OnMenuChange = nullptr;
    m_history = nullptr;
}

void TFileHistoryMenu::UpdateMenu()
{
    if (!m_menu || !m_anchor || !m_history)
        return;
    QList<QAction*> actions = m_menu->actions();
    const qsizetype first = actions.indexOf(m_anchor) + 1;
    // The previous file items and their closing separator.
    if (m_closingSeparator) {
        const qsizetype last = actions.indexOf(m_closingSeparator);
        for (qsizetype i = first; i <= last && i < actions.size(); ++i) {
            m_menu->removeAction(actions[i]);
            // Deferred, so a rebuild set off from an item's own triggered signal does not destroy
            // the sender.
            actions[i]->deleteLater();
        }
        m_closingSeparator = nullptr;
    }
    const QStringList captions = m_history->GetMenuCaptions();
    if (captions.isEmpty())
        return;
    actions = m_menu->actions();
    // Null when the run belongs at the menu's end; insertAction then appends.
    QAction* before = first < actions.size() ? actions[first] : nullptr;
    for (const QString& caption : captions) {
        auto* item = new QAction(caption, m_menu);
        connect(item, &QAction::triggered, this, [this, item] { ItemChosen(item); });
        m_menu->insertAction(before, item);
    }
    m_closingSeparator = new QAction(m_menu);
    m_closingSeparator->setSeparator(true);
    m_menu->insertAction(before, m_closingSeparator);
}

void TFileHistoryMenu::ItemChosen(QAction* item)
{
    if (!m_menu || !m_anchor || !m_history)
        return;
    const QList<QAction*> actions = m_menu->actions();
    // With the anchor at 4 and the item at 6, 6 - 4 - 1 gives 1, the second caption.
    m_history->MenuItemClick(static_cast<int>(actions.indexOf(item) - actions.indexOf(m_anchor) - 1));
}

} // namespace qy
