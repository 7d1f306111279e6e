/*
 * Splits the emoticon list into fixed-size pages, lays them side by side in a paging scroll view
 * and keeps the page dots in step. The views are built in loadView, filled in viewDidLoad and
 * positioned in viewWillAppear, because the frames depend on the view's final bounds. Scrolling
 * updates the current page, and layout reads that page back to restore the offset. A chosen
 * emoticon travels from its grid through this controller to the outer delegate. viewDidUnload
 * drops the views but keeps the emoticons, so the same steps can build the panel again.
 */
#include "messaging/chat/ZMEmoticonSelectionViewController.h"

#include <cmath>

namespace zm::msg {

// Row and column counts are raised to at least 1, so the page size that viewDidLoad divides by
// can't be zero.
ZMEmoticonSelectionViewController::ZMEmoticonSelectionViewController(std::vector<ZMEmoticonRef> emoticons, int rowCount,
                                                                     int columnCount)
    : m_emoticons(std::move(emoticons)), m_emoticonRowCount(std::max(1, rowCount)),
      m_emoticonColumnCount(std::max(1, columnCount)) {}

ui::Ref<ZMEmoticonSelectionViewController> ZMEmoticonSelectionViewController::create(std::vector<ZMEmoticonRef> emoticons,
                                                                                      int rowCount, int columnCount) {
    return ui::makeRef<ZMEmoticonSelectionViewController>(std::move(emoticons), rowCount, columnCount);
}

// Creates the views at a provisional 320 x 160; the autoresizing masks adapt them when the root is
// resized. No grids exist yet, since viewDidLoad adds them to the scroll view made here.
void ZMEmoticonSelectionViewController::loadView() {
    auto root = ui::View::create({0, 0, 320, 160});
    root->setBackgroundColor(gfx::Color::rgb255(213, 215, 217));
    m_emoticonScrollView = ui::ScrollView::create(root->bounds());
    m_emoticonScrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_emoticonScrollView->setPagingEnabled(true);
    m_emoticonScrollView->setBounces(true);
    m_emoticonScrollView->setShowsHorizontalScrollIndicator(false);
    m_emoticonScrollView->setShowsVerticalScrollIndicator(false);
    // Without clipping, what a grid draws past the panel's edge, such as a preview bubble above
    // the top row, is not cut off by the scroll view.
    m_emoticonScrollView->setClipsToBounds(false);
    m_emoticonScrollView->setBackgroundColor(gfx::Color::clear());
    m_emoticonScrollView->setDelegate(selfAs<ui::ScrollViewDelegate>(this));
    root->addSubview(m_emoticonScrollView);
    auto line = ui::View::create({0, 0, root->bounds().width(), 1});
    line->setBackgroundColor(gfx::Color::rgb255(175, 179, 182));
    line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(line);
    // The dots start 30 points above the bottom edge and are 20 high, which leaves 10 points below
    // them. The flexible top margin keeps that distance when the panel grows.
    m_pageControl = ZMColorPageControl::create({0, root->bounds().height() - 30, root->bounds().width(), 20});
    m_pageControl->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleWidth);
    m_pageControl->width = 7;
    m_pageControl->height = 7;
    m_pageControl->gap = 10;
    m_pageControl->normalPageColor = gfx::Color::rgb255(128, 138, 151);
    m_pageControl->currentPageColor = gfx::Color::whiteColor();
    m_pageControl->setHidesForSinglePage(true);
    m_pageControl->setBackgroundColor(gfx::Color::clear());
    root->addSubview(m_pageControl);
    setView(root);
}

void ZMEmoticonSelectionViewController::viewDidLoad() {
    const std::size_t perPage = static_cast<std::size_t>(m_emoticonRowCount * m_emoticonColumnCount);
    // Rounds up so that a partly filled last page counts. With 3 x 7 cells and 43 emoticons this
    // is (43 + 20) / 21 = 3 pages, holding 21, 21 and 1. An empty list gives 0 pages and no grids.
    const std::size_t pages = (m_emoticons.size() + perPage - 1) / perPage;
    m_pageControl->setNumberOfPages(static_cast<int>(pages));
    // A single page shows no dots.
    m_pageControl->setHidden(pages < 2);
    auto self = selfAs<ZMEmoticonGridViewDelegate>(this);
    for (std::size_t page = 0; page < pages; ++page) {
        const auto from = m_emoticons.begin() + static_cast<std::ptrdiff_t>(page * perPage);
        // The last page ends at the end of the list, because a full page's step could run past it.
        const auto to = page + 1 == pages ? m_emoticons.end() : from + static_cast<std::ptrdiff_t>(perPage);
        auto grid = ZMEmoticonGridView::create({from, to}, m_emoticonRowCount, m_emoticonColumnCount);
        grid->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        grid->setDelegate(self);
        m_emoticonScrollView->addSubview(grid);
        m_emoticonGridViews.push_back(std::move(grid));
    }
}

void ZMEmoticonSelectionViewController::viewWillAppear(bool) { layoutEmotionGridViews(); }

void ZMEmoticonSelectionViewController::layoutEmotionGridViews() {
    const gfx::Rect bounds = view()->bounds();
    m_emoticonScrollView->setContentSize(
        {bounds.width() * static_cast<double>(m_emoticonGridViews.size()), bounds.height()});
    for (std::size_t i = 0; i < m_emoticonGridViews.size(); ++i)
        m_emoticonGridViews[i]->setFrame(bounds.offset(static_cast<double>(i) * bounds.width(), 0));
    // Returns to the page the dots show, after the content size and frames have been set for the
    // current width.
    m_emoticonScrollView->setContentOffset({m_pageControl->currentPage() * bounds.width(), 0});
}

void ZMEmoticonSelectionViewController::viewDidUnload() {
    // Detaches each grid first, so one that is still held elsewhere no longer reports to this
    // controller. Clearing the list also keeps a second viewDidLoad from appending to old pages.
    for (const auto& grid : m_emoticonGridViews)
        grid->setDelegate({});
    m_emoticonGridViews.clear();
    m_emoticonScrollView = nullptr;
    m_pageControl = nullptr;
}

bool ZMEmoticonSelectionViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

void ZMEmoticonSelectionViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().width();
    // The scroll view gets its delegate before the page control is created, and viewDidUnload
    // clears the control, so a callback may find none. A zero width would break the division
    // below.
    if (width <= 0 || !m_pageControl)
        return;
    // Picks the page that covers the middle of the view, switching at the halfway point. At width
    // 320, offset 100 gives floor(-0.19) + 1 = 0, and offset 200 gives floor(0.125) + 1 = 1.
    m_pageControl->setCurrentPage(static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1);
}

void ZMEmoticonSelectionViewController::emoticonGridViewDidSelectEmoticon(ZMEmoticonGridView&,
                                                                          const ZMEmoticonRef& emoticon) {
    // Holds a reference for the length of the call, since the delegate may release the panel while
    // handling the choice.
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->emoticonSelectionViewControllerDidSelectEmoticon(*this, emoticon);
}

}  // namespace zm::msg
