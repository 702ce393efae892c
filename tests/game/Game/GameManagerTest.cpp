/*
 * Tests the game manager by booting the whole game headless and driving its public calls: launch,
 * entering and leaving maps, ending a battle, rewards, and the application going to the
 * background. Most tests prepare stored settings or a temporary content folder, call boot(), act
 * on game(), and then look at the screens, the ObjectManager, the caches, the stored keys, the log
 * or the recorded sounds. What the launch itself reads has to be in place before boot(), because
 * the level and the preloaded pictures are taken during it. The star and score formulas are static
 * and are checked without an engine. Managers are singletons reached through getInstance(), so the
 * tests set the state they depend on instead of assuming it.
 */
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../GUI/FlowScreens.h"
#include "Battle/ObjectManager.h"
#include "BootedGame.h"
#include "Data/DataManager.h"
#include "Data/DataMap.h"
#include "Game/GameConst.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "Platform/DesktopConnection.h"
#include "TestPictures.h"
#include "action/SpeedAction.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace {

using Call = keel::RecordingAudioBackend::Call;

// Returns the whole file, or an empty string when it can't be opened, so a log that was never
// written fails the comparison in the calling test instead of throwing.
std::string readFile(const std::string& path)
{
    // Binary mode keeps line ends as they were written; the callers compare the text exactly, down
    // to the final "\n".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// --- start --------------------------------------------------------------------------------

// A sheet of one 4 × 4 frame with its picture, in a folder searched first.
void writeSheet(const keel::test::TempDir& folder, const std::string& sheet)
{
    // Cuts the bare name out of the path: in "PackContent/Graphic.plist" the slash is at 11 and
    // the dot at 19, so 19 - 11 - 1 = 7 characters from 12 give "Graphic". The frame and the
    // texture inside the sheet are named after it. A path without a slash works too, as npos + 1
    // wraps to 0.
    const std::string base =
        sheet.substr(sheet.find_last_of('/') + 1, sheet.find_last_of('.') - sheet.find_last_of('/') - 1);
    folder.write(sheet,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                 "<key>frames</key><dict><key>" +
                     base +
                     "_0.png</key><dict>"
                     "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
                     "<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict></dict>"
                     "<key>metadata</key><dict><key>textureFileName</key><string>" +
                     base +
                     ".png</string></dict>"
                     "</dict></plist>\n");
    // The picture goes beside the sheet under the same base name, which is the name the sheet's
    // metadata gives for its texture.
    const std::string png = sheet.substr(0, sheet.find_last_of('.')) + ".png";
    folder.write(png, "");
    // A fatal assertion in a helper leaves only the helper: the failure is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(keel::ImageCodec::savePng(keel::test::solidImage(4, 4, keel::Rgba(255, 0, 0, 255)), folder.file(png)));
}

// Such a sheet for each enemy sheet a map lists.
void writeEnemySheets(const keel::test::TempDir& folder, int map)
{
    // With true the list holds the sprite sheets to load for the map. With false, as other tests
    // here use it, it holds the picture files, the ground and the mesh among them.
    for (const std::string& sheet : GameUtility::getPreloadContentMap(map, true)) {
        writeSheet(folder, sheet);
    }
}

// Stand-in pictures (PNG, which the texture cache reads by content whatever the name) in a
// folder searched first, so a test can see which of them a loading screen put in the cache.
void writePictures(const keel::test::TempDir& folder, const std::vector<std::string>& names)
{
    // Each name is created empty and then overwritten with the encoded PNG at the same path, so
    // even a name ending in .jpg or .pvr.ccz ends up holding PNG data.
    for (const std::string& name : names) {
        folder.write(name, "");
        ASSERT_TRUE(
            keel::ImageCodec::savePng(keel::test::solidImage(4, 4, keel::Rgba(0, 255, 0, 255)), folder.file(name)));
    }
}

// Looks at the launch twice: right after onLaunched, when the splash is up and the sounds have
// been preloaded, and again once the splash has gone and the world map has taken over.
TEST_F(BootedGame, LaunchPreloadsAndShowsTheSplashThenTheWorldMap)
{
    const std::vector<std::string> pictures{"PackContent/Graphic.pvr.ccz", "Map/bg.jpg"};
    keel::test::TempDir folder;
    writePictures(folder, pictures);
    // The search paths must be set before boot(), since the launch and the splash do the loading.
    // The temporary folder comes first, so its pictures win over generated ones of the same name.
    keel::Files::getInstance()->setSearchPaths({folder.path(), HALYARD_RESOURCES});
    keel::TextureCache* textures = keel::TextureCache::getInstance();
    // Without finishing the splash, so that the state in between can be examined before any frame
    // is stepped.
    boot(false);
    EXPECT_FLOAT_EQ(GameConst::CELL_WIDTH, 10.0F);
    EXPECT_FLOAT_EQ(GameConst::CELL_HEIGHT, 10.0F);
    EXPECT_TRUE(headless.log().contains("cell size 10.000000"));
    ASSERT_TRUE(gui()->guiSplash->isShown());
    std::vector<std::string> music;
    std::vector<std::string> effects;
    // Splits the recorded preloads by kind but keeps their order. The comparisons below are exact,
    // so adding, dropping or reordering a preloaded sound means changing these lists as well.
    for (const auto& e : recorder->getEvents()) {
        if (e.call == Call::PRELOAD_MUSIC) {
            music.push_back(e.file);
        } else if (e.call == Call::PRELOAD_EFFECT) {
            effects.push_back(e.file);
        }
    }
    EXPECT_EQ(music, (std::vector<std::string>{"Audio/BackgroundMusic.mp3", "Audio/Home.mp3"}));
    EXPECT_EQ(effects, (std::vector<std::string>{"Audio/MachineGun.mp3", "Audio/Rocket.mp3", "Audio/Electricity.mp3",
                                                 "Audio/Fire.mp3", "Audio/Tank.mp3", "Audio/Upgrade.wav",
                                                 "Audio/BtnPlay.wav", "Audio/BtnTouch.wav", "Audio/Beep.wav"}));
    EXPECT_FALSE(gui()->guiWorldMap->isShown());

    ASSERT_TRUE(stepUntil([this]() { return !gui()->guiSplash->isShown(); }));
    EXPECT_TRUE(gui()->guiWorldMap->isShown());
    // The world map isn't a battle, so the state stays NONE, and with no stored level the player
    // starts at 0.
    EXPECT_EQ(game()->getState(), GameState::NONE);
    EXPECT_EQ(game()->getLevel(), 0);
    // The splash loaded the game's sheet and the world map's background while it was up.
    for (const std::string& name : pictures) {
        EXPECT_NE(textures->findTexture(name), nullptr) << name;
    }
}

// Pins down when each sheet is loaded. Loading the game's sheet already at launch would break the
// first check, loading it later than the end of the splash the second.
TEST_F(BootedGame, TheLoadingSheetComesAtOnceTheGameSheetWithTheWorldMap)
{
    keel::test::TempDir sheets;
    writeSheet(sheets, "PackContent/Loading.plist");
    writeSheet(sheets, "PackContent/Graphic.plist");
    keel::Files::getInstance()->setSearchPaths({sheets.path(), HALYARD_RESOURCES});
    keel::SpriteFrameCache* frames = keel::SpriteFrameCache::getInstance();
    boot(false);
    // The splash needs the loading sheet while it is up; the game's sheet waits for startGame.
    EXPECT_TRUE(frames->isSheetLoaded("PackContent/Loading.plist"));
    EXPECT_FALSE(frames->isSheetLoaded("PackContent/Graphic.plist"));
    ASSERT_TRUE(stepUntil([this]() { return !gui()->guiSplash->isShown(); }));
    EXPECT_TRUE(frames->isSheetLoaded("PackContent/Graphic.plist"));
    EXPECT_TRUE(gui()->guiWorldMap->isShown());
}

TEST_F(BootedGame, CellSizeFollowsTheVisibleWidthOnEveryWindow)
{
    // The window is resized before the launch, because the cell size is worked out while
    // launching. A window of twice the design width must still give the same cells.
    headless.app().resizeWindow(keel::Size(2560, 1080));
    boot(false);
    // Fixed width: 1280 design units across whatever the window, so 128 cells of 10.
    EXPECT_FLOAT_EQ(GameConst::CELL_WIDTH, 10.0F);
    EXPECT_FLOAT_EQ(GameConst::OFFSET_X, 0.0F);
    EXPECT_FLOAT_EQ(GameConst::OFFSET_Y, 0.0F);
}

// Calls initConst directly for several design widths, without launching the game: 1280 / 128 = 10,
// 1920 / 128 = 15 and 960 / 128 = 7.5.
TEST(GameManagerConst, CellSizeIsTheVisibleWidthOverOneHundredTwentyEight)
{
    const struct {
        float designWidth;
        float cell;
        const char* line;
    } cases[] = {{1280.0F, 10.0F, "cell size 10.000000"},
                 {1920.0F, 15.0F, "cell size 15.000000"},
                 {960.0F, 7.5F, "cell size 7.500000"}};
    for (const auto& c : cases) {
        keel::test::HeadlessApp headless;
        headless.app().getView().setDesignResolutionSize(c.designWidth, 720.0F, keel::ResolutionPolicy::FIXED_WIDTH);
        // The offsets are static and would keep their zeros from an earlier case or test. Setting
        // them to something else first proves that initConst resets them.
        GameConst::OFFSET_X = 3.0F;
        GameConst::OFFSET_Y = -4.0F;
        GameManager::getInstance()->initConst();
        EXPECT_FLOAT_EQ(GameConst::CELL_WIDTH, c.cell) << c.designWidth;
        EXPECT_FLOAT_EQ(GameConst::CELL_HEIGHT, c.cell) << c.designWidth;
        EXPECT_FLOAT_EQ(GameConst::OFFSET_X, 0.0F) << c.designWidth;
        EXPECT_FLOAT_EQ(GameConst::OFFSET_Y, 0.0F) << c.designWidth;
        // The line must appear exactly once, so initConst logs the size a single time per call.
        EXPECT_EQ(headless.log().count(c.line), 1U) << c.designWidth;
    }
}

// One stored "Level" text and the level the game should start with.
struct LevelCase {
    const char* stored;  // null: fresh install
    int level;
};

// Names the case in test listings.
void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << "stored " << (c.stored != nullptr ? c.stored : "nothing");
}

// Boots the game itself, so each stored value gets its own launch.
class GameManagerStartTest : public BootedGame, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GameManagerStartTest, StartReadsAndCapsTheLevel)
{
    // Written before boot(), because the level is read during the start; a later write would not
    // be seen. It is stored as text so that unreadable values can be tried as well.
    if (GetParam().stored != nullptr) {
        CrossPlatform::setKeychainData("Level", GetParam().stored);
    }
    boot();
    EXPECT_EQ(game()->getLevel(), GetParam().level);
}

// Levels run from 0 to 19. A stored 25 is capped to 19, while text that isn't a number and
// negative numbers both start at 0.
INSTANTIATE_TEST_SUITE_P(Stored, GameManagerStartTest,
                         ::testing::Values(LevelCase{nullptr, 0}, LevelCase{"4", 4}, LevelCase{"19", 19},
                                           LevelCase{"25", 19}, LevelCase{"junk", 0}, LevelCase{"-3", 0}));

// --- state ---------------------------------------------------------------------------------

class GameManagerStateTest : public BootedGame, public ::testing::WithParamInterface<GameState> {};

// With the five states as parameters and the five starting states in the loop, this covers all 25
// transitions, including a state set again to itself. After each one the manager, a walking enemy
// and the HUD must agree.
TEST_P(GameManagerStateTest, SetStatePassesTheStateToBattleAndHud)
{
    boot();
    // Map 5 introduces nothing on entry, so no tutorial or tower screen interferes with the states
    // set below.
    game()->enterMap(5);
    ObjectManager* objects = ObjectManager::getInstance();
    Enemy* enemy = objects->createEnemy(0, objects->dataMap->getListPath().front());
    ASSERT_NE(enemy, nullptr);
    // Starts the enemy on its path, which gives it the move action looked up next. Without that
    // action there would be no speed to observe.
    enemy->setupPath(0);
    auto* move = dynamic_cast<keel::SpeedAction*>(enemy->getActionByTag(Enemy::TAG_MOVE_ACTION));
    ASSERT_NE(move, nullptr);
    // From every state to every other: no transition is refused. The battle walks only while
    // playing.
    for (GameState from : {GameState::NONE, GameState::PLAYING, GameState::PAUSED, GameState::WIN, GameState::LOSE}) {
        game()->setState(from);
        game()->setState(GetParam());
        EXPECT_EQ(game()->getState(), GetParam());
        // The walk is frozen by setting the action's speed to 0 rather than by removing it, so
        // returning to PLAYING must restore the enemy's own speed.
        EXPECT_FLOAT_EQ(move->getSpeed(), GetParam() == GameState::PLAYING ? enemy->getSpeed() : 0.0F);
        // The HUD shows it: play or pause, and the countdown's words (no wave is pending).
        const GUIControl* hud = gui()->guiControl;
        // Only these two states decide between the buttons, so their visibility is left unchecked
        // for NONE, WIN and LOSE. btnPlay is the one visible while playing, btnPause the one
        // visible while paused.
        if (GetParam() == GameState::PLAYING || GetParam() == GameState::PAUSED) {
            EXPECT_EQ(hud->btnPlay->isVisible(), GetParam() == GameState::PLAYING);
            EXPECT_EQ(hud->btnPause->isVisible(), GetParam() == GameState::PAUSED);
        }
        const char* words = GetParam() == GameState::WIN ? "WIN" : GetParam() == GameState::LOSE ? "LOSE" : "DEFENDING";
        EXPECT_EQ(hud->lblCountdown->getString(), words);
    }
}

INSTANTIATE_TEST_SUITE_P(States, GameManagerStateTest,
                         ::testing::Values(GameState::NONE, GameState::PLAYING, GameState::PAUSED, GameState::WIN,
                                           GameState::LOSE));

TEST_F(BootedGame, FramesTickTheBattleOnlyWhilePlaying)
{
    boot();
    game()->enterMap(5);
    ASSERT_EQ(game()->getState(), GameState::PLAYING);
    // Thirty frames of 1/60 second make 0.5 seconds of play. The tolerance absorbs the rounding of
    // thirty float additions.
    headless.step(30);
    EXPECT_NEAR(ObjectManager::getInstance()->timePlay, 0.5F, 1e-4);
    game()->setState(GameState::PAUSED);
    // Another thirty frames pass while paused and must add nothing to the battle's time.
    headless.step(30);
    EXPECT_NEAR(ObjectManager::getInstance()->timePlay, 0.5F, 1e-4);
}

// --- entering a map ------------------------------------------------------------------------

TEST_F(BootedGame, GotoMapHidesTheHomeScreensAndLoadsTheMap)
{
    const std::vector<std::string> pictures = GameUtility::getPreloadContentMap(5, false);
    ASSERT_GT(pictures.size(), 2U);  // ground, mesh and the enemies' sheets
    keel::test::TempDir folder;
    writePictures(folder, pictures);
    keel::Files::getInstance()->setSearchPaths({folder.path(), HALYARD_RESOURCES});
    keel::TextureCache* textures = keel::TextureCache::getInstance();
    boot();
    // The map information screen is opened first so that gotoMap has something to hide, as when
    // the player picks a map.
    gui()->guiMapInfo->showGUI(5);
    // Chosen before gotoMap; the choice must survive the loading screen and end up stored as
    // "Hard5", checked at the end.
    game()->isHard = true;
    game()->gotoMap(5);
    EXPECT_FALSE(gui()->guiMapInfo->isShown());
    EXPECT_FALSE(gui()->guiWorldMap->isShown());
    ASSERT_TRUE(gui()->guiLoadingMap->isShown());
    // gotoMap only starts the loading. The state stays NONE until the map is really entered, which
    // is also the condition the wait below relies on.
    EXPECT_EQ(game()->getState(), GameState::NONE);

    // The map is entered once loading completes, while the doors still cover it.
    ASSERT_TRUE(stepUntil([this]() { return game()->getState() != GameState::NONE; }));
    EXPECT_TRUE(gui()->guiLoadingMap->isShown());
    for (const std::string& name : pictures) {
        EXPECT_NE(textures->findTexture(name), nullptr) << name;
    }
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_TRUE(gui()->guiBackground->isShown());
    EXPECT_EQ(gui()->guiBackground->idMap, 5);
    EXPECT_TRUE(gui()->guiControl->isShown());
    EXPECT_EQ(ObjectManager::getInstance()->getIdMap(), 5);
    // The default is false, so only a stored true can pass.
    EXPECT_TRUE(CrossPlatform::getBoolForKey("Hard5", false));
}

// Calls enterMap directly, without the loading screen, so entering alone has to add the sheets.
// The frames named below are then added by hand to see which of them goHome removes.
TEST_F(BootedGame, EnteringAMapAddsItsEnemySheetsAndLeavingFreesThem)
{
    boot();
    keel::test::TempDir sheets;
    writeEnemySheets(sheets, 5);
    // Changed only after boot() here: the sheets are looked for when the map is entered, and the
    // launch doesn't need them.
    keel::Files::getInstance()->setSearchPaths({sheets.path(), HALYARD_RESOURCES});
    const std::vector<std::string> list = GameUtility::getPreloadContentMap(5, true);
    ASSERT_FALSE(list.empty());
    keel::SpriteFrameCache* frames = keel::SpriteFrameCache::getInstance();

    game()->enterMap(5);
    for (const std::string& sheet : list) {
        EXPECT_TRUE(frames->isSheetLoaded(sheet)) << sheet;
    }
    // The map's ground and mesh pictures are frames too; leaving frees them and nothing else.
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(5);
    ASSERT_NE(dataMap, nullptr);
    auto texture = keel::Texture::create(keel::test::solidImage(4, 4, keel::Rgba(0, 0, 255, 255)));
    // "Keep.png" is the control: it belongs to no map, so it must still be there after the map's
    // own frames have gone.
    for (const std::string& name : {dataMap->getImgGround(), dataMap->getImgMesh(), std::string("Keep.png")}) {
        frames->addSpriteFrame(keel::SpriteFrame::create(texture), name);
        ASSERT_NE(frames->findFrame(name), nullptr) << name;
    }
    game()->goHome();
    for (const std::string& sheet : list) {
        EXPECT_FALSE(frames->isSheetLoaded(sheet)) << sheet;
    }
    EXPECT_EQ(frames->findFrame(dataMap->getImgGround()), nullptr);
    EXPECT_EQ(frames->findFrame(dataMap->getImgMesh()), nullptr);
    EXPECT_NE(frames->findFrame("Keep.png"), nullptr);
}

// The first fields are the situation on entry, the later ones the expected outcome.
struct EnterCase {
    const char* name;
    int map;
    bool tutorialPending;  // "CanShowMoneyHealthTutorial"
    bool infoPending;      // "InfoTower" + map
    // What happens:
    bool tutorial;
    std::vector<int> info;  // tower kinds shown; empty: none
    GameState state;
};

// Names the case in test listings.
void PrintTo(const EnterCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameManagerEnterTest : public BootedGame, public ::testing::WithParamInterface<EnterCase> {};

// At most one introduction is shown per entry, and the tutorial goes before the tower information.
// Either one pauses the battle; with neither, play and the opening zoom begin at once.
TEST_P(GameManagerEnterTest, ChoosesTutorialTowerInformationOrTheOpeningZoom)
{
    const EnterCase& c = GetParam();
    CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", c.tutorialPending);
    CrossPlatform::setBoolForKey("InfoTower" + std::to_string(c.map), c.infoPending);
    boot();
    // A non-zero count left from an earlier battle; entering a map must clear it, or the new score
    // would pay for old rewards.
    game()->rewardCount = 3;
    game()->enterMap(c.map);

    EXPECT_EQ(game()->rewardCount, 0) << c.name;
    EXPECT_EQ(game()->getState(), c.state) << c.name;
    EXPECT_EQ(gui()->guiMoneyHealthTutorial->isShown(), c.tutorial) << c.name;
    EXPECT_EQ(gui()->guiGunInfo->isShown(), !c.info.empty()) << c.name;
    if (!c.info.empty()) {
        EXPECT_EQ(gui()->guiGunInfo->listIdTower, c.info) << c.name;
    }
    // The opening zoom starts at once only when nothing is introduced first.
    const bool zoom = !c.tutorial && c.info.empty();
    // Gives the zoom a second to move. If an introduction is open, the scale must still not have
    // risen above 1 by then.
    headless.advance(1.0F);
    EXPECT_EQ(gui()->guiBackground->scrollView->getZoomScale() > 1.0F, zoom) << c.name;
    // Each introduction is shown once: its flag is cleared when it is shown.
    EXPECT_EQ(CrossPlatform::getBoolForKey("CanShowMoneyHealthTutorial", true), c.tutorialPending && !c.tutorial)
        << c.name;
    EXPECT_EQ(CrossPlatform::getBoolForKey("InfoTower" + std::to_string(c.map), true), c.infoPending && c.info.empty())
        << c.name;
    // Read with true as the default, so a missing key would fail: entering must store the normal
    // difficulty explicitly.
    EXPECT_FALSE(CrossPlatform::getBoolForKey("Hard" + std::to_string(c.map), true)) << c.name;
}

// On map 0 with both flags set only the tutorial appears, and the tower information stays pending
// for the next visit. Maps 5 and 19 have no tower to introduce, so their flag stays set although
// the battle starts normally.
INSTANTIATE_TEST_SUITE_P(
    Maps, GameManagerEnterTest,
    ::testing::Values(EnterCase{"map 0 first time: tutorial", 0, true, true, true, {}, GameState::PAUSED},
                      EnterCase{"map 0 again: tower information", 0, false, true, false, {0, 1}, GameState::PAUSED},
                      EnterCase{"map 0 all seen: zoom", 0, false, false, false, {}, GameState::PLAYING},
                      EnterCase{"map 1: ice tower", 1, true, true, false, {2}, GameState::PAUSED},
                      EnterCase{"map 2: electricity", 2, false, true, false, {3}, GameState::PAUSED},
                      EnterCase{"map 3: fire", 3, false, true, false, {4}, GameState::PAUSED},
                      EnterCase{"map 3 seen: zoom", 3, false, false, false, {}, GameState::PLAYING},
                      EnterCase{"map 5: nothing new", 5, false, true, false, {}, GameState::PLAYING},
                      EnterCase{"map 9: tank", 9, false, true, false, {5}, GameState::PAUSED},
                      EnterCase{"map 19: nothing new", 19, false, true, false, {}, GameState::PLAYING}));

// Sets no flags, so it also checks that on a fresh install both introductions count as pending.
// The first visit uses up the tutorial and the second then shows towers 0 and 1.
TEST_F(BootedGame, EnteringMapZeroTwice)
{
    boot();
    game()->enterMap(0);
    EXPECT_TRUE(gui()->guiMoneyHealthTutorial->isShown());
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    gui()->guiMoneyHealthTutorial->hideGUI(false);
    // The map is taken down before it is entered again, as the game does between two battles.
    game()->clearMap();
    game()->enterMap(0);
    EXPECT_TRUE(gui()->guiGunInfo->isShown());
    EXPECT_EQ(gui()->guiGunInfo->listIdTower, (std::vector<int>{0, 1}));
    EXPECT_FALSE(gui()->guiMoneyHealthTutorial->isShown());
}

// Leaving a map keeps none of its pictures, neither those the battlefield shows (the ground
// and the mesh) nor the sheets of the enemies walking when it was left (the action manager lets
// go of those a frame later): after maps 1, 4 and 1 again, each left a frame before looking,
// the texture and sprite-frame caches hold what they held after the first.
TEST_F(BootedGame, LeavingAMapKeepsNoneOfItsPictures)
{
    boot();
    keel::TextureCache* textures = keel::TextureCache::getInstance();
    keel::SpriteFrameCache* frames = keel::SpriteFrameCache::getInstance();
    ObjectManager* objects = ObjectManager::getInstance();
    std::vector<std::pair<size_t, size_t>> held;  // textures and frames after each map
    for (int map : {1, 4, 1}) {
        // Switches the tower information off so that each map starts playing at once; a paused
        // battle would never send the enemies waited for below.
        CrossPlatform::setBoolForKey("InfoTower" + std::to_string(map), false);
        game()->enterMap(map);
        // Makes the first wave due immediately, then waits until at least two enemies exist, so
        // that their sheets are in use when the map is left.
        objects->timeStartWave = 0.0F;
        ASSERT_TRUE(stepUntil([objects]() { return objects->listEnemy.size() >= 2; })) << "map " << map;
        std::vector<std::string> pictures = GameUtility::getPreloadContentMap(map, false);
        for (const std::string& picture : pictures) {
            // Proves that the pictures were loaded at all; without this the checks for their
            // absence after clearing would pass for nothing.
            ASSERT_NE(textures->findTexture(picture), nullptr) << "map " << map << ": " << picture;
        }
        game()->clearMap();
        // This one frame is required: the actions of the removed enemies still hold their pictures
        // until the action manager has run.
        headless.step();
        for (const std::string& picture : pictures) {
            EXPECT_EQ(textures->findTexture(picture), nullptr) << "map " << map << ": " << picture;
        }
        held.emplace_back(textures->getTextureCount(), frames->getSpriteFrameCount());
    }
    // Compares counts with those after the first visit rather than with the counts before it,
    // since a first battle may load shared content that is meant to stay.
    EXPECT_EQ(held[1], held[0]);
    EXPECT_EQ(held[2], held[0]);
}

// --- the end of a battle -------------------------------------------------------------------

struct StarCase {
    // The health a map starts with; the thresholds are fractions of it.
    int start;
    int score;
    int star;
};

// Names the case in test listings.
void PrintTo(const StarCase& c, std::ostream* os)
{
    *os << "start " << c.start << " score " << c.score;
}

class GameManagerStarTest : public ::testing::TestWithParam<StarCase> {};

// A score must be strictly above a threshold to pass it. With 20 to start, 14 is above 13 and
// earns three stars, 13 earns two, 6 is not above 6 and earns one, and 0 earns none.
TEST_P(GameManagerStarTest, ThresholdsAreTruncatingThirds)
{
    const StarCase& c = GetParam();
    EXPECT_EQ(GameManager::computeStar(c.score, c.start), c.star) << "start " << c.start << ", score " << c.score;
}

INSTANTIATE_TEST_SUITE_P(Boundaries, GameManagerStarTest,
                         ::testing::Values(
                             // Start 20: 2·20/3 = 13, 20/3 = 6.
                             StarCase{20, 20, 3}, StarCase{20, 14, 3}, StarCase{20, 13, 2}, StarCase{20, 7, 2},
                             StarCase{20, 6, 1}, StarCase{20, 1, 1}, StarCase{20, 0, 0},
                             // Start 10: 6 and 3.
                             StarCase{10, 7, 3}, StarCase{10, 6, 2}, StarCase{10, 4, 2}, StarCase{10, 3, 1},
                             // Start 3: 2 and 1.
                             StarCase{3, 3, 3}, StarCase{3, 2, 2}, StarCase{3, 1, 1},
                             // Start 1: 0 and 0, so any score of 1 earns three stars.
                             StarCase{1, 1, 3}, StarCase{1, 0, 0},
                             // Start 30: 20 and 10.
                             StarCase{30, 21, 3}, StarCase{30, 20, 2}, StarCase{30, 11, 2}, StarCase{30, 10, 1}));

// Each reward costs five points: 14 - 5 × 1 = 9, while 20 - 5 × 4 is exactly 0. The last case has
// a penalty far beyond the range of int and must still give 0.
TEST(GameManagerScore, HealthLessFiveEachRewardNeverBelowZero)
{
    const struct {
        int health;
        int rewards;
        int score;
    } cases[] = {{14, 1, 9}, {5, 1, 0}, {6, 1, 1}, {20, 0, 20}, {0, 0, 0}, {20, 4, 0}, {3, 2147483647, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameManager::computeScore(c.health, c.rewards), c.score) << c.health << " − 5 × " << c.rewards;
    }
}

// The situation at the end of a won battle, and the level and score that must be stored for it.
struct WinCase {
    const char* name;
    int level;
    int map;
    int health;
    int rewards;
    int levelAfter;
    int score;
};

// Names the case in test listings.
void PrintTo(const WinCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameManagerWinTest : public FlowScreens, public ::testing::WithParamInterface<WinCase> {};

TEST_P(GameManagerWinTest, StoresScoreStarsAndProgress)
{
    const WinCase& c = GetParam();
    // Must come before boot(), which reads the level; the cases differ in whether the map won is
    // the highest one open.
    CrossPlatform::setIntForKey("Level", c.level);
    boot();
    game()->enterMap(c.map);
    // Set after enterMap, which resets the count and gives the map's starting health; the other
    // way round both values would be lost.
    game()->rewardCount = c.rewards;
    gui()->guiControl->setHealth(c.health, false);
    ObjectManager::getInstance()->timePlay = 12.5F;
    game()->endGame(c.map, true);

    const DataMap* dataMap = DataManager::getInstance()->getDataMap(c.map);
    ASSERT_NE(dataMap, nullptr);
    // The expected stars come from the map's own starting health, so a change to the map data
    // doesn't break the test. The formula itself is checked by the star tests above.
    const int star = GameManager::computeStar(c.score, dataMap->getHealth());
    const std::string m = std::to_string(c.map);
    EXPECT_EQ(game()->getState(), GameState::WIN) << c.name;
    EXPECT_EQ(game()->getLevel(), c.levelAfter) << c.name;
    // The default of -1 can't be a real result, so a key that was never written is told apart from
    // a stored 0.
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", -1), c.levelAfter) << c.name;
    EXPECT_EQ(CrossPlatform::getIntForKey("Score" + m, -1), c.score) << c.name;
    EXPECT_EQ(CrossPlatform::getIntForKey("Star" + m, -1), star) << c.name;
    ASSERT_TRUE(gui()->guiWin->isShown()) << c.name;
    // Once the banner has closed the screen shows the map's number, the score and the stars.
    headless.advance(1.1F);
    EXPECT_EQ(labelTexts(gui()->guiWin.get()),
              (std::vector<std::string>{"Level: " + std::to_string(c.map + 1), "Score: " + std::to_string(c.score)}))
        << c.name;
    int earned = 0;
    // The three images from TAG_STAR + 3 are the earned stars; counting the visible ones must give
    // the stored number.
    for (int tag = GUIWin::TAG_STAR + 3; tag < GUIWin::TAG_STAR + 6; ++tag) {
        earned += gui()->guiWin->getImage(tag)->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(earned, star) << c.name;
    // Comparing the whole file also shows that exactly one line was logged for the win.
    EXPECT_EQ(readFile(headless.writableDir() + DesktopConnection::ANALYTICS_FILE), "Map_" + m + "\tWin\t12.5\n");
}

// Only winning the highest open map moves the level: 4 becomes 5, but winning map 2 at level 4
// leaves it, though that map's score is still stored. At 19 there is nothing further to unlock.
INSTANTIATE_TEST_SUITE_P(Wins, GameManagerWinTest,
                         ::testing::Values(WinCase{"highest open map unlocks the next", 4, 4, 14, 1, 5, 9},
                                           WinCase{"an earlier map changes nothing", 4, 2, 20, 0, 4, 20},
                                           WinCase{"the last map unlocks nothing", 19, 19, 5, 1, 19, 0},
                                           WinCase{"map 18 opens the last", 18, 18, 1, 0, 19, 1},
                                           WinCase{"first map", 0, 0, 3, 0, 1, 3}));

TEST_F(BootedGame, StartHealthTwentyExamples)
{
    // With 20 to start: 14 left and one reward is 9, two stars; 5 left and one reward is 0, none.
    EXPECT_EQ(GameManager::computeStar(GameManager::computeScore(14, 1), 20), 2);
    EXPECT_EQ(GameManager::computeStar(GameManager::computeScore(5, 1), 20), 0);
}

// The latest win counts, not the best. The first ends with full health and three stars; the second
// has 1 left and one reward, so 1 - 5 is raised to 0 and no stars.
TEST_F(BootedGame, ASecondWorseWinOverwritesScoreAndStars)
{
    boot();
    const int start = DataManager::getInstance()->getDataMap(2)->getHealth();
    game()->enterMap(2);
    gui()->guiControl->setHealth(start, false);
    game()->endGame(2, true);
    EXPECT_EQ(CrossPlatform::getIntForKey("Score2", -1), start);
    EXPECT_EQ(CrossPlatform::getIntForKey("Star2", -1), 3);
    game()->replayGame();
    gui()->guiControl->setHealth(1, false);
    game()->rewardCount = 1;
    game()->endGame(2, true);
    EXPECT_EQ(CrossPlatform::getIntForKey("Score2", -1), 0);
    EXPECT_EQ(CrossPlatform::getIntForKey("Star2", -1), 0);
}

// Without a record there is no starting health to measure the score against (any score would
// be three stars): such a win is shown but nothing of it is stored.
TEST_F(FlowScreens, AWinOnAMapWithoutARecordIsNotScored)
{
    boot();
    // The map is never entered, so the health is set by hand; endGame is called with a number the
    // data doesn't have.
    gui()->guiControl->setHealth(20, false);
    ASSERT_EQ(DataManager::getInstance()->getDataMap(42), nullptr);
    game()->endGame(42, true);
    EXPECT_EQ(game()->getState(), GameState::WIN);
    EXPECT_TRUE(headless.log().contains("map 42 has no record"));
    EXPECT_TRUE(gui()->guiWin->isShown());
    // "none" comes back only while a key is absent, so this catches a write of any value, even 0.
    for (const char* key : {"Score42", "Star42", "Level"}) {
        EXPECT_EQ(CrossPlatform::getKeychainData(key, "none"), "none") << key;
    }
    EXPECT_EQ(game()->getLevel(), 0);
}

TEST_F(FlowScreens, ALossShowsTheLoseScreenAndStoresNothing)
{
    boot();
    game()->enterMap(3);
    ObjectManager::getInstance()->timePlay = 61.25F;
    game()->endGame(3, false);
    EXPECT_EQ(game()->getState(), GameState::LOSE);
    ASSERT_TRUE(gui()->guiLose->isShown());
    EXPECT_FALSE(gui()->guiWin->isShown());
    // Map 3 is not the first: once the banner has closed an advertisement is asked for.
    device->take();
    headless.advance(1.1F);
    // The recording device reports by default that no interstitial was shown, so a video is asked
    // for next. The order of the two matters.
    EXPECT_EQ(device->take(), (std::vector<std::string>{"interstitial", "video "}));
    EXPECT_EQ(CrossPlatform::getKeychainData("Score3", "none"), "none");
    EXPECT_EQ(CrossPlatform::getKeychainData("Level", "none"), "none");
    EXPECT_EQ(readFile(headless.writableDir() + DesktopConnection::ANALYTICS_FILE), "Map_3\tLose\t61.25\n");
}

// --- leaving and replaying -----------------------------------------------------------------

TEST_F(BootedGame, GoHomeClearsTheBattle)
{
    boot();
    game()->enterMap(5);
    ObjectManager* objects = ObjectManager::getInstance();
    // A tower and an enemy are placed by hand so that the lists are known to be filled before they
    // are checked for being empty.
    ASSERT_NE(objects->createTower(0, 0, keel::Vec2(300, 300)), nullptr);
    ASSERT_NE(objects->createEnemy(0, objects->dataMap->getListPath().front()), nullptr);
    game()->endGame(5, false);
    game()->goHome();
    EXPECT_EQ(game()->getState(), GameState::NONE);
    EXPECT_TRUE(objects->listTower.empty());
    EXPECT_TRUE(objects->listEnemy.empty());
    EXPECT_FALSE(gui()->guiBackground->isShown());
    EXPECT_FALSE(gui()->guiControl->isShown());
    EXPECT_TRUE(gui()->guiWorldMap->isShown());
}

TEST_F(BootedGame, ReplayRebuildsTheSameMapAndKeepsTheRewardCount)
{
    boot();
    game()->enterMap(6);
    // Remembered before the health is changed, as the replay must return to the map's full value
    // and not to the 2 left at the end.
    const int start = gui()->guiControl->getHealth();
    gui()->guiControl->setHealth(2, false);
    game()->rewardCount = 2;
    game()->endGame(6, false);
    game()->replayGame();
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_EQ(ObjectManager::getInstance()->getIdMap(), 6);
    EXPECT_EQ(gui()->guiControl->getHealth(), start);
    // Unlike enterMap, a replay doesn't reset the count, so the two rewards already taken still
    // cost 10 points in the next score.
    EXPECT_EQ(game()->rewardCount, 2);
}

// --- rewards -------------------------------------------------------------------------------

struct RewardCase {
    // The reward type and state when an advertisement closes, followed by the expected state and
    // what was granted.
    const char* name;
    int rewardType;
    GameState before;
    GameState after;
    int rewardsTaken;
    int bonusMoney;
    int bonusHealth;
};

// Names the case in test listings.
void PrintTo(const RewardCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameManagerRewardTest : public BootedGame, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(GameManagerRewardTest, ClosingAnAdvertisementSettlesItsReward)
{
    const RewardCase& c = GetParam();
    boot();
    game()->enterMap(5);
    // Starts at 1 rather than 0, so the check tells adding one from setting the count to one.
    game()->rewardCount = 1;
    game()->setState(c.before);
    game()->rewardType = c.rewardType;
    // Calls the platform's closing callback directly; no advertisement has to be shown for the
    // reward to be settled.
    CrossPlatform::onCloseFullScreenAd();
    EXPECT_EQ(game()->getState(), c.after) << c.name;
    EXPECT_EQ(game()->rewardCount, 1 + c.rewardsTaken) << c.name;
    EXPECT_EQ(gui()->guiControl->bonusMoney, c.bonusMoney) << c.name;
    EXPECT_EQ(gui()->guiControl->bonusHealth, c.bonusHealth) << c.name;
    // The reward type stays for the next close.
    EXPECT_EQ(game()->rewardType, c.rewardType) << c.name;
}

// Type 1 grants 50 money and type 2 grants 5 health, and both leave the game paused whatever it
// was before, even after a loss. Any other type grants nothing and only turns PAUSED into PLAYING;
// the other states are left as they were.
INSTANTIATE_TEST_SUITE_P(
    Closes, GameManagerRewardTest,
    ::testing::Values(RewardCase{"money while paused", 1, GameState::PAUSED, GameState::PAUSED, 1, 50, 0},
                      RewardCase{"money while playing", 1, GameState::PLAYING, GameState::PAUSED, 1, 50, 0},
                      RewardCase{"health while paused", 2, GameState::PAUSED, GameState::PAUSED, 1, 0, 5},
                      RewardCase{"health after a loss", 2, GameState::LOSE, GameState::PAUSED, 1, 0, 5},
                      RewardCase{"plain while paused resumes", 0, GameState::PAUSED, GameState::PLAYING, 0, 0, 0},
                      RewardCase{"plain while playing", 0, GameState::PLAYING, GameState::PLAYING, 0, 0, 0},
                      RewardCase{"plain after a win", 0, GameState::WIN, GameState::WIN, 0, 0, 0},
                      RewardCase{"plain at home", 0, GameState::NONE, GameState::NONE, 0, 0, 0},
                      // A type no screen writes settles as a plain advertisement: no reward.
                      RewardCase{"unknown type while paused", 3, GameState::PAUSED, GameState::PLAYING, 0, 0, 0},
                      RewardCase{"negative type while playing", -1, GameState::PLAYING, GameState::PLAYING, 0, 0, 0}));

// --- background and foreground -------------------------------------------------------------

// Notes whether the frame loop was running when the music was paused or resumed.
class LoopWatchingBackend : public keel::RecordingAudioBackend {
public:
    // Notes the loop's state before passing the call on, so it is seen at the moment the music
    // call arrives.
    void pauseMusic() override
    {
        loopRunningAtPause = keel::Application::getInstance()->isAnimationRunning();
        RecordingAudioBackend::pauseMusic();
    }
    void resumeMusic() override
    {
        loopRunningAtResume = keel::Application::getInstance()->isAnimationRunning();
        RecordingAudioBackend::resumeMusic();
    }
    // Both start with the value that would fail the test, so a callback that never comes can't
    // pass as a correct order.
    bool loopRunningAtPause = true;
    bool loopRunningAtResume = false;
};

TEST_F(BootedGame, BackgroundStopsTheLoopFirstAndForegroundRestartsItFirst)
{
    auto owned = std::make_unique<LoopWatchingBackend>();
    // The engine takes ownership of the backend below; this pointer stays usable only as long as
    // the engine keeps it. The fixture's recorder is no longer the backend from then on and isn't
    // used in this test.
    LoopWatchingBackend* watcher = owned.get();
    keel::AudioEngine::getInstance()->setBackend(std::move(owned));
    boot();
    game()->enterMap(5);
    HUtility::playBackgroundMusic("Audio/BackgroundMusic.mp3", true);

    headless.app().enterBackground();
    EXPECT_FALSE(headless.app().isAnimationRunning());
    ASSERT_EQ(watcher->count(Call::PAUSE_MUSIC), 1U);
    EXPECT_FALSE(watcher->loopRunningAtPause);
    // Going to the background doesn't pause the game itself: the battle stands still because no
    // frames run, and carries on in the same state afterwards.
    EXPECT_EQ(game()->getState(), GameState::PLAYING);

    headless.app().enterForeground();
    EXPECT_TRUE(headless.app().isAnimationRunning());
    ASSERT_EQ(watcher->count(Call::RESUME_MUSIC), 1U);
    EXPECT_TRUE(watcher->loopRunningAtResume);
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
}

// The music setting governs only the music calls. Sound effects are still stopped once on the way
// to the background.
TEST_F(BootedGame, MusicSwitchedOffIsNeitherPausedNorResumed)
{
    boot();
    HUtility::setCanPlayBackgroundMusic(false);
    headless.app().enterBackground();
    headless.app().enterForeground();
    EXPECT_EQ(recorder->count(Call::PAUSE_MUSIC), 0U);
    EXPECT_EQ(recorder->count(Call::RESUME_MUSIC), 0U);
    EXPECT_EQ(recorder->count(Call::STOP_ALL_EFFECTS), 1U);
}

TEST_F(BootedGame, BackgroundStopsEveryFiringSoundAndResetsItsCooldown)
{
    boot();
    game()->enterMap(9);
    ObjectManager* objects = ObjectManager::getInstance();
    // The cooldowns start at values other than the expected ones, so an untouched timer can't be
    // mistaken for one that was reset.
    objects->timeSoundGun = 0.1F;
    objects->timeSoundRocket = 1.5F;
    objects->timeSoundFire = 0.2F;
    objects->timeSoundElectricity = 0.3F;
    // Every tower but the fire tower is given a looping sound. The silent one must not disturb the
    // others or be needed for any reset.
    const struct {
        TowerType type;
        bool playing;
    } towers[] = {{TowerType::GUN, true},         {TowerType::ROCKET, true}, {TowerType::ICE, true},
                  {TowerType::ELECTRICITY, true}, {TowerType::TANK, true},   {TowerType::FIRE, false}};
    // Compared with itself later instead of with a fixed state, because map 9 may open paused to
    // introduce its tower.
    const GameState before = game()->getState();
    std::vector<unsigned> ids;
    float x = 100.0F;
    for (const auto& t : towers) {
        Tower* tower = objects->createTower(static_cast<int>(t.type), 0, keel::Vec2(x, 500.0F));
        ASSERT_NE(tower, nullptr);
        x += 100.0F;
        if (t.playing) {
            tower->soundId = static_cast<int32_t>(HUtility::playSound("Audio/MachineGun.mp3", true, 1.0F));
            ids.push_back(static_cast<unsigned>(tower->soundId));
        }
    }
    headless.app().enterBackground();

    for (const auto& tower : objects->listTower) {
        // 0 stands for no sound. Clearing the ids keeps the towers from holding on to effects that
        // no longer play.
        EXPECT_EQ(tower->soundId, 0);
    }
    EXPECT_FLOAT_EQ(objects->timeSoundGun, 0.76F);
    EXPECT_FLOAT_EQ(objects->timeSoundRocket, 0.0F);
    EXPECT_FLOAT_EQ(objects->timeSoundFire, 0.6F);  // from the ice tower
    EXPECT_FLOAT_EQ(objects->timeSoundElectricity, 0.0F);
    // Each sound must have been stopped by its own id; the general stop that ends the list would
    // not satisfy this check.
    for (const unsigned id : ids) {
        bool stopped = false;
        for (const auto& e : recorder->getEvents()) {
            stopped = stopped || (e.call == Call::STOP_EFFECT && e.id == id);
        }
        EXPECT_TRUE(stopped) << id;
    }
    // The general stop comes last, after the single ones, and leaves no effect active.
    EXPECT_EQ(recorder->getEvents().back().call, Call::STOP_ALL_EFFECTS);
    EXPECT_TRUE(recorder->getActiveEffects().empty());
    EXPECT_EQ(game()->getState(), before);
}

TEST_F(BootedGame, ShareCompletionIsLogged)
{
    boot();
    // The target is logged as a number, and DEFAULT is 0. The two player callbacks after it are
    // called to show that they leave the game's state alone.
    CrossPlatform::onCompletedShare(true, ShareTarget::DEFAULT);
    EXPECT_TRUE(headless.log().contains("share completed: success 1, target 0"));
    CrossPlatform::loadPlayerInfo("someone");
    CrossPlatform::onFinishAuthenLocalPlayer(true, "name", "id", "avatar");
    EXPECT_EQ(game()->getState(), GameState::NONE);
}

}  // namespace
