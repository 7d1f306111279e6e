#pragma once
// One bought trade: its rating and logistics state, its lines, its numbers and deal time, the receiver and
// the seller, under a header with the total and shipping. The bar button offers the one next step the
// status allows (pay, confirm receipt, rate, remind the seller). Opened with a trade (the payment number
// and the seller's name and phone are asked for when missing) or by trade number (the whole trade is
// asked for). A payment hand-off makes the next appearance ask for the status again. A failed query
// says so and pops the screen.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class RYXRequest;
class ZMOrder;
class ZMTrade;

class TradeDetailController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public ui::ActionSheetDelegate {
public:
    friend struct ui::Access;
    using Action = void (TradeDetailController::*)();
    static constexpr const char* kMethod = "zumaro.trade.fullinfo.get";
    static constexpr const char* kAllFields =
        "seller_nick, buyer_nick, title, type, created, sid, tid, seller_rate, buyer_rate, status,payment, "
        "discount_fee, adjust_fee, post_fee, total_fee, pay_time, end_time, modified, consign_time, "
        "buyer_obtain_point_fee,point_fee, real_point_fee, received_payment, commission_fee, pic_path, iid, num, "
        "price, cod_fee, cod_status, shipping_type,receiver_name, receiver_state, receiver_city, receiver_district, "
        "receiver_address, receiver_zip, receiver_mobile, receiver_phone,orders.title, orders.pic_path, "
        "orders.price, orders.num, orders.iid, orders.sku_id, orders.refund_status, orders.status, "
        "orders.oid,orders.total_fee, orders.payment, orders.discount_fee, orders.adjust_fee, "
        "orders.sku_properties_name, orders.item_meal_name,orders.buyer_rate, orders.seller_rate, orders.outer_iid, "
        "orders.outer_sku_id, orders.refund_id, orders.seller_type, orders,ostrino_no,seller_name,seller_phone, "
        "has_yfx, yfx_id, yfx_fee";
    static constexpr const char* kSellerFields = "ostrino_no,seller_name,seller_phone";
    static constexpr const char* kLoadingTitle = "正在加载交易信息";
    static constexpr const char* kTrackPage = "Page_OrderDetail";
    static constexpr const char* kCallingModel = "zEzevo";
    static constexpr int kValueLabelTag = 1100;
    static constexpr double kValueWidth = 210;

    // A row of the numbers, receiver, seller and state sections: a title, maybe a value, maybe an action.
    struct InfoRow {
        std::string title;
        std::optional<std::string> value;
        Action action = nullptr;
        bool operator==(const InfoRow&) const = default;
    };
    // Either the trade's lines or info rows.
    struct Section {
        std::vector<rt::Ref<ZMOrder>> orders;
        std::vector<InfoRow> rows;
        bool isItems() const { return !orders.empty(); }
        std::size_t size() const { return isItems() ? orders.size() : rows.size(); }
    };

    static ui::Ref<TradeDetailController> create();
    ~TradeDetailController() override;

    void initWithTradeNo(const std::string& tradeNo) { m_tradeNo = tradeNo; }
    const std::string& tradeNo() const { return m_tradeNo; }
    const rt::Ref<ZMTrade>& trade() const { return m_trade; }
    void setTrade(const rt::Ref<ZMTrade>& trade);
    std::vector<Section> makeDataSourceForTrade(const rt::Ref<ZMTrade>& trade) const;
    const std::vector<Section>& tradeDataSource() const { return m_tradeDataSource; }
    void setActionButton();
    void reloadTradeStatus();
    void needsReloadTradeStatus(const fnd::Value& notification = {}) { (void)notification; m_needsReload = true; }
    bool needsReload() const { return m_needsReload; }

    void startPayment();
    void startConfirmGoods();
    void startRate();
    void notifyDelivery();
    void showWuliuDetail();
    void sellerNickClicked();
    void contactSeller();
    void chatWithSeller();

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    const std::vector<std::string>& contactActions() const { return m_contactActions; }

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_tradeDataSource.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) override {
        return section == 0 ? 46 : 0;
    }
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int index) override;

    static void describeClass(rt::ClassDescription<TradeDetailController>& d);

protected:
    TradeDetailController() = default;

private:
    enum SheetTag { kSellerSheet = 1, kContactSheet = 2 };
    enum AlertTag { kLoadFailedAlert = 1 };
    void sendTradeRequest(const std::string& fields, bool statusOnly);
    void tradeRequestFinished(RYXRequest& request);
    void tradeStatusRequestFinished(RYXRequest& request);
    void tradeRequestFailed();
    void retitle();
    void reload();
    void showLoading(gfx::Rect frame, const std::string& text);
    void hideLoading();
    void handOff(int action);
    void push(const ui::Ref<ui::ViewController>& screen);
    void stopObserving();

    rt::Ref<ZMTrade> m_trade;
    std::string m_tradeNo;
    std::vector<Section> m_tradeDataSource;
    std::vector<std::string> m_contactActions;
    rt::Ref<rt::Object> m_chatHelper;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::TableView> m_tableView;
    rt::Ref<RYXRequest> m_request;
    bool m_needsReload = false;
    std::shared_ptr<int> m_observer;
};

}  // namespace zm
