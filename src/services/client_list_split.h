#pragma once

// Where a client list's reply can be cut to be read in parts at once.

#include <cstddef>
#include <optional>
#include <string_view>

// Where a reply's text can be read in parts: the '[' and ']' of the list
// under "clients" in the reply's "data" object, and a ',' between two of its
// elements near its middle. Found by a quick pass that knows only strings,
// brackets and keys; it is right about any text that is JSON, and a text
// that is not fails to read in parts.
struct ListSplit
{
    std::size_t open = 0;
    std::size_t comma = 0;
    std::size_t close = 0;
    // How many elements the list has, and how many of them lie before the comma.
    std::size_t elements = 0;
    std::size_t elementsBefore = 0;
};

// The depth of that list in the reply: in the root object, in "data".
inline constexpr int kClientListDepth = 3;

// nullopt when the text has no such list, or more than one, or a list of
// fewer than two elements.
[[nodiscard]] std::optional<ListSplit> findListSplit(std::string_view text);
