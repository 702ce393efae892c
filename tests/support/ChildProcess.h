// Runs part of a test in a forked child process: for faults that must not touch the test
// program itself (a file-size limit, a SIGKILL) and for file permissions, which do not hold for
// root — a child of a root test run drops to the unprivileged user "nobody" first, so that a
// read-only file or folder is read-only for it as it is for a player.
#pragma once

#include <functional>
#include <string>

namespace keel::test {

struct ChildOptions {
    bool unprivileged = false;  // run as "nobody" when the test runs as root
    long maxFileBytes = -1;     // a soft RLIMIT_FSIZE (a full disk for files that would grow past it)

    static ChildOptions asUnprivileged() { return {true, -1}; }
    static ChildOptions withMaxFileBytes(long bytes) { return {false, bytes}; }
};

// Runs `body` in a child and waits for it. The child's gtest failures are printed as usual and
// make this false, as does a child that dies. Fork before starting threads of the test's own.
bool runInChild(const std::function<void()>& body, const ChildOptions& options = {});

// Hands a folder (and everything in it) to the user an unprivileged child runs as; nothing when
// the test does not run as root.
void giveToChild(const std::string& path);

// Raises (or lowers) the calling process's soft file-size limit, up to the hard one.
void setMaxFileBytes(long bytes);

}  // namespace keel::test
