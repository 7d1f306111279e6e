#pragma once
// The stake list: what the bet holds (the lines of the shared number bet, or the chosen matches of the
// shared sports bet), adding, editing, deleting and clearing lines, the option bar (multiple and pursued
// issues, or multiple and series passes), the purchase agreement, and paying: the checks of the pay
// button, the order with the lottery service, the login and real-name detours and the payment hand-off.
// The screen holds no bet of its own; which kind it shows is asked of the shared number bet each time.

#include "lottery/betting/ZMTimerView.h"
#include "lottery/screens/betting/CPBettingOptionView.h"
#include "lottery/screens/common/CPCheckBox.h"
#include "lottery/screens/common/LotteryBars.h"
#include "lottery/screens/paying/CPCompetePassMethodView.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class LotteryOperation;
struct CPFootballMatch;
struct CreateOrderReq;
struct LotteryError;
struct OrderPayInfo;

// A stake-list row of a chosen match (the sports screens make them by class name).
class CPMatchStakeListRow {
public:
    virtual ~CPMatchStakeListRow() = default;
    virtual void setMatchData(const rt::Ref<CPFootballMatch>& match) = 0;
    virtual void swipeOn() {}
    virtual void removeBlockView() {}
};

class CPStakeListController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public CPBettingOptionViewDelegate,
                              public CPCompetePassMethodViewDelegate,
                              public CPCheckBoxDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "CPStakeListController";
    static constexpr const char* kCellIdentifier = "stakeCell";
    static constexpr const char* kFootballRowClass = "ZMCompeteFootBallStakeListCell";
    static constexpr const char* kBasketballRowClass = "CPBasketballStakeListCell";
    static constexpr const char* kNumberBettingClass = "ZMBettingViewController";
    static constexpr const char* kSportsBettingClass = "ZMCompeteBettingController";
    static constexpr const char* kPickspalChange = "pickspalInfoChange";
    static constexpr const char* kHallTitle = "购彩大厅";
    static constexpr const char* kAddMatchesTitle = "添加赛事";
    static constexpr const char* kManualAddTitle = "添加手选号码";
    static constexpr const char* kRandomAddTitle = "添加1注机选";
    static constexpr const char* kPayTitle = "付款";
    static constexpr const char* kLicenseName = "电话购彩协议";
    static constexpr const char* kLimitReached = "您当前订单已达2000元的限额，无法继续添加选号！";
    static constexpr const char* kGroupThreeNotEditable = "组三号码不支持编辑！您只能删除或者增加";
    static constexpr const char* kTwoMatchesNeeded = "请至少选择2场赛事！";
    static constexpr const char* kOneMatchNeeded = "请至少选择1场赛事！";
    static constexpr double kBottomBarHeight = 55;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kMatchRefreshDelay = 0.3;
    static constexpr double kRetryDelay = 0.5;
    // Paying.
    static constexpr std::int64_t kNumberLimitYuan = 2000;
    static constexpr std::int64_t kMatchLimitYuan = 5000;
    static constexpr const char* kAgreementMissing = "请确定您已阅读并同意《电话购彩协议》";
    static constexpr const char* kNoIssue = "未获取到有效的彩期";
    static constexpr const char* kOrderingText = "正在下单";
    static constexpr const char* kOrderFailed = "生成订单失败";
    static constexpr const char* kUserQueryFailedTitle = "提示：";
    static constexpr const char* kUserQueryFailed = "获取彩票用户资料失败。";

    static rt::Ref<CPStakeListController> create();
    static void describeClass(rt::ClassDescription<CPStakeListController>& d);
    ~CPStakeListController() override;

    // The lottery type reported when the screen is left; only the clearing and hall confirmations set it.
    static int trackingLotteryType();
    // Types 2, 6, 18, 14, 15 and 17 show each line on one row of text.
    static bool isOnlyOneLineType(int lotteryType);
    // The row height of a number line of that type: 45 for 15, 35 for other one-line types, 70 else.
    static double numberRowHeight(int lotteryType);
    // Whether the shared number bet says the bet is a match bet.
    static bool isPickspal();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void loadNavigationBar();
    void reloadData();
    void updateBottomBar();
    void createTableFooterView();

    // --- adding, clearing and leaving ---
    void addManaulStack();
    void addMechStack();
    void goManualAddController();
    void clearStakes();
    void goLotteryMallController();

    // --- option bar and passes ---
    void addBettingOption();
    // Whether the option bar is a match bet's: the one of the bet the list opened with. Leaving a match bet for
    // the hall has already reset the number bet's type, and a match bar has no issue-count field.
    bool hasMatchBar() const;
    void resetBettingOption();
    void setBettingOptionData();
    void optionViewEndEdit() override;
    void passMethodChooseBtnCliked() override;
    void commitButtonClicked(ui::Button& button) override;
    void cancelButtonClicked(ui::Button& button) override;
    void updatePickspalUI();
    void updateCompetePromptTitle();

    // --- agreement ---
    void openLicensePage();
    void checkBoxStateChange(CPCheckBox& box) override;

    // --- paying ---
    void payButtonAction();
    void createOrder();
    void lazyCreateOrder();
    void getLotteryQueryUser();
    void loginSuccess();
    void loginCancel() {}
    void loginFailed() {}
    void UserInfoEditedSuccess();
    void UserInfoEditedCancel() {}

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewWillBeginEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidEndEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath&) override;
    // ui::AlertViewDelegate
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    const rt::Ref<ZMBottomBar>& bottomBar() const { return m_bottomBar; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<ui::ImageView>& headerView() const { return m_headerView; }
    const rt::Ref<ui::Button>& payButton() const { return m_payButton; }
    const rt::Ref<CPBettingOptionView>& bettingOptionView() const { return m_bettingOptionView; }
    const rt::Ref<CPCompetePassMethodView>& passMethodView() const { return m_passMethodView; }
    const rt::Ref<ZMTimerView>& competePromptTitle() const { return m_competePromptTitle; }
    const rt::Ref<ui::AlertView>& clearStakeAalert() const { return m_clearStakeAalert; }
    const rt::Ref<ui::AlertView>& lotteryHallStakeAlert() const { return m_lotteryHallStakeAlert; }
    const rt::Ref<CPCheckBox>& licenseCheckBox() const { return m_licenseCheckBox; }
    bool isAgreeLisence() const { return m_isAgreeLisence; }
    const std::shared_ptr<LotteryOperation>& currencyOperation() const { return m_currencyOperation; }

protected:
    CPStakeListController();

private:
    rt::Ref<CPStakeListController> selfRef();
    void addTopOfScreen();
    void addBottomBar();
    void addTable(double slotTop);
    rt::Ref<ui::Button> stakeButtonWithFrame(const gfx::Rect& frame, const std::string& text,
                                             void (CPStakeListController::*action)());
    rt::Ref<ui::TableViewCell> matchCell(ui::TableView& table, const rt::Ref<CPFootballMatch>& match);
    void dropCoverOfSwipedRow();
    void clearConfirmed(bool toHall);
    // Paying.
    std::optional<std::string> orderRefusal();
    bool fillOrder(CreateOrderReq& req);
    void orderCreated(const rt::Ref<OrderPayInfo>& payInfo);
    void orderFailed(const LotteryError& error);
    void scheduleRetry();
    void cancelRetry();
    void enablePay();

    rt::Ref<ZMBottomBar> m_bottomBar;
    rt::Ref<ui::TableView> m_tableView;
    rt::Ref<ui::View> m_tableBackGroudView;
    rt::Ref<ui::ImageView> m_headerView;
    rt::Ref<ui::AlertView> m_clearStakeAalert;
    rt::Ref<ui::AlertView> m_lotteryHallStakeAlert;
    rt::Ref<ui::Button> m_payButton;
    rt::Ref<CPBettingOptionView> m_bettingOptionView;
    bool m_isAgreeLisence = true;
    rt::Ref<CPCompetePassMethodView> m_passMethodView;
    rt::Ref<ZMTimerView> m_competePromptTitle;
    rt::Weak<ui::TableViewCell> m_willDeleteCell;
    std::shared_ptr<LotteryOperation> m_currencyOperation;
    rt::Ref<CPCheckBox> m_licenseCheckBox;
    std::optional<fnd::ObserverHandle> m_pickspalObserver;
    std::shared_ptr<fnd::Timer> m_refreshTimer;
    std::shared_ptr<fnd::Timer> m_retryTimer;
};

}  // namespace zm::lottery
