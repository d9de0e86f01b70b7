#pragma once
// Rows of the descriptor catalogues: each row names the registry member that
// keeps the descriptor, and the member's type tells the descriptor's kind.
// Internal to the registry.

#include "registry/ParameterRegistry.h"

#include <variant>

namespace qy::catalogue {

// A member of a descriptor group G, of any input kind.
template <class G>
using TMemberRef =
    std::variant<std::unique_ptr<TIntToolbox> G::*, std::unique_ptr<TDoubleToolbox> G::*,
                 std::unique_ptr<TDoubleVectorToolbox> G::*, std::unique_ptr<TOptionsToolbox> G::*,
                 std::unique_ptr<TBooleanOptionsToolbox> G::*, std::unique_ptr<TDateToolbox> G::*,
                 std::unique_ptr<TDateVectorToolbox> G::*, std::unique_ptr<TInputDataToolbox> G::*,
                 std::unique_ptr<TCustomToolbox> G::*>;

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
