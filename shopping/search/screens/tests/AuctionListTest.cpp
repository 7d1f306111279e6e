// The item list from a data address, against the sandbox's lists.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/PictureViews.h"
#include "shopping/search/screens/AuctionTableViewCell.h"
#include "shopping/search/screens/ZMAuctionListController.h"

#include "platform/runtime/Class.h"
#include "platform/ui/NavigationController.h"

namespace {

using zm::ZMAuctionListController;

// Keeps the window and the navigation stack as members, so that a pushed screen stays on show
// while the test body runs the loop.
class AuctionListTest : public listtest::SandboxListScreenTest {
protected:
    // The stack and the window go first, so that this fixture holds no screen any more while the
    // base cleans up.
    void TearDown() override {
        navigation.reset();
        window.reset();
        SandboxListScreenTest::TearDown();
    }

    // The screen made by name as the router makes it, pushed over a root screen.
    ui::Ref<ZMAuctionListController> pushList(const std::string& path) {
        auto screen = std::dynamic_pointer_cast<ZMAuctionListController>(rt::createInstance("ZMAuctionListController"));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns the screen.
        EXPECT_TRUE(screen);
        (void)screen->performSelector("setDataURL:", fnd::Value(sandbox->baseUrl() + path));
        // Every call makes a new window and stack in place of the earlier ones, which lets a test
        // call this in a loop.
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        return screen;
    }
    std::vector<std::string> rowTitles(ZMAuctionListController& screen) {
        std::vector<std::string> titles;
        // Cells exist after layout, so it is forced here. The titles cover the visible rows, not
        // the whole list, and cells of another class are passed over.
        screen.tableView()->layoutIfNeeded();
        for (const auto& cell : screen.tableView()->visibleCells()) {
            if (auto row = std::dynamic_pointer_cast<zm::AuctionTableViewCell>(cell))
                titles.push_back(row->auctionView()->titleLabel()->text());
        }
        return titles;
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(AuctionListTest, RowsComeFromTheDataAddress) {
    auto screen = pushList("/lists/mixed.json");
    // Checked straight after the push, before the loop runs and the answer can come in.
    EXPECT_TRUE(screen->loadingView() && screen->loadingView()->superview()) << "the overlay while it loads";
    ASSERT_TRUE(runUntil([&] { return !screen->auctions().empty(); }));
    EXPECT_FALSE(screen->loadingView());
    EXPECT_EQ(screen->auctions().size(), 11u);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 11u);
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 1}).size.height, 92);
    const auto titles = rowTitles(*screen);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Teapot 玻璃 No.1");
    // Row 2 is asked for by its path, so the test does not depend on where it stands among the
    // visible cells.
    auto third = std::dynamic_pointer_cast<zm::AuctionTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->auctionView()->shippingLabel()->text(), "卖家承担运费") << "free shipping paid by the seller";
    EXPECT_EQ(third->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(screen->dataForUserTrack()["dataURL"].stringValue(), sandbox->baseUrl() + "/lists/mixed.json");
    EXPECT_EQ(screen->statusTitle(), "") << "no status over the rows";
    EXPECT_TRUE(screen->auctions().front()->pic_url().starts_with(sandbox->baseUrl() + "/"))
        << "pictures from the sandbox the list came from: " << screen->auctions().front()->pic_url();
}

TEST_F(AuctionListTest, AnAnswerThatIsNoArrayShowsAnEmptyListWithoutAMessage) {
    for (const char* path : {"/lists/empty.json", "/lists/broken.json"}) {
        auto screen = pushList(path);
        // No rows will ever come for these answers, so the end of loading is read from the overlay
        // going away.
        ASSERT_TRUE(runUntil([&] { return !screen->loadingView(); })) << path;
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0u) << path;
        EXPECT_FALSE(ui::testing::currentAlert()) << path;
        EXPECT_EQ(screen->statusTitle(), "") << path;
        // The screen stays on top, unlike after a failed fetch, where closing the alert leaves it.
        EXPECT_EQ(navigation->topViewController(), screen) << path;
    }
}

TEST_F(AuctionListTest, AFailedFetchSaysSoAndLeavesTheScreen) {
    auto screen = pushList("/lists/failing.json");
    // The alert is the sign that the fetch has failed. ASSERT guards the reads below, which would
    // otherwise go through a null alert.
    ASSERT_TRUE(runUntil([] { return static_cast<bool>(ui::testing::currentAlert()); }));
    auto alert = ui::testing::currentAlert();
    EXPECT_EQ(alert->title(), "数据加载失败");
    EXPECT_EQ(alert->message(), "请检查您的设备是否已联网");
    EXPECT_EQ(alert->tag(), ZMAuctionListController::kFailureAlertTag);
    EXPECT_FALSE(screen->loadingView());
    EXPECT_EQ(navigation->topViewController(), screen) << "until the alert is closed";
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    // The screen leaves as a result of the button, so time has to move on before the top of the
    // stack is looked at again.
    advance(1);
    EXPECT_NE(navigation->topViewController(), screen);
}

TEST_F(AuctionListTest, AHandedListShowsWithoutRequestOrOverlay) {
    auto screen = std::dynamic_pointer_cast<ZMAuctionListController>(rt::createInstance("ZMAuctionListController"));
    ASSERT_TRUE(screen);
    // The first item gets a served picture of 30 by 30, a size the wait at the end of the test can
    // recognise.
    ItemSpec pictured;
    pictured.picture = servePicture("/handed/1.png", 30, 30);
    fnd::Value handed = fnd::Value::array({fnd::Value(makeItem(pictured)), fnd::Value(itemWithId(2))});
    (void)screen->performSelector("setAuctions:", handed);
    (void)screen->performSelector("setTitle:", fnd::Value("图书"));
    window = makeWindow();
    navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    window->setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    // No loop has run since the push, so an overlay put up even for a moment would be seen here.
    EXPECT_FALSE(screen->loadingView());
    EXPECT_EQ(screen->title(), "图书");
    EXPECT_EQ(rowTitles(*screen), (std::vector<std::string>{"Teapot 1", "Teapot 2"}));
    // The row's picture arrives through the list's picture queue.
    auto first = std::dynamic_pointer_cast<zm::AuctionTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    // Waiting for the size, and not just for some image, keeps a picture of another size from
    // ending the wait early.
    EXPECT_TRUE(runUntil([&] {
        const auto& shown = first->auctionView()->imageView()->image();
        return shown && shown->size() == gfx::Size{30, 30};
    })) << first->auctionView()->imageView()->url();
    // No data address was set on this screen, and tracking reports that as an empty string.
    EXPECT_EQ(screen->dataForUserTrack()["dataURL"].stringValue(), "");
}

}  // namespace
