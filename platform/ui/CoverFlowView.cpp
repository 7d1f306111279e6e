/*
 * Lays out a row of covers around a selected index, fetches their images lazily and turns touches
 * into selection changes. Every change of selection or count asks the data source for covers near
 * the selection that were not yet requested, then schedules a redraw. Drawing and tap detection
 * both use frameOfCover, so a tap lands on what is seen. The image list and the requested flags
 * must keep the same length.
 */
#include "platform/ui/CoverFlowView.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// A horizontal movement longer than this is a flick; shorter ones are taps.
constexpr double kFlickDistance = 20;
}

void CoverFlowView::setNumberOfImages(int count) {
    // A negative count is treated as 0. The requested flags are cleared along with the images, so
    // the covers near the selection are asked for anew.
    m_images.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
    m_requested.assign(m_images.size(), false);
    // With no covers the upper bound is held at 0, which keeps the clamp range valid and the index
    // at 0.
    m_selectedIndex = std::clamp(m_selectedIndex, 0, std::max(count - 1, 0));
    requestNearSelection();
    setNeedsDisplay();
}

void CoverFlowView::setImageForIndex(gfx::ImageRef image, int index) {
    if (index < 0 || index >= numberOfImages())
        return;
    m_images[static_cast<std::size_t>(index)] = std::move(image);
    setNeedsDisplay();
}

gfx::ImageRef CoverFlowView::imageAtIndex(int index) const {
    if (index >= 0 && index < numberOfImages())
        if (const auto& image = m_images[static_cast<std::size_t>(index)])
            return image;
    auto source = m_dataSource.lock();
    // Reached for an index out of range as well as for a cover without an image; the result is
    // null when there is no data source.
    return source ? source->coverFlowViewDefaultImage(const_cast<CoverFlowView&>(*this)) : nullptr;
}

void CoverFlowView::setSelectedIndex(int index) {
    const int clamped = std::clamp(index, 0, std::max(numberOfImages() - 1, 0));
    if (clamped == m_selectedIndex)
        return;
    m_selectedIndex = clamped;
    requestNearSelection();
    setNeedsDisplay();
    if (auto source = m_dataSource.lock())
        source->coverFlowViewSelectionDidChange(*this, m_selectedIndex);
}

void CoverFlowView::setCoverSize(gfx::Size size) {
    m_coverSize = size;
    setNeedsDisplay();
}

void CoverFlowView::requestNearSelection() {
    auto source = m_dataSource.lock();
    if (!source)
        return;
    auto protector = shared_from_this();
    // The range is cut at both ends: with 7 covers and index 5 selected, it is 2 to 6.
    const int first = std::max(m_selectedIndex - kRequestReach, 0);
    const int last = std::min(m_selectedIndex + kRequestReach, numberOfImages() - 1);
    for (int i = first; i <= last; ++i) {
        // The count is tested again on each pass because the data source may call
        // setNumberOfImages from within a request and shrink the lists.
        if (i >= numberOfImages() || m_requested[static_cast<std::size_t>(i)])
            continue;
        // Marked before the call, so a nested pass started by the data source does not request the
        // same cover twice.
        m_requested[static_cast<std::size_t>(i)] = true;
        source->coverFlowViewRequestImageAtIndex(*this, i);
    }
}

gfx::Rect CoverFlowView::frameOfCover(int index) const {
    const int offset = index - m_selectedIndex;
    const double scale = offset == 0 ? 1.0 : kSideScale;
    const gfx::Size size{m_coverSize.width * scale, m_coverSize.height * scale};
    double centreX = bounds().midX();
    // The first neighbour stands half a cover plus 25 from the middle, and each further one 50
    // beyond. In a view 320 wide with covers of 160, the middle is 160, so offset 1 is centred at
    // 160 + 80 + 25 = 265 and offset 2 at 315.
    if (offset != 0)
        centreX += (offset > 0 ? 1 : -1) * (m_coverSize.width / 2 + kSideSpacing * (std::abs(offset) - 0.5));
    return {centreX - size.width / 2, bounds().midY() - size.height / 2, size.width, size.height};
}

void CoverFlowView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    // Farthest first, so that nearer covers stand in front.
    std::vector<int> order;
    // Covers wholly off the left or right edge are skipped, which also avoids looking up their
    // images.
    for (int i = 0; i < numberOfImages(); ++i)
        if (frameOfCover(i).maxX() > 0 && frameOfCover(i).minX() < bounds().width())
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::abs(a - m_selectedIndex) > std::abs(b - m_selectedIndex);
    });
    for (int i : order) {
        const gfx::Rect cover = frameOfCover(i);
        if (auto image = imageAtIndex(i))
            ctx.drawImage(image, cover);
        // The shade goes over the picture, so it must be drawn after it and before the next,
        // nearer cover.
        if (i != m_selectedIndex) {
            ctx.setFillColor(gfx::Color::black().withAlpha(0.4));
            ctx.fillRect(cover);
        }
    }
}

void CoverFlowView::touchesBegan(const std::vector<Touch>& touches, const Event& event) {
    View::touchesBegan(touches, event);
    if (!touches.empty())
        m_touchStart = touches.front().locationInView(this);
}

void CoverFlowView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    View::touchesEnded(touches, event);
    if (touches.empty())
        return;
    const gfx::Point end = touches.front().locationInView(this);
    const double dx = end.x - m_touchStart.x;
    if (std::abs(dx) > kFlickDistance) {
        // Moving from x = 200 to 170 gives dx = -30 and selects the next cover; past either end,
        // setSelectedIndex clamps and nothing changes.
        setSelectedIndex(m_selectedIndex + (dx < 0 ? 1 : -1));
        return;
    }
    // Searches outward from the selection, so where side covers overlap the nearer one wins, as it
    // does in drawing. A tap within the selected cover's frame changes nothing, even where a
    // neighbour lies behind it.
    for (int offset = 1; offset <= kRequestReach; ++offset)
        for (int index : {m_selectedIndex - offset, m_selectedIndex + offset})
            if (index >= 0 && index < numberOfImages() && frameOfCover(index).contains(end) &&
                !frameOfCover(m_selectedIndex).contains(end)) {
                setSelectedIndex(index);
                return;
            }
}

}  // namespace ui
