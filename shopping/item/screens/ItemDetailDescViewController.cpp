/*
 * Fetches an item's description by id and shows it in a web view under a loading overlay.
 * refreshDisplay either reuses the item it already holds or sends a request, whose success ends in
 * loadWebViewData and whose failure tries to read the description out of the raw answer. Both
 * paths go through loadDescriptionHTML, which counts each load so that the navigation check can
 * tell it from navigations the page starts. The id has to be set before refreshDisplay, since it
 * is both the request parameter and the test for whether the held item still fits.
 */
#include "shopping/item/screens/ItemDetailDescViewController.h"

#include "core/RYXRequest.h"
#include "models/ZMItem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/common/ActivityHUD.h"
#include "shell/router/ZMURLRecognizeHelper.h"

namespace zm {

namespace {

// The opening ends with the quote that starts the description and the closing begins with the
// quote that ends it. The text between them therefore has no quotes of its own, and
// salvagedDescription puts a pair back before parsing.
constexpr std::string_view kSalvageOpening = R"({"item_get_response":{"item":{"desc":")";
constexpr std::string_view kSalvageClosing = R"(","num_iid":)";

}  // namespace

ui::Ref<ItemDetailDescViewController> ItemDetailDescViewController::init() {
    return ui::makeRef<ItemDetailDescViewController>();
}

ItemDetailDescViewController::~ItemDetailDescViewController() {
    // The blocks are emptied before cancel, so nothing that cancel sets off can run them while the
    // screen is being destroyed.
    if (m_request) {
        m_request->setSuccessBlock({});
        m_request->setFailBlock({});
        m_request->cancel();
    }
    dropWebView();
}

void ItemDetailDescViewController::dropWebView() {
    // Both viewDidUnload and the destructor come here, so a second call has to find nothing to do.
    // The delegate goes first, which keeps stopLoading from reporting to a screen that is letting
    // go of the view.
    if (!m_webView)
        return;
    m_webView->setDelegate({});
    m_webView->stopLoading();
    m_webView.reset();
}

bool ItemDetailDescViewController::isDescriptionCurrent() const {
    // The held id is a string and the item's id a number, so the string is converted for the
    // comparison: "12" matches an item with num_iid 12. An item without an id does not count as
    // current.
    return m_auctionItem && m_auctionItem->num_iid() && *m_auctionItem->num_iid() == fnd::Value(m_auctionNumIid).intValue();
}

void ItemDetailDescViewController::setAuction(const rt::Ref<ZMItem>& item) {
    // A null item, or one without an id, leaves the id empty. The held item is dropped even when
    // the new id equals the old one, so the next refreshDisplay sends a request. The page is
    // blanked at once so that the former description does not stand under the new title.
    m_auctionNumIid = item && item->num_iid() ? std::to_string(*item->num_iid()) : std::string();
    m_itemTitle = item ? item->title() : std::string();
    m_auctionItem.reset();
    if (m_webView)
        (void)m_webView->stringByEvaluatingJavaScriptFromString(kEmptyPageScript);
}

void ItemDetailDescViewController::viewDidLoad() {
    m_webView = ui::WebView::create(view()->bounds());
    m_webView->setScalesPageToFit(true);
    m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_webView->setDelegate(selfAs<ui::WebViewDelegate>(this));
    m_webView->setBackgroundColor(gfx::Color::clear());
    // Seller-written HTML: none of its scripts run.
    m_webView->setPageScriptsEnabled(false);
    view()->addSubview(m_webView);
    // The item outlives viewDidUnload, so a view that is set up again is filled from it without
    // another request.
    if (m_auctionItem)
        loadWebViewData();
    setTitle(m_itemTitle);
}

void ItemDetailDescViewController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    dropWebView();
    removeLoadingView();
}

void ItemDetailDescViewController::refreshDisplay() {
    if (isDescriptionCurrent()) {
        loadWebViewData();
        return;
    }
    m_request = RYXRequest::requestWithMethod(kMethod);
    m_request->setNeedsUserSession(false);
    m_request->addParamForKey("num_iid,desc", "fields");
    m_request->addParamForKey(m_auctionNumIid, "num_iid");
    // The blocks are stored in the request and the request in this screen. A strong reference in
    // them would form a cycle, and the weak one also lets an answer arrive after the screen is
    // gone.
    ui::Weak<ItemDetailDescViewController> weak = std::static_pointer_cast<ItemDetailDescViewController>(self());
    m_request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto screen = weak.lock())
            screen->zmRequestSuccess(answered);
    });
    m_request->setFailBlock([weak](RYXRequest& answered) {
        if (auto screen = weak.lock())
            screen->zmRequestFailed(answered);
    });
    m_request->sendRequest();
    if (!m_hudLoadingView) {
        m_hudLoadingView = HUDActivityView::create(view()->bounds());
        view()->addSubview(m_hudLoadingView);
    }
}

void ItemDetailDescViewController::zmRequestSuccess(RYXRequest& request) {
    // loadWebViewData checks the id again, so an answer for an item other than the one now set is
    // kept but not displayed.
    m_auctionItem = ZMModel::modelWithJSON<ZMItem>(request.responseJSON()["item"]);
    loadWebViewData();
}

void ItemDetailDescViewController::loadDescriptionHTML(std::string html) {
    if (!m_webView)
        return;
    // The count goes up before the load starts, because the navigation check refuses a load that
    // finds it at zero. Without a web view nothing is counted, as no navigation would follow to
    // use it up.
    ++m_ownLoads;
    m_webView->loadHTMLStringBaseURL(std::move(html), "");
}

void ItemDetailDescViewController::loadWebViewData() {
    if (!m_hudLoadingView) {
        m_hudLoadingView = HUDActivityView::create(view()->bounds());
        view()->addSubview(m_hudLoadingView);
    }
    if (isDescriptionCurrent())
        loadDescriptionHTML(m_extraHTML ? *m_extraHTML + m_auctionItem->desc() : m_auctionItem->desc());
    // The overlay goes even when the page never reports that it finished.
    ui::Weak<ItemDetailDescViewController> weak = std::static_pointer_cast<ItemDetailDescViewController>(self());
    // The timer holds the screen weakly and looks for the web view as well, since the view may be
    // unloaded within the timeout and webViewDidFinishLoad takes a reference to it.
    fnd::MainLoop::main().postAfter(kOverlayTimeout, [weak] {
        if (auto screen = weak.lock(); screen && screen->m_webView)
            screen->webViewDidFinishLoad(*screen->m_webView);
    });
}

void ItemDetailDescViewController::removeLoadingView() {
    if (!m_hudLoadingView)
        return;
    m_hudLoadingView->removeFromSuperview();
    m_hudLoadingView.reset();
}

void ItemDetailDescViewController::webViewDidFinishLoad(ui::WebView&) { removeLoadingView(); }

std::optional<bool> ItemDetailDescViewController::webViewShouldStartLoadWithRequestNavigationType(
    ui::WebView& webView, const net::HttpRequest& request, ui::WebViewNavigationType type) {
    // The user's taps open screens; the seller's scripts clicking links do not.
    if (type == ui::WebViewNavigationType::LinkClicked && webView.navigationSource() == ui::WebNavigationSource::User) {
        // Routing and pushing run code outside this screen that may release it, so a reference is
        // held until the method returns. The tap is refused as a page load whether or not the
        // router knew the address.
        auto protector = self();
        auto screen = ZMURLRecognizeHelper::controllerForUrl(request.url());
        if (screen && navigationController())
            navigationController()->pushViewController(screen, true);
        return false;
    }
    // Only the screen's own loads; a refresh, form, reload or script of the page goes nowhere.
    if (type == ui::WebViewNavigationType::Other && m_ownLoads > 0) {
        // Each own load pays for one navigation. Two loads in a row raise the count to 2, two
        // navigations pass, and a third of the same type is refused.
        --m_ownLoads;
        return true;
    }
    return false;
}

std::optional<std::string> ItemDetailDescViewController::salvagedDescription(const std::string& answer) {
    // The first opening and the last closing are taken, so a description that itself contains the
    // closing text is not cut short.
    const auto opening = answer.find(kSalvageOpening);
    const auto closing = answer.rfind(kSalvageClosing);
    if (opening == std::string::npos || closing == std::string::npos)
        return std::nullopt;
    const auto start = opening + kSalvageOpening.size();
    // This also keeps the length in substr from wrapping below zero when the closing lies before
    // the opening's end. An empty description has start equal to closing and counts as nothing to
    // salvage.
    if (start >= closing)
        return std::nullopt;
    // The cut text is the inside of a JSON string: decoding it keeps escaped quotes, slashes and "\u".
    const auto decoded = fnd::Json::parse("\"" + answer.substr(start, closing - start) + "\"");
    if (!decoded.ok() || !decoded->isString())
        return std::nullopt;
    return decoded->stringValue();
}

void ItemDetailDescViewController::zmRequestFailed(RYXRequest& request) {
    removeLoadingView();
    const auto description = request.responseString() ? salvagedDescription(*request.responseString()) : std::nullopt;
    // The salvaged text does not become an item, so isDescriptionCurrent stays false and a later
    // refreshDisplay asks the server again.
    if (description) {
        loadDescriptionHTML(*description);
        return;
    }
    ui::AlertView::create(kLoadFailedTitle, kLoadFailedMessage, {}, kLoadFailedButton)->show();
}

// --- the delivery-fee page ---

rt::Ref<ZMMaruvoItemPostageInfoController> ZMMaruvoItemPostageInfoController::create() {
    auto page = ui::makeRef<ZMMaruvoItemPostageInfoController>();
    // A missing setting gives an empty address instead of an error here.
    page->setupURL(fnd::Settings::shared().string(kPageSetting).value_or(std::string()));
    page->setTitle(kTitle);
    return page;
}

void ZMMaruvoItemPostageInfoController::webViewDidFinishLoad(ui::WebView& webView) {
    // The base class handles the event first, so the fixed title is the one that remains whatever
    // it sets.
    SimpleWebBrowserController::webViewDidFinishLoad(webView);
    setTitle(kTitle);
}

}  // namespace zm
