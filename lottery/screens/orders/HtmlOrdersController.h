#pragma once
// The user's lottery orders as the orders page of the maker's site: the signed-in address of the page,
// reloaded on demand, and the commands the page sends as "orderHtml5:" links (open an order's detail page,
// pay an order, ask for login), obeyed only from pages of the orders host. A bottom bar invites the user
// to the lottery hall. Opened by the route "lotteryHtmlOrder".

#include "lottery/screens/common/LotteryBars.h"
#include "lottery/service/HttpEngine.h"

#include "core/PluginCategory.h"

#include "platform/net/HttpRequest.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class HtmlOrdersController : public ui::ViewController, public ui::WebViewDelegate, public PluginCategory {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "HtmlOrdersController";
    static constexpr const char* kRouteScheme = "lotteryHtmlOrder";
    static constexpr const char* kTitle = "我的彩票";
    static constexpr const char* kOrdersPath = "/go/act/caipiao/html5-order-app.php";
    static constexpr const char* kCommandMark = "orderhtml5:";
    static constexpr const char* kPageName = "Page_LotteryMyOrders";
    static constexpr const char* kNoNetworkMessage = "网络连接不可用，请检查网络设置";
    static constexpr const char* kErrorPage = "lottery_load_error";
    static constexpr double kBottomBarHeight = 55;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kTimeout = 30;

    // init: with the bottom bar, tab bar hidden when pushed; the plain instance has neither.
    static rt::Ref<HtmlOrdersController> create();
    static rt::Ref<HtmlOrdersController> createWithBottomBar();
    static void describeClass(rt::ClassDescription<HtmlOrdersController>& d);
    ~HtmlOrdersController() override;

    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kRouteScheme); }
    std::string sampleURL() const override { return std::string(kRouteScheme) + "://"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    void addBottomBar();

    // The orders page with the session, channel, time and version in its query (each value escaped).
    net::HttpRequest getRequst();
    static std::string ordersPageAddress(const std::string& sid, const std::string& ttid, long long seconds,
                                         const std::string& version);
    void refreshHTMLOrders();
    void reloadHTMLOrders();
    // Asks for the login when logged out, once: not while its login is up (the screen reappears as it leaves)
    // nor after the person cancelled one, so a cancel leaves the person on the screen.
    void tryLoginAndRefreshOrders();
    void loginSuccess();
    void loginCancel();
    void setRequestInvalid();
    void loadOrdersFailure();
    void goLotteryHall();
    void getLotteryQueryOrderpayidWithJson(const std::string& json);
    // The shared URL cache keeps at most 1 MiB in memory.
    static void setCPURLCache();
    void stopNetRequset();

    // ui::WebViewDelegate
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType type) override;

    const rt::Ref<ui::WebView>& webView() const { return m_webView; }
    const rt::Ref<ZMBottomBar>& bottomBar() const { return m_bottomBar; }
    const std::optional<net::HttpRequest>& lastValidRequest() const { return m_lastValidRequest; }
    const Ref<LotteryOperation>& currencyOperation() const { return m_currencyOperation; }
    bool isNeedShowBottomBar() const { return m_isNeedShowBottomBar; }
    bool isValidRequest() const { return m_isValidRequest; }
    bool refreshEnabled();

protected:
    HtmlOrdersController() = default;

private:
    rt::Ref<HtmlOrdersController> selfRef() { return std::static_pointer_cast<HtmlOrdersController>(self()); }
    void setRefreshEnabled(bool enabled);
    void openDetail(const std::string& address);
    static std::string ordersPageBase();

    rt::Ref<ui::WebView> m_webView;
    rt::Ref<ZMBottomBar> m_bottomBar;
    bool m_isNeedShowBottomBar = false;
    std::optional<net::HttpRequest> m_lastValidRequest;
    bool m_isValidRequest = false;
    bool m_loginAsked = false;
    bool m_loginDeclined = false;
    Ref<LotteryOperation> m_currencyOperation;
};

}  // namespace zm::lottery
