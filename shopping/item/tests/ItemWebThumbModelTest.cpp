/*
 * Runs the web picture list model against the sandbox service and checks its status, its count of
 * attempts and what its delegate hears. The fixture registers the classes and starts the sandbox
 * before each test. A test then alternates answered(), which lets the requests finish, with
 * advance(), which moves time on so that a waiting retry can come due.
 */
#include "models/tests/RequestTestSupport.h"

#include "core/RYXRequest.h"
#include "platform/net/HttpQueue.h"
#include "shopping/item/ItemClasses.h"
#include "shopping/item/ZMKgwItemWebThumbModel.h"

namespace {

using zm::ZMKgwItemWebThumbModel;

// Keeps each call as a text with the status at that moment, so one comparison checks the number,
// the order and the status of the calls.
class ThumbListener : public zm::ZMKgwItemWebThumbDelegate {
public:
    void webThumbDidGet(ZMKgwItemWebThumbModel& model) override { heard.push_back("got " + std::to_string(model.status())); }
    void webThumbDidGetFailed(ZMKgwItemWebThumbModel& model) override {
        heard.push_back("failed " + std::to_string(model.status()));
    }
    std::vector<std::string> heard;
};

class ItemWebThumbModelTest : public modeltest::ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        zm::item::registerClasses();
        startSandbox();
    }
    // Serves the loop until no request is in flight.
    void answered() {
        const auto queue = zm::RYXRequest::queue();
        ASSERT_TRUE(runUntil([&] { return queue->runningCount() + queue->waitingCount() == 0; }));
        runUntilIdle();
    }
};

TEST_F(ItemWebThumbModelTest, APictureListArrivesAndIsToldOnTheMainLoop) {
    auto model = ZMKgwItemWebThumbModel::initWithItemId("2001");
    EXPECT_EQ(model->status(), ZMKgwItemWebThumbModel::Idle);
    EXPECT_EQ(model->width(), 640);
    auto listener = std::make_shared<ThumbListener>();
    model->setDelegate(listener);
    model->setDisplay(true);
    model->startLoadData();
    EXPECT_EQ(model->status(), ZMKgwItemWebThumbModel::Loading);
    answered();
    EXPECT_EQ(model->status(), ZMKgwItemWebThumbModel::Loaded);
    ASSERT_TRUE(model->webThumbs().isArray());
    EXPECT_EQ(model->webThumbs().arrayValue().size(), 3u);
    EXPECT_NE(model->webThumbs().arrayValue()[0].stringValue().find("_640x640.jpg"), std::string::npos);
    // The number is the status during the call: the model is already Loaded when it tells its
    // delegate.
    EXPECT_EQ(listener->heard, std::vector<std::string>{"got 2"});
    EXPECT_EQ(model->retryTimes(), 1);
}

TEST_F(ItemWebThumbModelTest, AnswersWithoutAListAreAskedAgainWhileShownThenReportedFailed) {
    auto model = ZMKgwItemWebThumbModel::initWithItemId("2094");
    auto listener = std::make_shared<ThumbListener>();
    model->setDelegate(listener);
    model->setDisplay(true);
    model->startLoadData();
    answered();
    EXPECT_EQ(model->retryTimes(), 1);
    // 3.9 seconds stay just short of the wait and the next 0.2 bring it to 4.1, so the two steps
    // pin the delay from both sides.
    advance(3.9);
    EXPECT_EQ(model->retryTimes(), 1) << "the retry waits 4 seconds";
    advance(0.2);
    EXPECT_EQ(model->retryTimes(), 2);
    answered();
    EXPECT_TRUE(listener->heard.empty());
    // No answered() follows: the third call gives up at once instead of sending another request.
    advance(4.1);
    EXPECT_EQ(model->retryTimes(), 3) << "the third call finds the attempts used up";
    EXPECT_EQ(model->status(), ZMKgwItemWebThumbModel::Failed);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"failed 3"});
}

TEST_F(ItemWebThumbModelTest, NotShownItAsksOnceAndAPendingRetryDiesWithTheModel) {
    auto hidden = ZMKgwItemWebThumbModel::initWithItemId("2094");
    auto listener = std::make_shared<ThumbListener>();
    hidden->setDelegate(listener);
    hidden->startLoadData();
    answered();
    EXPECT_EQ(hidden->status(), ZMKgwItemWebThumbModel::Failed);
    // Well past the 4 second wait, so a count still at 1 shows that no retry was planned.
    advance(10);
    EXPECT_EQ(hidden->retryTimes(), 1);
    EXPECT_TRUE(listener->heard.empty());

    // A failed call (an unknown item) counts as an answer without a list; the retry is dropped with the model.
    auto shown = ZMKgwItemWebThumbModel::initWithItemId("1");
    shown->setDisplay(true);
    shown->startLoadData();
    answered();
    EXPECT_EQ(shown->status(), ZMKgwItemWebThumbModel::Loading) << "waiting for its retry";
    const std::weak_ptr<ZMKgwItemWebThumbModel> gone = shown;
    // The test holds the only lasting reference, so expiry here proves that the pending retry does
    // not keep the model alive.
    shown.reset();
    EXPECT_TRUE(gone.expired());
    // Passes the moment the retry was due, which must do nothing now that its model is gone.
    advance(5);
    runUntilIdle();
}

}  // namespace
