#pragma once
// What the device-id, push-key and push-device requests share: their gateway requests are of version
// "1.0" and report to the object that made them.

#include "core/KGWRequest.h"
#include "core/ZMErrorResponse.h"

#include <string>

namespace zm {

inline rt::Ref<KGWRequest> makeVersionOneRequest(const std::string& api, const rt::Ref<rt::Object>& delegate,
                                                 std::string finishSelector, std::string failSelector) {
    rt::Ref<KGWRequest> request = KGWRequest::requestWithMethod(api);
    request->addTopParamForKey("1.0", "v");
    request->setDelegate(delegate);
    request->setRequestDidFinishSelector(std::move(finishSelector));
    request->setRequestDidFailedSelector(std::move(failSelector));
    return request;
}

// The error code of a failed request; "" without an error.
inline std::string errorCodeOf(const RYXRequest& request) {
    return request.responseError() ? request.responseError()->code() : std::string();
}

}  // namespace zm
