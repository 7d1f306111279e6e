/*
 * Declares a screen that is its own data source and delegate for its table, pickers, discount
 * lists and flight requests. Most state is filled by viewDidLoad and stays null or empty before
 * that. User choices travel through m_form, while two separate route arrays back the two discount
 * views. Pages are switched by hiding views, and the banner is taken out and put back, so a
 * non-null member doesn't mean the view is on show.
 */
#pragma once
// The home of the flight module: under a two-button page bar, the search page (city rows with the
// drag-to-swap switcher, the day row, "查询", the discount strip of the located city and a promotion banner)
// or the special-price page (discount routes from a chosen departure city).

#include "platform/net/HttpQueue.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMCitySelectViewController.h"
#include "trip/screens/ZMDatePickerViewController.h"
#include "trip/screens/ZMFlightListWidgets.h"
#include "trip/screens/ZMSearchHomeViews.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMLocationManager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zm {

// Made through create(), which sets the bottom bar to hide before anyone can push the page. It
// registers itself as delegate with the views and pickers it makes, so the overrides below are
// mostly entered from them and not by direct calls.
class ZMFlightSearchViewController : public ZMTripBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public CitySelectDelegate,
                                     public ZMDatePickerDelegate,
                                     public ZMSelectDelegate,
                                     public FlightHotListEventDelegate,
                                     public ZMHotFlightCellDelegate {
  public:
    // Gives ui::Access entry to the protected constructor; other code has to go through create().
    friend struct ui::Access;
    static constexpr const char* kTrackPage = "Page_Flight";
    static constexpr const char* kSpecialTrackPage = "Page_FlightSpecial";
    // Appended directly to the configured host, so it must keep its leading slash.
    static constexpr const char* kPromotionPath = "/go/rgn/zumaroiphone/trip_sale1.php";
    // The order list is created by this name and not by its type, so a wrong spelling shows up
    // only at run time.
    static constexpr const char* kOrderListClass = "ZMFlightOrderViewController";
    // The tags serve two purposes: tabButton finds a button by them, and popularChanged tells from
    // them which page was asked for. They must stay different from each other.
    static constexpr int kSearchTabTag = 300;
    static constexpr int kSpecialTabTag = 301;
    // Both the height of the page bar and the top of the two tables below it, so changing it moves
    // all three together.
    static constexpr double kPageBarHeight = 40;
    // In seconds.
    static constexpr double kSwitchDuration = 1.0;

    static ui::Ref<ZMFlightSearchViewController> create();

    const std::vector<std::string>& departCityArray() const { return m_departCityArray; }
    const ui::Ref<ui::TableView>& searchTableView() const { return m_searchTableView; }
    const ui::Ref<ZMHotFlightTableView>& infoTableView() const { return m_infoTableView; }
    const std::vector<rt::Ref<ZMHotFlight>>& hotFlightArray() const { return m_hotFlightArray; }
    // Replaces only the array that clicks are looked up in; the table isn't told. Rows shown by
    // infoTableView match it only if they came from the same routes.
    void setHotFlightArray(std::vector<rt::Ref<ZMHotFlight>> routes) { m_hotFlightArray = std::move(routes); }
    const std::vector<rt::Ref<ZMHotFlight>>& hotFlightListArray() const { return m_hotFlightListArray; }
    int selectType() const { return m_selectType; }
    const ui::Ref<ZMCitySwitcherView>& citySwitcherView() const { return m_citySwitcherView; }
    const ui::Ref<ui::Label>& departCityLabel() const { return m_departCityLabel; }
    const ui::Ref<ui::Label>& arriveCityLabel() const { return m_arriveCityLabel; }
    // Position in departCityArray of the last city picked for the special page, 0 until one is
    // picked.
    std::int64_t currentSelectCityIndex() const { return m_currentSelectCityIndex; }
    // The last promotion answer that was a dictionary, kept even if it was disabled or had ended.
    const fnd::Value& tipContent() const { return m_tipContent; }
    // Whether the promotion's request is out, its answer not yet handled.
    bool isLoadingTip() const { return m_tipContentRequest != 0; }
    const ui::Ref<ui::View>& tipView() const { return m_tipView; }
    // May be set while the banner is out of the view, as happens on the special page.
    const ui::Ref<ui::View>& bannerView() const { return m_bannerView; }
    const std::optional<std::string>& detailUrlStr() const { return m_detailUrlStr; }
    const ui::Ref<ui::View>& hotBackView() const { return m_hotBackView; }
    const ui::Ref<ZMFlightHotListView>& hotlist() const { return m_hotlist; }
    const ui::Ref<ui::BarButtonItem>& orderBar() const { return m_orderBar; }
    const ui::Ref<ui::BarButtonItem>& filterBar() const { return m_filterBar; }
    // The page bar's buttons.
    ui::Ref<ui::Button> tabButton(int tag) const;
    // Whether the special-price page is on show.
    bool showsSpecialPage() const;

    // --- life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool requestStart() override { return true; }

    // --- the search table ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // --- other screens and views ---
    void handleCitySelectedCode(const std::string& name, const std::string& code) override;
    bool dateSelectedForCallerDate(const std::optional<std::string>& caller, const std::string& day) override;
    void didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t parentIndex) override;
    void handleHotListClickEvent(ui::Button& button) override;
    void handleClickAtRowCol(std::int64_t row, std::int64_t column) override;
    void loginSuccess() override;

    // --- flight service answers ---
    bool handleFlightSearch(const TripList<ZMFlight>& flights) override;
    bool handleHotFlightsArrayByLocation(const std::optional<TripList<ZMHotFlight>>& routes,
                                         const std::optional<std::string>& departCityCode) override;
    bool handleHotFlightsArray(const std::optional<TripList<ZMHotFlight>>& routes,
                               const std::optional<std::string>& departCityCode) override;
    bool handleFlightOrders(const fnd::Value& answer) override;

    // --- own actions ---
    void searchFlight();
    void goOrder();
    void goToSwitchCity();
    // The special page's right button opens the same departure city list as the filter item.
    void goFilter() { goToSwitchCity(); }
    void popularChanged(ui::Button& button);
    void performSwitchAnimation();

    // --- promotion ---
    void loadTipContent();
    void requestFinished(const net::HttpResponse& response);
    void showTabBarTip(gfx::Size size);
    void showAVController();
    void showTipContent();
    void hideTipView();
    // Does nothing unless showTipContent has built an overlay. Passing false starts the fade, and
    // the overlay is released when it ends.
    void tipContentAnimatingIn(bool in);

  protected:
    ZMFlightSearchViewController() = default;

  private:
    void initSearchTableView();
    void initHotInfoTableView();
    ui::Ref<ui::Label> cityLabel();
    void addCitySwitcher();
    void addHotBackView();
    ui::Ref<ui::View> createSegMentViewWithFrame(const gfx::Rect& frame, bool rightSelected);
    // Searches one route on one day of its prices (shows the overlay).
    void searchRoute(const ZMHotFlight& route, const ZMHotFlightPrice& price);
    // Engaged only when the located city has a name and a known code.
    std::optional<std::string> locatedCityCode() const;
    void cancelTipRequest();
    // Forgets the promotion page once it has left its host.
    std::function<void()> tipDropper();

    std::vector<std::string> m_departCityArray;
    ui::Ref<ui::TableView> m_searchTableView;
    ui::Ref<ZMHotFlightTableView> m_infoTableView;
    // Null until viewDidLoad fetches it, so the choice, search and table methods need a loaded
    // view.
    rt::Ref<ZMFLTicketSearchForm> m_form;
    // The first backs the special page, the second the strip under the search page. They are
    // filled by different answers, and each click handler must index its own.
    std::vector<rt::Ref<ZMHotFlight>> m_hotFlightArray, m_hotFlightListArray;
    // Which city row opened the picker: 0 for departure, any other value is treated as arrival.
    int m_selectType = 0;
    int m_hotTicketType = 0;
    ui::Ref<ZMCitySwitcherView> m_citySwitcherView;
    // The two pointers trade places after each swap, so the names refer to the row a label stands
    // on, not to a fixed view.
    ui::Ref<ui::Label> m_departCityLabel, m_arriveCityLabel;
    std::int64_t m_currentSelectCityIndex = 0;
    fnd::Value m_tipContent;
    ui::Ref<ui::View> m_tipView, m_bannerView;
    // Nonzero from sending until the answer, a failure or a cancel.
    net::HttpToken m_tipContentRequest = 0;
    std::optional<std::string> m_detailUrlStr;
    // Read once in viewDidLoad; null if no location was known then.
    rt::Ref<LocationGPS> m_location;
    ui::Ref<ui::View> m_hotBackView;
    ui::Ref<ZMFlightHotListView> m_hotlist;
    // Held here because only one at a time is in the navigation item, and the other must outlive
    // its removal.
    ui::Ref<ui::BarButtonItem> m_orderBar, m_filterBar;
    ui::Ref<ui::View> m_segmentView;
};

}  // namespace zm
