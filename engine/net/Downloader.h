// Fetches URLs into files in the background, several at once, each under an identifier the
// caller chooses. The data goes to a temporary file beside the target ("<target>.part-XXXXXX")
// and is renamed into place only when the whole body has arrived with a 2xx status, so a
// failed, cut or cancelled download leaves neither a partial target nor a temporary file, and
// an older file at the target stays as it was. Success, error and progress call-backs run on
// the main thread; none runs after the downloader is destroyed (its transfers are abandoned
// and their temporary files removed). Transfers obey TransferOptions. Create and use it on the
// main thread; share it with std::shared_ptr.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/TransferOptions.h"
#include "net/WorkerPool.h"

namespace keel {

class Downloader {
public:
    static constexpr size_t DEFAULT_CONCURRENCY = 4;
    static constexpr size_t MAX_QUEUED = 256;

    struct Task {
        std::string identifier;
        std::string url;
        std::string storagePath;
        int64_t maxBytes = -1;  // this download's own cap below the downloader's; negative: none
    };
    using SuccessCallback = std::function<void(const Task& task)>;
    using ErrorCallback = std::function<void(const Task& task, const std::string& message)>;
    // Bytes so far and the announced total (0 when the server gave none). Sent at most every
    // PROGRESS_INTERVAL_MS per download, and once more when the body is complete.
    using ProgressCallback = std::function<void(const Task& task, int64_t downloaded, int64_t total)>;
    static constexpr int64_t PROGRESS_INTERVAL_MS = 100;

    explicit Downloader(const TransferOptions& options = TransferOptions::forDownloads(),
                        size_t concurrency = DEFAULT_CONCURRENCY);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void setOnSuccess(SuccessCallback callback);
    void setOnError(ErrorCallback callback);
    void setOnProgress(ProgressCallback callback);

    // Starts fetching `url` into `storagePath` (its folder must exist). Every download ends in
    // exactly one success or error call-back; an error also logs one line naming the URL.
    // `maxBytes` (when not negative) caps this file below the downloader's own body cap.
    void download(const std::string& url, const std::string& storagePath, const std::string& identifier,
                  int64_t maxBytes = -1);

private:
    struct Shared;  // call-backs and the alive flag, shared with queued completions

    void runTask(const Task& task);

    TransferOptions options_;
    std::shared_ptr<Shared> shared_;
    WorkerPool pool_;
};

}  // namespace keel
