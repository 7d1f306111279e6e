#pragma once
// The month-list calendar: every month from a start date to an end date as a row of a scrolling table, days
// before the start and after the end pale and untouchable; a chosen day goes to the owner as "yyyy-MM-dd".
// Only the visible months have views; a reused row only takes another month's logic.

#include "platform/ui/TableView.h"
#include "trip/screens/TarvView.h"

#include <memory>
#include <string>
#include <vector>

namespace zm {

class TarvTableViewDateSelectDelegate {
  public:
    virtual ~TarvTableViewDateSelectDelegate() = default;
    // Whether the owner answers; the day as "yyyy-MM-dd".
    virtual bool handleDateSelected(const std::string& /*day*/) { return false; }
};

class TarvTableView : public ui::View,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public TarvViewDelegate {
  public:
    friend struct ui::Access;
    static constexpr int kMonthViewTag = 100;
    // A start not earlier than the end lists no month (and logs an error).
    static ui::Ref<TarvTableView> create(const gfx::Rect& frame, fnd::Date startDate, fnd::Date endDate);
    // The end is the start plus that many days of 86400 seconds.
    static ui::Ref<TarvTableView> create(const gfx::Rect& frame, fnd::Date startDate, unsigned dayLength);
    std::string className() const override { return "TarvTableView"; }

    const ui::Ref<ui::TableView>& calendarTable() const { return m_calendarTable; }
    const std::vector<std::shared_ptr<TarvLogic>>& logicArray() const { return m_logicArray; }
    void setDelegate(ui::Weak<TarvTableViewDateSelectDelegate> delegate) { m_delegate = std::move(delegate); }
    // The day the screen that opened the calendar holds: its month shows it chosen (today keeps its own look).
    const std::optional<TarvDate>& chosenDay() const { return m_chosenDay; }
    void setChosenDay(std::optional<TarvDate> day);

    // The month list does not step months.
    void showPreviousMonth() override {}
    void showFollowingMonth() override {}
    void didSelectDate(const TarvDate& date) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  protected:
    explicit TarvTableView(const gfx::Rect& frame) : ui::View(frame) {}

  private:
    void build(fnd::Date startDate, fnd::Date endDate);

    ui::Ref<ui::TableView> m_calendarTable;
    std::vector<std::shared_ptr<TarvLogic>> m_logicArray;
    ui::Weak<TarvTableViewDateSelectDelegate> m_delegate;
    std::optional<TarvDate> m_chosenDay;
};

// A sample data source of the calendar: no rows, cells titled "Filler text", no marked days.
class SimpleTarvDataSource : public ui::TableViewDataSource {
  public:
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 0; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::vector<TarvDate> markedDatesFrom(fnd::Date, fnd::Date) const { return {}; }
};

}  // namespace zm
