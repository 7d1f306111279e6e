/*
 * Draws the countdown bar and runs an optional one-second countdown in it. Starting a countdown
 * sets the remaining seconds and a wall-clock end time, and each tick lowers the seconds, corrects
 * them against the end time and rewrites the label. At zero the timer stops and the delegate is
 * told. Prompt texts from the issue picker go to the same label, so whichever wrote last is what
 * shows.
 */
#include "lottery/betting/ZMTimerView.h"

#include "platform/foundation/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

#include <cmath>
#include <cstdio>

namespace zm::lottery {

ZMTimerView::ZMTimerView(gfx::Rect frame) : ui::View(frame) {
    const gfx::Rect whole{0, 0, frame.size.width, frame.size.height};
    auto background = ui::ImageView::create(whole);
    background->setImage(gfx::Image::imageNamed("lottery_backgound_timeBar"));
    addSubview(background);

    m_timeLabel = ui::Label::create(whole);
    m_timeLabel->setBackgroundColor(gfx::Color::clear());
    m_timeLabel->setFont(gfx::Font::systemFont(15));
    m_timeLabel->setTextColor(gfx::Color::rgb255(0xFF, 0x50, 0x00));
    m_timeLabel->setShadowColor(gfx::Color::whiteColor());
    m_timeLabel->setShadowOffset({0, 1});
    m_timeLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_timeLabel);

    // The shadow strip hangs below the bar, outside its frame.
    auto shadow = ui::ImageView::create({0, frame.size.height, frame.size.width, kShadowHeight});
    if (auto image = gfx::Image::imageNamed("lottery_shadow_belowNav")) shadow->setImage(image->stretchableImage(10, 0));
    addSubview(shadow);
}

ZMTimerView::~ZMTimerView() {
    if (m_timer) m_timer->invalidate();
}

void ZMTimerView::setIssueState(int state) {
    // States outside 0 to 3 leave the label's frame as it is.
    if (state < 0 || state > 3) return;
    m_timeLabel->setFrame({0, 0, bounds().size.width, bounds().size.height});
}

void ZMTimerView::setBettingPagePromptText(const std::string& text) { m_timeLabel->setText(text); }

void ZMTimerView::startTimerWithTimeInterval(long long seconds) {
    // A zero or negative interval is ignored, and a countdown already running goes on.
    if (seconds <= 0) return;
    stopTimer();
    m_timeInterval = seconds;
    resetTimeLabelByTimeInterval();
    m_endTime = fnd::now() + double(seconds);
    // The timer holds the view weakly, so a running countdown does not keep it alive.
    Weak<ui::View> weak = weak_from_this();
    m_timer = fnd::MainLoop::main().scheduleTimer(1.0, true, [weak](fnd::Timer&) {
        if (auto self = std::static_pointer_cast<ZMTimerView>(weak.lock())) self->handleTimer();
    });
}

void ZMTimerView::stop() { stopTimer(); }

void ZMTimerView::stopTimer() {
    m_endTime.reset();
    if (m_timer) m_timer->invalidate();
    m_timer = nullptr;
}

void ZMTimerView::handleTimer() {
    --m_timeInterval;
    if (m_endTime) {
        // A loop that fell behind (the device slept) catches up with the real time left.
        const auto reallyLeft = static_cast<long long>(std::floor(*m_endTime - fnd::now()));
        // Only a gap of two seconds or more is corrected, so ordinary timer lag does not make the
        // label jump. With 59 left after the decrement and 49 really left, it drops to 49; with 58
        // really left it stays at 59.
        if (reallyLeft <= m_timeInterval - 2) m_timeInterval = reallyLeft;
    }
    if (m_timeInterval < 0) m_timeInterval = 0;
    resetTimeLabelByTimeInterval();
    if (m_timeInterval == 0) {
        // The delegate may drop the last reference to this view. Stopping before the call also
        // lets the delegate start a new countdown that is not cancelled here.
        auto keep = shared_from_this();
        stopTimer();
        if (auto delegate = m_delegate.lock()) delegate->zmTimerViewTimerOver();
    }
}

void ZMTimerView::resetTimeLabelByTimeInterval() {
    // 3725 seconds show as 1 hour, 02 minutes, 05 seconds; below one hour the hour part is left
    // out.
    const long long h = m_timeInterval / 3600, m = m_timeInterval % 3600 / 60, s = m_timeInterval % 60;
    char buf[64];
    if (h > 0) {
        std::snprintf(buf, sizeof buf, "%lld小时%02lld分%02lld秒", h, m, s);
    } else {
        std::snprintf(buf, sizeof buf, "%02lld分%02lld秒", m, s);
    }
    m_timeLabel->setText(buf);
}

}  // namespace zm::lottery
