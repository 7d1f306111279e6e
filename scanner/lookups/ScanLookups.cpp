/*
 * Builds the gateway requests for scanned codes and turns their answers or errors into a decision
 * for the caller to apply. Both halves meet in the request object: the QR request carries the
 * history flag in its user info, and the QR decisions read it back once the call has ended. The
 * barcode parameters are built once as a dictionary that feeds the product lookup whole and the
 * store price lookup through one entry. Nothing here sends a request or opens a card, and a
 * decision left at its defaults means a network failure.
 */
#include "scanner/lookups/ScanLookups.h"

#include "core/KGWRequest.h"
#include "core/ZMErrorResponse.h"
#include "platform/foundation/StringFormat.h"

namespace zm {
namespace {

// Common start of the requests built here: "v" is a top-level parameter beside the api name, while
// callers add their business parameters afterwards.
rt::Ref<KGWRequest> scanLookupRequest(const char* api) {
    auto request = KGWRequest::requestWithMethod(api);
    request->addTopParamForKey(fnd::Value("1.0"), "v");
    return request;
}

bool scanHistoryFlagOf(const KGWRequest& request) {
    return request.userInfo()["history"].boolValue();
}

}  // namespace

std::string barcodeLookupContent(std::string_view code) {
    // At most one zero goes: "0012345678905" becomes "012345678905" and "0" becomes an empty
    // string. The empty check must come first, since front() on an empty view is undefined.
    if (!code.empty() && code.front() == '0')
        code.remove_prefix(1);
    return std::string(code);
}

fnd::Dictionary barcodeLookupParams(std::string_view code) {
    // storePriceLookupRequest reads the code back under "content", so renaming that key here would
    // leave it without a barcode.
    return fnd::Dictionary{{"content", fnd::Value(barcodeLookupContent(code))},
                           {"type", fnd::Value("EAN13")},
                           {"gps", fnd::Value(kScanLookupGps)}};
}

rt::Ref<KGWRequest> qrLookupRequest(const std::string& scannedText, bool fromHistory) {
    auto request = scanLookupRequest(kQRLookupApi);
    request->addParamForKey(fnd::Value(scannedText), "content");
    request->addParamForKey(fnd::Value(kScanLookupGps), "gps");
    request->setUserInfo(fnd::Value::dictionary({{"history", fnd::Value(fromHistory)}}));
    return request;
}

rt::Ref<KGWRequest> scanGatewayRequest(const std::string& api, const fnd::Dictionary& params) {
    auto request = scanLookupRequest(api.c_str());
    for (const auto& [key, value] : params)
        request->addParamForKey(value, key);
    return request;
}

rt::Ref<KGWRequest> barcodeLookupRequest(const fnd::Dictionary& dataParam) {
    return scanGatewayRequest(kBarcodeLookupApi, dataParam);
}

rt::Ref<KGWRequest> storePriceLookupRequest(const fnd::Dictionary& dataParam) {
    auto request = scanLookupRequest(kStorePriceLookupApi);
    // The "content" from barcodeLookupParams has already lost its leading zero; trimming again
    // would take a second one from a code such as "0012345678905".
    request->addParamForKey(dataParam["content"], "barcode");
    request->addParamForKey(fnd::Value("0"), "offset");
    request->addParamForKey(fnd::Value("100"), "length");
    return request;
}

ScanCardKind scanCardKindForCardNo(const fnd::Value& cardNo) {
    // A value that yields no integer becomes 0, which matches no case and ends as a link card, as
    // does an unlisted number such as 7.
    switch (cardNo.asInt().value_or(0)) {
    case 11:
        return ScanCardKind::Item;
    case 12:
        return ScanCardKind::Shop;
    case 31:
        return ScanCardKind::Text;
    default:
        return ScanCardKind::Link;
    }
}

const char* scanCardClassName(ScanCardKind kind) {
    switch (kind) {
    case ScanCardKind::Item:
        return "rlStyleViewController13";
    case ScanCardKind::Shop:
        return "rlStyleViewController14";
    case ScanCardKind::Text:
        return "rlStyleViewController10";
    case ScanCardKind::Link:
        return "rlStyleViewController12";
    case ScanCardKind::NoResult:
        return "rlBarcodeErrorViewController";
    }
    // Reached only for a value outside the enumerators. With no default in the switch, compilers
    // can warn when a new kind has no class name.
    return "";
}

ScanLookupDecision decideQRLookupAnswer(const KGWRequest& request, const std::string& scannedText) {
    ScanLookupDecision decision;
    decision.fromHistory = scanHistoryFlagOf(request);
    const fnd::Value& card = request.responseJSON()["card"];
    if (card.isDictionary()) {
        decision.outcome = ScanLookupDecision::Outcome::ShowCard;
        decision.card = scanCardKindForCardNo(card["cardNo"]);
        decision.cardData = card;
        return decision;
    }
    decision.outcome = ScanLookupDecision::Outcome::Unsupported;
    decision.message = fnd::stringWithFormat(kScanUnsupportedAddressFormat, scannedText);
    return decision;
}

ScanLookupDecision decideQRLookupFailure(const KGWRequest& request, const std::string& scannedText) {
    ScanLookupDecision decision;
    decision.fromHistory = scanHistoryFlagOf(request);
    const auto& error = request.responseError();
    // The error may be absent, so it is tested before its code is read. Without an exact "FAIL"
    // the decision keeps its default outcome, NetworkFailure.
    if (error && error->code() == kScanNoResultCode) {
        decision.outcome = ScanLookupDecision::Outcome::ShowCard;
        decision.card = ScanCardKind::Link;
        decision.cardData = fnd::Value::dictionary({{"link", fnd::Value(scannedText)}});
    }
    return decision;
}

// Takes the error alone, not the request, so there is no history flag to read and fromHistory
// stays false.
ScanLookupDecision decideBarcodeLookupFailure(const ZMErrorResponse* error) {
    ScanLookupDecision decision;
    if (!error || error->code() != kScanNoResultCode)
        return decision;
    decision.outcome = ScanLookupDecision::Outcome::ShowCard;
    decision.card = ScanCardKind::NoResult;
    const std::string& message = error->msg();
    // The message can be the literal text "null"; without this test the card would show that word
    // as its description.
    const bool none = message.empty() || message == "null";
    decision.cardData = fnd::Value::dictionary({{"description", fnd::Value(none ? kScanNoExactResultMessage : message)}});
    return decision;
}

ProductLookupAnswer readProductLookup(const fnd::Value& responseJSON) {
    ProductLookupAnswer answer;
    answer.keyword = responseJSON["keyword"].stringValue();
    answer.pic = responseJSON["pic"].stringValue();
    answer.title = responseJSON["title"].stringValue();
    answer.online = responseJSON["online"].realValue();
    answer.offline = responseJSON["offline"].realValue();
    return answer;
}

StorePriceAnswer readStorePriceLookup(const fnd::Value& responseJSON) {
    StorePriceAnswer answer;
    // The count is the service's own number, not the length of `sellers`, so the two can differ.
    answer.count = responseJSON["count"].asInt().value_or(0);
    for (const fnd::Value& entry : responseJSON["priceList"].arrayValue())
        answer.sellers.push_back(entry["seller"].stringValue());
    return answer;
}

}  // namespace zm
