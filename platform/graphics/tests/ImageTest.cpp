/*
 * Checks images through encoding and decoding, the refusal of broken or oversized data, lookup by
 * name, and stretch caps. Pixels come from small generated pictures, and GIF input is built either
 * with giflib or byte by byte when the header must claim something the data does not hold. Lookup
 * by name depends on process-wide settings for the bundle directory and screen scale, so that test
 * changes them in a set order and sets them again at its end.
 */
#include "platform/graphics/Image.h"

#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using gfx::Image;

// Red follows x, green follows y and alpha falls with x, so swapped axes, channels or rows change
// the result. Widths and heights up to 16 keep the steps from wrapping, since 15 * 16 is 240.
std::vector<std::uint8_t> gradient(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 16);
            p[1] = static_cast<std::uint8_t>(y * 16);
            p[2] = 128;
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    return px;
}

// giflib's output callback: UserData is the vector given to EGifOpen, and returning the full
// length reports success, as a different count means a failed write.
int gifWrite(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A 2x2 GIF of two frames: red for 0.1 s, then blue for 0.25 s.
std::vector<std::uint8_t> twoFrameGif() {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, gifWrite, &error);
    GifColorType colors[2] = {{255, 0, 0}, {0, 0, 255}};
    gif->SWidth = 2;
    gif->SHeight = 2;
    gif->SColorResolution = 8;
    // giflib accepts only a power of two as the number of colours.
    gif->SColorMap = GifMakeMapObject(2, colors);
    for (int i = 0; i < 2; ++i) {
        // Adding a frame may move the frame array, so this pointer is good only until the next
        // pass.
        SavedImage* frame = GifMakeSavedImage(gif, nullptr);
        frame->ImageDesc = GifImageDesc{0, 0, 2, 2, false, nullptr};
        // The raster is one colour index per pixel, 4 for 2 x 2, and comes from malloc because it
        // is released with free below. Frame 0 is filled with index 0, red, and frame 1 with index
        // 1, blue.
        frame->RasterBits = static_cast<GifByteType*>(malloc(4));
        std::memset(frame->RasterBits, i, 4);
        // GIF delays count hundredths of a second: 10 is 0.1 s and 25 is 0.25 s.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, i == 0 ? 10 : 25, NO_TRANSPARENT_COLOR};
        EGifGCBToSavedExtension(&gcb, gif, i);
    }
    // EGifSpew closes the file but leaves the frames and the colour map to us.
    SavedImage* frames = gif->SavedImages;
    // Count, frames and map are read before EGifSpew, because the gif structure is gone once the
    // file is closed.
    const int count = gif->ImageCount;
    ColorMapObject* map = gif->SColorMap;
    EXPECT_EQ(EGifSpew(gif), GIF_OK);
    for (int i = 0; i < count; ++i) {
        free(frames[i].RasterBits);
        GifFreeExtensions(&frames[i].ExtensionBlockCount, &frames[i].ExtensionBlocks);
    }
    free(frames);
    GifFreeMapObject(map);
    return bytes;
}

TEST(Image, PngRoundTripKeepsEveryPixel) {
    auto image = Image::create(8, 4, gradient(8, 4));
    ASSERT_TRUE(image);
    for (const auto compression : {gfx::codecs::PngCompression::Small, gfx::codecs::PngCompression::Fast}) {
        SCOPED_TRACE(static_cast<int>(compression));
        auto png = image->pngRepresentation(compression);
        ASSERT_TRUE(png) << png.error().describe();
        auto back = Image::decode(*png, 2);
        ASSERT_TRUE(back) << back.error().describe();
        // PNG is lossless, so the bytes must match exactly for both settings, partly transparent
        // pixels included; only the encoded size may differ.
        EXPECT_EQ((*back)->rgba(), image->rgba());
        // Decoding with scale 2 leaves the 8 x 4 pixels alone and halves the size in points.
        EXPECT_EQ((*back)->size(), (gfx::Size{4, 2}));
        // At x 1, y 2 the gradient holds red 16, green 32, blue 128 and alpha 254, packed with red
        // in the top byte.
        EXPECT_EQ((*back)->pixelAt(1, 2), (16u << 24) | (32u << 16) | (128u << 8) | 254u);
    }
}

TEST(Image, JpegRoundTripIsCloseAndQualityChangesSize) {
    auto image = Image::create(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 200));
    auto best = image->jpegRepresentation(1.0);
    auto worst = image->jpegRepresentation(0.0);
    ASSERT_TRUE(best && worst);
    auto back = Image::decode(*best);
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_EQ((*back)->pixelWidth(), 16);
    const std::uint32_t px = (*back)->pixelAt(5, 5);
    // JPEG is lossy, so even a flat 200 may come back a few steps off.
    EXPECT_NEAR(static_cast<int>(px >> 24), 200, 3);
    EXPECT_EQ(px & 0xFF, 255u);  // JPEG has no alpha
    // A flat picture leaves quality little to discard, so the size comparison uses the gradient.
    auto noisy = Image::create(16, 16, gradient(16, 16));
    EXPECT_LT(noisy->jpegRepresentation(0.1)->size(), noisy->jpegRepresentation(1.0)->size());
}

TEST(Image, GifFramesKeepTheirDelays) {
    auto image = Image::decode(twoFrameGif());
    ASSERT_TRUE(image) << image.error().describe();
    ASSERT_EQ((*image)->frames().size(), 2u);
    EXPECT_DOUBLE_EQ((*image)->frames()[0].delay, 0.1);
    EXPECT_DOUBLE_EQ((*image)->frames()[1].delay, 0.25);
    EXPECT_DOUBLE_EQ((*image)->duration(), 0.35);
    // The image's own pixels are those of its first frame, red.
    EXPECT_EQ((*image)->pixelAt(0, 0), 0xFF0000FFu);
    ASSERT_TRUE((*image)->frameImage(1));
    EXPECT_EQ((*image)->frameImage(1)->pixelAt(0, 0), 0x0000FFFFu);  // blue
    EXPECT_FALSE((*image)->frameImage(2));
}

TEST(Image, BadInputIsAnErrorValue) {
    // Nothing at all, bytes of no known format, then PNG, JPEG and GIF openings that break off
    // after the signature.
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {}, {1, 2, 3}, {0x89, 'P', 'N', 'G', 0, 0}, {0xFF, 0xD8, 0xFF, 0}, {'G', 'I', 'F', '8', '9', 'a'}};
    for (const auto& bytes : inputs)
        EXPECT_FALSE(Image::decode(bytes)) << bytes.size();
    // A truncated PNG.
    auto png = Image::create(8, 4, gradient(8, 4))->pngRepresentation();
    png->resize(png->size() / 2);
    EXPECT_FALSE(Image::decode(*png));
    // 2 x 2 pixels need 16 bytes, so a buffer of 3 must give no image.
    EXPECT_FALSE(Image::create(2, 2, std::vector<std::uint8_t>(3)));
}

// A GIF written byte by byte: a canvas with a two-colour table, then `frames` frames of frameW x frameH
// whose pixel data is one index-0 pixel (too short for anything larger).
std::vector<std::uint8_t> craftedGif(int canvasW, int canvasH, int frames, int frameW, int frameH) {
    // GIF stores 16-bit numbers low byte first: 64 becomes 64, 0.
    auto le16 = [](std::vector<std::uint8_t>& out, int v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    le16(out, canvasW);
    le16(out, canvasH);
    // 0x80 announces a global table of two colours; after the background index and aspect byte
    // come red and blue.
    out.insert(out.end(), {0x80, 0, 0, 255, 0, 0, 0, 0, 255});
    for (int i = 0; i < frames; ++i) {
        out.push_back(',');
        le16(out, 0);
        le16(out, 0);
        le16(out, frameW);
        le16(out, frameH);
        // No local table, then LZW data with minimum code size 2, so codes start at 3 bits. The
        // two bytes 0x44 0x01, read from the low bit, give 4 (clear), 0 (the pixel) and 5 (end);
        // the last 0 closes the data.
        out.insert(out.end(), {0, 2, 2, 0x44, 0x01, 0});
    }
    out.push_back(';');
    return out;
}

TEST(Image, HostileGifsAreRefusedWithoutCrashOrHugeAllocations) {
    // 29 bytes: no colour table and one frame of 0 x 0 pixels.
    const std::vector<std::uint8_t> empty = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0,
                                             0,   0,   0,   0,   0,   0,   0, 0, 2, 2, 0x44, 1, 0, ';'};
    auto decoded = Image::decode(empty);
    ASSERT_FALSE(decoded);
    EXPECT_FALSE(decoded.error().describe().empty());

    // A frame far beyond the pixel limit is refused before anything is allocated for it.
    EXPECT_FALSE(Image::decode(craftedGif(1, 1, 1, 65535, 65535)));

    // Every frame keeps a whole canvas: the budget counts them all.
    const auto animation = craftedGif(64, 64, 3, 1, 1);
    // One canvas is 16384 bytes, so three need 49152. That budget is just enough, and 49151 must
    // fail, although each frame itself covers a single pixel.
    const std::size_t canvas = 64 * 64 * 4;
    auto fits = gfx::codecs::decodeGif(animation, 3 * canvas);
    ASSERT_TRUE(fits) << fits.error().describe();
    EXPECT_EQ(fits->frames.size(), 3u);
    EXPECT_EQ(fits->frames[2][0], 255);  // the index-0 colour, red
    auto over = gfx::codecs::decodeGif(animation, 3 * canvas - 1);
    ASSERT_FALSE(over);
    EXPECT_NE(over.error().describe().find("budget"), std::string::npos);
}

TEST(Image, NamedImagesPreferTheDoubleScaleFileAndDefaultToPng) {
    // The process id keeps test runs at the same time from sharing or deleting each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zm_gfx_bundle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, int w) {
        auto png = Image::create(w, w, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * w * 4, 9))->pngRepresentation();
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
    };
    write("icon.png", 10);
    write("icon@2x.png", 20);
    write("plain.png", 6);
    Image::setBundleDirectory(dir.string());
    Image::setScreenScale(2);
    auto icon = Image::imageNamed("icon");
    ASSERT_TRUE(icon);
    // The 20-pixel file is picked at screen scale 2 and takes that scale, so its size stays 10 x
    // 10.
    EXPECT_EQ(icon->scale(), 2);
    EXPECT_EQ(icon->size(), (gfx::Size{10, 10}));
    EXPECT_EQ(Image::imageNamed("icon.png")->pixelWidth(), 20);
    // There is no double-scale file for this name, so the plain one is used at scale 1 and its 6
    // pixels count as 6 points.
    EXPECT_EQ(Image::imageNamed("plain")->size(), (gfx::Size{6, 6}));
    EXPECT_EQ(Image::imageNamed("plain")->name(), "plain") << "a named image keeps the name it was asked by";
    EXPECT_EQ(Image::imageNamed("plain")->stretchableImage(2, 2)->name(), "plain");
    EXPECT_EQ(Image::create(1, 1, std::vector<std::uint8_t>(4, 0))->name(), "");
    EXPECT_FALSE(Image::imageNamed("missing"));
    Image::setScreenScale(1);
    // The same name was loaded at scale 2 above; after the change it must give the single-scale
    // file, not the earlier result.
    EXPECT_EQ(Image::imageNamed("icon")->scale(), 1);
    // Without a directory of its own it follows the application's bundle folder.
    const std::string previousBundle = fnd::Paths::bundleFolder();
    Image::setBundleDirectory("");
    fnd::Paths::setBundleFolder(dir.string());
    EXPECT_EQ(Image::imageNamed("plain")->size(), (gfx::Size{6, 6}));
    // The bundle folder is shared by the whole process, so the saved value goes back before the
    // folder on disk is removed.
    fnd::Paths::setBundleFolder(previousBundle);
    std::filesystem::remove_all(dir);
    Image::setScreenScale(2);
}

TEST(Image, StretchableCapsAreKept) {
    auto image = Image::create(21, 30, std::vector<std::uint8_t>(21 * 30 * 4));
    auto stretchable = image->stretchableImage(10, 0);
    EXPECT_EQ(stretchable->leftCapWidth(), 10);
    EXPECT_EQ(stretchable->topCapHeight(), 0);
    // Insets run top, left, bottom, right. A left cap of 10 in 21 pixels leaves one column to
    // stretch and 10 on the right; a top cap of 0 leaves the bottom at 0 too.
    EXPECT_EQ(stretchable->capInsets(), (gfx::EdgeInsets{0, 10, 0, 10}));
    auto resizable = image->resizableImage({1, 2, 3, 4});
    EXPECT_EQ(resizable->capInsets(), (gfx::EdgeInsets{1, 2, 3, 4}));
    // Both calls return new images, so the source still has no caps.
    EXPECT_EQ(image->capInsets(), gfx::EdgeInsets{});
}

}  // namespace
