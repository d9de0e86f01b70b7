#pragma once
// Rows of the descriptor catalogues: each row names the registry member that
// keeps the descriptor, and the member's type tells the descriptor's kind.
// Internal to the registry.

#include "registry/ParameterRegistry.h"

#include <variant>

namespace qy::catalogue {

// A member of a descriptor group G, of any input kind.
template <class G>
using TMemberRef = std::variant<SmartPointer<TIntToolbox> G::*, SmartPointer<TDoubleToolbox> G::*,
                                SmartPointer<TDoubleVectorToolbox> G::*, SmartPointer<TOptionsToolbox> G::*,
                                SmartPointer<TBooleanOptionsToolbox> G::*, SmartPointer<TDateToolbox> G::*,
                                SmartPointer<TDateVectorToolbox> G::*, SmartPointer<TInputDataToolbox> G::*,
                                SmartPointer<TCustomToolbox> G::*>;

// The descriptor held by a member (null while the member is empty).
template <class G> TCustomToolbox* ToolboxOf(G& group, const TMemberRef<G>& member)
{
    return std::visit([&](auto m) -> TCustomToolbox* { return (group.*m).get(); }, member);
}

enum TRowFlags : unsigned
{
    kOutsideLists = 1,  // made without a category list (per-layer kind only)
    kNoSensitivity = 2, // sensitivity analysis may not vary it
};

template <class G> struct TInputRow
{
    TMemberRef<G> Member;
    const char* Key;
    const char* Caption;
    const char* Units;
    double Lower;
    double Upper;
    bool Hidden;
    TOptionListId Options;
    unsigned Flags;
};

// One text for the descriptor of a member.
template <class G> struct TTextRow
{
    TMemberRef<G> Member;
    const char* Text;
};

} // namespace qy::catalogue
