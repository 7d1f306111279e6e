// The home banner against the sandbox's banner document: the load-time filters, click caps, a date window
// opening later, the change test, automatic paging with its dots, and what taps open.

#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMHomeBannerView.h"
#include "shopping/home/ZMScrollContainerController.h"

#include "shell/common/ErrorAndScrollViews.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

namespace {

using zm::ZMHomeBannerModel;
using zm::ZMHomeBannerView;

// Each test works on one banner that load() makes against the sandbox. Only the test of taps also
// needs homeTab(), which fills the window, navigation and tabs members so that what a tap opens
// has somewhere to appear.
class HomeBannerTest : public hometest::PageSandboxTest {
protected:
    void SetUp() override {
        PageSandboxTest::SetUp();
        rt::registerClass<hometest::BrowserStandIn, ui::ViewController>("ZMCategoryBrowseController");
        setAppVersion("2.4.0");
        // Click counts live in the user defaults and outlast a banner, so a cap used up in one
        // test would hide its item in the next.
        fnd::UserDefaults::standardUserDefaults().removeObjectForKey(ZMHomeBannerModel::kClickStoreKey);
    }
    void TearDown() override {
        banner.reset();
        // The device model is shared by the whole process. It is put back here rather than in the
        // test, because TearDown also runs after a failed assertion has ended the test early.
        fnd::Device::current().setModel("iPhone");
        PageSandboxTest::TearDown();
    }
    std::string bannerURL(const std::string& variant = {}) {
        // No variant gives the plain address; "single" gives "home_banner.php?variant=single".
        return sandboxBase() + "/go/rgn/zumaro4zezevo/home_banner.php" + (variant.empty() ? "" : "?variant=" + variant);
    }
    // A banner given its address as a page document does, loaded.
    void load(const std::string& url) {
        banner = ZMHomeBannerView::create();
        // Setting the address only schedules the load. The model is expected after
        // kStartLoadDelay, so the clock has to move before the assertions below.
        banner->setValueForKey(fnd::Value(url), "dataURL");
        advance(ZMHomeBannerView::kStartLoadDelay);
        ASSERT_TRUE(banner->homeBannerModel());
        // This waits for the end of loading, not for success, so the helper also serves the test
        // of a failed load. A failed ASSERT leaves only this helper and the calling test goes on.
        ASSERT_TRUE(runUntil([&] { return !banner->homeBannerModel()->isLoading(); }));
        runUntilIdle();
    }
    std::vector<std::string> shownTitles() {
        // These are the items chosen at the last display, not the result of applying the filters
        // now. The two differ until reloadIfNeeded() has run.
        std::vector<std::string> titles;
        for (const auto& item : banner->homeBannerModel()->qualifiedBannerItems())
            titles.push_back(item->title());
        return titles;
    }
    std::vector<ui::Ref<ui::StyledButton>> buttons() {
        std::vector<ui::Ref<ui::StyledButton>> found;
        // Buttons come back in subview order, which the tests use as item order; other subviews of
        // the strip are skipped.
        for (const auto& child : banner->scrollView()->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::StyledButton>(child))
                found.push_back(button);
        return found;
    }
    // Calls the tap handler directly, without touch events. An index past the last button makes
    // at() throw, which fails the test.
    void tapBanner(std::size_t index) { banner->onClickBannerButton(*buttons().at(index)); }
    // A home tab (tag 1) whose stack holds a container with four pages, in a window.
    rt::Ref<zm::ZMScrollContainerController> homeTab() {
        auto container = zm::ZMScrollContainerController::createWithConfigURL(sandboxBase() + zm::kHomeContainerConfigPath);
        navigation = ui::NavigationController::createWithRootViewController(container);
        navigation->setTabBarItem(ui::TabBarItem::create("首页", nullptr, 1));
        tabs = ui::TabBarController::create();
        tabs->setViewControllers({navigation});
        window = makeWindow();
        window->setRootViewController(tabs);
        // The delegate is a shared object, so a test that calls homeTab() has to set its tab bar
        // controller back to null at its end.
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(runUntil([&] { return !container->homeContainerModel()->isLoading(); }));
        runUntilIdle();
        return container;
    }

    ui::Ref<ZMHomeBannerView> banner;
    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ui::TabBarController> tabs;
};

const std::vector<std::string> kShownAtFirst{"逛商城", "茶壶专场", "茶具类目", "旅行客户端", "屏蔽设备"};

TEST_F(HomeBannerTest, TheLoadKeepsItemsPassingTheFiltersAndTheDisplayShowsThoseInsideTheirWindows) {
    load(bannerURL());
    const auto& model = banner->homeBannerModel();
    ASSERT_TRUE(model->categoryItem());
    std::vector<std::string> kept;
    // Two stages are checked apart: children() holds what the load kept, shownTitles() what the
    // display then chose from it. Seven items are kept and five shown, because "下一分钟开始" has not
    // opened yet and "已结束" is over.
    for (const auto& item : model->categoryItem()->children())
        kept.push_back(item->title());
    EXPECT_EQ(kept, (std::vector<std::string>{"逛商城", "茶壶专场", "茶具类目", "旅行客户端", "下一分钟开始", "已结束", "屏蔽设备"}))
        << "versions, channel white list, the logged-out nick and the device model leave items out";
    // Black lists that hold neither this device nor this channel leave their item in.
    EXPECT_EQ(shownTitles(), kShownAtFirst) << "a window opening later and one that ended are not shown";
    EXPECT_EQ(buttons().size(), 5u) << "one button a shown item";

    EXPECT_TRUE(banner->isAutoScrolling());
    ASSERT_TRUE(banner->pageControl()->superview());
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 5);
    // The strip is one 320 point page per shown item, 1600 in all.
    EXPECT_EQ(banner->scrollView()->contentSize().width, 5 * 320.0);
}

TEST_F(HomeBannerTest, ItemsComeAndGoAtAnAppearanceWithoutALoad) {
    load(bannerURL());
    const auto& model = banner->homeBannerModel();
    // Straight after a load the shown items equal those that qualify now, so this is the baseline
    // for the changes below.
    EXPECT_FALSE(model->haveQualifiedBannerItemsChanged());

    // The capped item with an id goes after its third tap; the one without id stays.
    for (int tap = 0; tap < 3; ++tap) {
        // The taps are counted but the display is not refreshed inside the loop, so indexes 0 and
        // 1 mean "逛商城" and "茶壶专场" in all three rounds.
        tapBanner(0);
        tapBanner(1);
    }
    EXPECT_EQ(ZMHomeBannerModel::clickedCount("mall-week"), 3);
    EXPECT_TRUE(model->haveQualifiedBannerItemsChanged());
    banner->reloadIfNeeded();
    EXPECT_FALSE(model->isLoading()) << "a change of items needs no load";
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"茶壶专场", "茶具类目", "旅行客户端", "屏蔽设备"}));

    // A minute later the window of "下一分钟开始" opens.
    advance(61);
    EXPECT_TRUE(model->haveQualifiedBannerItemsChanged());
    banner->reloadIfNeeded();
    // The newly opened item takes its place from the document's order, before "屏蔽设备", and is not
    // appended.
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"茶壶专场", "茶具类目", "旅行客户端", "下一分钟开始", "屏蔽设备"}));

    // Past the expiration age the appearance loads again.
    advance(ZMHomeBannerView::kDefaultExpirationAge + 1);
    EXPECT_TRUE(model->isOutdated());
    banner->reloadIfNeeded();
    EXPECT_TRUE(model->isLoading());
}

TEST_F(HomeBannerTest, TheBannerPagesEveryEightSecondsAndWrapsToTheFirstPage) {
    load(bannerURL());
    const auto& dots = banner->pageControl();
    std::vector<int> pages;
    for (int tick = 0; tick < 5; ++tick) {
        advance(ZMHomeBannerView::kAutoScrollInterval);
        pages.push_back(dots->currentPage());
    }
    // The dots start at page 0, so five turns over five pages give 1, 2, 3, 4 and then 0 again.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 0}));
    // One more turn brings page 1, whose offset is 1 * 320. The extra second moves the clock past
    // the turn itself before the offset is read.
    advance(ZMHomeBannerView::kAutoScrollInterval + 1);
    EXPECT_EQ(banner->scrollView()->contentOffset().x, 320.0) << "the paging view follows the dots";

    // A drag coming to rest sets the dots, and the page it chose stays a whole interval before the next turn.
    advance(ZMHomeBannerView::kAutoScrollInterval - 2);
    // Setting the offset from code stands for the user's drag, and the delegate method is then
    // called by hand to report its rest. 640 / 320 is page 2.
    banner->scrollView()->setContentOffset({640, 0});
    banner->scrollViewDidEndDecelerating(*banner->scrollView());
    EXPECT_EQ(dots->currentPage(), 2);
    // One second short of an interval after the drag page 2 must still stand; 1.5 s later the
    // interval has passed and page 3 follows.
    advance(ZMHomeBannerView::kAutoScrollInterval - 1);
    EXPECT_EQ(dots->currentPage(), 2) << "the turn due 2 s after the drag waits for the interval";
    advance(1.5);
    EXPECT_EQ(dots->currentPage(), 3);

    // The timer does not keep a discarded banner.
    ui::Weak<ZMHomeBannerView> weak = banner;
    // The test gives up its strong reference. If the timer held one too, the weak reference would
    // not expire. The advance after it lets the timer come due with the banner gone.
    banner.reset();
    EXPECT_TRUE(weak.expired());
    advance(ZMHomeBannerView::kAutoScrollInterval * 2);
}

TEST_F(HomeBannerTest, OneItemHasNoDotsNorPagingAndATabletGetsItsOwnLastPage) {
    load(bannerURL("single"));
    EXPECT_EQ(shownTitles(), std::vector<std::string>{"逛商城"});
    EXPECT_FALSE(banner->isAutoScrolling());
    EXPECT_FALSE(banner->pageControl()->superview());

    // The model is set before load() makes the second banner, so the new display is built for a
    // tablet.
    fnd::Device::current().setModel("iPad");
    load(bannerURL());
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 6) << "five banners and the tablet edition's page";
    EXPECT_EQ(banner->scrollView()->contentSize().width, 6 * 320.0);
}

TEST_F(HomeBannerTest, AnswersThatAreNotABannerDocument) {
    // No request goes to this address: the documents are handed straight to readConfiguration().
    auto model = ZMHomeBannerModel::initHomeBannerURL("http://unused.test/b", 60);
    const auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    model->readConfiguration(bytes(R"([{"type": "sublayout-scroll", "children": [{"title": "a"}, {"title": "b"}]}])"));
    ASSERT_TRUE(model->categoryItem());
    // All three are valid JSON without a banner section: an empty list, a section of another type,
    // and an object where a list is expected. The same model is used throughout, so the two items
    // read first must survive every round.
    for (const char* keeps : {"[]", R"([{"type": "section", "children": []}])", R"({"type": "sublayout-scroll"})"}) {
        model->readConfiguration(bytes(keeps));
        ASSERT_TRUE(model->categoryItem()) << keeps;
        EXPECT_EQ(model->categoryItem()->children().size(), 2u) << keeps << " leaves the earlier items";
    }
    model->readConfiguration(bytes("<html>"));
    EXPECT_FALSE(model->categoryItem()) << "an answer that is not JSON clears the banner";
}

TEST_F(HomeBannerTest, TheChangeTestComparesIdsThenUrls) {
    auto model = ZMHomeBannerModel::initHomeBannerURL("http://unused.test/b", 60);
    const auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    struct Case {
        const char* shown;
        const char* now;
        bool changed;
    };
    // Equal ids match even when the urls differ, while an id on one side only is a change. Items
    // with neither id nor url cannot be matched, so [{}] against [{}] counts as changed. A
    // different number of items is a change too.
    const Case cases[] = {
        {R"([])", R"([])", false},
        {R"([{"url": "a"}])", R"([{"url": "a"}])", false},
        {R"([{"url": "a"}])", R"([{"url": "b"}])", true},
        {R"([{}])", R"([{}])", true},
        {R"([{"url": "a", "extra_data": {"_banner_id": "x"}}])", R"([{"url": "b", "extra_data": {"_banner_id": "x"}}])", false},
        {R"([{"url": "a", "extra_data": {"_banner_id": "x"}}])", R"([{"url": "a"}])", true},
        {R"([{"url": "a"}])", R"([{"url": "a"}, {"url": "b"}])", true},
    };
    for (const Case& c : cases) {
        model->readConfiguration(bytes(std::string(R"([{"type": "sublayout-scroll", "children": )") + c.shown + "}]"));
        // Fixes the first document's items as the shown ones. The second read replaces the
        // configuration but not this list, which gives the change test its two sides.
        model->setQualifiedBannerItems(model->itemsToShowNow());
        model->readConfiguration(bytes(std::string(R"([{"type": "sublayout-scroll", "children": )") + c.now + "}]"));
        EXPECT_EQ(model->haveQualifiedBannerItemsChanged(), c.changed) << c.shown << " then " << c.now;
    }
}

TEST_F(HomeBannerTest, TapsSwitchTheHomePageOpenRoutesTheBrowserOrAnotherApplication) {
    auto container = homeTab();
    ASSERT_GE(container->viewControllers().size(), 3u);
    load(bannerURL());
    tapBanner(0);
    EXPECT_EQ(container->currentPage(), 1u) << "pageto://1";

    // Without the search screens registered the router opens nothing: the item goes to the category browser.
    tapBanner(1);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController()->title(), "item 茶壶专场");
    // Back to the root, so that the next title read belongs to the next tap's screen.
    navigation->popToRootViewControllerAnimated(false);

    tapBanner(2);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController()->title(), "item 茶具类目") << "an item the router does not take";
    navigation->popToRootViewControllerAnimated(false);

    // A missing application: the install address of its url, offered in an alert.
    tapBanner(3);
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZMHomeBannerView::kInstallAlertMessage);
    // The install address is the _install_url_ parameter of the item's own url.
    EXPECT_EQ(banner->installURL(), "http://wap.sandbox.test/trip_app.htm");
    // The application must be able to open http before the alert's button is tapped, as the tap
    // opens the install page through it.
    ui::Application::sharedApplication().setCanOpenScheme("http", true);
    EXPECT_TRUE(ui::testing::tapAlertButton("前往安装"));
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), "http://wap.sandbox.test/trip_app.htm");

    // An installed application is opened instead.
    ui::Application::sharedApplication().setCanOpenScheme("zumarotrip", true);
    tapBanner(3);
    // The url is opened whole, with its install parameter still in it.
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(),
              "zumarotrip://home?_install_url_=http://wap.sandbox.test/trip_app.htm");
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
}

TEST_F(HomeBannerTest, AFailedLoadShowsTheFailureDisplayInsideTheBanner) {
    // The sandbox has no banner at this address, so the load ends with an error.
    load(sandboxBase() + "/go/rgn/zumaro4zezevo/missing_banner.php");
    EXPECT_TRUE(banner->loadError());
    auto error = ui::testing::findViewOfType<zm::ZMErrorView>(*banner);
    ASSERT_TRUE(error);
    EXPECT_TRUE(ui::testing::findViewByText(*banner, "数据加载失败"));
    EXPECT_FALSE(banner->scrollView()->superview()) << "the pictures make room for the display";
    banner->reloadIfNeeded();
    // reloadIfNeeded() starts nothing here, although the failed banner has nothing to show.
    EXPECT_FALSE(banner->homeBannerModel()->isLoading()) << "no retry before a load succeeded";
}

}  // namespace
