/*
 * Answers waybill trace queries over HTTP: the POST handler checks the form fields, then the
 * digest, then looks the waybill up in a fixture. Refusals and traces leave by the same path, so
 * both get the partner's quoting and the same content type.
 */
#include "sandbox/LogisticsPartnerEndpoint.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "sandbox/ServiceConfig.h"

#include <httplib.h>

namespace zm::sandbox {
namespace {

std::string logisticsPartnerEndpointParam(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

// The partner writes its JSON with single quotes and pads it with tabs.
std::string partnerText(const fnd::Value& logisticsPartnerEndpointAnswer) {
    // Works on the finished JSON text, not on its values: "a":"b", leaves as 'a':'b', followed by
    // a tab.
    const std::string quoted = fnd::stringByReplacingOccurrencesOfString(
        fnd::Json::write(logisticsPartnerEndpointAnswer), "\"", "'");
    return fnd::stringByReplacingOccurrencesOfString(quoted, ",", ",\t");
}

fnd::Value refusal(const char* code) {
    return fnd::Value::dictionary({{"success", "false"}, {"errorCode", code}});
}

fnd::Value logisticsPartnerEndpointAnswer(const ServiceConfig& config, const std::string& secret,
                                          const httplib::Request& request) {
    const std::string companyId = logisticsPartnerEndpointParam(request, "companyId");
    const std::string mailNo = logisticsPartnerEndpointParam(request, "mailNo");
    if (logisticsPartnerEndpointParam(request, "type") != "1" || mailNo.empty())
        return refusal("PARAM_ERROR");
    // Company id, waybill number and secret are joined in this order with no separator; a client
    // has to join them the same way to match.
    const std::string expected = sec::base64Encode(sec::md5(companyId + mailNo + secret));
    // Without a configured secret each digest is refused, since one made from the two public
    // fields alone would otherwise match.
    if (secret.empty() ||
        !sec::equalsInConstantTime(logisticsPartnerEndpointParam(request, "digest"), expected))
        return refusal("DIGEST_ERROR");

    const fnd::Value waybill =
        config.fixture("partner", "traces").value_or(fnd::Value::dictionary())["waybills"][mailNo];
    // A waybill filed under another company keeps this empty array: the answer is still "success"
    // "true", only without steps.
    fnd::Value steps = fnd::Value::array();
    if (waybill["companyId"].stringValue() == companyId)
        steps = waybill["steps"];
    return fnd::Value::dictionary(
        {{"success", "true"}, {"mailNo", mailNo}, {"companyId", companyId}, {"traces", steps}});
}

}  // namespace

void addLogisticsPartnerEndpoint(httplib::Server& server, const ServiceConfig& config) {
    // Read once at registration, so a later change of the setting does not reach the handler,
    // which holds its own copies of config and secret.
    const std::string secret = fnd::Settings::shared().stringValue("logistics.partnerSecret");
    server.Post(kLogisticsPartnerTracePath,
                [config, secret](const httplib::Request& request, httplib::Response& response) {
                    response.set_content(partnerText(logisticsPartnerEndpointAnswer(config, secret, request)),
                                         "text/plain;charset=UTF-8");
                });
}

}  // namespace zm::sandbox
