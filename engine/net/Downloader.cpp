/*
 * Runs each download as a pool job that streams the body into a temporary file, then syncs, closes
 * and renames it over the target. download() checks its arguments and queues runTask(), which does
 * the blocking work on a worker thread. Results go back through postToMain(), whose closures hold
 * the shared call-back block instead of the downloader. That block is read and written on the main
 * thread alone, so it needs no lock.
 */
#include "net/Downloader.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "app/Application.h"
#include "core/Log.h"
#include "net/CurlTransfer.h"

namespace keel {

// Held by shared_ptr so that a completion still waiting in the main-thread queue can look at
// `alive` after the downloader itself is gone.
struct Downloader::Shared {
    SuccessCallback onSuccess;
    ErrorCallback onError;
    ProgressCallback onProgress;
    bool alive = true;  // main thread only: cleared when the downloader goes
};

namespace {

void postToMain(std::function<void()> work)
{
    Application::getInstance()->getScheduler().performInMainThread(std::move(work));
}

// The options of a new downloader, taken once libcurl is set up (before its workers).
TransferOptions optionsOnceCurlIsReady(const TransferOptions& options)
{
    CurlTransfer::initGlobal();
    return options;
}

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
std::string systemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, const char* data, size_t size)
{
    // write() may take fewer bytes than asked: if it accepts 4096 of 10000, the loop goes round
    // again with the remaining 5904.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

// Members initialise in declaration order, options_ before pool_, so libcurl is set up before a
// worker can exist.
Downloader::Downloader(const TransferOptions& options, size_t concurrency)
    : options_(optionsOnceCurlIsReady(options)), shared_(std::make_shared<Shared>()), pool_(concurrency, MAX_QUEUED)
{}

Downloader::~Downloader()
{
    // Cleared first, so completions already queued do nothing when they run. shutdown() then joins
    // the workers, which keeps the `this` captured by their jobs valid until they return.
    shared_->alive = false;
    pool_.shutdown();  // running transfers see the stop flag, clean up and return
}

// Call-backs are looked up when a completion runs, so a new one also applies to downloads already
// started.
void Downloader::setOnSuccess(SuccessCallback callback)
{
    shared_->onSuccess = std::move(callback);
}

void Downloader::setOnError(ErrorCallback callback)
{
    shared_->onError = std::move(callback);
}

void Downloader::setOnProgress(ProgressCallback callback)
{
    shared_->onProgress = std::move(callback);
}

void Downloader::download(const std::string& url, const std::string& storagePath, const std::string& identifier,
                          int64_t maxBytes)
{
    const Task task{identifier, url, storagePath, maxBytes};
    auto failNow = [this, task](const std::string& why) {
        // The closure takes this copy and not `this`, since it may run after the downloader is
        // destroyed.
        std::shared_ptr<Shared> shared = shared_;
        postToMain([shared, task, why] {
            if (!shared->alive) {
                return;
            }
            log("download %s of %s failed: %s", task.identifier.c_str(), task.url.c_str(), why.c_str());
            if (shared->onError) {
                shared->onError(task, why);
            }
        });
    };
    if (url.empty()) {
        failNow("no URL");
        return;
    }
    if (storagePath.empty()) {
        failNow("no storage path");
        return;
    }
    // post() refuses a job for two reasons, a stopped pool or a full queue; isShutDown() tells
    // them apart for the message.
    if (!pool_.post([this, task] { runTask(task); })) {
        failNow(pool_.isShutDown() ? "the downloader is shut down" : "too many downloads waiting");
    }
}

void Downloader::runTask(const Task& task)
{
    std::shared_ptr<Shared> shared = shared_;
    auto finish = [shared, task](bool ok, const std::string& why, int64_t received, int64_t total) {
        postToMain([shared, task, ok, why, received, total] {
            if (!shared->alive) {
                return;
            }
            // The throttle in runTask() may have swallowed the last progress step, so a complete
            // one is sent before success. With no announced total, 5000 bytes received are
            // reported as 5000 of 5000.
            if (ok) {
                if (shared->onProgress) {
                    shared->onProgress(task, received, total > 0 ? total : received);
                }
                if (shared->onSuccess) {
                    shared->onSuccess(task);
                }
                return;
            }
            log("download %s of %s failed: %s", task.identifier.c_str(), task.url.c_str(), why.c_str());
            if (shared->onError) {
                shared->onError(task, why);
            }
        });
    };

    std::string tempPath = task.storagePath + ".part-XXXXXX";
    // mkstemp() replaces the X's in place, so tempPath names the real file from here on. It lies
    // in the target's folder because rename() cannot cross file systems.
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0) {
        finish(false, systemError("cannot create a temporary file for", task.storagePath), 0, 0);
        return;
    }

    TransferOptions options = options_;
    // The task's cap can only lower the limit: with 64 MiB in the options, 1 MiB gives 1 MiB, 100
    // MiB leaves 64 MiB, and -1 is ignored.
    if (task.maxBytes >= 0 && task.maxBytes < options.maxBodyBytes) {
        options.maxBodyBytes = task.maxBytes;
    }
    CurlTransfer transfer(task.url, options);
    transfer.setCancelFlag(&pool_.stopFlag());
    transfer.setSinkError("cannot write " + tempPath);
    transfer.setSink([fd](const char* data, size_t size) { return writeAll(fd, data, size); });

    using Clock = std::chrono::steady_clock;
    Clock::time_point lastReport = Clock::now();
    int64_t lastReceived = 0;
    int64_t total = 0;
    // Capturing locals by reference works because run() returns before they go out of scope. The
    // closure posted below runs later on another thread, so it copies its values.
    transfer.setProgress([&](int64_t received, int64_t announced) {
        // Stored before the throttle can return, so finish() gets the latest announced total.
        total = announced;
        const Clock::time_point now = Clock::now();
        if (received == lastReceived || now - lastReport < std::chrono::milliseconds(PROGRESS_INTERVAL_MS)) {
            return;
        }
        lastReport = now;
        lastReceived = received;
        postToMain([shared, task, received, announced] {
            if (shared->alive && shared->onProgress) {
                shared->onProgress(task, received, announced);
            }
        });
    });

    const CurlTransfer::Result result = transfer.run();
    std::string error = result.error;
    bool ok = result.ok();
    // Flushed before the rename, so that a crash cannot leave the target's name on data that never
    // reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = systemError("cannot write", tempPath);
    }
    // close() comes first in the test so the descriptor is released after a failure too; its own
    // error counts only if nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = systemError("cannot write", tempPath);
    }
    if (ok && std::rename(tempPath.c_str(), task.storagePath.c_str()) != 0) {
        ok = false;
        error = systemError("cannot move the download into", task.storagePath);
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
    }
    finish(ok, error, result.received, total);
}

}  // namespace keel
