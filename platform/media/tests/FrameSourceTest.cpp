/*
 * Checks that frame sources hand their pictures to a consumer in the right order, shape and
 * format, and at the right moment of the main loop's clock. The fixture writes small pictures to a
 * temporary folder, watch() sends a source's frames and errors to two lists, and advance() lets
 * time pass so that due frames land there. Pictures mostly differ in width, so the list of widths
 * tells which of them came and in what order.
 */
#include "platform/media/FileFrameSource.h"
#include "platform/media/SyntheticFrameSource.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace media {
namespace {

// What a consumer saw of one frame: when it came, its shape and a copy of its rows.
struct Seen {
    fnd::TimeInterval time = 0;
    // Copying the view copies its data pointer, not the pixels, so tests compare pixels through
    // bytes, filled while the handler runs. The synthetic source below refills one buffer for its
    // frames.
    FrameView view;
    std::vector<uint8_t> bytes;
};

class FrameSourceTest : public zmtest::AppTest {
protected:
    // Writes a width x 1 PNG whose red channel counts up from `first`, so each picture is told apart.
    std::string writePicture(const std::string& name, int width, uint8_t first = 0, bool jpeg = false) {
        std::vector<uint8_t> rgba;
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(first + x), 10, 20, 255});
        return writeImage(name, width, 1, std::move(rgba), jpeg);
    }
    std::string writeImage(const std::string& name, int width, int height, std::vector<uint8_t> rgba,
                           bool jpeg = false) {
        auto image = gfx::Image::create(width, height, std::move(rgba));
        // PNG keeps pixels exactly; JPEG is lossy, so the test that writes JPEG files compares
        // widths, not bytes.
        auto bytes = jpeg ? image->jpegRepresentation(1) : image->pngRepresentation();
        EXPECT_TRUE(bytes);
        return writeFile(name, std::string(bytes->begin(), bytes->end()));
    }
    std::string writeFile(const std::string& name, std::string_view bytes) {
        const std::string path = fnd::Paths::join(temporaryFolder(), name);
        EXPECT_TRUE(fnd::writeFileAtomically(path, bytes).ok());
        return path;
    }

    // The handlers capture the fixture, so a source must not outlive it; the sources here are
    // locals of the test bodies and go first.
    void watch(FrameSource& source) {
        source.setFrameHandler([this](const FrameView& frame) {
            const size_t size = static_cast<size_t>(frame.rowStride) * static_cast<size_t>(frame.height);
            seen.push_back({fnd::now(), frame, std::vector<uint8_t>(frame.data, frame.data + size)});
        });
        source.setErrorHandler([this](const fnd::Error& error) { errors.push_back(error); });
    }
    std::vector<int32_t> widths() const {
        std::vector<int32_t> out;
        for (const Seen& s : seen)
            out.push_back(s.view.width);
        return out;
    }

    std::vector<Seen> seen;
    std::vector<fnd::Error> errors;
};

TEST_F(FrameSourceTest, PicturesArriveInOrderAtTheFrameRate) {
    FileFrameSource source({writePicture("a.png", 2), writePicture("b.png", 3), writePicture("c.png", 4)});
    watch(source);
    source.setFrameRate(10);
    source.setFrameRate(0);  // ignored
    source.setFrameRate(-5);
    EXPECT_EQ(source.frameRate(), 10);
    EXPECT_EQ(source.videoDimensions(), (FrameSize{2, 1}));

    const fnd::TimeInterval start = fnd::now();
    source.start();
    // The first frame is due a full interval after start(), at 0.1 s, not at once.
    advance(0.09);
    EXPECT_TRUE(seen.empty());
    // The clock is now at 0.25 s: the frames of 0.1 s and 0.2 s have come, that of 0.3 s has not.
    advance(0.16);
    ASSERT_EQ(widths(), (std::vector<int32_t>{2, 3}));  // sizes of their own pictures
    EXPECT_DOUBLE_EQ(seen[0].time, start + 0.1);
    EXPECT_DOUBLE_EQ(seen[1].time, start + 0.2);

    source.setFrameRate(20);  // from now on, every 0.05 s
    const fnd::TimeInterval changed = fnd::now();
    advance(0.05);
    ASSERT_EQ(widths(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_DOUBLE_EQ(seen[2].time, changed + 0.05);

    EXPECT_TRUE(source.isRunning());
    advance(1);  // the end of the list stops delivery
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(source.isRunning());
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameSourceTest, LoopingStartsAgainWithTheFirstPicture) {
    FileFrameSource source({writePicture("a.png", 2), writePicture("b.png", 3)});
    watch(source);
    source.setLoops(true);
    source.setFrameRate(10);
    source.start();
    // Frames fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s, so two pictures give five frames.
    advance(0.55);
    EXPECT_EQ(widths(), (std::vector<int32_t>{2, 3, 2, 3, 2}));
    EXPECT_TRUE(source.isRunning());
}

TEST_F(FrameSourceTest, APictureWrittenAgainWhileLoopingIsShownAnew) {
    // The loop keeps what it read; a new file in a picture's place, or the picture broken, must not be hidden.
    const std::string a = writePicture("a.png", 2, 0);
    FileFrameSource source({a, writePicture("b.png", 3)});
    watch(source);
    source.setLoops(true);
    source.setFrameRate(10);
    source.start();
    advance(0.45);
    ASSERT_EQ(widths(), (std::vector<int32_t>{2, 3, 2, 3}));
    EXPECT_EQ(seen[2].bytes, seen[0].bytes);

    writePicture("a.png", 2, 100);  // same size, other pixels
    advance(0.1);
    ASSERT_EQ(seen.size(), 5u);
    // The frame is in blue, green, red, alpha order: the pixel {100, 10, 20, 255} arrives as 20,
    // 10, 100, 255, so red is byte 2.
    EXPECT_EQ(seen[4].bytes[2], 100) << "the red of the new picture's first pixel";

    writeFile("a.png", "garbage");
    // Two frames fall due, at 0.6 and 0.7 s. The first is b.png; at the second a.png cannot be
    // read, so it is reported and b.png comes in the same tick, which gives 3 twice in a row.
    advance(0.2);
    EXPECT_EQ(widths(), (std::vector<int32_t>{2, 3, 2, 3, 2, 3, 3}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("a.png"), std::string::npos) << errors[0].message;
}

TEST_F(FrameSourceTest, PicturesAreConvertedToTheRequestedFormat) {
    // The transparent pixels show that colours are not multiplied by alpha: a green of 255 at
    // alpha 128 has to stay 255.
    const std::string path =
        writeImage("two.png", 2, 2, {200, 100, 50, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0});
    struct Case {
        PixelFormat format;
        int32_t rowStride;
        std::vector<uint8_t> bytes;
    };
    // Rows are packed: two pixels take 8 bytes in colour and 2 in gray. The gray values fit the
    // weights 0.299, 0.587 and 0.114 with the fraction dropped: {200, 100, 50} gives 59.8 + 58.7 +
    // 5.7 = 124.2, so 124, and pure green gives 149.7, so 149.
    const Case cases[] = {
        {PixelFormat::BGRA32, 8, {50, 100, 200, 255, 0, 255, 0, 128, 255, 0, 0, 255, 255, 255, 255, 0}},
        {PixelFormat::Gray8, 2, {124, 149, 29, 255}},  // luma; alpha plays no part
        {PixelFormat::RGBA32, 8, {200, 100, 50, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        // The fixture lives through the whole loop, so the previous case's frame must go or the
        // count of one below would fail.
        seen.clear();
        FileFrameSource source({path}, c.format);
        EXPECT_EQ(source.pixelFormat(), c.format);
        watch(source);
        source.start();
        advance(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].view.format, c.format);
        EXPECT_EQ(seen[0].view.size(), (FrameSize{2, 2}));
        EXPECT_EQ(seen[0].view.rowStride, c.rowStride);
        EXPECT_TRUE(seen[0].view.isValid());
        EXPECT_EQ(seen[0].bytes, c.bytes);
    }
}

TEST_F(FrameSourceTest, UnreadablePicturesAreSkippedAndReported) {
    FileFrameSource source({writeFile("damaged.png", "\x89PNG\r\n\x1a\n-not-really"), writePicture("a.png", 2),
                            writeFile("empty.jpg", ""), fnd::Paths::join(temporaryFolder(), "missing.png"),
                            writePicture("b.png", 3)});
    EXPECT_EQ(source.videoDimensions(), (FrameSize{2, 1}));  // the first readable picture
    watch(source);
    source.setFrameRate(10);
    source.start();
    // The damaged picture is passed over and a.png shown in the same tick, so a bad file costs no
    // frame time. The next tick passes over two bad files before b.png.
    advance(0.1);
    EXPECT_EQ(widths(), (std::vector<int32_t>{2}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, "media.frames");
    EXPECT_NE(errors[0].message.find("damaged.png"), std::string::npos);
    advance(0.1);  // the next good picture comes on time
    EXPECT_EQ(widths(), (std::vector<int32_t>{2, 3}));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[1].message.find("empty.jpg"), std::string::npos);
    EXPECT_NE(errors[2].message.find("missing.png"), std::string::npos);
}

TEST_F(FrameSourceTest, AListOfOnlyUnreadablePicturesEndsEvenWhenLooping) {
    FileFrameSource source({writeFile("x.png", "garbage"), writeFile("y.jpg", "\xff\xd8\xff")});
    EXPECT_EQ(source.videoDimensions(), std::nullopt);
    watch(source);
    source.setLoops(true);
    source.start();
    // A full round without a readable picture has to end the source, or the search for a good one
    // would go on for ever. Each file is reported once, hence two errors despite the looping.
    advance(1);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(source.isRunning());
}

TEST_F(FrameSourceTest, StopEndsDeliveryAndStartBeginsAgain) {
    auto source = std::make_unique<FileFrameSource>(
        std::vector<std::string>{writePicture("a.png", 2), writePicture("b.png", 3), writePicture("c.png", 4)});
    watch(*source);
    source->setFrameRate(10);
    source->start();
    advance(0.1);
    source->stop();
    EXPECT_FALSE(source->isRunning());
    advance(1);
    EXPECT_EQ(widths(), (std::vector<int32_t>{2}));

    source->start();
    // start() goes back to the first picture instead of resuming at b.png, so a.png comes a second
    // time.
    advance(0.2);
    EXPECT_EQ(widths(), (std::vector<int32_t>{2, 2, 3}));

    // Stopping from the handler: no further frame, even one already due.
    source->setFrameHandler([&](const FrameView& frame) {
        seen.push_back({fnd::now(), frame, {}});
        // stop() runs inside the source's own delivery, so the source must not carry on as running
        // once the handler returns.
        source->stop();
    });
    advance(1);
    EXPECT_EQ(widths(), (std::vector<int32_t>{2, 2, 3, 4}));

    source->start();
    // The next frame is still pending here; left in the loop, its timer would call into a
    // destroyed object.
    source.reset();  // a source destroyed while running leaves no timer behind
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
    advance(1);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(FrameSourceTest, FolderPicturesAreTakenInNameOrder) {
    const std::string folder = fnd::Paths::join(temporaryFolder(), "frames");
    std::filesystem::create_directories(folder + "/d.png");  // a folder, not a picture
    // b is written before a so that name order differs from the order of writing; c.JPEG checks
    // that the case of the ending does not matter.
    writePicture("frames/b.png", 3);
    writePicture("frames/a.jpg", 2, 0, true);
    writePicture("frames/c.JPEG", 4, 0, true);
    writeFile("frames/notes.txt", "not a picture");

    auto paths = FileFrameSource::picturePathsInFolder(folder);
    ASSERT_TRUE(paths);
    EXPECT_EQ(*paths, (std::vector<std::string>{folder + "/a.jpg", folder + "/b.png", folder + "/c.JPEG"}));
    FileFrameSource source(*paths, PixelFormat::Gray8);
    watch(source);
    source.start();
    advance(1);
    EXPECT_EQ(widths(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_TRUE(errors.empty());

    // A folder that does not exist gives an error, not an empty list, so a caller can tell the two
    // apart.
    auto missing = FileFrameSource::picturePathsInFolder(folder + "/none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain, "media.frames");
}

TEST_F(FrameSourceTest, SyntheticFramesComeFromTheMakerUntilItHasNoMore) {
    // One gray byte a pixel, 3 x 2 = 6. The maker returns views into this buffer, so it is
    // declared before the source and outlives it.
    std::vector<uint8_t> pixels(6);
    SyntheticFrameSource source(FrameSize{3, 2}, [&](int64_t index) -> std::optional<FrameView> {
        // Indexes start at 0, so frames 0, 1 and 2 come at 0.25, 0.5 and 0.75 s, and the empty
        // answer to index 3 ends the source.
        if (index >= 3)
            return std::nullopt;
        std::fill(pixels.begin(), pixels.end(), static_cast<uint8_t>(index));
        return FrameView{pixels.data(), 3, 2, 3, PixelFormat::Gray8};
    });
    EXPECT_EQ(source.videoDimensions(), (FrameSize{3, 2}));
    watch(source);
    source.setFrameRate(4);
    const fnd::TimeInterval start = fnd::now();
    source.start();
    advance(2);
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_DOUBLE_EQ(seen[i].time, start + 0.25 * static_cast<double>(i + 1));
        EXPECT_EQ(seen[i].bytes, std::vector<uint8_t>(6, static_cast<uint8_t>(i)));
    }
    EXPECT_FALSE(source.isRunning());

    SyntheticFrameSource none(std::nullopt);
    EXPECT_EQ(none.videoDimensions(), std::nullopt);
    none.start();
    advance(1);
    EXPECT_FALSE(none.isRunning());
}

}  // namespace
}  // namespace media
