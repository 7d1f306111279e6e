/*
 * Decides where a payment goes and takes it there. gotoOstrinoForTrade turns a trade into payment
 * ids, gotoOstrinoForOrderIds turns ids into a cashier address, and both end in the
 * gotoOstrinoForOrderId that takes a ready cashier, where the choice between app and web cashier
 * is made. The cashier is built before that choice, so the factory also runs when the app is used.
 * The app path builds order text, then escaped JSON, then a URL; the cashier path rebuilds the
 * account tab's stack.
 */
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/RYX.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMUserTrack.h"
#include "models/ZMTrade.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace zm {
namespace {

// A function-local static is built on first use, so a factory can be set at any point of the
// program's start. The reference lets setCashierFactory replace it in place.
ZMSorvanUtility::CashierFactory& cashierFactory() {
    static ZMSorvanUtility::CashierFactory factory;
    return factory;
}

bool canOpen(const char* url) { return ui::Application::sharedApplication().canOpenURL(url); }

// The quoted field of the order text: name="value".
std::string field(const char* name, const std::string& value) { return std::string(name) + "=\"" + value + "\""; }

// Dismisses what is presented above the controller, the topmost first.
void dismissModalsAbove(const ui::ViewController& base) {
    // With A presenting B and B presenting C, the first round dismisses C and the next B. The
    // chain is read again each round, so the dismissals are not animated: a modal must be gone by
    // the next look.
    while (base.presentedViewController()) {
        rt::Ref<ui::ViewController> top = base.presentedViewController();
        while (top->presentedViewController())
            top = top->presentedViewController();
        top->dismissViewControllerAnimated(false);
    }
}

}  // namespace

// An empty function takes the factory away again, and makeCashier goes back to plain controllers.
void ZMSorvanUtility::setCashierFactory(CashierFactory factory) { cashierFactory() = std::move(factory); }

bool ZMSorvanUtility::isOstrinoInstalled() { return canOpen(kAppProbe) || canOpen(kFallbackAppProbe); }

bool ZMSorvanUtility::useOstrinoSorvan() {
    return ZMPrefsHelper::ostrinoSecurityEnabled() && isOstrinoInstalled() && ZMPrefsHelper::enableSorvan();
}

// The shopper's choice is left out of the condition, so the setting also shows while the choice is
// off.
bool ZMSorvanUtility::showOstrinoSetting() { return ZMPrefsHelper::ostrinoSecurityEnabled() && isOstrinoInstalled(); }

bool ZMSorvanUtility::getOstrinoStatus() {
    if (isOstrinoInstalled())
        return ZMPrefsHelper::enableSorvan();
    // Reading the status has this side effect. Only the flag is cleared: enableSorvan() keeps its
    // value and counts again once the app is back.
    ZMPrefsHelper::setHasCheckedSorvan(false);
    return false;
}

std::string ZMSorvanUtility::orderText(const std::vector<std::string>& orderIds) {
    return field("partner", fnd::Settings::shared().stringValue(kPartnerSetting)) + "&" +
           field("trade_no", fnd::componentsJoinedByString(orderIds, ";")) + "&" + field("extern_token", RYX::wapSID()) +
           "&" + field("app_name", kAppName);
}

std::string ZMSorvanUtility::fromAppUrlScheme() {
    const fnd::Value types = fnd::Bundle::main().objectForInfoDictionaryKey("CFBundleURLTypes");
    const fnd::Value scheme = types.at(0)["CFBundleURLSchemes"].at(0);
    // An empty type list, a scheme that is not a string and an empty scheme all end in the
    // default.
    return scheme.isString() && !scheme.stringValue().empty() ? scheme.stringValue() : kDefaultReturnScheme;
}

std::string ZMSorvanUtility::appRequest(const std::vector<std::string>& orderIds) {
    // The order text's quotes are escaped twice, by JSON with a backslash and then by percent. Its
    // "&" stays bare, so what follows the prefix must be read as one text and not split into
    // parameters.
    const fnd::Value request = fnd::Value::dictionary(
        {{"dataString", orderText(orderIds)}, {"fromAppUrlScheme", fromAppUrlScheme()}, {"requestType", kRequestType}});
    // Only what may not stand in a URL is escaped; the URL punctuation stays.
    return fnd::percentEscape(fnd::Json::write(request), "");
}

bool ZMSorvanUtility::sorvanForOrderIds(const std::vector<std::string>& orderIds) {
    const std::string request = appRequest(orderIds);
    // The first prefix the system can open settles the matter: the result of its openURL is
    // returned as it is, and the second prefix is not tried after it.
    for (const char* prefix : {kAppRequestPrefix, kFallbackAppRequestPrefix}) {
        const std::string url = prefix + request;
        if (ui::Application::sharedApplication().canOpenURL(url))
            return ui::Application::sharedApplication().openURL(url);
    }
    return false;
}

bool ZMSorvanUtility::gotoOstrinoForOrderId(const std::vector<std::string>& orderIds,
                                            const rt::Ref<ui::ViewController>& from,
                                            const rt::Ref<ui::ViewController>& cashier) {
    bool handedOff = false;
    if (useOstrinoSorvan()) {
        // Tracking needs a screen to name, so a null one skips it. It comes before the opening and
        // is therefore recorded even when the app then fails to open.
        if (from)
            (void)ZMUserTrack::trackPageEventIdArg1(ZMTrackPage(from), kAppHandOffEvent, kAppHandOffText);
        handedOff = sorvanForOrderIds(orderIds);
    } else {
        handedOff = showCashierInAccountTab(cashier);
    }
    // Posted after either path and also when the hand-off failed; the result is returned
    // separately.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kTradesNeedReloadNotification);
    return handedOff;
}

bool ZMSorvanUtility::gotoOstrinoForOrderIds(const std::vector<std::string>& orderIds,
                                             const rt::Ref<ui::ViewController>& from,
                                             const std::optional<std::string>& url) {
    std::string address;
    // A given address wins even when there are no ids. It matters to the web cashier only, as the
    // app is handed the ids.
    if (url) {
        address = *url;
    } else if (orderIds.empty()) {
        // Returns before the decision, so no cashier is made and no reload is posted.
        return true;
    } else {
        address = orderIds.size() == 1 ? RYX::tradePayURL(orderIds[0]) : RYX::batchPayURL(orderIds);
    }
    return gotoOstrinoForOrderId(orderIds, from, makeCashier({address, nullptr, 0}));
}

bool ZMSorvanUtility::gotoOstrinoForOrderId(const std::string& orderId, const rt::Ref<ui::ViewController>& from,
                                            const std::optional<std::string>& url) {
    return gotoOstrinoForOrderIds({orderId}, from, url);
}

bool ZMSorvanUtility::gotoOstrinoForTrade(const rt::Ref<ZMTrade>& trade, const rt::Ref<ui::ViewController>& from,
                                          int action) {
    // "无" is the word for "none" standing in the number's place. Leaving here posts no reload.
    if (!trade || trade->ostrino_no().empty() || trade->ostrino_no() == "无")
        return false;
    std::vector<std::string> ids{trade->ostrino_no()};
    // Both the flag and an id are needed. The second id makes a payment of "P2012" and "Y2012" a
    // batch, while "P2012" alone gets the single trade page.
    if (trade->has_yfx() && !trade->yfx_id().empty())
        ids.push_back(trade->yfx_id());
    if (action == kPayAction)
        return gotoOstrinoForOrderIds(ids, from);
    // Reached by every action except kPayAction. The cashier gets the trade in place of an address
    // and finds its page from that.
    return gotoOstrinoForOrderId(ids, from, makeCashier({{}, trade, kConfirmAction}));
}

rt::Ref<ui::ViewController> ZMSorvanUtility::makeCashier(const CashierRequest& request) {
    // Calling an empty std::function throws, hence the test first. A factory that returns null
    // also ends in the plain controller below.
    if (const auto& factory = cashierFactory()) {
        if (auto made = factory(request))
            return made;
    }
    return ui::ViewController::create();
}

bool ZMSorvanUtility::showCashierInAccountTab(const rt::Ref<ui::ViewController>& cashier) {
    auto window = ui::Application::sharedApplication().keyWindow();
    auto tabs = window ? std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController()) : nullptr;
    // Left before anything is selected, dismissed or popped, so the tabs stay as they were.
    if (!tabs || !cashier)
        return false;
    const auto& controllers = tabs->viewControllers();
    for (std::size_t index = 0; index < controllers.size(); ++index) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controllers[index]);
        // The account tab is known by its tag and not by its position. It must be a navigation
        // controller, since the cashier is pushed on its stack.
        if (!navigation || navigation->tabBarItem()->tag() != kAccountTabTag)
            continue;
        tabs->setSelectedIndex(index);
        // A modal may hang on the tab controller, the navigation controller or one of its screens,
        // so all three levels are cleared. This has to come before the pop, after which the popped
        // screens are no longer in viewControllers().
        dismissModalsAbove(*tabs);
        dismissModalsAbove(*navigation);
        for (const auto& screen : navigation->viewControllers())
            dismissModalsAbove(*screen);
        (void)navigation->popToRootViewControllerAnimated(false);
        // A stack of root and order screen is now root and cashier, so going back from the cashier
        // leads to the tab's first screen.
        navigation->pushViewController(cashier, true);
        return true;
    }
    return false;
}

}  // namespace zm
