/*
 * Fetches files into the writable directory and matches each finished transfer to the call-back of
 * its request. A request passes a name check and an existence check, then gets a fresh identifier
 * under which its call-back waits. The downloader hands that identifier back on success, and the
 * call-back is taken out and run. The downloader's handlers are set once, in the constructor, and
 * hold a plain pointer to this object.
 */
#include "Halyard/Utility/HDownloadFile.h"

#include <utility>

#include "core/Log.h"
#include "io/Files.h"

HDownloadFile* HDownloadFile::instance = nullptr;

HDownloadFile* HDownloadFile::getInstance()
{
    if (instance == nullptr) {
        instance = new HDownloadFile();
    }
    return instance;
}

void HDownloadFile::resetInstance()
{
    delete instance;
    instance = nullptr;
}

HDownloadFile::HDownloadFile() : downloader(std::make_shared<keel::Downloader>())
{
    downloader->setOnError(
        [this](const keel::Downloader::Task& task, const std::string& error) { errorCallback(task, error); });
    downloader->setOnProgress([this](const keel::Downloader::Task& task, int64_t downloaded, int64_t total) {
        progressCallback(total, downloaded, task.url, task.identifier);
    });
    downloader->setOnSuccess(
        [this](const keel::Downloader::Task& task) { successCallback(task.url, task.storagePath, task.identifier); });
    downloadCount = 0;
}

void HDownloadFile::downloadAsynch(const char* url, const char* fileName, Callback callback, int64_t maxBytes)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // This must come before the path is built, because the name is appended to the directory as it
    // stands. A refused request neither runs nor keeps its call-back.
    if (!keel::Files::isSafeRelativeName(name)) {
        keel::log("download refused: \"%s\" is not a plain file name in the writable directory", name.c_str());
        return;
    }
    keel::Files* files = keel::Files::getInstance();
    const std::string path = files->getWritableDir() + name;
    if (files->exists(path)) {
        // This runs before downloadAsynch returns, so the caller must have its own state ready
        // before it makes the request.
        if (callback) {
            callback();
        }
        keel::log("file already exist");
        return;
    }
    const size_t slash = path.find_last_of('/');
    keel::Files::createDirectories(path.substr(0, slash));
    // The counter only rises, so two requests for the same file get separate identifiers and
    // separate entries. It counts downloads started, not finished.
    ++downloadCount;
    const std::string identifier = "HDownloadFile" + std::to_string(downloadCount);
    // Stored before the download starts, so the success handler finds it however soon it runs. An
    // empty call-back is stored too and counts as pending.
    pendingCallbacks[identifier] = std::move(callback);
    downloader->download(url != nullptr ? url : "", path, identifier, maxBytes);
    keel::log("start downloading file");
}

void HDownloadFile::errorCallback(const keel::Downloader::Task& task, const std::string& error)
{
    // The call-back stays pending: the caller is not told about the failure.
    keel::log("error downloading: %s - %s", task.url.c_str(), error.c_str());
}

void HDownloadFile::progressCallback(int64_t /*total*/, int64_t /*downloaded*/, const std::string& /*url*/,
                                     const std::string& /*identifier*/)
{}

void HDownloadFile::successCallback(const std::string& /*url*/, const std::string& storagePath,
                                    const std::string& identifier)
{
    keel::log("download finished: %s", storagePath.c_str());
    const auto found = pendingCallbacks.find(identifier);
    if (found == pendingCallbacks.end()) {
        return;
    }
    // Moved out and erased before it is called, so the call-back can itself request another
    // download, which changes the map, and its own entry is already gone by then.
    Callback callback = std::move(found->second);
    pendingCallbacks.erase(found);
    if (callback) {
        callback();
    }
}
