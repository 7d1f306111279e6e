#pragma once
// The group-buy service of the open platform and its two configuration files on the web host, computed per
// request from fixtures/groupbuy/groupbuy.json over the catalogue (Catalogue.h):
//   "zumaro.mrf.itemids.get"      every category's ids in category order, paged (page_no from 0, page_size);
//   "zumaro.mrf.catitemids.get"   one category's ids ("parent_categoryid"), paged the same way; an unknown
//                                 category or a page past the end answers without "item_ids";
//   "zumaro.mrf.items.get"        the items of "ids" (comma-separated) that the catalogue knows, in that order;
//   "zumaro.mrf.cityitems.get"    a city's items, paged; "zumaro.mrf.cities.get" the city names;
//   "zumaro.mrf.todayitems.get"   today's items;
//   "zumaro.mrf.group.join"       the "joinResults" code of the item (else "SUCCESS_APPLY"): "ORDER_MADE"
//                                 carries the deadline (the clock plus 30 minutes, in milliseconds) and a
//                                 cashier url with a "trade_no", "SUCCESS_APPLY" the key "mrf:<item id>"
//                                 (escaped), which buys the item at its group price.
// An item's group-buy figures: its catalogue price in fen as the original price, 80 % of it as the group
// price, its stock and sales, on sale from the clock's day to a week later. The items of the cities' group buys
// are listings of their own: their item detail carries the same figures ("mrfItemInfo"). The categories list
// shops' own listings, whose detail stays plain.
//   "/go/rgn/zumaro4zezevo/mrfcates.php"    the categories as [{"title", "subtitle"}] ("?broken=1": a page
//                                           that is not JSON);
//   "/go/rgn/zumaro4zezevo/slotmachine.php" the prize-draw configuration "slotmachine" as it stands.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;
class Catalogue;
struct CatalogueItem;

inline constexpr const char* kGroupBuyCatesPath = "/go/rgn/zumaro4zezevo/mrfcates.php";
inline constexpr const char* kSlotMachineConfigPath = "/go/rgn/zumaro4zezevo/slotmachine.php";

// The key a joined group buy of an item is bought with: this and the item's id.
inline constexpr const char* kGroupBuyKeyPrefix = "mrf:";

// The "mrfItemInfo" of the item's detail when a city's group buys list it (the figures the channel lists);
// none for other items.
std::optional<fnd::Value> groupBuyDetailFacts(const ServiceConfig& config, const Catalogue& catalogue,
                                              const CatalogueItem& item);
// The price in fen of the item bought with the key of its joined group buy; none for any other key or item.
std::optional<std::int64_t> groupBuyJoinedPrice(const ServiceConfig& config, const Catalogue& catalogue,
                                                const CatalogueItem& item, const std::string& key);

// The answer object of a group-buy method; none for other methods.
std::optional<fnd::Value> answerGroupBuyMethod(const ServiceConfig& config, const std::string& method,
                                               const std::multimap<std::string, std::string>& params);
void addGroupBuyPages(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
