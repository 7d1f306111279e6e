/*
 * Keeps the current and the displayed page within the page count and turns taps into page steps.
 * Setting a page in code sends no event; a tap that changes it does.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(int pages) {
    m_pages = std::max(0, pages);
    // Clamps again: with page 4 current, a cut to 3 pages gives page 2.
    setCurrentPage(m_current);
    updateHidden();
}

void PageControl::setCurrentPage(int page) {
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    m_displayed = m_current;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSinglePage = hides;
    updateHidden();
}

void PageControl::updateHidden() {
    if (m_hidesForSinglePage)
        setHidden(m_pages <= 1);
}

void PageControl::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    auto protector = shared_from_this();
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking || touches.empty() || m_pages == 0)
        return;
    const gfx::Point p = touches.front().locationInView(this);
    const int before = m_current;
    // Page 4 of 5 tapped on the right clamps 5 to 4, so nothing is sent. Zero pages returned
    // earlier, as clamp needs an upper bound not below 0.
    const int next = std::clamp(m_current + (p.x >= bounds().width() / 2 ? 1 : -1), 0, m_pages - 1);
    if (next == before)
        return;
    m_current = next;
    if (!m_defers)
        m_displayed = next;
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
