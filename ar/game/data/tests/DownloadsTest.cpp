/*
 * Runs the download helper against a local HTTP server and checks what it tells through
 * notifications, the progress delegate and the cache folder. The fixture gives each test a server
 * with three routes and a new helper. A test opens its log on the addresses before asking for
 * them, then runs the main loop until the expected count is heard, because notifications are
 * delivered there. The server's request count tells a round trip from an answer out of the cache.
 */
#include "ar/game/data/tests/GameDataTestSupport.h"

#include "ar/game/data/FVRequestHelper.h"
#include "platform/net/DownloadCache.h"
#include "platform/testing/TestHttpServer.h"

#include <thread>

namespace {

using namespace zm::ar;
using gametest::GameDataTest;
using gametest::NotificationLog;

// Keeps the reported values in order, so a test can check both how many reports came and what they
// were.
class ProgressRecorder : public FVRequestProgressDelegate {
public:
    void updateProgressWithValue(float value) override { values.push_back(value); }
    std::vector<float> values;
};

class DownloadsTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // Each body names its own path, so a stored file shows which download it came from.
        for (const char* name : {"/a.png", "/b.png", "/c.zip"})
            server.route(name, {.body = std::string("body of ") + name, .contentType = "application/octet-stream"});
        helper = FVRequestHelper::create();
    }
    void TearDown() override {
        // The helper goes first, which cancels what its queue holds; then replies still held by
        // the server are let go before the base fixture is torn down.
        helper.reset();
        server.releaseAll();
        GameDataTest::TearDown();
    }

    // A failed read gives a marker text instead of an empty one, so a missing file cannot pass for
    // an empty body.
    static std::string contents(const fnd::Value& path) {
        const auto bytes = fnd::readFile(path.stringValue());
        return bytes.ok() ? *bytes : std::string("(unreadable)");
    }

    zmtest::TestHttpServer server;
    std::shared_ptr<FVRequestHelper> helper;
};

TEST_F(DownloadsTest, ABatchReportsEachBodyItsProgressAndTheEnd) {
    const std::vector<std::string> urls = {server.url("/a.png"), server.url("/b.png"), server.url("/c.zip")};
    NotificationLog log({urls[0], urls[1], urls[2], kFVRequestQueueCompletionFlag});
    auto progress = std::make_shared<ProgressRecorder>();
    helper->batchRequestFromUrlArrayWithProgressDelegate(urls, progress);
    EXPECT_EQ(helper->getCurrentQueueCount(), 3u);
    // Runs the loop with the queue filled but not launched; a download started too early would
    // show in the server's count.
    runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u) << "queued downloads wait for the launch";

    helper->launchCurrentRequestQueue();
    // The completion flag comes after the downloads' own notifications, so once it is heard all
    // three addresses can be checked.
    ASSERT_TRUE(runUntil([&] { return log.count(kFVRequestQueueCompletionFlag) == 1; }));
    EXPECT_EQ(helper->getCurrentQueueCount(), 0u);
    for (const std::string& url : urls) {
        const fnd::Notification* heard = log.last(url);
        ASSERT_TRUE(heard) << url;
        // The address is cut at its last slash: "/a.png" gives the expected text "body of /a.png".
        EXPECT_EQ(contents(heard->payload), "body of " + url.substr(url.rfind('/'))) << "a plain file of the body";
        EXPECT_EQ(helper->pathToCachedDataForUrl(url), heard->payload.stringValue());
        EXPECT_TRUE(heard->payload.stringValue().starts_with(FVRequestHelper::cacheFolder()));
    }
    // The stored file keeps the extension of its address.
    EXPECT_TRUE(log.last(urls[2])->payload.stringValue().ends_with(".zip"));
    EXPECT_EQ(log.heard().back().name, kFVRequestQueueCompletionFlag);
    // Progress counts finished downloads, not bytes: with three queued, the ends give 1/3, 2/3 and
    // 3/3, whichever download finishes first.
    EXPECT_EQ(progress->values, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));

    // The delegate is forgotten once the queue has run.
    helper->requestImgViaQueueByUrl(server.url("/a.png"));
    // The launch made above still holds, so this download runs without another one and ends the
    // queue a second time.
    ASSERT_TRUE(runUntil([&] { return log.count(kFVRequestQueueCompletionFlag) == 2; }));
    EXPECT_EQ(progress->values.size(), 3u);
}

TEST_F(DownloadsTest, ANewBatchCancelsTheOldOne) {
    server.route("/held.png", {.body = "late", .hold = true});
    const std::string held = server.url("/held.png");
    const std::string fresh = server.url("/a.png");
    NotificationLog log({held, fresh, kFVRequestQueueCompletionFlag});
    auto first = std::make_shared<ProgressRecorder>();
    // The added query makes a second address, so the batch holds two downloads.
    helper->batchRequestFromUrlArrayWithProgressDelegate({held, held + "?2"}, first);
    helper->launchCurrentRequestQueue();
    // Both downloads have reached the server before the new batch arrives, so the cancelling must
    // cover running downloads and not only waiting ones.
    ASSERT_TRUE(server.waitForRequests(2));

    auto second = std::make_shared<ProgressRecorder>();
    helper->batchRequestFromUrlArrayWithProgressDelegate({fresh}, second);
    // The count falls from 2 to 1 at once: the old downloads leave the queue before the new
    // address enters it. No second launch is needed, as the first one still holds.
    EXPECT_EQ(helper->getCurrentQueueCount(), 1u);
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return log.count(kFVRequestQueueCompletionFlag) == 1; }));
    // One more run of the loop gives late replies to the old requests a chance to be heard;
    // without it the zero below would prove little.
    runUntilIdle();
    EXPECT_EQ(log.count(held), 0u) << "cancelled downloads never report";
    EXPECT_EQ(log.count(fresh), 1u);
    EXPECT_TRUE(first->values.empty());
    EXPECT_EQ(second->values, (std::vector<float>{1.0f}));
}

TEST_F(DownloadsTest, AQueueOfFailuresStillEnds) {
    // Nothing listens on the port, so both connections fail. A failed download counts as ended
    // like any other, which lets the queue run empty and post its flag.
    const std::string closed = "http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort());
    const std::vector<std::string> urls = {closed + "/x.png", closed + "/y.png"};
    NotificationLog log({urls[0], urls[1], kFVRequestQueueCompletionFlag});
    helper->batchRequestFromUrlArrayWithProgressDelegate(urls, {});
    helper->launchCurrentRequestQueue();
    ASSERT_TRUE(runUntil([&] { return log.count(kFVRequestQueueCompletionFlag) == 1; }));
    for (const std::string& url : urls) {
        ASSERT_TRUE(log.last(url));
        EXPECT_TRUE(log.last(url)->payload.isNull()) << "a failure carries nothing";
    }
}

TEST_F(DownloadsTest, FlushCancelsAndLaunchWithoutDownloadsDoesNothing) {
    helper->launchCurrentRequestQueue();
    EXPECT_EQ(helper->getCurrentQueueCount(), 0u);
    EXPECT_TRUE(helper->flushCurrentRequestQueue());
    const std::string url = server.url("/a.png");
    NotificationLog log({url, kFVRequestQueueCompletionFlag});
    helper->requestImgViaQueueByUrl(url);
    EXPECT_TRUE(helper->flushCurrentRequestQueue());
    EXPECT_EQ(helper->getCurrentQueueCount(), 0u);
    // The flush has emptied the queue, so there is nothing to launch: no request goes out and no
    // completion flag is posted.
    helper->launchCurrentRequestQueue();
    runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(log.heard().empty());
}

TEST_F(DownloadsTest, CachePoliciesAcrossARestart) {
    const std::string url = server.url("/a.png");
    NotificationLog log({url});
    helper->requestImgByUrlCacheEnableAndAsyncEnable(url, true, true);
    ASSERT_TRUE(runUntil([&] { return log.count(url) == 1; }));
    const std::string stored = log.last(url)->payload.stringValue();
    ASSERT_EQ(contents(stored), "body of /a.png");

    // A new helper (a new launch) answers from the disk without asking the server.
    helper = FVRequestHelper::create();
    server.route("/a.png", {.body = "changed"});
    // The route now answers "changed", so a round trip would show in this count.
    const std::size_t asked = server.requestCount();
    helper->requestImgByUrlCacheEnableAndAsyncEnable(url, true, true);
    ASSERT_TRUE(runUntil([&] { return log.count(url) == 2; }));
    EXPECT_EQ(server.requestCount(), asked);
    EXPECT_EQ(log.last(url)->payload.stringValue(), stored);

    // Cache off: the server again, and the stored copy stays as it was.
    helper->requestImgByUrlCacheEnableAndAsyncEnable(url, false, true);
    ASSERT_TRUE(runUntil([&] { return log.count(url) == 3; }));
    // The server was asked, but with the cache off its new body is not stored. The notification
    // carries the path of the copy kept earlier, so both reads below give the old text.
    EXPECT_EQ(server.requestCount(), asked + 1);
    EXPECT_EQ(contents(log.last(url)->payload), "body of /a.png");
    EXPECT_EQ(contents(*helper->pathToCachedDataForUrl(url)), "body of /a.png");

    // Not stored at all: no path.
    const std::string other = server.url("/b.png");
    NotificationLog otherLog({other});
    helper->requestImgByUrlCacheEnableAndAsyncEnable(other, false, true);
    ASSERT_TRUE(runUntil([&] { return otherLog.count(other) == 1; }));
    // The load itself succeeds, but a payload is a path to a stored body and none was stored, so
    // the listener hears the same as for a failure.
    EXPECT_TRUE(otherLog.last(other)->payload.isNull());
    EXPECT_EQ(helper->pathToCachedDataForUrl(other), std::nullopt);
    EXPECT_EQ(helper->pathToCachedDataForUrl(std::nullopt), std::nullopt);
}

TEST_F(DownloadsTest, AddressesThatAreEmptyOrMissing) {
    NotificationLog log({""});
    helper->requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(std::string(), true, true, true);
    // Checked without running the loop: although the call asks for a queued download, an empty
    // address is answered before it returns.
    EXPECT_EQ(log.count(""), 1u) << "told at once";
    EXPECT_TRUE(log.last("")->payload.isNull());
    // A missing address differs from an empty one: nothing is posted and the count stays at 1.
    // Neither call leaves a download in the queue.
    helper->requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(std::nullopt, true, true, true);
    EXPECT_EQ(log.count(""), 1u);
    EXPECT_EQ(helper->getCurrentQueueCount(), 0u);
}

TEST_F(DownloadsTest, SynchronousDownloadsRunOffTheMainThreadOnly) {
    const std::string url = server.url("/b.png");
    NotificationLog log({url});
    // The form that takes only the cache flag downloads synchronously, so on the main thread it is
    // refused before the call returns.
    helper->requestImgByUrlAndCacheEnable(url, true);
    EXPECT_EQ(log.count(url), 1u);
    EXPECT_TRUE(log.last(url)->payload.isNull());
    EXPECT_EQ(server.requestCount(), 0u) << "refused on the main thread";

    // The main thread waits in join and runs no loop meanwhile, so the download must finish
    // without it. The notification is picked up by the loop afterwards.
    std::thread worker([helper = helper, url] { helper->requestImgByUrlAndCacheEnable(url, true); });
    worker.join();
    ASSERT_TRUE(runUntil([&] { return log.count(url) == 2; }));
    EXPECT_EQ(contents(log.last(url)->payload), "body of /b.png");
}

TEST_F(DownloadsTest, DeletingTheCacheFolder) {
    const std::string url = server.url("/a.png");
    NotificationLog log({url});
    helper->requestImgByUrlCacheEnableAndAsyncEnable(url, true, true);
    ASSERT_TRUE(runUntil([&] { return log.count(url) == 1; }));
    ASSERT_TRUE(fnd::isDirectory(FVRequestHelper::cacheFolder()));

    EXPECT_TRUE(FVRequestHelper::flushCurrentCacheRepositoryWithSync(true));
    EXPECT_FALSE(fnd::fileExists(FVRequestHelper::cacheFolder()));
    EXPECT_EQ(helper->pathToCachedDataForUrl(url), std::nullopt);
    EXPECT_FALSE(FVRequestHelper::flushCurrentCacheRepositoryWithSync(true)) << "no folder";
    // With the folder gone the asynchronous form answers false as well, so it looks for the folder
    // before it starts a thread.
    EXPECT_FALSE(FVRequestHelper::flushCurrentCacheRepositoryWithSync(false));

    // Downloads store again after the deletion; the asynchronous deletion runs on a thread of its own.
    helper->requestImgByUrlCacheEnableAndAsyncEnable(url, true, true);
    // The helper made before the deletion is still in use, so storing must make the missing folder
    // again.
    ASSERT_TRUE(runUntil([&] { return log.count(url) == 2; }));
    EXPECT_EQ(contents(log.last(url)->payload), "body of /a.png");
    EXPECT_TRUE(FVRequestHelper::flushCurrentCacheRepositoryWithSync(false));
    // The answer above tells only that the deletion was started, so the test waits until the
    // folder is gone.
    EXPECT_TRUE(runUntil([] { return !fnd::fileExists(FVRequestHelper::cacheFolder()); }));
}

}  // namespace
