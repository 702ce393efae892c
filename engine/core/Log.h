// The one log of the engine and the game: printf-style, one fixed line per call, no levels.
// Lines go to stderr and to every installed sink; tests install a LogCapture to read them.
// Safe to call from any thread (sinks are called under a lock, in call order).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace keel {

#if defined(__GNUC__)
#define KEEL_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define KEEL_PRINTF_FORMAT(fmtIndex, firstArg)
#endif

// Writes one line (a trailing newline in the text is dropped).
void log(const char* format, ...) KEEL_PRINTF_FORMAT(1, 2);

// Turns the echo to stderr on or off (tools that print reports turn it off).
void setLogEcho(bool echo);

// Collects every line logged while it lives. Captures nest: each sees every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // True when some line contains the text.
    bool contains(const std::string& text) const;
    // How many lines contain the text.
    size_t count(const std::string& text) const;
    void clear();

    struct State;  // the captured lines; defined in the source

private:
    State* state_;
};

}  // namespace keel
