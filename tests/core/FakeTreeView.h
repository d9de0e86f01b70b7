/*
 * Stands in for a real tree control so that tree objects can be tested without a window. Nodes
 * hang under a hidden root that is never handed out by the node lists, and the view alone creates
 * and frees them. Freeing a node notifies the tree-object side through TreeNodeFreed. Counters
 * record what the view was asked to do, and the answers of dialogs are supplied by the test as
 * functions.
 */
#pragma once
// A headless tree view for tests: nodes in memory, with the node-freeing
// notification of the tree-view port.

#include "core/TreeObject.h"
#include "core/TreeViewPort.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qy {

// Links are plain pointers and own nothing: deleting a node does not delete its children, which is
// left to the view's Free.
struct TTreeNode
{
    TTreeNode* parent = nullptr;
    std::vector<TTreeNode*> children;
    TCustomTreeObject* data = nullptr;
    int checkType = 0;
    int checkState = 0;
    bool visible = true;
    bool disabled = false;
    bool expanded = false;
};

class FakeTreeView : public ITreeView
{
public:
    FakeTreeView() : m_root(std::make_unique<TTreeNode>()) {}
    ~FakeTreeView() override { Clear(); }

    // A null parent means the top level. Such a node gets the hidden root as its parent, not null,
    // so removing and moving need no special case for it.
    PTreeNode AddChild(PTreeNode parent, TCustomTreeObject* data) override
    {
        TTreeNode* p = parent ? parent : m_root.get();
        auto* n = new TTreeNode;
        n->parent = p;
        n->data = data;
        p->children.push_back(n);
        ++added;
        return n;
    }
    // Null and the hidden root are ignored. The node is unlinked before it is freed, so no list of
    // children holds a pointer to a deleted node.
    void DeleteNode(PTreeNode node) override
    {
        if (!node || node == m_root.get())
            return;
        auto& siblings = node->parent->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), node));
        Free(node);
    }
    void MoveTo(PTreeNode node, PTreeNode target, TAttachMode mode) override
    {
        auto& from = node->parent->children;
        from.erase(std::find(from.begin(), from.end(), node));
        auto& to = target->parent->children;
        // Looked up after the erase, because both nodes may share one list. Moving A after C in A,
        // B, C first leaves B, C; C is then at 1 and A goes in at 2, giving B, C, A. The node and
        // the target must differ.
        auto it = std::find(to.begin(), to.end(), target);
        if (mode == TAttachMode::After)
            ++it;
        to.insert(it, node);
        node->parent = target->parent;
    }
    TCustomTreeObject* GetNodeData(PTreeNode node) const override { return node ? node->data : nullptr; }
    void SetCheckType(PTreeNode n, int type) override { n->checkType = type; }
    int GetCheckType(PTreeNode n) const override { return n->checkType; }
    void SetCheckState(PTreeNode n, int state) override { n->checkState = state; }
    int GetCheckState(PTreeNode n) const override { return n->checkState; }
    void SetVisible(PTreeNode n, bool v) override { n->visible = v; }
    bool GetVisible(PTreeNode n) const override { return n->visible; }
    void SetDisabled(PTreeNode n, bool d) override { n->disabled = d; }
    void SetExpanded(PTreeNode n, bool e) override { n->expanded = e; }
    bool GetExpanded(PTreeNode n) const override { return n->expanded; }
    void BeginUpdate() override { ++updateDepth; }
    void EndUpdate() override { --updateDepth; }
    bool IsEditing() const override { return editing; }
    void EndEditNode() override
    {
        editing = false;
        ++editsEnded;
    }
    void EditNode(PTreeNode node) override { edited.push_back(node); }
    // With no answer set this returns false and leaves the colour alone, as a cancelled dialog
    // does.
    bool ChooseColour(TColor& colour) override { return colourAnswer && colourAnswer(colour); }
    bool EditDateSequence(TDateArrayTreeObject& node) override
    {
        return dateSequenceAnswer && dateSequenceAnswer(node);
    }
    PTreeNode GetFocusedNode() const override { return nullptr; }
    int GetFocusedColumn() const override { return 0; }
    void InvalidateNode(PTreeNode) override { ++repaints; }
    // Depth first, each parent before its children and without the hidden root.
    std::vector<PTreeNode> GetNodes() const override
    {
        std::vector<PTreeNode> nodes;
        Collect(m_root.get(), nodes);
        return nodes;
    }
    // The same row for every node; only the column matters, so column 2 spans 200 to 290.
    TRect GetDisplayRect(PTreeNode, int column) const override
    {
        return {100 * column, 40, 100 * column + 90, 58};
    }
    TPoint ClientToScreen(TPoint p) const override { return {p.x + 1000, p.y + 2000}; }

    // Frees every node (as a cleared view does).
    void Clear() override
    {
        // The list is copied and emptied first, so code reached from the freeing notification
        // already finds no roots.
        auto children = m_root->children;
        m_root->children.clear();
        for (TTreeNode* n : children)
            Free(n);
    }

    const std::vector<TTreeNode*>& Roots() const { return m_root->children; }
    // The objects shown under a node (null: the roots), in order.
    std::vector<TCustomTreeObject*> ObjectsUnder(PTreeNode node) const
    {
        std::vector<TCustomTreeObject*> r;
        for (TTreeNode* c : (node ? node : m_root.get())->children)
            r.push_back(c->data);
        return r;
    }
    // The count includes the hidden root, hence the one taken off.
    int NodeCount() const { return Count(m_root.get()) - 1; }

    // Counts nodes created, while freed counts those deleted, children included. A move changes
    // neither, so a test can tell a moved node from one that was rebuilt.
    int added = 0;
    int freed = 0;
    int updateDepth = 0;
    int repaints = 0;
    bool editing = false;
    int editsEnded = 0;
    // The nodes whose in-place editor was asked for.
    std::vector<PTreeNode> edited;
    // What the colour dialog and the date-sequence editor answer; empty: cancelled.
    std::function<bool(TColor&)> colourAnswer;
    std::function<bool(TDateArrayTreeObject&)> dateSequenceAnswer;

private:
    // Frees the children first, then notifies while the node still exists, so the receiver can
    // still read it. It does not unlink the node from its parent; the callers do that.
    void Free(TTreeNode* node)
    {
        for (TTreeNode* c : node->children)
            Free(c);
        TreeNodeFreed(this, node);
        ++freed;
        delete node;
    }
    static void Collect(TTreeNode* n, std::vector<PTreeNode>& nodes)
    {
        for (TTreeNode* c : n->children) {
            nodes.push_back(c);
            Collect(c, nodes);
        }
    }
    static int Count(const TTreeNode* n)
    {
        int c = 1;
        for (const TTreeNode* k : n->children)
            c += Count(k);
        return c;
    }
    std::unique_ptr<TTreeNode> m_root;
};

} // namespace qy
