/*
 * Exercises an image cache with a memory layer over a disk folder. A saved image can be found in
 * memory at once, is read back from disk when memory is empty, and is gone only when both layers
 * are cleared. File names come from encoding the URL.
 */
#include "messaging/services/NTVImageCacheManager.h"
#include "platform/foundation/Files.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

class ImageCacheTest : public zmtest::AppTest {};

gfx::ImageRef redPixel() { return gfx::Image::create(1, 1, {255, 0, 0, 255}); }

TEST_F(ImageCacheTest, KeysAreSingleFileNames) {
    EXPECT_EQ(NTVImageCacheManager::encodeURL("http://a.b/c d?x=1&y=~"), "http%3A%2F%2Fa.b%2Fc%20d%3Fx%3D1%26y%3D%7E");
    EXPECT_EQ(NTVImageCacheManager::encodeURL("张"), "%E5%BC%A0");
    // These names would point at no file, the folder itself or its parent, so they give no key.
    for (const char* bad : {"", ".", ".."}) EXPECT_EQ(NTVImageCacheManager::encodeURL(bad), "") << bad;
}

TEST_F(ImageCacheTest, ImagesRoundTripThroughTheDisk) {
    NTVImageCacheManager cache;
    EXPECT_TRUE(fnd::isDirectory(cache.getImageFolder()));
    const std::string url = "http://img.example/a.png";
    ASSERT_TRUE(cache.saveImageWithUrl(redPixel(), url));
    EXPECT_TRUE(fnd::fileExists(cache.getPathByFileName(NTVImageCacheManager::getKeyFromUrl(url))));
    EXPECT_TRUE(cache.isImageInMemoryCacheWithUrl(url));

    cache.clearMemoryCache();
    EXPECT_FALSE(cache.isImageInMemoryCacheWithUrl(url));
    // Memory is empty here, so this read must come from disk, and it refills memory.
    auto loaded = cache.getImageFromCacheWithUrl(url);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(cache.isImageInMemoryCacheWithUrl(url));

    cache.clearDiskCache();
    cache.clearMemoryCache();
    EXPECT_FALSE(cache.getImageFromCacheWithUrl(url));
    EXPECT_TRUE(fnd::isDirectory(cache.getImageFolder()));
    EXPECT_FALSE(cache.saveImage(redPixel(), ".."));
    EXPECT_FALSE(cache.saveImage(nullptr, "k"));
}

}  // namespace
}  // namespace zm::msg
