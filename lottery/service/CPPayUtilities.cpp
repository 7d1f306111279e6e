/*
 * Opens the payment of a created order outside the application. payTrade picks the target by the
 * order's pay type, and the three address builders write the address from the order, the session
 * and channel ids and the deployment settings. The web cashier is the last resort, used when
 * neither the pay page nor the payment app applies.
 */
#include "lottery/service/CPPayUtilities.h"

#include "lottery/service/LotteryError.h"
#include "lottery/service/OrderCreation.h"

#include "core/RYX.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace zm::lottery {

namespace {

std::string escaped(std::string_view value) { return fnd::percentEscapeQuery(value); }

// Works on its own copy, so the order's trade numbers stay as they were.
std::string replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::string setting(std::string_view path) { return fnd::Settings::shared().stringValue(path); }

}  // namespace

CPPayUtilities& CPPayUtilities::sharedInstance() {
    static CPPayUtilities* shared = new CPPayUtilities();  // lives until the process ends
    return *shared;
}

// The order and session keys are always written, even when empty; the three below appear only when
// they have a value.
std::string CPPayUtilities::payPageUrl(const OrderPayInfo& order, const std::string& sid, const std::string& ttid) {
    std::string url = setting("lottery.payPageHost") + kPayPagePath + "?outOrderId=" + escaped(order.outOrderId) +
                      "&outOrderType=" + escaped(order.outOrderType) + "&sid=" + escaped(sid) +
                      "&ttid=" + escaped(ttid);
    if (!order.isPresent.empty())
        url += "&isPresented=" + escaped(order.isPresent);
    if (!order.issueId.empty())
        url += "&issueId=" + escaped(order.issueId);
    if (!order.lotteryTypeId.empty())
        url += "&lotteryTypeId=" + escaped(order.lotteryTypeId);
    return url;
}

// The values are put in quotes but not escaped one by one: the whole JSON text is escaped once at
// the end. Trade numbers are joined by semicolons here, so "12,34" is sent as "12;34".
std::string CPPayUtilities::paymentAppUrl(const OrderPayInfo& order, const std::string& sid) {
    const auto quoted = [](const std::string& value) { return "\"" + value + "\""; };
    const std::string data = "partner=" + quoted(setting("lottery.paymentPartner")) +
                             "&trade_no=" + quoted(replaced(order.tradeNumbers, ',', ';')) +
                             "&extern_token=" + quoted(sid) + "&app_name=" + quoted("zm");
    const fnd::Value request = fnd::Value::dictionary(
        {{"dataString", data}, {"fromAppUrlScheme", "zumarocaipiao"}, {"requestType", "Sorvan"}});
    return kPaymentAppUrl + escaped(fnd::Json::write(request));
}

// One trade number goes to the single-payment page, several to the batch page. "12" is single;
// "12;34" and "12,34" both go to the batch page as the list "12,34", before escaping.
std::string CPPayUtilities::cashierUrl(const std::string& tradeNumbers, const std::string& sid,
                                       const std::string& ttid) {
    const std::string tail = "&s_id=" + escaped(sid) + "&ttid=" + escaped(ttid) + "&zumaroclient=iphonelottery";
    const std::string host = setting("lottery.cashierHost");
    // Without any trade number the batch page is asked with an empty list.
    const bool single = !tradeNumbers.empty() && tradeNumbers.find_first_of(",;") == std::string::npos;
    if (single)
        return host + kTradePayPath + "?ostrino_trade_no=" + escaped(tradeNumbers) + tail;
    return host + kBatchPayPath + "?trade_nos=" + escaped(replaced(tradeNumbers, ';', ',')) + tail;
}

// A missing order shows an alert and opens nothing.
bool CPPayUtilities::payTrade(const Ref<OrderPayInfo>& order) {
    if (!order) {
        showSelfClosingAlert(kInvalidOrderText, kInvalidOrderAlertSeconds);
        return false;
    }
    const std::string sid = RYX::wapSID();
    const std::string ttid = RYX::wapTTID();
    ui::Application& application = ui::Application::sharedApplication();

    if (order->payType == kPayTypeLotteryPage)
        return application.openURL(payPageUrl(*order, sid, ttid));
    // When the app cannot be opened, control falls through to the cashier below, as it does for
    // other pay types.
    if (order->payType == kPayTypeClient) {
        const std::string appUrl = paymentAppUrl(*order, sid);
        if (application.canOpenURL(appUrl)) {
            application.openURL(appUrl);
            // No web page was opened, which is all the result tells; it does not mean that the
            // payment failed.
            return false;
        }
    }
    return application.openURL(cashierUrl(order->tradeNumbers, sid, ttid));
}

}  // namespace zm::lottery
