/*
 * Forks a child, applies the requested restrictions, runs the body there and turns the exit status
 * into a bool. Exit code 0 means no gtest failure, 1 a failure, 90 that dropping root failed.
 * giveToChild must run beforehand in the parent, which still has the right to change owners.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keel::test {

namespace {

constexpr uid_t NOBODY = 65534;

}  // namespace

void setMaxFileBytes(long bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // A negative value lifts the soft limit back to the hard one.
    limit.rlim_cur = bytes < 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool runInChild(const std::function<void()>& body, const ChildOptions& options)
{
    // Output still buffered here would be copied by fork and printed twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        // The user id goes last: after setuid the process could no longer change its groups.
        if (options.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
            std::fprintf(stderr, "cannot drop to user nobody\n");
            ::_exit(90);
        }
        if (options.maxFileBytes >= 0) {
            // A write past the limit then fails with EFBIG, as on a full disk, instead of a signal.
            std::signal(SIGXFSZ, SIG_IGN);
            setMaxFileBytes(options.maxFileBytes);
        }
        body();
        // _exit skips the stdio flush and the static destructors inherited from the parent.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "waitpid failed";
        return false;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child died with signal " << WTERMSIG(status);
        return false;
    }
    return WEXITSTATUS(status) == 0;
}

void giveToChild(const std::string& path)
{
    if (::geteuid() != 0) {
        return;
    }
    const auto give = [](const std::string& name) {
        if (::chown(name.c_str(), NOBODY, NOBODY) != 0) {
            ADD_FAILURE() << "cannot hand " << name << " to the child's user";
        }
    };
    give(path);
    std::error_code error;
    // For a plain file the iterator is empty, so only the path itself changes owner.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
        give(entry.path().string());
    }
}

}  // namespace keel::test
