// The cross-promotion panel of the home screen. Each showing asks the cross-promotion server for
// its list of promoted applications, drops the inactive ones and those installed on the device,
// takes the next one in turn, downloads its picture and only then becomes visible: a dimmed
// backdrop, the picture and a close button. Touching the picture opens the application's link.
// Invisible while it asks and downloads, and whenever anything fails (only a log line says so).
//
// What comes from the server is held to safe forms: the reply and the picture are size-capped;
// the picture's file in the writable directory is named by the SHA-256 of its address in hex,
// so one address is always one short plain file name that cannot climb out of the directory or
// name a sub-folder; a picture that does not decode leaves the panel hidden and its file is
// removed, so a later showing fetches it again; only http and https links are opened.
// Created once by GUIManager; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Halyard/HBaseGUI.h"

namespace keel {
class HttpClient;
class HttpResponse;
}  // namespace keel

class GUIAds : public HBaseGUI {
public:
    static constexpr int TAG_BACKDROP = 1;
    static constexpr int TAG_PICTURE = 2;
    static constexpr int TAG_CLOSE = 3;
    // Appended to the server's base address.
    static constexpr const char* REQUEST_PATH = "/api/CrossAd/?os_type=1";
    static constexpr const char* REQUEST_TAG = "GET test1";
    static constexpr const char* CLOSE_BUTTON = "GUI/GUISetting/btn_close.png";
    // A list of a few applications is a few kilobytes; a picture fills a screen.
    static constexpr int64_t MAX_REPLY_BYTES = 256 * 1024;
    static constexpr int64_t MAX_PICTURE_BYTES = 4 * 1024 * 1024;

    static keel::Ref<GUIAds> create();
    GUIAds();

    void initGUI() override;
    // Shows the still invisible panel on layer 2 and asks the server.
    void showGUI();
    void httpRequestAds(const std::string& url);
    // The HTTP client's completion: picks the next candidate and fetches its picture.
    void onHttpRequestCompleted(keel::HttpClient* client, keel::HttpResponse* response);
    // The picture at `path` has arrived (the node is not used): fit it, place the close button
    // at its top-right corner and become visible.
    void finishDownloadImage(keel::Node* node, const std::string& path);
    void onTouchImage(HImage* image, keel::Touch* touch) override;

    // The name of the local file that holds the picture at `address`.
    static std::string pictureFileName(const std::string& address);

    // What one reply of the server picks for a showing: the next candidate in turn, with its link
    // and its picture's address when it has them. `turn` advances as the showing advances it.
    struct Promotion {
        bool chosen = false;  // there was a candidate
        bool hasLink = false;
        std::string link;
        bool hasPicture = false;
        std::string picture;
    };
    static Promotion choosePromotion(const std::string& reply, int& turn);

    // Scheme, host and port of the server: the build's setting, unless the environment variable
    // of the same name gives another (tests and tools point it at a port of their own, or at
    // nothing with an empty text), or unless set otherwise.
    static constexpr const char* SERVER_VARIABLE = "HALYARD_PROMO_BASE_URL";
    static std::string defaultServerAddress();
    void setServerAddress(const std::string& address) { serverAddress = address; }
    const std::string& getLink() const { return link; }
    int getTurn() const { return turn; }
    HImage* getPicture() const { return picture; }
    HImage* getCloseButton() const { return closeButton; }

private:
    HImage* closeButton = nullptr;  // owned by the container while it is built
    HImage* picture = nullptr;      // the application's picture; empty until one arrives
    std::string link;               // the chosen application's link; a choice without one keeps it
    int turn = 0;                   // rotation over the candidates, for the life of the process
    std::string serverAddress;
};
