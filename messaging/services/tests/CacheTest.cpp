/*
 * Checks the Base64 helpers and a cache that holds objects in two places, a plain set and a queue
 * limited to twenty entries. A key lives in one of the two at a time, and contents reach the user
 * defaults when the cache is cleared or saved, from where a new manager restores them.
 */
#include "messaging/services/Base64.h"
#include "messaging/services/DataCacheManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

TEST(Base64Test, EncodesWithPaddingAndDecodesStrictly) {
    EXPECT_EQ(Base64::encode({}), "");
    EXPECT_EQ(Base64::encode({0xff}), "/w==");
    EXPECT_EQ(Base64::decode("/w=="), (fnd::Bytes{0xff}));
    EXPECT_EQ(Base64::decode("YWJj"), (fnd::Bytes{'a', 'b', 'c'}));
    // Rejected are lengths that are not a multiple of 4, whitespace, foreign characters and
    // padding in the middle. Empty text fails too, although encoding no bytes produces it.
    for (std::string_view bad : {"", "YWJ", "YWJjZ", "YW\nJj", "YW Jj", "YW*j", "Y=Jj"})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}

class CacheTest : public zmtest::AppTest {
protected:
    // Resets the shared defaults so that what one test wrote does not restore into the next test's
    // cache.
    void TearDown() override {
        fnd::UserDefaults::resetStandardUserDefaults();
        zmtest::AppTest::TearDown();
    }
};

TEST_F(CacheTest, TheQueueKeepsTheNewestTwenty) {
    DataCacheManager cache;
    // The 21st entry pushes out the oldest, `k1`, which leaves `k2` at the front for the step
    // below.
    for (int i = 1; i <= 21; ++i) cache.addObjectToQueue(i, "k" + std::to_string(i));
    EXPECT_EQ(cache.queueKeys().size(), 20u);
    EXPECT_FALSE(cache.hasObjectInCacheByKey("k1"));
    EXPECT_EQ(cache.getCachedObjectByKey("k21").intValue(), 21);
    // Adding a queued key again moves it to the end.
    cache.addObjectToQueue("again", "k2");
    EXPECT_EQ(cache.queueKeys().back(), "k2");
    EXPECT_EQ(cache.queueKeys().size(), 20u);
    EXPECT_EQ(cache.getCachedObjectByKey("k2").stringValue(), "again");
}

TEST_F(CacheTest, InvalidKeysAndNullObjectsStoreNothing) {
    DataCacheManager cache;
    cache.addObject("x", "");
    cache.addObject(nullptr, "k");
    cache.addObjectToQueue(nullptr, "q");
    EXPECT_TRUE(cache.keys().empty());
    EXPECT_TRUE(cache.queueKeys().empty());
    EXPECT_FALSE(cache.hasObjectInCacheByKey("k"));
    EXPECT_TRUE(cache.getCachedObjectByKey("").isNull());

    cache.addObject("one", "k");
    cache.addObjectToQueue("two", "k");
    EXPECT_TRUE(cache.keys().empty()) << "the key moved to the queue";
    // Removing by key also reaches entries held in the queue.
    cache.removeObjectInCacheByKey("k");
    EXPECT_FALSE(cache.hasObjectInCacheByKey("k"));
    EXPECT_TRUE(cache.queueKeys().empty());
}

TEST_F(CacheTest, OnlyClearingWritesTheUserDefaults) {
    auto& store = fnd::UserDefaults::standardUserDefaults();
    {
        DataCacheManager cache;
        cache.addObject(fnd::Dictionary{{"a", 1}}, "plain");
        cache.addObjectToQueue("q", "queued");
        // Adding changes memory alone, so the store is still empty here.
        EXPECT_TRUE(store.objectForKey(kDataCacheObjectsKey).isNull());
        cache.clearAllCache();
        for (const char* key : {kDataCacheKeysKey, kDataCacheQueueKeysKey, kDataCacheObjectsKey})
            EXPECT_TRUE(store.dataForKey(key)) << key;
    }
    // What was written restores: entries made after the clear are not kept.
    DataCacheManager cache;
    cache.addObject("kept in memory", "plain");
    // An explicit save writes too, so the value that replaced `plain` is what the next manager
    // restores.
    cache.doSave();
    fnd::UserDefaults::resetStandardUserDefaults();
    DataCacheManager restored;
    EXPECT_EQ(restored.getCachedObjectByKey("plain").stringValue(), "kept in memory");
    EXPECT_EQ(restored.keys(), std::vector<std::string>{"plain"});
}

}  // namespace
}  // namespace zm::msg
