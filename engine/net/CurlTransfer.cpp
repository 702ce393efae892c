#include "net/CurlTransfer.h"

#include <algorithm>
#include <mutex>
#include <type_traits>

#include <curl/curl.h>

namespace keel {

namespace {

static_assert(std::is_same_v<curl_off_t, int64_t>, "progress call-back signature assumes 64-bit curl_off_t");

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only the web's two protocols, first request and redirects alike: a server must not be able
// to send us to file://, ftp:// or anything else libcurl could speak.
void restrictProtocols(CURL* curl)
{
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

// One easy handle per worker thread, reset before each transfer: every option is set anew, but
// the handle keeps its connection and DNS caches, so requests to the same server reuse a
// connection. Freed when the thread ends.
CURL* threadHandle()
{
    struct Handle {
        CURL* curl = curl_easy_init();
        ~Handle()
        {
            if (curl != nullptr) {
                curl_easy_cleanup(curl);
            }
        }
    };
    static thread_local Handle handle;
    if (handle.curl != nullptr) {
        curl_easy_reset(handle.curl);
    }
    return handle.curl;
}

}  // namespace

CurlTransfer::CurlTransfer(const std::string& url, const TransferOptions& options) : url_(url), options_(options)
{
    options_.maxBodyBytes = std::max<int64_t>(0, options_.maxBodyBytes);  // a cap, never "unlimited"
    if (options_.totalTimeoutMs <= 0 && options_.lowSpeedSeconds <= 0) {
        // No clock at all would let a silent server hold a worker forever.
        options_.lowSpeedBytesPerSecond = 1;
        options_.lowSpeedSeconds = 60;
    }
}

size_t CurlTransfer::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    if (transfer->received_ + static_cast<int64_t>(bytes) > transfer->options_.maxBodyBytes) {
        transfer->overCap_ = true;
        return 0;  // anything but `bytes` makes libcurl stop with a write error
    }
    transfer->received_ += static_cast<int64_t>(bytes);
    if (transfer->sink_ && !transfer->sink_(data, bytes)) {
        transfer->sinkRefused_ = true;
        return 0;
    }
    return bytes;
}

int CurlTransfer::onProgress(void* self, int64_t downloadTotal, int64_t downloaded, int64_t, int64_t)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    if (transfer->cancel_ != nullptr && transfer->cancel_->load(std::memory_order_relaxed)) {
        return 1;  // abort
    }
    if (transfer->progress_) {
        transfer->progress_(downloaded, downloadTotal);
    }
    return 0;
}

void CurlTransfer::initGlobal()
{
    initCurlOnce();
}

CurlTransfer::Result CurlTransfer::run()
{
    initCurlOnce();
    Result result;
    if (cancel_ != nullptr && cancel_->load()) {
        result.error = "cancelled";
        return result;
    }
    CURL* curl = threadHandle();
    if (curl == nullptr) {
        result.error = "cannot create a transfer";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    restrictProtocols(curl);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options_.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    if (options_.lowSpeedSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedSeconds);
    }
    // Refuses at once when the server announces a longer body; onWrite catches the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // any encoding libcurl can decode
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);  // the buffer dies with this call
    result.received = received_;

    if (code == CURLE_OK) {
        result.transferred = true;
        if (!result.ok()) {
            result.error = "HTTP status " + std::to_string(result.status);
        }
    } else if (overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "reply larger than " + std::to_string(options_.maxBodyBytes) + " bytes";
    } else if (sinkRefused_) {
        result.error = sinkError_.empty() ? "cannot store the reply" : sinkError_;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "cancelled";
    } else {
        result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    }
    return result;
}

}  // namespace keel
