/*
 * Turns microphone buffers into two files at once and hands their bytes back afterwards. A start
 * prepares the encoder, the CAF file and the input queue in that order, each buffer then passes
 * through handleBuffer, and a stop halts the queue before it finishes the files. Two locks divide
 * the work: the control lock covers the queue's life, the data lock covers what the buffer thread
 * touches. Where both are needed, the control lock is taken first, and handleBuffer takes only the
 * data lock. The file names outlive a stop, so the recorded bytes can be read until the next
 * start.
 */
#include "messaging/services/ZMAudioRecorder.h"

#include "messaging/services/AmrFile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/media/AudioSession.h"

#include <cmath>

namespace zm::msg {

namespace {

constexpr fnd::Logger kRecorderLog("msg.voice");
// Each buffer holds 0.2 s; three are kept in turn.
constexpr double kRecordBufferSeconds = 0.2;

// A static inside the function is built on first use, and the language makes that safe when
// several threads get here together.
std::mutex& recordingFolderMutex() {
    static std::mutex mutex;
    return mutex;
}

// An empty path, as before the first recording, and a failed read both give an empty vector, so a
// caller can't tell them apart from an empty file.
std::vector<std::uint8_t> bytesOfFile(const std::string& path) {
    if (path.empty())
        return {};
    auto bytes = fnd::readFile(path);
    if (!bytes.ok())
        return {};
    return {bytes.value().begin(), bytes.value().end()};
}

}  // namespace

std::string recordingTemporaryFolder() {
    return fnd::Paths::join(fnd::Paths::libraryFolder(), "recordingTmp");
}

std::string temporaryRecordingFolder() {
    const std::string folder = fnd::Paths::join(fnd::Paths::applicationDataFolder(), "tmp");
    (void)fnd::createDirectory(folder);
    return folder;
}

// The lock makes the check and the creation one step, so two threads that both find the folder
// missing don't both try to create it. The function name and line serve only the log text.
void ensureRecordingTemporaryFolder(const char* function, int line) {
    std::lock_guard lock(recordingFolderMutex());
    const std::string folder = recordingTemporaryFolder();
    if (fnd::isDirectory(folder))
        return;
    if (auto status = fnd::createDirectory(folder); !status.ok())
        kRecorderLog.error("%s(%d): error : %s", function, line, status.error().message);
}

ZMAudioRecorder::ZMAudioRecorder() {
    auto& session = media::AudioSession::shared();
    const auto listening = session.initialize(this, [this](media::AudioInterruption what) {
        // An incoming call ends the recording; its end changes nothing.
        if (what == media::AudioInterruption::Began && isRecording())
            stopRecord();
    });
    // Both results are dropped here because startRecord sets the category again, and there a
    // failure stops the start.
    if (listening.ok()) {
        (void)session.setCategory(media::kAudioCategoryPlayAndRecord);
        (void)session.setActive(true);
    }
    ensureRecordingTemporaryFolder(__func__, __LINE__);
}

ZMAudioRecorder::~ZMAudioRecorder() {
    // The listener captures this, so it is taken off before the recorder's members are destroyed.
    media::AudioSession::shared().removeListener(this);
    std::lock_guard control(m_controlMutex);
    stopLocked();
}

void ZMAudioRecorder::initFormater() {
    m_recordFormat = media::AudioStreamFormat{};
    m_recordFormat.sampleRate = media::kVoiceSampleRate;
    m_recordFormat.channels = 1;
    m_recordFormat.bitsPerChannel = 16;
    m_recordFormat.bytesPerFrame = 2;
}

std::size_t ZMAudioRecorder::computeRecordBufferSize(const media::AudioStreamFormat& format, double seconds) {
    const auto frames = static_cast<std::size_t>(std::ceil(seconds * format.sampleRate));
    return frames * static_cast<std::size_t>(format.bytesPerFrame);
}

bool ZMAudioRecorder::startRecord(const std::string& fileName) {
    std::lock_guard control(m_controlMutex);
    // Checked before stopLocked, so a call with an empty name leaves a running recording alone.
    if (fileName.empty())
        return false;
    stopLocked();
    initFormater();
    // The queue stays in a local until the files are ready. An earlier failure therefore destroys
    // it on return, and m_queue is not touched.
    auto queue = media::AudioInputQueue::create([this](const media::AudioInputBuffer& buffer) { handleBuffer(buffer); });
    if (!queue.ok())
        return false;
    m_recordPacket = 0;
    m_recordTime = 0;
    auto format = queue.value()->format();
    if (!format.ok())
        return false;
    // The format the queue reports replaces the one from initFormater, so the file header, the
    // buffer size and the recorded time follow what is really delivered.
    m_recordFormat = format.value();
    const std::string folder = temporaryRecordingFolder();
    const std::string recordFileName = fnd::Paths::join(folder, fileName);
    const std::string amrFileName = fnd::Paths::join(folder, kAmrRecordingFileName);
    // Held until the function returns, also while the queue starts. A buffer that arrives early
    // waits in handleBuffer until this setup is finished.
    std::lock_guard data(m_dataMutex);
    m_recordFileName = recordFileName;
    m_amrFileName = amrFileName;
    if (amrStartEncoding(m_amrFileName.c_str()) != 0)
        return false;
    m_recordDataBufUnEncode.clear();
    // From here on the encoder is open, so each later failure has to close it again. A failed
    // amrStartEncoding returns directly because nothing has been opened yet.
    const auto fail = [this] {
        (void)amrStopEncoding();
        (void)m_recordFile.close();
        return false;
    };
    if (!m_recordFile.create(m_recordFileName, m_recordFormat.sampleRate, m_recordFormat.channels).ok())
        return fail();
    const std::size_t bufferSize = computeRecordBufferSize(m_recordFormat, kRecordBufferSeconds);
    if (!media::AudioSession::shared().setCategory(media::kAudioCategoryPlayAndRecord).ok())
        return fail();
    m_queue = std::move(queue.value());
    if (!m_queue->start(bufferSize).ok()) {
        m_queue.reset();
        return fail();
    }
    // Recording only once the queue runs: a caller that sees it may count on buffers arriving.
    m_running = true;
    // The level meter is switched on from the main thread, as the screens read it there.
    std::weak_ptr<media::AudioInputQueue> weakQueue = m_queue;
    // The main loop may run this after the recording has ended. The weak pointer then locks to
    // null and nothing happens, and the waiting task doesn't keep a stopped queue alive.
    fnd::MainLoop::main().post([weakQueue] {
        if (auto queue = weakQueue.lock())
            queue->setLevelMetering(true);
    });
    return true;
}

bool ZMAudioRecorder::enableUpdateLevelMetering() {
    std::lock_guard control(m_controlMutex);
    if (!m_queue)
        return false;
    m_queue->setLevelMetering(true);
    return true;
}

// Runs for each buffer of the queue. The same samples go uncompressed to the CAF file and, through
// the pending bytes, to the AMR encoder.
void ZMAudioRecorder::handleBuffer(const media::AudioInputBuffer& buffer) {
    if (buffer.samples.empty())
        return;
    std::lock_guard data(m_dataMutex);
    // The packet count is also the next write position, so it advances by what was really written.
    m_recordPacket += static_cast<std::int64_t>(m_recordFile.writePackets(m_recordPacket, buffer.samples));
    // A start sample of 16000 at 8000 Hz gives 2 s. Without a sample time the previous value
    // stays.
    if (buffer.hasSampleTime)
        m_recordTime = static_cast<float>(static_cast<double>(buffer.startSampleTime) / m_recordFormat.sampleRate);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.samples.data());
    m_recordDataBufUnEncode.insert(m_recordDataBufUnEncode.end(), bytes, bytes + buffer.samples.size_bytes());
    const long consumed = amrEncodeBuffer(m_recordDataBufUnEncode.data(), static_cast<long>(m_recordDataBufUnEncode.size()));
    // The encoder takes whole frames and the rest waits for the next buffer. With 3300 bytes
    // pending it consumes 3200, and 100 stay at the front so the sound continues without a gap.
    m_recordDataBufUnEncode.erase(m_recordDataBufUnEncode.begin(), m_recordDataBufUnEncode.begin() + consumed);
}

void ZMAudioRecorder::stopRecord() {
    std::lock_guard control(m_controlMutex);
    stopLocked();
}

// The caller must hold the control lock. m_running is set only after m_queue has started, so past
// this check the queue is there, and a second stop does nothing.
void ZMAudioRecorder::stopLocked() {
    if (!m_running)
        return;
    m_running = false;
    // No buffer arrives after this: the remaining bytes and the encoder are ours alone.
    m_queue->stop();
    // Taken only after the queue has stopped. A buffer still being handled needs this lock to
    // finish, so holding it across the stop could leave both sides waiting.
    std::lock_guard data(m_dataMutex);
    copyEncoderCookieToFile();
    // The remainder must go in before amrStopEncoding, which ends the AMR file.
    if (!m_recordDataBufUnEncode.empty())
        (void)amrEncodeBuffer(m_recordDataBufUnEncode.data(), static_cast<long>(m_recordDataBufUnEncode.size()));
    m_recordDataBufUnEncode.clear();
    (void)amrStopEncoding();
    m_queue.reset();
    (void)m_recordFile.close();
}

void ZMAudioRecorder::copyEncoderCookieToFile() {}

float ZMAudioRecorder::averagePowerForChannel(int channel) const {
    // The control lock keeps a stop on another thread from releasing the queue while its levels
    // are read.
    std::lock_guard control(m_controlMutex);
    if (channel != 0 || !m_queue)
        return 0;
    auto levels = m_queue->currentLevels();
    if (!levels.ok() || levels.value().empty())
        return 0;
    return levels.value().front().average;
}

// The path is copied under the data lock, and the file is read after the lock is released. Each
// recording uses the same AMR name, so the bytes must be fetched before the next start.
std::vector<std::uint8_t> ZMAudioRecorder::getRecordingData() const {
    return bytesOfFile(amrFileName());
}

std::vector<std::uint8_t> ZMAudioRecorder::getRecordingWavData() const {
    return bytesOfFile(recordFileName());
}

std::string ZMAudioRecorder::recordFileName() const {
    std::lock_guard data(m_dataMutex);
    return m_recordFileName;
}

std::string ZMAudioRecorder::amrFileName() const {
    std::lock_guard data(m_dataMutex);
    return m_amrFileName;
}

media::AudioStreamFormat ZMAudioRecorder::recordFormat() const {
    std::lock_guard data(m_dataMutex);
    return m_recordFormat;
}

std::size_t ZMAudioRecorder::pendingByteCount() const {
    std::lock_guard data(m_dataMutex);
    return m_recordDataBufUnEncode.size();
}

}  // namespace zm::msg
