/*
 * Lays pages side by side in a scroll view one page wide, centred in a wider view, and keeps only
 * the pages near the visible stretch loaded. A reload is just a flag; the next layout asks the
 * data source and delegate for count and size, then resets the slots. Layout and scrolling both
 * end in the same two steps: fill and empty slots for the current offset, then fade and shrink the
 * loaded pages. The slots, the loaded range and the reuse queue have to change together.
 */
#include "shell/common/PagedFlowView.h"

#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace zm {

ui::Ref<ZMPagedFlowView> ZMPagedFlowView::create(gfx::Rect frame) {
    auto view = ui::makeRef<ZMPagedFlowView>(frame);
    // Set here and not in the constructor, because the delegate needs a shared pointer to the
    // view, which exists only once makeRef has returned.
    view->m_scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(view));
    return view;
}

ZMPagedFlowView::ZMPagedFlowView(gfx::Rect frame) : ui::View(frame), m_pageSize(frame.size) {
    m_scrollView = ui::ScrollView::create(bounds());
    m_scrollView->setPagingEnabled(true);
    // Without clipping, neighbours lying outside the one-page frame are still drawn.
    m_scrollView->setClipsToBounds(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    auto container = ui::View::create(bounds());
    container->setBackgroundColor(gfx::Color::clear());
    container->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    container->addSubview(m_scrollView);
    addSubview(container);
}

// Only marks the view, so several calls before a layout cost one rebuild.
void ZMPagedFlowView::reloadData() {
    m_needsReload = true;
    setNeedsLayout();
}

ui::Ref<ui::View> ZMPagedFlowView::dequeueReusableCell() {
    if (m_reuseQueue.empty())
        return nullptr;
    auto cell = m_reuseQueue.back();
    m_reuseQueue.pop_back();
    return cell;
}

ui::Ref<ui::View> ZMPagedFlowView::pageAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_cells.size()) ? m_cells[static_cast<std::size_t>(index)] : nullptr;
}

void ZMPagedFlowView::layoutSubviews() {
    if (m_needsReload) {
        auto source = m_dataSource.lock();
        if (source) {
            // No answer keeps the former count, and a negative one counts as 0.
            if (auto count = source->numberOfPagesInFlowView(*this))
                m_pageCount = std::max(0, *count);
        }
        if (m_pageControl)
            m_pageControl->setNumberOfPages(m_pageCount);
        if (auto delegate = m_delegate.lock()) {
            if (auto size = delegate->sizeForPageInFlowView(*this))
                m_pageSize = *size;
        }
        m_reuseQueue.clear();
        m_visibleStart = m_visibleLength = 0;
        m_cells.assign(static_cast<std::size_t>(m_pageCount), nullptr);
        m_scrollView->setFrame({0, 0, m_pageSize.width, m_pageSize.height});
        m_scrollView->setContentSize({m_pageSize.width * m_pageCount, m_pageSize.height});
        // Centring follows setFrame, as it depends on the new size; setPagesAtContentOffset then
        // reads the resulting x.
        m_scrollView->setCenter(bounds().center());
        m_needsReload = false;
    }
    setPagesAtContentOffset(m_scrollView->contentOffset());
    refreshVisibleCellAppearance();
}

void ZMPagedFlowView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    setPagesAtContentOffset(scrollView.contentOffset());
    refreshVisibleCellAppearance();
}

void ZMPagedFlowView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // The width test prevents a division by zero. With pages 200 wide, an offset of 400 gives page
    // 2.
    if (m_pageControl && m_pageSize.width > 0)
        m_pageControl->setCurrentPage(static_cast<int>(std::floor(scrollView.contentOffset().x / m_pageSize.width)));
}

void ZMPagedFlowView::setPagesAtContentOffset(gfx::Point offset) {
    const double w = m_pageSize.width;
    const int n = m_pageCount;
    if (n == 0 || w <= 0)
        return;
    // These are the edges of the whole view in content coordinates. For a view 320 wide, pages of
    // 200 and an offset of 200, the scroll view sits at x 60, so the stretch is 140 to 460: pages
    // 0 to 2 are in view, and with five pages 0 to 3 are loaded.
    const double start = offset.x - m_scrollView->frame().x();
    const double end = start + bounds().width();
    int first = 0;
    for (int i = 0; i < n; ++i)
        if ((i + 1) * w > start) {
            first = i;
            break;
        }
    int last = first;
    for (int i = first; i < n; ++i)
        if ((i + 1) * w < end && end <= (i + 2) * w) {
            last = i + 1;
            break;
        }
    const int lo = std::max(first - 1, 0);
    // Near the right end last can reach n, so the limit keeps the index within the slots: at
    // offset 800 with five such pages last is 5 and hi is 4.
    const int hi = std::min(last + 1, n - 1);
    m_visibleStart = lo;
    m_visibleLength = hi - lo + 1;
    // New pages are filled before old ones are queued, so a page leaving now can be reused from
    // the next pass on, not in this one.
    for (int i = lo; i <= hi; ++i)
        setPageAtIndex(i);
    for (int i = 0; i < lo; ++i)
        removeCellAtIndex(i);
    for (int i = hi + 1; i < n; ++i)
        removeCellAtIndex(i);
}

void ZMPagedFlowView::setPageAtIndex(int index) {
    auto& slot = m_cells[static_cast<std::size_t>(index)];
    // A loaded page is left alone, so the data source is asked only for empty slots; if it returns
    // null, the slot stays empty and the next pass asks again.
    if (slot)
        return;
    auto source = m_dataSource.lock();
    if (!source)
        return;
    slot = source->flowViewCellForPageAtIndex(*this, index);
    if (!slot)
        return;
    slot->setFrame({index * m_pageSize.width, 0, m_pageSize.width, m_pageSize.height});
    if (!slot->superview())
        m_scrollView->addSubview(slot);
}

void ZMPagedFlowView::removeCellAtIndex(int index) {
    auto& slot = m_cells[static_cast<std::size_t>(index)];
    if (!slot)
        return;
    // The queue takes its reference before the slot drops its own, so the page stays alive for
    // dequeueReusableCell.
    m_reuseQueue.push_back(slot);
    slot->removeFromSuperview();
    slot = nullptr;
}

void ZMPagedFlowView::refreshVisibleCellAppearance() {
    if (minimumPageAlpha == 1 && minimumPageScale == 1)
        return;
    const double x = m_scrollView->contentOffset().x, w = m_pageSize.width, height = m_pageSize.height;
    ui::Animation::beginAnimations("Fading");
    for (int i = m_visibleStart; i < m_visibleStart + m_visibleLength; ++i) {
        auto page = pageAt(i);
        if (!page)
            continue;
        const double d = std::abs(page->frame().x() - x);
        double alpha = minimumPageAlpha, inset = w * (1 - minimumPageScale) * 0.5;
        // Within one page width both effects grow evenly with distance, and they meet the fixed
        // values at d = w. With w 200, d 50, alpha 0.6 and scale 0.8, alpha is 1 - 0.25 x 0.4 =
        // 0.9 and the inset 50 x 0.2 x 0.5 = 5 on each side.
        if (d < w) {
            alpha = 1 - (d / w) * (1 - minimumPageAlpha);
            inset = d * (1 - minimumPageScale) * 0.5;
        }
        page->setAlpha(alpha);
        page->setFrame({i * w + inset, inset, w - 2 * inset, height - 2 * inset});
    }
    ui::Animation::commitAnimations();
}

ui::Ref<ui::View> ZMPagedFlowView::hitTest(gfx::Point point, const ui::Event* event) {
    if (!acceptsTouches() || !pointInside(point, event))
        return nullptr;
    // Turns the point into content coordinates: x 10 with the scroll view at 60 and offset 200
    // becomes 150, left of the centred page.
    const gfx::Point inScroll{point.x - m_scrollView->frame().x() + m_scrollView->contentOffset().x,
                              point.y - m_scrollView->frame().y() + m_scrollView->contentOffset().y};
    if (m_scrollView->pointInside(inScroll, event)) {
        if (auto hit = m_scrollView->hitTest(inScroll, event))
            return hit;
    }
    // Touches beside the centred page go to the scroll view, so a swipe there still turns pages.
    return m_scrollView;
}

}  // namespace zm
