// One GET over libcurl, run to its end on the calling thread (a worker, never the main
// thread). It applies the engine's transfer rules (http/https only, also for redirects, at
// most TransferOptions::maxRedirects of them; TLS verification on; timeouts; body cap) and
// hands the body to a sink piece by piece, so nothing here holds a whole reply. A transfer
// is abandoned soon after `cancel` turns true. Internal to engine/net.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "net/TransferOptions.h"

namespace keel {

class CurlTransfer {
public:
    struct Result {
        bool transferred = false;  // the whole body arrived (whatever the status)
        long status = 0;           // HTTP status code of the last response, 0 when none came
        int64_t received = 0;      // body bytes handed to the sink
        std::string error;         // why it failed; empty when transferred with a 2xx status
        bool ok() const { return transferred && status >= 200 && status < 300; }
    };
    // Gets each piece of the body; returning false aborts the transfer with `sinkError`.
    using Sink = std::function<bool(const char* data, size_t size)>;
    // Bytes received so far and the announced total (0 when unknown).
    using Progress = std::function<void(int64_t received, int64_t total)>;

    // libcurl's one-time set-up (and its TLS library's). Clients and downloaders do it on the
    // thread that makes them, before any worker of theirs starts, as libcurl asks: the TLS
    // library then registers its exit handler before the worker pools do theirs, so at exit it
    // runs after every worker has stopped, and no worker's TLS state is left behind.
    static void initGlobal();

    CurlTransfer(const std::string& url, const TransferOptions& options);
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    void setSink(Sink sink) { sink_ = std::move(sink); }
    void setProgress(Progress progress) { progress_ = std::move(progress); }
    void setCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }
    // The text a refusing sink wants reported.
    void setSinkError(std::string error) { sinkError_ = std::move(error); }

    Result run();

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, int64_t downloadTotal, int64_t downloaded, int64_t, int64_t);

    std::string url_;
    TransferOptions options_;
    Sink sink_;
    Progress progress_;
    const std::atomic<bool>* cancel_ = nullptr;
    std::string sinkError_;
    int64_t received_ = 0;
    bool overCap_ = false;
    bool sinkRefused_ = false;
};

}  // namespace keel
