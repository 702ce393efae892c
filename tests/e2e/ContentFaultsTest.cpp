// The generated content with one file gone or cut short, as a failed update or a damaged card
// leaves it — a configuration file, a sprite sheet's list or texture, a font, a particle
// effect, a picture, a sound, the localised texts — and the game launched on it as the launcher
// does, with sound on a real mixer: it starts, reaches the world map, plays half a minute of a
// battle (the autoplayer's touches, towers built where what the player needs to see is there)
// and goes home again, and its log names the file. A file cut short names itself where its
// format tells: sounds and the localised texts cut short are played and read as far as they go.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "GUI/GUIManager.h"
#include "GUI/GUIWorldMap.h"
#include "Game/GameManager.h"
#include "HeadlessApp.h"
#include "Platform/CrossPlatform.h"
#include "audio/AudioEngine.h"
#include "audio/SdlMixerAudioBackend.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { REMOVED, TRUNCATED };

struct ContentFault {
    const char* file;  // relative to the content folder
    int map;           // the map played: one that reads the file
    bool towers;       // the autoplayer can still build (it reads money and labels off the screen)
    bool cutShows;     // a copy cut short is told from a whole one (the log names it)
};

struct Case {
    ContentFault fault;
    Damage damage;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.fault.file << (c.damage == Damage::REMOVED ? " removed" : " truncated");
}

// The shipped content, each file a link to the generated one, but `file` removed or cut to half
// its length (a real file then).
void mirrorContent(const std::string& into, const std::string& file, Damage damage)
{
    const fs::path from(HALYARD_RESOURCES);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path to = fs::path(into) / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(to);
        } else {
            fs::create_symlink(fs::absolute(entry.path()), to);
        }
    }
    const fs::path damaged = fs::path(into) / file;
    ASSERT_TRUE(fs::is_symlink(damaged)) << file << " is not part of the generated content";
    fs::remove(damaged);
    if (damage == Damage::TRUNCATED) {
        std::ifstream in(from / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(damaged, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
}

class ContentFaultTest : public ::testing::TestWithParam<Case> {};

TEST_P(ContentFaultTest, TheGameStartsPlaysAndNamesTheFile)
{
    const Case& c = GetParam();
    keel::test::TempDir content;
    mirrorContent(content.path(), c.fault.file, c.damage);
    if (HasFatalFailure()) {
        return;
    }
    keel::test::HeadlessApp headless(1280, 720, content.path());
    // Sounds are decoded by a real mixer (on SDL's dummy driver), so a damaged one shows.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string whyNot;
    std::unique_ptr<keel::SdlMixerAudioBackend> mixer = keel::SdlMixerAudioBackend::open(whyNot);
    ASSERT_NE(mixer, nullptr) << whyNot;
    keel::AudioEngine::getInstance()->setBackend(std::move(mixer));
    CrossPlatform::setIntForKey("Level", c.fault.map);

    AppDelegate delegate;
    headless.app().setDelegate(&delegate);
    ASSERT_TRUE(delegate.onLaunched());
    GUIManager* gui = GUIManager::getInstance();
    for (int frame = 0; frame < 3000 && !gui->guiWorldMap->isShown(); ++frame) {
        headless.step();
    }
    ASSERT_TRUE(gui->guiWorldMap->isShown()) << "the game did not reach the world map";

    // The map's play button, then half a minute of battle by the player's touches.
    GameManager* game = GameManager::getInstance();
    game->gotoMap(c.fault.map);
    AutoPlayer player(c.fault.map, false);
    float played = 0.0F;
    for (int frame = 0; frame < 30 * 60 && !player.getResult().over; ++frame) {
        player.step(keel::test::HeadlessApp::FRAME);
        headless.step();
        played += game->getState() == GameState::PLAYING ? keel::test::HeadlessApp::FRAME : 0.0F;
    }
    EXPECT_TRUE(played > 1.0F || player.getResult().over) << "no battle: " << player.describe();
    if (c.fault.towers) {
        EXPECT_GE(player.getResult().towers, 1) << player.describe();
    }
    game->goHome();
    headless.step(60);
    EXPECT_TRUE(gui->guiWorldMap->isShown()) << "not back home";
    if (c.damage == Damage::REMOVED || c.fault.cutShows) {
        EXPECT_TRUE(headless.log().contains(c.fault.file)) << "no log line names " << c.fault.file;
    }
}

constexpr ContentFault FAULTS[] = {
    // Configuration: a tower's first level (map 4 has other kinds), an enemy, a map (its battle
    // has no paths and is won unscored), a wave.
    {"Config/Tower/Tower0_0.plist", 4, true, true},
    {"Config/Enemy/Enemy0.plist", 0, true, true},
    {"Config/Map/Map0/map0.plist", 0, false, true},
    {"Config/Map/Map0/wave0_0.plist", 0, true, true},
    // Sprite sheets: the loading screens', the game's and an enemy's.
    {"PackContent/Loading.plist", 0, true, true},
    {"PackContent/Loading.pvr.ccz", 0, true, true},
    {"PackContent/Graphic.plist", 0, true, true},
    {"PackContent/Graphic.pvr.ccz", 0, true, true},
    {"PackContent/Enemy0.plist", 0, true, true},
    {"PackContent/Enemy0.pvr.ccz", 0, true, true},
    // The labels' font: without it the money cannot be read off the screen.
    {"fonts/font.fnt", 0, false, true},
    {"fonts/font.png", 0, false, true},
    // Particle effects and their textures.
    {"Particle/Bullet_Explosion.plist", 0, true, true},
    {"Particle/Robot_Explosion.plist", 0, true, true},
    {"Particle/spark.png", 0, true, true},
    // Pictures: the splash, the world map, a map's buildable mask and miniature, its ground.
    {"GUISplash/Loading.jpg", 0, true, true},
    {"Map/bg.jpg", 0, true, true},
    // Without its ground the battlefield has no size: the autoplayer's finger finds no place.
    {"Map/Map0/ground.png", 0, false, true},
    {"Map/Map0/mesh.png", 0, true, true},
    {"Map/MiniMap/map_mini_0.jpg", 0, true, true},
    // Sounds: music and effects.
    {"Audio/Home.mp3", 0, true, false},
    {"Audio/BackgroundMusic.mp3", 0, true, false},
    {"Audio/MachineGun.mp3", 0, true, false},
    {"Audio/PutTower.wav", 0, true, false},
    // The localised texts.
    {"Localized_en", 0, true, false},
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const ContentFault& fault : FAULTS) {
        all.push_back({fault, Damage::REMOVED});
        all.push_back({fault, Damage::TRUNCATED});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, ContentFaultTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             std::string name = p.param.fault.file;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
                             }
                             return name + (p.param.damage == Damage::REMOVED ? "_removed" : "_truncated");
                         });

}  // namespace
