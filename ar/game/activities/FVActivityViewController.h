#pragma once
// The game's list of current promotion activities ("最新活动"), loaded ten at a time with
// "kgw.msp.butterfly.getActivityInfo". The first page comes under the loading bezel when the screen has
// appeared; pulling the list 70 points past its end and letting go loads the next page (the footer below the
// last row tells when), until "total" activities are listed; then the footer goes and a shadow lies under the
// last row. Rows show their icons as the shared download queue brings them. A row opens the activity's detail.
//
// Rows grow by the activities a page holds, whatever its "count" claims. A page reply is handled even when it
// arrives while a detail covers the list (the footer is reset then). A later page with "total" or "count" 0
// ends the paging; a first one with activities promised but none given shows the placeholder.
// Main thread only.

#include "ar/game/activities/FVActivityCell.h"
#include "ar/game/activities/FVPullFreshView.h"
#include "ar/game/data/FVEntities.h"
#include "ar/game/views/FVWidgets.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::ar {

class ZMFluvaneHelper;

inline constexpr const char* kFVActivityListTitle = "最新活动";
inline constexpr const char* kFVSessionAlertText = "您的账号已经过期了, 请重新登录";
enum FVActivityAlertTag : int { kFVActivityAlertNoNetwork = 6001, kFVActivityAlertLogin = 6002 };

class FVActivityViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 92;
    static constexpr double kShadowHeight = 32;
    static constexpr std::uint32_t kPageSize = 10;

    static ui::Ref<FVActivityViewController> create();
    ~FVActivityViewController() override;
    static void describeClass(rt::ClassDescription<FVActivityViewController>& d);

    const std::shared_ptr<ZMFluvaneHelper>& fluvaneHelper() const { return m_fluvaneHelper; }
    void setFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper) { m_fluvaneHelper = std::move(helper); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // --- replies and icons ---
    void pre_renderTableView(const fnd::Notification& notification);
    void activityIconImgReady(const fnd::Notification& notification);
    // The activities of one reply, appended; answers how many.
    std::size_t parseActivityPackWithDictionary(const fnd::Value& reply);

    // --- table ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_startIdx; }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                   const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    // --- leaving, alerts, login ---
    void btnActivityFluvaneTouchUpInside();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void loginSuccess(const fnd::Value& info);
    void loginFailed(const fnd::Value& info);

    // --- state, for tests ---
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<FVBezelView>& bezel() const { return m_bezel; }
    const ui::Ref<FVExceptionView>& exceptionView() const { return m_exceptionView; }
    const ui::Ref<FVPullFreshView>& pullFreshView() const { return m_pullFreshView; }
    const std::vector<std::shared_ptr<FVActivityEntity>>& dataSource() const { return m_dataSource; }
    const std::map<std::string, std::string>& urlIndex() const { return m_urlIndex; }
    std::uint32_t sourceTotal() const { return m_sourceTotal; }
    std::uint32_t startIdx() const { return m_startIdx; }
    bool isWaitingForPage() const { return m_replyObserver.has_value(); }
    // The shadow under the last row once every activity is listed.
    const ui::Ref<ui::GradientLayer>& bottomShadow() const { return m_bottomShadow; }

protected:
    FVActivityViewController();

private:
    void requestPage();
    void stopObservingIcons();
    void observeIcon(const std::string& url);
    void createTableView();
    // The footer back to pulling and the height a pull-up added given back; scrolling on again.
    void settleAfterPull(bool shrink);
    void showPlaceholder();
    void popToGameRoot();
    void openLoginRoute();

    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<FVBezelView> m_bezel;
    ui::Ref<FVExceptionView> m_exceptionView;
    std::uint32_t m_sourceTotal = 0;
    std::uint32_t m_startIdx = 0;
    // Asks by the rows held (m_startIdx), so its page numbers go unused: a pull up asks once, a failure
    // waits for the next pull, a page without activities ends the list.
    ui::PageLoader m_pager;
    std::uint32_t m_count = kPageSize;
    std::vector<std::shared_ptr<FVActivityEntity>> m_dataSource;
    std::map<std::string, std::string> m_urlIndex;
    ui::Ref<FVPullFreshView> m_pullFreshView;
    ui::Ref<ui::GradientLayer> m_bottomShadow;
    std::shared_ptr<ZMFluvaneHelper> m_fluvaneHelper;
    std::optional<fnd::ObserverHandle> m_replyObserver;
    std::map<std::string, fnd::ObserverHandle> m_iconObservers;
    bool m_pullAdded = false;  // a pull-up grew the content by the release margin
};

}  // namespace zm::ar
