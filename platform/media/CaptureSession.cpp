/*
 * Routes the frames of one camera to a set of outputs and keeps their connections in step with the
 * inputs. Adding or removing an input or output ends in applyChanges, which updates the
 * connections and, while the session runs, picks the frame source; inside a configuration block
 * this waits for the outermost commit. attachFrameSource hangs a handler on the camera's source,
 * and each frame then goes through distributeFrame to the outputs first and the observers after.
 * The lists, the running flag and the attached source are shared by these steps without a lock, so
 * calls belong on one thread.
 */
#include "platform/media/CaptureSession.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace media {

namespace {

fnd::Error sessionError(int code, std::string message) {
    return fnd::makeError(kCaptureErrorDomain, code, std::move(message));
}

}  // namespace

bool isKnownCapturePreset(const std::string& preset) {
    for (const char* known : {kCapturePresetPhoto, kCapturePresetHigh, kCapturePresetMedium, kCapturePresetLow,
                              kCapturePreset640x480, kCapturePreset1280x720})
        if (preset == known)
            return true;
    return false;
}

fnd::Result<std::shared_ptr<CaptureDeviceInput>> CaptureDeviceInput::create(std::shared_ptr<CaptureDevice> device) {
    if (!device || !device->isConnected())
        return sessionError(kCaptureDeviceNotAvailable, "the capture device is not available");
    return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

CaptureConnection::CaptureConnection(std::shared_ptr<CaptureDeviceInput> input) : m_input(std::move(input)) {
    m_audioChannels.resize(static_cast<size_t>(m_input->device()->audioChannelCount()));
}

void CaptureConnection::setVideoOrientation(int orientation) {
    if (isVideoOrientationSupported())
        m_orientation = orientation;
}

void CaptureConnection::setVideoMirrored(bool mirrored) {
    if (isVideoMirroringSupported())
        m_mirrored = mirrored;
}

std::shared_ptr<CaptureConnection> CaptureOutput::connectionWithMediaType(CaptureMediaType type) const {
    for (auto& connection : m_connections)
        if (connection->mediaType() == type)
            return connection;
    return nullptr;
}

void CaptureOutput::updateConnections(const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs) {
    std::vector<std::shared_ptr<CaptureConnection>> updated;
    for (auto& input : inputs) {
        if (!acceptsMediaType(input->mediaType()))
            continue;
        // Matched by input object, so a connection keeps its enabled flag, orientation and
        // mirroring when other inputs come or go. One whose input is gone is left out of the new
        // list.
        auto kept = std::find_if(m_connections.begin(), m_connections.end(),
                                 [&](const auto& connection) { return connection->input() == input; });
        updated.push_back(kept != m_connections.end() ? *kept : std::make_shared<CaptureConnection>(input));
    }
    m_connections = std::move(updated);
}

std::shared_ptr<CaptureSession> CaptureSession::create() {
    return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::~CaptureSession() {
    detachFrameSource();
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const {
    if (!isKnownCapturePreset(preset))
        return false;
    return std::all_of(m_inputs.begin(), m_inputs.end(), [&](const auto& input) {
        return input->mediaType() != CaptureMediaType::Video || input->device()->supportsPreset(preset);
    });
}

fnd::Status CaptureSession::setSessionPreset(const std::string& preset) {
    if (!canSetSessionPreset(preset))
        return sessionError(kCaptureModeNotSupported, "the session cannot take the preset");
    m_preset = preset;
    return {};
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    if (!input || !input->device()->isConnected())
        return false;
    if (input->mediaType() == CaptureMediaType::Video && !input->device()->supportsPreset(m_preset))
        return false;
    // At most one input per media type: with a camera present a second camera is refused, while a
    // microphone still fits. attachFrameSource relies on this when it takes the first video input
    // it finds.
    return std::none_of(m_inputs.begin(), m_inputs.end(), [&](const auto& present) {
        return present == input || present->device() == input->device() || present->mediaType() == input->mediaType();
    });
}

fnd::Status CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    if (!canAddInput(input))
        return sessionError(kCaptureDeviceNotAvailable, "the session cannot add the input");
    m_inputs.push_back(input);
    applyChanges();
    return {};
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    auto it = std::find(m_inputs.begin(), m_inputs.end(), input);
    if (it == m_inputs.end())
        return;
    m_inputs.erase(it);
    applyChanges();
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
    return output && std::find(m_outputs.begin(), m_outputs.end(), output) == m_outputs.end();
}

fnd::Status CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output) {
    if (!canAddOutput(output))
        return sessionError(kCaptureDeviceNotAvailable, "the session cannot add the output");
    m_outputs.push_back(output);
    // An output joining a running session has missed startRunning, so it is told here, before
    // applyChanges gives it the connections through which frames reach it.
    if (m_running)
        output->sessionDidStartRunning();
    applyChanges();
    return {};
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
    auto it = std::find(m_outputs.begin(), m_outputs.end(), output);
    if (it == m_outputs.end())
        return;
    m_outputs.erase(it);
    // No longer in m_outputs, the output is out of reach of applyChanges, so its connections are
    // emptied here, even inside a configuration block.
    output->updateConnections({});
    if (m_running)
        output->sessionDidStopRunning();
    applyChanges();
}

void CaptureSession::commitConfiguration() {
    if (m_configurationDepth == 0)
        return;
    // With two nested blocks the first commit takes the depth from 2 to 1 and returns; the second
    // reaches 0, is counted and applies the changes.
    if (--m_configurationDepth > 0)
        return;
    ++m_commitCount;
    applyChanges();
}

void CaptureSession::applyChanges() {
    if (isConfiguring())
        return;
    for (auto& output : m_outputs)
        output->updateConnections(m_inputs);
    if (m_running)
        attachFrameSource();
}

void CaptureSession::startRunning() {
    if (m_running)
        return;
    m_running = true;
    m_frameNumber = 0;
    // Outputs hear of the start before the source is attached: the still output clears its old
    // picture and the video data output begins to accept frames, so the first new frame is neither
    // wiped nor refused.
    for (auto& output : m_outputs)
        output->sessionDidStartRunning();
    attachFrameSource();
    // The camera's pictures may be replaced while it runs (another file played): the frames come from the new ones.
    fnd::NotificationCenter::defaultCenter().addObserver(weak_from_this(), kCaptureDeviceFrameSourceDidChangeNotification,
                                                         nullptr, [this](const fnd::Notification&) { attachFrameSource(); });
}

void CaptureSession::stopRunning() {
    if (!m_running)
        return;
    m_running = false;
    // The observer goes before the source is detached, since attachFrameSource does not check
    // m_running and a late notification would attach a source to a stopped session.
    fnd::NotificationCenter::defaultCenter().removeObserver(this, kCaptureDeviceFrameSourceDidChangeNotification);
    detachFrameSource();
    for (auto& output : m_outputs)
        output->sessionDidStopRunning();
}

void CaptureSession::attachFrameSource() {
    auto camera = std::find_if(m_inputs.begin(), m_inputs.end(),
                               [](const auto& input) { return input->mediaType() == CaptureMediaType::Video; });
    std::shared_ptr<FrameSource> source = camera == m_inputs.end() ? nullptr : (*camera)->device()->frameSource();
    // A source that stays attached keeps its place (a timed one would start again from its first frame).
    if (source == m_source)
        return;
    detachFrameSource();
    if (!source)
        return;
    m_source = std::move(source);
    // The session owns the source and the source holds this handler, so a strong pointer here
    // would keep both alive in a cycle.
    m_source->setFrameHandler([weak = weak_from_this()](const FrameView& frame) {
        if (auto session = weak.lock())
            session->distributeFrame(frame);
    });
    m_source->start();
}

void CaptureSession::detachFrameSource() {
    if (!m_source)
        return;
    m_source->stop();
    m_source->setFrameHandler({});
    m_source.reset();
}

void CaptureSession::distributeFrame(const FrameView& frame) {
    // One timing serves all outputs for this frame. Numbers run 0, 1, 2 from startRunning and
    // carry on when the source is replaced.
    const SampleTiming timing{fnd::now(), m_frameNumber++};
    // A copy: an output's work may change the session's outputs.
    const auto outputs = m_outputs;
    for (auto& output : outputs) {
        auto connection = output->connectionWithMediaType(CaptureMediaType::Video);
        if (connection && connection->isEnabled())
            output->receiveFrame(frame, timing);
    }
    // An observer may remove itself or add another during the call; one removed by then still gets
    // this frame from the copy.
    const auto observers = m_observers;
    for (const auto& [token, observer] : observers)
        observer(frame);
}

int CaptureSession::addFrameObserver(FrameObserver observer) {
    // Tokens start at 1 and are not reused after a removal, so an old token cannot take out a
    // newer observer.
    m_observers.emplace_back(++m_lastObserverToken, std::move(observer));
    return m_lastObserverToken;
}

void CaptureSession::removeFrameObserver(int token) {
    std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
}

}  // namespace media
