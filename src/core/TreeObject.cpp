/*
 * Implements the base behaviour of objects that stand behind the nodes of a tree view. Connecting
 * runs from ConnectFilteredToTree or ConnectAllToTree through ConnectToTree to AddOwnNode, which
 * creates the node and applies the stored check type and state. The tree and node links are the
 * shared state: while both are set, check changes also go to the view, and otherwise they are just
 * stored until the next connection.
 */
#include "TreeObject.h"

#include "core/ContainerTreeObject.h"
#include "core/ErrorReport.h"

namespace qy {

TCustomTreeObject* GetTreeObject(const ITreeView* tree, PTreeNode node)
{
    if (!tree || !node)
        return nullptr;
    return tree->GetNodeData(node);
}

void TreeNodeFreed(const ITreeView* tree, PTreeNode node)
{
    TCustomTreeObject* object = GetTreeObject(tree, node);
    // The links are cleared just when they still name this node in this tree; an object that has
    // since been connected elsewhere keeps its newer links.
    if (object && object->GetNode() == node && object->GetTree() == tree)
        object->ClearTreeLinks();
}

TCustomTreeObject::TCustomTreeObject(TCustomContainerTreeObject* parent, const QString& name)
    : m_name(name), m_parent(parent)
{
}

TCustomTreeObject::~TCustomTreeObject()
{
    if (m_tree && m_node) {
        // The links are copied and cleared before the node is deleted, so a TreeNodeFreed call
        // during the deletion finds no match and leaves the half-destroyed object alone.
        ITreeView* tree = m_tree;
        PTreeNode node = m_node;
        ClearTreeLinks();
        tree->DeleteNode(node);
    }
    ClearTreeLinks();
    if (m_parent)
        m_parent->ForgetChild(this);
    m_parent = nullptr;
}

void TCustomTreeObject::SetName(const QString& name)
{
    m_name = name;
}

QString TCustomTreeObject::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name;
    return {};
}

void TCustomTreeObject::SetColumnText(int, const QString&) {}

void TCustomTreeObject::SetCheckState(int state)
{
    // The state is stored first, so it survives both a missing connection and a failure in the
    // view, which is reported and not passed on.
    m_checkState = state;
    if (!IsConnected())
        return;
    try {
        m_tree->SetCheckState(m_node, state);
    } catch (...) {
        ReportError(QStringLiteral("TCustomTreeObject"), QStringLiteral("TCustomTreeObject"),
                    QStringLiteral("SetCheckState"), QStringLiteral("There was an error SetCheckState."));
    }
}

PTreeNode TCustomTreeObject::ParentNode() const
{
    // A parent shown in another view cannot hold this object's node. (An
    // anchor holds its own parent's node without a view of its own.)
    if (!m_parent)
        return nullptr;
    if (m_parent->GetTree() && m_parent->GetTree() != m_tree)
        return nullptr;
    // A parent without a node gives null here, which puts the child at the root.
    return m_parent->GetNode();
}

void TCustomTreeObject::AddOwnNode(ITreeView* tree, PTreeNode parentNode)
{
    m_tree = tree;
    m_node = tree->AddChild(parentNode, this);
    // Tree and node must be set by now, because both setters reach the view just for a connected
    // object.
    SetCheckType(m_checkType);
    SetCheckState(m_checkState);
}

void TCustomTreeObject::ConnectToTree(ITreeView* tree)
{
    // Set before ParentNode runs, which compares the parent's tree with m_tree; with a stale or
    // null value a connected parent would be rejected and the node would land at the root.
    m_tree = tree;
    AddOwnNode(tree, ParentNode());
}

void TCustomTreeObject::ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts&)
{
    if (CanConnectFilteredToTree(filter))
        ConnectToTree(tree);
}

void TCustomTreeObject::GetActiveCount(TFilterCounts&) {}

bool TCustomTreeObject::CanConnectFilteredToTree(const QString&) const
{
    return true;
}

void TCustomTreeObject::ConnectAllToTree(ITreeView* tree)
{
    ConnectToTree(tree);
}

void TCustomTreeObject::DisconnectFromTree()
{
    // Just the links go: the node stays in the view, and the destructor no longer deletes it.
    ClearTreeLinks();
}

void TCustomTreeObject::GetObjectCount(TFilterCounts&) {}

QString TCustomTreeObject::SummaryLine() const
{
    QString line = QStringLiteral("   ") + GetColumnText(0) + QStringLiteral(":   ");
    for (int column = 1; column <= 10; ++column) {
        const QString text = GetColumnText(column);
        // The first empty column ends the line, even if later ones have text: "Pump", "on", "",
        // "x" gives "Pump:", four blanks and "on".
        if (text.isEmpty())
            break;
        line += QLatin1Char(' ') + text;
    }
    return line;
}

void TCustomTreeObject::GetSummaryText(QStringList& lines) const
{
    lines.append(SummaryLine());
}

void TCustomTreeObject::Assign(TCustomTreeObject*) {}

std::optional<int> TCustomTreeObject::GetSelectionFilterNumber() const
{
    return std::nullopt;
}

TOptimiseAction TCustomTreeObject::GetOptimiseAction() const
{
    return TOptimiseAction::Leave;
}

void TCustomTreeObject::SetCheckType(int type)
{
    m_checkType = type;
    if (IsConnected()) {
        m_tree->SetCheckType(m_node, type);
        m_tree->SetCheckState(m_node, m_checkState);
    }
}

int TCustomTreeObject::GetCheckType() const
{
    // While connected the view's value counts, even where it differs from the stored type.
    if (IsConnected())
        return m_tree->GetCheckType(m_node);
    return m_checkType;
}

} // namespace qy
