/*
 * Pushes small frames by hand through a capture session and checks the pixels a preview layer then
 * shows. A frame goes from the manual source to the camera, through the session's input to the
 * layer's contents, and is read back from a snapshot of the view that hosts the layer. The camera
 * comes from a registry shared by the process, so that is reset before and after a test.
 */
#include "platform/ui/CaptureVideoPreviewLayer.h"

#include "platform/media/ManualFrameSource.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using media::CaptureDevices;

class CapturePreviewTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CaptureDevices::shared().reset();
        camera = CaptureDevices::shared().defaultDeviceWithMediaType(media::CaptureMediaType::Video);
        camera->setFrameSource(source);
        session = media::CaptureSession::create();
        ASSERT_TRUE(session->addInput(media::CaptureDeviceInput::create(camera).value()).ok());
        session->startRunning();
    }
    void TearDown() override {
        session->stopRunning();
        CaptureDevices::shared().reset();
        UiTest::TearDown();
    }
    // A 2 x 2 frame of one colour (BGRA bytes).
    void push(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {b, g, r, 255});
        // A row is 2 pixels of 4 bytes, hence the stride of 8. The frame points into bytes, which
        // is freed on return, so the pointer is good just for the duration of this call.
        source->push(media::FrameView{bytes.data(), 2, 2, 8, media::PixelFormat::BGRA32});
    }
    // The pixel of the view's snapshot (scale 1) at a point, as 0xRRGGBBAA.
    std::uint32_t pixel(ui::View& view, int x, int y) {
        auto image = ui::snapshotImage(view, 1);
        return image ? (*image)->pixelAt(x, y) : 0;
    }

    std::shared_ptr<media::ManualFrameSource> source = std::make_shared<media::ManualFrameSource>(media::FrameSize{2, 2});
    std::shared_ptr<media::CaptureDevice> camera;
    std::shared_ptr<media::CaptureSession> session;
};

TEST_F(CapturePreviewTest, TheNewestFrameFillsTheLayer) {
    auto view = ui::View::create({0, 0, 200, 100});
    view->setBackgroundColor(gfx::Color::whiteColor());
    auto preview = ui::CaptureVideoPreviewLayer::create(session);
    preview->setFrame({20, 10, 160, 80});
    view->layer().addSublayer(preview);
    const std::uint32_t white = pixel(*view, 100, 50);
    EXPECT_FALSE(preview->contents) << "nothing before the first frame";

    push(0, 0, 255);
    ASSERT_TRUE(preview->contents);
    EXPECT_EQ(pixel(*view, 100, 50), 0xFF0000FFu) << "red in the middle";
    // The layer spans x 20 to 180 and y 10 to 90, so (22, 12) lies 2 points inside its corner and
    // (10, 5) outside it.
    EXPECT_EQ(pixel(*view, 22, 12), 0xFF0000FFu) << "stretched to the corners";
    EXPECT_EQ(pixel(*view, 10, 5), white) << "outside the layer";

    push(255, 0, 0);
    EXPECT_EQ(pixel(*view, 100, 50), 0x0000FFFFu) << "the newest frame";

    // Another session, or none: the old one's frames no longer reach it.
    preview->setSession(nullptr);
    push(0, 255, 0);
    // Still blue: clearing the session stops new frames but keeps the last picture, so green,
    // 0x00FF00FF, must not appear.
    EXPECT_EQ(pixel(*view, 100, 50), 0x0000FFFFu);
    preview.reset();
    view.reset();
    push(0, 255, 0);  // a released layer is no longer called
}

}  // namespace
