#pragma once
// The views of the flight search home: the drag-to-swap switcher over the departure row, the horizontally
// scrolling strip of discount routes and one card of that strip.

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trip/service/ZMFlightModels.h"

#include <functional>
#include <memory>
#include <vector>

namespace zm {

// A transparent bar with a flashing arrow. Dragged down past half its range and let go it reports a switch;
// a touch ending less than 10 points below the top counts as a tap. It only moves itself.
class ZMCitySwitcherView : public ui::View {
  public:
    friend struct ui::Access;
    using Block = std::function<void()>;
    static ui::Ref<ZMCitySwitcherView> create(const gfx::Rect& frame);
    std::string className() const override { return "ZMCitySwitcherView"; }

    double arrowPosX() const { return m_arrowPosX; }
    void setArrowPosX(double x);
    void setTouchBeganBlock(Block block) { m_touchBeganBlock = std::move(block); }
    void setSwitchFinishBlock(Block block) { m_switchFinishBlock = std::move(block); }
    void setTapBlock(Block block) { m_tapBlock = std::move(block); }
    double topLimit() const { return m_topLimit; }
    void setTopLimit(double limit) { m_topLimit = limit; }
    double bottomLimit() const { return m_bottomLimit; }
    void setBottomLimit(double limit) { m_bottomLimit = limit; }
    // 0 resting, 1 and 2 the two flashing pictures.
    int stateCounter() const { return m_stateCounter; }
    const ui::Ref<ui::ImageView>& arrowImageView() const { return m_arrowImageView; }
    bool isFlashing() const { return m_flashTimer != nullptr; }

    void layoutSubviews() override;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void doFlash();
    void updateArrowImage();
    void stopFlashing(bool cancelled);

  protected:
    explicit ZMCitySwitcherView(gfx::Rect frame) : ui::View(frame) {}

  private:
    void build();

    ui::Ref<ui::ImageView> m_arrowImageView;
    int m_stateCounter = 0;
    std::shared_ptr<fnd::Timer> m_flashTimer;
    gfx::Point m_lastPoint;
    double m_arrowPosX = 0;
    Block m_touchBeganBlock, m_switchFinishBlock;
    double m_topLimit = 0, m_bottomLimit = 0;
    Block m_tapBlock;
};

// One card of the strip: route, lowest price, discount and day of a route's first price.
class ZMHotFlightView : public ui::View {
  public:
    friend struct ui::Access;
    // A card needs the route's first price: none for a route without prices.
    static ui::Ref<ZMHotFlightView> initWithHotFlight(const ZMHotFlight& route);
    std::string className() const override { return "ZMHotFlightView"; }

    const ui::Ref<ui::Label>& cityInfo() const { return m_cityInfo; }
    const ui::Ref<ui::Label>& price() const { return m_price; }
    const ui::Ref<ui::Label>& discount() const { return m_discount; }
    const ui::Ref<ui::Label>& departDate() const { return m_departDate; }
    const ui::Ref<ui::Button>& actionBtn() const { return m_actionBtn; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }

    // A centred label on a clear background, added to the card's button.
    ui::Ref<ui::Label> labelWithTextColorFont(const gfx::Color& color, const gfx::Font& font);
    void layoutSubviews() override;

  protected:
    ZMHotFlightView() : ui::View({}) {}

  private:
    ui::Ref<ui::Label> m_cityInfo, m_price, m_discount, m_departDate;
    ui::Ref<ui::Button> m_actionBtn;
    double m_width = 0;
};

class FlightHotListEventDelegate {
  public:
    virtual ~FlightHotListEventDelegate() = default;
    // The tapped card's button; its tag is the route's index in the strip's list.
    virtual void handleHotListClickEvent(ui::Button& button) = 0;
};

// The strip of discount routes: one card per route in list order, 10 points apart.
class ZMFlightHotListView : public ui::ScrollView, public ui::ScrollViewDelegate {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMFlightHotListView> create(const gfx::Rect& frame);
    std::string className() const override { return "ZMFlightHotListView"; }

    const std::vector<rt::Ref<ZMHotFlight>>& flightArray() const { return m_flightArray; }
    // Replaces the cards by one per route that has a price (the card's tag is the route's index).
    void setFlightArray(std::vector<rt::Ref<ZMHotFlight>> routes);
    void setEventDelegate(ui::Weak<FlightHotListEventDelegate> delegate) { m_eventDelegate = std::move(delegate); }
    // The cards in display order.
    const std::vector<ui::Ref<ZMHotFlightView>>& localSubViews() const { return m_localSubViews; }
    bool isScrolling() const { return m_scrolling; }

    void btnClick(ui::Button& button);
    void btnDown(ui::Button&) {}
    void btnUp(ui::Button&) {}

    // Automatic scrolling: 10 points every 0.16 s, recycling the cards that left at the left; with fewer
    // than four cards it stops at once.
    void startAutoScrolling();
    void stopAutoScrolling() { m_scrolling = false; }
    void doAutoScrolling();
    // Moves the cards scrolled out at the left to the end of the row; whether any moved.
    bool doRecycle();

  protected:
    explicit ZMFlightHotListView(gfx::Rect frame) : ui::ScrollView(frame) {}

  private:
    void layoutCards();

    std::vector<rt::Ref<ZMHotFlight>> m_flightArray;
    ui::Weak<FlightHotListEventDelegate> m_eventDelegate;
    std::vector<ui::Ref<ZMHotFlightView>> m_localSubViews;
    bool m_scrolling = false;
    bool m_recycling = false;
};

}  // namespace zm
