/*
 * Finds the address of a cashier page and runs its loads. viewDidLoad() takes a ready address as
 * it is, or goes through doAction(), whose requests lead back to loadAddress() once an address or
 * payment number is there. From then on the web view's callbacks steer: a load is let through and
 * counted, its start arms the timer, and its end or the time-out disarms it. Whether the shopper
 * hears of a failure depends on m_appearing and m_timedOut. Blocks of requests, timer and button
 * hold the page weakly, so none of them keeps it alive.
 */
#include "shopping/checkout/payment/TradeOstrinoWapController.h"

#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "core/ZMModel.h"
#include "models/ZMTrade.h"
#include "shell/common/ActivityHUD.h"

#include "platform/foundation/Bundle.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace zm {

namespace {

constexpr std::size_t kMaxScriptBytes = 64 * 1024;

// Host followed by path: what tells one cashier page from another.
std::string hostAndPath(const std::string& address) {
    // The query does not count: h/a?x=1 and h/a?x=2 both give h/a and pass for the same page. An
    // address that cannot be parsed is compared whole.
    const auto url = fnd::Url::urlWithString(address);
    return url ? url->host().value_or("") + url->path() : address;
}

}  // namespace

ui::Ref<TradeOstrinoWapController> TradeOstrinoWapController::initWithWapURL(std::string url) {
    auto page = ui::makeRef<TradeOstrinoWapController>();
    // The action stays kNoAction, so viewDidLoad() has only the address to go by.
    page->m_url = std::move(url);
    return page;
}

ui::Ref<TradeOstrinoWapController> TradeOstrinoWapController::initWithTrade(const std::shared_ptr<ZMTrade>& trade,
                                                                           int action) {
    auto page = ui::makeRef<TradeOstrinoWapController>();
    page->m_action = action;
    // Without a trade the id stays 0 and the payment number empty, while the action is kept. A
    // trade without an id also gives 0.
    if (trade) {
        page->m_tradeId = trade->tid().value_or(0);
        page->m_ostrinoNo = trade->ostrino_no();
    }
    return page;
}

ui::Ref<TradeOstrinoWapController> TradeOstrinoWapController::initWithTradeId(std::int64_t tradeId, int action) {
    // An empty model carries just the id. With no payment number in it, paying has to ask for the
    // number first.
    auto trade = ZMModel::modelWithJSON<ZMTrade>(fnd::Value::dictionary());
    trade->setTid(tradeId);
    return initWithTrade(trade, action);
}

void TradeOstrinoWapController::describeClass(rt::ClassDescription<TradeOstrinoWapController>& d) {
    d.method("initWithWapURL:", &TradeOstrinoWapController::initWithWapURLValue);
}

void TradeOstrinoWapController::installAsCashier() {
    ZMSorvanUtility::setCashierFactory([](const ZMSorvanUtility::CashierRequest& request) -> rt::Ref<ui::ViewController> {
        // A trade takes precedence over an address, and the action counts only together with a
        // trade.
        if (request.trade)
            return initWithTrade(request.trade, request.action);
        return initWithWapURL(request.url);
    });
}

TradeOstrinoWapController::~TradeOstrinoWapController() {
    // Nothing may call back into a page that is gone, neither the timer nor a web view that
    // someone else still holds.
    stopTimer();
    if (m_webView)
        m_webView->setDelegate({});
}

bool TradeOstrinoWapController::isLoadTimerRunning() const { return m_timer && m_timer->isValid(); }

void TradeOstrinoWapController::loadView() {
    auto root = ui::View::create({0, 0, 320, 416});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The web view has to exist before viewDidLoad() runs, because loadAddress() does nothing
    // without one.
    m_webView = ui::WebView::create(root->bounds());
    m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_webView->setScalesPageToFit(true);
    m_webView->setDelegate(selfAs<ui::WebViewDelegate>(this));
    root->addSubview(m_webView);
    setView(root);
}

void TradeOstrinoWapController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setupRefreshButton();
    // A known address wins over an action. This also covers a view built again after
    // viewDidUnload(): the address worked out earlier is loaded without new requests.
    if (m_url)
        loadAddress();
    else if (m_action != kNoAction)
        doAction();
}

void TradeOstrinoWapController::setupRefreshButton() {
    m_refreshButton = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Refresh);
    // The page owns the button and the button owns this action, so a strong reference would keep
    // both alive.
    m_refreshButton->setAction([weak = ui::Weak<ui::ViewController>(self())](ui::BarButtonItem&) {
        if (auto me = std::static_pointer_cast<TradeOstrinoWapController>(weak.lock()))
            me->refreshWebview();
    });
}

void TradeOstrinoWapController::loadAddress() {
    // An answer that arrives after the view was unloaded ends here without a load, but its address
    // stays in m_url.
    if (m_url && m_webView)
        m_webView->loadRequest(net::HttpRequest(*m_url));
}

// --- working out the address ---

void TradeOstrinoWapController::doAction() {
    if (m_action == kPayAction)
        doPayOrder();
    else if (m_action == kConfirmAction)
        doConfirmGoods();
}

// Without a number this runs twice: the first pass asks for it, and the answer comes back through
// doAction() with m_ostrinoNo filled.
void TradeOstrinoWapController::doPayOrder() {
    if (!m_ostrinoNo.empty()) {
        m_url = RYX::tradePayURL(m_ostrinoNo);
        loadAddress();
        return;
    }
    getTradeOstrinoNo();
}

void TradeOstrinoWapController::doConfirmGoods() {
    // The second way, taken once the gateway gave no address. With the number missing, the path
    // is: gateway fails, the flag goes up, the number is asked for, its answer calls doAction(),
    // and this branch builds the address from the number.
    if (m_confirmAddressFailed) {
        if (!m_ostrinoNo.empty()) {
            m_url = RYX::confirmGoodsURL(m_ostrinoNo);
            loadAddress();
        } else {
            getTradeOstrinoNo();
        }
        return;
    }
    auto request = KGWRequest::requestWithMethod(kConfirmGoodsApi);
    request->addParamForKey(std::to_string(m_tradeId), "payOrderId");
    ui::Weak<ui::ViewController> weak = self();
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto me = std::static_pointer_cast<TradeOstrinoWapController>(weak.lock()))
            me->confirmGoodsRequestSuccess(static_cast<KGWRequest&>(answered));
    });
    request->setFailBlock([weak](RYXRequest&) {
        if (auto me = std::static_pointer_cast<TradeOstrinoWapController>(weak.lock()))
            me->confirmGoodsRequestFailed();
    });
    // Kept before sending, so that an answer coming back at once is not followed by an assignment
    // that undoes its reset().
    m_request = request;
    request->sendRequest();
}

void TradeOstrinoWapController::confirmGoodsRequestSuccess(KGWRequest& request) {
    m_request.reset();
    const std::string address = request.responseJSON()["result"].stringValue();
    if (address.empty()) {
        // An answer without an address is as good as none: the cashier's own page follows.
        confirmGoodsRequestFailed();
        return;
    }
    // Without a signature the address is used unchanged.
    m_url = address + RYX::ostrinoClientSignature().value_or("");
    loadAddress();
}

void TradeOstrinoWapController::confirmGoodsRequestFailed() {
    m_request.reset();
    // Nothing lowers this flag again, so the page does not ask the gateway a second time.
    m_confirmAddressFailed = true;
    doConfirmGoods();
}

void TradeOstrinoWapController::getTradeOstrinoNo() {
    // The number is asked for once per page: an answer without one ends the attempt.
    if (m_askedForNumber)
        return;
    // The flag goes up before the request is sent and stays up, so a failed request is not
    // repeated either.
    m_askedForNumber = true;
    auto request = RYXRequest::requestWithMethod(kTradeApi);
    request->addParamForKey(std::to_string(m_tradeId), "tid");
    request->addParamForKey("ostrino_no", "fields");
    ui::Weak<ui::ViewController> weak = self();
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto me = std::static_pointer_cast<TradeOstrinoWapController>(weak.lock()))
            me->tradeDetailRequestFinished(answered);
    });
    request->setFailBlock([weak](RYXRequest&) {
        if (auto me = std::static_pointer_cast<TradeOstrinoWapController>(weak.lock()))
            me->m_request.reset();
    });
    m_request = request;
    request->sendRequest();
}

void TradeOstrinoWapController::tradeDetailRequestFinished(RYXRequest& request) {
    m_request.reset();
    auto trade = ZMModel::modelWithJSON<ZMTrade>(request.responseJSON()["trade"]);
    if (!trade || trade->ostrino_no().empty())
        return;
    m_ostrinoNo = trade->ostrino_no();
    // Goes back through doAction(), not straight to paying, because confirming receipt may have
    // asked for the number too.
    doAction();
}

// --- loads ---

bool TradeOstrinoWapController::isLotteryShopHost(const std::string& host) {
    for (const char* setting : kLotteryHostSettings) {
        const std::string lotteryHost = fnd::Settings::shared().stringValue(setting);
        // The callers' host is "" when an address has none, so an unset setting must not count as
        // a match. Otherwise a host-less address would be refused.
        if (!lotteryHost.empty() && lotteryHost == host)
            return true;
    }
    return false;
}

std::optional<bool> TradeOstrinoWapController::webViewShouldStartLoadWithRequestNavigationType(
    ui::WebView& webView, const net::HttpRequest& request, ui::WebViewNavigationType type) {
    const std::string requested = hostAndPath(request.url());
    const std::string current = hostAndPath(webView.committedUrl());
    // A load stays in this page if it is the first, if no link was tapped, or if the link leads to
    // the same host and path. With one load counted, a link from h/a to h/a?p=2 stays here, and
    // one to h/b gets a page of its own.
    if (m_loadCount <= 0 || type != ui::WebViewNavigationType::LinkClicked || requested == current) {
        const auto url = fnd::Url::urlWithString(request.url());
        // Links that open a new page are not checked here. They meet this test as the first load
        // of that page, whose count is still 0.
        if (url && isLotteryShopHost(url->host().value_or("")))
            return false;
        // Refused loads are not counted, and refreshWebview() relies on this number.
        ++m_loadCount;
        return true;
    }
    // A link to another page opens as a cashier page of its own.
    if (auto* navigation = navigationController())
        navigation->pushViewController(initWithWapURL(request.url()), true);
    return false;
}

void TradeOstrinoWapController::webViewDidStartLoad(ui::WebView&) {
    // The indicator is made in viewWillAppear(), so a load started from viewDidLoad() may find
    // none yet. After a failure it has lost its superview and is put back here.
    if (m_loadingView && !m_loadingView->superview())
        view()->addSubview(m_loadingView);
    navigationItem()->setRightBarButtonItem(nullptr, true);
    // A page can start several loads in a row. Each start replaces the timer, so the 30 seconds
    // count from the latest one.
    stopTimer();
    m_timedOut = false;
    m_timer = fnd::MainLoop::main().scheduleTimer(
        kLoadTimeout, false,
        [weak = ui::Weak<ui::ViewController>(self())](fnd::Timer&) {
            if (auto me = std::static_pointer_cast<TradeOstrinoWapController>(weak.lock()))
                me->webViewLoadTimeout();
        },
        this, "webViewLoadTimeout");
}

void TradeOstrinoWapController::webViewDidFinishLoad(ui::WebView& webView) {
    if (m_loadingView)
        m_loadingView->animateToHide();
    // Our own script: it only reads the page, under the web view's limits.
    if (const auto path = fnd::Bundle::main().pathForResource(kScriptName, "js")) {
        // A script that is missing or cannot be read is passed over, and the title is still taken
        // from the page.
        if (const auto script = fnd::readFile(*path, kMaxScriptBytes); script.ok())
            (void)webView.evaluateJavaScript(std::string(script->begin(), script->end()));
    }
    setTitle(webView.pageTitle());
    if (auto right = navigationItem()->rightBarButtonItem())
        right->setEnabled(webView.canGoBack());
    stopTimer();
}

void TradeOstrinoWapController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) {
    hideLoadingView();
    stopTimer();
    // Nothing is shown to a shopper who has left the page, nor after a time-out, which shows its
    // own message.
    if (!m_appearing || m_timedOut)
        return;
    offerRefresh();
    ui::AlertView::create({}, kFailedMessage, {}, std::string("确定"))->show();
}

void TradeOstrinoWapController::webViewLoadTimeout() {
    m_timer.reset();
    // Raised before stopLoading(), since stopping may itself be reported as a failure and would
    // then bring up a second alert.
    m_timedOut = true;
    hideLoadingView();
    if (m_webView)
        m_webView->stopLoading();
    if (!m_appearing)
        return;
    offerRefresh();
    ui::AlertView::create(kTimedOutTitle, {}, {}, std::string("确定"))->show();
}

void TradeOstrinoWapController::offerRefresh() {
    if (m_refreshButton) {
        // The same button is used again, and webViewDidFinishLoad() may have disabled the
        // right-hand item.
        m_refreshButton->setEnabled(true);
        navigationItem()->setRightBarButtonItem(m_refreshButton, true);
    }
}

void TradeOstrinoWapController::refreshWebview() {
    // With a single load let through, the page starts over from its own address. The count goes
    // back to 0 so that this load passes as a first one and brings it to 1 again. In other cases
    // the web view reloads what it has.
    if (m_loadCount == 1) {
        m_loadCount = 0;
        loadAddress();
    } else if (m_webView) {
        m_webView->reload();
    }
}

void TradeOstrinoWapController::stopTimer() {
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void TradeOstrinoWapController::hideLoadingView() {
    // Taken off the screen but kept in m_loadingView, so the next load can show it again.
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
}

void TradeOstrinoWapController::goBack() {
    if (m_webView)
        m_webView->goBack();
}

void TradeOstrinoWapController::cancelOstrinoWap() {
    // Posted even when there is no navigation controller to dismiss the page.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kTradesNeedReloadNotification);
    if (auto* navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
}

// --- appearing ---

void TradeOstrinoWapController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Made once and kept across appearances. viewDidUnload() drops it, so the next appearance
    // makes a new one for the new view.
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create(view()->bounds());
        view()->addSubview(m_loadingView);
    }
    // Each appearance starts without the cookies of earlier payments.
    net::CookieStore::shared()->removeAllCookies();
}

void TradeOstrinoWapController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Up from here until the page starts to leave. Only in between do failures and time-outs bring
    // up an alert and the refresh button.
    m_appearing = true;
}

void TradeOstrinoWapController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    m_appearing = false;
    // A load still running when the shopper leaves never times out.
    stopTimer();
}

void TradeOstrinoWapController::viewDidUnload() {
    hideLoadingView();
    m_loadingView.reset();
    if (m_webView) {
        // The delegate goes first, so stopping the load cannot report a failure to a page whose
        // view is being taken down.
        m_webView->setDelegate({});
        m_webView->stopLoading();
    }
    m_webView.reset();
    ui::ViewController::viewDidUnload();
}

bool TradeOstrinoWapController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

}  // namespace zm
