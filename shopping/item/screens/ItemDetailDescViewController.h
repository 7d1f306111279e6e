#pragma once
// The seller's description of an item ("zumaro.item.get", fields "num_iid,desc") in a web view titled
// with the item's title. The description is seller-written HTML: it loads with page scripts off, tapped
// links go to the URL router alone (the screen it answers is pushed), and every other navigation than the
// description's own load (meta refresh, form post, reload, script) is refused. A failed answer whose raw
// text still holds the description is salvaged: the text between the answer's fixed opening and its last
// "\",\"num_iid\":" is decoded as a JSON string; when that fails the screen says "数据加载失败".
// ZMMaruvoItemPostageInfoController is the browser on the delivery-fee page ("hosts.deliveryFeePage").

#include "shell/navigation/SimpleWebBrowserController.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <optional>
#include <string>

namespace zm {

class HUDActivityView;
class RYXRequest;
class ZMItem;

class ItemDetailDescViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kMethod = "zumaro.item.get";
    static constexpr const char* kEmptyPageScript = "document.body.innerHTML='';";
    static constexpr double kOverlayTimeout = 5;

    static ui::Ref<ItemDetailDescViewController> init();
    ~ItemDetailDescViewController() override;

    void setAuction(const rt::Ref<ZMItem>& item);
    const std::string& itemTitle() const { return m_itemTitle; }
    void setItemTitle(std::string title) { m_itemTitle = std::move(title); }
    const std::string& auction_num_iid() const { return m_auctionNumIid; }
    void setAuction_num_iid(std::string id) { m_auctionNumIid = std::move(id); }
    const std::optional<std::string>& extraHTML() const { return m_extraHTML; }
    void setExtraHTML(std::optional<std::string> html) { m_extraHTML = std::move(html); }
    const rt::Ref<ZMItem>& auctionItem() const { return m_auctionItem; }
    const ui::Ref<ui::WebView>& webView() const { return m_webView; }
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }
    // The description is loaded and belongs to auction_num_iid.
    bool isDescriptionCurrent() const;

    void refreshDisplay();
    void loadWebViewData();
    void zmRequestSuccess(RYXRequest& request);
    void zmRequestFailed(RYXRequest& request);
    // The description inside a failed answer's raw text; none when it cannot be read out.
    static std::optional<std::string> salvagedDescription(const std::string& answer);

    void viewDidLoad() override;
    void viewDidUnload() override;
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;

protected:
    ItemDetailDescViewController() = default;

private:
    void loadDescriptionHTML(std::string html);
    void removeLoadingView();
    void dropWebView();

    ui::Ref<ui::WebView> m_webView;
    std::string m_itemTitle;
    std::string m_auctionNumIid;
    std::optional<std::string> m_extraHTML;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    rt::Ref<ZMItem> m_auctionItem;
    rt::Ref<RYXRequest> m_request;
    // Loads of the screen's own HTML still to be let through should-start.
    int m_ownLoads = 0;
};

class ZMMaruvoItemPostageInfoController : public SimpleWebBrowserController {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "配送与费用说明";
    static constexpr const char* kPageSetting = "hosts.deliveryFeePage";
    // The browser on the page of the setting, titled.
    static rt::Ref<ZMMaruvoItemPostageInfoController> create();
    void webViewDidFinishLoad(ui::WebView& webView) override;

protected:
    ZMMaruvoItemPostageInfoController() = default;
};

}  // namespace zm
