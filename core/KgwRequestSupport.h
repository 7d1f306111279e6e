#pragma once
// What the device-id, push-key and push-device requests share: their gateway requests are of version
// "1.0" and report to the object that made them, which the request holds until it answers: a caller may make
// one and forget it, and a request cancelled unanswered (at the quit) lets it go with itself.

#include "core/KGWRequest.h"
#include "core/ZMErrorResponse.h"

#include <string>

namespace zm {

template <class Maker>
rt::Ref<KGWRequest> makeVersionOneRequest(const std::string& api, rt::Ref<Maker> maker,
                                          void (Maker::*finished)(rt::Ref<RYXRequest>),
                                          void (Maker::*failed)(rt::Ref<RYXRequest>)) {
    rt::Ref<KGWRequest> request = KGWRequest::requestWithMethod(api);
    request->addTopParamForKey("1.0", "v");
    auto answer = [maker](void (Maker::*handler)(rt::Ref<RYXRequest>)) {
        return [maker, handler](RYXRequest& done) {
            ((*maker).*handler)(std::dynamic_pointer_cast<RYXRequest>(done.shared_from_this()));
        };
    };
    request->setSuccessBlock(answer(finished));
    request->setFailBlock(answer(failed));
    return request;
}

// The error code of a failed request; "" without an error.
inline std::string errorCodeOf(const RYXRequest& request) {
    return request.responseError() ? request.responseError()->code() : std::string();
}

}  // namespace zm
