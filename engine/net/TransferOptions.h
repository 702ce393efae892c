// Limits every network transfer of the engine obeys. Only http and https are spoken (also
// after a redirect), TLS peers are always verified, and no reply may grow without bound:
// these are not options. What is settable is how long to wait and how much to accept.
#pragma once

#include <cstdint>

namespace keel {

struct TransferOptions {
    long connectTimeoutMs = 10'000;  // to establish the connection, TLS included
    long totalTimeoutMs = 30'000;    // for the whole transfer; 0 = no limit (downloads rely on lowSpeed*)
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is abandoned (0 = off;
    // with no total limit either, 1 byte/s for 60 s applies, so nothing waits forever).
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
    int64_t maxBodyBytes = 8 * 1024 * 1024;  // a longer reply fails (a negative cap counts as 0)
    long maxRedirects = 3;

    // Requests of the HTTP client: short replies, answered quickly.
    static TransferOptions forRequests() { return TransferOptions(); }
    // File downloads: larger bodies, no overall clock, but a stalled transfer is dropped.
    static TransferOptions forDownloads()
    {
        TransferOptions options;
        options.totalTimeoutMs = 0;
        options.lowSpeedBytesPerSecond = 1;
        options.lowSpeedSeconds = 30;
        options.maxBodyBytes = 64 * 1024 * 1024;
        return options;
    }
};

}  // namespace keel
