// The group-buy screen against the sandbox: the overlay until the first item, the cards, the flips between
// picture and list mode, the category buttons and empty-category tips, the city, the item page, sharing
// after a login, and the list's failure row that waits for a tap, against each fault of the item service.

#include "promotions/groupbuy/screens/tests/GroupBuyScreensTestSupport.h"

#include "promotions/groupbuy/ZMMrfModel.h"
#include "promotions/groupbuy/screens/ZMMrfItemDetailViewController.h"
#include "promotions/groupbuy/screens/ZMMrfItemView.h"

#include "core/testing/StandInLogin.h"
#include "models/ZMMrfUtility.h"
#include "platform/foundation/Device.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "sandbox/testing/PageFaults.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include <algorithm>

namespace {

using groupbuyscreenstest::GroupBuyScreensTest;
using zm::ZMMrfItemDetailViewController;
using zm::ZMMrfModel;
using zm::coretest::StandInLogin;
using Strings = std::vector<std::string>;

// Stands in for the share composer and the item page, found by name as the screen finds them.
class StandInComposer : public ui::ViewController {
public:
    static ui::Ref<StandInComposer> create() { return ui::makeRef<StandInComposer>(); }
    // The arguments arrive as fnd::Value because the screen reaches this class by selector and not
    // through its C++ type.
    void initWithImageList(fnd::Value pictures) {
        for (const fnd::Value& picture : pictures.arrayValue())
            images.push_back(picture.stringValue());
    }
    void setSharedContext(fnd::Value text) { context = text.stringValue(); }
    static void describeClass(rt::ClassDescription<StandInComposer>& d) {
        // Binds the selector strings to the methods. They must match what the screen sends, or the
        // pictures and the text never arrive here.
        d.method("initWithImageList:", &StandInComposer::initWithImageList)
            .method("setSharedContext:", &StandInComposer::setSharedContext);
    }
    Strings images;
    std::string context;
};

class StandInItemPage : public ui::ViewController {
public:
    static ui::Ref<StandInItemPage> create() { return ui::makeRef<StandInItemPage>(); }
    void initWithNumIidFromType(fnd::Value numIid, fnd::Value fromType) {
        // Both numbers are kept so that a test can tell which item was opened and with which type.
        itemId = numIid.intValue();
        from = fromType.intValue();
    }
    static void describeClass(rt::ClassDescription<StandInItemPage>& d) {
        d.method("initWithNumIid:fromType:", &StandInItemPage::initWithNumIidFromType);
    }
    std::int64_t itemId = 0;
    std::int64_t from = 0;
};

// Records the pages the model asks for and answers nothing.
class RecordingMrfUtility : public zm::ZMMrfUtility {
public:
    // Returning no request leaves the model waiting until a test calls loadItemIdsFailed() itself.
    // Each entry reads page/size, so the first page of 24 is logged as "all 0/24".
    rt::Ref<zm::RYXRequest> loadItemIdsofPageNoPageSize(int pageNo, int pageSize) override {
        asked.push_back("all " + std::to_string(pageNo) + "/" + std::to_string(pageSize));
        return nullptr;
    }
    Strings asked;
};

class GroupBuyScreenTest : public GroupBuyScreensTest {
protected:
    void SetUp() override {
        GroupBuyScreensTest::SetUp();
        rt::registerClass<StandInComposer, ui::ViewController>("PXWShareItemController");
        rt::registerClass<StandInItemPage, ui::ViewController>("ItemDetailViewController");
    }
    void TearDown() override {
            // The shared delegate outlives a test, so the tab controller of the sharing test must
            // not stay in it. The screen is let go before the base fixture takes down what it runs
            // on.
            zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        screen.reset();
        GroupBuyScreensTest::TearDown();
    }
    // The screen pushed on the stack, once its first items are shown.
    void open(bool waitForItems = true) {
        // Pass false for waitForItems to look at the state before the first items arrive.
        screen = ZMMrfItemDetailViewController::create();
        navigation->pushViewController(screen, false);
        if (waitForItems)
            waitUntilLoaded();
    }
    void waitUntilLoaded() {
        // Watches only the current category. A fatal failure here returns from this helper alone
        // and the calling test goes on. The half second afterwards lets what follows a load, such
        // as animations, run its course.
        ASSERT_TRUE(loop().runUntil([&] { return !screen->model()->isCurrentCatItemsLoading(); }));
        advance(0.5);
    }
    void switchTo(std::size_t mode) {
        // Mode 0 is the cards and 1 the list. The cast holds for the custom switch only; under
        // system version 4.3 the switch is a ui::SegmentedControl and this helper would fail.
        auto control = std::dynamic_pointer_cast<zm::ZMSegmentControl>(screen->modeSwitch());
        ASSERT_TRUE(control);
        control->buttons()[mode]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        runUntilIdle();
    }
    ui::Ref<ui::Button> catButton(const std::string& title) const {
        // Looks a button up by its title, so tests do not depend on the order of the buttons. The
        // result is null when the title is not there.
        for (const auto& button : screen->catButtons())
            if (button->titleForState(ui::ControlStateNormal) == title)
                return button;
        return nullptr;
    }
    void chooseCategory(const std::string& title) {
        auto button = catButton(title);
        ASSERT_TRUE(button) << title;
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        // The choice can start a load, so the category's rows and tip are read only after it has
        // ended.
        waitUntilLoaded();
    }
    std::string tipText() const {
        const auto& tip = screen->noDataTipView();
        // A tip view that was made earlier but is now off the screen counts as no tip, so an empty
        // result means that none is shown.
        return tip && tip->superview() ? tip->tipLabel()->text() : std::string();
    }
    std::int64_t shownItem(std::size_t slot) const {
        const auto& view = screen->itemViews()[slot];
        // Zero stands for a slot with no view, a hidden view, no item or an item without an id.
        // The items expected in these tests start at 2001, so the two cannot be confused.
        return view && !view->isHidden() && view->item() ? view->item()->item_id().value_or(0) : 0;
    }
    static void logIn() {
        // Signs in without a login page, by copying the first sandbox account into the session
        // values.
        const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
        zm::RYX::setSession(account["session"].stringValue());
        zm::RYX::setWapSID(account["sid"].stringValue());
        zm::RYX::setWapECode(account["ecode"].stringValue());
        zm::RYX::setUserNick(account["nick"].stringValue());
    }

    ui::Ref<ZMMrfItemDetailViewController> screen;
};

TEST_F(GroupBuyScreenTest, TheOverlayShowsUntilTheFirstItemThenTheCardsPage) {
    open(false);
    EXPECT_EQ(screen->title(), "米拉斐");
    EXPECT_EQ(screen->titleLabel()->text(), "米拉斐");
    EXPECT_EQ(screen->cityButton()->titleForState(ui::ControlStateNormal), "全国");
    // The counterpart is the last test, where the screen is a child of another page and shows a
    // bar of its own.
    EXPECT_FALSE(screen->ownBar()) << "pushed on a stack, the stack's bar shows its items";
    ASSERT_TRUE(screen->loadingView());
    EXPECT_TRUE(screen->loadingView()->superview());
    waitUntilLoaded();
    EXPECT_FALSE(screen->loadingView()->superview());
    EXPECT_EQ(screen->currentType(), 0);
    ASSERT_TRUE(screen->pictureScroller());
    // The scroller is exactly one card wide, so its page width equals ZMMrfItemView::kWidth, and
    // it is 20 points taller than the card's 396.
    EXPECT_EQ(screen->pictureScroller()->frame().size, (gfx::Size{276, 416}));
    // The cards scroll up and down where the page is shorter than they are: their bottom row is reachable.
    ASSERT_TRUE(screen->pictureCards());
    EXPECT_EQ(screen->pictureScroller()->superview(), screen->pictureCards());
    EXPECT_GE(screen->pictureCards()->contentSize().height, screen->pictureScroller()->frame().maxY());
    // The first item stands in slot 1 and the second in slot 2, so the neighbour is filled before
    // anyone turns to it. Slot numbers are not item numbers.
    EXPECT_EQ(shownItem(1), 2001);
    EXPECT_EQ(shownItem(2), 2002);
    // The captions differ by sale state: the first item is on sale and counts to its end, the
    // second has not begun and counts to its start.
    EXPECT_EQ(screen->itemViews()[1]->captionLabel()->text(), "剩余时间");
    EXPECT_EQ(screen->itemViews()[2]->captionLabel()->text(), "开团倒计时");
    keepScreenshot("groupbuy-picture-mode");

    // The next card; the digits of the waiting one count to its start.
    screen->setCurrentItemNo(1);
    EXPECT_EQ(screen->pictureScroller()->currentItemNo(), 1);
    // Turning the page leaves the item in its slot; the card that was the neighbour is now the one
    // in view.
    EXPECT_EQ(shownItem(2), 2002);
    advance(1);
    std::string digits;
    for (const auto& label : screen->itemViews()[2]->digitLabels())
        digits += label->text();
    // Only the hours and minutes are compared, 01 and 02. The seconds depend on how long the test
    // has been running.
    EXPECT_EQ(digits.substr(0, 4), "0102");
}

TEST_F(GroupBuyScreenTest, SwipingTheCardsTurnsToTheNeighboursAndNeverBeforeTheFirst) {
    open();
    auto scroller = screen->pictureScroller();
    ASSERT_TRUE(scroller);
    // Cards are found by position because their slots do not follow the order on screen. With a
    // page of 276 and an offset of 276, a distance of -1 looks for the card whose x is 0.
    const double page = scroller->bounds().width();
    // The item of the card standing at this distance from the one in view (0 for an empty card).
    const auto cardAt = [&](double pages) -> std::int64_t {
        for (std::size_t slot = 0; slot < screen->itemViews().size(); ++slot)
            if (screen->itemViews()[slot]->frame().x() == scroller->contentOffset().x + pages * page)
                return shownItem(slot);
        // No card at that place gives the same 0 as an empty one, so the check holds whichever way
        // the screen leaves the side before the first item.
        return 0;
    };
    // Each row: the swipe (a finger moving left turns to the next card), then the card in view and its
    // neighbours; before the first card there is nothing to turn to.
    struct Case {
        double by;
        int current;
        std::int64_t before, shown, after;
    };
    // Two pages forward and two back come first. The last row swipes back once more from item 0
    // and must leave everything as it was.
    for (const Case& step : {Case{-page, 1, 2001, 2002, 2003}, Case{-page, 2, 2002, 2003, 2004},
                             Case{page, 1, 2001, 2002, 2003}, Case{page, 0, 0, 2001, 2002},
                             Case{page, 0, 0, 2001, 2002}}) {
        // Part of a card under the finger, the rest coasting (the velocity runs with the content).
        ui::testing::swipe(*scroller, {step.by * 0.6, 0}, {-step.by, 0});
        // The coasting has to finish first: the current number and the cards' places are only
        // compared at rest.
        advance(1);
        EXPECT_EQ(scroller->currentItemNo(), step.current) << step.by;
        EXPECT_EQ(cardAt(-1), step.before) << step.current;
        EXPECT_EQ(cardAt(0), step.shown) << step.current;
        EXPECT_EQ(cardAt(1), step.after) << step.current;
    }
}

TEST_F(GroupBuyScreenTest, ModesFlipCategoriesAndEmptyTips) {
    open();
    switchTo(1);
    EXPECT_EQ(screen->currentType(), 1);
    EXPECT_EQ(screen->titleLabel()->text(), "团购列表");
    ASSERT_TRUE(screen->listContainer());
    EXPECT_TRUE(screen->listContainer()->superview());
    EXPECT_FALSE(screen->pictureContainer()->superview());
    // Other animations may be recorded as well, so one record with the flip's duration is enough.
    const auto& animations = ui::Animation::recorded();
    EXPECT_TRUE(std::any_of(animations.begin(), animations.end(), [](const ui::AnimationRecord& record) {
        return record.duration == ZMMrfItemDetailViewController::kFlipDuration;
    })) << "the list flips in";
    // The category buttons arrive on their own, so an item load that has ended does not mean that
    // they are there.
    ASSERT_TRUE(loop().runUntil([&] { return screen->catButtons().size() == 5; }));
    runUntilIdle();
    std::vector<int> tags;
    for (const auto& button : screen->catButtons())
        tags.push_back(button->tag());
    // For the real categories the tag is the category id as a number: "旅游" has tag 13 and makes
    // currentCat() "13" below.
    EXPECT_EQ(tags, (std::vector<int>{300, 200, 11, 12, 13}));
    EXPECT_EQ(screen->catButtons()[0]->frame().x(), 10);
    EXPECT_EQ(screen->catButtons()[1]->frame().x(), screen->catButtons()[0]->frame().maxX() + 10);
    EXPECT_EQ(screen->selectedCatButton(), catButton("所有"));
    // The list holds the details and a loading row while more ids wait.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), screen->model()->currentItemDetailArray().size() + 1);
    keepScreenshot("groupbuy-list-mode");

    chooseCategory("旅游");
    EXPECT_EQ(screen->model()->currentCat(), "13");
    EXPECT_EQ(screen->selectedCatButton(), catButton("旅游"));
    EXPECT_EQ(tipText(), "今天没有此类目商品，明天再来看看吧！");
    keepScreenshot("groupbuy-empty-category");
    chooseCategory("城市生活");
    // City life without a chosen city asks for a city first. Once one is chosen and has nothing,
    // the tip is a different one, as the city test shows.
    EXPECT_EQ(tipText(), "没有城市生活商品，请先选择您所在城市！");
    chooseCategory("丽人");
    EXPECT_EQ(tipText(), "");
    // More than one row, since a single row could be just the loading row.
    EXPECT_GT(screen->tableView()->numberOfRowsInSection(0), 1u);

    // Back to the cards from an empty category: the all category at its first item.
    chooseCategory("旅游");
    // An empty category has no card to show, so going back to the cards changes the category too.
    // That starts from the first item, and the load must end before the slot is read.
    switchTo(0);
    EXPECT_EQ(screen->currentType(), 0);
    EXPECT_EQ(screen->model()->currentCat(), ZMMrfModel::kAllCategory);
    EXPECT_EQ(screen->currentItemNo(), 0);
    EXPECT_TRUE(screen->pictureContainer()->superview());
    waitUntilLoaded();
    EXPECT_EQ(shownItem(1), 2001);
}

TEST_F(GroupBuyScreenTest, TheCityChoosesCityLifeAndTheWholeCountryKeepsIt) {
    open();
    switchTo(1);
    screen->showCityController();
    runUntilIdle();
    ASSERT_TRUE(screen->cityList());
    EXPECT_TRUE(navigation->presentedViewController());
    ASSERT_TRUE(loop().runUntil([&] { return !screen->cityList()->isLoading(); }));
    EXPECT_EQ(screen->cityList()->currentCity(), "全国");

    // Calls the selection method directly, so the row need not be in sight. Section 4 is "N",
    // after the top section, "#", "B" and "H".
    screen->cityList()->tableViewDidSelectRowAtIndexPath(*screen->cityList()->tableView(), {4, 0});  // 宁波
    waitUntilLoaded();
    EXPECT_EQ(screen->model()->currentCity(), "宁波");
    EXPECT_EQ(screen->model()->currentCat(), ZMMrfModel::kCityCategory);
    EXPECT_EQ(screen->cityButton()->titleForState(ui::ControlStateNormal), "宁波");
    EXPECT_EQ(tipText(), "该城市今天没有城市生活商品，看看其它的吧！");

    // Goes in at the delegate method, the same way a choice from the city list arrives.
    screen->selectCity("杭州");
    waitUntilLoaded();
    // Details come in batches, so one load need not hold the whole category. The count below is
    // only meaningful once no more is left to fetch.
    while (!screen->model()->isCurrentCatItemsLoadFinished()) {
        screen->loadMoreData();
        waitUntilLoaded();
    }
    EXPECT_EQ(screen->model()->currentItemDetailArray().size(), 6u);
    EXPECT_EQ(tipText(), "");
    // The city already shown changes nothing, even from another category.
    chooseCategory("美食");
    screen->selectCity("杭州");
    // Still "美食": choosing the city that is already set must not throw the user back to city life.
    EXPECT_EQ(screen->model()->currentCat(), "11");
    // The whole country shows everything and keeps the city for city life.
    screen->selectCity("全国");
    EXPECT_EQ(screen->model()->currentCat(), ZMMrfModel::kAllCategory);
    // The button and the model now differ on purpose: the button says "全国" while the model
    // remembers 杭州 for city life.
    EXPECT_EQ(screen->model()->currentCity(), "杭州");
    EXPECT_EQ(screen->cityButton()->titleForState(ui::ControlStateNormal), "全国");
}

TEST_F(GroupBuyScreenTest, AnItemOpensItsPageFromTheCardAndTheList) {
    open();
    // The tap goes through the card's button, so the item it carries and the way up to the screen
    // are checked together.
    ui::testing::tap(*screen->itemViews()[1]->detailButton());
    auto page = std::dynamic_pointer_cast<StandInItemPage>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->itemId, 2001);
    EXPECT_EQ(page->from, 1);
    (void)navigation->popViewControllerAnimated(false);
    switchTo(1);
    // Row 2 is the third item, 2003. Opening it also makes it the current item, which the index
    // below confirms.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 2});
    page = std::dynamic_pointer_cast<StandInItemPage>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->itemId, 2003);
    EXPECT_EQ(screen->currentItemNo(), 2);
}

TEST_F(GroupBuyScreenTest, SharingWhileLoggedOutAsksForALoginThenShares) {
    StandInLogin::registerLoginRoute();
    // The login page and the composer are both presented on the tab controller, so the stack has
    // to sit inside one and the shared delegate must know it before the share button is tapped.
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({navigation});
    window->setRootViewController(tabs);
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
    open();

    ui::testing::tap(*screen->itemViews()[1]->shareButton());
    EXPECT_TRUE(std::dynamic_pointer_cast<StandInLogin>(tabs->modalViewController())) << "the login route was opened";
    // The login route keeps the object to be told of success. The test calls it later in place of
    // a real login page.
    ASSERT_TRUE(StandInLogin::lastTarget());
    tabs->dismissModalViewControllerAnimated(false);
    runUntilIdle();
    // Another card now; the share still goes to the item that asked.
    screen->setCurrentItemNo(1);

    // The session values are filled in before the target hears of the success, since the
    // interrupted share resumes inside that call.
    logIn();
    (void)StandInLogin::lastTarget()->performSelector("loginSuccess:", fnd::Value::dictionary({}));
    runUntilIdle();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(tabs->modalViewController());
    // On failure the message names what is presented instead and whether the screen still has a
    // current item.
    ASSERT_TRUE(presented) << (tabs->modalViewController() ? tabs->modalViewController()->className() : "none") << " "
                           << (screen->currentItem() ? "item" : "no item");
    auto composer = std::dynamic_pointer_cast<StandInComposer>(presented->topViewController());
    ASSERT_TRUE(composer);
    const auto& item = *screen->currentItem();
    // Turning to the second card had made 2002 current. That it is 2001 again shows that the
    // screen returned to the item whose share was waiting.
    EXPECT_EQ(item.item_id(), 2001);
    ASSERT_EQ(composer->images.size(), 1u);
    EXPECT_EQ(composer->images[0], zm::AppExecEnvHelper::fullPathForPicUrl(item.fullPicUrl(), 60, 120));
    // The port belongs to the running sandbox, so the expected link is built from it.
    EXPECT_EQ(composer->context, "这个#米拉斐团购#宝贝不错: " + item.long_name() + " http://127.0.0.1:" +
                                     std::to_string(sandbox->port()) + "/web/item.htm?id=2001 (分享自 @祖玛罗Apple客户端)");
}

TEST_F(GroupBuyScreenTest, AFailedListLoadWaitsOnItsRowForATap) {
    auto fake = std::make_shared<RecordingMrfUtility>();
    screen = ZMMrfItemDetailViewController::create(fake);
    navigation->pushViewController(screen, false);
    runUntilIdle();
    // Opening the screen asks for the first page once. The fake never answers, so every further
    // entry comes from something the test does.
    EXPECT_EQ(fake->asked, Strings{"all 0/24"});
    switchTo(1);
    // Delivers the failure by hand after the switch to the list, which is where the failure row is
    // looked for.
    screen->model()->loadItemIdsFailed(fnd::Value());
    runUntilIdle();
    auto& table = *screen->tableView();
    EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {0, 0}, ZMMrfItemDetailViewController::kFailedTitle,
                                                 ZMMrfItemDetailViewController::kFailedDetail));
    advance(60);
    // Showing a loading row is what asks for more, so the table is rebuilt here to prove that
    // showing the failure row does not.
    table.reloadData();
    table.layoutSubviews();
    runUntilIdle();
    EXPECT_EQ(fake->asked, Strings{"all 0/24"}) << "the failure row waits, however long";
    table.userSelectRowAtIndexPath({0, 0});
    runUntilIdle();
    // The tap repeats page 0 and does not move on to page 1, because nothing of the first page
    // arrived.
    EXPECT_EQ(fake->asked, (Strings{"all 0/24", "all 0/24"}));
}

// Against a failing or lying item service the list costs one request until the user acts (a tap on the
// failure row, the list mode chosen again), and is whole again once the service answers.
TEST_F(GroupBuyScreenTest, EachFaultOfTheItemServiceCostsTheListOneRequestUntilTheUserActs) {
    using zm::sandboxtest::PageFaultShows;
    constexpr const char* kItems = "zumaro.mrf.items.get";
    zm::RYXRequest::queue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    for (const auto& c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        open();
        switchTo(1);
        waitUntilLoaded();
        auto& table = *screen->tableView();
        // Ids are fetched ahead of the details: held counts the items with details, ids all that
        // are known. The gap between them is what makes the table show a loading row.
        const std::size_t held = screen->model()->currentItemDetailArray().size();
        const std::size_t ids = screen->model()->idsOfCat(ZMMrfModel::kAllCategory).size();
        ASSERT_LT(held, ids) << "more items wait behind the loading row";
        sandbox->faults().clear();
        // Set after the screen has loaded, so the first page is neither spoiled nor counted. The
        // fault spoils one request only: the retry below succeeds with it still set, and the hits
        // then stand at 2.
        sandbox->faults().set(kItems, c.fault);
        // The loading row in sight asks for the next items, which meet the fault; its later sights (the
        // failure row, or the end) ask nothing.
        for (int sight = 0; sight < (c.shows == PageFaultShows::Entries ? 1 : 3); ++sight) {
            // Worked out anew at each sight, since the last row changes from the loading row to
            // the failure row or to the last item. A round that brings entries stops after one
            // sight, because the new loading row would rightly ask again.
            const std::size_t last = table.numberOfRowsInSection(0) - 1;
            table.scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
            table.layoutSubviews();
            runUntilIdle();
            waitUntilLoaded();
        }
        EXPECT_EQ(sandbox->faults().hits(kItems), 1u) << "one request until the user acts";
        switch (c.shows) {
            case PageFaultShows::FailureRow:
                // The failure row takes the loading row's place, so the row count stays and its
                // index is held: with 10 items shown it is row 10.
                ASSERT_EQ(table.numberOfRowsInSection(0), held + 1);
                EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {0, held}, ZMMrfItemDetailViewController::kFailedTitle,
                                                             ZMMrfItemDetailViewController::kFailedDetail));
                // This tap is the user's action, and the second request counted below comes from
                // it.
                table.userSelectRowAtIndexPath({0, held});
                runUntilIdle();
                waitUntilLoaded();
                break;
            case PageFaultShows::End:
                // Here the extra row is gone, so there is nothing to tap. Choosing the list mode
                // again is what brings the loading row back, at index held, and scrolling to it
                // sends the request.
                EXPECT_EQ(table.numberOfRowsInSection(0), held) << "a page without items ends the list";
                switchTo(0);
                switchTo(1);
                table.scrollToRowAtIndexPath({0, held}, ui::TableViewScrollPosition::Bottom, false);
                table.layoutSubviews();
                runUntilIdle();
                waitUntilLoaded();
                break;
            // The items arrived in spite of the fault, so no second request is needed.
            case PageFaultShows::Entries:
                break;
        }
        // One more batch is expected, cut at the number of known ids. If a batch were 10, with 10
        // held, 24 ids would give 20 and 14 ids would give 14.
        EXPECT_EQ(screen->model()->currentItemDetailArray().size(),
                  std::min(held + ZMMrfModel::kDetailBatch, ids)) << "whole again";
        EXPECT_EQ(sandbox->faults().hits(kItems), c.shows == PageFaultShows::Entries ? 1u : 2u);
        // Each round opens a screen of its own, so the old one leaves the stack and is released
        // before the next fault is tried.
        navigation->popToRootViewControllerAnimated(false);
        screen.reset();
        runUntilIdle();
    }
}

TEST_F(GroupBuyScreenTest, AFailedLoadInPictureModeSaysSo) {
    auto fake = std::make_shared<RecordingMrfUtility>();
    screen = ZMMrfItemDetailViewController::create(fake);
    navigation->pushViewController(screen, false);
    runUntilIdle();
    // The screen is still in picture mode and has no item, so there is no list row to carry the
    // message.
    screen->model()->loadItemIdsFailed(fnd::Value());
    runUntilIdle();
    // No card yet: the page says so in the cards' place, not in an alert over a blank page, and a tap asks again.
    EXPECT_FALSE(ui::testing::currentAlert());
    // The overlay has to go as well, or it would stay over the error view.
    EXPECT_FALSE(screen->loadingView()->superview());
    auto failed = ui::testing::findViewOfType<zm::ZMErrorView>(*screen->view());
    ASSERT_TRUE(failed);
    EXPECT_TRUE(ui::testing::findViewByText(*failed, ZMMrfItemDetailViewController::kFailedTitle));
    EXPECT_TRUE(ui::testing::findViewByText(*failed, ZMMrfItemDetailViewController::kFailedDetail));
    ASSERT_TRUE(failed->actionButton());
    // Counted just before the tap, so the check below is about the one request it causes and not
    // about how many the opening made.
    const std::size_t asked = fake->asked.size();
    failed->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runUntilIdle();
    EXPECT_EQ(fake->asked.size(), asked + 1) << fake->asked.back();
    // The error view leaves as soon as the new request is under way; the fake has not answered it.
    EXPECT_FALSE(failed->superview());
}

TEST_F(GroupBuyScreenTest, AHomePageShowsItsOwnBarAndOldSystemsASegmentedSwitch) {
    // Set before create(), because the system version decides which kind of switch the screen
    // builds.
    fnd::Device::current().setSystemVersion("4.3");
    auto container = ui::ViewController::create();
    navigation->pushViewController(container, false);
    screen = ZMMrfItemDetailViewController::create();
    // The container is on the stack and the screen is only its child, so the stack's bar does not
    // show the screen's items and it needs a bar of its own.
    container->addChildViewController(screen);
    container->view()->addSubview(screen->view());
    waitUntilLoaded();
    ASSERT_TRUE(screen->ownBar());
    // The bar shows the screen's own navigation item, so title and buttons have one source whether
    // the screen is pushed or embedded.
    EXPECT_EQ(screen->ownBar()->topItem(), screen->navigationItem());
    auto segments = std::dynamic_pointer_cast<ui::SegmentedControl>(screen->modeSwitch());
    ASSERT_TRUE(segments);
    segments->setSelectedSegmentIndex(1);
    // The index alone does not stand for a touch, so the event that the screen listens to is sent
    // by hand.
    segments->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(screen->currentType(), 1);
}

}  // namespace
