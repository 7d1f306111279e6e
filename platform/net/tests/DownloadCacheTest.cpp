/*
 * Checks the on-disk cache for HTTP answers, both through requests that carry a cache policy and
 * through direct calls to store, read and clear. Each test of the main fixture has a temporary
 * folder of its own, and the loopback server's request counts tell a cached answer from a fetched
 * one. Further tests cover clearing by age, a truncated entry, the lock that workers share with
 * other code, and where the shared cache lives.
 */
#include "platform/net/DownloadCache.h"

#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include "NetTest.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using net::CachePolicy;
using net::DownloadCache;
using net::HttpRequest;

// Adds a cache over a private folder to the loopback server and queues of NetTest. The tests go
// through cachedRequest for a network exchange and through storedAnswer for an entry made by hand.
class DownloadCacheTest : public nettest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        // Process id and test name together keep parallel runs and neighbouring tests out of each
        // other's folders.
        m_folder =
            fs::temp_directory_path() / ("zm-download-cache-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed may have left a folder under the same name, and old entries would
        // make isCached true too early.
        fs::remove_all(m_folder);
        cache = DownloadCache::create(m_folder);
    }
    void TearDown() override {
        NetTest::TearDown();
        fs::remove_all(m_folder);
    }

    HttpRequest cachedRequest(const std::string& path, CachePolicy policy) {
        HttpRequest request(server.url(path));
        request.setDownloadCache(cache, policy);
        return request;
    }

    // The body is taken as raw bytes and declared as GB18030, so text() on a cached copy works
    // only if the Content-Type field was saved with it.
    static net::HttpResponse storedAnswer(std::string body) {
        net::HttpResponse response;
        response.statusCode = 200;
        response.reasonPhrase = "OK";
        response.headers.add("Content-Type", "text/plain; charset=GB18030");
        response.body.assign(body.begin(), body.end());
        return response;
    }

    std::shared_ptr<DownloadCache> cache;

  private:
    fs::path m_folder;
};

TEST_F(DownloadCacheTest, StoredAnswerIsServedWithoutANetworkCall) {
    server.route("/pic", {.body = "picture v1", .contentType = "image/png"});
    EXPECT_FALSE(cache->isCached(server.url("/pic")));

    auto first = answer(cachedRequest("/pic", CachePolicy::UseCacheElseLoad));
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(cache->isCached(server.url("/pic")));

    // The server now has a different body, so "picture v1" below can only come from the cache. The
    // request count staying at 1 confirms it.
    server.route("/pic", {.body = "picture v2", .contentType = "image/png"});
    auto second = answer(cachedRequest("/pic", CachePolicy::UseCacheElseLoad));
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(nettest::text(second), "picture v1");
    EXPECT_EQ(second.headers.value("content-type"), "image/png");
    EXPECT_EQ(server.requestCount("/pic"), 1u);

    // The synchronous path has to consult the cache too, and the count is still 1 after it.
    auto synchronous = makeQueue()->sendSynchronous(cachedRequest("/pic", CachePolicy::UseCacheElseLoad));
    ASSERT_TRUE(synchronous.ok());
    EXPECT_TRUE(synchronous->fromCache);
    auto direct = cache->cachedResponse(server.url("/pic"));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->statusCode, 200);
    EXPECT_EQ(server.requestCount("/pic"), 1u);

    // Load-and-store always asks the server and keeps the newer answer.
    auto reloaded = answer(cachedRequest("/pic", CachePolicy::LoadAndStore));
    EXPECT_FALSE(reloaded.fromCache);
    EXPECT_EQ(server.requestCount("/pic"), 2u);
    // Reads the entry without a request: the reload has replaced version 1 on disk and not merely
    // returned version 2.
    EXPECT_EQ(nettest::text(*cache->cachedResponse(server.url("/pic"))), "picture v2");
}

TEST_F(DownloadCacheTest, OnlySuccessfulAnswersAreStored) {
    server.route("/broken", {.status = 500, .body = "oops"});
    // LoadAndStore would save a successful answer, so it is the status 500 that keeps this one
    // out.
    answer(cachedRequest("/broken", CachePolicy::LoadAndStore));
    EXPECT_FALSE(cache->isCached(server.url("/broken")));
}

TEST_F(DownloadCacheTest, ClearingByAgeRemovesOnlyOlderEntries) {
    ASSERT_TRUE(cache->storeResponse("http://pictures.test/old", storedAnswer("old")).ok());
    advance(1000);
    ASSERT_TRUE(cache->storeResponse("http://pictures.test/new", storedAnswer("new")).ok());
    advance(100);

    // The clock has moved 1100 seconds since the old entry and 100 since the new one, so a limit
    // of 500 divides them. After another 1000 seconds the new entry is 1100 old and goes as well.
    ASSERT_TRUE(cache->clearCachedDataOlderThan(500).ok());
    EXPECT_FALSE(cache->isCached("http://pictures.test/old"));
    ASSERT_TRUE(cache->isCached("http://pictures.test/new"));
    EXPECT_EQ(cache->cachedResponse("http://pictures.test/new")->text(), "new");

    advance(1000);
    ASSERT_TRUE(cache->clearCachedDataOlderThan(500).ok());
    EXPECT_FALSE(cache->isCached("http://pictures.test/new"));
}

TEST_F(DownloadCacheTest, ClearingAMissingFolderSucceeds) {
    // create() gets a folder that nobody makes, and clearing treats its absence as nothing to do
    // and not as an error.
    auto elsewhere = DownloadCache::create(fs::temp_directory_path() / "zm-download-cache-never-made");
    EXPECT_TRUE(elsewhere->clearCachedDataOlderThan(0).ok());
}

TEST_F(DownloadCacheTest, EntryRoundTripsAndADamagedEntryIsDropped) {
    const std::string url = "http://pictures.test/a?b=c";
    // These four bytes are 中文 in GB18030. They are not valid UTF-8, so a cache that stored decoded
    // text would not get them back.
    auto stored = storedAnswer("\xD6\xD0\xCE\xC4");
    // A field with an empty value must survive the round trip and not be dropped or merged with
    // its neighbour.
    stored.headers.add("X-Empty", "");
    ASSERT_TRUE(cache->storeResponse(url, stored).ok());
    auto back = cache->cachedResponse(url);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->statusCode, 200);
    EXPECT_EQ(back->reasonPhrase, "OK");
    EXPECT_EQ(back->headers.fields(), stored.headers.fields());
    EXPECT_EQ(back->text(), "中文");
    EXPECT_EQ(back->url, url);

    // Cut the entry short: lengths inside it now point past its end.
    const auto path = cache->pathForUrl(url);
    // Three bytes off the end are enough to make the entry inconsistent. Reading must then report
    // a miss and also delete the file, so that the next load can write a whole one.
    fs::resize_file(path, fs::file_size(path) - 3);
    EXPECT_FALSE(cache->cachedResponse(url));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DownloadCacheTest, WorkersWaitForTheSharedLock) {
    server.route("/pic", {.body = "picture"});
    nettest::Reports reports;
    {
        // Holding the lock keeps the worker from looking in the cache, and without that look it
        // may not go to the network. The 0.3 seconds give a worker that ignored the lock time to
        // reach the server. The lock has to be free again before the wait below, or the exchange
        // could never finish.
        std::lock_guard hold(cache->accessLock());
        makeQueue()->send(cachedRequest("/pic", CachePolicy::UseCacheElseLoad), recordInto(reports));
        EXPECT_FALSE(runUntil([&] { return server.requestCount() > 0; }, 0.3));
        EXPECT_FALSE(cache->isCached(server.url("/pic"))); // the same thread may take the lock again
    }
    ASSERT_TRUE(runUntil([&] { return reports.done(); }));
    EXPECT_TRUE(reports.response);
}

// Uses AppTest directly, since the shared cache is tested without a server.
class SharedDownloadCacheTest : public zmtest::AppTest {};

TEST_F(SharedDownloadCacheTest, LivesUnderTheCachesFolderOfTheApplicationData) {
    auto cache = DownloadCache::shared();
    EXPECT_EQ(cache->storagePath(), fs::path(fnd::Paths::cachesFolder()) / "DownloadCache");
    EXPECT_EQ(DownloadCache::shared(), cache);
    // An answer without headers or body is still a valid entry and must produce a file.
    net::HttpResponse response;
    response.statusCode = 200;
    ASSERT_TRUE(cache->storeResponse("http://pictures.test/x", response).ok());
    EXPECT_TRUE(fs::exists(cache->pathForUrl("http://pictures.test/x")));
}

} // namespace
