#pragma once
// The quick logistics view ("物流速查"): the buyer's shipped trades that wait for receipt, five a page, each
// with the latest step of its trace, asked for once per trade when its row first shows. Paged by the
// toolkit's page loader: the loading row's sight asks for the next page, a page without trades ends the
// list (whatever total it claims), a failed page waits on the row for a tap. A logout returns its
// navigation stack to the root. Nothing opens it but a link (the router's "controller" scheme).

#include "platform/ui/PageLoader.h"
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

class RYXRequest;
class ZMLogisticsTraceSearchResult;
class ZMTrade;

class ZMTradeWuliuQuickViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "物流速查";
    static constexpr const char* kFields =
        "seller_nick, buyer_nick, title, type, created, sid, tid, seller_rate, buyer_rate, status,payment, "
        "discount_fee, adjust_fee, post_fee, total_fee, pay_time, end_time, modified, consign_time, "
        "buyer_obtain_point_fee,point_fee, real_point_fee, received_payment, commission_fee, pic_path, iid, num, "
        "price, cod_fee, cod_status, shipping_type,receiver_name, receiver_state, receiver_city, receiver_district, "
        "receiver_address, receiver_zip, receiver_mobile, receiver_phone,orders.title, orders.pic_path, "
        "orders.price, orders.num, orders.iid, orders.sku_id, orders.refund_status, orders.status, "
        "orders.oid,orders.total_fee, orders.payment, orders.discount_fee, orders.adjust_fee, "
        "orders.sku_properties_name, orders.item_meal_name,orders.buyer_rate, orders.seller_rate, orders.outer_iid, "
        "orders.outer_sku_id, orders.refund_id, orders.seller_type, orders";
    static constexpr const char* kLookingUpText = "正在查询物流跟踪记录...";
    static constexpr const char* kNoTraceText = "暂时没有跟踪记录";
    static constexpr const char* kNoTradeText = "没有待确认收货的订单";

    static ui::Ref<ZMTradeWuliuQuickViewController> create();
    ~ZMTradeWuliuQuickViewController() override;

    // The next page, unless one is under way or the last one failed (that waits for the row's tap).
    void loadData();
    void loadWuliuInfoForTrade(const rt::Ref<ZMTrade>& trade);
    void refreshWuliuStatusForTrade(const rt::Ref<ZMTrade>& trade, const rt::Ref<ZMLogisticsTraceSearchResult>& result);

    const std::vector<rt::Ref<ZMTrade>>& trades() const { return m_trades; }
    int tradesCount() const { return m_tradesCount; }
    // The last page that arrived (the page under way while one loads).
    int page() const { return m_page; }
    bool hasFailed() const;
    bool isLoading() const;
    // The trace text of a trade; none while it is asked for or before.
    std::optional<std::string> traceText(const ZMTrade& trade) const;
    // Trace lookups sent since the screen was made.
    std::size_t traceLookups() const { return m_traceLookups; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void viewDidLoad() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    static void describeClass(rt::ClassDescription<ZMTradeWuliuQuickViewController>& d);

protected:
    ZMTradeWuliuQuickViewController() = default;
    void init();

private:
    bool isTradeSection(std::size_t section) const { return m_tradesCount >= 1 && section < m_trades.size(); }
    void askPage(int page);
    // The list ended without a trade: its notice row.
    bool showsNoTrade() const;
    void pageAnswered(RYXRequest& request);
    void pageFailed();
    static std::string key(const ZMTrade& trade);

    std::vector<rt::Ref<ZMTrade>> m_trades;
    int m_tradesCount = -1;
    int m_page = 0;
    ui::PageLoader m_pager;
    rt::Ref<RYXRequest> m_tradeRequest;
    // A trade's trace text; present but none while its lookup runs.
    std::map<std::string, std::optional<std::string>> m_traces;
    std::vector<rt::Ref<RYXRequest>> m_traceRequests;
    std::size_t m_traceLookups = 0;
    ui::Ref<ui::TableView> m_tableView;
    std::shared_ptr<int> m_observer;
};

}  // namespace zm
