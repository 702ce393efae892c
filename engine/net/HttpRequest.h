// One HTTP request to send through the HttpClient: the URL, a free-form tag that comes back
// with the response (for the caller's logs and dispatch), and the call-back that gets the
// response on the main thread. Only GET is spoken. Set it up before sending; the client
// copies what it needs, so changing a sent request affects nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Ref.h"

namespace keel {

class HttpClient;
class HttpResponse;

class HttpRequest : public Object {
public:
    enum class Method { GET };
    // Called on the main thread; the response (never null) and the request stay alive for the
    // call. The pointers are not owned by the call-back: hold a Ref to keep them.
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static Ref<HttpRequest> create();
    bool init() { return true; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setMethod(Method method) { method_ = method; }
    Method getMethod() const { return method_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getCallback() const { return callback_; }
    // A cap of this request's own on the reply body, in bytes, below the client's (which always
    // applies); a longer reply fails. Negative: the client's cap alone.
    void setMaxBodyBytes(int64_t bytes) { maxBodyBytes_ = bytes; }
    int64_t getMaxBodyBytes() const { return maxBodyBytes_; }

private:
    std::string url_;
    std::string tag_;
    Method method_ = Method::GET;
    Callback callback_;
    int64_t maxBodyBytes_ = -1;
};

}  // namespace keel
