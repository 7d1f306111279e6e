#pragma once
// One call to the mobile API gateway: a RYXRequest whose table holds the top-level parameters ("api",
// "v", "ttid", "authType", "imei", "imsi", "appKey", "deviceId", and per send "t", "data", "sign"), whose
// business parameters travel as the compact JSON text "data", sent as a GET to the gateway endpoint and
// answered with "ret" and "data".
//
// Signature: MD5 (lower-case hex) over [ecode "&"] secret T, where T is "&" md5(appKey) "&" api "&" v "&"
// imei "&" imsi "&" md5(data) ["&" t]; the ecode prefix only for the APIs of KGWRequestSignConfig, and
// only when the request carries the session id (the gateway finds the ecode through it) and an ecode is set.

#include "core/RYXRequest.h"

#include <functional>
#include <optional>
#include <string>

namespace zm {

class KGWRequest : public RYXRequest {
public:
    static constexpr const char* kSessionExpiredMessage = "对不起，您的登录信息已经过期";
    static constexpr const char* kAuthRejectedMessage = "对不起，您的登录信息可能已经过期，请重新登录";

    // The gateway-issued device id, when one is held. The device-id service installs it at start-up.
    using DeviceIdSource = std::function<std::optional<std::string>()>;
    static void setDeviceIdSource(DeviceIdSource source);

    // Made like the base (a gateway request made without a method carries the open-platform defaults).
    KGWRequest() = default;
    static rt::Ref<KGWRequest> requestWithMethod(const std::string& api);
    // The top-level parameters in the order api, v ("*"), ttid, authType ("md5"), imei, imsi, appKey,
    // deviceId (only a held id of 40 characters); switches to GET.
    void initWithMethod(const std::string& api) override;

    // Business parameters in "data"; null is stored as "", other values keep their JSON kind.
    void addParamForKey(const fnd::Value& value, const std::string& key) override;
    void removeParam(const std::string& key) override;
    // Top-level parameters, with the base's text conversion.
    void addTopParamForKey(const fnd::Value& value, const std::string& key);
    void removeTopParam(const std::string& key);
    const fnd::Dictionary& data() const { return m_data; }

    bool disableAutoGenerateTimestamp() const { return m_disableAutoGenerateTimestamp; }
    void setDisableAutoGenerateTimestamp(bool disable) { m_disableAutoGenerateTimestamp = disable; }

    // "t", "sid" in data, "data" and "sign" for this send.
    fnd::Dictionary& dataForRequest() override;
    std::string urlForRequest() const override;
    // responseJSON is the answer's "data"; a first "ret" entry beginning with "SUCCESS" is a success,
    // anything else a failure made from the "ret" entries.
    void requestFinished(const net::HttpResponse& response) override;

    // What a parsed gateway answer's "ret" says: success, a failure with its error, or an answer of
    // another shape (a failure without an error object).
    struct RetOutcome {
        enum class Kind { Success, Failure, Malformed } kind = Kind::Success;
        rt::Ref<ZMErrorResponse> error;
    };
    static RetOutcome readRet(const fnd::Value& answer);

    // A gateway request of the same class for the same API, with the same top-level and business
    // parameters, delegate, userInfo, needsUserSession and selectors.
    rt::Ref<RYXRequest> copy() const override;

    static void describeClass(rt::ClassDescription<KGWRequest>& d);

private:
    fnd::Dictionary m_data;
    bool m_disableAutoGenerateTimestamp = false;
};

}  // namespace zm
