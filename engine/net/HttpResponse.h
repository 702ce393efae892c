// What came back for an HttpRequest: whether it succeeded (the whole body arrived with a 2xx
// status), the status code (0 when no response came), the body bytes (kept also for a non-2xx
// reply, never more than the client's body cap) and, on failure, a text saying why.
#pragma once

#include <string>
#include <vector>

#include "core/Ref.h"
#include "net/HttpRequest.h"

namespace keel {

class HttpResponse : public Object {
public:
    static Ref<HttpResponse> create(const Ref<HttpRequest>& request);
    bool init(const Ref<HttpRequest>& request);

    HttpRequest* getRequest() const { return request_.get(); }
    bool isSucceeded() const { return succeeded_; }
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>& getResponseData() const { return data_; }
    std::string getResponseText() const { return std::string(data_.begin(), data_.end()); }
    const std::string& getErrorText() const { return errorText_; }

    // Filled by the client.
    void setSucceeded(bool succeeded) { succeeded_ = succeeded; }
    void setResponseCode(long code) { responseCode_ = code; }
    std::vector<char>& responseData() { return data_; }
    void setErrorText(const std::string& text) { errorText_ = text; }

private:
    Ref<HttpRequest> request_;
    bool succeeded_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string errorText_;
};

}  // namespace keel
