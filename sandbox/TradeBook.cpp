/*
 * Keeps the trades and service payments of the sandbox's accounts in memory and moves them from
 * waiting for payment to finished. An account is loaded by account() at its first use, from the
 * world if that holds its trades and otherwise from the fixtures; a change is made on the loaded
 * records and then written back by keep(). Paying and confirming go through moveByPaymentNumbers,
 * which searches the configured accounts and checks the old status before it moves a record. The
 * mutex is not recursive: account, keep and nextNumber expect it already held.
 */
#include "sandbox/TradeBook.h"

#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/WorldState.h"

#include "platform/foundation/NumberParsing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace zm::sandbox {
namespace {

constexpr const char* kTradesStore = "trades";
constexpr const char* kPaymentsStore = "payments";
constexpr const char* kCountersStore = "counters";
constexpr const char* kTradeCounter = "trade";
// Marks a payment of another service among the trades.
constexpr const char* kServiceKey = "service_payment";

bool hasNumber(const fnd::Value& trade, const std::vector<std::string>& numbers) {
    for (const char* key : {"ostrino_no", "yfx_id"}) {
        const std::string number = trade[key].stringValue();
        // A record without a "yfx_id" reads as empty text here; unless skipped, it would match an
        // empty number in the request.
        if (!number.empty() && std::find(numbers.begin(), numbers.end(), number) != numbers.end())
            return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<TradeBook> tradeBookOf(const ServiceConfig& config) {
    return config.trades ? config.trades : std::make_shared<TradeBook>();
}

std::string chinaTimeText(double now) {
    // Rounding down keeps a fractional reading in its own second. The eight hours are added by
    // hand and the result is split as UTC, so the host's time zone plays no part: 57600 (16:00
    // UTC) gives "1970-01-02 00:00:00".
    const std::time_t seconds = static_cast<std::time_t>(std::floor(now)) + 8 * 3600;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[80];  // room for any year the clock may tell
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// The second dash goes first, because erasing the one at index 4 would shift it: "1970-01-02"
// becomes "1970-0102", then "19700102".
std::string chinaDayDigits(double now) { return chinaTimeText(now).substr(0, 10).erase(7, 1).erase(4, 1); }

void setTradeStatus(fnd::Value& trade, const std::string& status) {
    trade.set("status", status);
    if (!trade["orders"]["order"].isArray())
        return;
    // The lines are changed as copies and put back in a new "orders" dictionary, which holds
    // nothing but "order".
    fnd::Value orders = fnd::Value::array();
    for (fnd::Value order : trade["orders"]["order"].arrayValue())
        orders.append(order.set("status", status));
    trade.set("orders", fnd::Value::dictionary({{"order", std::move(orders)}}));
}

// The caller must hold the lock. The reference stays valid while other accounts are loaded, since
// a std::map does not move its elements.
TradeBook::Account& TradeBook::account(const ServiceConfig& config, const std::string& nick) {
    auto found = m_accounts.find(nick);
    if (found != m_accounts.end())
        return found->second;
    Account& made = m_accounts[nick];
    if (config.world) {
        if (auto kept = config.world->part(kPaymentsStore, nick))
            made.payments = kept->arrayValue();
        // Kept trades replace the fixture's altogether, even when the kept list is empty; seeding
        // on top would bring trades back in their first state.
        if (auto kept = config.world->part(kTradesStore, nick)) {
            made.trades = kept->arrayValue();
            return made;
        }
    }
    const fnd::Value bought = config.fixture("router", "zumaro.trades.bought.get").value_or(fnd::Value::dictionary());
    const fnd::Value payments =
        config.fixture("router", "zumaro.trade.fullinfo.get").value_or(fnd::Value::dictionary())["payments"];
    for (fnd::Value trade : bought["response"]["trades"]["trade"].arrayValue()) {
        if (trade["buyer_nick"].stringValue() != nick)
            continue;
        if (const fnd::Value* number = payments.find(trade["tid"].stringValue()))
            trade.set("ostrino_no", *number);
        made.trades.push_back(std::move(trade));
    }
    return made;
}

// Call account() for the nick first: the lookup here would otherwise create an empty account,
// which account() would later take as loaded and never seed.
void TradeBook::keep(const ServiceConfig& config, const std::string& nick) {
    if (!config.world)
        return;
    const Account& kept = m_accounts[nick];
    config.world->setPart(kTradesStore, nick, fnd::Value(kept.trades));
    if (!kept.payments.empty())
        config.world->setPart(kPaymentsStore, nick, fnd::Value(kept.payments));
}

// Answers one more than the highest of the world's counter, the tids of the accounts loaded so
// far, and the number before the first placed one. The counter covers accounts not loaded yet.
// With nothing higher, 6300000000000 + 1 gives 6300000000001.
std::int64_t TradeBook::nextNumber(const ServiceConfig& config) {
    std::int64_t last = kFirstPlacedTid - 1;
    if (config.world)
        last = std::max(last, config.world->part(kCountersStore, kTradeCounter).value_or(fnd::Value()).intValue());
    for (const auto& [nick, kept] : m_accounts)
        for (const fnd::Value& trade : kept.trades)
            last = std::max(last, fnd::prefixInteger(trade["tid"].stringValue()));
    // Written at once, before the trade joins its account, so the next trade of the same place()
    // call counts on from it.
    if (config.world)
        config.world->setPart(kCountersStore, kTradeCounter, last + 1);
    return last + 1;
}

std::vector<fnd::Value> TradeBook::tradesOf(const ServiceConfig& config, const std::string& nick) {
    std::lock_guard lock(m_mutex);
    return account(config, nick).trades;
}

std::optional<fnd::Value> TradeBook::trade(const ServiceConfig& config, const std::string& nick, const std::string& tid) {
    std::lock_guard lock(m_mutex);
    // An empty tid matches nothing, not even a record without a tid of its own.
    for (const fnd::Value& trade : account(config, nick).trades)
        if (!tid.empty() && trade["tid"].stringValue() == tid)
            return trade;
    return std::nullopt;
}

std::vector<fnd::Value> TradeBook::place(const ServiceConfig& config, const std::string& nick,
                                         std::vector<fnd::Value> trades) {
    std::lock_guard lock(m_mutex);
    Account& kept = account(config, nick);
    const double now = config.now();
    const std::string day = chinaDayDigits(now);
    for (fnd::Value& trade : trades) {
        const std::int64_t number = nextNumber(config);
        const std::string tid = std::to_string(number);
        // The day, a two-digit mark and the tid's last six digits make a payment number:
        // 6300000000001 placed on 19700102 gets "1970010221000001", and "1970010231000001" for its
        // freight insurance. The differing marks keep the two apart.
        const std::string serial = tid.substr(tid.size() - 6);
        trade.set("tid", tid).set("created", chinaTimeText(now)).set("modified", chinaTimeText(now));
        trade.set("ostrino_no", day + "21" + serial);
        if (trade["has_yfx"].boolValue())
            trade.set("yfx_id", day + "31" + serial);
        trade.set("buyer_nick", nick).set("buyer_rate", false).set("seller_rate", false).set("can_rate", false);
        setTradeStatus(trade, kWaitBuyerPay);
        // The lines are numbered after their trade.
        fnd::Value orders = fnd::Value::array();
        std::int64_t line = 0;
        for (fnd::Value order : trade["orders"]["order"].arrayValue())
            orders.append(order.set("oid", number * 10 + line++).set("buyer_nick", nick));
        trade.set("orders", fnd::Value::dictionary({{"order", std::move(orders)}}));
    }
    kept.trades.insert(kept.trades.begin(), trades.begin(), trades.end());
    keep(config, nick);
    return trades;
}

void TradeBook::placePayment(const ServiceConfig& config, const std::string& nick, const std::string& number,
                             const std::string& title, std::int64_t cents) {
    // The number is stored twice because hasNumber looks at "ostrino_no", not "tid"; this is how
    // the cashier finds the payment. The service mark makes pay() finish it at once.
    fnd::Value payment = fnd::Value::dictionary({{"tid", number}, {"ostrino_no", number}, {"title", title},
                                                 {"payment", yuanOf(cents)}, {"status", kWaitBuyerPay},
                                                 {kServiceKey, true}});
    std::lock_guard lock(m_mutex);
    auto& payments = account(config, nick).payments;
    payments.insert(payments.begin(), std::move(payment));
    keep(config, nick);
}

std::vector<fnd::Value> TradeBook::paymentsOf(const ServiceConfig& config, const std::string& nick) {
    std::lock_guard lock(m_mutex);
    return account(config, nick).payments;
}

bool TradeBook::isPaid(const ServiceConfig& config, const std::string& number) {
    // The search takes the lock itself. A status other than waiting for payment counts as paid,
    // and an unknown or empty number as unpaid.
    const auto found = byPaymentNumbers(config, {number});
    return !found.empty() && found.front().trade["status"].stringValue() != kWaitBuyerPay;
}

std::vector<TradeBook::Found> TradeBook::byPaymentNumbers(const ServiceConfig& config,
                                                          const std::vector<std::string>& numbers) {
    return moveByPaymentNumbers(config, numbers, nullptr, nullptr);
}

std::optional<TradeBook::Found> TradeBook::byTid(const ServiceConfig& config, const std::string& tid) {
    std::lock_guard lock(m_mutex);
    for (const SandboxAccount& known : config.accounts)
        for (const fnd::Value& trade : account(config, known.nick).trades)
            if (!tid.empty() && trade["tid"].stringValue() == tid)
                return Found{known.nick, trade};
    return std::nullopt;
}

// The lock covers both the status check and the move, so of two requests to pay one trade, the
// second no longer finds it waiting and leaves it out of its answer. The move runs under the lock
// and must not call the book's locking methods, or it would block on itself.
std::vector<TradeBook::Found> TradeBook::moveByPaymentNumbers(const ServiceConfig& config,
                                                              const std::vector<std::string>& numbers, const char* from,
                                                              const std::function<void(fnd::Value&)>& move) {
    std::lock_guard lock(m_mutex);
    std::vector<Found> found;
    for (const SandboxAccount& known : config.accounts) {
        bool moved = false;
        Account& kept = account(config, known.nick);
        for (std::vector<fnd::Value>* records : {&kept.trades, &kept.payments}) {
            for (fnd::Value& trade : *records) {
                if (!hasNumber(trade, numbers))
                    continue;
                if (from && trade["status"].stringValue() != from)
                    continue;
                if (move) {
                    move(trade);
                    trade.set("modified", chinaTimeText(config.now()));
                    moved = true;
                }
                found.push_back({known.nick, trade});
            }
        }
        if (moved)
            keep(config, known.nick);
    }
    return found;
}

std::vector<TradeBook::Found> TradeBook::pay(const ServiceConfig& config, const std::vector<std::string>& numbers) {
    const std::string now = chinaTimeText(config.now());
    return moveByPaymentNumbers(config, numbers, kWaitBuyerPay, [&](fnd::Value& trade) {
        setTradeStatus(trade, trade[kServiceKey].boolValue() ? kTradeFinished : kWaitSellerSend);
        trade.set("pay_time", now);
    });
}

std::vector<TradeBook::Found> TradeBook::confirmReceipt(const ServiceConfig& config,
                                                        const std::vector<std::string>& numbers) {
    const std::string now = chinaTimeText(config.now());
    return moveByPaymentNumbers(config, numbers, kWaitBuyerConfirm, [&](fnd::Value& trade) {
        setTradeStatus(trade, kTradeFinished);
        trade.set("end_time", now).set("can_rate", true);
    });
}

std::vector<fnd::Value> TradeBook::ship(const ServiceConfig& config, const std::string& nick, const std::string& tid) {
    std::lock_guard lock(m_mutex);
    std::vector<fnd::Value> shipped;
    const std::string now = chinaTimeText(config.now());
    for (fnd::Value& trade : account(config, nick).trades) {
        // An empty tid drops the second test and ships each paid trade of the account; a trade in
        // another state is passed over either way.
        if (trade["status"].stringValue() != kWaitSellerSend || (!tid.empty() && trade["tid"].stringValue() != tid))
            continue;
        setTradeStatus(trade, kWaitBuyerConfirm);
        trade.set("consign_time", now).set("modified", now);
        shipped.push_back(trade);
    }
    if (!shipped.empty())
        keep(config, nick);
    return shipped;
}

bool TradeBook::rateLines(const ServiceConfig& config, const std::string& nick, const std::string& tid,
                          const std::set<std::string>& oids, Rated rated) {
    std::lock_guard lock(m_mutex);
    for (fnd::Value& trade : account(config, nick).trades) {
        if (trade["tid"].stringValue() != tid)
            continue;
        fnd::Value orders = fnd::Value::array();
        // Cleared by a line that is still unrated, so ratings from earlier calls count: with two
        // lines, one rated before and one in `oids` now, the trade becomes rated. A whole-trade
        // rating marks the trade but leaves unsent lines unrated.
        bool allRated = true;
        for (fnd::Value order : trade["orders"]["order"].arrayValue()) {
            // An oid that names no line of this trade is ignored, and the call still answers true.
            if (oids.contains(order["oid"].stringValue()))
                order.set("buyer_rate", true);
            allRated = allRated && order["buyer_rate"].boolValue();
            orders.append(std::move(order));
        }
        trade.set("orders", fnd::Value::dictionary({{"order", std::move(orders)}}));
        if (allRated || rated == Rated::WholeTrade)
            trade.set("buyer_rate", true);
        keep(config, nick);
        return true;
    }
    return false;
}

// These answers live in the book's memory alone; keep() does not write them to the world.
std::optional<fnd::Value> TradeBook::madeOrder(const std::string& orderKey) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_madeOrders.find(orderKey);
    return found == m_madeOrders.end() ? std::nullopt : std::optional<fnd::Value>(found->second);
}

void TradeBook::rememberMadeOrder(const std::string& orderKey, fnd::Value answer) {
    std::lock_guard lock(m_mutex);
    m_madeOrders[orderKey] = std::move(answer);
}

}  // namespace zm::sandbox
