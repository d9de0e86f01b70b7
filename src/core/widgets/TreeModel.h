#pragma once
// TTreeModel: the one item model through which tree objects appear in a
// QTreeView.
//
// It implements the tree-view port (ITreeView) that tree objects already
// talk to: an object adds, moves and deletes its own node, and the model
// turns each call into the matching begin/end signal pair, so the view
// follows at once. A node keeps only what the view itself owns in the port
// (its place, check type and state, visibility, disabled and expanded
// state); texts, hints, fonts, images and edits are asked of the node's tree
// object on every query, so the model never holds a second copy of them.
//
// Hidden nodes are not rows of the model: showing a node inserts its row,
// hiding removes it. BeginUpdate/EndUpdate bracket a model reset, so a
// reconnection of a whole tree reaches the view as one reset (the view then
// restores the expanded state from the nodes).
//
// Lifetime: every node freed (DeleteNode, with its parent, Clear, or when
// the model is destroyed) is first taken out of the view, then reported to
// its tree object through TreeNodeFreed, and only then deleted; so neither
// the view nor an object keeps a pointer to a freed node. Main thread only.

#include "core/TreeViewPort.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QTreeView>
#include <QStringList>
#include <memory>
#include <vector>

namespace qy {

class TCustomTreeObject;
class TTreeView;

class TTreeModel : public QAbstractItemModel, public ITreeView
{
    Q_OBJECT
public:
    // `headers` names the columns; their number is the model's column count.
    explicit TTreeModel(const QStringList& headers, QObject* parent = nullptr);
    ~TTreeModel() override;

    TTreeModel(const TTreeModel&) = delete;
    TTreeModel& operator=(const TTreeModel&) = delete;

    // Frees every node (the objects shown lose their links).
    void Clear() override;
    // The view that shows the model, asked for focus, editing and geometry.
    void SetView(TTreeView* view);
    TTreeView* GetView() const;
    // Lets the user reorder a container's children by dragging them.
    void SetDragMoveEnabled(bool enabled) { m_dragMove = enabled; }
    // The point sizes the rows ask for are adjusted for the screen
    // (AdjustFontSizeForScreen), as the main window's project trees draw them.
    void SetScreenAdjustedFonts(bool adjusted) { m_screenFonts = adjusted; }

    TCustomTreeObject* ObjectAt(const QModelIndex& index) const;
    PTreeNode NodeAt(const QModelIndex& index) const;
    // The row of a node in the given column; invalid for a node that is not
    // a row (hidden, or under a hidden node).
    QModelIndex IndexOf(PTreeNode node, int column = 0) const;
    // The number of nodes, hidden ones included.
    int NodeCount() const;

    // ---- QAbstractItemModel ------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // ---- ITreeView ---------------------------------------------------------------
    PTreeNode AddChild(PTreeNode parent, TCustomTreeObject* data) override;
    void DeleteNode(PTreeNode node) override;
    void MoveTo(PTreeNode node, PTreeNode target, TAttachMode mode) override;
    TCustomTreeObject* GetNodeData(PTreeNode node) const override;
    void SetCheckType(PTreeNode node, int type) override;
    int GetCheckType(PTreeNode node) const override;
    void SetCheckState(PTreeNode node, int state) override;
    int GetCheckState(PTreeNode node) const override;
    void SetVisible(PTreeNode node, bool visible) override;
    bool GetVisible(PTreeNode node) const override;
    void SetDisabled(PTreeNode node, bool disabled) override;
    void SetExpanded(PTreeNode node, bool expanded) override;
    bool GetExpanded(PTreeNode node) const override;
    std::vector<PTreeNode> GetNodes() const override;
    void BeginUpdate() override;
    void EndUpdate() override;
    bool IsEditing() const override;
    void EndEditNode() override;
    void EditNode(PTreeNode node) override;
    bool ChooseColour(TColor& colour) override;
    bool EditDateSequence(TDateArrayTreeObject& node) override;
    PTreeNode GetFocusedNode() const override;
    int GetFocusedColumn() const override;
    void InvalidateNode(PTreeNode node) override;
    TRect GetDisplayRect(PTreeNode node, int column) const override;
    TPoint ClientToScreen(TPoint point) const override;

    // The view reports a node it expanded or collapsed.
    void NoteExpanded(const QModelIndex& index, bool expanded);

signals:
    // A tree object asked for its node to be expanded or collapsed.
    void expandRequested(const QModelIndex& index, bool expanded);

private:
    struct TNode;
    static TNode* Cast(PTreeNode node);
    static PTreeNode Handle(TNode* node);
    TNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const TNode* node, int column = 0) const;
    // True when the node is a row (itself and all its ancestors visible).
    bool IsRow(const TNode* node) const;
    bool Signalling(const TNode* parentOfRows) const;
    // The visible children's rows, renumbered after a change.
    static void RebuildRows(TNode* node);
    // Takes a node out of its parent, returning its ownership.
    std::unique_ptr<TNode> Detach(TNode* node);
    void Free(std::unique_ptr<TNode> node);
    bool Contains(const TNode* node) const;

    std::unique_ptr<TNode> m_root;
    QStringList m_headers;
    QPointer<QTreeView> m_view;
    int m_updateDepth = 0;
    bool m_dragMove = false;
    bool m_screenFonts = false;
};

} // namespace qy
