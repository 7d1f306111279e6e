#pragma once
// "zumaro.trade.fullinfo.get" of the open API platform (the platform checks the session): one bought trade
// of fixtures/router/zumaro.trades.bought.get.json by "tid", for its buyer only, with the payment number
// ("ostrino_no") and the seller's name and phone of fixtures/router/zumaro.trade.fullinfo.get.json. Only
// the "fields" asked come back: trade fields by name, "orders" for whole orders, "orders.<name>" for single
// order fields (names separated by commas, spaces ignored). Errors: no "fields" (code 40), a trade that is
// not the caller's or does not exist (15, "isv.trade-not-exist"), and the fixture's failing tid (15,
// "isp.remote-service-error").

// "zumaro.trades.bought.get": the caller's own trades of that fixture, only those of "status" when it is
// given, "total_results" counting them all and "trades" holding page "page_no" of "page_size" (every trade
// without them), each with the "fields" asked (whole without) and its payment number when it has one. The
// fixture's "refusedStatuses" name, per account nick, the statuses whose query fails (15,
// "isp.remote-service-error").

#include "platform/foundation/Value.h"

#include <map>
#include <optional>
#include <string>

namespace zm::sandbox {

struct ServiceConfig;

// The whole answer for those methods; none for any other method.
std::optional<fnd::Value> answerTradesBought(const ServiceConfig& config, const std::string& method,
                                             const std::multimap<std::string, std::string>& params);
// "zumaro.logistics.trace.search": the trace of "tid" in the fixture's "traces", else its "response"; the
// tids of "failingTids" fail (15, "isp.remote-service-error").
std::optional<fnd::Value> answerLogisticsTrace(const ServiceConfig& config, const std::string& method,
                                               const std::multimap<std::string, std::string>& params);
std::optional<fnd::Value> answerTradeFullInfo(const ServiceConfig& config, const std::string& method,
                                              const std::multimap<std::string, std::string>& params);

}  // namespace zm::sandbox
