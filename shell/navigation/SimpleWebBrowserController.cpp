/*
 * Shows a web page or HTML text with an optional toolbar, and decides for each request whether it
 * loads here, opens a native screen, goes to another program or is refused. An address is prepared
 * by setupURL, from the factory or the route, and loaded only at the first viewDidAppear. Requests
 * then pass through the should-start callback, whose checks run in a fixed order. Whether a page
 * has finished loading decides if a native screen replaces the browser or is pushed above it.
 */
#include "shell/navigation/SimpleWebBrowserController.h"

#include "platform/foundation/CompilerQuirks.h"
#include "shell/navigation/HostMatching.h"
#include "shell/navigation/NativeRouting.h"
#include "shell/navigation/ZMLocationUtility.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"

#include "core/DeviceIdentifier.h"
#include "core/RYX.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <filesystem>

namespace zm {

namespace {

constexpr const char* kBrowserLog = "shell.browser";

// Entries that are not text, or are empty, are dropped. The settings are read again on each call,
// so nothing is cached here.
std::vector<std::string> browserSettingList(const char* path) {
    std::vector<std::string> values;
    for (const auto& value : fnd::Settings::shared().value(path).arrayValue())
        if (auto text = value.asString(); text && !text->empty())
            values.push_back(*text);
    return values;
}

// The route opens web pages and the bundle's own files, nothing else of the device.
bool routeMayOpen(const std::string& address) {
    const auto parsed = fnd::Url::urlWithString(address);
    if (!parsed)
        return false;
    const std::string scheme = lowercaseAscii(parsed->scheme());
    // A web address needs a host; one without it is refused.
    if (scheme == "http" || scheme == "https")
        return parsed->host() && !parsed->host()->empty();
    // The path is unescaped before it is resolved, so an escaped ".." counts as a real one. Any
    // scheme other than file ends up with no path and is refused.
    const auto path = scheme == "file" ? fnd::percentUnescape(parsed->path()) : std::nullopt;
    if (!path || path->empty())
        return false;
    std::error_code fileError;
    std::error_code bundleError;
    // weakly_canonical resolves links and dot segments and accepts a file that does not exist.
    // Both sides go through it so that they compare in the same form.
    const auto file = std::filesystem::weakly_canonical(*path, fileError);
    const auto bundle = std::filesystem::weakly_canonical(fnd::Bundle::main().bundlePath(), bundleError);
    if (fileError || bundleError)
        return false;
    const auto [inBundle, inFile] = std::mismatch(bundle.begin(), bundle.end(), file.begin(), file.end());
    return inBundle == bundle.end() && inFile != file.end();
}

bool sameHost(const std::optional<std::string>& host, const std::string& other) {
    // An empty setting matches nothing, so leaving a host unconfigured turns its check off.
    return host && !other.empty() && lowercaseAscii(*host) == lowercaseAscii(other);
}

// "?name=value" or "&name=value", as the address already has a query or not. The values are plain
// tokens and go unescaped.
void appendParameter(std::string& url, const char* name, const std::string& value) {
    // Looking at the growing address each time makes calls chain: the first adds "?udid=..." and
    // the next "&sid=...".
    url += url.find('?') == std::string::npos ? "?" : "&";
    url += name;
    url += "=";
    url += value;
}

}  // namespace

rt::Ref<SimpleWebBrowserController> SimpleWebBrowserController::createWithURL(const std::string& url) {
    auto browser = create();
    browser->setupURL(url);
    return browser;
}

rt::Ref<SimpleWebBrowserController> SimpleWebBrowserController::createWithHTML(std::string html) {
    auto browser = create();
    // No address is set here; viewDidAppear turns to the HTML only when there is none.
    browser->m_initialHTML = std::move(html);
    return browser;
}

SimpleWebBrowserController::~SimpleWebBrowserController() {
    if (m_webView) {
        // The delegate goes first, so nothing the stop reports can reach an object that is being
        // destroyed.
        m_webView->setDelegate({});
        m_webView->stopLoading();
    }
}

std::string SimpleWebBrowserController::extendedURL(const std::string& url) const {
    std::string extended = url;
    // Device and session ids go only to own domains, while the ttid below is added for any host
    // when it is not empty.
    if (isOwnDomainURL(url)) {
        if (auto device = uniqueGlobalDeviceIdentifier())
            appendParameter(extended, "udid", *device);
        if (RYX::isLoggedIn())
            appendParameter(extended, "sid", RYX::wapSID());
    }
    if (const std::string ttid = RYX::wapTTID(); !ttid.empty())
        appendParameter(extended, "ttid", ttid);
    return extended;
}

void SimpleWebBrowserController::setupURL(const std::string& url) {
    // Clearing both flags lets the next viewDidAppear load the new address and lets a native
    // screen replace the browser again.
    m_haveRequested = false;
    m_haveLoadURLFinished = false;
    // Tracking keeps the address as given, before the device, session and position parameters are
    // added.
    m_trackedURL = url;
    m_initialURL = ZMLocationUtility::LBSUrlForUrl(extendedURL(url));
    setHidesBottomBarWhenPushed(true);
}

void SimpleWebBrowserController::viewDidLoad() {
    ZMLeftCancelViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(gfx::Color::white(0.976));
    root->setOpaque(true);
    const gfx::Rect bounds = root->bounds();
    // Without a toolbar the web view takes the full height.
    const double toolbarHeight = m_hidesToolbar ? 0 : kBrowserToolbarHeight;
    m_webView = ui::WebView::create({0, 0, bounds.width(), bounds.height() - toolbarHeight});
    m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_webView->setDelegate(selfAs<ui::WebViewDelegate>(this));
    m_webView->setScalesPageToFit(true);
    root->addSubview(m_webView);
    if (m_hidesToolbar)
        return;

    // The controller holds the buttons and the buttons hold their actions, so a strong reference
    // here would form a cycle and the browser would never be released. Each action locks the weak
    // one and does nothing once the browser is gone.
    rt::Weak<ui::ViewController> weak = self();
    auto action = [weak](void (SimpleWebBrowserController::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto browser = std::dynamic_pointer_cast<SimpleWebBrowserController>(weak.lock()))
                ((*browser).*method)();
        };
    };
    m_backButton = ui::BarButtonItem::createWithImage(imageWithName("leftArrow"), ui::BarButtonItemStyle::Plain);
    // Back and forward stay disabled until webViewDidFinishLoad has asked the web view for its
    // history.
    m_backButton->setEnabled(false);
    m_backButton->setAction(action(&SimpleWebBrowserController::backButtonClicked));
    m_forwardButton =
        ui::BarButtonItem::createWithImage(imageWithName("rightArrow"), ui::BarButtonItemStyle::Plain);
    m_forwardButton->setEnabled(false);
    m_forwardButton->setAction(action(&SimpleWebBrowserController::forwardButtonClicked));
    m_refreshButton = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Refresh);
    m_refreshButton->setAction(action(&SimpleWebBrowserController::refreshButtonClicked));
    auto space = [] { return ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FlexibleSpace); };

    m_toolbar = ui::Toolbar::create({0, bounds.height() - kBrowserToolbarHeight, bounds.width(), kBrowserToolbarHeight});
    m_toolbar->setBarStyle(ui::BarStyle::Black);
    m_toolbar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    // Four flexible spaces around three buttons spread them evenly.
    m_toolbar->setItems({space(), m_backButton, space(), m_forwardButton, space(), m_refreshButton, space()});
    root->addSubview(m_toolbar);
}

void SimpleWebBrowserController::viewWillAppear(bool animated) {
    ZMLeftCancelViewController::viewWillAppear(animated);
    m_isViewShowing = true;
    // The loading view is made once per web view, whose frame it needs; viewDidUnload drops both.
    // It has to exist before viewDidAppear starts the load, since webViewDidStartLoad only adds
    // it.
    if (m_loadingView || !m_webView)
        return;
    m_loadingView = HUDActivityView::create(m_webView->frame());
    m_loadingView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    m_loadingView->sizeToIndicator();
}

void SimpleWebBrowserController::viewDidAppear(bool animated) {
    ZMLeftCancelViewController::viewDidAppear(animated);
    // Loads once per setupURL, so coming back from a pushed screen does not request the first
    // address again.
    if (m_haveRequested || !m_webView)
        return;
    m_haveRequested = true;
    if (m_initialURL)
        m_webView->loadRequest(net::HttpRequest(*m_initialURL));
    else if (m_initialHTML)
        m_webView->loadHTMLStringBaseURL(*m_initialHTML, "");
}

void SimpleWebBrowserController::viewWillDisappear(bool animated) {
    ZMLeftCancelViewController::viewWillDisappear(animated);
    // Cleared before the stop, so a failure caused by leaving shows no alert.
    m_isViewShowing = false;
    if (m_webView)
        m_webView->stopLoading();
}

void SimpleWebBrowserController::viewDidUnload() {
    ZMLeftCancelViewController::viewDidUnload();
    m_backButton.reset();
    m_forwardButton.reset();
    m_refreshButton.reset();
    m_toolbar.reset();
    m_loadingView.reset();
    if (m_webView) {
        m_webView->setDelegate({});
        m_webView->stopLoading();
        m_webView.reset();
    }
}

// Returning false cancels the load in the web view. The order matters: the outside scheme first,
// then native screens, the store host, blocked hosts, and last the switch that allows native
// screens only.
std::optional<bool> SimpleWebBrowserController::webViewShouldStartLoadWithRequestNavigationType(
    ui::WebView& webView, const net::HttpRequest& request, ui::WebViewNavigationType type) {
    const std::string& url = request.url();
    const auto parsed = fnd::Url::urlWithString(url);
    // Both must hold: the link type alone does not prove that the user caused the navigation.
    const bool tapped =
        type == ui::WebViewNavigationType::LinkClicked && webView.navigationSource() == ui::WebNavigationSource::User;
    // Handled before the router: its own route for these opens the page too, and it must open once.
    if (parsed && lowercaseAscii(parsed->scheme()) == kOpenSafariScheme) {
        if (!tapped) {
            fnd::logText(fnd::LogLevel::Info, kBrowserLog, "a page hands an address to another program only on a tap");
            return false;
        }
        std::string outside = "http://" + parsed->host().value_or("") + parsed->path();
        if (parsed->query())
            outside += "?" + *parsed->query();
        ui::Application::sharedApplication().openURL(outside);
        return false;
    }
    // Other navigation types skip the router and go straight to the host checks.
    const bool routable =
        type == ui::WebViewNavigationType::LinkClicked || type == ui::WebViewNavigationType::Other;
    if (routable && !m_disableInnerRedirect) {
        // Once a native screen is found the web load is cancelled in either case, even when the
        // screen may not open.
        if (auto controller = nativeControllerForUrl(url)) {
            if (mayOpenNatively(webView, *controller, tapped))
                showNativeController(controller);
            else
                fnd::logText(fnd::LogLevel::Info, kBrowserLog, "a native screen opens only on the user's tap or an own page");
            return false;
        }
    }
    const std::optional<std::string> host = parsed ? parsed->host() : std::nullopt;
    if (sameHost(host, fnd::Settings::shared().stringValue("browser.appStoreHost"))) {
        ui::Application::sharedApplication().openURL(url);
        return false;
    }
    const auto blocked = browserSettingList("browser.blockedHosts");
    if (std::any_of(blocked.begin(), blocked.end(), [&](const std::string& refused) { return sameHost(host, refused); })) {
        fnd::logText(fnd::LogLevel::Info, kBrowserLog, "refused a page of a blocked host");
        return false;
    }
    // With m_onlyAllowInnerRedirect set, whatever reaches this point is not loaded.
    return !m_onlyAllowInnerRedirect;
}

// The browser's own loads (its first address) and the user's taps open native screens; a page opens them
// only when it is one of the deployment's own; a redirect never does. A screen that starts the camera
// opens only on a tap.
bool SimpleWebBrowserController::mayOpenNatively(const ui::WebView& webView, const ui::ViewController& controller,
                                                 bool tapped) {
    // The cast gives null for a screen that is no plug-in; such a screen is judged by the
    // navigation source alone.
    const auto* plugin = dynamic_cast<const PluginCategory*>(&controller);
    if (plugin && plugin->startsCamera())
        return tapped;
    switch (webView.navigationSource()) {
    case ui::WebNavigationSource::Program:
    case ui::WebNavigationSource::User:
        return true;
    case ui::WebNavigationSource::Page:
        // Judges the page now shown, which made the request, not the address it asks for.
        return isOwnDomainURL(webView.committedUrl());
    case ui::WebNavigationSource::Redirect:
        return false;
    }
    return false;
}

void SimpleWebBrowserController::showNativeController(const rt::Ref<ui::ViewController>& controller) {
    auto protector = self();  // replacing this screen in its stack may release it
    ui::NavigationController* stack = navigationController();
    if (!stack)
        return;
    if (!m_haveLoadURLFinished) {
        // An address that is really a native screen never shows as a web page.
        auto controllers = stack->viewControllers();
        // Swaps the browser for the new screen at the same place: [home, browser] becomes [home,
        // native], so going back leads to home.
        std::replace(controllers.begin(), controllers.end(), protector, controller);
        stack->setViewControllers(std::move(controllers), false);
        return;
    }
    // A page has already been shown, so it stays in the stack beneath the native screen.
    stack->pushViewController(controller, true);
}

void SimpleWebBrowserController::webViewDidStartLoad(ui::WebView&) {
    if (m_loadingView)
        view()->addSubview(m_loadingView);
}

void SimpleWebBrowserController::hideLoadingView() {
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
}

void SimpleWebBrowserController::webViewDidFinishLoad(ui::WebView& webView) {
    // From here on showNativeController pushes instead of replacing.
    m_haveLoadURLFinished = true;
    hideLoadingView();
    // A page without a title leaves the present one standing.
    if (std::string title = webView.stringByEvaluatingJavaScriptFromString("document.title"); !title.empty())
        setTitle(std::move(title));
    // The buttons are null when the toolbar is hidden.
    if (m_backButton)
        m_backButton->setEnabled(webView.canGoBack());
    if (m_forwardButton)
        m_forwardButton->setEnabled(webView.canGoForward());
}

void SimpleWebBrowserController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) {
    // Runs before the early return, so an interrupted load also takes the indicator away.
    hideLoadingView();
    // Loads interrupted by a newer one (or by leaving) are no failures.
    const bool interrupted = (error.domain == ui::kWebKitErrorDomain && error.code == ui::kWebKitErrorFrameLoadInterrupted) ||
                             (error.domain == ui::kURLErrorDomain && error.code == ui::kURLErrorCancelled);
    if (interrupted || !m_isViewShowing)
        return;
    ui::AlertView::create(kLoadFailedTitle, kLoadFailedMessage, {}, std::string(kLoadFailedButton))->show();
}

void SimpleWebBrowserController::backButtonClicked() {
    if (m_webView)
        m_webView->goBack();
}

void SimpleWebBrowserController::forwardButtonClicked() {
    if (m_webView)
        m_webView->goForward();
}

void SimpleWebBrowserController::refreshButtonClicked() {
    if (m_webView)
        m_webView->reload();
}

ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
void SimpleWebBrowserController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) {
    // The target is not used. Each early return leaves the browser without an address, so a
    // refused route loads nothing.
    const std::string& text = url.absoluteString();
    const std::string_view prefix = kWebViewRoutePrefix;
    if (!text.starts_with(prefix) || text.size() == prefix.size())
        return;
    auto isAbsolute = [](const std::string& address) {
        const auto parsed = fnd::Url::urlWithString(address);
        return parsed && parsed->hasScheme();
    };
    std::string address = text.substr(prefix.size());
    // Parsed as a route, the inner address's "http:" reads as a host with an empty port, which the
    // parsed form drops: put the colon back.
    if (!isAbsolute(address) && url.host() && address.starts_with(*url.host() + "//"))
        address.insert(url.host()->size(), ":");
    // Checked after the repair, so the test sees the very address that setupURL receives.
    if (!routeMayOpen(address)) {
        fnd::logText(fnd::LogLevel::Warning, kBrowserLog, "the browser route opens only web pages and the bundle's files");
        return;
    }
    setupURL(address);
}
ZM_GCC_LIBRARY_FALSE_POSITIVES_END

std::string SimpleWebBrowserController::sampleURL() const {
    // Prefix and home page together form an address that configureWithTarget can take apart again.
    return kWebViewRoutePrefix + fnd::Settings::shared().stringValue("browser.homePage");
}

fnd::Value SimpleWebBrowserController::dataForUserTrack() const {
    // A browser made from HTML has no tracked address and reports an empty one.
    return fnd::Value::dictionary({{"url", fnd::Value(m_trackedURL.value_or(""))}});
}

}  // namespace zm
