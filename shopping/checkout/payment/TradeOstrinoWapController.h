#pragma once
// The payment service's web cashier inside the application: pays an order or confirms the receipt of a
// trade on the service's pages. Opened with a finished address, or with a trade and an action, whose
// address it works out (the payment number asked for once when missing). A load runs under a 30-second
// timer; a failure or a time-out offers a refresh button; a link to another page opens a new cashier page;
// after every finished load the bundled "ostrino_fix_prepaid.js" reads the page and the page's title
// becomes the screen's. Every appearance empties the shared cookie store.
//
// Cashier addresses and the payment request carry the session id: they never reach a log, a tracking
// record or an error text. Main thread only.

#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace fnd {
class Timer;
}

namespace ui {
class BarButtonItem;
}

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class KGWRequest;
class RYXRequest;
class ZMTrade;

class TradeOstrinoWapController : public ui::ViewController, public ui::WebViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kLoadTimeout = 30;
    static constexpr const char* kScriptName = "ostrino_fix_prepaid";
    static constexpr const char* kConfirmGoodsApi = "com.zumaro.wireless.ostrino.getConfirmGoodsUrl";
    static constexpr const char* kTradeApi = "zumaro.trade.fullinfo.get";
    static constexpr const char* kFailedMessage = "加载失败，请点击右上角的刷新按钮重新加载";
    static constexpr const char* kTimedOutTitle = "加载超时，请点击右上角的刷新按钮重新加载";
    static constexpr const char* kTradesNeedReloadNotification = "ZMNOTIFICATION_TRADES_NEED_RELOAD";
    // The settings of the lottery shop's two web hosts, whose pages the cashier never loads.
    static constexpr const char* kLotteryHostSettings[2] = {"lottery.shopWebHost", "lottery.lotteryWebHost"};
    enum Action { kNoAction = 0, kPayAction = 1, kConfirmAction = 2 };

    static ui::Ref<TradeOstrinoWapController> initWithWapURL(std::string url);
    static ui::Ref<TradeOstrinoWapController> initWithTrade(const std::shared_ptr<ZMTrade>& trade, int action);
    static ui::Ref<TradeOstrinoWapController> initWithTradeId(std::int64_t tradeId, int action);
    // The program's cashier: made for the hand-off's requests.
    static void installAsCashier();
    // Made by name with "initWithWapURL:" (the group-buy channel's unpaid order).
    static ui::Ref<TradeOstrinoWapController> create() { return ui::makeRef<TradeOstrinoWapController>(); }
    static void describeClass(rt::ClassDescription<TradeOstrinoWapController>& d);
    void initWithWapURLValue(const fnd::Value& url) { m_url = url.stringValue(); }

    const std::optional<std::string>& url() const { return m_url; }
    const ui::Ref<ui::WebView>& webView() const { return m_webView; }
    std::int64_t tradeId() const { return m_tradeId; }
    const std::string& ostrinoNo() const { return m_ostrinoNo; }
    int action() const { return m_action; }
    int loadCount() const { return m_loadCount; }
    const std::shared_ptr<ui::BarButtonItem>& refreshButton() const { return m_refreshButton; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    bool isLoadTimerRunning() const;

    void doAction();
    void doPayOrder();
    void doConfirmGoods();
    void getTradeOstrinoNo();
    void refreshWebview();
    void setupRefreshButton();
    void webViewLoadTimeout();
    void goBack();
    void cancelOstrinoWap();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const net::HttpRequest& request,
                                                                        ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;

    ~TradeOstrinoWapController() override;

protected:
    TradeOstrinoWapController() = default;

private:
    void loadAddress();
    void tradeDetailRequestFinished(RYXRequest& request);
    void confirmGoodsRequestSuccess(KGWRequest& request);
    void confirmGoodsRequestFailed();
    void stopTimer();
    void hideLoadingView();
    void offerRefresh();
    static bool isLotteryShopHost(const std::string& host);

    std::optional<std::string> m_url;
    ui::Ref<ui::WebView> m_webView;
    std::int64_t m_tradeId = 0;
    std::string m_ostrinoNo;
    int m_action = kNoAction;
    bool m_confirmAddressFailed = false;
    bool m_askedForNumber = false;
    ui::Ref<HUDActivityView> m_loadingView;
    int m_loadCount = 0;
    std::shared_ptr<ui::BarButtonItem> m_refreshButton;
    std::shared_ptr<fnd::Timer> m_timer;
    bool m_appearing = false;
    bool m_timedOut = false;
    std::shared_ptr<rt::Object> m_request;
};

}  // namespace zm
