// The item page's views on their own: the buy button's rules, the choice row, the name/value list, the
// picture strip and its dots, and the summary's text flow and facts.

#include "shopping/item/screens/FlatPhotoBrowseView.h"
#include "shopping/item/screens/ItemDetailViewController.h"
#include "shopping/item/screens/ItemScreensClasses.h"
#include "shopping/item/screens/ZMKgwItemServiceIconView.h"
#include "shopping/item/screens/ZMKgwItemSummaryCell.h"
#include "shopping/item/screens/ZMNameValuePairView.h"

#include "models/KGWItemDetailRequest.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMItemImg.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/testing/UiDriver.h"
#include "shell/common/SkuPropSelectControl.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include <gtest/gtest.h>

namespace {

using zm::ItemDetailViewController;
using zm::ZMKgwItemDetailModel_v3;

// Checks the item page's views and pure helpers without a server: a test builds a view or a model
// in code, drives it by direct calls, simulated taps or scroll callbacks, and compares frames,
// texts and indices. Model-based tests pass JSON text through loaded(), then hand the model to the
// code under test. Expected positions are worked out from view sizes and gaps, or measured with
// the same font functions, so a change to a margin, gap or font in a view has to be matched here.
// Tests share no state except through the base fixture and the registered classes.
class ItemPageViewsTest : public ui::testing::ScreenTest {
protected:
    // gtest makes a new fixture object and calls this before every test, so when several tests run
    // in one process registerClasses() is called repeatedly and has to tolerate that.
    void SetUp() override {
        ScreenTest::SetUp();
        zm::itemscreens::registerClasses();
    }
    // A model that has read this load answer ("data").
    static rt::Ref<ZMKgwItemDetailModel_v3> loaded(std::string_view data) {
        // No request is sent: the parsed JSON is put into a request object and the model's success
        // callback is called directly, so the model is filled when this returns. The id "1" only
        // satisfies the initialiser; the item's facts come from the JSON.
        auto model = ZMKgwItemDetailModel_v3::initWithItemId("1");
        auto request = zm::KGWItemDetailRequest::create();
        request->setResponseJSON(fnd::Json::read(data));
        model->itemDetailRequestDidSucceed(request);
        return model;
    }
    static std::vector<std::string> labelTexts(ui::View& root) {
        std::vector<std::string> texts;
        for (const auto& view : ui::testing::findViewsOfClass(root, "Label"))
            texts.push_back(view->displayedText());
        return texts;
    }
};

// Runs a table of load answers through the static buyButtonState, which needs only a model and no
// controller. The table also fixes precedence: a group buy that is waiting or over disables the
// button although the trade part says buying is supported, and an item off the shelf gets its own
// title even when the cart would take it.
TEST_F(ItemPageViewsTest, BuyButtonTitleAndStateFollowTheItem) {
    struct Case {
        const char* name;
        std::string data;
        const char* title;
        bool enabled;
        bool joined = false;
    };
    // The two start times lie far in the past and far in the future, so the cases need no control
    // over the clock. This fragment is a member of the "item" object, while the trade and
    // group-buy fragments stand beside "item" at the top level; the cases below close the braces
    // accordingly.
    const std::string started = R"("tag": {"value": "64", "params": {"seckillstart": "2001-01-01 00:00:00"}})";
    const std::string waiting = R"("tag": {"value": "64", "params": {"seckillstart": "2099-01-01 00:00:00"}})";
    const std::string buyable = R"("trade": {"buySupport": "true", "cartSupport": "true"})";
    const std::string cartOnly = R"("trade": {"buySupport": "false", "cartSupport": "true"})";
    const std::string neither = R"("trade": {"buySupport": "false", "cartSupport": "false", "tag": "%s"})";
    // Fills the %s on a copy, so the template stays usable for the next call. The 2 is the length
    // of "%s"; with "8" the fragment ends in "tag": "8".
    auto tradeTag = [&](const char* tag) {
        std::string t = neither;
        t.replace(t.find("%s"), 2, tag);
        return t;
    };
    // The raw string stops just after the opening quote of the status value, and the last piece
    // adds the closing quote and brace. Wrapping the first piece in std::string is needed because
    // two character pointers cannot be added.
    auto mrf = [](const char* status) {
        return std::string(R"("mrfItemInfo": {"activityPrice": "5900", "mrfItemStatus": ")") + status + "\"}";
    };
    const Case cases[] = {
        {"plain buy", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + "}", "立即购买", true},
        {"flash sale started", "{\"item\": {\"itemStatus\": \"正常\", " + started + "}, " + buyable + "}", "立即秒杀", true},
        {"flash sale before its start", "{\"item\": {\"itemStatus\": \"正常\", " + waiting + "}, " + buyable + "}", "立即购买", true},
        {"flash sale, cannot buy, not started", "{\"item\": {\"itemStatus\": \"正常\", " + waiting + "}, " + tradeTag("0") + "}",
         "秒杀即将开始", false},
        {"flash sale, cannot buy, started", "{\"item\": {\"itemStatus\": \"正常\", " + started + "}, " + tradeTag("0") + "}", "", false},
        {"group buy running", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + ", " + mrf("AVAIL_BUY") + "}", "参团购买", true},
        {"group buy waiting", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + ", " + mrf("WAIT_FOR_START") + "}", "即将开始", false},
        {"group buy over", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + ", " + mrf("OUT_OF_TIME") + "}", "已结束", false},
        {"group buy sold out", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + ", " + mrf("NO_STOCK") + "}", "卖光了", false},
        {"group buy holders", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + ", " + mrf("EXIST_HOLDER") + "}", "还有机会", false},
        {"group buy unknown", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + ", " + mrf("GONE") + "}", "宝贝已下架", false},
        {"group buy joined", "{\"item\": {\"itemStatus\": \"正常\"}, " + buyable + ", " + mrf("AVAIL_BUY") + "}", "立即购买", true, true},
        {"off the shelf though the cart takes it", "{\"item\": {\"itemStatus\": \"下架\"}, " + cartOnly + "}", "此宝贝已下架", false},
        {"cart only", "{\"item\": {\"itemStatus\": \"正常\"}, " + cartOnly + "}", "请加入购物车", false},
        {"auction", "{\"item\": {\"itemStatus\": \"正常\"}, " + tradeTag("8") + "}", "暂不支持手机拍卖", false},
        {"top-up by trade", "{\"item\": {\"itemStatus\": \"正常\"}, " + tradeTag("32") + "}", "请至充值中心购买", false},
        {"top-up by item", "{\"item\": {\"itemStatus\": \"正常\", \"tag\": {\"value\": \"16\"}}, " + tradeTag("0") + "}",
         "请至充值中心购买", false},
        {"nothing on the phone", "{\"item\": {\"itemStatus\": \"正常\"}, " + tradeTag("0") + "}", "暂不支持手机购买", false},
    };
    // A fresh model per case keeps one answer's tags or promotion from leaking into the next. The
    // case name is streamed into the checks because the line number alone would not tell which row
    // failed.
    for (const Case& c : cases) {
        auto model = loaded(c.data);
        // The same running group buy gives "参团购买" without this promotion and "立即购买" with it, so
        // the external promotion's key marks the buyer as already in the group. The assertion
        // comes first because a promotion the model does not recognise would make the case test
        // the wrong branch; on failure it ends the whole test, not just this case.
        if (c.joined) {
            auto promotion = zm::ZMModel::modelWithJSON<zm::ZMItemPromotion>(
                fnd::Json::read(R"({"mrf_prom": {"mrfKey": "k1"}})"));
            ASSERT_TRUE(promotion->hasMirafeoPromotion());
            model->setExternalPromotion(promotion);
        }
        const auto state = ItemDetailViewController::buyButtonState(*model);
        EXPECT_EQ(state.title, c.title) << c.name;
        EXPECT_EQ(state.enabled, c.enabled) << c.name;
    }
}

// Follows one row of choice buttons through sizing, wrapping, choosing, locking and replacement of
// its items. The steps build on each other: the event count and the selected index carry over from
// one block to the next, so inserting a click changes the later expectations.
TEST_F(ItemPageViewsTest, ChoiceRowWrapsClearsOnASecondTapAndLocksAChoice) {
    auto row = zm::SkuPropSelectControl::initWithItems({"", "红色", std::string(40, 'W'), "蓝色"});
    int events = 0;
    row->addAction([&](ui::Control&) { ++events; }, ui::ControlEventValueChanged);
    // A button without title is 50 x 29; a title's width plus 20 otherwise.
    EXPECT_EQ(row->buttons()[0]->bounds().size, (gfx::Size{50, 29}));
    // Measured with the button's 12-point font and a practically unlimited width, so the title
    // stays on one line. The larger of that width plus 20 and 50 is expected, which keeps short
    // titles from making narrow buttons.
    const double red = gfx::sizeWithFontConstrainedToSize("红色", gfx::Font::systemFont(12), {10000, 20},
                                                          gfx::LineBreakMode::Clip).width;
    EXPECT_EQ(row->buttons()[1]->bounds().width(), std::max(red + 20, 50.0));
    row->setFrame({0, 0, 200, 0});
    row->layoutSubviews();
    EXPECT_EQ(row->buttons()[0]->frame().origin, (gfx::Point{0, 0}));
    // The first button is 50 wide and the gap is 10, hence x 60. Rows are 34 apart: 29 for the
    // button and 5 between rows.
    EXPECT_EQ(row->buttons()[1]->frame().origin, (gfx::Point{60, 0}));
    // The wide third button starts row 1; the fourth follows on row 2.
    EXPECT_EQ(row->buttons()[2]->frame().origin, (gfx::Point{0, 34}));
    EXPECT_EQ(row->buttons()[3]->frame().origin, (gfx::Point{0, 68}));
    row->sizeToFit();
    // Three rows: the last one starts at 2 * 34 = 68 and is 29 high, giving 97, with no gap added
    // below it.
    EXPECT_EQ(row->frame().height(), 2 * 34 + 29);

    row->setSelectedIndex(1);
    EXPECT_EQ(events, 0) << "choosing in code sends nothing";
    EXPECT_TRUE(row->buttons()[1]->isSelected());
    row->setSelectedIndex(3);
    EXPECT_FALSE(row->buttons()[1]->isSelected());
    EXPECT_TRUE(row->buttons()[3]->isSelected());
    // A click goes through the toggle path and sends a value-changed event both when it clears the
    // choice and when it makes one, unlike setSelectedIndex above. Listeners therefore have to
    // expect -1 as the selected index.
    row->propButtonClicked(*row->buttons()[3]);
    EXPECT_EQ(row->selectedIndex(), -1) << "the chosen button again clears the choice";
    EXPECT_EQ(events, 1);
    row->propButtonClicked(*row->buttons()[0]);
    EXPECT_EQ(row->selectedIndex(), 0);
    EXPECT_EQ(events, 2);

    // The flag comes first and the index second, and a swapped call would still compile. Button 1
    // now looks chosen and cannot be tapped, yet selectedIndex stays 0: the locked look belongs to
    // the button and is separate from the row's own choice. It keeps full opacity, while a button
    // disabled with setEnabledForIndex fades to 0.3.
    row->setHlightEnabledForIndex(false, 1);
    EXPECT_TRUE(row->buttons()[1]->isSelected());
    EXPECT_TRUE(row->buttons()[1]->isHighlighted());
    EXPECT_FALSE(row->buttons()[1]->isEnabled());
    EXPECT_EQ(row->buttons()[1]->alpha(), 1.0);
    EXPECT_EQ(row->selectedIndex(), 0);
    row->setEnabledForIndex(false, 2);
    EXPECT_EQ(row->buttons()[2]->alpha(), 0.3);

    // New items at an unchanged width are placed at once; no items leave empty bounds.
    row->setItems({"a", "b"});
    // No layoutSubviews call stands between setItems and this check. Both short titles fall back
    // to the 50-point minimum, so the second button is again at 50 + 10.
    EXPECT_EQ(row->buttons()[1]->frame().origin, (gfx::Point{60, 0}));
    row->setItems({});
    row->sizeToFit();
    EXPECT_EQ(row->bounds(), gfx::Rect{});
}

// Checks the two-column layout: the name column takes the widest name up to a maximum, the values
// get what is left after an 8-point gap, and the rows are stacked without extra space until a line
// gap is set.
TEST_F(ItemPageViewsTest, NameValueListColumnsRowsAndContentHeight) {
    auto list = zm::ZMNameValuePairView::create({0, 0, 300, 27});
    const gfx::Font font = gfx::Font::systemFont(14);
    const std::string longName(20, 'M');  // wider than 100 points
    // Guards the premise of the test: if the font made this name 100 points or narrower, neither
    // the cap nor the wrapping below would be exercised.
    ASSERT_GT(gfx::sizeWithFont(longName, font).width, 100);
    // Three names against two values on purpose: the third name has no partner and gets no row.
    list->setNames(std::vector<std::string>{"颜色:", longName, "三"});
    list->setValues(std::vector<std::string>{"红色", "大"});
    EXPECT_EQ(list->calcNameMaxLength(), 100) << "the name column is at most 100";
    const auto rows = list->rowFrames();
    ASSERT_EQ(rows.size(), 2u) << "rows of the shorter list";
    const double wrapped = gfx::sizeWithFontConstrainedToSize(longName, font, {100, 9999}).height;
    EXPECT_EQ(rows[1].name.height(), wrapped) << "the long name wraps in the column";
    // Values are placed from the right edge: the value width is 300 - 100 - 8 = 192, so x is 300 -
    // 192 = 108.
    EXPECT_EQ(rows[0].value.x(), 300 - (300 - 100 - 8)) << "values right of the column and the gap";
    EXPECT_EQ(rows[1].name.y(), rows[0].name.height());
    EXPECT_EQ(list->contentSize().height, rows[0].name.height() + wrapped);
    list->setLineGap(4);
    // The gap counts between rows only, so two rows add it once: 4, not 8.
    EXPECT_EQ(list->contentSize().height, rows[0].name.height() + wrapped + 4);
    list->setNameMaxWidth(30);
    EXPECT_EQ(list->calcNameMaxLength(), 30);

    auto empty = zm::ZMNameValuePairView::create({0, 0, 300, 27});
    empty->setLineGap(6);
    empty->setNames(std::vector<std::string>{});
    empty->setValues(std::vector<std::string>{});
    // With no rows the same sum, row heights plus (rows - 1) * gap, gives (0 - 1) * 6 = -6. The
    // height of an empty list can thus be negative, and code that sizes something from it has to
    // allow for that.
    EXPECT_EQ(empty->contentSize(), (gfx::Size{300, -6}));
}

// Covers the dot row's page limits, its geometry and its tap handling. Pages are counted from 0,
// out-of-range values are moved to the nearest page, and a row without pages reports -1.
TEST_F(ItemPageViewsTest, DotRowClampsItsPageAndAnswersTapsOnlyWithADelegate) {
    auto dots = zm::PageControl::create({0, 0, 320, 20});
    dots->setNumberOfPages(3);
    dots->setCurrentPage(7);
    EXPECT_EQ(dots->currentPage(), 2);
    dots->setCurrentPage(-4);
    EXPECT_EQ(dots->currentPage(), 0);
    const auto rects = dots->dotRects();
    ASSERT_EQ(rects.size(), 3u);
    // Three 7-point dots with 7 points between them are 35 wide, so centred on 160 they start at
    // 160 - 17.5; vertically (20 - 7) / 2 is 6.5. Neighbouring dots are 14 apart, hence 28 from
    // the first to the third.
    EXPECT_EQ(rects[0], (gfx::Rect{160 - 17.5, 6.5, 7, 7}));
    EXPECT_EQ(rects[2].x() - rects[0].x(), 28);
    dots->setNumberOfPages(0);
    EXPECT_EQ(dots->currentPage(), -1);
    EXPECT_TRUE(dots->dotRects().empty());

    dots->setNumberOfPages(3);
    // Taps are delivered through a window, so the dots have to be in one before tapAtPoint can
    // reach them.
    auto window = makeWindow();
    window->addSubview(dots);
    ui::testing::tapAtPoint(*window, {rects[2].midX(), 10});
    EXPECT_EQ(dots->currentPage(), 0) << "no delegate: taps change nothing";
    struct Listener : zm::PageControlDelegate {
        int changes = 0;
        void pageControlPageDidChange(zm::PageControl&) override { ++changes; }
    };
    // The same tap that did nothing before now moves to page 2 and notifies once. The later tap 10
    // points left of the first dot hits no dot, so the count stays at 1.
    auto listener = std::make_shared<Listener>();
    dots->setDelegate(listener);
    ui::testing::tapAtPoint(*window, {rects[2].midX(), 10});
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(listener->changes, 1);
    ui::testing::tapAtPoint(*window, {rects[0].minX() - 10, 10});
    EXPECT_EQ(listener->changes, 1) << "left of the dots";
}

// Drives the strip by calling its scroll callbacks by hand. Only the assigned addresses are
// inspected, so no download has to succeed.
TEST_F(ItemPageViewsTest, StripCountsPagesLoadsAroundTheViewAndMovesOnePicturePerSwipe) {
    auto strip = zm::FlatPhotoBrowseView::create({0, 0, 320, 190});
    strip->setPhotoSize({160, 160});
    strip->setUrlSuffix("_160x160.jpg");
    std::vector<fnd::Value> photos;
    for (int i = 0; i < 5; ++i)
        photos.emplace_back("http://127.0.0.1:1/p" + std::to_string(i) + ".jpg");
    strip->setPhotos(photos);
    EXPECT_EQ(strip->pageControl()->numberOfPages(), 5);
    // At offset 0 the visible range is pictures 0-1: one more beyond it is loaded, no further.
    EXPECT_EQ(strip->photoViews()[0]->imageURL(), "http://127.0.0.1:1/p0.jpg_160x160.jpg");
    EXPECT_FALSE(strip->photoViews()[2]->imageURL().empty());
    // Pictures are 160 wide with a gap of 8, so they start at 0, 168, 336 and 504. A 320-point
    // view shows the first two; picture 2 is the one extra, and picture 3 has no address until a
    // swipe brings it near.
    EXPECT_TRUE(strip->photoViews()[3]->imageURL().empty());
    EXPECT_EQ(strip->photoViews()[1]->frame(), (gfx::Rect{168, 5, 160, 160}));

    auto& scroll = *strip->scrollView();
    // Replays the callback order of a real drag. The starting offset has to be set before the
    // will-begin-dragging call, since the target is one picture away from where the drag started;
    // the final advance gives the movement time to finish before the offset is read.
    auto swipe = [&](double from, double to) {
        scroll.setContentOffset({from, 0});
        strip->scrollViewWillBeginDragging(scroll);
        scroll.setContentOffset({to, 0});
        strip->scrollViewDidEndDraggingWillDecelerate(scroll, true);
        strip->scrollViewWillBeginDecelerating(scroll);
        ui::testing::advance(1);
        return scroll.contentOffset().x;
    };
    // Offset 600 lies more than three pictures along, yet the strip settles at 168, one step of
    // 160 + 8. Only the direction of the drag counts here, not its length.
    EXPECT_EQ(swipe(0, 600), 168) << "a long fling moves one picture";
    EXPECT_EQ(strip->pageControl()->currentPage(), 1);
    EXPECT_FALSE(strip->photoViews()[3]->imageURL().empty()) << "loaded as it came near";
    EXPECT_EQ(swipe(168, 40), 0) << "back one picture";
    EXPECT_EQ(swipe(0, -50), 0) << "clamped at the first";
    // Four swipes are enough to get from picture 0 to picture 4; the other two push against the
    // end and must leave the offset at 168 * 4 = 672.
    for (int i = 0; i < 6; ++i)
        swipe(scroll.contentOffset().x, scroll.contentOffset().x + 100);
    EXPECT_EQ(scroll.contentOffset().x, 168 * 4) << "clamped at the last";
    EXPECT_EQ(strip->pageControl()->currentPage(), 4);

    // A screenful per page: 5 photos at 4 per page are 2 pages.
    auto paged = zm::FlatPhotoBrowseView::create({0, 0, 320, 100});
    paged->setPhotoSize({72, 72});
    paged->setSinglePhotoPage(false);
    paged->setPhotos(photos);
    // Each picture takes 72 + 8 = 80 points, so 320 / 80 = 4 fit on a page and the fifth needs a
    // second one. Offset 4 * 80 is exactly one view width, which is page 1.
    EXPECT_EQ(paged->pageControl()->numberOfPages(), 2);
    paged->scrollView()->setContentOffset({4 * 80, 0});
    paged->refreshPageControl();
    EXPECT_EQ(paged->pageControl()->currentPage(), 1);

    // One photo is centred; none gives no dots and loads nothing.
    strip->setPhotos({fnd::Value("http://127.0.0.1:1/one.jpg")});
    // The scroll view itself is moved, to (320 - 160) / 2 = 80.
    EXPECT_EQ(strip->scrollView()->frame().x(), 80);
    strip->setPhotos({});
    EXPECT_EQ(strip->pageControl()->numberOfPages(), 0);
    EXPECT_TRUE(strip->pageControl()->dotRects().empty());
}

// Checks which photo strings may be read as local files. The same picture lies in three places, so
// a difference in the result can only come from the path rule and not from the file's contents.
TEST_F(ItemPageViewsTest, StripReadsLocalPicturesOnlyFromTheBundleAndTheDataFolder) {
    // A 2 x 2 PNG in the bundle, in the data folder and outside both.
    const std::vector<std::uint8_t> rgba(16, 200);
    auto encoded = gfx::codecs::encodePng(2, 2, rgba);
    ASSERT_TRUE(encoded.ok());
    const std::string bytes(encoded->begin(), encoded->end());
    writeBundleFile("strip.png", bytes);
    const std::string inData = fnd::Paths::join(dataFolder(), "strip.png");
    const std::string outside = fnd::Paths::join(temporaryFolder(), "outside.png");
    ASSERT_TRUE(fnd::writeFileAtomically(inData, bytes).ok());
    ASSERT_TRUE(fnd::writeFileAtomically(outside, bytes).ok());
    auto strip = zm::FlatPhotoBrowseView::create({0, 0, 320, 190});
    strip->setPhotoSize({80, 80});
    // The fourth entry begins with the data folder but climbs out of it with "..", so comparing
    // the start of the path is not enough to accept it. The fifth is an empty string.
    strip->setPhotos({fnd::Value("bundle://strip.png"), fnd::Value(inData), fnd::Value(outside),
                      fnd::Value(dataFolder() + "/../outside.png"), fnd::Value("")});
    // Waits first for a picture that must appear, then until nothing is pending. Without the
    // second wait the checks on the refused photos could pass merely because their loading had not
    // finished.
    ASSERT_TRUE(runUntil([&] { return strip->photoViews()[1]->image() != nullptr; }));
    runUntilIdle();
    auto width = [&](int i) {
        const auto& image = strip->photoViews()[static_cast<std::size_t>(i)]->image();
        return image ? image->pixelWidth() : -1;
    };
    EXPECT_EQ(width(0), 2) << "the bundle picture";
    EXPECT_EQ(width(1), 2) << "the data-folder picture";
    for (int i : {2, 3, 4})
        EXPECT_NE(width(i), 2) << "photo " << i << " shows the empty picture";
}

// Covers the static text helpers first and then the block that uses the cutting. Titles of two or
// three characters are spread with spaces to line up with longer ones; other lengths only get the
// colon.
TEST_F(ItemPageViewsTest, PriceTitlesTextCuttingAndBlockHeight) {
    using zm::ZMKgwItemSummaryCell;
    EXPECT_EQ(ZMKgwItemSummaryCell::priceTitle("原价"), "原       价: ");
    EXPECT_EQ(ZMKgwItemSummaryCell::priceTitle("促销价"), "促  销  价: ");
    EXPECT_EQ(ZMKgwItemSummaryCell::priceTitle("价"), "价: ");
    EXPECT_EQ(ZMKgwItemSummaryCell::priceTitle("米拉斐价"), "米拉斐价: ");
    // This character takes two UTF-16 units. Counting units would treat it as a two-character
    // title and put spaces inside it.
    EXPECT_EQ(ZMKgwItemSummaryCell::priceTitle("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80: ") << "one character in two units";

    const gfx::Font font = gfx::Font::systemFont(14);
    EXPECT_EQ(zm::hybridView::cutText("短", font, 200, 296).segments, std::vector<std::string>{"短"});
    const std::string longRun = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一";
    // The third argument is the room left on the first line and the fourth the room of a full
    // line, so the first segment is usually shorter than the following ones.
    const auto cut = zm::hybridView::cutText(longRun, font, 100, 296);
    ASSERT_GE(cut.segments.size(), 3u);
    std::string joined;
    for (const auto& s : cut.segments)
        joined += s;
    EXPECT_EQ(joined, longRun) << "no character lost or split";
    // Cutting happens one character late: the first segment, with a margin of 10, already passes
    // 100, and without its last character it still fits.
    EXPECT_GT(gfx::sizeWithFont(cut.segments[0], font).width + 10, 100);
    EXPECT_LE(gfx::sizeWithFont(fnd::substringToIndex(cut.segments[0], fnd::utf16Length(cut.segments[0]) - 1).value(),
                                font).width + 10, 100)
        << "the shortest prefix that passes the room";
    EXPECT_TRUE(cut.endsWithRest);
    // As long as the first and the full line plus one character: a one-character rest.
    const std::size_t twoLines = fnd::utf16Length(cut.segments[0]) + fnd::utf16Length(cut.segments[1]);
    // A text one character longer than two lines is the edge where a rest could be dropped or
    // joined to the line before; it has to come out as a third segment of length 1.
    const auto oneMore = zm::hybridView::cutText(fnd::substringToIndex(longRun, twoLines + 1).value(), font, 100, 296);
    ASSERT_EQ(oneMore.segments.size(), 3u);
    EXPECT_EQ(fnd::utf16Length(oneMore.segments[2]), 1u);
    EXPECT_TRUE(oneMore.endsWithRest);
    // Puts characters of two UTF-16 units at the end of a long run. A cut between the two units
    // would leave a segment that is not valid UTF-8.
    const auto emoji = zm::hybridView::cutText(std::string(30, 'a') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", font, 60, 296);
    for (const auto& s : emoji.segments)
        EXPECT_TRUE(fnd::isValidUtf8(s));

    // A block that stays on its first line keeps its height; one that reaches a third line is 66 high.
    auto oneLine = zm::hybridView::create({0, 0, 300, 16});
    oneLine->setData({fnd::Json::read(R"({"txt": "99.00元", "color": "#FF5000", "boldfont": "16"})")});
    oneLine->buildView();
    EXPECT_EQ(oneLine->frame().height(), 16);
    auto wrapped = zm::hybridView::create({0, 0, 300, 16});
    // Measures how many characters fill a full 296-point line. Twice that number plus 3 is then
    // long enough to reach a third line whatever the font's exact widths; the run is doubled so
    // that it has enough characters to cut from.
    const auto fullLine = zm::hybridView::cutText(longRun + longRun, font, 296, 296).segments[0];
    wrapped->setData({fnd::Value::dictionary({{"txt", fnd::substringToIndex(longRun + longRun, 2 * fnd::utf16Length(fullLine) + 3).value()}})});
    wrapped->buildView();
    EXPECT_EQ(wrapped->startY(), 40);
    EXPECT_EQ(wrapped->frame().height(), 66);
    const auto labels = ui::testing::findViewsOfClass(*wrapped, "UIDeleteLineLabel");
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(std::static_pointer_cast<zm::UIDeleteLineLabel>(labels[0])->notDisplayDeleteline());
}

// Logo names can carry a size as "-width-height" before the extension. Names without numbers or
// with a zero in either place give 16 x 16, and so does 20-20, while 32-16 is kept. The block is
// built as well, to show that its picture view takes the size the function returns.
TEST_F(ItemPageViewsTest, LogoSizesComeFromTheirNames) {
    struct Case {
        const char* name;
        gfx::Size size;
    };
    const Case cases[] = {{"http://x/logo-32-16.png", {32, 16}},
                          {"http://x/logo-20-20.png", {16, 16}},
                          {"http://x/logo.png", {16, 16}},
                          {"http://x/logo-0-0.png", {16, 16}},
                          {"http://x/logo-10-0.png", {16, 16}}};
    for (const Case& c : cases) {
        EXPECT_EQ(zm::iconSizeForName(c.name, 16), c.size) << c.name;
        auto block = zm::hybridView::create({0, 0, 300, 16});
        block->setData({fnd::Value::dictionary({{"logo", c.name}})});
        block->buildView();
        const auto pictures = ui::testing::findViewsOfClass(*block, "HTTPImageViewWithBlock");
        ASSERT_EQ(pictures.size(), 1u) << c.name;
        EXPECT_EQ(pictures[0]->bounds().size, c.size) << c.name;
    }
}

// The current time is passed in, so the results do not depend on the clock. The start and end are
// stored in milliseconds while now is in seconds, hence the factor 1000, and the products need 64
// bits.
TEST_F(ItemPageViewsTest, RemainingTimeOfAGroupBuy) {
    const double now = 1'800'000'000;
    auto item = [&](double startOffset, double endOffset) {
        auto mrf = zm::ZMModel::model<zm::ZMMrfItem>();
        mrf->setOnline_start_time(static_cast<std::int64_t>((now + startOffset) * 1000));
        mrf->setOnline_end_time(static_cast<std::int64_t>((now + endOffset) * 1000));
        return mrf;
    };
    // The count runs to the end once the sale has started (9000 s is 2 h 30 min) and to the start
    // before that (2700 s is 45 min, not the 9000 to the end). After the end it stays at zero
    // instead of going negative.
    EXPECT_EQ(zm::ZMKgwItemSummaryCell::remainingTime(*item(-3600, 9000), now), "2小时30分钟");
    EXPECT_EQ(zm::ZMKgwItemSummaryCell::remainingTime(*item(2700, 9000), now), "0小时45分钟");
    EXPECT_EQ(zm::ZMKgwItemSummaryCell::remainingTime(*item(-9000, -60), now), "0小时0分钟");
}

// Checks the summary's rows as data first and then the height of the cell built from them. Title
// height and summary height are read from the views; only the fixed margins are written as
// numbers.
TEST_F(ItemPageViewsTest, SummaryRowsOrderHeightsAndPromotionText) {
    // A plain item: exactly the five facts; no promotion text.
    auto plain = loaded(R"({"item": {"title": "壶", "totalSoldQuantity": "3", "favcount": "1", "stuffStatus": "全新",
                                     "location": "苏州"}})");
    std::vector<std::string> titles;
    for (const auto& row : zm::ZMKgwItemSummaryCell::summaryItemsForModel(*plain))
        titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"最近售出", "收藏人气", "运       费", "宝贝类型", "所在地区"}));
    auto cell = zm::ZMKgwItemSummaryCell::init();
    cell->setItemDetailModel(plain);
    const double g = ui::testing::findViewByText(*cell, "壶")->bounds().height();
    const double u = cell->summaryView()->frame().height();
    EXPECT_EQ(cell->frame().height(), g + u + 42);

    // A group buy: "原价" (struck through) and "米拉斐价" (orange) above the own price line; bonus points;
    // the service row holds only the group-buy label; the promotion text.
    auto groupBuy = loaded(R"({"item": {"title": "壶", "price": "9900"},
        "priceUnits": [{"name": "价格", "price": "99.00", "valid": "true"}],
        "mrfItemInfo": {"activityPrice": "5900"}, "pointcounts": "12",
        "promotion": [{"name": "满减"}, {"name": "满减"}]})");
    const auto rows = zm::ZMKgwItemSummaryCell::summaryItemsForModel(*groupBuy);
    ASSERT_GE(rows.size(), 3u);
    // A price row keeps its title and its value as two labels in its custom view, in that order,
    // so index 0 is the title and index 1 the amount.
    auto firstTexts = [](const zm::ZMKgwItemSummaryItem& row) {
        return ui::testing::findViewsOfClass(*row.customView, "UIDeleteLineLabel");
    };
    const auto original = firstTexts(rows[0]);
    ASSERT_EQ(original.size(), 2u);
    EXPECT_EQ(original[0]->displayedText(), "原       价: ");
    EXPECT_EQ(original[1]->displayedText(), "99.00元");
    EXPECT_FALSE(std::static_pointer_cast<zm::UIDeleteLineLabel>(original[1])->notDisplayDeleteline());
    const auto group = firstTexts(rows[1]);
    // The activity price arrives in hundredths: "5900" is shown as 59.00.
    EXPECT_EQ(group[1]->displayedText(), "59.00元");
    EXPECT_EQ(std::static_pointer_cast<ui::Label>(group[1])->font(), gfx::Font::boldSystemFont(16));
    EXPECT_EQ(firstTexts(rows[2])[0]->displayedText(), "价       格: ");
    // Looked up by title because the rows before it depend on which prices the model has.
    const auto points = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.title == "送  积  分"; });
    ASSERT_NE(points, rows.end());
    EXPECT_EQ(points->value, "单件送 12 帕沃积分");
    ASSERT_TRUE(rows.back().customValueView);
    const auto badges = std::static_pointer_cast<zm::ZMKgwItemServiceIconView>(rows.back().customValueView)->iconViews();
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0]->displayedText(), "米拉斐");

    auto promoted = loaded(R"({"item": {"title": "壶"}, "promotion": [{"name": "限时折扣", "description": "全场八折"}]})");
    auto promotedCell = zm::ZMKgwItemSummaryCell::init();
    promotedCell->setItemDetailModel(promoted);
    const double pu = promotedCell->summaryView()->frame().height();
    ASSERT_FALSE(promoted->promotionInfo().empty());
    // Relies on the promotion text being the last subview added to the content view; a view added
    // after it would make this pick the wrong one.
    auto text = promotedCell->contentView()->subviews().back();
    EXPECT_EQ(text->displayedText(), promoted->promotionInfo());
    // The text starts 30 below the title and summary heights, and 12 more follow it, which
    // together are the 42 of a cell without promotion text. The height g comes from the first cell
    // and is valid here because both titles are the same.
    EXPECT_EQ(text->frame().y(), g + pu + 30);
    EXPECT_EQ(promotedCell->frame().height(), g + pu + text->bounds().height() + 42);
}

// The answer has three guarantees and four promotions but yields six badges: one for the tag, two
// icons since the one with an empty address is left out, and three names since the repeated one is
// shown once.
TEST_F(ItemPageViewsTest, ServiceBadgesFlowInRowsInTheirOrder) {
    auto model = loaded(R"({"item": {"tag": {"value": "4"}},
        "guarantees": [{"title": "a", "icon": "http://127.0.0.1:1/g-24-16.png"}, {"title": "b", "icon": ""},
                       {"title": "c", "icon": "http://127.0.0.1:1/h.png"}],
        "promotion": [{"name": "满199减20"}, {"name": "包邮"}, {"name": "满199减20"}, {"name": "第二件半价送礼品"}]})");
    auto icons = zm::ZMKgwItemServiceIconView::create({0, 0, 120, 20});
    icons->setupIconsFromItemDetail(*model);
    const auto& views = icons->iconViews();
    ASSERT_EQ(views.size(), 6u) << "mall badge, two icons, three promotion names";
    // The 12-point badge sits 2 down, the middle of a 16-point icon. The next one starts at 12 + 6
    // = 18 and takes its 24 x 16 from the numbers in its address.
    EXPECT_EQ(views[0]->frame(), (gfx::Rect{0, 2, 12, 12}));
    EXPECT_EQ(views[1]->frame(), (gfx::Rect{18, 0, 24, 16}));
    EXPECT_EQ(views[3]->displayedText(), "满199减20");
    EXPECT_EQ(views[4]->displayedText(), "包邮");
    double lastRowY = 0;
    for (const auto& view : views)
        lastRowY = std::max(lastRowY, view->frame().y());
    EXPECT_GE(lastRowY, 18) << "badges that do not fit continue a row lower";
    EXPECT_EQ(icons->frame().height(), views.back()->frame().maxY());

    auto nothing = zm::ZMKgwItemServiceIconView::create({0, 0, 230, 20});
    nothing->setupIconsFromItemDetail(*loaded(R"({"item": {}})"));
    EXPECT_EQ(nothing->frame().height(), 0);
}

}  // namespace

namespace {

// The unnamed namespace is reopened here; within one source file it is the same namespace, so the
// fixture above is still visible. The test uses photos that are model objects, from which the
// strip reads address and title by key path.
TEST_F(ItemPageViewsTest, StripTitlesCustomisingAndSwitchingPages) {
    struct Customiser : zm::FlatPhotoBrowseViewDelegate {
        int customised = 0;
        std::vector<int> touched;
        void flatPhotoBrowseViewCustomizePhotoView(zm::FlatPhotoBrowseView&, zm::SimplePhotoView& view) override {
            ++customised;
            view.setShadowSize(9);
        }
        void flatPhotoBrowseViewTouchAtIndex(zm::FlatPhotoBrowseView&, int index) override { touched.push_back(index); }
    };
    // The delegate is set before the photos because the strip asks it to customise each photo view
    // while setPhotos builds them; the count of 4 is checked straight afterwards.
    auto customiser = std::make_shared<Customiser>();
    auto strip = zm::FlatPhotoBrowseView::create({0, 0, 320, 120});
    strip->setDelegate(customiser);
    strip->setPhotoSize({80, 80});
    strip->setShowImagesTitle(true);
    strip->setKeyPath("url");
    strip->setTitleKeyPath("title");
    std::vector<fnd::Value> photos;
    for (int i = 0; i < 4; ++i)
        photos.emplace_back(zm::ZMModel::modelWithJSON<zm::ZMItemImg>(
            fnd::Value::dictionary({{"url", "http://127.0.0.1:1/" + std::to_string(i) + ".jpg"}})));
    strip->setPhotos(photos);
    EXPECT_EQ(customiser->customised, 4);
    EXPECT_EQ(strip->photoViews()[0]->shadowSize(), 9);
    ASSERT_EQ(strip->titleLabels().size(), 4u);
    // From the bottom up the strip reserves 20 for the dots and 17 for the titles, so titles start
    // at 120 - 37 = 83. Their x follows the pictures' step of 80 + 8. Labels are made even though
    // these photos have no title.
    EXPECT_EQ(strip->titleLabels()[1]->frame(), (gfx::Rect{88, 120 - 20 - 17, 80, 17}));
    EXPECT_EQ(strip->scrollView()->frame().height(), 120 - 20 - 17) << "room for the dots and titles";
    strip->switchToPage(2, false);
    EXPECT_EQ(strip->scrollView()->contentOffset().x, 2 * 88);
    strip->touchOnPhotoView(*strip->photoViews()[3]);
    EXPECT_EQ(customiser->touched, std::vector<int>{3});
    strip->setShowPageControl(false);
    EXPECT_FALSE(strip->pageControl()->superview());
    // Hiding the dots takes them out of the strip and gives their 20 points back to the pictures:
    // 83 becomes 103, with the title row still reserved.
    EXPECT_EQ(strip->scrollView()->frame().height(), 120 - 17);
}

}  // namespace
