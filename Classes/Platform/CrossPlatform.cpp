#include "Platform/CrossPlatform.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/DesktopConnection.h"
#if defined(HALYARD_ANDROID)
#include "Platform/AndroidConnection.h"
#endif
#include "core/Log.h"
#include "io/Files.h"

namespace {

// The platform number written by openLink's log line.
constexpr int PLATFORM_NUMBER = 2;

std::unique_ptr<PlatformConnection>& connectionSlot()
{
    static std::unique_ptr<PlatformConnection> connection;
    return connection;
}

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads [spaces][sign]digits, saturating at low and high instead of wrapping.
int64_t parseSaturating(const std::string& text, int64_t low, int64_t high)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        value = value * 10 + (negative ? -digit : digit);
        if (value > high) {
            value = high;
        } else if (value < low) {
            value = low;
        }
    }
    return value;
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
    connectionSlot() = std::move(connection);
}

// --- persisted settings --------------------------------------------------------------------

int32_t CrossPlatform::parseInt(const std::string& text)
{
    return static_cast<int32_t>(
        parseSaturating(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double CrossPlatform::parseDouble(const std::string& text)
{
    // Only the decimal form is taken (no hexadecimal, no inf or nan words), so the prefix is cut
    // out first and then converted.
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    const std::string number = text.substr(start, i - start);
    return std::strtod(number.c_str(), nullptr);
}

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
    return parseInt(getKeychainData(std::move(key), HUtility::toString(defaultValue)));
}

void CrossPlatform::setIntForKey(std::string key, int value)
{
    setKeychainData(std::move(key), HUtility::toString(value));
}

long CrossPlatform::getLongForKey(std::string key, long defaultValue)
{
    // A long of the store is 32 bits on every platform.
    return parseInt(getKeychainData(std::move(key), HUtility::toString(defaultValue)));
}

void CrossPlatform::setLongForKey(std::string key, long value)
{
    setKeychainData(std::move(key), HUtility::toString(value));
}

bool CrossPlatform::getBoolForKey(std::string key, bool defaultValue)
{
    return getIntForKey(std::move(key), defaultValue ? 1 : 0) != 0;
}

void CrossPlatform::setBoolForKey(std::string key, bool value)
{
    setIntForKey(std::move(key), value ? 1 : 0);
}

float CrossPlatform::getFloatForKey(std::string key, float defaultValue)
{
    const double value = parseDouble(getKeychainData(std::move(key), HUtility::toString(defaultValue)));
    // Narrowing a double beyond the float range is undefined, so it is spelled out as rounding to
    // nearest does it: up to half a step past the largest float (2^128 − 2^103, exclusive) still
    // rounds to it — "3.4028235e38", the shortest text that reads back as the largest float, is
    // such a value — and from there on the value is the infinity it means.
    const double magnitude = std::fabs(value);
    const double roundsToInfinity = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const float sign = value < 0 ? -1.0F : 1.0F;
    if (magnitude >= roundsToInfinity) {
        return sign * std::numeric_limits<float>::infinity();
    }
    if (magnitude > static_cast<double>(std::numeric_limits<float>::max())) {
        return sign * std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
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
    if (!pictureName.empty()) {
        picturePath = keel::Files::getInstance()->getWritableDir() + pictureName;
    }
    getConnection()->shareScore(message, link, picturePath);
}

void CrossPlatform::onCompletedShare(bool success, ShareTarget target)
{
    GameManager::getInstance()->onCompletedShare(success, target);
}

void CrossPlatform::showLeaderboard()
{
    getConnection()->showLeaderboard();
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
    GameManager::getInstance()->onFinishAuthenLocalPlayer(false, std::string(), std::string(), std::string());
}

void CrossPlatform::onFinishLoadPlayerInfo(bool success, std::string name, std::string id, void* picture)
{
    GameManager::getInstance()->onFinishLoadPlayerInfo(success, name, id, picture);
}

void CrossPlatform::openLink(std::string url)
{
    keel::log("openLink = %s, platform = %d", url.c_str(), PLATFORM_NUMBER);
    getConnection()->openLink(url);
}

bool CrossPlatform::isOpenableLink(const std::string& url)
{
    if (!startsWithIgnoringCase(url, "http://") && !startsWithIgnoringCase(url, "https://")) {
        return false;
    }
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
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
