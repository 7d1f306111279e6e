/*
 * Lays out the load-failure block, widens a scroll view's touch area, pages through a list of
 * items with a few item views, and draws page dots that answer touches. In the carousel,
 * setCurrentItemNo hands items to the views and sets the offset; when a swipe comes to rest,
 * scrollViewDidEndDecelerating compares that offset with m_currentItemNo, moves to the neighbour
 * through setCurrentItemNo and asks the data delegate for more items. Both read the list afresh,
 * so it may grow between swipes. Drawing and touch both place the dots by firstDotX.
 */
#include "shell/common/ErrorAndScrollViews.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/URLCache.h"

#include <cmath>

namespace zm {

// --- ZMErrorView ---

namespace {
ui::Ref<ui::Label> errorViewLabel(const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setFont(font);
    label->setTextColor(gfx::Color::white(178 / 255.0));
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({1, 1});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(1);
    // The block lies over whatever its screen shows there (white or a light grey): a label's own white
    // would stand out as a box around its line.
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}
}  // namespace

ui::Ref<ZMErrorView> ZMErrorView::create(gfx::ImageRef image, const std::string& title, const std::string& subtitle,
                                         Action action) {
    auto cache = ui::URLCache::shared();
    // The action is moved away in this call, so the check below asks the view whether it has a
    // button.
    auto view = create(std::move(image), title, subtitle, cache->imageForURL("bundle://reload_button.png"),
                       cache->imageForURL("bundle://reload_button_highlighted.png"), std::move(action));
    // The picture's words, for whoever cannot see it.
    if (view->actionButton())
        view->actionButton()->setAccessibilityLabel("重新加载");
    return view;
}

ui::Ref<ZMErrorView> ZMErrorView::create(gfx::ImageRef image, const std::string& title, const std::string& subtitle,
                                         gfx::ImageRef buttonImage, gfx::ImageRef buttonHighlightedImage,
                                         Action action) {
    auto view = ui::makeRef<ZMErrorView>();
    view->setBackgroundColor(gfx::Color::clear());
    // The picture and both labels are made even for empty texts, as layoutSubviews and the setters
    // use them without a null check; only the button may be missing.
    view->m_imageView = ui::ImageView::createWithImage(std::move(image));
    view->m_imageView->setBackgroundColor(view->backgroundColor());
    view->addSubview(view->m_imageView);
    view->m_titleLabel = errorViewLabel(gfx::Font::boldSystemFont(15));
    view->m_titleLabel->setText(title);
    view->addSubview(view->m_titleLabel);
    view->m_subtitleLabel = errorViewLabel(gfx::Font::systemFont(14));
    view->m_subtitleLabel->setText(subtitle);
    view->addSubview(view->m_subtitleLabel);
    if (action) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setImage(std::move(buttonImage), ui::ControlStateNormal);
        button->setImage(std::move(buttonHighlightedImage), ui::ControlStateHighlighted);
        button->setBackgroundColor(view->backgroundColor());
        button->addAction(std::move(action), ui::ControlEventTouchUpInside);
        view->setActionButton(button);
    }
    return view;
}

// The label's size is taken in layoutSubviews, so without a new layout the new text would keep the
// old text's frame.
void ZMErrorView::setTitle(const std::string& title) {
    m_titleLabel->setText(title);
    setNeedsLayout();
}

void ZMErrorView::setSubTitle(const std::string& subtitle) {
    m_subtitleLabel->setText(subtitle);
    setNeedsLayout();
}

// The old button leaves before the new one is added, so two never overlap; null leaves the block
// without one.
void ZMErrorView::setActionButton(ui::Ref<ui::Button> button) {
    if (m_actionButton)
        m_actionButton->removeFromSuperview();
    m_actionButton = std::move(button);
    if (m_actionButton)
        addSubview(m_actionButton);
    setNeedsLayout();
}

void ZMErrorView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    m_imageView->sizeToFit();
    m_titleLabel->sizeToFit();
    m_subtitleLabel->sizeToFit();
    if (m_actionButton)
        m_actionButton->sizeToFit();
    const double buttonHeight = m_actionButton ? m_actionButton->frame().height() : 0;
    // The sum also counts space under the last part, 8 without a button and 10 with one, so the
    // block sits slightly above the middle. Heights of 100, 18 and 17 without a button give 161;
    // in a view 480 high the picture starts at floor(240 - 80.5) = 159.
    const double total = m_imageView->frame().height() + 10 + m_titleLabel->frame().height() + 8 +
                         m_subtitleLabel->frame().height() + 8 + buttonHeight + (m_actionButton ? 10 : 0);
    // Each part after the picture hangs on the frame just set above it, so the calls below must
    // keep their order.
    auto place = [&](ui::View& v, double y) {
        const gfx::Size s = v.frame().size;
        v.setFrame({std::floor(w / 2 - s.width / 2), y, s.width, s.height});
    };
    place(*m_imageView, std::floor(h / 2 - total / 2));
    place(*m_titleLabel, m_imageView->frame().maxY() + 10);
    place(*m_subtitleLabel, m_titleLabel->frame().maxY() + 8);
    if (m_actionButton)
        place(*m_actionButton, m_subtitleLabel->frame().maxY() + 8);
}

// --- ZMScrollView ---

bool ZMScrollView::inMargin(gfx::Point point) const {
    // Taking off the offset gives the place in the visible frame; adding m counts it from the
    // screen's left edge, provided the view is centred across the screen. A width of 280 gives m =
    // 20 and margins of 0 to 20 and 300 to 320; x = -5 at offset 0 becomes 15, in the left one.
    const double w = bounds().width(), h = bounds().height();
    const double m = std::trunc((kScreenWidth - w) * 0.5);
    if (m <= 0)
        return false;
    const gfx::Point p{point.x - contentOffset().x + m, point.y - contentOffset().y};
    return gfx::Rect{0, 0, m, h}.contains(p) || gfx::Rect{m + w, 0, m, h}.contains(p);
}

ui::Ref<ui::View> ZMScrollView::hitTest(gfx::Point point, const ui::Event* event) {
    // In a margin the scroll view itself takes the touch, even where an item view reaches out of
    // the bounds.
    if (acceptsTouches() && inMargin(point))
        return shared_from_this();
    return ui::ScrollView::hitTest(point, event);
}

bool ZMScrollView::pointInside(gfx::Point point, const ui::Event* event) const {
    return inMargin(point) || ui::ScrollView::pointInside(point, event);
}

// --- ZMHorizontalScrollView ---

ui::Ref<ZMHorizontalScrollView> ZMHorizontalScrollView::create(gfx::Rect frame,
                                                               std::vector<ui::Ref<ui::View>> itemViews) {
    auto view = ui::makeRef<ZMHorizontalScrollView>(frame);
    view->m_itemViews = std::move(itemViews);
    // The view is its own scroll delegate; with another one set, scrollViewDidEndDecelerating
    // would no longer move the items on.
    view->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(view));
    view->setPagingEnabled(true);
    view->setClipsToBounds(false);
    view->setShowsHorizontalScrollIndicator(false);
    for (const auto& item : view->m_itemViews)
        view->addSubview(item);
    return view;
}

// An index outside the list clears the view, so callers may count past either end. A slot beyond
// the array, or a view that is no ZMCarouselItemView, is skipped.
void ZMHorizontalScrollView::fill(std::size_t slot, const std::vector<std::shared_ptr<rt::Object>>& items,
                                  long index) {
    if (slot >= m_itemViews.size())
        return;
    auto* itemView = dynamic_cast<ZMCarouselItemView*>(m_itemViews[slot].get());
    if (!itemView)
        return;
    const bool inside = index >= 0 && index < static_cast<long>(items.size());
    itemView->setItem(inside ? items[static_cast<std::size_t>(index)] : nullptr);
}

// With view i at page i - 1, slots 1 to 3 are the pages that can be reached, and 0 and 4 lie just
// outside. The current item normally takes slot 2, which leaves a page on each side to swipe to.
void ZMHorizontalScrollView::setCurrentItemNo(int n) {
    m_currentItemNo = n;
    auto data = m_dataDelegate.lock();
    if (!data)
        return;
    const auto items = data->currentDatas();
    const long k = static_cast<long>(items.size());
    if (k == 0) {
        // Nothing to show: no view keeps an item of an earlier list.
        for (std::size_t slot = 0; slot < m_itemViews.size(); ++slot)
            fill(slot, items, -1);
        return;
    }
    const double page = bounds().width();
    const bool finished = data->isDataLoadFinished();
    // A finished list of one or two items gets no empty page; an unfinished one keeps three, as a
    // swipe onto an empty page asks for more.
    setContentSize({(finished && k <= 2 ? k : 3) * page, contentSize().height});
    double offset = page;
    long slot = 2;
    if (n == 0) {
        offset = 0;
        slot = 1;
    } else if (n == k - 1 && finished) {
        // The last item of a finished list takes the last page: slot 3 for n = 4 of 5, slot 2 for
        // n = 1 of 2. In an unfinished list it stays in the middle.
        offset = k < 3 ? n * page : 2 * page;
        slot = k < 3 ? n + 1 : 3;
    }
    setContentOffset({offset, contentOffset().y});
    // Walks left from the current slot: with n = 4 in slot 2, slots 1 and 0 get items 3 and 2.
    for (long i = 0; i < slot; ++i)
        fill(static_cast<std::size_t>(slot - 1 - i), items, n - 1 - i);
    fill(static_cast<std::size_t>(slot), items, n);
    if (n >= 0 && n < k)
        data->refreshDisplayWithItem(items[static_cast<std::size_t>(n)]);
    for (long i = 1; slot + i < static_cast<long>(kItemViewCount); ++i)
        fill(static_cast<std::size_t>(slot + i), items, n + i < k ? n + i : -1);
    m_scrollViewPreOffset = contentOffset();
}

// The current item can rest on any of the three pages, so the offset alone does not tell the
// direction; the item's place in the list decides with it.
void ZMHorizontalScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    auto data = m_dataDelegate.lock();
    m_isScrollToEnd = false;
    if (!data)
        return;
    const double x = contentOffset().x, page = bounds().width();
    const int k = static_cast<int>(data->currentDatas().size());
    const bool finished = data->isDataLoadFinished();
    if (x < page) {
        if (m_currentItemNo > 0)
            setCurrentItemNo(m_currentItemNo - 1);
    } else if (x > 1.5 * page) {
        if (m_currentItemNo < k - 1) {
            setCurrentItemNo(m_currentItemNo + 1);
            // With 10 items, the move from 7 to 8 asks for more while one item is still ahead.
            if (k >= 2 && m_currentItemNo == k - 2 && !finished && !data->isDataLoading())
                data->loadMoreData();
        } else {
            m_isScrollToEnd = true;
            if (!finished) {
                // The delegate hears of the wait first; a load starts only if none is running.
                data->dataLoading();
                if (!data->isDataLoading())
                    data->loadMoreData();
            }
        }
    } else if (x != m_scrollViewPreOffset.x) {
        // The middle page was reached from an end: forward from the first item, back from the
        // last. An item that already rested here has an unchanged offset and does not get this
        // far.
        if (k >= 2) {
            if (m_currentItemNo == 0)
                setCurrentItemNo(1);
            else if (m_currentItemNo == k - 1)
                setCurrentItemNo(k - 2);
        } else if (!finished) {
            data->loadMoreData();
            data->dataLoading();
        }
    }
    m_scrollViewPreOffset = contentOffset();
}

// --- ZMColorPageControl ---

ZMColorPageControl::ZMColorPageControl(gfx::Rect frame) : ui::Control(frame) {
    setBackgroundColor(gfx::Color::clear());
}

// The page is not checked against the count, and no event is sent; a page out of range leaves
// every dot in the normal colour.
void ZMColorPageControl::setCurrentPage(int page) {
    m_currentPage = page;
    setNeedsDisplay();
}

void ZMColorPageControl::setNumberOfPages(int pages) {
    m_numberOfPages = pages;
    setNeedsDisplay();
}

void ZMColorPageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

// Three dots of 8 with gaps of 6 in a width of 100 leave 64, so the first starts at 32 and the
// others at 46 and 60.
double ZMColorPageControl::firstDotX(double total) const {
    const int n = m_numberOfPages;
    return std::ceil((total - n * width - (n - 1) * gap) / 2);
}

void ZMColorPageControl::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const int n = m_numberOfPages;
    if ((m_hidesForSinglePage && n < 2) || n < 1)
        return;
    const double y = std::ceil((rect.height() - height) / 2);
    const double x0 = firstDotX(rect.width());
    for (int i = 0; i < n; ++i) {
        ctx.saveGState();
        ctx.setFillColor(i == m_currentPage ? currentPageColor : normalPageColor);
        const gfx::Rect dot{x0 + i * (width + gap), y, static_cast<double>(width), static_cast<double>(height)};
        if (type == 0)
            ctx.fillEllipse(dot);
        else
            ctx.fillRect(dot);
        ctx.restoreGState();
    }
}

void ZMColorPageControl::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    if (touches.empty())
        return;
    const double x = touches.front().locationInView(this).x;
    // The touch is compared with the current dot only: a touch on it does nothing, and one beside
    // it moves a single page, however far away. A step past either end is dropped without an
    // event.
    const double left = firstDotX(bounds().width()) + (width + gap) * m_currentPage;
    int page = m_currentPage;
    if (x > left + width)
        ++page;
    else if (x < left)
        --page;
    if (page == m_currentPage || page < 0 || page >= m_numberOfPages)
        return;
    m_currentPage = page;
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

}  // namespace zm
