/*
 * Points descriptors 1 and 2 at one temporary file, so writes that bypass the C streams are caught
 * too. Both streams are flushed before each switch, or buffered text would land on the wrong side.
 * Once file_ is null, finish() just returns the kept text.
 */
#include "StreamCapture.h"

#include <unistd.h>

namespace keel::test {

StreamCapture::StreamCapture()
{
    std::fflush(stdout);
    std::fflush(stderr);
    file_ = std::tmpfile();
    savedOut_ = ::dup(1);
    savedErr_ = ::dup(2);
    ::dup2(::fileno(file_), 1);
    ::dup2(::fileno(file_), 2);
}

std::string StreamCapture::finish()
{
    if (file_ == nullptr) {
        return text_;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut_, 1);
    ::dup2(savedErr_, 2);
    ::close(savedOut_);
    ::close(savedErr_);
    std::rewind(file_);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
        text_.append(buffer, got);
    }
    std::fclose(file_);
    file_ = nullptr;
    return text_;
}

}  // namespace keel::test
