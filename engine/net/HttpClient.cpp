/*
 * Turns each request into a pool job that runs one blocking transfer and collects the reply in an
 * HttpResponse. send() copies the settings on the main thread, the worker fills the response, and
 * deliver() runs back on the main thread to log a failure and call the call-back. Requests that
 * cannot be queued take the same last step through fail(). A shared alive flag, cleared before the
 * pool stops, silences deliveries still queued when the client is destroyed.
 */
#include "net/HttpClient.h"

#include <cassert>
#include <cstdint>

#include "app/Application.h"
#include "core/Log.h"
#include "net/CurlTransfer.h"

namespace keel {

namespace {

void postToMain(std::function<void()> work)
{
    Application::getInstance()->getScheduler().performInMainThread(std::move(work));
}

// The alive flag of a new client, made once libcurl is set up (before the client's workers).
std::shared_ptr<bool> aliveOnceCurlIsReady()
{
    CurlTransfer::initGlobal();
    return std::make_shared<bool>(true);
}

}  // namespace

HttpClient* HttpClient::getInstance()
{
    static auto* instance = new HttpClient();  // never destroyed; its pool stops at exit
    return instance;
}

// alive_ is declared before pool_ and so is initialised first, which puts the libcurl setup ahead
// of the workers.
HttpClient::HttpClient(size_t threads) : alive_(aliveOnceCurlIsReady()), pool_(threads, MAX_QUEUED) {}

HttpClient::~HttpClient()
{
    *alive_ = false;
    pool_.shutdown();
}

void HttpClient::setTimeoutForConnect(int seconds)
{
    options_.connectTimeoutMs = static_cast<long>(seconds) * 1000;
}

// Bounds the whole transfer, not the gap between reads: with 30, a reply still arriving steadily
// after 30 seconds is cut off. 0 means no limit.
void HttpClient::setTimeoutForRead(int seconds)
{
    options_.totalTimeoutMs = static_cast<long>(seconds) * 1000;
}

void HttpClient::send(const Ref<HttpRequest>& request)
{
    assert(request != nullptr && "HttpClient::send needs a request");
    // With asserts compiled out, a null request is dropped here without a call-back, as there is
    // none to call.
    if (request == nullptr) {
        return;
    }
    if (request->getUrl().empty()) {
        fail(request, "no URL");
        return;
    }
    const std::string url = request->getUrl();
    // A copy, so later setter calls on the client do not reach a transfer already queued.
    TransferOptions options = options_;
    if (request->getMaxBodyBytes() >= 0 && request->getMaxBodyBytes() < options.maxBodyBytes) {
        options.maxBodyBytes = request->getMaxBodyBytes();
    }
    const std::atomic<bool>* cancel = &pool_.stopFlag();
    Ref<HttpRequest> held = request;
    // The lambda is mutable so that it can let go of `held` once the response has taken over the
    // request.
    const bool queued = pool_.post([this, held, url, options, cancel]() mutable {
        // Only the response holds the request from here on, so the last reference to it (and
        // to whatever its call-back captured) is dropped on the main thread.
        Ref<HttpResponse> response = HttpResponse::create(held);
        held = nullptr;
        CurlTransfer transfer(url, options);
        transfer.setCancelFlag(cancel);
        std::vector<char>& body = response->responseData();
        // `body` refers to the response's own buffer, which stays alive until run() has returned.
        transfer.setSink([&body](const char* data, size_t size) {
            body.insert(body.end(), data, data + size);
            return true;
        });
        const CurlTransfer::Result result = transfer.run();
        response->setSucceeded(result.ok());
        response->setResponseCode(result.status);
        response->setErrorText(result.error);
        postToMain([this, alive = alive_, response = std::move(response)] {
            if (*alive) {
                deliver(response);
            }
        });
    });
    if (!queued) {
        fail(request, pool_.isShutDown() ? "the HTTP client is shut down" : "too many requests waiting");
    }
}

// The response keeps its defaults, not succeeded and status 0, and gains only the error text.
void HttpClient::fail(const Ref<HttpRequest>& request, const std::string& why)
{
    Ref<HttpResponse> response = HttpResponse::create(request);
    response->setErrorText(why);
    postToMain([this, alive = alive_, response] {
        if (*alive) {
            deliver(response);
        }
    });
}

void HttpClient::deliver(const Ref<HttpResponse>& response)
{
    HttpRequest* request = response->getRequest();
    if (!response->isSucceeded()) {
        log("http: GET %s failed: %s", request->getUrl().c_str(), response->getErrorText().c_str());
    }
    if (request->getCallback()) {
        request->getCallback()(this, response.get());
    }
}

}  // namespace keel
