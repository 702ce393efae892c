/*
 * Audio, settings, Base64 and texture work is forwarded to the engine, while number and text
 * formatting is done here. The two audio switches take different paths: the sound switch is copied
 * into the singleton by its constructor and updated by its setter, whereas the music switch is
 * looked up in the store at each request to play. Texture preloading is a countdown:
 * loadImageAsync sets a counter and a callback, and onFinishLoadImageAsync lowers the counter
 * until the callback is due. Both methods share that one pair of members, so a batch must finish
 * before the next begins.
 */
#include "Halyard/Utility/HUtility.h"

#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "core/Base64.h"
#include "io/KeyValueStore.h"
#include "render/TextureCache.h"
#include "scene/Node.h"

HUtility* HUtility::_instance = nullptr;

HUtility* HUtility::getInstance()
{
    if (_instance == nullptr) {
        _instance = new HUtility();
    }
    return _instance;
}

void HUtility::resetInstance()
{
    // Deleting null does nothing, so a reset before the first use is harmless.
    delete _instance;
    _instance = nullptr;
}

namespace {

const char* const KEY_CAN_PLAY_SOUND = "CanPlaySound";
const char* const KEY_CAN_PLAY_BACKGROUND_MUSIC = "CanPlayBackgroundMusic";

}  // namespace

// The key-value store is read here, so it must be usable by the first getInstance() call.
HUtility::HUtility() : canPlaySound(keel::KeyValueStore::getInstance()->getBool(KEY_CAN_PLAY_SOUND, true)) {}

// --- audio ---------------------------------------------------------------------------------

void HUtility::preloadBackgroundMusic(const char* file)
{
    keel::AudioEngine::getInstance()->preloadBackgroundMusic(file);
}

void HUtility::playBackgroundMusic(const char* file, bool loop)
{
    // With the switch off the request is dropped, not remembered: turning music on later plays
    // nothing until this is called again.
    if (isCanPlayBackgroundMusic()) {
        keel::AudioEngine::getInstance()->playBackgroundMusic(file, loop);
    }
}

void HUtility::stopPlayBackgroundMusic()
{
    keel::AudioEngine::getInstance()->stopBackgroundMusic(false);
}

bool HUtility::isCanPlayBackgroundMusic()
{
    return keel::KeyValueStore::getInstance()->getBool(KEY_CAN_PLAY_BACKGROUND_MUSIC, true);
}

void HUtility::setCanPlayBackgroundMusic(bool canPlay)
{
    keel::KeyValueStore::getInstance()->setBool(KEY_CAN_PLAY_BACKGROUND_MUSIC, canPlay);
}

void HUtility::setCanPlaySound(bool canPlay)
{
    // The member has to change along with the store, because playSound looks only at the member.
    canPlaySound = canPlay;
    keel::KeyValueStore::getInstance()->setBool(KEY_CAN_PLAY_SOUND, canPlay);
}

void HUtility::preloadSound(const char* file)
{
    keel::AudioEngine::getInstance()->preloadEffect(file);
}

unsigned HUtility::playSound(const char* file, bool loop, float pitch)
{
    if (!getInstance()->isCanPlaySound()) {
        return 0;
    }
    return keel::AudioEngine::getInstance()->playEffect(file, loop, pitch, 0.0F, 1.0F);
}

void HUtility::stopSound(unsigned id)
{
    keel::AudioEngine::getInstance()->stopEffect(id);
}

void HUtility::stopPlayAllSound()
{
    keel::AudioEngine::getInstance()->stopAllEffects();
}

// --- texts ---------------------------------------------------------------------------------

namespace {

template <class T>
std::string streamText(T value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

std::string HUtility::toString(int value)
{
    return streamText(value);
}

std::string HUtility::toString(long value)
{
    return streamText(value);
}

std::string HUtility::toString(float value)
{
    return streamText(value);
}

std::string HUtility::standardizeNumber(int value)
{
    // The magnitude is taken in 64 bits so that the most negative int keeps all its digits.
    const int64_t wide = value;
    const std::string digits = streamText(wide < 0 ? -wide : wide);
    const size_t length = digits.size();
    std::string result;
    // Room for the digits, the separators and a sign: seven digits reserve 7 + 2 + 1 = 10
    // characters, exactly what "-1.234.567" needs.
    result.reserve(length + length / 3 + 1);
    for (size_t i = length; i-- > 0;) {
        result.insert(result.begin(), digits[i]);
        // Counts the digits placed so far from the right. For 1234567 a dot follows 567 and then
        // 234; for 123 the third digit is at i = 0, which prevents a leading dot.
        if ((length - i) % 3 == 0 && i != 0) {
            result.insert(result.begin(), '.');
        }
    }
    if (value < 0) {
        result.insert(result.begin(), '-');
    }
    return result;
}

std::string HUtility::toLowerString(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        // The cast to unsigned char matters: where char is signed, bytes above 127 would be
        // negative, and std::tolower is undefined for negative values other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string HUtility::replaceString(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty `from` is found at position 0, so `to` is then put in front of the text.
    const size_t at = text.find(from);
    if (at == std::string::npos) {
        return text;
    }
    std::string result = text;
    result.replace(at, from.size(), to);
    return result;
}

std::string HUtility::base64_encode(const std::string& bytes)
{
    return keel::base64Encode(bytes);
}

// --- geometry ------------------------------------------------------------------------------

keel::Size HUtility::getVisibleSize()
{
    return keel::Application::getInstance()->getView().getVisibleSize();
}

bool HUtility::detectTouchOnNode(const keel::Node* node, const keel::Vec2& point, const keel::Size& extra)
{
    if (node == nullptr) {
        return false;
    }
    const keel::Rect box = node->getBoundingBox();
    const float x = box.origin.x;
    const float y = box.origin.y;
    const float w = box.size.width + extra.width;
    const float h = box.size.height + extra.height;
    return x <= point.x && point.x <= x + w && y <= point.y && point.y <= y + h;
}

float HUtility::fitRec(keel::Node* node, float width, float height, bool allowEnlarge)
{
    assert(node != nullptr && "fitRec needs a node");
    const keel::Size& content = node->getContentSize();
    if (content.width <= 0.0F || content.height <= 0.0F) {
        // An empty node (a picture that failed to load) has no ratio to keep; leave it as it is.
        return node->getScale();
    }
    const float scaleX = width / content.width;
    const float scaleY = height / content.height;
    // The smaller ratio makes both sides fit: content of 200 × 100 in a 100 × 100 box gives 0.5
    // and 1, so 0.5 is used and the result is 100 × 50.
    float scale = scaleX <= scaleY ? scaleX : scaleY;
    if (!allowEnlarge && scale >= 1.0F) {
        scale = 1.0F;
    }
    node->setScale(scale);
    return node->getScale();
}

// --- texture preloading -------------------------------------------------------------------

void HUtility::loadImageAsync(const std::vector<std::string>& files, LoadCallback callback)
{
    assert(numImageAsync == 0 && "numImageAsync == 0");
    loadCallback = std::move(callback);
    // The full count is set before the first request, so a picture that arrives during the loop
    // below cannot end the batch early.
    numImageAsync = static_cast<int>(files.size());
    // With no files there is no arrival to complete the batch, so it is completed here, before the
    // call returns.
    if (files.empty()) {
        LoadCallback done = std::move(loadCallback);
        loadCallback = nullptr;
        numImageAsync = 0;
        if (done) {
            done();
        }
        return;
    }
    keel::TextureCache* cache = keel::TextureCache::getInstance();
    for (const std::string& file : files) {
        cache->loadAsync(file, [this](keel::Texture* texture) { onFinishLoadImageAsync(texture); });
    }
}

void HUtility::onFinishLoadImageAsync(keel::Texture* /*texture*/)
{
    --numImageAsync;
    // For three files the count goes 2, 1, 0, and only the third arrival gets past this test.
    if (numImageAsync > 0) {
        return;
    }
    // The callback is moved out and the batch state cleared before it runs, so it may itself call
    // loadImageAsync without tripping the assertion or having its new callback wiped.
    LoadCallback done = std::move(loadCallback);
    loadCallback = nullptr;
    numImageAsync = 0;
    if (done) {
        done();
    }
}

// --- numbers -------------------------------------------------------------------------------

int HUtility::randomInt(int low, int high)
{
    assert(low <= high && "randomInt needs low <= high");
    // The span is computed in 64 bits: high − low + 1 overflows an int for the widest ranges.
    const int64_t span = static_cast<int64_t>(high) - static_cast<int64_t>(low) + 1;
    // lrand48() is never negative, so neither is the remainder below: for low = -2 and high = 3
    // the span is 6, and a draw of 10 gives -2 + 4 = 2.
    const int64_t r = lrand48();
    return static_cast<int>(static_cast<int64_t>(low) + r % span);
}
