/*
 * Lists months as table rows, with one TarvLogic for each row at the same index. The logics are
 * made once in build; the cells come later, when the table asks for them, and each shows its row's
 * logic in a TarvView. A chosen day travels the other way, from the month view through
 * didSelectDate to the owner. The chosen day itself is kept here, since a reused cell shows
 * whatever month it gets next.
 */
#include "trip/screens/TarvTableView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"

namespace zm {

ui::Ref<TarvTableView> TarvTableView::create(const gfx::Rect& frame, fnd::Date startDate, fnd::Date endDate) {
    auto view = ui::makeRef<TarvTableView>(frame);
    view->build(startDate, endDate);
    return view;
}

// The days have a fixed length, so across a clock change the end falls at another time of day than
// the start.
ui::Ref<TarvTableView> TarvTableView::create(const gfx::Rect& frame, fnd::Date startDate, unsigned dayLength) {
    return create(frame, startDate, startDate.dateByAddingTimeInterval(dayLength * 86400.0));
}

// Runs after construction because shared_from_this needs an owner that already exists. From 15
// January to 10 March it lists January, then 1 February and 1 March; 1 April ends the loop. An end
// at the very first moment of a month adds no row for that month.
void TarvTableView::build(fnd::Date startDate, fnd::Date endDate) {
    if (startDate < endDate) {
        m_logicArray.push_back(TarvLogic::initForDate(startDate));
        for (fnd::Date month = tarv::cc_dateByMovingToFirstDayOfTheFollowingMonth(startDate);
             month < endDate;
             month = tarv::cc_dateByMovingToFirstDayOfTheFollowingMonth(month))
            m_logicArray.push_back(TarvLogic::initForDate(month));
    }
    if (m_logicArray.empty()) {
        fnd::logText(fnd::LogLevel::Error, "trip.calendar", "check date: start must less than end");
    } else {
        // Only the outer months get a bound and those between stay open; a single month gets both.
        m_logicArray.front()->setSelectableStartDay(startDate);
        m_logicArray.back()->setSelectableEndDay(endDate);
    }
    setBackgroundColor(gfx::Color::clear());
    m_calendarTable = ui::TableView::create({0, 0, bounds().width(), bounds().height()});
    m_calendarTable->setBackgroundColor(gfx::Color::clear());
    m_calendarTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_calendarTable->setBounces(false);
    auto self = shared_from_this();
    m_calendarTable->setDataSource(ui::Ref<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    m_calendarTable->setDelegate(ui::Ref<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    addSubview(m_calendarTable);
}

// The owner is held weakly, so a day chosen after it is gone is dropped.
void TarvTableView::didSelectDate(const TarvDate& date) {
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    const fnd::DateFormatter formatter("yyyy-MM-dd");
    delegate->handleDateSelected(formatter.stringFromDate(date.NSDate()));
}

// Reloading makes the table ask for its cells again, which is where the chosen day is applied.
void TarvTableView::setChosenDay(std::optional<TarvDate> day) {
    m_chosenDay = day;
    if (m_calendarTable)
        m_calendarTable->reloadData();
}

std::size_t TarvTableView::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) { return m_logicArray.size(); }

std::optional<double> TarvTableView::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto& logic = m_logicArray[path.row];
    // Rounds up to whole weeks and adds one tile height: 35 days give 5 weeks and (5 + 1) x 46 =
    // 276 points.
    const double weeks = static_cast<double>((logic->numberOfShownDays() + 6) / 7);
    return (weeks + 1) * TarvTileView::kTileSize;
}

ui::Ref<ui::TableViewCell> TarvTableView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& path) {
    static const std::string identifier = "TarvMonthCell";
    const auto& logic = m_logicArray[path.row];
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    // Compares month and year so that a day is selected only in its own month's row: 31 January is
    // not selected among February's leading days.
    const auto showChosen = [&](TarvView& month) {
        const TarvDate first = TarvDate::dateFromNSDate(logic->baseDate());
        if (m_chosenDay && m_chosenDay->month() == first.month() && m_chosenDay->year() == first.year())
            month.selectDate(*m_chosenDay);
    };
    if (cell) {
        if (auto month = std::dynamic_pointer_cast<TarvView>(cell->contentView()->viewWithTag(kMonthViewTag))) {
            // The logic goes in before the selection, because selectDate looks for the tile in the
            // month then shown.
            month->setLogic(logic);
            showChosen(*month);
        }
        return cell;
    }
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto self = shared_from_this();
    auto month = TarvView::create({0, 0, table.bounds().width(), 250},
                                  ui::Ref<TarvViewDelegate>(self, static_cast<TarvViewDelegate*>(this)), logic);
    // The tag is how a later reuse of this cell finds the month view again.
    month->setTag(kMonthViewTag);
    cell->contentView()->addSubview(month);
    showChosen(*month);
    return cell;
}

ui::Ref<ui::TableViewCell> SimpleTarvDataSource::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath&) {
    auto cell = table.dequeueReusableCellWithIdentifier("MyCell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "MyCell");
    cell->textLabel()->setText("Filler text");
    return cell;
}

}  // namespace zm
