/*
 * Supplies the review page's own parameters and address, and reads its answer in place of the base
 * request. An answer ends in either responseSuccess or responseFailed.
 */
#include "models/ZMRateListRequest.h"

#include "models/ModelHosts.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResponse.h"

namespace zm {
namespace {

std::string decimalOrEmpty(const std::optional<std::int64_t>& number) {
    return number ? std::to_string(*number) : std::string();
}

}  // namespace

ZMRateListRequest::ZMRateListRequest() {
    setUsePOST(false);
    // dataForRequest sets its own keys but clears nothing, so a parameter left here would go out
    // with the query.
    mutableParams().clear();
}

fnd::Dictionary& ZMRateListRequest::dataForRequest() {
    fnd::Dictionary& params = mutableParams();
    params.set("userNumId", decimalOrEmpty(m_userId));
    params.set("auctionNumId", decimalOrEmpty(m_itemId));
    params.set("showContent", m_showContent ? "1" : "0");
    params.set("currentPage", std::to_string(m_page));
    params.set("isMore", m_isMore ? "1" : "0");
    params.set("siteId", "7");
    return params;
}

std::string ZMRateListRequest::urlForRequest() const { return hosts::ratePage("/detail_rate.htm"); }

void ZMRateListRequest::requestFinished(const net::HttpResponse& response) {
    std::string text = response.text().value_or("");
    // The page puts a script prefix before its JSON.
    if (const auto brace = text.find('{'); brace != std::string::npos)
        text.erase(0, brace);
    const fnd::Value answer = fnd::Json::read(text);
    // The text is moved away here, so it has to be parsed first. It is stored even when parsing
    // failed.
    setResponseString(std::move(text));
    if (answer.isNull()) {
        responseFailed();
        return;
    }
    setResponseJSON(answer);
    responseSuccess();
}

}  // namespace zm
