// The main of the game's test programs: GoogleTest's, with the game's process-wide state reset
// after every test case (see GameSingletons.h), so that `./halyard_game_tests` runs every case
// in one process just as ctest runs each in a process of its own.
#include <gtest/gtest.h>

#include "GameSingletons.h"

namespace {

class ResetGameSingletons : public ::testing::EmptyTestEventListener {
    // Called once the case's fixture is gone, so no node of the game is still in use.
    void OnTestEnd(const ::testing::TestInfo& /*info*/) override { halyard_test::resetGameSingletons(); }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetGameSingletons());
    return RUN_ALL_TESTS();
}
