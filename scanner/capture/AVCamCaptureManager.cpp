/*
 * Builds a capture session around the back camera, hands its frames to a delegate and changes
 * camera settings on request. setupSessionWithPreset creates the input, the outputs and the
 * session and keeps them in members; later methods test these for null and skip the work that
 * needs a missing one. Frames travel from the video-data output through the shared DelegateSlot to
 * processPreview, while errors and state changes reach the same delegate through delegate(). Mode
 * setters end in applyMode and point setters in applyPoint, and both act on the camera behind
 * m_videoInput. Replugging and cameraToggle exchange that input between beginConfiguration and
 * commitConfiguration, so the session takes the swap as one change.
 */
#include "scanner/capture/AVCamCaptureManager.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>
#include <string_view>

namespace zm {

namespace {

constexpr fnd::Logger kCaptureManagerLog("scanner.capture");

// Larger crops are refused rather than allocated: no camera frame comes near it.
constexpr int32_t kMaxCropSide = 4096;

// The pixel bounds of a rectangle: none when it is empty, too large or not finite.
struct PixelRect {
    // x and y may be negative, for a rectangle that starts left of or above the frame; pixelRectOf
    // keeps width and height between 1 and kMaxCropSide.
    int32_t x, y, width, height;
};

std::optional<PixelRect> pixelRectOf(const gfx::Rect& rect) {
    const double values[] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    // Must come before the casts: converting a NaN, an infinity or a value beyond the int32_t
    // range to an integer is undefined behaviour. The 1e6 bound also keeps later sums such as x +
    // width far from overflow.
    for (double v : values)
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            return std::nullopt;
    // The casts cut towards zero: a width of 10.9 becomes 10, an x of -0.5 becomes 0, and a width
    // of 0.9 becomes 0, which the next test refuses.
    const PixelRect out{static_cast<int32_t>(rect.origin.x), static_cast<int32_t>(rect.origin.y),
                        static_cast<int32_t>(rect.size.width), static_cast<int32_t>(rect.size.height)};
    if (out.width <= 0 || out.height <= 0 || out.width > kMaxCropSide || out.height > kMaxCropSide)
        return std::nullopt;
    return out;
}

// The crop as the JPEG "tempCrop.jpg" (smallest size) in the documents folder.
fnd::Status writeCropPicture(const media::FrameView& frame) {
    // The crop arrives as BGRA, while the image is built from RGBA bytes, so the picture is
    // converted into a copy first and the caller's sample keeps its format.
    const media::PixelBuffer rgba = media::PixelBuffer::copyOf(frame, media::PixelFormat::RGBA32);
    auto image = gfx::Image::create(rgba.width(), rgba.height(), rgba.bytes());
    if (!image)
        return fnd::makeError(media::kCaptureErrorDomain, media::kCaptureNoPicture, "the crop makes no picture");
    auto jpeg = image->jpegRepresentation(0);
    if (!jpeg.ok())
        return jpeg.error();
    return fnd::writeFileAtomically(fnd::Paths::join(fnd::Paths::documentsFolder(), kCropFileName),
                                    std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
}

}  // namespace

// Holds the delegate apart from the manager, so that the frame handler can own this slot without
// owning the manager. The mutex guards the weak pointer, which one thread may replace while
// another reads it.
struct AVCamCaptureManager::DelegateSlot {
    mutable std::mutex mutex;
    std::weak_ptr<AVCamCaptureManagerDelegate> delegate;

    // Returns a strong reference, so the delegate cannot be destroyed in the middle of a callback.
    // The mutex is released on return, before the caller uses the result; a delegate may therefore
    // call setDelegate from inside a callback without a deadlock.
    std::shared_ptr<AVCamCaptureManagerDelegate> get() const {
        std::lock_guard lock(mutex);
        return delegate.lock();
    }
};

AVCamCaptureManager::AVCamCaptureManager() : m_delegateSlot(std::make_shared<DelegateSlot>()) {}

std::shared_ptr<AVCamCaptureManager> AVCamCaptureManager::create() {
    // The constructor is private, which std::make_shared could not reach. Observing has to wait
    // until the shared_ptr exists, because weak_from_this() is still empty inside the constructor.
    auto manager = std::shared_ptr<AVCamCaptureManager>(new AVCamCaptureManager());
    manager->observeDevices();
    return manager;
}

AVCamCaptureManager::~AVCamCaptureManager() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(m_deviceConnectedObserver);
    center.removeObserver(m_deviceDisconnectedObserver);
    if (m_session)
        m_session->stopRunning();
}

// Both handlers capture a weak pointer. A strong one would let the registration keep the manager
// alive, and the destructor, which is what removes the observers, would not run.
void AVCamCaptureManager::observeDevices() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Handled on the posting thread; the centre keeps the manager alive while a handler runs.
    m_deviceConnectedObserver = center.addObserver(weak_from_this(), media::kCaptureDeviceWasConnectedNotification,
                                                   nullptr, [weak = weak_from_this()](const fnd::Notification&) {
                                                       if (auto self = weak.lock())
                                                           self->deviceConnected();
                                                   });
    m_deviceDisconnectedObserver =
        center.addObserver(weak_from_this(), media::kCaptureDeviceWasDisconnectedNotification, nullptr,
                           [weak = weak_from_this()](const fnd::Notification&) {
                               if (auto self = weak.lock())
                                   self->deviceDisconnected();
                           });
}

std::shared_ptr<AVCamCaptureManagerDelegate> AVCamCaptureManager::delegate() const {
    return m_delegateSlot->get();
}

void AVCamCaptureManager::setDelegate(std::weak_ptr<AVCamCaptureManagerDelegate> delegate) {
    std::lock_guard lock(m_delegateSlot->mutex);
    m_delegateSlot->delegate = std::move(delegate);
}

bool AVCamCaptureManager::setupSessionWithPreset(const std::string& preset, std::optional<fnd::Error>* error) {
    // Checked only in builds without NDEBUG; elsewhere the caller has to keep to the main thread
    // unaided.
    assert(fnd::MainLoop::main().isMainThread());
    std::shared_ptr<media::CaptureDeviceInput> videoInput;
    if (auto input = media::CaptureDeviceInput::create(backFacingCamera()); input.ok())
        videoInput = std::move(input.value());
    else if (error)
        *error = input.error();
    // Null when no input could be created. videoDevice() is then null too, so the mode and point
    // setters do nothing until an input is stored, for instance by deviceConnected.
    m_videoInput = videoInput;

    auto stillOutput = media::CaptureStillImageOutput::create();
    auto videoOutput = media::CaptureVideoDataOutput::create();
    // The slot is read anew for each frame, so a delegate set after this call gets the next frame,
    // and with no living delegate a frame is ignored.
    videoOutput->setSampleBufferHandler(
        [slot = m_delegateSlot](const media::SampleBuffer& sample) {
            if (auto d = slot->get())
                d->processPreview(sample);
        },
        media::SerialQueue::create(kCaptureQueueLabel));
    videoOutput->setPixelFormat(media::PixelFormat::BGRA32);
    videoOutput->setAlwaysDiscardsLateVideoFrames(true);

    auto session = media::CaptureSession::create();
    if (videoInput && session->canAddInput(videoInput))
        (void)session->addInput(videoInput);
    if (session->canAddOutput(stillOutput))
        (void)session->addOutput(stillOutput);
    if (session->canAddOutput(videoOutput))
        (void)session->addOutput(videoOutput);
    m_stillImageOutput = std::move(stillOutput);
    m_videoDataOutput = std::move(videoOutput);

    // Has to be stored before setSessionPreset, which works on m_session and returns at once when
    // it is null. The preset is thus tested against a session that already has its input and
    // outputs.
    m_session = std::move(session);
    setSessionPreset(preset);
    if (auto d = delegate())
        d->deviceCountChanged();
    return true;
}

// --- replugging ---

void AVCamCaptureManager::deviceConnected() {
    // The notification does not say here which device arrived: the back camera is opened again
    // whatever was plugged in, so a session that cameraToggle had moved to the front camera goes
    // back to the back one.
    std::shared_ptr<media::CaptureDeviceInput> newVideoInput;
    if (auto input = media::CaptureDeviceInput::create(backFacingCamera()); input.ok())
        newVideoInput = std::move(input.value());
    if (m_session) {
        m_session->beginConfiguration();
        // The old input leaves first, so that canAddInput judges the new one without the old still
        // in place.
        if (m_videoInput)
            m_session->removeInput(m_videoInput);
        if (newVideoInput && m_session->canAddInput(newVideoInput))
            (void)m_session->addInput(newVideoInput);
        m_session->commitConfiguration();
    }
    m_videoInput = std::move(newVideoInput);
    if (auto d = delegate())
        d->deviceCountChanged();
    // This also starts a session that was built but not yet started, so plugging in a camera can
    // set frames flowing.
    if (m_session && !m_session->isRunning())
        m_session->startRunning();
}

void AVCamCaptureManager::deviceDisconnected() {
    if (m_session) {
        m_session->beginConfiguration();
        // Unplugging some other camera leaves the current input in place; the input is removed
        // only when its own device has gone.
        if (m_videoInput && !m_videoInput->device()->isConnected())
            m_session->removeInput(m_videoInput);
        m_session->commitConfiguration();
    }
    if (auto d = delegate())
        d->deviceCountChanged();
    if (m_session && !m_session->isRunning())
        m_session->startRunning();
}

// --- session and device controls ---

void AVCamCaptureManager::setSessionPreset(const std::string& preset) {
    // The order matters: the null test guards the two calls after it, and an unchanged preset ends
    // here without a reconfiguration of the session.
    if (!m_session || preset == m_session->sessionPreset() || !m_session->canSetSessionPreset(preset))
        return;
    m_session->beginConfiguration();
    (void)m_session->setSessionPreset(preset);
    m_session->commitConfiguration();
}

std::string AVCamCaptureManager::sessionPreset() const {
    return m_session ? m_session->sessionPreset() : std::string();
}

std::shared_ptr<media::CaptureDevice> AVCamCaptureManager::videoDevice() const {
    return m_videoInput ? m_videoInput->device() : nullptr;
}

void AVCamCaptureManager::reportLockFailure(const fnd::Error& error) {
    if (auto d = delegate())
        d->acquiringDeviceLockFailedWithError(error);
}

void AVCamCaptureManager::applyMode(media::CaptureControl control, int mode) {
    auto device = videoDevice();
    // These tests come before the lock, so a request that would change nothing neither takes the
    // device lock nor reports a lock failure to the delegate.
    if (!device || !device->isModeSupported(control, mode) || device->mode(control) == mode)
        return;
    if (auto locked = device->lockForConfiguration(); !locked.ok()) {
        reportLockFailure(locked.error());
        return;
    }
    // A refused mode is only logged, without an early return, because the lock taken above has to
    // be released on this path as well.
    if (auto set = device->setMode(control, mode); !set.ok())
        kCaptureManagerLog.warning("mode change refused: %s", set.error().message);
    device->unlockForConfiguration();
}

void AVCamCaptureManager::setFocusMode(int mode) {
    applyMode(media::CaptureControl::Focus, mode);
}

void AVCamCaptureManager::setTorchMode(int mode) {
    applyMode(media::CaptureControl::Torch, mode);
}

void AVCamCaptureManager::setFlashMode(int mode) {
    applyMode(media::CaptureControl::Flash, mode);
}

void AVCamCaptureManager::setExposureMode(int mode) {
    // The exchange happens before applyMode runs its tests, so support is asked for continuous
    // auto: a camera that offers auto but not continuous auto keeps its present mode.
    applyMode(media::CaptureControl::Exposure,
              mode == media::kCaptureModeAuto ? media::kCaptureModeContinuousAuto : mode);
}

void AVCamCaptureManager::setWhiteBalanceMode(int mode) {
    applyMode(media::CaptureControl::WhiteBalance,
              mode == media::kCaptureModeAuto ? media::kCaptureModeContinuousAuto : mode);
}

int AVCamCaptureManager::videoDeviceMode(media::CaptureControl control) const {
    auto device = videoDevice();
    // Without a camera the answer is 0, which is also the first mode value that supportsAnyMode
    // tries, so callers cannot tell the two cases apart from the number alone.
    return device ? device->mode(control) : 0;
}

bool AVCamCaptureManager::hasTorch() const {
    auto device = videoDevice();
    return device && device->hasTorch();
}

int AVCamCaptureManager::torchMode() const {
    return videoDeviceMode(media::CaptureControl::Torch);
}

bool AVCamCaptureManager::hasFlash() const {
    auto device = videoDevice();
    return device && device->hasFlash();
}

int AVCamCaptureManager::flashMode() const {
    return videoDeviceMode(media::CaptureControl::Flash);
}

int AVCamCaptureManager::focusMode() const {
    return videoDeviceMode(media::CaptureControl::Focus);
}

int AVCamCaptureManager::exposureMode() const {
    return videoDeviceMode(media::CaptureControl::Exposure);
}

int AVCamCaptureManager::whiteBalanceMode() const {
    return videoDeviceMode(media::CaptureControl::WhiteBalance);
}

// Goes through the device list instead of m_videoInput, so it works before a session exists and
// also reaches back cameras that the session does not use.
void AVCamCaptureManager::forceFocus() {
    for (auto& device : media::CaptureDevices::shared().devicesWithMediaType(media::CaptureMediaType::Video)) {
        // The position is tested first, so other cameras are not locked at all. The loop moves on
        // only when no lock is held, so no unlock is owed; a failed lock is passed over without
        // telling the delegate.
        if (device->position() != media::CapturePosition::Back || !device->lockForConfiguration().ok())
            continue;
        if (device->isModeSupported(media::CaptureControl::Focus, media::kCaptureModeAuto))
            (void)device->setMode(media::CaptureControl::Focus, media::kCaptureModeAuto);
        device->unlockForConfiguration();
    }
}

// --- recording hooks and still pictures ---

std::shared_ptr<media::CaptureConnection> AVCamCaptureManager::movieConnection(media::CaptureMediaType type) const {
    // setupSessionWithPreset creates no movie output. Until setMovieFileOutput supplies one this
    // is null, and the callers skip their movie-side work.
    return m_movieFileOutput ? connectionWithMediaTypeFromConnections(type, m_movieFileOutput->connections()) : nullptr;
}

std::shared_ptr<media::CaptureConnection> AVCamCaptureManager::stillConnection() const {
    if (!m_stillImageOutput)
        return nullptr;
    return connectionWithMediaTypeFromConnections(media::CaptureMediaType::Video, m_stillImageOutput->connections());
}

void AVCamCaptureManager::startRecording() {
    auto& application = ui::Application::sharedApplication();
    // Keeps one background task at a time: a second startRecording before stopRecording reuses the
    // running task instead of overwriting its id, which would leave the first task with no one to
    // end it.
    if (m_backgroundRecordingID == ui::Application::kInvalidBackgroundTask) {
        // The system ends a task whose time is up; the id must not be ended a second time then.
        m_backgroundRecordingID = application.beginBackgroundTaskWithExpirationHandler([weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                ui::Application::sharedApplication().endBackgroundTask(self->m_backgroundRecordingID);
                self->m_backgroundRecordingID = ui::Application::kInvalidBackgroundTask;
            }
        });
    }
    // setOrientation only stores a value; it reaches the movie connection here and the still
    // connection in captureStillImage, so a later change waits for the next such call.
    if (auto connection = movieConnection(media::CaptureMediaType::Video);
        connection && connection->isVideoOrientationSupported())
        connection->setVideoOrientation(m_orientation);
}

void AVCamCaptureManager::stopRecording() {
    if (m_movieFileOutput)
        m_movieFileOutput->stopRecording();
    // The id is also invalid after the expiration handler has run, and this test then prevents a
    // second end of the same task.
    if (m_backgroundRecordingID != ui::Application::kInvalidBackgroundTask) {
        ui::Application::sharedApplication().endBackgroundTask(m_backgroundRecordingID);
        m_backgroundRecordingID = ui::Application::kInvalidBackgroundTask;
    }
}

void AVCamCaptureManager::captureFullResolutionPhoto(bool fullResolution) {
    const std::string preset = fullResolution ? media::kCapturePreset640x480 : media::kCapturePresetPhoto;
    // The preview is hidden and shown only when the wanted preset differs. If the session cannot
    // take that preset, setSessionPreset leaves the old one, both callbacks still come, and the
    // picture is taken with the old preset.
    if (m_session && m_session->sessionPreset() != preset) {
        if (auto d = delegate())
            d->hidePreview();
        setSessionPreset(preset);
        if (auto d = delegate())
            d->showPreview();
    }
    captureStillImage();
}

void AVCamCaptureManager::captureStillImage() {
    auto connection = stillConnection();
    if (connection && connection->isVideoOrientationSupported())
        connection->setVideoOrientation(m_orientation);
    // The picture may arrive after the manager has gone, so the callback holds it weakly and then
    // drops the result. The delegate is looked up on arrival, not at the request, so a delegate
    // set in between receives the picture.
    auto finish = [weak = weak_from_this()](fnd::Result<media::SampleBuffer> picture) {
        auto self = weak.lock();
        if (!self)
            return;
        auto d = self->delegate();
        if (!d)
            return;
        if (picture.ok())
            d->handleCaptureData(picture.value());
        else
            d->captureStillImageFailedWithError(picture.error());
    };
    if (!m_stillImageOutput) {
        // Posted instead of called directly, so that the failure reaches the delegate after
        // captureStillImage has returned and not from within the caller's own call.
        fnd::MainLoop::main().post([finish] {
            finish(fnd::makeError(media::kCaptureErrorDomain, media::kCaptureNoPicture, "no still-image output"));
        });
        return;
    }
    m_stillImageOutput->captureStillImageAsynchronouslyFromConnection(connection, finish);
}

// --- cropping ---

fnd::Result<media::SampleBuffer> AVCamCaptureManager::cropSampleWithRect(const media::SampleBuffer& sample,
                                                                         const gfx::Rect& rect) {
    const media::FrameView source = sample.frame();
    // The copy below moves four bytes per pixel unchanged into a BGRA buffer, so a frame of
    // another layout would be read wrongly.
    if (!source.isValid() || source.format != media::PixelFormat::BGRA32)
        return fnd::makeError(media::kCaptureErrorDomain, media::kCaptureNoPicture, "the sample holds no BGRA picture");
    const std::optional<PixelRect> crop = pixelRectOf(rect);
    if (!crop)
        return fnd::makeError(media::kCaptureErrorDomain, media::kCaptureNoPicture,
                              "the crop rectangle is empty or too large");

    media::PixelBuffer pixels(crop->width, crop->height, media::PixelFormat::BGRA32);
    // Only the part of the rectangle inside the frame is copied; the rest stays black.
    const int32_t firstColumn = std::max(crop->x, 0);
    // Clips the columns to the frame. With x = -10 and width = 100 on a frame 640 wide,
    // firstColumn is 0 and endColumn is min(90, 640) = 90: 90 pixels are copied, starting at
    // output column 0 - (-10) = 10.
    const auto endColumn = static_cast<int32_t>(std::min<int64_t>(int64_t{crop->x} + crop->width, source.width));
    const int32_t firstRow = std::max(crop->y, 0);
    const auto endRow = static_cast<int32_t>(std::min<int64_t>(int64_t{crop->y} + crop->height, source.height));
    // A rectangle wholly outside the frame copies nothing and is no error. The column test is
    // needed for one beside the frame: x = 700 and width = 50 on 640 columns give 700 and 640, and
    // the negative difference would turn into a huge size_t in the copy.
    for (int32_t y = firstRow; y < endRow && firstColumn < endColumn; ++y) {
        // Source rows are found through rowStride and not width * 4, since rows may carry padding
        // at their end.
        const uint8_t* in = source.data + static_cast<size_t>(y) * static_cast<size_t>(source.rowStride) +
                            static_cast<size_t>(firstColumn) * 4;
        uint8_t* out = pixels.row(y - crop->y) + static_cast<size_t>(firstColumn - crop->x) * 4;
        std::copy(in, in + static_cast<size_t>(endColumn - firstColumn) * 4, out);
    }
    // pixels is moved from here on, so the picture written below is read back through the new
    // sample's frame().
    media::SampleBuffer cropped(std::move(pixels), sample.timing());

    // The JPEG is encoded and written before this method returns. A failure is only logged, as the
    // caller's result is the sample and not the file.
    if (auto written = writeCropPicture(cropped.frame()); !written.ok())
        kCaptureManagerLog.warning("crop picture not saved: %s", written.error().message);
    return cropped;
}

// --- cameras ---

void AVCamCaptureManager::cameraToggle() {
    if (cameraCount() <= 1 || !m_session || !m_videoInput)
        return;
    const media::CapturePosition position = m_videoInput->device()->position();
    std::shared_ptr<media::CaptureDevice> other;
    if (position == media::CapturePosition::Back)
        other = frontFacingCamera();
    else if (position == media::CapturePosition::Front)
        other = backFacingCamera();
    else
        return;
    // More than one camera does not mean one on each side, so other may be null here; the result
    // of create decides whether the swap goes on, before the session has been touched.
    auto newInput = media::CaptureDeviceInput::create(other);
    if (!newInput.ok()) {
        if (auto d = delegate())
            d->someOtherError(newInput.error());
        return;
    }
    m_session->beginConfiguration();
    // The session's preset may be one that the other camera lacks, so it falls back to the high
    // preset before the inputs are exchanged, within the same configuration block.
    if (!other->supportsPreset(m_session->sessionPreset()))
        (void)m_session->setSessionPreset(media::kCapturePresetHigh);
    // This copy keeps the old input at hand for the case that the session refuses the new one.
    // m_videoInput changes only when the new input can be added, so after a refusal the device
    // controls still act on the old camera.
    auto oldInput = m_videoInput;
    m_session->removeInput(oldInput);
    if (m_session->canAddInput(newInput.value())) {
        (void)m_session->addInput(newInput.value());
        m_videoInput = newInput.value();
    } else {
        (void)m_session->addInput(oldInput);
    }
    m_session->commitConfiguration();
    // Comes after the exchange because applyMirroring reads the position of the camera in
    // m_videoInput: in automatic mode the movie connection becomes mirrored on moving to the front
    // camera and plain again on moving back.
    if (auto connection = movieConnection(media::CaptureMediaType::Video);
        connection && connection->isVideoMirroringSupported())
        applyMirroring(*connection);
}

std::size_t AVCamCaptureManager::cameraCount() const {
    return media::CaptureDevices::shared().devicesWithMediaType(media::CaptureMediaType::Video).size();
}

std::size_t AVCamCaptureManager::micCount() const {
    return media::CaptureDevices::shared().devicesWithMediaType(media::CaptureMediaType::Audio).size();
}

namespace {

// Tries the modes from 0 up to and including lastMode and stops at the first one the device has; a
// null device has none.
bool supportsAnyMode(const media::CaptureDevice* device, media::CaptureControl control, int lastMode) {
    if (!device)
        return false;
    for (int mode = 0; mode <= lastMode; ++mode)
        if (device->isModeSupported(control, mode))
            return true;
    return false;
}

}  // namespace

bool AVCamCaptureManager::hasFocus() const {
    return supportsAnyMode(videoDevice().get(), media::CaptureControl::Focus, media::kCaptureModeContinuousAuto);
}

bool AVCamCaptureManager::hasExposure() const {
    return supportsAnyMode(videoDevice().get(), media::CaptureControl::Exposure, media::kCaptureModeContinuousAuto);
}

bool AVCamCaptureManager::hasWhiteBalance() const {
    // The search ends at auto, so modes 0 and 1 are tried here, against 0 to 2 for focus and
    // exposure.
    return supportsAnyMode(videoDevice().get(), media::CaptureControl::WhiteBalance, media::kCaptureModeAuto);
}

void AVCamCaptureManager::applyPoint(media::CaptureControl control, gfx::Point point) {
    auto device = videoDevice();
    if (!device || !device->isPointOfInterestSupported(control) ||
        !device->isModeSupported(control, media::kCaptureModeContinuousAuto))
        return;
    if (auto locked = device->lockForConfiguration(); !locked.ok()) {
        reportLockFailure(locked.error());
        return;
    }
    // The point is set before the mode, so that continuous adjustment is requested with the new
    // point in place. A refused point is logged and the mode is still requested. Unlike applyMode,
    // this sets the mode even when the device already has it.
    if (auto set = device->setPointOfInterest(control, point); !set.ok())
        kCaptureManagerLog.warning("point of interest refused: %s", set.error().message);
    if (auto set = device->setMode(control, media::kCaptureModeContinuousAuto); !set.ok())
        kCaptureManagerLog.warning("mode change refused: %s", set.error().message);
    device->unlockForConfiguration();
}

void AVCamCaptureManager::focusAtPoint(gfx::Point point) {
    applyPoint(media::CaptureControl::Focus, point);
}

void AVCamCaptureManager::exposureAtPoint(gfx::Point point) {
    applyPoint(media::CaptureControl::Exposure, point);
}

void AVCamCaptureManager::setConnectionWithMediaTypeEnabled(media::CaptureMediaType type, bool enabled) {
    // Reaches the movie output's connection alone; the preview frames and the still pictures are
    // not switched by it.
    if (auto connection = movieConnection(type))
        connection->setEnabled(enabled);
}

// Callers first check that the connection supports mirroring. In automatic mode a missing camera
// counts as not front-facing, which gives an unmirrored picture.
void AVCamCaptureManager::applyMirroring(media::CaptureConnection& connection) const {
    auto device = videoDevice();
    switch (m_mirroringMode) {
    case kMirroringAuto:
        connection.setVideoMirrored(device && device->position() == media::CapturePosition::Front);
        break;
    case kMirroringOn:
        connection.setVideoMirrored(true);
        break;
    // Takes kMirroringOff and also any value outside the known modes, since setMirroringMode
    // stores what it is given without a check.
    default:
        connection.setVideoMirrored(false);
        break;
    }
}

void AVCamCaptureManager::setMirroringMode(int mode) {
    // Stored first, as applyMirroring reads it below. The mode is kept even when there is no
    // connection yet, and cameraToggle applies it later.
    m_mirroringMode = mode;
    if (m_session)
        m_session->beginConfiguration();
    // Either entry can be null, when its output is missing or has no video connection, hence the
    // test in the loop.
    for (auto& connection : {movieConnection(media::CaptureMediaType::Video), stillConnection()})
        if (connection && connection->isVideoMirroringSupported())
            applyMirroring(*connection);
    if (m_session)
        m_session->commitConfiguration();
}

bool AVCamCaptureManager::supportsMirroring() const {
    auto movie = movieConnection(media::CaptureMediaType::Video);
    auto still = stillConnection();
    return (movie && movie->isVideoMirroringSupported()) || (still && still->isVideoMirroringSupported());
}

std::optional<media::CaptureAudioChannel> AVCamCaptureManager::audioChannel() const {
    auto connection = movieConnection(media::CaptureMediaType::Audio);
    // back() on an empty list is undefined behaviour, so a connection without channels gives no
    // value, just like a missing connection.
    if (!connection || connection->audioChannels().empty())
        return std::nullopt;
    return connection->audioChannels().back();
}

std::shared_ptr<media::CaptureConnection> AVCamCaptureManager::connectionWithMediaTypeFromConnections(
    media::CaptureMediaType type, const std::vector<std::shared_ptr<media::CaptureConnection>>& connections) {
    // The first match wins and null entries are skipped. The result shares ownership of the
    // connection with the list.
    for (auto& connection : connections)
        if (connection && connection->mediaType() == type)
            return connection;
    return nullptr;
}

std::shared_ptr<media::CaptureDevice> AVCamCaptureManager::cameraWithPosition(media::CapturePosition position) {
    // With several cameras at the same position, the first in the device list is taken.
    for (auto& device : media::CaptureDevices::shared().devicesWithMediaType(media::CaptureMediaType::Video))
        if (device->position() == position)
            return device;
    return nullptr;
}

std::shared_ptr<media::CaptureDevice> AVCamCaptureManager::frontFacingCamera() {
    return cameraWithPosition(media::CapturePosition::Front);
}

std::shared_ptr<media::CaptureDevice> AVCamCaptureManager::backFacingCamera() {
    return cameraWithPosition(media::CapturePosition::Back);
}

std::shared_ptr<media::CaptureDevice> AVCamCaptureManager::audioDevice() {
    // Only looks the device up; no input is opened for it.
    return media::CaptureDevices::shared().defaultDeviceWithMediaType(media::CaptureMediaType::Audio);
}

std::string AVCamCaptureManager::tempFileURL() {
    // The temporary folder is "tmp" in the application's data folder.
    const std::string folder = fnd::Paths::join(fnd::Paths::applicationDataFolder(), "tmp");
    // A failure here does not stop the method: the path is still returned, and whoever writes to
    // it meets the error.
    if (auto made = fnd::createDirectory(folder); !made.ok())
        kCaptureManagerLog.warning("no temporary folder: %s", made.error().message);
    const std::string path = fnd::Paths::join(folder, kMovieTempFileName);
    if (fnd::fileExists(path)) {
        // When the old file cannot be removed the delegate is told, yet the same URL is returned,
        // so a caller cannot take the result as proof that the path is free.
        if (auto removed = fnd::removeItem(path); !removed.ok()) {
            if (auto d = delegate())
                d->someOtherError(removed.error());
        }
    }
    return "file://" + path;
}

}  // namespace zm
