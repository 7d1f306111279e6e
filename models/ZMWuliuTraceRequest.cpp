/*
 * Asks a logistics partner for the trace of one waybill and reads its loosely written JSON. A
 * request is made from a company name or id, sendRequest checks that the secret is configured,
 * dataForRequest builds the signed form, and requestFinished repairs and parses the answer. The
 * secret is not kept in the request: it is read from the settings whenever it is needed. Company
 * id and waybill number may be changed through the setters until the form is built.
 */
#include "models/ZMWuliuTraceRequest.h"

#include "core/SigningSecret.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Encoding.h"

#include <optional>

namespace zm {
namespace {

// Both views point at string literals, which live as long as the program.
struct Company {
    std::string_view name;
    std::string_view id;
};

constexpr Company kCompanies[] = {
    {"中国邮政-平邮", "1"}, {"EMS", "2"},        {"圆通速递", "101"},  {"中通速递", "500"},   {"宅急送", "103"},
    {"韵达快运", "102"},    {"天天快递", "504"}, {"星晨急便", "1007"}, {"德邦物流", "107"},   {"一邦速递", "1036"},
    {"汇通快运", "502"},    {"中铁快运", "1016"}, {"联邦快递", "106"},  {"顺丰速运", "505"},   {"亚风", "507"},
    {"全一", "508"},        {"龙邦", "510"},     {"长宇", "511"},      {"大田", "512"},       {"长发", "513"},
    {"安得", "1008"},       {"CCES", "501"},     {"申通E物流", "100"}, {"其他", "-1"},
};

// The partner secret of the settings; none when it is missing, empty or too long.
std::optional<sec::Bytes> partnerSecret() {
    const std::optional<std::string> text = fnd::Settings::shared().string(ZMWuliuTraceRequest::kPartnerSecretSetting);
    if (!text || text->empty() || text->size() > ZMWuliuTraceRequest::kMaxPartnerSecretBytes)
        return std::nullopt;
    return sec::Bytes(text->begin(), text->end());
}

}  // namespace

std::string ZMWuliuTraceRequest::companyIdForName(std::string_view companyName) {
    // Names must match in full: "圆通速递" gives "101", but "圆通" alone gives "-1".
    for (const Company& company : kCompanies) {
        if (company.name == companyName)
            return std::string(company.id);
    }
    return kUnknownCompanyId;
}

rt::Ref<ZMWuliuTraceRequest> ZMWuliuTraceRequest::initWithCompanyNameMailNo(std::string_view companyName,
                                                                           std::string mailNo) {
    return initWithCompanyIdMailNo(companyIdForName(companyName), std::move(mailNo));
}

rt::Ref<ZMWuliuTraceRequest> ZMWuliuTraceRequest::initWithCompanyIdMailNo(std::string companyId, std::string mailNo) {
    auto request = std::make_shared<ZMWuliuTraceRequest>();
    // The partner knows nothing of the platform's defaults.
    request->mutableParams().clear();
    // The query goes to the partner, so it must not wait for or depend on a member's session.
    request->setNeedsUserSession(false);
    request->setUsePOST(true);
    request->m_companyId = std::move(companyId);
    request->m_mailNo = std::move(mailNo);
    return request;
}

void ZMWuliuTraceRequest::describeClass(rt::ClassDescription<ZMWuliuTraceRequest>& d) {
    d.add("companyId", &ZMWuliuTraceRequest::m_companyId).add("mailNo", &ZMWuliuTraceRequest::m_mailNo);
}

std::string ZMWuliuTraceRequest::digest(sec::ByteView secret) const {
    // The order is fixed and there are no separators: company "101" and number "55" are hashed as
    // "10155" followed by the secret. Changing either changes the digest.
    sec::Bytes bytes(m_companyId.begin(), m_companyId.end());
    bytes.insert(bytes.end(), m_mailNo.begin(), m_mailNo.end());
    bytes.insert(bytes.end(), secret.begin(), secret.end());
    std::string text = sec::base64Encode(md5Data(bytes));
    // The buffer ends with the secret, so it is wiped once the hash is taken.
    wipeBytes(bytes);
    return text;
}

std::string ZMWuliuTraceRequest::sign() const { return digest({}); }

void ZMWuliuTraceRequest::sendRequest() {
    if (!partnerSecret()) {
        // A query still running is cancelled before the failure is reported, so that its answer
        // does not follow the report.
        if (isRequesting())
            cancel();
        failWith(fnd::Value::dictionary(
            {{"code", "SETTINGS"}, {"msg", "the logistics partner secret is not configured"}, {"sub_msg", ""}}));
        return;
    }
    RYXRequest::sendRequest();
}

fnd::Dictionary& ZMWuliuTraceRequest::dataForRequest() {
    fnd::Dictionary& form = mutableParams();
    // The form is rebuilt from nothing each time, so values from an earlier call or added by
    // others are not sent along.
    form.clear();
    form.set("type", "1");
    form.set("companyId", m_companyId);
    form.set("mailNo", m_mailNo);
    std::optional<sec::Bytes> secret = partnerSecret();
    form.set("digest", digest(secret ? sec::ByteView(*secret) : sec::ByteView()));
    // Wiped as soon as the digest exists; nothing after this needs it.
    if (secret)
        wipeBytes(*secret);
    return form;
}

std::string ZMWuliuTraceRequest::urlForRequest() const {
    return fnd::Settings::shared().stringValue(kEndpointSetting);
}

void ZMWuliuTraceRequest::requestFinished(const net::HttpResponse& response) {
    const std::optional<std::string> text = response.text();
    // Turns {'a':'b'} into {"a":"b"}. Tabs go next, because JSON does not allow a raw tab inside a
    // string.
    std::string repaired = fnd::stringByReplacingOccurrencesOfString(text.value_or(""), "'", "\"");
    repaired = fnd::stringByReplacingOccurrencesOfString(repaired, "\t", "");
    // Keeps the text as received, not the repaired one, and does so before the check, so it is
    // there after a failure too.
    setResponseString(text);
    auto answer = fnd::Json::parse(repaired);
    if (!text || !answer) {
        failWithUnreadableAnswer(response);
        return;
    }
    // The parsed answer must be in place before success is reported.
    setResponseJSON(std::move(*answer));
    responseSuccess();
}

}  // namespace zm
