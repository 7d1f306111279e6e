/*
 * Drives the shell's overlays and full-page views on a test screen: the activity HUD, the progress
 * helper, the error view, scroll views, page dots, the intro pages and the promotion notice; a
 * last test checks colour parsing. Time moves by ui::testing::advance, so a test can stop just
 * before and just after a fade or delay ends. The carousel tests share makeCarousel and swipeTo,
 * which join a carousel to a counting data delegate and imitate a finished swipe. The device idiom
 * and the shared progress helper outlive a test, so the fixture's tear-down puts them back.
 */
#include "shell/common/ActivityHUD.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/FirstInAlert.h"
#include "shell/common/TipOverlay.h"
#include "shell/common/tests/ShellPictures.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gfx::Color;
using gfx::Rect;
using OverlaysAndPagesKind = gfx::RecordedOperation::Kind;

class OverlaysTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ui::testing::ScreenTest::SetUp();
        useRepositoryBundle();
    }
    // One test switches the device to a tablet and another leaves an overlay in the shared helper;
    // without this, later tests would start from those states. Both are put back before the base
    // class takes the screen down.
    void TearDown() override {
        fnd::Device::current().setUserInterfaceIdiom(fnd::Device::Idiom::Phone);
        zm::ZMProgressHUDHelper::sharedHUDHelper().reset();
        ui::testing::ScreenTest::TearDown();
    }
};

// --- the activity overlay ---

TEST_F(OverlaysTest, HudIsBuiltAroundAnEightyPointBox) {
    auto hud = zm::HUDActivityView::create({0, 0, 320, 480});
    // The box is centred: (320 - 80) / 2 = 120 and (480 - 80) / 2 = 200.
    EXPECT_EQ(hud->box()->frame(), (Rect{120, 200, 80, 80}));
    EXPECT_DOUBLE_EQ(hud->maskView()->alpha(), 0.7);
    EXPECT_DOUBLE_EQ(hud->maskView()->layer().cornerRadius, 8);
    ASSERT_TRUE(hud->textLabel());
    EXPECT_EQ(hud->textLabel()->text(), "正在加载");
    EXPECT_EQ(hud->textLabel()->frame(), (Rect{0, 46, 80, 25}));
    const double spinnerHeight = hud->activityView()->bounds().height();
    // A quarter of the spinner's height is taken off the middle, which leaves room for the text at
    // y 46; a spinner 20 high would be centred at 40 - 5 = 35.
    EXPECT_EQ(hud->activityView()->center(), (gfx::Point{40, std::floor(40 - spinnerHeight * 0.25)}));
    EXPECT_TRUE(hud->activityView()->isAnimating());
    EXPECT_EQ(hud->box()->delegate().get(), static_cast<ui::ScrollViewDelegate*>(hud.get()));

    // HUDs made from here on see a tablet; passing true to create brings the text label back
    // there.
    fnd::Device::current().setUserInterfaceIdiom(fnd::Device::Idiom::Pad);
    EXPECT_FALSE(zm::HUDActivityView::create({0, 0, 320, 480})->textLabel()) << "no text on the tablet";
    auto tip = zm::HUDActivityView::create({0, 0, 320, 480}, true);
    ASSERT_TRUE(tip->textLabel());
    const gfx::Size large = tip->activityView()->bounds().size;
    EXPECT_EQ(tip->activityView()->frame().origin,
              (gfx::Point{std::floor((80 - large.width) / 2), std::floor((80 - large.height) / 2)}));
}

TEST_F(OverlaysTest, HudZoomsInHidesAfterTheZoomAndIsReused) {
    auto window = makeWindow();
    auto screen = ui::View::create({0, 0, 320, 400});
    auto other = ui::View::create({0, 0, 320, 400});
    window->addSubview(screen);
    window->addSubview(other);
    auto hud = zm::HUDActivityView::create(screen->bounds());

    hud->animateToHide();
    ui::testing::advance(1);
    EXPECT_EQ(hud->superview(), nullptr) << "not shown: nothing happens";

    ui::Animation::clearRecorded();
    hud->animateShowInView(screen);
    EXPECT_EQ(hud->superview(), screen);
    ASSERT_FALSE(ui::Animation::recorded().empty());
    EXPECT_DOUBLE_EQ(ui::Animation::recorded().back().duration, 0.2);
    // Size, zoom and alpha read as their end values at once, although the 0.2 s animation has yet
    // to run.
    EXPECT_EQ(hud->box()->bounds().size, (gfx::Size{80, 80}));
    EXPECT_DOUBLE_EQ(hud->box()->zoomScale(), 1.0);
    EXPECT_DOUBLE_EQ(hud->maskView()->alpha(), 0.7);

    hud->animateShowInView(other);
    EXPECT_EQ(hud->superview(), other) << "showing again moves it";

    hud->animateToHide();
    EXPECT_DOUBLE_EQ(hud->box()->zoomScale(), 0.1);
    EXPECT_DOUBLE_EQ(hud->maskView()->alpha(), 0);
    // 0.19 + 0.01 s is the whole zoom of 0.2 s: the HUD must stay in its parent up to the last
    // step and leave it on completion.
    ui::testing::advance(0.19);
    EXPECT_EQ(hud->superview(), other);
    ui::testing::advance(0.01);
    EXPECT_EQ(hud->superview(), nullptr);
    // Hiding took the box down to 0.1 and the mask to 0, so both are restored once the HUD is off,
    // ready for the next show.
    EXPECT_EQ(hud->box()->bounds().size, (gfx::Size{80, 80})) << "back to rest";
    EXPECT_DOUBLE_EQ(hud->box()->zoomScale(), 1.0);
    EXPECT_DOUBLE_EQ(hud->maskView()->alpha(), 0.7);
}

TEST_F(OverlaysTest, AutomaticHideKeepsItsFirstDelay) {
    auto window = makeWindow();
    auto screen = ui::View::create({0, 0, 320, 400});
    window->addSubview(screen);
    auto hud = zm::HUDActivityView::create(screen->bounds());
    hud->setIndicatorImage(gfx::Image::create(1, 1, {255, 255, 0, 255}));
    EXPECT_EQ(hud->activityView()->superview(), nullptr);
    ASSERT_TRUE(hud->imageView());
    EXPECT_EQ(hud->imageView()->center(), (gfx::Point{40, 35}));

    hud->animateShowInView(screen, 0.3);  // hiding starts 0.5 s after showing
    ui::testing::advance(0.3);
    // This show comes at 0.3 s. If it cancelled or restarted the timer, the box would still be at
    // full size at 0.5 s; instead the zoom out starts then and the HUD is gone at 0.7 s.
    hud->animateShowInView(screen);
    ui::testing::advance(0.19);
    EXPECT_DOUBLE_EQ(hud->box()->zoomScale(), 1.0);
    ui::testing::advance(0.01);
    EXPECT_DOUBLE_EQ(hud->box()->zoomScale(), 0.1) << "the later show did not cancel the hide";
    ui::testing::advance(0.2);
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(OverlaysTest, SizeToIndicatorKeepsTheBoxInPlace) {
    auto hud = zm::HUDActivityView::create({10, 20, 300, 400});
    // offset turns the box's frame into the parent's coordinates: (110, 160) inside the HUD plus
    // the HUD's origin (10, 20) gives (120, 180). The HUD may shrink, but this place must not
    // move.
    const Rect boxBefore = hud->box()->frame().offset(10, 20);
    hud->sizeToIndicator();
    EXPECT_EQ(hud->frame().size, (gfx::Size{80, 80}));
    EXPECT_EQ(hud->box()->frame().offset(hud->frame().x(), hud->frame().y()), boxBefore);
}

TEST_F(OverlaysTest, ACentredHudStaysInTheMiddleOfItsArea) {
    auto area = ui::View::create({0, 0, 290, 153});
    auto hud = zm::HUDActivityView::createCentred(area->bounds());
    area->addSubview(hud);
    EXPECT_EQ(hud->frame().width(), 80) << "shrunk to its box";
    EXPECT_NEAR(hud->center().x, 145, 1);
    EXPECT_NEAR(hud->center().y, 76.5, 1);
    // The area grows by 30 and 100, so the HUD has to move by half of that, 15 and 50.
    area->setFrame({0, 0, 320, 253});
    EXPECT_NEAR(hud->center().x, 160, 1) << "still in the middle";
    EXPECT_NEAR(hud->center().y, 126.5, 1);
}

TEST_F(OverlaysTest, AScreensLoadingViewCoversItsViewOnceLoaded) {
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    ui::Ref<zm::HUDActivityView> overlay;
    // The overlay is handed over by reference: the function stores the view it makes there and
    // finds it again on the next call. Until the controller has loaded its view there is nothing
    // to cover, so it stays null.
    zm::showScreenLoadingView(overlay, *screen, true);
    EXPECT_FALSE(overlay) << "nothing before the view";
    window->setRootViewController(screen);
    zm::showScreenLoadingView(overlay, *screen, true);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), screen->view());
    EXPECT_EQ(overlay->frame(), screen->view()->bounds());
    const auto made = overlay;
    // Puts another view above the overlay, so the next call has to raise the overlay again.
    screen->view()->addSubview(ui::View::create({0, 0, 10, 10}));
    zm::showScreenLoadingView(overlay, *screen, true);
    EXPECT_EQ(overlay, made) << "made once";
    EXPECT_EQ(screen->view()->subviews().back(), overlay) << "on top again";
    zm::showScreenLoadingView(overlay, *screen, false);
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(OverlaysTest, ProgressHelperKeepsOneOverlay) {
    auto window = makeWindow();
    auto screen = ui::View::create({0, 0, 320, 400});
    window->addSubview(screen);
    auto& helper = zm::ZMProgressHUDHelper::sharedHUDHelper();
    helper.hideAfterDelay(1);  // nothing shown: nothing happens
    helper.showLoadingInView(screen, "正在清除缓存");
    // The second call must change the text of the overlay already there; making another would
    // leave two in the view.
    helper.showLoadingInView(screen, "正在清除缓存...");
    EXPECT_EQ(ui::testing::findViewsOfClass(*screen, "ProgressHUD").size(), 1u);
    ASSERT_TRUE(helper.hud());
    EXPECT_EQ(helper.hud()->labelText(), "正在清除缓存...");
    EXPECT_EQ(helper.hud()->mode(), ui::ProgressHUDMode::Indeterminate);
    helper.hideWithText("清除完成", 1.0);
    EXPECT_EQ(helper.hud()->labelText(), "清除完成");
    // 0.9 s is short of the 1.0 s delay; the next step reaches 1.4 s, which leaves 0.4 s for going
    // away.
    ui::testing::advance(0.9);
    EXPECT_TRUE(helper.hud()->isShowing());
    ui::testing::advance(0.5);
    EXPECT_FALSE(helper.hud()->isShowing());
}

TEST_F(OverlaysTest, SnapshotOfTheHud) {
    auto screen = ui::View::create({0, 0, 200, 160});
    screen->setBackgroundColor(Color::whiteColor());
    auto hud = zm::HUDActivityView::create(screen->bounds());
    hud->textLabel()->setText("收藏成功");
    hud->animateShowInView(screen);
    // Frames drawn during the zoom show its in-between state: look once it is over.
    ui::testing::advance(zm::HUDActivityView::kZoomDuration);
    const zmshelltest::ShellPicture p(*screen, "ShellActivityHUD");
    ASSERT_TRUE(p.valid());
    // The box covers (60, 40) to (140, 120). (70, 50) is inside, while (61, 41) is about 9.9 from
    // the corner's arc centre (68, 48), beyond the radius of 8, so the white page shows there.
    EXPECT_LT(p.at(70, 50).r, 100) << "the dark box";
    EXPECT_EQ(p.at(61, 41).r, 255) << "outside its rounded corner";
    EXPECT_EQ(p.at(20, 20).r, 255);
}

// --- error view, scroll views and page dots ---

TEST_F(OverlaysTest, ErrorViewCentresItsBlock) {
    auto picture = gfx::Image::create(40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 200));
    auto plain = zm::ZMErrorView::create(picture, "加载失败", "请检查网络", {});
    EXPECT_EQ(plain->actionButton(), nullptr);
    plain->setFrame({0, 0, 320, 400});
    plain->layoutIfNeeded();
    const double t = plain->titleLabel()->frame().height(), s = plain->subtitleLabel()->frame().height();
    // Picture 30, gap 10, title, gap 8, subtitle, gap 8: the last gap counts even without a
    // button, and the block is centred on y 200, half of 400.
    const double total = 30 + 10 + t + 8 + s + 8;
    EXPECT_EQ(plain->imageView()->frame(), (Rect{140, std::floor(200 - total / 2), 40, 30}));
    EXPECT_DOUBLE_EQ(plain->titleLabel()->frame().y(), plain->imageView()->frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(plain->subtitleLabel()->frame().y(), plain->titleLabel()->frame().maxY() + 8);
    EXPECT_EQ(plain->titleLabel()->font(), gfx::Font::boldSystemFont(15));
    EXPECT_EQ(plain->subtitleLabel()->textColor(), Color::white(178 / 255.0));

    int reloads = 0;
    auto withButton = zm::ZMErrorView::create(picture, "加载失败", "", [&](ui::Control&) { ++reloads; });
    ASSERT_TRUE(withButton->actionButton());
    ASSERT_TRUE(withButton->actionButton()->imageForState(ui::ControlStateNormal)) << "the shipped reload picture";
    withButton->setFrame({0, 0, 320, 400});
    withButton->layoutIfNeeded();
    const double b = withButton->actionButton()->frame().height();
    EXPECT_DOUBLE_EQ(withButton->actionButton()->frame().y(), withButton->subtitleLabel()->frame().maxY() + 8);
    // With a button the block grows by its height and a closing gap of 10. t is reused since the
    // title is the same, but the empty subtitle is measured anew.
    const double total2 = 30 + 10 + t + 8 + withButton->subtitleLabel()->frame().height() + 8 + b + 10;
    EXPECT_DOUBLE_EQ(withButton->imageView()->frame().y(), std::floor(200 - total2 / 2));
    withButton->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(reloads, 1);

    auto window = makeWindow();
    withButton->setBackgroundColor(Color::whiteColor());
    const zmshelltest::ShellPicture p(*withButton, "ShellErrorView");
    EXPECT_LT(p.at(160, 200 - total2 / 2 + 15).r, 230) << "the picture in the middle";
    EXPECT_EQ(p.at(100, 200 - total2 / 2 + 15).r, 255);
}

TEST_F(OverlaysTest, MarginTouchesReachTheNarrowScrollView) {
    auto window = makeWindow();
    auto scroll = zm::ZMScrollView::create({60, 0, 200, 100});
    scroll->setContentSize({600, 100});
    auto content = ui::View::create({0, 0, 600, 100});
    scroll->addSubview(content);
    window->addSubview(scroll);
    EXPECT_EQ(window->hitTest({10, 50}, nullptr), scroll) << "left margin";
    EXPECT_EQ(window->hitTest({300, 50}, nullptr), scroll) << "right margin";
    EXPECT_EQ(window->hitTest({150, 50}, nullptr), content);
    scroll->setContentOffset({200, 0});
    // In the scroll view's own coordinates x 10 is now 10 - 60 + 200 = 150, which lies over the
    // content. It still counts as margin, because the visible part has moved to 200 to 400.
    EXPECT_EQ(window->hitTest({10, 50}, nullptr), scroll) << "the margins follow the content offset";
    EXPECT_EQ(window->hitTest({150, 150}, nullptr), window) << "below the view";
}

class ItemView : public ui::View, public zm::ZMCarouselItemView {
public:
    friend struct ui::Access;
    static ui::Ref<ItemView> create() { return ui::makeRef<ItemView>(); }
    void setItem(const std::shared_ptr<rt::Object>& item) override { shown = item; }
    // The last item received. It is null before the first call and after a call with null, which
    // is how the tests recognise an empty slot.
    std::shared_ptr<rt::Object> shown;
    bool given = false;

protected:
    ItemView() : ui::View({}) {}
};

// A data delegate that counts the calls it gets. loadMoreData adds no items, so the list's end
// stays where the test put it.
class Items : public zm::ZMScrollViewDataDelegate {
public:
    explicit Items(int count, bool finished) : finished(finished) { grow(count); }
    void grow(int count) {
        for (int i = 0; i < count; ++i)
            items.push_back(std::make_shared<rt::Object>());
    }
    bool isDataLoadFinished() override { return finished; }
    bool isDataLoading() override { return loading; }
    void loadMoreData() override { ++loads; }
    std::vector<std::shared_ptr<rt::Object>> currentDatas() override { return items; }
    void refreshDisplayWithItem(const std::shared_ptr<rt::Object>& item) override { refreshed = item; }
    void dataLoading() override { ++loadingCalls; }
    std::vector<std::shared_ptr<rt::Object>> items;
    std::shared_ptr<rt::Object> refreshed;
    bool finished, loading = false;
    int loads = 0, loadingCalls = 0;
};

struct Carousel {
    ui::Ref<zm::ZMHorizontalScrollView> view;
    std::vector<ui::Ref<ItemView>> items;
    std::shared_ptr<Items> data;
    // Compares pointers and gives the index of the first slot view holding the item, or -1 when
    // none does. The item number must be within the list, as the lookup does not check it.
    int shownIn(std::size_t item) const {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->shown == data->items[item])
                return static_cast<int>(i);
        return -1;
    }
};

// Five slot views stand at x -200, 0, 200, 400 and 600 around an opening 200 wide, so the outer
// two lie outside a three-page content. The data delegate is set before a test picks the current
// item, since the items come from it.
Carousel makeCarousel(int count, bool finished) {
    Carousel c;
    std::vector<ui::Ref<ui::View>> views;
    for (int i = 0; i < 5; ++i) {
        auto v = ItemView::create();
        v->setFrame({(i - 1) * 200.0, 0, 200, 100});
        c.items.push_back(v);
        views.push_back(v);
    }
    c.view = zm::ZMHorizontalScrollView::create({60, 0, 200, 100}, views);
    c.data = std::make_shared<Items>(count, finished);
    c.view->setDataDelegate(c.data);
    return c;
}

// Setting the offset alone does not stand for the end of a swipe, so the call that a finished
// deceleration would bring is made by hand.
void swipeTo(zm::ZMHorizontalScrollView& view, double x) {
    view.setContentOffset({x, 0});
    view.scrollViewDidEndDecelerating(view);
}

TEST_F(OverlaysTest, CarouselShowsItemsInTheirSlots) {
    auto three = makeCarousel(3, true);
    three.view->setCurrentItemNo(0);
    // With three items, item n sits in slot n + 1 at offset n * 200; slot 0 would show the item
    // before the first and stays empty.
    EXPECT_EQ(three.shownIn(0), 1);
    EXPECT_EQ(three.view->contentOffset().x, 0);
    EXPECT_EQ(three.items[0]->shown, nullptr);
    EXPECT_EQ(three.view->contentSize().width, 600);
    three.view->setCurrentItemNo(1);
    EXPECT_EQ(three.shownIn(1), 2);
    EXPECT_EQ(three.view->contentOffset().x, 200);
    EXPECT_EQ(three.data->refreshed, three.data->items[1]);
    three.view->setCurrentItemNo(2);
    EXPECT_EQ(three.shownIn(2), 3);
    EXPECT_EQ(three.view->contentOffset().x, 400);
    EXPECT_EQ(three.items[4]->shown, nullptr) << "past the list";

    // Two pages give a content width of 2 * 200 = 400, so the last item sits in slot 2.
    auto two = makeCarousel(2, true);
    two.view->setCurrentItemNo(1);
    EXPECT_EQ(two.view->contentSize().width, 400);
    EXPECT_EQ(two.shownIn(1), 2);
    EXPECT_EQ(two.view->contentOffset().x, 200);

    auto none = makeCarousel(0, false);
    none.view->setCurrentItemNo(0);
    EXPECT_EQ(none.view->contentSize().width, 0) << "an empty list does nothing";
}

TEST_F(OverlaysTest, CarouselAsksForMoreNearTheEnd) {
    auto c = makeCarousel(4, false);
    c.view->setCurrentItemNo(1);
    swipeTo(*c.view, 400);  // to item 2, the second to last
    EXPECT_EQ(c.view->currentItemNo(), 2);
    EXPECT_EQ(c.data->loads, 1);
    // The carousel has settled around item 2 since the last swipe, so the same offset of 400 now
    // means one item further.
    swipeTo(*c.view, 400);  // to item 3, the last
    EXPECT_EQ(c.view->currentItemNo(), 3);
    // Nothing follows item 3, so the delegate hears dataLoading once. The load count of 2 means
    // one more request since the carousel reached item 2.
    swipeTo(*c.view, 400);  // past the end while more may come
    EXPECT_TRUE(c.view->isScrollToEnd());
    EXPECT_EQ(c.data->loadingCalls, 1);
    EXPECT_EQ(c.data->loads, 2);
    c.data->loading = true;
    swipeTo(*c.view, 400);
    EXPECT_EQ(c.data->loads, 2) << "not while loading";

    auto done = makeCarousel(3, true);
    done.view->setCurrentItemNo(2);
    swipeTo(*done.view, 400);
    EXPECT_TRUE(done.view->isScrollToEnd());
    EXPECT_EQ(done.data->loads, 0);
    // Offset 100 is no page start; the step is still one item back, from 2 to 1, and the end mark
    // goes away.
    swipeTo(*done.view, 100);
    EXPECT_FALSE(done.view->isScrollToEnd());
    EXPECT_EQ(done.view->currentItemNo(), 1) << "back one";
}

TEST_F(OverlaysTest, PageDotsFollowTheirGeometry) {
    auto dots = zm::ZMColorPageControl::create({0, 0, 320, 20});
    dots->setNumberOfPages(5);
    dots->setCurrentPage(2);
    // Five dots of 8 with gaps of 6 take 64 points: (320 - 64) / 2 = 128. The next dot starts 14
    // further on, at 142.
    EXPECT_DOUBLE_EQ(dots->firstDotX(320), 128);
    gfx::RecordingContext ctx;
    dots->drawRect(ctx, dots->bounds());
    const auto fills = ctx.operationsOfKind(OverlaysAndPagesKind::Fill);
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_TRUE(zmshelltest::nearRect(fills[1].path.boundingBox(), {142, 6, 8, 8}));
    EXPECT_EQ(fills[2].state.fillColor, Color::white(133 / 255.0));
    EXPECT_EQ(fills[3].state.fillColor, Color::white(185 / 255.0));
    EXPECT_EQ(fills[0].path.elements().size(), 6u) << "an ellipse";
    dots->type = 1;
    gfx::RecordingContext square;
    dots->drawRect(square, dots->bounds());
    EXPECT_EQ(square.operationsOfKind(OverlaysAndPagesKind::Fill)[0].path, gfx::Path::rect({128, 6, 8, 8}));

    dots->setNumberOfPages(1);
    gfx::RecordingContext one;
    dots->drawRect(one, dots->bounds());
    EXPECT_EQ(one.operationsOfKind(OverlaysAndPagesKind::Fill).size(), 1u);
    dots->setHidesForSinglePage(true);
    gfx::RecordingContext hidden;
    dots->drawRect(hidden, dots->bounds());
    EXPECT_TRUE(hidden.operations().empty());

    auto window = makeWindow();
    auto control = zm::ZMColorPageControl::create({0, 100, 320, 20});
    control->setNumberOfPages(5);
    control->setCurrentPage(4);
    window->addSubview(control);
    int changes = 0;
    control->addAction([&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
    // The last dot ends at 128 + 4 * 14 + 8 = 192. The tap is right of it, and with the last page
    // already current there is no change to report.
    ui::testing::tapAtPoint(*window, {250, 110});
    EXPECT_EQ(changes, 0) << "right of the last dot";
    // Left of the first dot at 128, yet the tap goes back a single page, from 4 to 3, and does not
    // jump to page 0.
    ui::testing::tapAtPoint(*window, {100, 110});
    EXPECT_EQ(control->currentPage(), 3);
    EXPECT_EQ(changes, 1);
    const zmshelltest::ShellPicture p(*control, "ShellColorPageControl");
    // Dot 3 spans x 170 to 178, and y counts from the control's own top. Its grey of 133 is under
    // the limit, the other dots' 185 is not.
    EXPECT_LT(p.at(128 + 3 * 14 + 4, 10).r, 150) << "the current dot";
}

// --- first-run intro pages ---

class Finished : public zm::VKFirstAlertDelegate {
public:
    void finishedDispalyFirstInAlert() override { ++count; }
    int count = 0;
};

std::vector<std::shared_ptr<zm::VKFirstInAlertItem>> introItems(int count) {
    std::vector<std::shared_ptr<zm::VKFirstInAlertItem>> items;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<zm::VKFirstInAlertItem>();
        item->imgName = "FirstInAlertImg_" + std::to_string(i) + ".jpg";
        items.push_back(item);
    }
    return items;
}

TEST_F(OverlaysTest, IntroPagesShowOncePerVersion) {
    EXPECT_TRUE(zm::VKFirstInAlertViewController::isFirstShow());
    auto intro = zm::VKFirstInAlertViewController::create(introItems(5));
    auto finished = std::make_shared<Finished>();
    intro->setDelegate(finished);
    auto root = ui::ViewController::create();
    auto navigation = ui::NavigationController::createWithRootViewController(root);
    auto window = makeWindow();
    window->setRootViewController(navigation);
    navigation->pushViewController(intro, false);
    ASSERT_TRUE(intro->getImgViewByIndex(4));
    ASSERT_TRUE(intro->getImgViewByIndex(4)->image()) << "the shipped intro picture";
    EXPECT_EQ(intro->getImgViewByIndex(5), nullptr);
    EXPECT_EQ(intro->scrollView()->contentSize().width, 1600);

    auto close = ui::testing::findViewByAccessibilityLabel(*intro->view(), "close");
    ASSERT_TRUE(close);
    ui::testing::tap(*close);
    EXPECT_EQ(finished->count, 1);
    EXPECT_FALSE(zm::VKFirstInAlertViewController::isFirstShow());
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "popped";

    // A stored version that differs from the running one counts as not yet shown.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value("2.5.0"), zm::kFirstInAlertDefaultsKey);
    EXPECT_TRUE(zm::VKFirstInAlertViewController::isFirstShow()) << "a new version shows them again";
}

TEST_F(OverlaysTest, IntroEndsOnADragPastTheLastPageOrTheFinishButton) {
    auto window = makeWindow();
    auto intro = zm::VKFirstInAlertViewController::create(introItems(3));
    auto finished = std::make_shared<Finished>();
    intro->setDelegate(finished);
    intro->setFinishButtonFrame({100, 400, 120, 40});
    window->setRootViewController(intro);
    auto& scroll = *intro->scrollView();
    scroll.setContentOffset({320, 0});
    EXPECT_EQ(intro->currentPageIndex(), 1);
    // From page 1 the first call reaches page 0 and the second has nowhere to go, so the index
    // must not fall below 0.
    intro->pageBack();
    intro->pageBack();
    EXPECT_EQ(intro->currentPageIndex(), 0);
    EXPECT_EQ(scroll.contentOffset().x, 320) << "the scroll position stays";
    // The last of three pages starts at 2 * 320 = 640. A drag of 90 past it is not enough to
    // finish, one of 101 is.
    scroll.setContentOffset({640 + 90, 0});
    EXPECT_EQ(finished->count, 0);
    scroll.setContentOffset({640 + 101, 0});
    EXPECT_EQ(finished->count, 1);

    auto done = ui::testing::findViewByAccessibilityLabel(*intro->view(), "finish");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->frame(), (Rect{100, 400, 120, 40}));
    done->removeFromSuperview();
    scroll.setContentOffset({640, 0});
    const zmshelltest::ShellPicture p(*intro->view(), "ShellIntroPage");
    EXPECT_TRUE(p.valid());
}

// --- the promotion notice ---

// The notice's close button closes the notice itself: shown over the window by a screen that is gone since
// (the notice outlived it), a tap still fades it out and takes it off; what the screen asked for runs only
// once it has left, and never when it was shown again during the fade.
TEST_F(OverlaysTest, ThePromotionNoticeClosesItselfWhateverBecameOfItsScreen) {
    auto window = makeWindow();
    const fnd::Value content = fnd::Value::dictionary(
        {{"title", fnd::Value("活动")},
         {"detail", fnd::Value::array({fnd::Value::dictionary({{"content", fnd::Value("充值有礼")}})})}});
    int closed = 0;
    auto notice = zm::makeTipOverlay({0, 40, 320, 440}, content, {}, {}, [&] { ++closed; });
    window->addSubview(notice);
    auto close = ui::testing::tapAtPoint(*window, {300, 58});
    ASSERT_TRUE(close && close->superview() == notice) << "the finger lands on the close button";
    ui::testing::advance(zm::kTipFadeDuration / 2);
    EXPECT_EQ(notice->superview(), window) << "fading";
    EXPECT_EQ(closed, 0);
    // Half a duration has passed already, so this step goes well beyond the end of the fade, where
    // the notice leaves and the callback runs.
    ui::testing::advance(zm::kTipFadeDuration);
    EXPECT_FALSE(notice->superview());
    EXPECT_EQ(closed, 1);

    window->addSubview(notice);
    // The first closing faded the notice out, so it has to be made visible again before the second
    // tap.
    notice->setAlpha(1);
    (void)ui::testing::tapAtPoint(*window, {300, 58});
    ui::testing::advance(zm::kTipFadeDuration / 2);
    // Halfway through the fade a new animation brings the alpha back to 1. When the old fade's
    // time is up, the notice must notice this, stay in the window and leave the callback alone.
    ui::Animation::animateWithDuration(zm::kTipFadeDuration / 4, [&] { notice->setAlpha(1); });
    ui::testing::advance(zm::kTipFadeDuration);
    EXPECT_EQ(notice->superview(), window) << "shown again while it faded";
    EXPECT_EQ(closed, 1);
}

TEST(ColorHex, TextsAndNumbers) {
    const auto c = zm::colorWithHexString("  #ff8800 \n");
    EXPECT_EQ(c, Color::rgba(1, 136 / 255.0, 0));
    EXPECT_EQ(zm::colorWithHexString("0x00FF00"), Color::rgba(0, 1, 0));
    // Both prefixes are dropped when they follow one another.
    EXPECT_EQ(zm::colorWithHexString("0X#123456"), zm::colorWithHex(0x123456));
    // Three, five, seven or no digits and letters beyond F all give grey in place of an error.
    for (const char* grey : {"#FFF", "12345", "", "#GG0000", "1234567"})
        EXPECT_EQ(zm::colorWithHexString(grey), Color::gray()) << grey;
    // The top byte 0x7F is ignored; the alpha comes from the second argument.
    EXPECT_EQ(zm::colorWithHex(0x7F123456, 0.5), Color::rgba(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0.5));
    EXPECT_EQ(zm::whiteColorWithAlpha(0.2), Color::white(1, 0.2));
    EXPECT_EQ(zm::blackColorWithAlpha(1), Color::black());
}

}  // namespace
