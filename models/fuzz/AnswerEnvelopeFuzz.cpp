// Gateway answers: the "ret" envelope read by a gateway request (success, a coded failure or a malformed
// answer), and the "data" part mapped onto models with nested model lists. Any bytes must end in a
// success or a failure report, never a crash.
#include "core/CoreClasses.h"
#include "core/KGWRequest.h"
#include "models/ModelClasses.h"
#include "models/ZMMrfGroup.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResponse.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        zm::core::registerClasses();
        zm::models::registerClasses();
        return true;
    }();
    (void)registered;
    net::HttpResponse response;
    response.statusCode = 200;
    response.body.assign(data, data + size);
    auto request = zm::KGWRequest::requestWithMethod("com.zumaro.fuzz.answer");
    request->requestFinished(response);
    const fnd::Value answer = fnd::Json::read(response.bodyBytes());
    auto group = zm::ZMModel::modelWithJSON<zm::ZMMrfGroup>(answer["data"]);
    (void)zm::ZMModel::modelArrayWithJSON<zm::ZMMrfGroup>(answer["data"]["groups"]);
    (void)group;
    return 0;
}
