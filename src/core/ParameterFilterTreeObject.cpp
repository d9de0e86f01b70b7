#include "ParameterFilterTreeObject.h"

#include "core/Toolbox.h"

namespace qy {

TParameterFilterTreeObject::TParameterFilterTreeObject(TCustomContainerTreeObject* parent,
                                                       TCustomToolbox* descriptor)
    : TCustomContainerTreeObject(parent, descriptor)
{
    SetCheckType(kCheckTypeCheckBox);
}

QString TParameterFilterTreeObject::GetColumnText(int column) const
{
    return column <= 0 ? m_name : QString();
}

void TParameterFilterTreeObject::SetCheckState(int state)
{
    if (state != m_checkState) {
        m_checkState = state;
        SetModified(true);
    }
    if (IsConnected())
        m_tree->SetCheckState(m_node, state);
    if (m_descriptor)
        m_descriptor->SetHidden(state != kCheckStateChecked);
    if (m_onCheckChange)
        m_onCheckChange(this, m_checkState);
}

void TParameterFilterTreeObject::ConnectToTree(ITreeView* tree)
{
    // The node is added here rather than through the base, whose connection
    // would push the stored state through SetCheckState into the descriptor.
    m_tree = tree;
    m_node = tree->AddChild(ParentNode(), this);
    tree->SetCheckType(m_node, m_checkType);
    const bool hidden = m_descriptor && m_descriptor->GetHidden();
    tree->SetCheckState(m_node, hidden ? kCheckStateUnchecked : kCheckStateChecked);
    ForEachChild<TParameterFilterTreeObject>([tree](TParameterFilterTreeObject* c) { c->ConnectToTree(tree); });
    RestoreExpanded();
}

void TParameterFilterTreeObject::SetPaintFont(TPaintFont& font, int column) const
{
    TCustomContainerTreeObject::SetPaintFont(font, column);
    // Category rows (no descriptor) in the filter's colour, parameter rows black; ticked rows bold.
    if (m_descriptor) {
        font.colour = kColourBlack;
    } else {
        font.colour = kParameterFilterColour;
        font.size = 10;
    }
    // A parameter's tick is its descriptor's shown state (the tree shows it so from the start).
    font.bold = m_descriptor ? !m_descriptor->GetHidden() : m_checkState == kCheckStateChecked;
}

std::unique_ptr<TParameterFilterTreeObject> CreateParameterFilterTreeObject(TCustomContainerTreeObject* parent,
                                                                            const QString& name)
{
    auto node = std::make_unique<TParameterFilterTreeObject>(parent, nullptr);
    node->SetName(name);
    return node;
}

} // namespace qy
