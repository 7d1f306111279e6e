/*
 * Builds, tags and sends one gateway call per send, and reads the error and tag back from a
 * request once it has been answered.
 */
#include "shopping/account/addresses/DeliverCalls.h"

#include "core/ZMErrorResponse.h"

namespace zm::deliver {

rt::Ref<KGWRequest> send(const std::string& api, const Params& data, const std::string& type, Handler onSuccess,
                         Handler onFailure) {
    auto request = KGWRequest::requestWithMethod(api);
    for (const auto& [key, value] : data)
        request->addParamForKey(value, key);
    // The tag travels with the request, so one handler can serve several calls and tell them apart
    // through typeOf.
    request->setUserInfo(fnd::Value::dictionary({{"type", type}}));
    request->setSuccessBlock([onSuccess = std::move(onSuccess)](RYXRequest& answered) {
        onSuccess(static_cast<KGWRequest&>(answered));
    });
    request->setFailBlock([onFailure = std::move(onFailure)](RYXRequest& answered) {
        onFailure(static_cast<KGWRequest&>(answered));
    });
    request->sendRequest();
    return request;
}

// A request without a response error gives an empty string, never a null access.
std::string errorCode(const RYXRequest& request) {
    return request.responseError() ? request.responseError()->code() : std::string();
}

std::string errorMessage(const RYXRequest& request) {
    return request.responseError() ? request.responseError()->userMessage() : std::string();
}

std::string typeOf(const RYXRequest& request) { return request.userInfo()["type"].stringValue(); }

}  // namespace zm::deliver
