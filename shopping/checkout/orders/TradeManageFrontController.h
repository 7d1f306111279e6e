#pragma once
// The order overview: four rows counting the buyer's trades that wait for payment, for shipping, for
// receipt, and that finished. Each count is its own one-row query, the four side by side; a row with a
// count above zero opens the one order list ("TradeListController", made by name) for its status.
//
// Embedded in the account page, which lends its table and navigation controller, forwards one section's
// rows, its appearance and its refresh button, and listens for the two notifications posted as each query
// ends. A logout pops to the root and blanks the counts; the next login refreshes them; a payment hand-off
// makes the next appearance query again. Shown on its own it builds its own grouped table.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;

class TradeManageFrontController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kFinishedNotification = "ZMTradeListGetFinishedNotification";
    static constexpr const char* kFailedNotification = "ZMTradeListGetFailedNotification";
    static constexpr const char* kCountMethod = "zumaro.trades.bought.get";
    static constexpr const char* kTradeTypes = "guarantee_trade,auto_delivery,ec,cod,super_market_trade,super_market_cod_trade";
    static constexpr const char* kListControllerClass = "TradeListController";
    static constexpr const char* kTrackPage = "Page_MyZumaro";
    static constexpr const char* kFinishedTitle = "三个月内成功订单";
    static constexpr double kRowHeight = 54;
    static constexpr int kCountLabelTag = 1001;
    static constexpr const char* kCellIdentifier = "TradeStatusCell";
    static inline const std::array<const char*, 4> kStatuses{"WAIT_BUYER_PAY", "WAIT_SELLER_SEND_GOODS",
                                                            "WAIT_BUYER_CONFIRM_GOODS", "TRADE_FINISHED"};
    static inline const std::array<const char*, 4> kTrackControls{
        "Page_MyZumaro_Button-WaitForPayment", "Page_MyZumaro_Button-WaitForSellerDeliver",
        "Page_MyZumaro_Button-WaitForConfirm", "Page_MyZumaro_Button-OrderList"};

    static ui::Ref<TradeManageFrontController> create();
    ~TradeManageFrontController() override;

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    void setTableView(const ui::Ref<ui::TableView>& table) { m_tableView = table; }
    void setNavController(const ui::Ref<ui::NavigationController>& navigation) { m_navController = navigation; }
    // The lent navigation controller when set, else the own one; every push and pop goes through it.
    ui::NavigationController* hostNavigationController() const;

    void setup();
    void loadData();
    // The stored count of a status; -1 (stored first) when there is none.
    int tradeCountOfStatus(const std::string& status);
    void setTradeCount(int count, const std::string& status);
    // The sender is not used; the selector forms take one.
    void refreshButtonClicked(const fnd::Value& sender = {});
    void reloadTableViewDataSource();
    void clearAndReloadData(const fnd::Value& notification = {});
    void setNeedsReloadData(const fnd::Value& notification = {}) { (void)notification; m_needsReload = true; }
    bool needsReloadData() const { return m_needsReload; }
    bool isReloading() const { return m_reloading; }
    void switchToTradeOfStatus(const std::string& status);
    const ui::Ref<ui::ViewController>& listController() const { return m_listController; }
    const ui::IndexPath& selectedTradeStatus() const { return m_selectedTradeStatus; }
    // The row's title: the trade title of its status, the finished row its own.
    static std::string titleForRow(std::size_t row);

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return kStatuses.size(); }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    static void describeClass(rt::ClassDescription<TradeManageFrontController>& d);

protected:
    TradeManageFrontController() = default;

private:
    void requestFinished(RYXRequest& request);
    void requestFailed(RYXRequest& request);
    void statusAnswered(const std::string& status);
    void blankCounts();
    void clearListCaches(bool counts);
    void stopObserving();

    ui::Ref<ui::TableView> m_tableView;
    ui::Weak<ui::NavigationController> m_navController;
    std::map<std::string, int> m_tradesMap;
    std::vector<std::string> m_answered;
    ui::Ref<ui::ViewController> m_listController;
    ui::IndexPath m_selectedTradeStatus{0, 0};
    bool m_setUp = false;
    bool m_needsReload = false;
    bool m_reloading = false;
    std::shared_ptr<int> m_observer;
};

}  // namespace zm
