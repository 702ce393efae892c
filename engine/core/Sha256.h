// SHA-256 digests (OpenSSL's libcrypto), for names that must stand for arbitrary text: the same
// text always gives the same digest, and two texts that differ practically never share one.
#pragma once

#include <string>

namespace keel {

// The 64 lower-case hexadecimal digits of the SHA-256 digest of the bytes.
std::string sha256Hex(const std::string& bytes);

}  // namespace keel
