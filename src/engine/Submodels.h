#pragma once
// The submodels that a simulation's optional templates feed, and whether the
// engine runs each of them yet.
//
// A template of a kind the engine does not run is not dropped silently: the
// run warns that it went without it. A submodel whose long-term summary is
// not computed yet leaves those values missing (kMissing), never a zero that
// reads as a result. When a submodel's day step or summary lands, its row
// here says so.

#include <array>
#include <cstddef>
#include <string>

namespace qy {

enum class TSubmodelKind
{
    Pesticide,
    Phosphorus,
    Nitrate,
    Solutes
};

struct TSubmodelInfo
{
    TSubmodelKind kind;
    const char* name; // as a warning names the kind of template
    bool simulated;   // the engine runs its daily step
    bool summarised;  // its long-term summary values are computed
};

inline constexpr std::array<TSubmodelInfo, 4> kSubmodels = {{
    {TSubmodelKind::Pesticide, "pesticide", true, true},
    {TSubmodelKind::Phosphorus, "phosphorus", true, true},
    {TSubmodelKind::Nitrate, "nitrate", true, true},
    {TSubmodelKind::Solutes, "solutes", true, true},
}};

constexpr bool SubmodelRowsInEnumOrder()
{
    for (std::size_t i = 0; i < kSubmodels.size(); ++i)
        if (static_cast<std::size_t>(kSubmodels[i].kind) != i)
            return false;
    return true;
}
static_assert(SubmodelRowsInEnumOrder(), "one row per kind, in the order of the enumeration");

// The row of a kind in a table of the submodels (kSubmodels unless a test
// gives another).
constexpr const TSubmodelInfo& SubmodelInfo(TSubmodelKind kind,
                                            const std::array<TSubmodelInfo, 4>& table = kSubmodels)
{
    return table[static_cast<std::size_t>(kind)];
}

// The warning of a run whose simulation links `templateName` for a submodel
// that is not simulated.
inline std::string UnbuiltSubmodelWarning(TSubmodelKind kind, const std::string& templateName)
{
    const std::string name = SubmodelInfo(kind).name;
    return "The " + name + " template " + templateName + " is linked, but this version does not simulate " +
           name + ": the simulation ran without it.";
}

} // namespace qy
