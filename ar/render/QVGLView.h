#pragma once
// The transparent GL view laid over the camera picture: up to 10 butterflies flying around the player
// (3D mode) or one special butterfly (AR mode), a virtual camera turned by the phone's motion, a tracking
// box around the butterfly aimed at inside the hunting frame, a catch prompt, and a delegate told when
// a butterfly enters or leaves the hunting frame and when a shake along the screen's axis catches it.
// Main thread only. Order: create, one set-up, startRendering, frames, stopRendering.

#include "ar/render/PathRandom.h"
#include "ar/render/VectorMath.h"
#include "platform/graphics/DisplayLink.h"
#include "platform/graphics/GLContext.h"
#include "platform/ui/ImageView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace motion {
class MotionManager;
}

namespace zm::ar {

class GLButterfly;
class IRenderingEngine;
class IResourceManager;
class QVAcceHighpassFilter;
class QVAcceLowpassFilter;

class QVGLViewDelegate {
public:
    virtual ~QVGLViewDelegate() = default;
    // A butterfly became the target (there was none).
    virtual void butterflyDidInvadeHuntingFrame() = 0;
    // There is no target any more.
    virtual void butterflyDidEscapeHuntingFrame() = 0;
    // The player caught the butterfly with this id. The delegate may stop the rendering from here.
    virtual void fluvaneWithButterflyId(unsigned butterflyId) = 0;
};

// One butterfly of a 3D hunt: its id and the path of its texture picture (empty: not shown).
struct QVButterflyTexture {
    unsigned butterflyId = 0;
    std::string texturePath;
};

class QVGLView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr std::size_t kMaxButterflies = 10;
    static constexpr double kCatchThreshold = 0.8;
    static constexpr double kShakeGain = 15;  // scales the high-pass output on accelerometer-only phones
    static constexpr double kIdleBoxWidth = 180;
    static constexpr double kIdleBoxHeight = 170;
    static constexpr double kAimingBoxSide = 80;
    static constexpr const char* kCatchPromptImage = "fv_fluvane@2x.png";

    // None when the delegate is gone.
    static ui::Ref<QVGLView> initWithFrameAndDelegate(gfx::Rect frame, std::weak_ptr<QVGLViewDelegate> delegate);
    ~QVGLView() override;
    std::string className() const override { return "QVGLView"; }
    // Draws the picture the GL layer presented last (none before the first frame).
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    // 3D mode: the butterflies in order, those without a texture path skipped, at most 10. True when at
    // least one was set up. A view set up before is stopped first.
    bool initWithHuntingFrameButterfliesAndTextures(gfx::Rect huntingFrame,
                                                    const std::vector<QVButterflyTexture>& butterflies);
    // AR mode: one butterfly; its set-up frame aims at nothing.
    bool initWithHuntingFrameARSpecialIdAndTexture(gfx::Rect huntingFrame, unsigned butterflyId,
                                                   const std::string& texturePath);
    // Sensors on and frames scheduled on the main loop.
    void startRendering();
    // Sensors off, frames stopped, engine and butterflies destroyed, context released.
    void stopRendering();
    // One frame; a null link draws a frame outside the display link, which moves nothing.
    void renderFrame(gfx::DisplayLink* link);
    // Catches the aimed butterfly; nothing without one.
    void fluvane();

    // The target among window positions (x, y from the bottom, depth): strictly inside the hunting frame
    // (top-left coordinates of a view `viewHeight` high), depth strictly between 1e-6 and 1, the nearest
    // winning and the lower index on equal depth. -1 when none.
    static int pickTarget(const std::vector<Vector3>& windowPositions, const gfx::Rect& huntingFrame,
                          double viewHeight);

    // --- state, for the game and for tests ---
    bool isSetUp() const { return m_glCxt != nullptr; }
    bool isRendering() const { return m_currentDisplayLink && m_currentDisplayLink->isScheduled(); }
    const std::shared_ptr<gfx::GLLayer>& glLayer() const { return m_glLayer; }
    const ui::Ref<ui::View>& trackingBox() const { return m_trackingBox; }
    const ui::Ref<ui::ImageView>& catchPrompt() const { return m_promptUserToCatch; }
    const gfx::Rect& huntingFrame() const { return m_huntingFrame; }
    int capturableIndex() const { return m_capturableIdx; }
    unsigned butterflyCount() const { return m_butterflyCount; }
    // Valid while set up; null past the count.
    GLButterfly* butterflyAt(std::size_t index) const;
    IRenderingEngine* engine() const { return m_glEngine.get(); }
    gfx::DisplayLink* displayLink() const { return m_currentDisplayLink.get(); }
    double pitch() const { return m_pitch; }
    double yaw() const { return m_yaw; }
    const motion::MotionManager* motionManager() const { return m_motionManager.get(); }
    // Where the flight paths of butterflies set up from now on draw their random numbers.
    void setPathRandom(std::shared_ptr<PathRandom> random) { m_pathRandom = std::move(random); }

protected:
    QVGLView(gfx::Rect frame, std::weak_ptr<QVGLViewDelegate> delegate);

private:
    bool commonSetUp(gfx::Rect huntingFrame);
    // fromAhead: the flight starts straight ahead of the camera (Bezier3::kAhead) instead of at a drawn point.
    std::unique_ptr<GLButterfly> makeButterfly(unsigned butterflyId, const std::string& texturePath,
                                               bool fromAhead = false);
    void finishSetUp(std::vector<std::unique_ptr<GLButterfly>> butterflies);
    void createDisplayLink();
    void releaseEngine();
    void resetTrackingBox();
    // Reads the sensors the device has now: they may appear or change while the view renders (a played
    // motion, a desktop key).
    void followSensors();
    // The catch value of this frame from the sensors, turning the camera on the way.
    double readMotion(double dt);

    gfx::Rect m_huntingFrame;
    ui::Ref<ui::View> m_trackingBox;
    std::weak_ptr<QVGLViewDelegate> m_delegate;
    int m_capturableIdx = -1;
    unsigned m_butterflyCount = 0;
    std::array<GLButterfly*, kMaxButterflies> m_glButterflies{};  // owned by the engine
    std::shared_ptr<motion::MotionManager> m_motionManager;
    std::shared_ptr<gfx::GLContext> m_glCxt;
    std::unique_ptr<IResourceManager> m_srcManager;
    std::unique_ptr<IRenderingEngine> m_glEngine;  // destroyed before the resource manager
    double m_frameTimestamp = 0;
    double m_pitch = 0;
    double m_yaw = 0;
    double m_roll = 0;
    double m_history_acce_z = 0;
    std::unique_ptr<QVAcceHighpassFilter> m_highpass;
    std::unique_ptr<QVAcceLowpassFilter> m_lowpass;
    std::shared_ptr<gfx::DisplayLink> m_currentDisplayLink;
    ui::Ref<ui::ImageView> m_promptUserToCatch;
    std::shared_ptr<gfx::GLLayer> m_glLayer = gfx::GLLayer::create();
    std::shared_ptr<PathRandom> m_pathRandom;
};

}  // namespace zm::ar
