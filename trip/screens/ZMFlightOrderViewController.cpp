/*
 * Shows the flight orders as a table, one section per order, and a detail screen for the tapped
 * order, where an unpaid one can be paid or cancelled. The list's pager decides when a page is
 * requested; the answer comes back in handleFlightOrders, which appends the orders, tells the
 * pager and picks the footer, while the request error handlers go through pageFailed. The detail
 * screen works on the order object handed to it before it is pushed, and its row count, row
 * heights and cells all depend on the same two conditions: a special order still pending, and a
 * delivery fee. After a successful cancellation it pops itself and has the list load again from
 * its first page.
 */
#include "trip/screens/ZMFlightOrderViewController.h"

#include "core/PaymentHandOff.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMHttpEngine.h"

#include <algorithm>
#include <initializer_list>

namespace zm {
namespace {

// Ten orders per page, kept as text because the page size is sent as a string, just like the page
// number beside it.
constexpr const char* kRowsPerPage = "10";

// A missing text becomes an empty one, so the rows can join texts without testing each field.
std::string orderText(const TripText& value) { return value.value_or(""); }

bool oneOf(std::int64_t value, std::initializer_list<std::int64_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

gfx::Color labelGrey() { return gfx::Color::rgb255(76, 76, 76); }

ui::Ref<ui::Label> boldLabel(const gfx::Rect& frame, double size, const gfx::Color& colour, const std::string& value) {
    auto label = triplook::label(frame, gfx::Font::boldSystemFont(size), colour);
    label->setText(value);
    return label;
}

// The delivery fee is part of the amount shown: a price of 800 with a fee of 20 gives 820.
std::int64_t orderTotal(const ZMFlightOrder& order) { return order.price.intValue() + order.postprice.intValue(); }

// "(共%d人)", or with the receipt's delivery fee "(共%d人 含发票快递费用%d元)".
std::string passengersLine(const ZMFlightOrder& order) {
    const std::string people = "(共" + std::to_string(order.passengers.size()) + "人";
    // A fee below 1 counts as no fee. hasDeliveryFee uses the same limit for the detail's extra
    // rows, so the two must change together.
    if (order.postprice.intValue() >= 1)
        return people + " 含发票快递费用" + std::to_string(order.postprice.intValue()) + "元)";
    return people + ")";
}

// The total and, after it, the passengers line.
void addTotalLine(ui::View& content, const ZMFlightOrder& order, double y, double lineSize) {
    const std::string total = "¥" + std::to_string(orderTotal(order));
    const gfx::Font font = gfx::Font::boldSystemFont(20);
    // The total is measured first because the passengers line starts 10 points after it. That
    // line's width shrinks by the same amount, so its right edge stays at 300: with a total 60
    // wide it starts at 80 and is 220 wide.
    const double width = gfx::sizeWithFont(total, font).width;
    content.addSubview(boldLabel({10, y, width, 24}, 20, triplook::orange(), total));
    content.addSubview(boldLabel({10 + width + 10, y + 4, 280 - width, 18}, lineSize, labelGrey(), passengersLine(order)));
}

// Only the first flight of an order is shown. An order without flights gets an empty ZMFlight
// instead of null, so callers can read its fields without a test and the texts come out blank.
rt::Ref<ZMFlight> firstFlight(const ZMFlightOrder& order) {
    return order.flights.empty() ? std::make_shared<ZMFlight>() : order.flights.front();
}

// Each call builds a new cell, so the rows can add subviews freely without first clearing those of
// another row.
ui::Ref<ui::TableViewCell> plainCell() {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, {});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

ui::Ref<ui::ImageView> statusPicture(std::int64_t status) {
    auto picture = ui::ImageView::createWithImage(triplook::picture(flightOrderStatusPicture(status)));
    picture->setFrame({210, 0, 87, 57});
    return picture;
}

}  // namespace

// Maps a status code to its picture. The sets do not overlap, so the order of the tests does not
// matter; for example 15 falls in the range 10 to 22 and gives the failed picture, while 23 gives
// the bought one. A code in none of the sets, such as 6 or 7, gives an empty name.
// kPendingSpecialStatus is passed in by the screens in place of the order's own status.
std::string flightOrderStatusPicture(std::int64_t status) {
    if (status == 1)
        return "trip_order_unpay.png";
    if (status == 2 || (status >= 10 && status <= 22) || oneOf(status, {24, 27, 29}))
        return "trip_order_hasfailed.png";
    if (oneOf(status, {3, 4, 28, ZMFlightOrderViewController::kPendingSpecialStatus}))
        return "trip_order_payment.png";
    if (oneOf(status, {5, 8, 9, 23, 25, 26}))
        return "trip_order_alreadybuy.png";
    return "";
}

// --- the list ---

void ZMFlightOrderViewController::describeClass(rt::ClassDescription<ZMFlightOrderViewController>& d) {
    d.method("setFlightOrderArray:isNext:", &ZMFlightOrderViewController::setFlightOrderArrayIsNext);
}

// Replaces the whole list, unlike handleFlightOrders, which appends. Entries that are not a
// ZMFlightOrder are dropped, so m_orders holds no null pointer; the cell code relies on that when
// it dereferences an entry.
void ZMFlightOrderViewController::setFlightOrderArrayIsNext(const fnd::Value& orders, bool next) {
    m_orders.clear();
    for (const auto& entry : orders.arrayValue())
        if (auto order = std::dynamic_pointer_cast<ZMFlightOrder>(entry.objectValue()))
            m_orders.push_back(order);
    m_isNext = next;
}

// The pager runs this callback for a page it wants loaded. m_page is stored before the request
// goes out, because loginSuccess sends that page again and pageFailed steps back from it.
// m_isLoading tells pageFailed that a page load was under way.
ZMFlightOrderViewController::ZMFlightOrderViewController()
    : m_pager([this](int page) {
          m_page = page;
          m_isLoading = true;
          requestPage(page);
      }) {
    setHidesBottomBarWhenPushed(true);
}

void ZMFlightOrderViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage("Page_Flightorder"));
    setTitle("机票订单");
    m_page = 1;
    m_isNext = false;
    m_table = makeTripListTable(*this);
    m_table->setBackgroundColor(gfx::Color::whiteColor());
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // The overlay goes up before the first request and comes down in handleFlightOrders.
    addProgressingView(*this);
    m_orders.clear();
    m_pager.restart();
    (void)m_pager.askNow();
}

void ZMFlightOrderViewController::requestPage(int page) {
    ZMFlightManager::getFlightOrder(fnd::Value(std::to_string(page)), fnd::Value(kRowsPerPage), flightDelegate());
}

// Starts over from an empty list and a restarted pager, so the next answer is not appended to old
// orders. The detail screen calls this after a cancellation.
void ZMFlightOrderViewController::refreshItem() {
    m_orders.clear();
    m_pager.restart();
    (void)m_pager.askNow();
}

// Requests the current page directly instead of asking the pager, so neither m_page nor the pager
// moves on.
void ZMFlightOrderViewController::loginSuccess() { requestPage(m_page); }

void ZMFlightOrderViewController::loadMoreItem() { (void)m_pager.pulledUp(); }

void ZMFlightOrderViewController::loadRefreshPromotView() {
    m_refreshPromotView = TripPulrRefreshTableHeaderView::create({0, 0, 320, 50});
    m_refreshPromotView->setPullType(TripPulrRefreshTableHeaderView::kPullUp);
    m_refreshPromotView->setDelegate(selfAs<PulrRefreshTableHeaderDelegate>(this));
    m_table->setTableFooterView(m_refreshPromotView);
}

void ZMFlightOrderViewController::loadNoMoreFooter() {
    auto label = boldLabel({0, 0, 320, 36}, 13, labelGrey(), kNoMoreText);
    label->setTextAlignment(ui::TextAlignment::Center);
    m_table->setTableFooterView(label);
}

// Chooses between the pull-up view, when another page can be loaded, and the end text. In the
// second case m_refreshPromotView is also reset: the scroll handlers and pageFailed test that
// pointer, so dragging at the end of the list no longer reaches the pull-up view.
void ZMFlightOrderViewController::setFooter() {
    if (m_isNext) {
        loadRefreshPromotView();
        return;
    }
    m_table->setTableFooterView(nullptr);
    m_refreshPromotView.reset();
    loadNoMoreFooter();
}

bool ZMFlightOrderViewController::handleFlightOrders(const fnd::Value& answer) {
    removeProgressingView(*this);
    // The count before appending gives the number of orders this page really added. With 10 orders
    // held and 10 valid ones arriving, the pager is told 20 - 10 = 10; entries of another type are
    // not counted.
    const std::size_t before = m_orders.size();
    for (const auto& entry : answer["zmOrderArray"].arrayValue())
        if (auto order = std::dynamic_pointer_cast<ZMFlightOrder>(entry.objectValue()))
            m_orders.push_back(order);
    // A page without orders ends the list whatever "next_page" says (the end text shows).
    m_pager.pageLoaded(m_orders.size() - before, answer["results"]["next_page"].intValue() != 0);
    // Must follow pageLoaded, since the pager's new state, and not the answer's flag alone,
    // decides whether more can be loaded. setFooter then reads m_isNext.
    m_isNext = m_pager.state() == ui::PageLoader::State::Ready;
    setFooter();
    if (m_refreshPromotView)
        m_refreshPromotView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
    m_table->reloadData();
    setFooter();
    m_isLoading = false;
    return true;
}

// Shared by the three error handlers, which run it before the base class deals with the error. The
// page number steps back only if a later page was loading and orders are already held, so a failed
// page 3 leaves m_page at 2 while a failed first page stays at 1. m_isLoading has to be cleared
// after that test, not before.
void ZMFlightOrderViewController::pageFailed() {
    if (m_isLoading && m_page > 1 && !m_orders.empty())
        --m_page;
    m_isLoading = false;
    m_pager.pageFailed();
    if (m_refreshPromotView) {
        m_refreshPromotView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
        m_refreshPromotView->showPaging(m_pager);
    }
}

bool ZMFlightOrderViewController::requestError(const std::string& text) {
    pageFailed();
    return ZMTripBaseViewController::requestError(text);
}

bool ZMFlightOrderViewController::requestErrorDic(const fnd::Dictionary& error) {
    pageFailed();
    return ZMTripBaseViewController::requestErrorDic(error);
}

void ZMFlightOrderViewController::requestNoNetworkError() {
    pageFailed();
    ZMTripBaseViewController::requestNoNetworkError();
}

void ZMFlightOrderViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (m_refreshPromotView)
        m_refreshPromotView->pulrRefreshScrollViewDidScroll(scrollView);
}

void ZMFlightOrderViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_refreshPromotView)
        m_refreshPromotView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

std::optional<double> ZMFlightOrderViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath& path) {
    // Row 0 is the total, row 1 the flight and any later row the order number. The 140 points of
    // row 1 hold six lines of 20 with 10 above and below, so another line in the cell needs a
    // larger height here.
    static constexpr double heights[] = {44, 140, 30};
    return heights[std::min<std::size_t>(path.row, 2)];
}

ui::Ref<ui::TableViewCell> ZMFlightOrderViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& path) {
    auto cell = plainCell();
    // The section is the order's index in m_orders; the row only selects which part of that order
    // is drawn.
    const ZMFlightOrder& order = *m_orders.at(path.section);
    auto& content = *cell->contentView();
    if (path.row == 0) {
        addTotalLine(content, order, 10, 12);
    } else if (path.row == 1) {
        // The same condition as the detail's isPendingSpecialOrder; keep them equal, or the list
        // and the detail would show different status pictures for one order.
        const bool pending = order.cabinType == 3 && !specialOrderProcessed(order);
        content.addSubview(statusPicture(pending ? kPendingSpecialStatus : order.status.intValue()));
        const auto flight = firstFlight(order);
        // Each pair is a left edge and a text. The airport names start at 49 so that they sit
        // indented under the departure and arrival times.
        const std::pair<double, std::string> lines[] = {
            {10, orderText(order.departCityName) + "-" + orderText(order.arriveCityName)},
            {10, orderText(flight->flightName)},
            {10, "起飞:  " + orderText(flight->departTime)},
            {49, orderText(flight->departAirportName)},
            {10, "降落:  " + orderText(flight->arriveTime)},
            {49, orderText(flight->arriveAirportName)}};
        double y = 10;
        for (const auto& [x, value] : lines) {
            // The width of 200 - x ends every line at 200, just left of the status picture, which
            // starts at 210.
            content.addSubview(boldLabel({x, y, 200 - x, 20}, 14, labelGrey(), value));
            y += 20;
        }
    } else {
        cell->textLabel()->setText("订单号:" + order.orderId.stringValue());
        cell->textLabel()->setFont(gfx::Font::boldSystemFont(14));
        cell->textLabel()->setTextColor(triplook::orange());
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    return cell;
}

void ZMFlightOrderViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section >= m_orders.size() || !navigationController())
        return;
    auto detail = ZMFlightOrderDetailViewController::create();
    detail->setOrder(m_orders[path.section]);
    // The detail needs the list to refresh it after a cancellation, so this is set before the
    // push.
    detail->setParentController(selfAs<ZMFlightOrderViewController>(this));
    navigationController()->pushViewController(detail, true);
}

void ZMFlightOrderViewController::popBack() {
    removeProgressingView(*this);
    // The engine is shared, so this cancels every request it has running, not only the ones sent
    // by this screen.
    ZMHttpEngine::sharedInstance().cancelAllRequests();
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Normally this goes back one screen. With m_isFromTrip set it goes back to the flight search
    // screen, skipping whatever lies between, and finds that screen by its class name.
    if (!m_isFromTrip) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    for (const auto& screen : navigation->viewControllers()) {
        if (screen->className() == "ZMFlightSearchViewController") {
            navigation->popToViewController(screen, true);
            // Leaves the loop at once, as the pop has just changed the stack being walked.
            return;
        }
    }
}

// --- the detail ---

ui::Ref<ZMFlightOrderDetailViewController> ZMFlightOrderDetailViewController::create() {
    return ui::makeRef<ZMFlightOrderDetailViewController>();
}

bool ZMFlightOrderDetailViewController::isPendingSpecialOrder() const {
    return m_order->cabinType == 3 && !specialOrderProcessed(*m_order);
}

bool ZMFlightOrderDetailViewController::hasDeliveryFee() const { return m_order->postprice.intValue() >= 1; }

// Measures the text wrapped at 210 points and sizes the label to fit. Values start at x 90, so
// they end at 300 at the latest. The row heights call this too, which keeps a wrapped text and its
// row in step; a change of font or width here affects both.
ui::Ref<ui::Label> ZMFlightOrderDetailViewController::createStyleLabelWithText(const std::string& value) {
    const gfx::Font font = gfx::Font::boldSystemFont(14);
    const gfx::Size size = gfx::sizeWithFontConstrainedToSize(value, font, {210, 10000}, gfx::LineBreakMode::WordWrap);
    auto label = boldLabel({0, 0, size.width, size.height}, 14, labelGrey(), value);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setTextAlignment(ui::TextAlignment::Left);
    return label;
}

void ZMFlightOrderDetailViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    setTitle("订单详情");
    // The other methods dereference m_order without a test, so a screen opened without an order
    // gets an empty one. This has to come before the footer test below, which already reads it.
    if (!m_order)
        m_order = std::make_shared<ZMFlightOrder>();
    m_table = makeTripListTable(*this);
    m_table->setBackgroundColor(gfx::Color::whiteColor());
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // Pay and cancel are offered only for status 1, the unpaid one, and not while a special order
    // is still pending, even if its status is 1.
    if (!isPendingSpecialOrder() && m_order->status.intValue() == 1)
        m_table->setTableFooterView(loadOrderFootView());
}

// Type 0 is the pay button on the left, from 10 to 150; any other type is the cancel button on the
// right, from 170 to 310. Both fit side by side in the 320-point footer.
ui::Ref<ui::Button> ZMFlightOrderDetailViewController::loadButtonWithType(int type) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({type == 0 ? 10.0 : 170.0, 0, 140, 39});
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
    button->setTitleShadowColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setShadowOffset({0, 1});
    button->setAdjustsImageWhenHighlighted(false);
    if (type == 0) {
        button->setTitle("立即付款", ui::ControlStateNormal);
        button->setBackgroundImage(triplook::stretchedPicture("trip_btn_yellow_normal.png", 19), ui::ControlStateNormal);
        button->setBackgroundImage(triplook::stretchedPicture("trip_btn_yellow_pressed.png", 19),
                                   ui::ControlStateHighlighted);
        button->setTitleColor(gfx::Color::rgb255(210, 44, 0), ui::ControlStateNormal);
        sendOnTap(*button, selector(&ZMFlightOrderDetailViewController::orderFlight));
    } else {
        button->setTitle("取消订单", ui::ControlStateNormal);
        button->setBackgroundImage(triplook::stretchedPicture("trip_btn_gray_normal.png", 19), ui::ControlStateNormal);
        button->setBackgroundImage(triplook::stretchedPicture("trip_btn_gray_pressed.png", 19), ui::ControlStateHighlighted);
        for (auto state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected})
            button->setTitleColor(labelGrey(), state);
        sendOnTap(*button, selector(&ZMFlightOrderDetailViewController::cancelOrder));
    }
    return button;
}

ui::Ref<ui::View> ZMFlightOrderDetailViewController::loadOrderFootView() {
    auto foot = ui::View::create({0, 0, 320, 60});
    foot->setBackgroundColor(gfx::Color::clear());
    foot->addSubview(loadButtonWithType(0));
    foot->addSubview(loadButtonWithType(1));
    return foot;
}

std::size_t ZMFlightOrderDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // Nine rows are always there. A pending special order adds the notice, and a delivery fee adds
    // the receiver and the address, so an order with both has 9 + 1 + 2 = 12 rows. The heights and
    // the cells must follow the same numbering.
    return 9 + (isPendingSpecialOrder() ? 1 : 0) + (hasDeliveryFee() ? 2 : 0);
}

std::optional<double> ZMFlightOrderDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath& path) {
    const auto flight = firstFlight(*m_order);
    auto valueHeight = [](const std::string& value) { return createStyleLabelWithText(value)->frame().height(); };
    switch (path.row) {
    case 1:
        return 57;
    case 2:
        return 90;
    case 5:
        return std::max(30.0, valueHeight(orderText(flight->tuigaiqian)) + 10);
    case 6:
        // One 20-point line per passenger plus 10 points of space, matching the steps of 20 in the
        // cell: three passengers give 70.
        return 20.0 * static_cast<double>(m_order->passengers.size()) + 10;
    case 9:
        // Row 9 is the address when there is a fee, and otherwise the notice, whose 37-point label
        // with 10 above and below needs 57.
        return hasDeliveryFee() ? valueHeight(orderText(m_order->trafficAddress)) + 10 : 57;
    case 11:
        return 57;
    default:
        return 30;
    }
}

ui::Ref<ui::TableViewCell> ZMFlightOrderDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath& path) {
    auto cell = plainCell();
    auto& content = *cell->contentView();
    const ZMFlightOrder& order = *m_order;
    const auto flight = firstFlight(order);
    // Places a label at the given point and keeps the size measured for its text.
    auto at = [&](double x, double y, const std::string& value) {
        auto label = createStyleLabelWithText(value);
        label->setFrame({x, y, label->frame().width(), label->frame().height()});
        content.addSubview(label);
        return label;
    };
    auto pair = [&](const std::string& title, const std::string& value) {
        at(20, 6, title);
        at(90, 6, value);
    };
    auto orderNumber = [&] {
        cell->textLabel()->setText("订单号:" + order.orderId.stringValue());
        cell->textLabel()->setTextColor(triplook::orange());
    };
    auto notice = [&] {
        auto label = boldLabel({10, 10, 280, 37}, 14, triplook::orange(), kApplyingNotice);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(0);
        content.addSubview(label);
    };
    const bool fee = hasDeliveryFee();
    switch (path.row) {
    case 0:
        addTotalLine(content, order, 6, 14);
        break;
    case 1:
        content.addSubview(statusPicture(isPendingSpecialOrder() ? ZMFlightOrderViewController::kPendingSpecialStatus
                                                                 : order.status.intValue()));
        at(20, 10, orderText(order.departCityName) + "-" + orderText(order.arriveCityName));
        at(20, 30, orderText(flight->airlineName) + orderText(flight->flightName));
        break;
    case 2: {
        at(20, 10, "起        飞");
        at(20, 45, "到        达");
        // Time and airport share one two-line label with a fixed frame 35 high. The blocks at 10
        // and 45 therefore meet without overlapping and end at 80, inside the 90-point row.
        auto times = [&](double y, const TripText& time, const TripText& airport) {
            auto label = createStyleLabelWithText(orderText(time) + "\n" + orderText(airport));
            label->setFrame({90, y, 200, 35});
            content.addSubview(label);
        };
        times(10, flight->departTime, flight->departAirportName);
        times(45, flight->arriveTime, flight->arriveAirportName);
        break;
    }
    case 3:
        pair("卖家昵称", orderText(flight->sellerNick));
        break;
    case 4:
        pair("卖家电话", orderText(flight->sellerPhone));
        break;
    case 5:
        pair("退改签", orderText(flight->tuigaiqian));
        break;
    case 6: {
        at(20, 10, "登机人");
        double y = 10;
        for (const auto& passenger : order.passengers) {
            at(90, y, orderText(passenger->passengerName) + "(" + orderText(passenger->certificateId) + ")");
            y += 20;
        }
        break;
    }
    case 7:
        at(20, 10, "联系人");
        at(90, 10, orderText(order.relationName) + "(" + orderText(order.relationPhone) + ")");
        break;
    case 8:
        // With a delivery fee, rows 8 and 9 hold the receiver and the address, and the order
        // number and notice move down to rows 10 and 11. Without one, the order number and notice
        // take rows 8 and 9 themselves.
        if (fee)
            pair("收货人", orderText(order.trafficReceiver));
        else
            orderNumber();
        break;
    case 9:
        if (fee)
            pair("收货地址", orderText(order.trafficAddress));
        else
            notice();
        break;
    default:
        // The rows after the address exist only with a delivery fee; an order without a price leaves them empty.
        if (order.price.intValue() < 1)
            break;
        if (path.row == 10)
            orderNumber();
        else
            notice();
        break;
    }
    return cell;
}

// Only asks the service to prepare the payment; the payment ids arrive in handleFlightOrder, which
// hands them on and removes the overlay.
void ZMFlightOrderDetailViewController::orderFlight() {
    addProgressingView(*this);
    ZMFlightManager::payFlightOrder(fnd::Value(m_order->orderId.stringValue()), flightDelegate());
}

bool ZMFlightOrderDetailViewController::handleFlightOrder(const fnd::Value& answer) {
    removeProgressingView(*this);
    std::string ids = answer["results"]["ostrino_ids"].stringValue();
    // The ids may be separated by semicolons or commas, so they are brought to one separator
    // before the split. Empty pieces are dropped: "12;34;" becomes "12,34," and yields just 12 and
    // 34.
    std::replace(ids.begin(), ids.end(), ';', ',');
    std::vector<std::string> list;
    for (auto& id : fnd::componentsSeparatedByString(ids, ","))
        if (!id.empty())
            list.push_back(std::move(id));
    (void)handOffPayment(list, self());
    return true;
}

void ZMFlightOrderDetailViewController::cancelOrder() {
    showAlertWithTitle("取消订单", selfAs<ui::AlertViewDelegate>(this), "亲！您确定要取消该订单么?", std::string("取消"),
                       std::string(kAlertOkTitle), 0);
}

void ZMFlightOrderDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    // Only button 1, the confirming one, goes on to cancel the order; any other index leaves it as
    // it is.
    if (index != 1)
        return;
    // The request is sent after a delay, during which the user may leave the screen. The weak
    // reference does not keep the screen alive, and if it is gone by then nothing is sent.
    fnd::MainLoop::main().postAfter(kCancelDelay, [weak = rt::Weak<ui::ViewController>(self())] {
        if (auto screen = std::dynamic_pointer_cast<ZMFlightOrderDetailViewController>(weak.lock()))
            screen->cancelFlightOrderMethod();
    });
}

void ZMFlightOrderDetailViewController::cancelFlightOrderMethod() {
    addProgressingView(*this);
    ZMFlightManager::cancelFlightOrder(fnd::Value(m_order->orderId.stringValue()), flightDelegate());
}

bool ZMFlightOrderDetailViewController::handleFlightOrderCancel(const fnd::Value& answer) {
    // Any status other than "ok" keeps the detail open with the order unchanged on screen, and
    // only the overlay is removed.
    if (answer["status"].stringValue() != "ok") {
        removeProgressingView(*this);
        return true;
    }
    // The overlay stays over the list until its rebuilt first page has arrived.
    auto list = m_parent.lock();
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
    // The refreshed list removes the overlay in handleFlightOrders. If the list no longer exists,
    // no refresh follows, so the overlay is removed here.
    if (list)
        list->refreshItem();
    else
        removeProgressingView(*this);
    return true;
}

}  // namespace zm
