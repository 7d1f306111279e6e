/*
 * Keeps a list of segments and a selected index, and corrects the index when segments before it
 * come or go, so that it still names the same segment. Access by index is range checked: setters
 * ignore a bad index, getters return an empty value. A tap ends in touchesEnded, which turns the
 * finger's x into an index and sends the change event; setting the selection from code sends
 * nothing.
 */
#include "platform/ui/SegmentedControl.h"

#include <cmath>

namespace ui {

Ref<SegmentedControl> SegmentedControl::create(std::vector<std::string> titles, gfx::Rect frame) {
    auto control = makeRef<SegmentedControl>(frame);
    // The vector is taken by value, so its strings can be moved out.
    for (auto& t : titles)
        control->m_segments.push_back(Segment{std::move(t), nullptr, true});
    return control;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // kNoSegment passes and clears the selection; with three segments, -1 to 2 are accepted. The
    // size is cast to int because -1 compared with an unsigned size would become huge and be
    // refused.
    if (index < kNoSegment || index >= static_cast<int>(m_segments.size()))
        return;
    m_selected = index;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(std::string title, std::size_t index, bool) {
    // An index past the end appends.
    index = std::min(index, m_segments.size());
    m_segments.insert(m_segments.begin() + static_cast<std::ptrdiff_t>(index), Segment{std::move(title), nullptr, true});
    // With segment 1 selected, inserting at 1 pushes it to 2. No selection is -1, which is below
    // any index and stays.
    if (m_selected >= static_cast<int>(index))
        ++m_selected;
}

void SegmentedControl::insertSegmentWithImage(gfx::ImageRef image, std::size_t index, bool) {
    index = std::min(index, m_segments.size());
    m_segments.insert(m_segments.begin() + static_cast<std::ptrdiff_t>(index), Segment{{}, std::move(image), true});
    if (m_selected >= static_cast<int>(index))
        ++m_selected;
}

void SegmentedControl::removeSegmentAtIndex(std::size_t index, bool) {
    if (index >= m_segments.size())
        return;
    m_segments.erase(m_segments.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the selected segment leaves none selected; removing an earlier one shifts the
    // index, so 2 becomes 1 when segment 0 goes.
    if (m_selected == static_cast<int>(index))
        m_selected = kNoSegment;
    else if (m_selected > static_cast<int>(index))
        --m_selected;
}

void SegmentedControl::removeAllSegments() {
    m_segments.clear();
    m_selected = kNoSegment;
}

void SegmentedControl::setTitleForSegmentAtIndex(std::string title, std::size_t index) {
    if (index < m_segments.size())
        m_segments[index].title = std::move(title);
}

std::string SegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
    return index < m_segments.size() ? m_segments[index].title : std::string();
}

void SegmentedControl::setImageForSegmentAtIndex(gfx::ImageRef image, std::size_t index) {
    if (index < m_segments.size())
        m_segments[index].image = std::move(image);
}

gfx::ImageRef SegmentedControl::imageForSegmentAtIndex(std::size_t index) const {
    return index < m_segments.size() ? m_segments[index].image : nullptr;
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, std::size_t index) {
    if (index < m_segments.size())
        m_segments[index].enabled = enabled;
}

bool SegmentedControl::isEnabledForSegmentAtIndex(std::size_t index) const {
    return index < m_segments.size() && m_segments[index].enabled;
}

gfx::Rect SegmentedControl::frameForSegmentAtIndex(std::size_t index) const {
    if (index >= m_segments.size())
        return {};
    // The check above also rules out an empty list, so this never divides by zero. A width of 300
    // with three segments puts segment 1 at x 100, 100 wide.
    const double w = bounds().width() / static_cast<double>(m_segments.size());
    return {w * static_cast<double>(index), 0, w, bounds().height()};
}

void SegmentedControl::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    // An action handler may drop the last outside reference, and members are still used after the
    // event is sent.
    auto protector = shared_from_this();
    // Read before the base class handles the end of the touch, so it tells the state the finger
    // was in until then.
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking || touches.empty() || m_segments.empty())
        return;
    const gfx::Point p = touches.front().locationInView(this);
    if (!bounds().contains(p))
        return;
    // At a width of 300 with three segments, x 250 gives 2.5, cut to 2. An x on the right edge
    // would give 3, which the next check refuses.
    const auto index = static_cast<std::size_t>(p.x / (bounds().width() / static_cast<double>(m_segments.size())));
    if (index >= m_segments.size() || !m_segments[index].enabled)
        return;
    const bool changed = m_selected != static_cast<int>(index);
    m_selected = static_cast<int>(index);
    // A momentary control reports each tap, even on the segment that is already selected.
    if (changed || m_momentary)
        sendActionsForControlEvents(ControlEventValueChanged);
    // Cleared after sending, so that handlers can still read which segment was tapped.
    if (m_momentary)
        m_selected = kNoSegment;
}

}  // namespace ui
