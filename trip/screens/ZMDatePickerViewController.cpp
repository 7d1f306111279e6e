/*
 * Puts a day calendar on a navigation stack and hands the tapped day back to its opener. The show
 * functions differ in how they work out the range and the per-day texts, and they all end in push.
 * The texts do not travel with the screen: they sit in the shared TarvTileInfoManager and are set
 * or cleared before the push. viewDidLoad turns the stored range into the calendar table, whose
 * taps come back through handleDateSelected.
 */
#include "trip/screens/ZMDatePickerViewController.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringUtils.h"

#include <cmath>

namespace zm {

ui::Ref<ZMDatePickerViewController> ZMDatePickerViewController::push(ui::NavigationController& navigation,
                                                                     const Caller& caller,
                                                                     ui::Weak<ZMDatePickerDelegate> delegate,
                                                                     const std::string& title,
                                                                     std::optional<fnd::Date> start,
                                                                     std::optional<fnd::Date> end) {
    // Delegate, range and caller are set before the push because viewDidLoad reads the range, and
    // the push may load the view. The heading follows the push, so it comes after the default
    // title that viewDidLoad sets.
    auto screen = create();
    screen->setDelegate(std::move(delegate));
    screen->setStartDate(start);
    screen->setEndDate(end);
    screen->setCaller(caller);
    navigation.pushViewController(screen, true);
    screen->setHeadTitle(title);
    return screen;
}

ui::Ref<ZMDatePickerViewController> ZMDatePickerViewController::showWithNaviCallerDelegateTitle(
    ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
    const std::string& title) {
    return showWithNaviCallerDelegateTitleStartEnd(navigation, caller, std::move(delegate), title, std::nullopt,
                                                   std::nullopt);
}

ui::Ref<ZMDatePickerViewController> ZMDatePickerViewController::showWithNaviCallerDelegateTitleStartEnd(
    ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
    const std::string& title, std::optional<fnd::Date> start, std::optional<fnd::Date> end) {
    // The map is shared between calendars, so fares left by an earlier priced calendar would
    // otherwise show under these days.
    TarvTileInfoManager::sharedTileInfoMgr().setExtraInfoMap(std::nullopt);
    return push(navigation, caller, std::move(delegate), title, start, end);
}

ui::Ref<ZMDatePickerViewController> ZMDatePickerViewController::showWithNaviCallerDelegateTitleStartDaysLength(
    ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
    const std::string& title, const std::optional<std::string>& start, unsigned daysLength) {
    std::optional<fnd::Date> from;
    if (start)
        from = fnd::DateFormatter("yyyy-MM-dd").dateFromString(*start);
    // Start and end are counted from this one instant. With daysLength 30 the end lies 30 * 86400
    // = 2592000 seconds later; with 0 it equals the start.
    const fnd::Date first = from.value_or(fnd::Date::now());
    return showWithNaviCallerDelegateTitleStartEnd(navigation, caller, std::move(delegate), title, first,
                                                   first.dateByAddingTimeInterval(daysLength * 86400.0));
}

TarvTileInfoManager::Map ZMDatePickerViewController::priceTexts(const std::vector<rt::Ref<ZMHotFlightPrice>>& priceInfos) {
    TarvTileInfoManager::Map texts;
    for (const auto& fare : priceInfos) {
        if (!fare)
            continue;
        // The cast drops the fraction: 480.7 becomes "¥480", and 0.9 becomes 0 and so "查看".
        const auto price = static_cast<long long>(fare->price.realValue());
        // Fares without a departure day share the empty key instead of being skipped.
        texts[fare->departDate.value_or(std::string())] = price < 1 ? "查看" : "¥" + std::to_string(price);
    }
    return texts;
}

ui::Ref<ZMDatePickerViewController> ZMDatePickerViewController::showWithNaviCallerDelegateTitlePriceInfos(
    ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
    const std::string& title, const std::vector<rt::Ref<ZMHotFlightPrice>>& priceInfos) {
    TarvTileInfoManager::sharedTileInfoMgr().setExtraInfoMap(priceTexts(priceInfos));
    return push(navigation, caller, std::move(delegate), title, std::nullopt, std::nullopt);
}

void ZMDatePickerViewController::viewDidLoad() {
    setTitle("日期选择");
    ZMTripBaseViewController::viewDidLoad();
    const fnd::Date start = m_startDate.value_or(fnd::Date::now());
    // Zero stands for "not set". The count matters only when there is no end date, as the branch
    // below prefers the end.
    if (m_daysLength == 0)
        m_daysLength = 365;
    const double height = view()->bounds().height() - 44;
    if (m_endDate)
        m_calendar = TarvTableView::create({0, 10, 320, height}, start, *m_endDate);
    else
        m_calendar = TarvTableView::create({0, 0, 320, height}, start, m_daysLength);
    m_calendar->setDelegate(selfAs<TarvTableViewDateSelectDelegate>(this));
    // Hands over a day chosen before the view was loaded; until then it waits in m_chosenDay.
    m_calendar->setChosenDay(m_chosenDay);
    view()->addSubview(m_calendar);
}

void ZMDatePickerViewController::setChosenDay(const std::string& day) {
    const auto date = fnd::DateFormatter("yyyy-MM-dd").dateFromString(day);
    if (!date)
        return;
    m_chosenDay = TarvDate::dateFromNSDate(*date);
    // The calendar exists only once viewDidLoad has run; an earlier call just stores the day.
    if (m_calendar)
        m_calendar->setChosenDay(m_chosenDay);
}

bool ZMDatePickerViewController::handleDateSelected(const std::string& day) {
    // Keeps the screen alive to the end of this method, since the delegate or the pop may drop the
    // last other reference.
    auto protector = self();
    // The opener is told before the screen closes. Its answer is not used, and if it is already
    // gone the day is dropped but the screen still pops.
    if (auto delegate = m_delegate.lock())
        delegate->dateSelectedForCallerDate(m_caller, day);
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    return true;
}

}  // namespace zm
