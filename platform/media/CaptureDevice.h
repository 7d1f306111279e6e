#pragma once
// The camera stand-in's devices: cameras at a position (back, front) and microphones, each with the
// modes of its controls (focus, exposure, white balance, torch, flash) and which of them it supports,
// points of interest, the session presets it can take and, for a camera, the frame source its pictures
// come from. A mode changes only while the device is locked for configuration; tests can make the lock
// fail. `CaptureDevices::shared()` lists the connected devices and posts a notification on the calling
// thread when one is connected or disconnected. Devices are used from one thread at a time.

#include "platform/foundation/Result.h"
#include "platform/graphics/Geometry.h"
#include "platform/media/FrameSource.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace media {

// Posted with the device as the object, on the thread that connects or disconnects it.
inline constexpr const char* kCaptureDeviceWasConnectedNotification = "media.captureDeviceWasConnected";
inline constexpr const char* kCaptureDeviceWasDisconnectedNotification = "media.captureDeviceWasDisconnected";
// Posted by a device (the object) whose frame source was replaced: a running session moves to the new one.
inline constexpr const char* kCaptureDeviceFrameSourceDidChangeNotification = "media.captureDeviceFrameSourceDidChange";

inline constexpr const char* kCaptureErrorDomain = "media.capture";
enum CaptureErrorCode {
    kCaptureDeviceLockFailed = 1,
    kCaptureDeviceNotLocked = 2,
    kCaptureModeNotSupported = 3,
    kCaptureDeviceNotAvailable = 4,
    kCaptureNoPicture = 5,
    kCaptureStillFailed = 6,
};

enum class CaptureMediaType { Video, Audio };

enum class CapturePosition : int { Unspecified = 0, Back = 1, Front = 2 };

enum class CaptureControl { Focus, Exposure, WhiteBalance, Torch, Flash };

// Mode values: focus, exposure and white balance 0 locked, 1 auto, 2 continuous auto; torch and flash
// 0 off, 1 on, 2 auto.
inline constexpr int kCaptureModeLocked = 0;
inline constexpr int kCaptureModeAuto = 1;
inline constexpr int kCaptureModeContinuousAuto = 2;
inline constexpr int kCaptureLightOff = 0;
inline constexpr int kCaptureLightOn = 1;
inline constexpr int kCaptureLightAuto = 2;

// Session presets.
inline constexpr const char* kCapturePresetPhoto = "photo";
inline constexpr const char* kCapturePresetHigh = "high";
inline constexpr const char* kCapturePresetMedium = "medium";
inline constexpr const char* kCapturePresetLow = "low";
inline constexpr const char* kCapturePreset640x480 = "640x480";
inline constexpr const char* kCapturePreset1280x720 = "1280x720";

class CaptureDevice {
public:
    static std::shared_ptr<CaptureDevice> create(std::string uniqueId, CaptureMediaType mediaType,
                                                 CapturePosition position = CapturePosition::Unspecified);
    // The phone's cameras and microphone as the registry starts with them.
    static std::shared_ptr<CaptureDevice> makeBackCamera();
    static std::shared_ptr<CaptureDevice> makeFrontCamera();
    static std::shared_ptr<CaptureDevice> makeMicrophone();

    const std::string& uniqueId() const { return m_uniqueId; }
    CaptureMediaType mediaType() const { return m_mediaType; }
    CapturePosition position() const { return m_position; }
    bool isConnected() const { return m_connected; }

    // --- controls ---
    void setSupportedModes(CaptureControl control, std::set<int> modes) { m_supported[control] = std::move(modes); }
    bool isModeSupported(CaptureControl control, int mode) const;
    int mode(CaptureControl control) const;
    // Needs the configuration lock and a supported mode.
    fnd::Status setMode(CaptureControl control, int mode);
    bool hasTorch() const { return isModeSupported(CaptureControl::Torch, kCaptureLightOn); }
    bool hasFlash() const { return isModeSupported(CaptureControl::Flash, kCaptureLightOn); }

    // --- points of interest, in (0,0)-(1,1) of the picture ---
    void setPointOfInterestSupported(CaptureControl control, bool supported);
    bool isPointOfInterestSupported(CaptureControl control) const;
    gfx::Point pointOfInterest(CaptureControl control) const;
    // Needs the configuration lock; only focus and exposure have one.
    fnd::Status setPointOfInterest(CaptureControl control, gfx::Point point);

    // --- configuration lock ---
    fnd::Status lockForConfiguration();
    void unlockForConfiguration() { m_locked = false; }
    bool isLocked() const { return m_locked; }
    // Successful locks so far.
    int lockCount() const { return m_lockCount; }
    void setLockFails(bool fails) { m_lockFails = fails; }

    // --- presets and pictures ---
    void setSupportedPresets(std::set<std::string> presets) { m_presets = std::move(presets); }
    bool supportsPreset(const std::string& preset) const { return m_presets.count(preset) > 0; }
    // Main thread: the sessions that run on the device follow the change.
    void setFrameSource(std::shared_ptr<FrameSource> source);
    const std::shared_ptr<FrameSource>& frameSource() const { return m_frameSource; }
    // Audio channels a microphone gives.
    int audioChannelCount() const { return m_mediaType == CaptureMediaType::Audio ? 1 : 0; }

private:
    friend class CaptureDevices;
    CaptureDevice(std::string uniqueId, CaptureMediaType mediaType, CapturePosition position);

    std::string m_uniqueId;
    CaptureMediaType m_mediaType;
    CapturePosition m_position;
    std::atomic<bool> m_connected = false;  // the registry may change it from another thread
    std::map<CaptureControl, std::set<int>> m_supported;
    std::map<CaptureControl, int> m_modes;
    std::set<CaptureControl> m_pointsSupported;
    std::map<CaptureControl, gfx::Point> m_points;
    bool m_locked = false;
    bool m_lockFails = false;
    int m_lockCount = 0;
    std::set<std::string> m_presets;
    std::shared_ptr<FrameSource> m_frameSource;
};

// The connected devices, in the order they were connected.
class CaptureDevices {
public:
    static CaptureDevices& shared();

    std::vector<std::shared_ptr<CaptureDevice>> devices() const;
    std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(CaptureMediaType type) const;
    // The first connected device of the type; none when there is none.
    std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(CaptureMediaType type) const;

    // Both post their notification on the calling thread; connecting a connected device or
    // disconnecting one that is not connected does nothing.
    void connect(const std::shared_ptr<CaptureDevice>& device);
    void disconnect(const std::shared_ptr<CaptureDevice>& device);

    // Back to the phone's devices (back camera, front camera, microphone), without notifications; the
    // devices made before are left disconnected.
    void reset();

private:
    CaptureDevices();

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<CaptureDevice>> m_devices;
};

}  // namespace media
