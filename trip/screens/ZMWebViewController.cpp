/*
 * Shows a web page with a spinner, a title and an optional back, forward and reload toolbar, and
 * builds on it a special-price flight page whose scripts can send commands to the app. The base
 * loads its request or HTML string at the end of viewDidLoad, so the subclass sets the request
 * before calling it. The special-price page sorts navigations into ordinary loads, which go on to
 * the base, and commands, which are checked against the page sending them and handled here. A
 * search command changes the shared search form and its answer arrives in handleFlightSearch; a
 * page-loaded command supplies the result count and the cities offered by pressSelection.
 */
#include "trip/screens/ZMWebViewController.h"

#include "core/ZMUserTrack.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/service/ZMCityDAO.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMFlightUtils.h"
#include "trip/service/ZMHttpEngine.h"
#include "trip/service/ZMLocationManager.h"

#include <algorithm>

namespace zm {
namespace {

const fnd::Logger kWebLog("zm.trip.web");

constexpr double kToolbarHeight = 40;
// The widest a title may be on one line; updateWebViewTitle gives a wider one two lines of this
// width.
constexpr double kTitleWidth = 260;
constexpr const char* kTouchCalloutScript = "document.documentElement.style.webkitTouchCallout = 'none';";
// The three commands are matched as prefixes, so a query such as "?data=..." may follow them.
constexpr const char* kSearchCommand = "native://FlightSearch";
constexpr const char* kLoadedCommand = "native://pageloaded";
constexpr const char* kPriceCommand = "native://PriceFold";

template <class T>
ui::Ref<T> screenOf(const rt::Weak<ui::ViewController>& weak) {
    return std::dynamic_pointer_cast<T>(weak.lock());
}

// Year, month and day are zero-padded and in falling order of weight, so two such strings compare
// as text in date order.
std::string today() {
    return fnd::DateFormatter("yyyy-MM-dd").stringFromDate(fnd::Date::now());
}

// A departure day the search can take: "yyyy-MM-dd", a real day, today or later.
bool isSearchableDay(const std::string& day) {
    fnd::DateFormatter formatter("yyyy-MM-dd");
    const auto date = formatter.dateFromString(day);
    // Writing the date back and comparing refuses text the formatter may read leniently, such as
    // "2030-2-3", which would come back as "2030-02-03". The exact form is also what makes the
    // text comparison with today() valid.
    return date && formatter.stringFromDate(*date) == day && day >= today();
}

// Handed to the failure handler when there is no request to load, so that a refused page and a
// failed load end in the same state.
fnd::Error refusedPage() { return fnd::makeError("zm.trip.web", 1, "not a page of the flight web site"); }

// Keeps the first count bytes and marks the cut with "…": with 80, an address of 100 bytes gives
// its first 80 and the mark, while one of exactly 80 comes back whole.
std::string lastCharacters(const std::string& address, std::size_t count) {
    return address.size() <= count ? address : address.substr(0, count) + "…";
}

}  // namespace

// --- the web page screen ---

ui::Ref<ZMWebViewController> ZMWebViewController::initWithRequest(net::HttpRequest request) {
    // Nothing loads yet: the request is kept until viewDidLoad has made the web view.
    auto screen = create();
    screen->m_request = std::move(request);
    return screen;
}

ui::Ref<ZMWebViewController> ZMWebViewController::initWithHtmlString(std::string html) {
    auto screen = create();
    screen->m_htmlString = std::move(html);
    return screen;
}

void ZMWebViewController::viewDidLoad() {
    // Set before the base's viewDidLoad so that the type is in place when the base sets the screen
    // up; 2 makes the left button dismiss the screen instead of popping it.
    setLeftButtonType(m_lonely ? 2 : 0);
    ZMTripBaseViewController::viewDidLoad();
    const gfx::Rect page = view()->bounds();
    // The same 44 and toolbar height are taken off here as in buildToolbar, so the page ends where
    // the toolbar begins: in a view 460 high the page is 376 high and the toolbar starts at 376.
    m_webView = ui::WebView::create({0, 0, page.width(), page.height() - 44 - (m_showToolBar ? kToolbarHeight : 0)});
    m_webView->setDelegate(selfAs<ui::WebViewDelegate>(this));
    m_webView->setScalesPageToFit(m_scalesPageToFit);
    view()->addSubview(m_webView);
    m_activityView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    m_activityView->setHidesWhenStopped(true);
    m_activityView->setCenter(m_webView->center());
    view()->addSubview(m_activityView);
    if (m_showToolBar)
        buildToolbar();
    // Loading comes last because the load callbacks use m_activityView unchecked and look for the
    // toolbar's buttons. A request wins over an HTML string; with neither, an empty page is
    // loaded.
    if (m_request)
        m_webView->loadRequest(*m_request);
    else
        m_webView->loadHTMLStringBaseURL(m_htmlString.value_or(""), "");
}

void ZMWebViewController::buildToolbar() {
    const gfx::Rect page = view()->bounds();
    m_toolbar = ui::Toolbar::create({0, page.height() - 44 - kToolbarHeight, 320, kToolbarHeight});
    auto background = ui::View::create({0, 0, 320, kToolbarHeight});
    background->setBackgroundColor(gfx::Color::whiteColor());
    m_toolbar->addSubview(background);
    auto space = [](double width) {
        auto item = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FixedSpace);
        item->setWidth(width);
        return item;
    };
    auto self = std::static_pointer_cast<ZMWebViewController>(this->self());
    // Makes a picture button inside a bar item. The tag goes on the item, not on the button, which
    // is why getToolbarButtonWithTag compares item tags and then takes the custom view.
    auto button = [&](const gfx::Rect& frame, const char* picture, int tag, void (ZMWebViewController::*action)()) {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setFrame(frame);
        b->setImage(triplook::picture(picture), ui::ControlStateNormal);
        b->addAction([run = ZMBarButtonItem::weakAction(self, action)](ui::Control&) { run(); },
                     ui::ControlEventTouchUpInside);
        auto item = ui::BarButtonItem::createWithCustomView(b);
        item->setTag(tag);
        return item;
    };
    auto back = button({0, 0, 55, 30}, "prevpage_normal.png", kBackItemTag, &ZMWebViewController::webGoBack);
    auto forward = button({0, 0, 55, 30}, "nextpage_normal.png", kForwardItemTag, &ZMWebViewController::webGoForward);
    auto reload = button({0, 5, 30, 30}, "webview_refresh.png", kReloadItemTag, &ZMWebViewController::webReload);
    m_toolbar->setItems({space(28.5), back, space(28), forward, space(28), reload});
    view()->addSubview(m_toolbar);
    // The lookup goes through the toolbar's items, so it has to follow setItems; before that it
    // would return null and the call would go through it. Both buttons start disabled because
    // there is no history yet, and updateToolBarState sets them from then on.
    getToolbarButtonWithTag(kBackItemTag)->setEnabled(false);
    getToolbarButtonWithTag(kForwardItemTag)->setEnabled(false);
}

void ZMWebViewController::viewWillAppear(bool animated) {
    ZMTripBaseViewController::viewWillAppear(animated);
    // Done at each appearance, not once at loading, so the bar also returns after a screen that
    // hid it.
    ui::Application::sharedApplication().setStatusBarHidden(false);
}

// Null when the screen has no toolbar, when no item has the tag, or when the item's view is not a
// button.
ui::Ref<ui::Button> ZMWebViewController::getToolbarButtonWithTag(int tag) const {
    if (!m_toolbar)
        return nullptr;
    for (const auto& item : m_toolbar->items())
        if (item->tag() == tag)
            return std::dynamic_pointer_cast<ui::Button>(item->customView());
    return nullptr;
}

// Called when a load starts, fails or finishes, as each can change the history. Without a toolbar
// both lookups give null and nothing happens.
void ZMWebViewController::updateToolBarState() {
    if (auto back = getToolbarButtonWithTag(kBackItemTag))
        back->setEnabled(m_webView->canGoBack());
    if (auto forward = getToolbarButtonWithTag(kForwardItemTag))
        forward->setEnabled(m_webView->canGoForward());
}

void ZMWebViewController::webLoadRequest(net::HttpRequest request) {
    // The request is copied into the field before it is moved into the load, so the field keeps
    // the address for a later reload. The web view must exist by now: it is used unchecked.
    m_request = request;
    m_webView->loadRequest(std::move(request));
}

void ZMWebViewController::animationForForwardBack(bool forward) {
    // The web view is both the old and the new view: the one view slides over itself while its
    // content changes.
    ui::Animation::transitionFromView(m_webView, m_webView, 0.5,
                                      forward ? ui::AnimationOptionTransitionPushFromRight
                                              : ui::AnimationOptionTransitionPushFromLeft);
}

void ZMWebViewController::webGoBack() {
    // Checked before the animation, or the page would slide with no earlier page to show.
    if (!m_webView->canGoBack())
        return;
    animationForForwardBack(false);
    m_webView->goBack();
}

void ZMWebViewController::webGoForward() {
    if (!m_webView->canGoForward())
        return;
    animationForForwardBack(true);
    m_webView->goForward();
}

void ZMWebViewController::webReload() { m_webView->reload(); }

// Stops the page first, then leaves in one of two ways. Without m_backToController the base cleans
// up and pops. With it, that controller is pushed instead, so the base's popBack cannot be called
// and its clean-up, removing the overlay and cancelling the flight requests, is repeated here.
void ZMWebViewController::popBack() {
    if (m_webView)
        m_webView->stopLoading();
    if (!m_backToController) {
        ZMTripBaseViewController::popBack();
        return;
    }
    removeProgressingView(*this);
    ZMHttpEngine::sharedInstance().cancelAllRequests();
    if (navigationController())
        navigationController()->pushViewController(m_backToController, true);
}

std::optional<bool> ZMWebViewController::webViewShouldStartLoadWithRequestNavigationType(
    ui::WebView&, const net::HttpRequest& request, ui::WebViewNavigationType type) {
    // The link block decides on tapped links alone; scripts, form posts, reloads and the screen's
    // own loads go ahead without asking it.
    if (type == ui::WebViewNavigationType::LinkClicked && m_linkClickBlock)
        return m_linkClickBlock(request.url());
    return true;
}

void ZMWebViewController::webViewDidStartLoad(ui::WebView&) {
    m_activityView->startAnimating();
    updateToolBarState();
}

void ZMWebViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) {
    m_activityView->stopAnimating();
    updateToolBarState();
}

void ZMWebViewController::webViewDidFinishLoad(ui::WebView& web) {
    m_activityView->stopAnimating();
    const std::string title = web.pageTitle();
    // A page without a title leaves the previous one showing.
    if (!title.empty())
        updateWebViewTitle(title);
    // The style belongs to the document just loaded, so it has to be set again after each load.
    turnOffTouchCallout();
    updateToolBarState();
}

void ZMWebViewController::turnOffTouchCallout() { (void)m_webView->stringByEvaluatingJavaScriptFromString(kTouchCalloutScript); }

void ZMWebViewController::updateWebViewTitle(const std::string& title) {
    // The largest of 22, 20 and 18 points at which the title fits one line, else 16 (measured as at 18).
    gfx::Font font = gfx::Font::boldSystemFont(16);
    // This starting size holds when no candidate fits. It is then wider than kTitleWidth, which is
    // what selects the two-line height below.
    gfx::Size size = gfx::sizeWithFont(title, gfx::Font::boldSystemFont(18));
    for (double points : {22.0, 20.0, 18.0}) {
        const gfx::Font candidate = gfx::Font::boldSystemFont(points);
        const gfx::Size measured = gfx::sizeWithFont(title, candidate);
        if (measured.width <= kTitleWidth) {
            font = candidate;
            size = measured;
            break;
        }
    }
    // The head bar's title label is used if the view has one; otherwise a label of the screen's
    // own is made on first need and kept for later titles.
    auto label = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kHeadTitleTag));
    if (!label) {
        if (!m_ownTitle) {
            m_ownTitle = triplook::label({}, font, gfx::Color::rgb255(76, 76, 76));
            m_ownTitle->setBackgroundColor(gfx::Color::whiteColor());
            m_ownTitle->setNumberOfLines(0);
            m_ownTitle->setTag(kOwnTitleTag);
            view()->addSubview(m_ownTitle);
        }
        label = m_ownTitle;
    }
    const double width = std::min(size.width, kTitleWidth);
    // A title measured as 300 x 22 gets a frame 260 wide and 44 high, placed at y = (52 - 44) / 2
    // = 4; one of 200 x 22 keeps its size and sits at y = 15.
    const double height = std::min(size.height * (size.width > kTitleWidth ? 2 : 1), size.height * 2);
    label->setFrame({54, (52 - height) / 2, width, height});
    label->setText(title);
}

// --- the special-price page ---

std::string ZMActivityWebViewController::urlDecodingString(const std::string& text) {
    // Text that cannot be unescaped is returned as it came, so a badly escaped value is kept
    // instead of lost.
    return fnd::percentUnescape(text).value_or(text);
}

// Cuts the query at the raw '=' and '&' and unescapes a value only after it is cut out. A value
// containing either character must therefore arrive escaped: "link=a%3Db&title=c" gives link "a=b"
// and title "c". Keys are not unescaped, pairs with an empty key or value are dropped, and a
// repeated key keeps its last non-empty value.
std::map<std::string, std::string> ZMActivityWebViewController::parserQueryText(const std::string& query) {
    std::map<std::string, std::string> pairs;
    std::string key, buffer;
    auto store = [&] {
        const std::string value = urlDecodingString(buffer);
        if (!key.empty() && !value.empty())
            pairs[key] = value;
    };
    for (char c : query) {
        if (c == '=') {
            key = buffer;
            buffer.clear();
        } else if (c == '&') {
            store();
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    // The last pair has no '&' after it to trigger the store.
    if (!buffer.empty())
        store();
    return pairs;
}

// Accepts an address when its scheme is https, or http on this device itself, and its host equals
// an entry of the settings list. The comparison is exact, so a subdomain needs its own entry, and
// the loopback hosts must be listed too. With an empty list every address is refused.
bool ZMActivityWebViewController::isFlightWebPage(const std::string& address) {
    const auto url = fnd::Url::urlWithString(address);
    if (!url)
        return false;
    const std::string host = url->host().value_or("");
    const bool loopback = host == "127.0.0.1" || host == "localhost";
    if (url->scheme() != "https" && !(url->scheme() == "http" && loopback))
        return false;
    const fnd::Value hosts = fnd::Settings::shared().value(kFlightWebHostsSetting);
    for (const auto& allowed : hosts.arrayValue())
        if (allowed.stringValue() == host)
            return true;
    return false;
}

// A command counts only as a navigation of type Other, the type a page's script causes. A tapped
// link with the same address is an ordinary load and goes to the base's link handling.
ZMActivityWebViewController::RequestType ZMActivityWebViewController::getRequestType(const std::string& address,
                                                                                   ui::WebViewNavigationType type) {
    if (type != ui::WebViewNavigationType::Other)
        return OrdinaryLoad;
    if (address.starts_with(kSearchCommand))
        return FlightSearch;
    if (address.starts_with(kLoadedCommand))
        return PageLoaded;
    if (address.starts_with(kPriceCommand))
        return PriceClick;
    return OrdinaryLoad;
}

// Takes the page address and title from the opening URL, already unescaped by the parser; a
// missing key leaves its field as it was. This has to happen before viewDidLoad, which reads both.
void ZMActivityWebViewController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) {
    const auto query = parserQueryText(url.query().value_or(""));
    if (auto link = query.find("link"); link != query.end())
        m_link = link->second;
    if (auto title = query.find("title"); title != query.end())
        setHeadTitle(title->second);
}

// Builds the page address from m_link and a city: the located one at first, later the one chosen
// in the city list. There is no request when the link is empty, is not on the flight web site, or
// cannot be made into a URL; only the second case is logged.
std::optional<net::HttpRequest> ZMActivityWebViewController::pageRequest(const std::optional<std::string>& city) const {
    // A page of another site is not opened: the failure state shows instead.
    if (m_link.empty() || !isFlightWebPage(m_link)) {
        if (!m_link.empty())
            kWebLog.warning("special-price page refused: %@", lastCharacters(m_link, 80));
        return std::nullopt;
    }
    const auto url = ZMFlightUtils::getDiscountFlightTicketURLRequest(m_link, city);
    if (!url)
        return std::nullopt;
    return net::HttpRequest(url->absoluteString());
}

void ZMActivityWebViewController::viewDidLoad() {
    auto& locator = *ZMLocationManager::sharedLocationManager();
    locator.checkinUpdateLocation();
    const auto place = locator.currentLocationGPS();
    // An empty link does not count as refused: it gives no request either, but the empty page
    // stays instead of the failure view.
    const bool refused = !m_link.empty() && !isFlightWebPage(m_link);
    // The base's viewDidLoad starts the load, so the request has to be set before it; the web view
    // settings have to follow it, as it creates the web view. Without a known place the city is
    // left out.
    setRequest(pageRequest(place ? place->city : std::nullopt));
    ZMWebViewController::viewDidLoad();
    webView()->setBackgroundColor(gfx::Color::whiteColor());
    webView()->scrollView().setShowsVerticalScrollIndicator(false);
    webView()->scrollView().setShowsHorizontalScrollIndicator(false);
    webView()->scrollView().setBounces(false);
    navigationItem()->setTitleView(getCustomTitleView());
    auto self = std::static_pointer_cast<ZMActivityWebViewController>(this->self());
    navigationItem()->setRightBarButtonItem(
        ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
            "城市", static_cast<ui::BarButtonItemStyle>(2),
            ZMBarButtonItem::weakAction(self, &ZMActivityWebViewController::pressSelection)),
        true);
    buildFailedView();
    // A refused page loads nothing: not even the empty page.
    if (refused) {
        // The base has already begun loading an empty page, so that is stopped and the failure
        // handler is called directly. This must come after buildFailedView, since the handler can
        // show the failure view only once it exists.
        webView()->stopLoading();
        webViewDidFailLoadWithError(*webView(), refusedPage());
    }
}

ui::Ref<ui::View> ZMActivityWebViewController::getCustomTitleView() {
    auto titleView = ui::View::create({0, 0, 200, 44});
    titleView->setBackgroundColor(gfx::Color::clear());
    auto title = triplook::label({0, 5, 200, 20}, gfx::Font::systemFont(20), gfx::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setShadowColor(gfx::Color::rgb255(170, 36, 0));
    title->setTag(kHeadTitleTag);
    title->setText(headTitle());
    titleView->addSubview(title);
    m_subTitleLabel = triplook::label({0, 30, 200, 12}, gfx::Font::systemFont(12), gfx::Color::whiteColor());
    m_subTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleView->addSubview(m_subTitleLabel);
    // The label has to exist first, or the text would be stored without being shown.
    setSubTitle("(正在加载中...)");
    return titleView;
}

// The text is kept even while there is no label; with one, its frame is set again along with the
// text.
void ZMActivityWebViewController::setSubTitle(const std::string& text) {
    m_subTitle = text;
    if (m_subTitleLabel) {
        m_subTitleLabel->setFrame({0, 30, 200, 12});
        m_subTitleLabel->setText(text);
    }
}

void ZMActivityWebViewController::buildFailedView() {
    const gfx::ImageRef sorry = triplook::picture("icon_sorry.png");
    const double pictureHeight = sorry ? sorry->size().height : 0;
    // Below the picture come a gap of 6, the text of 12, a gap of 9 and the button of 27, which
    // makes 54 of the 57. With a picture 60 high the view is 117 high and the button ends at 114;
    // without the picture the heights count from 0.
    const double height = pictureHeight + 57;
    const gfx::Rect page = view()->bounds();
    m_failedView = ui::View::create({0, (page.height() - 44 - height) / 2, page.width(), height});
    m_failedView->setBackgroundColor(gfx::Color::clear());
    auto picture = ui::ImageView::createWithImage(sorry);
    picture->setFrame({(page.width() - (sorry ? sorry->size().width : 0)) / 2, 0, sorry ? sorry->size().width : 0,
                       pictureHeight});
    m_failedView->addSubview(picture);
    auto text = triplook::label({10, pictureHeight + 6, 300, 12}, gfx::Font::systemFont(10),
                                gfx::Color::rgb255(153, 153, 153));
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setNumberOfLines(0);
    text->setText("网络异常,请重新加载");
    m_failedView->addSubview(text);
    auto retry = ui::Button::buttonWithType(ui::ButtonType::Custom);
    retry->setFrame({109, pictureHeight + 6 + 12 + 9, 102, 27});
    if (sorry) {
        if (auto background = triplook::picture("tgbtn_normal.png"))
            retry->setBackgroundImage(background->stretchableImage(15, 14), ui::ControlStateNormal);
    }
    retry->setTitle("重新加载", ui::ControlStateNormal);
    retry->titleLabel()->setFont(gfx::Font::systemFont(12));
    retry->setTitleColor(gfx::Color::rgb255(76, 76, 76), ui::ControlStateNormal);
    retry->setTitleColor(gfx::Color::rgb255(76, 76, 76), ui::ControlStateHighlighted);
    retry->setTitleColor(gfx::Color::rgb255(153, 153, 153), ui::ControlStateDisabled);
    sendOnTap(*retry, selector(&ZMActivityWebViewController::refresh));
    m_failedView->addSubview(retry);
    // Built hidden over the page; webViewDidFailLoadWithError shows it and webViewDidFinishLoad
    // hides it again.
    m_failedView->setHidden(true);
    view()->addSubview(m_failedView);
}

// Shows the page again and repeats the last request. The failure view stays until that load
// finishes. With no request there is nothing to repeat, so the failure handler runs again and
// hides the page once more.
void ZMActivityWebViewController::refresh() {
    webView()->setHidden(false);
    if (request())
        webLoadRequest(*request());
    else
        webViewDidFailLoadWithError(*webView(), refusedPage());
}

void ZMActivityWebViewController::webViewDidStartLoad(ui::WebView& web) {
    ZMWebViewController::webViewDidStartLoad(web);
    // The base starts its spinner, which is stopped at once because this page shows the progress
    // overlay instead. The base call still matters for the toolbar's buttons.
    activityView()->stopAnimating();
    addProgressingView(*this);
}

// A count of 12 gives "(共12个结果)"; a negative one means there is no number to show.
void ZMActivityWebViewController::showCount() {
    setSubTitle(m_totalCount < 0 ? "(已加载)" : "(共" + std::to_string(m_totalCount) + "个结果)");
}

// Does not call the base, which would replace the screen's title with the page's own. The base's
// other steps are covered: the spinner was stopped when the load started, and the callout is
// turned off here.
void ZMActivityWebViewController::webViewDidFinishLoad(ui::WebView&) {
    removeProgressingView(*this);
    m_failedView->setHidden(true);
    webView()->setHidden(false);
    turnOffTouchCallout();
    showCount();
}

// The error itself is not used: each failure ends in the same view with its retry button. The
// check on m_failedView covers a failure reported while the base's viewDidLoad is still running,
// before that view is built.
void ZMActivityWebViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) {
    removeProgressingView(*this);
    if (m_failedView)
        m_failedView->setHidden(false);
    webView()->setHidden(true);
    setSubTitle("(加载失败)");
}

bool ZMActivityWebViewController::pageMayCommand(ui::WebView& web) const {
    return web.pageIsAsking() && isFlightWebPage(web.committedUrl());
}

std::optional<bool> ZMActivityWebViewController::webViewShouldStartLoadWithRequestNavigationType(
    ui::WebView& web, const net::HttpRequest& request, ui::WebViewNavigationType type) {
    const std::string& address = request.url();
    const RequestType kind = getRequestType(address, type);
    if (kind == OrdinaryLoad)
        return ZMWebViewController::webViewShouldStartLoadWithRequestNavigationType(web, request, type);
    // Commands come only from the pages of the flight web site.
    if (!pageMayCommand(web)) {
        kWebLog.warning("page command ignored from %@",
                        lastCharacters(web.committedUrl(), 80));
        return false;
    }
    if (kind == FlightSearch)
        processWebSwitch(address);
    else if (kind == PageLoaded)
        processWebLoaded(address);
    else
        processPriceFold(address);
    return false;
}

namespace {

// The "data" of a command's query, read as JSON; null when missing or not JSON.
fnd::Value commandData(const std::string& address) {
    // With the query "data=%7B%22totalCount%22%3A12%7D" the parser gives data as
    // {"totalCount":12}, which is then read as JSON. An address without '?' gives an empty query
    // and so a null value.
    const auto mark = address.find('?');
    const auto query = ZMActivityWebViewController::parserQueryText(mark == std::string::npos ? "" : address.substr(mark + 1));
    const auto data = query.find("data");
    if (data == query.end())
        return {};
    auto parsed = fnd::Json::parse(data->second);
    return parsed ? *parsed : fnd::Value();
}

}  // namespace

void ZMActivityWebViewController::processWebSwitch(const std::string& address) {
    const fnd::Value data = commandData(address);
    const std::string depart = data["departCityName"].stringValue(), arrive = data["arriveCityName"].stringValue(),
                      day = data["flightDatetime"].stringValue();
    // Only cities of the city database and a day from today on change the search.
    ZMCityDAO cities;
    // The three fields are checked before the form is touched, so one bad field drops the whole
    // command and the form is never half changed. An empty field passes and leaves the form's
    // present value in use.
    if ((!depart.empty() && cities.searchCityId(depart).empty()) ||
        (!arrive.empty() && cities.searchCityId(arrive).empty()) || (!day.empty() && !isSearchableDay(day))) {
        kWebLog.warning("page search ignored: %@-%@ %@", depart, arrive, day);
        return;
    }
    // The form is shared: what is set here stays for later searches, and handleFlightSearch reads
    // the city names from it again.
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    if (!depart.empty())
        form->setDepartCityName(depart);
    if (!arrive.empty())
        form->setArriveCityName(arrive);
    if (!day.empty())
        form->setDepartDates(day);
    // The answer comes back through handleFlightSearch, which removes the overlay put up on the
    // next line.
    ZMFlightManager::searchTicket(form, flightDelegate());
    addProgressingView(*this);
}

bool ZMActivityWebViewController::handleFlightSearch(const TripList<ZMFlight>& found) {
    removeProgressingView(*this);
    TripList<ZMFlight> flights = found;
    // Sorts a copy by ascending discount value, so 3.5 comes before 8. The stable sort keeps
    // flights with equal values in the order of the answer.
    std::stable_sort(flights.begin(), flights.end(), [](const auto& a, const auto& b) {
        return a->priceDiscount.doubleValue() < b->priceDiscount.doubleValue();
    });
    if (flights.empty()) {
        showAlertWithTitle("搜索无结果", "亲！暂时没有搜索到符合条件的航班，请尝试更改搜索条件。");
        return true;
    }
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage("ActiveFlightAirline"),
                                               "depart=" + form->departCityName() + ",arrive=" + form->arriveCityName());
    auto list = ZMFlightListViewController::create();
    list->setFlightListArray(flights);
    list->setFullFlightListArray(flights);
    if (navigationController())
        navigationController()->pushViewController(list, true);
    return true;
}

void ZMActivityWebViewController::processWebLoaded(const std::string& address) {
    const auto url = fnd::Url::urlWithString(address);
    // The command's host is passed along, but the handler below takes no account of it and works
    // from the data alone.
    processWebCommandWithArgs(url ? url->host().value_or("") : "", commandData(address));
}

void ZMActivityWebViewController::processWebCommandWithArgs(const std::string&, const fnd::Value& arguments) {
    // Kept in a field because showCount writes the subtitle again from it when the page finishes
    // loading.
    m_totalCount = static_cast<int>(arguments["totalCount"].intValue());
    // A negative count is the page's sign of failure: the subtitle says so and the earlier city
    // list stays.
    if (m_totalCount < 0) {
        setSubTitle("(加载失败)");
        return;
    }
    setSubTitle("(共" + std::to_string(m_totalCount) + "个结果)");
    // Cleared first, so a command without cities leaves an empty list, not the former one. "北京,上海"
    // gives two entries, and their positions are the indexes didSelectedWithIndexParentIndex
    // receives.
    m_departCityArray.clear();
    const std::string cities = arguments["cities"].stringValue();
    if (!cities.empty())
        m_departCityArray = fnd::componentsSeparatedByString(cities, ",");
}

void ZMActivityWebViewController::processPriceFold(const std::string& address) {
    const auto mark = address.find('?');
    const auto query = parserQueryText(mark == std::string::npos ? "" : address.substr(mark + 1));
    const auto data = query.find("data");
    // Here data is a plain number, not JSON, so commandData is not used. "data=500" is tracked as
    // "500ActiveFlightPriceArea", and a missing value counts as 0; the command has no effect
    // beyond the tracking.
    const int price = data == query.end() ? 0 : static_cast<int>(fnd::Value(data->second).intValue());
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kTrackPage), std::to_string(price) + "ActiveFlightPriceArea");
}

void ZMActivityWebViewController::pressSelection() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kTrackPage), "FilterActiveFlight");
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage("page_flight_citylist"));
    auto choice = ZMSelectViewController::create();
    choice->setTitle("选择出发城市");
    choice->setParentSelectedIndex(0);
    // The choice screen reports back through didSelectedWithIndexParentIndex, whose index refers
    // to the list passed here.
    choice->setDelegate(selfAs<ZMSelectDelegate>(this));
    choice->setOldSelectedIndex(m_currentSelectCityIndex);
    choice->setData(m_departCityArray);
    if (navigationController())
        navigationController()->pushViewController(choice, true);
}

void ZMActivityWebViewController::didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t) {
    // The index is checked against the list as it is now, since a page-loaded command may have
    // replaced it while the choice was open.
    if (index < 0 || static_cast<std::size_t>(index) >= m_departCityArray.size())
        return;
    // The address is built afresh from m_link with the chosen city, so an earlier choice leaves
    // nothing behind in it.
    if (auto next = pageRequest(m_departCityArray[static_cast<std::size_t>(index)])) {
        setRequest(next);
        webLoadRequest(*next);
    }
    m_currentSelectCityIndex = index;
}

}  // namespace zm
