#pragma once
// The calendar's grid of one month: two month views of 42 tiles (the shown one in front, the next one
// behind for a slide), the touch selection of a day and the month switches.

#include "platform/ui/View.h"
#include "trip/screens/TarvLogic.h"
#include "trip/screens/TarvTileView.h"

#include <memory>
#include <vector>

namespace zm {

// What the month views report to their owner.
class TarvViewDelegate {
  public:
    virtual ~TarvViewDelegate() = default;
    virtual void showPreviousMonth() {}
    virtual void showFollowingMonth() {}
    virtual void didSelectDate(const TarvDate& date) = 0;
};

// 42 tiles in six rows of seven, of which numWeeks rows are in use.
class TarvMonthView : public ui::View {
  public:
    friend struct ui::Access;
    static ui::Ref<TarvMonthView> create(const gfx::Rect& frame);
    std::string className() const override { return "TarvMonthView"; }

    int numWeeks() const { return m_numWeeks; }
    const std::vector<ui::Ref<TarvTileView>>& tiles() const { return m_tiles; }
    void showDatesLeadingAdjacentDatesTrailingAdjacentDatesFirstSelectableDateLastSelectableDate(
        const std::vector<TarvDate>& dates, const std::vector<TarvDate>& leading,
        const std::vector<TarvDate>& trailing, const std::optional<TarvDate>& firstSelectable,
        const std::optional<TarvDate>& lastSelectable);
    // The tile showing the day; none when no tile does.
    ui::Ref<TarvTileView> tileForDate(const TarvDate& date) const;
    void markTilesForDates(const std::vector<TarvDate>& dates);
    // The first tile that is not a neighbouring month's day.
    ui::Ref<TarvTileView> firstTileOfMonth() const;
    // numWeeks x 46 + 1 high.
    gfx::Size sizeThatFits(gfx::Size size) const override;

  protected:
    explicit TarvMonthView(const gfx::Rect& frame) : ui::View(frame) {}

  private:
    std::vector<ui::Ref<TarvTileView>> m_tiles;
    int m_numWeeks = 0;
};

class TarvGridView : public ui::View {
  public:
    friend struct ui::Access;
    static constexpr double kGridWidth = 322;
    enum class Slide { Jump = 0, Up = 1, Down = 2 };

    // The width is always 322.
    static ui::Ref<TarvGridView> create(const gfx::Rect& frame, std::shared_ptr<TarvLogic> logic,
                                        ui::Weak<TarvViewDelegate> delegate);
    std::string className() const override { return "TarvGridView"; }

    const std::shared_ptr<TarvLogic>& logic() const { return m_logic; }
    // Then shows the logic's month without animation.
    void setLogic(std::shared_ptr<TarvLogic> logic);
    void setDelegate(ui::Weak<TarvViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<TarvMonthView>& frontMonthView() const { return m_front; }
    const ui::Ref<TarvMonthView>& backMonthView() const { return m_back; }
    const ui::Ref<TarvTileView>& selectedTile() const { return m_selectedTile; }
    const ui::Ref<TarvTileView>& highlightedTile() const { return m_highlightedTile; }
    bool transitioning() const { return m_transitioning; }
    std::optional<TarvDate> selectedDate() const;

    void jumpToSelectedMonth() { slide(Slide::Jump); }
    void slideUp() { slide(Slide::Up); }
    void slideDown() { slide(Slide::Down); }
    void slide(Slide direction);
    // Selects the front month's tile of the day (without reporting).
    void selectDate(const TarvDate& date);
    void markTilesForDates(const std::vector<TarvDate>& dates);
    // Deselects the previous tile, selects this one and reports its day.
    void setSelectedTile(const ui::Ref<TarvTileView>& tile);
    void setHighlightedTile(const ui::Ref<TarvTileView>& tile);
    gfx::Size sizeThatFits(gfx::Size size) const override;

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

  protected:
    explicit TarvGridView(const gfx::Rect& frame) : ui::View(frame) {}

  private:
    // The front month's shown tile under the touch that can be chosen; none elsewhere.
    ui::Ref<TarvTileView> choosableTileAt(const ui::Touch& touch) const;
    void selectWithoutReporting(const ui::Ref<TarvTileView>& tile);
    void showLogicIn(TarvMonthView& monthView) const;

    std::shared_ptr<TarvLogic> m_logic;
    ui::Weak<TarvViewDelegate> m_delegate;
    ui::Ref<TarvMonthView> m_front, m_back;
    ui::Ref<TarvTileView> m_selectedTile, m_highlightedTile;
    bool m_transitioning = false;
};

}  // namespace zm
