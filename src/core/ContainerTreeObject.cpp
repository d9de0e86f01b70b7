/*
 * Keeps child nodes in two lists: m_children holds the order, m_ownedChildren holds those this
 * container must delete, and a flag on the child mirrors the second. AddChild and Own put a child
 * in, ForgetChild drops it from both lists, and TakeChild hands an owned one back. The tree-view,
 * check, filter and XML operations work by passing down the child list. Loops that run handlers or
 * delete children walk a copy, and m_removals lets FireChange notice that something left the list
 * meanwhile.
 */
#include "ContainerTreeObject.h"

#include "core/Notifier.h"

#include <algorithm>

namespace qy {

TCustomContainerTreeObject* GetContainerTreeObject(const ITreeView* tree, PTreeNode node)
{
    return dynamic_cast<TCustomContainerTreeObject*>(GetTreeObject(tree, node));
}

void MoveChildTo(TCustomTreeObject& child, TCustomContainerTreeObject& target)
{
    if (TCustomContainerTreeObject* parent = child.GetParent()) {
        // TakeChild succeeds only for an owned child, whose ownership then moves to the target. An
        // unowned child is just relinked, and whoever owned it still does.
        if (std::unique_ptr<TCustomTreeObject> owned = parent->TakeChild(&child)) {
            target.AddChild(std::move(owned));
            return;
        }
        parent->RemoveChild(&child);
    }
    target.AddChild(&child);
}

TCustomContainerTreeObject::TCustomContainerTreeObject(TCustomContainerTreeObject* parent,
                                                       const QString& name, const QString& key)
    : TCustomFormatTreeObject(parent, name, key)
{
}

TCustomContainerTreeObject::TCustomContainerTreeObject(TCustomContainerTreeObject* parent,
                                                       TCustomToolbox* descriptor)
    : TCustomFormatTreeObject(parent, descriptor)
{
}

TCustomContainerTreeObject::~TCustomContainerTreeObject()
{
    // Owned children go the last handed over first; each leaves the list.
    while (!m_ownedChildren.empty()) {
        std::unique_ptr<TCustomTreeObject> child = std::move(m_ownedChildren.back());
        m_ownedChildren.pop_back();
        // The flag is cleared and the list entry gone before the delete, so ForgetChild, reached
        // from the child's destructor, finds no owner to release.
        child->m_ownedByContainer = false;
        child.reset();
    }
    // Unowned children live on, so their parent pointer must not keep pointing here. One that
    // meanwhile has another parent keeps it.
    for (TCustomTreeObject* child : m_children)
        if (child && child->m_parent == this)
            child->m_parent = nullptr;
    m_children.clear();
}

void TCustomContainerTreeObject::AddChild(TCustomTreeObject* child)
{
    if (!child)
        return;
    // There is no test for a duplicate: the caller must know that the child is not in the list
    // yet, because the index lookups and removal expect one entry. Ownership does not change here.
    m_children.push_back(child);
    child->SetIndex(static_cast<int>(m_children.size()) - 1);
    child->SetParent(this);
}

void TCustomContainerTreeObject::Own(std::unique_ptr<TCustomTreeObject> child)
{
    if (!child)
        return;
    // A child handed over twice stays owned once: the second holder lets it go.
    if (OwnsLiveChild(child.get())) {
        (void)child.release();
        return;
    }
    TCustomTreeObject* raw = child.get();
    // A child already listed here keeps its place and just gains an owner; one under another
    // parent leaves that parent's list before it is added at the end.
    if (IndexOfLiveChild(raw) < 0) {
        if (TCustomContainerTreeObject* former = raw->GetParent(); former && former != this)
            former->RemoveChild(raw);
        AddChild(raw);
    }
    raw->m_ownedByContainer = true;
    m_ownedChildren.push_back(std::move(child));
}

bool TCustomContainerTreeObject::OwnsChild(const TCustomTreeObject* child) const
{
    return child && std::any_of(m_ownedChildren.rbegin(), m_ownedChildren.rend(),
                                [child](const auto& owned) { return owned.get() == child; });
}

// The flag says that some container owns the child, the search that it is this one. Reading the
// flag needs a live object, whereas OwnsChild compares addresses alone; it also spares the search
// for unowned children.
bool TCustomContainerTreeObject::OwnsLiveChild(const TCustomTreeObject* child) const
{
    return child && child->m_ownedByContainer && OwnsChild(child);
}

std::unique_ptr<TCustomTreeObject> TCustomContainerTreeObject::ReleaseOwned(const TCustomTreeObject* child)
{
    if (!child || !child->m_ownedByContainer)
        return nullptr;
    const auto it = std::find_if(m_ownedChildren.rbegin(), m_ownedChildren.rend(),
                                 [child](const auto& owned) { return owned.get() == child; });
    if (it == m_ownedChildren.rend())
        return nullptr;
    std::unique_ptr<TCustomTreeObject> released = std::move(*it);
    // A reverse iterator's base() lies one past its element, hence the step. In {A, B, C} with B
    // found, next(it) refers to A and its base() points at B.
    m_ownedChildren.erase(std::next(it).base());
    released->m_ownedByContainer = false;
    return released;
}

std::unique_ptr<TCustomTreeObject> TCustomContainerTreeObject::TakeChild(TCustomTreeObject* child)
{
    // Ownership goes first, as RemoveChild refuses a child that is still owned here. An unowned
    // child gives null and stays in the list.
    std::unique_ptr<TCustomTreeObject> taken = ReleaseOwned(child);
    if (!taken)
        return nullptr;
    RemoveChild(child);
    return taken;
}

TCustomTreeObject* TCustomContainerTreeObject::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

int TCustomContainerTreeObject::IndexOfChild(const TCustomTreeObject* child) const
{
    // Works on the address alone, so FireChange can ask about a child that may already be deleted;
    // IndexOfLiveChild reads the child and cannot be used there.
    if (child && !m_children.empty() && m_children.back() == child)
        return GetChildCount() - 1;
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

int TCustomContainerTreeObject::IndexOfLiveChild(const TCustomTreeObject* child) const
{
    // Where a child usually is, tried before the search: last (one just
    // made with the container as its parent), or at its own index, so that
    // filling a container of n children takes n steps, not n squared. A child
    // is in the list once.
    if (child && child->m_parent == this && !m_children.empty()) {
        if (m_children.back() == child)
            return GetChildCount() - 1;
        if (child->m_index >= 0 && child->m_index < GetChildCount() &&
            m_children[static_cast<std::size_t>(child->m_index)] == child)
            return child->m_index;
    }
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

void TCustomContainerTreeObject::RemoveChild(TCustomTreeObject* child)
{
    // Owned children are refused, since unlinking one would leave it owned but out of the list;
    // TakeChild is the way for those.
    if (!child || OwnsLiveChild(child) || IndexOfLiveChild(child) < 0)
        return;
    ForgetChild(child);
    child->SetParent(nullptr);
}

void TCustomContainerTreeObject::Reindex()
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i])
            m_children[i]->SetIndex(static_cast<int>(i));
}

void TCustomContainerTreeObject::ForgetChild(TCustomTreeObject* child)
{
    // A child destroyed by another hand than the container's leaves its
    // ownership; the container must not delete it again.
    (void)ReleaseOwned(child).release();
    // Searched from the end and renumbered from the gap on: a container
    // deletes its children last first, so that emptying one of n children
    // takes n steps, not n squared.
    const auto it = std::find(m_children.rbegin(), m_children.rend(), child);
    if (it == m_children.rend())
        return;
    // Counted so that a FireChange in progress stops trusting its copy of the list.
    ++m_removals;
    // From {A, B, C, D} without B, erase returns the place of C: C gets index 1 and D gets 2,
    // while A needs no change.
    const auto at = m_children.erase(std::next(it).base());
    for (auto i = at; i != m_children.end(); ++i)
        if (*i)
            (*i)->SetIndex(static_cast<int>(i - m_children.begin()));
}

void TCustomContainerTreeObject::MoveChild(TCustomTreeObject* child, int newIndex)
{
    const int current = IndexOfChild(child);
    if (current < 0)
        return;
    const int count = GetChildCount();
    // newIndex is the position after the move, and the count itself means the end: with four
    // children both 3 and 4 give target 3. The current index, or a value outside 0 to 4, changes
    // nothing.
    int target;
    if (newIndex >= 0 && newIndex < count && newIndex != current)
        target = newIndex;
    else if (newIndex == count)
        target = count - 1;
    else
        return;
    if (target != current) {
        // Erasing first makes target the final position: in {A, B, C, D} moving A to 2 leaves {B,
        // C, D} and then gives {B, C, A, D}.
        m_children.erase(m_children.begin() + current);
        m_children.insert(m_children.begin() + target, child);
    }
    // The node follows the list order.
    if (child->IsConnected()) {
        ITreeView* tree = child->GetTree();
        TCustomTreeObject* next = GetChild(target + 1);
        TCustomTreeObject* previous = GetChild(target - 1);
        if (next && next->IsConnected() && next->GetTree() == tree)
            tree->MoveTo(child->GetNode(), next->GetNode(), TAttachMode::Before);
        else if (!next && previous && previous->IsConnected() && previous->GetTree() == tree)
            tree->MoveTo(child->GetNode(), previous->GetNode(), TAttachMode::After);
    }
    Reindex();
}

void TCustomContainerTreeObject::DeleteChildren()
{
    // Owned or not, each listed child is deleted. A copy is walked because the destructors shorten
    // m_children.
    const std::vector<TCustomTreeObject*> children = m_children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        delete *it; // the child leaves the list itself
    ++m_removals;
    m_children.clear();
}

void TCustomContainerTreeObject::SetShowChildren(bool show)
{
    m_showChildren = show;
    ForEachChild<TCustomFormatTreeObject>([show](TCustomFormatTreeObject* c) { c->SetNodeVisible(show); });
}

// Just this node takes the given state. Each child has its own current state set again;
// ApplyCheckStateToChildren is what pushes a state down.
void TCustomContainerTreeObject::SetCheckStateRecursive(int state)
{
    SetCheckState(state);
    ForEachChild<TCustomFormatTreeObject>(
        [](TCustomFormatTreeObject* c) { c->SetCheckState(c->GetCheckState()); });
}

void TCustomContainerTreeObject::ToggleCheckState()
{
    // A partly ticked node becomes ticked. Without a view the own state stays as it is, but it is
    // still passed to the children.
    if (IsConnected())
        SetCheckState(GetCheckState() == kCheckStateChecked ? kCheckStateUnchecked : kCheckStateChecked);
    ApplyCheckStateToChildren();
}

void TCustomContainerTreeObject::ApplyCheckStateToChildren()
{
    const int state = GetCheckState();
    const std::vector<TCustomTreeObject*> children = m_children;
    for (TCustomTreeObject* c : children) {
        if (!c)
            continue;
        // A nested container takes the state before its own call, because that call passes on the
        // container's own state.
        c->SetCheckState(state);
        if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(c))
            container->ApplyCheckStateToChildren();
    }
}

void TCustomContainerTreeObject::AddContainerNode(ITreeView* tree)
{
    m_tree = tree;
    AddOwnNode(tree, ParentNode());
}

void TCustomContainerTreeObject::ConnectToTree(ITreeView* tree)
{
    if (!m_connectable)
        return;
    // The own node must exist before the children attach beneath it, and the expanded state is put
    // back when there are children to show.
    AddContainerNode(tree);
    ForEachChild<TCustomTreeObject>([tree](TCustomTreeObject* c) { c->ConnectToTree(tree); });
    RestoreExpanded();
}

void TCustomContainerTreeObject::ConnectFilteredToTree(ITreeView* tree, const QString& filter,
                                                       TFilterCounts& counts)
{
    if (!CanConnectFilteredToTree(filter))
        return;
    // The node's own text is not tested here: it appears as the path to a matching descendant.
    // With no match the branch stays out of the view and is counted instead; a node stopped by the
    // check above is neither shown nor counted.
    if (AcceptsFilter(filter)) {
        AddContainerNode(tree);
        ForEachChild<TCustomTreeObject>(
            [&](TCustomTreeObject* c) { c->ConnectFilteredToTree(tree, filter, counts); });
        RestoreExpanded();
    } else {
        GetObjectCount(counts);
    }
}

void TCustomContainerTreeObject::ConnectAllToTree(ITreeView* tree)
{
    if (!m_connectable)
        return;
    AddContainerNode(tree);
    ForEachChild<TCustomTreeObject>([tree](TCustomTreeObject* c) { c->ConnectAllToTree(tree); });
    RestoreExpanded();
}

void TCustomContainerTreeObject::DisconnectFromTree()
{
    ClearTreeLinks();
    ForEachChild<TCustomTreeObject>([](TCustomTreeObject* c) { c->DisconnectFromTree(); });
}

void TCustomContainerTreeObject::GetObjectCount(TFilterCounts& counts)
{
    ForEachChild<TCustomTreeObject>([&counts](TCustomTreeObject* c) { c->GetObjectCount(counts); });
}

void TCustomContainerTreeObject::GetSummaryText(QStringList& lines) const
{
    lines.append(SummaryLine());
    for (TCustomTreeObject* c : m_children)
        if (c)
            c->GetSummaryText(lines);
}

void TCustomContainerTreeObject::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TCustomContainerTreeObject*>(source);
    if (!other)
        return;
    // Children are paired by position, so both sides need the same layout. With three here and two
    // in the source, the third keeps its values.
    for (int i = 0; i < GetChildCount(); ++i) {
        TCustomTreeObject* mine = GetChild(i);
        TCustomTreeObject* theirs = other->GetChild(i);
        if (mine && theirs)
            mine->Assign(theirs);
    }
}

void TCustomContainerTreeObject::SetEnabled(bool enabled)
{
    TCustomFormatTreeObject::SetEnabled(enabled);
    ForEachChild<TCustomFormatTreeObject>([enabled](TCustomFormatTreeObject* c) { c->SetEnabled(enabled); });
}

void TCustomContainerTreeObject::FireChange()
{
    // The own handler runs before the copy is taken, so children it adds or removes are already
    // accounted for.
    if (m_onChange)
        m_onChange(this);
    const std::vector<TCustomTreeObject*> children = m_children;
    // While the counter stands still the list search is skipped. Once it moves, a child must be
    // found in the list before the cast below, which could otherwise read a deleted object.
    const std::uint64_t removals = m_removals;
    for (TCustomTreeObject* c : children) {
        if (!c) {
            ShowWarning(QStringLiteral("childobject not defined."));
            continue;
        }
        // A handler may have removed later children (a simulation drops an
        // unlinked option when its neighbour changes): those are skipped.
        if (m_removals != removals && IndexOfChild(c) < 0)
            continue;
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(c))
            f->FireChange();
    }
}

void TCustomContainerTreeObject::AddExportLines(QStringList& lines) const
{
    lines.append(GetExportText());
    ForEachChild<TCustomFormatTreeObject>([&lines](TCustomFormatTreeObject* c) { c->AddExportLines(lines); });
}

void TCustomContainerTreeObject::ReadCheckedAttribute(const pugi::xml_node& element)
{
    // An absent attribute means no check box. Just the exact text "true" ticks; "True" or "1"
    // clears.
    const QString checked = ReadXMLAttribute(element, "Checked");
    if (checked.isEmpty()) {
        SetCheckType(kCheckTypeNone);
    } else {
        SetCheckType(kCheckTypeCheckBox);
        SetCheckState(checked == QLatin1String("true") ? kCheckStateChecked : kCheckStateUnchecked);
    }
}

void TCustomContainerTreeObject::WriteChildren(pugi::xml_document& document, pugi::xml_node element)
{
    ForEachChild<TCustomFormatTreeObject>(
        [&](TCustomFormatTreeObject* c) { c->WriteToXML(document, element); });
}

void TCustomContainerTreeObject::ExtractChildren(pugi::xml_document& document, pugi::xml_node element)
{
    ForEachChild<TCustomFormatTreeObject>(
        [&](TCustomFormatTreeObject* c) { c->ExtractFromXML(document, element); });
}

pugi::xml_node TCustomContainerTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // A missing element leaves this node and its children with the values they had.
    const pugi::xml_node element = LookupNodeElement(parent, GetElementName());
    if (!element)
        return {};
    // Mirrors WriteToXML: a childless node keeps its value as element text, one with children in
    // the "text" attribute.
    SetColumnText(1, IsTextElement(element) ? ElementText(element)
                                            : ReadXMLAttribute(element, "text"));
    ReadCheckedAttribute(element);
    ReadStamps(element);
    ExtractChildren(document, element);
    return element;
}

void TCustomContainerTreeObject::SetFontColours(TColor captionColour, TColor valueColour)
{
    TCustomFormatTreeObject::SetFontColours(captionColour, valueColour);
    ForEachChild<TCustomContainerTreeObject>(
        [=](TCustomContainerTreeObject* c) { c->SetFontColours(captionColour, valueColour); });
}

void TCustomContainerTreeObject::ApplyImageIndex(int imageIndex)
{
    TCustomFormatTreeObject::ApplyImageIndex(imageIndex);
    ForEachChild<TCustomContainerTreeObject>(
        [=](TCustomContainerTreeObject* c) { c->ApplyImageIndex(imageIndex); });
}

void TCustomContainerTreeObject::SetChangeHandler(const TNodeHandler& handler)
{
    TCustomFormatTreeObject::SetChangeHandler(handler);
    ForEachChild<TCustomFormatTreeObject>([&](TCustomFormatTreeObject* c) { c->SetChangeHandler(handler); });
}

void TCustomContainerTreeObject::UpdateVisibility()
{
    TCustomFormatTreeObject::UpdateVisibility();
    if (m_showChildren)
        ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->UpdateVisibility(); });
}

void TCustomContainerTreeObject::ResetToDefault()
{
    ForEachChild<TCustomContainerTreeObject>([](TCustomContainerTreeObject* c) { c->ResetToDefault(); });
}

bool TCustomContainerTreeObject::ExecuteOpenAction(int, int, const THitInfo&)
{
    return false;
}

pugi::xml_node TCustomContainerTreeObject::AddOwnElement(pugi::xml_document& document, pugi::xml_node parent)
{
    // An unstored node passes only when it does not save itself but has children that may need an
    // element. Null here also makes WriteToXML skip the children, so a stored child under a parent
    // stopped here is not written.
    if (!GetStored() && !(!m_savesOwnElement && GetChildCount() > 0))
        return {};
    if (m_key.isEmpty())
        return {};
    return AddElement(document, parent, GetElementName());
}

pugi::xml_node TCustomContainerTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = AddOwnElement(document, parent);
    if (!element)
        return {};
    // An element made just for the children carries no text or check state. A partly ticked box is
    // saved as "false".
    if (GetStored()) {
        if (GetChildCount() > 0)
            WriteXMLAttribute(element, QStringLiteral("text"), GetColumnText(1));
        else
            SetElementText(element, GetColumnText(1));
        if (GetCheckType() != kCheckTypeNone)
            WriteXMLAttribute(element, QStringLiteral("Checked"),
                              GetCheckState() == kCheckStateChecked ? QStringLiteral("true")
                                                                    : QStringLiteral("false"));
    }
    WriteStamps(element);
    WriteChildren(document, element);
    return element;
}

void TCustomContainerTreeObject::MakeValueDefault()
{
    ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->MakeValueDefault(); });
}

void TCustomContainerTreeObject::ClearStored()
{
    SetStored(false);
    ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->ClearStored(); });
}

TCustomFormatTreeObject* TCustomContainerTreeObject::FindByKey(const QString& key)
{
    // Depth first, this node before its children, so with duplicate keys the first in that order
    // wins.
    if (TCustomFormatTreeObject* self = TCustomFormatTreeObject::FindByKey(key))
        return self;
    for (TCustomTreeObject* c : m_children)
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(c))
            if (TCustomFormatTreeObject* found = f->FindByKey(key))
                return found;
    return nullptr;
}

void TCustomContainerTreeObject::SetExpanded(bool expanded)
{
    if (IsConnected() && m_tree->GetExpanded(m_node) != expanded)
        m_tree->SetExpanded(m_node, expanded);
    // Kept even while connected, because GetExpanded falls back to it once the view is gone.
    m_expanded = expanded;
}

bool TCustomContainerTreeObject::GetExpanded() const
{
    if (IsConnected())
        return m_tree->GetExpanded(m_node);
    return m_expanded;
}

bool TCustomContainerTreeObject::AcceptsFilter(const QString& filter) const
{
    for (TCustomTreeObject* c : m_children) {
        if (!c)
            continue;
        // Nested containers are judged by their contents, other children by their own test, so a
        // container with no children never accepts.
        if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(c)) {
            if (container->AcceptsFilter(filter))
                return true;
        } else if (c->CanConnectFilteredToTree(filter)) {
            return true;
        }
    }
    return false;
}

pugi::xml_node TCustomContainerTreeObject::ReadProjectEntry(pugi::xml_document& document,
                                                            pugi::xml_node element, bool /*load*/)
{
    return ExtractFromXML(document, element);
}

TOptimiseAction TCustomContainerTreeObject::GetOptimiseAction() const
{
    return m_expandWithFilter ? TOptimiseAction::Collapse : TOptimiseAction::Leave;
}

} // namespace qy
