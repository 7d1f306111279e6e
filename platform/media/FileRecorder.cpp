/*
 * Collects input audio in memory and writes it out as a single WAV when a recording ends. Each
 * record() call makes a new Take; the queue's callback appends samples to it while stop(),
 * isRecording() and currentTime() look at it, all under the Take's mutex. Whichever comes first,
 * the sample limit or stop(), writes the file.
 */
#include "platform/media/FileRecorder.h"

#include "platform/foundation/Files.h"

namespace media {

// One recording's samples, filled on the queue's thread.
struct FileRecorder::Take {
    std::mutex mutex;
    PcmAudio audio;
    std::size_t limit = 0;  // samples; 0: none
    bool recording = false;
    bool written = false;
    std::string path;

    // Under the mutex.
    void write() {
        // The limit may have written the file before stop() or the destructor gets here; the
        // second call then does nothing.
        if (written)
            return;
        written = true;
        recording = false;
        const Bytes bytes = encodeWav(audio);
        (void)fnd::writeFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
};

FileRecorder::FileRecorder(std::string path) : m_path(std::move(path)) {}

FileRecorder::~FileRecorder() {
    stop();
}

bool FileRecorder::prepareToRecord() {
    if (m_queue)
        return true;
    auto queue = AudioInputQueue::create([this](const AudioInputBuffer& buffer) {
        auto take = m_take;
        std::lock_guard lock(take->mutex);
        // write() clears this flag, so a buffer that arrives after the end adds nothing to audio
        // already saved.
        if (!take->recording)
            return;
        for (std::int16_t sample : buffer.samples) {
            // Checked per sample, so a recording ends exactly at its limit even in the middle of a
            // buffer.
            if (take->limit > 0 && take->audio.samples.size() >= take->limit)
                break;
            take->audio.samples.push_back(sample);
        }
        if (take->limit > 0 && take->audio.samples.size() >= take->limit)
            take->write();
    });
    if (!queue.ok())
        return false;
    m_queue = std::move(queue.value());
    return true;
}

bool FileRecorder::record(double limitSeconds) {
    if (!prepareToRecord())
        return false;
    // Writes the previous take before it is replaced; its samples would otherwise be lost.
    stop();
    m_take = std::make_shared<Take>();
    m_take->path = m_path;
    m_take->recording = true;
    // At 8 kHz, 1.5 seconds gives a limit of 12000 samples.
    m_take->limit = limitSeconds > 0 ? static_cast<std::size_t>(limitSeconds * kVoiceSampleRate) : 0;
    m_queue->setLevelMetering(m_metering);
    // 0.1 s buffers, as the level is polled about that often.
    if (!m_queue->start(static_cast<std::size_t>(kVoiceSampleRate / 10) * kVoiceBytesPerSample).ok()) {
        // Dropped without write(), so a failed start puts no empty recording at the path.
        m_take.reset();
        return false;
    }
    return true;
}

void FileRecorder::stop() {
    if (m_queue)
        m_queue->stop();
    if (m_take) {
        std::lock_guard lock(m_take->mutex);
        m_take->write();
    }
}

bool FileRecorder::isRecording() const {
    if (!m_take)
        return false;
    std::lock_guard lock(m_take->mutex);
    return m_take->recording;
}

double FileRecorder::currentTime() const {
    if (!m_take)
        return 0;
    std::lock_guard lock(m_take->mutex);
    return m_take->audio.duration();
}

void FileRecorder::setMeteringEnabled(bool enabled) {
    m_metering = enabled;
    if (m_queue)
        m_queue->setLevelMetering(enabled);
}

// Only channel 0 exists, as the input is mono; -160 stands for silence and for a level that cannot
// be had.
float FileRecorder::averagePowerForChannel(int channel) const {
    if (!m_queue || channel != 0)
        return -160;
    auto levels = m_queue->currentLevels();
    return levels.ok() ? levels.value().front().average : -160;
}

}  // namespace media
