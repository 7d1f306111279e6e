#pragma once
// A lottery user's orders: the order record, its bet lines, a page of orders (also the data source of the
// order table), the pursue plan of an order, and the records of the list and detail requests.

#include "platform/runtime/Ref.h"
#include "platform/ui/TableView.h"

#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace zm::lottery {

using rt::Ref;
using rt::Weak;

struct SubOrderInfo {
    std::string numbers;  // one line in the service's wire form
    int multi = 0;
};

struct OrderInfo {
    int lotteryType = 0;
    int orderType = 0;
    std::string issueName;
    std::string issueId;
    std::string orderId;
    std::string payId;
    int orderStatus = 0;
    std::string orderStatusStr;
    std::string orderSubStatusStr;
    int isWin = 0;
    int isNeedPay = 0;
    std::string process;
    std::string creatorNick;
    int isCanPay = 0;
    double fee = 0;
    double totalFee = 0;
    int winStatus = 0;
    double winMoney = 0;
    std::string tradeNum;
    bool isPresent = false;
    int pursueStatus = 0;
    int awardStatus = 0;
    int isOpenAward = 0;
    int hasLuckyNumber = 0;
    int uniteStatus = 0;
    double uniteProgress = 0;
    std::string uniteCreatorNick;
    std::string uniteTitle;
    std::string uniteStatusStr;
    std::string awardStatusStr;
    std::string uniteDes;
    std::string uniteSerial;
    std::string createTime;
    std::string uniteCreateTime;
    int uniteShare = 0;
    double uniteFeePerShare = 0;
    double uniteTotalFee = 0;
    double uniteProfitPct = 0;
    int uniteIsWin = 0;
    int stackNum = 0;
    int multiNum = 0;
    std::string luckyNumber;
    std::optional<std::vector<Ref<SubOrderInfo>>> subOrders;  // none, or at least one line
    std::string serverTime;
    int dbType = 0;
    int playType = 0;
    std::string showTitle;
    std::string orderIdHelper;
    std::string issueIdHelper;

    virtual ~OrderInfo() = default;
};

// The pursue plan of one order; its orderList holds one order per issue of the plan.
struct PursueOrderInfo : OrderInfo {
    int issueCount = 0;
    int finishedCount = 0;
    std::string title;
    std::vector<Ref<OrderInfo>> orderList;
};

// Makes the order rows of the order table: the order screens supply it.
class LotteryOrderCellMaker {
public:
    virtual ~LotteryOrderCellMaker() = default;
    // A new row cell of the default style.
    virtual Ref<ui::TableViewCell> makeOrderCell(const std::string& reuseIdentifier) = 0;
    // Hands a new or reused row its screen and its order.
    virtual void configureOrderCell(ui::TableViewCell& cell, const Weak<ui::ViewController>& father,
                                    const Ref<OrderInfo>& order) = 0;
};

// One section per order, one row each.
class Orders : public ui::TableViewDataSource {
public:
    static constexpr const char* kCellIdentifier = "LotteryOrderListItemCell";

    int orderSum = 0;
    std::optional<std::vector<Ref<OrderInfo>>> orderList;
    Weak<ui::ViewController> father;
    Ref<LotteryOrderCellMaker> cellMaker;

    // A new list: the old orders followed by these.
    void addOrders(const std::vector<Ref<OrderInfo>>& more);
    void setFatherViewController(Weak<ui::ViewController> screen) { father = std::move(screen); }

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;
};

// List kinds ("orderlist_type").
inline constexpr const char* kAllOrderList = "AllOrderList";
inline constexpr const char* kSingleList = "SingleList";
inline constexpr const char* kPursueList = "PursueList";
inline constexpr const char* kPresentedList = "PresentedList";
inline constexpr const char* kCreatedUnitedList = "CreatedUnitedList";
inline constexpr const char* kJoinUnitedList = "JoinUnitedList";
inline constexpr const char* kWinOrderList = "WinOrderList";

struct OrdersReq {
    int isWin = 0;
    std::string lotteryType;  // the list kind
    int pageNum = 1;
    int rowsPerPage = 0;
};

struct OrderDetailReq {
    std::string orderId;
    int orderType = 0;
    std::string payId;  // sent only when set
    std::string issueId;
    int lotteryType = 0;
};

}  // namespace zm::lottery
