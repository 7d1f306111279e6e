/*
 * Declares a screen that owns its routes: the caller sets the list and the favoured route before
 * the view loads, and later answers replace the list while the table only mirrors it.
 */
#pragma once
// A full-screen list of discount routes ("特价机票") that no screen opens: the given route's arrival city
// first and tinted, a departure-city choice in the navigation bar, and a search of a tapped fare.

#include "trip/screens/ZMFlightListWidgets.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMTripBaseViewController.h"

#include <string>
#include <vector>

namespace zm {

class ZMFlightHotViewController : public ZMTripBaseViewController,
                                  public ZMHotFlightCellDelegate,
                                  public ZMSelectDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kNoRoutesMessage = "亲！该热门航班机票可能已经没有了。";
    static ui::Ref<ZMFlightHotViewController> create() { return ui::makeRef<ZMFlightHotViewController>(); }

    const std::vector<rt::Ref<ZMHotFlight>>& hotFlightArray() const { return m_hotFlightArray; }
    // Only stores the routes. The table is filled in viewDidLoad, so a list set after that does
    // not reach it by this call.
    void setHotFlightArray(std::vector<rt::Ref<ZMHotFlight>> routes) { m_hotFlightArray = std::move(routes); }
    const rt::Ref<ZMHotFlight>& flight() const { return m_flight; }
    // Read once, in viewDidLoad; null means no route is moved to the front or tinted.
    void setFlight(rt::Ref<ZMHotFlight> route) { m_flight = std::move(route); }
    const std::vector<std::string>& departCities() const { return m_departCities; }
    const ui::Ref<ZMHotFlightTableView>& listView() const { return m_listView; }

    void viewDidLoad() override;
    void chooseDepartCity();
    void didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t parentIndex) override;
    void handleClickAtRowCol(std::int64_t row, std::int64_t column) override;
    bool handleFlightSearch(const TripList<ZMFlight>& flights) override;
    bool handleHotFlightsArray(const std::optional<TripList<ZMHotFlight>>& routes,
                               const std::optional<std::string>& departCityCode) override;

  protected:
    ZMFlightHotViewController() = default;

  private:
    void showRoutes();

    // Tapped rows index this list, and its entries may be null.
    std::vector<rt::Ref<ZMHotFlight>> m_hotFlightArray;
    rt::Ref<ZMHotFlight> m_flight;
    // Filled in viewDidLoad; the index from the city picker points into it.
    std::vector<std::string> m_departCities;
    ui::Ref<ZMHotFlightTableView> m_listView;
    // -1 until a city is picked, then a valid index into m_departCities.
    std::int64_t m_chosenCity = -1;
};

}  // namespace zm
