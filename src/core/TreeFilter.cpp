/*
 * Keeps the state of a tree's filter and rebuilds the tree from it. The objects come from either
 * one container or a series of lists. Operations change the switch, type, text or number list
 * first and then call ConnectTreeObjects, which clears the view and offers it every object with
 * the text from GetActiveFilterText; an empty text means no filtering. Most operations run inside
 * RunFilterOperation under a method name, and several call each other, so these runs nest.
 */
#include "TreeFilter.h"

#include "core/ContainerTreeObject.h"
#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/FilterMenu.h"

#include <QRegularExpression>

namespace qy {

namespace {

// Brackets a change of many nodes in one update of the view.
class TTreeUpdate
{
public:
    // A null tree is accepted and makes both ends do nothing. Otherwise the destructor ends the
    // update on every way out of the scope, early returns and exceptions included.
    explicit TTreeUpdate(ITreeView* tree) : m_tree(tree)
    {
        if (m_tree)
            m_tree->BeginUpdate();
    }
    ~TTreeUpdate()
    {
        if (m_tree)
            m_tree->EndUpdate();
    }
    // A copy would end the same update twice.
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    // Not owned; the tree must outlive this object.
    ITreeView* m_tree;
};

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

void ReportFilterFailure(const char* method)
{
    ReportSeriousError(QStringLiteral("TreeFilterTool"), QStringLiteral("TTreeFilterTool"),
                       QString::fromLatin1(method));
}

void SetNodeExpanded(ITreeView* tree, PTreeNode node, bool expanded)
{
    // A container's node is expanded through the container object; the view is told directly only
    // for other nodes.
    if (auto* container = GetContainerTreeObject(tree, node))
        container->SetExpanded(expanded);
    else if (tree && node)
        tree->SetExpanded(node, expanded);
}

// The menu keeps to this filter by reference, while the filter is still being constructed.
TTreeFilter::TTreeFilter() : m_menu(std::make_unique<TFilterMenu>(*this)) {}

TTreeFilter::~TTreeFilter() = default;

void TTreeFilter::AddDataContainer(TDataContainerTreeObject* container)
{
    if (!container)
        return;
    // Container and lists exclude each other, so setting one drops the other. The tree is not
    // rebuilt until ConnectTreeObjects runs.
    m_lists.clear();
    m_container = container;
}

void TTreeFilter::AddDataContainer(const TTreeObjectList* list)
{
    if (!list)
        return;
    m_container = nullptr;
    // Lists add up in call order. Only the pointer is kept, so a list must stay alive until it is
    // dropped here.
    m_lists.push_back(list);
}

void TTreeFilter::ClearContainers()
{
    m_container = nullptr;
    m_lists.clear();
}

bool TTreeFilter::GetCanShowFilterTool() const
{
    // A filter without a panel can always be shown.
    return !m_panel || m_panel->IsActivePanel();
}

bool TTreeFilter::GetFilterActive() const
{
    // Collapsing or switching off makes the filter inactive but keeps its text and list, so both
    // can come back later.
    if (m_collapsed || !m_switch)
        return false;
    if (m_filterType == TFilterType::Magic)
        return !m_magicList.isEmpty();
    return !m_filterText.isEmpty();
}

QString TTreeFilter::GetActiveFilterText() const
{
    if (!GetCanShowFilterTool() || !GetFilterActive() || m_collapsed)
        return {};
    if (m_filterType == TFilterType::Keyword)
        return m_filterText;
    // The leading "^" marks a number list for ApplyRecentFilter. Numbers 12 and 15 give
    // "^12\r\n15\r\n".
    return QLatin1Char('^') + m_magicList.join(kLineEnd) + kLineEnd;
}

void TTreeFilter::FireFilterChange()
{
    if (OnFilterChange)
        OnFilterChange();
}

void TTreeFilter::SetFilterActive(bool active)
{
    RunFilterOperation("SetFilterActive", [&] {
        // The switch must be set first because the rebuild reads it. The handler runs last and so
        // finds the tree and counts already updated.
        m_switch = active;
        ConnectTreeObjects();
        FireFilterChange();
    });
}

void TTreeFilter::ConnectTreeObjects()
{
    RunFilterOperation("ConnectTreeObjects", [&] {
        if (!m_tree)
            return;
        TTreeUpdate update(m_tree);
        m_tree->Clear();
        const QString filter = GetActiveFilterText();
        // The counts are passed by reference to every object below, so they must start from zero
        // on each rebuild.
        m_counts = {};
        if (m_container) {
            // The container takes precedence over the lists. Its children are held in a local copy
            // of the list during the loop.
            const std::vector<TCustomTreeObject*> children = m_container->GetChildList();
            for (TCustomTreeObject* child : children)
                child->ConnectFilteredToTree(m_tree, filter, m_counts);
        } else {
            for (const TTreeObjectList* list : m_lists)
                for (TCustomTreeObject* object : *list)
                    if (object)
                        object->ConnectFilteredToTree(m_tree, filter, m_counts);
        }
    });
}

void TTreeFilter::UpdateCheckedCount()
{
    RunFilterOperation("UpdateCheckedCount", [&] {
        // Only the active count starts again; the other counts stay as the last rebuild left them.
        // Objects that the filter keeps out of the tree are not visited.
        m_counts.Active = 0;
        if (!m_tree)
            return;
        for (PTreeNode node : m_tree->GetNodes())
            if (TCustomTreeObject* object = GetTreeObject(m_tree, node))
                object->GetActiveCount(m_counts);
    });
}

void TTreeFilter::EnvokeEditor()
{
    RunFilterOperation("EnvokeEditor", [&] {
        // Switches to the keyword filter with whatever text is stored. While that text is empty
        // the filter counts as inactive and the whole tree shows. The change handler is not called
        // here.
        m_switch = true;
        m_filterType = TFilterType::Keyword;
        ConnectTreeObjects();
    });
}

void TTreeFilter::SetEditedText(const QString& text)
{
    RunFilterOperation("FilterEditChange", [&] {
        // The text takes effect only with the keyword type switched on, which EnvokeEditor
        // arranges before editing starts.
        m_filterText = text;
        ConnectTreeObjects();
        FireFilterChange();
    });
}

void TTreeFilter::CollapseFilterBox()
{
    RunFilterOperation("WMLButtonDblClick", [&] {
        // Switch, type and text stay as they are, so pressing ShowFilter brings the same filter
        // back.
        m_collapsed = true;
        ConnectTreeObjects();
    });
}

TFilterPress TTreeFilter::Press(TFilterBarObject object)
{
    TFilterPress press;
    RunFilterOperation("WMLButtonDown", [&] {
        const bool panelPart = object == TFilterBarObject::Caption || object == TFilterBarObject::EmptyBar;
        // While another panel is active, only the caption and the empty bar respond, by activating
        // this one; other parts return the default press.
        if (!GetCanShowFilterTool()) {
            if (panelPart && m_panel) {
                m_panel->Activate();
                press = {TFilterPressAction::Relayout, false};
            }
            return;
        }
        switch (object) {
        case TFilterBarObject::ShowFilter:
            m_collapsed = false;
            // With no keyword to restore, the box opens straight into editing. Otherwise the kept
            // filter is applied again.
            if (m_filterType == TFilterType::Keyword && m_filterText.isEmpty()) {
                EnvokeEditor();
                press = {TFilterPressAction::StartEditing, false};
            } else {
                ConnectTreeObjects();
                press = {TFilterPressAction::Relayout, false};
            }
            break;
        case TFilterBarObject::Text:
            // A press on an active filter opens the editor, also for a number list, which
            // EnvokeEditor replaces by the keyword type. A press on an inactive one first switches
            // it on, and editing starts only if nothing was stored. With "depth" stored but off,
            // the first press filters by it and the second edits it.
            if (GetFilterActive()) {
                EnvokeEditor();
                press = {TFilterPressAction::StartEditing, false};
                break;
            }
            SetFilterActive(true);
            if ((m_filterType == TFilterType::Keyword && m_filterText.isEmpty())
                || (m_filterType == TFilterType::Magic && m_magicList.isEmpty())) {
                EnvokeEditor();
                press = {TFilterPressAction::StartEditing, false};
            }
            break;
        case TFilterBarObject::DropButton:
            // The one case that reports the button as held down.
            press = {TFilterPressAction::ShowMenu, true};
            break;
        case TFilterBarObject::Cancel:
            SetFilterActive(false);
            press.buttonDown = false;
            break;
        case TFilterBarObject::Optimise:
            OptimiseView();
            press.buttonDown = false;
            break;
        case TFilterBarObject::Caption:
        case TFilterBarObject::EmptyBar:
            if (m_panel) {
                m_panel->Activate();
                press = {TFilterPressAction::Relayout, false};
            }
            break;
        default:
            break;
        }
    });
    return press;
}

void TTreeFilter::SaveInRecentList()
{
    RunFilterOperation("SaveInRecentList", [&] {
        const QString active = GetActiveFilterText();
        if (active.isEmpty())
            return;
        // A filter already in the list, ignoring case, keeps its place; a new one goes to the
        // front.
        for (const QString& recent : m_recentFilters)
            if (recent.compare(active, Qt::CaseInsensitive) == 0)
                return;
        m_recentFilters.prepend(active);
    });
}

void TTreeFilter::ApplyRecentFilter(const QString& text)
{
    RunFilterOperation("FilterMenuTreeMouseDown", [&] {
        if (text.isEmpty())
            return;
        // Undoes the format of GetActiveFilterText: "^12\r\n15\r\n" splits into "12", "15" and an
        // empty last line, which is removed. The pair "\r\n" comes first in the pattern so that it
        // counts as one break.
        if (text.startsWith(QLatin1Char('^'))) {
            // The lines of the list; a final line end adds no line.
            QStringList lines = text.mid(1).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            m_magicList = lines;
            m_filterType = TFilterType::Magic;
        } else {
            m_filterText = text;
            m_filterType = TFilterType::Keyword;
        }
        // Type and content must be in place by now, since this call rebuilds the tree from them.
        SetFilterActive(true);
    });
}

void TTreeFilter::CreateMagicFilter()
{
    RunFilterOperation("CreateMagicFilter", [&] {
        {
            // ConnectTreeObjects opens its own update inside this one, so the view has to accept
            // nested pairs.
            TTreeUpdate update(m_tree);
            m_filterType = TFilterType::Magic;
            // With the switch off the filter text is empty, whatever the old list holds.
            m_switch = false;
            // Everything connected, so that every checked object is found.
            ConnectTreeObjects();
            m_magicList.clear();
            if (m_tree)
                for (PTreeNode node : m_tree->GetNodes())
                    if (TCustomTreeObject* object = GetTreeObject(m_tree, node))
                        if (const auto number = object->GetSelectionFilterNumber())
                            m_magicList.append(QString::number(*number));
            SetFilterActive(true);
            ConnectTreeObjects();
        }
        // Must follow the switching on, because an inactive filter has no text to save.
        SaveInRecentList();
    });
}

void TTreeFilter::ExpandTreeNodes()
{
    RunFilterOperation("ExpandTreeNodes", [&] {
        if (!m_tree)
            return;
        TTreeUpdate update(m_tree);
        for (PTreeNode node : m_tree->GetNodes()) {
            auto* container = GetContainerTreeObject(m_tree, node);
            // Only opens containers that ask for it; nothing is collapsed.
            if (container && container->GetExpandWithFilter())
                container->SetExpanded(true);
        }
    });
}

void TTreeFilter::OptimiseView()
{
    RunFilterOperation("OptimiseView", [&] {
        if (!m_tree)
            return;
        TTreeUpdate update(m_tree);
        // In tree order, so a folder collapsed first opens again for a
        // checked object inside it.
        for (PTreeNode node : m_tree->GetNodes()) {
            TCustomTreeObject* object = GetTreeObject(m_tree, node);
            if (!object)
                continue;
            switch (object->GetOptimiseAction()) {
            case TOptimiseAction::ExpandParents:
                // Makes the object visible without expanding the object itself.
                ExpandParents(object);
                break;
            case TOptimiseAction::Expand:
                SetNodeExpanded(m_tree, node, true);
                break;
            case TOptimiseAction::Collapse:
                SetNodeExpanded(m_tree, node, false);
                break;
            case TOptimiseAction::Leave:
                break;
            }
        }
    });
}

void TTreeFilter::ExpandParents(TCustomTreeObject* object)
{
    RunFilterOperation("ExpandParents", [&] {
        // Starts at the parent and climbs to the root, so the object's own state is untouched;
        // null does nothing.
        for (TCustomContainerTreeObject* parent = object ? object->GetParent() : nullptr; parent;
             parent = parent->GetParent())
            parent->SetExpanded(true);
    });
}

void TTreeFilter::ZoomTreeNode(PTreeNode node)
{
    RunFilterOperation("ZoomTreeNode", [&] {
        if (!m_tree)
            return;
        TTreeUpdate update(m_tree);
        // Everything is collapsed before the chosen node is opened; in the reverse order this loop
        // would close it again.
        for (PTreeNode n : m_tree->GetNodes())
            SetNodeExpanded(m_tree, n, false);
        SetNodeExpanded(m_tree, node, true);
    });
}

} // namespace qy
