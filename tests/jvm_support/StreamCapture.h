// Sends the process's stdout and stderr (where the Java VM writes its checked-JNI warnings) to
// a file until finish(), which gives back what was written.
#pragma once

#include <cstdio>
#include <string>

namespace keel::test {

class StreamCapture {
public:
    StreamCapture();
    ~StreamCapture() { finish(); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    // Restores the streams (once) and returns everything written meanwhile.
    std::string finish();

private:
    std::FILE* file_ = nullptr;
    int savedOut_ = -1;
    int savedErr_ = -1;
    std::string text_;
};

}  // namespace keel::test
