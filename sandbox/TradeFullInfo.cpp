/*
 * Answers three methods of the open platform: an account's trades by page, one trade in full, and
 * the shipping trace of a trade. Each answer function returns nothing for a method that is not its
 * own, and otherwise a complete response or error. Trades come as copies from the TradeBook, so
 * their status and times follow what was paid and shipped there, while the fixtures supply the
 * planned failures and ready-made traces. The two trade queries cut their result down to the names
 * in "fields".
 */
#include "sandbox/TradeFullInfo.h"

#include "sandbox/ServiceConfig.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeBook.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>
#include <sstream>

namespace zm::sandbox {
namespace {

fnd::Value fullInfoError(int code, const char* msg, const char* subCode) {
    return fnd::Value::dictionary({{"error_response", fnd::Value::dictionary({{"code", code}, {"msg", msg}, {"sub_code", subCode}})}});
}

// A missing parameter reads as empty text, so the callers cannot tell it from one sent empty and
// treat both alike.
std::string fullInfoParam(const std::multimap<std::string, std::string>& params, const std::string& name) {
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// The names of "a, b,orders.c": trimmed, empty ones dropped.
std::set<std::string> fieldNames(const std::string& fields) {
    std::set<std::string> names;
    std::istringstream list(fields);
    for (std::string name; std::getline(list, name, ',');) {
        const auto first = name.find_first_not_of(' ');
        // A name of nothing but spaces has no first character and is dropped: "tid, ,orders.oid"
        // gives "tid" and "orders.oid".
        if (first != std::string::npos)
            names.insert(name.substr(first, name.find_last_not_of(' ') - first + 1));
    }
    return names;
}

// The entries of the dictionary whose names are asked (with the prefix).
fnd::Value onlyFields(const fnd::Value& whole, const std::set<std::string>& names, const std::string& prefix) {
    fnd::Value kept = fnd::Value::dictionary();
    // The prefix is joined to the entry's own name for the test but not kept in the result: with
    // "orders.", an asked "orders.oid" keeps the entry "oid". A name that matches no entry is left
    // out silently.
    for (const auto& [name, value] : whole.dictionaryValue())
        if (names.count(prefix + name))
            kept.set(name, value);
    return kept;
}

// Empty, non-numeric or too large text makes std::stoll throw and gives the fallback, as do 0 and
// negative numbers. Digits followed by other text still count: "12abc" reads as 12.
std::size_t positiveNumber(const std::string& text, std::size_t fallback) {
    try {
        const long long number = std::stoll(text);
        return number > 0 ? static_cast<std::size_t>(number) : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

// The seller's name and phone: the fixture's, else those of the catalogue's shop of that nick.
fnd::Value sellerDetails(const ServiceConfig& config, const fnd::Value& details, const std::string& nick) {
    // An entry in the fixture is taken whole and the catalogue is not asked. A nick known to
    // neither gives an empty dictionary.
    if (const fnd::Value* written = details["sellers"].find(nick))
        return *written;
    if (auto catalogue = Catalogue::shared(config.fixturesFolder)) {
        for (const CatalogueShop& shop : (*catalogue)->shops())
            if (shop.nick == nick)
                return fnd::Value::dictionary({{"seller_name", shop.title}, {"seller_phone", shop.record["phone"]}});
    }
    return fnd::Value::dictionary();
}

// The trace of a trade the sandbox shipped: its carrier and waybill, the shipping and the receipt.
std::optional<fnd::Value> shippedTrace(const ServiceConfig& config, const std::string& tid) {
    for (const SandboxAccount& account : config.accounts) {
        const auto trade = tradeBookOf(config)->trade(config, account.nick, tid);
        // The tid limit leaves the fixture's own trades to the fixture's traces, even once the
        // book has shipped them. For a placed trade, "consign_time" tells that it was shipped, and
        // a later "end_time" adds the second step and changes the status to received.
        if (!trade || !trade->contains("consign_time") || fnd::Value(tid).intValue() < kFirstPlacedTid)
            continue;
        fnd::Value steps = fnd::Value::array({fnd::Value::dictionary(
            {{"status_time", (*trade)["consign_time"]}, {"status_desc", "卖家已发货"}})});
        if (trade->contains("end_time"))
            steps.append(fnd::Value::dictionary({{"status_time", (*trade)["end_time"]}, {"status_desc", "买家已签收"}}));
        return fnd::Value::dictionary({{"out_sid", "SB" + tid},
                                       {"company_name", "沙盒速递"},
                                       {"tid", tid},
                                       {"status", trade->contains("end_time") ? "已签收" : "在途中"},
                                       {"trace_list", fnd::Value::dictionary({{"transit_step_info", std::move(steps)}})}});
    }
    return std::nullopt;
}

}  // namespace

std::optional<fnd::Value> answerTradesBought(const ServiceConfig& config, const std::string& method,
                                             const std::multimap<std::string, std::string>& params) {
    if (method != "zumaro.trades.bought.get")
        return std::nullopt;
    const SandboxAccount* account = config.accountWithSession(fullInfoParam(params, "session"));
    if (!account)
        return fullInfoError(27, "Invalid session", "isv.invalid-session");
    const fnd::Value bought = config.fixture("router", method).value_or(fnd::Value::dictionary());
    const std::string status = fullInfoParam(params, "status");
    // Refused statuses apply when the query names a status; a query without one still lists those
    // trades.
    for (const fnd::Value& refused : bought["refusedStatuses"][account->nick].arrayValue())
        if (!status.empty() && refused.stringValue() == status)
            return fullInfoError(15, "Remote service error", "isp.remote-service-error");

    std::vector<fnd::Value> mine;
    for (fnd::Value& trade : tradeBookOf(config)->tradesOf(config, account->nick))
        if (status.empty() || trade["status"].stringValue() == status)
            mine.push_back(std::move(trade));
    // Without a page size, one page holds every match.
    const std::size_t pageSize = positiveNumber(fullInfoParam(params, "page_size"), std::max<std::size_t>(mine.size(), 1));
    const std::size_t pageNo = positiveNumber(fullInfoParam(params, "page_no"), 1);
    const std::set<std::string> names = fieldNames(fullInfoParam(params, "fields"));
    fnd::Value page = fnd::Value::array();
    // Pages count from 1. With 5 matches, a "page_size" of 2 and a "page_no" of 3, `i` starts at 4
    // and stops at 5, giving one trade; page 4 starts at 6 and is empty. An empty page leaves
    // "trades" out of the answer, while "total_results" stays 5.
    for (std::size_t i = (pageNo - 1) * pageSize; i < mine.size() && i < pageNo * pageSize; ++i)
        page.append(names.empty() ? mine[i] : onlyFields(mine[i], names, ""));
    fnd::Value answer = fnd::Value::dictionary({{"total_results", static_cast<int>(mine.size())}});
    if (!page.empty())
        answer.set("trades", fnd::Value::dictionary({{"trade", std::move(page)}}));
    return fnd::Value::dictionary({{"trades_bought_get_response", std::move(answer)}});
}

std::optional<fnd::Value> answerTradeFullInfo(const ServiceConfig& config, const std::string& method,
                                              const std::multimap<std::string, std::string>& params) {
    if (method != "zumaro.trade.fullinfo.get")
        return std::nullopt;
    const std::set<std::string> names = fieldNames(fullInfoParam(params, "fields"));
    if (names.empty())
        return fullInfoError(40, "Missing required arguments:fields", "isv.missing-parameter:fields");
    const fnd::Value details = config.fixture("router", method).value_or(fnd::Value::dictionary());
    const std::string tid = fullInfoParam(params, "tid");
    // Checked before the session, so this tid fails for any caller. The empty test matters because
    // a fixture without "failingTid" would otherwise match a request without a tid.
    if (!tid.empty() && details["failingTid"].stringValue() == tid)
        return fullInfoError(15, "Remote service error", "isp.remote-service-error");

    const SandboxAccount* account = config.accountWithSession(fullInfoParam(params, "session"));
    const auto found = account ? tradeBookOf(config)->trade(config, account->nick, tid) : std::nullopt;
    if (found) {
        fnd::Value whole = *found;
        for (const auto& [name, value] : sellerDetails(config, details, whole["seller_nick"].stringValue()).dictionaryValue())
            whole.set(name, value);
        fnd::Value answer = onlyFields(whole, names, "");
        // The lines are filtered one by one below, so a whole "orders" copied by onlyFields is
        // taken out first and rebuilt.
        answer.remove("orders");
        fnd::Value orders = fnd::Value::array();
        for (const fnd::Value& order : whole["orders"]["order"].arrayValue())
            orders.append(names.count("orders") ? order : onlyFields(order, names, "orders."));
        // When "orders" was not asked by name, the first filtered line decides: "tid,orders.oid"
        // gives lines holding "oid", while "tid" alone leaves the lines empty and "orders" out.
        if (names.count("orders") || (!orders.empty() && !orders.at(0).empty()))
            answer.set("orders", fnd::Value::dictionary({{"order", std::move(orders)}}));
        return fnd::Value::dictionary({{"trade_fullinfo_get_response", fnd::Value::dictionary({{"trade", std::move(answer)}})}});
    }
    // An unknown session, another account's trade and an unknown tid all end here with the same
    // error.
    return fullInfoError(15, "Remote service error", "isv.trade-not-exist:invalid-tid");
}

std::optional<fnd::Value> answerLogisticsTrace(const ServiceConfig& config, const std::string& method,
                                              const std::multimap<std::string, std::string>& params) {
    if (method != "zumaro.logistics.trace.search")
        return std::nullopt;
    const fnd::Value traces = config.fixture("router", method).value_or(fnd::Value::dictionary());
    const std::string tid = fullInfoParam(params, "tid");
    for (const fnd::Value& failing : traces["failingTids"].arrayValue())
        if (failing.stringValue() == tid)
            return fullInfoError(15, "Remote service error", "isp.remote-service-error");
    // The fixture's general response is the last resort. A trace from the book goes before the
    // fixture's own trace for the tid, which gets its "tid" added because it is stored under it as
    // a key.
    fnd::Value answer = traces["response"];
    if (auto shipped = shippedTrace(config, tid)) {
        answer = std::move(*shipped);
    } else if (const fnd::Value* own = traces["traces"].find(tid)) {
        answer = *own;
        answer.set("tid", tid);
    }
    return fnd::Value::dictionary({{"logistics_trace_search_response", std::move(answer)}});
}

}  // namespace zm::sandbox
