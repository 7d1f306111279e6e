/*
 * Exercises ZMMemoryCache from eviction in memory to its archive files, the registry of named
 * caches and the clearing of listed paths, then the clearing by age of net::DownloadCache. A named
 * cache reaches disk through save, when the application resigns active or terminates, or when the
 * registry drops it because nothing else holds it. Creating another cache is what makes the
 * registry look for such caches, so several steps create one and throw it away. Tests post a
 * notification or force a drop, then read the file back and compare it with what was cached.
 */
#include "core/ZMMemoryCache.h"

#include "core/CoreClasses.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/DownloadCache.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "platform/testing/AppTest.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using zm::ZMMemoryCache;
using Keys = std::vector<std::string>;

class ZMMemoryCacheTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        zm::core::registerClasses();
    }
    void TearDown() override {
        // Lets the registry drop (and write) this test's caches while its folders still exist.
        (void)ZMMemoryCache::create();
        AppTest::TearDown();
    }

    static void post(const char* name) { fnd::NotificationCenter::defaultCenter().postNotificationName(name); }

    // What a cache file holds. The cache read from it is a live named cache, which would write itself
    // back on the next notification and when it goes: it is renamed to stay out of the way.
    struct Archived {
        std::string name;
        std::uint32_t capacity = 0;
        Keys keys;
        std::vector<fnd::Value> values;
        bool dataSaveToDisk = false;
    };
    // Gives nothing when the file yields no cache. Reading is not free of side effects: a file
    // that can't be read as a cache is deleted by memoryCacheFromArchivedFile.
    static std::optional<Archived> archived(const std::string& path) {
        auto cache = ZMMemoryCache::memoryCacheFromArchivedFile(path);
        if (!cache)
            return std::nullopt;
        Archived result{cache->name(), cache->cacheCapacity(), cache->allKeys(), {}, cache->dataSaveToDisk()};
        for (const auto& key : result.keys)
            result.values.push_back(cache->objectForKey(key));
        // Comes after the name and values have been copied, so the result still carries the
        // archived name.
        cache->setName("");
        return result;
    }

    // Each value is "v-" plus its key, so "a" holds "v-a" and a test can work out the expected
    // value from the key alone. The keys go in one by one, in the given order, which is also the
    // order of eviction.
    static rt::Ref<ZMMemoryCache> cacheWithKeys(std::uint32_t capacity, const Keys& keys) {
        auto cache = ZMMemoryCache::createWithCapacity(capacity);
        for (const auto& key : keys)
            cache->cacheObjectForKey(fnd::Value("v-" + key), key);
        return cache;
    }
};

TEST_F(ZMMemoryCacheTest, EvictsInInsertionOrderAtCapacity) {
    struct Case {
        const char* name;
        std::uint32_t capacity;
        Keys inserted;
        Keys kept;
    };
    // With capacity 2 and a, b, a, c, the second a moves behind b, which makes b the oldest; c
    // then pushes b out and a, c remain. Without the move, a would have gone instead.
    const Case cases[] = {
        {"oldest goes", 2, {"a", "b", "c"}, {"b", "c"}},
        {"re-caching moves to the end", 2, {"a", "b", "a", "c"}, {"a", "c"}},
        {"under capacity", 3, {"a", "b"}, {"a", "b"}},
        {"capacity zero keeps nothing", 0, {"a", "b"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = cacheWithKeys(c.capacity, c.inserted);
        EXPECT_EQ(cache->allKeys(), c.kept);
        // Goes over the inserted keys, not the kept ones, so an evicted key must also answer null
        // and not just be missing from allKeys.
        for (const auto& key : c.inserted) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end();
            EXPECT_EQ(cache->objectForKey(key), kept ? fnd::Value("v-" + key) : fnd::Value()) << key;
        }
    }
}

TEST_F(ZMMemoryCacheTest, LoweringTheCapacityEvictsTheOldestAtOnce) {
    auto cache = cacheWithKeys(5, {"a", "b", "c", "d", "e"});
    // 100 is the capacity of a cache created without one.
    EXPECT_EQ(ZMMemoryCache::create()->cacheCapacity(), 100u);
    // The trimming happens inside setCapacity and does not wait for the next insertion: a, b and c
    // go at once. The new limit then holds for f, which pushes out d.
    cache->setCapacity(2);
    EXPECT_EQ(cache->allKeys(), (Keys{"d", "e"}));
    EXPECT_TRUE(cache->objectForKey("a").isNull());
    cache->cacheObjectForKey(fnd::Value(1), "f");
    EXPECT_EQ(cache->allKeys(), (Keys{"e", "f"}));
}

TEST_F(ZMMemoryCacheTest, RemovingKeepsTheKeyListedAndNullValuesAreIgnored) {
    auto cache = cacheWithKeys(3, {"a", "b"});
    // A null value and an empty key are both ignored without an error; neither adds an entry to
    // allKeys below.
    cache->cacheObjectForKey(fnd::Value(), "c");
    cache->cacheObjectForKey(fnd::Value(1), "");
    // Removal drops the value but leaves the key in the list, so a listed key is no proof that a
    // value exists. removeAllObjects, by contrast, empties the list too.
    cache->removeObjectForKey("a");
    EXPECT_EQ(cache->allKeys(), (Keys{"a", "b"}));
    EXPECT_TRUE(cache->objectForKey("a").isNull());
    cache->removeAllObjects();
    EXPECT_TRUE(cache->allKeys().empty());
    EXPECT_TRUE(cache->objectForKey("b").isNull());
}

TEST_F(ZMMemoryCacheTest, NamedCacheIsWrittenOnResignAndTerminateAndReadBack) {
    const std::string path = ZMMemoryCache::cacheFilePathForName("home cache/1");
    // The space and the slash in the name are percent-encoded, so the name stays a single file
    // name and does not open a subfolder "home cache".
    EXPECT_EQ(path, fnd::Paths::cachesFolder() + "/Caches/home%20cache%2F1");
    {
        auto cache = ZMMemoryCache::cacheWithName("home cache/1");
        cache->setCapacity(3);
        cache->cacheObjectForKey(fnd::Value::dictionary({{"title", "女装"}}), "k1");
        // Caching alone writes nothing; the file first appears with the notification.
        EXPECT_FALSE(fnd::fileExists(path));

        post(ui::kApplicationWillResignActiveNotification);
        auto written = archived(path);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->keys, Keys{"k1"});

        // The same cache is written a second time, so the file has to be replaced with the newer
        // contents: k1 before, k1 and k2 after.
        cache->cacheObjectForKey(fnd::Value(42), "k2");
        post(ui::kApplicationWillTerminateNotification);
        written = archived(path);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->keys, (Keys{"k1", "k2"}));
        EXPECT_EQ(written->name, "home cache/1");
        EXPECT_EQ(written->capacity, 3u);
        EXPECT_EQ(written->values[0]["title"], fnd::Value("女装"));
        // Added after the last notification, so k3 can reach the file only through the write that
        // happens when the registry drops the cache.
        cache->cacheObjectForKey(fnd::Value("last"), "k3");
    }
    // Nothing holds it any more: the next cache drops it from the registry, which writes it.
    (void)ZMMemoryCache::create();
    // The earlier object is gone, so this one has to be filled from the file, including the key
    // order and the number 42 as a number.
    auto reread = ZMMemoryCache::cacheWithName("home cache/1");
    EXPECT_EQ(reread->allKeys(), (Keys{"k1", "k2", "k3"}));
    EXPECT_EQ(reread->objectForKey("k2"), fnd::Value(42));
    EXPECT_EQ(reread->objectForKey("k3"), fnd::Value("last"));
}

TEST_F(ZMMemoryCacheTest, RegistryAnswersTheHeldCacheAndDropsWhatNothingElseHolds) {
    auto held = ZMMemoryCache::cacheWithName("held");
    EXPECT_EQ(ZMMemoryCache::cacheWithName("held"), held);

    const ZMMemoryCache* firstLoose = nullptr;
    // A weak pointer watches the cache without keeping it alive, which leaves the registry's
    // reference as the last one once the block ends.
    std::weak_ptr<ZMMemoryCache> loose;
    {
        auto cache = ZMMemoryCache::cacheWithName("loose");
        firstLoose = cache.get();
        loose = cache;
    }
    EXPECT_FALSE(loose.expired());  // only the registry holds it now
    (void)ZMMemoryCache::createWithCapacity(1);
    // Creating an unnamed cache was enough to drop the loose one, and the drop wrote its file. The
    // held cache is kept because this test still has a reference to it.
    EXPECT_TRUE(loose.expired());
    EXPECT_EQ(ZMMemoryCache::cacheWithName("held"), held);
    EXPECT_TRUE(fnd::fileExists(ZMMemoryCache::cacheFilePathForName("loose")));
    (void)firstLoose;
}

TEST_F(ZMMemoryCacheTest, UnnamedAndSharedCachesAreNeverWritten) {
    auto cache = cacheWithKeys(2, {"a"});
    // Without a name there is no file to write to, so save answers false. The notification below
    // doesn't even create the "Caches" folder.
    EXPECT_FALSE(cache->save());
    post(ui::kApplicationWillResignActiveNotification);
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(fnd::Paths::cachesFolder(), "Caches")));

    EXPECT_EQ(ZMMemoryCache::sharedCache(), ZMMemoryCache::sharedCache());
    EXPECT_NE(ZMMemoryCache::sharedCache(), ZMMemoryCache::sharedImageCache());
    EXPECT_EQ(ZMMemoryCache::sharedCache()->cacheCapacity(), 100u);
    EXPECT_EQ(ZMMemoryCache::sharedImageCache()->cacheCapacity(), 100u);
    EXPECT_EQ(ZMMemoryCache::sharedLargeImageCache()->cacheCapacity(), 10u);
    EXPECT_TRUE(ZMMemoryCache::sharedCache()->name().empty());
}

TEST_F(ZMMemoryCacheTest, ValuesOnDiskLiveInFilesNamedByTheKeysDigest) {
    // Pins the digest as upper-case hex. It serves as a file name, so changing its case would lose
    // existing files on a case-sensitive file system.
    EXPECT_EQ(ZMMemoryCache::md5HashString(""), "D41D8CD98F00B204E9800998ECF8427E");
    auto cache = ZMMemoryCache::cacheWithName("FennixImageCache");
    cache->setDataSaveToDisk(true);
    // The picture and "b" fill the cache exactly, so the later "c" has to evict the picture.
    cache->setCapacity(2);
    // The explicit length takes all six bytes as binary data, not as text.
    const fnd::Value picture = fnd::Value::data(std::string("\x89PNG\r\n", 6));
    cache->cacheObjectForKey(picture, "http://img.test/a.png");
    cache->cacheObjectForKey(fnd::Value::array({1, "two"}), "b");

    // Data files sit in a folder beside the archive, named like the archive plus "_files". The key
    // is hashed, so the slashes and the colon of an address never reach the file name.
    const std::string fileA = ZMMemoryCache::cacheDataFilePathForNameFileName("FennixImageCache", "http://img.test/a.png");
    EXPECT_EQ(fileA, ZMMemoryCache::cacheFilePathForName("FennixImageCache") + "_files/" +
                         ZMMemoryCache::md5HashString("http://img.test/a.png"));
    EXPECT_TRUE(fnd::fileExists(fileA));
    EXPECT_EQ(cache->objectForKey("http://img.test/a.png"), picture);

    ASSERT_TRUE(cache->save());
    auto written = archived(ZMMemoryCache::cacheFilePathForName("FennixImageCache"));
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->dataSaveToDisk);

    cache->cacheObjectForKey(fnd::Value("c"), "c");  // evicts the picture and its file
    EXPECT_FALSE(fnd::fileExists(fileA));
    EXPECT_EQ(cache->allKeys(), (Keys{"b", "c"}));

    // Deletes the value's file behind the cache's back. The null answer shows that the value is
    // read from disk and not from a copy in memory; the key stays listed, as it does after
    // removeObjectForKey.
    ASSERT_TRUE(fnd::removeItem(ZMMemoryCache::cacheDataFilePathForNameFileName("FennixImageCache", "b")).ok());
    EXPECT_TRUE(cache->objectForKey("b").isNull());
    EXPECT_EQ(cache->allKeys(), (Keys{"b", "c"}));
}

TEST_F(ZMMemoryCacheTest, ADamagedCacheFileIsDeletedAndReplacedByAnEmptyCache) {
    const std::string path = ZMMemoryCache::cacheFilePathForName("broken");
    // The folder doesn't exist until a cache has been written, so it has to be made before the
    // damaged file can be placed in it.
    ASSERT_TRUE(fnd::createDirectory(std::filesystem::path(path).parent_path().string()).ok());
    ASSERT_TRUE(fnd::writeFileAtomically(path, "ZMKA\x01garbage").ok());
    // The lookup deletes the unreadable file and still gives a usable cache, with the requested
    // name and the default capacity.
    auto cache = ZMMemoryCache::cacheWithName("broken");
    EXPECT_FALSE(fnd::fileExists(path));
    EXPECT_TRUE(cache->allKeys().empty());
    EXPECT_EQ(cache->name(), "broken");
    EXPECT_EQ(cache->cacheCapacity(), 100u);

    // An archive of something else is no cache either.
    const fnd::Bytes text = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value("text")).value();
    ASSERT_TRUE(fnd::writeFileAtomically(path, std::string(text.begin(), text.end())).ok());
    // This archive is well formed, but its root is a text. It is refused by type and deleted just
    // like the damaged one.
    EXPECT_FALSE(ZMMemoryCache::memoryCacheFromArchivedFile(path));
    EXPECT_FALSE(fnd::fileExists(path));
}

TEST_F(ZMMemoryCacheTest, UnkeyedArchiveCarriesTheSameFiveValuesInOrder) {
    auto cache = cacheWithKeys(7, {"x", "y"});
    cache->setName("unkeyed");
    // The five values are the capacity, the keys, their values, the name and the disk flag. An
    // unkeyed archive has no names to look them up by, so reading must follow the order of
    // writing; a change on one side alone breaks it.
    auto data = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(cache), rt::ArchiveCoding::Unkeyed);
    ASSERT_TRUE(data);
    auto root = rt::KeyedUnarchiver::unarchiveObjectWithData(*data);
    // The cast gives null if the archive's root comes back as some other class, which the next
    // assertion catches.
    auto copy = std::dynamic_pointer_cast<ZMMemoryCache>(root.value().objectValue());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->cacheCapacity(), 7u);
    EXPECT_EQ(copy->allKeys(), (Keys{"x", "y"}));
    EXPECT_EQ(copy->objectForKey("y"), fnd::Value("v-y"));
    EXPECT_EQ(copy->name(), "unkeyed");
    EXPECT_FALSE(copy->dataSaveToDisk());
    copy->setName("");  // not written when it goes
}

// Records the names of the three clearing notifications in the order they arrive, so a test can
// compare the whole sequence and notice an extra or missing one. The list of paths to clear comes
// from a bundle file that each test writes, or leaves out, for itself.
class ClearAllMemoryCacheTest : public ZMMemoryCacheTest {
protected:
    void SetUp() override {
        ZMMemoryCacheTest::SetUp();
        auto& center = fnd::NotificationCenter::defaultCenter();
        for (const char* name : {ZMMemoryCache::kWillStartClearAllCacheNotification,
                                 ZMMemoryCache::kDidFinishClearAllCacheNotification,
                                 ZMMemoryCache::kDidClearAllCacheFailedNotification}) {
            m_observers.push_back(center.addObserverForName(name, nullptr, [this](const fnd::Notification& n) {
                m_heard.push_back(n.name);
            }));
        }
    }
    void TearDown() override {
        // The handlers capture this while the default center outlives the fixture, so they have to
        // be removed before the fixture is destroyed.
        for (auto handle : m_observers)
            fnd::NotificationCenter::defaultCenter().removeObserver(handle);
        ZMMemoryCacheTest::TearDown();
    }

    // Paths in the list are relative to the caches folder, the same base that cached uses.
    void listPaths(const fnd::Array& paths) {
        writeBundleFile("memoryCachePath.plist",
                        fnd::PropertyList::write(fnd::Value(paths), fnd::PropertyList::Format::Xml).value());
    }
    static std::string cached(const std::string& relative) {
        return fnd::Paths::join(fnd::Paths::cachesFolder(), relative);
    }

    std::vector<std::string> m_heard;
    std::vector<fnd::ObserverHandle> m_observers;
};

TEST_F(ClearAllMemoryCacheTest, DeletesTheListedFilesBetweenItsNotifications) {
    auto cache = ZMMemoryCache::cacheWithName("home_categories_image_cache");
    // Puts the value into a file of its own, so the cache leaves two things on disk: the archive
    // and the "_files" folder. Both need an entry in the list, and the third entry, which names
    // nothing on disk, must not count as a failure.
    cache->setDataSaveToDisk(true);
    cache->cacheObjectForKey(fnd::Value("pic"), "k");
    ASSERT_TRUE(cache->save());
    ASSERT_TRUE(fnd::writeFileAtomically(cached("keep.me"), "x").ok());
    listPaths({fnd::Value("Caches/home_categories_image_cache"), fnd::Value("Caches/home_categories_image_cache_files"),
               fnd::Value("Caches/never_made")});

    ZMMemoryCache::clearAllMemoryCache();
    EXPECT_EQ(m_heard, (std::vector<std::string>{ZMMemoryCache::kWillStartClearAllCacheNotification,
                                                  ZMMemoryCache::kDidFinishClearAllCacheNotification}));
    EXPECT_FALSE(fnd::fileExists(ZMMemoryCache::cacheFilePathForName("home_categories_image_cache")));
    EXPECT_FALSE(fnd::fileExists(cached("Caches/home_categories_image_cache_files")));
    EXPECT_TRUE(fnd::fileExists(cached("keep.me")));
    EXPECT_EQ(cache->allKeys(), Keys{"k"});  // memory keeps its contents
}

TEST_F(ClearAllMemoryCacheTest, APathOutsideTheCachesFolderFailsAndStopsTheClearing) {
    ASSERT_TRUE(fnd::writeFileAtomically(cached("first"), "x").ok());
    ASSERT_TRUE(fnd::writeFileAtomically(cached("second"), "x").ok());
    const std::string outside = fnd::Paths::join(fnd::Paths::libraryFolder(), "outside");
    ASSERT_TRUE(fnd::writeFileAtomically(outside, "x").ok());
    // The order is the point: "first" is deleted before the bad entry is met and isn't brought
    // back, while "second" comes after it and is never reached.
    listPaths({fnd::Value("first"), fnd::Value("../outside"), fnd::Value("second")});

    ZMMemoryCache::clearAllMemoryCache();
    // The failure notification takes the place of the finishing one; the two are not both sent.
    EXPECT_EQ(m_heard, (std::vector<std::string>{ZMMemoryCache::kWillStartClearAllCacheNotification,
                                                  ZMMemoryCache::kDidClearAllCacheFailedNotification}));
    EXPECT_FALSE(fnd::fileExists(cached("first")));
    EXPECT_TRUE(fnd::fileExists(outside));
    EXPECT_TRUE(fnd::fileExists(cached("second")));
}

TEST_F(ClearAllMemoryCacheTest, WithoutAListItFinishesAndTheShippedListStaysInside) {
    // No list has been written here, and that counts as nothing to clear, not as a failure.
    ZMMemoryCache::clearAllMemoryCache();
    EXPECT_EQ(m_heard.back(), ZMMemoryCache::kDidFinishClearAllCacheNotification);

    auto shipped = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/memoryCachePath.plist"));
    ASSERT_TRUE(shipped);
    const fnd::Value list = fnd::PropertyList::read(*shipped);
    // The count is fixed, so adding or removing an entry in the shipped list means changing this
    // number too.
    ASSERT_EQ(list.count(), 10u);
    // rfind with position 0 can match only at the start, so a result of 0 means the entry begins
    // with "Caches/".
    for (const auto& entry : list.arrayValue())
        EXPECT_EQ(entry.stringValue().rfind("Caches/", 0), 0u) << entry.stringValue();
}

class DownloadCacheClearingTest : public zmtest::AppTest {
protected:
    // A failed assertion in here leaves only this helper, not the test that called it.
    void store(const std::string& url) {
        net::HttpResponse response;
        response.statusCode = 200;
        response.body = {'o', 'k'};
        ASSERT_TRUE(cache->storeResponse(url, response).ok());
    }
    // Created while the fixture is being constructed, before SetUp runs.
    std::shared_ptr<net::DownloadCache> cache = net::DownloadCache::create(
        std::filesystem::path(fnd::Paths::cachesFolder()) / "DownloadCache");
};

TEST_F(DownloadCacheClearingTest, ClearsEntriesOlderThanTheIntervalInEveryFolder) {
    store("http://img.test/old");
    advance(1200);
    store("http://img.test/middle");
    advance(1200);
    store("http://img.test/new");

    // By now "old" is 2400 seconds old, "middle" 1200 and "new" 0. The argument is an offset from
    // now, so -1800 clears only what is older than half an hour, which is "old".
    ASSERT_TRUE(cache->clearCachedDataSinceNow(-1800).ok());  // the half-hourly clearing
    EXPECT_FALSE(cache->isCached("http://img.test/old"));
    EXPECT_TRUE(cache->isCached("http://img.test/middle"));
    EXPECT_TRUE(cache->isCached("http://img.test/new"));

    // Takes the folder's name from a stored entry instead of spelling it out. With -600, "middle"
    // at 1200 seconds goes and "new" stays.
    const std::string folder = cache->pathForUrl("http://img.test/new").parent_path().filename().string();
    ASSERT_TRUE(cache->clearCachedResponsesInDirectorySinceNow(folder, -600).ok());
    EXPECT_FALSE(cache->isCached("http://img.test/middle"));
    EXPECT_TRUE(cache->isCached("http://img.test/new"));

    // A folder that doesn't exist is reported as an error, unlike a folder with nothing old enough
    // to clear.
    auto missing = cache->clearCachedResponsesInDirectorySinceNow("NoSuchStore", -1);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("Listing cache directory failed at path '"), std::string::npos);
}

TEST_F(DownloadCacheClearingTest, ClearingWaitsForTheCachesLock) {
    store("http://img.test/a");
    // Makes the entry twice as old as the limit, so only the lock can keep it from being cleared.
    advance(3600);
    std::atomic<bool> cleared = false;
    // Taken before the thread starts; otherwise the clearing could finish first.
    std::unique_lock held(cache->accessLock());
    std::thread clearer([&] {
        EXPECT_TRUE(cache->clearCachedDataSinceNow(-1800).ok());
        cleared = true;
    });
    // While a worker holds the lock, the entry stays whole and the clearing has not run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(cleared);
    // Asked while this thread holds the lock, so isCached must not block on it here.
    EXPECT_TRUE(cache->isCached("http://img.test/a"));
    // Has to come before join: the clearer waits for this lock, and joining while holding it would
    // never end.
    held.unlock();
    clearer.join();
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(cache->isCached("http://img.test/a"));
}

}  // namespace
