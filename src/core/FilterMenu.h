#pragma once
// TFilterMenu: the menu a filter bar's drop button opens, as a tree of tree
// objects: "Filter from selection" (not in the bars of the data-template
// navigator), "Recent Filters" with one child per filter used before, and
// "Hide Filter Tool". The bar owns the menu; the window shows its tree in a
// small popup and hands the chosen object back to Choose. Main thread only.

#include "core/CaptionTreeObjects.h"

#include <memory>

namespace qy {

class TTreeFilter;

// One recent filter in the menu: a text node named "Filter" that shows
// the filter as the menu reads it.
class TRecentFilterTreeObject : public TTextTreeObject
{
public:
    TRecentFilterTreeObject(TCustomContainerTreeObject* parent, const QString& filter);
    QString GetColumnText(int column) const override;
};

// The menu text of a recent filter: "User: n selected" for a "^" list of n
// numbers (nothing for none), else Search: "text".
QString RecentFilterCaption(const QString& filter);

// What the window does after a choice.
enum class TFilterMenuChoice
{
    None,     // not an item that does something: the menu stays
    HideMenu  // the choice was carried out: hide the menu
};

class TFilterMenu
{
public:
    explicit TFilterMenu(TTreeFilter& filter);
    ~TFilterMenu();
    TFilterMenu(const TFilterMenu&) = delete;
    TFilterMenu& operator=(const TFilterMenu&) = delete;

    // Clears the menu tree and connects the items afresh, one child of
    // "Recent Filters" per recent filter (expanded when there is one).
    void ConnectMenuParametersToTree(ITreeView* menuTree);
    // The menu's height: the rows shown (top-level ones and children of
    // expanded ones) times the row height, plus 6, at most `maxHeight`.
    static int MenuHeight(const ITreeView& menuTree, int rowHeight, int maxHeight);
    // The image of an item (16 by 16 list), -1 for none.
    int ImageIndex(const TCustomTreeObject* item, bool hot) const;
    // Carries out the choice of an item.
    TFilterMenuChoice Choose(TCustomTreeObject* item);

    TTextTreeObject& FromSelectionItem() { return *m_fromSelection; }
    TCaptionTreeObject& RecentFiltersItem() { return *m_recent; }
    TTextTreeObject& HideItem() { return *m_hide; }

private:
    TTreeFilter& m_filter;
    std::unique_ptr<TTextTreeObject> m_fromSelection;
    std::unique_ptr<TCaptionTreeObject> m_recent;
    std::unique_ptr<TTextTreeObject> m_hide;
};

} // namespace qy
