/*
 * Shows the flights of one day as table sections, with a header for each flight and the sellers'
 * offers as rows of the one that is open. m_fullFlightListArray keeps the day's whole answer,
 * while m_flightListArray is the sorted and filtered copy that section numbers index.
 * m_currentOpenIndex names the open section, and m_openArray holds its offers or nothing while
 * they are being fetched. Searches go through the shared form; m_askedDay runs ahead of m_shownDay
 * until the answer for it arrives. Booking copies the chosen offer into its flight, fetches the
 * tuigaiqian text and then opens the detail screen.
 */
#include "trip/screens/ZMFlightListViewController.h"

#include "core/ZMUserTrack.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "shell/tabs/NamedScreens.h"
#include "trip/screens/TripDays.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMCabinInfoCell.h"
#include "trip/screens/ZMFlightSearchViewController.h"
#include "trip/screens/ZMFlightTrendViewController.h"
#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMFlightUtils.h"
#include "trip/service/ZMHttpEngine.h"
#include "trip/service/ZMUtility.h"

#include <algorithm>
#include <cstdio>

namespace zm {

namespace {

constexpr double kHeaderHeight = ZMFlightInfoCell::kHeight;
constexpr double kRowHeight = ZMCabinInfoCell::kHeight;
// In seconds, as preDay and nextDay add it to a time since 1970.
constexpr double kDay = 86400;
// Two hours in seconds, the limit named in the alert of goPreOrder.
constexpr double kBookingLead = 7200;
constexpr const char* kNoMatchText = "亲，没有符合条件的航班";
constexpr const char* kTuigaiqianNote = "（退改签规定以航空公司最新公布为准）";

// Reads "13:30" as 13 * 60 + 30 = 810. The hour needs two digits, because the colon is expected at
// index 2: "9:05" has only four characters and gives nullopt.
std::optional<double> minutesOfDay(const TripText& time) {
    if (!time || time->size() < 5 || (*time)[2] != ':')
        return std::nullopt;
    const auto hours = fnd::Value(time->substr(0, 2)).asInt(), minutes = fnd::Value(time->substr(3, 2)).asInt();
    if (!hours || !minutes)
        return std::nullopt;
    return static_cast<double>(*hours * 60 + *minutes);
}

// A time that cannot be read counts as 0, so such flights come first when ascending and last when
// descending. Flights with equal times keep their order.
void sortByTime(TripList<ZMFlight>& flights, bool descending) {
    std::stable_sort(flights.begin(), flights.end(), [descending](const auto& a, const auto& b) {
        const double x = minutesOfDay(a->departTime).value_or(0), y = minutesOfDay(b->departTime).value_or(0);
        return descending ? x > y : x < y;
    });
}

// An airport with its terminal, without "--", cut to seven characters and "..." beyond eight.
std::string airportText(const TripText& name, const TripText& terminal) {
    std::string text = name.value_or("") + terminal.value_or("");
    // The search starts again from the beginning after each removal, so a "--" formed by the two
    // sides closing up is removed too.
    for (auto at = text.find("--"); at != std::string::npos; at = text.find("--"))
        text.erase(at, 2);
    // Counted in UTF-16 units, since in UTF-8 a Chinese character takes several bytes and a cut by
    // bytes could split one. Eight units stay whole; nine become seven and the dots.
    const std::u16string units = fnd::toUtf16(text);
    if (units.size() > 8)
        text = fnd::fromUtf16(units.substr(0, 7)) + "...";
    return text;
}

// One decimal at all times: 8.5 gives "(8.5折)" and 9 gives "(9.0折)".
std::string formatDiscount(double discount) {
    char text[32];
    std::snprintf(text, sizeof text, "(%.1f折)", discount);
    return text;
}

void trackList(const char* control) {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(ZMFlightListViewController::kClickTrackPage), control);
}

// Stands in for the offers while they are being fetched. The cell is built once and then reused,
// with its spinner found again by tag 1.
ui::Ref<ui::TableViewCell> loadingCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("loadingCell");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "loadingCell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(gfx::Color::lightGray());
        cell->contentView()->setBackgroundColor(gfx::Color::lightGray());
        auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
        spinner->setFrame({150, 6, 20, 20});
        spinner->setTag(1);
        cell->contentView()->addSubview(spinner);
        auto text = triplook::label({0, 28, 320, 16}, gfx::Font::systemFont(12), gfx::Color::gray());
        text->setTextAlignment(ui::TextAlignment::Center);
        text->setText("正在获取代理商信息，请稍候...");
        cell->contentView()->addSubview(text);
        cell->contentView()->addSubview(triplook::bottomLine(kRowHeight, 320));
    }
    // Outside the block above, so that a reused cell gets its spinner started as well.
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(cell->contentView()->viewWithTag(1)))
        spinner->startAnimating();
    return cell;
}

}  // namespace

// The order is stable in both directions: flights of equal price keep the order they had instead
// of being reversed. Entries must not be null.
void sortByPrice(TripList<ZMFlight>& flights, bool ascending) {
    std::stable_sort(flights.begin(), flights.end(), [ascending](const auto& a, const auto& b) {
        const double x = a->priceDiscount.realValue(), y = b->priceDiscount.realValue();
        return ascending ? x < y : x > y;
    });
}

// True for a count of nine or less: "9" gives true and "10" false. A missing count gives false, as
// does a text that is empty or does not begin with a digit.
bool fewSeatsLeft(const TripNumber& leftNumber) {
    if (leftNumber.isString()) {
        const std::string& text = leftNumber.string();
        if (text.empty() || text[0] < '0' || text[0] > '9')
            return false;
    }
    const auto count = leftNumber.asInt();
    return count && *count <= 9;
}

// Takes the list by value because it sorts it and then moves it into the new screen. The sorting
// belongs here: viewDidLoad shows the list in the order it receives, with the price button marked
// as the sorted one.
void openFlightSearchAnswer(ui::ViewController& opener, TripList<ZMFlight> flights, const std::string& emptyMessage) {
    sortByPrice(flights);
    if (flights.empty()) {
        showAlertWithTitle(kNoFlightsTitle, emptyMessage);
        return;
    }
    auto list = ZMFlightListViewController::create();
    // Set before the push, because viewDidLoad copies this list into the one the table shows.
    list->setFullFlightListArray(std::move(flights));
    if (auto* navigation = opener.navigationController())
        navigation->pushViewController(list, true);
}

ZMFlightListViewController::~ZMFlightListViewController() {
    // The observer's block holds the screen only weakly, so the screen can be destroyed while
    // registered and takes its registration away here.
    fnd::NotificationCenter::defaultCenter().removeObserver(m_refreshObserver);
}

// --- set-up ---

void ZMFlightListViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    m_viewHeaderDictionary.clear();
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage(kEnterTrackPage));
    m_airLineArray.clear();
    // The table works on a copy, so that sorting and filtering leave the full answer untouched.
    m_flightListArray = m_fullFlightListArray;
    m_form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    setTitle("机票列表");
    // The filter form is shared and outlives a list screen, so choices made for an earlier list
    // are cleared before this one uses it.
    ZMFlightFilterForm::shareZMFLFilterFrom()->reset();
    ZMCacheEngine::removePasseners();
    // Equal days mean that no other day is being waited for.
    m_shownDay = m_askedDay = tripdays::middleDay(m_form->departDates());

    // Needs the form, the shown day and the list set above, because the title names the cities,
    // the day and the number of flights.
    buildTitleView();
    const double width = view()->bounds().width(), height = view()->bounds().height();
    m_topView = ZMTripListSegControl::create({0, 0, width, kSortBarHeight});
    auto self = std::static_pointer_cast<ZMFlightListViewController>(ViewController::self());
    m_topView->priceBtn()->addAction(
        [action = ZMBarButtonItem::weakAction(self, &ZMFlightListViewController::sortPrice)](ui::Control&) { action(); },
        ui::ControlEventTouchUpInside);
    m_topView->timeBtn()->addAction(
        [action = ZMBarButtonItem::weakAction(self, &ZMFlightListViewController::sortTime)](ui::Control&) { action(); },
        ui::ControlEventTouchUpInside);
    m_topView->updateStatus(ZMTripListSegControl::Ascending, *m_topView->priceBtn());
    m_topView->updateStatus(ZMTripListSegControl::Inactive, *m_topView->timeBtn());
    // Status 0 means ascending and 1 descending, for whichever button m_sortIndex names: 0 for
    // price, 1 for time. Here that states the price order the list was given in.
    m_topView->setStatus(0);
    m_sortIndex = 0;
    view()->addSubview(m_topView);

    const gfx::Rect tableFrame{0, kSortBarHeight, width, height - kSortBarHeight - kFootBarHeight};
    // Added before the table, whose background is clear, so the panel shows through wherever no
    // row covers it.
    buildBackgroundPanel(tableFrame);
    m_flightListTableView = ui::TableView::create(tableFrame, ui::TableViewStyle::Plain);
    m_flightListTableView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    m_flightListTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_flightListTableView->setBackgroundColor(gfx::Color::clear());
    m_flightListTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_flightListTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_flightListTableView);

    // As high as the table and placed directly above its content, so it comes into view only when
    // the list is pulled down.
    m_refreshHeadView = TripPulrRefreshTableHeaderView::create({0, -tableFrame.height(), width, tableFrame.height()});
    m_refreshHeadView->setDelegate(selfAs<PulrRefreshTableHeaderDelegate>(this));
    m_flightListTableView->addSubview(m_refreshHeadView);

    // -1 stands for no open section.
    m_currentOpenIndex = m_oldSelectedIndex = -1;
    // Tells the next search answer how it was asked for: 0 the day before, 1 the day after, 2 a
    // day from the calendar, -1 none of these.
    m_bNextSearch = -1;
    buildFootBar(height - kFootBarHeight);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(ZMBarButtonItem::buttonWithImageTargetAction(
        triplook::picture("trip_filter.png"), ZMBarButtonItem::weakAction(self, &ZMFlightListViewController::filterFlight))));
    // The block must not hold the screen strongly: the notification centre would then keep it
    // alive, and the destructor that removes the observer would not run.
    m_refreshObserver = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kRefreshFlightListNotification, nullptr,
        [weak = rt::Weak<ZMFlightListViewController>(self)](const fnd::Notification&) {
            if (auto screen = weak.lock())
                screen->refreshFlightList();
        });
    m_flightListTableView->reloadData();
}

// The city and count labels start without a frame; updateHeaderString places them, as their
// positions depend on the width of the title.
void ZMFlightListViewController::buildTitleView() {
    auto titleView = ui::View::create({0, 0, 200, 44});
    titleView->setBackgroundColor(gfx::Color::clear());
    m_citylabel = triplook::label({}, gfx::Font::systemFont(20), gfx::Color::whiteColor());
    m_labelNum = triplook::label({}, gfx::Font::systemFont(12), gfx::Color::whiteColor());
    m_timeLbl = triplook::label({0, 24, 200, 16}, gfx::Font::systemFont(12), gfx::Color::whiteColor());
    m_timeLbl->setTextAlignment(ui::TextAlignment::Center);
    for (const auto& label : {m_citylabel, m_labelNum, m_timeLbl})
        titleView->addSubview(label);
    navigationItem()->setTitleView(titleView);
    setHeadTitle(m_form->departCityName() + " － " + m_form->arriveCityName());
    updateHeaderString();
}

// Has to run after each change of the list or the shown day, since the count and the day line are
// copied into labels here.
void ZMFlightListViewController::updateHeaderString() {
    setFlightNumTitle("(" + std::to_string(m_flightListArray.size()) + ")");
    setFlightTimeTitle(tripdays::dayLine(m_shownDay));
    // Measured with the same 20 point font the city label uses, so that the count can follow
    // directly. A title 100 wide starts at 30 with the count at 130; one 160 wide starts at 20
    // with the count at 180.
    const double titleWidth = gfx::widthOfText(headTitle(), gfx::Font::systemFont(20));
    const double left = titleWidth > 150 ? 20 : 30;
    m_citylabel->setText(headTitle());
    m_citylabel->setFrame({left, 2, titleWidth, 24});
    m_labelNum->setText(flightNumTitle());
    m_labelNum->setFrame({titleWidth + left, 8, 40, 16});
    m_timeLbl->setText(flightTimeTitle());
}

void ZMFlightListViewController::buildFootBar(double y) {
    auto bar = ui::View::create({0, y, 320, kFootBarHeight});
    // The flexible top margin keeps the bar at the bottom edge when the view changes its height.
    bar->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
    bar->setBackgroundColor(gfx::Color::white(0.9));
    auto self = std::static_pointer_cast<ZMFlightListViewController>(ViewController::self());
    struct Item {
        const char* title;
        void (ZMFlightListViewController::*action)();
        gfx::Rect frame;
    };
    // The three day buttons share the 230 points right of the trend button, about 76.7 each, so
    // they start at 90, 166.7 and 243.3. The trend button is 89.5 wide, which leaves the half
    // point for the divider.
    const double third = (320 - 90) / 3.0;
    const Item items[] = {{"价格趋势", &ZMFlightListViewController::priceTrend, {0, 0, 89.5, kFootBarHeight}},
                          {"前一天", &ZMFlightListViewController::preDay, {90, 0, third, kFootBarHeight}},
                          {"日期选择", &ZMFlightListViewController::daySelected, {90 + third, 0, third, kFootBarHeight}},
                          {"后一天", &ZMFlightListViewController::nextDay, {90 + 2 * third, 0, third, kFootBarHeight}}};
    for (const auto& item : items) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(item.frame);
        button->setTitle(item.title, ui::ControlStateNormal);
        button->setTitleColor(gfx::Color::gray(), ui::ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(12));
        button->setBackgroundImage(triplook::stretchedPicture("trip_btn_gray_normal.png", 5), ui::ControlStateNormal);
        button->setBackgroundImage(triplook::stretchedPicture("trip_btn_gray_pressed.png", 5),
                                   ui::ControlStateHighlighted);
        button->addAction([action = ZMBarButtonItem::weakAction(self, item.action)](ui::Control&) { action(); },
                          ui::ControlEventTouchUpInside);
        bar->addSubview(button);
    }
    auto top = ui::View::create({0, 0, 320, 0.5});
    top->setBackgroundColor(gfx::Color::white(0.8));
    bar->addSubview(top);
    auto divider = ui::View::create({89.5, 0, 0.5, kFootBarHeight});
    divider->setBackgroundColor(gfx::Color::white(0.8));
    bar->addSubview(divider);
    view()->addSubview(bar);
}

void ZMFlightListViewController::buildBackgroundPanel(const gfx::Rect& frame) {
    auto panel = ui::View::create(frame);
    panel->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    panel->setBackgroundColor(gfx::Color::clear());
    // The badges are placed from the screen height: 480 gives h = 344, so their two lines lie at
    // 294 and 314.
    const double h = ui::Screen::bounds().height() - 136;
    struct Badge {
        const char* picture;
        const char* text;
        gfx::Point at;
    };
    const Badge badges[] = {{"trip_xiehuirenzheng.png", "中国航空运输协会认证", {10, h - 50}},
                            {"trip_shandiangoupiao.png", "已加入闪电购票", {170, h - 50}},
                            {"trip_xiaobaofuwu.png", "已加入消费者保障服务", {10, h - 30}},
                            {"trip_24xiaoshi.png", "已加入24小时极速退款", {170, h - 30}}};
    for (const auto& badge : badges) {
        auto icon = ui::ImageView::createWithImage(triplook::picture(badge.picture));
        icon->setFrame({badge.at.x, badge.at.y, 15, 15});
        panel->addSubview(icon);
        auto text = triplook::label({badge.at.x + 20, badge.at.y, 130, 15}, gfx::Font::systemFont(12), gfx::Color::gray());
        text->setText(badge.text);
        panel->addSubview(text);
    }
    view()->addSubview(panel);
}

// --- the table ---

std::size_t ZMFlightListViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    // The open index is signed and may be -1, so the section is converted to the signed type for
    // the comparison.
    if (static_cast<std::int64_t>(section) != m_currentOpenIndex)
        return 0;
    // One row while the offers are being fetched, which tableViewCellForRowAtIndexPath fills with
    // the loading cell.
    return m_openArray ? m_openArray->size() : 1;
}

std::optional<double> ZMFlightListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<double> ZMFlightListViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) {
    // The same for each section; toggleItemStateByIndex relies on this when it computes where a
    // section begins.
    return kHeaderHeight;
}

ui::Ref<ui::View> ZMFlightListViewController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    const std::string key = "header" + std::to_string(section);
    // Headers are kept by section number, not by flight: after a sort or filter the same view is
    // refilled with the flight that now has this place. The reference lets the assignment below
    // store a new header in the dictionary.
    auto& header = m_viewHeaderDictionary[key];
    if (!header) {
        header = ZMFlightInfoCell::create(ui::TableViewCellStyle::Default, "");
        auto self = std::static_pointer_cast<ZMTripBaseViewController>(ViewController::self());
        // Targets are added only when the header is created; adding them at each request for the
        // view would attach them again and again.
        sendOnTap(*header->transBtn(), selector(&ZMFlightListViewController::didSelectSection));
        sendOnTap(*header->menuBtn(), selector(&ZMFlightListViewController::didSelectSection));
    }
    fillHeader(*header, section);
    return header;
}

void ZMFlightListViewController::fillHeader(ZMFlightInfoCell& header, std::size_t section) {
    const ZMFlight& flight = *m_flightListArray[section];
    // The picture is named after the airline code, with a default logo when there is none by that
    // name.
    auto logo = triplook::picture(flight.airlineCode.value_or("") + ".png");
    header.logoImageView()->setImage(logo ? logo : triplook::picture("defaultAirlineLogo.png"));
    header.airlinelbl()->setText(flight.airlineName.value_or("") + flight.flightName.value_or("") + "(" +
                                 flight.flightSize.value_or("") + ")");
    header.airportlbl()->setText(airportText(flight.departAirportName, flight.departTerminal) + "\n" +
                                 airportText(flight.arriveAirportName, flight.arriveTerminal) + " ");
    header.departtimelbl()->setText(flight.departTime.value_or(""));
    header.arrivetimelbl()->setText(flight.arriveTime.value_or(""));
    header.pricelbl()->setText("¥" + flight.priceDiscount.stringValue());
    header.discountlbl()->setText("(" + flight.discount.stringValue() + "折)");
    // The badge parts have a hidden flag, so each condition is the reverse of the one for showing
    // it.
    header.lessBtn()->setHidden(!fewSeatsLeft(flight.leftNumber));
    header.isStopBtn()->setHidden(flight.stop.intValue() == 0);
    header.shareBtn()->setHidden(flight.shareInfo.value_or("").empty());
    const auto index = static_cast<std::int64_t>(section);
    const bool open = index == m_currentOpenIndex;
    header.menuBtn()->setImage(triplook::picture(open ? "trip_icon_unfold.png" : "trip_icon_hidden.png"),
                               ui::ControlStateNormal);
    // The tag carries the section number to didSelectSection, so it must be renewed with each
    // fill, on both buttons.
    header.transBtn()->setTag(static_cast<int>(section));
    header.menuBtn()->setTag(static_cast<int>(section));
    // An open flight shows its lower shadow in place of the dividing line.
    header.line()->setHidden(open);
    header.bottomShadow()->setHidden(!open);
    // The flight below the open one gets the upper shadow: with section 2 open, that is section 3.
    // The test for an open section is needed because -1 + 1 would otherwise match section 0.
    header.topShadow()->setHidden(!(m_currentOpenIndex >= 0 && index == m_currentOpenIndex + 1));
    // The cell places price, discount and badges from the values just set, so a reused header
    // needs a new layout.
    header.setNeedsLayout();
}

ui::Ref<ui::TableViewCell> ZMFlightListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    // No offers yet means the single loading row, so the offers are read below only when they
    // exist.
    if (!m_openArray)
        return loadingCell(table);
    auto cell = std::dynamic_pointer_cast<ZMCabinInfoCell>(table.dequeueReusableCellWithIdentifier("cabinCell"));
    if (!cell) {
        cell = ZMCabinInfoCell::create(ui::TableViewCellStyle::Default, "cabinCell");
        // Both buttons lead to goPreOrder, which finds the offer by the row number in their tag.
        // They are connected once, when the cell is created, while the tag is renewed with each
        // use.
        sendOnTap(*cell->buyButton(), selector(&ZMFlightListViewController::goPreOrder));
        sendOnTap(*cell->orderBtn(), selector(&ZMFlightListViewController::goPreOrder));
    }
    const ZMCabinInfo& offer = *(*m_openArray)[path.row];
    cell->price()->setText("¥" + offer.priceDiscount.stringValue());
    cell->agentName()->setText(offer.supplyUserName.value_or(""));
    const std::int64_t cabinClass = offer.cabinClass.intValue();
    // 0 is first class, 1 business class and any other value economy. First class shows no
    // discount text.
    cell->cabinType()->setTitle(cabinClass == 0 ? "头等舱" : cabinClass == 1 ? "商务舱" : "经济舱", ui::ControlStateNormal);
    cell->discount()->setText(cabinClass == 0 ? std::string() : formatDiscount(offer.discount.realValue()));
    cell->lessTickets()->setHidden(!fewSeatsLeft(offer.leftNumber));
    cell->shipFlag()->setHidden(!offer.isQijian);
    cell->buyButton()->setHidden(offer.isdisabled);
    // The seller's own wording for the payment goes on the button, with "购买" when there is none.
    const std::string payTitle = offer.payTypeDescription.value_or("");
    cell->buyButton()->setTitle(payTitle.empty() ? "购买" : payTitle, ui::ControlStateNormal);
    cell->buyButton()->setTag(static_cast<int>(path.row));
    cell->orderBtn()->setTag(static_cast<int>(path.row));
    cell->setNeedsLayout();
    return cell;
}

void ZMFlightListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Only the flight table's scrolling moves the pull header.
    if (&scrollView == m_flightListTableView.get())
        m_refreshHeadView->pulrRefreshScrollViewDidScroll(scrollView);
}

void ZMFlightListViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (&scrollView == m_flightListTableView.get())
        m_refreshHeadView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

// --- opening a flight ---

void ZMFlightListViewController::didSelectSection(ui::Button& sender) { toggleItemStateByIndex(sender.tag()); }

// A tap on the open flight closes it, and a tap on another opens that one and asks for its offers.
// The number comes from a button's tag, so one outside the present list is dropped.
void ZMFlightListViewController::toggleItemStateByIndex(std::int64_t section) {
    if (section < 0 || static_cast<std::size_t>(section) >= m_flightListArray.size())
        return;
    // Whole reloads: an opened or closed section changes its number of rows.
    if (section == m_currentOpenIndex) {
        m_openArray.reset();
        m_currentOpenIndex = -1;
        m_flightListTableView->reloadData();
        return;
    }
    m_oldSelectedIndex = m_currentOpenIndex;
    m_currentOpenIndex = section;
    // Offers of the flight opened before must go before the reload; otherwise they would appear
    // under the new flight instead of the loading row.
    m_openArray.reset();
    m_flightListTableView->reloadData();
    const auto& table = *m_flightListTableView;
    // No rows lie above this section, since it is the only open one, so its start is the number of
    // headers before it times their height: section 5 begins at 400.
    double y = static_cast<double>(section) * kHeaderHeight;
    const double limit = table.contentSize().height - table.bounds().height();
    if (y > limit)
        y = limit + kRowHeight;
    ui::Animation::animateWithDuration(ui::ScrollView::kScrollAnimationDuration,
                                       [this, y] { m_flightListTableView->setContentOffset({0, y}); });
    const ZMFlight& flight = *m_flightListArray[static_cast<std::size_t>(section)];
    fnd::Dictionary parameters;
    parameters.set("depart_dates", m_shownDay);
    parameters.set("depart_city_code", m_form->departCityCode());
    parameters.set("arrive_city_code", m_form->arriveCityCode());
    // Names the flight of the request; the answer is accepted only if its flight_name equals that
    // of the flight open by then.
    parameters.set("flight_name", flight.flightName.value_or(""));
    // Sent after the open state is set, because requestStart shows no progress overlay for a
    // flight that is open without offers; the loading row does that job.
    ZMFlightManager::getMoreTickets(parameters, false, flightDelegate());
}

bool ZMFlightListViewController::handleMoreTicketsArray(const std::optional<TripList<ZMCabinInfo>>& offers,
                                                        const std::optional<fnd::Dictionary>& extraData) {
    // The flight may have been closed while the request was running, and then there is no place
    // for the offers.
    if (m_currentOpenIndex < 0 || static_cast<std::size_t>(m_currentOpenIndex) >= m_flightListArray.size())
        return true;
    if (!offers || offers->empty()) {
        closeOpenFlight();
        m_flightListTableView->reloadData();
        return true;
    }
    ZMFlight& flight = *m_flightListArray[static_cast<std::size_t>(m_currentOpenIndex)];
    const fnd::Dictionary extra = extraData.value_or(fnd::Dictionary());
    // Another flight may have been opened since the request. Its loading row then stays until its
    // own answer arrives.
    if (flight.flightName.value_or("") != extra["flight_name"].stringValue())
        return true;
    // The two weather values come with the offers and are kept on the flight.
    flight.departCityWeather = extra["departCityWeather"].asString();
    flight.arriveCityWeather = extra["arriveCityWeather"].asString();
    // From here the open section has a row for each offer instead of the loading row, so the
    // reload must follow before the table scrolls to one of them.
    m_openArray = *offers;
    const auto open = static_cast<std::size_t>(m_currentOpenIndex);
    m_flightListTableView->reloadData();
    // As long as the scroll the tap began, which it takes over: the sellers settle with it.
    ui::Animation::animateWithDuration(ui::ScrollView::kScrollAnimationDuration, [this, open] {
        // Row 0 exists because an empty answer was handled above. The scroll is not animated
        // itself, as the surrounding animation moves it.
        m_flightListTableView->scrollToRowAtIndexPath({open, 0}, ui::TableViewScrollPosition::Top, false);
    });
    return true;
}

// --- booking ---

void ZMFlightListViewController::goPreOrder(ui::Button& sender) {
    // The tag is a row of the open flight's offers. The index is tested as well as the offers,
    // because filterFlight closes the flight by its index alone and leaves m_openArray filled.
    if (!m_openArray || m_currentOpenIndex < 0 || sender.tag() < 0 ||
        static_cast<std::size_t>(sender.tag()) >= m_openArray->size())
        return;
    const ZMCabinInfo& offer = *(*m_openArray)[static_cast<std::size_t>(sender.tag())];
    // A disabled offer cannot be bought, whichever part of its row was tapped.
    if (offer.isdisabled)
        return;
    // Holds its own reference, so the flight lives on even if a new answer replaces the list.
    const auto flight = m_flightListArray[static_cast<std::size_t>(m_currentOpenIndex)];
    // The POSIX locale keeps the pattern independent of the user's regional settings. The day and
    // time are read in the device's time zone.
    const auto departure = fnd::DateFormatter("yyyy-MM-dd HH:mm", fnd::Locale("en_US_POSIX"),
                                              fnd::TimeZone::defaultTimeZone())
                               .dateFromString(m_shownDay + " " + flight->departTime.value_or(""));
    // A departure that cannot be read is refused like one too near. At 10:00 a flight at 11:59 is
    // 7140 seconds away and refused, while one at 12:00 is 7200 away and allowed.
    if (!departure || departure->timeIntervalSince1970() - fnd::now() < kBookingLead) {
        showAlertWithTitle("无法购买", "亲！不能订购两小时内起飞的航班！");
        return;
    }
    // The offer is written into the flight object itself, which both lists refer to. Its header
    // and any later sort by price therefore use the offer's price, discount and seats from now on.
    ZMFlight& chosen = *flight;
    auto copyIfSet = [](TripNumber& to, const TripNumber& from) {
        if (!from.isNull())
            to = from;
    };
    chosen.cabinClass = offer.cabinClass;
    chosen.cabinId = offer.cabinId;
    chosen.cabinType = offer.cabinType;
    chosen.supplyUserId = offer.supplyUserId;
    chosen.supplyUserName = offer.supplyUserName;
    chosen.autoBook = offer.autoBook;
    chosen.opId = offer.opId;
    chosen.specialFlag = offer.specialFlag;
    chosen.discount = offer.discount;
    chosen.priceDiscount = offer.priceDiscount;
    chosen.priceStandard = offer.priceStandard;
    chosen.isQijian = offer.isQijian;
    chosen.isdisabled = offer.isdisabled;
    chosen.isSupport_children = offer.isSupport_children;
    chosen.payType = offer.payType;
    chosen.payTypeDescription = offer.payTypeDescription;
    // Fees and taxes are taken over only when the offer has them; otherwise the flight keeps its
    // own values.
    copyIfSet(chosen.fees, offer.fees);
    copyIfSet(chosen.taxes, offer.taxes);
    chosen.leftNumber = offer.leftNumber;
    chosen.flagship = offer.flagship;
    chosen.spId = offer.spId;
    chosen.isSupport_itinerary = offer.isSupport_itinerary;
    chosen.specialTitle = offer.specialTitle;
    chosen.specialInstruction = offer.specialIntroduction;
    chosen.departDate = m_shownDay;
    // Kept because the tuigaiqian answer does not say which flight it belongs to; it has to be set
    // before the request goes out.
    m_selectedFlight = flight;
    ZMFlightManager::getZMTuigaiqianInfo(chosen, flightDelegate());
}

bool ZMFlightListViewController::ZMHandleTuigaiqian(const fnd::Value& answer) {
    removeProgressingView(*this);
    if (!m_selectedFlight)
        return true;
    // The note is part of the text, so both the flight and the detail screen receive it.
    const std::string text = answer["results"]["tuigaiqian"].stringValue() + kTuigaiqianNote;
    m_selectedFlight->tuigaiqian = text;
    // The flight detail takes the offer and its rules; nothing opens while no detail screen is registered.
    auto detail = makeNamedController(kFlightDetailClass, "initWithFlight:tuigaiqian:",
                                      {fnd::Value(std::static_pointer_cast<rt::Object>(m_selectedFlight)), fnd::Value(text)});
    if (detail && navigationController())
        navigationController()->pushViewController(detail, true);
    return true;
}

// --- sorting and filtering ---

void ZMFlightListViewController::sortPrice() {
    // The status is the direction shown before the tap, and the sort takes the other one. Freshly
    // loaded it is 0, so the first tap on price sorts descending and showSort stores 1.
    const int s = m_topView->status();
    sortByPrice(m_flightListArray, s == 1);
    showSort(0, s, *m_topView->priceBtn(), *m_topView->timeBtn(), s == 1 ? "Button-PriceAsc" : "Button-PriceDesc");
}

void ZMFlightListViewController::sortTime() {
    const int s = m_topView->status();
    // The flag of sortByTime means descending, the reverse of sortByPrice, hence the test for 0.
    // Both buttons share one status, so going from price descending to time gives time ascending.
    sortByTime(m_flightListArray, s == 0);
    showSort(1, s, *m_topView->timeBtn(), *m_topView->priceBtn(), s == 1 ? "Button-TimeAsc" : "Button-TimeDesc");
}

// The sort bar after a sort from bar status s: the sorted button shows its direction, the other goes inactive.
void ZMFlightListViewController::showSort(int sortIndex, int s, ui::Button& sorted, ui::Button& other,
                                          const char* trackName) {
    // Remembered together with the status so that flightFilterWithCondition can repeat this order
    // on a new or newly filtered list.
    m_sortIndex = sortIndex;
    m_topView->setStatus(1 - s);
    m_topView->updateStatus(s == 1 ? ZMTripListSegControl::Ascending : ZMTripListSegControl::Descending, sorted);
    m_topView->updateStatus(ZMTripListSegControl::Inactive, other);
    trackList(trackName);
    // After a sort the open section number would point to another flight, so it is closed before
    // the reload.
    closeOpenFlight();
    scrollToTopAndReload();
}

// Changes the state only; the rows stay on the screen until the caller reloads the table.
void ZMFlightListViewController::closeOpenFlight() {
    if (m_currentOpenIndex < 0)
        return;
    m_currentOpenIndex = -1;
    m_openArray.reset();
}

void ZMFlightListViewController::scrollToTopAndReload() {
    ui::Animation::animateWithDuration(0.3, [this] { m_flightListTableView->setContentOffset({0, 0}); });
    m_flightListTableView->reloadData();
}

void ZMFlightListViewController::flightFilterWithCondition() {
    // Starts from the full answer each time, so flights removed by an earlier filter come back
    // when the filter is loosened. Search answers pass through here too, which keeps the chosen
    // sort and filter for the new day.
    m_flightListArray = m_fullFlightListArray;
    const int status = m_topView->status();
    // Repeats the order on show; sorting before the removals is enough, because erase_if keeps the
    // order of what remains.
    if (m_sortIndex == 0)
        sortByPrice(m_flightListArray, status == 0);
    else
        sortByTime(m_flightListArray, status == 1);
    auto filter = ZMFlightFilterForm::shareZMFLFilterFrom();
    const std::int64_t slot = filter->timeIndex();
    // Only slots 1 to 4 limit the departure time; slot 0, the whole day, lets each flight through.
    if (slot >= 1 && slot <= 4)
        std::erase_if(m_flightListArray, [&](const auto& flight) {
            return !filter->acceptsDepartureHour(flight->departTimeIndex.intValue());
        });
    const fnd::Array& airlines = filter->airNameArray();
    // An empty selection means no limit by airline.
    if (!airlines.empty()) {
        // The "ALL" entry lifts the airline limit wherever it stands in the selection. The time
        // slot has been applied already, so the list is complete and this path ends here.
        const bool all = std::any_of(airlines.begin(), airlines.end(),
                                     [](const fnd::Value& entry) { return entry["ALC"].stringValue() == "ALL"; });
        if (all) {
            m_flightListTableView->reloadData();
            if (m_flightListArray.empty())
                showAlert(kNoMatchText);
            updateHeaderString();
            return;
        }
        std::erase_if(m_flightListArray, [&](const auto& flight) {
            const std::string code = flight->airlineCode.value_or("");
            // A flight stays if its code equals that of one chosen entry: with CA and MU chosen, a
            // CZ flight is removed.
            return std::none_of(airlines.begin(), airlines.end(),
                                [&](const fnd::Value& entry) { return entry["ALC"].stringValue() == code; });
        });
    }
    if (m_flightListArray.empty())
        showAlert(kNoMatchText);
    closeOpenFlight();
    scrollToTopAndReload();
    // The number of flights in the title follows the filtered list.
    updateHeaderString();
}

void ZMFlightListViewController::filterFlight() {
    if (m_fullFlightListArray.empty()) {
        showAlert("亲，没有机票数据，无法进行筛选");
        return;
    }
    // Goes through the full list, so airlines hidden by the present filter can still be chosen.
    // m_airLineArray is kept between openings, and the test for known codes keeps repeated ones
    // out.
    for (const auto& flight : m_fullFlightListArray) {
        const std::string code = flight->airlineCode.value_or("");
        const bool known = std::any_of(m_airLineArray.begin(), m_airLineArray.end(),
                                       [&](const fnd::Value& entry) { return entry["ALC"].stringValue() == code; });
        if (known)
            continue;
        fnd::Value entry = fnd::Dictionary();
        entry.set("ALSN", ZMCityDAO().airlineCName(code));
        entry.set("ALC", code);
        m_airLineArray.push_back(std::move(entry));
    }
    // The entry for all airlines is inserted once, at the front where the filter screen expects
    // it; on later openings it is found there.
    if (m_airLineArray.empty() || m_airLineArray.front()["ALC"].stringValue() != "ALL") {
        fnd::Value all = fnd::Dictionary();
        all.set("ALSN", "全部");
        all.set("ALC", "ALL");
        m_airLineArray.insert(m_airLineArray.begin(), std::move(all));
    }
    auto filter = ZMFlightFilterViewController::create();
    filter->setDelegate(selfAs<ZMFilterDelegate>(this));
    filter->setAirlineArray(m_airLineArray);
    if (navigationController())
        navigationController()->pushViewController(filter, true);
    // Closed now, because the filter can change which flight a section number stands for.
    m_currentOpenIndex = -1;
    m_flightListTableView->reloadData();
}

// --- other days ---

void ZMFlightListViewController::searchDay(const std::string& day, int kind) {
    m_bNextSearch = kind;
    m_askedDay = day;
    m_currentOpenIndex = -1;
    m_openArray.reset();
    // The shared form is what is searched; it shows the asked day only once its answer arrives.
    m_form->setDepartDates(day);
    ZMFlightManager::searchTicket(m_form, flightDelegate());
    // Put back at once, so this order relies on searchTicket reading the day from the form before
    // it returns.
    m_form->setDepartDates(m_shownDay);
}

void ZMFlightListViewController::preDay() {
    trackList("Button-BeforeDay");
    // The work is posted to the main loop and may run after the screen has gone, so it holds only
    // a weak reference.
    auto weak = rt::Weak<ZMFlightListViewController>(std::static_pointer_cast<ZMFlightListViewController>(ViewController::self()));
    fnd::MainLoop::main().post([weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        const auto day = tripdays::readDay(screen->m_shownDay);
        const std::string today = tripdays::dayText(fnd::Date(fnd::now()));
        // Today is the earliest day that can be searched. A shown day that cannot be read gets the
        // same alert, as no day before it can be computed.
        if (!day || screen->m_shownDay == today) {
            showAlert("无法查更早的日期");
            return;
        }
        // Subtracting the seconds of a day crosses months correctly: from the first of a month it
        // reaches the last day of the month before.
        screen->searchDay(tripdays::dayText(fnd::Date(day->timeIntervalSince1970() - kDay)), 0);
    });
}

void ZMFlightListViewController::nextDay() {
    trackList("Button-AfterDay");
    auto weak = rt::Weak<ZMFlightListViewController>(std::static_pointer_cast<ZMFlightListViewController>(ViewController::self()));
    fnd::MainLoop::main().post([weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        const auto day = tripdays::readDay(screen->m_shownDay);
        // There is no upper limit here, and a shown day that cannot be read leaves the tap without
        // effect.
        if (day)
            screen->searchDay(tripdays::dayText(fnd::Date(day->timeIntervalSince1970() + kDay)), 1);
    });
}

void ZMFlightListViewController::daySelected() {
    trackList("Button-DaySelect");
    // The calendar opens only once the prices are answered; the day picked there comes back
    // through dateSelectedForCallerDate.
    ZMFlightManager::getFlightPriceCalendarWithDepartCityCode(m_form->departCityCode(), m_form->arriveCityCode(),
                                                              flightDelegate());
}

bool ZMFlightListViewController::handleFlightPriceCalendarArray(const std::optional<TripList<ZMHotFlightPrice>>& prices) {
    removeProgressingView(*this);
    // Missing prices still open the calendar, with an empty price list, and the form's day is
    // marked as the chosen one.
    if (auto* navigation = navigationController())
        ZMDatePickerViewController::showWithNaviCallerDelegateTitlePriceInfos(
            *navigation, std::string("ddd"), selfAs<ZMDatePickerDelegate>(this), "价格日历",
            prices.value_or(TripList<ZMHotFlightPrice>()))
            ->setChosenDay(m_form->departDates());
    return true;
}

bool ZMFlightListViewController::dateSelectedForCallerDate(const std::optional<std::string>&, const std::string& day) {
    // Kind 2 is neither the day before nor the day after, so the answer appears without a sideways
    // transition.
    searchDay(day, 2);
    return true;
}

void ZMFlightListViewController::priceTrend() {
    trackList("Button-PriceTrend");
    ZMFlightManager::getThirtyDayFlightTrendWithDepartCityCode(m_form->departCityCode(), m_form->arriveCityCode(),
                                                               flightDelegate());
}

bool ZMFlightListViewController::handleFlightTrendArray(const std::optional<TripList<ZMHotFlightPrice>>& records) {
    removeProgressingView(*this);
    // Without records an alert is shown and the trend screen is not opened.
    if (!records || records->empty()) {
        showAlertWithTitle(ZMFlightTrendView::kNoTrendText, "亲！未获取趋势数据。");
        return true;
    }
    auto trend = ZMFlightTrendViewController::create();
    trend->setPriceArray(*records);
    if (auto* navigation = navigationController())
        navigation->pushViewController(trend, true);
    return true;
}

// --- search answers ---

bool ZMFlightListViewController::handleFlightSearch(const TripList<ZMFlight>& flights) {
    // An answer for a day other than the last one asked has been overtaken.
    for (const auto& flight : flights) {
        // Leaves before any state is changed, so the progress signs stay for the answer still
        // awaited. Flights without a day, and an empty list, cannot be told apart this way and are
        // accepted.
        if (flight->departDate && *flight->departDate != m_askedDay)
            return true;
    }
    m_reloading = false;
    m_refreshHeadView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_flightListTableView);
    removeProgressingView(*this);
    // The asked day becomes the shown one here, and the form, which searchDay had put back,
    // follows. Both come before the filter call, because that rewrites the day line in the title.
    m_shownDay = m_askedDay;
    m_form->setDepartDates(m_shownDay);
    m_fullFlightListArray = flights;
    flightFilterWithCondition();
    // The table slides onto itself as if turning a page: the next day comes in from the right and
    // the previous one from the left.
    if (m_bNextSearch == 0 || m_bNextSearch == 1) {
        ui::Animation::transitionFromView(m_flightListTableView, m_flightListTableView, 0.5,
                                          m_bNextSearch == 1 ? ui::AnimationOptionTransitionPushFromRight
                                                             : ui::AnimationOptionTransitionPushFromLeft);
    }
    // Cleared so that a later refresh of the same day does not slide.
    m_bNextSearch = -1;
    m_flightListTableView->reloadData();
    return true;
}

void ZMFlightListViewController::endFailedRequest() {
    // Goes first, so the days are back in step before the open flight is looked at.
    endFailedSearch();
    // A flight open without its sellers is waiting for them: a failed call closes it as an answer without
    // sellers does, instead of leaving its loading row turning for good.
    if (m_currentOpenIndex >= 0 && !m_openArray) {
        closeOpenFlight();
        m_flightListTableView->reloadData();
    }
}

void ZMFlightListViewController::endFailedSearch() {
    // The list, the form and the day line stay on the day on show; a failed pull ends the pull.
    m_askedDay = m_shownDay;
    m_bNextSearch = -1;
    // The pull header is told to finish only if a pull started the search; other searches have not
    // set m_reloading.
    if (m_reloading) {
        m_reloading = false;
        m_refreshHeadView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_flightListTableView);
        m_flightListTableView->setContentInset({0, 0, 0, 0});
    }
}

bool ZMFlightListViewController::requestErrorDic(const fnd::Dictionary& error) {
    // The screen's own state is put back before the base class deals with the error.
    endFailedRequest();
    return ZMTripBaseViewController::requestErrorDic(error);
}

bool ZMFlightListViewController::requestError(const std::string& text) {
    endFailedRequest();
    return ZMTripBaseViewController::requestError(text);
}

bool ZMFlightListViewController::requestStart() {
    // Shows the overlay only when nothing else on the screen signals waiting: a pull has its own
    // header, and a flight open without offers has its loading row. Both states must therefore be
    // set before their request starts.
    if (!m_reloading && (m_currentOpenIndex < 0 || m_openArray))
        addProgressingViewWithMessage(*this, kProgressingText);
    return true;
}

void ZMFlightListViewController::pulrRefreshTableHeaderDidTriggerRefresh(TripPulrRefreshTableHeaderView&) {
    m_currentOpenIndex = -1;
    m_openArray.reset();
    m_flightListTableView->reloadData();
    // Set before the search, since requestStart reads it to leave the overlay out.
    m_reloading = true;
    // A pull asks for the shown day again, so an answer still due for another day will be dropped.
    m_askedDay = m_shownDay;
    ZMFlightManager::searchTicket(m_form, flightDelegate());
}

void ZMFlightListViewController::refreshFlightList() {
    closeOpenFlight();
    // Cancels what is running before the new search is sent; the other way round the new search
    // would be cancelled too. The overlay of a cancelled request is removed here as well.
    ZMHttpEngine::sharedInstance().cancelAllRequests();
    removeProgressingView(*this);
    m_askedDay = m_shownDay;
    m_bNextSearch = -1;
    ZMFlightManager::searchTicket(m_form, flightDelegate());
}

void ZMFlightListViewController::popBack() {
    removeProgressingView(*this);
    ZMHttpEngine::sharedInstance().cancelAllRequests();
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Returns to the flight search screen even if other screens lie between; when the stack holds
    // none, it goes back one screen.
    for (const auto& screen : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<ZMFlightSearchViewController>(screen)) {
            navigation->popToViewController(screen, true);
            return;
        }
    }
    navigation->popViewControllerAnimated(true);
}

}  // namespace zm
