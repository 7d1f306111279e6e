/*
 * Builds, signs and reads back one gateway call. initWithMethod fills the top-level table,
 * addParamForKey gathers the business parameters apart in m_data, and dataForRequest joins the two
 * for each send: it writes m_data as JSON into "data" and then signs. requestFinished turns the
 * answer into response data or an error and calls responseSuccess or responseFailed, which a
 * subclass such as KGWLoginRequest overrides.
 */
#include "core/KGWRequest.h"

#include "core/DateFormatting.h"
#include "core/DeviceIdentifier.h"
#include "core/KGWRequestSignConfig.h"
#include "core/RYX.h"
#include "core/SigningSecret.h"
#include "core/ZMErrorResponse.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Digest.h"

#include <mutex>

namespace zm {
namespace {

constexpr const char* kTimestampFormat = "yyyyMMddHHmmss";
constexpr const char* kUnknownImei = "1234567890";
constexpr const char* kFixedImsi = "0987654321";
constexpr std::size_t kDeviceIdLength = 40;
constexpr const char* kSessionExpiredCode = "ERR_SID_INVALID";
constexpr const char* kAuthRejectedCode = "ERRCODE_AUTH_REJECT";

struct DeviceIdHolder {
    std::mutex mutex;
    KGWRequest::DeviceIdSource source;
};

DeviceIdHolder& deviceIdHolder() {
    // Never deleted, so the mutex is still there for calls made while statics are destroyed at
    // exit.
    static DeviceIdHolder* holder = new DeviceIdHolder;
    return *holder;
}

std::optional<std::string> heldDeviceId() {
    KGWRequest::DeviceIdSource source;
    {
        DeviceIdHolder& holder = deviceIdHolder();
        std::lock_guard lock(holder.mutex);
        // The source is copied under the lock and called outside it, so it may run long or call
        // setDeviceIdSource itself without a deadlock.
        source = holder.source;
    }
    return source ? source() : std::nullopt;
}

// "CODE::message" as its two parts; two empty texts for any other form.
std::pair<std::string, std::string> splitRet(const std::string& entry) {
    const std::vector<std::string> parts = fnd::componentsSeparatedByString(entry, "::");
    // "A::b" gives "A" and "b"; "A" alone has one part and "A::b::c" three, so both give two empty
    // texts.
    if (parts.size() != 2)
        return {};
    return {parts[0], parts[1]};
}

}  // namespace

// Counts for requests initialized from now on, since the id is read in initWithMethod and not at
// each send.
void KGWRequest::setDeviceIdSource(DeviceIdSource source) {
    DeviceIdHolder& holder = deviceIdHolder();
    std::lock_guard lock(holder.mutex);
    holder.source = std::move(source);
}

rt::Ref<KGWRequest> KGWRequest::requestWithMethod(const std::string& api) { return makeWithMethod<KGWRequest>(api); }

void KGWRequest::initWithMethod(const std::string& api) {
    fnd::Dictionary& params = mutableParams();
    params.clear();
    setUsePOST(false);
    params.set("api", api);
    params.set("v", "*");
    params.set("ttid", RYX::wapTTID());
    params.set("authType", "md5");
    params.set("imei", uniqueGlobalDeviceIdentifier().value_or(kUnknownImei));
    params.set("imsi", kFixedImsi);
    params.set("appKey", RYX::appKey());
    if (const auto deviceId = heldDeviceId(); deviceId && deviceId->size() == kDeviceIdLength)
        params.set("deviceId", *deviceId);
    setApiMethod(api);
    m_disableAutoGenerateTimestamp = false;
    m_data.clear();
}

void KGWRequest::addParamForKey(const fnd::Value& value, const std::string& key) {
    m_data.set(key, value.isNull() ? fnd::Value("") : value);
}

void KGWRequest::removeParam(const std::string& key) { m_data.remove(key); }

void KGWRequest::addTopParamForKey(const fnd::Value& value, const std::string& key) {
    // The base is named because a plain addParamForKey would reach this class's override and land
    // in "data".
    RYXRequest::addParamForKey(value, key);
}

void KGWRequest::removeTopParam(const std::string& key) { RYXRequest::removeParam(key); }

fnd::Dictionary& KGWRequest::dataForRequest() {
    fnd::Dictionary& params = mutableParams();
    // With the flag set, "t" stays as the caller left it, which KGWLoginRequest relies on; without
    // any "t" the signature leaves that part out.
    if (!m_disableAutoGenerateTimestamp)
        params.set("t", dateStringWithFormat(RYX::timestamp(), kTimestampFormat));
    // Read anew for each send; the removal below keeps a request sent again after a logout from
    // carrying its old sid.
    const std::string sid = RYX::wapSID();
    const bool withSession = needsUserSession() && !sid.empty();
    if (withSession)
        m_data.set("sid", sid);
    else
        m_data.remove("sid");
    // One text is both sent and hashed, so the signature covers exactly the "data" that goes out.
    const std::string data = fnd::Json::write(fnd::Value(m_data));
    params.set("data", data);

    std::string text = "&" + sec::md5Hex(RYX::appKey());
    for (const char* name : {"api", "v", "imei", "imsi"})
        text += "&" + params[name].stringValue();
    text += "&" + sec::md5Hex(data);
    if (const fnd::Value* t = params.find("t"))
        text += "&" + t->stringValue();

    sec::Bytes signedBytes;
    const std::string ecode = RYX::wapECode();
    // The gateway finds the ecode through the session id, so only a request that carries one binds to it.
    if (withSession && !ecode.empty() && KGWRequestSignConfig::needLoginSignForMethod(apiMethod())) {
        signedBytes.insert(signedBytes.end(), ecode.begin(), ecode.end());
        signedBytes.push_back('&');
    }
    {
        const SigningSecret secret = SigningSecret::derive();
        // Room for the rest is made before the secret goes in; a later reallocation would leave
        // secret bytes in freed memory, out of reach of wipeBytes.
        signedBytes.reserve(signedBytes.size() + secret.bytes().size() + text.size());
        signedBytes.insert(signedBytes.end(), secret.bytes().begin(), secret.bytes().end());
    }
    signedBytes.insert(signedBytes.end(), text.begin(), text.end());
    params.set("sign", sec::md5Hex(signedBytes));
    wipeBytes(signedBytes);
    return params;
}

std::string KGWRequest::urlForRequest() const { return RYX::wapAPIURL(); }

KGWRequest::RetOutcome KGWRequest::readRet(const fnd::Value& answer) {
    const fnd::Value& ret = answer["ret"];
    // Settles the kinds before string() is called on the entries below. A null answer is not
    // malformed: it has no entries and ends as a Failure with empty code and message.
    const bool malformed = (!answer.isNull() && !answer.isDictionary()) || (answer.contains("ret") && !ret.isArray()) ||
                           (ret.count() > 0 && !ret.at(0).isString()) || (ret.count() > 1 && !ret.at(1).isString());
    if (malformed)
        return {RetOutcome::Kind::Malformed, nullptr};
    if (ret.count() > 0 && fnd::hasPrefix(ret.at(0).string(), "SUCCESS"))
        return {};
    const auto [code, msg] = ret.count() > 0 ? splitRet(ret.at(0).string()) : std::pair<std::string, std::string>();
    const auto [subCode, subMsg] =
        ret.count() > 1 ? splitRet(ret.at(1).string()) : std::pair<std::string, std::string>();
    fnd::Value error = fnd::Value::dictionary({{"msg", msg}, {"code", code}, {"sub_msg", subMsg}, {"sub_code", subCode}});
    if (!answer.isNull())
        error.set("raw", answer);
    auto responseError = ZMErrorResponse::modelWithJSON(error);
    // An expired session gets the common code and message in place of the gateway's; a rejected
    // login below keeps its code and changes only the message.
    if (code == kSessionExpiredCode) {
        responseError->setCode(kInvalidSessionCode);
        responseError->setMsg(kSessionExpiredMessage);
    } else if (code == kAuthRejectedCode) {
        responseError->setMsg(kAuthRejectedMessage);
    }
    return {RetOutcome::Kind::Failure, std::move(responseError)};
}

void KGWRequest::requestFinished(const net::HttpResponse& response) {
    const fnd::Value answer = fnd::Json::read(response.bodyBytes());
    // Set before the hooks run, since responseSuccess in KGWLoginRequest reads responseJSON.
    setResponseJSON(answer["data"]);
    RetOutcome outcome = readRet(answer);
    if (outcome.kind == RetOutcome::Kind::Success) {
        responseSuccess();
        return;
    }
    // The error is null for a Malformed outcome.
    setResponseError(std::move(outcome.error));
    responseFailed();
}

rt::Ref<RYXRequest> KGWRequest::copy() const {
    auto request = std::dynamic_pointer_cast<KGWRequest>(RYXRequest::copy());
    if (!request)
        return nullptr;
    // The table may hold "data" and "sign" of an earlier send; dataForRequest writes both anew for
    // the copy's own send.
    request->mutableParams() = params();
    request->m_data = m_data;
    request->setApiMethod(apiMethod());
    request->setUsePOST(usePOST());
    request->m_disableAutoGenerateTimestamp = m_disableAutoGenerateTimestamp;
    return request;
}

void KGWRequest::describeClass(rt::ClassDescription<KGWRequest>& d) {
    d.add("disableAutoGenerateTimestamp", &KGWRequest::m_disableAutoGenerateTimestamp);
}

}  // namespace zm
