#pragma once
// The scanner's three gateway lookups and what their answers mean. A scanned web address (QR code) and a
// product barcode are looked up; a third lookup lists the supermarket prices of a product. Each request
// carries the top-level "v" "1.0" and its business parameters; the decisions say which result card to
// show or how a failure ends, for the scanner screen and the cards to apply. Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class KGWRequest;
class ZMErrorResponse;

inline constexpr const char* kQRLookupApi = "kgw.velko.rilo.dbarcode.search";
inline constexpr const char* kBarcodeLookupApi = "kgw.velko.rilo.barcode4zm.search";
inline constexpr const char* kStorePriceLookupApi = "kgw.velko.rilo.storeprice.search";
// Sent with every scan: a fixed text, not the phone's location.
inline constexpr const char* kScanLookupGps = "3067000,10401999";
inline constexpr const char* kScanNoResultCode = "FAIL";
inline constexpr const char* kScanNoExactResultMessage = "尚未找到精确结果";
inline constexpr const char* kScanNetworkTimeoutMessage = "网络超时";
inline constexpr const char* kScanUnsupportedAddressFormat = "不支持的网址:%@";

// The code as the product lookup sends it: one leading "0" removed, any other code unchanged.
std::string barcodeLookupContent(std::string_view code);
// The price card's request parameters for a product barcode: "content", "type" "EAN13", "gps".
fnd::Dictionary barcodeLookupParams(std::string_view code);

// The QR lookup of a scanned address; its user info holds "history" (the flag as a number).
rt::Ref<KGWRequest> qrLookupRequest(const std::string& scannedText, bool fromHistory);
// A scanner request for any gateway method: the top-level "v" "1.0" and every entry of the parameters as a
// business parameter, as it is.
rt::Ref<KGWRequest> scanGatewayRequest(const std::string& api, const fnd::Dictionary& params);
// The product lookup with every entry of the card's parameters as a business parameter, as it is.
rt::Ref<KGWRequest> barcodeLookupRequest(const fnd::Dictionary& dataParam);
// The supermarket lookup: "barcode" = the price card's "content", "offset" "0", "length" "100".
rt::Ref<KGWRequest> storePriceLookupRequest(const fnd::Dictionary& dataParam);

// The result cards a lookup can open, by "cardNo"; any other value, or none, is a link card.
enum class ScanCardKind { Item, Shop, Text, Link, NoResult };
// "cardNo" read as an integer, from a number or a text.
ScanCardKind scanCardKindForCardNo(const fnd::Value& cardNo);
// The card's class, which is also the name of its interface file.
const char* scanCardClassName(ScanCardKind kind);

struct ScanLookupDecision {
    enum class Outcome {
        ShowCard,        // show `card` with `cardData`
        Unsupported,     // show `message` for 1 s; scanning resumes
        NetworkFailure,  // show "网络超时" for 1 s; scanning resumes
    };
    Outcome outcome = Outcome::NetworkFailure;
    ScanCardKind card = ScanCardKind::Link;
    fnd::Value cardData;  // the card's data dictionary
    std::string message;  // the text of an unsupported address
    bool fromHistory = false;
};

// An answered QR lookup: the card its "card" dictionary chooses, else the unsupported-address message.
ScanLookupDecision decideQRLookupAnswer(const KGWRequest& request, const std::string& scannedText);
// A failed QR lookup: "FAIL" shows the address as a plain link card, any other error is a network failure.
ScanLookupDecision decideQRLookupFailure(const KGWRequest& request, const std::string& scannedText);
// A failed product lookup: "FAIL" shows the error card (the service's message, or "尚未找到精确结果" for
// none, "null" or empty as its "description"; always shown as a fresh scan), any other error is a
// network failure.
ScanLookupDecision decideBarcodeLookupFailure(const ZMErrorResponse* error);

// The product lookup's answer as the price card reads it.
struct ProductLookupAnswer {
    std::string keyword;  // empty when the code is unknown
    std::string pic;
    std::string title;
    double online = 0;   // yuan
    double offline = 0;  // yuan
};
ProductLookupAnswer readProductLookup(const fnd::Value& responseJSON);

// The supermarket lookup's answer: the count and the supermarkets' names, cheapest first.
struct StorePriceAnswer {
    std::int64_t count = 0;
    std::vector<std::string> sellers;
};
StorePriceAnswer readStorePriceLookup(const fnd::Value& responseJSON);

}  // namespace zm
