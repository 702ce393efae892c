// A booted game whose configuration comes first from small records the test writes: enemy kinds,
// tower levels, maps and waves, in a folder searched before the generated content. A test
// writes what its case needs, enters the map and steps frames.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../Game/BootedGame.h"
#include "Battle/ObjectManager.h"
#include "Data/EnemyType.h"
#include "Data/TowerType.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Platform/CrossPlatform.h"
#include "TestPictures.h"
#include "core/Value.h"
#include "io/Files.h"
#include "io/PlistWriter.h"
#include "render/ImageCodec.h"

// Turns plain C++ records into property lists on disk that a booted game then reads as its
// configuration. SetUp boots the game, points the file search at a temporary folder and puts two
// enemy kinds and their pictures there. A test then adds towers, a map and its waves with the
// write helpers, which share that folder, and calls enter() last, since entering a map needs its
// files in place. After that the test steps frames and checks the result through objects(), hud()
// and plays().
struct PackRecord {
    int enemy;
    int path;
    int num;
};

// One element of a wave's ArrTurn. Turns and their packs are written in vector order, so the order
// in the test is the order in the file.
struct TurnRecord {
    float nextTime;
    float delay;
    int repeat;
    std::vector<PackRecord> packs;
};

// One tower level; every key of a tower file, with plain defaults.
struct TowerLevel {
    // Sets the Type key only. The number in the file name is the separate `kind` argument of
    // writeTower, so a test has to keep the two in step itself.
    TowerType type = TowerType::GUN;
    float size = 1.5F;
    float range = 3.0F;
    float fireTime = 1.2F;
    float damage = 10.0F;
    int numBarrel = 1;
    float buildTime = 10.0F;
    float upgradeTime = 5.0F;
    float costBuild = 100.0F;
    float costUpgrade = 50.0F;
    std::string img = "Tower/Tower0/Tower0_0.png";
    std::string imgFloor = "Tower/Tower0/Floor0_0.png";
    float bulletSpeed = 1.0F;
    std::string bulletImg = "Tower/Tower0/Bullet.png";
    float affectSpeed = 0.0F;
    float affectFireHealth = 0.0F;
    float affectFireTime = 0.0F;
    float distanceAffect = 0.0F;
};

// Enemy kinds of the fixtures.
constexpr int WALKER = 30;  // land, speed 1, health 100, bounty 7
// The constant is the number in the record's file name, so this kind is read from
// Config/Enemy/Enemy31.plist.
constexpr int FLYER = 31;   // air, speed 1, health 100, bounty 9

// GoogleTest builds a new fixture object for each test, so the folder and the two lists below
// start afresh and nothing written by one test reaches the next through them. A derived fixture
// that overrides SetUp has to call this one before it uses the folder or the game.
class BattleTest : public BootedGame {
protected:
    void SetUp() override
    {
        // The base set-up and boot() come before the search paths are set, so the paths set here
        // are the ones in force when the test body runs.
        BootedGame::SetUp();
        boot();
        // The game's own sounds and effects come from the generated content.
        keel::Files::getInstance()->setSearchPaths({content.path(), HALYARD_RESOURCES});
        // The bounties differ, 7 and 9, so a change in money shows which of the two kinds was paid
        // for.
        writeEnemy(WALKER, EnemyType::LAND, 1.0F, 100.0F, 7);
        writeEnemy(FLYER, EnemyType::AIR, 1.0F, 100.0F, 9);
        // Every enemy walks one 20 × 30 frame under a 40 × 6 health bar.
        writePicture("Enemy0_0.png", 20, 30);
        writePicture("HealthProgressBar.png", 40, 6);
        writePicture("HealthProgressBarBg.png", 40, 6);
    }

    // The common way out for the record helpers; `file` is relative to `dir`. The map is taken by
    // value so that callers can move theirs in, after which their own copy must not be read.
    static void write(const std::string& file, keel::ValueMap root, const keel::test::TempDir& dir)
    {
        dir.write(file, keel::PlistWriter::write(keel::Value(std::move(root))));
    }

    // A small stand-in effect, for tests that run without the generated content; `maxParticles`
    // tells effects apart where a test needs to.
    void writeParticle(const std::string& file, int maxParticles = 20) const
    {
        // Only these four keys are written; anything else about the effect is left to what the
        // reader does with an absent key.
        keel::ValueMap p;
        p["maxParticles"] = keel::Value(maxParticles);
        p["particleLifespan"] = keel::Value(0.5F);
        p["duration"] = keel::Value(-1.0F);
        p["startParticleSize"] = keel::Value(4.0F);
        write(file, std::move(p), content);
    }

    // `frames` walking frames "Enemy0_0.png", "Enemy0_1.png", …
    void writeEnemy(int kind, EnemyType type, float speed, float health, int money, int frames = 1) const
    {
        // `frames` is only recorded here and no picture is made. SetUp supplies Enemy0_0.png
        // alone, so a test asking for 3 frames also has to write Enemy0_1.png and Enemy0_2.png.
        keel::ValueMap e;
        e["Type"] = keel::Value(static_cast<int>(type));
        e["Speed"] = keel::Value(speed);
        e["Health"] = keel::Value(health);
        e["NumFrame"] = keel::Value(frames);
        e["OffsetY"] = keel::Value(0.0F);
        e["Money"] = keel::Value(money);
        // A prefix, unlike a tower's Img, which is a whole file name. All kinds written here share
        // it and so look alike.
        e["Img"] = keel::Value("Enemy0_");
        write("Config/Enemy/Enemy" + std::to_string(kind) + ".plist", std::move(e), content);
    }

    // Each level is a file of its own: kind 2 at level 1 goes to Config/Tower/Tower2_1.plist. A
    // test that upgrades a tower therefore writes the next level too. CostUnlock, NumFrame and
    // Name are fixed here and cannot be set through TowerLevel.
    void writeTower(int kind, int level, const TowerLevel& t) const
    {
        keel::ValueMap d;
        d["CostUpgrade"] = keel::Value(t.costUpgrade);
        d["CostUnlock"] = keel::Value(0.0F);
        d["CostBuild"] = keel::Value(t.costBuild);
        d["FireTime"] = keel::Value(t.fireTime);
        d["BulletSpeed"] = keel::Value(t.bulletSpeed);
        d["Range"] = keel::Value(t.range);
        d["Damage"] = keel::Value(t.damage);
        d["Type"] = keel::Value(static_cast<int>(t.type));
        d["Img"] = keel::Value(t.img);
        d["BulletImg"] = keel::Value(t.bulletImg);
        d["NumFrame"] = keel::Value(1);
        d["Size"] = keel::Value(t.size);
        d["AffectSpeed"] = keel::Value(t.affectSpeed);
        d["BuildTime"] = keel::Value(t.buildTime);
        d["NumBarrel"] = keel::Value(t.numBarrel);
        d["AffectFireHealth"] = keel::Value(t.affectFireHealth);
        d["AffectFireTime"] = keel::Value(t.affectFireTime);
        d["Name"] = keel::Value("Fixture");
        d["UpgradeTime"] = keel::Value(t.upgradeTime);
        d["ImgFloor"] = keel::Value(t.imgFloor);
        d["DistanceAffect"] = keel::Value(t.distanceAffect);
        write("Config/Tower/Tower" + std::to_string(kind) + "_" + std::to_string(level) + ".plist", std::move(d),
              content);
    }

    struct Area {
        int x, y, width, height;
    };

    // A map of paths (waypoints in cells), `numWave` waves, buildable rectangles and a bridge and
    // an obstacle when asked for.
    void writeMap(int map, const std::vector<std::vector<keel::Vec2>>& paths, int numWave,
                  const std::vector<Area>& areas = {}, int health = 20, int money = 1000) const
    {
        keel::ValueMap m;
        m["ImgMesh"] = keel::Value("Map/Mesh.png");
        m["ImgGround"] = keel::Value("Map/Ground.png");
        // Just the count is stored. The waves themselves are separate files, to be written with
        // writeWave for the same map number.
        m["NumWave"] = keel::Value(numWave);
        keel::ValueVector arrPath;
        for (const auto& path : paths) {
            keel::ValueVector points;
            for (const keel::Vec2& p : path) {
                keel::ValueMap wp;
                wp["X"] = keel::Value(p.x);
                wp["Y"] = keel::Value(p.y);
                // The same width for every waypoint; a test cannot vary it through `paths`.
                wp["Width"] = keel::Value(3);
                points.emplace_back(std::move(wp));
            }
            // ArrPath is an array of arrays, so a path is identified by its position in `paths`,
            // the first being 0.
            arrPath.emplace_back(std::move(points));
        }
        m["ArrPath"] = keel::Value(std::move(arrPath));
        keel::ValueVector bridges;
        // Bridges and obstacles come from the fixture's two lists, not from arguments, so a test
        // fills the lists before it calls writeMap; later additions do not reach the file.
        for (const auto& b : bridgesToWrite) {
            keel::ValueMap br;
            // Bridge positions are stored as whole numbers and the cast drops any fraction, so 4.7
            // becomes 4. Obstacles below keep theirs.
            br["X"] = keel::Value(static_cast<int>(b.first.x));
            br["Y"] = keel::Value(static_cast<int>(b.first.y));
            br["Img"] = keel::Value(b.second);
            bridges.emplace_back(std::move(br));
        }
        m["ArrBridge"] = keel::Value(std::move(bridges));
        keel::ValueVector buildable;
        for (const Area& a : areas) {
            keel::ValueMap r;
            r["X"] = keel::Value(a.x);
            r["Y"] = keel::Value(a.y);
            r["Width"] = keel::Value(a.width);
            r["Height"] = keel::Value(a.height);
            buildable.emplace_back(std::move(r));
        }
        m["ArrBuildable"] = keel::Value(std::move(buildable));
        keel::ValueVector obstacles;
        for (const auto& o : obstaclesToWrite) {
            keel::ValueMap ob;
            ob["X"] = keel::Value(o.first.x);
            ob["Y"] = keel::Value(o.first.y);
            ob["Img"] = keel::Value(o.second);
            obstacles.emplace_back(std::move(ob));
        }
        m["ArrObstacle"] = keel::Value(std::move(obstacles));
        m["ArrWeapon"] = keel::Value(keel::ValueVector{keel::Value(0)});
        m["Health"] = keel::Value(health);
        m["Money"] = keel::Value(money);
        m["PosX"] = keel::Value(0.0F);
        m["PosY"] = keel::Value(0.0F);
        write("Config/Map/Map" + std::to_string(map) + "/map" + std::to_string(map) + ".plist", std::move(m), content);
    }

    // The map number appears twice in the path: map 3, wave 2 goes to
    // Config/Map/Map3/wave3_2.plist. An existing file for that pair is replaced as a whole, so all
    // turns of a wave go in one call.
    void writeWave(int map, int wave, const std::vector<TurnRecord>& turns) const
    {
        keel::ValueVector arrTurn;
        for (const TurnRecord& t : turns) {
            keel::ValueMap turn;
            turn["NextTime"] = keel::Value(t.nextTime);
            turn["Delay"] = keel::Value(t.delay);
            turn["Repeat"] = keel::Value(t.repeat);
            keel::ValueVector packs;
            for (const PackRecord& p : t.packs) {
                keel::ValueMap pack;
                pack["IdEnemy"] = keel::Value(p.enemy);
                pack["IdPath"] = keel::Value(p.path);
                pack["Num"] = keel::Value(p.num);
                packs.emplace_back(std::move(pack));
            }
            turn["ArrPack"] = keel::Value(std::move(packs));
            arrTurn.emplace_back(std::move(turn));
        }
        keel::ValueMap root;
        root["ArrTurn"] = keel::Value(std::move(arrTurn));
        write("Config/Map/Map" + std::to_string(map) + "/wave" + std::to_string(map) + "_" + std::to_string(wave) +
                  ".plist",
              std::move(root), content);
    }

    // A white picture of that size under that name.
    void writePicture(const std::string& name, int width, int height) const
    {
        // The empty file is created under the name first, then the PNG is saved over it at the
        // full path. A failed ASSERT_TRUE marks the test as failed but returns from this helper
        // only, so the caller carries on.
        content.write(name, "");
        ASSERT_TRUE(keel::ImageCodec::savePng(keel::test::solidImage(width, height, keel::Rgba(255, 255, 255, 255)),
                                              content.file(name)));
    }

    // Enters the map as the game does and makes sure the battle is playing.
    void enter(int map)
    {
        // Both flags are stored before enterMap, so code that reads them while the map is being
        // entered finds false. The first is kept per map: map 3 uses InfoTower3.
        CrossPlatform::setBoolForKey("InfoTower" + std::to_string(map), false);
        CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
        game()->enterMap(map);
        game()->setState(GameState::PLAYING);
    }

    // How many times the sound effect was started.
    size_t plays(const std::string& file) const
    {
        // Counts over everything the recorder holds, so a clip that is stopped and started again
        // counts twice. The name must match exactly, folder included.
        size_t count = 0;
        for (const auto& e : recorder->getEvents()) {
            count += e.call == keel::RecordingAudioBackend::Call::PLAY_EFFECT && e.file == file ? 1 : 0;
        }
        return count;
    }

    ObjectManager* objects() { return ObjectManager::getInstance(); }
    // Fetched anew on each call, so a test does not hold on to a control from before a map change.
    GUIControl* hud() { return gui()->guiControl; }

    // A straight path along row y from column 0 to column 100 in `points` waypoints.
    static std::vector<keel::Vec2> straightPath(float y, int points = 11)
    {
        // Needs at least 2 points: with 1 the step divides zero by zero and x is not a number, and
        // with 0 the path is empty. The default 11 gives x = 0, 10, 20 and so on to 100, with both
        // ends included.
        std::vector<keel::Vec2> path;
        for (int i = 0; i < points; ++i) {
            path.emplace_back(100.0F * static_cast<float>(i) / static_cast<float>(points - 1), y);
        }
        return path;
    }

    // As a member of the derived class it is destroyed before the BootedGame part, but after
    // TearDown has run.
    keel::test::TempDir content;
    // Position and picture name of each bridge; the list below has the same form for obstacles.
    // writeMap reads both without clearing them, so a second map written in the same test gets the
    // same ones unless the test empties the lists.
    std::vector<std::pair<keel::Vec2, std::string>> bridgesToWrite;
    std::vector<std::pair<keel::Vec2, std::string>> obstaclesToWrite;
};
