// Standard Base64 (RFC 4648 alphabet, "=" padding): property-list <data>, embedded particle
// textures and the game's share texts all use this one coder.
#pragma once

#include <string>

namespace keel {

// Encodes bytes with padding and no line breaks.
std::string base64Encode(const std::string& bytes);

// Decodes text, ignoring white space anywhere. False (out unspecified) for a foreign
// character, data after the padding, or a length that no encoder produces.
bool base64Decode(const std::string& text, std::string& out);

}  // namespace keel
