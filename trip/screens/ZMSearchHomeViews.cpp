/*
 * Builds the three views of the flight search home and runs their touch, timer and scrolling
 * behaviour. The switcher follows the finger between two limits while a timer alternates its
 * arrow, then snaps to one end and reports a tap or a switch through its blocks. The strip makes
 * one card per priced route, lays the cards out in a row and passes taps on to its delegate with
 * the route's index as the button's tag. Automatic scrolling is a chain of delayed steps, each of
 * which either shifts the row or moves cards that have left the screen to its end. Timers and
 * callbacks hold the views weakly, so none of them keeps a discarded view alive.
 */
#include "trip/screens/ZMSearchHomeViews.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ImageHelpers.h"
#include "trip/screens/TripLook.h"

#include <algorithm>

namespace zm {

namespace {

constexpr double kFlashInterval = 0.5;
constexpr double kSnapDuration = 0.5;
constexpr double kTapDistance = 10;
// Besides the space between cards, this is the distance of one automatic scrolling step and the
// margin doRecycle waits for.
constexpr double kCardGap = 10;
constexpr double kAutoScrollInterval = 0.16;

// State 0, and any value other than 1 and 2, gives the resting picture.
const char* arrowPicture(int state) {
    switch (state) {
    case 1:
        return "trip_arrow_to_bottom_state1.png";
    case 2:
        return "trip_arrow_to_bottom_state2.png";
    default:
        return "trip_arrow_state_normal.png";
    }
}

}  // namespace

// --- ZMCitySwitcherView ---

ui::Ref<ZMCitySwitcherView> ZMCitySwitcherView::create(const gfx::Rect& frame) {
    auto view = ui::makeRef<ZMCitySwitcherView>(frame);
    view->build();
    return view;
}

void ZMCitySwitcherView::build() {
    setUserInteractionEnabled(true);
    setBackgroundColor(gfx::Color::clear());
    m_arrowImageView = ui::ImageView::create({0, 0, 13, 13});
    addSubview(m_arrowImageView);
    m_stateCounter = 0;
    updateArrowImage();
}

void ZMCitySwitcherView::setArrowPosX(double x) {
    m_arrowPosX = x;
    // The layout is forced at once, so the arrow stands at its new place when the setter returns.
    setNeedsLayout();
    layoutIfNeeded();
}

// The height comes from the bar's own bounds, so dragging the bar, which changes only its centre,
// leaves the arrow where it is inside it.
void ZMCitySwitcherView::layoutSubviews() { m_arrowImageView->setCenter({m_arrowPosX, bounds().height() / 2}); }

// From 0 or 2 the counter goes to 1 and from 1 to 2, so a touch runs 0, 1, 2, 1, 2. Only
// stopFlashing brings back 0.
void ZMCitySwitcherView::doFlash() {
    m_stateCounter = m_stateCounter == 1 ? 2 : 1;
    updateArrowImage();
}

void ZMCitySwitcherView::updateArrowImage() { m_arrowImageView->setImage(triplook::picture(arrowPicture(m_stateCounter))); }

void ZMCitySwitcherView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    if (touches.empty())
        return;
    if (m_touchBeganBlock)
        m_touchBeganBlock();
    // Window coordinates are needed because the bar moves under the finger: a point in its own
    // coordinates would shift with every move.
    m_lastPoint = touches.front().locationInWindow;
    // The first change is shown at once; the timer would bring it only after half a second.
    doFlash();
    // A touch that begins while a timer still runs must end it, or two timers would flip the
    // counter and only the newer one could be stopped.
    if (m_flashTimer)
        m_flashTimer->invalidate();
    m_flashTimer = fnd::MainLoop::main().scheduleTimer(
        kFlashInterval, true,
        [weak = rt::Weak<ZMCitySwitcherView>(std::static_pointer_cast<ZMCitySwitcherView>(shared_from_this()))](
            fnd::Timer&) {
            if (auto view = weak.lock())
                view->doFlash();
        },
        this, "ZMCitySwitcherView.flash");
}

void ZMCitySwitcherView::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event&) {
    if (touches.empty())
        return;
    const gfx::Point point = touches.front().locationInWindow;
    // The limits apply to the bar's centre, and std::clamp requires the top limit not to exceed
    // the bottom one. With limits 100 and 200 and the centre at 100, a finger going from 300 to
    // 330 puts the centre at 130; going back to 250 would give 50, which is held at 100.
    const double y = std::clamp(center().y + point.y - m_lastPoint.y, m_topLimit, m_bottomLimit);
    setCenter({center().x, y});
    // The point is stored even when the centre was held at a limit, so the bar reacts as soon as
    // the finger turns round.
    m_lastPoint = point;
}

void ZMCitySwitcherView::touchesEnded(const std::vector<ui::Touch>&, const ui::Event&) { stopFlashing(false); }

void ZMCitySwitcherView::touchesCancelled(const std::vector<ui::Touch>&, const ui::Event&) { stopFlashing(true); }

// Decides by the centre's distance d from the top limit. With limits 100 and 200, half is 50: a
// touch ending at 105 snaps back and counts as a tap, one at 130 only snaps back, and one at 150
// snaps to the bottom and reports the switch.
void ZMCitySwitcherView::stopFlashing(bool cancelled) {
    if (m_flashTimer)
        m_flashTimer->invalidate();
    // isFlashing tests this pointer, so invalidating the timer alone would still read as flashing.
    m_flashTimer.reset();
    m_stateCounter = 0;
    updateArrowImage();
    const double d = center().y - m_topLimit;
    const double half = (m_bottomLimit - m_topLimit) * 0.5;
    const double x = center().x;
    if (cancelled || d < half)
        ui::Animation::animateWithDuration(kSnapDuration, [this, x] { setCenter({x, m_topLimit}); });
    // The tap is reported right after the snap back is started, without waiting for the animation
    // to end.
    if (d < kTapDistance) {
        if (m_tapBlock)
            m_tapBlock();
        return;
    }
    if (d >= half) {
        // The switch is reported from the completion, once the bar has arrived. The view may be
        // gone by then, hence the weak reference.
        auto weak = rt::Weak<ZMCitySwitcherView>(std::static_pointer_cast<ZMCitySwitcherView>(shared_from_this()));
        ui::Animation::animateWithDuration(
            kSnapDuration, [this, x] { setCenter({x, m_bottomLimit}); },
            [weak](bool) {
                auto view = weak.lock();
                if (view && view->m_switchFinishBlock)
                    view->m_switchFinishBlock();
            });
    }
}

// --- ZMHotFlightView ---

ui::Ref<ZMHotFlightView> ZMHotFlightView::initWithHotFlight(const ZMHotFlight& route) {
    // A null result tells setFlightArray to leave the route out; a first entry that is null counts
    // as no price.
    if (route.priceArray.empty() || !route.priceArray.front())
        return nullptr;
    const ZMHotFlightPrice& first = *route.priceArray.front();
    auto card = ui::makeRef<ZMHotFlightView>();
    const std::string routeText = route.departCityName().value_or("") + "-" + route.arriveCityName().value_or("");
    // The card is as wide as its route text plus 20, which leaves 10 on each side of the centred
    // text: a text of 90 gives a card of 110.
    card->m_width = gfx::widthOfText(routeText, gfx::Font::systemFont(16)) + 20;

    // The button has to exist before the labels, since labelWithTextColorFont adds each of them to
    // it.
    card->m_actionBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const gfx::EdgeInsets caps{5, 5, 5, 5};
    card->m_actionBtn->setBackgroundImage(resizeImageWithCapInsets(triplook::picture("tejia_bg_normal.png"), caps),
                                          ui::ControlStateNormal);
    card->m_actionBtn->setBackgroundImage(resizeImageWithCapInsets(triplook::picture("tejia_bg_selected.png"), caps),
                                          ui::ControlStateHighlighted);
    card->m_actionBtn->setAdjustsImageWhenDisabled(false);
    card->addSubview(card->m_actionBtn);

    card->m_cityInfo = card->labelWithTextColorFont(colorWithRed(76, 76, 73, 1), gfx::Font::systemFont(16));
    card->m_cityInfo->setText(routeText);
    card->m_price = card->labelWithTextColorFont(colorWithRed(255, 102, 0, 1), gfx::Font::boldSystemFont(20));
    card->m_price->setText("¥" + first.price.stringValue());
    card->m_discount = card->labelWithTextColorFont(gfx::Color::white(167.0 / 255), gfx::Font::systemFont(12));
    card->m_discount->setText("(" + first.discount.stringValue() + "折)");
    card->m_departDate = card->labelWithTextColorFont(gfx::Color::white(153.0 / 255), gfx::Font::systemFont(12));
    card->m_departDate->setText(first.departDate.value_or(""));
    return card;
}

// The label starts with an empty frame and gets its place in layoutSubviews.
ui::Ref<ui::Label> ZMHotFlightView::labelWithTextColorFont(const gfx::Color& color, const gfx::Font& font) {
    auto label = triplook::label({}, font, color);
    label->setTextAlignment(ui::TextAlignment::Center);
    m_actionBtn->addSubview(label);
    return label;
}

// Widths come from m_width and not from the bounds, so a changed width shows only after another
// layout pass. The rows end at 75 inside a button that is 80 high whatever the card's own height.
void ZMHotFlightView::layoutSubviews() {
    const double w = m_width;
    m_cityInfo->setFrame({0, 7, w, 16});
    m_price->setFrame({0, 25, w, 18});
    m_discount->setFrame({0, 48, w, 12});
    m_departDate->setFrame({0, 65, w, 10});
    m_actionBtn->setFrame({0, 0, w, 80});
}

// --- ZMFlightHotListView ---

ui::Ref<ZMFlightHotListView> ZMFlightHotListView::create(const gfx::Rect& frame) {
    auto strip = ui::makeRef<ZMFlightHotListView>(frame);
    strip->setScrollEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    // The strip is its own scroll view delegate, which takes a shared reference and so has to wait
    // until the object has been made.
    strip->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(strip));
    return strip;
}

void ZMFlightHotListView::setFlightArray(std::vector<rt::Ref<ZMHotFlight>> routes) {
    for (const auto& card : m_localSubViews)
        card->removeFromSuperview();
    m_localSubViews.clear();
    m_flightArray = std::move(routes);
    // The strip owns the cards and they own their buttons, so a strong reference in the actions
    // would form a cycle and keep the strip alive.
    auto weak = rt::Weak<ZMFlightHotListView>(std::static_pointer_cast<ZMFlightHotListView>(shared_from_this()));
    for (std::size_t i = 0; i < m_flightArray.size(); ++i) {
        auto card = m_flightArray[i] ? ZMHotFlightView::initWithHotFlight(*m_flightArray[i]) : nullptr;
        if (!card)
            continue;
        // The tag is the index in m_flightArray, not among the cards: if the second of three
        // routes has no price, the two cards carry 0 and 2.
        card->setTag(static_cast<int>(i));
        const auto& button = card->actionBtn();
        button->setTag(static_cast<int>(i));
        button->addAction(
            [weak](ui::Control& control) {
                auto strip = weak.lock();
                if (auto* tapped = dynamic_cast<ui::Button*>(&control); strip && tapped)
                    strip->btnClick(*tapped);
            },
            ui::ControlEventTouchUpInside);
        button->addAction(
            [weak](ui::Control& control) {
                auto strip = weak.lock();
                if (auto* tapped = dynamic_cast<ui::Button*>(&control); strip && tapped)
                    strip->btnDown(*tapped);
            },
            ui::ControlEventTouchDown);
        button->addAction(
            [weak](ui::Control& control) {
                auto strip = weak.lock();
                if (auto* tapped = dynamic_cast<ui::Button*>(&control); strip && tapped)
                    strip->btnUp(*tapped);
            },
            ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
        addSubview(card);
        m_localSubViews.push_back(card);
    }
    layoutCards();
}

// Places the cards from left to right in the order of m_localSubViews. Widths of 100 and 120 give
// x positions 10 and 120 and a content width of 240, ending at the last card's edge with no gap
// after it. Without cards the content width is 0.
void ZMFlightHotListView::layoutCards() {
    const double height = bounds().height() - 20;
    double x = kCardGap, right = 0;
    for (const auto& card : m_localSubViews) {
        card->setFrame({x, 10, card->width(), height});
        card->setNeedsLayout();
        right = x + card->width();
        x = right + kCardGap;
    }
    setContentSize({right, bounds().height()});
}

void ZMFlightHotListView::btnClick(ui::Button& button) {
    if (auto delegate = m_eventDelegate.lock())
        delegate->handleHotListClickEvent(button);
}

// Posts a single step; doAutoScrolling posts the next one while m_scrolling is set.
// stopAutoScrolling only clears that flag, which is read at the end of a step.
void ZMFlightHotListView::startAutoScrolling() {
    m_scrolling = true;
    fnd::MainLoop::main().postAfter(
        kAutoScrollInterval,
        [weak = rt::Weak<ZMFlightHotListView>(std::static_pointer_cast<ZMFlightHotListView>(shared_from_this()))] {
            if (auto strip = weak.lock())
                strip->doAutoScrolling();
        },
        this, "ZMFlightHotListView.autoScroll");
}

void ZMFlightHotListView::doAutoScrolling() {
    if (m_localSubViews.size() < 4)
        return;
    // A step either recycles or scrolls: recycling sets the offset itself, without animation, and
    // an animated move in the same step would compete with it.
    if (!doRecycle())
        setContentOffset({contentOffset().x + kCardGap, contentOffset().y}, true);
    if (m_scrolling)
        startAutoScrolling();
}

// Recycles once at least three cards lie wholly to the left and the first visible one is cut by
// more than 10. With cards 100 wide, starting at 10, 120, 230 and 340, an offset of 360 has three
// cards behind it and cuts the fourth by 20, so those three move to the end.
bool ZMFlightHotListView::doRecycle() {
    const double left = contentOffset().x;
    std::size_t first = 0;
    while (first < m_localSubViews.size() && m_localSubViews[first]->frame().maxX() <= left)
        ++first;
    if (first >= m_localSubViews.size() || first < 3 || left - m_localSubViews[first]->frame().x() <= kCardGap)
        return false;
    m_recycling = true;
    // This position has to be read before layoutCards gives the card its new frame.
    const double before = m_localSubViews[first]->frame().x();
    // From here on a card's place in the list no longer matches its route's index, so a tap has to
    // be resolved through the tag.
    std::rotate(m_localSubViews.begin(), m_localSubViews.begin() + static_cast<std::ptrdiff_t>(first),
                m_localSubViews.end());
    layoutCards();
    // The content grew by nothing; only the cards moved: keep the visible ones where they are on screen.
    setContentOffset({left - (before - m_localSubViews.front()->frame().x()), contentOffset().y}, false);
    m_recycling = false;
    return true;
}

}  // namespace zm
