#pragma once
// TCustomTreeObject: the root of the tree-object family.
//
// Every node a tree view of the program shows is backed by one tree object,
// which creates its own node in the view (through ITreeView), keeps the link
// to it and answers the node's texts. While connected it is responsible for
// its node, which its destructor deletes. A container owns the children
// handed to it (TCustomContainerTreeObject::AddChild with a unique_ptr); a
// child leaves its parent's child list when it is destroyed.

#include "core/TreeViewPort.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qy {

class TCustomContainerTreeObject;

// What optimising a view (the filter bar's optimise button) does with a node.
enum class TOptimiseAction
{
    Leave,         // nothing
    ExpandParents, // expand every ancestor, so the node shows
    Expand,        // expand the node itself
    Collapse       // collapse the node itself
};

class TCustomTreeObject
{
public:
    TCustomTreeObject(TCustomContainerTreeObject* parent, const QString& name);
    virtual ~TCustomTreeObject();

    TCustomTreeObject(const TCustomTreeObject&) = delete;
    TCustomTreeObject& operator=(const TCustomTreeObject&) = delete;

    // ---- The family's first operations --------------------------------------
    virtual void SetName(const QString& name);
    // Column 0 or less: the name; any other column: empty.
    virtual QString GetColumnText(int column) const;
    virtual void SetColumnText(int column, const QString& text);
    virtual void SetCheckState(int state);
    virtual void ConnectToTree(ITreeView* tree);
    virtual void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts);
    virtual void GetActiveCount(TFilterCounts& counts);
    virtual bool CanConnectFilteredToTree(const QString& filter) const;
    virtual void ConnectAllToTree(ITreeView* tree);
    virtual void DisconnectFromTree();
    virtual void GetObjectCount(TFilterCounts& counts);
    // Appends the summary line (three blanks, column 0, ":   ", then the
    // following columns up to the first empty one, each after one blank).
    virtual void GetSummaryText(QStringList& lines) const;
    virtual void Assign(TCustomTreeObject* source);
    // The number the object adds to a filter made from the checked objects
    // (the "^" list its own CanConnectFilteredToTree accepts); none for an
    // object that is not checked or takes no part in such filters.
    virtual std::optional<int> GetSelectionFilterNumber() const;
    // What optimising a view does with the object's node: nothing here.
    virtual TOptimiseAction GetOptimiseAction() const;

    // ---- Accessors ------------------------------------------------------------
    const QString& GetName() const { return m_name; }
    TCustomContainerTreeObject* GetParent() const { return m_parent; }
    void SetParent(TCustomContainerTreeObject* parent) { m_parent = parent; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    ITreeView* GetTree() const { return m_tree; }
    PTreeNode GetNode() const { return m_node; }
    int GetCheckState() const { return m_checkState; }
    bool IsConnected() const { return m_tree && m_node; }

    // Stores the type; when connected, sets the node's check type and then
    // the node's check state to the stored state.
    void SetCheckType(int type);
    // The connected node's check type, else the stored type.
    int GetCheckType() const;

    // Forgets tree and node without touching the view (the node-freeing
    // notification of the view calls it).
    void ClearTreeLinks()
    {
        m_tree = nullptr;
        m_node = nullptr;
    }

protected:
    // Adds the object's node under `parentNode` (null: at the root), with the
    // object as its data, remembering tree and node; then applies the stored
    // check type and state.
    void AddOwnNode(ITreeView* tree, PTreeNode parentNode);
    // The node under which a child of the parent is added (null: root).
    PTreeNode ParentNode() const;
    // The summary line of this object alone.
    QString SummaryLine() const;

    int m_index = 0;
    int m_checkState = 0;
    ITreeView* m_tree = nullptr;
    PTreeNode m_node = nullptr;
    QString m_name;
    TCustomContainerTreeObject* m_parent = nullptr;
    int m_checkType = 0;

private:
    friend class TCustomContainerTreeObject;
    // A container holds the object in its list of owned children: a
    // container tells a child it does not own without searching that list.
    bool m_ownedByContainer = false;
};

} // namespace qy
