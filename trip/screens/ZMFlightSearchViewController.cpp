/*
 * Runs the flight search home: it builds the search page and the special-price page on top of each
 * other and shows one at a time. Choices of city and day go into one ticket search form, the table
 * rows are redrawn from it, and a search sends it to ZMFlightManager. Answers come back through
 * the handle... overrides, which take down the progress overlay where one was put up. Tapping a
 * discount route writes that route into the same form before searching. A separate request on each
 * appearance fetches the promotion and may add a banner. The views are built in viewDidLoad, and
 * most handlers use them unchecked, so the view must be loaded first.
 */
#include "trip/screens/ZMFlightSearchViewController.h"

#include "core/PlugInManager.h"
#include "core/RYX.h"
#include "core/SystemHelper.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "shell/common/TipOverlay.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ImageHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "shell/tabs/NamedScreens.h"
#include "trip/screens/TripDays.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMSelectCell.h"
#include "trip/service/ZMCityDAO.h"
#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMUtility.h"

namespace zm {

namespace {

// Sending and cancelling must name the same queue, since the token kept in m_tipContentRequest is
// handed back to it.
constexpr const char* kTipQueue = "FlightHomeTip";
constexpr double kTipBannerHeight = 40;
// Centre heights of the two city names, and also the limits of the switcher's travel. They are 44
// points apart, the height of the switcher itself, so one full drag covers exactly one row.
constexpr double kSwitcherTop = 73, kSwitcherBottom = 117;
// Centre, not left edge: a 180 point label centred on 190 runs from 100 to 280, and its
// right-aligned text ends at 280.
constexpr double kLabelX = 190;

void trackHome(const char* control) {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(ZMFlightSearchViewController::kTrackPage), control);
}

// Demands a scheme of http or https and a host that isn't empty, so plain text, other schemes and
// an address with nothing after the slashes are all turned down.
bool isWebAddress(const std::string& text) {
    const auto url = fnd::Url::urlWithString(text);
    return url && (url->scheme() == "http" || url->scheme() == "https") && url->host() && !url->host()->empty();
}

}  // namespace

ui::Ref<ZMFlightSearchViewController> ZMFlightSearchViewController::create() {
    auto home = ui::makeRef<ZMFlightSearchViewController>();
    home->setHidesBottomBarWhenPushed(true);
    return home;
}

// --- loading ---

void ZMFlightSearchViewController::viewDidLoad() {
    setHidesBottomBarWhenPushed(true);
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage(kTrackPage));
    // Asked for before currentLocationGPS is read further down. That reading is kept in m_location
    // for the life of the page and isn't refreshed by later appearances.
    ZMLocationManager::sharedLocationManager()->checkinUpdateLocation();
    // The form comes from a shared accessor rather than being made here, so it may already hold
    // values. The departure day is cleared, while the cities are left as they are.
    m_form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    m_form->setDepartDates(std::nullopt);
    // The order matters: ZMSelectViewController gets this list and answers with an index into it,
    // and m_currentSelectCityIndex starts at 0, the first city.
    m_departCityArray = {"北京", "上海", "杭州", "成都", "广州", "深圳", "武汉", "重庆", "昆明", "厦门", "南京", "西安"};
    m_hotTicketType = 0;
    setTitle("国内机票");
    // The footer's type, title and action are set before initSearchTableView calls loadFootView.
    setFootBtnType(3);
    setFootTitle("查询");
    setFootButtonClickSelector(selector(&ZMFlightSearchViewController::searchFlight));

    auto self = std::static_pointer_cast<ZMFlightSearchViewController>(ViewController::self());
    m_orderBar = ui::BarButtonItem::createWithCustomView(ZMBarButtonItem::buttonWithImageTargetAction(
        triplook::picture("trip_icon_order.png"), ZMBarButtonItem::weakAction(self, &ZMFlightSearchViewController::goOrder)));
    navigationItem()->setRightBarButtonItem(m_orderBar, true);
    // Both right-hand items are made once and kept in members, so popularChanged can exchange them
    // without building new ones.
    m_filterBar = ui::BarButtonItem::createWithCustomView(ZMBarButtonItem::buttonWithImageTargetAction(
        triplook::picture("trip_filter.png"),
        ZMBarButtonItem::weakAction(self, &ZMFlightSearchViewController::goToSwitchCity)));

    ZMTripBaseViewController::viewDidLoad();
    // Comes after the base's viewDidLoad, so this item stays even if the base installs a left item
    // of its own.
    navigationItem()->setLeftBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "首页", ui::BarButtonItemStyle::Bordered,
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMTripBaseViewController>(self),
                                    &ZMTripBaseViewController::popBack)));

    m_segmentView = createSegMentViewWithFrame({0, 0, 320, kPageBarHeight}, false);
    view()->addSubview(m_segmentView);

    m_location = ZMLocationManager::sharedLocationManager()->currentLocationGPS();
    // Sent before the strip exists. handleHotFlightsArrayByLocation uses m_hotlist and
    // m_hotBackView without a check, so its answer must not be delivered until this method has
    // finished.
    ZMFlightManager::getHotFlightListWithLocation(locatedCityCode(), flightDelegate());

    // The order sets the stacking: the switcher has to be added after the search table to lie over
    // its first row and receive touches. The table's cells also write to the city labels and the
    // switcher, so those must exist before any row is asked for.
    initSearchTableView();
    initHotInfoTableView();
    addCitySwitcher();
    addHotBackView();
}

// Gives nullopt when there is no location, when it has no city name, or when ZMCityDAO finds no
// code for the name. Callers can therefore treat an engaged result as proof that m_location and
// its city are set.
std::optional<std::string> ZMFlightSearchViewController::locatedCityCode() const {
    if (!m_location || !m_location->city || m_location->city->empty())
        return std::nullopt;
    std::string code = ZMCityDAO().searchCityId(*m_location->city);
    if (code.empty())
        return std::nullopt;
    return code;
}

ui::Ref<ui::View> ZMFlightSearchViewController::createSegMentViewWithFrame(const gfx::Rect& frame, bool rightSelected) {
    auto bar = ui::View::create(frame);
    auto background = ui::ImageView::createWithImage(triplook::stretchedPicture("trip_searchbackground.png", 2));
    background->setFrame({0, 0, frame.width(), frame.height()});
    bar->addSubview(background);
    auto self = std::static_pointer_cast<ZMTripBaseViewController>(ViewController::self());
    // Trims one point left and right through the cap insets, then stretches from the given left
    // cap. A picture that can't be loaded yields null instead of being dereferenced.
    auto look = [](const char* name, int leftCap) {
        auto picture = resizeImageWithCapInsets(triplook::picture(name), {0, 1, 0, 1});
        return picture ? picture->stretchableImage(leftCap, 15) : nullptr;
    };
    struct Tab {
        const char* title;
        double x;
        int tag;
        const char* normal;
        const char* pressed;
        int selectedCap;
    };
    // The left tab covers x 10 to 160 and the right one starts at 159, so their edges overlap by
    // one point and leave no gap.
    const Tab tabs[] = {{"机票查询", 10, kSearchTabTag, "trip_nav_btn_tab_left_normal.png",
                         "trip_nav_btn_tab_left_pressed.png", 12},
                        {"特价机票", 159, kSpecialTabTag, "trip_nav_btn_tab_right_normal.png",
                         "trip_nav_btn_tab_right_pressed.png", 8}};
    for (const auto& tab : tabs) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({tab.x, 5, 150, 30});
        button->setTag(tab.tag);
        button->setTitle(tab.title, ui::ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        button->setTitleColor(gfx::Color::white(76.0 / 255), ui::ControlStateNormal);
        button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateHighlighted);
        button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateSelected);
        button->setBackgroundImage(look(tab.normal, 8), ui::ControlStateNormal);
        button->setBackgroundImage(look(tab.pressed, 8), ui::ControlStateHighlighted);
        button->setBackgroundImage(look(tab.pressed, tab.selectedCap), ui::ControlStateSelected);
        sendOnTap(*button, selector(&ZMFlightSearchViewController::popularChanged));
        // Selects exactly one tab. With rightSelected false, the search tab compares false with
        // false and is selected, while the special tab compares true with false and is not.
        button->setSelected((tab.tag == kSpecialTabTag) == rightSelected);
        bar->addSubview(button);
    }
    return bar;
}

// Null before the page bar is built or when the tag belongs to no button, so callers check the
// result.
ui::Ref<ui::Button> ZMFlightSearchViewController::tabButton(int tag) const {
    return m_segmentView ? std::dynamic_pointer_cast<ui::Button>(m_segmentView->viewWithTag(tag)) : nullptr;
}

// The search table's hidden flag is the only record of which page is up; popularChanged must keep
// setting it. Before the view is loaded the answer is false.
bool ZMFlightSearchViewController::showsSpecialPage() const { return m_searchTableView && m_searchTableView->isHidden(); }

void ZMFlightSearchViewController::initSearchTableView() {
    const gfx::Rect page = view()->bounds();
    m_searchTableView = ui::TableView::create({0, kPageBarHeight, 320, page.height() - kPageBarHeight},
                                              ui::TableViewStyle::Grouped);
    m_searchTableView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    m_searchTableView->setScrollEnabled(false);
    m_searchTableView->setBounces(false);
    m_searchTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_searchTableView->setBackgroundView(nullptr);
    m_searchTableView->setBackgroundColor(gfx::Color::whiteColor());
    m_searchTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_searchTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_searchTableView->setTableFooterView(loadFootView());
    view()->addSubview(m_searchTableView);
}

void ZMFlightSearchViewController::initHotInfoTableView() {
    const gfx::Rect page = view()->bounds();
    m_infoTableView = ZMHotFlightTableView::create({0, kPageBarHeight, 320, page.height() - 84});
    m_infoTableView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    // Starts hidden to agree with the page bar, which viewDidLoad builds with the search tab
    // selected.
    m_infoTableView->setHidden(true);
    m_infoTableView->setDelegate(selfAs<ZMHotFlightCellDelegate>(this));
    view()->addSubview(m_infoTableView);
}

ui::Ref<ui::Label> ZMFlightSearchViewController::cityLabel() {
    auto label = triplook::label({0, 0, 180, 24}, gfx::Font::systemFont(18), colorWithRed(56, 142, 199, 1));
    label->setTextAlignment(ui::TextAlignment::Right);
    return label;
}

// Builds the two floating names that stand in for the cells' own during a swap, then the draggable
// switcher. The names stay hidden outside the animation, and tableViewCellForRowAtIndexPath keeps
// their text current.
void ZMFlightSearchViewController::addCitySwitcher() {
    m_departCityLabel = cityLabel();
    m_departCityLabel->setCenter({kLabelX, kSwitcherTop});
    m_departCityLabel->setHidden(true);
    view()->addSubview(m_departCityLabel);
    m_arriveCityLabel = cityLabel();
    m_arriveCityLabel->setCenter({kLabelX, kSwitcherBottom});
    m_arriveCityLabel->setHidden(true);
    view()->addSubview(m_arriveCityLabel);

    m_citySwitcherView = ZMCitySwitcherView::create({10, 50, 300, 44});
    // It lies over the departure row and takes its taps.
    m_citySwitcherView->setAccessibilityLabel("出发城市");
    // A starting position only; filling the departure row moves the arrow to suit the width of the
    // city name.
    m_citySwitcherView->setArrowPosX(139);
    m_citySwitcherView->setTopLimit(kSwitcherTop);
    m_citySwitcherView->setBottomLimit(kSwitcherBottom);
    // The page owns the switcher and the switcher holds these blocks, so a strong reference here
    // would form a cycle and neither would be freed.
    auto weak = rt::Weak<ZMFlightSearchViewController>(std::static_pointer_cast<ZMFlightSearchViewController>(ViewController::self()));
    // The switcher covers the departure row, so the row never sees the touch. Selecting it by hand
    // gives the usual highlight, without scrolling.
    m_citySwitcherView->setTouchBeganBlock([weak] {
        if (auto home = weak.lock())
            home->m_searchTableView->selectRowAtIndexPath({0, 0}, false, ui::TableViewScrollPosition::None);
    });
    // Calls the delegate method directly so that a tap acts like one on the row itself: it clears
    // the highlight set at touch-down and opens the departure city picker.
    m_citySwitcherView->setTapBlock([weak] {
        if (auto home = weak.lock())
            home->tableViewDidSelectRowAtIndexPath(*home->m_searchTableView, {0, 0});
    });
    m_citySwitcherView->setSwitchFinishBlock([weak] {
        if (auto home = weak.lock())
            home->performSwitchAnimation();
    });
    view()->addSubview(m_citySwitcherView);
}

void ZMFlightSearchViewController::addHotBackView() {
    const double height = ui::Screen::bounds().height();
    // Placed from the screen height rather than the view's. On a screen 568 points high the top is
    // 568 - 64 - 101 = 403 and the bottom edge is at 504.
    m_hotBackView = ui::View::create({0, height - 64 - 101, 320, 101});
    m_hotBackView->setBackgroundColor(colorWithRed(233, 233, 232, 1));
    auto line = ui::View::create({0, 0.5, 320, 0.5});
    line->setBackgroundColor(gfx::Color::white(224.0 / 255));
    m_hotBackView->addSubview(line);
    m_hotlist = ZMFlightHotListView::create({0, 0, 320, 100});
    m_hotlist->setBackgroundColor(gfx::Color::clear());
    m_hotlist->setEventDelegate(selfAs<FlightHotListEventDelegate>(this));
    m_hotlist->setFlightArray(m_hotFlightArray);
    m_hotBackView->addSubview(m_hotlist);
    // Stays out of sight until handleHotFlightsArrayByLocation delivers the strip's routes.
    m_hotBackView->setHidden(true);
    view()->addSubview(m_hotBackView);
}

// The pickers only change the form, so the reload here is what makes a newly chosen city or day
// visible on return. The promotion is asked for again on each appearance.
void ZMFlightSearchViewController::viewWillAppear(bool animated) {
    loadTipContent();
    ZMTripBaseViewController::viewWillAppear(animated);
    if (m_searchTableView)
        m_searchTableView->reloadData();
}

void ZMFlightSearchViewController::viewWillDisappear(bool animated) {
    ZMTripBaseViewController::viewWillDisappear(animated);
    // The promotion page is one of the page's overlays and leaves with it; it fades as the page goes.
    if (m_tipView && m_tipView->superview())
        tipContentAnimatingIn(false);
}

void ZMFlightSearchViewController::viewDidDisappear(bool animated) {
    ZMTripBaseViewController::viewDidDisappear(animated);
    (void)ZMUserTrack::trackPageLeave(ZMTrackPage(kTrackPage));
    // Drops a request still under way, so a late answer can't put up a banner on a page that has
    // gone. The next viewWillAppear sends a new one.
    cancelTipRequest();
}

// --- the search table ---

std::size_t ZMFlightSearchViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section == 0 ? 2 : 1;
}

// Besides filling the cell, this copies the city name to the matching floating label, so any
// reload brings both into line with the form.
ui::Ref<ui::TableViewCell> ZMFlightSearchViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    if (path.section == 0) {
        auto cell = std::dynamic_pointer_cast<ZMSelectCell>(table.dequeueReusableCellWithIdentifier("CityCell"));
        if (!cell) {
            cell = ZMSelectCell::create(ui::TableViewCellStyle::Default, "CityCell");
            cell->setBackgroundColor(gfx::Color::whiteColor());
            cell->setHighlightTextWhenSelected(true);
        }
        const bool departure = path.row == 0;
        const std::string name = departure ? m_form->departCityName() : m_form->arriveCityName();
        cell->textLabel()->setText(departure ? "出发城市" : "到达城市");
        cell->label()->setText(name);
        (departure ? m_departCityLabel : m_arriveCityLabel)->setText(name);
        // Keeps the arrow to the left of the right-aligned name: a name 36 points wide gives 260 -
        // 36 = 224, and a longer name pushes the arrow further left.
        if (departure)
            m_citySwitcherView->setArrowPosX(260 - gfx::widthOfText(name, cell->label()->font()));
        // While the floating names are on show the cell's own name is hidden, or each city would
        // appear twice during the swap. Both floating labels change visibility together, so
        // testing one is enough.
        cell->label()->setHidden(!m_departCityLabel->isHidden());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ZMDateSelectCell>(table.dequeueReusableCellWithIdentifier("DateCell"));
    if (!cell) {
        cell = ZMDateSelectCell::create(ui::TableViewCellStyle::Default, "DateCell");
        cell->setBackgroundColor(gfx::Color::whiteColor());
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    }
    cell->textLabel()->setText("出发时间");
    cell->label()->setText(tripdays::dayLine(tripdays::middleDay(m_form->departDates())));
    return cell;
}

void ZMFlightSearchViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Done before the navigation check, so the row doesn't stay highlighted when there is nowhere
    // to open a picker.
    table.deselectRowAtIndexPath(path, true);
    auto* navigation = navigationController();
    if (!navigation)
        return;
    if (path.section == 1) {
        ZMDatePickerViewController::showWithNaviCallerDelegateTitle(*navigation, std::string("0"),
                                                                    selfAs<ZMDatePickerDelegate>(this), "出发日期");
        trackHome("Button-GoTime");
        return;
    }
    auto picker = ZMCitySelectViewController::create();
    picker->setDataArray(ZMFlightSearchOperation::getAllFlightCities());
    picker->setDelegate(selfAs<CitySelectDelegate>(this));
    // The picker's answer doesn't say which row it was for. This records it, 0 for departure and 1
    // for arrival, and handleCitySelectedCode reads it back.
    m_selectType = path.row == 0 ? 0 : 1;
    trackHome(path.row == 0 ? "Button-FromCity" : "Button-ToCity");
    navigation->pushViewController(picker, true);
}

// --- choices coming back ---

void ZMFlightSearchViewController::handleCitySelectedCode(const std::string& name, const std::string&) {
    // Both names are copied before either is changed. Picking the city already used at the other
    // end swaps the two: with 北京 to 上海, choosing 上海 as departure first sets the arrival to 北京,
    // then the departure to 上海. This keeps a choice from making both ends equal.
    const std::string depart = m_form->departCityName(), arrive = m_form->arriveCityName();
    if (m_selectType == 0) {
        if (name == arrive)
            m_form->setArriveCityName(depart);
        m_form->setDepartCityName(name);
    } else {
        if (name == depart)
            m_form->setDepartCityName(arrive);
        m_form->setArriveCityName(name);
    }
}

bool ZMFlightSearchViewController::dateSelectedForCallerDate(const std::optional<std::string>&, const std::string& day) {
    // Only the form is changed; the day row shows the new value at the table's next reload.
    m_form->setDepartDates(day);
    return true;
}

void ZMFlightSearchViewController::didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t) {
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number. An index outside the list leaves the current choice alone.
    if (index < 0 || static_cast<std::size_t>(index) >= m_departCityArray.size())
        return;
    m_currentSelectCityIndex = index;
    const std::string code = ZMCityDAO().searchCityId(m_departCityArray[static_cast<std::size_t>(index)]);
    // A name without a code is passed on as nullopt rather than as an empty string, the same
    // convention as in locatedCityCode.
    ZMFlightManager::getHotFlightListByDepartCity(code.empty() ? std::nullopt : std::optional<std::string>(code),
                                                  flightDelegate());
}

// --- searching ---

void ZMFlightSearchViewController::searchFlight() {
    // Compares names, not codes, so two empty names count as equal too. The test comes before the
    // overlay goes up, since no answer would arrive to take it down.
    if (m_form->arriveCityName() == m_form->departCityName()) {
        showAlertWithTitle("信息错误", "亲！出发城市和到达城市不能相同哦。");
        return;
    }
    addProgressingViewWithMessage(*this, kProgressingText);
    ZMFlightManager::searchTicket(m_form, flightDelegate());
}

// Shared by the strip and the special page. It overwrites the cities and day in the form, so the
// search page shows this route when the user comes back to it.
void ZMFlightSearchViewController::searchRoute(const ZMHotFlight& route, const ZMHotFlightPrice& price) {
    addProgressingViewWithMessage(*this, kProgressingText);
    m_form->setDepartCityName(route.departCityName());
    m_form->setArriveCityName(route.arriveCityName());
    m_form->setDepartDates(price.departDate);
    ZMFlightManager::searchTicket(m_form, flightDelegate());
}

void ZMFlightSearchViewController::handleHotListClickEvent(ui::Button& button) {
    // The button's tag is the index into the strip's routes. A negative tag is raised to 0 before
    // the cast, which keeps it from wrapping to a huge value, so it counts as the first card.
    const auto index = static_cast<std::size_t>(std::max(0, button.tag()));
    if (index >= m_hotFlightListArray.size())
        return;
    const auto& route = m_hotFlightListArray[index];
    // A route without a price has no card; nothing to search.
    if (route && !route->priceArray.empty() && route->priceArray.front())
        searchRoute(*route, *route->priceArray.front());
}

// The row picks a route of the special page and the column one of that route's prices. Both are
// range-checked, and a null route or price is ignored.
void ZMFlightSearchViewController::handleClickAtRowCol(std::int64_t row, std::int64_t column) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_hotFlightArray.size())
        return;
    const auto& route = m_hotFlightArray[static_cast<std::size_t>(row)];
    if (route && column >= 0 && static_cast<std::size_t>(column) < route->priceArray.size() &&
        route->priceArray[static_cast<std::size_t>(column)])
        searchRoute(*route, *route->priceArray[static_cast<std::size_t>(column)]);
}

bool ZMFlightSearchViewController::handleFlightSearch(const TripList<ZMFlight>& flights) {
    // Takes down the overlay that searchFlight or searchRoute put up, before the answer opens on
    // top of this page.
    removeProgressingView(*this);
    openFlightSearchAnswer(*this, flights);
    return true;
}

bool ZMFlightSearchViewController::handleHotFlightsArrayByLocation(const std::optional<TripList<ZMHotFlight>>& routes,
                                                                   const std::optional<std::string>&) {
    // A missing list becomes an empty one, which clears the strip. The member and the view get the
    // same routes, because handleHotListClickEvent uses the position of the tapped card as an
    // index into the member.
    m_hotFlightListArray = routes.value_or(TripList<ZMHotFlight>());
    m_hotlist->setFlightArray(m_hotFlightListArray);
    m_hotBackView->setHidden(false);
    return true;
}

bool ZMFlightSearchViewController::handleHotFlightsArray(const std::optional<TripList<ZMHotFlight>>& routes,
                                                         const std::optional<std::string>&) {
    removeProgressingView(*this);
    // An empty or missing answer leaves the former routes in place, in both the member and the
    // table, so the two still match row for row. The overlay has been removed by then either way.
    if (routes && !routes->empty()) {
        m_hotFlightArray = *routes;
        m_infoTableView->setHotFlightInfo(m_hotFlightArray);
    }
    return true;
}

bool ZMFlightSearchViewController::handleFlightOrders(const fnd::Value& answer) {
    const bool isNext = answer["results"]["next_page"].intValue() != 0;
    const fnd::Value& orders = answer["zmOrderArray"];
    // Without any orders no list is opened and the user stays on this page.
    if (!orders.isArray() || orders.arrayValue().empty())
        return true;
    // The list screen is made from its class name and a setter name; the arguments stand in the
    // order of the setter's parts, first the orders, then the flag for a further page.
    auto list = makeNamedController(kOrderListClass, "setFlightOrderArray:isNext:", {orders, fnd::Value(isNext)});
    if (list && navigationController())
        navigationController()->pushViewController(list, true);
    return true;
}

// --- orders and pages ---

void ZMFlightSearchViewController::goOrder() {
    // Without a login the login screen is shown and nothing else happens here, so the click isn't
    // tracked. With one, loginSuccess is called directly, and it opens the order list.
    if (!RYX::isLoggedIn()) {
        showLogin(ViewController::self());
        return;
    }
    trackHome("Button-FlightOrder");
    loginSuccess();
}

void ZMFlightSearchViewController::loginSuccess() {
    auto list = makeNamedController(kOrderListClass);
    if (list && navigationController())
        navigationController()->pushViewController(list, true);
}

void ZMFlightSearchViewController::goToSwitchCity() {
    auto choice = ZMSelectViewController::create();
    choice->setTitle("选择出发城市");
    choice->setParentSelectedIndex(0);
    choice->setDelegate(selfAs<ZMSelectDelegate>(this));
    // Hands the picker the last choice made in it, so the list can open with that city marked. The
    // matching answer arrives in didSelectedWithIndexParentIndex.
    choice->setOldSelectedIndex(m_currentSelectCityIndex);
    choice->setData(m_departCityArray);
    if (navigationController())
        navigationController()->pushViewController(choice, true);
}

void ZMFlightSearchViewController::popularChanged(ui::Button& button) {
    // A tap on the tab already showing does nothing; for the special tab this also avoids asking
    // for the same routes again.
    if (button.isSelected())
        return;
    auto searchTab = tabButton(kSearchTabTag), specialTab = tabButton(kSpecialTabTag);
    if (button.tag() == kSearchTabTag) {
        button.setSelected(true);
        if (specialTab)
            specialTab->setSelected(false);
        m_searchTableView->setHidden(false);
        m_citySwitcherView->setHidden(false);
        // The strip returns only if it has routes, so an empty band isn't shown.
        m_hotBackView->setHidden(m_hotFlightListArray.empty());
        // The banner was taken out of the view when the special page opened, but m_bannerView kept
        // it alive. Adding it again restores it at its old frame, above the views already there.
        if (m_bannerView)
            view()->addSubview(m_bannerView);
        m_infoTableView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    m_infoTableView->setHidden(true);
        navigationItem()->setRightBarButtonItem(m_orderBar, true);
        (void)ZMUserTrack::trackPageEnter(ZMTrackPage(kTrackPage));
        setHeadTitle("国内机票");
        setRightButtonType(1);
        setRightButtonClickSelector(selector(&ZMFlightSearchViewController::goOrder));
        return;
    }
    // Removed rather than released: the member still holds the banner for the way back to the
    // search tab.
    if (m_bannerView)
        m_bannerView->removeFromSuperview();
    navigationItem()->setRightBarButtonItem(m_filterBar, true);
    button.setSelected(true);
    if (searchTab)
        searchTab->setSelected(false);
    m_hotTicketType = 2;
    m_infoTableView->setHidden(false);
    m_searchTableView->setHidden(true);
    m_citySwitcherView->setHidden(true);
    m_hotBackView->setHidden(true);
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage(kSpecialTrackPage));
    // The located city decides both the title and the request. With 杭州 known and its code found,
    // the title is 特价机票(杭州). Without a code the title is plain and the request carries nullopt. A
    // city picked earlier through goToSwitchCity isn't used here.
    const auto code = locatedCityCode();
    setHeadTitle(code ? "特价机票(" + m_location->city.value_or("") + ")" : std::string("特价机票"));
    setRightButtonType(0);
    setRightButtonClickSelector(selector(&ZMFlightSearchViewController::goFilter));
    // Stays up until handleHotFlightsArray removes it, whether or not that answer holds routes.
    addProgressingViewWithMessage(*this, kProgressingText);
    ZMFlightManager::getHotFlightListByDepartCity(code, flightDelegate());
}

// --- swapping the cities ---

void ZMFlightSearchViewController::performSwitchAnimation() {
    // The labels must be visible before the reload, because the cells hide their own names only
    // when they find the floating ones on show. The same reload gives the labels their current
    // text.
    m_departCityLabel->setHidden(false);
    m_arriveCityLabel->setHidden(false);
    m_searchTableView->reloadData();
    auto weak = rt::Weak<ZMFlightSearchViewController>(std::static_pointer_cast<ZMFlightSearchViewController>(ViewController::self()));
    ui::Animation::animateWithDuration(
        kSwitchDuration,
        [this] {
            // The switcher slides back to the departure row while the two names cross over, each
            // ending at the other's height.
            m_citySwitcherView->setCenter({160, kSwitcherTop});
            m_departCityLabel->setCenter({kLabelX, kSwitcherBottom});
            m_arriveCityLabel->setCenter({kLabelX, kSwitcherTop});
        },
        [weak](bool) {
            // This runs after the animation, when the page may already be gone, so it holds the
            // page weakly and gives up if it no longer exists.
            auto home = weak.lock();
            if (!home)
                return;
            // After the move the departure label sits at 117 and the arrival label at 73.
            // Exchanging the pointers puts m_departCityLabel at 73 again, ready for the next swap;
            // otherwise that animation would send both labels to where they already are.
            std::swap(home->m_departCityLabel, home->m_arriveCityLabel);
            // Hidden before the final reload, so the cells show their own names again, now read
            // from the swapped form.
            home->m_departCityLabel->setHidden(true);
            home->m_arriveCityLabel->setHidden(true);
            // Copies of both names are needed, since the first setter overwrites one of them.
            const std::string depart = home->m_form->departCityName(), arrive = home->m_form->arriveCityName();
            home->m_form->setDepartCityName(arrive);
            home->m_form->setArriveCityName(depart);
            home->m_searchTableView->reloadData();
        });
}

// --- promotion ---

void ZMFlightSearchViewController::cancelTipRequest() {
    // A token of 0 means no request is out. Resetting it makes a second call harmless and turns
    // isLoadingTip false.
    if (m_tipContentRequest)
        net::HttpQueue::named(kTipQueue)->cancel(m_tipContentRequest);
    m_tipContentRequest = 0;
}

void ZMFlightSearchViewController::loadTipContent() {
    // At most one promotion request is kept: the former one is dropped before a new one is sent.
    // With no host in the settings nothing is sent, and the former request stays cancelled.
    cancelTipRequest();
    const std::string host = fnd::Settings::shared().string("appServices.mainWebHost").value_or("");
    if (host.empty())
        return;
    net::HttpRequest request(SystemHelper::tmsURL("http://" + host + kPromotionPath));
    auto weak = rt::Weak<ZMFlightSearchViewController>(std::static_pointer_cast<ZMFlightSearchViewController>(ViewController::self()));
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto home = weak.lock()) {
            // Cleared before the answer is handled, so isLoadingTip is already false while
            // requestFinished runs.
            home->m_tipContentRequest = 0;
            home->requestFinished(response);
        }
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto home = weak.lock())
            home->m_tipContentRequest = 0;
    };
    // The token is stored once send returns. The handlers set it to 0, so they have to run later
    // than that, or a finished request would still look open.
    m_tipContentRequest = net::HttpQueue::named(kTipQueue)->send(
        std::move(request), std::move(handlers), net::HttpCaller{rt::Weak<const void>(ViewController::self()), false});
}

void ZMFlightSearchViewController::requestFinished(const net::HttpResponse& response) {
    if (!response.succeeded())
        return;
    // The body is raw bytes without a closing zero, so its length is passed along. The view only
    // borrows the bytes, and response stays alive throughout the read.
    const fnd::Value tip =
        fnd::Json::read(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    if (!tip.isDictionary())
        return;
    // Stored before the checks on enable and end time, so tipContent reflects the last readable
    // answer even when no banner is due.
    m_tipContent = tip;
    m_detailUrlStr = tip["url"].asString();
    // The fixed POSIX locale keeps the device's language and clock settings from changing how the
    // digits are read. The time is taken in the default time zone.
    const auto end = fnd::DateFormatter("yyyyMMddHHmmss", fnd::Locale("en_US_POSIX"), fnd::TimeZone::defaultTimeZone())
                         .dateFromString(tip["systemAlertEndDatetimeString"].stringValue());
    // A banner needs a nonzero enable flag and an end time that can be parsed and hasn't passed;
    // an unreadable time counts as no promotion.
    if (tip["enable"].intValue() == 0 || !end || end->timeIntervalSince1970() < fnd::now())
        return;
    showTabBarTip({overlayHost().frame().width(), kTipBannerHeight});
    // If the answer arrives while the special page is up, the new banner is taken out again but
    // stays in m_bannerView, and popularChanged adds it when the search tab returns.
    if (m_searchTableView->isHidden())
        m_bannerView->removeFromSuperview();
}

void ZMFlightSearchViewController::showTabBarTip(gfx::Size size) {
    // The old banner leaves the view first, because the member is about to be replaced and would
    // no longer lead to it.
    if (m_bannerView)
        m_bannerView->removeFromSuperview();
    const double w = size.width, h = size.height;
    // Measured up from the bottom: in a view 504 points high, a 40 point banner starts at 504 - 40
    // - 108 = 356. The flexible top margin keeps that distance from the bottom when the view is
    // resized.
    m_bannerView = ui::View::create({0, view()->bounds().height() - h - 108, w, h});
    m_bannerView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                      ui::AutoresizingFlexibleTopMargin);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, w, h});
    auto self = std::static_pointer_cast<ZMFlightSearchViewController>(ViewController::self());
    // The action is chosen when the banner is built: with a detail address it opens the web page,
    // otherwise the overlay. The page is held weakly, as it owns the banner.
    const auto action = m_detailUrlStr ? ZMBarButtonItem::weakAction(self, &ZMFlightSearchViewController::showAVController)
                                       : ZMBarButtonItem::weakAction(self, &ZMFlightSearchViewController::showTipContent);
    button->addAction([action](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    button->setBackgroundImage(triplook::picture("rechargeTipBarBg.png"), ui::ControlStateNormal);
    auto icon = ui::ImageView::createWithImage(triplook::picture("rechargeHot.png"));
    // For a height of 40 the icon is 36 by 36 with 2 points above and below, and the text starts
    // at x 40, clear of it.
    icon->setFrame({0, 2, h - 4, h - 4});
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);
    auto label = triplook::label({h, 0, w - h, h}, gfx::Font::systemFont(15), gfx::Color::darkGray());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setText(m_tipContent["title"].stringValue());
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    m_bannerView->addSubview(button);
    view()->addSubview(m_bannerView);
}

void ZMFlightSearchViewController::showAVController() {
    trackHome("Button-Promotion");
    // Only a web page opens in the browser.
    if (!m_detailUrlStr || !isWebAddress(*m_detailUrlStr))
        return;
    // The complete address, its own scheme included, follows the zmWebView prefix, by which
    // PlugInManager is asked for a screen. A null result opens nothing.
    auto page = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("zmWebView://" + *m_detailUrlStr),
                                                      ViewController::self());
    if (page && navigationController())
        navigationController()->pushViewController(page, true);
}

void ZMFlightSearchViewController::showTipContent() {
    // An overlay that still exists is shown again instead of being rebuilt, and keeps the content
    // it was made with. Newer content appears only after tipDropper or hideTipView has released
    // it.
    if (!m_tipView) {
        gfx::Rect frame = overlayHost().frame();
        // Moves the top down by 20 and shortens the height by as much, so the bottom edge stays
        // put: a 568 point host gives y 20 and height 548.
        frame.origin.y += 20;
        frame.size.height -= 20;
        m_tipView = makeTipOverlay(frame, m_tipContent, triplook::picture("home_backgroundview.png"),
                                   triplook::picture("rechargeTipBack.png"), tipDropper());
    }
    tipContentAnimatingIn(true);
}

std::function<void()> ZMFlightSearchViewController::tipDropper() {
    auto weak = rt::Weak<ZMFlightSearchViewController>(std::static_pointer_cast<ZMFlightSearchViewController>(ViewController::self()));
    return [weak] {
        // The superview test matters when the overlay is shown again while a fade-out is ending:
        // it is then back in its host and must not be released. The weak reference avoids a cycle,
        // as the overlay is given this callback and the page owns the overlay.
        if (auto home = weak.lock(); home && home->m_tipView && !home->m_tipView->superview())
            home->m_tipView.reset();
    };
}

void ZMFlightSearchViewController::tipContentAnimatingIn(bool in) {
    if (!m_tipView)
        return;
    // Showing needs no callback; hiding passes tipDropper so that the overlay can be released
    // after it has left its host.
    if (in)
        showTipOverlay(*this, m_tipView);
    else
        hideTipOverlay(m_tipView, tipDropper());
}

void ZMFlightSearchViewController::hideTipView() {
    if (!m_tipView)
        return;
    // A fully transparent overlay has nothing left to fade, so it is removed and released at once
    // instead of being animated.
    if (m_tipView->alpha() <= 0) {
        m_tipView->removeFromSuperview();
        m_tipView.reset();
        return;
    }
    tipContentAnimatingIn(false);
}

}  // namespace zm
