/*
 * Drives the slot machine trigger through real navigation pushes, with the configuration served by
 * a local sandbox server or handed over as text. The fixture registers its own utility with the
 * navigation hook and installs a factory that notes each event id and page name in a list and
 * answers a plain view. Tests then push screens and count the subviews carrying the machine's tag.
 * A configuration has to be loaded before any screen can match, and a user logged in before a
 * machine appears.
 */
#include "core/tests/ApiTestSupport.h"

#include "core/RYX.h"
#include "core/ZMNavigationDelegateHelper.h"
#include "core/ZMSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "promotions/prizedraw/PrizeDrawClasses.h"
#include "promotions/prizedraw/ZMSlotMachineUtility.h"
#include "sandbox/SandboxServer.h"

namespace {

using zm::ZMSlotMachinePageConfig;
using zm::ZMSlotMachineUtility;

// Screens of distinct classes, registered under the names the configuration uses.
template <int N>
class PrizeScreen : public ui::ViewController {
public:
    // The constructor is protected, so screens are made through create(); this friendship opens it
    // to the ui layer's construction helper.
    friend struct ui::Access;
    static ui::Ref<PrizeScreen> create() { return ui::makeRef<PrizeScreen>(); }

protected:
    PrizeScreen() = default;
};
using HomeScreen = PrizeScreen<1>;
using GroupBuyScreen = PrizeScreen<2>;
using OldScreen = PrizeScreen<3>;
using CartScreen = PrizeScreen<4>;

// Holds one unshared utility, the running sandbox and the record of machines made. The hook and
// the factory are process-wide, so whatever SetUp installs there TearDown has to take out again.
class SlotMachineTest : public coretest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        zm::prizedraw::registerClasses();
        rt::registerClass<HomeScreen, ui::ViewController>("ZMHomeViewController");
        rt::registerClass<GroupBuyScreen, ui::ViewController>("ZMMrfViewController");
        rt::registerClass<OldScreen, ui::ViewController>("ZMOldViewController");
        rt::registerClass<CartScreen, ui::ViewController>("ZMCartViewController");
        // The factory is static and captures this fixture, so it must not stay installed once the
        // test ends; TearDown replaces it with an empty one.
        ZMSlotMachineUtility::setMachineViewFactory(
            [this](const gfx::Rect& frame, const std::string& eventId, const rt::Ref<ZMSlotMachinePageConfig>& page) {
                made.push_back(eventId + " " + page->name());
                return ui::View::create(frame);
            });
        // An instance from create() is registered nowhere, so without this line the pushes below
        // would not reach it.
        zm::ZMNavigationDelegateHelper::sharedHelper().registerDelegate(utility);
        zm::ZMNavigationDelegateHelper::sharedHelper().setEnabled(true);
    }
    void TearDown() override {
        zm::ZMNavigationDelegateHelper::sharedHelper().setEnabled(false);
        zm::ZMNavigationDelegateHelper::sharedHelper().unregisterDelegate(utility);
        ZMSlotMachineUtility::setMachineViewFactory({});
        sandbox.reset();
        ApiTest::TearDown();
    }

    // Loads the sandbox's configuration ("slotmachine" of fixtures/groupbuy/groupbuy.json).
    void loadFromSandbox() {
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        // Port 0 lets the system pick a free port; the real one is read back from the started
        // sandbox.
        config->port = 0;
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok());
        sandbox = std::move(*started);
        // The host has to be in the settings before setup(), which begins the load at once.
        useMainWebHost(sandbox->host() + ":" + std::to_string(sandbox->port()));
        utility->setup();
        ASSERT_TRUE(runUntil([&] { return !utility->isLoadingConfig(); }));
    }
    // Changes mainWebHost in a copy of the settings and writes the whole file back, so the other
    // settings keep their values.
    void useMainWebHost(const std::string& host) {
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value services = settings["appServices"];
        services.set("mainWebHost", host);
        settings.set("appServices", services);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }
    // Pushes the screen on a navigation controller and answers how many machines its view holds.
    template <class Screen>
    std::size_t machinesAfterShowing(const ui::Ref<Screen>& screen) {
        // The root is a blank controller, so the push is what shows the screen under test.
        auto navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        (void)navigation->view();
        navigation->pushViewController(screen, false);
        // Lets queued work run first, so that the count sees the state after the screen has been
        // shown.
        runUntilIdle();
        std::size_t count = 0;
        for (const auto& subview : screen->view()->subviews())
            count += subview->tag() == ZMSlotMachineUtility::kSlotMachineTag ? 1 : 0;
        return count;
    }
    // Fills in the session values only; the test that needs the login notification posts it
    // itself.
    static void logIn() {
        zm::RYX::setSession("session-1");
        zm::RYX::setWapSID("sid-1");
        zm::RYX::setUserNick("buyer");
    }

    rt::Ref<ZMSlotMachineUtility> utility = ZMSlotMachineUtility::create();
    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
    std::vector<std::string> made;
};

// The start and end minutes themselves count as inside: 08:00 to 08:00 is available, while a start
// of 08:01 or an end of 07:59 misses by one minute. Dates that cannot be read set no limit, and a
// page whose used count has reached its count is not available.
TEST_F(SlotMachineTest, PagesAvailableByCountAndInclusiveDates) {
    struct Case {
        const char* start;
        const char* end;
        std::uint64_t count, used;
        bool available;
    };
    // The clock: 2012-06-11 08:00 in Shanghai.
    const Case cases[] = {
        {"", "", 3, 0, true},
        {"", "", 3, 3, false},
        {"", "", 0, 0, false},
        {"2012-06-11 08:00", "2012-06-11 08:00", 1, 0, true},
        {"2012-06-11 08:01", "", 1, 0, false},
        {"", "2012-06-11 07:59", 1, 0, false},
        {"yesterday", "soon", 1, 0, true},
    };
    for (const Case& c : cases) {
        auto page = zm::ZMModel::model<ZMSlotMachinePageConfig>();
        page->setStart_date(c.start);
        page->setEnd_date(c.end);
        page->setCount(c.count);
        page->setUsedCount(c.used);
        EXPECT_EQ(page->isAvailable(), c.available) << c.start << " " << c.end << " " << c.count << " " << c.used;
    }
}

// Pages a and b both name controller X, so b replaces a; c has no controller and "junk" is no
// object, which leaves one page. Of the prizes, only the one with both badges and desc is kept.
TEST_F(SlotMachineTest, TheConfigurationKeepsTheLastPageOfAControllerAndCompletePrizes) {
    utility->configLoaded(R"({"event_id": "e1",
        "pages": [{"name": "a", "controller": "X", "count": 1}, {"name": "b", "controller": "X", "count": 2},
                  {"name": "c", "count": 4}, "junk"],
        "prizes": [{"badges": "1:5:9", "desc": "红包"}, {"badges": "2"}, {"desc": "x"}]})");
    EXPECT_EQ(utility->eventId(), "e1");
    ASSERT_EQ(utility->slotMachinePageConfigMap().size(), 1u);
    EXPECT_EQ(utility->slotMachinePageConfigMap().at("X")->name(), "b");
    EXPECT_EQ(utility->prizeMap(), (std::map<std::string, std::string>{{"1:5:9", "红包"}}));

    // Unreadable text must also clear what the earlier answer left behind.
    utility->configLoaded("<html>");
    EXPECT_EQ(utility->eventId(), "");
    EXPECT_TRUE(utility->slotMachinePageConfigMap().empty());
    EXPECT_TRUE(utility->prizeMap().empty());
}

TEST_F(SlotMachineTest, TheMachineShowsOnConfiguredAvailableScreensForALoggedInUserOnly) {
    loadFromSandbox();
    EXPECT_EQ(utility->eventId(), "draw-2012");
    EXPECT_EQ(utility->prizeMap().size(), 2u);

    EXPECT_EQ(machinesAfterShowing(HomeScreen::create()), 0u);  // nobody logged in
    logIn();
    EXPECT_EQ(machinesAfterShowing(HomeScreen::create()), 1u);
    EXPECT_EQ(machinesAfterShowing(GroupBuyScreen::create()), 1u);
    EXPECT_EQ(machinesAfterShowing(OldScreen::create()), 0u);   // ended
    EXPECT_EQ(machinesAfterShowing(CartScreen::create()), 0u);  // no draws
    // The factory ran just for the two screens that got a machine; the refused ones never reached
    // it.
    EXPECT_EQ(made, (std::vector<std::string>{"draw-2012 首页", "draw-2012 团购"}));
}

TEST_F(SlotMachineTest, NeverTwiceAndBroughtToFrontOnceShown) {
    loadFromSandbox();
    logIn();
    auto screen = HomeScreen::create();
    auto page = utility->slotMachinePageConfigMap().at("ZMHomeViewController");
    // Places the machine by hand before any push, so the later push meets a view that already has
    // one.
    ASSERT_TRUE(utility->showSlotMachineInViewControllerWithPageConfig(*screen, page));
    EXPECT_FALSE(utility->showSlotMachineInViewControllerWithPageConfig(*screen, page));
    // A view added later is covered again once the screen has been shown.
    screen->view()->addSubview(ui::View::create());
    EXPECT_EQ(machinesAfterShowing(screen), 1u);
    // The last subview is the frontmost, so the machine has moved past the view added after it.
    EXPECT_EQ(screen->view()->subviews().back()->tag(), ZMSlotMachineUtility::kSlotMachineTag);
}

TEST_F(SlotMachineTest, CountsStartAgainOnLoginAndOnEveryLoad) {
    loadFromSandbox();
    logIn();
    auto page = utility->slotMachinePageConfigMap().at("ZMMrfViewController");
    // One use is enough to exhaust this page: the same screen gets a machine again when the count
    // is back at 0.
    page->setUsedCount(1);
    EXPECT_EQ(machinesAfterShowing(GroupBuyScreen::create()), 0u);
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedInNotification);
    // Login resets the page object already held, whereas the reload below puts a new object in its
    // place.
    EXPECT_EQ(page->usedCount(), 0u);

    page->setUsedCount(1);
    utility->loadConfig();
    ASSERT_TRUE(runUntil([&] { return !utility->isLoadingConfig(); }));
    EXPECT_NE(utility->slotMachinePageConfigMap().at("ZMMrfViewController"), page);
    EXPECT_EQ(machinesAfterShowing(GroupBuyScreen::create()), 1u);
}

TEST_F(SlotMachineTest, AFailedLoadTakesEveryMachineAway) {
    loadFromSandbox();
    logIn();
    EXPECT_EQ(machinesAfterShowing(HomeScreen::create()), 1u);
    // No sandbox listens on this port, so the load fails; the loading flag must still clear or the
    // wait below would not succeed.
    useMainWebHost("127.0.0.1:9");
    utility->loadConfig();
    ASSERT_TRUE(runUntil([&] { return !utility->isLoadingConfig(); }));
    EXPECT_TRUE(utility->slotMachinePageConfigMap().empty());
    EXPECT_EQ(machinesAfterShowing(HomeScreen::create()), 0u);
}

}  // namespace
