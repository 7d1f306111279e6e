#pragma once
// The buyer's ratings while the sandbox runs, shared by the open platform and the gateway: a rated line
// (by "oid") and a rated trade (by "tid") answer "buyer_rate" true in "zumaro.trades.bought.get" and
// "zumaro.trade.fullinfo.get".
//   "zumaro.traderate.add" (open platform): "result" good/neutral/bad, "role" buyer, "content", "anony"
//       true/false, "tid" and "oid" of an unrated line of the caller's trade (the trade is rated with its
//       last line); refusals carry a "sub_msg".
//   "com.zumaro.kgw.trade.rateForMall" (gateway): "orderId" (text), the three shop scores (the text "0" or a
//       number 1-5), "arr" (per line: "key" the oid number, "orderMerchandiseScore" "0" or 1-5, "rateAnnoy"
//       "0" or "1", optional Base64 "feedback"); all shop scores "0" answer "ERRCODE_NEED_RATE_DSR", other
//       wrong kinds "ERR_PARAM_INVALID". A success rates every line sent and the trade.
// Requests arrive on the server's threads: every call takes the lock.

#include "platform/foundation/Value.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace zm::sandbox {

struct SandboxAccount;
struct ServiceConfig;

class TradeRatings {
public:
    // The trade as answered, with the ratings made since the server started.
    fnd::Value applied(fnd::Value trade) const;
    std::optional<fnd::Value> answerOpenApi(const ServiceConfig& config, const std::string& method,
                                            const std::multimap<std::string, std::string>& params);
    std::optional<fnd::Value> answerGateway(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                            const SandboxAccount& account);

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_ratedLines;
    std::set<std::string> m_ratedTrades;
};

}  // namespace zm::sandbox
