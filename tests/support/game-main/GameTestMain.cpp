// The main of the game's test programs: GoogleTest's, with the game's process-wide state reset
// after every test case (see GameSingletons.h), so that `./halyard_game_tests` runs every case
// in one process just as ctest runs each in a process of its own.
//
// A program built with HALYARD_ONE_CASE_PER_PROCESS="why" cannot be made sound that way (a Java
// VM cannot be destroyed and started again in one process; a case that forks to launch the game
// anew needs a process whose worker threads have not started): run with more than one case, it
// says so and why, and runs nothing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "GUI/GUIAds.h"
#include "GameSingletons.h"
#include "LoopbackServer.h"

namespace {

class ResetGameSingletons : public ::testing::EmptyTestEventListener {
#ifdef HALYARD_ONE_CASE_PER_PROCESS
    void OnTestIterationStart(const ::testing::UnitTest& unit, int /*iteration*/) override
    {
        if (unit.test_to_run_count() > 1) {
            std::fprintf(stderr,
                         "%d cases selected, but each case of this program needs a process of its own (%s): run it "
                         "under ctest, or one case with --gtest_filter\n",
                         unit.test_to_run_count(), HALYARD_ONE_CASE_PER_PROCESS);
            std::exit(2);
        }
    }
#endif
    // Called once the case's fixture is gone, so no node of the game is still in use.
    void OnTestEnd(const ::testing::TestInfo& /*info*/) override
    {
        halyard_test::resetGameSingletons();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // The launched game asks its cross-promotion server on every showing of the home screen: here
    // that is a port of this process that refuses at once, never a server that happens to answer
    // on the build's address. Tests of the panel give it their own server.
    const std::string refusing = "http://127.0.0.1:" + std::to_string(keel::test::LoopbackServer::refusingPort());
    ::setenv(GUIAds::SERVER_VARIABLE, refusing.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetGameSingletons());
    return RUN_ALL_TESTS();
}
