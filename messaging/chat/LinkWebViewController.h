#pragma once
// The in-chat browser: a link from a chat message that the program's router does not take opens here,
// modally, under a bar with "完成". While a page loads the title reads "正在载入中..." beside a spinner;
// then it is the page's document.title, or "载入失败!". The page came from someone else's message, so only
// http and https navigations load; any other scheme is refused and handed to nobody. Its view comes from
// the interface file "LinkWebViewController". Portrait only. Main thread only.

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace zm::msg {

class LinkWebViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "LinkWebViewController";
    static constexpr const char* kInterfaceFile = "LinkWebViewController";
    static constexpr const char* kLoadingTitle = "正在载入中...";
    static constexpr const char* kFailedTitle = "载入失败!";

    static ui::Ref<LinkWebViewController> create() { return ui::makeRef<LinkWebViewController>(); }
    // The screen the chat's link hook presents: it loads the address once its view is loaded.
    static ui::Ref<LinkWebViewController> createWithURL(std::string url);
    // The interface file: a web view filling the screen, set as the owner's webView.
    static void registerInterfaceFile();

    const ui::Ref<ui::WebView>& webView() const { return m_webView; }
    void setWebView(ui::Ref<ui::WebView> webView) { m_webView = std::move(webView); }
    const std::string& url() const { return m_url; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) override;

protected:
    LinkWebViewController() = default;

private:
    std::string m_url;
    ui::Ref<ui::WebView> m_webView;
};

}  // namespace zm::msg
