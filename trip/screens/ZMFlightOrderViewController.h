#pragma once
// The user's flight orders of the last three months, ten a page, more pulled up at the end; each order
// opens its detail, which can pay or cancel it.

#include "platform/ui/AlertView.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMFlightListWidgets.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightModels.h"

#include <string>

namespace zm {

inline constexpr const char* kFlightOrderListClass = "ZMFlightOrderViewController";

// The status picture of an order of the list and the detail; 999 stands for a special-fare order whose seat
// the seller is still applying for.
std::string flightOrderStatusPicture(std::int64_t status);

class ZMFlightOrderViewController : public ZMTripBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public PulrRefreshTableHeaderDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kNoMoreText = "亲！三个月来的机票订单就这些了。";
    static constexpr int kPendingSpecialStatus = 999;
    static ui::Ref<ZMFlightOrderViewController> create() { return ui::makeRef<ZMFlightOrderViewController>(); }
    // "setFlightOrderArray:isNext:" (the search home's opener).
    static void describeClass(rt::ClassDescription<ZMFlightOrderViewController>& d);

    const TripList<ZMFlightOrder>& flightOrderArray() const { return m_orders; }
    void setFlightOrderArray(TripList<ZMFlightOrder> orders) { m_orders = std::move(orders); }
    bool isNext() const { return m_isNext; }
    void setIsNext(bool next) { m_isNext = next; }
    void setFlightOrderArrayIsNext(const fnd::Value& orders, bool next);
    bool isLoading() const { return m_isLoading; }
    int page() const { return m_page; }
    bool isFromTrip() const { return m_isFromTrip; }
    void setIsFromTrip(bool fromTrip) { m_isFromTrip = fromTrip; }
    const ui::Ref<ui::TableView>& flightOrderTableView() const { return m_table; }
    const ui::Ref<TripPulrRefreshTableHeaderView>& refreshPromotView() const { return m_refreshPromotView; }

    static std::string orderStatusDescription(std::int64_t status) { return flightOrderStatusPicture(status); }
    // The list's test: processed once the pay status is above 3.
    static bool specialOrderProcessed(const ZMFlightOrder& order) { return order.payStatus > 3; }

    void viewDidLoad() override;
    void refreshItem();
    void loginSuccess() override;
    void loadMoreItem();
    void loadNoMoreFooter();
    void loadRefreshPromotView();
    void popBack() override;

    bool requestStart() override { return true; }
    bool handleFlightOrders(const fnd::Value& answer) override;
    bool requestError(const std::string& text) override;
    bool requestErrorDic(const fnd::Dictionary& error) override;
    void requestNoNetworkError() override;

    void pulrRefreshTableHeaderDidTriggerRefresh(TripPulrRefreshTableHeaderView&) override { loadMoreItem(); }
    std::optional<bool> pulrRefreshTableHeaderDataSourceIsLoading(TripPulrRefreshTableHeaderView&) override {
        return m_isLoading;
    }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_orders.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 3; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  protected:
    // Pushed without the tab bar.
    ZMFlightOrderViewController();

  private:
    void requestPage(int page);
    void setFooter();
    // A failed page: the last loaded page stays current and the pull-up view can pull again.
    void pageFailed();

    TripList<ZMFlightOrder> m_orders;
    bool m_isNext = false, m_isLoading = false, m_isFromTrip = false;
    int m_page = 1;  // the page asked last; back to the last loaded one when it failed
    // Asks a page at once for a pull up (or after a failed one); a page without orders ends the list.
    ui::PageLoader m_pager;
    ui::Ref<ui::TableView> m_table;
    ui::Ref<TripPulrRefreshTableHeaderView> m_refreshPromotView;
};

class ZMFlightOrderDetailViewController : public ZMTripBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ui::AlertViewDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kApplyingNotice =
        "商家正在为该订单申请座位，申请成功后会在1小时内通知您付款，请保持手机畅通。";
    static constexpr double kCancelDelay = 0.5;
    static ui::Ref<ZMFlightOrderDetailViewController> create();

    const rt::Ref<ZMFlightOrder>& order() const { return m_order; }
    void setOrder(rt::Ref<ZMFlightOrder> order) { m_order = std::move(order); }
    void setParentController(ui::Weak<ZMFlightOrderViewController> list) { m_parent = std::move(list); }
    const ui::Ref<ui::TableView>& orderDetailTableView() const { return m_table; }

    // The detail's test: processed once the pay status is not 0.
    static bool specialOrderProcessed(const ZMFlightOrder& order) { return order.payStatus != 0; }
    bool isPendingSpecialOrder() const;
    bool hasDeliveryFee() const;
    static ui::Ref<ui::Label> createStyleLabelWithText(const std::string& text);
    ui::Ref<ui::Button> loadButtonWithType(int type);
    ui::Ref<ui::View> loadOrderFootView();

    void viewDidLoad() override;
    void orderFlight();
    bool handleFlightOrder(const fnd::Value& answer) override;
    void cancelOrder();
    void cancelFlightOrderMethod();
    bool handleFlightOrderCancel(const fnd::Value& answer) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    bool requestStart() override { return true; }
    bool requestEnd() override { return true; }

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  protected:
    ZMFlightOrderDetailViewController() = default;

  private:
    rt::Ref<ZMFlightOrder> m_order;
    ui::Weak<ZMFlightOrderViewController> m_parent;
    ui::Ref<ui::TableView> m_table;
};

}  // namespace zm
