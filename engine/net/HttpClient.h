// The engine's HTTP client: GET requests run on a few worker threads over libcurl, and each
// request's call-back runs later on the main thread (through the scheduler's main-thread
// queue) with the response — also when the request failed or could not even be sent, so a
// caller is always answered once. Transfers obey TransferOptions (http/https only, verified
// TLS, timeouts, a body cap). One per process, never destroyed; its workers are stopped at
// exit. Main thread only, apart from the workers inside.
#pragma once

#include <memory>

#include "core/Ref.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "net/TransferOptions.h"
#include "net/WorkerPool.h"

namespace keel {

class HttpClient {
public:
    static constexpr size_t MAX_THREADS = 4;
    static constexpr size_t MAX_QUEUED = 64;  // requests beyond this fail at once

    // The engine's client, created on first use.
    static HttpClient* getInstance();

    // A client of one's own (tests, tools); destroying it abandons its transfers, and no
    // call-back of it runs afterwards.
    explicit HttpClient(size_t threads = MAX_THREADS);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends in the background. The request's settings are read now; its call-back gets the
    // response on the main thread. A failure logs one line naming the URL.
    void send(const Ref<HttpRequest>& request);

    // Seconds; they apply to requests sent from now on.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return static_cast<int>(options_.connectTimeoutMs / 1000); }
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return static_cast<int>(options_.totalTimeoutMs / 1000); }
    void setOptions(const TransferOptions& options) { options_ = options; }
    const TransferOptions& getOptions() const { return options_; }

    // Abandons transfers in flight and stops the workers; requests sent afterwards fail.
    void shutdown() { pool_.shutdown(); }

private:
    void deliver(const Ref<HttpResponse>& response);
    void fail(const Ref<HttpRequest>& request, const std::string& why);

    TransferOptions options_ = TransferOptions::forRequests();
    std::shared_ptr<bool> alive_;  // main thread only; queued completions check it
    WorkerPool pool_;
};

}  // namespace keel
