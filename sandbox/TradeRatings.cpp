/*
 * Checks and records a buyer's ratings, through one method that rates a single line and another
 * that rates the shop together with a trade's lines. Both look the trade up under the caller's
 * nick and call rateLines after their checks, so a refused request changes nothing in the book.
 * What the book keeps is that a line or trade was rated; the scores and the comment text are
 * checked but not stored.
 */
#include "sandbox/TradeRatings.h"

#include "sandbox/ServiceConfig.h"
#include "sandbox/TradeBook.h"

#include "core/DataBase64.h"

#include <algorithm>

namespace zm::sandbox {
namespace {

fnd::Value rateError(const char* subCode, const char* subMsg) {
    return fnd::Value::dictionary({{"error_response", fnd::Value::dictionary({{"code", 15},
                                                                              {"msg", "Remote service error"},
                                                                              {"sub_code", subCode},
                                                                              {"sub_msg", subMsg}})}});
}

fnd::Value ratingFailure(const std::string& ret) {
    return fnd::Value::dictionary({{"ret", fnd::Value::array({ret})}, {"data", fnd::Value::dictionary()}});
}

std::string rateParam(const std::multimap<std::string, std::string>& params, const std::string& name) {
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// The caller's trade of that tid; null when there is none.
fnd::Value tradeOf(const ServiceConfig& config, const std::string& nick, const std::string& tid) {
    return tradeBookOf(config)->trade(config, nick, tid).value_or(fnd::Value());
}

// The text "0" or a whole number from 1 to 5.
bool isScore(const fnd::Value& value) {
    // The text "0" stands for a score left open, so the type matters as well as the value: the
    // number 0 and the text "5" are both refused, and so is a missing score.
    if (value.isString())
        return value.stringValue() == "0";
    return value.isInteger() && value.intValue() >= 1 && value.intValue() <= 5;
}

}  // namespace

std::optional<fnd::Value> answerTradeRateMethod(const ServiceConfig& config, const std::string& method,
                                                const std::multimap<std::string, std::string>& params) {
    if (method != "zumaro.traderate.add")
        return std::nullopt;
    const SandboxAccount* account = config.accountWithSession(rateParam(params, "session"));
    if (!account)
        return rateError("isv.invalid-session", "登录信息已过期");
    const std::string result = rateParam(params, "result");
    const std::string anony = rateParam(params, "anony");
    if ((result != "good" && result != "neutral" && result != "bad") || rateParam(params, "role") != "buyer" ||
        (anony != "true" && anony != "false"))
        return rateError("isv.invalid-parameter", "评价参数不正确");
    // A good rating may come without words; the other two may not.
    if ((result != "good") && rateParam(params, "content").empty())
        return rateError("isv.invalid-parameter:content", "中评和差评需要填写评语");
    // A copy from before the rating: the line found in it stays usable for the answer after
    // rateLines has changed the book.
    const fnd::Value trade = tradeOf(config, account->nick, rateParam(params, "tid"));
    const std::string oid = rateParam(params, "oid");
    const auto& lines = trade["orders"]["order"].arrayValue();
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const fnd::Value& order) { return order["oid"].stringValue() == oid; });
    if (trade.isNull() || line == lines.end())
        return rateError("isv.trade-not-exist", "该订单不存在");
    if ((*line)["buyer_rate"].boolValue())
        return rateError("isv.trade-rated", "该订单已经评价过了");
    // Rates this one line; the trade itself becomes rated when no other line is left unrated.
    tradeBookOf(config)->rateLines(config, account->nick, trade["tid"].stringValue(), {oid});
    return fnd::Value::dictionary({{"traderate_add_response",
                                    fnd::Value::dictionary({{"trade_rate", fnd::Value::dictionary({{"tid", trade["tid"]},
                                                                                                   {"oid", (*line)["oid"]}})}})}});
}

std::optional<fnd::Value> answerMallRateApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                            const SandboxAccount& account) {
    if (api != "com.zumaro.kgw.trade.rateForMall")
        return std::nullopt;
    static const char* const kShopScores[] = {"serviceQualityScore", "saleConsignmentScore", "logisticsServiceScore"};
    bool scored = false;
    // Each of the three scores must be present, but one real number is enough: "0", "0" and 4
    // pass, while three times "0" is well formed and is refused further down, after the trade has
    // been looked up.
    for (const char* name : kShopScores) {
        if (!isScore(data[name]))
            return ratingFailure("ERR_PARAM_INVALID::店铺评分不正确");
        scored = scored || !data[name].isString();
    }
    if (!data["orderId"].isString() || !data["arr"].isArray())
        return ratingFailure("ERR_PARAM_INVALID::参数不正确");
    const fnd::Value trade = tradeOf(config, account.nick, data["orderId"].stringValue());
    if (trade.isNull())
        return ratingFailure("ERR_TRADE_NOT_EXIST::订单不存在");
    if (!scored)
        return ratingFailure("ERRCODE_NEED_RATE_DSR::至少需要对店铺进行一项评分");
    // The line numbers are gathered as text, the form in which the items' keys are looked up and
    // rateLines compares them.
    std::set<std::string> lines;
    for (const fnd::Value& order : trade["orders"]["order"].arrayValue())
        lines.insert(order["oid"].stringValue());
    std::set<std::string> sent;
    // One bad item refuses the whole request, so the keys are collected first and nothing is
    // marked inside the loop. An empty "arr" passes, and a key sent twice counts once.
    for (const fnd::Value& item : data["arr"].arrayValue()) {
        const fnd::Value& annoy = item["rateAnnoy"];
        // Feedback may be absent, but when present it must be Base64 text that decodes to at least
        // one byte, so empty text is refused.
        const bool feedbackOk = !item.contains("feedback") ||
                                (item["feedback"].isString() && !dataFromBase64String(item["feedback"].stringValue()).empty());
        if (!item["key"].isInteger() || !lines.count(item["key"].stringValue()) || !isScore(item["orderMerchandiseScore"]) ||
            !annoy.isString() || (annoy.stringValue() != "0" && annoy.stringValue() != "1") || !feedbackOk)
            return ratingFailure("ERR_PARAM_INVALID::商品评分不正确");
        sent.insert(item["key"].stringValue());
    }
    // The trade counts as rated whatever lines were sent.
    tradeBookOf(config)->rateLines(config, account.nick, trade["tid"].stringValue(), sent, TradeBook::Rated::WholeTrade);
    return fnd::Value::dictionary({{"ret", fnd::Value::array({"SUCCESS::调用成功"})},
                                   {"data", fnd::Value::dictionary({{"result", "true"}})}});
}

}  // namespace zm::sandbox
