#pragma once
// TCustomContainerTreeObject: the tree object that has children.
//
// It keeps the ordered list of its children, connects them to a view with
// itself, remembers its expanded state, can hide its children, forwards most
// operations to its children, and writes its own element with the children's
// elements inside.
//
// Ownership: a child handed over with AddChild(std::unique_ptr) belongs to
// the container, which deletes it when it is destroyed (the last handed over
// first) and hands it back with TakeChild; members that name such a child
// are plain pointers into the list. A child added by plain pointer belongs
// to whoever created it: when the container is destroyed it only clears
// that child's parent link. A child that is destroyed leaves its parent's
// list (and its ownership). DeleteChildren deletes every child.

#include "core/FormatTreeObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qy {

class TCustomContainerTreeObject : public TCustomFormatTreeObject
{
public:
    TCustomContainerTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key);
    TCustomContainerTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    ~TCustomContainerTreeObject() override;

    // ---- List operations -------------------------------------------------------------
    // Appends the child; sets its index and parent. The container does not own it.
    void AddChild(TCustomTreeObject* child);
    // Takes ownership of the child and returns it. A child already in the
    // list (a formatted child made with this container as its parent adds
    // itself) keeps its place; any other is appended, leaving its parent.
    template <class T> T* AddChild(std::unique_ptr<T> child)
    {
        T* raw = child.get();
        Own(std::unique_ptr<TCustomTreeObject>(std::move(child)));
        return raw;
    }
    // Hands back an owned child, taken out of the list (the children that
    // stay are renumbered, its parent link is cleared); null when the
    // container does not own it. Moving a node to another container is
    // TakeChild here and AddChild there.
    std::unique_ptr<TCustomTreeObject> TakeChild(TCustomTreeObject* child);
    // Whether the container owns `child`, and where it is in the list (-1:
    // not there). Both compare the pointer only, so they may be asked about
    // an object that has been deleted.
    bool OwnsChild(const TCustomTreeObject* child) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Null for a negative index or one past the end.
    TCustomTreeObject* GetChild(int index) const;
    const std::vector<TCustomTreeObject*>& GetChildList() const { return m_children; }
    int IndexOfChild(const TCustomTreeObject* child) const;
    // Moves a child to a new position: an index below the count moves it
    // there, the count moves it last, anything else changes nothing.
    void MoveChild(TCustomTreeObject* child, int newIndex);
    // Takes a child the container does not own out of the list without
    // deleting it (the children that stay are renumbered); its parent link is
    // cleared. An owned child is taken with TakeChild and is left alone here.
    void RemoveChild(TCustomTreeObject* child);
    // Deletes every child, last first, and empties the list.
    void DeleteChildren();
    void SetShowChildren(bool show);
    bool GetShowChildren() const { return m_showChildren; }
    void RestoreExpanded() { SetExpanded(m_expanded); }
    void SetExpandWithFilter(bool expand) { m_expandWithFilter = expand; }
    bool GetExpandWithFilter() const { return m_expandWithFilter; }

    // ---- Check states over children ---------------------------------------------------
    void SetCheckStateRecursive(int state);
    void ToggleCheckState();
    void ApplyCheckStateToChildren();

    // ---- Overrides --------------------------------------------------------------------
    void ConnectToTree(ITreeView* tree) override;
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    void ConnectAllToTree(ITreeView* tree) override;
    void DisconnectFromTree() override;
    void GetObjectCount(TFilterCounts& counts) override;
    void GetSummaryText(QStringList& lines) const override;
    void Assign(TCustomTreeObject* source) override;
    void SetEnabled(bool enabled) override;
    void FireChange() override;
    void AddExportLines(QStringList& lines) const override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void SetFontColours(TColor captionColour, TColor valueColour) override;
    void ApplyImageIndex(int imageIndex) override;
    void SetChangeHandler(const TNodeHandler& handler) override;
    void UpdateVisibility() override;
    void ResetToDefault() override;
    bool ExecuteOpenAction(int x, int y, const THitInfo& hit) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void MakeValueDefault() override;
    void ClearStored() override;
    TCustomFormatTreeObject* FindByKey(const QString& key) override;
    // A container that expands with a filter collapses when a view is optimised.
    TOptimiseAction GetOptimiseAction() const override;

    // ---- Operations of this layer -----------------------------------------------------
    virtual void SetExpanded(bool expanded);
    virtual bool GetExpanded() const;
    virtual bool AcceptsFilter(const QString& filter) const;
    // Reads the object's entry of a project file; `load` asks objects that
    // have files of their own to load them (plain containers ignore it).
    virtual pugi::xml_node ReadProjectEntry(pugi::xml_document& document, pugi::xml_node element, bool load);

protected:
    // Adds the container's node (at the root when there is no parent or the
    // parent is shown in another view) and applies check type and state.
    void AddContainerNode(ITreeView* tree);
    // Reads "Checked" of an element as the formatted layer does.
    void ReadCheckedAttribute(const pugi::xml_node& element);
    // Adds the container's own element under `parent`; a null node when it
    // writes none (nothing stored and no children to carry, or no key).
    pugi::xml_node AddOwnElement(pugi::xml_document& document, pugi::xml_node parent);
    // Each formatted child writes / reads its element under `element`.
    void WriteChildren(pugi::xml_document& document, pugi::xml_node element);
    void ExtractChildren(pugi::xml_document& document, pugi::xml_node element);
    // Calls `f` for every child of kind T.
    template <class T, class F> void ForEachChild(F f) const
    {
        const std::vector<TCustomTreeObject*> children = m_children;
        for (TCustomTreeObject* c : children)
            if (T* t = dynamic_cast<T*>(c))
                f(t);
    }

private:
    friend class TCustomTreeObject;
    // A child being destroyed leaves the list and, when owned, its ownership.
    void ForgetChild(TCustomTreeObject* child);
    void Own(std::unique_ptr<TCustomTreeObject> child);
    // The owned child's entry taken out of the owned list (empty when not owned).
    std::unique_ptr<TCustomTreeObject> ReleaseOwned(const TCustomTreeObject* child);
    // OwnsChild and IndexOfChild for a child known to be alive: they read
    // the child's own marks first, so that filling a container of n children
    // takes n steps, not n squared.
    bool OwnsLiveChild(const TCustomTreeObject* child) const;
    int IndexOfLiveChild(const TCustomTreeObject* child) const;
    void Reindex();

    bool m_showChildren = true;
    bool m_expanded = false;
    std::vector<TCustomTreeObject*> m_children;
    // The children the container owns, in the order they were handed over.
    std::vector<std::unique_ptr<TCustomTreeObject>> m_ownedChildren;
    // Children that have left the list, counted: a change handler that
    // removes none leaves the children still to be visited as they were.
    std::uint64_t m_removals = 0;
    bool m_expandWithFilter = true;
};

// The node's object when it is a container, else null.
TCustomContainerTreeObject* GetContainerTreeObject(const ITreeView* tree, PTreeNode node);

// Moves `child` to the end of `target`'s children with its ownership: a child
// its parent owned becomes the target's; one added by plain pointer still
// belongs to whoever created it.
void MoveChildTo(TCustomTreeObject& child, TCustomContainerTreeObject& target);

} // namespace qy
