#pragma once
// The in-app web browser. Addresses of the maker's own sites (host suffixes from the settings) get the
// device id and, when logged in, the gateway session id; every address gets the channel id and, when it
// asks for it, the last known position. Followed links go to the native router first (an address that is
// really a native screen replaces the browser before any page has shown, else is pushed), store links
// and "opensafari" links are handed to the system, and the lottery web hosts are refused. A native screen
// opens on the user's tap, on the browser's own load, or when a page of the deployment's own domains asks;
// never from a redirect or another site's scripts and refresh; a camera screen and "opensafari" only on a tap. A toolbar offers
// back, forward and reload. Tracking sees the address as given, never the ids added to it. Opened by
// route as "zmWebView://<address>". Main thread only.

#include "shell/navigation/ZMLeftCancelViewController.h"

#include "core/PluginCategory.h"
#include "core/ZMUserTrack.h"

#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"

#include <optional>
#include <string>

namespace zm {

class HUDActivityView;

inline constexpr const char* kWebViewRouteScheme = "zmWebView";
inline constexpr const char* kWebViewRoutePrefix = "zmWebView://";
inline constexpr const char* kOpenSafariScheme = "opensafari";
inline constexpr const char* kLoadFailedTitle = "数据加载失败";
inline constexpr const char* kLoadFailedMessage = "请检查您的设备是否已联网";
inline constexpr const char* kLoadFailedButton = "确定";
inline constexpr double kBrowserToolbarHeight = 44;

class SimpleWebBrowserController : public ZMLeftCancelViewController,
                                   public ui::WebViewDelegate,
                                   public PluginCategory,
                                   public ZMUserTrackData {
public:
    friend struct ui::Access;
    static rt::Ref<SimpleWebBrowserController> create() { return ui::makeRef<SimpleWebBrowserController>(); }
    static rt::Ref<SimpleWebBrowserController> createWithURL(const std::string& url);
    static rt::Ref<SimpleWebBrowserController> createWithHTML(std::string html);
    ~SimpleWebBrowserController() override;

    // Extends the address (see above), makes it initialURL and hides the tab bar while pushed.
    void setupURL(const std::string& url);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    // ui::WebViewDelegate
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView,
                                                                         const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;

    void backButtonClicked();
    void forwardButtonClicked();
    void refreshButtonClicked();

    // PluginCategory
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    void reset() override {}
    std::vector<std::string> dependedPlugIns() const override { return {}; }
    std::optional<std::string> plugInScheme() const override { return std::string(kWebViewRouteScheme); }
    std::string sampleURL() const override;

    // ZMUserTrackData: "url" is the address as given to setupURL ("" without one).
    fnd::Value dataForUserTrack() const override;

    bool hasHDContentTitleBar() const { return m_hidesHDContentTitleBar; }

    const rt::Ref<ui::WebView>& webView() const { return m_webView; }
    const std::optional<std::string>& initialURL() const { return m_initialURL; }
    const std::optional<std::string>& initialHTML() const { return m_initialHTML; }
    void setInitialHTML(std::optional<std::string> html) { m_initialHTML = std::move(html); }
    bool hidesToolbar() const { return m_hidesToolbar; }
    void setHidesToolbar(bool hides) { m_hidesToolbar = hides; }
    bool hidesHDContentTitleBar() const { return m_hidesHDContentTitleBar; }
    void setHidesHDContentTitleBar(bool hides) { m_hidesHDContentTitleBar = hides; }
    bool onlyAllowInnerRedirect() const { return m_onlyAllowInnerRedirect; }
    void setOnlyAllowInnerRedirect(bool only) { m_onlyAllowInnerRedirect = only; }
    bool disableInnerRedirect() const { return m_disableInnerRedirect; }
    void setDisableInnerRedirect(bool disable) { m_disableInnerRedirect = disable; }
    bool haveLoadURLFinished() const { return m_haveLoadURLFinished; }
    const rt::Ref<ui::BarButtonItem>& backButton() const { return m_backButton; }
    const rt::Ref<ui::BarButtonItem>& forwardButton() const { return m_forwardButton; }
    const rt::Ref<ui::BarButtonItem>& refreshButton() const { return m_refreshButton; }
    const rt::Ref<ui::Toolbar>& toolbar() const { return m_toolbar; }
    const rt::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }

protected:
    SimpleWebBrowserController() = default;

private:
    // The address with the ids of the session and the channel (see setupURL).
    std::string extendedURL(const std::string& url) const;
    // Whether the navigation being decided may open the router's screen for its address.
    static bool mayOpenNatively(const ui::WebView& webView, const ui::ViewController& controller, bool tapped);
    void showNativeController(const rt::Ref<ui::ViewController>& controller);
    void hideLoadingView();

    rt::Ref<ui::BarButtonItem> m_backButton;
    rt::Ref<ui::BarButtonItem> m_forwardButton;
    rt::Ref<ui::BarButtonItem> m_refreshButton;
    rt::Ref<ui::Toolbar> m_toolbar;
    rt::Ref<ui::WebView> m_webView;
    std::optional<std::string> m_initialURL;
    std::optional<std::string> m_trackedURL;
    rt::Ref<HUDActivityView> m_loadingView;
    std::optional<std::string> m_initialHTML;
    bool m_hidesToolbar = false;
    bool m_hidesHDContentTitleBar = false;
    bool m_onlyAllowInnerRedirect = false;
    bool m_disableInnerRedirect = false;
    bool m_haveRequested = false;
    bool m_haveLoadURLFinished = false;
    bool m_isViewShowing = false;
};

}  // namespace zm
