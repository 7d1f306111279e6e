/*
 * Runs a butterfly hunt in a view. A set-up call builds the GL context, the engine and the
 * butterflies and draws one still frame; startRendering then starts the sensors and the display
 * link. Each linked frame reads the motion, moves and draws the scene, picks the nearest butterfly
 * inside the hunting frame, and tells the delegate when a target comes, goes or is caught by a
 * shake. stopRendering undoes the set-up, so a new one is needed before rendering can start again.
 * Delegate callbacks may stop or release the view, so the code after them checks or guards its
 * state.
 */
#include "ar/render/QVGLView.h"

#include "ar/render/Bezier3.h"
#include "ar/render/GLButterfly.h"
#include "ar/render/IRenderingEngine.h"
#include "ar/render/QVAcceHighpassFilter.h"
#include "ar/render/QVAcceLowpassFilter.h"
#include "platform/motion/MotionManager.h"
#include "platform/foundation/Log.h"

#include <cmath>

namespace zm::ar {
namespace {

constexpr fnd::Logger kQVGLViewLog{"ar.render"};

constexpr unsigned kRenderbufferTarget = 0x8D41;  // the colour renderbuffer

}  // namespace

// Returns null when the delegate is already gone. The view holds it only weakly, so each later
// callback locks it first and is skipped if it has died.
ui::Ref<QVGLView> QVGLView::initWithFrameAndDelegate(gfx::Rect frame, std::weak_ptr<QVGLViewDelegate> delegate) {
    kQVGLViewLog.debug("initWithFrame:andDelegate:");
    if (delegate.expired()) {
        kQVGLViewLog.error("gl view error : the engine cannot start without a delegate");
        return nullptr;
    }
    return ui::makeRef<QVGLView>(frame, std::move(delegate));
}

QVGLView::QVGLView(gfx::Rect frame, std::weak_ptr<QVGLViewDelegate> delegate)
    : ui::View(frame), m_delegate(std::move(delegate)) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);

    m_trackingBox = ui::View::create({0, 0, kIdleBoxWidth, kIdleBoxHeight});
    m_trackingBox->setBackgroundColor(gfx::Color::clear());
    m_trackingBox->layer().borderColor = gfx::Color::white(1, 0.8);
    m_trackingBox->layer().borderWidth = 2;
    m_trackingBox->layer().cornerRadius = 9;
    m_trackingBox->setHidden(true);

    m_promptUserToCatch = ui::ImageView::create({0, 0, 90, 30});
    m_promptUserToCatch->setBackgroundColor(gfx::Color::clear());
    m_promptUserToCatch->setImage(gfx::Image::imageNamed(kCatchPromptImage));
    // The middle of this view, in its own coordinates.
    m_promptUserToCatch->setCenter(bounds().center());
    m_promptUserToCatch->setHidden(true);

    addSubview(m_trackingBox);
    addSubview(m_promptUserToCatch);
    m_frameTimestamp = gfx::DisplayLink::currentMediaTime();
}

// The engine goes before the resource manager it refers to. The current context is cleared only if
// it is this view's own, so another view's context stays in place.
QVGLView::~QVGLView() {
    m_currentDisplayLink.reset();
    m_glEngine.reset();
    m_srcManager.reset();
    if (m_glCxt && gfx::GLContext::currentContext() == m_glCxt)
        (void)gfx::GLContext::setCurrentContext(nullptr);
    kQVGLViewLog.debug("QVGLView dealloc");
}

// Null for an index at or past the count. The pointer is borrowed from the engine and dies with
// it.
GLButterfly* QVGLView::butterflyAt(std::size_t index) const {
    return index < m_butterflyCount ? m_glButterflies[index] : nullptr;
}

// Shared first half of both set-ups. On failure m_glCxt stays empty, which is what startRendering
// and renderFrame test; on success the context is current and the engine is ready to make
// textures.
bool QVGLView::commonSetUp(gfx::Rect huntingFrame) {
    // A hunt still set up is torn down first, while m_huntingFrame still holds its old value; the
    // tracking box is then centred on the new frame.
    if (m_glCxt)
        stopRendering();
    m_huntingFrame = huntingFrame;
    m_trackingBox->setCenter(huntingFrame.center());

    auto context = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
    if (!context) {
        kQVGLViewLog.error("gl view error : %@", context.error().message);
        return false;
    }
    if (!gfx::GLContext::setCurrentContext(*context)) {
        kQVGLViewLog.error("gl view error : the context cannot be made current");
        return false;
    }
    m_glCxt = *context;
    m_srcManager = createResourceManager();
    m_glEngine = createRenderingEngine(*m_srcManager);
    // One renderbuffer pixel per view point.
    m_glLayer->setPixelSize(static_cast<int>(std::lround(bounds().width())),
                            static_cast<int>(std::lround(bounds().height())));
    // Creating the engine made and bound the colour renderbuffer, so its storage can be allocated
    // only after that and after the layer has its pixel size.
    if (!m_glCxt->renderbufferStorageFromDrawable(kRenderbufferTarget, m_glLayer))
        kQVGLViewLog.error("gl view error : no renderbuffer storage from the layer");
    return true;
}

// Needs the engine and a current context, because the texture is created here. The path writes the
// start position and heading straight into the butterfly before the butterfly takes ownership of
// it.
std::unique_ptr<GLButterfly> QVGLView::makeButterfly(unsigned butterflyId, const std::string& texturePath,
                                                     bool fromAhead) {
    auto butterfly = std::make_unique<GLButterfly>(butterflyId);
    auto path = std::make_unique<Bezier3>(m_pathRandom);
    if (fromAhead)
        path->initializePositionAndHeadingFrom(Bezier3::kAhead, butterfly->position(), butterfly->heading());
    else
        path->initializePositionAndHeading(butterfly->position(), butterfly->heading());
    butterfly->setPath(std::move(path));
    butterfly->setTextureName(m_glEngine->createTexture(texturePath));
    return butterfly;
}

// Keeps plain pointers for aiming and hands ownership to the engine. Moving the unique_ptrs does
// not move the butterflies, so the pointers hold until releaseEngine. Callers pass at most
// kMaxButterflies.
void QVGLView::finishSetUp(std::vector<std::unique_ptr<GLButterfly>> butterflies) {
    m_glButterflies.fill(nullptr);
    for (std::size_t i = 0; i < butterflies.size(); ++i)
        m_glButterflies[i] = butterflies[i].get();
    m_glEngine->initialize(std::move(butterflies));
}

// The view owns the link, so the callback holds the view weakly; a strong reference would form a
// cycle and keep the view alive. The link does not run until startRendering adds it to the run
// loop.
void QVGLView::createDisplayLink() {
    std::weak_ptr<QVGLView> weak = std::static_pointer_cast<QVGLView>(shared_from_this());
    m_currentDisplayLink = gfx::DisplayLink::displayLinkWithTarget([weak](gfx::DisplayLink& link) {
        if (auto self = weak.lock())
            self->renderFrame(&link);
    });
}

// The borrowed pointers and the count are cleared before the engine destroys the butterflies, so
// nothing can reach a dead one. The resource manager goes last because it must outlive the engine.
void QVGLView::releaseEngine() {
    m_glButterflies.fill(nullptr);
    m_butterflyCount = 0;
    m_glEngine.reset();  // destroys the butterflies with their paths and animations
    m_srcManager.reset();
}

bool QVGLView::initWithHuntingFrameButterfliesAndTextures(gfx::Rect huntingFrame,
                                                          const std::vector<QVButterflyTexture>& butterflies) {
    // An empty list is refused before commonSetUp, so it leaves a running hunt alone; any other
    // list ends that hunt.
    if (butterflies.empty() || !commonSetUp(huntingFrame))
        return false;
    std::vector<std::unique_ptr<GLButterfly>> made;
    for (const QVButterflyTexture& entry : butterflies) {
        // Only usable entries count towards the limit, since those with an empty path are skipped
        // without being added.
        if (made.size() == kMaxButterflies)
            break;
        if (entry.texturePath.empty())
            continue;
        made.push_back(makeButterfly(entry.butterflyId, entry.texturePath));
    }
    // Every entry lacked a texture path, so the context and engine that commonSetUp made are taken
    // down again.
    if (made.empty()) {
        releaseEngine();
        m_glCxt.reset();
        (void)gfx::GLContext::setCurrentContext(nullptr);
        return false;
    }
    // Set before the first frame, so that frame can already find a target and call the delegate.
    m_butterflyCount = static_cast<unsigned>(made.size());
    m_capturableIdx = -1;
    finishSetUp(std::move(made));
    // renderFrame's own protector ends when it returns, but m_glCxt is read after that, so the
    // view must be kept alive here too.
    auto protector = shared_from_this();
    renderFrame(nullptr);
    // The delegate may have stopped the view from the set-up frame.
    if (!m_glCxt)
        return false;
    createDisplayLink();
    return true;
}

bool QVGLView::initWithHuntingFrameARSpecialIdAndTexture(gfx::Rect huntingFrame, unsigned butterflyId,
                                                         const std::string& texturePath) {
    // Like the list set-up, a missing texture path is refused before a running hunt is touched.
    if (texturePath.empty() || !commonSetUp(huntingFrame))
        return false;
    std::vector<std::unique_ptr<GLButterfly>> made;
    // The special butterfly comes out where the pattern was seen: in the middle of the screen, in the hunting
    // frame, from where it flies on.
    made.push_back(makeButterfly(butterflyId, texturePath, true));
    finishSetUp(std::move(made));
    // Counted only after the set-up frame, so that frame aims at nothing.
    renderFrame(nullptr);
    m_butterflyCount = 1;
    m_capturableIdx = -1;
    createDisplayLink();
    return true;
}

// Needs a set-up that returned true, as that is what creates the display link used at the end.
void QVGLView::startRendering() {
    if (!m_glCxt) {
        kQVGLViewLog.error("gl view error : gl view should be initialized before rendering");
        return;
    }
    m_motionManager = motion::MotionManager::create();
    followSensors();
    // Only a warning: the butterflies still fly, and readMotion calls followSensors again on each
    // frame.
    if (!m_motionManager->isDeviceMotionActive() && !m_motionManager->isAccelerometerActive())
        kQVGLViewLog.warning("sensor launched failed");
    m_capturableIdx = -1;
    m_history_acce_z = 0;
    m_roll = 0;
    m_yaw = 0;
    m_pitch = 0;
    // The flights start with the first linked frame: neither the time the earlier hunt and the pause took nor
    // the set-up itself (a drawing helper slow to start) flies the new butterflies on, so the special butterfly
    // shows in the hunting frame where it starts.
    m_frameTimestamp = gfx::DisplayLink::currentMediaTime();
    m_currentDisplayLink->addToRunLoop();
}

// A second call only logs a warning. The link is removed before the engine goes, and the context
// is dropped after it.
void QVGLView::stopRendering() {
    if (!m_glCxt) {
        kQVGLViewLog.warning("gl view error : gl view is not rendering");
        return;
    }
    if (m_motionManager && m_motionManager->isDeviceMotionActive()) {
        m_motionManager->stopDeviceMotionUpdates();
    } else if (m_motionManager && m_motionManager->isAccelerometerActive()) {
        m_motionManager->stopAccelerometerUpdates();
        m_highpass.reset();
        m_lowpass.reset();
    }
    m_motionManager.reset();
    if (m_currentDisplayLink) {
        m_currentDisplayLink->removeFromRunLoop();
        m_currentDisplayLink.reset();
    }
    releaseEngine();
    m_capturableIdx = -1;
    m_glCxt.reset();
    resetTrackingBox();
    (void)gfx::GLContext::setCurrentContext(nullptr);
}

void QVGLView::resetTrackingBox() {
    m_trackingBox->setFrame({0, 0, kIdleBoxWidth, kIdleBoxHeight});
    // Centred after setFrame, which puts the box at the origin.
    m_trackingBox->setCenter(m_huntingFrame.center());
    m_trackingBox->setHidden(true);
}

// Keeps at most one motion source running, preferring device motion over the bare accelerometer.
// It is cheap to call each frame because it returns at once when the right source is active. The
// filters exist only while the accelerometer is the source, so a switch starts them afresh.
void QVGLView::followSensors() {
    if (m_motionManager->isGyroAvailable()) {
        if (m_motionManager->isDeviceMotionActive())
            return;
        kQVGLViewLog.info("4 gen device, will update gyro data");
        m_motionManager->stopAccelerometerUpdates();
        m_highpass.reset();
        m_lowpass.reset();
        m_motionManager->startDeviceMotionUpdates();
    } else if (m_motionManager->isAccelerometerAvailable()) {
        if (m_motionManager->isAccelerometerActive())
            return;
        kQVGLViewLog.info("3gs gen device, will update accelerometer data");
        m_motionManager->stopDeviceMotionUpdates();
        m_motionManager->startAccelerometerUpdates();
        m_highpass = std::make_unique<QVAcceHighpassFilter>();
        m_lowpass = std::make_unique<QVAcceLowpassFilter>();
    } else {
        m_motionManager->stopDeviceMotionUpdates();
        m_motionManager->stopAccelerometerUpdates();
        m_highpass.reset();
        m_lowpass.reset();
    }
    m_history_acce_z = 0;
}

// Turns the camera angles and returns how much the z acceleration changed since the last reading,
// which renderFrame compares with the catch threshold. Without a reading it returns 0, which
// cannot count as a shake.
double QVGLView::readMotion(double dt) {
    if (!m_motionManager)
        return 0;
    followSensors();
    if (m_motionManager->isDeviceMotionActive()) {
        const auto motion = m_motionManager->deviceMotion();
        if (!motion)
            return 0;
        // Rates are integrated over the frame: 0.5 rad/s for 0.02 s changes the angle by 0.01 rad.
        m_pitch -= motion->rotationRate.x * dt;
        m_yaw -= motion->rotationRate.y * dt;
        const double delta = motion->userAcceleration.z - m_history_acce_z;
        m_history_acce_z = motion->userAcceleration.z;
        return delta;
    }
    if (m_motionManager->isAccelerometerActive() && m_highpass) {
        const auto data = m_motionManager->accelerometerData();
        if (!data)
            return 0;
        m_highpass->injectWithRawData(data->acceleration);
        // Gravity is tracked but does not turn the camera.
        m_lowpass->injectWithRawData(data->acceleration);
        // The gain is applied before the difference is taken, as this value is judged by the same
        // threshold as device motion.
        const double value = kShakeGain * m_highpass->z();
        const double delta = value - m_history_acce_z;
        m_history_acce_z = value;
        return delta;
    }
    return 0;
}

// Returns the index of the nearest position strictly inside the frame, or -1 if there is none. On
// equal depth the earlier index wins, because only a smaller depth replaces the target.
int QVGLView::pickTarget(const std::vector<Vector3>& windowPositions, const gfx::Rect& huntingFrame,
                         double viewHeight) {
    int target = -1;
    float targetDepth = 0;
    for (std::size_t i = 0; i < windowPositions.size(); ++i) {
        const Vector3& w = windowPositions[i];
        const double sx = w.x;
        // In a view 480 high, a window y of 100 becomes 380 from the top.
        const double sy = viewHeight - w.y;  // window y counts from the bottom
        const bool inside = sx > huntingFrame.minX() && sx < huntingFrame.maxX() && sy > huntingFrame.minY() &&
                            sy < huntingFrame.maxY() && w.z > 1e-6f && w.z < 1;
        if (inside && (target < 0 || w.z < targetDepth)) {
            target = static_cast<int>(i);
            targetDepth = w.z;
        }
    }
    return target;
}

void QVGLView::renderFrame(gfx::DisplayLink* link) {
    if (!m_glCxt || !m_glEngine)
        return;
    // A delegate may release this view from its callbacks.
    auto protector = shared_from_this();
    double dt = 0;
    // The set-up frame has no link, so its dt is 0 and it leaves the timestamp alone; the
    // butterflies are drawn where they start.
    if (link) {
        dt = link->timestamp() - m_frameTimestamp;
        m_frameTimestamp = link->timestamp();
    }
    const double height = frame().height();
    // Read before updateScene, so the camera already uses this frame's angles.
    const double delta = readMotion(dt);

    m_glEngine->updateScene(static_cast<float>(m_pitch), static_cast<float>(m_yaw), 0, dt);
    m_glEngine->render();
    (void)m_glCxt->presentRenderbuffer(kRenderbufferTarget);
    setNeedsDisplay();

    std::vector<Vector3> windowPositions;
    for (unsigned i = 0; i < m_butterflyCount; ++i)
        windowPositions.push_back(m_glButterflies[i]->windowPosition());
    m_capturableIdx = pickTarget(windowPositions, m_huntingFrame, height);

    // The box's hidden state remembers whether the last frame had a target, so the delegate hears
    // of an escape once and not on every empty frame.
    if (m_capturableIdx < 0) {
        if (m_trackingBox->isHidden())
            return;
        resetTrackingBox();
        m_promptUserToCatch->setHidden(true);
        if (auto delegate = m_delegate.lock())
            delegate->butterflyDidEscapeHuntingFrame();
        return;
    }

    const Vector3 target = windowPositions[static_cast<std::size_t>(m_capturableIdx)];
    m_trackingBox->setCenter({target.x, height - target.y});
    if (m_trackingBox->isHidden()) {
        // The box shrinks around the target it now follows.
        const gfx::Point center = m_trackingBox->center();
        m_trackingBox->setHidden(false);
        // setFrame moves the box to the origin, so the saved centre is put back after it.
        m_trackingBox->setFrame({0, 0, kAimingBoxSide, kAimingBoxSide});
        m_trackingBox->setCenter(center);
        m_promptUserToCatch->setHidden(false);
        if (auto delegate = m_delegate.lock())
            delegate->butterflyDidInvadeHuntingFrame();
        if (!m_glCxt)
            return;  // stopped by the delegate
    }
    // Tested on the frame where the target appears as well, so a shake can catch it at once.
    if (std::fabs(delta) > kCatchThreshold)
        fluvane();
}

void QVGLView::fluvane() {
    kQVGLViewLog.debug("fluvane");
    if (m_capturableIdx < 0 || static_cast<unsigned>(m_capturableIdx) >= m_butterflyCount)
        return;
    // The id is read before the callback, since the delegate may stop the view and so destroy the
    // butterfly.
    const unsigned butterflyId = m_glButterflies[static_cast<std::size_t>(m_capturableIdx)]->objectId();
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock()) {
        // The prompt stays hidden until the target is lost and another one raises the box again.
        m_promptUserToCatch->setHidden(true);
        delegate->fluvaneWithButterflyId(butterflyId);
    }
}

// The butterflies are what the GL layer presented last.
void QVGLView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    // Draws nothing until the layer has presented a picture.
    if (auto picture = m_glLayer->presentedImage())
        ctx.drawImage(picture, bounds());
}

}  // namespace zm::ar
