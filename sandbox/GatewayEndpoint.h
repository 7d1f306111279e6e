#pragma once
// The sandbox's mobile API gateway at "/rest/api3.do" (GET, or a form POST). It checks the app key, the
// session id inside "data" for APIs whose fixture requires it, and the signature (MD5 over [ecode "&"]
// secret "&" md5(appKey) "&" api "&" v "&" imei "&" imsi "&" md5(data) ["&" t], the ecode for fixtures
// marked "loginSign"); then answers {"ret": [...], "data": {...}} from the fixture. "kgw.common.getTimestamp"
// answers the sandbox's clock as "t" (milliseconds since 1970, as text).
//
// Its own failures: "ERR_APPKEY_INVALID::...", "ERR_API_UNKNOWN::...", "ERR_PARAM_INVALID::..." (data
// that is not a JSON object), "ERR_SID_INVALID::...", "ERR_SIGN_INVALID::...".

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kGatewayPath = "/rest/api3.do";
inline constexpr const char* kTimestampApi = "kgw.common.getTimestamp";

void addGatewayEndpoint(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
