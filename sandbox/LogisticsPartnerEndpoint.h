#pragma once
// The logistics partner's trace service at "/call/out_json_trace_query.do" (form POST of "type" "1",
// "companyId", "mailNo" and "digest"). The digest must be the Base64 MD5 of the company id, the waybill
// number and the partner secret of the settings ("logistics.partnerSecret"). Answers are the partner's
// single-quoted, tab-padded JSON: the waybill's steps from partner/traces.json (none for an unknown
// waybill), or "success" "false" with "errorCode" "DIGEST_ERROR" or "PARAM_ERROR".

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kLogisticsPartnerTracePath = "/call/out_json_trace_query.do";

void addLogisticsPartnerEndpoint(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
