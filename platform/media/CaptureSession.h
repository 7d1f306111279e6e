#pragma once
// The camera stand-in's session: device inputs, outputs with their connections, a preset, and
// configuration blocks whose changes take effect together at the outermost commit. While the session
// runs, the frames of its camera input's frame source go to every output with an enabled video
// connection. The session, its inputs and outputs belong to the main thread, where the frame sources
// deliver; outputs hand frames to other threads themselves.

#include "platform/foundation/Result.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/SampleBuffer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

bool isKnownCapturePreset(const std::string& preset);

class CaptureDeviceInput {
public:
    // Fails when there is no device or it is not connected.
    static fnd::Result<std::shared_ptr<CaptureDeviceInput>> create(std::shared_ptr<CaptureDevice> device);

    const std::shared_ptr<CaptureDevice>& device() const { return m_device; }
    CaptureMediaType mediaType() const { return m_device->mediaType(); }

private:
    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : m_device(std::move(device)) {}
    std::shared_ptr<CaptureDevice> m_device;
};

// Levels in dB below full scale.
struct CaptureAudioChannel {
    float averagePowerLevel = -160;
    float peakHoldLevel = -160;
};

// One input's link to an output. Orientation and mirroring apply to video connections only.
class CaptureConnection {
public:
    explicit CaptureConnection(std::shared_ptr<CaptureDeviceInput> input);

    const std::shared_ptr<CaptureDeviceInput>& input() const { return m_input; }
    CaptureMediaType mediaType() const { return m_input->mediaType(); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    bool isVideoOrientationSupported() const { return mediaType() == CaptureMediaType::Video; }
    int videoOrientation() const { return m_orientation; }
    void setVideoOrientation(int orientation);
    bool isVideoMirroringSupported() const { return mediaType() == CaptureMediaType::Video; }
    bool isVideoMirrored() const { return m_mirrored; }
    void setVideoMirrored(bool mirrored);

    // One per channel of a microphone; none for video.
    const std::vector<CaptureAudioChannel>& audioChannels() const { return m_audioChannels; }

private:
    std::shared_ptr<CaptureDeviceInput> m_input;
    bool m_enabled = true;
    int m_orientation = 1;  // portrait
    bool m_mirrored = false;
    std::vector<CaptureAudioChannel> m_audioChannels;
};

class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;

    // One per session input of a media type the output takes, in the inputs' order.
    const std::vector<std::shared_ptr<CaptureConnection>>& connections() const { return m_connections; }
    std::shared_ptr<CaptureConnection> connectionWithMediaType(CaptureMediaType type) const;

protected:
    CaptureOutput() = default;
    virtual bool acceptsMediaType(CaptureMediaType type) const = 0;
    // A frame of the running session's camera; the view is valid during the call only.
    virtual void receiveFrame(const FrameView&, const SampleTiming&) {}
    virtual void sessionDidStartRunning() {}
    virtual void sessionDidStopRunning() {}

private:
    friend class CaptureSession;
    // Keeps the connections of inputs still there (with their settings) and adds the new ones.
    void updateConnections(const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs);

    std::vector<std::shared_ptr<CaptureConnection>> m_connections;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // "high" at first.
    const std::string& sessionPreset() const { return m_preset; }
    // A known preset that every camera input supports.
    bool canSetSessionPreset(const std::string& preset) const;
    fnd::Status setSessionPreset(const std::string& preset);

    // A connected device not in the session yet, no other input of its media type, and a camera must
    // take the session's preset.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    fnd::Status addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return m_inputs; }

    bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
    fnd::Status addOutput(const std::shared_ptr<CaptureOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureOutput>& output);
    const std::vector<std::shared_ptr<CaptureOutput>>& outputs() const { return m_outputs; }

    // Blocks nest; the changes made inside take effect at the outermost commit.
    void beginConfiguration() { ++m_configurationDepth; }
    void commitConfiguration();
    bool isConfiguring() const { return m_configurationDepth > 0; }
    // Outermost commits so far.
    int commitCount() const { return m_commitCount; }

    // Frames flow from the camera input's source while the session runs; after stopRunning returns no
    // output starts on a frame, though one already being handled is not waited for.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }

    // Previews see every frame the outputs get, after them, on the same thread; the answer removes it.
    using FrameObserver = std::function<void(const FrameView&)>;
    int addFrameObserver(FrameObserver observer);
    void removeFrameObserver(int token);

private:
    CaptureSession() = default;
    // Connections and the frame source follow the inputs and outputs (outside configuration blocks).
    void applyChanges();
    void attachFrameSource();
    void detachFrameSource();
    void distributeFrame(const FrameView& frame);

    std::string m_preset = kCapturePresetHigh;
    std::vector<std::shared_ptr<CaptureDeviceInput>> m_inputs;
    std::vector<std::shared_ptr<CaptureOutput>> m_outputs;
    int m_configurationDepth = 0;
    int m_commitCount = 0;
    bool m_running = false;
    std::shared_ptr<FrameSource> m_source;  // the running camera's, while attached
    int64_t m_frameNumber = 0;
    std::vector<std::pair<int, FrameObserver>> m_observers;
    int m_lastObserverToken = 0;
};

}  // namespace media
