/*
 * Fetches a promotion in two asynchronous steps and reveals the panel only after both succeed.
 * showGUI sends the request, onHttpRequestCompleted lets choosePromotion pick an entry and starts
 * the picture's download, and finishDownloadImage lays the panel out and makes it visible. Both
 * callbacks hold a reference to the panel, so it outlives a pending request, but it may have been
 * hidden or cleared by then and that is checked on arrival. The link and the rotation counter
 * carry over from one showing to the next.
 */
#include "GUI/GUIAds.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "BuildSettings.h"
#include "Halyard/HCellColor.h"
#include "Halyard/Utility/HDownloadFile.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "io/Files.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "render/TextureCache.h"

namespace {

// The close button's inset from the picture's top-right corner.
constexpr float CLOSE_INSET = 10.0F;
// Black at alpha 200 over the home screen.
const keel::Rgba BACKDROP_COLOR{0, 0, 0, 200};

// The member's string when the object has it as a string; null otherwise (absent, or a value of
// another type, which counts as absent).
const rapidjson::Value* stringMember(const rapidjson::Value& entry, const char* name)
{
    const auto found = entry.FindMember(name);
    if (found == entry.MemberEnd() || !found->value.IsString()) {
        return nullptr;
    }
    return &found->value;
}

std::string text(const rapidjson::Value& value)
{
    // The length is passed along, so a string with a zero character inside is not cut short there.
    return std::string(value.GetString(), value.GetStringLength());
}

}  // namespace

keel::Ref<GUIAds> GUIAds::create()
{
    return keel::makeObject<GUIAds>();
}

GUIAds::GUIAds() : serverAddress(defaultServerAddress()) {}

std::string GUIAds::defaultServerAddress()
{
    // A variable that is set but empty still wins; only an unset one falls back to the build's
    // address.
    const char* chosen = std::getenv(SERVER_VARIABLE);
    return chosen != nullptr ? chosen : halyard::BuildSettings::PROMO_BASE_URL;
}

void GUIAds::initGUI()
{
    const keel::Size visible = HUtility::getVisibleSize();
    const keel::Vec2 centre(visible.width / 2.0F, visible.height / 2.0F);

    keel::Ref<HCellColor> backdrop = HCellColor::create(visible, BACKDROP_COLOR, false);
    backdrop->tag = TAG_BACKDROP;
    backdrop->setPosition(centre);
    addImage(backdrop.get());

    // Starts without a picture but already has its tag and place, so a finished download only has
    // to load the file into it.
    keel::Ref<HImage> empty = HImage::create();
    empty->tag = TAG_PICTURE;
    empty->setPosition(centre);
    addImage(empty.get());
    picture = empty.get();

    closeButton = addImage(CLOSE_BUTTON, TAG_CLOSE);
    // The button may be missing; finishDownloadImage then refuses to show the panel, which would
    // have no way to be closed without following the link.
    if (closeButton != nullptr) {
        closeButton->pressEffect = true;
    }
}

void GUIAds::showGUI()
{
    HBaseGUI::showGUI(nullptr);
    // The base showing comes first because finishDownloadImage tests isShown(); from here until
    // the picture is ready the panel counts as shown but cannot be seen.
    setVisible(false);
    httpRequestAds(serverAddress + REQUEST_PATH);
}

void GUIAds::httpRequestAds(const std::string& url)
{
    keel::Ref<keel::HttpRequest> request = keel::HttpRequest::create();
    request->setUrl(url);
    request->setMethod(keel::HttpRequest::Method::GET);
    request->setTag(REQUEST_TAG);
    request->setMaxBodyBytes(MAX_REPLY_BYTES);
    // The callback keeps its own reference, so the panel cannot be destroyed while the request is
    // under way.
    keel::Ref<GUIAds> self(this);
    request->setCallback([self](keel::HttpClient* client, keel::HttpResponse* response) {
        self->onHttpRequestCompleted(client, response);
    });
    keel::HttpClient::getInstance()->send(request);
}

void GUIAds::onHttpRequestCompleted(keel::HttpClient* /*client*/, keel::HttpResponse* response)
{
    if (response == nullptr) {
        return;
    }
    const std::string& tag = response->getRequest()->getTag();
    if (!tag.empty()) {
        keel::log("%s completed", tag.c_str());
    }
    keel::log("response code: %ld", response->getResponseCode());
    if (!response->isSucceeded()) {
        keel::log("response failed");
        keel::log("error buffer: %s", response->getErrorText().c_str());
        return;
    }
    const std::string reply = response->getResponseText();
    keel::log("Http Test, dump data: %s", reply.c_str());

    // The counter is passed by reference and has moved on even if the picture later fails, so the
    // next showing tries the next candidate instead of sticking to this one.
    const Promotion promotion = choosePromotion(reply, turn);
    if (!promotion.chosen) {
        return;
    }
    if (promotion.hasLink) {
        link = promotion.link;
    }
    // Without a picture there is nothing to show, so the panel stays invisible; the link and the
    // counter have been updated all the same.
    if (!promotion.hasPicture) {
        return;
    }
    const std::string& address = promotion.picture;
    keel::log("url %s", address.c_str());
    const std::string fileName = pictureFileName(address);
    // No separator is added, so the writable directory's path has to end with one.
    const std::string path = keel::Files::getInstance()->getWritableDir() + fileName;
    keel::Ref<GUIAds> self(this);
    // The callback captures the path by value, since this method has returned by the time the
    // download ends.
    HDownloadFile::getInstance()->downloadAsynch(
        address.c_str(), fileName.c_str(), [self, path]() { self->finishDownloadImage(nullptr, path); },
        MAX_PICTURE_BYTES);
}

void GUIAds::finishDownloadImage(keel::Node* /*node*/, const std::string& path)
{
    if (!isInitialized() || picture == nullptr || closeButton == nullptr) {
        return;  // the components were cleared meanwhile; the next showing asks again
    }
    if (!isShown()) {
        return;  // the home screen was left meanwhile; the file is kept for the next showing
    }
    // Loaded first as a test, so a bad file never reaches the picture component.
    if (keel::TextureCache::getInstance()->addImage(path) == nullptr) {
        // Not a picture (the cache has logged why): the panel stays hidden, and the file goes so
        // that a later showing does not take it for a finished download.
        keel::log("cross-promotion picture %s cannot be shown; removed", path.c_str());
        std::remove(path.c_str());
        return;
    }
    picture->initWithName(path.c_str());
    const keel::Size visible = HUtility::getVisibleSize();
    // The fit must come before the button is placed, because the button's position uses the
    // picture's fitted width and height.
    HUtility::fitRec(picture, visible.width, visible.height, false);
    // With a visible width of 1000, a picture 600 wide and a button 60 wide, x is 500 + 300 - 30 -
    // 10 = 760, which is 40 inside the picture's right edge at 800.
    closeButton->setPosition(keel::Vec2(
        visible.width / 2.0F + picture->getWidth() / 2.0F - closeButton->getWidth() / 2.0F - CLOSE_INSET,
        visible.height / 2.0F + picture->getHeight() / 2.0F - closeButton->getHeight() / 2.0F - CLOSE_INSET));
    // Comes last, so the panel never appears with an old picture or a misplaced button.
    setVisible(true);
}

void GUIAds::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    switch (image->tag) {
    case TAG_PICTURE:
        if (CrossPlatform::isOpenableLink(link)) {
            CrossPlatform::openLink(link);
        } else {
            keel::log("cross-promotion link not opened (only http and https links are): %s", link.c_str());
        }
        // The panel closes whether or not the link could be opened.
        hideGUI(false);
        break;
    case TAG_CLOSE:
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        hideGUI(false);
        break;
    default:  // the backdrop only keeps touches from the screen below
        break;
    }
}

// Filters the reply into candidates, then steps the counter and reads the entry it lands on. A
// reply that does not parse, is not an array or has no candidates returns an unchosen promotion
// and leaves the counter as it was.
GUIAds::Promotion GUIAds::choosePromotion(const std::string& reply, int& turn)
{
    Promotion promotion;
    // Iterative parsing: however deeply a reply nests, it cannot exhaust the stack.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(reply.data(), reply.size());
    if (document.HasParseError()) {
        keel::log("cross-promotion reply is not JSON: %s (at byte %zu)",
                  rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return promotion;
    }
    if (!document.IsArray() || document.Empty()) {
        return promotion;
    }

    // Holds positions in the document rather than the entries themselves; the document lives until
    // the method returns.
    std::vector<rapidjson::SizeType> candidates;
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        const rapidjson::Value& entry = document[i];
        if (!entry.IsObject()) {
            continue;
        }
        const auto active = entry.FindMember("is_active");
        // Only the JSON value true counts; an entry with 1 or "true" is dropped.
        if (active == entry.MemberEnd() || !active->value.IsTrue()) {
            continue;
        }
        // An entry without a package name is dropped too, as there is no way to tell whether it is
        // installed.
        const rapidjson::Value* package = stringMember(entry, "parket_name");
        if (package == nullptr || CrossPlatform::isPackageInstalled(text(*package))) {
            continue;
        }
        candidates.push_back(i);
    }
    if (candidates.empty()) {
        return promotion;
    }

    // The step comes before the pick: from 0 with three candidates, successive showings take 1, 2,
    // 0, 1. With a single candidate, 1 is past the end and wraps to 0. The list can also shrink
    // between replies, so a counter of 4 facing two candidates restarts at 0.
    turn = turn + 1;
    if (turn > static_cast<int>(candidates.size()) - 1 || turn < 0) {
        turn = 0;
    }
    const rapidjson::Value& chosen = document[candidates[static_cast<size_t>(turn)]];
    promotion.chosen = true;
    // Presence is recorded apart from the text, so an empty string still counts as a link.
    if (const rapidjson::Value* url = stringMember(chosen, "url")) {
        promotion.hasLink = true;
        promotion.link = text(*url);
    }
    if (const rapidjson::Value* icon = stringMember(chosen, "icon_link")) {
        promotion.hasPicture = true;
        promotion.picture = text(*icon);
    }
    return promotion;
}

std::string GUIAds::pictureFileName(const std::string& address)
{
    // The name is 64 hex digits without an extension, so it says nothing of the picture's format.
    return keel::sha256Hex(address);
}
