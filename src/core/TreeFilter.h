#pragma once
// TTreeFilter: the state and the rules of a tree filter bar, without a window.
//
// A filter bar lies along the top of a tree view of tree objects. It filters
// the tree by a keyword typed by the user, or by a "magic" list: the numbers
// of the objects that were checked when the user asked to filter by the
// selection. Whenever the filter changes, the tree is cleared and every
// registered top-level object connects itself again through
// ConnectFilteredToTree with the active filter text; the matching rule
// belongs to the objects. The bar also counts the objects (total, shown,
// active), keeps the filters used before (newest first, no duplicates that
// differ only in letter case; they live as long as the bar and are not
// stored) and shapes the tree (expand, optimise, zoom).
//
// The window (TTreeFilterTool) owns one TTreeFilter, paints it, turns mouse
// and keys into its operations and lays itself out again after each of them.
// Every operation reports its own failure through the error reporter and
// returns without further effect. Main thread only.

#include "core/TreeObject.h"
#include "core/TreeViewPort.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qy {

class TDataContainerTreeObject;
class TFilterMenu;

enum class TFilterType
{
    Keyword = 0,
    Magic = 1
};

// A category panel of the data-template navigator, as its filter bar sees it.
class IFilterPanel
{
public:
    virtual ~IFilterPanel() = default;
    // True when the panel is the navigator's active panel: only then does its
    // bar show (and apply) its filter.
    virtual bool IsActivePanel() const = 0;
    // Ends the editing of the active panel's bar and makes this panel active.
    virtual void Activate() = 0;
};

// The parts of the bar a mouse can be over.
enum class TFilterBarObject
{
    None = 0,
    Text = 1,
    Divider = 2,
    DropButton = 3,
    Optimise = 5,
    Cancel = 6,
    Caption = 7,
    EmptyBar = 8,
    ShowFilter = 9
};

// What the window does after a press on one of the bar's parts.
enum class TFilterPressAction
{
    None,
    StartEditing, // open the edit box over the text region
    ShowMenu,     // show (or hide) the filter menu
    Relayout      // the panel was activated: lay out and find the mouse object again
};

struct TFilterPress
{
    TFilterPressAction action = TFilterPressAction::None;
    // False when the press is over; true when a drag may follow.
    bool buttonDown = true;
};

using TTreeObjectList = std::vector<TCustomTreeObject*>;

class TTreeFilter
{
public:
    TTreeFilter();
    ~TTreeFilter();
    TTreeFilter(const TTreeFilter&) = delete;
    TTreeFilter& operator=(const TTreeFilter&) = delete;

    // ---- What the bar filters ----------------------------------------------------------
    void SetTree(ITreeView* tree) { m_tree = tree; }
    ITreeView* GetTree() const { return m_tree; }
    void SetDataTemplatePanel(IFilterPanel* panel) { m_panel = panel; }
    IFilterPanel* GetDataTemplatePanel() const { return m_panel; }
    // One folder whose children are the top-level objects (forgets the lists);
    // null is ignored.
    void AddDataContainer(TDataContainerTreeObject* container);
    // One more list of top-level objects (forgets the folder); null is
    // ignored. The list must outlive its registration.
    void AddDataContainer(const TTreeObjectList* list);
    void ClearContainers();
    TDataContainerTreeObject* GetDataContainer() const { return m_container; }
    void SetDataContainer(TDataContainerTreeObject* container) { m_container = container; }

    // ---- The filter --------------------------------------------------------------------
    const QString& GetFilterText() const { return m_filterText; }
    void SetFilterText(const QString& text) { m_filterText = text; }
    TFilterType GetFilterType() const { return m_filterType; }
    void SetFilterType(TFilterType type) { m_filterType = type; }
    const QStringList& GetMagicFilterList() const { return m_magicList; }
    void SetMagicFilterList(const QStringList& list) { m_magicList = list; }
    bool GetCollapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed; }
    bool GetSwitch() const { return m_switch; }

    // True without a panel, else while the panel is the active one: only then
    // are the filter box and its buttons laid out, drawn and hit.
    bool GetCanShowFilterTool() const;
    // False while collapsed or switched off; else whether the magic list (magic)
    // or the text (keyword) is not empty.
    bool GetFilterActive() const;
    // The text handed to the objects: empty unless the tool shows and the
    // filter is active; the keyword, or "^" followed by the magic list's
    // numbers, each ended by CR LF.
    QString GetActiveFilterText() const;
    // Sets the switch, reconnects the tree and fires OnFilterChange.
    void SetFilterActive(bool active);

    // Clears the tree and has every registered object connect itself with the
    // active filter text, counting them afresh. Nothing without a tree.
    void ConnectTreeObjects();
    // Recounts the active objects over every node of the tree.
    void UpdateCheckedCount();
    const TFilterCounts& GetCounts() const { return m_counts; }

    // ---- Editing and pressing ------------------------------------------------------------
    // Switches the keyword filter on and reconnects; the window then opens its editor.
    void EnvokeEditor();
    // The editor's text changed: it filters at once.
    void SetEditedText(const QString& text);
    // The editor closed: the filter goes into the recent list.
    void EndEdit() { SaveInRecentList(); }
    // A press on a part of the bar (see TFilterPress).
    TFilterPress Press(TFilterBarObject object);
    // A double click on the divider hides the filter box: the filter no longer applies.
    void CollapseFilterBox();

    // ---- Recent and magic filters -------------------------------------------------------
    const QStringList& GetRecentFilters() const { return m_recentFilters; }
    // Puts the active filter text at the top of the recent filters unless an
    // entry equal to it (ignoring letter case) is there already.
    void SaveInRecentList();
    // Makes a recent filter the filter again: "^..." restores the magic list,
    // anything else the keyword; then switches the filter on. Empty: nothing.
    void ApplyRecentFilter(const QString& text);
    // The numbers of every checked object of the tree (their
    // GetSelectionFilterNumber, in tree order) become the magic filter; it is
    // switched on and goes into the recent list. Nothing checked leaves the
    // list empty and the filter inactive.
    void CreateMagicFilter();

    // ---- Shaping the tree -------------------------------------------------------------
    // Expands every container that expands with a filter.
    void ExpandTreeNodes();
    // Shows the checked objects and collapses what is not in use (the objects'
    // GetOptimiseAction, in tree order).
    void OptimiseView();
    // Expands every ancestor container of the object.
    static void ExpandParents(TCustomTreeObject* object);
    // Collapses the whole tree and expands the node.
    void ZoomTreeNode(PTreeNode node);

    // ---- Geometry kept by the bar --------------------------------------------------------
    int GetFilterBoxWidth() const { return m_boxWidth; }
    void SetFilterBoxWidth(int width) { m_boxWidth = width; }
    int GetIconIndex() const { return m_iconIndex; }
    void SetIconIndex(int index) { m_iconIndex = index; }

    TFilterMenu& GetMenu() { return *m_menu; }

    // Fired after every change of the filter.
    std::function<void()> OnFilterChange;

private:
    void FireFilterChange();

    ITreeView* m_tree = nullptr;
    IFilterPanel* m_panel = nullptr;
    TDataContainerTreeObject* m_container = nullptr;
    std::vector<const TTreeObjectList*> m_lists;
    QString m_filterText;
    TFilterType m_filterType = TFilterType::Keyword;
    QStringList m_magicList;
    bool m_switch = false;
    bool m_collapsed = true;
    QStringList m_recentFilters;
    TFilterCounts m_counts;
    int m_boxWidth = 200;
    int m_iconIndex = -1;
    std::unique_ptr<TFilterMenu> m_menu;
};

// Runs an operation of the bar; a failure is reported (unit
// "TreeFilterTool", class "TTreeFilterTool", the operation's name as
// function, "There was a serious error in the function ...") and ends it.
void ReportFilterFailure(const char* method);
template <class F> void RunFilterOperation(const char* method, F operation)
{
    try {
        operation();
    } catch (...) {
        ReportFilterFailure(method);
    }
}

// Expands (or collapses) a node: through its container, so the container
// remembers it, or directly in the view for any other object.
void SetNodeExpanded(ITreeView* tree, PTreeNode node, bool expanded);

} // namespace qy
