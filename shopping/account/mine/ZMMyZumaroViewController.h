/*
 * Declares a page controller that serves as data source and delegate for its table and as delegate
 * for its action sheets and pull-down header, so all those callbacks work on one set of private
 * fields. The pull-down header calls refreshButtonClicked and reads m_reloading to learn whether a
 * load is running. The login, logout and medal handlers return nothing, so what outside code can
 * learn of their effect comes through accessors such as isQuilloLogining. The table view is the
 * one part that also has a setter.
 */
#pragma once
// The account page, root of the login-gated account tab: a header with the avatar, nick and buyer and
// seller credit, the order overview as its first section, rows for the lottery and flight orders, the
// favourites and the delivery addresses, a strip of notices, a refresh button (and a pull-down header that
// does the same), a messaging button with the unread count, a medal button when medals are on, and the
// account panel, whose log-out row asks here for confirmation and runs the logout.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace rt {
// Declaring the template is enough because describeClass takes it by reference; the file that
// defines that method needs the full definition.
template <class T>
class ClassDescription;
}

namespace zm {

// These classes appear here only behind Refs and references, so code that calls into one through
// an accessor must include that class's own header.
class HTTPImageView;
class ZMBadgeButton;
class RYXRequest;
class TradeManageFrontController;
class ZMMyZumaroSettingViewController;
class ZMNoticeDisplayView;
class ZMUser;

class ZMMyZumaroViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public ui::PullRefreshHeaderDelegate {
public:
    // Gives ui::Access the protected constructor and the private members; without it only this
    // class and its subclasses could construct the page.
    friend struct ui::Access;
    static constexpr const char* kTitle = "我的祖玛罗";
    static constexpr const char* kBuyerCreditUnknown = "买家信用: ...";
    static constexpr const char* kSellerCreditUnknown = "卖家信用: ...";
    static constexpr const char* kLogoutSheetTitle = "确定要退出登录吗";
    static constexpr int kLogoutSheetTag = 1000;
    static constexpr int kSpinnerTag = 1111;
    static constexpr const char* kQuilloTitle = "奎洛";
    static constexpr double kMessagingLogoutDelay = 0.8;
    // The medal store (another feature's class, made by name): "requestMyBadges" and "badges" of entries
    // with "uid", and its two notifications.
    static constexpr const char* kBadgeStoreClass = "ZMBadgeController";
    static constexpr const char* kBadgeSuccessNotification = "ZMBadgeDidGetSuccessNotification";
    static constexpr const char* kBadgeFailedNotification = "ZMBadgeDidGetFailedNotification";
    // Both screens are named as text, so the compiler does not notice when one of those classes is
    // renamed.
    static constexpr const char* kChatScreenClass = "ZMChatViewController";
    static constexpr const char* kMessagingScreenClass = "ZMQuillixViewController";
    static constexpr int kHomeTabTag = 1;
    static constexpr const char* kUserFields =
        "location.zip,location.city,location.state,location.country,location.district,nick,buyer_credit,seller_credit";
    static constexpr const char* kNoticesModule = "trade_manager_notices_data";
    // The path already carries a query, so a further parameter must be joined with "&"; a second
    // "?" would be read as part of the longId value.
    static constexpr const char* kAvatarPath = "/quillo/headshow.htm?longId=cnzumaro";
    // Spans 10 to 310 across and 316 to 360 down. The strip sizes its button and picture from its
    // own bounds, so they follow this size.
    static inline const gfx::Rect kNoticeFrame{10, 316, 300, 44};

    static ui::Ref<ZMMyZumaroViewController> create();
    ~ZMMyZumaroViewController() override;

    // The accessors return a reference to the field itself, which changes when the field does;
    // copy the Ref to keep the object alive beyond that.
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    // Only swaps the stored Ref: it neither sets the table's data source and delegate nor takes
    // the old table off the screen, so the caller does both.
    void setTableView(const ui::Ref<ui::TableView>& table) { m_tableView = table; }
    const ui::Ref<TradeManageFrontController>& tradeManagerController() const { return m_tradeManager; }
    const ui::Ref<ZMNoticeDisplayView>& noticeDisplayView() const { return m_noticeView; }
    const ui::Ref<ui::Label>& usernameLabel() const { return m_usernameLabel; }
    const ui::Ref<ui::Label>& buyerCreditLabel() const { return m_buyerCreditLabel; }
    const ui::Ref<ui::Label>& sellerCreditLabel() const { return m_sellerCreditLabel; }
    const ui::Ref<ui::ImageView>& buyerCreditImage() const { return m_buyerCreditImage; }
    const ui::Ref<ui::ImageView>& sellerCreditImage() const { return m_sellerCreditImage; }
    const ui::Ref<HTTPImageView>& userAvatarView() const { return m_userAvatarView; }
    const ui::Ref<ui::Button>& refreshButton() const { return m_refreshButton; }
    const ui::Ref<ZMBadgeButton>& quilloButton() const { return m_quilloButton; }
    const ui::Ref<ui::Button>& badgeButton() const { return m_badgeButton; }
    const rt::Ref<rt::Object>& myBadgeController() const { return m_myBadgeController; }
    bool isQuilloLogining() const { return m_isQuilloLogining; }
    int qxMessageCount() const { return m_qxMessageCount; }
    const ui::Ref<ui::PullRefreshHeaderView>& pullRefreshView() const { return m_pullRefreshView; }
    // Null until a user has been stored, so check it before use.
    const rt::Ref<ZMUser>& userInfo() const { return m_userInfo; }
    bool needsLoadUserInfo() const { return m_needsLoadUserInfo; }
    bool isReloading() const { return m_reloading; }
    const ui::Ref<ZMMyZumaroSettingViewController>& settingViewController() const { return m_settings; }

    void loadUserInfo();
    void showDeliveryController();
    // The empty default lets plain code call this without a sender, while an action can still pass
    // one.
    void showAccountMgmtController(const fnd::Value& sender = {});
    void showMoreSettingController();
    void showMyFavoriteController();
    void showSettingViewController();
    void refreshButtonClicked();
    void refreshUserInfo();
    void logoutAction(const fnd::Value& sender = {});
    void logoutInBackground();
    void afterLogout();
    void didTradeGetSuccess();
    void didTradeGetFailed();
    void showQuilloController();
    void quilloButtonClicked();
    void viewMyBadgeAction();
    void refreshQXMessageCount();
    void userLogOut();
    void zumaroUserLoggedIn();
    void didQuilloStartLogin();
    void didQuilloFailLogin();
    void didQuilloSuccessLogin();
    void didQuilloLogoutOnMainThread();
    void didQuilloGiveUpLogin();
    void didMyBadgeSuccessGet();
    // Empty on purpose of the pair's shape: a failed medal fetch changes no field, so the page
    // keeps what it had.
    void didMyBadgeFailGet() {}
    // The avatar service's address for a nick (escaped in GB 18030).
    static std::string avatarURLForNick(const std::string& nick);

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;
    // The pull-down header refreshes as the refresh button does.
    void pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView&) override { refreshButtonClicked(); }
    // Returns a filled optional in both cases, so the header gets a definite yes or no.
    std::optional<bool> pullRefreshHeaderDataSourceIsLoading(ui::PullRefreshHeaderView&) override { return m_reloading; }

    // Sections run from 0 to 3. The row count, height, cell and selection methods take the same
    // numbers, so a change here must be carried through all of them.
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 4; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t) override { return 0; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    static void describeClass(rt::ClassDescription<ZMMyZumaroViewController>& d);

protected:
    // Wears the tab's pictures on its own item, whichever class name made it.
    ZMMyZumaroViewController();

private:
    void setupUserInfoView();
    void setupNavigationBarButton();
    void setupNoticeDisplay();
    void resetUserInfoView();
    void endRefresh();
    // Receives the request and can tell which one finished. The failure handler below takes
    // nothing, so its work must suit whichever request failed.
    void zmRequestSuccess(RYXRequest& request);
    void zmRequestFailed();
    void openRoute(const char* scheme);
    void stopObserving();
    void leaveQuilloConnecting();

    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ui::View> m_userStatInfoView;
    ui::Ref<HTTPImageView> m_userAvatarView;
    ui::Ref<ui::Label> m_usernameLabel;
    ui::Ref<ui::Label> m_buyerCreditLabel;
    ui::Ref<ui::ImageView> m_buyerCreditImage;
    ui::Ref<ui::Label> m_sellerCreditLabel;
    ui::Ref<ui::ImageView> m_sellerCreditImage;
    ui::Ref<ui::Button> m_refreshButton;
    ui::Ref<ZMBadgeButton> m_quilloButton;
    ui::Ref<ui::Button> m_badgeButton;
    // Held as a bare rt::Object because the class is known here only by name; its methods are
    // reached by selector, not by a typed call.
    rt::Ref<rt::Object> m_myBadgeController;
    rt::Ref<ui::BarButtonItem> m_leftBarButtonItem;   // put aside while the messaging screen is on top
    rt::Ref<ui::BarButtonItem> m_rightBarButtonItem;
    ui::Ref<ui::PullRefreshHeaderView> m_pullRefreshView;
    bool m_wentToQuillo = false;
    bool m_isQuilloLogining = false;
    int m_qxMessageCount = 0;
    // A pending step inside the strip also holds the strip, so clearing this Ref alone does not
    // end the turning; stopDisplay forgets the step and with it that hold.
    ui::Ref<ZMNoticeDisplayView> m_noticeView;
    ui::Ref<TradeManageFrontController> m_tradeManager;
    ui::Ref<ZMMyZumaroSettingViewController> m_settings;
    rt::Ref<ZMUser> m_userInfo;
    bool m_needsLoadUserInfo = false;
    // Each path that ends a load, failure included, has to clear this, or the header goes on being
    // told that a load is running.
    bool m_reloading = false;
    // Declared last and so destroyed first: if this is the only owner, weak pointers to it expire
    // before the views and controllers above are released.
    std::shared_ptr<int> m_observer;
};

}  // namespace zm
