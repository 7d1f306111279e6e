#pragma once
// The buyer's ratings of bought trades (sandbox/TradeBook.h keeps them), through the open platform and the gateway:
//   "zumaro.traderate.add" (open platform): "result" good/neutral/bad, "role" buyer, "content", "anony"
//       true/false, "tid" and "oid" of an unrated line of the caller's trade (the trade is rated with its
//       last line); refusals carry a "sub_msg".
//   "com.zumaro.kgw.trade.rateForMall" (gateway): "orderId" (text), the three shop scores (the text "0" or a
//       number 1-5), "arr" (per line: "key" the oid number, "orderMerchandiseScore" "0" or 1-5, "rateAnnoy"
//       "0" or "1", optional Base64 "feedback"); all shop scores "0" answer "ERRCODE_NEED_RATE_DSR", other
//       wrong kinds "ERR_PARAM_INVALID". A success rates every line sent and the trade.
// A rated line (by "oid") and a rated trade answer "buyer_rate" true in "zumaro.trades.bought.get" and
// "zumaro.trade.fullinfo.get".

#include "platform/foundation/Value.h"

#include <map>
#include <optional>
#include <string>

namespace zm::sandbox {

struct SandboxAccount;
struct ServiceConfig;

// The whole answer of the open platform's rating method; none for any other method.
std::optional<fnd::Value> answerTradeRateMethod(const ServiceConfig& config, const std::string& method,
                                                const std::multimap<std::string, std::string>& params);
// The whole answer of the mall rating API; none for any other API.
std::optional<fnd::Value> answerMallRateApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                            const SandboxAccount& account);

}  // namespace zm::sandbox
