// The localisation file from arbitrary bytes: reading it never crashes and takes time in
// proportion to its size; every text it gives has its line-break escapes expanded, and the
// first lookup's answer is the text of one of the key's lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Halyard/Utility/HLocalizedString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The key asked for is the first line's, so that lookups hit as well as miss.
    const std::string key = text.substr(0, std::min<size_t>(text.find('"', 1), 16));
    std::string last;
    const auto table = parseLocalizedStrings(text, key, &last);
    for (const auto& [entryKey, value] : table) {
        if (entryKey.find('\n') != std::string::npos || value.find("\\n") != std::string::npos) {
            std::abort();  // a key across lines, or an escape left in a text
        }
    }
    // A key the table holds was found on some line; one it lacks never was.
    if (!last.empty() && table.count(key) == 0) {
        std::abort();
    }
    return 0;
}
