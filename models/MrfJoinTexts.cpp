/*
 * Turns the answer to a group-buy join into the alert a screen shows. The result code picks the
 * path: a placed but unpaid order gets a text built from its deadline and a payment address from
 * its url, other known codes get a fixed text from a table, and the rest get no alert.
 */
#include "models/MrfJoinTexts.h"

#include "core/DateFormatting.h"
#include "core/RYX.h"
#include "models/ZMMrfJoinResult.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Url.h"

#include <charconv>
#include <cstdint>
#include <map>

namespace zm {
namespace {

const std::map<std::string, std::string, std::less<>>& mrfJoinMessages() {
    // Built once on first use; callers receive a reference that stays valid afterwards.
    static const std::map<std::string, std::string, std::less<>> messages = {
        {"IS_XIAOER", "小二？你可不能买，发扬小二精神吧，把有限的商品让给无限的用户吧"},
        {"ORDER_PAID", "抱歉，您已经购买过这个宝贝了。"},
        {"NO_STOCK_WITH_HOLD", "还有人未付款，30分钟内将陆续取消不付款订单，也许你还有机会团"},
        {"NO_STOCK_WITHOUT_HOLD", "抱歉，这个宝贝的团购结束了，下回请早哦"},
        {"ONEDAY_LIMIT", "抱歉，您今天在米拉斐购买的宝贝超过限制了"},
        {"WITHOUT_OSTRINO", "您还没有绑定欧思锐账号，暂时不能购买哦"},
        {"USER_CREDIT", "您未达到商家规定的买家信用，暂时不能购买哦"},
        {"BUSY", "系统繁忙，请稍候再试"},
    };
    return messages;
}

// "HH:mm" local of a time in milliseconds since 1970; empty when the text is not a number.
std::string mrfDeadlineText(const std::string& milliseconds) {
    std::int64_t value = 0;
    const char* end = milliseconds.data() + milliseconds.size();
    const auto parsed = std::from_chars(milliseconds.data(), end, value);
    // The whole text must be a number in range: an empty text, "12ab" or a value too large for 64
    // bits gives an empty result.
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return {};
    // Whole division drops the fraction of a second: 1500 becomes 1.
    return dateStringWithFormat(fnd::Date(static_cast<double>(value / 1000)), "HH:mm");
}

std::optional<std::string> mrfTradeNoOf(const std::string& url) {
    auto parsed = fnd::Url::urlWithString(url);
    if (!parsed)
        return std::nullopt;
    for (const fnd::QueryItem& item : parsed->queryItems().value_or(std::vector<fnd::QueryItem>{})) {
        // An empty "trade_no" is passed over and the search goes on, so the first one with a value
        // wins.
        if (item.name == "trade_no" && !item.value.empty())
            return item.value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MrfJoinAlert> mrfJoinAlertForResult(const ZMMrfJoinResult& result) {
    const std::string& code = result.result_code();
    // Handled before the table, because this code alone needs a computed text, a tag and a payment
    // address.
    if (code == "ORDER_MADE") {
        MrfJoinAlert alert;
        alert.message = fnd::stringWithFormat("您已下单，但未付款，请在%@前付款，否则订单将被关闭。", mrfDeadlineText(result.message()));
        alert.tag = kMrfOrderMadeAlertTag;
        if (auto tradeNo = mrfTradeNoOf(result.url()))
            alert.payURL = RYX::tradePayURL(*tradeNo);
        return alert;
    }
    auto found = mrfJoinMessages().find(code);
    // "SUCCESS_APPLY" has no table entry, so it ends here just like an unknown code.
    if (found == mrfJoinMessages().end())
        return std::nullopt;
    MrfJoinAlert alert;
    alert.message = found->second;
    return alert;
}

std::optional<std::string> mrfJoinTradeNo(const ZMMrfJoinResult& result) { return mrfTradeNoOf(result.url()); }

MrfJoinAlert mrfJoinFailedAlert() {
    MrfJoinAlert alert;
    alert.title = "对不起";
    alert.message = "参团失败";
    return alert;
}

}  // namespace zm
