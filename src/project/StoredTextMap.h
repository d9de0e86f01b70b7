#pragma once
// TByStoredText: a map kept by the stored text of a project file's
// attribute (its value as written) and looked up without a copy.
//
// Thousands of simulations name the same few files: what a link's text
// comes to is kept by that text, so that each text is decoded and looked at
// once, not once per link.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qy {

struct TStoredTextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class T>
using TByStoredText = std::unordered_map<std::string, T, TStoredTextHash, std::equal_to<>>;

using TStoredTextSet = std::unordered_set<std::string, TStoredTextHash, std::equal_to<>>;

} // namespace qy
