/*
 * Drives the recognition engine with synthetic camera frames. The input's size first fixes the
 * frame and gray buffers; after that each frame view is checked against them, turned to gray and
 * given to the pattern detector. Frames that come before the buffers exist, or that do not fit
 * them, are answered with false. Loading and buffer calls report through number codes in which 0
 * means success.
 */
#include "ar/engine/QVAREngine.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/tests/ArTestImages.h"
#include "ar/engine/tests/TrainedPattern.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/media/SyntheticFrameSource.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace zm::ar {
namespace {

using namespace zm::ar::testing;
using media::FrameSize;
using media::FrameView;
using media::PixelFormat;
using media::SyntheticFrameSource;

// A B, G, R, A frame of a grey picture whose rows are padded, holding exactly the bytes the view
// describes (no slack after the last row), so that any read beyond it is caught.
struct PaddedFrame {
    PaddedFrame(const ARImage& gray, int32_t padding) {
        const int32_t stride = gray.width * 4 + padding;
        bytes = makeBgraFrame(gray, stride);
        // Cuts the padding after the last row. With 320 x 240 and 48 bytes of padding the stride
        // is 1328, so 1328 * 239 + 1280 = 318672 bytes remain.
        bytes.resize(static_cast<size_t>(stride) * (gray.height - 1) + static_cast<size_t>(gray.width) * 4);
        // The view only points into bytes, so it is made after the resize and is valid no longer
        // than this object's buffer.
        view = FrameView{bytes.data(), gray.width, gray.height, stride, PixelFormat::BGRA32};
    }
    std::vector<uint8_t> bytes;
    FrameView view;
};

class QVAREngineTest : public zmtest::AppTest {
  protected:
    // Goes through a real file, since the detector loads its log probability form from a path.
    void loadTrainedPattern() {
        const std::string file = fnd::Paths::join(temporaryFolder(), "pattern.ldat");
        ASSERT_TRUE(fnd::writeFileAtomically(
                        file, std::string(trainedPattern().ldat.begin(), trainedPattern().ldat.end()))
                        .ok());
        ASSERT_EQ(engine.patternDetector().loadFromLFile(file), 0);
    }

    QVAREngine engine{std::make_shared<ARSeededRandom>(8)};
};

TEST_F(QVAREngineTest, BuffersAreSizedFromTheInputOnce) {
    // An input that does not know its size, or has a zero side, gives code 1 and leaves no
    // buffers.
    EXPECT_EQ(engine.initBufferWithAVInput(SyntheticFrameSource(std::nullopt)), 1);
    EXPECT_EQ(engine.initBufferWithAVInput(SyntheticFrameSource(FrameSize{0, 240})), 1);
    EXPECT_FALSE(engine.currentFrameBuffer());

    EXPECT_EQ(engine.initBufferWithAVInput(SyntheticFrameSource(FrameSize{320, 240})), 0);
    const ARImage* frame = engine.currentFrameBuffer();
    ASSERT_TRUE(frame && engine.grayImage());
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->channels, 4);
    EXPECT_EQ(frame->colourOrder, kARColourOrderAlphaFirst);
    EXPECT_EQ(engine.grayImage()->height, 240);
    EXPECT_EQ(engine.grayImage()->channels, 1);

    // A second input also answers 0, but the first buffers stay: same address, still 320 wide.
    EXPECT_EQ(engine.initBufferWithAVInput(SyntheticFrameSource(FrameSize{640, 480})), 0);
    EXPECT_EQ(engine.currentFrameBuffer(), frame);
    EXPECT_EQ(frame->width, 320);
}

TEST_F(QVAREngineTest, FramesWithPaddedRowsAreDetected) {
    loadTrainedPattern();
    auto picture = frameWithPattern();
    PaddedFrame padded(*picture, 48);
    EXPECT_FALSE(engine.detectFrameWithBufferRef(padded.view)); // no buffers yet

    PaddedFrame other(*unrelatedFrame(), 4);
    const std::vector<FrameView> frames = {padded.view, other.view};
    // Hands out the two views in order and then nothing, which ends the stream. The views borrow
    // their pixels, so both padded frames must outlive the camera's run.
    SyntheticFrameSource camera(FrameSize{320, 240}, [&](int64_t index) -> std::optional<FrameView> {
        if (index >= static_cast<int64_t>(frames.size()))
            return std::nullopt;
        return frames[static_cast<size_t>(index)];
    });
    ASSERT_EQ(engine.initBufferWithAVInput(camera), 0);
    std::vector<bool> detected;
    std::vector<std::vector<uint8_t>> grays;
    camera.setFrameHandler([&](const FrameView& frame) {
        detected.push_back(engine.detectFrameWithBufferRef(frame));
        // The gray image is copied at once, because the next frame overwrites it.
        grays.push_back(engine.grayImage()->data);
    });
    camera.start();
    advance(1);
    EXPECT_EQ(detected, (std::vector<bool>{true, false}));
    ASSERT_EQ(grays.size(), 2u);
    // Equal blue, green and red must turn back into exactly the original gray, with no padding
    // byte slipping into a row.
    EXPECT_EQ(grays[0], picture->data);
}

TEST_F(QVAREngineTest, FramesOfAnotherSizeOrFormatAreNotRead) {
    loadTrainedPattern();
    ASSERT_EQ(engine.initBufferWithAVInput(SyntheticFrameSource(FrameSize{320, 240})), 0);
    auto picture = frameWithPattern();
    PaddedFrame fits(*picture, 0);
    // This view is accepted and detected first, so the refusals of its altered copies below can
    // only come from the changed field.
    ASSERT_TRUE(engine.detectFrameWithBufferRef(fits.view));
    const std::vector<uint8_t> gray = engine.grayImage()->data;

    // The larger frame does show the pattern, so false here means that its size was refused.
    PaddedFrame larger(*frameWithPattern(640, 480), 16);
    EXPECT_FALSE(engine.detectFrameWithBufferRef(larger.view));
    PaddedFrame smaller(*makeGray(160, 120, 30), 0);
    EXPECT_FALSE(engine.detectFrameWithBufferRef(smaller.view));
    FrameView rgba = fits.view;
    rgba.format = PixelFormat::RGBA32;
    EXPECT_FALSE(engine.detectFrameWithBufferRef(rgba));
    FrameView shortRows = fits.view;
    // A row of 320 pixels needs 1280 bytes; 100 would make the rows overlap.
    shortRows.rowStride = 100;
    EXPECT_FALSE(engine.detectFrameWithBufferRef(shortRows));
    EXPECT_FALSE(engine.detectFrameWithBufferRef(FrameView{}));
    // The gray image still holds the accepted frame, so none of the refused views was converted.
    EXPECT_EQ(engine.grayImage()->data, gray);
}

TEST_F(QVAREngineTest, PatternPackCodesPassThrough) {
    // An empty path and a missing file keep their separate codes, 1 and 2.
    EXPECT_EQ(engine.loadPatternFromSrcPath(""), 1);
    EXPECT_EQ(engine.loadPatternFromSrcPath(fnd::Paths::join(temporaryFolder(), "none.zdat")), 2);
}

} // namespace
} // namespace zm::ar
