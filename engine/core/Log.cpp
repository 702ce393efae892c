/*
 * Formats each message into one line, then hands it to stderr and to every live LogCapture. A
 * capture registers its State in a shared list on construction and leaves it on destruction. One
 * mutex guards that list, the echo flag and the captured lines, so every access to them has to
 * take it. It is not recursive: code that holds it must not call log() or another locking
 * function.
 */
#include "core/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace keel {

struct LogCapture::State {
    std::vector<std::string> lines;
};

namespace {

// A function-local static is built on first use, so logging also works while other files' statics
// are still being initialised.
std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<LogCapture::State*>& captures()
{
    static std::vector<LogCapture::State*> list;
    return list;
}

bool& echoEnabled()
{
    static bool echo = true;
    return echo;
}

}  // namespace

void log(const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass over the same arguments needs its own
    // copy, made beforehand.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    // On a formatting error the raw format string is logged, so the message is not lost.
    if (needed < 0) {
        line = format;
    } else if (static_cast<size_t>(needed) < sizeof small) {
        line.assign(small, static_cast<size_t>(needed));
    } else {
        // The extra byte is for the terminating NUL and is cut off again below. 511 characters
        // still fit the stack buffer; 512 take this path.
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(needed));
    }
    va_end(copy);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }

    // Locked only after formatting, and held for both outputs, so stderr and the captures get
    // lines in the same order.
    const std::lock_guard<std::mutex> lock(logMutex());
    if (echoEnabled()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    for (auto* state : captures()) {
        state->lines.push_back(line);
    }
}

void setLogEcho(bool echo)
{
    const std::lock_guard<std::mutex> lock(logMutex());
    echoEnabled() = echo;
}

LogCapture::LogCapture() : state_(new State)
{
    const std::lock_guard<std::mutex> lock(logMutex());
    captures().push_back(state_);
}

LogCapture::~LogCapture()
{
    {
        // Unregistering comes before the delete: otherwise log() on another thread could append to
        // a freed State.
        const std::lock_guard<std::mutex> lock(logMutex());
        auto& list = captures();
        list.erase(std::remove(list.begin(), list.end(), state_), list.end());
    }
    delete state_;
}

std::vector<std::string> LogCapture::lines() const
{
    const std::lock_guard<std::mutex> lock(logMutex());
    return state_->lines;
}

bool LogCapture::contains(const std::string& text) const
{
    // Takes no lock itself, because count() does.
    return count(text) > 0;
}

// Counts lines, not occurrences; an empty text matches every line.
size_t LogCapture::count(const std::string& text) const
{
    const std::lock_guard<std::mutex> lock(logMutex());
    return static_cast<size_t>(std::count_if(state_->lines.begin(), state_->lines.end(),
                                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void LogCapture::clear()
{
    const std::lock_guard<std::mutex> lock(logMutex());
    state_->lines.clear();
}

}  // namespace keel
