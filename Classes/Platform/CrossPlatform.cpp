/*
 * Turns the game's static calls into calls on one PlatformConnection, held in a slot that
 * getConnection fills on first use. Typed settings are layered: bool goes through int, and int,
 * long and float go through text, so getKeychainData and setKeychainData carry the single reads
 * and writes, while setIntsForKeys hands its batch straight to the connection. Notifications
 * travel the other way, from the platform to GameManager or GUIManager. A few queries are answered
 * here with constants, without asking the connection.
 */
#include "Platform/CrossPlatform.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/DesktopConnection.h"
#if defined(HALYARD_ANDROID)
#include "Platform/AndroidConnection.h"
#endif
#include "core/DecimalText.h"
#include "core/Log.h"
#include "io/Files.h"

namespace {

// The platform number written by openLink's log line.
constexpr int PLATFORM_NUMBER = 2;

// A function-local static is built on the first call, so a caller running during static
// initialization cannot meet an unbuilt pointer. It is returned by reference because getConnection
// and setConnection must change the same slot.
std::unique_ptr<PlatformConnection>& connectionSlot()
{
    static std::unique_ptr<PlatformConnection> connection;
    return connection;
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The slot keeps ownership and the caller only borrows the pointer. It dangles once setConnection
// replaces the object, so fetch it again for each use rather than storing it.
PlatformConnection* CrossPlatform::getConnection()
{
    std::unique_ptr<PlatformConnection>& slot = connectionSlot();
    if (!slot) {
#if defined(HALYARD_ANDROID)
        slot = std::make_unique<AndroidConnection>();
#else
        slot = std::make_unique<DesktopConnection>();
#endif
    }
    return slot.get();
}

void CrossPlatform::setConnection(std::unique_ptr<PlatformConnection> connection)
{
    // The assignment destroys the connection held before. A null argument empties the slot, and
    // the next getConnection then makes the build's default one.
    connectionSlot() = std::move(connection);
}

// --- persisted settings --------------------------------------------------------------------

std::string CrossPlatform::getKeychainData(std::string key, std::string defaultValue)
{
    return getConnection()->getDataInCloud(key, defaultValue);
}

void CrossPlatform::setKeychainData(std::string key, std::string value)
{
    getConnection()->storeDataInCloud(key, value);
}

int CrossPlatform::getIntForKey(std::string key, int defaultValue)
{
    // The default travels as text and goes through the same reader as a stored value. It stands in
    // only for an absent key: a key that holds text which is not a number gives 0, not the
    // default.
    return keel::readDecimalInt32(getKeychainData(std::move(key), HUtility::toString(defaultValue)));
}

void CrossPlatform::setIntForKey(std::string key, int value)
{
    setKeychainData(std::move(key), HUtility::toString(value));
}

long CrossPlatform::getLongForKey(std::string key, long defaultValue)
{
    // Read in the full width of long, so every value setLongForKey wrote reads back as written.
    const int64_t value = keel::readDecimalInteger(getKeychainData(std::move(key), HUtility::toString(defaultValue)));
    // Where long has 32 bits, the clamp turns a stored 3000000000 into 2147483647 instead of
    // letting the cast change it to an unrelated number; where long has 64 bits it alters nothing.
    return static_cast<long>(
        std::clamp<int64_t>(value, std::numeric_limits<long>::min(), std::numeric_limits<long>::max()));
}

void CrossPlatform::setLongForKey(std::string key, long value)
{
    setKeychainData(std::move(key), HUtility::toString(value));
}

// Converts each number just as setIntForKey does, but makes a single call, since separate writes
// could be cut off halfway by a crash. The order is kept, so where the connection stores one by
// one, a repeated key ends with its last value.
void CrossPlatform::setIntsForKeys(const std::vector<std::pair<std::string, int>>& values)
{
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(values.size());
    for (const auto& [key, value] : values) {
        texts.emplace_back(key, HUtility::toString(value));
    }
    getConnection()->storeAllDataInCloud(texts);
}

bool CrossPlatform::getBoolForKey(std::string key, bool defaultValue)
{
    // Any non-zero integer reads as true, so a stored 2 or -1 counts like 1. Text that is not a
    // number reads as false even when the default is true.
    return getIntForKey(std::move(key), defaultValue ? 1 : 0) != 0;
}

void CrossPlatform::setBoolForKey(std::string key, bool value)
{
    setIntForKey(std::move(key), value ? 1 : 0);
}

float CrossPlatform::getFloatForKey(std::string key, float defaultValue)
{
    // The default is also reduced to six significant digits on its way through text, so a default
    // of 0.1234567 comes back as about 0.123457 even when nothing is stored.
    return keel::readDecimalFloat(getKeychainData(std::move(key), HUtility::toString(defaultValue)));
}

void CrossPlatform::setFloatForKey(std::string key, float value)
{
    setKeychainData(std::move(key), HUtility::toString(value));
}

// --- platform queries ----------------------------------------------------------------------

bool CrossPlatform::isIOS()
{
    return false;
}
bool CrossPlatform::isAndroid()
{
    return getConnection()->isAndroid();
}
bool CrossPlatform::isIpad()
{
    return false;
}
std::string CrossPlatform::getDeviceId()
{
    return getConnection()->getIMEI();
}
std::string CrossPlatform::getDeviceName()
{
    return std::string();
}
int64_t CrossPlatform::getCurrentTime()
{
    return getConnection()->getCurrentTime();
}
std::string CrossPlatform::getAppVersion()
{
    return getConnection()->getAppVersion();
}
std::string CrossPlatform::getOSVersion()
{
    return getConnection()->getOSVersion();
}

bool CrossPlatform::isPackageInstalled(std::string packageName)
{
    return getConnection()->isPackageInstalled(packageName);
}

bool CrossPlatform::isPixelTransparentAtLocation(keel::Node* node, float x, float y)
{
    return getConnection()->isPixelTransparentAtLocation(node, x, y);
}

// --- advertising and analytics -------------------------------------------------------------

bool CrossPlatform::showFullScreenAd()
{
    return getConnection()->showAdmobInterstitial();
}

bool CrossPlatform::showUnityAdsVideo(std::string zone)
{
    return getConnection()->showUnityVideoAds(zone);
}

// The platform side calls this for both kinds of advertisement, and nothing passed on tells which
// of them closed.
void CrossPlatform::onCloseFullScreenAd()
{
    GameManager::getInstance()->onCloseFullScreenAd();
}

void CrossPlatform::logGoogleAnalytic(std::string category, std::string action, std::string label)
{
    getConnection()->logGoogleAnalytic(category, action, label);
}

// --- social, links and mail ----------------------------------------------------------------

void CrossPlatform::shareScore(std::string message, std::string link, std::string pictureName)
{
    std::string picturePath;
    // An empty name must remain an empty path, or the platform would be given the directory itself
    // as the picture. No separator is added, so the directory text has to end with one.
    if (!pictureName.empty()) {
        picturePath = keel::Files::getInstance()->getWritableDir() + pictureName;
    }
    getConnection()->shareScore(message, link, picturePath);
}

void CrossPlatform::onCompletedShare(bool success, ShareTarget target)
{
    GameManager::getInstance()->onCompletedShare(success, target);
}

bool CrossPlatform::showLeaderboard()
{
    return getConnection()->showLeaderboard();
}

void CrossPlatform::reportScore(int score, std::string /*boardId*/)
{
    getConnection()->reportScore(score);
}

void CrossPlatform::authenticateLocalPlayer() {}

void CrossPlatform::onFinishAuthenLocalPlayer(bool success, std::string name, std::string id, std::string avatar)
{
    GameManager::getInstance()->onFinishAuthenLocalPlayer(success, name, id, avatar);
}

void CrossPlatform::loadPlayerInfo(std::string /*playerId*/)
{
    // The answer is given synchronously: GameManager's handler has already run when this call
    // returns.
    GameManager::getInstance()->onFinishAuthenLocalPlayer(false, std::string(), std::string(), std::string());
}

void CrossPlatform::onFinishLoadPlayerInfo(bool success, std::string name, std::string id, void* picture)
{
    GameManager::getInstance()->onFinishLoadPlayerInfo(success, name, id, picture);
}

void CrossPlatform::openLink(std::string url)
{
    keel::log("openLink = %s, platform = %d", url.c_str(), PLATFORM_NUMBER);
    // The URL is passed on unchecked; DesktopConnection applies isOpenableLink itself before it
    // starts anything.
    getConnection()->openLink(url);
}

bool CrossPlatform::isOpenableLink(const std::string& url)
{
    if (!startsWithIgnoringCase(url, "http://") && !startsWithIgnoringCase(url, "https://")) {
        return false;
    }
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab or line break anywhere rejects the whole URL. Without the unsigned cast, a UTF-8
        // byte such as 0xC3 could compare as negative and be refused too.
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

void CrossPlatform::openFacebookFanpage(std::string pageUrl, std::string /*appUrl*/)
{
    openLink(std::move(pageUrl));
}

void CrossPlatform::sendMail(std::string recipient, std::string subject, std::string body)
{
    getConnection()->sendMail(recipient, subject, body);
}

void CrossPlatform::rateApp()
{
    getConnection()->rateApp();
}

void CrossPlatform::showApps()
{
    getConnection()->showApps();
}

void CrossPlatform::onOrientationChanged()
{
    GUIManager::getInstance()->updateOrientationChanged();
}
