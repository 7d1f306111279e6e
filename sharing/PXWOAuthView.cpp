/*
 * Runs a sign-in page from its first request to one reported result. The factory fills the fields
 * and then asks for the view, which builds the web view and starts the load. From then on the web
 * view drives the object: loads turn the spinner on and off, and a callback navigation or a real
 * load error ends in report(). That method gives up the delegate, so a later result reaches
 * nobody. Cancelling goes its own way, to the delegate if one is still held and then to the
 * presenter.
 */
#include "sharing/PXWOAuthView.h"

#include "platform/foundation/Url.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "sharing/PXWPresenter.h"

#include <cctype>

namespace zm::sharing {

// The fields must be set before the closing view() call, because viewDidLoad reads m_url. The
// object must already be owned by a Ref by then, since loadView uses shared_from_this().
rt::Ref<PXWOAuthView> PXWOAuthView::initWithURLDelegate(std::string url,
                                                        std::shared_ptr<PXWOAuthViewDelegate> delegate,
                                                        std::string callbackUrl, std::string requestToken,
                                                        std::string title) {
    auto view = ui::makeRef<PXWOAuthView>();
    view->setTitle(std::move(title));
    view->m_url = std::move(url);
    view->m_delegate = std::move(delegate);
    view->m_callbackUrl = std::move(callbackUrl);
    view->m_requestToken = std::move(requestToken);
    auto cancel = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Cancel);
    cancel->setTitle("取消");
    cancel->setTarget(view, &PXWOAuthView::cancelItem);
    view->navigationItem()->setLeftBarButtonItem(cancel);
    view->view();  // the page starts loading at once
    return view;
}

void PXWOAuthView::cancelItem(ui::BarButtonItem&) {
    cancel();
}

void PXWOAuthView::loadView() {
    m_webView = ui::WebView::create({0, 0, 320, 416});
    m_webView->setScalesPageToFit(true);
    // The delegate is in place before viewDidLoad sends the request, so the first navigation is
    // checked too.
    m_webView->setDelegate(std::static_pointer_cast<PXWOAuthView>(shared_from_this()));
    setView(m_webView);
}

void PXWOAuthView::viewDidLoad() {
    m_webView->loadRequest(net::HttpRequest(m_url));
}

void PXWOAuthView::startSpinner() {
    // Built on the first load and reused by later ones; stopSpinner also hides it.
    if (!m_spinner) {
        m_spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
        m_spinner->setHidesWhenStopped(true);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_spinner));
    }
    m_spinner->startAnimating();
}

void PXWOAuthView::stopSpinner() {
    if (m_spinner)
        m_spinner->stopAnimating();
}

void PXWOAuthView::cancel() {
    // The delegate or the dismissal may drop the last reference to this view.
    auto keep = shared_from_this();
    if (auto delegate = m_delegate)
        delegate->tokenAuthorizeCancelledView(*this);
    PXW::currentHelper().hideCurrentViewController();
}

// Scheme and host ignore case, the path does not: "HTTP" equals "http", but "/Done" differs from
// "/done". The query is left out because it carries the answer. An address that cannot be parsed
// is no callback.
bool PXWOAuthView::isCallback(const std::string& url) const {
    const auto target = fnd::Url::urlWithString(url);
    const auto callback = fnd::Url::urlWithString(m_callbackUrl);
    if (!target || !callback)
        return false;
    auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return lower(target->scheme()) == lower(callback->scheme()) &&
           lower(target->host().value_or("")) == lower(callback->host().value_or("")) &&
           target->path() == callback->path();
}

std::optional<bool> PXWOAuthView::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&,
                                                                                  const net::HttpRequest& request,
                                                                                  ui::WebViewNavigationType) {
    if (!isCallback(request.url()))
        return true;
    std::map<std::string, std::string> params;
    if (const auto url = fnd::Url::urlWithString(request.url())) {
        // If a name occurs twice, the last value wins.
        for (const auto& item : url->queryItems().value_or(std::vector<fnd::QueryItem>{}))
            params[item.name] = item.value;
    }
    const auto token = params.find("oauth_token");
    // Without the empty check, an empty "oauth_token" would match a missing request token.
    if (m_requestToken.empty() || token == params.end() || token->second != m_requestToken)
        report(false, {}, PXW::error("授权错误"));
    else
        report(true, params, std::nullopt);
    return false;
}

void PXWOAuthView::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) {
    // Refusing a navigation, as the callback check does, can itself come back as an interrupted
    // load, so that is not a failed sign-in.
    const bool ignored = (error.domain == ui::kURLErrorDomain && (error.code == ui::kURLErrorCancelled ||
                                                                  error.code == ui::kURLErrorFileDoesNotExist)) ||
                         (error.domain == ui::kWebKitErrorDomain && error.code == ui::kWebKitErrorFrameLoadInterrupted);
    if (ignored)
        return;
    stopSpinner();
    report(false, {}, PXWError{error.domain, error.code, error.message, {}});
}

void PXWOAuthView::report(bool success, const std::map<std::string, std::string>& params,
                          const std::optional<PXWError>& error) {
    auto keep = shared_from_this();
    // The member is emptied before the call, so a report made from inside the delegate finds none;
    // the local keeps the delegate alive meanwhile.
    auto delegate = std::move(m_delegate);  // the view reports once
    m_delegate.reset();
    if (delegate)
        delegate->tokenAuthorizeViewDidFinishWithSuccess(*this, success, params, error);
}

}  // namespace zm::sharing
