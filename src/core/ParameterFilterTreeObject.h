#pragma once
// TParameterFilterTreeObject: one check box per parameter descriptor in the
// input filter's tree. Ticking the box shows the parameter in every parameter
// tree and clearing it hides it, through the descriptor's hidden flag, so the
// box always shows that flag when it is connected. Without a descriptor the
// same class serves as a group node (check type none) and as an option box
// whose changes reach its owner through OnCheckChange.
//
// Like every container, a group does not delete its children by itself:
// whoever builds the filter tree keeps the groups (in unique_ptr) and
// deletes each group's children with DeleteChildren.

#include "core/ContainerTreeObject.h"

#include <memory>

namespace qy {

// The colour of a filter node's text: an orange (red 245, green 159, blue 73).
inline constexpr TColor kParameterFilterColour = 0x499FF5;

class TParameterFilterTreeObject : public TCustomContainerTreeObject
{
public:
    // Caption and key from the descriptor (which may be null); a check box.
    TParameterFilterTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);

    // Column 0 or less: the name; any other column: empty.
    QString GetColumnText(int column) const override;
    // Stores a changed state (marking the node modified), and whether or not
    // it changed: shows it in the view, hides the descriptor's parameter
    // unless the state is checked, and calls OnCheckChange.
    void SetCheckState(int state) override;
    // Adds the node with the descriptor's flag as its check state (cleared
    // for a hidden parameter, ticked otherwise), then only the children that
    // are filter nodes, then applies the stored expanded state.
    void ConnectToTree(ITreeView* tree) override;
    // Orange, 10 points, bold while the stored state is checked.
    void SetPaintFont(TPaintFont& font, int column) const override;
};

// A filter node without a descriptor, named `name` (owned by the caller).
std::unique_ptr<TParameterFilterTreeObject> CreateParameterFilterTreeObject(TCustomContainerTreeObject* parent,
                                                                            const QString& name);

} // namespace qy
