/*
 * Signs requests for the gateways and the flight service and sends them on the calling thread.
 * Both entry points, ZMKgwHttpRequest::sendSynchronously and
 * ZMSHttpEngine::_sendRequestWithMethod, first complete and sign the parameters, then share
 * sendBlocking. Signing has to be the last change to the parameters, because the signature is
 * computed from their values. These sends bypass the request registry and the delegates, so the
 * engine's cancel operations do not reach them and the outcome is found in the returned result.
 */
#include "trip/service/ZMGatewaySignedRequest.h"

#include "core/RYX.h"
#include "core/ServiceDigest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/security/Digest.h"
#include "trip/service/ZMTripUser.h"
#include "trip/service/ZMUtility.h"

#include <cmath>

namespace zm {
namespace {

constexpr const char* kErrorDomain = "trip.gateway";

std::string setting(const char* key) {
    return fnd::Settings::shared().stringValue(key);
}

std::string text(const fnd::Dictionary& parameters, std::string_view key) {
    return ZMUtility::textForm(parameters[key]);
}

// Three outcomes are possible: an error when the thread, the address or the transport fails; a
// dictionary; or a null value when the body is missing or is not a JSON object, as with a
// top-level array.
fnd::Result<fnd::Value> sendBlocking(const std::string& method, const std::string& domain, const std::string& path,
                                     const fnd::Dictionary& parameters) {
    if (fnd::MainLoop::main().isMainThread())
        return fnd::makeError(kErrorDomain, 1, "a synchronous flight request may not block the main thread");
    const bool post = method == "POST";
    // A GET carries its parameters in the address, a POST in the form body set below.
    const std::string url = domain + "/" + (post ? path : ZMUtility::queryStringWithBase(path, parameters, true));
    if (domain.empty() || !fnd::Url::urlWithString(url))
        return fnd::makeError(kErrorDomain, 2, "no address can be made for the request");
    net::HttpRequest request(url);
    request.setMethod(method);
    request.setTimeout(trip::kConnectTimeout);
    if (post)
        request.setBody(ZMUtility::queryStringWithBase(std::nullopt, parameters, false), "application/x-www-form-urlencoded");
    auto answer = ZMHttpEngine::queue()->sendSynchronous(request);
    if (!answer.ok())
        return answer.error();
    const auto body = answer.value().text();
    const fnd::Value parsed = body ? fnd::Json::read(*body) : fnd::Value();
    return parsed.isDictionary() ? parsed : fnd::Value();
}

}  // namespace

rt::Ref<ZMKgwHttpRequest> ZMKgwHttpRequest::create(std::string method, std::string path,
                                               std::optional<fnd::Dictionary> parameters) {
    rt::Ref<ZMKgwHttpRequest> request(new ZMKgwHttpRequest());
    request->initialise(std::move(method), std::move(path), std::move(parameters), setting("trip.gatewayHost"));
    return request;
}

// "api", "v" and "data" are read for the signature but not set here, so the caller must have put
// them in beforehand.
void ZMKgwHttpRequest::addDefaultParameters(fnd::Dictionary& parameters) {
    const std::string appKey = setting("trip.appKey");
    // The fraction is dropped: 1700.9 is sent as "1700".
    parameters.set("t", std::to_string(static_cast<std::int64_t>(std::floor(fnd::now()))));
    parameters.set("imei", kDeviceFiller);
    parameters.set("imsi", kDeviceFiller);
    parameters.set("appKey", appKey);
    auto user = ZMTripUser::sharedInstance();
    if (user->token())
        parameters.set("sid", *user->token());
    std::string signed_;
    const std::string api = text(parameters, "api");
    // The ecode goes in front, and only for a user who has one; the call named by kNoEcodeApi is
    // signed without it.
    if (user->eCode() && api != kNoEcodeApi)
        signed_ += *user->eCode() + "&";
    signed_ += setting("trip.gatewaySecret");
    // The order is fixed by the signature. Each part brings its own "&", so an empty part still
    // leaves its separator: an empty "v" gives "&&" between "api" and "imei".
    for (const std::string& part : {sec::md5Hex(appKey), api, text(parameters, "v"), text(parameters, "imei"),
                                    text(parameters, "imsi"), sec::md5Hex(text(parameters, "data")), text(parameters, "t")})
        signed_ += "&" + part;
    parameters.set("sign", sec::md5Hex(signed_));
}

fnd::Result<fnd::Value> ZMKgwHttpRequest::sendSynchronously() {
    fnd::Dictionary parameters = requestParameters().value_or(fnd::Dictionary());
    addDefaultParameters(parameters);
    // Stored back so that requestParameters() shows what was really sent, including the signature.
    setRequestParameters(parameters);
    return sendBlocking(httpMethod(), requestDomain(), requestPath(), parameters);
}

void ZMSHttpEngine::addDefaultParameters(fnd::Dictionary& parameters, int domainType) {
    if (domainType == MobileGateway) {
        ZMKgwHttpRequest::addDefaultParameters(parameters);
        return;
    }
    ZMTripHttpRequest::addDefaultParameters(parameters);
    parameters.set("ttid", setting("trip.channelId"));
    parameters.set("token", ZMTripUser::sharedInstance()->token().value_or(""));
    // The flight defaults computed a digest with their own "ttid" and "token". Both were replaced
    // above, so the digest is taken out, to keep it from entering its own input, and made again.
    parameters.remove("digest");
    parameters.set("digest", ZMUtility::dictionaryToMD5String(parameters, serviceAppSecret()));
    if (domainType == OpenGateway) {
        // An old signature must not be signed along. The new digest is in place by now and is
        // covered.
        parameters.remove("sign");
        std::vector<std::string> keys = parameters.keys();
        // Sorting makes the text independent of insertion order: b=2 and a=1 give the secret
        // followed by "a1b2".
        std::sort(keys.begin(), keys.end());
        std::string signed_ = setting("trip.gatewaySecret");
        for (const auto& key : keys)
            signed_ += key + text(parameters, key);
        parameters.set("sign", ZMUtility::md5(signed_));
    }
}

// Compares the whole text, open gateway first, so that one wins if both settings are equal. The
// empty checks keep an empty domain from matching a setting that is empty too; it then counts as
// FlightService.
int ZMSHttpEngine::domainTypeFor(const std::string& domain) {
    if (!domain.empty() && domain == setting("trip.openGatewayHost"))
        return OpenGateway;
    if (!domain.empty() && domain == setting("trip.gatewayHost"))
        return MobileGateway;
    return FlightService;
}

fnd::Result<fnd::Value> ZMSHttpEngine::_sendRequestWithMethod(const std::string& method, const std::string& domain,
                                                              const std::string& path,
                                                              std::optional<fnd::Dictionary> parameters) {
    fnd::Dictionary all = parameters.value_or(fnd::Dictionary());
    addDefaultParameters(all, domainTypeFor(domain));
    return sendBlocking(method, domain, path, all);
}

}  // namespace zm
