#pragma once
// The gateway's order APIs. The orders a person can make (the cart's, and buying an item at once) are computed
// from the catalogue, the account's cart and address book, and kept in the trade book (sandbox/TradeBook.h):
//   "kgw.trade.buildOrder"      the order form in the node format ("iType" "1") of the cart's "cartIds" ("buyNow"
//                               "false"; sandbox/ShopperStore.h gives the lines at the cart's prices) or of the
//                               catalogue item, unit, quantity and after-sale services ("serviceId", pairs
//                               "<kind>|<service id>" joined by "-") asked for ("buyNow" "true"): one trade per
//                               shop with its delivery ways and prices (Catalogue.h, deliveryFeesOf), each line
//                               with the item's after-sale services (those chosen ticked, priced for all its
//                               units), the fixture's message, freight insurance, payment and order fields (the
//                               time fields bounded around now, the visit pre-filled three days on), and
//                               the lines that cannot be bought; sent to the account's address (the one asked
//                               for, else the default; "NO_ADDRESS" for an empty book). What it orders is in
//                               its hidden fields ("sandboxOrder"), so that the order is made from the
//                               catalogue and the cart again, not from prices a client sends.
//                               The fixture's "scriptedItemId", and cart ids none of which is in the cart,
//                               answer the fixture's form as written (two shops, an item that cannot be
//                               bought and every kind of node); its "oldFormatItemId" the old format;
//   "kgw.trade.createOrder"     a computed form becomes the account's trades (one a shop, the ways, services and
//                               insurance chosen in the form), waiting for payment; the cart loses the lines
//                               bought; answers "bizOrderId", "ostrinoOrderId" (the payment numbers joined by
//                               ","), "secrityPay" "true" when the form carries "securityPay", "nextUrl" (the
//                               fixture's "helpPayUrl") when it carries "helpPay". The same form submitted
//                               again answers the same order. A form marked "slowOrder" "true" is still being
//                               made at its first submission: the failure "CREATE_ORDER_ING" with "time" and
//                               "orderKey" in the data. Any other form answers ids derived from it, making no
//                               trade;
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
struct SandboxAccount;
class AddressBook;
class Catalogue;
class ShopperStore;
struct CatalogueItem;
struct CatalogueService;

// One line of an order: an item of the catalogue, its unit (may be empty) and quantity at these prices.
struct OrderLine {
    const CatalogueItem* item = nullptr;
    std::string skuId;
    std::int64_t quantity = 1;
    std::int64_t unitCents = 0;
    std::int64_t totalCents = 0;
    bool valid = true;          // false: shown as an item that cannot be bought
    std::string invalidReason;  // why not
    std::vector<const CatalogueService*> services;  // the after-sale services chosen, each for every unit
    bool freeShipping = false;                      // sent free whatever the item's postage (a promotion's)
    std::string key;                                // its name in the form: the cart id, or "item"
};

// The node-format order form of the lines on the template form ("data" of the order fixture): one trade per
// shop of the valid lines, in the order met, with its delivery ways, the template's message and insurance
// fields and one order of its lines; the other lines as items that cannot be bought.
fnd::Value orderFormOfLines(const ServiceConfig& config, const Catalogue& catalogue, const std::vector<OrderLine>& lines,
                            const fnd::Value& templateForm);

inline constexpr const char* kOrderBeingMadeCode = "CREATE_ORDER_ING";
inline constexpr const char* kNoAddressCode = "NO_ADDRESS";
inline constexpr const char* kBuildOrderApi = "kgw.trade.buildOrder";

// The stores an order is made of and changes.
struct OrderStores {
    ShopperStore& carts;
    AddressBook& addresses;
};

// The whole answer ("ret" and "data") of one of these APIs for the account (none when no account's session
// came); none for any other API.
std::optional<fnd::Value> answerTradeApi(const ServiceConfig& config, const OrderStores& stores,
                                         const SandboxAccount* account, const std::string& api, const fnd::Value& data);

}  // namespace zm::sandbox
