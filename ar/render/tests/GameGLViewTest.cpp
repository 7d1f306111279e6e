#include "ar/render/GLButterfly.h"
#include "ar/render/IRenderingEngine.h"
#include "ar/render/QVGLView.h"

#include "RenderTestSupport.h"

#include "platform/foundation/Log.h"
#include "platform/motion/MotionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace zm::ar;

class RecordingDelegate final : public QVGLViewDelegate {
public:
    void butterflyDidInvadeHuntingFrame() override { record("invade"); }
    void butterflyDidEscapeHuntingFrame() override { record("escape"); }
    void fluvaneWithButterflyId(unsigned butterflyId) override { record("catch " + std::to_string(butterflyId)); }

    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;

private:
    void record(const std::string& event) {
        events.push_back(event);
        if (onEvent)
            onEvent(event);
    }
};

// What the sensors read in each frame after the start (frame k at k / 60 s).
using SensorScript = std::map<int, motion::SensorReading>;

std::vector<std::string> list(std::initializer_list<const char*> items) {
    return {items.begin(), items.end()};
}

class GameGLViewTest : public zmtest::GLTest {
protected:
    static constexpr double kFrame = gfx::DisplayLink::kFrameDuration;

    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        zmtest::writePng(m_texture, 64, 64, [](int, int) { return 0xFF0000FFu; });
        m_start = fnd::now();
        m_view = QVGLView::initWithFrameAndDelegate({0, 0, 320, 480}, m_delegate);
        ASSERT_TRUE(m_view);
    }
    void TearDown() override {
        m_view.reset();
        motion::MotionHardware::reset();
        GLTest::TearDown();
    }

    // Butterflies flying straight ahead from the middle of the screen, one path per butterfly.
    void flyAhead(int butterflies = 1) {
        std::deque<std::uint32_t> draws;
        for (int i = 0; i < butterflies; ++i) {
            const auto one = zmtest::gridDraws({{4, 3, 0}, {4, 3, 1}, {4, 3, 2}, {4, 3, 3}});
            draws.insert(draws.end(), one.begin(), one.end());
        }
        m_view->setPathRandom(std::make_shared<zmtest::ScriptedPathRandom>(draws));
    }

    void sensors(motion::SensorSet set, SensorScript script = {}) {
        const double start = m_start;
        motion::MotionHardware::configure(set, [start, script](fnd::TimeInterval now) {
            // The reading of the latest scripted frame at or before now.
            const int frame = static_cast<int>(std::lround((now - start) / kFrame));
            auto it = script.upper_bound(frame);
            return it == script.begin() ? motion::SensorReading{} : std::prev(it)->second;
        });
    }

    static motion::SensorReading turning(double rateY, double userZ = 0) {
        motion::SensorReading r;
        r.rotationRate.y = rateY;
        r.userAcceleration.z = userZ;
        return r;
    }

    // Runs the loop past `count` more display-link frames (frame k falls at k / 60 s after the start).
    void frames(int count) {
        m_frame += count;
        advance(m_start + (m_frame + 0.25) * kFrame - fnd::now());
    }

    bool setUp3D(std::vector<QVButterflyTexture> butterflies) {
        return m_view->initWithHuntingFrameButterfliesAndTextures(m_huntingFrame, butterflies);
    }

    zmtest::TempFolder m_folder;
    std::filesystem::path m_texture = m_folder.file("red.png");
    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
    ui::Ref<QVGLView> m_view;
    const gfx::Rect m_huntingFrame{70, 155, 180, 170};
    double m_start = 0;
    int m_frame = 0;
};

TEST(GameGLViewPickTest, TheNearestButterflyStrictlyInsideIsTheTarget) {
    const gfx::Rect frame{100, 100, 100, 100};
    const double height = 400;  // window y = 400 - view y
    struct Case {
        std::vector<Vector3> windows;
        int expected;
    };
    const Case cases[] = {
        {{{150, 250, 0.5f}}, 0},
        {{{100, 250, 0.5f}}, -1},                  // on the left edge
        {{{200, 250, 0.5f}}, -1},                  // on the right edge
        {{{150, 300, 0.5f}}, -1},                  // on the top edge (view y 100)
        {{{150, 200, 0.5f}}, -1},                  // on the bottom edge (view y 200)
        {{{150, 250, 1e-6f}}, -1},                 // at the near limit
        {{{150, 250, 1.0f}}, -1},                  // at the far plane
        {{{150, 250, -0.2f}}, -1},                 // behind the camera
        {{{150, 250, 0.9f}, {120, 280, 0.4f}, {180, 220, 0.6f}}, 1},
        {{{50, 250, 0.1f}, {150, 250, 0.7f}, {160, 250, 0.7f}}, 1},  // equal depth: the lower index
        {{}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVGLView::pickTarget(c.windows, frame, height), c.expected);
}

TEST_F(GameGLViewTest, SetUpNeedsADelegateAndButterfliesWithTextures) {
    std::vector<std::string> lines;
    fnd::ScopedLogSink capture(
        [&](fnd::LogLevel level, std::string_view category, std::string_view text) {
            if (category == "ar.render")
                lines.push_back(std::string(fnd::logLevelName(level)) + " " + std::string(text));
        },
        fnd::LogLevel::Warning);
    EXPECT_FALSE(QVGLView::initWithFrameAndDelegate({0, 0, 320, 480}, {}));
    EXPECT_FALSE(setUp3D({}));
    EXPECT_FALSE(m_view->isSetUp());
    EXPECT_FALSE(setUp3D({{1, ""}, {2, ""}}));
    EXPECT_FALSE(m_view->isSetUp());
    EXPECT_EQ(m_view->engine(), nullptr);
    EXPECT_EQ(gfx::GLContext::currentContext(), nullptr);
    EXPECT_FALSE(m_view->initWithHuntingFrameARSpecialIdAndTexture(m_huntingFrame, 3, ""));
    // Neither starting nor stopping does anything before a set-up.
    m_view->startRendering();
    EXPECT_FALSE(m_view->isRendering());
    m_view->stopRendering();
    EXPECT_TRUE(m_delegate->events.empty());
    for (const char* expected : {"error gl view error : the engine cannot start without a delegate",
                                 "error gl view error : gl view should be initialized before rendering",
                                 "warning gl view error : gl view is not rendering"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

TEST_F(GameGLViewTest, AtMostTenButterfliesAndOnlyThoseWithTextures) {
    std::vector<QVButterflyTexture> entries;
    for (unsigned id = 0; id < 14; ++id)
        entries.push_back({id, id < 2 ? "" : m_texture.string()});
    ASSERT_TRUE(setUp3D(entries));
    ASSERT_EQ(m_view->butterflyCount(), 10u);
    for (unsigned i = 0; i < 10; ++i)
        EXPECT_EQ(m_view->butterflyAt(i)->objectId(), i + 2);
    EXPECT_EQ(m_view->butterflyAt(10), nullptr);
    EXPECT_EQ(m_view->engine()->objectCount(), 10u);
}

TEST_F(GameGLViewTest, TheSetUpFrameOfA3DHuntAlreadyAims) {
    flyAhead();
    ASSERT_TRUE(setUp3D({{7, m_texture.string()}}));
    EXPECT_TRUE(m_view->isSetUp());
    EXPECT_FALSE(m_view->isRendering());  // the display link is made, not scheduled
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    EXPECT_EQ(m_view->capturableIndex(), 0);
    // The box shrinks around the target; the prompt shows.
    EXPECT_FALSE(m_view->trackingBox()->isHidden());
    EXPECT_EQ(m_view->trackingBox()->frame(), (gfx::Rect{120, 200, 80, 80}));
    EXPECT_FALSE(m_view->catchPrompt()->isHidden());
    // The drawn butterfly is in the layer, where the box is.
    EXPECT_EQ(m_view->glLayer()->presentCount(), 1);
    EXPECT_EQ(zmtest::alpha(m_view->glLayer()->presentedPixelAt(160, 225)), 255);
    EXPECT_EQ(m_view->glLayer()->presentedPixelAt(10, 10), 0u);
}

TEST_F(GameGLViewTest, InvadeAndEscapeFireOncePerTransition) {
    sensors(motion::SensorSet::Gyroscope, {{6, turning(-60)}, {7, turning(0)}, {13, turning(60)}, {14, turning(0)}});
    flyAhead();
    ASSERT_TRUE(setUp3D({{7, m_texture.string()}}));
    m_view->startRendering();
    EXPECT_TRUE(m_view->isRendering());
    frames(5);
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    EXPECT_EQ(m_view->glLayer()->presentCount(), 6);

    frames(1);  // a turn of one radian: the butterfly leaves
    EXPECT_NEAR(m_view->yaw(), 1, 1e-4);
    EXPECT_EQ(m_delegate->events, list({"invade", "escape"}));
    EXPECT_TRUE(m_view->trackingBox()->isHidden());
    EXPECT_EQ(m_view->trackingBox()->frame(), (gfx::Rect{70, 155, 180, 170}));
    EXPECT_TRUE(m_view->catchPrompt()->isHidden());
    EXPECT_EQ(m_view->capturableIndex(), -1);

    frames(6);  // still away: nothing more
    EXPECT_EQ(m_delegate->events, list({"invade", "escape"}));

    frames(1);  // turned back
    EXPECT_NEAR(m_view->yaw(), 0, 1e-4);
    EXPECT_EQ(m_delegate->events, list({"invade", "escape", "invade"}));
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade", "escape", "invade"}));
}

TEST_F(GameGLViewTest, AShakeAboveTheThresholdCatchesTheTarget) {
    sensors(motion::SensorSet::Gyroscope, {
        {2, turning(0, 0.5)},   // +0.5
        {3, turning(0, 1.3)},   // +0.8 exactly: not enough
        {4, turning(0, 2.2)},   // +0.9: caught
        {6, turning(-60, 2.2)}, // turned away
        {7, turning(0, 1.0)},   // -1.2 without a target
        {10, turning(60, 0)},   // back and shaken in the same frame
        {11, turning(0, 0)},
    });
    flyAhead();
    ASSERT_TRUE(setUp3D({{7, m_texture.string()}}));
    m_view->startRendering();
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    frames(1);
    EXPECT_EQ(m_delegate->events, list({"invade", "catch 7"}));
    EXPECT_TRUE(m_view->catchPrompt()->isHidden());
    EXPECT_FALSE(m_view->trackingBox()->isHidden());  // the box stays
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade", "catch 7", "escape"}));
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade", "catch 7", "escape", "invade", "catch 7"}));
}

TEST_F(GameGLViewTest, WithoutGyroscopeTheAccelerometerCatchesButNeverTurns) {
    motion::SensorReading shake = turning(5);
    shake.userAcceleration.z = 3;
    sensors(motion::SensorSet::AccelerometerOnly, {{1, turning(5)}, {4, shake}});
    flyAhead();
    ASSERT_TRUE(setUp3D({{4, m_texture.string()}}));
    m_view->startRendering();
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    frames(1);
    EXPECT_EQ(m_delegate->events, list({"invade", "catch 4"}));
    EXPECT_EQ(m_view->yaw(), 0);
    EXPECT_EQ(m_view->pitch(), 0);
}

TEST_F(GameGLViewTest, WithoutSensorsTheFramesRunAndNothingCatches) {
    flyAhead();
    ASSERT_TRUE(setUp3D({{4, m_texture.string()}}));
    m_view->startRendering();
    ASSERT_NE(m_view->motionManager(), nullptr);
    frames(10);
    EXPECT_EQ(m_view->glLayer()->presentCount(), 11);
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    // The butterflies fly on with the frames' time.
    EXPECT_LT(m_view->butterflyAt(0)->position().z, -6);
}

TEST_F(GameGLViewTest, SensorsThatComeWhileRenderingAreRead) {
    flyAhead();
    ASSERT_TRUE(setUp3D({{4, m_texture.string()}}));
    m_view->startRendering();
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    // A gyroscope comes (a desktop arrow key): the view turns away from the butterfly and back.
    sensors(motion::SensorSet::Gyroscope, {{5, turning(-60)}, {6, turning(0)}, {9, turning(60)}, {10, turning(0)}});
    frames(3);
    EXPECT_NEAR(m_view->yaw(), 1, 1e-4);
    EXPECT_EQ(m_delegate->events, list({"invade", "escape"}));
    frames(4);
    EXPECT_NEAR(m_view->yaw(), 0, 1e-4);
    EXPECT_EQ(m_delegate->events, list({"invade", "escape", "invade"}));
    // Its z shake catches.
    sensors(motion::SensorSet::Gyroscope, {{12, turning(0, 2)}});
    frames(2);
    EXPECT_EQ(m_delegate->events, list({"invade", "escape", "invade", "catch 4"}));
    // Gone again: nothing is read, nothing catches.
    motion::MotionHardware::reset();
    frames(3);
    EXPECT_FALSE(m_view->motionManager()->isDeviceMotionActive());
    EXPECT_FALSE(m_view->motionManager()->isAccelerometerActive());
    EXPECT_EQ(m_delegate->events, list({"invade", "escape", "invade", "catch 4"}));
}

TEST_F(GameGLViewTest, StoppingFromInsideTheCatchEndsTheFrameSafely) {
    sensors(motion::SensorSet::Gyroscope, {{3, turning(0, 1)}});
    flyAhead();
    ASSERT_TRUE(setUp3D({{7, m_texture.string()}}));
    ui::View* view = m_view.get();
    m_delegate->onEvent = [view](const std::string& event) {
        if (event.rfind("catch", 0) == 0)
            static_cast<QVGLView*>(view)->stopRendering();
    };
    m_view->startRendering();
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade", "catch 7"}));
    EXPECT_FALSE(m_view->isSetUp());
    EXPECT_FALSE(m_view->isRendering());
    EXPECT_EQ(m_view->butterflyCount(), 0u);
    EXPECT_EQ(gfx::GLContext::currentContext(), nullptr);
    const int presented = m_view->glLayer()->presentCount();
    frames(5);
    EXPECT_EQ(m_view->glLayer()->presentCount(), presented);
    EXPECT_EQ(m_delegate->events, list({"invade", "catch 7"}));
}

TEST_F(GameGLViewTest, StoppingFromInsideTheInvasionEndsTheSetUp) {
    ui::View* view = m_view.get();
    m_delegate->onEvent = [view](const std::string&) { static_cast<QVGLView*>(view)->stopRendering(); };
    flyAhead();
    EXPECT_FALSE(setUp3D({{7, m_texture.string()}}));
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    EXPECT_FALSE(m_view->isSetUp());
    EXPECT_EQ(m_view->displayLink(), nullptr);
}

TEST_F(GameGLViewTest, AnARSetUpAfterA3DHuntAimsAtNothingInItsFirstFrame) {
    flyAhead();
    ASSERT_TRUE(setUp3D({{7, m_texture.string()}}));
    m_view->startRendering();
    frames(2);
    m_view->stopRendering();
    // Stopped while aiming: the prompt stays, the box resets, nobody hears of an escape.
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    EXPECT_FALSE(m_view->catchPrompt()->isHidden());
    EXPECT_TRUE(m_view->trackingBox()->isHidden());

    flyAhead();
    ASSERT_TRUE(m_view->initWithHuntingFrameARSpecialIdAndTexture(m_huntingFrame, 99, m_texture.string()));
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    EXPECT_EQ(m_view->butterflyCount(), 1u);
    EXPECT_EQ(m_view->capturableIndex(), -1);
    EXPECT_EQ(m_view->butterflyAt(0)->objectId(), 99u);
    m_view->startRendering();
    frames(2);
    EXPECT_EQ(m_delegate->events, list({"invade", "invade"}));
    m_view->stopRendering();
}

// The special butterfly comes out in the hunting frame, however its path goes on and however long the hunt before
// it, the pattern's animation and its own set-up took: a shake right away catches it.
TEST_F(GameGLViewTest, TheSpecialButterflyComesOutInTheHuntingFrameAfterAnyPause) {
    // Far to the left, out of sight: the first hunt aims at nothing.
    const auto farLeft = [] { return zmtest::gridDraws({{0, 3, 0}, {0, 3, 1}, {0, 2, 2}, {0, 1, 3}}); };
    m_view->setPathRandom(std::make_shared<zmtest::ScriptedPathRandom>(farLeft()));
    ASSERT_TRUE(setUp3D({{7, m_texture.string()}}));
    m_view->startRendering();
    frames(2);
    m_view->stopRendering();
    EXPECT_TRUE(m_delegate->events.empty());
    frames(600);  // the pattern found and its animation played: 10 s

    m_view->setPathRandom(std::make_shared<zmtest::ScriptedPathRandom>(farLeft()));
    ASSERT_TRUE(m_view->initWithHuntingFrameARSpecialIdAndTexture(m_huntingFrame, 99, m_texture.string()));
    frames(300);  // a drawing helper slow to start: 5 s before the rendering starts
    sensors(motion::SensorSet::AccelerometerOnly);
    m_view->startRendering();
    frames(2);
    EXPECT_EQ(m_delegate->events, list({"invade"})) << "in the frame from its first drawn frame on";
    // The game stops the view once it is caught.
    ui::View* view = m_view.get();
    m_delegate->onEvent = [view](const std::string& event) {
        if (event.rfind("catch", 0) == 0)
            static_cast<QVGLView*>(view)->stopRendering();
    };
    motion::SensorReading shaken;
    shaken.userAcceleration.z = 3;
    sensors(motion::SensorSet::AccelerometerOnly, {{m_frame + 2, shaken}});
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade", "catch 99"}));
}

TEST_F(GameGLViewTest, ReleasingARenderingViewStopsItsFrames) {
    flyAhead();
    ASSERT_TRUE(setUp3D({{7, m_texture.string()}}));
    m_view->startRendering();
    frames(2);
    m_view.reset();
    frames(3);
    EXPECT_EQ(m_delegate->events, list({"invade"}));
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

}  // namespace
