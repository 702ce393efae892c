// Reads XML property lists into values: dict → ValueMap, array → ValueVector, string and key →
// text, integer → 64-bit integer, real → double, true/false → bool, date → its ISO 8601 text
// as written, data → its decoded bytes held as text. Nesting is allowed to MAX_DEPTH levels.
// The reader is strict and never trusts its input: anything malformed, truncated, too deep
// or not a property list gives a null value and one log line naming the source; it never
// crashes and never reads past the given bytes. The XML is read by pugixml, always as UTF-8
// whatever the declaration says; the rules of the format, the depth cap and the errors are
// ours. Only the five predefined entities and numeric character references are expanded;
// the DOCTYPE is skipped, never acted on, and nothing outside the given bytes is ever read.
// As in XML, control characters other than tab, line feed and carriage return are refused in
// text, raw or as references (a NUL anywhere); such bytes can only arrive through <data>.
#pragma once

#include <cstddef>
#include <string>

#include "core/Value.h"

namespace keel {

class PlistReader {
public:
    // Containers nested deeper than this make the whole list malformed.
    static constexpr int MAX_DEPTH = 128;

    // The value at the root (null for a valid but empty <plist/>, or on any error).
    // `source` names the input in the log line (usually its path).
    static Value parse(const char* data, size_t size, const std::string& source);
    static Value parse(const std::string& text, const std::string& source)
    {
        return parse(text.data(), text.size(), source);
    }
    // The same, telling a valid empty list (true, null) apart from an error (false, logged).
    static bool parse(const char* data, size_t size, const std::string& source, Value& out);
};

}  // namespace keel
