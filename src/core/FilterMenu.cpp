/*
 * Offers a filter's actions as three root objects that live as long as the menu and are connected
 * to a tree each time it is shown. Connecting also rebuilds the children of the recent entry from
 * the filter's current list. Choose then recognises the clicked object by its address, or by its
 * position among those children, and calls the matching operation of the filter. Connecting
 * therefore has to come before choosing a recent filter.
 */
#include "FilterMenu.h"

#include "core/Formats.h"
#include "core/TreeFilter.h"
#include "core/TreeFilterLayout.h"

namespace qy {

QString RecentFilterCaption(const QString& filter)
{
    if (filter.startsWith(QLatin1Char('^'))) {
        // The leading "^" is cut off before splitting, so "^3,7" splits "3,7" and gives "User: 2
        // selected".
        const auto n = SplitCommaText(filter.mid(1)).size();
        return n == 0 ? QString() : QStringLiteral("User: %1 selected").arg(n);
    }
    return QStringLiteral("Search: \"") + filter + QLatin1Char('"');
}

TRecentFilterTreeObject::TRecentFilterTreeObject(TCustomContainerTreeObject* parent, const QString& filter)
    : TTextTreeObject(parent, QStringLiteral("Filter"), QStringLiteral("Filter"))
{
    // The node's text stays the raw filter; the readable caption is worked out only when a column
    // is asked for.
    SetText(filter);
}

QString TRecentFilterTreeObject::GetColumnText(int column) const
{
    return column <= 0 ? RecentFilterCaption(GetText()) : QString();
}

TFilterMenu::TFilterMenu(TTreeFilter& filter)
    : m_filter(filter),
      m_fromSelection(std::make_unique<TTextTreeObject>(nullptr, QStringLiteral("Filter from selection"),
                                                        QStringLiteral("FilterFromSelection"))),
      m_recent(std::make_unique<TCaptionTreeObject>(nullptr, QStringLiteral("Recent Filters"),
                                                    QStringLiteral("RecentFilters"))),
      m_hide(std::make_unique<TTextTreeObject>(nullptr, QStringLiteral("Hide Filter Tool"), QStringLiteral("Hide")))
{
}

TFilterMenu::~TFilterMenu()
{
    // The children were made with plain new, so they are deleted here while their parent still
    // exists.
    m_recent->DeleteChildren();
}

void TFilterMenu::ConnectMenuParametersToTree(ITreeView* menuTree)
{
    RunFilterOperation("ConnectMenuParametersToTree", [&] {
        if (!menuTree)
            return;
        menuTree->BeginUpdate();
        // The tree lets go of its nodes before the recent objects behind them are deleted below.
        menuTree->Clear();
        if (!m_filter.GetDataTemplatePanel())
            m_fromSelection->ConnectToTree(menuTree);
        // Without this, every opening of the menu would add the whole recent list again.
        m_recent->DeleteChildren();
        for (const QString& filter : m_filter.GetRecentFilters())
            new TRecentFilterTreeObject(m_recent.get(), filter);
        if (m_recent->GetChildCount() > 0) {
            m_recent->ConnectToTree(menuTree);
            m_recent->SetExpanded(true);
        }
        m_hide->ConnectToTree(menuTree);
        menuTree->EndUpdate();
    });
}

int TFilterMenu::MenuHeight(const ITreeView& menuTree, int rowHeight, int maxHeight)
{
    int height = 0;
    for (PTreeNode node : menuTree.GetNodes()) {
        const TCustomTreeObject* object = GetTreeObject(&menuTree, node);
        const TCustomContainerTreeObject* parent = object ? object->GetParent() : nullptr;
        // A parent that is not connected to this tree has no row here, so its child counts as top
        // level.
        const bool topLevel = !parent || parent->GetTree() != &menuTree;
        if (topLevel || parent->GetExpanded())
            height += rowHeight;
    }
    // With 20 per row, three top-level rows and two children of an expanded entry give 5 * 20 + 6
    // = 106; a maximum of 100 cuts that to 100.
    return std::min(height + 6, maxHeight);
}

int TFilterMenu::ImageIndex(const TCustomTreeObject* item, bool hot) const
{
    if (item == m_fromSelection.get())
        return hot ? kImageMagicHighlight : kImageMagic;
    if (item == m_hide.get())
        return hot ? kImageQuitHighlight : kImageQuit;
    return -1;
}

TFilterMenuChoice TFilterMenu::Choose(TCustomTreeObject* item)
{
    // Stays None on every early return in the lambda, so the menu remains open.
    TFilterMenuChoice choice = TFilterMenuChoice::None;
    RunFilterOperation("FilterMenuTreeMouseDown", [&] {
        if (!item)
            return;
        if (item == m_fromSelection.get()) {
            m_filter.CreateMagicFilter();
            choice = TFilterMenuChoice::HideMenu;
        } else if (item == m_hide.get()) {
            // The collapsed state is already set when the objects are connected again.
            m_filter.SetCollapsed(true);
            m_filter.ConnectTreeObjects();
            choice = TFilterMenuChoice::HideMenu;
        } else if (item->GetParent() == m_recent.get()) {
            // Children are created in list order, so a child's index is also its index in the
            // recent list.
            const int index = m_recent->IndexOfChild(item);
            const QStringList& recent = m_filter.GetRecentFilters();
            if (index < 0 || index >= recent.size() || recent[index].isEmpty())
                return;
            // Copied: applying the filter may change the recent list.
            const QString text = recent[index];
            m_filter.ApplyRecentFilter(text);
            choice = TFilterMenuChoice::HideMenu;
        }
    });
    return choice;
}

} // namespace qy
