#pragma once
// The account panel: a short list that slides up from the bottom of the account page over a dimmed
// screen, with log-out, quick pay (when the payment app may be used), safe code and sharing accounts.
// Its host is the account page, which answers "logoutAction:" and lends its navigation controller. A
// quick-pay change without the payment app stores nothing and shows the install invitation, whose
// "not now" turns the switch back off. Made once per account page: showSettingTableView shows it,
// dismiss takes its view away.

#include "shopping/checkout/payment/OstrinoInstallAlertView.h"

#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMMyZumaroSettingViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public OstrinoInstallDelegate {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 50;
    static constexpr double kHeightWithQuickPay = 200;
    static constexpr double kHeightWithoutQuickPay = 150;
    static constexpr double kSlideSeconds = 0.25;
    static constexpr const char* kMoveInAnimation = "TableViewMoveIn";
    static constexpr const char* kMoveOutAnimation = "TableViewMoveOut";
    static constexpr const char* kCellIdentifier = "ActionCell";
    static constexpr const char* kLogoutTitle = "退出登录";
    static constexpr const char* kCancelAccountTitle = "注销当前帐号";
    static constexpr const char* kQuickPayTitle = "快捷支付";
    static constexpr const char* kSafeCodeTitle = "安全码设置";
    static constexpr const char* kShareTitle = "分享设置";
    static constexpr const char* kOstrinoAdPage = "Page_MyzumaroOstrinoAd";
    static constexpr const char* kOstrinoAdDownload = "Page_MyzumaroOstrinoAd_Button_Download";
    static inline const gfx::Rect kInvitationFrame{0, 64, 320, 480};

    static ui::Ref<ZMMyZumaroSettingViewController> create();

    ui::Ref<ui::ViewController> myZumaroViewController() const { return m_myZumaroViewController.lock(); }
    void setMyZumaroViewController(const ui::Ref<ui::ViewController>& host) { m_myZumaroViewController = host; }
    const ui::Ref<OstrinoInstallAlertView>& ostrinoAlertView() const { return m_ostrinoAlertView; }
    const ui::Ref<ui::Switch>& ostrinoPaySwitch() const { return m_ostrinoPaySwitch; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void dismiss(bool animated);
    void dismissAction();
    void showSettingTableView(bool animated);
    // The security settings on the host's stack, after the session's authorisation.
    void showSafeCodeSettingController();
    void safeCodeSettingAuthorized(const fnd::Value& ignored);
    void showAccountMgmtController();
    void enableSorvanChanged(ui::Switch& sender);
    ui::Ref<ui::Switch> switchViewForGroSorvan();

    void viewDidLoad() override;
    void viewDidUnload() override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void ostrinoInstallApp() override;
    void NotOstrinoInstallApp() override;

    static void describeClass(rt::ClassDescription<ZMMyZumaroSettingViewController>& d);

protected:
    ZMMyZumaroSettingViewController() = default;

private:
    enum class Row { Logout, QuickPay, SafeCode, Share };
    Row rowAt(std::size_t index) const;
    bool showsQuickPay() const;

    ui::Weak<ui::ViewController> m_myZumaroViewController;
    ui::Ref<OstrinoInstallAlertView> m_ostrinoAlertView;
    ui::Ref<ui::Switch> m_ostrinoPaySwitch;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
