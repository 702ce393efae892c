// Downloads a file from a URL into the writable directory in the background and runs a
// call-back once the file is there; a file that already exists is not fetched again. A failed
// download is only logged: its call-back never runs, so callers must not wait on it for anything
// essential. File names may come from the network: one that is absolute or climbs out of the
// writable directory is refused. Singleton, created on first use, never destroyed; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/Downloader.h"

class HDownloadFile {
public:
    using Callback = std::function<void()>;

    static HDownloadFile* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    HDownloadFile(const HDownloadFile&) = delete;
    HDownloadFile& operator=(const HDownloadFile&) = delete;

    // Runs `callback` at once when `fileName` exists in the writable directory, else when its
    // download has finished. A file longer than `maxBytes` (when not negative) fails to download.
    void downloadAsynch(const char* url, const char* fileName, Callback callback, int64_t maxBytes = -1);

    int getDownloadCount() const { return downloadCount; }
    size_t getPendingCount() const { return pendingCallbacks.size(); }

private:
    HDownloadFile();

    void errorCallback(const keel::Downloader::Task& task, const std::string& error);
    void progressCallback(int64_t total, int64_t downloaded, const std::string& url, const std::string& identifier);
    void successCallback(const std::string& url, const std::string& storagePath, const std::string& identifier);

    static HDownloadFile* instance;

    std::shared_ptr<keel::Downloader> downloader;
    int downloadCount = 0;
    // Call-backs of the downloads in flight, by identifier ("HDownloadFile1", "HDownloadFile2" …).
    std::map<std::string, Callback> pendingCallbacks;
};
