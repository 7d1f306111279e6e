#pragma once
// One month of the calendar: a header with the month's title and the weekday names (starting on the
// locale's first weekday), and the grid of days under it.

#include "platform/ui/Label.h"
#include "trip/screens/TarvGridView.h"

namespace zm {

class TarvView : public ui::View {
  public:
    friend struct ui::Access;
    static constexpr double kHeaderHeight = 46;
    static ui::Ref<TarvView> create(const gfx::Rect& frame, ui::Weak<TarvViewDelegate> delegate,
                                    std::shared_ptr<TarvLogic> logic);
    std::string className() const override { return "TarvView"; }

    const ui::Ref<ui::Label>& headerTitleLabel() const { return m_headerTitleLabel; }
    const ui::Ref<TarvGridView>& gridView() const { return m_gridView; }
    const std::shared_ptr<TarvLogic>& logic() const { return m_logic; }
    // Shows another month: its title and its days.
    void setLogic(std::shared_ptr<TarvLogic> logic);
    // Sized to fit, centred on the header.
    void setHeaderTitleText(const std::string& text);

    void jumpToSelectedMonth() { m_gridView->jumpToSelectedMonth(); }
    void redrawEntireMonth() { m_gridView->jumpToSelectedMonth(); }
    void slideUp() { m_gridView->slideUp(); }
    void slideDown() { m_gridView->slideDown(); }
    void selectDate(const TarvDate& date) { m_gridView->selectDate(date); }
    void markTilesForDates(const std::vector<TarvDate>& dates) { m_gridView->markTilesForDates(dates); }
    std::optional<TarvDate> selectedDate() const { return m_gridView->selectedDate(); }
    bool isSliding() const { return m_gridView->transitioning(); }
    // The logic moves to the date's month, which the view then shows.
    void moveToMonthForDate(fnd::Date date);
    // Forwarded to the delegate unless the grid is switching months.
    void showPreviousMonth();
    void showFollowingMonth();

  protected:
    explicit TarvView(const gfx::Rect& frame) : ui::View(frame) {}

  private:
    void build(ui::Weak<TarvViewDelegate> delegate, std::shared_ptr<TarvLogic> logic);

    ui::Ref<ui::Label> m_headerTitleLabel;
    ui::Ref<TarvGridView> m_gridView;
    ui::Weak<TarvViewDelegate> m_delegate;
    std::shared_ptr<TarvLogic> m_logic;
};

}  // namespace zm
