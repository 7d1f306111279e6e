/*
 * Checks that the paging scroll view keeps only the current page and its direct neighbours as
 * subviews, recycles the others and reports moves. Pages acts as both data source and delegate: it
 * tries to dequeue a page of the class an index needs, makes one if there is none, and logs the
 * requests and moves that the tests compare.
 */
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

class Plain : public ui::View {
public:
    explicit Plain(gfx::Rect frame) : ui::View(frame) {}
};
// Derives from Plain so that a reuse queue matching by base class would hand a Special to a
// request for Plain.
class Special : public Plain {
public:
    using Plain::Plain;
};

// Pages of two kinds: every third page is Special. Remembers what it was asked and what it reused.
struct Pages : ui::PagingScrollViewDataSource, ui::PagingScrollViewDelegate {
    std::size_t count = 0;
    std::vector<std::size_t> asked;
    std::vector<std::size_t> moves;
    std::size_t reused = 0;
    std::size_t numberOfPagesInScrollView(ui::PagingScrollView&) override { return count; }
    ui::Ref<ui::View> scrollViewPageAtIndex(ui::PagingScrollView& view, std::size_t index) override {
        asked.push_back(index);
        ui::Ref<ui::View> page;
        if (index % 3 == 2) {
            page = view.dequeueReusablePage<Special>();
            if (!page)
                page = std::make_shared<Special>(gfx::Rect{});
        } else {
            page = view.dequeueReusablePage<Plain>();
            if (!page)
                page = std::make_shared<Plain>(gfx::Rect{});
        }
        // A new page has tag 0, and the tag set below is index + 1, so even page 0 is marked as
        // used. The tag must be read before it is overwritten.
        reused += page->tag() != 0;
        page->setTag(static_cast<int>(index) + 1);
        return page;
    }
    void scrollViewDidMoveToPageAtIndex(ui::PagingScrollView&, std::size_t index) override { moves.push_back(index); }
};

using PagingScrollViewTest = ui::testing::UiTest;

TEST_F(PagingScrollViewTest, ShowsTheCurrentPageAndItsNeighboursAndReusesPagesByExactClass) {
    auto pages = std::make_shared<Pages>();
    pages->count = 6;
    auto view = ui::PagingScrollView::create({0, 0, 100, 50});
    view->setDataSource(pages);
    view->setPagingDelegate(pages);
    view->reloadData();
    EXPECT_EQ(view->contentSize(), (gfx::Size{600, 50}));
    EXPECT_EQ(pages->asked, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(view->subviews().size(), 2u);
    // Pages are made with an empty rectangle, so this frame comes from the view: index 1 times the
    // width of 100.
    EXPECT_EQ(view->pageAtIndex(1)->frame(), (gfx::Rect{100, 0, 100, 50}));

    // Pages 0 and 1 fall out of range and become reusable. The single entry in moves also shows
    // that the first reloadData reported no move.
    view->moveToPageAtIndex(3, false);
    EXPECT_EQ(pages->moves, std::vector<std::size_t>{3});
    EXPECT_EQ(view->currentPageIndex(), 3u);
    EXPECT_EQ(view->subviews().size(), 3u) << "pages 2 to 4";
    EXPECT_FALSE(view->pageAtIndex(0));
    EXPECT_EQ(pages->reused, 2u) << "pages 3 and 4 reuse the plain pages 0 and 1; page 2 is of another class";
    EXPECT_TRUE(dynamic_cast<Special*>(view->pageAtIndex(2).get()));

    view->moveToPageAtIndex(99, false);
    EXPECT_EQ(view->currentPageIndex(), 5u) << "clamped to the last page";

    // Shrinking the count leaves the current index 5 out of range. The reload pulls it back to 1
    // and moves the offset along to 1 * 100.
    pages->count = 2;
    view->reloadData();
    EXPECT_EQ(view->currentPageIndex(), 1u) << "the last page that remains";
    EXPECT_EQ(view->contentOffset().x, 100);
    EXPECT_EQ(view->subviews().size(), 2u);
}

TEST_F(PagingScrollViewTest, ASwipeSettlesOnTheNextPageAndTellsTheDelegate) {
    auto pages = std::make_shared<Pages>();
    pages->count = 3;
    auto window = makeWindow();
    auto view = ui::PagingScrollView::create({0, 0, 320, 200});
    window->addSubview(view);
    view->setDataSource(pages);
    view->setPagingDelegate(pages);
    view->reloadData();
    // The finger moves left by 200 of the 320 points of a page, and advancing the clock lets the
    // scrolling come to rest before the index is read.
    ui::testing::swipe(*view, {-200, 0});
    advance(1);
    EXPECT_EQ(view->currentPageIndex(), 1u);
    EXPECT_EQ(pages->moves.back(), 1u);
}

}  // namespace
