// Category rows and tiles: row heights, where the picture and texts go, the sub-tile arrangements, the paged
// strip with its dots, band, page title and automatic turning, taps on sub-tiles, and pictures read back from
// the on-disk memory cache after a restart without a download.

#include "shopping/search/category/tests/CategoryTestSupport.h"

#include "shopping/search/category/ZMCategoryItemView.h"
#include "shopping/search/category/ZMCategoryTableViewCell.h"

#include "core/ZMMemoryCache.h"
#include "shell/common/PictureViews.h"

#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"

namespace {

using zm::ZMCategoryItemView;

// Keeps the titles in the order the taps were reported, so a test can check both which item was
// tapped and that no extra report came.
struct RecordingDelegate : zm::ZMCategoryItemViewDelegate {
    std::vector<std::string> tapped;
    void zmCategoryItemClicked(const rt::Ref<zm::ZMCategoryItem>& item) override { tapped.push_back(item->title()); }
};

// The fixture's window is shared by every tile a test makes, and tiles are not taken out between
// steps. A later tile therefore lies over an earlier one at the same origin and is the one that a
// tap on the window reaches.
class CategoryTilesTest : public categorytest::CategoryScreenTest {
protected:
    // A tile of the item, laid out in a window at that frame.
    ui::Ref<ZMCategoryItemView> tile(const std::string& json, gfx::Rect frame = {0, 0, 320, 100}) {
        // The frame is set before the view joins the window, and layout is forced at once, so
        // sub-tile frames and label positions can be read as soon as this returns.
        auto view = ZMCategoryItemView::initWithItem(item(json));
        view->setFrame(frame);
        window->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    // Builds the JSON of a three-page strip with a page title; params is the raw JSON object put
    // in as data_params.
    static const char* scrollTile(const char* params) {
        static std::string text;
        // The pointer returned refers to this one static string, which the next call overwrites.
        // Callers pass it straight to tile(), whose std::string parameter copies it before
        // anything else runs.
        text = std::string(R"({"type": "sublayout-scroll", "title": "strip", "shows_page_title": true, "data_params": )") +
               params +
               R"(, "children": [{"title": "one", "full_image": true}, {"title": "two"}, {"title": "three"}]})";
        return text.c_str();
    }
};

// Covers the order in which a height is chosen: the item's own height, then the picture, then the
// texts, with 44 as the least.
TEST_F(CategoryTilesTest, RowHeightsFollowTheItemsOwnHeightItsPictureAndItsTexts) {
    const gfx::Rect frame{0, 0, 320, 400};
    struct Case {
        const char* json;
        double height;
    };
    // An item with neither picture nor long text gets 44. A height of 130 wins although there is a
    // picture too, and a picture without a height gives 80.
    for (const Case& c : {Case{R"({})", 44}, Case{R"({"title": "短"})", 44}, Case{R"({"height": 130, "pic_url": "x"})", 130},
                          Case{R"({"pic_url": "http://p/x.png", "title": "有图"})", 80}})
        EXPECT_EQ(ZMCategoryItemView::heightForItem(*item(c.json), frame), c.height) << c.json;
    // A long title wraps within the width less 16 and the subtitle adds its own lines.
    const std::string longTitle(120, 'w');
    // Only the order is checked, 44 < title alone < title with subtitle, because the exact heights
    // depend on how the font measures 120 letters.
    const double titleOnly = ZMCategoryItemView::heightForItem(*item(R"({"title": ")" + longTitle + R"("})"), frame);
    const double withSubtitle =
        ZMCategoryItemView::heightForItem(*item(R"({"title": ")" + longTitle + R"(", "subtitle": "second line"})"), frame);
    EXPECT_GT(titleOnly, 44);
    EXPECT_GT(withSubtitle, titleOnly);
}

TEST_F(CategoryTilesTest, ThePictureTakesItsWidthAndTheTextsTheRest) {
    auto full = tile(R"({"title": "满图", "pic_url": "http://127.0.0.1:1/a.png", "full_image": true, "image_width": 50})");
    EXPECT_EQ(full->iconView()->frame(), (gfx::Rect{0, 0, 320, 100})) << "a full picture covers the tile whatever its width";
    EXPECT_TRUE(full->titleLabel()->isHidden());

    auto wide = tile(R"({"title": "宽图", "subtitle": "副标题", "pic_url": "http://127.0.0.1:1/a.png", "image_width": 400})");
    // The picture keeps its 400 points although the tile is only 320 wide. The texts begin 8
    // points after it, at 408, and the width left would be 320 - 400 - 16 = -96, so it is held at
    // 1 rather than going negative.
    EXPECT_EQ(wide->iconView()->frame().size.width, 400);
    EXPECT_EQ(wide->titleLabel()->frame().origin.x, 408);
    EXPECT_EQ(wide->titleLabel()->frame().size.width, 1) << "no room left: the texts are one point wide";

    auto square = tile(R"({"title": "方图", "pic_url": "http://127.0.0.1:1/a.png", "imageWidth": 0})", {0, 0, 320, 80});
    // Here the picture is a square with the side of the tile's height, 80. The title starts at 80
    // + 8 = 88 and gets 320 - 80 - 16 = 224 points, which leaves 8 free at the right edge.
    EXPECT_EQ(square->iconView()->frame(), (gfx::Rect{0, 0, 80, 80}));
    EXPECT_EQ(square->titleLabel()->frame().origin.x, 88);
    EXPECT_EQ(square->titleLabel()->frame().size.width, 320 - 80 - 16);

    // Without a picture the texts have the whole tile less 8 points on each side: 320 - 16 = 304.
    // The middle of a 44-point tile is 22, with one point allowed for rounding.
    auto plain = tile(R"({"title": "无图"})", {0, 0, 320, 44});
    EXPECT_TRUE(plain->iconView()->isHidden());
    EXPECT_EQ(plain->titleLabel()->frame().origin.x, 8);
    EXPECT_EQ(plain->titleLabel()->frame().size.width, 304);
    EXPECT_NEAR(plain->titleLabel()->frame().center().y, 22, 1) << "the text block is centred";
}

TEST_F(CategoryTilesTest, SubTilesShareTheTileOrTakeTheirOwnFrames) {
    // Four children share 320 points, 80 each, so the third starts at 2 * 80 = 160 and has the
    // full height of 100.
    auto horizontal = tile(R"({"type": "sublayout-horizontal", "children": [{"title": "a"}, {"title": "b"}, {"title": "c"}, {"title": "d"}]})");
    ASSERT_EQ(horizontal->childrenViews().size(), 4u);
    EXPECT_EQ(horizontal->childrenViews()[2]->frame(), (gfx::Rect{160, 0, 80, 100}));
    EXPECT_TRUE(horizontal->titleLabel()->isHidden()) << "a tile of sub-tiles shows no texts of its own";

    // Stacked children split the height instead: 100 / 2 = 50 each, at the full width.
    auto vertical = tile(R"({"type": "sublayout-vertical", "children": [{"title": "a"}, {"title": "b"}]})");
    EXPECT_EQ(vertical->childrenViews()[1]->frame(), (gfx::Rect{0, 50, 320, 50}));

    // A custom child gives its place as a "{{x, y}, {width, height}}" string in the tile's
    // coordinates. A child without one still gets a view, so the views keep the same indexes as
    // the children.
    auto custom = tile(R"({"type": "sublayout-custom", "children": [{"title": "a", "frame": "{{10, 5}, {100, 40}}"},
                                                                     {"title": "b"}]})");
    EXPECT_EQ(custom->childrenViews()[0]->frame(), (gfx::Rect{10, 5, 100, 40}));
    EXPECT_FALSE(custom->childrenViews()[0]->isHidden());
    EXPECT_TRUE(custom->childrenViews()[1]->isHidden()) << "a child without frame is hidden";

    // The type alone does not make a strip; there must be children as well. The scroll view may be
    // missing or merely detached, and the last check accepts both.
    auto notSub = tile(R"({"type": "sublayout-scroll", "title": "空"})");
    EXPECT_TRUE(notSub->childrenViews().empty());
    EXPECT_FALSE(notSub->titleLabel()->isHidden()) << "without children it is a plain entry";
    EXPECT_FALSE(notSub->scrollView() && notSub->scrollView()->superview());
}

TEST_F(CategoryTilesTest, APagedStripTurnsByItselfFromTheLastPageToTheFirstAndFollowsTheUser) {
    auto strip = tile(scrollTile(R"({"display_interval": 3})"), {0, 0, 300, 120});
    ASSERT_TRUE(strip->scrollView());
    EXPECT_EQ(strip->pageControl()->numberOfPages(), 3);
    // Three pages of 300 points side by side make 900. The band is 38 high and sits on the tile's
    // lower edge: 120 - 38 = 82.
    EXPECT_EQ(strip->scrollView()->contentSize(), (gfx::Size{900, 120}));
    EXPECT_EQ(strip->scrollViewBottomBg()->frame(), (gfx::Rect{0, 82, 300, 38})) << "the band under a page title";
    EXPECT_EQ(strip->childTitleLabel()->text(), "one");
    EXPECT_TRUE(strip->hasPendingPageTurn());

    // Each step waits exactly one interval. The third goes from page 2 back to 0, and the dots
    // must agree with the page every time.
    for (int expected : {1, 2, 0}) {
        ui::testing::advance(3);
        EXPECT_EQ(strip->currentPage(), expected);
        EXPECT_EQ(strip->pageControl()->currentPage(), expected);
    }
    EXPECT_EQ(strip->childTitleLabel()->text(), "one") << "after the last page comes the first";

    // A drag of 200 points to the left on a 300-point page is enough to settle on the next page.
    ui::testing::swipe(*strip->scrollView(), {-200, 0});
    EXPECT_EQ(strip->currentPage(), 1);
    EXPECT_EQ(strip->childTitleLabel()->text(), "two");
    // 2.9 s after the swipe the page still stands. Another 0.2 s makes 3.1 and passes the interval
    // of 3, so the wait is counted from the swipe and not from the last automatic turn.
    ui::testing::advance(2.9);
    EXPECT_EQ(strip->currentPage(), 1) << "a swipe starts the wait again";
    ui::testing::advance(0.2);
    EXPECT_EQ(strip->currentPage(), 2);
}

TEST_F(CategoryTilesTest, AStripOfOnePageOrWithIntervalZeroNeverTurnsAndTheBandFollowsThePageTitle) {
    // An interval of 0 switches turning off but leaves swiping alone. The swipe matters here
    // because it is also the moment at which a turning strip sets up its next wait.
    auto still = tile(scrollTile(R"({"display_interval": 0})"), {0, 0, 300, 120});
    EXPECT_FALSE(still->hasPendingPageTurn());
    ui::testing::swipe(*still->scrollView(), {-200, 0});
    EXPECT_EQ(still->currentPage(), 1);
    EXPECT_FALSE(still->hasPendingPageTurn()) << "not after a swipe either";
    ui::testing::advance(20);
    EXPECT_EQ(still->currentPage(), 1);

    // The inset string is read as top, left, bottom, right. It leaves a strip 300 - 20 - 20 = 260
    // wide and 120 - 10 = 110 high at (20, 10), and the band ends with it at 100 + 20 = 120.
    auto single = tile(R"({"type": "sublayout-scroll", "title": "s", "content_inset": "{10, 20, 0, 20}",
                           "children": [{"title": "only"}]})",
                       {0, 0, 300, 120});
    EXPECT_EQ(single->pageControl()->numberOfPages(), 1);
    EXPECT_FALSE(single->hasPendingPageTurn());
    EXPECT_TRUE(single->childTitleLabel()->isHidden());
    EXPECT_EQ(single->scrollView()->frame(), (gfx::Rect{20, 10, 260, 110}));
    EXPECT_EQ(single->scrollViewBottomBg()->frame(), (gfx::Rect{20, 100, 260, 20})) << "20 points without a page title";

    auto bare = tile(R"({"type": "sublayout-scroll", "title": "b", "hides_pagecontrol_background": true,
                         "children": [{"title": "1"}, {"title": "2"}]})");
    EXPECT_TRUE(bare->scrollViewBottomBg()->isHidden());
    EXPECT_TRUE(bare->hasPendingPageTurn()) << "8 s when no interval is given";
    // The default wait is bracketed: nothing at 7.9 s, a turn by 8.1 s. Two children are needed,
    // as one page has nothing to turn to.
    ui::testing::advance(7.9);
    EXPECT_EQ(bare->currentPage(), 0);
    ui::testing::advance(0.2);
    EXPECT_EQ(bare->currentPage(), 1);
}

TEST_F(CategoryTilesTest, ASingleTapReportsTheSubTilesItemAndASecondTapNothing) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto row = tile(R"({"type": "sublayout-horizontal", "title": "parent", "children": [{"title": "left"}, {"title": "right"}]})");
    row->setDelegate(delegate);
    // The row is 320 wide with two halves of 160, so x = 240 hits "right" and x = 80 below hits
    // "left".
    ui::testing::tapAtPoint(*window, {240, 50});
    EXPECT_EQ(delegate->tapped, (std::vector<std::string>{"right"}));
    // The last argument makes this the second tap of a double tap. The list must stay at one entry
    // although another sub-tile was hit.
    ui::testing::tapAtPoint(*window, {80, 50}, 2);
    EXPECT_EQ(delegate->tapped.size(), 1u) << "the second tap of a double tap reports nothing";
    EXPECT_FALSE(row->childrenViews()[0]->hoverView() && row->childrenViews()[0]->hoverView()->superview())
        << "the shade goes when the finger lifts";

    // In a paged strip the sub-tiles carry the tile's delegate.
    auto strip = tile(scrollTile(R"({"display_interval": 0})"), {0, 0, 300, 120});
    strip->setDelegate(delegate);
    // tile() laid the strip out before it had a delegate. Giving it the same item again lets the
    // sub-tiles be set up with the delegate now in place.
    strip->setItem(strip->item());
    // The point lies on the first page and above the band, which starts at 82. The strip was added
    // after the row and covers it, so the row does not get this tap.
    ui::testing::tapAtPoint(*window, {150, 40});
    EXPECT_EQ(delegate->tapped.back(), "one");
}

TEST_F(CategoryTilesTest, ACellShowsItsItemAndLeavesTapsOnItsTileToTheTable) {
    // One cell shows three items in turn, as a reused cell would, so the arrow must be taken away
    // again and not only added.
    auto cell = zm::ZMCategoryTableViewCell::initWithReuseIdentifier("Cell");
    cell->setItem(item(R"({"title": "行"})"));
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setItem(item(R"({"title": "满图", "full_image": true})"));
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
    cell->setItem(item(R"({"title": "其他", "type": "banner"})"));
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
    // As a cell's direct content the tile makes no shade of its own, even when asked for one.
    EXPECT_TRUE(cell->itemView()->isDirectContentOfTableViewCell());
    cell->itemView()->showHoverShadow();
    EXPECT_FALSE(cell->itemView()->hoverView()) << "the cell's own highlight serves";
}

TEST_F(CategoryTilesTest, PicturesComeBackFromTheCachesDiskCopyAfterARestartWithoutADownload) {
    const std::string picture = servePicture("/tiles/tea.png", 30, 30);
    {
        // Both the tile and the cache are locals of this block, so their last references held here
        // go at its end.
        auto first = tile(R"({"title": "茶", "pic_url": ")" + picture + R"("})");
        auto cache = zm::ZMMemoryCache::cacheWithName(ZMCategoryItemView::kImageCacheName);
        // The picture has to be in the cache before the tile goes; otherwise there would be
        // nothing to write out and the second tile would have to download it.
        ASSERT_TRUE(runUntil([&] { return !cache->objectForKey(picture).isNull(); }));
        // The window also holds the tile, so leaving the block would not be enough to let go of
        // it.
        first->removeFromSuperview();
    }
    // The program ends: the cache nobody holds is written out when another one is made, and read back after.
    runUntilIdle();
    (void)zm::ZMMemoryCache::cacheWithName("category-tiles-restart");
    // The same address is used again, since the address is the key the picture is cached under.
    auto again = tile(R"({"title": "茶", "pic_url": ")" + picture + R"("})");
    runUntilIdle();
    ASSERT_TRUE(again->iconView()->image());
    EXPECT_EQ(again->iconView()->image()->size(), (gfx::Size{30, 30}));
    EXPECT_EQ(server().requestCount("/tiles/tea.png"), 1u) << "no second download";
}

}  // namespace
