#pragma once
// The service's authorisation page in a web view. A navigation is the callback only when its scheme,
// host and path equal the configured callback URL: its "oauth_token" must be the pending request token
// (else the sign-in fails), and it is reported with its unescaped query values and never loaded. Every
// other navigation loads. Cancel reports the cancellation and closes the page.

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "sharing/PXW.h"

#include <map>
#include <optional>
#include <string>

namespace zm::sharing {

class PXWOAuthView;

class PXWOAuthViewDelegate {
  public:
    virtual ~PXWOAuthViewDelegate() = default;
    virtual void tokenAuthorizeViewDidFinishWithSuccess(PXWOAuthView& view, bool success,
                                                        const std::map<std::string, std::string>& queryParams,
                                                        const std::optional<PXWError>& error) = 0;
    virtual void tokenAuthorizeCancelledView(PXWOAuthView& view) = 0;
};

class PXWOAuthView : public ui::ViewController, public ui::WebViewDelegate {
  public:
    friend struct ui::Access;

    // title names the service whose page this is (its sharer title) on the navigation bar.
    static rt::Ref<PXWOAuthView> initWithURLDelegate(std::string url,
                                                     std::shared_ptr<PXWOAuthViewDelegate> delegate,
                                                     std::string callbackUrl, std::string requestToken,
                                                     std::string title);

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    const rt::Ref<ui::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<PXWOAuthViewDelegate>& delegate() const { return m_delegate; }
    const rt::Ref<ui::ActivityIndicatorView>& spinner() const { return m_spinner; }
    void startSpinner();
    void stopSpinner();
    void cancel();

    // ui::WebViewDelegate
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType) override;
    void webViewDidStartLoad(ui::WebView&) override { startSpinner(); }
    void webViewDidFinishLoad(ui::WebView&) override { stopSpinner(); }
    void webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) override;

  protected:
    PXWOAuthView() = default;

  private:
    // Whether the address is the callback URL (scheme, host and path).
    bool isCallback(const std::string& url) const;
    void cancelItem(ui::BarButtonItem&);
    void report(bool success, const std::map<std::string, std::string>& params, const std::optional<PXWError>& error);

    std::string m_url;
    std::string m_callbackUrl;
    std::string m_requestToken;
    rt::Ref<ui::WebView> m_webView;
    std::shared_ptr<PXWOAuthViewDelegate> m_delegate;
    rt::Ref<ui::ActivityIndicatorView> m_spinner;
};

}  // namespace zm::sharing
