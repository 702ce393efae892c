// The desktop's side of the platform: the settings text store in SQLite under the user's data
// directory (on the engine's durable key-value store: a write that returned survives a crash,
// and a corrupt store file is set aside and replaced by an empty one), no advertisements (every
// show answers false), analytics events appended as lines to "analytics.log" in the data
// directory, links opened by handing an http or https URL to the desktop's opener as a single
// argument (no shell ever sees it) and mail as a percent-encoded mailto: link the same way.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/PlatformConnection.h"

namespace keel {
class KeyValueStore;
}

class DesktopConnection : public PlatformConnection {
public:
    // File names inside the data directory.
    static constexpr const char* SETTINGS_FILE = "settings.sqlite";
    static constexpr const char* ANALYTICS_FILE = "analytics.log";

    // The data directory is the engine's writable directory at the time of construction.
    DesktopConnection();
    ~DesktopConnection() override;

    std::string getDataInCloud(const std::string& key, const std::string& defaultValue) override;
    void storeDataInCloud(const std::string& key, const std::string& value) override;
    // In one transaction of the store.
    void storeAllDataInCloud(const std::vector<std::pair<std::string, std::string>>& values) override;

    bool isAndroid() override { return false; }
    std::string getIMEI() override { return std::string(); }
    // Seconds since the epoch.
    int64_t getCurrentTime() override;
    std::string getAppVersion() override;
    // The kernel release.
    std::string getOSVersion() override;
    bool isPackageInstalled(const std::string& /*packageName*/) override { return false; }
    bool isPixelTransparentAtLocation(keel::Node* /*node*/, float /*x*/, float /*y*/) override { return false; }

    bool showAdmobInterstitial() override { return false; }
    bool showUnityVideoAds(const std::string& /*zone*/) override { return false; }
    // One line per event: category, action and label separated by tabs.
    void logGoogleAnalytic(const std::string& category, const std::string& action, const std::string& label) override;

    void shareScore(const std::string& message, const std::string& link, const std::string& picturePath) override;
    // False: the desktop has no leaderboard.
    bool showLeaderboard() override;
    void reportScore(int score) override;
    // Only http and https URLs are opened; anything else is refused with a log line.
    void openLink(const std::string& url) override;
    void sendMail(const std::string& recipient, const std::string& subject, const std::string& body) override;
    void rateApp() override;
    void showApps() override;

    // The program that opens links and mail ("xdg-open"); tests point it at a recorder.
    void setOpener(const std::string& program) { opener = program; }
    const std::string& getDataDir() const { return dataDir; }

    // RFC 3986 percent-encoding of everything but the unreserved characters (and `keep`).
    static std::string percentEncode(const std::string& text, const std::string& keep = std::string());

private:
    // Starts the opener with the one argument and does not wait for it.
    void launchOpener(const std::string& argument);

    std::string dataDir;
    std::string opener = "xdg-open";
    std::unique_ptr<keel::KeyValueStore> store;
};
