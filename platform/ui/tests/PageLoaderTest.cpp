/*
 * Checks when the page loader asks for a page and what each answer does to its state. A row coming
 * into sight queues an ask for the next turn of the main loop, while askNow, pulledUp and retry
 * send theirs within the call. The fixture's callback logs each requested page number in asked,
 * and the tests play the server by calling pageLoaded, pageFailed or pageCancelled. Calling turn
 * lets a queued ask go out, or proves that none was queued.
 */
#include "platform/ui/PageLoader.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using State = ui::PageLoader::State;

class PageLoaderTest : public ui::testing::ScreenTest {
protected:
    void turn() { fnd::MainLoop::main().runUntilIdle(); }

    // Must stay declared before pager: members are destroyed in reverse order, so the vector the
    // callback writes to outlives the loader.
    std::vector<int> asked;
    ui::PageLoader pager{[this](int page) { asked.push_back(page); }};
};

TEST_F(PageLoaderTest, TheRowInSightAsksOnceOnTheNextTurn) {
    pager.rowCameIntoSight();
    // The state is already Loading after the first call, before anything is sent, and so the
    // repeated sightings add no second ask.
    pager.rowCameIntoSight();
    EXPECT_TRUE(asked.empty()) << "not while the table lays out";
    EXPECT_EQ(pager.state(), State::Loading);
    turn();
    pager.rowCameIntoSight();
    turn();
    EXPECT_EQ(asked, std::vector<int>{1}) << "one page at a time";

    pager.pageLoaded(20, true);
    EXPECT_TRUE(asked.size() == 1) << "never from the answer itself";
    EXPECT_EQ(pager.nextPage(), 2);
    pager.rowCameIntoSight();
    turn();
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
}

TEST_F(PageLoaderTest, APageWithoutEntriesOrTheLastPageEndsThePaging) {
    const struct Case {
        std::size_t added;
        bool claimsMore;
        State state;
    } cases[] = {{0, true, State::Ended}, {5, false, State::Ended}, {0, false, State::Ended}, {5, true, State::Ready}};
    // The cases share one pager, so each begins with a restart. The log keeps growing across them,
    // which is why the last check compares with the size before the sighting.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.added << " added, more: " << c.claimsMore);
        pager.restart();
        pager.rowCameIntoSight();
        turn();
        pager.pageLoaded(c.added, c.claimsMore);
        EXPECT_EQ(pager.state(), c.state);
        EXPECT_EQ(pager.hasRow(), c.state != State::Ended);
        const std::size_t before = asked.size();
        pager.rowCameIntoSight();
        turn();
        EXPECT_EQ(asked.size(), before + (c.state == State::Ready ? 1 : 0));
    }
}

TEST_F(PageLoaderTest, AFailureShowsItsTextAndWaitsForATap) {
    auto table = ui::TableView::create({0, 0, 320, 460}, ui::TableViewStyle::Plain);
    pager.setTexts("正在加载", "数据加载失败", "点击重新加载");
    pager.rowCameIntoSight();
    turn();
    pager.pageFailed();
    for (int sight = 0; sight < 3; ++sight) {
        // The row is fetched three times with a turn after each, so an ask queued by showing the
        // failed row would be sent and counted below.
        auto row = pager.rowForTable(*table);
        turn();
        EXPECT_EQ(row->promptLabel()->text(), "数据加载失败");
        EXPECT_EQ(row->detailLabel()->text(), "点击重新加载");
        EXPECT_TRUE(row->indicator()->isHidden());
    }
    EXPECT_EQ(asked.size(), 1u) << "a failed page is not asked again by sight";
    EXPECT_FALSE(pager.askNow()) << "nor by the list's own load";
    EXPECT_TRUE(pager.retry());
    EXPECT_EQ(asked, (std::vector<int>{1, 1})) << "the tap asks the same page at once";
    EXPECT_FALSE(pager.retry()) << "once";
    auto row = pager.rowForTable(*table);
    EXPECT_EQ(row->promptLabel()->text(), "正在加载");
    EXPECT_FALSE(row->indicator()->isHidden());
}

// A pull-up list: each pull asks at once (the pull is the user's act), while more may come or after a
// failure; a pull while a page is on its way, or after the end, asks nothing.
TEST_F(PageLoaderTest, APullUpAsksAtOnceOnlyWhileMoreMayComeOrAfterAFailure) {
    EXPECT_TRUE(pager.askNow());
    EXPECT_FALSE(pager.pulledUp()) << "the first page is on its way";
    pager.pageLoaded(20, true);
    EXPECT_TRUE(pager.pulledUp());
    EXPECT_EQ(asked, (std::vector<int>{1, 2})) << "at once, not on the next turn";
    pager.pageFailed();
    turn();
    EXPECT_EQ(asked.size(), 2u) << "a failure waits";
    // Unlike askNow, which refuses after a failure, a pull counts as a retry and sends page 2
    // again.
    EXPECT_TRUE(pager.pulledUp());
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 2})) << "the same page again";
    pager.pageLoaded(0, true);
    EXPECT_FALSE(pager.pulledUp()) << "a page without entries ended it, whatever the total";
    turn();
    EXPECT_EQ(asked.size(), 3u);
    pager.restart();
    EXPECT_TRUE(pager.askNow()) << "a pull down starts it again";
    EXPECT_EQ(asked.back(), 1);
}

TEST_F(PageLoaderTest, ARestartOrAGoneLoaderDropsAnAskNotSentYet) {
    pager.rowCameIntoSight();
    pager.restart();
    turn();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(pager.state(), State::Ready);

    int goneAsked = 0;
    {
        // The inner scope destroys the loader while its ask is still queued. The turn after it
        // must neither call back nor touch the dead object.
        ui::PageLoader gone([&](int) { ++goneAsked; });
        gone.rowCameIntoSight();
    }
    turn();
    EXPECT_EQ(goneAsked, 0);

    pager.rowCameIntoSight();
    turn();
    // A cancelled page goes back to Ready, not to the failed state, so no tap is needed before it
    // can be asked again.
    pager.pageCancelled();
    EXPECT_EQ(pager.state(), State::Ready) << "a cancelled page is asked again when the row shows";
}

}  // namespace
