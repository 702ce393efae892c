// The player's data folder in the states a phone can leave it in — read-only, full, truncated,
// corrupt, a directory where the store should be, killed in the middle of a win — and the game
// launched on it: it starts, plays a map to a win and goes home, says what is wrong in one log
// line per store, and the progress it wrote reads back for the rest of the run.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppDelegate.h"
#include "ChildProcess.h"
#include "Data/DataManager.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Halyard/Utility/HUtility.h"
#include "HeadlessApp.h"
#include "Platform/CrossPlatform.h"
#include "Platform/DesktopConnection.h"
#include "audio/AudioEngine.h"
#include "io/Files.h"
#include "io/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// The game launched as the launcher does, on `dataDir`, up to the world map.
class LaunchedGame {
public:
    explicit LaunchedGame(const std::string& dataDir)
    {
        keel::AudioEngine::getInstance()->useRecordingBackend();
        keel::Files::getInstance()->setWritableDir(dataDir);
        headless.app().setDelegate(&delegate);
        launched = delegate.onLaunched();
        for (int frame = 0; frame < 5000 && GUIManager::getInstance()->guiSplash->isShown(); ++frame) {
            headless.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        launched = launched && GUIManager::getInstance()->guiWorldMap->isShown();
    }

    // Enters the map, plays a little, wins it with full health and goes home.
    void winMap(int map)
    {
        GameManager* game = GameManager::getInstance();
        game->enterMap(map);
        headless.advance(2.0F);
        GUIManager::getInstance()->guiControl->setHealth(DataManager::getInstance()->getDataMap(map)->getHealth(),
                                                         false);
        game->endGame(map, true);
        headless.advance(2.0F);
        game->goHome();
        headless.advance(1.0F);
    }

    keel::test::HeadlessApp headless{1280, 720, HALYARD_RESOURCES};
    AppDelegate delegate;
    bool launched = false;
};

std::string settingsPath(const keel::test::TempDir& data)
{
    return data.file(DesktopConnection::SETTINGS_FILE);
}

// A store with the progress of a player who has won map 0.
void storeProgress(const std::string& path)
{
    keel::KeyValueStore store(path);
    store.setValues({{"Level", keel::Value("1")}, {"Score0", keel::Value("20")}, {"Star0", keel::Value("3")}});
}

// The store's write-ahead log is left past the size limit by a writer killed before any
// checkpoint, so that every later write would make a file grow past it.
constexpr long FULL_DISK_LIMIT = 48 * 1024;
void fillTheLog(const std::string& path)
{
    const pid_t writer = ::fork();
    if (writer == 0) {
        keel::KeyValueStore store(path);
        store.setValues({{"Level", keel::Value("1")},
                         {"Score0", keel::Value("20")},
                         {"Star0", keel::Value("3")},
                         {"Filler", keel::Value(std::string(FULL_DISK_LIMIT + 16 * 1024, 'f'))}});
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
}

struct StoreFault {
    const char* name;
    void (*prepare)(const keel::test::TempDir& data);  // in the test, before the child
    void (*inChild)(const keel::test::TempDir& data);  // in the child, before the launch
    keel::test::ChildOptions options;
    int levelAtStart;     // what the game finds of the earlier progress
    const char* logged;   // the line about the settings store says this
    bool engineStoreToo;  // the engine's own store (the audio switches) is hit as well
};

void PrintTo(const StoreFault& c, std::ostream* os)
{
    *os << c.name;
}

void nothing(const keel::test::TempDir& /*data*/) {}

class StoreFaultTest : public ::testing::TestWithParam<StoreFault> {};

TEST_P(StoreFaultTest, TheGameStartsPlaysAndSaysOnceWhatIsWrong)
{
    const StoreFault& c = GetParam();
    keel::test::TempDir data;
    c.prepare(data);
    keel::test::giveToChild(data.path());
    const std::string settings = settingsPath(data);
    const std::string engineStore = data.file(keel::KeyValueStore::DEFAULT_FILE_NAME);
    EXPECT_TRUE(keel::test::runInChild(
        [&]() {
            c.inChild(data);
            LaunchedGame game(data.path());
            ASSERT_TRUE(game.launched);
            EXPECT_EQ(GameManager::getInstance()->getLevel(), c.levelAtStart);
            game.winMap(c.levelAtStart);
            // What was written in this run reads back, whether or not it reached the file.
            const std::string m = std::to_string(c.levelAtStart);
            EXPECT_EQ(GameManager::getInstance()->getLevel(), c.levelAtStart + 1);
            EXPECT_EQ(CrossPlatform::getIntForKey("Level", -1), c.levelAtStart + 1);
            EXPECT_EQ(CrossPlatform::getIntForKey("Star" + m, -1), 3);
            // The introduction shown on entering: the tutorial of map 0, the towers of another.
            EXPECT_FALSE(CrossPlatform::getBoolForKey(m == "0" ? "CanShowMoneyHealthTutorial" : "InfoTower" + m, true));
            HUtility::getInstance()->setCanPlaySound(false);
            EXPECT_FALSE(HUtility::getInstance()->isCanPlaySound());
            EXPECT_TRUE(GUIManager::getInstance()->guiWorldMap->isShown());
            // One line for each store that is in trouble, naming its file.
            size_t storeLines = 0;
            for (const std::string& line : game.headless.logLines()) {
                storeLines += line.find("KeyValueStore:") != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(storeLines, c.engineStoreToo ? 2U : 1U);
            EXPECT_EQ(game.headless.log().count(settings + "\""), 1U);
            EXPECT_TRUE(game.headless.log().contains(c.logged));
            EXPECT_EQ(game.headless.log().count(engineStore + "\""), c.engineStoreToo ? 1U : 0U);
            ::chmod(data.path().c_str(), 0755);
        },
        c.options));
    ::chmod(data.path().c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoreFaultTest,
    ::testing::Values(
        StoreFault{"ReadOnlyFolder", [](const keel::test::TempDir& d) { storeProgress(settingsPath(d)); },
                   [](const keel::test::TempDir& d) { ::chmod(d.path().c_str(), 0555); },
                   keel::test::ChildOptions::asUnprivileged(), 1, "cannot write to store", true},
        StoreFault{"ReadOnlyFile",
                   [](const keel::test::TempDir& d) {
                       storeProgress(settingsPath(d));
                       ::chmod(settingsPath(d).c_str(), 0444);
                   },
                   nothing, keel::test::ChildOptions::asUnprivileged(), 1, "is read-only", false},
        StoreFault{"FullDisk", [](const keel::test::TempDir& d) { fillTheLog(settingsPath(d)); }, nothing,
                   keel::test::ChildOptions::withMaxFileBytes(FULL_DISK_LIMIT), 1, "kept in memory", false},
        StoreFault{"Truncated",
                   [](const keel::test::TempDir& d) {
                       storeProgress(settingsPath(d));
                       keel::KeyValueStore filler(settingsPath(d));
                       for (int i = 0; i < 200; ++i) {
                           filler.setString("Filler" + std::to_string(i), std::string(400, 'f'));
                       }
                   },
                   [](const keel::test::TempDir& d) {
                       fs::resize_file(settingsPath(d), fs::file_size(settingsPath(d)) / 2 + 100);
                   },
                   {},
                   0,
                   "moved it aside",
                   false},
        StoreFault{"Corrupt",
                   [](const keel::test::TempDir& d) {
                       storeProgress(settingsPath(d));
                       std::fstream file(settingsPath(d), std::ios::binary | std::ios::in | std::ios::out);
                       file.seekp(0);
                       file << "this was never a database";
                   },
                   nothing,
                   {},
                   0,
                   "moved it aside",
                   false},
        StoreFault{"DirectoryInTheWay",
                   [](const keel::test::TempDir& d) { fs::create_directories(settingsPath(d) + "/inner"); },
                   nothing,
                   {},
                   0,
                   "moved it aside",
                   false}),
    [](const ::testing::TestParamInfo<StoreFault>& p) { return std::string(p.param.name); });

// A win writes its score, its stars and the unlocked map. A game killed with SIGKILL at any
// moment of a run of wins leaves them agreeing: every win up to the last one that returned is
// stored, and the one in flight is stored whole or not at all.
TEST(StoreKillTest, AWinIsStoredWholeOrNotAtAll)
{
    keel::test::TempDir data;
    keel::Files::getInstance()->setSearchPaths({HALYARD_RESOURCES});
    constexpr int MAPS = 19;  // maps 0 to 18 each unlock the next
    // Win n is on map n mod 19, entered at that level, with health 1 + (n / 19) mod 20: two wins
    // of one map differ.
    const auto health = [](int n) { return 1 + (n / MAPS) % 20; };
    const auto stars = [&](int n) {
        return GameManager::computeStar(health(n), DataManager::getInstance()->getDataMap(n % MAPS)->getHealth());
    };
    int next = 0;  // the first win of the round
    for (int round = 0; round < 8; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            LaunchedGame game(data.path());
            GameManager* manager = GameManager::getInstance();
            for (int n = next;; ++n) {
                manager->level = n % MAPS;
                GUIManager::getInstance()->guiControl->setHealth(health(n), false);
                manager->endGame(n % MAPS, true);
                if (::write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
                    ::_exit(4);
                }
            }
        }
        ::close(fds[1]);
        int last = -1;
        int reported = 0;
        const int stopAfter = next + 20 + round * 3;
        while (last < stopAfter &&
               ::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            last = reported;
        }
        // A different moment of the next win each round.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 300));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself with " << status;
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            last = reported;
        }
        ::close(fds[0]);
        ASSERT_GE(last, stopAfter);

        // The store must hold exactly the wins 0 … s for s the last one reported or the next.
        keel::KeyValueStore store(settingsPath(data));
        const auto holdsWinsUpTo = [&](int s) {
            if (store.getInt("Level", -1) != s % MAPS + 1) {
                return false;
            }
            for (const int map : {last % MAPS, (last + 1) % MAPS}) {
                int latest = s - ((s - map) % MAPS + MAPS) % MAPS;  // the last win on the map up to s
                const std::string m = std::to_string(map);
                if (latest < 0) {
                    if (store.contains("Score" + m) || store.contains("Star" + m)) {
                        return false;
                    }
                } else if (store.getInt("Score" + m, -1) != health(latest) ||
                           store.getInt("Star" + m, -1) != stars(latest)) {
                    return false;
                }
            }
            return true;
        };
        const bool inFlightStored = holdsWinsUpTo(last + 1);
        EXPECT_TRUE(holdsWinsUpTo(last) || inFlightStored)
            << "round " << round << ": after win " << last << " the store holds Level " << store.getInt("Level", -1)
            << ", Score" << last % MAPS << " " << store.getInt("Score" + std::to_string(last % MAPS), -1) << ", Star"
            << last % MAPS << " " << store.getInt("Star" + std::to_string(last % MAPS), -1);
        next = inFlightStored ? last + 2 : last + 1;
    }
}

}  // namespace
