/*
 * Exercises a URL cache that keeps answers in memory and in a folder, and the request models that
 * read through it. Tests store, move, invalidate or remove entries, then read them back with the
 * memory and disk flags of dataForURL to see which side holds what. A second cache on the same
 * folder plays a restarted process, since it can know only what reached the disk. Disk changes are
 * queued, so a test that looks at the files themselves, or opens a second cache while the first
 * still lives, calls flush() first. The last tests load a model from a local server under
 * different policies and count its requests.
 */
#include "platform/ui/URLCache.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/URLRequestModel.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = ui::URLCache::Bytes;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Makes a PNG of one opaque colour, four bytes a pixel in the order red, green, blue, alpha. The
// default size of 4 by 3 gives the 12 pixels that the picture limit tests count with.
std::string pngOf(std::uint8_t red, int width = 4, int height = 3) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {red, 0, 0, 255});
    auto png = gfx::Image::create(width, height, rgba)->pngRepresentation();
    return std::string(png->begin(), png->end());
}

class URLCacheTest : public ui::testing::ScreenTest {
protected:
    // Each call gives the same path, so caches made one after another in a test share their
    // entries.
    std::string folder() const { return fnd::Paths::join(temporaryFolder(), "cache"); }
};

TEST_F(URLCacheTest, MemoryAndDiskKeepAnswersAcrossInstancesAsAsked) {
    const std::string url = "http://pictures.test/a.png";
    {
        ui::URLCache cache(folder());
        cache.storeData(bytesOf("both"), url);
        // The two flags stand for memory and disk, in that order, here and in dataForURL: this
        // entry stays in memory only.
        cache.storeData(bytesOf("memory"), url + "?m", true, false);
        EXPECT_EQ(cache.dataForURL(url), bytesOf("both"));
        EXPECT_EQ(cache.dataForURL(url + "?m"), bytesOf("memory"));
        EXPECT_EQ(cache.dataForURL(url, ui::kCacheExpirationAgeNever, true, false), bytesOf("both"));
    }
    // A new process: only what went to disk is there.
    ui::URLCache restarted(folder());
    EXPECT_EQ(restarted.dataForURL(url, ui::kCacheExpirationAgeNever, false, true), bytesOf("both"));
    EXPECT_FALSE(restarted.dataForURL(url + "?m"));
    EXPECT_FALSE(restarted.dataForURL("http://pictures.test/never"));
}

// A process killed while it wrote an entry leaves the entry's temporary file: the next cache of the folder
// removes it before its own first write, and keeps the entries.
TEST_F(URLCacheTest, TemporaryFilesOfAKilledWriteGoWithTheNextCachesFirstWrite) {
    const std::string url = "http://pictures.test/a.png";
    {
        ui::URLCache cache(folder());
        cache.storeData(bytesOf("kept"), url);
    }
    // Named as a temporary file of an entry: a dot, the entry's hashed file name, a dot and a
    // suffix. The key ending in ?b is never stored, so no later write would replace this file by
    // chance.
    const std::string stale = fnd::Paths::join(folder(), "." + fnd::hashedFileName(url + "?b") + ".Qw3rT9");
    ASSERT_TRUE(fnd::writeFileAtomically(stale, "half an entry"));
    {
        ui::URLCache next(folder());
        // A write for another key must be enough to clear the stale file.
        next.storeData(bytesOf("new"), url + "?c");
    }
    EXPECT_FALSE(fnd::fileExists(stale));
    ui::URLCache restarted(folder());
    EXPECT_EQ(restarted.dataForURL(url, ui::kCacheExpirationAgeNever, false, true), bytesOf("kept"));
}

TEST_F(URLCacheTest, AnswersOlderThanTheAgeAreRefusedAndInvalidatedOnesAlways) {
    ui::URLCache cache(folder());
    const std::string url = "http://pictures.test/b";
    cache.storeData(bytesOf("b"), url);
    // The entry is now 100 seconds old: a limit of 50 refuses it and one of 200 accepts it. Its
    // timestamp stays at the time of storing, which is where the test clock started.
    advance(100);
    EXPECT_FALSE(cache.dataForURL(url, 50));
    EXPECT_EQ(cache.dataForURL(url, 200), bytesOf("b"));
    EXPECT_EQ(cache.timestampForURL(url), zmtest::kTestEpoch);

    cache.invalidateURL(url);
    // The limit is far above the entry's real age, so only the invalidation can make this a miss.
    EXPECT_FALSE(cache.dataForURL(url, 1e9));
    EXPECT_EQ(cache.dataForURL(url), bytesOf("b"));  // no age: still readable
    // The first cache is still alive, so the mark must be on disk before another one reads the
    // folder.
    cache.flush();
    ui::URLCache restarted(folder());
    EXPECT_FALSE(restarted.dataForURL(url, 1e9));
}

TEST_F(URLCacheTest, RemovingOneOrAllReachesMemoryAndDisk) {
    ui::URLCache cache(folder());
    cache.storeData(bytesOf("1"), "http://x.test/1");
    cache.storeData(bytesOf("2"), "http://x.test/2");
    // Stored under the same address as the bytes "1", to show that one removeURL drops both the
    // data and the picture.
    cache.storeImage(*gfx::Image::decode(bytesOf(pngOf(9))), "http://x.test/1");
    cache.removeURL("http://x.test/1");
    EXPECT_FALSE(cache.dataForURL("http://x.test/1"));
    EXPECT_FALSE(cache.imageForURL("http://x.test/1"));
    EXPECT_TRUE(cache.dataForURL("http://x.test/2"));
    // False clears memory only, so the following read asks the disk alone; true clears the disk as
    // well.
    cache.removeAll(false);
    EXPECT_TRUE(cache.dataForURL("http://x.test/2", ui::kCacheExpirationAgeNever, false, true));
    cache.removeAll(true);
    EXPECT_FALSE(cache.dataForURL("http://x.test/2"));
}

TEST_F(URLCacheTest, MovingAKeyCarriesTheBytesInMemoryAndOnDisk) {
    {
        ui::URLCache cache(folder());
        cache.storeData(bytesOf("voice"), "local-key");
        // The target address already has an answer, which the move must replace.
        cache.storeData(bytesOf("old"), "http://x.test/v.amr");
        cache.moveDataForURL("local-key", "http://x.test/v.amr");
        EXPECT_FALSE(cache.dataForURL("local-key"));
        EXPECT_EQ(cache.dataForURL("http://x.test/v.amr"), bytesOf("voice"));
        // A missing source is ignored: the answer at the target is not wiped.
        cache.moveDataForURL("missing", "http://x.test/v.amr");
        EXPECT_EQ(cache.dataForURL("http://x.test/v.amr"), bytesOf("voice"));
    }
    ui::URLCache reopened(folder());
    EXPECT_EQ(reopened.dataForURL("http://x.test/v.amr"), bytesOf("voice"));
    EXPECT_FALSE(reopened.dataForURL("local-key"));
}

TEST_F(URLCacheTest, ADamagedOrForeignEntryReadsAsAMiss) {
    ui::URLCache cache(folder());
    cache.storeData(bytesOf("fine"), "http://x.test/d");
    // The entry's file must exist before the folder is listed.
    cache.flush();
    auto names = fnd::contentsOfDirectory(folder());
    // One entry makes exactly one file, so the only name found is the entry's.
    ASSERT_TRUE(names && names->size() == 1);
    const std::string path = fnd::Paths::join(folder(), names->front());
    ASSERT_TRUE(fnd::writeFileAtomically(path, "ZMUC\x01short"));
    // A new cache is needed, as the first one still has the good bytes in memory and would answer
    // from there.
    ui::URLCache restarted(folder());
    EXPECT_FALSE(restarted.dataForURL("http://x.test/d"));
    EXPECT_FALSE(fnd::fileExists(path));  // deleted, so it is not read again
}

// Disk changes are made by the cache's own thread in the order they were asked for; until then reads
// answer what they will leave.
TEST_F(URLCacheTest, DiskChangesAreMadeInOrderAndReadBeforeTheyAreMade) {
    const std::string url = "http://x.test/ordered";
    // Reads with memory switched off, so the answer comes from the disk side, including changes
    // still in the queue.
    auto onDisk = [&](ui::URLCache& cache) {
        return cache.dataForURL(url, ui::kCacheExpirationAgeNever, false, true);
    };
    const std::string entryFile = fnd::Paths::join(folder(), fnd::hashedFileName(url));
    struct Case {
        const char* name;
        std::function<void(ui::URLCache&)> changes;
        // What a disk read must give after the changes; nullopt means a miss and no file.
        std::optional<Bytes> left;
    };
    const std::vector<Case> cases = {
        {"store, remove", [&](ui::URLCache& c) { c.storeData(bytesOf("1"), url); c.removeURL(url); }, std::nullopt},
        {"store, remove, store",
         [&](ui::URLCache& c) {
             c.storeData(bytesOf("1"), url);
             c.removeURL(url);
             // Stored for disk only, so the answer has to come from the last queued write and not
             // from a copy in memory.
             c.storeData(bytesOf("3"), url, false, true);
         },
         bytesOf("3")},
        {"store, remove all", [&](ui::URLCache& c) { c.storeData(bytesOf("1"), url); c.removeAll(); }, std::nullopt},
        {"remove all, store",
         [&](ui::URLCache& c) {
             // Another entry is there first, so removeAll has something to delete and must not
             // take the later store with it.
             c.storeData(bytesOf("1"), "http://x.test/other");
             c.removeAll();
             c.storeData(bytesOf("2"), url);
         },
         bytesOf("2")},
        {"store, invalidate",
         [&](ui::URLCache& c) {
             c.storeData(bytesOf("1"), url, false, true);
             c.invalidateURL(url);
         },
         bytesOf("1")},
    };
    for (const Case& c : cases) {
        // Clears the folder, so a file left by the previous case cannot satisfy this one.
        SCOPED_TRACE(c.name);
        (void)fnd::removeItem(folder());
        {
            ui::URLCache cache(folder());
            c.changes(cache);
            EXPECT_EQ(onDisk(cache), c.left);  // queued or made, the same answer
            cache.flush();
            // After flush() the file itself is checked: it exists exactly when an answer is
            // expected.
            EXPECT_EQ(fnd::fileExists(entryFile), c.left.has_value());
            EXPECT_EQ(onDisk(cache), c.left);
        }
        ui::URLCache restarted(folder());
        EXPECT_EQ(onDisk(restarted), c.left);
    }
    // Relies on "store, invalidate" being the last case: its entry is still in the folder,
    // readable without an age, but refused here even under a very large one because the mark was
    // saved too.
    ui::URLCache invalidated(folder());
    EXPECT_FALSE(invalidated.dataForURL(url, 1e9));
}

TEST_F(URLCacheTest, OtherThreadsReadEntriesWhoseWritesAreStillQueued) {
    ui::URLCache cache(folder());
    constexpr int kEntries = 200;
    auto urlOf = [](int i) { return "http://x.test/many/" + std::to_string(i); };
    auto bytesFor = [](int i) { return bytesOf("entry " + std::to_string(i)); };
    // Disk only, so the readers cannot be answered from memory, and enough entries that writes may
    // still be queued when they start.
    for (int i = 0; i < kEntries; ++i)
        cache.storeData(bytesFor(i), urlOf(i), false, true);
    // One counter for each thread, so the readers never write to the same element and need no
    // lock. They are read only after the joins.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> readers;
    for (std::size_t r = 0; r < wrong.size(); ++r)
        readers.emplace_back([&, r] {
            for (int i = 0; i < kEntries; ++i)
                if (cache.dataForURL(urlOf(i), ui::kCacheExpirationAgeNever, false, true) != bytesFor(i))
                    ++wrong[r];
        });
    // More changes while they read: none of them touches the entries read.
    for (int i = kEntries; i < 2 * kEntries; ++i) {
        // Keys 200 to 399 are stored and removed at once, which keeps the queue busy without
        // touching keys 0 to 199.
        cache.storeData(bytesFor(i), urlOf(i), false, true);
        cache.removeURL(urlOf(i));
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
    cache.flush();
    auto names = fnd::contentsOfDirectory(folder());
    ASSERT_TRUE(names);
    // The 200 pairs of store and remove cancel out, leaving just the files of the first 200
    // entries.
    EXPECT_EQ(names->size(), static_cast<std::size_t>(kEntries));
}

TEST_F(URLCacheTest, AFailedWriteIsLoggedAndLosesNothingStored) {
    const std::string kept = "http://x.test/kept";
    const std::string blocked = "http://x.test/blocked";
    std::vector<std::string> warnings;
    // Keeps only the cache's own messages of warning level or above. It is declared before the
    // cache and after warnings, so it is still in place while the cache finishes and never
    // outlives the list it fills.
    fnd::ScopedLogSink capture([&](fnd::LogLevel level, std::string_view category, std::string_view text) {
        if (level >= fnd::LogLevel::Warning && category == "ui.URLCache")
            warnings.emplace_back(text);
    });
    {
        ui::URLCache cache(folder());
        cache.storeData(bytesOf("kept"), kept);
        cache.flush();
        // A folder where the entry's file would go: its write fails.
        const std::string in = fnd::Paths::join(fnd::Paths::join(folder(), fnd::hashedFileName(blocked)), "x");
        // Creating the inner folder x also creates the outer one, which has the blocked entry's
        // file name and is not empty.
        ASSERT_TRUE(fnd::createDirectory(in).ok());
        cache.storeData(bytesOf("new"), blocked);
        // Queued behind the write that fails, to show that the queue carries on after a failure.
        cache.storeData(bytesOf("newer"), kept);
        cache.flush();
        EXPECT_EQ(cache.dataForURL(blocked), bytesOf("new"));  // still in memory
        EXPECT_FALSE(cache.dataForURL(blocked, ui::kCacheExpirationAgeNever, false, true));
    }
    // Only the blocked write may warn; both writes of kept succeed silently.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not written"), std::string::npos) << warnings[0];
    ui::URLCache restarted(folder());
    EXPECT_EQ(restarted.dataForURL(kept), bytesOf("newer"));
}

TEST_F(URLCacheTest, BundleAddressesResolveInsideTheBundleOnly) {
    writeBundleFile("images/dot.png", pngOf(200));
    writeBundleFile("notes.txt", "n");
    EXPECT_EQ(ui::URLCache::pathForBundleURL("bundle://images/dot.png"),
              fnd::Paths::join(bundleFolder(), "images/dot.png"));
    // Refused are paths that climb out, directly or from a subfolder, an absolute path, an empty
    // one, a file that does not exist and an address of another scheme.
    for (const char* refused : {"bundle://../outside.txt", "bundle:///etc/passwd", "bundle://images/../../x",
                                "bundle://", "bundle://missing.png", "http://x.test/notes.txt"})
        EXPECT_FALSE(ui::URLCache::pathForBundleURL(refused)) << refused;

    ui::URLCache cache(folder());
    auto picture = cache.imageForURL("bundle://images/dot.png");
    ASSERT_TRUE(picture);
    // Red 200 is 0xC8, and with green 0, blue 0 and alpha 255 the pixel reads C8 00 00 FF.
    EXPECT_EQ(picture->pixelAt(0, 0), 0xC80000FFu);
    EXPECT_EQ(cache.dataForURL("bundle://notes.txt"), bytesOf("n"));
    cache.storeData(bytesOf("x"), "bundle://notes.txt");  // the bundle is read-only
    EXPECT_EQ(cache.dataForURL("bundle://notes.txt"), bytesOf("n"));
}

// Pictures of 12 pixels each under a limit of 30: the oldest go first, unless something else still holds them,
// as a view on show does; those are answered as the same picture and kept again, the oldest making room.
TEST_F(URLCacheTest, MemoryPicturesStayWithinThePixelLimitOldestFirst) {
    ui::URLCache cache(folder());
    cache.setMaxPixelCount(30);
    // Decodes a new picture at each call, so apart from shown nothing but the cache holds them.
    const auto picture = [] { return *gfx::Image::decode(bytesOf(pngOf(1))); };
    gfx::ImageRef shown = picture();
    cache.storeImage(shown, "shown");
    // Two pictures make 24 pixels and a third would make 36, over the limit of 30. Storing b
    // therefore drops shown, and storing c drops a, which leaves b and c.
    for (const char* url : {"a", "b", "c"})
        cache.storeImage(picture(), url);
    EXPECT_EQ(cache.memoryImageCount(), 2u);
    EXPECT_FALSE(cache.imageForURL("a"));
    EXPECT_TRUE(cache.imageForURL("c"));
    // The cache no longer counts this picture but can still find it while the test holds it.
    // Finding it puts it back among the kept ones, which makes 36 pixels again and pushes out b.
    EXPECT_EQ(cache.imageInMemory("shown"), shown) << "let go by the limit, still on show";
    EXPECT_EQ(cache.memoryImageCount(), 2u);
    EXPECT_FALSE(cache.imageInMemory("b")) << "the oldest made room for it";
    EXPECT_TRUE(cache.imageInMemory("c"));

    // Two new pictures push out shown and c, so shown is again alive only through the test's own
    // reference.
    for (const char* url : {"d", "e"})
        cache.storeImage(picture(), url);
    // An explicit removal also forgets a picture that someone else still holds, unlike one dropped
    // by the limit.
    cache.removeURL("shown", false);
    EXPECT_FALSE(cache.imageInMemory("shown")) << "removed, though still held";
    cache.storeImage(shown, "again");
    // With e and again in the cache, f pushes out e and g pushes out again, which then lives on
    // only through shown until the reset.
    cache.storeImage(picture(), "f");
    cache.storeImage(picture(), "g");
    shown.reset();
    EXPECT_FALSE(cache.imageInMemory("again")) << "nothing holds it any more";
}

// A picture read again is the newest: under a limit of two, the one stored after it and not read goes first,
// and so on as long as screens keep coming back for it (answers keep their store order).
TEST_F(URLCacheTest, APictureReadAgainOutlastsTheOnesStoredAfterIt) {
    ui::URLCache cache(folder());
    // Room for exactly two pictures of 12 pixels.
    cache.setMaxPixelCount(24);
    const auto picture = [] { return *gfx::Image::decode(bytesOf(pngOf(1))); };
    cache.storeImage(picture(), "kept");
    cache.storeImage(picture(), "b");
    for (const char* url : {"c", "d", "e"}) {
        // This read is what moves kept behind the other picture: with kept and b stored, reading
        // kept leaves b as the oldest, so storing c drops b. The same happens to c and d in the
        // next rounds.
        ASSERT_TRUE(cache.imageInMemory("kept")) << "before " << url;
        cache.storeImage(picture(), url);
    }
    EXPECT_TRUE(cache.imageInMemory("kept"));
    EXPECT_TRUE(cache.imageInMemory("e"));
    for (const char* url : {"b", "c", "d"})
        EXPECT_FALSE(cache.imageInMemory(url)) << url;
    // The two checks above read kept first and e second, so kept is now the oldest and makes room
    // for f.
    cache.storeImage(picture(), "f");
    EXPECT_FALSE(cache.imageInMemory("kept")) << "e was read after it";
}

TEST_F(URLCacheTest, AReplacedAnswerBecomesTheNewestAndTheOldestGoesFirst) {
    ui::URLCache cache(folder());
    cache.setMaxMemoryBytes(3);
    // Asks memory alone; these answers are never written to disk.
    auto inMemory = [&](const char* url) {
        return cache.dataForURL(url, ui::kCacheExpirationAgeNever, true, false).has_value();
    };
    for (const char* url : {"a", "b", "c"})
        cache.storeData(bytesOf("1"), url, true, false);
    cache.storeData(bytesOf("2"), "a", true, false);  // a is now the newest
    cache.storeData(bytesOf("1"), "d", true, false);  // over the limit: b, the oldest, goes
    EXPECT_FALSE(inMemory("b"));
    // Reading does not change the order of answers: after these reads and the one of a below, a is
    // still older than d.
    for (const char* url : {"a", "c", "d"})
        EXPECT_TRUE(inMemory(url)) << url;
    EXPECT_EQ(cache.dataForURL("a"), bytesOf("2"));
    cache.removeURL("c", false);
    // Memory holds a and d, one byte each; two more make 4, over the limit of 3, so a goes and d
    // and e fill it exactly.
    cache.storeData(bytesOf("12"), "e", true, false);  // c is gone already, so a goes before d
    EXPECT_FALSE(inMemory("a"));
    EXPECT_TRUE(inMemory("d"));
    EXPECT_TRUE(inMemory("e"));
    // Four bytes exceed the limit on their own: d and e are dropped, but the entry just stored is
    // not.
    cache.storeData(bytesOf("1234"), "f", true, false);  // the newest stays even alone over the limit
    EXPECT_TRUE(inMemory("f"));
    EXPECT_FALSE(inMemory("d"));
    EXPECT_FALSE(inMemory("e"));
}

// The store order after changes at its ends and in its middle, read back by storing new answers one by one
// into the full cache and noting which answer each one pushes out.
TEST_F(URLCacheTest, TheStoreOrderHoldsThroughChangesAtEitherEndAndInTheMiddle) {
    struct Case {
        const char* what;
        std::function<void(ui::URLCache&)> change;
        // The keys expected in memory after the change, which is also the order in which they must
        // be pushed out.
        std::vector<std::string> oldestFirst;
    };
    // Returns a change to run later, so the cases can name it in the table; it stores in memory
    // only.
    const auto store = [](const char* url) {
        return [url](ui::URLCache& cache) { cache.storeData(bytesOf("2"), url, true, false); };
    };
    const auto remove = [](const char* url) { return [url](ui::URLCache& cache) { cache.removeURL(url, false); }; };
    const Case cases[] = {
        {"nothing", [](ui::URLCache&) {}, {"a", "b", "c", "d"}},
        {"the newest replaced", store("d"), {"a", "b", "c", "d"}},
        {"the oldest replaced", store("a"), {"b", "c", "d", "a"}},
        {"one in the middle replaced", store("c"), {"a", "b", "d", "c"}},
        {"the newest removed", remove("d"), {"a", "b", "c"}},
        {"the oldest removed", remove("a"), {"b", "c", "d"}},
        {"all removed, then two stored",
         [&](ui::URLCache& cache) {
             cache.removeAll(false);
             store("y")(cache);
             store("x")(cache);
         },
         {"y", "x"}},
    };
    for (const Case& c : cases) {
        // These entries are stored in memory only, so the cases can share one folder without
        // seeing each other's answers.
        ui::URLCache cache(folder());
        for (const char* url : {"a", "b", "c", "d"})
            cache.storeData(bytesOf("1"), url, true, false);
        c.change(cache);
        // Each answer is one byte, so a limit equal to their number makes the cache exactly full
        // and each new answer pushes out one old one. With the oldest replaced, the order is b, c,
        // d, a and new0 pushes out b.
        cache.setMaxMemoryBytes(c.oldestFirst.size());
        std::vector<std::string> kept = c.oldestFirst, pushedOut;
        for (std::size_t n = 0; n < c.oldestFirst.size(); ++n) {
            cache.storeData(bytesOf("1"), "new" + std::to_string(n), true, false);
            // Moves the keys that are gone from kept to pushedOut. The reads leave the store order
            // alone, so looking does not disturb the result.
            for (auto url = kept.begin(); url != kept.end();)
                if (!cache.dataForURL(*url, ui::kCacheExpirationAgeNever, true, false)) {
                    pushedOut.push_back(*url);
                    // erase() returns the next position, so the iterator advances only in the
                    // other branch.
                    url = kept.erase(url);
                } else {
                    ++url;
                }
        }
        EXPECT_EQ(pushedOut, c.oldestFirst) << c.what;
    }
}

// A model whose answers the cache may serve.
class TextModel : public ui::URLRequestModel {
public:
    // Lets makeRef reach the protected constructor.
    friend struct ui::Access;
    static ui::Ref<TextModel> create(std::string url) { return ui::makeRef<TextModel>(std::move(url)); }
    // Holds the outcome of the last load: the body on success, or "failed" and the error code.
    std::string text;
    bool fromCache = false;

protected:
    explicit TextModel(std::string url) : m_url(std::move(url)) {}
    std::optional<net::HttpRequest> requestForLoad(bool) override { return net::HttpRequest(m_url); }
    void requestDidFinishLoad(const net::HttpResponse& response) override {
        // The fields are filled before the base class handles the response, so what it sets off
        // already sees the new values.
        text = response.text().value_or("");
        fromCache = response.fromCache;
        ui::URLRequestModel::requestDidFinishLoad(response);
    }
    void requestDidFailLoadWithError(const fnd::Error& error) override {
        text = "failed " + std::to_string(error.code);
        ui::URLRequestModel::requestDidFailLoadWithError(error);
    }

private:
    std::string m_url;
};

TEST_F(URLCacheTest, RequestModelsHonourThePolicies) {
    server().route("/list", {.body = "fresh"});
    auto model = TextModel::create(server().url("/list"));
    // An age makes the model's answers eligible for the cache; the next test shows that without
    // one nothing is kept.
    model->setCacheExpirationAge(60);

    auto loadWith = [&](ui::ModelCachePolicy policy) {
        // Cleared so that the text of an earlier load cannot pass for this one's.
        model->text.clear();
        model->load(policy, false);
        // A failed ASSERT leaves only this lambda, not the whole test, and needs it to return
        // void.
        ASSERT_TRUE(runUntil([&] { return !model->isLoading(); }));
    };
    // Nothing cached and no network allowed: a failure of its own.
    loadWith(ui::ModelCachePolicyMemory);
    EXPECT_EQ(model->text, "failed " + std::to_string(ui::kURLRequestNotCachedError));
    EXPECT_EQ(server().requestCount("/list"), 0u);

    loadWith(ui::ModelCachePolicyDefault);
    EXPECT_EQ(model->text, "fresh");
    EXPECT_FALSE(model->fromCache);
    EXPECT_EQ(server().requestCount("/list"), 1u);

    // The server's body now differs from the stored one, so the text shows whether an answer came
    // from the cache or the network.
    server().route("/list", {.body = "newer"});
    loadWith(ui::ModelCachePolicyDefault);  // a memory hit
    EXPECT_EQ(model->text, "fresh");
    EXPECT_TRUE(model->fromCache);
    ui::URLCache::resetShared();  // a new process: a disk hit
    loadWith(ui::ModelCachePolicyDisk);
    EXPECT_EQ(model->text, "fresh");
    // The count has not moved since the first fetch, so both later answers came from the cache.
    EXPECT_EQ(server().requestCount("/list"), 1u);

    loadWith(ui::ModelCachePolicyNetwork);  // network only: asks again and keeps nothing
    EXPECT_EQ(model->text, "newer");
    EXPECT_EQ(server().requestCount("/list"), 2u);
    // Still the first body: the answer fetched under the network policy did not replace the stored
    // one.
    loadWith(ui::ModelCachePolicyDisk);
    EXPECT_EQ(model->text, "fresh");

    // One second past the age of 60, so the default policy must go back to the server for a third
    // request.
    advance(61);  // too old now
    loadWith(ui::ModelCachePolicyDefault);
    EXPECT_EQ(model->text, "newer");
    EXPECT_EQ(server().requestCount("/list"), 3u);
}

TEST_F(URLCacheTest, ModelsWithoutAnAgeKeepNothing) {
    server().route("/plain", {.body = "one"});
    auto model = TextModel::create(server().url("/plain"));
    // The second turn would be a cache hit if the first had stored its answer; instead both reach
    // the server.
    for (int i = 0; i < 2; ++i) {
        model->load(ui::ModelCachePolicyDefault, false);
        ASSERT_TRUE(runUntil([&] { return !model->isLoading(); }));
    }
    EXPECT_EQ(server().requestCount("/plain"), 2u);
    // Looks into the shared cache directly, without an age, so an expired entry would show up as
    // well.
    EXPECT_FALSE(ui::URLCache::shared()->dataForURL(server().url("/plain")));
}

}  // namespace
