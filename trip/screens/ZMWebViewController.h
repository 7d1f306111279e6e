#pragma once
// The flight module's web pages. ZMWebViewController: a page under the navigation bar with a loading
// indicator and an optional back / forward / reload toolbar. ZMActivityWebViewController: the special-price
// flights page of the flight web site (route "tripactivity"), with the title and a status line in the bar,
// a retry view when the page fails, a city list, and the page's "native://" commands: a flight search
// that opens the native result list, a report of its result count and cities, and a price click.
// Only pages of the flight web site's hosts (the setting "trip.webHosts") are opened or obeyed.

#include "core/PluginCategory.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMTripBaseViewController.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zm {

inline constexpr const char* kActivityWebClass = "ZMActivityWebViewController";
inline constexpr const char* kFlightWebHostsSetting = "trip.webHosts";

class ZMWebViewController : public ZMTripBaseViewController, public ui::WebViewDelegate {
  public:
    friend struct ui::Access;
    static constexpr int kBackItemTag = 100;
    static constexpr int kForwardItemTag = 200;
    static constexpr int kReloadItemTag = 300;
    static constexpr int kOwnTitleTag = 999;
    // Whether the user's touched link (its whole address) is loaded.
    using LinkClickBlock = std::function<bool(const std::string&)>;

    static ui::Ref<ZMWebViewController> create() { return ui::makeRef<ZMWebViewController>(); }
    static ui::Ref<ZMWebViewController> initWithRequest(net::HttpRequest request);
    static ui::Ref<ZMWebViewController> initWithHtmlString(std::string html);

    const std::optional<net::HttpRequest>& request() const { return m_request; }
    void setRequest(std::optional<net::HttpRequest> request) { m_request = std::move(request); }
    const std::optional<std::string>& htmlString() const { return m_htmlString; }
    bool lonely() const { return m_lonely; }
    void setLonely(bool lonely) { m_lonely = lonely; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    bool showToolBar() const { return m_showToolBar; }
    void setShowToolBar(bool show) { m_showToolBar = show; }
    const ui::Ref<ui::ViewController>& backToController() const { return m_backToController; }
    void setBackToController(ui::Ref<ui::ViewController> screen) { m_backToController = std::move(screen); }
    void setLinkClickBlock(LinkClickBlock block) { m_linkClickBlock = std::move(block); }
    const ui::Ref<ui::WebView>& webView() const { return m_webView; }
    const ui::Ref<ui::ActivityIndicatorView>& activityView() const { return m_activityView; }
    const ui::Ref<ui::Toolbar>& toolbar() const { return m_toolbar; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void webLoadRequest(net::HttpRequest request);
    void popBack() override;
    void webGoBack();
    void webGoForward();
    void webReload();
    void updateToolBarState();
    // The button of the toolbar item with that tag, or none.
    ui::Ref<ui::Button> getToolbarButtonWithTag(int tag) const;
    void animationForForwardBack(bool forward);
    // Shows the page's title in the head bar's title label (tag 5000) or the screen's own (tag 999).
    void updateWebViewTitle(const std::string& title);

    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest&,
                                                                         ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) override;

  protected:
    ZMWebViewController() = default;
    // The page's own touch callout is turned off after each load.
    void turnOffTouchCallout();

  private:
    void buildToolbar();

    std::optional<net::HttpRequest> m_request;
    std::optional<std::string> m_htmlString;
    bool m_lonely = false, m_scalesPageToFit = false, m_showToolBar = false;
    ui::Ref<ui::ViewController> m_backToController;
    LinkClickBlock m_linkClickBlock;
    ui::Ref<ui::WebView> m_webView;
    ui::Ref<ui::ActivityIndicatorView> m_activityView;
    ui::Ref<ui::Toolbar> m_toolbar;
    ui::Ref<ui::Label> m_ownTitle;
};

class ZMActivityWebViewController : public ZMWebViewController, public PluginCategory, public ZMSelectDelegate {
  public:
    friend struct ui::Access;
    enum RequestType { FlightSearch = 0, PageLoaded = 1, PriceClick = 2, OrdinaryLoad = 3 };
    static constexpr const char* kTrackPage = "ActiveFlight";
    static ui::Ref<ZMActivityWebViewController> create() { return ui::makeRef<ZMActivityWebViewController>(); }

    // The byte-wise query reader of the page's commands: "=" ends a key, "&" a percent-escaped value.
    static std::map<std::string, std::string> parserQueryText(const std::string& query);
    static std::string urlDecodingString(const std::string& text);
    // Whether the address is a page of the flight web site: https (or the loopback host of a test) and a
    // host of the setting.
    static bool isFlightWebPage(const std::string& address);
    static RequestType getRequestType(const std::string& address, ui::WebViewNavigationType type);

    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    const std::string& link() const { return m_link; }
    void setLink(std::string link) { m_link = std::move(link); }
    const std::string& subTitle() const { return m_subTitle; }
    void setSubTitle(const std::string& text);
    const std::vector<std::string>& departCityArray() const { return m_departCityArray; }
    std::int64_t currentSelectCityIndex() const { return m_currentSelectCityIndex; }
    int totalCount() const { return m_totalCount; }
    const ui::Ref<ui::View>& failedView() const { return m_failedView; }
    const ui::Ref<ui::Label>& subTitleLabel() const { return m_subTitleLabel; }

    void viewDidLoad() override;
    ui::Ref<ui::View> getCustomTitleView();
    void pressSelection();
    void didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t parentIndex) override;
    void refresh();

    // The page's commands.
    void processWebSwitch(const std::string& address);
    void processWebLoaded(const std::string& address);
    void processPriceFold(const std::string& address);
    void processWebCommandWithArgs(const std::string& host, const fnd::Value& arguments);
    bool handleFlightSearch(const TripList<ZMFlight>& flights) override;

    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest&,
                                                                         ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) override;

  protected:
    // Pushed without the tab bar; no toolbar.
    ZMActivityWebViewController() {
        setHidesBottomBarWhenPushed(true);
        setShowToolBar(false);
    }

  private:
    std::optional<net::HttpRequest> pageRequest(const std::optional<std::string>& city) const;
    // Whether the shown page may give commands: its address is of the flight web site.
    bool pageMayCommand(ui::WebView& web) const;
    void buildFailedView();
    void showCount();

    std::string m_link, m_subTitle;
    std::vector<std::string> m_departCityArray;
    std::int64_t m_currentSelectCityIndex = 0;
    int m_totalCount = 0;
    ui::Ref<ui::Label> m_subTitleLabel;
    ui::Ref<ui::View> m_failedView;
};

}  // namespace zm
