/*
 * Creates requests through makeObject, with fields left at their defaults.
 */
#include "net/HttpRequest.h"

namespace keel {

Ref<HttpRequest> HttpRequest::create()
{
    return makeObject<HttpRequest>();
}

}  // namespace keel
