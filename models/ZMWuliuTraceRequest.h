#pragma once
// A direct query of the logistics partner's trace service by company and waybill number: a form POST of
// exactly "type", "companyId", "mailNo" and "digest" to the endpoint of the settings. The digest is the
// Base64 MD5 of the company id, the waybill number and the partner secret (a setting of at most 15
// bytes, never logged). The partner answers JSON written with single quotes and tabs; it is repaired
// before it is read.

#include "core/RYXRequest.h"

#include <string>
#include <string_view>

namespace zm {

class ZMWuliuTraceRequest : public RYXRequest {
public:
    static constexpr const char* kEndpointSetting = "logistics.traceEndpoint";
    static constexpr const char* kPartnerSecretSetting = "logistics.partnerSecret";
    static constexpr std::size_t kMaxPartnerSecretBytes = 15;
    // The path of the partner's trace service below its host.
    static constexpr const char* kTracePath = "/call/out_json_trace_query.do";
    // The id of a company the table does not know, and of "其他".
    static constexpr const char* kUnknownCompanyId = "-1";

    static std::string companyIdForName(std::string_view companyName);
    static rt::Ref<ZMWuliuTraceRequest> initWithCompanyNameMailNo(std::string_view companyName, std::string mailNo);
    static rt::Ref<ZMWuliuTraceRequest> initWithCompanyIdMailNo(std::string companyId, std::string mailNo);
    static void describeClass(rt::ClassDescription<ZMWuliuTraceRequest>& d);

    const std::string& companyId() const { return m_companyId; }
    void setCompanyId(std::string companyId) { m_companyId = std::move(companyId); }
    const std::string& mailNo() const { return m_mailNo; }
    void setMailNo(std::string mailNo) { m_mailNo = std::move(mailNo); }

    // A partner secret missing from the settings or longer than it may be fails the request at once
    // (code "SETTINGS") instead of sending an unsigned query.
    void sendRequest() override;
    // The digest without the partner secret (the partner's own check, not the platform's signature).
    std::string sign() const;
    // The four form fields.
    fnd::Dictionary& dataForRequest() override;
    std::string urlForRequest() const override;
    // The repaired answer as responseJSON; an answer that still does not parse fails with code "JSON".
    void requestFinished(const net::HttpResponse& response) override;

private:
    std::string digest(sec::ByteView secret) const;

    std::string m_companyId;
    std::string m_mailNo;
};

}  // namespace zm
