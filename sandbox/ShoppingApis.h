#pragma once
// The shopping APIs of the open platform and the gateway, computed from the catalogue (Catalogue.h):
//   open platform "zumaro.items.search"                  q, cid, nicks, prices, stuff status, flags, location,
//                                                        order_by, page_no/page_size; the items, the category
//                                                        counts of every match and "total_results";
//   "com.zumaro.search.api.getShopItemByCatId"           one shop's items ("uid" the owner, "catId" a shop
//   "com.zumaro.search.api.getShopItemList"              category), the second with "q" and a price range;
//   "com.zumaro.search.api.getShopList"                  shops by "q" ("type" "name": the title, "tag": the
//                                                        main business, else title, nick or business; "mall"
//                                                        mall shops), "loc", "sort"; the catalogue's shops and
//                                                        the stalls of its file's "street"; "totalResults" and
//                                                        "itemsArray" (catalogue shops) and "num" and "list"
//                                                        (every shop found, in the search's form);
//   "com.zumaro.search.api.getCatInfoInShop"             "sellerId": the shop's categories ("cats", ids as
//                                                        text); empty for a scripted shop of "zumaro.shop.get";
//   "kgw.shop.getSellerRate"                             a seller's received reviews;
//   "kgw.wdetail.getItemDetail"                          one item: the "3.0" form (item, sku, priceUnits,
//                                                        delivery, seller, ...) or the default form (a WAP item);
//   "kgw.wdetail.getItemRates"                           an item's reviews;
//   "kgw.trade.promotion.getAllPromotion"                the promotions of an item and unit.
// Paging: pages count from 1; a page past the end is empty. Unknown shops and items fail with a "ret" of
// their own ("ERR_SHOP_NOT_FOUND", "ERR_ITEM_NOT_FOUND").
//
// The renderings of an item are shared with the search pages (SearchPages.h).

#include "platform/foundation/Value.h"
#include "sandbox/Catalogue.h"

#include <map>
#include <optional>
#include <string>

namespace zm::sandbox {

struct ServiceConfig;

// The answer object of an open-platform method ("..._response" or "error_response"); none for other methods.
std::optional<fnd::Value> answerShoppingMethod(const ServiceConfig& config, const std::string& method,
                                               const std::multimap<std::string, std::string>& params);
// The whole gateway answer ("ret" and "data") of one of the APIs above; none for any other API. `version`
// is the request's top-level "v".
std::optional<fnd::Value> answerShoppingApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                            const std::string& version);

// --- renderings shared by the answers ---

// The sort code of any of the services ("price:asc", "bid", "_sale", "hotsell", ...); popularity for
// "" and unknown codes.
ItemOrder itemOrderFromCode(const std::string& code);
// The picture address of an item, with an optional size suffix ("_80x80.jpg").
std::string pictureUrl(const ServiceConfig& config, const CatalogueItem& item, const std::string& sizeSuffix = "");
// The "3.0" item detail ("data" of "kgw.wdetail.getItemDetail") of an item.
fnd::Value itemDetailVersion3(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item);
// An item as the WAP search pages and the gateway's default detail give it.
fnd::Value wapItemJson(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item);
// "1" or a positive decimal as a page number or size, else the fallback; never above `limit`.
std::int64_t pageNumber(const fnd::Value& text, std::int64_t fallback, std::int64_t limit = 1000);

}  // namespace zm::sandbox
