#pragma once
// The buyer's bought trades of one status, five a page, the next page asked for when the loading row shows,
// with pull-to-refresh. Each trade is a section of three rows: total and shipping, its line (or the
// pictures of its lines), and the status's action buttons. The order overview keeps one list and sets the
// status before each visit; the pages of every status stay cached until a refresh, a reload request or
// the overview empties them.
//
// Paging, by one page loader per status (PageLoader.h): one page request per status at a time, asked when
// the loading row comes into sight; an answer for a page already held, or for a request a refresh
// replaced, is dropped; a page that adds no trades ends the list whatever "total_results" says. A failed
// page leaves the cache as it was and turns the loading row into "数据加载失败" / "请检查您的设备是否已联网,
// 点击重新加载", which asks again only when tapped.

#include "core/ZMUserTrack.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class RYXRequest;
class ZMTrade;

class TradeListController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kMethod = "zumaro.trades.bought.get";
    static constexpr const char* kFields =
        "seller_nick, buyer_nick, title, type, created, sid, tid, seller_rate, buyer_rate, can_rate, status, "
        "ostrino_no,payment, discount_fee, adjust_fee, post_fee, total_fee, pay_time, end_time, modified, "
        "consign_time, buyer_obtain_point_fee,point_fee, real_point_fee, received_payment, commission_fee, pic_path, "
        "iid, num, price, cod_fee, cod_status, shipping_type,receiver_name, receiver_state, receiver_city, "
        "receiver_district, receiver_address, receiver_zip, receiver_mobile, receiver_phone,orders.title, "
        "orders.pic_path, orders.price, orders.num, orders.iid, orders.sku_id, orders.refund_status, orders.status, "
        "orders.oid,orders.total_fee, orders.payment, orders.discount_fee, orders.adjust_fee, "
        "orders.sku_properties_name, orders.item_meal_name,orders.buyer_rate, orders.seller_rate, orders.outer_iid, "
        "orders.outer_sku_id, orders.refund_id, orders.seller_type, orders, has_yfx, yfx_id, yfx_fee";
    static constexpr const char* kTradeTypes = "guarantee_trade,auto_delivery,ec,cod,super_market_trade,super_market_cod_trade";
    static constexpr int kPageSize = 5;
    static constexpr const char* kReloadNotification = "ZMNOTIFICATION_TRADES_NEED_RELOAD";
    static constexpr const char* kFailedTitle = "数据加载失败";
    static constexpr const char* kFailedDetail = "请检查您的设备是否已联网, 点击重新加载";
    // A list that ended without a trade while the service claimed some says so.
    static constexpr const char* kNoTradesTitle = "没有找到订单";
    static constexpr const char* kNoTradesDetail = "下拉可以刷新";
    static constexpr double kPullDistance = 65;
    static constexpr double kLoadingInset = 60;

    static ui::Ref<TradeListController> create();
    ~TradeListController() override;

    const std::string& tradeStatus() const { return m_tradeStatus; }
    void setTradeStatus(const std::string& status) { m_tradeStatus = status; }
    const std::string& isBuyerRated() const { return m_isBuyerRated; }
    void setIsBuyerRated(const std::string& rated) { m_isBuyerRated = rated; }

    // 1 while the count is unknown or none; else the page after the trades loaded.
    std::size_t nextPageNumber();
    // Asks for the current status's next page now, unless one is on its way, the last failed (the row
    // waits for a tap) or every trade is there.
    void loadData();
    void reloadTableViewDataSource();
    void setNeedsReloadTrades(const fnd::Value& notification = {});
    bool needsReloadTrades() const { return m_needsReload; }
    bool isReloading() const { return m_reloading; }

    std::vector<rt::Ref<ZMTrade>>& tradesOfStatus(const std::string& status);
    std::vector<rt::Ref<ZMTrade>>& tradesOfCurrentStatus() { return tradesOfStatus(m_tradeStatus); }
    int tradeCountOfCurrentStatus();
    void setTradeCountForStatus(int count, const std::string& status) { m_tradeCount[status] = count; }
    void setTradeCountForCurrentStatus(int count) { setTradeCountForStatus(count, m_tradeStatus); }
    // A page request of the status is running.
    bool isLoadingStatus(const std::string& status) const { return m_requests.count(status) != 0; }
    // The last page request of the status failed; the loading row waits for a tap.
    bool hasFailedStatus(const std::string& status) const;

    void showRemindLoading();
    void hideLoadingViewWitSucceed();
    void hideLoadingViewWithFailedMsg(const std::string& message);
    void hidePullRefreshView();

    // Nothing of the system calls these three.
    void clearCachedTrades();
    void clearTradeCounts();
    void refreshTrades(const fnd::Value& sender = {});
    // The index of a segmented control over "ALL_WAIT_PAY" and "ALL_CLOSED".
    void tradeTypeChanged(std::size_t selectedIndex);

    fnd::Value dataForUserTrack() const override;

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::PullRefreshHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override { return 35; }
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t) override { return 12; }
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    static void describeClass(rt::ClassDescription<TradeListController>& d);

protected:
    TradeListController() = default;

private:
    bool isTradeSection(std::size_t section) const;
    void requestSucceeded(RYXRequest& request);
    void requestFailed(RYXRequest& request);
    // Forgets the status's request when it is this one; false when another (or none) is current.
    bool endRequest(RYXRequest& request);
    void cancelRequests();
    void cancelRequestOfCurrentStatus();
    ui::PageLoader& pagerOf(const std::string& status);
    // The current status's list ended without any of the trades its count claims: its one row says so.
    bool showsNoTradesRow();
    std::size_t nextPageNumberOfStatus(const std::string& status);
    void sendPageRequest(const std::string& status);
    void stopObserving();

    std::string m_tradeStatus = "ALL_WAIT_PAY";
    std::string m_isBuyerRated;
    std::map<std::string, std::vector<rt::Ref<ZMTrade>>> m_trades;
    std::map<std::string, int> m_tradeCount;
    std::map<std::string, rt::Ref<RYXRequest>> m_requests;
    std::map<std::string, ui::PageLoader> m_pagers;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ui::PullRefreshHeaderView> m_refreshHeaderView;
    ui::Ref<HUDActivityView> m_loadingView;
    bool m_reloading = false;
    bool m_needsReload = false;
    std::shared_ptr<int> m_observer;
};

}  // namespace zm
