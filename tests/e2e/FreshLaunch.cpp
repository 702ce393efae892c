/*
 * Runs a test body in a forked child, whose exit status carries the verdict back.
 */
#include "FreshLaunch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/Files.h"

namespace e2e {

int launchFresh(const std::string& dataDir, const std::function<bool(keel::test::HeadlessApp&, AppDelegate&)>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        bool ok = false;
        {
            keel::test::HeadlessApp headless(1280, 720, HALYARD_RESOURCES);
            keel::Files::getInstance()->setWritableDir(dataDir);
            AppDelegate delegate;
            headless.app().setDelegate(&delegate);
            ok = body(headless, delegate) && !::testing::Test::HasFailure();
        }
        // Without _exit the child would return into the test runner and run the remaining tests a
        // second time.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGSEGV, for instance, gives 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace e2e
