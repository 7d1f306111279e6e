#pragma once
// The flights of one route on one day, one flight per section: a tapped flight opens its sellers' offers,
// a tapped offer starts its booking. A sort bar above, a foot bar with the trend, the previous and next day
// and the price calendar below, the filter in the navigation bar, and a pull-down that searches again.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMDatePickerViewController.h"
#include "trip/screens/ZMFlightFilterViewController.h"
#include "trip/screens/ZMFlightInfoCell.h"
#include "trip/screens/ZMFlightListWidgets.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightForms.h"

#include <map>
#include <optional>
#include <string>

namespace zm {

inline constexpr const char* kNoFlightsTitle = "搜索无结果";
inline constexpr const char* kNoFlightsMessage = "亲！暂时没有搜索到符合条件的航班，请尝试更改搜索条件。";
inline constexpr const char* kRefreshFlightListNotification = "REFRESHFLIGHTLIST";
inline constexpr const char* kFlightDetailClass = "ZMFlightDetailViewController";

// A search answer reached a screen that searched for another one: the flights, lowest price first, open a new
// result list pushed on the opener's stack; none alerts "搜索无结果" with the message.
void openFlightSearchAnswer(ui::ViewController& opener, TripList<ZMFlight> flights,
                            const std::string& emptyMessage = kNoFlightsMessage);
// Sorts by "priceDiscount" (as numbers), lowest first.
void sortByPrice(TripList<ZMFlight>& flights, bool ascending = true);
// Whether a seats-left value counts as few: a number of 9 or less ("A", many seats, is not one).
bool fewSeatsLeft(const TripNumber& leftNumber);

class ZMFlightListViewController : public ZMTripBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ZMFilterDelegate,
                                   public PulrRefreshTableHeaderDelegate,
                                   public ZMDatePickerDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kEnterTrackPage = "Page_Flightlist";
    static constexpr const char* kClickTrackPage = "Page_FlightList";
    static constexpr double kSortBarHeight = 39;
    static constexpr double kFootBarHeight = 40;
    static ui::Ref<ZMFlightListViewController> create() { return ui::makeRef<ZMFlightListViewController>(); }
    ~ZMFlightListViewController() override;

    // The opener's answer (lowest price first); the shown list is built from it when the view loads.
    const TripList<ZMFlight>& fullFlightListArray() const { return m_fullFlightListArray; }
    void setFullFlightListArray(TripList<ZMFlight> flights) { m_fullFlightListArray = std::move(flights); }
    // Kept for openers that hand the list twice; never read.
    void setFlightListArray(TripList<ZMFlight>) {}
    const TripList<ZMFlight>& flightListArray() const { return m_flightListArray; }
    const fnd::Array& airLineArray() const { return m_airLineArray; }
    std::int64_t currentOpenIndex() const { return m_currentOpenIndex; }
    const std::optional<TripList<ZMCabinInfo>>& openArray() const { return m_openArray; }
    const rt::Ref<ZMFlight>& selectedFlight() const { return m_selectedFlight; }
    int nextSearch() const { return m_bNextSearch; }
    int sortIndex() const { return m_sortIndex; }
    bool isReloading() const { return m_reloading; }
    // The day of the list on show ("yyyy-MM-dd").
    const std::string& shownDay() const { return m_shownDay; }
    const ui::Ref<ui::TableView>& flightListTableView() const { return m_flightListTableView; }
    const ui::Ref<ZMTripListSegControl>& topView() const { return m_topView; }
    const ui::Ref<TripPulrRefreshTableHeaderView>& refreshHeadView() const { return m_refreshHeadView; }
    const ui::Ref<ui::Label>& citylabel() const { return m_citylabel; }
    const ui::Ref<ui::Label>& labelNum() const { return m_labelNum; }
    const ui::Ref<ui::Label>& timeLbl() const { return m_timeLbl; }

    void viewDidLoad() override;

    // --- user actions ---
    void sortPrice();
    void sortTime();
    void filterFlight();
    void preDay();
    void nextDay();
    void daySelected();
    void priceTrend();
    void didSelectSection(ui::Button& sender);
    void toggleItemStateByIndex(std::int64_t section);
    void goPreOrder(ui::Button& sender);
    void refreshFlightList();
    void popBack() override;

    // --- answers ---
    bool requestStart() override;
    bool requestErrorDic(const fnd::Dictionary& error) override;
    bool requestError(const std::string& text) override;
    bool handleFlightSearch(const TripList<ZMFlight>& flights) override;
    bool handleMoreTicketsArray(const std::optional<TripList<ZMCabinInfo>>& offers,
                                const std::optional<fnd::Dictionary>& extraData) override;
    bool ZMHandleTuigaiqian(const fnd::Value& answer) override;
    bool handleFlightPriceCalendarArray(const std::optional<TripList<ZMHotFlightPrice>>& prices) override;
    bool handleFlightTrendArray(const std::optional<TripList<ZMHotFlightPrice>>& records) override;
    void flightFilterWithCondition() override;
    bool dateSelectedForCallerDate(const std::optional<std::string>& caller, const std::string& day) override;
    void pulrRefreshTableHeaderDidTriggerRefresh(TripPulrRefreshTableHeaderView&) override;
    std::optional<bool> pulrRefreshTableHeaderDataSourceIsLoading(TripPulrRefreshTableHeaderView&) override {
        return m_reloading;
    }

    // --- the table ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_flightListArray.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) override;

  protected:
    ZMFlightListViewController() = default;

  private:
    void buildTitleView();
    void updateHeaderString();
    void buildFootBar(double y);
    void buildBackgroundPanel(const gfx::Rect& frame);
    void fillHeader(ZMFlightInfoCell& header, std::size_t section);
    void closeOpenFlight();
    void showSort(int sortIndex, int s, ui::Button& sorted, ui::Button& other, const char* trackName);
    void scrollToTopAndReload();
    // A search of that day (the form keeps the shown day until the answer comes).
    void searchDay(const std::string& day, int kind);
    void endFailedSearch();
    // What any failed call ends: the search (endFailedSearch) and a flight waiting for its sellers.
    void endFailedRequest();

    ui::Ref<ui::TableView> m_flightListTableView;
    int m_bNextSearch = -1;
    TripList<ZMFlight> m_fullFlightListArray, m_flightListArray;
    fnd::Array m_airLineArray;
    rt::Ref<ZMFLTicketSearchForm> m_form;
    std::int64_t m_currentOpenIndex = -1, m_oldSelectedIndex = -1;
    std::optional<TripList<ZMCabinInfo>> m_openArray;
    rt::Ref<ZMFlight> m_selectedFlight;
    ui::Ref<ZMTripListSegControl> m_topView;
    ui::Ref<TripPulrRefreshTableHeaderView> m_refreshHeadView;
    bool m_reloading = false;
    int m_sortIndex = 0;
    ui::Ref<ui::Label> m_citylabel, m_labelNum, m_timeLbl;
    std::map<std::string, ui::Ref<ZMFlightInfoCell>> m_viewHeaderDictionary;
    std::string m_shownDay, m_askedDay;
    fnd::ObserverHandle m_refreshObserver;
};

}  // namespace zm
