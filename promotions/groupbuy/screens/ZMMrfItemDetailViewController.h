#pragma once
// "米拉斐", the group-buy channel: today's group-buy items one big card at a time (picture mode) or as a
// list under a row of category buttons (list mode), switched with flips by the bar's mode switch; the
// city for the city-life category from the city list; an item's page; and sharing an item through the
// share composer found by name, after a login when nobody is logged in. A page of the home tab, where
// it shows its own bar; the home configuration names it.

#include "promotions/groupbuy/screens/ZMMrfCityListViewController.h"

#include "shell/common/Badges.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/navigation/ZMLeftCancelViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"

#include <array>
#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class LoginContinuation;
class ZMImageRightButton;
class ZMMrfItem;
class ZMMrfItemView;
class ZMMrfJoinResult;
class ZMMrfModel;
class ZMMrfUtility;
class ZMNoDataTipView;
class RYXRequest;

class ZMMrfItemDetailViewController : public ZMLeftCancelViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ZMScrollViewDataDelegate,
                                      public ZMSegmentControlDelegate,
                                      public ZMMrfCityListDelegate,
                                      public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMMrfItemDetailViewController";
    static constexpr int kLoadFailedAlertTag = 300;
    static constexpr int kLocatedCityAlertTag = 400;
    static constexpr double kFlipDuration = 0.7;
    // The list's loading row after a failed load: it asks again when tapped.
    static constexpr const char* kFailedTitle = "数据加载失败";
    static constexpr const char* kFailedDetail = "请检查您的设备是否已联网, 点击重新加载";
    static constexpr const char* kCellIdentifier = "ZMMirafeoCell";

    // The model is made (and its first page asked) at once; a request object may stand in (tests).
    static ui::Ref<ZMMrfItemDetailViewController> create(rt::Ref<ZMMrfUtility> requestObject = nullptr);
    ~ZMMrfItemDetailViewController() override;
    std::string className() const { return kClassName; }
    static void describeClass(rt::ClassDescription<ZMMrfItemDetailViewController>& d);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // The items' buttons (up the responder chain) and the city list.
    void showDetailBtnClicked(fnd::Value sender);
    void joinBtnClicked(fnd::Value sender) { showDetailBtnClicked(std::move(sender)); }
    void shareBtnClicked(fnd::Value sender);
    void selectCity(const std::string& city) override;

    // The model's reports.
    void loadItemsSuccess();
    void loadItemsFailed(fnd::Value error);
    void loadCityItemsFailed(fnd::Value error);
    void loadMrfCatSuccess();
    void loadMrfCatFailed() {}

    // A join answer reported to the screen (nothing here starts a join).
    void joinGroupSuccess(fnd::Value request);
    void joinGroupFailed(fnd::Value error);

    // 0 picture mode, 1 list mode.
    void listTypeChanged(int selectedSegment);
    void refreshDisplay();
    void setCurrentItemNo(int n);
    void setBtnOfCatSelected(const std::string& category);
    void createMrfCatButtons();
    void showItemDetailArray(ui::Control& button);
    void showItemOfType(const std::string& category);
    void showCityController();
    void showLoadFaileAlert();
    // The failed first load in place of the cards, with a way to ask again.
    void showCardsFailedView();
    void showLoadingView(bool shown);

    // The picture scroller's data.
    bool isDataLoadFinished() override;
    bool isDataLoading() override;
    void loadMoreData() override;
    std::vector<std::shared_ptr<rt::Object>> currentDatas() override;
    void dataLoading() override { showLoadingView(true); }

    // The mode switch.
    ui::Ref<ui::Button> buttonFor(ZMSegmentControl& control, std::size_t index) override;
    void touchUpInsideSegmentIndex(std::size_t index) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    // What the tests read.
    const rt::Ref<ZMMrfModel>& model() const { return m_model; }
    int currentType() const { return m_currentType; }
    int currentItemNo() const { return m_currentItemNo; }
    const rt::Ref<ZMMrfItem>& currentItem() const { return m_currentItem; }
    const ui::Ref<ui::View>& pictureContainer() const { return m_pictureContainer; }
    const ui::Ref<ui::View>& listContainer() const { return m_listContainer; }
    const ui::Ref<ZMHorizontalScrollView>& pictureScroller() const { return m_scroller; }
    // Holds the picture scroller; scrolls up and down where the page is shorter than the cards.
    const ui::Ref<ui::ScrollView>& pictureCards() const { return m_cardsScroll; }
    const std::array<ui::Ref<ZMMrfItemView>, 5>& itemViews() const { return m_itemViews; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::ScrollView>& catStrip() const { return m_catStrip; }
    const std::vector<ui::Ref<ui::Button>>& catButtons() const { return m_catButtons; }
    const ui::Ref<ui::Button>& selectedCatButton() const { return m_preSelectedCatBtn; }
    const ui::Ref<ui::View>& modeSwitch() const { return m_modeSwitch; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ZMImageRightButton>& cityButton() const { return m_cityButton; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    const ui::Ref<ZMNoDataTipView>& noDataTipView() const { return m_noDataTip; }
    const ui::Ref<ZMMrfCityListViewController>& cityList() const { return m_cityList; }
    // The bar the screen shows itself when no navigation stack shows its own.
    const ui::Ref<ui::NavigationBar>& ownBar() const { return m_ownBar; }

protected:
    ZMMrfItemDetailViewController() = default;

private:
    // The list's paging from the items held (another category or the list mode shows).
    void restartListPaging();
    ui::Ref<ui::View> content() const { return m_content; }
    void buildPictureContainer();
    void buildListContainer();
    void animateView(int direction);
    void hideTip();
    void pushItemPage(const ZMMrfItem& item);
    void shareItem(const rt::Ref<ZMMrfItem>& item);
    void stopCountDowns();
    bool isCatFinishedAndEmpty() const;
    void cityButtonTitle();
    void cityButtonTapped(ui::Control&) { showCityController(); }

    rt::Ref<ZMMrfModel> m_model;
    int m_currentType = 0;
    int m_currentItemNo = 0;
    bool m_isViewShowing = false;
    // The list mode's paging: its loading row's sight asks the model for the current category's next items.
    ui::PageLoader m_listPager;
    std::size_t m_listPaged = 0;  // the items held when the last answer came

    ui::Ref<ui::NavigationBar> m_ownBar;
    ui::Ref<ui::View> m_content;
    ui::Ref<ui::View> m_pictureContainer;
    ui::Ref<ZMErrorView> m_cardsFailedView;  // in the cards' place after a first load failed
    ui::Ref<ui::View> m_listContainer;
    ui::Ref<ZMHorizontalScrollView> m_scroller;
    ui::Ref<ui::ScrollView> m_cardsScroll;
    std::array<ui::Ref<ZMMrfItemView>, 5> m_itemViews;
    ui::Ref<ui::ImageView> m_shadow;
    ui::Ref<ui::ScrollView> m_catStrip;
    std::vector<ui::Ref<ui::Button>> m_catButtons;
    ui::Ref<ui::Button> m_preSelectedCatBtn;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ui::View> m_modeSwitch;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ZMImageRightButton> m_cityButton;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ZMNoDataTipView> m_noDataTip;
    ui::Ref<ZMMrfCityListViewController> m_cityList;
    ui::Ref<ui::ViewController> m_cityNavigation;

    rt::Ref<ZMMrfItem> m_currentItem;
    rt::Ref<ZMMrfJoinResult> m_joinResult;
    rt::Ref<LoginContinuation> m_pendingLogin;
};

}  // namespace zm
