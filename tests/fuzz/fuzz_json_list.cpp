// Arbitrary bytes as a list's elements: our reader of a long list must give
// the events the JSON library gives for the same bytes between '[' and ']',
// and fail where it fails. It may fail where the library reads a number too
// small for a double as zero, or where the library takes a zero byte after
// the list's end for the end of the text: its caller then reads the text
// with the library.

#include "fuzz_input.h"
#include "json_event_log.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view elements(reinterpret_cast<const char *>(data), size);
    const json_event_log::Reading library = json_event_log::byLibrary(elements);
    const json_event_log::Reading ours = json_event_log::byListReader(elements);
    const bool leftToTheLibrary = library.underflow || elements.find('\0') != std::string_view::npos;
    const bool agree = ours.read ? library.read && ours.log == library.log : !library.read || leftToTheLibrary;
    if (!agree) {
        std::fprintf(stderr, "the list reads otherwise (ours %s, the library's %s):\n%s\nthe library's:\n%s\n",
                     ours.read ? "read" : "failed", library.read ? "read" : "failed", ours.log.c_str(),
                     library.log.c_str());
        std::abort();
    }
    return 0;
}
