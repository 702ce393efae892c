// Plays one map by itself through the game's own touch interface, as a player would: it closes
// the introductions and tutorials by their buttons, chooses normal or hard and presses play on
// the map-information bar, drags towers from the HUD's buttons onto ground it finds buildable,
// and touches its towers to upgrade them. It never calls into the battle: it reads what the
// screen shows (money, the towers' places, the map's buildable ground and paths) and sends
// touches at window pixels through the input dispatcher.
//
// The strategy: towers go where their range covers the most of the paths the coming waves walk,
// bends counting double (the battlefield is zoomed out with the wheel and dragged to bring a
// spot into view; a spot no drag brings clear of the HUD is given up); the next purchase is the
// tower kind that buys the most damage for its cost (lightning, shells and flames counted for the
// crowd they hit; ice now and then for its slowing, once a few towers stand), rocket towers first
// and the money saved for them while they fall short of the share of the coming waves that flies,
// and upgrades of the best-placed towers once enough towers stand (an upgrade holds its tower's
// fire while it lasts).
//
// step() is called before every frame; it sends at most one gesture at a time (a drag takes a
// few frames) and decides again every DECISION_INTERVAL of battle.
#pragma once

#include <string>
#include <vector>

#include "core/Vec2.h"
#include "event/InputDispatcher.h"

class Tower;

class AutoPlayer {
public:
    struct Result {
        bool over = false;  // the battle ended
        bool win = false;
        int health = 0;           // left at the end
        int startHealth = 0;      // the map's health at the start
        int stars = 0;            // as stored for the map after a win
        float battleTime = 0.0F;  // seconds the battle spent playing
        int wave = 0;             // the wave reached
        int waves = 0;
        int towers = 0;    // built
        int upgrades = 0;  // bought
        int map = -1;      // the map the battle was played on
    };

    static constexpr float DECISION_INTERVAL = 0.25F;  // seconds between two purchases considered
    static constexpr int DRAG_FRAMES = 6;              // frames a drag takes from button to spot

    // toLose: the battle is played to its loss, nothing built (the soak's losses).
    AutoPlayer(int map, bool hard, bool toLose = false) : map_(map), hard_(hard), toLose_(toLose) {}

    // Looks at what is shown and sends the next touches; dt is the coming frame's time.
    void step(float dt);
    const Result& getResult() const { return result_; }
    // One line: map, mode, result, health, stars, battle time, wave, towers and upgrades.
    std::string describe() const;

    // The whole run as `halyard --autoplay MAP [--hard]` does it: the game booted headless on a
    // fresh, temporary data folder with MAP open, played to its end as fast as the machine
    // allows; prints describe() and returns 0 for a win, 1 for a loss, 3 when it never ended.
    static int playHeadless(int map, bool hard);

    // `halyard --autoplay MAP [--hard] --battles N`: N battles back to back in one process, as
    // a player goes through them — from home, the battle to a win or a loss, then the win or
    // lose screen's next, replay or home button — over maps MAP to MAP + 2 (SOAK_CYCLE). Prints
    // each battle's line with the resident memory after it, and at the end the warm-up and last
    // figures and the growth. Returns 0 when every battle ended as planned, 1 when one did not,
    // 3 when one never ended or a screen never came.
    static int soakHeadless(int map, bool hard, int battles);

    struct SoakBattle {
        int mapOffset;  // from the first map
        bool win;       // played to a win, else to a loss
    };
    // One round of the soak: every way between two battles (next after a win, replay after a
    // loss, home after either) on three maps.
    static constexpr SoakBattle SOAK_CYCLE[] = {{0, true}, {1, false}, {1, true}, {0, false}, {2, false}, {2, true}};
    static constexpr int SOAK_MAPS = 3;
    // Battles before the memory is taken as warmed up (every map and way seen once).
    static constexpr int SOAK_WARM_UP = 10;
    // Resident memory of this process in megabytes, from /proc/self/statm; 0 where it is not known.
    static double residentMegabytes();

private:
    struct Spot {
        keel::Vec2 map;  // battlefield position (map units)
        float cover = 0.0F;
        bool reachable = false;  // on the screen, where a finger can drop a tower
    };

    static void tap(const keel::Vec2& design);
    static void touch(keel::InputDispatcher::TouchPhase phase, const keel::Vec2& design);
    void onWorldMap();
    void inBattle(float dt);
    void continueDrag();
    bool buildTower(int kind);
    // The tower whose next level adds the most damage on the path for its price, and that worth;
    // among the rocket towers alone when asked.
    Tower* bestUpgrade(float& value, bool rocketsOnly) const;
    bool upgradeTower(Tower* tower);
    int chooseKind() const;
    // The share of the health of this wave and the next ones that flies.
    float airShare() const;
    // Whether the rocket towers fall short of the flyers coming.
    bool rocketsWanted() const;
    // The most damage a second per unit of money that a tower of the map buys.
    float strongestDamage() const;
    // The best free spot for a tower of the kind anywhere on the battlefield.
    bool bestSpot(int kind, Spot& spot) const;
    static bool reachable(const keel::Vec2& mapPoint);
    // Starts dragging the battlefield to bring the point into view; false when no finger fits.
    bool scrollTowards(const keel::Vec2& mapPoint);
    float coverOf(const keel::Vec2& mapPoint, float range) const;
    void samplePaths();
    void weighPaths();
    void finish(bool win);

    int map_;
    bool hard_;
    bool toLose_;
    Result result_;
    float untilDecision_ = 0.0F;
    float settleTime_ = 0.0F;  // battle time before the first decision (the opening zoom)
    bool battleSeen_ = false;
    bool nodeTapped_ = false;  // the map's node on the world map was touched to select it
    int zoomTries_ = 0;
    // The path points enemies walk, in map units, with their weights (bends count double).
    std::vector<keel::Vec2> pathPoints_;
    std::vector<float> pathWeights_;
    // Each sample's path, and what each path counts for: the share of the coming waves on it.
    std::vector<int> pathOf_;
    std::vector<float> pathLoad_;
    int loadWave_ = -2;  // the wave pathLoad_ was weighed for
    // A drag under way: from the button to the finger's place, frame by frame.
    int dragFrame_ = -1;
    keel::Vec2 dragFrom_;
    keel::Vec2 dragTo_;
    bool scrolling_ = false;  // the gesture drags the battlefield, not a tower
    // The spot last scrolled towards, how often, and the spots no scroll brings into view.
    keel::Vec2 scrollTarget_;
    int scrollsToSpot_ = 0;
    std::vector<keel::Vec2> outOfReach_;
    int startMoney_ = 0;
    int builtIce_ = 0;
};
