#pragma once
// The scanner's gateway lookups, computed per request from the catalogue (Catalogue.h) and
// fixtures/scan/products.json:
//   "kgw.velko.rilo.dbarcode.search"   a scanned address ("content"), by its path on any host:
//                                      ".../item/<id>" an item card (cardNo 11), ".../shop/<id>" a shop card
//                                      (cardNo "12" as text), ".../text/<words>" a text card (31),
//                                      ".../none/..." an answer without a card, any other address a link
//                                      card (cardNo 90); an address holding "FAIL", or an unknown item or
//                                      shop, fails with "FAIL::...";
//   "kgw.velko.rilo.barcode4zm.search" a product ("content") by its code: keyword, pic, title, online and
//                                      offline (the product's "offline", else the cheapest supermarket)
//                                      prices, both 0 for a product marked "noPrices"; a product marked
//                                      "unknown" answers without a product; codes not listed "FAIL::null";
//                                      a product marked "held" waits while the scan lookups are held;
//   "kgw.velko.rilo.storeprice.search" the supermarkets of a product ("barcode"), cheapest first, paged by
//                                      "offset" and "length"; "count" is the number of all of them, or the
//                                      product's own "count".
// The unknown-code card's advertisement document (its "url" a picture of the sandbox) and that picture.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kScanAdvertisementPath = "/go/rgn/zezevo/zmads.php";
void addScanAdvertisement(httplib::Server& server, const ServiceConfig& config);

// Every sandbox of the process: while held, lookups of products marked "held" wait (at most 30 s) until
// released, so that a test sees the client waiting.
void holdScanLookups(bool held);

// The whole gateway answer of one of the APIs above; none for any other API.
std::optional<fnd::Value> answerScanLookupApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data);

}  // namespace zm::sandbox
