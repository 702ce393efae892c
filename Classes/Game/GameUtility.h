// Static helpers shared by the flow, the battlefield and the screens: whether a map may be
// played, the game's name and store link for sharing, the content a map needs, the conversion
// from mesh cells to map units, and the small geometric tests and angles that placement,
// movement and aiming rely on. Holds no state.
#pragma once

#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Vec2.h"

class GameUtility {
public:
    // The game's display name, from the localised texts.
    static std::string getGameName();
    // Always false: this build shows advertisements.
    static bool isNoAdsVersion();
    // Whether the map may be played: its index is not above the highest unlocked map.
    static bool isUnlockMap(int map);
    // The game's store link for share messages: the link text with its "@packetId" replaced by
    // the package id (unchanged when it has no placeholder).
    static std::string getLinkGame();

    // The content files a map needs, from its record and all of its waves: with `sheets` false the
    // ground and mesh pictures, then one enemy texture per kind in order of first appearance; with
    // `sheets` true only the matching enemy sprite-sheet descriptions. No name appears twice; a
    // missing map gives an empty list and a missing wave contributes nothing.
    static std::vector<std::string> getPreloadContentMap(int map, bool sheets);

    // A cell position (may be fractional) in map units of the battlefield layers.
    static keel::Vec2 convertMeshToMapPosition(float x, float y);

    // Whether a corner of the rectangle lies strictly inside the circle. Only corners count, on
    // purpose: a circle that crosses an edge or lies wholly inside the rectangle does not overlap.
    // The placement rule is built on exactly this test.
    static bool isCircelOverlapRectangle(const keel::Vec2& center, float radius, const keel::Rect& rect);

    // Whether two circles overlap; circles that only touch do not.
    static bool isCircleOverCircle(const keel::Vec2& center1, float radius1, const keel::Vec2& center2, float radius2);

    // Direction from a to b in degrees clockwise from +x (the sense of node rotation), −180 … 180.
    static float getLineAngle(const keel::Vec2& a, const keel::Vec2& b);
};
