#pragma once
// The scanner's camera: a capture session with the back camera, a still-image output and a video-data
// output whose BGRA frames reach the delegate's processPreview on the serial queue "rilo", one at a
// time; frames that come while the delegate is busy (or waits) are dropped, so no backlog builds up.
// Device controls (modes, points of interest, torch), camera replugging and the operations the scanner
// does not use (recording hooks, still pictures, cropping, switching cameras, mirroring) are here too.
// No microphone is opened. Everything but the frame handler runs on the main thread; the device
// notifications are handled on the thread that posts them.

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/graphics/Geometry.h"
#include "platform/media/CaptureOutputs.h"
#include "platform/media/CaptureVideoDataOutput.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm {

inline constexpr const char* kCaptureQueueLabel = "rilo";
inline constexpr const char* kCropFileName = "tempCrop.jpg";
inline constexpr const char* kMovieTempFileName = "output.mov";

// Mirroring modes.
inline constexpr int kMirroringOff = 1;
inline constexpr int kMirroringOn = 2;
inline constexpr int kMirroringAuto = 3;  // mirrored for the front camera

class AVCamCaptureManagerDelegate {
public:
    virtual ~AVCamCaptureManagerDelegate() = default;
    virtual void captureStillImageFailedWithError(const fnd::Error&) {}
    virtual void acquiringDeviceLockFailedWithError(const fnd::Error&) {}
    virtual void cannotWriteToAssetLibrary() {}
    virtual void assetLibraryErrorForURL(const fnd::Error&, const std::string& /*url*/) {}
    virtual void someOtherError(const fnd::Error&) {}
    virtual void recordingBegan() {}
    virtual void recordingFinished() {}
    virtual void deviceCountChanged() {}
    // A still picture; on the main thread.
    virtual void handleCaptureData(const media::SampleBuffer&) {}
    // A camera frame; on the "rilo" queue, one at a time.
    virtual void processPreview(const media::SampleBuffer&) {}
    virtual void hidePreview() {}
    virtual void showPreview() {}
};

class AVCamCaptureManager : public std::enable_shared_from_this<AVCamCaptureManager> {
public:
    // Observes the device notifications.
    static std::shared_ptr<AVCamCaptureManager> create();
    // Stops the session without waiting for a frame being handled.
    ~AVCamCaptureManager();
    AVCamCaptureManager(const AVCamCaptureManager&) = delete;
    AVCamCaptureManager& operator=(const AVCamCaptureManager&) = delete;

    // Builds the session with what can be added: a failed camera input is reported through `error`
    // only, and the answer is always true.
    bool setupSessionWithPreset(const std::string& preset, std::optional<fnd::Error>* error = nullptr);

    // --- properties ---
    const std::shared_ptr<media::CaptureSession>& session() const { return m_session; }
    void setSession(std::shared_ptr<media::CaptureSession> session) { m_session = std::move(session); }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    int mirroringMode() const { return m_mirroringMode; }
    const std::shared_ptr<media::CaptureDeviceInput>& videoInput() const { return m_videoInput; }
    void setVideoInput(std::shared_ptr<media::CaptureDeviceInput> input) { m_videoInput = std::move(input); }
    const std::shared_ptr<media::CaptureMovieFileOutput>& movieFileOutput() const { return m_movieFileOutput; }
    void setMovieFileOutput(std::shared_ptr<media::CaptureMovieFileOutput> output) {
        m_movieFileOutput = std::move(output);
    }
    const std::shared_ptr<media::CaptureStillImageOutput>& stillImageOutput() const { return m_stillImageOutput; }
    void setStillImageOutput(std::shared_ptr<media::CaptureStillImageOutput> output) {
        m_stillImageOutput = std::move(output);
    }
    const std::shared_ptr<media::CaptureVideoDataOutput>& videoDataOutput() const { return m_videoDataOutput; }
    void setVideoDataOutput(std::shared_ptr<media::CaptureVideoDataOutput> output) {
        m_videoDataOutput = std::move(output);
    }
    fnd::ObserverHandle deviceConnectedObserver() const { return m_deviceConnectedObserver; }
    fnd::ObserverHandle deviceDisconnectedObserver() const { return m_deviceDisconnectedObserver; }
    std::uint64_t backgroundRecordingID() const { return m_backgroundRecordingID; }
    std::shared_ptr<AVCamCaptureManagerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<AVCamCaptureManagerDelegate> delegate);

    // --- session and device controls ---
    // Nothing when the preset is the session's already or the session cannot take it.
    void setSessionPreset(const std::string& preset);
    std::string sessionPreset() const;
    // Nothing when the camera lacks the mode or has it already; a lock that fails goes to the delegate.
    void setFocusMode(int mode);
    void setTorchMode(int mode);
    void setFlashMode(int mode);
    // Mode 1 (auto) is asked for as 2 (continuous auto).
    void setExposureMode(int mode);
    void setWhiteBalanceMode(int mode);
    bool hasTorch() const;
    int torchMode() const;
    bool hasFlash() const;
    int flashMode() const;
    int focusMode() const;
    int exposureMode() const;
    int whiteBalanceMode() const;
    // One auto-focus pass on every back camera that can be locked.
    void forceFocus();

    // --- not used by the scanner ---
    // Begins a background task and orients the movie connection; nothing is recorded.
    void startRecording();
    // Stops the movie output and ends the background task startRecording began.
    void stopRecording();
    // Switches to the 640x480 preset (flag set) or the photo preset (hiding the preview around a
    // change), then captureStillImage.
    void captureFullResolutionPhoto(bool fullResolution);
    // The picture goes to handleCaptureData, a failure to captureStillImageFailedWithError.
    void captureStillImage();
    // Timing marks, kept for callers; they measure nothing.
    void startTiming() {}
    void currentTiming(const std::string& /*mark*/) {}
    void endTiming() {}
    // The rectangle's pixels as a new BGRA sample with the source's timing, also written as the JPEG
    // "tempCrop.jpg" (quality 0) in the documents folder. Pixels of the rectangle outside the frame are
    // black; an empty rectangle, one wider or taller than 4096 pixels, or a frame that is not BGRA is an
    // error.
    fnd::Result<media::SampleBuffer> cropSampleWithRect(const media::SampleBuffer& sample, const gfx::Rect& rect);
    // Swaps the camera input between back and front (with more than one camera).
    void cameraToggle();
    std::size_t cameraCount() const;
    std::size_t micCount() const;
    bool hasFocus() const;
    bool hasExposure() const;
    bool hasWhiteBalance() const;
    // Continuous focus or exposure at a point of the picture, (0,0)-(1,1).
    void focusAtPoint(gfx::Point point);
    void exposureAtPoint(gfx::Point point);
    void setConnectionWithMediaTypeEnabled(media::CaptureMediaType type, bool enabled);
    void setMirroringMode(int mode);
    bool supportsMirroring() const;
    std::optional<media::CaptureAudioChannel> audioChannel() const;
    static std::shared_ptr<media::CaptureConnection> connectionWithMediaTypeFromConnections(
        media::CaptureMediaType type, const std::vector<std::shared_ptr<media::CaptureConnection>>& connections);
    static std::shared_ptr<media::CaptureDevice> cameraWithPosition(media::CapturePosition position);
    static std::shared_ptr<media::CaptureDevice> frontFacingCamera();
    static std::shared_ptr<media::CaptureDevice> backFacingCamera();
    static std::shared_ptr<media::CaptureDevice> audioDevice();
    // A file URL of "output.mov" in the temporary folder; a file there is deleted first.
    std::string tempFileURL();

private:
    AVCamCaptureManager();
    void observeDevices();
    void deviceConnected();
    void deviceDisconnected();
    std::shared_ptr<media::CaptureDevice> videoDevice() const;
    void applyMode(media::CaptureControl control, int mode);
    void applyPoint(media::CaptureControl control, gfx::Point point);
    int videoDeviceMode(media::CaptureControl control) const;
    void reportLockFailure(const fnd::Error& error);
    void applyMirroring(media::CaptureConnection& connection) const;
    std::shared_ptr<media::CaptureConnection> movieConnection(media::CaptureMediaType type) const;
    std::shared_ptr<media::CaptureConnection> stillConnection() const;

    std::shared_ptr<media::CaptureSession> m_session;
    int m_orientation = 0;
    int m_mirroringMode = kMirroringOff;
    std::shared_ptr<media::CaptureDeviceInput> m_videoInput;
    std::shared_ptr<media::CaptureMovieFileOutput> m_movieFileOutput;
    std::shared_ptr<media::CaptureStillImageOutput> m_stillImageOutput;
    std::shared_ptr<media::CaptureVideoDataOutput> m_videoDataOutput;
    fnd::ObserverHandle m_deviceConnectedObserver;
    fnd::ObserverHandle m_deviceDisconnectedObserver;
    std::uint64_t m_backgroundRecordingID = 0;
    // Shared with the frame handler, which reads it on the "rilo" queue while the main thread may change
    // it; the handler never holds the manager, so the manager always ends on the main thread.
    struct DelegateSlot;
    std::shared_ptr<DelegateSlot> m_delegateSlot;
};

}  // namespace zm
