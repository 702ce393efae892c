// The framework's shared services: the two audio switches that gate all playback (kept in the
// engine's key-value store), text helpers (numbers in the standard stream form, the grouped
// money form, lower case, replacement, Base64), geometry helpers (visible size, hit test of a
// node, fitting a node into a box), one background texture-preloading batch at a time and a
// bounded random number. Most operations are static; the cached sound switch and the preloading
// batch live in the singleton, which is created on first use and never destroyed. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Size.h"
#include "core/Vec2.h"

namespace keel {
class Node;
class Texture;
}  // namespace keel

class HUtility {
public:
    // Run once when a preloading batch is complete.
    using LoadCallback = std::function<void()>;

    static HUtility* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    HUtility(const HUtility&) = delete;
    HUtility& operator=(const HUtility&) = delete;

    // --- audio -----------------------------------------------------------------------
    // Preloading and stopping always work; playing obeys the switches.
    static void preloadBackgroundMusic(const char* file);
    static void playBackgroundMusic(const char* file, bool loop);
    // Stops the music, keeping its data loaded.
    static void stopPlayBackgroundMusic();
    // The music switch, read from the store on every query (default on).
    static bool isCanPlayBackgroundMusic();
    // Stores the music switch; does not itself start or stop the music.
    static void setCanPlayBackgroundMusic(bool canPlay);
    // The sound switch, read once when the singleton is made and then kept here.
    bool isCanPlaySound() const { return canPlaySound; }
    void setCanPlaySound(bool canPlay);
    static void preloadSound(const char* file);
    // The id of the played effect, or 0 when the sound switch is off (nothing plays).
    static unsigned playSound(const char* file, bool loop, float pitch);
    // Harmless for 0 and for effects that have ended.
    static void stopSound(unsigned id);
    static void stopPlayAllSound();

    // --- texts -----------------------------------------------------------------------
    // The value as the standard text stream writes it with default settings: plain decimal for
    // integers, six significant digits in the general format for floats (0.1, 3, 1.23457e+06).
    static std::string toString(int value);
    static std::string toString(long value);
    static std::string toString(float value);
    // Decimal with "." between groups of three digits: 1234567 → "1.234.567", -45000 → "-45.000".
    static std::string standardizeNumber(int value);
    // Each byte through the C locale's single-byte lower-case conversion.
    static std::string toLowerString(const std::string& text);
    // `text` with the first occurrence of `from` replaced by `to`.
    static std::string replaceString(const std::string& text, const std::string& from, const std::string& to);
    // Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of the bytes.
    // NOLINTNEXTLINE(readability-identifier-naming): the game's own name for it
    static std::string base64_encode(const std::string& bytes);

    // --- geometry --------------------------------------------------------------------
    static keel::Size getVisibleSize();
    // Whether `point` (in the node's parent's space) lies in the node's bounding box grown by
    // `extra` to the right and upwards; edges count as inside. False for a null node.
    static bool detectTouchOnNode(const keel::Node* node, const keel::Vec2& point, const keel::Size& extra);
    // Scales the node uniformly to fit inside width × height and returns the new scale. Without
    // `allowEnlarge` a node that already fits keeps scale 1. A node without content keeps its scale.
    static float fitRec(keel::Node* node, float width, float height, bool allowEnlarge);

    // --- texture preloading ---------------------------------------------------------
    // Loads the pictures into the texture cache in the background and runs `callback` once when
    // all have arrived (at once for an empty list). One batch at a time.
    void loadImageAsync(const std::vector<std::string>& files, LoadCallback callback);
    // One picture of the batch has arrived (null when it could not be loaded; it still counts).
    void onFinishLoadImageAsync(keel::Texture* texture);
    int getNumImageAsync() const { return numImageAsync; }

    // --- numbers ---------------------------------------------------------------------
    // low + (lrand48() mod (high − low + 1)): a value in [low, high]. Requires low ≤ high.
    // The generator is not seeded here.
    static int randomInt(int low, int high);

private:
    HUtility();

    static HUtility* _instance;

    int numImageAsync = 0;      // pictures of the running batch still to arrive
    LoadCallback loadCallback;  // what runs when the batch is complete
    bool canPlaySound = true;
};
