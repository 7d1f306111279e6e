/*
 * Runs the image cache against real files under the documents folder that the test base provides.
 * The first test follows one folder through saving, overwriting, removal and saving again. The
 * second tries names that try to leave the images folder, then the plain save and load that take a
 * whole path.
 */
#include "lottery/screens/support/ZMFileCache.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

using zm::lottery::ZMFileCache;

class ZMFileCacheTest : public zmtest::AppTest {
protected:
    // The base set-up comes first, before the documents folder is asked for. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(fnd::createDirectory(fnd::Paths::documentsFolder()));
    }
};

TEST_F(ZMFileCacheTest, SavesLoadsAndRecreatesTheFolder) {
    EXPECT_EQ(ZMFileCache::imageCacheDirectory(), fnd::Paths::documentsFolder() + "/images/");
    EXPECT_FALSE(ZMFileCache::loadImageWithFilename("never.png").has_value());
    ZMFileCache::saveImageWithFilename("logo.png", "first");
    // A second save under the same name replaces the bytes: the load below must give "second", not
    // "first".
    ZMFileCache::saveImageWithFilename("logo.png", "second");
    EXPECT_EQ(ZMFileCache::loadImageWithFilename("logo.png"), "second");

    ZMFileCache::removeImageCache();
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::documentsFolder() + "/images"));
    // The folder is gone at this point, so this save passes only if saving makes it again.
    ZMFileCache::saveImageWithFilename("again.png", "bytes");
    EXPECT_EQ(ZMFileCache::loadImageWithFilename("again.png"), "bytes");
    EXPECT_FALSE(ZMFileCache::loadImageWithFilename("logo.png").has_value());
}

TEST_F(ZMFileCacheTest, NamesStayInsideTheImagesFolder) {
    // Only the images folder is made on demand; a missing subfolder makes the save do nothing
    // lasting.
    ZMFileCache::saveImageWithFilename("missing/folder.png", "bytes");
    EXPECT_FALSE(ZMFileCache::loadImageWithFilename("missing/folder.png").has_value());
    ASSERT_TRUE(fnd::createDirectory(ZMFileCache::imageCacheDirectory() + "teams"));
    ZMFileCache::saveImageWithFilename("teams/home.png", "home");
    EXPECT_EQ(ZMFileCache::loadImageWithFilename("teams/home.png"), "home");

    // "teams/../../outside.png" climbs from teams to images to documents. The length 3 keeps the
    // zero byte inside the last name; without it the text would end at "a", a valid name.
    const std::vector<std::string> escaping{"../outside.png", "teams/../../outside.png", "/tmp/x.png", "", "..",
                                            std::string("a\0b", 3)};
    for (const std::string& name : escaping) {
        EXPECT_FALSE(ZMFileCache::isCacheNameSafe(name)) << name;
        ZMFileCache::saveImageWithFilename(name, "escaped");
        EXPECT_FALSE(ZMFileCache::loadImageWithFilename(name).has_value()) << name;
    }
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::documentsFolder() + "/outside.png"));
    // Two dots inside a name are no step to the parent folder.
    EXPECT_TRUE(ZMFileCache::isCacheNameSafe("a..b.png"));

    // Any path: plain save and load, none for a folder or a missing file.
    const std::string path = fnd::Paths::join(temporaryFolder(), "plain.bin");
    ZMFileCache::saveWithFilename(path, std::string("\0\1", 2));
    EXPECT_EQ(ZMFileCache::loadWithFilename(path), std::string("\0\1", 2));
    EXPECT_FALSE(ZMFileCache::loadWithFilename(temporaryFolder()).has_value());
}

}  // namespace
