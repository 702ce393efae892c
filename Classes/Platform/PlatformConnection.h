// What the game needs from the device it runs on: the flat text store of settings, device
// queries, advertising, analytics, sharing, leaderboards, links and mail. CrossPlatform reaches
// the device only through one of these: DesktopConnection on the desktop, the JNI connection on
// Android. Every operation is synchronous and called on the main thread; none throws.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace keel {
class Node;
}

class PlatformConnection {
public:
    virtual ~PlatformConnection() = default;

    // The stored text of `key`, or `defaultValue` when the key is absent.
    virtual std::string getDataInCloud(const std::string& key, const std::string& defaultValue) = 0;
    // Replaces the stored text; the next read returns it.
    virtual void storeDataInCloud(const std::string& key, const std::string& value) = 0;
    // Replaces several stored texts as one change: a store that can (the desktop's) keeps all of
    // them or none across a crash. By default they are stored one by one, in order.
    virtual void storeAllDataInCloud(const std::vector<std::pair<std::string, std::string>>& values)
    {
        for (const auto& [key, value] : values) {
            storeDataInCloud(key, value);
        }
    }

    virtual bool isAndroid() = 0;
    virtual std::string getIMEI() = 0;
    virtual int64_t getCurrentTime() = 0;
    virtual std::string getAppVersion() = 0;
    virtual std::string getOSVersion() = 0;
    virtual bool isPackageInstalled(const std::string& packageName) = 0;
    virtual bool isPixelTransparentAtLocation(keel::Node* node, float x, float y) = 0;

    // True when an advertisement or video is being shown.
    virtual bool showAdmobInterstitial() = 0;
    virtual bool showUnityVideoAds(const std::string& zone) = 0;
    virtual void logGoogleAnalytic(const std::string& category, const std::string& action,
                                   const std::string& label) = 0;

    virtual void shareScore(const std::string& message, const std::string& link, const std::string& picturePath) = 0;
    // True when the board was asked to show.
    virtual bool showLeaderboard() = 0;
    virtual void reportScore(int score) = 0;
    virtual void openLink(const std::string& url) = 0;
    virtual void sendMail(const std::string& recipient, const std::string& subject, const std::string& body) = 0;
    virtual void rateApp() = 0;
    virtual void showApps() = 0;
};
