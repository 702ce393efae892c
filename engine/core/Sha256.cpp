/*
 * Hashes a byte string in one OpenSSL call and writes the digest as hexadecimal text, high half of
 * each byte first, so 0xA5 becomes "a5"; a failed call gives empty text.
 */
#include "core/Sha256.h"

#include <openssl/evp.h>

namespace keel {

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return std::string();  // only when libcrypto cannot allocate
    }
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2U * length);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4U];
        out += hex[digest[i] & 0x0FU];
    }
    return out;
}

}  // namespace keel
