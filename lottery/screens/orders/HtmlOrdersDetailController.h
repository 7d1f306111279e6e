#pragma once
// The detail of one order as the installed order-page template (or a detail page of the orders host): when
// a load finishes the page gets the environment, the session and the order through setEnv and start; the
// page's own navigations report that it has finished or failed and which lottery it shows. A bar with
// "继续购买" slides in once the page has finished and reopens the bet in the stake list, or leads to the
// co-buy hall for co-buy orders. Only the template file or an https page of the orders host is given the
// session or listened to.

#include "lottery/screens/common/LotteryBars.h"
#include "lottery/screens/hall/WebViewController.h"
#include "lottery/service/OrderModels.h"

#include "platform/graphics/Image.h"
#include "platform/ui/ActionSheet.h"

namespace zm::lottery {

class HtmlOrdersDetailController : public WebViewController, public ui::ActionSheetDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "HtmlOrdersDetailController";
    static constexpr const char* kContinueTitle = "继续购买";
    static constexpr const char* kCoBuyHallClass = "LotteryCooperateHallController";
    static constexpr const char* kBetScript = "orderNumberBet();";
    static constexpr double kBarHeight = 50;
    static constexpr double kSlideSeconds = 0.5;

    static rt::Ref<HtmlOrdersDetailController> createWithRequestURL(net::HttpRequest request, bool showToolbar,
                                                                     std::string title);

    void viewDidLoad() override;
    void initBottomBar();
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const net::HttpRequest& request,
                                                                         ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void loadJSFinished();
    void loadFileFailed();
    void bottomBarHide(bool hide);
    void goBetting();
    void goLotteryCooperateHall();
    // The whole page as one picture; none when the page is too tall for a picture or cannot be drawn.
    gfx::ImageRef snapshotOfThisView();
    void shareAction();

    // The two calls a finished load makes into the page, every argument a JSON string.
    static std::string setEnvScript(const std::string& ttid);
    static std::string startScript(const std::string& sid, const OrderInfo& order);
    // The installed template file, or an https page of the orders host.
    static bool isOrderPage(const std::string& address);

    const Ref<OrderInfo>& orderInfo() const { return m_orderInfo; }
    void setOrderInfo(Ref<OrderInfo> order) { m_orderInfo = std::move(order); }
    const rt::Ref<ZMBottomBar>& bottomBar() const { return m_bottomBar; }
    const gfx::Rect& webViewFrame() const { return m_webViewFrame; }
    bool leadsToCoBuyHall() const { return m_leadsToCoBuyHall; }

protected:
    HtmlOrdersDetailController() = default;

private:
    bool showsOrderPage() const;

    rt::Ref<ZMBottomBar> m_bottomBar;
    gfx::Rect m_webViewFrame;
    Ref<OrderInfo> m_orderInfo;
    bool m_leadsToCoBuyHall = false;
    bool m_barIn = false;
};

}  // namespace zm::lottery
