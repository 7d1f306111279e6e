/*
 * Shows discount routes in a table and turns two user actions into requests sent through
 * ZMFlightManager, with this screen as the delegate for the answers. A picked departure city asks
 * for that city's routes, and the answer replaces the whole list. A tapped fare is written into
 * the shared search form and searched, and the answer is handed to openFlightSearchAnswer. Taps
 * arrive as row and column numbers into m_hotFlightArray, so the table must be given the array
 * again whenever its order or content changes.
 */
#include "trip/screens/ZMFlightHotViewController.h"

#include "platform/ui/NavigationController.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/service/ZMCityDAO.h"
#include "trip/service/ZMFlightManager.h"

#include <algorithm>

namespace zm {

void ZMFlightHotViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    setHeadTitle("特价机票");
    m_departCities = {"北京", "上海", "杭州", "成都", "广州", "深圳", "武汉", "重庆", "昆明", "厦门", "南京", "西安"};
    auto self = std::static_pointer_cast<ZMFlightHotViewController>(ViewController::self());
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(ZMBarButtonItem::buttonWithImageTargetAction(
        triplook::picture("trip_filter.png"), ZMBarButtonItem::weakAction(self, &ZMFlightHotViewController::chooseDepartCity))));
    m_listView = ZMHotFlightTableView::create(view()->bounds());
    m_listView->setDelegate(selfAs<ZMHotFlightCellDelegate>(this));
    view()->addSubview(m_listView);
    // The given route's arrival city comes first and is tinted.
    if (m_flight) {
        const auto code = m_flight->arriveCityCode();
        auto match = std::find_if(m_hotFlightArray.begin(), m_hotFlightArray.end(),
                                  [&](const auto& route) { return route && route->arriveCityCode() == code; });
        // The rotation moves the match to the front and shifts those before it by one, keeping
        // their order: A B C D with C as the match becomes C A B D. Without a match the order
        // stays as it was.
        if (match != m_hotFlightArray.end())
            std::rotate(m_hotFlightArray.begin(), match, match + 1);
        m_listView->setHighlightedArrivalCode(code);
    }
    // Comes last because it needs the table to exist and the routes to be in their final order.
    showRoutes();
}

// The title is the departure city of the first route; an empty list or a null first entry leaves
// the title as it was.
void ZMFlightHotViewController::showRoutes() {
    if (!m_hotFlightArray.empty() && m_hotFlightArray.front())
        setTitle(m_hotFlightArray.front()->departCityName().value_or(""));
    m_listView->setHotFlightInfo(m_hotFlightArray);
}

void ZMFlightHotViewController::chooseDepartCity() {
    auto choice = ZMSelectViewController::create();
    choice->setTitle("选择出发城市");
    choice->setDelegate(selfAs<ZMSelectDelegate>(this));
    choice->setOldSelectedIndex(m_chosenCity);
    choice->setData(m_departCities);
    if (navigationController())
        navigationController()->pushViewController(choice, true);
}

void ZMFlightHotViewController::didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t) {
    // Keeps m_chosenCity either -1 or a valid index into m_departCities, since it goes back to the
    // picker as the old selection.
    if (index < 0 || static_cast<std::size_t>(index) >= m_departCities.size())
        return;
    m_chosenCity = index;
    const std::string& city = m_departCities[static_cast<std::size_t>(index)];
    setTitle("（" + city + "）");
    const std::string code = ZMCityDAO().searchCityId(city);
    // A city without a known code is passed as nullopt instead of as an empty code.
    ZMFlightManager::getHotFlightListByDepartCity(code.empty() ? std::nullopt : std::optional<std::string>(code),
                                                  flightDelegate());
}

bool ZMFlightHotViewController::handleHotFlightsArray(const std::optional<TripList<ZMHotFlight>>& routes,
                                                      const std::optional<std::string>&) {
    removeProgressingView(*this);
    // An absent list counts as an empty one and clears the table; the title already names the city
    // picked.
    m_hotFlightArray = routes.value_or(TripList<ZMHotFlight>());
    m_listView->setHotFlightInfo(m_hotFlightArray);
    return true;
}

void ZMFlightHotViewController::handleClickAtRowCol(std::int64_t row, std::int64_t column) {
    // Entries of both the route list and the price list may be null, so each is tested after its
    // range check.
    if (row < 0 || static_cast<std::size_t>(row) >= m_hotFlightArray.size() || !m_hotFlightArray[static_cast<std::size_t>(row)])
        return;
    const ZMHotFlight& route = *m_hotFlightArray[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= route.priceArray.size() ||
        !route.priceArray[static_cast<std::size_t>(column)])
        return;
    // The form is shared: the result list reads its cities and day from it when it loads, so all
    // three are set before the search starts.
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    form->setDepartCityName(route.departCityName());
    form->setArriveCityName(route.arriveCityName());
    form->setDepartDates(route.priceArray[static_cast<std::size_t>(column)]->departDate);
    ZMFlightManager::searchTicket(form, flightDelegate());
}

bool ZMFlightHotViewController::handleFlightSearch(const TripList<ZMFlight>& flights) {
    removeProgressingView(*this);
    openFlightSearchAnswer(*this, flights, kNoRoutesMessage);
    return true;
}

}  // namespace zm
