/*
 * Answers the open API's single address by passing each call through a row of checks and then a
 * row of answerers. Key, method, signature and session are checked in that order, and the first
 * failure decides the error. The answerers for computed methods are then asked one after another,
 * and the fixture's own answer is the fallback. The handler may finally swap a good answer for a
 * deliberately broken one, and writes the result as JSON.
 */
#include "sandbox/OpenApiEndpoint.h"
#include "sandbox/GroupBuyService.h"

#include "sandbox/ItemDetailApis.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"
#include "sandbox/TradeFullInfo.h"
#include "sandbox/TradeRatings.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringUtils.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"

#include <httplib.h>

#include <algorithm>

namespace zm::sandbox {
namespace {

fnd::Value errorAnswer(int code, const char* msg) {
    return fnd::Value::dictionary({{"error_response", fnd::Value::dictionary({{"code", code}, {"msg", msg}})}});
}

// A missing parameter reads as an empty string, so the checks treat both alike.
std::string openApiEndpointParam(const httplib::Params& params, const std::string& name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// With the parameters b=2, a=1 and sign=X the body is "a1b2", and the MD5 runs over secret,
// "a1b2", secret.
std::string openApiEndpointExpectedSignature(const ServiceConfig& config, const httplib::Params& params) {
    // The multimap is sorted by name already, in plain byte order.
    std::string body;
    // "sign" is the result of this computation and so cannot be part of its input.
    for (const auto& [name, value] : params) {
        if (name != "sign")
            body += name + value;
    }
    std::vector<std::uint8_t> bytes(config.appSecret);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), config.appSecret.begin(), config.appSecret.end());
    return sec::hexUpper(sec::md5(bytes));
}

// Even a method with a computed answer needs a router fixture: without one the call ends with 102
// before any answerer is asked.
fnd::Value openApiEndpointAnswer(const ServiceConfig& config, const httplib::Params& params) {
    // An empty configured key refuses every call; otherwise a call without "app_key" would match
    // it.
    if (config.appKey.empty() || openApiEndpointParam(params, "app_key") != config.appKey)
        return errorAnswer(101, "Invalid app key");
    const std::string method = openApiEndpointParam(params, "method");
    const auto fixture = config.fixture("router", method);
    if (!fixture)
        return errorAnswer(102, "Invalid method");
    // An empty secret is refused too, since the signature would then depend on nothing but the
    // public parameters. The comparison takes constant time, so its duration does not tell how
    // much of a guess was right.
    if (config.appSecret.empty() ||
        !sec::equalsInConstantTime(openApiEndpointParam(params, "sign"),
                                   openApiEndpointExpectedSignature(config, params)))
        return errorAnswer(103, "Invalid signature");
    if ((*fixture)["requiresSession"].boolValue() &&
        !config.accountWithSession(openApiEndpointParam(params, "session")))
        return errorAnswer(27, "Invalid session");
    // An empty optional passes the call on to the next answerer; the first value returned ends the
    // search.
    if (std::optional<fnd::Value> computed = answerShoppingMethod(config, method, params))
        return *computed;
    if (std::optional<fnd::Value> computed = answerItemMethod(config, method, params))
        return *computed;
    if (std::optional<fnd::Value> computed = answerGroupBuyMethod(config, method, params))
        return *computed;
    if (std::optional<fnd::Value> computed = answerTradeFullInfo(config, method, params))
        return *computed;
    if (std::optional<fnd::Value> computed = answerTradesBought(config, method, params))
        return *computed;
    if (std::optional<fnd::Value> computed = answerLogisticsTrace(config, method, params))
        return *computed;
    if (std::optional<fnd::Value> computed = answerTradeRateMethod(config, method, params))
        return *computed;
    // Lets a fixture stand for a failing method; its "response" is then ignored.
    if (const fnd::Value* error = fixture->find("error_response"))
        return fnd::Value::dictionary({{"error_response", *error}});
    // For "zumaro.shop.get" the key becomes "shop.get", then "shop_get", and the answer stands
    // under "shop_get_response".
    std::string key = fnd::stringByReplacingOccurrencesOfString(method, "zumaro.", "");
    std::replace(key.begin(), key.end(), '.', '_');
    return fnd::Value::dictionary({{key + "_response", (*fixture)["response"]}});
}

}  // namespace

void addOpenApiEndpoint(httplib::Server& server, const ServiceConfig& config) {
    // The config is copied into the handler, which the server keeps after this function returns.
    auto handler = [config](const httplib::Request& request, httplib::Response& response) {
        // The shop's logo loads from the sandbox the caller reached.
        const ServiceConfig reached = openApiEndpointParam(request.params, "method") == "zumaro.shop.get"
                                          ? config.reachedAt(request.get_header_value("Host"))
                                          : config;
        const fnd::Value answer = openApiEndpointAnswer(reached, request.params);
        // A broken answer only where a proper one would have been given.
        if (!answer.contains("error_response"))
            if (auto broken = brokenItemAnswer(config, openApiEndpointParam(request.params, "method"), request.params)) {
                // Sent as it stands, without going through the JSON writer or withHost.
                response.set_content(*broken, "application/json;charset=UTF-8");
                return;
            }
        response.set_content(withHost(fnd::Json::write(answer), request.get_header_value("Host")), "application/json;charset=UTF-8");
    };
    // One handler serves both methods, because httplib puts query parameters and form fields into
    // the same params.
    server.Get(kOpenApiPath, handler);
    server.Post(kOpenApiPath, handler);
}

}  // namespace zm::sandbox
