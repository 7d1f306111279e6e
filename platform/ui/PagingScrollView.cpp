/*
 * Keeps a window of page views around the content offset, taking them from a data source. Offset
 * changes, layout passes, reloads and jumps all end in placePages, which recycles the pages
 * outside the window, asks the source for the missing ones and then works out the current page.
 * The map of shown pages and the reuse pool share the views: a page leaves the map for the pool,
 * and leaves the pool when it is dequeued or placed again.
 */
#include "platform/ui/PagingScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

PagingScrollView::PagingScrollView(gfx::Rect frame) : ScrollView(frame) {
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

// Takes the first pooled page whose dynamic class equals the type. A subclass does not match,
// which is what makes the static cast in the template overload sound.
Ref<View> PagingScrollView::dequeueReusablePage(std::type_index type) {
    for (auto it = m_reusable.begin(); it != m_reusable.end(); ++it) {
        const View& reusable = **it;
        if (std::type_index(typeid(reusable)) == type) {
            // This copy keeps the page alive when the pool's own reference is erased.
            Ref<View> page = *it;
            m_reusable.erase(it);
            return page;
        }
    }
    return nullptr;
}

Ref<View> PagingScrollView::pageAtIndex(std::size_t index) const {
    const auto found = m_shown.find(index);
    return found == m_shown.end() ? nullptr : found->second;
}

void PagingScrollView::recycle(std::size_t index) {
    const auto found = m_shown.find(index);
    if (found == m_shown.end())
        return;
    found->second->removeFromSuperview();
    m_reusable.push_back(found->second);
    m_shown.erase(found);
}

void PagingScrollView::reloadData() {
    auto source = m_dataSource.lock();
    // The indexes are copied first because recycle erases from m_shown, which would invalidate an
    // iterator walking it.
    for (std::size_t index : [this] {
             std::vector<std::size_t> shown;
             for (const auto& [at, page] : m_shown)
                 shown.push_back(at);
             return shown;
         }())
        recycle(index);
    m_pageCount = source ? source->numberOfPagesInScrollView(*this) : 0;
    const double width = bounds().size.width;
    setContentSize({width * static_cast<double>(m_pageCount), bounds().size.height});
    // With 5 pages and the last one current, a reload to 3 pages makes page 2 current, at offset
    // 640 for a width of 320. The index is lowered before the offset moves, so updateCurrentPage
    // sees no change at that offset.
    if (m_pageCount > 0 && m_currentPage >= m_pageCount) {
        m_currentPage = m_pageCount - 1;
        setContentOffset({width * static_cast<double>(m_currentPage), 0});
    }
    placePages();
}

void PagingScrollView::moveToPageAtIndex(std::size_t index, bool animated) {
    // Without pages, the subtraction below would wrap around to a huge index.
    if (m_pageCount == 0)
        return;
    index = std::min(index, m_pageCount - 1);
    setContentOffset({bounds().size.width * static_cast<double>(index), 0}, animated);
    placePages();
}

void PagingScrollView::contentOffsetDidChange() {
    ScrollView::contentOffsetDidChange();
    placePages();
}

void PagingScrollView::layoutSubviews() { placePages(); }

void PagingScrollView::updateCurrentPage() {
    const double width = bounds().size.width;
    if (width <= 0 || m_pageCount == 0)
        return;
    // The page changes at half a width: for a width of 320, offset 159 still gives page 0 and
    // offset 160 gives page 1. The clamp absorbs offsets dragged beyond either end.
    const double position = std::floor((contentOffset().x + width / 2) / width);
    const std::size_t page = static_cast<std::size_t>(std::clamp(position, 0.0, static_cast<double>(m_pageCount - 1)));
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    if (auto delegate = m_pagingDelegate.lock())
        delegate->scrollViewDidMoveToPageAtIndex(*this, page);
}

void PagingScrollView::placePages() {
    const double width = bounds().size.width;
    auto source = m_dataSource.lock();
    if (!source || width <= 0)
        return;
    // The pages the view overlaps, and one on each side so a drag never shows an empty place.
    const double first = std::floor(contentOffset().x / width) - 1;
    // The minus one keeps an aligned page from counting its neighbour as overlapped: at width 320
    // and offset 320 the window is pages 0 to 2, at offset 330 it is 0 to 3.
    const double last = std::floor((contentOffset().x + width - 1) / width) + 1;
    std::vector<std::size_t> gone;
    for (const auto& [index, page] : m_shown)
        if (static_cast<double>(index) < first || static_cast<double>(index) > last)
            gone.push_back(index);
    // Recycling comes before the source is asked, so it can dequeue the pages that just left.
    for (std::size_t index : gone)
        recycle(index);
    for (double at = std::max(first, 0.0); at <= last && at < static_cast<double>(m_pageCount); ++at) {
        const auto index = static_cast<std::size_t>(at);
        if (m_shown.count(index))
            continue;
        Ref<View> page = source->scrollViewPageAtIndex(*this, index);
        if (!page)
            continue;
        const gfx::Size size = source->scrollViewSizeOfPageAtIndex(*this, index).value_or(bounds().size);
        page->setFrame({width * at, 0, size.width, size.height});
        // A page the source handed out again leaves the pool.
        m_reusable.erase(std::remove(m_reusable.begin(), m_reusable.end(), page), m_reusable.end());
        addSubview(page);
        m_shown[index] = page;
    }
    updateCurrentPage();
}

}  // namespace ui
