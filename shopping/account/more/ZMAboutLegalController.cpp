/*
 * Loads one html page of the bundle into a web view and answers the view's load requests with a
 * policy that compares file paths. The name must be set before the view loads, as
 * createWithNameTitle does; a later setName does not change a page already loaded. The screen owns
 * both the web view and the policy, and detaches the policy when the view unloads or the screen is
 * destroyed.
 */
#include "shopping/account/more/ZMAboutLegalController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"
#include "platform/ui/WebView.h"

#include <filesystem>

namespace zm {

namespace {

// Lets the page reach only files inside the bundle folder: no other file, no web address.
class BundleOnlyPolicy : public ui::WebViewDelegate {
public:
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType) override {
        return isInsideBundle(request.url());
    }

    static bool isInsideBundle(const std::string& address) {
        const auto url = fnd::Url::urlWithString(address);
        if (!url || url->scheme() != "file")
            return false;
        // Unescaping comes before normalising, so that "%2e%2e" is treated as "..".
        const auto path = fnd::percentUnescape(url->path());
        if (!path)
            return false;
        const auto bundle = std::filesystem::path(fnd::Bundle::main().bundlePath()).lexically_normal();
        const auto target = std::filesystem::path(*path).lexically_normal();
        // Whole path parts are compared, not characters. With the bundle at "/a/App",
        // "/a/App/x.html" passes, while "/a/App2/x.html" and "/a/App/../x.html", which normalises
        // to "/a/x.html", do not.
        const auto [end, at] = std::mismatch(bundle.begin(), bundle.end(), target.begin(), target.end());
        // Every part of the bundle's path leads the target's (an empty last part is a trailing "/").
        return end == bundle.end() || (std::next(end) == bundle.end() && end->empty());
    }
};

}  // namespace

ui::Ref<ZMAboutLegalController> ZMAboutLegalController::createWithNameTitle(const std::string& name,
                                                                            const std::string& title) {
    auto screen = ui::makeRef<ZMAboutLegalController>();
    screen->setName(name);
    screen->setTitle(title);
    return screen;
}

ZMAboutLegalController::~ZMAboutLegalController() {
    // The web view could outlive this screen if something else holds it, so it must not keep the
    // policy as delegate.
    if (m_webView)
        m_webView->setDelegate({});
}

void ZMAboutLegalController::viewDidLoad() {
    m_webView = ui::WebView::create(view()->bounds());
    m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_policy = std::make_shared<BundleOnlyPolicy>();
    m_webView->setDelegate(m_policy);
    view()->addSubview(m_webView);

    std::string html;
    if (const auto path = fnd::Bundle::main().pathForResource(m_name, "html")) {
        if (auto text = fnd::readFile(*path))
            html = std::move(*text);
    }
    // These characters would otherwise be read as URL syntax when they occur in the folder's path.
    std::string base = "file://" + fnd::percentEscape(fnd::Bundle::main().bundlePath(), "?#%;");
    // Without the final slash, relative links would resolve against the parent folder: from
    // "/a/App", "x.css" becomes "/a/x.css".
    if (base.back() != '/')
        base += '/';
    m_webView->loadHTMLStringBaseURL(html, base);
}

void ZMAboutLegalController::viewDidUnload() {
    if (m_webView)
        m_webView->setDelegate({});
    m_webView.reset();
}

}  // namespace zm
