/*
 * Answers the calls of a sandboxed lottery service over HTTP: addLotteryEndpoint registers a
 * handler for /api paths, a package download and a few HTML pages on an httplib server. An /api
 * request goes through lotteryEndpointServe, which decodes the parameters, checks digest and
 * token, and hands a Call to the answer function found in the route table. Those functions build
 * JSON from fixtures, from what State remembers and from the trade book. Each addLotteryEndpoint
 * call makes its own State, guarded by one mutex. The request log and the fault switches are
 * instead shared by the whole process, each under its own mutex.
 */
#include "sandbox/LotteryEndpoint.h"

#include "sandbox/LotteryDraws.h"
#include "sandbox/LotteryMatchLists.h"
#include "sandbox/LotteryPackages.h"
#include "sandbox/SandboxDays.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/TradeBook.h"
#include "sandbox/WorldState.h"

#include "core/ServiceDigest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/security/Digest.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace zm::sandbox {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The log keeps this many requests: recording the 1001st drops the oldest one.
constexpr std::size_t kLotteryEndpointMaxLogged = 1000;
// The most one order may cost over all its issues, in yuan.
constexpr double kMaxOrderFee = 2000;

// The requests answered so far, oldest first. Server threads append while other threads read or
// clear, so the deque is touched only with the mutex held.
struct LotteryEndpointLog {
    std::mutex mutex;
    std::deque<LotteryRequest> requests;
};

LotteryEndpointLog& lotteryEndpointLog() {
    static LotteryEndpointLog* shared =
        new LotteryEndpointLog; // served from server threads until the process ends
    return *shared;
}

// Appends and then trims by one, which is enough to hold the limit because every append passes
// through here. The request is taken by value so that a caller done with its entry can move it in.
void lotteryEndpointRecord(LotteryRequest request) {
    LotteryEndpointLog& l = lotteryEndpointLog();
    std::lock_guard lock(l.mutex);
    l.requests.push_back(std::move(request));
    if (l.requests.size() > kLotteryEndpointMaxLogged)
        l.requests.pop_front();
}

// The faults in force for every server of the process, not for one State. They are read and
// changed only under the mutex, because a request may use up a one-shot fault while another thread
// sets new ones.
struct FaultSwitches {
    std::mutex mutex;
    LotteryFaults faults;
};

FaultSwitches& faultSwitches() {
    static FaultSwitches* shared = new FaultSwitches;  // read from server threads until the process ends
    return *shared;
}

// The faults now; the one-shot unauthorized answer is used up by the read that takes it.
LotteryFaults takeFaults() {
    FaultSwitches& f = faultSwitches();
    std::lock_guard lock(f.mutex);
    // The copy is made before the flag is cleared, so the caller still sees it set and the next
    // caller does not. Both happen under one lock, so two requests at once cannot both get the
    // one-shot answer.
    LotteryFaults now = f.faults;
    f.faults.orderUnauthorizedOnce = false;
    return now;
}

// The faults of the order list now; the one-shot answers are used up by the read that takes them.
LotteryFaults takeOrderListFaults() {
    FaultSwitches& f = faultSwitches();
    std::lock_guard lock(f.mutex);
    LotteryFaults now = f.faults;
    // One read uses up one answer. With both flags set, the first read clears just the
    // unauthorized one, and answerOrders tests that first; the second read then finds the other
    // flag still set and clears it. Clearing both at once would lose the second answer.
    if (now.ordersUnauthorizedOnce)
        f.faults.ordersUnauthorizedOnce = false;
    else
        f.faults.ordersNeedUserDetailOnce = false;
    return now;
}

// Reads without using anything up, for faults that stay on until they are set anew. Taking
// takeFaults in its place would swallow a pending one-shot answer.
LotteryFaults peekFaults() {
    FaultSwitches& f = faultSwitches();
    std::lock_guard lock(f.mutex);
    return f.faults;
}

// What the service remembers, kept in the sandbox's world so that a sandbox started again on its folder goes
// on: by account the real-name data given (kUsersStore) and the orders made through create_order
// (kOrdersStore, newest first, each {"row": as the order lists answer it unpaid, "trade": the trade that pays
// it}), by plan the shares sold (kSharesStore), and the number of the last order, which new orders go on from.
// Each is read from the world the first time it is asked for.
constexpr const char* kUsersStore = "lotteryUsers";
constexpr const char* kOrdersStore = "lotteryOrders";
constexpr const char* kSharesStore = "lotteryShares";
// Holds a single value under kLastOrderKey, since one counter numbers the orders of all accounts.
constexpr const char* kLotteryStore = "lottery";
constexpr const char* kLastOrderKey = "lastOrder";

// What the answers of one addLotteryEndpoint call share. The mutex is not recursive: part and keep
// expect it held, while helpers such as lotteryUser, planNow and placeOrder lock it themselves and
// must be called without it.
struct State {
    std::mutex mutex;
    std::shared_ptr<WorldState> world;  // none for a configuration without one: remembered while it runs
    // Acts as a cache in front of the world, and as the sole memory when there is no world.
    std::map<std::string, std::map<std::string, fnd::Value>> parts;  // by store, then key

    // The value remembered under the key, null when none; the caller holds the lock.
    fnd::Value& part(const char* store, const std::string& key) {
        // A key the world does not know is stored as null, so the world is asked once per key. The
        // returned reference stays valid while other keys are added, because a std::map does not
        // move its elements, but it may be read or written only while the lock is held.
        auto& kept = parts[store];
        auto found = kept.find(key);
        if (found == kept.end())
            found = kept.emplace(key, world ? world->part(store, key).value_or(fnd::Value()) : fnd::Value()).first;
        return found->second;
    }
    // Sets it and writes it to the world; the caller holds the lock.
    void keep(const char* store, const std::string& key, fnd::Value value) {
        // The cache gets a copy first and the world gets the moved value after it; the other way
        // round the cache would be filled from a moved-from value.
        part(store, key) = value;
        if (world)
            world->setPart(store, key, std::move(value));
    }
};

// What an answer function gets of one request. The parameters are held by reference and the
// account by pointer, so a Call must not be kept beyond the request it was made for.
struct Call {
    const Params& params;
    const SandboxAccount* account;  // the token's account, when one was sent
    std::string host;               // "127.0.0.1:port" as the client addressed it
};

// Gives the first value of that name. A missing parameter and an empty one both come back as empty
// text, so callers that test empty() refuse both alike.
std::string lotteryEndpointParam(const Params& params, std::string_view name) {
    for (const auto& [key, value] : params) {
        if (key == name)
            return value;
    }
    return {};
}

// The text is converted by fnd::Value, and a missing parameter reaches it as empty text, so
// callers check or clamp the range they need.
std::int64_t intParam(const Params& params, std::string_view name) {
    return fnd::Value(lotteryEndpointParam(params, name)).intValue();
}

fnd::Value ok(fnd::Value results) { return fnd::Value::dictionary({{"status", "ok"}, {"results", std::move(results)}}); }

// A refusal is told in the body's "status"; the HTTP status is left as it is.
fnd::Value refused(const char* status) { return fnd::Value::dictionary({{"status", status}}); }

// The plan of the co-buy fixture with that id, or null.
fnd::Value planWithId(const ServiceConfig& config, std::int64_t id) {
    // The conditional makes an Array of its own, which the range-for keeps alive during the loop.
    // Without the fixture that array is empty and the answer is null.
    const auto list = config.fixture("lottery", "united_list");
    for (const fnd::Value& plan : list ? (*list)["plans"].arrayValue() : fnd::Array()) {
        if (plan["unitedId"].intValue() == id)
            return plan;
    }
    return {};
}

// The fixture's plan with the shares this sandbox has sold since it started; a join also finds the shares
// others bought since the list was read ("takenByOthers"). It takes the plan already read, so that a list
// reads its fixture once rather than once for each of its plans.
// The shares of a plan still for sale, with the state's mutex held.
std::int64_t remainingShares(const fnd::Value& plan, State& state, bool joining) {
    // Only a join counts the shares taken by others. With remainShare 10, 3 sold here and
    // takenByOthers 4, a list shows 7 left while a join finds 3.
    const std::int64_t others = joining ? plan["takenByOthers"].intValue() : 0;
    const std::int64_t sold = state.part(kSharesStore, std::to_string(plan["unitedId"].intValue())).intValue();
    // Held at zero, since sold and others together may exceed what the fixture offers.
    return std::max<std::int64_t>(0, plan["remainShare"].intValue() - sold - others);
}

// Works on its own copy of the plan and overwrites the two figures that depend on the shares sold.
// It locks the state itself, so the caller must not hold the mutex.
fnd::Value planNow(fnd::Value plan, State& state, bool joining = false) {
    if (plan.isNull())
        return plan;
    std::lock_guard lock(state.mutex);
    const std::int64_t remain = remainingShares(plan, state, joining);
    const std::int64_t total = plan["totalShare"].intValue();
    plan.set("remainShare", remain);
    // The percentage sold, rounded to one decimal: with 300 shares and 100 left, 1000 * 200 / 300
    // is 666.7, rounds to 667 and gives 66.7. A plan without shares gives 0 instead of dividing by
    // zero.
    plan.set("process", total > 0 ? std::round(1000.0 * static_cast<double>(total - remain) / total) / 10 : 0.0);
    return plan;
}

// Data given through create_user comes before the fixture's entry for the same nick, so a user can
// replace what the fixture says. The lock covers just the look into the state, and the value is
// returned as a copy.
fnd::Value lotteryUser(const ServiceConfig& config, State& state, const SandboxAccount& account) {
    {
        std::lock_guard lock(state.mutex);
        if (const fnd::Value& created = state.part(kUsersStore, account.nick); !created.isNull())
            return created;
    }
    const auto users = config.fixture("lottery", "users");
    return users ? (*users)[account.nick] : fnd::Value();
}

// All three texts are needed; one empty field makes answerCreateOrder ask for the user's details.
bool hasRealName(const fnd::Value& user) {
    return !user["fullName"].stringValue().empty() && !user["idCardNumber"].stringValue().empty() &&
           !user["mobile"].stringValue().empty();
}

// Remembers a proxy-bought or pursued order for the account's order lists, and its trades for the cashier: a
// pursued order pays its first issue with one trade and the issues after it with the other.
void placeOrder(const ServiceConfig& config, State& state, const Call& call, int number, const std::vector<std::string>& trades) {
    // The caller must have checked the parameters and the account, and must pass at least one
    // trade without holding the state's mutex. The payments are entered in the trade book first,
    // and the order is remembered after that.
    const std::int64_t orderType = intParam(call.params, "order_type");
    const std::string lotteryType = std::to_string(intParam(call.params, "lottery_type"));
    const std::string issueId = lotteryEndpointParam(call.params, "issue_id");
    // The issue ids are the lottery type followed by the issue's name.
    const std::string issue = issueId.rfind(lotteryType, 0) == 0 ? issueId.substr(lotteryType.size()) : issueId;
    // Without the names fixture the title is just the suffix for the kind of order.
    const auto names = config.fixture("lottery", "lottery_names");
    const std::string name = names ? (*names)[lotteryType].stringValue() : std::string();
    // The fee is that of the first issue; for order type 3 the later issues come on top. A
    // total_fee of 2 with 4 yuan for each of 5 issues makes pursuedFee 20 and fee 22.
    const double firstFee = fnd::Value(lotteryEndpointParam(call.params, "total_fee")).realValue();
    const double pursuedFee = orderType == 3 ? fnd::Value(lotteryEndpointParam(call.params, "pursue_fee_per_issue")).realValue() *
                                                   static_cast<double>(intParam(call.params, "pursue_issue_count"))
                                             : 0;
    const double fee = firstFee + pursuedFee;
    // Order number 7 becomes order id 900007 and pay id 9000070, and the helper ids are "h900007"
    // and "o900007".
    const std::int64_t id = 900000 + number;
    fnd::Value row = fnd::Value::dictionary(
        {{"order_id", id}, {"pay_id", id * 10}, {"order_type", orderType}, {"lottery_type", intParam(call.params, "lottery_type")},
         {"order_status_str", "未付款"}, {"order_sub_status_str", ""}, {"issue", issue}, {"issue_id", issueId},
         {"fee", fee}, {"buy_time", lotteryTimeText(config.now())}, {"win_fee", 0}, {"is_win", 0}, {"is_need_pay", 1},
         {"creator_nick", ""}, {"process", ""}, {"play_type", intParam(call.params, "play_type")}, {"db_type", 0},
         {"show_title", name + (orderType == 3 ? " 追号" : " 代购")}, {"issue_id_helper", "h" + std::to_string(id)},
         {"order_id_helper", "o" + std::to_string(id)}});
    // The first trade carries the first issue's fee and a second one the pursued fee, in
    // hundredths of a yuan. Rounding matters: 2.3 * 100 is slightly below 230 in floating point,
    // and cutting it off would charge 229. The title is read from the row here, before the row is
    // moved away below.
    const auto book = tradeBookOf(config);
    for (std::size_t i = 0; i < trades.size(); ++i)
        book->placePayment(config, call.account->nick, trades[i], row["show_title"].stringValue(),
                           std::llround((i == 0 ? firstFee : pursuedFee) * 100));
    // Held from reading the old orders to writing the new list, so that two orders placed at once
    // for one account cannot overwrite each other.
    std::lock_guard lock(state.mutex);
    // The new order opens the array and the older ones are appended after it, which keeps the
    // store newest first. Of a pursued order's two trades just the first is kept with it.
    fnd::Value placed = fnd::Value::array({fnd::Value::dictionary({{"row", std::move(row)}, {"trade", trades.front()}})});
    for (const fnd::Value& order : state.part(kOrdersStore, call.account->nick).arrayValue())
        placed.append(order);
    state.keep(kOrdersStore, call.account->nick, std::move(placed));
}

// The account's placed orders of a list kind, newest first, each paid once the cashier has paid its trade.
fnd::Array placedOrdersOf(const ServiceConfig& config, State& state, const Call& call, const std::string& kind) {
    // Answers an empty list for any kind but these three, so other list kinds show the fixture's
    // orders alone.
    fnd::Array rows;
    if (!call.account || (kind != "AllOrderList" && kind != "SingleList" && kind != "PursueList"))
        return rows;
    const auto book = tradeBookOf(config);
    fnd::Value placed;
    {
        // The orders are copied under the lock and the trade book is asked afterwards, so other
        // requests need not wait for it.
        std::lock_guard lock(state.mutex);
        placed = state.part(kOrdersStore, call.account->nick);
    }
    for (const fnd::Value& order : placed.arrayValue()) {
        // The row is a copy: the paid state is worked out from the trade book at each listing and
        // is not written back, and the store keeps the unpaid form.
        fnd::Value row = order["row"];
        const bool pursued = row["order_type"].intValue() == 3;
        if ((kind == "SingleList" && pursued) || (kind == "PursueList" && !pursued))
            continue;
        // The trade asked about is the one stored with the order, so a pursued order shows as paid
        // once the trade for its first issue is.
        if (book->isPaid(config, order["trade"].stringValue())) {
            row.set("order_status_str", "出票成功");
            row.set("is_need_pay", 0);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Serves both order routes; united tells which one was called. The checks run in a fixed order,
// and the first that fails decides the status the client sees. Nothing is stored until the checks
// of its branch have passed. The account is used without a null check, so the route must require a
// token.
fnd::Value answerCreateOrder(const ServiceConfig& config, State& state, const Call& call, bool united) {
    const LotteryFaults faults = takeFaults();
    // The wait comes before the state's mutex is taken, so a slowed order does not hold up other
    // requests.
    if (faults.slowOrderSeconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(faults.slowOrderSeconds));
    if (faults.orderUnauthorizedOnce)
        return refused("unauthorized_user");
    if (faults.orderWithoutText)
        return refused("illegal_arguments");
    // Asked before the order's own parameters are looked at, so an account without real-name data
    // gets this answer even for a malformed order.
    if (!hasRealName(lotteryUser(config, state, *call.account)))
        return refused("need_lottery_user_detail");
    const std::int64_t orderType = intParam(call.params, "order_type");
    // Order type 2 belongs to the co-buy route alone: that route refuses other types, and the
    // plain route refuses type 2.
    if (united != (orderType == 2))
        return refused("illegal_arguments");
    const std::string issueId = lotteryEndpointParam(call.params, "issue_id");
    const std::int64_t lotteryType = intParam(call.params, "lottery_type");
    if (issueId.empty() || lotteryType <= 0)
        return refused("illegal_arguments");

    if (united) {
        const std::int64_t id = intParam(call.params, "lottery_united_id");
        const std::int64_t shares = intParam(call.params, "total_stake");
        const fnd::Value plan = planWithId(config, id);
        // A missing db_type is refused too, though its value is not used further here.
        if (plan.isNull() || shares <= 0 || lotteryEndpointParam(call.params, "db_type").empty())
            return refused("illegal_arguments");
        // What is left is read and sold under one lock: two buyers at once cannot both take the last shares.
        std::lock_guard lock(state.mutex);
        // Read as a join, so shares taken by others since the list was shown count as gone. That
        // is how a plan can look open in the list and still be full here.
        const std::int64_t remain = remainingShares(plan, state, true);
        if (remain == 0)
            return refused("united_order_full");
        // A plan with nothing left has been answered above, so leaveCount is at least 1 here. With
        // 3 left, an order for 5 is refused with leaveCount 3 and sells nothing.
        if (shares > remain) {
            fnd::Value exceeded = fnd::Value::dictionary({{"status", "united_order_share_exceeded"}, {"leaveCount", remain}});
            // The plan picks the shape of the refusal: either inside "results" under an outer
            // status of "ok", or at the top level. In the first shape the request log shows "ok"
            // as well.
            if (plan["exceededInResults"].boolValue())
                return ok(exceeded);
            return exceeded;
        }
        const std::string key = std::to_string(id);
        // Adds to what was sold before and writes it through to the world. The lock ends with this
        // branch, which it must, because the same mutex is taken again below for the order number.
        state.keep(kSharesStore, key, state.part(kSharesStore, key).intValue() + shares);
    } else {
        if (lotteryEndpointParam(call.params, "numbers").empty())
            return refused("illegal_arguments");
        const double fee = fnd::Value(lotteryEndpointParam(call.params, "total_fee")).realValue();
        const double pursued =
            orderType == 3
                ? fnd::Value(lotteryEndpointParam(call.params, "pursue_fee_per_issue")).realValue() *
                      static_cast<double>(intParam(call.params, "pursue_issue_count"))
                : 0;
        if (fee <= 0)
            return refused("illegal_arguments");
        // The limit is on the sum and is itself allowed: 100 yuan now and 10 later issues at 190
        // make exactly 2000 and pass.
        if (fee + pursued > kMaxOrderFee)
            return refused("max_money_per_order_exceed");
    }

    int number = 0;
    {
        // Reading, raising and storing the counter under one lock gives each order a number of its
        // own, and keeping it in the world lets the count go on after a restart.
        std::lock_guard lock(state.mutex);
        number = static_cast<int>(state.part(kLotteryStore, kLastOrderKey).intValue()) + 1;
        state.keep(kLotteryStore, kLastOrderKey, number);
    }
    // With number 7 this is "20120611100007"; a pursue order appends "1" and "2" to it for its two
    // trades.
    const std::string trade = "20120611" + std::to_string(100000 + number);
    const std::string configured = peekFaults().orderPayType;
    const std::string payType = configured.empty() ? "ostrino_wap" : configured;
    // A pursue order is paid as two trades.
    const std::vector<std::string> trades = orderType == 3 ? std::vector<std::string>{trade + "1", trade + "2"}
                                                           : std::vector<std::string>{trade};
    // A join is not entered in the order lists or the trade book; it has left its mark in the
    // shares sold. placeOrder locks the state itself, so no lock may be held here.
    if (!united)
        placeOrder(config, state, call, number, trades);
    // The two trades of a pursue order travel in one field, parted by ";".
    return ok(fnd::Value::dictionary({{"trade_number", fnd::componentsJoinedByString(trades, ";")},
                                      {"out_order_id", "LO" + std::to_string(number)},
                                      {"out_order_type", "lottery"},
                                      {"pay_type", payType},
                                      {"is_present", "0"},
                                      {"lottery_type_id", std::to_string(lotteryType)},
                                      {"issue_id", issueId}}));
}

fnd::Value answerCreateUser(State& state, const Call& call) {
    // Stays in force for every call until the faults are set anew, unlike the one-shot faults.
    if (peekFaults().createUserRefused)
        return refused("id_card_error");
    const std::string name = lotteryEndpointParam(call.params, "real_name");
    const std::string idCard = lotteryEndpointParam(call.params, "id_card");
    const std::string mobile = lotteryEndpointParam(call.params, "mobile");
    if (name.empty() || idCard.empty() || mobile.empty() ||
        lotteryEndpointParam(call.params, "question_answer").empty())
        return refused("illegal_arguments");
    // Just the length is checked, in bytes: 15 and 18 pass, whatever the characters are.
    if (idCard.size() != 15 && idCard.size() != 18)
        return refused("id_card_number_invalid");
    // A second call for the same account replaces the first. From here on lotteryUser finds this
    // entry before the fixture's, so orders stop asking for the user's details.
    std::lock_guard lock(state.mutex);
    state.keep(kUsersStore, call.account->nick,
               fnd::Value::dictionary({{"nickName", call.account->nick}, {"fullName", name}, {"idCardNumber", idCard},
                                       {"mobile", mobile}, {"protectId", intParam(call.params, "question_id")}}));
    return ok(fnd::Value::dictionary());
}

// The orders, plans and details as the fixtures write them around their "day" (orders.json), moved to the
// sandbox's day: every text that starts with a date moves by the days between them.
fnd::Value onTheSandboxDay(const ServiceConfig& config, const fnd::Value& written) {
    // Without the orders fixture or a readable "day" in it there is nothing to measure from, and
    // the value goes out as written.
    const auto orders = config.fixture("lottery", "orders");
    const auto day = orders ? dayOfText((*orders)["day"].stringValue()) : std::nullopt;
    if (!day)
        return written;
    // The same shift applies to every text: with "day" on the 11th and the sandbox on the 14th, it
    // is 3 days, and an order of the 12th becomes one of the 15th. A value must pass through here
    // once, as a second pass would move its dates again.
    const std::chrono::days by = chinaDay(config.now()) - *day;
    // A std::function, because the lambda calls itself by name to reach nested arrays and
    // dictionaries. Numbers and other values come back unchanged, and so do the dictionary keys.
    const std::function<fnd::Value(const fnd::Value&)> moved = [&](const fnd::Value& value) -> fnd::Value {
        if (value.isString())
            return fnd::Value(movedDateText(value.stringValue(), by));
        if (value.isArray()) {
            fnd::Value array = fnd::Value::array();
            for (const fnd::Value& entry : value.arrayValue())
                array.append(moved(entry));
            return array;
        }
        if (value.isDictionary()) {
            fnd::Value dictionary = fnd::Value::dictionary();
            for (const auto& [key, entry] : value.dictionaryValue())
                dictionary.set(key, moved(entry));
            return dictionary;
        }
        return value;
    };
    // With no days between them the walk is skipped.
    return by.count() == 0 ? written : moved(written);
}

fnd::Value answerOrders(const ServiceConfig& config, State& state, const Call& call) {
    const LotteryFaults faults = takeOrderListFaults();
    // Tested in the order in which takeOrderListFaults uses the flags up; testing the other first
    // would give its answer twice and lose this one.
    if (faults.ordersUnauthorizedOnce)
        return refused("unauthorized_user");
    if (faults.ordersNeedUserDetailOnce)
        return refused("need_lottery_user_detail");
    if (faults.ordersZeroResults)
        return refused("zero_results");
    const auto orders = config.fixture("lottery", "orders");
    // May refer into the fixture held by orders, which therefore has to stay alive as long as kind
    // is used.
    const fnd::Value& kind =
        orders ? (*orders)[lotteryEndpointParam(call.params, "orderlist_type")] : fnd::Value::null();
    // The client's text is used directly as the fixture's key, so unknown kinds are refused here,
    // and so is "day", which holds text and not a list.
    if (!kind.isArray())
        return refused("illegal_arguments");
    // Pages count from 1, and a smaller number is read as 1. The rows are held between 1 and 100.
    const std::int64_t page = std::max<std::int64_t>(1, intParam(call.params, "page_number"));
    const std::int64_t rows = std::clamp<std::int64_t>(intParam(call.params, "rows_per_page"), 1, 100);
    fnd::Array pageOrders;
    fnd::Array all = placedOrdersOf(config, state, call, lotteryEndpointParam(call.params, "orderlist_type"));
    // The fixture's orders move to the sandbox's day; the orders made here are dated already.
    const fnd::Value written = onTheSandboxDay(config, kind);
    // The orders made here come first and the fixture's follow, so paging runs over the joined
    // list.
    all.insert(all.end(), written.arrayValue().begin(), written.arrayValue().end());
    // Page 3 with 20 rows starts at index 40, and a page beyond the end comes out empty. The fault
    // empties the later pages while total_item below still counts everything.
    for (std::size_t i = static_cast<std::size_t>((page - 1) * rows);
         !(page > 1 && faults.ordersLaterPagesEmpty) && i < all.size() && pageOrders.size() < static_cast<std::size_t>(rows); ++i)
        pageOrders.push_back(all[i]);
    return ok(fnd::Value::dictionary(
        {{"total_item", static_cast<std::int64_t>(all.size())}, {"orders", fnd::Value(std::move(pageOrders))}}));
}

fnd::Value answerUnitedList(const ServiceConfig& config, State& state, const Call& call) {
    // Slows just the requests sorted by the named field, so lists asked for with different sorting
    // can arrive out of order.
    if (const LotteryFaults faults = peekFaults();
        faults.slowUnitedListSeconds > 0 && lotteryEndpointParam(call.params, "sort_obj") == faults.slowUnitedListSort)
        std::this_thread::sleep_for(std::chrono::duration<double>(faults.slowUnitedListSeconds));
    const auto list = config.fixture("lottery", "united_list");
    fnd::Array plans;
    // Each plan gets its current shares before the sorting below, so sorting by remainShare or
    // process follows what has been sold here.
    for (const fnd::Value& plan : list ? (*list)["plans"].arrayValue() : fnd::Array()) {
        const std::string type = lotteryEndpointParam(call.params, "lottery_type");
        if (type.empty() || plan["lotteryTypeId"].stringValue() == type)
            plans.push_back(planNow(plan, state));
    }
    const std::string sortKey = lotteryEndpointParam(call.params, "sort_obj");
    if (!sortKey.empty()) {
        // Any direction other than "asc" sorts descending.
        const bool ascending = lotteryEndpointParam(call.params, "sort") == "asc";
        // The sort key names a field of the plan, compared as a number. Both directions compare
        // strictly, as std::stable_sort requires, and plans with equal values keep the fixture's
        // order.
        std::stable_sort(plans.begin(), plans.end(), [&](const fnd::Value& a, const fnd::Value& b) {
            const double x = a[sortKey].realValue();
            const double y = b[sortKey].realValue();
            return ascending ? x < y : x > y;
        });
    }
    const std::int64_t size = std::clamp<std::int64_t>(
        fnd::Value(lotteryEndpointParam(call.params, "page_size")).intValue(), 1, 100);
    const std::int64_t page = std::max<std::int64_t>(1, intParam(call.params, "page"));
    const auto count = static_cast<std::int64_t>(plans.size());
    fnd::Array pagePlans;
    // With 41 plans and a size of 20, page 3 covers index 40 alone.
    for (std::int64_t i = (page - 1) * size; i < count && i < page * size; ++i)
        pagePlans.push_back(plans[static_cast<std::size_t>(i)]);
    // The page count is rounded up: 41 plans at 20 a page give (41 + 19) / 20 = 3, and no plans
    // give 0.
    return ok(fnd::Value::dictionary({{"totalItem", count},
                                      {"totalPage", (count + size - 1) / size},
                                      {"page", page},
                                      {"unitedInfoList", onTheSandboxDay(config, fnd::Value(std::move(pagePlans)))}}));
}

fnd::Value answerUnitedDetail(const ServiceConfig& config, State& state, const Call& call) {
    // The plan's id arrives as "order_id". The plan is read as a list shows it, without the shares
    // taken by others that a join would find.
    const fnd::Value plan = planNow(planWithId(config, intParam(call.params, "order_id")), state);
    const auto detail = config.fixture("lottery", "united_detail");
    if (plan.isNull() || !detail)
        return refused("zero_results");
    // Three layers, each overwriting the one before: the fixture shared by all plans, the plan's
    // own "detail", and then the plan's figures under the names the detail answer uses. Changing
    // the order would let the shared values hide the plan's.
    fnd::Value merged = *detail;
    // The plan's own view of the user and its openness.
    for (const auto& [key, value] : plan["detail"].dictionaryValue())
        merged.set(key, value);
    merged.set("unitedId", plan["unitedId"]).set("unitedStatus", plan["unitedStatus"]);
    merged.set("creatorNick", plan["creator"]).set("perFee", plan["perFee"]).set("lotteryTypeId", plan["lotteryTypeId"]);
    merged.set("totalShare", plan["totalShare"]).set("creatorUserId", plan["creatorId"]);
    // This is the remaining count planNow has just worked out, so a detail asked for after a join
    // shows fewer shares left.
    merged.set("leaveCount", plan["remainShare"]).set("unitedEndTime", plan["endTime"]);
    merged.set("totalMoney", plan["totalFee"]).set("reserveShare", plan["reserveShare"]);
    merged.set("process", plan["process"]).set("unitedRoi", plan["unitedRoi"]);
    merged.set("createTime", plan["createTime"]).set("serialId", plan["serialId"]);
    merged.set("dbType", plan["isMysql"].boolValue() ? 1 : 0);
    return ok(fnd::Value::dictionary({{"unitedInfoDetail", onTheSandboxDay(config, merged)}}));
}

// Tells the client where to fetch the order pages package and which SHA-256 it should have.
// Without the fixture or the package there is nothing to announce, and the call is refused.
fnd::Value answerLotteryInit(const ServiceConfig& config, const Call& call) {
    auto configuration = config.fixture("lottery", "lottery_init");
    const auto package = lotteryPackage(config.fixturesFolder, kOrderPagesPackage);
    if (!configuration || !package)
        return refused("system_config_error");
    // Built from the Host the client sent, so the download goes to the same address and port as
    // this request.
    configuration->set("order_down_url", "http://" + call.host + kLotteryPackagePath);
    // The digest is taken from the package's own bytes, so the two agree. The fault puts in 64
    // zeros, which have the length of a SHA-256 in hex but do not match the package.
    configuration->set("order_down_sha256", peekFaults().packageDigestWrong ? std::string(64, '0') : sec::sha256Hex(*package));
    return ok(*configuration);
}

// The fixture named by the key of a fixture file, as the answer's results.
fnd::Value fixtureEntry(const ServiceConfig& config, const char* name, const std::string& key) {
    // The key comes from the client. An unknown key, or one whose value is not a dictionary, is
    // answered as zero_results.
    const auto file = config.fixture("lottery", name);
    const fnd::Value& entry = file ? (*file)[key] : fnd::Value::null();
    return entry.isDictionary() ? ok(onTheSandboxDay(config, entry)) : refused("zero_results");
}

// Gives the whole file as written, with no dates moved.
fnd::Value fixtureAnswer(const ServiceConfig& config, const char* name) {
    const auto file = config.fixture("lottery", name);
    return file ? ok(*file) : refused("zero_results");
}

// One entry of the route table. A route whose answer uses the Call's account must set needsToken,
// as that is what keeps the pointer from being null.
struct Route {
    bool needsToken;
    std::function<fnd::Value(const Call&)> answer;
};

// The table outlives this call, so the lambdas hold copies of the configuration and a shared
// pointer to the state; capturing the parameters by reference would leave them dangling.
std::map<std::string, Route> routes(const ServiceConfig& config, const std::shared_ptr<State>& state) {
    std::map<std::string, Route> table;
    table["/api/lottery/issues"] = {
        false, [config](const Call& c) {
            if (const double delay = lotteryIssuesDelay(); delay > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            if (lotteryIssuesRefused())
                return refused("system_error");
            return ok(issuesAnswer(lotteryEndpointParam(c.params, "lottery_types"), config.now()));
        }};
    table["/api/lottery/awards"] = {
        false, [config](const Call& c) {
            return ok(awardsAnswer(lotteryEndpointParam(c.params, "lottery_types"), config.now()));
        }};
    table["/api/lottery/multi_awards"] = {false, [config](const Call& c) {
        return ok(multiAwardsAnswer(static_cast<int>(intParam(c.params, "lottery_type")),
                                    static_cast<int>(intParam(c.params, "page_number")),
                                    static_cast<int>(intParam(c.params, "rows_per_page")), config.now()));
    }};
    // Each name serves both as the end of the path and as the name of the fixture. The lambdas may
    // keep the pointer, since string literals last as long as the program.
    for (const char* list : {"query_matchinfo", "query_matchinfo_basketball", "query_matchinfo_dc", "query_matchinfo_aysf"})
        table[std::string("/api/lottery/") + list] = {false, [config, list](const Call& c) {
            const std::string playType = lotteryEndpointParam(c.params, "play_type");
            if (const double delay = matchListDelay(playType); delay > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            const auto file = config.fixture("lottery", list);
            return file ? ok(matchListAnswer(*file, playType, config.now())) : refused("zero_results");
        }};
    // These two select by "date_time", while the pair after them selects by "issue_id"; hence the
    // separate loops.
    for (const char* results : {"query_matchaward", "query_matchaward_basketball"})
        table[std::string("/api/lottery/") + results] = {false, [config, results](const Call& c) {
            const auto file = config.fixture("lottery", results);
            return file ? ok(matchAwardsAnswer(*file, lotteryEndpointParam(c.params, "date_time"), config.now()))
                        : refused("zero_results");
        }};
    for (const char* results : {"query_matchaward_dc", "query_matchaward_aysf"})
        table[std::string("/api/lottery/") + results] = {false, [config, results](const Call& c) {
            const auto file = config.fixture("lottery", results);
            return file ? ok(issueAwardsAnswer(*file, lotteryEndpointParam(c.params, "issue_id"), config.now())) : refused("zero_results");
        }};
    table["/api/lottery/orders"] = {true, [config, state](const Call& c) { return answerOrders(config, *state, c); }};
    // The detail is chosen by the order's type and not by its id, so all orders of one type share
    // the same detail.
    table["/api/lottery/order_detail"] = {
        true, [config](const Call& c) {
            return fixtureEntry(config, "order_detail", lotteryEndpointParam(c.params, "order_type"));
        }};
    table["/api/lottery/pursue_plan"] = {true, [config](const Call&) {
                                              const auto plan = config.fixture("lottery", "pursue_plan");
                                              return plan ? ok(onTheSandboxDay(config, *plan)) : refused("zero_results");
                                          }};
    // A user without data is no error: the answer is "ok" with empty results, and "userinfo"
    // appears once there is something to show.
    table["/api/lottery/query_user"] = {true, [config, state](const Call& c) {
        if (peekFaults().queryUserFails)
            return refused("system_config_error");
        const fnd::Value user = lotteryUser(config, *state, *c.account);
        return ok(user.isNull() ? fnd::Value::dictionary() : fnd::Value::dictionary({{"userinfo", user}}));
    }};
    table["/api/lottery/create_user"] = {true, [state](const Call& c) { return answerCreateUser(*state, c); }};
    table["/api/lottery/verify_user"] = {true, [config, state](const Call& c) {
        const fnd::Value user = lotteryUser(config, *state, *c.account);
        // answerCreateUser keeps the number of the question but not the answer to it, so the
        // number has to match and the detail need just be non-empty.
        const bool known = user["protectId"].intValue() == intParam(c.params, "protectId");
        return ok(fnd::Value::dictionary(
            {{"userVerify", known && !lotteryEndpointParam(c.params, "protectDetail").empty()}}));
    }};
    table["/api/lottery/create_order"] = {true, [config, state](const Call& c) {
        return answerCreateOrder(config, *state, c, false);
    }};
    table["/api/lottery/united_create_order"] = {true, [config, state](const Call& c) {
        return answerCreateOrder(config, *state, c, true);
    }};
    // Looks nothing up: the trade number is made from the order id sent, so "900007" gives
    // "2012061000900007", and the other fields are handed back as they came.
    table["/api/lottery/query_orderpayid"] = {
        true, [](const Call& c) {
            const std::string orderId = lotteryEndpointParam(c.params, "order_id");
            if (orderId.empty() || lotteryEndpointParam(c.params, "pay_id").empty())
                return refused("illegal_arguments");
            return ok(
                fnd::Value::dictionary({{"ostrinoTradeNo", "2012061000" + orderId},
                                        {"out_order_id", orderId},
                                        {"out_order_type", "lottery"},
                                        {"pay_type", "caipiao_wap"},
                                        {"lottery_type_id", lotteryEndpointParam(c.params, "lottery_type")},
                                        {"issue_id", lotteryEndpointParam(c.params, "issue_id")}}));
        }};
    table["/api/lottery/united_list"] = {false, [config, state](const Call& c) {
        return answerUnitedList(config, *state, c);
    }};
    table["/api/lottery/united_detail"] = {true, [config, state](const Call& c) {
        return answerUnitedDetail(config, *state, c);
    }};
    table["/api/lottery/query_number_order"] = {true, [config](const Call&) { return fixtureAnswer(config, "number_scheme"); }};
    table["/api/lottery/query_match_order"] = {true, [config](const Call&) { return fixtureAnswer(config, "match_scheme"); }};
    table["/api/lottery/lottery_init"] = {false, [config](const Call& c) { return answerLotteryInit(config, c); }};
    // From here to the end of the table the answers use neither the configuration nor the state:
    // they are constants or echo what was sent.
    table["/api/version/check"] = {false, [](const Call&) {
        return ok(fnd::Value::dictionary({{"mandatory", 0},
                                          {"changes", "修复已知问题"},
                                          {"current_version", "3.2.0"},
                                          {"download_url", "http://127.0.0.1/download"}}));
    }};
    table["/api/push/subscribe"] = {
        false, [](const Call& c) {
            return lotteryEndpointParam(c.params, "device_token").empty()
                       ? refused("illegal_arguments")
                       : ok(fnd::Value::dictionary({{"subscribe_status", "subscribed"}}));
        }};
    table["/api/push/mark/read"] = {false, [](const Call& c) {
        return ok(fnd::Value::dictionary({{"read_count", intParam(c.params, "read_count")}}));
    }};
    table["/api/zezevo/appstore"] = {
        false, [](const Call& c) {
            if (lotteryEndpointParam(c.params, "appid") != "lottery")
                return refused("illegal_arguments");
            return ok(fnd::Value::dictionary(
                {{"appStoreList",
                  fnd::Value::array({fnd::Value::dictionary({{"appName", "天天彩票"},
                                                             {"appDesc", "每天都有好运"},
                                                             {"appId", "1001"},
                                                             {"appIcon", "http://127.0.0.1/icon.png"},
                                                             {"appLink", "http://127.0.0.1/app"}})})}}));
        }};
    return table;
}

// Keeps the parameters in the order they were sent, repeated names included, and passes on a
// failed parse as nullopt, which lotteryEndpointServe answers with 400.
std::optional<Params> pairsOf(std::string_view encoded) {
    auto items = fnd::Url::parseQuery(encoded);
    if (!items)
        return std::nullopt;
    Params params;
    for (auto& item : *items)
        params.emplace_back(std::move(item.name), std::move(item.value));
    return params;
}

// Every parameter but "digest", signed as the client signs it.
bool digestMatches(const Params& params, const std::string& secret) {
    // The digest is set apart because it cannot be part of the text it signs. A request without
    // one fails on the empty text.
    fnd::Dictionary signedParameters;
    std::string digest;
    for (const auto& [key, value] : params) {
        if (key == "digest")
            digest = value;
        else
            signedParameters.set(key, value);
    }
    return !digest.empty() && digest == serviceRequestDigest(signedParameters, secret);
}

// The single way in for every /api request, and each path through it records one log entry. It
// runs on server threads, several at once, and the table is only read.
void lotteryEndpointServe(const httplib::Request& request, httplib::Response& response,
                          const ServiceConfig& config, const std::string& secret,
                          const std::map<std::string, Route>& table) {
    LotteryRequest entry{request.method, request.path, {}, {}};
    const auto route = table.find(request.path);
    const std::size_t mark = request.target.find('?');
    // A POST carries its parameters in the body and its query string is ignored. Other methods use
    // the part of the raw target after "?", since pairsOf does the decoding itself. The view
    // points into the request, so nothing is copied.
    const std::string_view encoded = request.method == "POST" ? std::string_view(request.body)
                                     : mark == std::string::npos ? std::string_view()
                                                                 : std::string_view(request.target).substr(mark + 1);
    const auto params = pairsOf(encoded);
    const bool broken = request.path == peekFaults().brokenPath;
    if (route == table.end() || !params || broken) {
        // The broken-path fault wins over an unknown path, and that over unreadable parameters.
        // These answers have no body, so the log gets the HTTP number where it otherwise holds the
        // status text of the JSON.
        response.status = broken ? 503 : route == table.end() ? 404 : 400;
        entry.status = std::to_string(response.status);
        lotteryEndpointRecord(std::move(entry));
        return;
    }
    // Stored before the checks, so a request refused for its digest or token can still be seen in
    // the log with what it sent.
    entry.parameters = *params;

    fnd::Value answer;
    const SandboxAccount* account = config.accountWithSid(lotteryEndpointParam(*params, "token"));
    // The order decides what the client learns: a wrong digest hides a missing token, and both
    // come before a refusal set for the path. One-shot faults are used up inside the answer
    // functions, so a request refused here leaves them pending.
    if (!digestMatches(*params, secret))
        answer = refused("digest_validate_fail");
    else if (route->second.needsToken && !account)
        answer = refused("unauthorized_user");
    else if (lotteryRequestRefused(request.path))
        answer = refused("system_error");
    else
        answer = route->second.answer(Call{*params, account, request.get_header_value("Host")});
    // Waits after the answer has been worked out, so an order that a client gives up on during the
    // delay has been placed all the same.
    if (const double delay = lotteryRequestDelay(request.path); delay > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    entry.status = answer["status"].stringValue();
    response.set_content(withHost(fnd::Json::write(answer), request.get_header_value("Host")), "application/json; charset=utf-8");
    // httplib sends the response after the handler returns, so by the time a client has its answer
    // the request is already in the log.
    lotteryEndpointRecord(std::move(entry));
}

// The orders page of the maker's site: one row per order of "AllOrderList" with a link that opens its
// detail page, a pay link for an unpaid order, and a login link. The links carry the page's own host.
std::string ordersPage(const ServiceConfig& config, const std::string& host) {
    // The page shows the fixture's orders alone; those placed through create_order do not appear
    // here.
    const std::string site = "http://" + host;
    std::string rows;
    const auto orders = config.fixture("lottery", "orders");
    for (const fnd::Value& order : orders ? (*orders)["AllOrderList"].arrayValue() : fnd::Array()) {
        const std::string id = order["order_id"].stringValue();
        const std::string type = order["lottery_type"].stringValue();
        // The "&" signs inside the inner address are written as %26, so that splitting the outer
        // link at "&" does not cut the address apart.
        rows += "<p><a href=\"orderhtml5:orderOpenDetail:" + site + kOrderDetailPagePath + "?order_id=" + id +
                "%26typeid=" + type + "%26mode=zumaro\">" + order["show_title"].stringValue() + " " + id + "</a>";
        if (order["is_need_pay"].intValue() != 0) {
            const fnd::Value pay = fnd::Value::dictionary({{"order_id", id},
                                                           {"pay_id", order["pay_id"].stringValue()},
                                                           {"issue_id", order["issue_id"].stringValue()},
                                                           {"lottery_type", order["lottery_type"]},
                                                           {"db_type", order["db_type"]},
                                                           {"play_type", order["play_type"]},
                                                           {"note", "付款 订单"}});
            // Written as a form writes it: a space after each comma, every space as "+".
            std::string escaped;
            // Works character by character on the finished JSON, so a comma inside a value gets
            // its "+" just as one between fields does.
            for (const char c : fnd::Json::write(pay))
                escaped += c == ' ' ? std::string("+") : fnd::percentEscapeQuery(std::string(1, c)) + (c == ',' ? "+" : "");
            rows += " <a href=\"orderhtml5:ORDERPAY:" + escaped + "\">付款" + id + "</a>";
        }
        rows += "</p>";
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>我的彩票</title></head><body>"
           "<h3>我的彩票订单</h3>" + rows + "<p><a href=\"orderhtml5:userNoLogin:\">请登录</a></p></body></html>";
}

}  // namespace

// Call it before the server starts listening, because httplib keeps its handlers in plain lists
// without a lock. Every call makes a fresh state, and two servers share remembered orders only
// through a common world.
void addLotteryEndpoint(httplib::Server& server, const ServiceConfig& config) {
    const std::string secret = serviceAppSecret();
    auto state = std::make_shared<State>();
    // Set before any handler is registered, so no request can find the state without its world.
    state->world = config.world;
    // The table is const and shared by all server threads, which can look things up in it at the
    // same time without a lock.
    auto table = std::make_shared<const std::map<std::string, Route>>(routes(config, state));
    const auto handler = [config, secret, table](const httplib::Request& req, httplib::Response& res) {
        lotteryEndpointServe(req, res, config, secret, *table);
    };
    // GET and POST share one handler, so a route answers to both; the method decides just where
    // the parameters are read from.
    server.Get(R"(/api/.*)", handler);
    server.Post(R"(/api/.*)", handler);

    // Built now, so that every answer serves the same bytes.
    (void)lotteryPackage(config.fixturesFolder, kOrderPagesPackage);
    // The group takes letters and underscores before ".zip", so a name with a slash or further
    // dots does not match this route. matches[1] is the file name as long as kLotteryPackageFolder
    // brings no group of its own into the pattern.
    server.Get(std::string(kLotteryPackageFolder) + R"(([A-Za-z_]+\.zip))",
               [config](const httplib::Request& req, httplib::Response& res) {
                   const auto bytes = lotteryPackage(config.fixturesFolder, req.matches[1].str());
                   // The pattern admits names for which there is no package, and those end here as
                   // 404.
                   if (!bytes) {
                       res.status = 404;
                       return;
                   }
                   res.set_content(*bytes, "application/zip");
               });
    // Handed the client's Host, so that the links in the page lead back to the address it was
    // opened from.
    server.Get(kLotteryOrdersPagePath, [config](const httplib::Request& req, httplib::Response& res) {
        res.set_content(ordersPage(config, req.get_header_value("Host")), "text/html; charset=utf-8");
    });
    server.Get(kOrderDetailPagePath, [](const httplib::Request& req, httplib::Response& res) {
        // The id comes from the query and is percent-escaped before it goes into the HTML, so that
        // characters such as "<" show as text and do not become markup.
        res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>订单详情 " +
                            fnd::percentEscapeQuery(req.get_param_value("order_id")) + "</p></body></html>",
                        "text/html; charset=utf-8");
    });
    server.Get("/lottery/wap/order/payOrder.htm", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><body>" + req.path + "</body></html>", "text/html; charset=utf-8");
    });
}

// Replaces the whole set, so a fault left out of the argument is switched off and a one-shot fault
// in it is armed again. A request that has already taken its copy goes on with the old ones.
void setLotteryFaults(const LotteryFaults& faults) {
    FaultSwitches& f = faultSwitches();
    std::lock_guard lock(f.mutex);
    f.faults = faults;
}

// Puts every fault back to the default value it has in LotteryFaults.
void resetLotteryFaults() { setLotteryFaults({}); }

// Returns a copy made under the lock, oldest first, so the caller can go through it while requests
// keep coming in.
std::vector<LotteryRequest> lotteryRequests() {
    LotteryEndpointLog& l = lotteryEndpointLog();
    std::lock_guard lock(l.mutex);
    return {l.requests.begin(), l.requests.end()};
}

// Empties the log alone; orders, users and shares sold are kept in the state and stay.
void clearLotteryRequests() {
    LotteryEndpointLog& l = lotteryEndpointLog();
    std::lock_guard lock(l.mutex);
    l.requests.clear();
}

}  // namespace zm::sandbox
