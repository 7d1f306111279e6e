#pragma once
// The gateway's order APIs, computed from their fixtures and what the client sends:
//   "kgw.trade.buildOrder"      the order form in the node format ("iType" "1", the fixture's "data"), or,
//                               for buying the fixture's "oldFormatItemId" at once, the old format (its
//                               "oldFormat"); addressedOrder sends it to the account's address;
//   "kgw.trade.createOrder"     an order made of the submitted form: its ids, "secrityPay" "true" when the
//                               form carries "securityPay", "nextUrl" (the fixture's "helpPayUrl") when it
//                               carries "helpPay"; a form marked "slowOrder" "true" is still being made:
//                               the failure "CREATE_ORDER_ING" with "time" and "orderKey" in the data;
//   "kgw.trade.obtainOrder"     the order of an "orderKey" handed out by createOrder, else "ORDER_NOT_FOUND";
//   "kgw.trade.queryTradeBuy"   the fixture's data with the item, unit, quantity and address asked for.
// Their fixtures ask for the session and the login-bound signature, as the client's sign list does.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kOrderBeingMadeCode = "CREATE_ORDER_ING";
inline constexpr const char* kNoAddressCode = "NO_ADDRESS";
inline constexpr const char* kBuildOrderApi = "kgw.trade.buildOrder";

// The whole answer ("ret" and "data") of one of these APIs; none for any other API.
std::optional<fnd::Value> answerTradeApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data);
// A built order sent to the account's delivery address (the one it asked for, else its default): a
// node-format form shows that address; without any address the build fails with "NO_ADDRESS".
fnd::Value addressedOrder(fnd::Value built, const std::optional<fnd::Value>& deliveryAddress);

}  // namespace zm::sandbox
