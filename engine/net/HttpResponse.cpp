/*
 * Creates responses tied to their request; init() reports failure for a null one.
 */
#include "net/HttpResponse.h"

namespace keel {

Ref<HttpResponse> HttpResponse::create(const Ref<HttpRequest>& request)
{
    return makeObject<HttpResponse>(request);
}

bool HttpResponse::init(const Ref<HttpRequest>& request)
{
    request_ = request;
    return request_ != nullptr;
}

}  // namespace keel
