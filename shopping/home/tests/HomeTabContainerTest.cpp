/*
 * Takes the home tab's strip of paged screens from its first configuration to a newer one and
 * checks which screens are kept, rebuilt or dropped. The start helper puts the container in a
 * navigation stack and a window and waits for the first configuration; advancing by
 * kNetworkReloadDelay and settling again brings the answer from the network. To make the two
 * differ, a test first files one variant's bytes in the cache under another variant's address. The
 * later tests move between pages by code, by swipe and by the dots, and cover the system notice
 * and the update prompt.
 */
#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMGirlsNewProductsViewController.h"
#include "shopping/home/ZMPageNotSupoortedViewController.h"
#include "shopping/home/ZMPageTableViewController.h"
#include "shopping/home/ZMScrollContainerController.h"

#include "core/SystemHelper.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLCache.h"

namespace {

using hometest::BrowserStandIn;
using zm::ZMScrollContainerController;

class HomeTabContainerTest : public hometest::PageSandboxTest {
protected:
    void SetUp() override {
        PageSandboxTest::SetUp();
        // Configurations name a screen by its class, and a name that is not registered is left out
        // of the strip, so this one has to be known before a container starts.
        rt::registerClass<BrowserStandIn, ui::ViewController>("ZMCategoryBrowseController");
        // The app version decides which pages count as unsupported. The notice test sets a lower
        // one before it starts its container.
        setAppVersion("2.4.0");
    }
    // Without a variant the query is left off entirely; "kinds" appends "?variant=kinds".
    std::string configURL(const std::string& variant = {}) {
        return sandboxBase() + zm::kHomeContainerConfigPath + (variant.empty() ? "" : "?variant=" + variant);
    }
    // The configuration's text as the sandbox answers it, stored in the cache under another address.
    void cacheConfiguration(const std::string& from, const std::string& under) {
        // Loading through the model leaves the answer's bytes in the shared cache under the
        // address they came from, ready to be refiled. A failed assertion leaves only this helper,
        // and the calling test goes on.
        auto model = zm::ZMHomeContainerModel::create(from);
        model->load(ui::ModelCachePolicy(7), false);
        ASSERT_TRUE(runUntil([&] { return !model->isLoading(); }));
        auto bytes = ui::URLCache::shared()->dataForURL(from);
        ASSERT_TRUE(bytes);
        // The entry under the old address goes, so only the new address starts out cached.
        ui::URLCache::shared()->removeURL(from, true);
        ui::URLCache::shared()->storeData(*bytes, under);
    }
    rt::Ref<ZMScrollContainerController> start(const std::string& url) {
        auto container = ZMScrollContainerController::createWithConfigURL(url);
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(container);
        window->setRootViewController(navigation);
        // The clock stands still here, so a reload waiting for kNetworkReloadDelay has not been
        // sent when the container is returned.
        settle(*container);
        return container;
    }
    void settle(ZMScrollContainerController& container) {
        // The model finishing is not enough: the work it queued must also run before the strip is
        // read.
        EXPECT_TRUE(runUntil([&] { return !container.homeContainerModel()->isLoading(); }));
        runUntilIdle();
    }
    // The screens' kinds in strip order: the class name, or the page URL of a page screen.
    static std::vector<std::string> strip(const ZMScrollContainerController& container) {
        // Every entry is a class name, so two page screens look alike here; tests that must tell
        // them apart compare pageURL.
        std::vector<std::string> names;
        for (const auto& screen : container.viewControllers())
            names.push_back(screen->className());
        return names;
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(HomeTabContainerTest, FirstStartWithoutNetworkShowsTheBundledStripAndKeepsIt) {
    // This test needs the default configuration from the repository's bundle. The kinds test has
    // neither this nor a cached copy, and there the server's pages are in place without any
    // advance.
    useRepositoryBundle();
    const std::string url = "http://127.0.0.1:9/go/rgn/zumaro4zezevo/home_container_240.php";
    auto container = start(url);
    EXPECT_TRUE(ui::URLCache::shared()->hasDataForURL(url)) << "the bundle's default went into the cache";
    ASSERT_EQ(container->viewControllers().size(), 1u);
    EXPECT_EQ(container->currentPage(), 0u);
    EXPECT_EQ(container->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(container->title(), "首页");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // Kept to show at the end that the failed reload left the very same screen object, not an
    // equal new one.
    const auto first = container->viewControllers()[0];
    EXPECT_TRUE(first->isVisible()) << "the shown page hears the container's appearance";

    // No error yet, because the network has not been asked before the delay is over.
    EXPECT_FALSE(container->modelError());
    advance(ZMScrollContainerController::kNetworkReloadDelay);
    settle(*container);
    EXPECT_TRUE(container->modelError()) << "the network was asked 3 s later";
    ASSERT_EQ(container->viewControllers().size(), 1u) << "a failure keeps the strip";
    EXPECT_EQ(container->viewControllers()[0], first);
}

TEST_F(HomeTabContainerTest, EveryKindOfPageGetsItsScreenAndUnknownClassesAreLeftOut) {
    const std::string url = configURL("kinds");
    auto container = start(url);
    // Two different reasons lead to the unsupported screen: entry 4 is of an unknown kind, while
    // entry 5 needs a newer app version. A page with an unknown class gets no screen at all, so
    // seven pages give six entries.
    EXPECT_EQ(strip(*container), (std::vector<std::string>{"ZMPageTableViewController", "ZMPageTableViewController",
                                                           "ZMNewProductsChannelController", "ZMCategoryBrowseController",
                                                           "ZMPageNotSupoortedViewController",
                                                           "ZMPageNotSupoortedViewController"}));
    EXPECT_EQ(container->pageControl()->numberOfPages(), 6) << "seven pages, one of an unknown class";
    const auto& screens = container->viewControllers();
    EXPECT_EQ(std::dynamic_pointer_cast<zm::ZMPageViewController>(screens[0])->pageURL(), pageURL("plain"));
    EXPECT_EQ(std::dynamic_pointer_cast<zm::ZMPageViewController>(screens[1])->pageURL(), pageURL("bound"));
    // The new-products channel takes its two URLs from its page's detail URL.
    const auto channel = std::dynamic_pointer_cast<zm::ZMNewProductsChannelController>(screens[2]);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->categoryURL(), sandboxBase() + "/go/newproducts/cats.htm");
    // The list address keeps its %@ and %d unfilled, for the category and the page number.
    EXPECT_EQ(channel->categoryProductURL(), sandboxBase() + "/go/newproducts/list.htm?v=1&cid=%@&page=%d");
    EXPECT_EQ(std::dynamic_pointer_cast<BrowserStandIn>(screens[3])->url, sandboxBase() + "/go/rgn/zumaro4zezevo/source.php");
    // Rounding is set page by page: screen 1 has it and screen 0 does not. Clipping has to go with
    // it, or the content would draw over the rounded corners.
    EXPECT_EQ(screens[1]->view()->layer().cornerRadius, 6);
    EXPECT_TRUE(screens[1]->view()->clipsToBounds());
    EXPECT_EQ(screens[0]->view()->layer().cornerRadius, 0);
    // This same configuration asks for page 2, as the start page test sees when it arrives as the
    // newer one.
    EXPECT_EQ(container->currentPage(), 0u) << "the first layout shows page 0 whatever the start page";

    // The strip: one width a page, the dots centred 5 points above its bottom.
    const auto& scroll = container->scrollView();
    EXPECT_EQ(scroll->contentSize().width, 6 * scroll->bounds().size.width);
    // Each screen sits at its index times the page width, so the third one begins after two
    // widths.
    EXPECT_EQ(screens[2]->view()->frame().origin.x, 2 * container->view()->bounds().size.width);
    const gfx::Rect dots = container->pageControl()->frame();
    // Six pages give 6 × 16 + 20 = 116 points.
    EXPECT_EQ(dots.size, (gfx::Size{6 * 16 + 20, 14}));
    EXPECT_EQ(dots.maxY(), scroll->frame().maxY() - 5);
    // Rounding down keeps the dots on a whole point: a strip 320 wide gives (320 - 116) / 2 = 102,
    // and an odd remainder would otherwise leave half a point.
    EXPECT_EQ(dots.origin.x, std::floor((scroll->bounds().size.width - dots.size.width) / 2));

    // The unsupported page's button opens the store page.
    auto unsupported = screens[4];
    auto error = ui::testing::findViewOfType<zm::ZMErrorView>(*unsupported->view());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->titleLabel()->text(), "您的版本太低");
    EXPECT_EQ(unsupported->view()->backgroundColor(), gfx::Color::white(249.0 / 255));
    // Must come before the tap, so that the application reports the store scheme as one it can
    // open.
    ui::Application::sharedApplication().setCanOpenScheme("itms-apps", true);
    error->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_FALSE(ui::Application::sharedApplication().openedURLs().empty());
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), zm::SystemHelper::appUpdateURL());
}

TEST_F(HomeTabContainerTest, ACachedConfigurationShowsAtOnceAndANewerOneKeepsUnmovedScreens) {
    const std::string url = configURL("moved");
    // The container finds the "kinds" text in the cache under the address of "moved", so it shows
    // the old strip first and gets the real "moved" answer only from the network.
    cacheConfiguration(configURL("kinds"), url);
    auto container = start(url);
    ASSERT_EQ(container->viewControllers().size(), 6u) << "the cached configuration";
    EXPECT_EQ(zm::ZMPrefsHelper::homeContainerTimestamp(), container->currentHomePageConfigItem()->timestamp());
    // A copy, not a reference, since the container's own list changes below. It also keeps dropped
    // screens alive so that their views can be examined.
    const auto before = container->viewControllers();

    advance(ZMScrollContainerController::kNetworkReloadDelay);
    settle(*container);
    const auto& after = container->viewControllers();
    ASSERT_EQ(after.size(), 6u);
    // The newer configuration swaps pages 1 and 2: the channel was at index 2 and is now at 1. The
    // comparisons below therefore cross over, after[1] with before[2] and after[2] with before[1].
    EXPECT_EQ(strip(*container)[1], "ZMNewProductsChannelController");
    EXPECT_EQ(after[0], before[0]) << "same id, same position: kept";
    EXPECT_NE(after[1], before[2]) << "moved: built anew";
    EXPECT_NE(after[2], before[1]) << "moved: built anew";
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[4], before[4]) << "an unknown kind meets its versions: kept";
    EXPECT_NE(after[5], before[5]) << "a page needing a newer version is built anew";
    EXPECT_FALSE(before[1]->view()->superview()) << "a dropped screen leaves the strip";
    EXPECT_EQ(container->currentPage(), 0u);
}

TEST_F(HomeTabContainerTest, StartPageMovesTheStripOnlyForANewerConfiguration) {
    const std::string url = configURL("kinds");
    // The cached default differs from what the server answers for "kinds", so the later load
    // counts as newer and its start page applies.
    cacheConfiguration(configURL(), url);
    auto container = start(url);
    EXPECT_EQ(container->currentPage(), 0u);
    advance(ZMScrollContainerController::kNetworkReloadDelay);
    settle(*container);
    EXPECT_EQ(container->currentPage(), 2u) << "the newer configuration's start page";
    const auto screens = container->viewControllers();
    EXPECT_TRUE(screens[2]->isVisible());
    EXPECT_FALSE(screens[0]->isVisible());

    // The same configuration again (back in the foreground): nothing changes on screen.
    container->setCurrentPage(1, false);
    fnd::NotificationCenter::defaultCenter().postNotificationName(ui::kApplicationWillEnterForegroundNotification);
    // The load begins as soon as the notification is posted, without waiting for the network
    // delay.
    EXPECT_TRUE(container->homeContainerModel()->isLoading());
    settle(*container);
    EXPECT_EQ(container->viewControllers(), screens);
    EXPECT_EQ(container->currentPage(), 1u);

    // A memory warning rebuilds at the next showing.
    container->didReceiveMemoryWarning();
    EXPECT_TRUE(container->forceUpdateView());
    // Called by hand to stand for the next showing, the moment at which the pending rebuild is
    // carried out.
    container->viewWillAppear(false);
    EXPECT_FALSE(container->forceUpdateView());
    const auto& rebuilt = container->viewControllers();
    ASSERT_EQ(rebuilt.size(), screens.size());
    // The last screen is left out of the comparison and checked on its own below. The size was
    // asserted first, so the range in rebuilt is long enough.
    EXPECT_TRUE(std::equal(screens.begin(), screens.end() - 1, rebuilt.begin())) << "unchanged pages keep their screens";
    EXPECT_NE(rebuilt.back(), screens.back()) << "the page asking for a newer version is made again";
}

TEST_F(HomeTabContainerTest, ReTappingStepsBackAndASwipeShowsThePageItStopsOn) {
    auto container = start(configURL("kinds"));
    container->setCurrentPage(3, false);
    const auto screens = container->viewControllers();
    EXPECT_TRUE(screens[3]->isVisible());
    // The page is also reachable by key, for a caller that does not know the container's type.
    EXPECT_EQ(container->valueForKey("currentPage").intValue(), 3);
    // What the tab bar's re-tap does.
    container->setValueForKey(fnd::Value(std::int64_t{2}), "currentPage");
    EXPECT_EQ(container->currentPage(), 2u);
    EXPECT_FALSE(screens[3]->isVisible());
    EXPECT_TRUE(screens[2]->isVisible());
    // The last valid index is 5, so 9 must leave both the page and the strip where they are.
    container->setCurrentPage(9);
    EXPECT_EQ(container->currentPage(), 2u) << "beyond the strip: ignored";

    auto& scroll = *container->scrollView();
    // Halfway between pages 4 and 5. The fraction is dropped, so the strip counts as standing on
    // page 4; rounding would give 5.
    scroll.setContentOffset({4.5 * scroll.bounds().size.width, 0});
    // Setting the offset in code involves no deceleration, so the callback that ends a swipe is
    // made by hand.
    container->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(container->currentPage(), 4u);
    EXPECT_EQ(container->pageControl()->currentPage(), 4);

    // A tap right of the current dot turns the strip with the dots.
    const gfx::Rect dots = container->pageControl()->frame();
    // Two points inside the right edge lies beyond the current dot 4, so the control steps forward
    // by one, to the last page.
    ui::testing::tapAtPoint(*container->view(), {dots.maxX() - 2, dots.midY()});
    // Gives the animated scroll time to finish before the offset is compared exactly.
    ui::testing::advance(1);
    EXPECT_EQ(container->pageControl()->currentPage(), 5);
    EXPECT_EQ(container->currentPage(), 5u);
    EXPECT_DOUBLE_EQ(scroll.contentOffset().x, 5 * scroll.bounds().size.width);
    EXPECT_TRUE(container->viewControllers()[5]->isVisible());
}

TEST_F(HomeTabContainerTest, TheNoticeShowsUntilTappedAndTheForbiddenVersionIsAskedToUpdate) {
    // Set before the start, because the version is compared with the configuration as soon as that
    // is shown.
    setAppVersion("2.0.1");
    auto container = start(configURL());
    const auto& label = container->systemAlertLabel();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "沙盒公告：本周末系统维护，部分服务暂停。");
    // In a window 320 wide the label is centred: 40 + 240 leaves 40 points on the right as well.
    EXPECT_EQ(label->frame(), (gfx::Rect{{40, 365}, {240, 45}}));
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    ui::Application::sharedApplication().setCanOpenScheme("itms-apps", true);
    // The prompt is answered first, so the tap further down reaches the window and not the alert.
    EXPECT_TRUE(ui::testing::tapAlertButton("立即升级"));
    ASSERT_FALSE(ui::Application::sharedApplication().openedURLs().empty());
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), zm::SystemHelper::appUpdateURL());

    // The label begins at y 365, so this point is well outside it: a tap elsewhere on the screen
    // dismisses the notice too.
    ui::testing::tapAtPoint(*window, {160, 100});
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(container->cancelAlertButton()->isHidden());
    // The dismissal is remembered for this configuration, so asking again about the same item no
    // longer calls for the notice.
    EXPECT_FALSE(zm::ZMHomeContainerSettings::shouldShowSystemAlert(*container->currentHomePageConfigItem()));
}

}  // namespace
