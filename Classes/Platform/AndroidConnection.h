// The device's side of the platform on Android: every operation calls one static method of the
// game's Java layer through Keel's JNI lookup and converts the answer. The connection class is
// the localized "ANDROID_CONNECTION_PATH" (a package path with slashes, ending in one) followed
// by "JNIConnection", looked up anew on every call; leaderboards live in a class of their own.
// A missing VM, class or method is never an error: the operation answers its default ("1.0.0",
// "0", empty text, 0, false) or drops the call. Text crosses as UTF-8 both ways, characters
// outside the Basic Multilingual Plane included. A Java exception a call raises is logged and
// cleared, so the next call works; every local reference a call makes is released before it
// returns. Main thread only (the thread the Java layer runs the game on).
#pragma once

#include <cstdint>
#include <string>

#include "Platform/PlatformConnection.h"

class AndroidConnection : public PlatformConnection {
public:
    // Appended to the localized package path.
    static constexpr const char* CONNECTION_CLASS_NAME = "JNIConnection";
    static constexpr const char* LEADERBOARD_CLASS = "com/dunwick/utils/NativeUtils";
    // The picture isPixelTransparentAtLocation leaves in the writable directory for the Java side.
    static constexpr const char* PIXEL_PICTURE = "Node.png";

    // The localized package path followed by "JNIConnection".
    static std::string getConnectionClassPath();

    std::string getDataInCloud(const std::string& key, const std::string& defaultValue) override;
    void storeDataInCloud(const std::string& key, const std::string& value) override;

    bool isAndroid() override { return true; }
    std::string getIMEI() override;
    // The Java text read as a 32-bit signed decimal (0 when it starts with no number), widened.
    int64_t getCurrentTime() override;
    std::string getAppVersion() override;
    std::string getOSVersion() override;
    // Always empty: the device's name is not asked for.
    std::string getDeviceName() { return std::string(); }
    bool isPackageInstalled(const std::string& packageName) override;
    // Renders the node into PIXEL_PICTURE and asks the Java side about the world point, given
    // in the node's own coordinates. False for a null node.
    bool isPixelTransparentAtLocation(keel::Node* node, float x, float y) override;

    bool showAdmobInterstitial() override;
    bool showUnityVideoAds(const std::string& zone) override;
    void logGoogleAnalytic(const std::string& category, const std::string& action, const std::string& label) override;

    void shareScore(const std::string& message, const std::string& link, const std::string& picturePath) override;
    // The board is the localized "ANDROID_LEADERBOARD_ID"; true once the Java side took the call.
    bool showLeaderboard() override;
    void reportScore(int score) override;
    void openLink(const std::string& url) override;
    void sendMail(const std::string& recipient, const std::string& subject, const std::string& body) override;
    void rateApp() override;
    void showApps() override;
};
