/*
 * Shows the lottery orders as a web page and turns command links inside that page into native
 * steps: opening an order, paying one or logging in. A page load starts from getRequst, which
 * repeats the last recorded orders request or builds a new address from the session, the time and
 * the app version. The web view asks the screen before each load; that callback records orders
 * requests and intercepts commands. Refreshing relies on two shared marks, m_isValidRequest and
 * m_lastValidRequest, which have to be cleared together when the login changes. Login results come
 * back through loginSuccess and loginCancel.
 */
#include "lottery/screens/orders/HtmlOrdersController.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/hall/WebViewController.h"
#include "lottery/screens/orders/HtmlOrdersDetailController.h"
#include "lottery/screens/orders/OrderScreenSupport.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/screens/support/LotteryUtilities.h"
#include "lottery/service/CPPayUtilities.h"

#include "core/RYX.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ScreenHelpers.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <cmath>

namespace zm::lottery {
namespace {

// A load that was given up is not a failure to the user, so it must not bring up the error page.
constexpr int kCancelled = -999;
// Only this code and the next add the no network alert to the error page.
constexpr int kNoConnection = -1009;
constexpr int kCannotConnect = -1004;
constexpr double kAlertSeconds = 5;
// The commands are written in lower case because they are compared with a lowered copy of the
// link; the argument follows the colon.
constexpr const char* kDetailCommand = "orderopendetail:";
constexpr const char* kPayCommand = "orderpay:";
constexpr const char* kLoginCommand = "usernologin:";

// The length in bytes stays the same, so a position found in the lowered text also fits the
// original. The unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 can be as plain char.
std::string lowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "&client_version=<version>" before the first "&mode=", or at the end when there is none.
std::string withClientVersion(std::string address) {
    // For version 1.2, "id=7&mode=x" becomes "id=7&client_version=1.2&mode=x", and "id=7" becomes
    // "id=7&client_version=1.2".
    const std::string version = "&client_version=" + fnd::percentEscapeQuery(RYX::getAppVersion());
    const std::size_t mode = address.find("&mode=");
    address.insert(mode == std::string::npos ? address.size() : mode, version);
    return address;
}

net::HttpRequest pageRequest(const std::string& address) {
    net::HttpRequest request(address);
    request.setTimeout(HtmlOrdersController::kTimeout);
    request.setHandlesCookies(false);
    return request;
}

}  // namespace

rt::Ref<HtmlOrdersController> HtmlOrdersController::create() { return ui::makeRef<HtmlOrdersController>(); }

rt::Ref<HtmlOrdersController> HtmlOrdersController::createWithBottomBar() {
    // The flag has to be set before the view loads, because viewDidLoad reads it for the height of
    // the web view and for adding the bar.
    auto screen = create();
    screen->setHidesBottomBarWhenPushed(true);
    screen->m_isNeedShowBottomBar = true;
    return screen;
}

void HtmlOrdersController::describeClass(rt::ClassDescription<HtmlOrdersController>& d) {
    // Both methods are registered under their names, so a renamed method needs its string kept in
    // step with whoever calls it by name.
    d.method("loginSuccess", &HtmlOrdersController::loginSuccess);
    d.method("loginCancel", &HtmlOrdersController::loginCancel);
}

HtmlOrdersController::~HtmlOrdersController() {
    // The callbacks hold the screen only weakly, so a request still under way has to be ended
    // here.
    if (m_currencyOperation)
        m_currencyOperation->cancel();
}

// Target and address are ignored; an already built screen gets the same settings as from
// createWithBottomBar, and likewise needs them before its view loads.
void HtmlOrdersController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url&) {
    setHidesBottomBarWhenPushed(true);
    m_isNeedShowBottomBar = true;
}

void HtmlOrdersController::viewDidLoad() {
    loadNavBackground(*this);
    setNavTitle(*this, std::string(kTitle));
    navigationItem()->setRightBarButtonItem(navRightButtonWithTitleImage(
        std::nullopt, "lottery_shuaxin_mylotterybtn_normal", weakAction(selfRef(), &HtmlOrdersController::refreshHTMLOrders)));
    // This must follow the setting of the button, since it looks the button up in the navigation
    // item. Refreshing stays off until a load has ended.
    setRefreshEnabled(false);
    const auto& root = view();
    gfx::Rect frame = root->bounds();
    // The height loses the navigation bar and, if shown, the bottom bar, less 10 points: the web
    // view reaches 10 points further down than the bars alone would leave it.
    frame.size.height -= kNavigationBarHeight + (m_isNeedShowBottomBar ? kBottomBarHeight : 0) - 10;
    m_webView = ui::WebView::create(frame);
    m_webView->setOpaque(true);
    m_webView->setUserInteractionEnabled(true);
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        m_webView->setBackgroundColor(gfx::Color::patternImage(pattern));
    m_webView->setDelegate(selfAs<ui::WebViewDelegate>(this));
    root->addSubview(m_webView);
    if (m_isNeedShowBottomBar)
        addBottomBar();
    // Without a login nothing is loaded yet; viewWillAppear asks for the login and loginSuccess
    // then starts the load.
    if (RYX::isLoggedIn())
        m_webView->loadRequest(getRequst());
}

void HtmlOrdersController::viewWillAppear(bool) { tryLoginAndRefreshOrders(); }

void HtmlOrdersController::viewDidAppear(bool) {
    // Both marks unset mean that no orders page has been asked for yet. If the load from
    // viewDidLoad was already recorded, a second one is avoided.
    if (!m_isValidRequest && !m_lastValidRequest)
        refreshHTMLOrders();
    (void)CPTrackPageEnter(kPageName);
}

void HtmlOrdersController::viewWillDisappear(bool) { hideLoadingView(); }

void HtmlOrdersController::viewDidDisappear(bool) { (void)CPTrackPageLeave(kPageName); }

void HtmlOrdersController::viewDidUnload() {
    // The delegate is detached first, so that a web view still held elsewhere no longer calls this
    // screen.
    if (m_webView)
        m_webView->setDelegate({});
    m_webView.reset();
    // Dropping the request makes the next viewDidLoad build an address with the current session
    // and time.
    m_lastValidRequest.reset();
    stopNetRequset();
}

std::string HtmlOrdersController::ordersPageBase() {
    // Without the setting only the path remains. The result is also the text by which the web view
    // callback recognises an orders page.
    return fnd::Settings::shared().string("lottery.ordersPageHost").value_or("") + kOrdersPath;
}

std::string HtmlOrdersController::ordersPageAddress(const std::string& sid, const std::string& ttid, long long seconds,
                                                    const std::string& version) {
    // Session, ttid and version are escaped, so that a "&" or "=" inside them cannot split the
    // query.
    return ordersPageBase() + "?sid=" + fnd::percentEscapeQuery(sid) + "&ttid=" + fnd::percentEscapeQuery(ttid) +
           "&env=pro&tt=" + std::to_string(seconds) + "&client_version=" + fnd::percentEscapeQuery(version) +
           "&mode=zumaro";
}

net::HttpRequest HtmlOrdersController::getRequst() {
    // The recorded request is repeated as it was, with its old time and session. Call
    // setRequestInvalid first wherever a new address is needed.
    if (m_lastValidRequest)
        return *m_lastValidRequest;
    const auto seconds = static_cast<long long>(std::floor(fnd::Date::now().timeIntervalSince1970()));
    return pageRequest(ordersPageAddress(RYX::wapSID(), RYX::wapTTID(), seconds, RYX::getAppVersion()));
}

bool HtmlOrdersController::refreshEnabled() {
    const auto item = navigationItem()->rightBarButtonItem();
    return item && item->isEnabled();
}

void HtmlOrdersController::setRefreshEnabled(bool enabled) {
    // The item and the control inside it are switched together, as the control is the part that
    // takes the touch. Without a button nothing happens.
    if (const auto item = navigationItem()->rightBarButtonItem()) {
        item->setEnabled(enabled);
        if (auto button = std::dynamic_pointer_cast<ui::Control>(item->customView()))
            button->setEnabled(enabled);
    }
}

void HtmlOrdersController::refreshHTMLOrders() {
    setRefreshEnabled(false);
    if (!RYX::isLoggedIn()) {
        tryLoginAndRefreshOrders();
        return;
    }
    if (!m_webView)
        return;
    // Reloading repeats whatever the web view shows, so it is used only if the last request was
    // for an orders page. After the error page, for instance, the orders request is loaded anew.
    if (!m_isValidRequest)
        m_webView->loadRequest(getRequst());
    else
        m_webView->reload();
}

void HtmlOrdersController::reloadHTMLOrders() {
    setRequestInvalid();
    setRefreshEnabled(false);
    if (RYX::isLoggedIn()) {
        if (m_webView)
            m_webView->loadRequest(getRequst());
        return;
    }
    // When logged out, the login appears only if the selected tab's navigation stack has an orders
    // screen at its bottom. With no tab bar, or another tab selected, the user is not interrupted.
    auto* tabs = tabBarController();
    auto selected = tabs ? tabs->selectedViewController() : nullptr;
    auto* navigation = selected ? dynamic_cast<ui::NavigationController*>(selected.get()) : nullptr;
    if (navigation && !navigation->viewControllers().empty() &&
        dynamic_cast<HtmlOrdersController*>(navigation->viewControllers().front().get()))
        showLogin(self());
}

void HtmlOrdersController::tryLoginAndRefreshOrders() {
    // Both viewWillAppear and a refresh come through here. m_loginAsked keeps one appearance from
    // asking twice, and m_loginDeclined keeps a cancelled login from coming up again at each
    // return to the screen.
    if (RYX::isLoggedIn() || m_loginAsked || m_loginDeclined)
        return;
    m_loginAsked = true;
    showLogin(self());
}

void HtmlOrdersController::loginSuccess() {
    m_loginAsked = m_loginDeclined = false;
    // The recorded address may carry the session from before the login, so it is dropped before
    // refreshing; otherwise getRequst would return it again.
    setRequestInvalid();
    refreshHTMLOrders();
}

void HtmlOrdersController::loginCancel() {
    m_loginAsked = false;
    m_loginDeclined = true;
}

void HtmlOrdersController::setRequestInvalid() {
    m_isValidRequest = false;
    m_lastValidRequest.reset();
}

void HtmlOrdersController::loadOrdersFailure() {
    const std::string page = fnd::Paths::join(fnd::Paths::bundleFolder(), std::string(kErrorPage) + ".html");
    // If the error page is not in the bundle, the web view keeps what it shows. Refreshing is
    // enabled either way, so that the user can try again.
    if (m_webView && fnd::fileExists(page))
        m_webView->loadRequest(net::HttpRequest("file://" + page));
    setRefreshEnabled(true);
}

void HtmlOrdersController::goLotteryHall() { goLotteryHallFromOrders(*this); }

void HtmlOrdersController::addBottomBar() {
    m_bottomBar = orderInvitationBar(view()->bounds(), kNavigationBarHeight,
                                     weakAction(selfRef(), &HtmlOrdersController::goLotteryHall));
    view()->addSubview(m_bottomBar);
}

void HtmlOrdersController::getLotteryQueryOrderpayidWithJson(const std::string& json) {
    const auto parsed = fnd::Json::parse(json);
    // Text that is not a JSON object counts as an empty one. The request is still sent, and the
    // service's answer decides what the user sees.
    const fnd::Value fields = parsed.ok() && parsed->isDictionary() ? *parsed : fnd::Value::dictionary();
    OrderInfo order;
    order.orderId = fields["order_id"].stringValue();
    order.dbType = static_cast<int>(getIntValForKey(fields, "db_type"));
    order.playType = static_cast<int>(getIntValForKey(fields, "play_type"));
    order.issueId = fields["issue_id"].stringValue();
    order.lotteryType = static_cast<int>(getIntValForKey(fields, "lottery_type"));
    order.payId = fields["pay_id"].stringValue();
    showLoadingViewWithText(*this, kOrderLoadingText);
    // The callbacks take a weak reference, so that a pending request does not keep a closed screen
    // alive.
    auto w = rt::Weak<HtmlOrdersController>(selfRef());
    m_currencyOperation = HttpEngine::httpEnging()->GetLotteryQueryOrderpayid(
        orderpayidReqFromOrder(order),
        [w](Ref<OrderPayInfo> payInfo) {
            auto s = w.lock();
            if (!s)
                return;
            // The loading view goes before the payment starts. If the screen is gone by now, the
            // return above means no payment is started.
            hideLoadingView();
            s->m_currencyOperation.reset();
            (void)CPPayUtilities::sharedInstance().payTrade(payInfo);
        },
        [w](const LotteryError& error) {
            // Only the operation needs the screen; the loading view is hidden and the alert shown
            // even after it has closed.
            if (auto s = w.lock())
                s->m_currencyOperation.reset();
            hideLoadingView();
            error.showAlertWithDefMsg(std::string(kOrderPayFailed));
        });
}

// The limit of 1 MiB applies to the shared cache, not just to this screen's pages.
void HtmlOrdersController::setCPURLCache() { ui::URLCache::shared()->setMaxMemoryBytes(1024 * 1024); }

void HtmlOrdersController::stopNetRequset() {
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    m_currencyOperation.reset();
    hideLoadingView();
}

void HtmlOrdersController::webViewDidStartLoad(ui::WebView&) { showLoadingViewWithText(*this, kOrderLoadingText); }

void HtmlOrdersController::webViewDidFinishLoad(ui::WebView&) {
    hideLoadingView();
    setRefreshEnabled(true);
}

void HtmlOrdersController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) {
    hideLoadingView();
    if (error.code != kCancelled) {
        loadOrdersFailure();
        if (error.code == kNoConnection || error.code == kCannotConnect)
            (void)showAlertDismissAfterTime(kNoNetworkMessage, kAlertSeconds);
    }
    setRefreshEnabled(true);
}

std::optional<bool> HtmlOrdersController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView,
                                                                                         const net::HttpRequest& request,
                                                                                         ui::WebViewNavigationType) {
    const std::string& address = request.url();
    // The mark is cleared for each request and set again only for an orders address, so it
    // describes the latest request, while m_lastValidRequest keeps the latest orders one.
    m_isValidRequest = false;
    if (!address.empty() && lowerText(address).find(lowerText(ordersPageBase())) != std::string::npos) {
        m_isValidRequest = true;
        m_lastValidRequest = request;
    }
    const std::size_t mark = lowerText(address).find(kCommandMark);
    if (mark == std::string::npos)
        return true;
    // Commands come only from a page of the orders host, the page shown: a load it started is not it.
    if (!webView.pageIsAsking() || !WebViewController::isOnOrdersHost(webView.committedUrl()))
        return false;
    // The position comes from the lowered address but the cut is made in the original, which keeps
    // the case of ids and addresses in the argument.
    std::string command = address.substr(mark + std::string_view(kCommandMark).size());
    // Plus signs turn into spaces before unescaping, so that an escaped plus survives: "a+b%2Bc"
    // becomes "a b+c". The other order would lose it.
    std::replace(command.begin(), command.end(), '+', ' ');
    const auto decoded = fnd::percentUnescape(command);
    // A command that cannot be unescaped, or that matches no prefix, is dropped; its link is still
    // not loaded.
    if (decoded) {
        const std::string lowered = lowerText(*decoded);
        if (lowered.starts_with(kDetailCommand)) {
            (void)CPItemSelected("List-LotteryOrderDetail");
            openDetail(decoded->substr(std::string_view(kDetailCommand).size()));
        } else if (lowered.starts_with(kPayCommand)) {
            getLotteryQueryOrderpayidWithJson(decoded->substr(std::string_view(kPayCommand).size()));
        } else if (lowered.starts_with(kLoginCommand)) {
            showLogin(self());
        }
    }
    // No load follows a command, so no finish callback would enable refreshing again.
    setRefreshEnabled(true);
    return false;
}

void HtmlOrdersController::openDetail(const std::string& address) {
    auto* navigation = navigationController();
    // The address comes out of the page's link, so one outside the orders host is ignored, as is a
    // command that arrives while the screen is on no navigation stack.
    if (!navigation || !WebViewController::isOnOrdersHost(address))
        return;
    auto detail = HtmlOrdersDetailController::createWithRequestURL(pageRequest(withClientVersion(address)), true,
                                                                   kOrderDetailTitle);
    detail->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}

}  // namespace zm::lottery
