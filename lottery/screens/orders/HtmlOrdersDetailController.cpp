/*
 * Shows one order in a web page and puts a native bar with one button under it. When an order page
 * finishes loading, webViewDidFinishLoad runs the setEnv and start scripts in it; the page then
 * reports back by navigating to addresses that the should-start delegate method reads for marks.
 * Those reports bring in the bar and settle where its button leads: to goBetting, or to
 * goLotteryCooperateHall once the page has reported kind 1 or 2. Both paths ask the page for its
 * bet through the same script, and both first check that the committed page is an order page.
 */
#include "lottery/screens/orders/HtmlOrdersDetailController.h"

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/orders/OrderScreenSupport.h"
#include "lottery/screens/support/OrderTemplateUpdater.h"

#include "core/RYX.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace zm::lottery {
namespace {

// The length stays the same, so an offset found in the lowered text also fits the original. The
// unsigned char parameter matters because std::tolower is undefined for negative values.
std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Writing the text as JSON adds the quotes and escapes any inside it, so a value such as a"b stays
// one argument of the script call.
std::string jsString(const std::string& text) { return fnd::Json::write(fnd::Value(text)); }

}  // namespace

rt::Ref<HtmlOrdersDetailController> HtmlOrdersDetailController::createWithRequestURL(net::HttpRequest request,
                                                                                     bool showToolbar, std::string title) {
    auto page = ui::makeRef<HtmlOrdersDetailController>();
    page->initWithRequestURL(std::move(request), showToolbar, std::move(title));
    return page;
}

std::string HtmlOrdersDetailController::setEnvScript(const std::string& ttid) {
    return "setEnv(" + jsString("pro") + "," + jsString(ttid) + ")";
}

// Numbers are turned into text first, so the page receives strings throughout: a lotteryType of 5
// arrives as "5", not as 5. The order of the arguments is the contract with the page's start
// function.
std::string HtmlOrdersDetailController::startScript(const std::string& sid, const OrderInfo& order) {
    return "start(" + jsString(sid) + "," + jsString(std::to_string(order.lotteryType)) + "," +
           jsString(std::to_string(order.orderType)) + "," + jsString(order.orderIdHelper) + "," +
           jsString(order.issueIdHelper) + "," + jsString(std::to_string(order.dbType)) + "," + jsString(order.process) +
           ");";
}

// The scheme is compared in lower case because URL schemes ignore case. A file path is unescaped
// before the folder check, so "%20" is compared as a space, and a path that cannot be unescaped is
// refused. Plain http is refused even for the orders host.
bool HtmlOrdersDetailController::isOrderPage(const std::string& address) {
    const auto url = fnd::Url::urlWithString(address);
    if (!url)
        return false;
    const std::string scheme = lowerAscii(url->scheme());
    if (scheme == "file") {
        const auto path = fnd::percentUnescape(url->path());
        return path && isFileInside(*path, OrderTemplateUpdater::templateFolder());
    }
    return scheme == "https" && isOnOrdersHost(address);
}

// Judges the page already committed in the web view, not the address being requested, so a report
// counts only when an order page is what is showing.
bool HtmlOrdersDetailController::showsOrderPage() const {
    return webView() && isOrderPage(webView()->committedUrl());
}

void HtmlOrdersDetailController::viewDidLoad() {
    WebViewController::viewDidLoad();
    initBottomBar();
    if (toolbar())
        toolbar()->setHidden(true);
    m_webViewFrame = webView()->frame();
}

void HtmlOrdersDetailController::initBottomBar() {
    const gfx::Rect web = webView()->frame();
    m_bottomBar = ZMBottomBar::create({web.x(), web.y() + web.height(), web.width(), kBarHeight});
    // It waits just below the page while the navigation lays the screen out.
    m_bottomBar->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleWidth);
    auto button = orderOkButton(kContinueTitle);
    button->setTitleColor(gfx::Color::whiteColor());
    // The bar keeps the button and the screen keeps the bar, so the action holds the screen weakly
    // to avoid a cycle. The destination is chosen at the tap, because the page's report arrives
    // after the bar was built.
    button->addAction(
        [w = rt::Weak<HtmlOrdersDetailController>(std::static_pointer_cast<HtmlOrdersDetailController>(self()))](ui::Control&) {
            auto s = w.lock();
            if (!s)
                return;
            if (s->m_leadsToCoBuyHall)
                s->goLotteryCooperateHall();
            else
                s->goBetting();
        },
        ui::ControlEventTouchUpInside);
    m_bottomBar->setRightBtnItemWithSize(button, {150, 35});
    view()->addSubview(m_bottomBar);
}

std::optional<bool> HtmlOrdersDetailController::webViewShouldStartLoadWithRequestNavigationType(
    ui::WebView& webView, const net::HttpRequest& request, ui::WebViewNavigationType type) {
    hideLoadingView();
    // The loading view goes up before the base class decides about the request. For a report from
    // the page, loadJSFinished or loadFileFailed below takes it down again.
    showLoadingViewWithText(*this, "正在加载...");
    const std::string& address = request.url();
    if (showsOrderPage()) {
        static constexpr std::string_view kFinished = "pageLoadFinished";
        static constexpr std::string_view kFinishedMark = "pageLoadFinished:";
        const std::string lowered = lowerAscii(address);
        if (address.find(kFinished) != std::string::npos) {
            // The character right after the colon is the kind: "pageLoadFinished:1" gives '1'. An
            // address without the colon, or ending at it, leaves the kind empty; the bar still
            // comes in and the button's destination is unchanged.
            const std::size_t mark = address.find(kFinishedMark);
            std::optional<char> kind;
            if (mark != std::string::npos && mark + kFinishedMark.size() < address.size())
                kind = address[mark + kFinishedMark.size()];
            loadJSFinished();
            if (kind == '1' || kind == '2')
                m_leadsToCoBuyHall = true;
        } else if (lowered.find("pageloadfailed") != std::string::npos) {
            loadFileFailed();
        }
        if (lowered.find("html5-order-detail") != std::string::npos) {
            const std::size_t at = lowered.find("typeid=");
            if (at != std::string::npos && m_bottomBar && m_bottomBar->rightBtn()) {
                // Takes up to two characters after "typeid=", which is 7 long: "typeid=5&x" yields
                // "5&" and is cut to "5", while "typeid=12&x" yields "12".
                std::string digits = address.substr(at + 7, 2);
                if (digits.size() == 2 && digits[1] == '&')
                    digits.resize(1);
                if (BettingCreater::isPickspal(fnd::Value(digits).intValue()))
                    m_bottomBar->rightBtn()->setEnabled(false);
            }
        }
    }
    // The marks are only read above; whether the load goes ahead is left to the base class.
    return WebViewController::webViewShouldStartLoadWithRequestNavigationType(webView, request, type);
}

void HtmlOrdersDetailController::webViewDidFinishLoad(ui::WebView& webView) {
    WebViewController::webViewDidFinishLoad(webView);
    if (!m_orderInfo || !showsOrderPage())
        return;
    (void)webView.stringByEvaluatingJavaScriptFromString(setEnvScript(RYX::wapTTID()));
    (void)webView.stringByEvaluatingJavaScriptFromString(startScript(RYX::wapSID(), *m_orderInfo));
}

void HtmlOrdersDetailController::loadJSFinished() {
    hideLoadingView();
    bottomBarHide(false);
}

void HtmlOrdersDetailController::loadFileFailed() { hideLoadingView(); }

// Slides the bar in or out around m_webViewFrame, the page's full frame. That frame is measured
// only while the bar is out; measuring it again on a second report would take the shortened page
// for the full one and shrink it further.
void HtmlOrdersDetailController::bottomBarHide(bool hide) {
    if (!m_bottomBar || !webView())
        return;
    // The page's frame as laid out, before the bar first took room from it.
    if (!m_barIn)
        m_webViewFrame = webView()->frame();
    const gfx::Rect r = m_webViewFrame;
    auto bar = m_bottomBar;
    auto web = webView();
    m_barIn = !hide;
    if (!hide) {
        // The page is shortened only after the slide has ended, so no gap opens under it while the
        // bar is still rising. It gives up 45 points to a bar of 50, so the bar overlaps its last
        // 5.
        ui::Animation::animateWithDuration(
            kSlideSeconds,
            [this, bar, r] {
                view()->bringSubviewToFront(bar);
                gfx::Rect frame = bar->frame();
                frame.origin.y = r.y() + r.height() - kBarHeight;
                bar->setFrame(frame);
            },
            [web, r](bool) { web->setFrame({r.x(), r.y(), r.width(), r.height() - 45}); });
        return;
    }
    ui::Animation::animateWithDuration(kSlideSeconds, [bar, web, r] {
        gfx::Rect frame = bar->frame();
        frame.origin.y = r.y() + r.height() + kBarHeight;
        bar->setFrame(frame);
        web->setFrame(r);
    });
}

void HtmlOrdersDetailController::goBetting() {
    if (!webView() || !showsOrderPage())
        return;
    parseCommand(webView()->stringByEvaluatingJavaScriptFromString(kBetScript));
}

// The lottery type is read from the page's bet before any navigation, and stays 0 when no order
// page shows or its answer is not JSON.
void HtmlOrdersDetailController::goLotteryCooperateHall() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    int type = 0;
    if (webView() && showsOrderPage())
        if (auto bet = fnd::Json::parse(webView()->stringByEvaluatingJavaScriptFromString(kBetScript)); bet.ok())
            type = static_cast<int>((*bet)["lotteryId"].intValue());
    // Changing the stack can drop the navigation's reference to this screen, so it keeps itself
    // alive until the method returns.
    auto keep = self();
    auto hall = findViewControllerOfClass(kCoBuyHallClass, navigation);
    if (!hall) {
        hall = makeNamedController(kCoBuyHallClass);
        if (!hall)
            return;
        hall->setHidesBottomBarWhenPushed(true);
        auto stack = navigation->viewControllers();
        const auto me = std::find(stack.begin(), stack.end(), keep);
        if (me == stack.end() || me == stack.begin())
            return;
        // The new hall goes in beneath the screen below this one: [A, B, this] becomes [A, hall,
        // B, this], and the pop then leaves [A, hall]. This screen must therefore not be the first
        // in the stack, which the check above ensures.
        stack.insert(me - 1, hall);
        navigation->setViewControllers(stack, false);
    }
    if (hall->respondsToSelector("setLotteryType:"))
        hall->performSelector("setLotteryType:", fnd::Value(type));
    navigation->popToViewController(hall, true);
}

gfx::ImageRef HtmlOrdersDetailController::snapshotOfThisView() {
    auto web = webView();
    if (!web)
        return nullptr;
    const double height = web->scrollView().contentSize().height;
    const gfx::Rect before = web->frame();
    const double scale = ui::Screen::scale();
    // Counted in device pixels and as a double, so a very tall page cannot overflow the product:
    // 320 by 2000 points at scale 2 is 640 * 4000 = 2,560,000.
    const double pixels = before.width() * scale * height * scale;
    if (height <= 0 || pixels > static_cast<double>(gfx::codecs::kMaxPixels))
        return nullptr;
    // The web view is stretched to its whole content for the drawing. Its old frame is put back
    // before the result is looked at, so a failed drawing restores it too.
    web->setFrame({0, 0, before.width(), height});
    auto picture = ui::snapshotImage(*web, scale);
    web->setFrame(before);
    return picture.ok() ? *picture : nullptr;
}

void HtmlOrdersDetailController::shareAction() {
    auto sheet = ui::ActionSheet::create("立即分享至", selfAs<ui::ActionSheetDelegate>(this), std::string("取消"), std::nullopt,
                                         {"分享至新浪微博", "分享至微信"});
    sheet->showInView(view());
}

}  // namespace zm::lottery
