// The activity screens: the pull-up footer's states and geometry, the list row's icon and pin flag, the list
// paging through the sandbox's activities (pages, footer, shadow, placeholder, alerts, odd replies, a reply
// that comes while a detail covers the list), and an activity's page and map.

#include "ar/game/activities/ActivityClasses.h"
#include "ar/game/activities/FVActivityDetailViewController.h"
#include "ar/game/activities/FVActivityViewController.h"
#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/views/FVGameViews.h"

#include "core/RYX.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/geo/LocationProvider.h"
#include "platform/foundation/Paths.h"
#include "platform/net/Reachability.h"
#include "platform/security/Keychain.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/ButterflyGame.h"
#include "sandbox/ProcessSwitches.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/testing/PageFaults.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zm::ar {
namespace {

// Places that the sandbox answers differently for. Standing here the list is promised 25
// activities, which takes three pages to fetch.
constexpr geo::Coordinate kActivitySquare{30.30, 120.10};
// The sandbox has no activities here, so the list ends on its placeholder and builds no table.
constexpr geo::Coordinate kQuietLane{30.31, 120.11};
// Here the reply claims 5 activities but gives 3, with a total of 3, which separates the rows
// really given from the count claimed.
constexpr geo::Coordinate kShortPage{30.32, 120.12};

// --- footer and row, alone ---

class ActivityViewsTest : public ui::testing::UiTest {};

// The arrow and the line touch and are centred together. The arrow's 23 and the line's 178.2 make
// 201.2, which leaves (320 - 201.2) / 2 = 59.4 on each side. The arrow's centre is then 59.4 +
// 11.5 = 70.9, and the line's is 82.4 + 89.1 = 171.5.
TEST_F(ActivityViewsTest, TheFooterCentresArrowAndLineAsOneGroup) {
    auto footer = FVPullFreshView::initWithFrame({0, 0, 320, 416});
    EXPECT_EQ(footer->getReleaseMargin(), 70);
    EXPECT_NEAR(footer->lbl()->bounds().width(), 178.2, 1e-9);
    EXPECT_NEAR(footer->arrowLayer()->position.x, 70.9, 1e-9);
    // Half of the release margin of 70, so the group sits in the strip that a just sufficient drag
    // uncovers. The frame's height of 416 plays no part.
    EXPECT_EQ(footer->arrowLayer()->position.y, 35);
    EXPECT_NEAR(footer->lbl()->center().x, 171.5, 1e-9);
    EXPECT_EQ(footer->lbl()->center().y, 35);
    // The spinner takes the arrow's place while loading, so both must share one centre or the
    // footer would seem to jump.
    EXPECT_EQ(footer->indicator()->center(), footer->arrowLayer()->position);
    EXPECT_FALSE(footer->isUserInteractionEnabled());
    EXPECT_EQ(footer->lbl()->text(), "上拉可以加载");
}

// One footer goes through all the steps in order, because what a state shows depends on the state
// before it: 1 looks different after 0 than after 2.
TEST_F(ActivityViewsTest, TheFooterStatesTurnTheArrowAndRunTheSpinner) {
    auto footer = FVPullFreshView::initWithFrame({0, 0, 320, 416});
    // Compares with the identity transform, so it tells only whether the arrow is turned, not by
    // what angle.
    const auto turned = [&] { return !(footer->arrowLayer()->transform == gfx::Transform3D::identity()); };
    struct Step {
        std::int32_t status;
        const char* text;
        bool turned;
        bool arrowHidden;
        bool spinning;
    };
    // The order of the rows matters. The second row repeats the first to show that the same state
    // again changes nothing, and the last starts from 0 so that the unknown value 7 has a known
    // look to leave alone.
    const std::vector<Step> steps{
        {1, "松开即可加载", true, false, false}, {1, "松开即可加载", true, false, false},
        {0, "上拉可以加载", false, false, false}, {1, "松开即可加载", true, false, false},
        // Loading hides the arrow, which keeps its turn.
        {2, "正在加载活动", true, true, true},
        // Back to 1 without 0: the spinner keeps running and the arrow stays hidden until 0.
        {1, "松开即可加载", true, true, true},
        {0, "上拉可以加载", false, false, false},
        // Any other value is kept without a visible change.
        {7, "上拉可以加载", false, false, false}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        footer->setStatus(s.status);
        // Holds for 7 as well: the value is stored even though nothing visible follows from it.
        EXPECT_EQ(footer->getStatus(), s.status) << i;
        EXPECT_EQ(footer->lbl()->text(), s.text) << i;
        EXPECT_EQ(turned(), s.turned) << i;
        EXPECT_EQ(footer->arrowLayer()->hidden, s.arrowHidden) << i;
        EXPECT_EQ(footer->indicator()->isAnimating(), s.spinning) << i;
        // The spinner must be hidden whenever it stands still, or it would lie over the arrow at
        // the same centre.
        EXPECT_EQ(footer->indicator()->isHidden(), !s.spinning) << i;
    }
}

// One cell is taken through an activity without places, a failed icon, and reuse for an activity
// with places, the way a table recycles its rows.
TEST_F(ActivityViewsTest, ARowShowsThePinFlagForPlacesAndIgnoresItsOldIcon) {
    auto cell = FVActivityCell::initWithFrame({0, 0, 320, 92});
    const auto placeholder = fvPicture("fv_cellplaceholder.png");
    EXPECT_EQ(cell->reuseIdentifier(), "__fv_activity_cell_reusable_id__");
    EXPECT_EQ(cell->thumbnailLayer()->contents, placeholder);
    EXPECT_FALSE(cell->locationFlagLayer()->hidden) << "until the first activity";
    // In a row of 320 by 92 the 9 by 15 arrow leaves 11 points to its right, 39 above and 38
    // below.
    EXPECT_EQ(cell->disclosureIndicatorLayer()->frame(), (gfx::Rect{300, 39, 9, 15}));

    // The places flag is never set on this activity, so the pin is expected to go as soon as the
    // cell takes it.
    auto walk = FVActivityEntity::create();
    walk->setName("湖滨夏日");
    walk->setIconUrl("http://icons.test/102.png");
    cell->setActivityEntity(walk);
    EXPECT_EQ(cell->lblActivityTitle()->text(), "湖滨夏日");
    EXPECT_TRUE(cell->locationFlagLayer()->hidden);
    // The wait is for a notification whose name is the icon's address, which is why the test can
    // end it by posting that name itself.
    cell->observeThumbnail(walk->iconUrl());
    // A failed download of the current icon: the placeholder.
    cell->setActivityThumbnailPath("/some/icon.png");
    // Posted with no data, so no path comes with it; this is how a failed download looks to the
    // cell. The wait must end here too, not only on success.
    fnd::NotificationCenter::defaultCenter().postNotificationName(walk->iconUrl());
    EXPECT_EQ(cell->thumbnailLayer()->contents, placeholder);
    EXPECT_FALSE(cell->isWaitingForThumbnail());
    cell->setActivityThumbnailPath("");
    EXPECT_EQ(cell->thumbnailLayer()->contents, placeholder);

    // Reused for another activity: the old icon's arrival only ends the wait.
    cell->observeThumbnail(walk->iconUrl());
    // The cell now holds this activity while it still waits for the first one's icon.
    auto square = FVActivityEntity::create();
    square->setName("广场寻蝶");
    square->setIconUrl("http://icons.test/108.png");
    square->setIsLocConstraint(true);
    cell->setActivityEntity(square);
    EXPECT_FALSE(cell->locationFlagLayer()->hidden);
    // The data carries the path of a downloaded file, but under the first activity's address.
    // Taking it would put the wrong picture on this row, so the placeholder must stay.
    fnd::NotificationCenter::defaultCenter().postNotification({walk->iconUrl(), nullptr, {}, fnd::Value("/old.png")});
    EXPECT_EQ(cell->thumbnailLayer()->contents, placeholder);
    EXPECT_FALSE(cell->isWaitingForThumbnail());

    // Highlighting changes the title's colour and swaps the arrow's picture; the picture must come
    // back afterwards, since the same cell goes on being used.
    cell->setHighlighted(true);
    EXPECT_EQ(cell->lblActivityTitle()->textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(cell->disclosureIndicatorLayer()->contents, fvPicture("fv_activitylistarrowpress.png"));
    cell->setHighlighted(false);
    EXPECT_EQ(cell->disclosureIndicatorLayer()->contents, fvPicture("fv_activitylistarrow.png"));
}

// From the centre 30.30, 120.10 the farthest place north is 0.01 degrees away and the farthest
// east 0.02. East gives 0.02 * 2.2 = 0.044 on each screen. North gives 0.01 * 2.2 = 0.022 on the
// 480-point screen and 0.01 * 2.5 = 0.025 on the taller ones. The first place's radius of 1.5 does
// not widen the span.
TEST_F(ActivityViewsTest, TheMapSpanCoversThePlacesByScreenHeight) {
    const std::vector<customizedLocation> places{{30.31, 120.10, 1.5}, {30.30, 120.12, 0}};
    struct Case {
        double height;
        double latitudeDelta;
    };
    // 560 is here beside 568 to show that it already counts as a tall screen.
    for (const Case& c : {Case{568, 0.025}, Case{560, 0.025}, Case{480, 0.022}}) {
        const auto span = FVActivityDetailViewController::spanAround(kActivitySquare, places, c.height);
        EXPECT_NEAR(span.latitudeDelta, c.latitudeDelta, 1e-9) << c.height;
        EXPECT_NEAR(span.longitudeDelta, 0.044, 1e-9) << c.height;
    }
    // Without places there is nothing to measure, and the span is zero rather than some default,
    // so a caller has to expect that.
    EXPECT_EQ(FVActivityDetailViewController::spanAround(kActivitySquare, {}, 568), (ui::CoordinateSpan{0, 0}));
}

// --- against the sandbox ---

class ActivityScreensTest : public ui::testing::ScreenTest {
protected:
    // The steps depend on each other: the sandbox must run before its address is known, the
    // address must be in the settings file before the SDK reads it, and all of that must be done
    // before a helper or a screen is made. A failed ASSERT here skips the test's body, but
    // TearDown still runs.
    void SetUp() override {
        ScreenTest::SetUp();
        // The list checks the network before it asks for a page, so the status is forced and does
        // not depend on the machine running the tests.
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        registerActivityClasses();
        RYX::clearSession();
        auto config = sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // real port is known only after the start, through baseUrl().
        config->port = 0;
        auto started = sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        m_sandbox = std::move(*started);
        // Only the gateway's endpoint is changed: the edited gateway is put back into the full
        // settings and the whole file is written, so the other settings stay as they were.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value gateway = settings["gateway"];
        gateway.set("endpoint", m_sandbox->baseUrl() + "/rest/api3.do");
        settings.set("gateway", gateway);
        writeBundleFile("settings.json", fnd::Json::write(settings));
        ASSERT_TRUE(zmsdkSetupFromSettings().ok());
        // The tests compare layer contents with fvPicture(), so the game's own pictures, those
        // named fv_*.png, are copied from the source tree into the test's bundle.
        for (const auto& entry : std::filesystem::directory_iterator(zmtest::sourceDir() + "/resources")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("fv_", 0) == 0 && entry.path().extension() == ".png")
                writeBundleFile(name, *fnd::readFile(entry.path().string()));
        }
        m_window = makeWindow();
        m_root = ui::ViewController::create();
        m_navigation = ui::NavigationController::createWithRootViewController(m_root);
        m_window->setRootViewController(m_navigation);
        m_helper = ZMFluvaneHelper::create();
    }
    // Takes things down from the screens to the server. It also has to work after a SetUp that
    // stopped halfway, when some of these members are still empty.
    void TearDown() override {
        m_list.reset();
        m_navigation.reset();
        m_window.reset();
        m_helper.reset();
        // The condition is never true, so this simply runs the loop for 0.1 seconds. Work left
        // over from the released screens can finish while the sandbox still exists.
        runUntil([] { return false; }, 0.1);
        // These switches belong to the process, not to the fixture. A test that stops at an ASSERT
        // while pages are held back would otherwise pass that on to the next one.
        sandbox::resetProcessSwitches();
        m_sandbox.reset();
        geo::resetProvider();
        RYX::clearSession();
        net::Reachability::setStatusForTesting(std::nullopt);
        ScreenTest::TearDown();
    }
    // The player stands there, and the game knows it (the list sends the position).
    void standAt(geo::Coordinate where) {
        // A track of a single point: the player stands still. Call this before openList(), and
        // wait for the helper to have the position, because the first page is chosen by it.
        geo::setProvider(std::make_shared<geo::TrackLocationProvider>(std::vector<geo::Coordinate>{where}));
        ASSERT_TRUE(m_helper->dalHelper()->updateLocation());
        ASSERT_TRUE(runUntil([&] { return m_helper->dalHelper()->getCurretLocation().has_value(); }, 5));
    }
    // Makes a new list each time, so rows and paging start from nothing. Running the loop until
    // idle lets the screen appear and send its first request; callers then wait with
    // pageArrived().
    void openList() {
        m_list = FVActivityViewController::create();
        m_list->setFluvaneHelper(m_helper);
        m_navigation->pushViewController(m_list, false);
        runUntilIdle();
    }
    // True at once when no page is being waited for, and false after 20 seconds. A test that must
    // know a request really went out checks isWaitingForPage() first.
    bool pageArrived() { return runUntil([&] { return !m_list->isWaitingForPage(); }, 20); }
    // Needs the table, which exists only after a first page with activities.
    std::size_t rows() const { return m_list->tableView()->numberOfRowsInSection(0); }
    // A drag from the top that ends `past` points beyond the end of the rows.
    void pullUp(double past) {
        // Starting from the top makes the length of the drag independent of where an earlier pull
        // left the table. The offset at which the last row meets the lower edge is the content's
        // height less the frame's, and `past` is added to that. The swipe is negative because the
        // finger moves up.
        auto& table = *m_list->tableView();
        table.setContentOffset({0, 0});
        const double end = table.contentSize().height - table.frame().height();
        // The reply is left to the caller's loop, so the loading state can be seen first.
        ui::testing::swipe(table, {0, -(end + past)});
    }
    ui::Ref<ui::AlertView> shownAlert() const {
        // The last alert in the list is taken as the one shown; null when there is none, so tests
        // assert it before reading its tag or title.
        auto alerts = ui::AlertView::visibleAlertViews();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Hands the list a page without the network, by posting the notification it listens for with
    // the page as data. The sandbox's own answer to the same request may still follow.
    void reply(fnd::Value data) {
        fnd::NotificationCenter::defaultCenter().postNotification({kFVApiActivityInfo, nullptr, {}, std::move(data)});
        runUntilIdle();
    }

    std::unique_ptr<sandbox::SandboxServer> m_sandbox;
    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::ViewController> m_root;
    ui::Ref<ui::NavigationController> m_navigation;
    std::shared_ptr<ZMFluvaneHelper> m_helper;
    // The list opened last, empty until openList(). Popping it from the navigation does not clear
    // it, since the fixture holds its own reference.
    ui::Ref<FVActivityViewController> m_list;
};

// Follows the paging from the first page to the end of the list: 10, 20, then 25 rows. The footer
// moves down with the rows and gives way to the shadow once the total is reached.
TEST_F(ActivityScreensTest, TwentyFiveActivitiesComeInPagesOfTenTenAndFive) {
    standAt(kActivitySquare);
    openList();
    EXPECT_EQ(m_list->title(), "最新活动");
    EXPECT_EQ(m_list->bezel()->superview(), m_list->view()) << "loading";
    ASSERT_TRUE(pageArrived());
    ASSERT_TRUE(m_list->tableView());
    EXPECT_FALSE(m_list->bezel()->superview());
    EXPECT_FALSE(m_list->exceptionView()) << "gone with the first page";
    EXPECT_EQ(m_list->sourceTotal(), 25u);
    EXPECT_EQ(rows(), 10u);
    ASSERT_TRUE(m_list->pullFreshView());
    // The footer starts right below the rows: 10 rows of 92 points are 920. After the second page
    // it is 20 * 92 = 1840.
    EXPECT_EQ(m_list->pullFreshView()->frame().y(), 920);
    EXPECT_EQ(m_list->dataSource()[0]->name(), "广场寻蝶");

    // Let go short of the margin: nothing loads.
    pullUp(60);
    EXPECT_FALSE(m_list->isWaitingForPage());
    EXPECT_EQ(m_list->pullFreshView()->getStatus(), kFVPullIdle);

    // 90 is beyond the release margin of 70, where the 60 before it was not. The request goes out
    // on letting go, and scrolling is off until the reply, so a second pull cannot ask for the
    // same page.
    pullUp(90);
    EXPECT_TRUE(m_list->isWaitingForPage());
    EXPECT_EQ(m_list->pullFreshView()->getStatus(), kFVPullLoading);
    EXPECT_FALSE(m_list->tableView()->isScrollEnabled());
    ASSERT_TRUE(pageArrived());
    EXPECT_EQ(rows(), 20u);
    EXPECT_EQ(m_list->pullFreshView()->getStatus(), kFVPullIdle);
    EXPECT_EQ(m_list->pullFreshView()->frame().y(), 1840);
    EXPECT_TRUE(m_list->tableView()->isScrollEnabled());
    EXPECT_EQ(m_list->dataSource()[10]->activityId(), 1101u) << "the second round of the place's activities";

    pullUp(90);
    ASSERT_TRUE(pageArrived());
    EXPECT_EQ(rows(), 25u);
    EXPECT_EQ(m_list->dataSource().size(), 25u);
    EXPECT_FALSE(m_list->pullFreshView()) << "all listed";
    ASSERT_TRUE(m_list->bottomShadow());
    // The shadow takes the footer's place under the last row, at 25 * 92 = 2300.
    EXPECT_EQ(m_list->bottomShadow()->frame(), (gfx::Rect{0, 2300, 320, 32}));
    EXPECT_TRUE(m_list->tableView()->isScrollEnabled());
}

TEST_F(ActivityScreensTest, IconsArriveLaterAndAMissingOneKeepsThePlaceholder) {
    standAt(kActivitySquare);
    openList();
    ASSERT_TRUE(pageArrived());
    const auto& list = m_list->dataSource();
    // An icon enters the index, under its address, only once it has been downloaded; the rows are
    // there before that.
    ASSERT_TRUE(runUntil([&] { return m_list->urlIndex().count(list[0]->iconUrl()) == 1; }, 20));
    // Lays the rows out first, so that the table has a cell to give for the index path.
    m_list->tableView()->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<FVActivityCell>(m_list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    ASSERT_TRUE(runUntil([&] { return first->thumbnailLayer()->contents != fvPicture("fv_cellplaceholder.png"); }, 10));
    EXPECT_FALSE(first->locationFlagLayer()->hidden) << "广场寻蝶 is limited to places";
    // The fifth activity's icon answers 404: no path, the placeholder stays.
    ASSERT_EQ(list[4]->name(), "远方寻蝶");
    // That something does not arrive cannot be waited for, so the loop gets a fixed half second in
    // which a wrong entry could show up.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(m_list->urlIndex().count(list[4]->iconUrl()), 0u);
    auto fifth = std::dynamic_pointer_cast<FVActivityCell>(m_list->tableView()->cellForRowAtIndexPath({0, 4}));
    ASSERT_TRUE(fifth);
    EXPECT_EQ(fifth->thumbnailLayer()->contents, fvPicture("fv_cellplaceholder.png"));
    EXPECT_TRUE(fifth->locationFlagLayer()->hidden);
}

TEST_F(ActivityScreensTest, NoActivitiesShowThePlaceholder) {
    standAt(kQuietLane);
    openList();
    ASSERT_TRUE(pageArrived());
    // The table is not built at all for an empty answer; code that uses it has to expect null.
    EXPECT_FALSE(m_list->tableView());
    ASSERT_TRUE(m_list->exceptionView());
    EXPECT_FALSE(m_list->exceptionView()->isHidden());
    EXPECT_EQ(m_list->exceptionView()->mainTitle()->text(), "精彩活动即将呈现");
    EXPECT_FALSE(m_list->bezel()->superview());
}

TEST_F(ActivityScreensTest, RowsFollowTheActivitiesGivenNotTheCountClaimed) {
    standAt(kShortPage);
    openList();
    ASSERT_TRUE(pageArrived());
    EXPECT_EQ(m_list->sourceTotal(), 3u);
    EXPECT_EQ(rows(), 3u) << "the page claims 5";
    // The next page would start after the 3 activities received, not after the 5 claimed. As 3
    // also reaches the total, there is no footer.
    EXPECT_EQ(m_list->startIdx(), 3u);
    EXPECT_FALSE(m_list->pullFreshView());
    EXPECT_EQ(m_list->bottomShadow()->frame().y(), 3 * 92);
}

TEST_F(ActivityScreensTest, OddRepliesEndThePagingOrShowThePlaceholder) {
    standAt(kActivitySquare);
    // A first reply promising activities but giving none: the placeholder.
    openList();
    // Makes sure that the posted reply answers an open request; the list would otherwise have
    // nothing to end.
    ASSERT_TRUE(m_list->isWaitingForPage());
    reply(fnd::Value::dictionary({{"total", 25}, {"count", 0}, {"activityList", fnd::Value::array()}}));
    EXPECT_FALSE(m_list->tableView());
    EXPECT_FALSE(m_list->exceptionView()->isHidden());
    EXPECT_FALSE(m_list->bezel()->superview());

    // A later page of nothing: everything is listed, the footer goes and scrolling comes back.
    m_navigation->popViewControllerAnimated(false);
    openList();
    ASSERT_TRUE(pageArrived());
    // Two ways for a later page to bring nothing: the total falls to 0, or it still promises 25.
    // Neither carries an activityList. Both must end the paging, or the footer would invite pulls
    // that never bring more.
    for (const auto& empty : {fnd::Value::dictionary({{"total", 0}, {"count", 0}}),
                              fnd::Value::dictionary({{"total", 25}, {"count", 0}})}) {
        SCOPED_TRACE(fnd::Json::write(empty));
        m_navigation->popViewControllerAnimated(false);
        openList();
        ASSERT_TRUE(pageArrived());
        // Taken before the pull, because the list makes room for the footer while loading; the
        // same height afterwards shows that the room was given back.
        const double height = m_list->tableView()->contentSize().height;
        pullUp(90);
        ASSERT_TRUE(m_list->isWaitingForPage());
        // The sandbox's answer is overtaken by the test's.
        reply(empty);
        EXPECT_FALSE(m_list->pullFreshView());
        EXPECT_TRUE(m_list->tableView()->isScrollEnabled());
        EXPECT_EQ(rows(), 10u);
        EXPECT_EQ(m_list->bottomShadow()->frame().y(), 920);
        // Also gives the sandbox's own late answer time to come in. The unchanged height below
        // shows that it added no rows.
        runUntil([] { return false; }, 0.5);
        EXPECT_EQ(m_list->tableView()->contentSize().height, height) << "the pulled margin given back";
    }
}

// Against a failing or lying activity service a pull up costs one request: a failure keeps the footer for the
// next pull, a page without activities ends the list, and the list is whole again once the service answers.
TEST_F(ActivityScreensTest, EachFaultOfTheActivityServiceCostsOnePullUpOneRequest) {
    using zm::sandboxtest::PageFaultShows;
    const std::string api = kFVApiActivityInfo;
    standAt(kActivitySquare);
    // Each fault gets a list of its own, popped at the start of the next round. The entry is
    // copied, as the timeout case shortens its own fault.
    for (auto c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(sandbox::faultModeName(c.fault.mode));
        if (m_list)
            m_navigation->popViewControllerAnimated(false);
        openList();
        ASSERT_TRUE(pageArrived());
        ASSERT_EQ(rows(), 10u);
        if (c.fault.mode == sandbox::FaultMode::Timeout)
            c.fault.seconds = 0.3;  // held, then cut off: the client sees the exchange fail soon
        // Set only after the first page has arrived, so that the fault meets the pull and not the
        // opening of the list.
        m_sandbox->faults().clear();
        m_sandbox->faults().set(api, c.fault);
        pullUp(90);
        ASSERT_TRUE(pageArrived());
        runUntilIdle();
        // Exactly one request for one pull: the list does not try again by itself, whatever the
        // fault was.
        EXPECT_EQ(m_sandbox->faults().hits(api), 1u);
        EXPECT_TRUE(m_list->tableView()->isScrollEnabled());
        switch (c.shows) {
            // The failed page leaves the ten rows and the footer in place. The next pull is then
            // answered properly and adds ten more, which brings the count of requests to 2.
            case PageFaultShows::FailureRow:
                EXPECT_EQ(rows(), 10u);
                ASSERT_TRUE(m_list->pullFreshView()) << "waits for the next pull";
                EXPECT_EQ(m_list->pullFreshView()->getStatus(), kFVPullFailed);
                EXPECT_EQ(m_list->pullFreshView()->lbl()->text(), ui::PageLoader::kPullUpFailedText);
                EXPECT_FALSE(m_list->pullFreshView()->indicator()->isAnimating());
                EXPECT_EQ(m_sandbox->faults().hits(api), 1u);
                pullUp(90);
                ASSERT_TRUE(pageArrived());
                EXPECT_EQ(rows(), 20u) << "whole again";
                EXPECT_EQ(m_sandbox->faults().hits(api), 2u);
                EXPECT_EQ(m_list->pullFreshView()->lbl()->text(), kFVPullText);
                break;
            // An answer without activities counts as the end, not as a failure, so the footer
            // goes.
            case PageFaultShows::End:
                EXPECT_EQ(rows(), 10u);
                EXPECT_FALSE(m_list->pullFreshView()) << "no footer: nothing more is asked";
                break;
            // Despite the fault the page still brings its ten activities, and they are taken as
            // usual.
            case PageFaultShows::Entries:
                EXPECT_EQ(rows(), 20u);
                break;
        }
    }
}

TEST_F(ActivityScreensTest, APageThatArrivesWhileADetailCoversTheListIsStillTaken) {
    standAt(kActivitySquare);
    openList();
    ASSERT_TRUE(pageArrived());
    pullUp(90);
    ASSERT_TRUE(m_list->isWaitingForPage());
    // Calls the table's selection handler directly, since scrolling is off while the page loads.
    // Row 1 is the second activity, and the detail must get that same object.
    m_list->tableViewDidSelectRowAtIndexPath(*m_list->tableView(), {0, 1});
    runUntilIdle();
    auto detail = std::dynamic_pointer_cast<FVActivityDetailViewController>(m_navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->activityEntity(), m_list->dataSource()[1]);
    EXPECT_TRUE(m_list->hidesBottomBarWhenPushed());
    // The covered list must go on listening for its reply; otherwise it would come back with
    // scrolling off and the footer still loading.
    ASSERT_TRUE(pageArrived());
    EXPECT_EQ(rows(), 20u);
    EXPECT_EQ(m_list->pullFreshView()->getStatus(), kFVPullIdle);
    EXPECT_TRUE(m_list->tableView()->isScrollEnabled());
    // Back from the detail: the list is as it was, nothing asked again.
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_FALSE(m_list->isWaitingForPage());
    EXPECT_EQ(rows(), 20u);
}

TEST_F(ActivityScreensTest, NetworkAndSessionAlerts) {
    standAt(kActivitySquare);
    // An extra screen between the root and the list. Leaving the game must end at the root, which
    // a pop of just one level would not reach.
    m_navigation->pushViewController(ui::ViewController::create(), false);
    // No network at the first appearance: alert 6001, whose button leaves the game; nothing asked.
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    openList();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), kFVActivityAlertNoNetwork);
    EXPECT_EQ(alert->title(), "亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧");
    EXPECT_FALSE(m_list->isWaitingForPage());
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
    EXPECT_FALSE(m_list->hidesBottomBarWhenPushed());

    // No network at a pull-up: the footer goes back and an alert that only closes.
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    m_navigation->pushViewController(ui::ViewController::create(), false);
    openList();
    ASSERT_TRUE(pageArrived());
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    pullUp(90);
    // The network is checked before asking, so nothing is pending that could end the loading state
    // later; the footer has to go back to idle at once.
    EXPECT_FALSE(m_list->isWaitingForPage());
    EXPECT_EQ(m_list->pullFreshView()->getStatus(), kFVPullIdle);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->tag(), kFVActivityAlertNoNetwork);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    // Same tag as the alert at the first appearance but another outcome: with rows already listed,
    // the button only closes the alert.
    EXPECT_EQ(m_navigation->topViewController(), m_list);
    EXPECT_EQ(rows(), 10u);

    // An expired session: alert 6002; "取消" leaves the game.
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    pullUp(90);
    ASSERT_TRUE(m_list->isWaitingForPage());
    // A failure comes under the same name as a page, with a dictionary from code to message in
    // place of the data. Code 27 is the one the list answers with the login alert.
    fnd::NotificationCenter::defaultCenter().postNotificationName(
        kFVApiActivityInfo, nullptr, fnd::Value::dictionary({{"27", "对不起，您的登录信息已经过期"}}));
    runUntilIdle();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->tag(), kFVActivityAlertLogin);
    EXPECT_EQ(shownAlert()->title(), "您的账号已经过期了, 请重新登录");
    EXPECT_EQ(m_list->pullFreshView()->getStatus(), kFVPullFailed) << "the footer says the page failed";
    EXPECT_TRUE(m_list->tableView()->isScrollEnabled());
    ASSERT_TRUE(ui::testing::tapAlertButton("取消"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
}

TEST_F(ActivityScreensTest, AFailedFirstPageShowsThePlaceholderAndALoginAsksAgain) {
    standAt(kActivitySquare);
    // The service's own answer waits while the test answers with a failure.
    sandbox::holdFirstActivityPages(true);
    openList();
    ASSERT_TRUE(m_list->isWaitingForPage());
    // No data and no error dictionary: a failure without a known reason, which shows the
    // placeholder and no rows.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kFVApiActivityInfo);
    runUntilIdle();
    EXPECT_FALSE(m_list->tableView());
    EXPECT_FALSE(m_list->exceptionView()->isHidden());
    // Let go before the login, so that the request it causes is answered by the sandbox.
    sandbox::holdFirstActivityPages(false);
    // After a login the page is asked for again.
    m_list->loginSuccess(fnd::Value());
    ASSERT_TRUE(pageArrived());
    EXPECT_EQ(rows(), 10u);
}

// --- the activity's page and map ---

class ActivityDetailTest : public ActivityScreensTest {
protected:
    // The two places are always filled in; `places` sets only the flag. An activity with the flag
    // off therefore shows that the flag, not the list of places, decides whether there is a map.
    std::shared_ptr<FVActivityEntity> activity(std::uint32_t id, bool places, const std::string& page) {
        auto a = FVActivityEntity::create();
        a->setActivityId(id);
        a->setName("活动");
        a->setDetailUrl(page);
        a->setIsLocConstraint(places);
        a->setLocations(std::make_shared<const std::vector<customizedLocation>>(
            std::vector<customizedLocation>{{30.31, 120.10, 1.5}, {30.30, 120.12, 0}}));
        return a;
    }
    // Pushes without animation and runs the loop until idle, so the view is built on return; the
    // web page may still be loading.
    ui::Ref<FVActivityDetailViewController> open(const std::shared_ptr<FVActivityEntity>& a) {
        auto detail = FVActivityDetailViewController::initWithActivityEntityAndFluvaneHelper(a, m_helper);
        m_navigation->pushViewController(detail, false);
        runUntilIdle();
        return detail;
    }
    std::string page(int id) const { return m_sandbox->baseUrl() + "/fluvane/activity/" + std::to_string(id) + ".html"; }
};

TEST_F(ActivityDetailTest, ThePageLoadsUnderTheBezelOrLeavesThePlaceholder) {
    // Without an activity, a helper or an address no screen is made, so callers have to check for
    // null before pushing it.
    EXPECT_FALSE(FVActivityDetailViewController::initWithActivityEntityAndFluvaneHelper(nullptr, m_helper));
    EXPECT_FALSE(FVActivityDetailViewController::initWithActivityEntityAndFluvaneHelper(activity(1, false, ""), {}));
    EXPECT_FALSE(FVActivityDetailViewController::initWithUrl(std::nullopt));

    auto shown = open(activity(102, false, page(102)));
    EXPECT_EQ(shown->title(), "活动说明");
    EXPECT_FALSE(shown->navigationItem()->rightBarButtonItem()) << "no places, no map";
    EXPECT_FALSE(shown->map());
    // The bezel itself is dropped when the page is in, not just taken off the view.
    ASSERT_TRUE(runUntil([&] { return !shown->bezel(); }, 20));
    ASSERT_TRUE(shown->web());
    EXPECT_NE(shown->web()->pageText().find("湖滨夏日"), std::string::npos) << shown->web()->pageText();
    EXPECT_TRUE(shown->exceptionView()->isHidden());

    struct Case {
        std::string address;
    };
    // Addresses that give no page: one with no server expected at its port, and others that are
    // not web addresses. Each must end at the network message rather than under a bezel that never
    // goes.
    for (const Case& c : {Case{"http://127.0.0.1:1/fluvane/activity/109.html"}, Case{"zmWebView://x"},
                          Case{"javascript:alert(1)"}, Case{""}}) {
        auto failed = open(activity(109, false, c.address));
        ASSERT_TRUE(runUntil([&] { return !failed->exceptionView()->isHidden(); }, 20)) << c.address;
        EXPECT_EQ(failed->exceptionView()->mainTitle()->text(), "亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧");
        // The bezel may be gone or merely detached; both count as no longer shown.
        EXPECT_FALSE(failed->bezel() && failed->bezel()->superview()) << c.address;
    }
}

TEST_F(ActivityDetailTest, TheMapShowsPinsCirclesAndFitsToThePlayer) {
    standAt(kActivitySquare);
    auto shown = open(activity(108, true, page(108)));
    ASSERT_TRUE(shown->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(shown->map());
    // The map fills the 480-point screen below the top 20 points. The close button keeps 12 points
    // from the right edge, 320 - 42 - 12 = 266, as the locate button does from the left.
    EXPECT_EQ(shown->map()->frame(), (gfx::Rect{0, 20, 320, 460}));
    EXPECT_EQ(shown->btnMapClose()->frame(), (gfx::Rect{266, 12, 42, 42}));
    EXPECT_EQ(shown->btnMapLocate()->frame(), (gfx::Rect{12, 12, 42, 42}));
    ASSERT_EQ(shown->annotations().size(), 2u);
    EXPECT_EQ(shown->annotations()[0]->coordinate, (geo::Coordinate{30.31, 120.10}));

    // Kept here because the switch takes this view out of the window and puts the map there
    // instead; closing the map must bring back the same view.
    const auto navigationView = m_navigation->view();
    shown->btnActivityDetailViewSwitchToMap();
    // Moves the clock past the flip, whose end state is what the next lines check.
    ui::testing::advance(0.4);
    EXPECT_EQ(shown->map()->superview(), m_window);
    EXPECT_FALSE(navigationView->superview());
    EXPECT_EQ(shown->map()->annotations().size(), 2u);
    // Radius 0: no circle; 1.5 km: 1500 m.
    ASSERT_EQ(shown->map()->overlays().size(), 1u);
    EXPECT_EQ(shown->map()->overlays()[0].radius, 1500);
    EXPECT_EQ(shown->map()->overlays()[0].center, (geo::Coordinate{30.31, 120.10}));
    // One position and the wait ends.
    ASSERT_TRUE(runUntil([&] { return !shown->isWaitingForLocation(); }, 5));
    // Fitted on the player: 0.01 north and 0.02 east on a 480-point screen asks for 0.022 by 0.044 degrees;
    // the map shows it at its own proportions, so the span north widens.
    ui::testing::advance(0.5);
    EXPECT_EQ(shown->map()->region().center, kActivitySquare);
    EXPECT_NEAR(shown->map()->region().span.longitudeDelta, 0.044, 1e-6);
    EXPECT_GT(shown->map()->region().span.latitudeDelta, 0.022);
    // Equal distances north and east, 1609 metres each, must come out as equal lengths on the
    // screen. In degrees they differ, because a degree of longitude is shorter than one of
    // latitude away from the equator.
    const auto mile = ui::regionMakeWithDistance(kActivitySquare, 1609, 1609);
    const gfx::Point middle = shown->map()->convertCoordinateToPoint(kActivitySquare);
    const gfx::Point north = shown->map()->convertCoordinateToPoint(
        {kActivitySquare.latitude + mile.span.latitudeDelta, kActivitySquare.longitude});
    const gfx::Point east = shown->map()->convertCoordinateToPoint(
        {kActivitySquare.latitude, kActivitySquare.longitude + mile.span.longitudeDelta});
    EXPECT_NEAR(middle.y - north.y, east.x - middle.x, 1e-6) << "a circle stays round";

    ui::testing::tap(*shown->btnMapClose());
    ui::testing::advance(0.4);
    EXPECT_EQ(navigationView->superview(), m_window);
    EXPECT_FALSE(shown->map()->superview());
    // Each switch adds the pins and circles again.
    shown->btnActivityDetailViewSwitchToMap();
    ui::testing::advance(0.4);
    EXPECT_EQ(shown->map()->overlays().size(), 2u);
}

TEST_F(ActivityDetailTest, LocationOffAndNoNetworkOnReturning) {
    geo::setProvider(std::make_shared<geo::NoLocationProvider>());
    auto shown = open(activity(108, true, page(108)));
    shown->btnActivityDetailViewSwitchToMap();
    ui::testing::advance(0.4);
    ASSERT_EQ(shown->map()->superview(), m_window);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "您的定位没有开启");
    EXPECT_EQ(shown->map()->overlays().size(), 1u) << "the places show all the same";
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    // The locate button asks for the position anew and ends in the same alert. Each alert is
    // closed before going on, so that shownAlert() finds the new one and not an old one.
    ui::testing::tap(*shown->btnMapLocate());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->title(), "您的定位没有开启");
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));

    // Back in the foreground without a network: the page goes, the map flips away, alert 7000 leaves the game.
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    // Stands for the app coming back to the front, when the screen looks at the network again. The
    // map covers the whole window at this point, so it has to go before the navigation can return
    // to the root.
    fnd::NotificationCenter::defaultCenter().postNotificationName(ui::kApplicationWillEnterForegroundNotification);
    runUntilIdle();
    EXPECT_FALSE(shown->web());
    EXPECT_FALSE(shown->map()->superview());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->tag(), kFVActivityDetailAlertNoNetwork);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
}

}  // namespace
}  // namespace zm::ar
