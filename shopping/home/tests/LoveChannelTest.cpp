// The tag channel against the sandbox's tag service: groups, per-tag pages of 20, remembered tags, the tag
// strip's geometry and centring, the favourite after a login, the item tap and both failure displays.

#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMLoveViewController.h"
#include "shopping/search/ZMFavoriteHelper.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "core/testing/StandInLogin.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResponse.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/testing/UiDriver.h"

namespace {

using zm::ZMLoveModel;
using zm::ZMLoveViewController;
using zm::coretest::StandInLogin;

// Stands in for the item screen, keeping the item number it was made with.
class StandInItem : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<StandInItem> create() { return ui::makeRef<StandInItem>(); }
    // Publishes the initialiser under its selector string, so code that makes the item screen by
    // class name can hand it the number without knowing this type.
    static void describeClass(rt::ClassDescription<StandInItem>& d) { d.method("initWithNumIid:", &StandInItem::initWithNumIid); }
    void initWithNumIid(const fnd::Value& id) { numIid = id.intValue(); }
    std::int64_t numIid = 0;
};

// Fixture that runs the real channel screen against the sandbox. open() writes the host into the
// settings, pushes the screen and settles it; the tests then act through chooseTag and chooseGroup
// and read the result from the model or the labels. After an action that sends a request, settle()
// must run before the result is checked.
class LoveChannelTest : public hometest::PageSandboxTest {
protected:
    // The delegate and the favourite helpers are shared objects that outlive a test, so they let
    // go of this test's tab bar and marks before the base class tears down the sandbox.
    void TearDown() override {
            zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        zm::ZMFavoriteHelper::resetSharedHelpers();
        PageSandboxTest::TearDown();
    }
    // The channel's host: the sandbox, or one of its variants.
    void useHost(const std::string& variant = {}) {
        const std::string base = sandboxBase();
        // The settings are read whole, one key of "home" is changed and the whole is written back,
        // so the other settings keep their values.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value home = settings["home"];
        home.set("loveWebHost", base.substr(std::string("http://").size()) + (variant.empty() ? "" : "/" + variant));
        settings.set("home", home);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }
    // The channel pushed in a tab bar, its first answers in.
    ui::Ref<ZMLoveViewController> open(const std::string& variant = {}) {
        // Must come before the screen is made, since its first requests already go to this host.
        useHost(variant);
        auto screen = std::dynamic_pointer_cast<ZMLoveViewController>(zm::makeNamedController(ZMLoveViewController::kClassName));
        EXPECT_TRUE(screen);
        window = makeWindow();
        // A plain controller is the root, so the channel is a pushed screen, as
        // hidesBottomBarWhenPushed needs.
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        tabs = ui::TabBarController::create();
        tabs->setViewControllers({navigation});
        window->setRootViewController(tabs);
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
        navigation->pushViewController(screen, false);
        settle(*screen);
        return screen;
    }
    // Waits in two steps. Before the first answer the loading list may still be empty, so waiting
    // for it alone could end too early; the tags or the failure display must come first. On later
    // calls the tags are already there, the first wait passes at once and the second one does the
    // work.
    void settle(ZMLoveViewController& screen) {
        const auto& model = *screen.loveModel();
        EXPECT_TRUE(runUntil([&] { return !model.loveTagArray().empty() || screen.noResultView(); }));
        EXPECT_TRUE(runUntil([&] { return model.loadingArray().empty(); }));
        runUntilIdle();
    }
    // Reads the names from the strip's labels and not from the model, so the tests check what is
    // shown, in its order.
    static std::vector<std::string> tagNames(ZMLoveViewController& screen) {
        std::vector<std::string> names;
        for (const auto& label : screen.tagsSegmentControl()->labels())
            names.push_back(label->text());
        return names;
    }
    // Sets the index and then calls the screen's handler by hand, as no tap is played here. The
    // index counts within the strip: 0 is tag 201 and 3 is tag 204 in the women's group.
    static void chooseTag(ZMLoveViewController& screen, std::size_t index) {
        screen.tagsSegmentControl()->setSelectedSegmentIndex(static_cast<int>(index));
        screen.loveTagChanged();
    }
    // Works only where the group switch is a ZMSegmentControl, not the platform control used
    // before system five. Setting its index is enough to switch the group, so no handler is
    // called. A failed ASSERT leaves this helper but not the test that called it.
    static void chooseGroup(ZMLoveViewController& screen, int group) {
        auto control = std::dynamic_pointer_cast<zm::ZMSegmentControl>(screen.groupControl());
        ASSERT_TRUE(control);
        control->setSelectedSegmentIndex(group);
    }
    // The dictionary is keyed by the tag number as text. A tag with no entry counts as 0, so a
    // check for 0 also holds for a tag that was never asked for.
    static std::size_t held(const ZMLoveModel& model, const std::string& tag) {
        const auto found = model.loveDataDictionary().find(tag);
        return found == model.loveDataDictionary().end() ? 0 : found->second.size();
    }

    // Kept as members so that the screen stays in a live window after open() returns. A second
    // open() in the same test replaces all three.
    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ui::TabBarController> tabs;
};

TEST_F(LoveChannelTest, TheFirstAnswerShowsTheWomensFirstTagWithOneRequest) {
    auto screen = open();
    const auto& model = *screen->loveModel();
    EXPECT_EQ(screen->title(), "斯特罗");
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    EXPECT_EQ(model.currentGroup(), ZMLoveModel::kWomenGroup);
    EXPECT_EQ(model.currentTagId(), 201);
    EXPECT_EQ(tagNames(*screen), (std::vector<std::string>{"杯子控", "茶艺", "手机壳", "新品速递", "小清新"}));
    EXPECT_EQ(screen->tagsSegmentControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(held(model, "201"), 20u) << "one page 1 answered, not two";
    EXPECT_EQ(held(model, "101"), 0u) << "no passing switch to the men's group";
    auto group = std::dynamic_pointer_cast<zm::ZMSegmentControl>(screen->groupControl());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->selectedSegmentIndex(), 1);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->customView(), screen->groupControl());

    // The first item's texts, decoded from the answer's named charset.
    EXPECT_EQ(screen->buyerNikerLabel()->text(), "买家 买家1 ");
    EXPECT_EQ(screen->operationLabel()->text(), "收藏了");
    EXPECT_FALSE(screen->timerLabel()->text().empty());
    // The two labels are centred as a pair on a 320 wide screen. Their summed width is cut to a
    // whole number and the left edge rounded down: a sum of 101.6 gives 101, then 109.5, then 109.
    // The second label starts at that edge plus the uncut width of the first.
    const double w1 = gfx::widthOfText(screen->buyerNikerLabel()->text(), screen->buyerNikerLabel()->font());
    const double w2 = gfx::widthOfText(screen->operationLabel()->text(), screen->operationLabel()->font());
    EXPECT_NEAR(screen->buyerNikerLabel()->frame().x(), std::floor((320 - std::trunc(w1 + w2)) / 2), 0.01);
    EXPECT_NEAR(screen->operationLabel()->frame().x(), screen->buyerNikerLabel()->frame().x() + w1, 0.01);
    // Both outcomes count as gone: no overlay at all, or one that is kept but no longer in a view.
    EXPECT_FALSE(screen->loadingView() && screen->loadingView()->superview()) << "the loading overlay went";
    // The view at index 1 is the one that shows the current item; a tap on it opens the first item
    // in the favourite test.
    EXPECT_FALSE(screen->loveViews()[1]->isHidden());

    // Each tag label is its text's width plus 20; the control is as wide as they are.
    const auto& labels = screen->tagsSegmentControl()->labels();
    // The running edge is cut to a whole number after each label, not once at the end. Two texts
    // 36.5 wide give 0 + 56.5 = 56 and then 56 + 56.5 = 112, where a single cut at the end would
    // give 113. The check must add up in the same way to match.
    double x = 0;
    for (const auto& label : labels) {
        EXPECT_EQ(label->frame().x(), x);
        x = std::trunc(x + gfx::widthOfText(label->text(), label->font()) + 20);
    }
    EXPECT_EQ(screen->tagsSegmentControl()->frame().width(), x);
    EXPECT_EQ(screen->loveTagScrollView()->contentSize().width, x);
}

TEST_F(LoveChannelTest, PagesFollowTheItemsHeldAndACompleteTagAsksNoMore) {
    auto screen = open();
    auto& model = *screen->loveModel();
    // 45 items in 3 pages: the held items ask for pages 2 and 3, then the tag is complete.
    model.loadDataForTag(201);
    EXPECT_TRUE(model.isCurrentDataLoading());
    // The first request is still under way here, as nothing has run the loop since, so the second
    // call must find the tag in the loading list and add nothing.
    model.loadDataForTag(201);
    EXPECT_EQ(model.loadingArray().size(), 1u) << "never asked twice at once";
    settle(*screen);
    EXPECT_EQ(held(model, "201"), 40u);
    // 40 items are two of the three pages; the third brings the last 5 and completes the tag.
    EXPECT_FALSE(model.isCurrentDataFinished());
    screen->loadMoreData();
    settle(*screen);
    EXPECT_EQ(held(model, "201"), 45u);
    EXPECT_TRUE(model.isCurrentDataFinished());
    EXPECT_TRUE(screen->isDataLoadFinished());
    screen->loadMoreData();
    // Checked without settling: a request would show as loading right after the call, as it did
    // for page 2 above.
    EXPECT_FALSE(model.isCurrentDataLoading()) << "a complete tag asks for nothing";
}

// Drives the model alone, without a screen. The page comes from whole division of the items held
// by 20, plus 1: 35 / 20 is 1, so page 2, and 40 / 20 is 2, so page 3.
TEST_F(LoveChannelTest, TheNextPageIsTheItemsHeldInPagesOfTwentyPlusOne) {
    useHost();
    // Items held for the tag (the sandbox's tag 201 holds 45) -> the page the next request asks for, told by
    // the buyer of the first item its answer adds.
    const struct {
        std::size_t held;
        int page;
    } cases[] = {{0, 1}, {20, 2}, {35, 2}, {40, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        auto model = ZMLoveModel::create();
        if (c.held > 0) {
            fnd::Value items = fnd::Value::array();
            // The made-up items all carry the buyer "held", which no sandbox buyer is called, so
            // they can't be taken for items of the real answer.
            for (std::size_t i = 0; i < c.held; ++i)
                items.append(fnd::Value::dictionary({{"itemId", static_cast<std::int64_t>(i + 1)}, {"buyerNick", "held"}}));
            net::HttpResponse answer;
            answer.statusCode = 200;
            // The page total of 9 lies above any page asked for here, so the tag does not count as
            // complete and the next request is sent.
            const std::string body = fnd::Json::write(fnd::Value::dictionary({{"totalPage", std::int64_t{9}}, {"itemList", items}}));
            answer.body.assign(body.begin(), body.end());
            // Hands the answer straight to the success handler, with no request. It is named page
            // 1 whatever its length, so the 40 case reaches page 3 only if the items are counted
            // and not the pages answered.
            model->loadDataForTagSuccess("201", 1, answer);
        }
        ASSERT_EQ(held(*model, "201"), c.held);
        model->loadDataForTag(201);
        ASSERT_TRUE(runUntil([&] { return model->loadingArray().empty(); }));
        const auto& items = model->loveDataDictionary().at("201");
        // Guards the index below: without a new item, position c.held would lie past the end.
        ASSERT_GT(items.size(), c.held);
        // The sandbox numbers its buyers through all pages, so the first new one tells the page:
        // page 2 begins with buyer 21 and page 3 with buyer 41. With 35 held, the item at index 35
        // is buyer 21.
        EXPECT_EQ(items[c.held]->buyerNick(), "买家" + std::to_string((c.page - 1) * 20 + 1));
    }
}

TEST_F(LoveChannelTest, BeforeSystemFiveTheGroupSwitchIsThePlatformsSegmentedControl) {
    // Set before the screen is opened, because the version decides which control the screen makes.
    fnd::Device::current().setSystemVersion("4.3");
    auto screen = open();
    const auto& model = *screen->loveModel();
    auto group = std::dynamic_pointer_cast<ui::SegmentedControl>(screen->groupControl());
    ASSERT_TRUE(group);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->customView(), group);
    // Runs the waiting view updates, so that the bar has taken over the button before it is read.
    ui::View::flushPendingUpdates();
    EXPECT_EQ(navigation->navigationBar()->rightItemView(), group) << "the shown bar took the new button";
    EXPECT_EQ(group->segmentedControlStyle(), ui::SegmentedControlStyle::Bar);
    ASSERT_EQ(group->numberOfSegments(), 2u);
    EXPECT_EQ(group->imageForSegmentAtIndex(0), zm::imageWithName("zm_love_man_item"));
    EXPECT_EQ(group->imageForSegmentAtIndex(1), zm::imageWithName("zm_love_woman_item.png"));
    EXPECT_EQ(group->selectedSegmentIndex(), ZMLoveModel::kWomenGroup);
    EXPECT_EQ(model.currentGroup(), ZMLoveModel::kWomenGroup);
    EXPECT_EQ(model.currentTagId(), 201);
    EXPECT_EQ(held(model, "201"), 20u) << "one page 1 answered";
    EXPECT_EQ(held(model, "101"), 0u) << "no passing switch to the men's group";

    // Its value change switches the group.
    group->setSelectedSegmentIndex(ZMLoveModel::kMenGroup);
    // The index set in code is followed by the event a finger would cause; the screen listens to
    // that event on the platform control.
    group->sendActionsForControlEvents(ui::ControlEventValueChanged);
    settle(*screen);
    EXPECT_EQ(model.currentGroup(), ZMLoveModel::kMenGroup);
    EXPECT_EQ(model.currentTagId(), 101);
    EXPECT_EQ(tagNames(*screen), (std::vector<std::string>{"数码控", "茶友"}));
    EXPECT_EQ(held(model, "101"), 20u);
}

TEST_F(LoveChannelTest, GroupsRememberTheirTagsAndTheStripCentresTheChoice) {
    auto screen = open();
    auto& model = *screen->loveModel();
    chooseTag(*screen, 3);
    settle(*screen);
    EXPECT_EQ(model.currentTagId(), 204);
    EXPECT_EQ(model.currentWomanId(), 204);
    // The strip is wider than the screen: the choice near its end stands flush with the right edge.
    const double content = screen->loveTagScrollView()->contentSize().width;
    // Lets time pass, so that the strip's scrolling has ended before its offset is read.
    advance(1);
    // The width depends on the measured text, so the check applies only to a strip wider than the
    // screen. A content width of 400 would give an offset of 80.
    if (content > 320) {
        EXPECT_EQ(screen->loveTagScrollView()->contentOffset().x, content - 320);
    }

    chooseGroup(*screen, ZMLoveModel::kMenGroup);
    settle(*screen);
    EXPECT_EQ(model.currentGroup(), ZMLoveModel::kMenGroup);
    EXPECT_EQ(model.currentTagId(), 101) << "the men's first tag";
    EXPECT_EQ(tagNames(*screen), (std::vector<std::string>{"数码控", "茶友"}));
    EXPECT_EQ(held(model, "101"), 20u);
    // The men's strip is narrower than the screen: its offset is the content width minus the screen's.
    advance(1);
    // The offset is negative here: content 120 wide gives -200, which puts the end of the strip at
    // the screen's right edge.
    EXPECT_EQ(screen->loveTagScrollView()->contentOffset().x, screen->loveTagScrollView()->contentSize().width - 320);

    chooseGroup(*screen, ZMLoveModel::kWomenGroup);
    // No settle is needed: the remembered tag's items are held, so the switch is complete when the
    // call returns.
    EXPECT_EQ(model.currentTagId(), 204) << "the tag last chosen there";
    EXPECT_FALSE(model.isCurrentDataLoading()) << "held: no request";
    EXPECT_EQ(screen->tagsSegmentControl()->selectedSegmentIndex(), 3);
}

TEST_F(LoveChannelTest, TheFavouriteAsksForALoginFirstAndTheItemOpens) {
    StandInLogin::registerLoginRoute();
    rt::registerClass<StandInItem, ui::ViewController>("ItemDetailViewController");
    auto screen = open();
    screen->collectBtnClicked();
    ASSERT_TRUE(StandInLogin::lastTarget()) << "the login route was opened";
    // The tap made no mark yet; the button keeps its empty picture until the login has succeeded.
    EXPECT_EQ(screen->collectBtn()->imageForState(ui::ControlStateNormal), zm::imageWithName("isnot_favorite"));

    logIn("buyer");
    // Logging in does not repeat the tap by itself. The screen passed itself as the login's
    // target, and its loginSuccess: makes the mark, so the test calls that selector as the login
    // screen would.
    ASSERT_TRUE(StandInLogin::lastTarget()->respondsToSelector("loginSuccess:"));
    (void)StandInLogin::lastTarget()->performSelector("loginSuccess:", fnd::Value::dictionary({}));
    // The mark is made at once (the store tells the server afterwards).
    const auto& item = *screen->loveModel()->currentLoveItemArray()->front();
    // The favourites are asked with a ZMWapItem, so one is built that carries just the number of
    // the channel's item.
    auto wapItem = zm::ZMModel::model<zm::ZMWapItem>();
    wapItem->setNum_iid(fnd::Value(*item.itemId()));
    EXPECT_TRUE(zm::ZMFavoriteHelper::sharedHelper()->isExists(wapItem)) << "the tap was made again";
    EXPECT_EQ(screen->collectBtn()->imageForState(ui::ControlStateNormal), zm::imageWithName("is_favorite"));

    screen->loveViews()[1]->itemButtonClicked();
    auto opened = std::dynamic_pointer_cast<StandInItem>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->numIid, *item.itemId());
}

TEST_F(LoveChannelTest, FailuresShowTheirDisplaysAndEmptyGroupsAskForNothing) {
    auto failingTags = open("failing");
    ASSERT_TRUE(failingTags->noResultView());
    EXPECT_EQ(failingTags->noResultView()->frame(), failingTags->view()->bounds()) << "over the whole view";
    EXPECT_TRUE(ui::testing::findViewByText(*failingTags->view(), "数据加载失败"));

    auto oneGroup = open("onegroup");
    // The array has one entry per group, not per tag. With a single group the screen counts as
    // answered for settle(), yet it asks for no items.
    EXPECT_EQ(oneGroup->loveModel()->loveTagArray().size(), 1u);
    EXPECT_TRUE(oneGroup->loadingView() && oneGroup->loadingView()->superview()) << "the loading overlay stays";
    EXPECT_TRUE(oneGroup->loveModel()->loveDataDictionary().empty());

    auto emptyGroup = open("emptygroup");
    EXPECT_TRUE(tagNames(*emptyGroup).empty());
    EXPECT_TRUE(emptyGroup->loveModel()->loveDataDictionary().empty()) << "nothing asked";
    for (const auto& view : emptyGroup->loveViews())
        EXPECT_TRUE(view->isHidden());
    chooseGroup(*emptyGroup, ZMLoveModel::kMenGroup);
    settle(*emptyGroup);
    // An empty women's group must not stop the screen: the switch to the men's still loads a first
    // page.
    EXPECT_EQ(held(*emptyGroup->loveModel(), "101"), 20u) << "the men's group still works";
}

TEST_F(LoveChannelTest, ItemFailuresShowBelowTheStrip) {
    useHost();
    auto screen = open();
    // The items of a tag fail on the failing host; its tags answer too.
    useHost("failing");
    // The tag must be one with nothing held yet; tag 201 already has its first page and would send
    // no request to the failing host.
    chooseTag(*screen, 1);
    settle(*screen);
    ASSERT_TRUE(screen->noResultView());
    // A failure of the items leaves the strip uncovered, so another tag can still be chosen,
    // unlike a failure of the tags, which covers the whole view.
    EXPECT_EQ(screen->noResultView()->frame().y(), ZMLoveViewController::kStripHeight) << "below the strip";
    EXPECT_TRUE(screen->noResultView()->superview());
    chooseTag(*screen, 0);
    // The screen keeps the display object after removing it, so the test looks at its superview
    // and not for a null pointer.
    EXPECT_FALSE(screen->noResultView()->superview()) << "a choice removes the display";
}

}  // namespace
