// The cross-promotion server's reply from arbitrary bytes, through RapidJSON into the panel's
// candidate rules: nothing crashes however the reply nests, the turn always names a candidate,
// the rotation comes round, and the file a chosen picture would be kept in is one short plain
// name in the writable folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "GUI/GUIAds.h"
#include "Platform/CrossPlatform.h"
#include "Platform/PlatformConnection.h"
#include "core/Log.h"

namespace {

// The device as far as the rules ask it: a package counts as installed when its name ends in 'i'.
class Device : public PlatformConnection {
public:
    std::string getDataInCloud(const std::string& /*key*/, const std::string& value) override { return value; }
    void storeDataInCloud(const std::string& /*key*/, const std::string& /*value*/) override {}
    bool isAndroid() override { return false; }
    std::string getIMEI() override { return {}; }
    int64_t getCurrentTime() override { return 0; }
    std::string getAppVersion() override { return {}; }
    std::string getOSVersion() override { return {}; }
    bool isPackageInstalled(const std::string& name) override { return !name.empty() && name.back() == 'i'; }
    bool isPixelTransparentAtLocation(keel::Node* /*node*/, float /*x*/, float /*y*/) override { return false; }
    bool showAdmobInterstitial() override { return false; }
    bool showUnityVideoAds(const std::string& /*zone*/) override { return false; }
    void logGoogleAnalytic(const std::string& /*c*/, const std::string& /*a*/, const std::string& /*l*/) override {}
    void shareScore(const std::string& /*m*/, const std::string& /*l*/, const std::string& /*p*/) override {}
    bool showLeaderboard() override { return false; }
    void reportScore(int /*score*/) override {}
    void openLink(const std::string& /*url*/) override {}
    void sendMail(const std::string& /*r*/, const std::string& /*s*/, const std::string& /*b*/) override {}
    void rateApp() override {}
    void showApps() override {}
};

bool samePick(const GUIAds::Promotion& a, const GUIAds::Promotion& b)
{
    return a.chosen == b.chosen && a.hasLink == b.hasLink && a.link == b.link && a.hasPicture == b.hasPicture &&
           a.picture == b.picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        keel::setLogEcho(false);
        CrossPlatform::setConnection(std::make_unique<Device>());
        return true;
    }();
    (void)ready;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    int turn = 0;
    const GUIAds::Promotion first = GUIAds::choosePromotion(reply, turn);
    if (!first.chosen) {
        if (turn != 0) {
            std::abort();  // no candidate, yet the turn moved
        }
        return 0;
    }
    if (turn < 0 || (!first.hasLink && !first.link.empty()) || (!first.hasPicture && !first.picture.empty())) {
        std::abort();
    }
    if (first.hasPicture) {
        const std::string name = GUIAds::pictureFileName(first.picture);
        if (name.size() != 64 || name.find_first_not_of("0123456789abcdef") != std::string::npos) {
            std::abort();  // the picture's file could leave the folder or name a sub-folder
        }
    }
    // Showing after showing the turn goes round the candidates and comes back to the first pick
    // (each showing parses the reply anew: only for short ones, to keep the runs fast).
    if (size > 4096) {
        return 0;
    }
    const int start = turn;
    for (size_t showing = 1; showing <= size; ++showing) {
        const GUIAds::Promotion next = GUIAds::choosePromotion(reply, turn);
        if (!next.chosen || turn < 0) {
            std::abort();
        }
        if (turn == start) {
            if (!samePick(next, first)) {
                std::abort();  // the same turn picked another candidate
            }
            return 0;
        }
    }
    std::abort();  // the rotation never came round
    return 0;
}
