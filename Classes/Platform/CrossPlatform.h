// The one door from game code to anything outside the engine: the persisted settings (typed
// reads and writes over the platform's flat text store) and the device's services. Static
// operations only; it keeps no state of its own beyond which connection serves it (the JNI
// connection on Android, the desktop connection elsewhere). Every value is stored as its decimal text:
// ints and longs as plain decimal, bools as 1 or 0, floats with six significant digits, and read
// back by the engine's one reading of numbers (core/DecimalText.h): integers by their leading
// digits, saturating at the type's limits (a long in the full width it was written in), floats
// rounded to nearest. Reads of text that is not a number give 0; nothing here reports errors.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/PlatformConnection.h"
#include "Platform/ShareTarget.h"

namespace keel {
class Node;
}

class CrossPlatform {
public:
    CrossPlatform() = delete;

    // The connection in use; made on first use unless one was set: the JNI connection in a build
    // for Android (HALYARD_ANDROID), the desktop connection otherwise.
    static PlatformConnection* getConnection();
    // Installs the platform's connection (kept for the life of the process).
    static void setConnection(std::unique_ptr<PlatformConnection> connection);

    // --- persisted settings ----------------------------------------------------------
    static std::string getKeychainData(std::string key, std::string defaultValue);
    static void setKeychainData(std::string key, std::string value);
    static int getIntForKey(std::string key, int defaultValue);
    static void setIntForKey(std::string key, int value);
    static long getLongForKey(std::string key, long defaultValue);
    static void setLongForKey(std::string key, long value);
    static bool getBoolForKey(std::string key, bool defaultValue);
    static void setBoolForKey(std::string key, bool value);
    static float getFloatForKey(std::string key, float defaultValue);
    static void setFloatForKey(std::string key, float value);
    // Several int writes as one change: on a store that can, after a crash either all of them
    // are stored or none (a win's score, stars and unlocked map).
    static void setIntsForKeys(const std::vector<std::pair<std::string, int>>& values);

    // --- platform queries ------------------------------------------------------------
    static bool isIOS();
    static bool isAndroid();
    static bool isIpad();
    static std::string getDeviceId();
    static std::string getDeviceName();
    static int64_t getCurrentTime();
    static std::string getAppVersion();
    static std::string getOSVersion();
    static bool isPackageInstalled(std::string packageName);
    static bool isPixelTransparentAtLocation(keel::Node* node, float x, float y);

    // --- advertising and analytics ---------------------------------------------------
    static bool showFullScreenAd();
    static bool showUnityAdsVideo(std::string zone);
    // The advertisement or video the game asked for has closed: the game settles its reward.
    static void onCloseFullScreenAd();
    static void logGoogleAnalytic(std::string category, std::string action, std::string label);

    // --- social, links and mail ------------------------------------------------------
    // A non-empty picture name is taken from the writable directory.
    static void shareScore(std::string message, std::string link, std::string pictureName);
    static void onCompletedShare(bool success, ShareTarget target);
    // True when the device was asked to show the board.
    static bool showLeaderboard();
    static void reportScore(int score, std::string boardId);
    static void authenticateLocalPlayer();
    static void onFinishAuthenLocalPlayer(bool success, std::string name, std::string id, std::string avatar);
    static void loadPlayerInfo(std::string playerId);
    static void onFinishLoadPlayerInfo(bool success, std::string name, std::string id, void* picture);
    static void openLink(std::string url);
    // Whether a link from outside (a server, the network) is one to open: http or https, no
    // control characters.
    static bool isOpenableLink(const std::string& url);
    static void openFacebookFanpage(std::string pageUrl, std::string appUrl);
    static void sendMail(std::string recipient, std::string subject, std::string body);
    static void rateApp();
    static void showApps();
    // The device changed orientation or surface size.
    static void onOrientationChanged();
};
