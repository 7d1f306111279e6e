#pragma once
// Every account's bought trades while the sandbox runs (and in its world, WorldState.h): an account's first
// question seeds them from fixtures/router/zumaro.trades.bought.get.json, with the payment numbers of
// fixtures/router/zumaro.trade.fullinfo.get.json; the orders made by "kgw.trade.createOrder" join them,
// newest first. A trade then moves as the people and the sandbox act on it:
//
//   WAIT_BUYER_PAY            placed (place)
//   WAIT_SELLER_SEND_GOODS    paid on the web cashier or the payment app's page (pay), "pay_time"
//   WAIT_BUYER_CONFIRM_GOODS  shipped by the seller (ship: the tests, or the control route of
//                             sandbox/CashierPages.h), "consign_time"
//   TRADE_FINISHED            received, confirmed by the buyer (confirmReceipt), "end_time", "can_rate"
//
// and its lines are rated by the buyer (rateLines; the trade is rated with its last line). The book also holds
// the payments of the maker's other services (a lottery order's trades, placePayment): no account's bought
// trades list them, the cashier pays them by their numbers as it pays the trades, and, paid, they are finished
// (there is nothing to ship); they are kept while the sandbox runs, as that service keeps its orders. The trades are
// kept in the answers' own form ("orders" {"order": [...]}), so the bought-trade, full-information and
// rating answers read them as they are. Requests arrive on the server's threads: every call takes the lock.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kWaitBuyerPay = "WAIT_BUYER_PAY";
inline constexpr const char* kWaitSellerSend = "WAIT_SELLER_SEND_GOODS";
inline constexpr const char* kWaitBuyerConfirm = "WAIT_BUYER_CONFIRM_GOODS";
inline constexpr const char* kTradeFinished = "TRADE_FINISHED";
// The trades the sandbox places are numbered from here on, apart from the fixture's.
inline constexpr std::int64_t kFirstPlacedTid = 6300000000001;

class TradeBook {
public:
    // The account's trades, newest placed first, then the fixture's in their order.
    std::vector<fnd::Value> tradesOf(const ServiceConfig& config, const std::string& nick);
    // The account's trade of that tid; none for another account's or an unknown one.
    std::optional<fnd::Value> trade(const ServiceConfig& config, const std::string& nick, const std::string& tid);

    // New trades of the account (each as answered, without "tid", "status", payment numbers and dates):
    // numbered, given a payment number (and one for the freight insurance of a trade that has it), waiting for
    // payment and dated now. Answers them as kept.
    std::vector<fnd::Value> place(const ServiceConfig& config, const std::string& nick, std::vector<fnd::Value> trades);

    // A payment of another service waiting for the cashier under its number, for that many cents.
    void placePayment(const std::string& nick, const std::string& number, const std::string& title, std::int64_t cents);
    // The account's payments of other services, newest first.
    std::vector<fnd::Value> paymentsOf(const std::string& nick) const;
    // Whether the cashier has paid the trade or payment of that number.
    bool isPaid(const ServiceConfig& config, const std::string& number);

    // A trade found by one of its payment numbers ("ostrino_no", or "yfx_id"), with its account.
    struct Found {
        std::string nick;
        fnd::Value trade;
    };
    std::vector<Found> byPaymentNumbers(const ServiceConfig& config, const std::vector<std::string>& numbers);
    // A trade of any account by its tid.
    std::optional<Found> byTid(const ServiceConfig& config, const std::string& tid);

    // Each moves the trades that are in the state before it and answers them as moved; others stay as they are.
    std::vector<Found> pay(const ServiceConfig& config, const std::vector<std::string>& paymentNumbers);
    // The account's paid trade of that tid, or every paid trade of the account for an empty tid.
    std::vector<fnd::Value> ship(const ServiceConfig& config, const std::string& nick, const std::string& tid);
    std::vector<Found> confirmReceipt(const ServiceConfig& config, const std::vector<std::string>& paymentNumbers);
    // Marks the lines ("oid") of the account's trade rated by the buyer, and the trade when none is left (or
    // in any case, for a rating of the whole trade); false when the trade is not the account's.
    enum class Rated { Lines, WholeTrade };
    bool rateLines(const ServiceConfig& config, const std::string& nick, const std::string& tid,
                   const std::set<std::string>& oids, Rated rated = Rated::Lines);

    // The answer of an order made from a form (by its key), so that submitting it again, or obtaining it
    // while it is still being made, answers the same order.
    std::optional<fnd::Value> madeOrder(const std::string& orderKey) const;
    void rememberMadeOrder(const std::string& orderKey, fnd::Value answer);

private:
    struct Account {
        std::vector<fnd::Value> trades;
    };
    Account& account(const ServiceConfig& config, const std::string& nick);
    void keep(const ServiceConfig& config, const std::string& nick);
    // Moves every trade of the accounts whose payment number is listed and whose status is `from`.
    std::vector<Found> moveByPaymentNumbers(const ServiceConfig& config, const std::vector<std::string>& numbers,
                                            const char* from, const std::function<void(fnd::Value&)>& move);
    std::int64_t nextNumber(const ServiceConfig& config);

    mutable std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
    std::vector<Found> m_payments;  // newest first
    std::map<std::string, fnd::Value> m_madeOrders;
};

// The server's book; for a configuration without one (a test of a single answer), a book read afresh from the
// fixtures.
std::shared_ptr<TradeBook> tradeBookOf(const ServiceConfig& config);
// Every line of the trade and the trade itself move to the status.
void setTradeStatus(fnd::Value& trade, const std::string& status);
// "yyyy-MM-dd HH:mm:ss" in China time (UTC+8) of a clock reading.
std::string chinaTimeText(double now);
// "yyyyMMdd" of the day in China of a clock reading.
std::string chinaDayDigits(double now);

}  // namespace zm::sandbox
