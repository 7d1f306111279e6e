#pragma once
// A paging scroll view fed page by page: a data source says how many pages there are and makes (or reuses)
// the view of a page; only the page on screen and its neighbours are subviews. Pages that leave go to a
// reuse pool, from which a page is taken back only by its exact class. A delegate hears when another page
// becomes the current one (the page most of the view shows). Pages are laid side by side, one view width
// apart, each at its own size (the view's by default).

#include "platform/ui/ScrollView.h"

#include <cstddef>
#include <map>
#include <optional>
#include <typeindex>
#include <vector>

namespace ui {

class PagingScrollView;

class PagingScrollViewDataSource {
public:
    virtual ~PagingScrollViewDataSource() = default;
    virtual std::size_t numberOfPagesInScrollView(PagingScrollView& scrollView) = 0;
    virtual Ref<View> scrollViewPageAtIndex(PagingScrollView& scrollView, std::size_t index) = 0;
    // None: the view's own size.
    virtual std::optional<gfx::Size> scrollViewSizeOfPageAtIndex(PagingScrollView&, std::size_t) { return std::nullopt; }
};

class PagingScrollViewDelegate {
public:
    virtual ~PagingScrollViewDelegate() = default;
    virtual void scrollViewDidMoveToPageAtIndex(PagingScrollView&, std::size_t) {}
};

class PagingScrollView : public ScrollView {
public:
    friend struct ui::Access;
    static Ref<PagingScrollView> create(gfx::Rect frame = {}) { return makeRef<PagingScrollView>(frame); }
    std::string className() const override { return "PagingScrollView"; }

    void setDataSource(Weak<PagingScrollViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    void setPagingDelegate(Weak<PagingScrollViewDelegate> delegate) { m_pagingDelegate = std::move(delegate); }

    std::size_t numberOfPages() const { return m_pageCount; }
    std::size_t currentPageIndex() const { return m_currentPage; }
    // Scrolls to the page (clamped to the pages); the delegate hears the move.
    void moveToPageAtIndex(std::size_t index, bool animated);
    // Asks the data source again for the number of pages and every page shown; the current page stays
    // (the last one when fewer remain).
    void reloadData();
    // A page from the reuse pool whose class is exactly T; none when the pool holds no such page.
    template <class T>
    Ref<T> dequeueReusablePage() {
        return std::static_pointer_cast<T>(dequeueReusablePage(std::type_index(typeid(T))));
    }
    Ref<View> dequeueReusablePage(std::type_index type);
    // The page shown at the index; none when it is not on screen or beside it.
    Ref<View> pageAtIndex(std::size_t index) const;

    void layoutSubviews() override;

protected:
    explicit PagingScrollView(gfx::Rect frame);
    void contentOffsetDidChange() override;

private:
    void placePages();
    void recycle(std::size_t index);
    void updateCurrentPage();

    Weak<PagingScrollViewDataSource> m_dataSource;
    Weak<PagingScrollViewDelegate> m_pagingDelegate;
    std::size_t m_pageCount = 0;
    std::size_t m_currentPage = 0;
    std::map<std::size_t, Ref<View>> m_shown;
    std::vector<Ref<View>> m_reusable;
};

}  // namespace ui
