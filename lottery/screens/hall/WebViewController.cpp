/*
 * Shows one page in a web view and turns command links of that page into native steps. The request
 * comes from a factory call or a route, is kept in m_request and has to be there before
 * viewDidLoad, which builds the views and loads it. The web view's callbacks then drive the
 * spinner and the toolbar buttons, while the navigation callback stops command links and hands
 * them to parseCommand or the login. After a login, loginSuccess puts the new session id into
 * m_request and loads it again.
 */
#include "lottery/screens/hall/WebViewController.h"

#include "lottery/betting/CPOrderStakesParser.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/support/LotteryTracking.h"

#include "core/RYX.h"
#include "shell/screens/ScreenHelpers.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Url.h"
#include "platform/net/CookieStore.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace zm::lottery {
namespace {

// The toolbar has a fixed place in the root view: it ends at 367 + 49 = 416 and does not follow
// the view's size.
constexpr double kToolbarY = 367;
constexpr double kToolbarHeight = 49;
// The two load errors that webViewDidFailLoadWithError answers with an alert; other codes just end
// the spinner.
constexpr int kNoConnection = -1009;
constexpr int kCannotConnect = -1004;

// ASCII letters lowered: the commands and hosts compared here are ASCII words.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The folder, made absolute and normal, with a separator at its end.
std::string folderPrefix(const std::string& folder) {
    // Links are resolved here just as isFileInside resolves them for the file, since a prefix test
    // needs both paths in the same form. When resolving fails, the folder is used as given.
    std::error_code error;
    auto path = std::filesystem::weakly_canonical(folder, error);
    std::string text = (error ? std::filesystem::path(folder) : path).lexically_normal().string();
    // Without the closing separator a sibling such as "/app/bundle2/x" would count as lying inside
    // "/app/bundle".
    if (!text.ends_with('/'))
        text += '/';
    return text;
}


// scheme://host[:port] of an address; none for one without a host.
std::optional<std::string> originOf(const std::string& address) {
    const auto url = fnd::Url::urlWithString(address);
    if (!url || !url->host() || url->host()->empty())
        return std::nullopt;
    // Scheme and host are lowered so that two spellings of one origin compare equal. Path and
    // query are left out.
    std::string origin = lower(url->scheme()) + "://" + lower(*url->host());
    if (url->port())
        origin += ":" + std::to_string(*url->port());
    return origin;
}


rt::Ref<ui::Button> toolbarButton(const std::string& face, bool withDisabled, std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 55, 30});
    button->setBackgroundColor(gfx::Color::clear());
    button->setImage(lotteryImage(face + "_normal"), ui::ControlStateNormal);
    button->setImage(lotteryImage(face + "_highlighted"), ui::ControlStateHighlighted);
    // A face without a disabled image suits a button that stays enabled, as the reload button does
    // here.
    if (withDisabled)
        button->setImage(lotteryImage(face + "_disabled"), ui::ControlStateDisabled);
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return button;
}

rt::Ref<ui::BarButtonItem> fixedSpace(double width) {
    auto space = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(width);
    return space;
}

}  // namespace

rt::Ref<WebViewController> WebViewController::create() { return ui::makeRef<WebViewController>(); }

rt::Ref<WebViewController> WebViewController::createWithRequestURL(net::HttpRequest request, bool showToolbar, std::string title) {
    auto page = create();
    page->initWithRequestURL(std::move(request), showToolbar, std::move(title));
    return page;
}

// Just stores the values. Call it before the view loads, because viewDidLoad reads the request and
// the toolbar flag, and loadNavigationBar the title.
void WebViewController::initWithRequestURL(net::HttpRequest request, bool showToolbar, std::string title) {
    m_request = std::move(request);
    m_isShowToolbar = showToolbar;
    m_pageTitle = std::move(title);
}

bool WebViewController::isFileInside(const std::string& file, const std::string& folder) {
    std::error_code error;
    // weakly_canonical also takes a path whose last parts do not exist and resolves ".." and
    // links, so "bundle/../x" is judged by where it really leads. A path that cannot be resolved
    // counts as outside.
    const auto path = std::filesystem::weakly_canonical(file, error);
    return !error && path.lexically_normal().string().starts_with(folderPrefix(folder));
}

bool WebViewController::isOnOrdersHost(const std::string& address) {
    const auto host = fnd::Settings::shared().string("lottery.ordersPageHost");
    const auto origin = originOf(address);
    // An unset setting, or one without a host, matches nothing: origin is known to be filled at
    // the comparison, and an empty optional differs from it.
    return host && origin && originOf(*host) == origin;
}

void WebViewController::describeClass(rt::ClassDescription<WebViewController>& d) {
    // These strings are the names by which the methods are called at run time, so they must change
    // together with their callers.
    d.method("loginSuccess", &WebViewController::loginSuccess);
    d.method("loginFailed", &WebViewController::loginFailed);
    d.method("setIsModalView:", &WebViewController::setIsModalView);
}

WebViewController::WebViewController() { setHidesBottomBarWhenPushed(true); }

// Turns the host part of the route into a bundle file. "lottery_rule_ssq" becomes
// lottery_rule_ssq.html in the bundle folder, with a toolbar and the rules title; a
// "lottery_license_" name gets the agreement title and no toolbar. On an early return m_request
// stays as it was, and a new page without a request opens empty.
void WebViewController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) {
    // Only rule and agreement pages of the bundle open by route.
    const std::string name = url.host().value_or("");
    const bool agreement = name.starts_with("lottery_license_");
    if (!name.starts_with("lottery_rule_") && !agreement)
        return;
    // The name becomes part of a path, so separators and dots are refused; otherwise it could
    // point out of the bundle folder or bring its own extension.
    if (name.find_first_of("/\\.") != std::string::npos)
        return;
    const std::string file = fnd::Paths::join(fnd::Paths::bundleFolder(), name + ".html");
    if (!fnd::fileExists(file))
        return;
    m_request = net::HttpRequest("file://" + file);
    m_isShowToolbar = !agreement;
    m_pageTitle = agreement ? "购彩协议" : "玩法规则";
}

// The address of the request the page was given, or of its refreshed form, and not of a page
// reached later by links. Without a request the tracking calls receive none.
std::optional<std::string> WebViewController::requestURL() const {
    if (!m_request)
        return std::nullopt;
    return m_request->url();
}

void WebViewController::loadNavigationBar() {
    loadNavBackground(*this);
    // The call is qualified because plain self inside this initialiser would already mean the new
    // variable.
    auto self = std::static_pointer_cast<WebViewController>(ViewController::self());
    navigationItem()->setLeftBarButtonItem(
        navLeftButtonWithTitle(std::string(kBackTitle), weakAction(self, &WebViewController::navLeftButtonAction)));
    setNavTitle(*this, m_pageTitle);
}

void WebViewController::viewDidLoad() {
    loadNavigationBar();
    const auto& root = view();
    m_webView = ui::WebView::create(root->bounds());
    m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_webView->setUserInteractionEnabled(true);
    // Set before loadRequest, so that the first load already reports to this object.
    m_webView->setDelegate(selfAs<ui::WebViewDelegate>(this));
    m_webView->setOpaque(true);
    root->addSubview(m_webView);
    m_loadingView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    const gfx::Rect web = m_webView->frame();
    // Half of 25 is 12.5, which centres the spinner: over a web view of 320 by 416 its corner lies
    // at 147.5, 195.5. It is added after the web view and so lies above it.
    m_loadingView->setFrame({web.midX() - 12.5, web.midY() - 12.5, 25, 25});
    root->addSubview(m_loadingView);
    if (m_request)
        m_webView->loadRequest(*m_request);
    if (m_isShowToolbar)
        createWebToolbar();
}

void WebViewController::viewDidAppear(bool) { (void)CPTrackPageEnterWithRequest(requestURL()); }

void WebViewController::viewDidDisappear(bool) { (void)CPTrackPageLeaveWithRequest(requestURL()); }

// Drops the views but keeps request, title and flags, from which viewDidLoad can build the page
// again. Until then the methods that use these pointers have to test them for null.
void WebViewController::viewDidUnload() {
    m_webView.reset();
    m_toolbar.reset();
    m_loadingView.reset();
}

// Runs from viewDidLoad and again from refreshOrderDetail, so an earlier toolbar is taken out
// first; otherwise two would lie on each other.
void WebViewController::createWebToolbar() {
    if (m_toolbar)
        m_toolbar->removeFromSuperview();
    m_toolbar = ui::Toolbar::create({0, kToolbarY, 320, kToolbarHeight});
    m_toolbar->setBarStyle(ui::BarStyle::Default);
    m_toolbar->setBackgroundImage(lotteryImage("lottery_tab_background_normal"), ui::ToolbarPosition::Any,
                                  ui::BarMetrics::Default);
    auto self = std::static_pointer_cast<WebViewController>(ViewController::self());
    // The tag goes on the bar item and not on the button inside it; getToolbarButtonWithTag
    // searches the items.
    const auto item = [](const rt::Ref<ui::Button>& button, int tag) {
        auto made = ui::BarButtonItem::createWithCustomView(button);
        made->setTag(tag);
        return made;
    };
    auto back = toolbarButton("lottery_arrow_left_webviewbtn", true, weakAction(self, &WebViewController::webGoBack));
    auto forward = toolbarButton("lottery_arrow_right_webviewbtn", true, weakAction(self, &WebViewController::webGoForward));
    auto reload = toolbarButton("lottery_shuaxin_webviewbtn", false, weakAction(self, &WebViewController::webReload));
    // A new toolbar knows nothing of the history; webViewDidFinishLoad enables the two buttons
    // when there is somewhere to go.
    back->setEnabled(false);
    forward->setEnabled(false);
    m_toolbar->setItems({fixedSpace(28.5), item(back, kBackTag), fixedSpace(28), item(forward, kForwardTag), fixedSpace(28),
                         item(reload, kReloadTag)});
    view()->addSubview(m_toolbar);
}

// Gives null when there is no toolbar, no item has the tag, or the item holds something other than
// a button. Callers test the result, which lets pages without a toolbar share the same callbacks.
rt::Ref<ui::Button> WebViewController::getToolbarButtonWithTag(int tag) const {
    if (!m_toolbar)
        return nullptr;
    for (const auto& item : m_toolbar->items())
        if (item->tag() == tag)
            return std::dynamic_pointer_cast<ui::Button>(item->customView());
    return nullptr;
}

bool WebViewController::acceptsPageCommands() const {
    if (!m_webView)
        return false;
    // The page on display is judged, not the address of the command link, which says nothing about
    // its sender.
    const std::string& address = m_webView->committedUrl();
    const auto url = fnd::Url::urlWithString(address);
    if (url && lower(url->scheme()) == "file") {
        // The path is unescaped before the folder test, so that "%2e%2e" is seen as ".." there. A
        // path that cannot be unescaped is refused.
        const auto path = fnd::percentUnescape(url->path());
        if (!path)
            return false;
        return isFileInside(*path, fnd::Paths::bundleFolder()) ||
               isFileInside(*path, fnd::Paths::join(fnd::Paths::documentsFolder(), "ZMLottery/orderDetail"));
    }
    return isOnOrdersHost(address);
}

// True lets the web view load the address, false stops it. An address with the command mark
// anywhere in it, in any letter case, is stopped whether or not its command is carried out. For
// example "orderhtml5:orderNumberBet:%7B%22a%22%3A1%7D" decodes to orderNumberBet:{"a":1}, and
// parseCommand receives {"a":1}.
std::optional<bool> WebViewController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const net::HttpRequest& request,
                                                                                       ui::WebViewNavigationType) {
    const std::string& address = request.url();
    // Lowering changes ASCII letters in place and keeps the length, so the position found also
    // holds in the original address.
    const std::size_t mark = lower(address).find(kCommandMark);
    if (mark == std::string::npos)
        return true;
    if (!webView.pageIsAsking() || !acceptsPageCommands())
        return false;
    std::string command = address.substr(mark + std::string_view(kCommandMark).size());
    // Plus signs become spaces before the unescaping; done afterwards, a real plus sent as "%2B"
    // would be lost too.
    std::replace(command.begin(), command.end(), '+', ' ');
    const auto decoded = fnd::percentUnescape(command);
    if (!decoded)
        return false;
    const std::string lowered = lower(*decoded);
    // The command word is compared in lower case, but the JSON is cut from the unlowered text to
    // keep its letters. 15 is the length of "ordernumberbet:" with its colon.
    if (lowered.starts_with("ordernumberbet:"))
        parseCommand(decoded->substr(15));
    else if (lowered.starts_with("usernologin:"))
        showLogin(self());
    return false;
}

void WebViewController::webViewDidStartLoad(ui::WebView&) {
    if (m_loadingView)
        m_loadingView->startAnimating();
}

void WebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    if (auto back = getToolbarButtonWithTag(kBackTag))
        back->setEnabled(webView.canGoBack());
    if (auto forward = getToolbarButtonWithTag(kForwardTag))
        forward->setEnabled(webView.canGoForward());
    if (m_loadingView)
        m_loadingView->stopAnimating();
}

// Ends the load as a finished one does, so the spinner stops and the buttons match the history,
// and then alerts if the network was the cause.
void WebViewController::webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) {
    webViewDidFinishLoad(webView);
    if (error.code == kNoConnection || error.code == kCannotConnect)
        showAlertDismissAfterTime(kNoNetworkMessage, kAlertSeconds);
}

void WebViewController::webGoBack() {
    // Asked again at the tap, since the button's state dates from the last finished load and the
    // web view may have been dropped.
    if (m_webView && m_webView->canGoBack())
        m_webView->goBack();
}

void WebViewController::webGoForward() {
    if (m_webView && m_webView->canGoForward())
        m_webView->goForward();
}

void WebViewController::webReload() {
    if (m_webView)
        m_webView->reload();
}

// Puts a hall into the stack if there is none, then opens the stake list when the JSON can be
// parsed and the hall when it cannot.
void WebViewController::parseCommand(const std::string& json) {
    (void)CPCtrlClicked(kContinueBettingClick);
    // Holds the page for the whole call, as changing the navigation stack may release it while its
    // method still runs.
    auto keep = ViewController::self();
    auto* navigation = navigationController();
    if (navigation && !LotteryHallController::findLotteryHallFromController(*this)) {
        auto stack = navigation->viewControllers();
        const auto page = std::find(stack.begin(), stack.end(), keep);
        // A page at the bottom of the stack has no screen before it, so page - 1 would point
        // outside the vector.
        if (page != stack.end() && page != stack.begin()) {
            // The hall goes below the screen that precedes the page: [A, orders, page] becomes [A,
            // hall, orders, page]. Inserting invalidates the iterator, which is not used
            // afterwards.
            stack.insert(page - 1, LotteryHallController::create());
            navigation->setViewControllers(stack, false);
        }
    }
    if (CPOrderStakesParser::sharedOrderStakesParser().parseOrderStakesFromJson(json)) {
        // Without a navigation controller or a class of that name nothing is pushed, and the
        // method still returns here instead of going to the hall.
        if (auto stakes = makeNamedController(kStakeListClass); stakes && navigation)
            navigation->pushViewController(stakes, true);
        return;
    }
    LotteryHallController::goLotteryHallFromController(*this);
}

bool WebViewController::refreshRequestUrlStr(std::string& url, const std::string& newSid) {
    // Built once and reused. The match ends at the first character that is no letter, digit or
    // underscore: "p?sid=old1&t=2" with "new9" becomes "p?sid=new9&t=2".
    static const std::regex kSid("sid=\\w+");
    std::smatch match;
    if (std::regex_search(url, match, kSid)) {
        // Position and length are read before replace runs; the match points into url and must not
        // be used after the change.
        url.replace(static_cast<std::size_t>(match.position(0)), static_cast<std::size_t>(match.length(0)), "sid=" + newSid);
        return true;
    }
    // Reached when no "sid=" is followed by a word character, as in "p?sid=&t=2". Everything up to
    // the next "&", or to the end, is replaced, giving "p?sid=new9&t=2".
    const std::size_t start = url.find("sid=");
    if (start == std::string::npos)
        return false;
    const std::size_t end = url.find('&', start);
    url.replace(start, end == std::string::npos ? std::string::npos : end - start, "sid=" + newSid);
    return true;
}

// Does nothing for a page of another origin or an address without "sid=". The new request starts
// from the address alone, so other settings of the old one are not carried over.
void WebViewController::refreshOrderDetail() {
    if (!m_request || !isOnOrdersHost(m_request->url()))
        return;
    std::string address = m_request->url();
    if (!refreshRequestUrlStr(address, RYX::wapSID()))
        return;
    net::HttpRequest fresh(address);
    fresh.setTimeout(30);
    fresh.setHandlesCookies(false);
    // Stored even when no web view exists, so that a later viewDidLoad loads the new session's
    // address.
    m_request = fresh;
    if (!m_webView)
        return;
    m_webView->loadRequest(fresh);
    if (m_isShowToolbar)
        createWebToolbar();
}

void WebViewController::navLeftButtonAction() {
    if (m_webView)
        m_webView->stopLoading();
    if (m_isModalView)
        dismissViewControllerAnimated(true);
    else
        goBackAction(*this);
}

void WebViewController::loginSuccess() {
    // The orders screen is known by its class name alone, so it is looked up in the stack and
    // asked for the selector before the call.
    if (auto orders = findViewControllerOfClass(kOrdersClass, navigationController()); orders && orders->respondsToSelector("setNeedRefresh"))
        orders->performSelector("setNeedRefresh");
    refreshOrderDetail();
}

// Opens the login for a user who is not logged in and does nothing otherwise; the reloading itself
// sits in loginSuccess.
void WebViewController::tryLoginAndRefreshOrders() {
    if (!RYX::isLoggedIn())
        showLogin(self());
}

void WebViewController::deleteZumaroCookies() {
    const auto domain = fnd::Settings::shared().string("lottery.cookieDomain");
    if (!domain || domain->empty())
        return;
    // The leading dot limits matches to whole labels: for the domain "a.b" both ".a.b" and "x.a.b"
    // match, "xa.b" does not.
    const std::string suffix = "." + lower(*domain);
    auto store = net::CookieStore::shared();
    for (const auto& cookie : store->cookies()) {
        const std::string name = lower(cookie.domain);
        if (!name.empty() && name.size() > suffix.size() - 1 && name.ends_with(suffix))
            store->deleteCookie(cookie);
    }
}

// Builds a text for reading, one line per property; the cookie's value is not among them.
std::string WebViewController::cookieDescription(const net::Cookie& cookie) {
    std::string text = "---------[NSHTTPCookie]---------\n";
    const auto line = [&text](const std::string& key, const std::string& value) {
        std::string padded = key;
        // Pads the key to 16 characters so the equals signs line up; the maximum keeps a longer
        // key from being cut.
        padded.resize(std::max<std::size_t>(16, key.size()), ' ');
        text += "  " + padded + "= " + value + "\n";
    };
    line("name", fnd::percentUnescape(cookie.name).value_or(cookie.name));
    line("domain", cookie.domain);
    line("path", cookie.path);
    // A cookie without an expiry date prints "(null)". The fixed locale and GMT make the text the
    // same on every device.
    line("expiresDate", cookie.expiresDate ? fnd::DateFormatter("yyyy-MM-dd HH:mm:ss Z", fnd::Locale("en_US_POSIX"),
                                                                fnd::TimeZone::timeZoneForSecondsFromGMT(0))
                                                 .stringFromDate(fnd::Date(*cookie.expiresDate))
                                           : std::string("(null)"));
    line("sessionOnly", cookie.isSessionOnly() ? "1" : "0");
    line("secure", cookie.secure ? "1" : "0");
    line("comment", cookie.comment);
    line("commentURL", cookie.commentURL);
    line("version", std::to_string(cookie.version));
    return text;
}

}  // namespace zm::lottery
