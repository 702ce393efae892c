// The desktop's platform connection (its real settings store and analytics log) with the
// device's services recorded, and apart from analytics not performed: which advertisements were asked for (and
// whether one "shows", as the test decides), what was shared, rated, opened and mailed. No
// program is ever started, so a test can touch every button.
#pragma once

#include <string>
#include <vector>

#include "Platform/DesktopConnection.h"

class RecordingDevice : public DesktopConnection {
public:
    bool showAdmobInterstitial() override
    {
        calls.emplace_back("interstitial");
        return interstitialShows;
    }
    bool showUnityVideoAds(const std::string& zone) override
    {
        calls.push_back("video " + zone);
        return videoShows;
    }
    void logGoogleAnalytic(const std::string& category, const std::string& action, const std::string& label) override
    {
        calls.push_back("analytics " + category + "/" + action + "/" + label);
        DesktopConnection::logGoogleAnalytic(category, action, label);
    }
    void shareScore(const std::string& message, const std::string& link, const std::string& picturePath) override
    {
        calls.push_back("share " + message + " | " + link + " | " + picturePath);
    }
    void openLink(const std::string& url) override { calls.push_back("link " + url); }
    void sendMail(const std::string& recipient, const std::string& subject, const std::string& body) override
    {
        calls.push_back("mail " + recipient + " | " + subject + " | " + body);
    }
    void rateApp() override { calls.emplace_back("rate"); }

    // Calls since the last look, which forgets them.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    bool interstitialShows = false;
    bool videoShows = false;
    std::vector<std::string> calls;
};
