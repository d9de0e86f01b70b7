#pragma once
// The tree-view port: what tree objects need of the tree view that shows them.
//
// Tree objects push their own nodes into a view through this interface; each
// node carries one pointer of data, the tree object it shows. The GUI
// implements the port over a QTreeView; tests use a fake.
//
// Contract of every implementation: whenever a node that carries a tree
// object is freed (deleted with DeleteNode, deleted with its parent, or
// dropped when the view is cleared or destroyed), the view calls
// TreeNodeFreed (view, node) before the node goes, so that no object keeps a
// link to a freed node.

#include <cstdint>
#include <vector>

namespace qy {

class TCustomTreeObject;
class TDateArrayTreeObject;
using TColor = std::uint32_t;

// An opaque node handle of a view.
struct TTreeNode;
using PTreeNode = TTreeNode*;

// Check types and states of tree nodes.
inline constexpr int kCheckTypeNone = 0;
inline constexpr int kCheckTypeTriState = 1;
inline constexpr int kCheckTypeCheckBox = 2;
inline constexpr int kCheckStateUnchecked = 0;
inline constexpr int kCheckStateChecked = 2;

// Mouse cursors a node asks for.
inline constexpr int kCursorDefault = 0;
inline constexpr int kCursorHelp = -20;
inline constexpr int kCursorHandPoint = -21;

struct TPoint
{
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Where a mouse position lies over a view.
struct THitInfo
{
    PTreeNode node = nullptr;
    int column = -1;
    bool onLabel = false;
    bool onNormalIcon = false;
    bool onStateIcon = false;
    bool onCheckBox = false;
};

// The three counts of a filtered connection.
struct TFilterCounts
{
    std::int32_t Total = 0;
    std::int32_t Shown = 0;
    std::int32_t Active = 0;
};

enum class TAttachMode
{
    Before,
    After
};

class ITreeView
{
public:
    virtual ~ITreeView() = default;

    // Adds a node as the last child of `parent` (null: at the root) carrying `data`.
    virtual PTreeNode AddChild(PTreeNode parent, TCustomTreeObject* data) = 0;
    // Deletes a node and its subtree.
    virtual void DeleteNode(PTreeNode node) = 0;
    // Moves a node (with its subtree) directly before or after `target`.
    virtual void MoveTo(PTreeNode node, PTreeNode target, TAttachMode mode) = 0;
    // The tree object a node carries (null when none).
    virtual TCustomTreeObject* GetNodeData(PTreeNode node) const = 0;

    virtual void SetCheckType(PTreeNode node, int type) = 0;
    virtual int GetCheckType(PTreeNode node) const = 0;
    virtual void SetCheckState(PTreeNode node, int state) = 0;
    virtual int GetCheckState(PTreeNode node) const = 0;
    virtual void SetVisible(PTreeNode node, bool visible) = 0;
    virtual bool GetVisible(PTreeNode node) const = 0;
    virtual void SetDisabled(PTreeNode node, bool disabled) = 0;
    virtual void SetExpanded(PTreeNode node, bool expanded) = 0;
    virtual bool GetExpanded(PTreeNode node) const = 0;

    // Frees every node (each reported through TreeNodeFreed before it goes).
    virtual void Clear() = 0;
    // Every node, hidden ones included, in tree order (a parent before its children).
    virtual std::vector<PTreeNode> GetNodes() const = 0;

    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // True while an in-place editor is open.
    virtual bool IsEditing() const = 0;
    // Ends the open in-place edit (taking its text).
    virtual void EndEditNode() = 0;
    // Makes the node current and opens its in-place editor (a view that
    // shows no editor does nothing).
    virtual void EditNode(PTreeNode /*node*/) {}
    // The windows a node of the tree opens: a colour, starting from
    // `colour`, and the node's date-sequence editor; each true when the
    // user chose or confirmed (a tree that opens no windows: false).
    virtual bool ChooseColour(TColor& /*colour*/) { return false; }
    virtual bool EditDateSequence(TDateArrayTreeObject& /*node*/) { return false; }
    virtual PTreeNode GetFocusedNode() const = 0;
    virtual int GetFocusedColumn() const = 0;
    // Asks the view to repaint a node.
    virtual void InvalidateNode(PTreeNode node) = 0;
    // The display rectangle of a cell (not clipped, without the content margin).
    virtual TRect GetDisplayRect(PTreeNode node, int column) const = 0;
    virtual TPoint ClientToScreen(TPoint point) const = 0;
};

// The tree object of a node; null when the node carries none.
TCustomTreeObject* GetTreeObject(const ITreeView* tree, PTreeNode node);

// The node-freeing notification: clears the tree and node links of the object
// the node carries, when that object is still linked to this node.
void TreeNodeFreed(const ITreeView* tree, PTreeNode node);

} // namespace qy
