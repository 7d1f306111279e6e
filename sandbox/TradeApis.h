#pragma once
// The gateway's order APIs, computed from their fixtures and what the client sends:
//   "kgw.trade.buildOrder"      buying at once ("buyNow" "true"): the order form in the node format ("iType"
//                               "1") of the catalogue item, unit and quantity asked for (orderFormOfLines over
//                               the fixture's "data"); the fixture's "scriptedItemId" answers the fixture's
//                               form as written (two shops, an item that cannot be bought and every kind of
//                               node), its "oldFormatItemId" the old format (its "oldFormat"); an unknown
//                               item fails with "ERR_ITEM_NOT_FOUND"; addressedOrder sends it to the
//                               account's address (cart orders: sandbox/ShopperStore.h);
//   "kgw.trade.createOrder"     an order made of the submitted form: its ids, "secrityPay" "true" when the
//                               form carries "securityPay", "nextUrl" (the fixture's "helpPayUrl") when it
//                               carries "helpPay"; a form marked "slowOrder" "true" is still being made:
//                               the failure "CREATE_ORDER_ING" with "time" and "orderKey" in the data;
//   "kgw.trade.obtainOrder"     the order of an "orderKey" handed out by createOrder, else "ORDER_NOT_FOUND";
//   "kgw.trade.queryTradeBuy"   the fixture's data with the item, unit, quantity and address asked for.
// Their fixtures ask for the session and the login-bound signature, as the client's sign list does.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::sandbox {

struct ServiceConfig;
class Catalogue;
struct CatalogueItem;

// One line of an order: an item of the catalogue, its unit (may be empty) and quantity at these prices.
struct OrderLine {
    const CatalogueItem* item = nullptr;
    std::string skuId;
    std::int64_t quantity = 1;
    std::int64_t unitCents = 0;
    std::int64_t totalCents = 0;
    bool valid = true;          // false: shown as an item that cannot be bought
    std::string invalidReason;  // why not
};

// The node-format order form of the lines: the template form ("data" of the order fixture) with one trade
// per shop of the valid lines, in the order met, each with the template's first trade's fields and one
// order of its lines; the other lines as items that cannot be bought.
fnd::Value orderFormOfLines(const ServiceConfig& config, const Catalogue& catalogue, const std::vector<OrderLine>& lines,
                            const fnd::Value& templateForm);

inline constexpr const char* kOrderBeingMadeCode = "CREATE_ORDER_ING";
inline constexpr const char* kNoAddressCode = "NO_ADDRESS";
inline constexpr const char* kBuildOrderApi = "kgw.trade.buildOrder";

// The whole answer ("ret" and "data") of one of these APIs; none for any other API.
std::optional<fnd::Value> answerTradeApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data);
// A built order sent to the account's delivery address (the one it asked for, else its default): a
// node-format form shows that address; without any address the build fails with "NO_ADDRESS".
fnd::Value addressedOrder(fnd::Value built, const std::optional<fnd::Value>& deliveryAddress);

}  // namespace zm::sandbox
