/*
 * Answers the top-up and reward calls of the gateway from a fixture read once at construction,
 * combined with state kept in memory per account nick. Top-up queries only read the fixture and
 * take no lock, while orders, draws and prize calls need an account and work under one mutex. A
 * won medal goes into the same prize list that the listing and deleting calls read, and that list
 * starts as a copy of the fixture's. An unknown method yields no answer, which differs from a
 * refusal.
 */
#include "sandbox/RewardApis.h"

#include "sandbox/AnswerHold.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/TradeBook.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cmath>

namespace zm::sandbox {
namespace {

using fnd::Value;

// Never deleted, so no destructor at process exit can take the hold away from a thread still
// waiting on it.
AnswerHold& drawHold() {
    static auto* hold = new AnswerHold(30);  // waited on by server threads until the process ends
    return *hold;
}

Value rewardSuccess(Value data) {
    return Value::dictionary({{"ret", Value::array({"SUCCESS::调用成功"})}, {"data", std::move(data)}});
}

Value rewardRefusal(const std::string& ret) {
    return Value::dictionary({{"ret", Value::array({ret})}, {"data", Value::dictionary()}});
}

// A top-up item (and each of its units) priced for the face value asked: its "priceRate" of it, as the
// shop sells it; without a face value the item as written.
Value pricedFor(Value item, const std::string& faceValue) {
    const double value = Value(faceValue).realValue();
    // This early return leaves "priceRate" in the item, whereas a priced item loses it.
    if (value <= 0)
        return item;
    const auto priced = [value](Value& entry) {
        // The price is rounded to hundredths: a face value of 50 at a rate of 0.985 gives "49.25".
        // An entry without a rate keeps the price it was written with.
        if (entry.contains("priceRate"))
            entry.set("price", fnd::stringWithFormat("%.2f", std::round(value * entry["priceRate"].realValue() * 100) / 100));
        entry.remove("priceRate");
    };
    priced(item);
    if (item["skuInfo"].isArray()) {
        // The loop works on copies, so the priced units are collected in a new array that then
        // replaces the old one.
        Value units = Value::array();
        for (Value unit : item["skuInfo"].arrayValue()) {
            priced(unit);
            units.append(std::move(unit));
        }
        item.set("skuInfo", std::move(units));
    }
    return item;
}

bool listedIn(const Value& list, const std::string& text) {
    for (const Value& entry : list.arrayValue())
        if (entry.stringValue() == text)
            return true;
    return false;
}

}  // namespace

// Without a "rewards" fixture the desk works on an empty dictionary. The clock is copied into the
// lambda, so the desk does not depend on the lifetime of the configuration, and fnd::now() stands
// in when none is set.
RewardDesk::RewardDesk(const ServiceConfig& config)
    : m_fixture(config.fixture("rewards", "rewards").value_or(Value::dictionary())),
      m_now([clock = config.clock] { return clock ? clock() : fnd::now(); }) {}

// The caller must hold m_mutex, as the first use for a nick inserts its list, copied from the
// fixture or empty. After that the fixture is not consulted again, so deletions last. The
// reference stays valid when other nicks are added, because map entries do not move.
Value& RewardDesk::prizesOf(const std::string& nick) {
    auto found = m_prizes.find(nick);
    if (found == m_prizes.end()) {
        const Value* initial = m_fixture["prizes"].find(nick);
        found = m_prizes.emplace(nick, initial ? *initial : Value::array({})).first;
    }
    return found->second;
}

// The methods that need no account come first, then the session check, then the rest. An unhandled
// method under the award prefix is therefore refused as an expired session without an account, and
// gets no answer with one.
std::optional<Value> RewardDesk::answer(const std::string& api, const Value& data, const SandboxAccount* account) {
    const Value& ecard = m_fixture["ecard"];
    if (api == "com.zumaro.twc.api.charge.getEcardInfo") {
        const std::string number = data["account"].stringValue();
        const std::string type = data["type"].stringValue();
        // One missing field is enough: a "parseErrorAccounts" number sent with "cat" but an empty
        // "area" is still refused. The refusal applies to type "1" alone and goes before the
        // sold-out check.
        const bool unplaced = data["cat"].stringValue().empty() || data["area"].stringValue().empty();
        if (type == "1" && ((listedIn(ecard["parseErrorAccounts"], number) && unplaced) ||
                            listedIn(ecard["unplaceableAccounts"], number)))
            return rewardRefusal("ACCOUNT_PARSE_ERR::无法识别号码的运营商和归属地");
        if (listedIn(ecard["soldOutAccounts"], number))
            return rewardSuccess(Value::dictionary());
        Value answer = Value::dictionary();
        const std::string faceValue = data["value"].stringValue();
        if (type == "2") {
            answer.set("itemData", pricedFor(ecard["gameItem"], faceValue));
            answer.set("sectionInfo", ecard["gameSections"]);
        } else {
            // Any type other than "2" and "3" ends up with the phone item.
            answer.set("itemData", pricedFor(ecard[type == "3" ? "qqItem" : "phoneItem"], faceValue));
        }
        return rewardSuccess(answer);
    }
    if (api == "com.zumaro.twc.api.charge.getCatList")
        return rewardSuccess(Value::dictionary({{"catData", m_fixture["games"]}}));
    if (api == "com.zumaro.twc.api.charge.getSecSections") {
        // An unknown zone gives data without "sections", not an empty list.
        const Value* servers = m_fixture["servers"].find(data["fstSectionId"].stringValue());
        return rewardSuccess(servers ? Value::dictionary({{"sections", *servers}}) : Value::dictionary());
    }
    const bool award = api.starts_with("com.zumaro.client.api.msp.award.");
    if (api != "com.zumaro.twc.api.charge.createOrder" && !award)
        return std::nullopt;
    if (!account)
        return rewardRefusal("ERR_SID_INVALID::session expired");
    if (api == "com.zumaro.twc.api.charge.createOrder") {
        // The first order ends in 880001 and the next in 880002. The count runs on across days;
        // only the leading day digits change.
        std::lock_guard lock(m_mutex);
        // Numbered by the day it is made, as the payment service numbers trades.
        return rewardSuccess(Value::dictionary({{"tradeNo", chinaDayDigits(m_now()) + std::to_string(880000 + ++m_trades)}}));
    }
    if (api == "com.zumaro.client.api.msp.award.doDraw") {
        // The wait comes before the lock, so held draws do not block orders and prize calls of
        // other threads.
        drawHold().waitWhileHeld();
        std::lock_guard lock(m_mutex);
        const auto& draws = m_fixture["draws"].arrayValue();
        // An empty list would otherwise make the modulo below divide by zero.
        if (draws.empty())
            return rewardSuccess(Value::dictionary({{"prize", Value::dictionary({{"id", "0"}})}}));
        // Each nick walks through the draws in turn and starts over: with three draws, the counts
        // 0, 1, 2, 3 pick entries 0, 1, 2, 0.
        const Value prize = draws[m_draws[account->nick]++ % draws.size()];
        if (prize["type"].stringValue() == "10" && prize["id"].stringValue() != "0") {
            // The draw count, already raised above, is appended to the id: medal "501" won on the
            // fourth draw is stored as "5014". The answer to the draw itself still carries "501".
            Value won = prize;
            // Every won medal is a prize of its own on the server.
            won.set("id", prize["id"].stringValue() + std::to_string(m_draws[account->nick]));
            prizesOf(account->nick).append(won);
        }
        return rewardSuccess(Value::dictionary({{"prize", prize}}));
    }
    std::lock_guard lock(m_mutex);
    Value& prizes = prizesOf(account->nick);
    if (api == "com.zumaro.client.api.msp.award.getPrize") {
        Value listedPrizes = Value::array({});
        for (const Value& prize : prizes.arrayValue())
            if (prize["type"].stringValue() == data["type"].stringValue())
                listedPrizes.append(prize);
        return rewardSuccess(Value::dictionary({{"prizeList", listedPrizes}}));
    }
    if (api == "com.zumaro.client.api.msp.award.deletePrize") {
        const auto ids = fnd::componentsSeparatedByString(data["prizeIds"].stringValue(), ":");
        // All ids are checked before anything is removed, so one refused id leaves the whole list
        // as it was.
        for (const std::string& id : ids)
            if (listedIn(m_fixture["refusedPrizeIds"], id))
                return rewardRefusal("PRIZE_LOCKED::奖品暂时不能删除");
        Value kept = Value::array({});
        std::size_t deleted = 0;
        // The list is rebuilt in its old order without the named prizes; ids the account does not
        // hold are passed over.
        for (const Value& prize : prizes.arrayValue()) {
            if (std::find(ids.begin(), ids.end(), prize["id"].stringValue()) != ids.end())
                ++deleted;
            else
                kept.append(prize);
        }
        prizes = kept;
        return rewardSuccess(Value::dictionary({{"res", std::int64_t(deleted > 0 ? 1 : 0)}}));
    }
    return std::nullopt;
}

void holdDrawAnswers(bool held) { drawHold().set(held); }

}  // namespace zm::sandbox
