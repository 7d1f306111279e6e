/*
 * Models the capture devices and keeps the list of connected ones. A device answers queries from
 * its tables of supported modes, points and presets, and changes a mode or point only between
 * lockForConfiguration() and unlockForConfiguration(). The registry's mutex guards the list, not
 * the devices' own settings. Connecting, disconnecting and replacing a frame source each change
 * the state first and then post a notification, so observers see the new state.
 */
#include "platform/media/CaptureDevice.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace media {

namespace {

const std::set<std::string>& everyCapturePreset() {
    static const std::set<std::string> presets = {kCapturePresetPhoto,    kCapturePresetHigh,
                                                  kCapturePresetMedium,   kCapturePresetLow,
                                                  kCapturePreset640x480, kCapturePreset1280x720};
    return presets;
}

fnd::Error captureError(int code, std::string message) {
    return fnd::makeError(kCaptureErrorDomain, code, std::move(message));
}

}  // namespace

CaptureDevice::CaptureDevice(std::string uniqueId, CaptureMediaType mediaType, CapturePosition position)
    : m_uniqueId(std::move(uniqueId)), m_mediaType(mediaType), m_position(position) {}

std::shared_ptr<CaptureDevice> CaptureDevice::create(std::string uniqueId, CaptureMediaType mediaType,
                                                     CapturePosition position) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<CaptureDevice>(new CaptureDevice(std::move(uniqueId), mediaType, position));
}

std::shared_ptr<CaptureDevice> CaptureDevice::makeBackCamera() {
    auto camera = create("camera.back", CaptureMediaType::Video, CapturePosition::Back);
    // Exposure and white balance have no one-shot auto mode, as on the phone.
    camera->setSupportedModes(CaptureControl::Focus,
                              {kCaptureModeLocked, kCaptureModeAuto, kCaptureModeContinuousAuto});
    camera->setSupportedModes(CaptureControl::Exposure, {kCaptureModeLocked, kCaptureModeContinuousAuto});
    camera->setSupportedModes(CaptureControl::WhiteBalance, {kCaptureModeLocked, kCaptureModeContinuousAuto});
    camera->setSupportedModes(CaptureControl::Torch, {kCaptureLightOff, kCaptureLightOn, kCaptureLightAuto});
    camera->setSupportedModes(CaptureControl::Flash, {kCaptureLightOff, kCaptureLightOn, kCaptureLightAuto});
    // Written directly because setMode() would refuse a device that is not locked, and locking it
    // would raise lockCount(). Torch and flash are left out, since mode() answers 0, which is off,
    // for a control without an entry.
    camera->m_modes = {{CaptureControl::Focus, kCaptureModeContinuousAuto},
                       {CaptureControl::Exposure, kCaptureModeContinuousAuto},
                       {CaptureControl::WhiteBalance, kCaptureModeContinuousAuto}};
    camera->setPointOfInterestSupported(CaptureControl::Focus, true);
    camera->setPointOfInterestSupported(CaptureControl::Exposure, true);
    camera->setSupportedPresets(everyCapturePreset());
    return camera;
}

std::shared_ptr<CaptureDevice> CaptureDevice::makeFrontCamera() {
    // A fixed-focus camera without a light that takes no 720p video.
    auto camera = create("camera.front", CaptureMediaType::Video, CapturePosition::Front);
    // Focus gets no modes, so every focus mode is unsupported and mode() answers 0, locked. Torch
    // and flash get none either, which makes hasTorch() and hasFlash() false.
    camera->setSupportedModes(CaptureControl::Exposure, {kCaptureModeLocked, kCaptureModeContinuousAuto});
    camera->setSupportedModes(CaptureControl::WhiteBalance, {kCaptureModeLocked, kCaptureModeContinuousAuto});
    camera->m_modes = {{CaptureControl::Exposure, kCaptureModeContinuousAuto},
                       {CaptureControl::WhiteBalance, kCaptureModeContinuousAuto}};
    camera->setPointOfInterestSupported(CaptureControl::Exposure, true);
    // A copy, as the full set is shared and const.
    std::set<std::string> presets = everyCapturePreset();
    presets.erase(kCapturePreset1280x720);
    camera->setSupportedPresets(std::move(presets));
    return camera;
}

std::shared_ptr<CaptureDevice> CaptureDevice::makeMicrophone() {
    // Without tables the microphone supports no mode, point of interest or preset.
    return create("microphone", CaptureMediaType::Audio);
}

bool CaptureDevice::isModeSupported(CaptureControl control, int mode) const {
    auto it = m_supported.find(control);
    return it != m_supported.end() && it->second.count(mode) > 0;
}

// 0 for a control never set reads as locked for focus, exposure and white balance, and as off for
// torch and flash.
int CaptureDevice::mode(CaptureControl control) const {
    auto it = m_modes.find(control);
    return it == m_modes.end() ? 0 : it->second;
}

fnd::Status CaptureDevice::setMode(CaptureControl control, int mode) {
    // The lock is checked first, so an unsupported mode on an unlocked device reports the missing
    // lock.
    if (!m_locked)
        return captureError(kCaptureDeviceNotLocked, "the device is not locked for configuration");
    if (!isModeSupported(control, mode))
        return captureError(kCaptureModeNotSupported, "the device does not support the mode");
    m_modes[control] = mode;
    return {};
}

void CaptureDevice::setPointOfInterestSupported(CaptureControl control, bool supported) {
    if (supported)
        m_pointsSupported.insert(control);
    else
        m_pointsSupported.erase(control);
}

bool CaptureDevice::isPointOfInterestSupported(CaptureControl control) const {
    return m_pointsSupported.count(control) > 0;
}

gfx::Point CaptureDevice::pointOfInterest(CaptureControl control) const {
    auto it = m_points.find(control);
    // Until a point is set the answer is the middle of the picture, also for a control that
    // supports none.
    return it == m_points.end() ? gfx::Point{0.5, 0.5} : it->second;
}

fnd::Status CaptureDevice::setPointOfInterest(CaptureControl control, gfx::Point point) {
    if (!m_locked)
        return captureError(kCaptureDeviceNotLocked, "the device is not locked for configuration");
    if (!isPointOfInterestSupported(control))
        return captureError(kCaptureModeNotSupported, "the device has no such point of interest");
    m_points[control] = point;
    return {};
}

fnd::Status CaptureDevice::lockForConfiguration() {
    if (m_lockFails || !m_connected)
        return captureError(kCaptureDeviceLockFailed, "the device cannot be locked for configuration");
    // A flag, not a depth: locking twice succeeds and counts two locks, but a single unlock
    // releases both.
    m_locked = true;
    ++m_lockCount;
    return {};
}

CaptureDevices::CaptureDevices() {
    // Fills the list at the first use of shared(), so the phone's devices are there without any
    // connect().
    reset();
}

CaptureDevices& CaptureDevices::shared() {
    static CaptureDevices devices;
    return devices;
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevices::devices() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can walk it without the mutex while devices come and go.
    return m_devices;
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevices::devicesWithMediaType(CaptureMediaType type) const {
    std::vector<std::shared_ptr<CaptureDevice>> out;
    for (auto& device : devices())
        if (device->mediaType() == type)
            out.push_back(device);
    return out;
}

void CaptureDevice::setFrameSource(std::shared_ptr<FrameSource> source) {
    // Setting the same source again posts nothing, which spares running sessions a needless move.
    if (source == m_frameSource)
        return;
    m_frameSource = std::move(source);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kCaptureDeviceFrameSourceDidChangeNotification, this);
}

std::shared_ptr<CaptureDevice> CaptureDevices::defaultDeviceWithMediaType(CaptureMediaType type) const {
    auto matching = devicesWithMediaType(type);
    // The first match in connection order, so after a reset the default for video is the back
    // camera.
    return matching.empty() ? nullptr : matching.front();
}

void CaptureDevices::connect(const std::shared_ptr<CaptureDevice>& device) {
    {
        std::lock_guard lock(m_mutex);
        // Tested under the mutex, so two threads connecting the same device add it once.
        if (!device || device->m_connected)
            return;
        device->m_connected = true;
        // A device that comes back goes to the end. If the back camera is disconnected and
        // connected again, the list is front, microphone, back, and the default for video is now
        // the front camera.
        m_devices.push_back(device);
    }
    // Posted after the mutex is released, because an observer that calls devices() on this thread
    // would otherwise lock it twice.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kCaptureDeviceWasConnectedNotification, device.get());
}

void CaptureDevices::disconnect(const std::shared_ptr<CaptureDevice>& device) {
    {
        std::lock_guard lock(m_mutex);
        // Compared by pointer, not by uniqueId; a null or unlisted device is not found and nothing
        // is posted.
        auto it = std::find(m_devices.begin(), m_devices.end(), device);
        if (it == m_devices.end())
            return;
        device->m_connected = false;
        m_devices.erase(it);
    }
    fnd::NotificationCenter::defaultCenter().postNotificationName(kCaptureDeviceWasDisconnectedNotification,
                                                                  device.get());
}

void CaptureDevices::reset() {
    std::lock_guard lock(m_mutex);
    // Must come before the list is replaced, while the old devices can still be reached. Holders
    // of an old device then see it as disconnected and can no longer lock it, though connect()
    // would accept it again.
    for (auto& device : m_devices)
        device->m_connected = false;
    m_devices = {CaptureDevice::makeBackCamera(), CaptureDevice::makeFrontCamera(), CaptureDevice::makeMicrophone()};
    for (auto& device : m_devices)
        device->m_connected = true;
}

}  // namespace media
