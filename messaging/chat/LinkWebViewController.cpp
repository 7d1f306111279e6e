/*
 * Shows one web address in a web view and mirrors the progress of the load in the navigation item.
 * loadView takes its view from the interface file, whose factory also hands the web view to the
 * screen, so registerInterfaceFile has to run before the view is loaded. viewDidLoad then adds the
 * closing button and starts the request. From there the delegate methods lead: a navigation is
 * first put to the scheme test, and its start, end or failure changes the title and the right bar
 * item.
 */
#include "messaging/chat/LinkWebViewController.h"

#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationController.h"

namespace zm::msg {
namespace {

// Compares the whole parsed scheme rather than the start of the string, so "HTTPS" passes and
// "httpsx" does not. An address that does not parse is refused.
bool isWebScheme(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed)
        return false;
    const std::string& scheme = parsed->scheme();
    return fnd::compare(scheme, "http", fnd::CompareOptions::CaseInsensitive) == 0 ||
           fnd::compare(scheme, "https", fnd::CompareOptions::CaseInsensitive) == 0;
}

}  // namespace

void LinkWebViewController::registerInterfaceFile() {
    ui::InterfaceFile::registerFactory(kInterfaceFile, [](rt::Object* owner) {
        auto web = ui::WebView::create({0, 0, 320, 416});
        web->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        web->setScalesPageToFit(true);
        // An owner of another class still gets the view among the loaded objects, only without the
        // web view set on it.
        if (auto* screen = dynamic_cast<LinkWebViewController*>(owner))
            screen->setWebView(web);
        ui::InterfaceObjects objects;
        objects.views.push_back(web);
        return objects;
    });
}

ui::Ref<LinkWebViewController> LinkWebViewController::createWithURL(std::string url) {
    auto screen = create();
    screen->m_url = std::move(url);
    return screen;
}

void LinkWebViewController::loadView() {
    auto objects = ui::InterfaceFile::load(kInterfaceFile, this);
    // Without the interface file or its web view the screen falls back to the plain view;
    // viewDidLoad then still adds the closing button but loads nothing.
    if (!objects || objects->views.empty() || !m_webView) {
        ui::ViewController::loadView();
        return;
    }
    setView(objects->views.front());
}

void LinkWebViewController::viewDidLoad() {
    // Held weakly because the screen keeps its navigation item and so the button: a strong capture
    // in the action would keep the screen alive for good.
    auto weak = ui::Weak<LinkWebViewController>(std::static_pointer_cast<LinkWebViewController>(self()));
    auto done = ui::BarButtonItem::createWithTitle("完成", ui::BarButtonItemStyle::Done);
    done->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->dismissViewControllerAnimated(true);
    });
    navigationItem()->setLeftBarButtonItem(done);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(gfx::Color::rgb255(83, 86, 101));
    if (!m_webView)
        return;
    // Set before the request is made, so that the first address also passes through the scheme
    // test.
    m_webView->setDelegate(selfAs<ui::WebViewDelegate>(this));
    if (!m_url.empty())
        m_webView->loadRequest(net::HttpRequest(m_url));
}

void LinkWebViewController::viewDidUnload() {
    // Detached first, since the web view may outlive this reference and would go on reporting to
    // the screen.
    if (m_webView)
        m_webView->setDelegate({});
    m_webView = nullptr;
}

bool LinkWebViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

std::optional<bool> LinkWebViewController::webViewShouldStartLoadWithRequestNavigationType(
    ui::WebView&, const net::HttpRequest& request, ui::WebViewNavigationType) {
    return isWebScheme(request.url());
}

void LinkWebViewController::webViewDidStartLoad(ui::WebView&) {
    setTitle(kLoadingTitle);
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->startAnimating();
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(spinner));
}

void LinkWebViewController::webViewDidFinishLoad(ui::WebView& web) {
    setTitle(web.stringByEvaluatingJavaScriptFromString("document.title"));
    navigationItem()->setRightBarButtonItem(nullptr);
}

void LinkWebViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) {
    setTitle(kFailedTitle);
    navigationItem()->setRightBarButtonItem(nullptr);
}

}  // namespace zm::msg
