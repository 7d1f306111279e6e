#pragma once
// The sandbox's item lists fed from a data address (what the "itemlist" route opens), computed from the
// catalogue (Catalogue.h) on every request:
//   "/lists/mixed.json"    a JSON array of items: price promotions (the first promoted item with an empty
//                          priceWithRate, its promotion price otherwise), free shipping paid by the seller
//                          and charged shipping, sold counts, mall items with promised services;
//   "/lists/empty.json"    "{}" (no array);
//   "/lists/broken.json"   text that is not JSON;
//   "/lists/failing.json"  status 500.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kMixedItemListPath = "/lists/mixed.json";

void addItemLists(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
