#include "client_list_split.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The closing quote of the string that starts at the quote at `from`, or npos.
std::size_t stringEnd(std::string_view text, std::size_t from)
{
    std::size_t at = from + 1;
    while (true) {
        at = text.find('"', at);
        if (at == std::string_view::npos)
            return at;
        std::size_t backslashes = 0;
        while (text[at - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return at;
        ++at;
    }
}

} // namespace

std::optional<ListSplit> findListSplit(std::string_view text)
{
    // The kinds of the open containers and the keys read in them, for the
    // levels above the list.
    std::array<char, kClientListDepth + 1> kinds {};
    std::array<std::string_view, kClientListDepth + 1> keys {};
    std::string_view lastString;
    int depth = 0;
    int lists = 0;
    ListSplit split;
    std::vector<std::size_t> commas;
    bool inList = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        switch (text[at]) {
        case '"': {
            // As written: a key spelt with escapes is not taken for "data"
            // or "clients", and the rest of the reply then holds that list.
            const std::size_t end = stringEnd(text, at);
            if (end == std::string_view::npos)
                return std::nullopt;
            lastString = text.substr(at + 1, end - at - 1);
            at = end;
            break;
        }
        case ':':
            if (depth <= kClientListDepth)
                keys[depth] = lastString;
            break;
        case '{':
        case '[':
            ++depth;
            if (depth <= kClientListDepth)
                kinds[depth] = text[at];
            if (depth == kClientListDepth && text[at] == '[' && kinds[1] == '{' && kinds[2] == '{' && keys[1] == "data"
                && keys[2] == "clients") {
                ++lists;
                inList = true;
                split.open = at;
            }
            break;
        case '}':
        case ']':
            if (inList && depth == kClientListDepth) {
                inList = false;
                split.close = at;
            }
            if (--depth < 0)
                return std::nullopt;
            break;
        case ',':
            if (inList && depth == kClientListDepth)
                commas.push_back(at);
            break;
        default:
            break;
        }
    }
    if (lists != 1 || inList || commas.empty())
        return std::nullopt;
    const std::size_t middle = split.open + (split.close - split.open) / 2;
    const auto after = std::lower_bound(commas.cbegin(), commas.cend(), middle);
    const auto chosen = after == commas.cend() ? commas.cend() - 1 : after;
    split.comma = *chosen;
    split.elements = commas.size() + 1;
    split.elementsBefore = static_cast<std::size_t>(chosen - commas.cbegin()) + 1;
    return split;
}
