#pragma once
// One web page inside the lottery module: the play rules and the purchase agreements (pages of the
// bundle), later the order pages. An optional toolbar goes back, forward and reloads. Pages that the
// module trusts (bundle files, the installed order template, the orders host of the settings) may send
// commands as "orderhtml5:" links: continue betting with an order's stakes, or log in. After a login the
// page of the orders host is loaded again with the new session id.
//
// The route "lotteryRule://<page>" opens a rule or agreement page of the bundle by name
// ("lotteryRule://lottery_rule_ssq"); no other page can be opened that way.

#include "core/PluginCategory.h"

#include "platform/net/Cookie.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class WebViewController : public ui::ViewController, public ui::WebViewDelegate, public PluginCategory {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "WebViewController";
    static constexpr const char* kRouteScheme = "lotteryRule";
    static constexpr const char* kCommandMark = "orderhtml5:";
    static constexpr const char* kContinueBettingClick = "Button-LotteryContinueBettingButton";
    static constexpr const char* kStakeListClass = "CPStakeListController";
    static constexpr const char* kOrdersClass = "MylotteryController";
    static constexpr const char* kNoNetworkMessage = "网络连接不可用，请检查网络设置";
    static constexpr int kBackTag = 100;
    static constexpr int kForwardTag = 200;
    static constexpr int kReloadTag = 300;
    static constexpr double kAlertSeconds = 5;

    static rt::Ref<WebViewController> create();
    // initWithRequestURL:toolbar:title:
    static rt::Ref<WebViewController> createWithRequestURL(net::HttpRequest request, bool showToolbar, std::string title);
    static void describeClass(rt::ClassDescription<WebViewController>& d);

    void loadNavigationBar();
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    void createWebToolbar();
    rt::Ref<ui::Button> getToolbarButtonWithTag(int tag) const;

    // ui::WebViewDelegate
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;

    void webGoBack();
    void webGoForward();
    void webReload();
    // Continue betting with the stakes of an order (JSON text).
    void parseCommand(const std::string& json);
    // Puts the new session id in place of the address's; false when the address has no "sid=".
    static bool refreshRequestUrlStr(std::string& url, const std::string& newSid);
    void refreshOrderDetail();
    void navLeftButtonAction();
    void loginSuccess();
    void loginCancel() {}
    void loginFailed() {}
    void tryLoginAndRefreshOrders();
    // Deletes the cookies of the maker's web domain (setting "lottery.cookieDomain") from the shared store.
    static void deleteZumaroCookies();
    static std::string cookieDescription(const net::Cookie& cookie);
    // Whether the shown page may send commands.
    bool acceptsPageCommands() const;
    // An address whose scheme, host and port are those of the setting "lottery.ordersPageHost".
    static bool isOnOrdersHost(const std::string& address);
    // The file, links resolved, lies below the folder.
    static bool isFileInside(const std::string& file, const std::string& folder);

    // PluginCategory
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kRouteScheme); }
    std::string sampleURL() const override { return std::string(kRouteScheme) + "://lottery_rule_ssq"; }

    bool isModalView() const { return m_isModalView; }
    void setIsModalView(bool modal) { m_isModalView = modal; }
    const std::optional<net::HttpRequest>& request() const { return m_request; }
    const std::string& pageTitle() const { return m_pageTitle; }
    const rt::Ref<ui::WebView>& webView() const { return m_webView; }
    const rt::Ref<ui::Toolbar>& toolbar() const { return m_toolbar; }
    const rt::Ref<ui::ActivityIndicatorView>& loadingView() const { return m_loadingView; }

protected:
    WebViewController();
    // initWithRequestURL:toolbar:title: on a new instance of a subclass.
    void initWithRequestURL(net::HttpRequest request, bool showToolbar, std::string title);

private:
    std::optional<std::string> requestURL() const;

    rt::Ref<ui::WebView> m_webView;
    rt::Ref<ui::ActivityIndicatorView> m_loadingView;
    rt::Ref<ui::Toolbar> m_toolbar;
    std::optional<net::HttpRequest> m_request;
    bool m_isShowToolbar = false;
    bool m_isModalView = false;
    std::string m_pageTitle;
};

}  // namespace zm::lottery
