#pragma once
// The payment hand-off: payment order ids go to the payment service's app, opened by its URL scheme with
// a JSON request, when the server allows it, the shopper chose it and the app is installed; otherwise to
// the service's web cashier, pushed in the account tab. Every hand-off posts
// "ZMNOTIFICATION_TRADES_NEED_RELOAD" so that the order screens reload when next shown.
//
// The request carries the gateway session id: neither it nor a cashier address ever reaches a log, a
// tracking record or an error text. The partner text is the setting "payment.partner".
//
// The cashier screen comes from a factory the screens set (setCashierFactory); without one a plain
// controller stands in. Class operations only, no state of its own; main thread only.

#include "platform/runtime/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace zm {

class ZMTrade;

class ZMSorvanUtility {
public:
    static constexpr const char* kAppRequestPrefix = "sorvan://ostrinoclient/?";
    static constexpr const char* kFallbackAppRequestPrefix = "ostrino://ostrinoclient/?";
    static constexpr const char* kAppProbe = "sorvan://ostrinoclient/";
    static constexpr const char* kFallbackAppProbe = "ostrino://ostrinoclient/";
    static constexpr const char* kTradesNeedReloadNotification = "ZMNOTIFICATION_TRADES_NEED_RELOAD";
    static constexpr const char* kPartnerSetting = "payment.partner";
    static constexpr const char* kDefaultReturnScheme = "zumaro";
    static constexpr const char* kRequestType = "sorvan";
    static constexpr const char* kAppName = "zm";
    static constexpr std::int64_t kAppHandOffEvent = 13333;
    static constexpr const char* kAppHandOffText = "跳转到欧思锐快捷支付";
    static constexpr int kAccountTabTag = 4;
    static constexpr int kPayAction = 1;
    static constexpr int kConfirmAction = 2;

    // What the cashier screen is made for: an address, or a bought trade with an action.
    struct CashierRequest {
        std::string url;
        rt::Ref<ZMTrade> trade;
        int action = 0;
    };
    using CashierFactory = std::function<rt::Ref<ui::ViewController>(const CashierRequest&)>;
    static void setCashierFactory(CashierFactory factory);

    ZMSorvanUtility() = delete;

    // The system can open the app's first scheme, or else its second.
    static bool isOstrinoInstalled();
    // The server's switch, the app installed and the shopper's choice, in this order.
    static bool useOstrinoSorvan();
    static bool showOstrinoSetting();
    // The stored choice when the app is installed; otherwise no, and the has-checked flag is cleared.
    static bool getOstrinoStatus();

    // partner="..."&trade_no="id;id"&extern_token="<session id>"&app_name="zm"
    static std::string orderText(const std::vector<std::string>& orderIds);
    // The first URL scheme of the first URL type of the program's information list, else "zumaro".
    static std::string fromAppUrlScheme();
    // The percent-escaped JSON request the app receives.
    static std::string appRequest(const std::vector<std::string>& orderIds);
    // Opens the app with the request by its first scheme, else its second; no when neither opens.
    static bool sorvanForOrderIds(const std::vector<std::string>& orderIds);

    // The decision: the app (tracked for the paying screen) or the cashier screen in the account tab
    // (modals over it dismissed, topmost first; popped to its first screen; the cashier pushed). No when
    // the app should be used but cannot be opened, or when there is no account tab to show the cashier in.
    static bool gotoOstrinoForOrderId(const std::vector<std::string>& orderIds, const rt::Ref<ui::ViewController>& from,
                                      const rt::Ref<ui::ViewController>& cashier);
    // Without an address: nothing for no ids (yes), the trade pay page for one id, the batch page for more.
    static bool gotoOstrinoForOrderIds(const std::vector<std::string>& orderIds, const rt::Ref<ui::ViewController>& from,
                                       const std::optional<std::string>& url = std::nullopt);
    static bool gotoOstrinoForOrderId(const std::string& orderId, const rt::Ref<ui::ViewController>& from,
                                      const std::optional<std::string>& url = std::nullopt);
    // Pays (action 1) or confirms receipt (2) of a bought trade; a trade with freight insurance also hands
    // on its insurance payment id. No for a trade without a payment number (none, empty or "无").
    static bool gotoOstrinoForTrade(const rt::Ref<ZMTrade>& trade, const rt::Ref<ui::ViewController>& from, int action);

private:
    static rt::Ref<ui::ViewController> makeCashier(const CashierRequest& request);
    static bool showCashierInAccountTab(const rt::Ref<ui::ViewController>& cashier);
};

}  // namespace zm
