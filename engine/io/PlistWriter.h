// Writes values as XML property lists that PlistReader reads back to the same values.
// The output is deterministic: dictionary keys in byte order (the order ValueMap keeps),
// tab indentation, "\n" line ends. Integers → <integer>; float and double → <real> in the
// shortest text that reads back the same (a float reads back as a double of that text);
// bool → <true/>/<false/>; text → <string> with &, <, > escaped, or <data> when it holds
// control characters XML cannot carry (it reads back as the same text). Keys are always
// <key> text, so a key with such characters cannot be read back. A null entry of a
// dictionary is left out (it reads back as missing, the same thing); a null element of an
// array is written as an empty <string/> so the others keep their positions; a null root
// gives an empty <plist/>.
#pragma once

#include <string>

#include "core/Value.h"

namespace keel {

class PlistWriter {
public:
    static std::string write(const Value& root);
    // Writes atomically through Files (a relative path lands in the writable directory).
    static bool writeToFile(const Value& root, const std::string& path);
};

}  // namespace keel
