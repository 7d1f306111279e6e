/*
 * Delivers audio samples to a handler in fixed-size buffers from a thread owned by each queue. The
 * process-wide device holds the source, the pacing and the failures to simulate; a queue reads
 * them at start, so later changes wait for the next start. With clock pacing a main-loop timer
 * grants buffers and the thread waits for each grant, while the other pacing runs the thread
 * freely. Queue, timer and thread meet in one State under its mutex. Granted buffers count as
 * background work until they are settled, after the handler has run or when the thread ends.
 */
#include "platform/media/AudioInput.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <numbers>
#include <thread>

namespace media {

namespace {

fnd::Error inputError(std::string message) {
    return fnd::makeError(kAudioErrorDomain, kAudioDeviceFailed, std::move(message));
}

// A synthetic source: samples made by a function of their index, up to an optional total.
class GeneratedSource : public AudioInputSource {
public:
    GeneratedSource(SampleCallback fill, std::size_t total) : m_fill(std::move(fill)), m_total(total) {}

    std::size_t read(std::span<std::int16_t> out) override {
        std::size_t count = out.size();
        // The last read is cut short: with a total of 1000 and 800-sample buffers the reads give
        // 800, 200 and then 0. A total of 0 skips the limit.
        if (m_total > 0)
            count = std::min(count, m_total - static_cast<std::size_t>(m_next));
        if (count == 0)
            return 0;
        m_fill(m_next, out.first(count));
        m_next += static_cast<std::int64_t>(count);
        return count;
    }

private:
    SampleCallback m_fill;
    std::size_t m_total;
    // Index of the next sample. It never passes a nonzero m_total, so the subtraction in read()
    // cannot wrap. It lives as long as the source, so a second queue start on the same source goes
    // on from here although its sample times begin at 0 again.
    std::int64_t m_next = 0;
};

class SampleListSource : public AudioInputSource {
public:
    explicit SampleListSource(std::vector<std::int16_t> samples) : m_samples(std::move(samples)) {}

    std::size_t read(std::span<std::int16_t> out) override {
        // m_next stays at or below the list's size, so the difference cannot wrap; at the end it
        // is 0, which run() takes as the end of the source.
        const std::size_t count = std::min(out.size(), m_samples.size() - m_next);
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_next), count, out.begin());
        m_next += count;
        return count;
    }

private:
    std::vector<std::int16_t> m_samples;
    std::size_t m_next = 0;
};

}  // namespace

std::shared_ptr<AudioInputSource> AudioInputSource::silence(std::size_t totalSamples) {
    return callback([](std::int64_t, std::span<std::int16_t> out) { std::fill(out.begin(), out.end(), 0); }, totalSamples);
}

std::shared_ptr<AudioInputSource> AudioInputSource::tone(double frequency, std::int16_t amplitude, std::size_t totalSamples) {
    return callback(
        [frequency, amplitude](std::int64_t start, std::span<std::int16_t> out) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                // Time comes from the absolute sample index, not the position in the buffer, so
                // the wave runs on without a jump between buffers. At 1000 Hz, sample 2 lies at
                // 0.00025 s, a quarter period, and gets the full amplitude.
                const double t = static_cast<double>(start + static_cast<std::int64_t>(i)) / kVoiceSampleRate;
                out[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * frequency * t)));
            }
        },
        totalSamples);
}

std::shared_ptr<AudioInputSource> AudioInputSource::callback(SampleCallback fill, std::size_t totalSamples) {
    return std::make_shared<GeneratedSource>(std::move(fill), totalSamples);
}

fnd::Result<std::shared_ptr<AudioInputSource>> AudioInputSource::wavFile(const std::string& path) {
    auto bytes = fnd::readFile(path);
    if (!bytes.ok())
        return bytes.error();
    const std::string& data = bytes.value();
    auto audio = decodeSoundFile({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    if (!audio.ok())
        return audio.error();
    // Nothing here resamples, so another rate would play at the wrong speed and is refused.
    if (audio.value().sampleRate != kVoiceSampleRate)
        return fnd::makeError(kAudioErrorDomain, kAudioUnsupportedFormat, "input files are 8 kHz");
    std::vector<std::int16_t> samples;
    const auto channels = static_cast<std::size_t>(audio.value().channels);
    // The samples are interleaved by channel, so stepping by the channel count keeps the first: L0
    // R0 L1 R1 becomes L0 L1.
    for (std::size_t i = 0; i < audio.value().samples.size(); i += channels)
        samples.push_back(audio.value().samples[i]);
    return std::shared_ptr<AudioInputSource>(std::make_shared<SampleListSource>(std::move(samples)));
}

fnd::Result<std::shared_ptr<AudioInputSource>> AudioInputSource::rawPcmFile(const std::string& path) {
    auto bytes = fnd::readFile(path);
    if (!bytes.ok())
        return bytes.error();
    const std::string& data = bytes.value();
    std::vector<std::int16_t> samples(data.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The casts to unsigned keep a byte of 0x80 or more from being sign-extended into the
        // other half. Bytes 34 12 give 0x1234, and FF FF gives -1.
        const auto lo = static_cast<std::uint8_t>(data[2 * i]);
        const auto hi = static_cast<std::uint8_t>(data[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    return std::shared_ptr<AudioInputSource>(std::make_shared<SampleListSource>(std::move(samples)));
}

AudioInputDevice& AudioInputDevice::shared() {
    static AudioInputDevice device;
    return device;
}

void AudioInputDevice::setSource(std::shared_ptr<AudioInputSource> source) {
    std::lock_guard lock(m_mutex);
    m_source = std::move(source);
}

std::shared_ptr<AudioInputSource> AudioInputDevice::source() const {
    std::lock_guard lock(m_mutex);
    // Each call without a source set makes a new silence, so callers need no null check.
    return m_source ? m_source : AudioInputSource::silence();
}

void AudioInputDevice::setPacing(AudioPacing pacing) {
    std::lock_guard lock(m_mutex);
    m_pacing = pacing;
}

AudioPacing AudioInputDevice::pacing() const {
    std::lock_guard lock(m_mutex);
    return m_pacing;
}

void AudioInputDevice::setFailure(AudioInputFailure failure, bool fails) {
    std::lock_guard lock(m_mutex);
    if (fails)
        m_failures.insert(failure);
    else
        m_failures.erase(failure);
}

bool AudioInputDevice::fails(AudioInputFailure failure) const {
    std::lock_guard lock(m_mutex);
    return m_failures.contains(failure);
}

// A queue already running keeps the source and pacing it was started with.
void AudioInputDevice::reset() {
    std::lock_guard lock(m_mutex);
    m_source.reset();
    m_pacing = AudioPacing::MainLoopClock;
    m_failures.clear();
}

// Shared with the pacing timer, which may fire after the queue is gone.
struct AudioInputQueue::State {
    BufferHandler handler;
    mutable std::mutex mutex;
    // Signalled when a buffer is granted and when a stop is requested.
    std::condition_variable wake;
    bool running = false;
    bool stopRequested = false;
    // A count rather than a flag, so ticks that pass during a slow handler call are made up
    // afterwards, one buffer each.
    std::int64_t granted = 0;    // buffers the clock has allowed
    std::int64_t buffers = 0;    // buffers delivered
    std::int64_t samples = 0;    // samples delivered
    std::int64_t settled = 0;    // granted buffers taken off the process's owed count
    bool ended = false;          // the thread delivers no more
    bool metering = false;
    AudioLevel level;
    std::thread thread;
    std::shared_ptr<fnd::Timer> timer;
};

fnd::Result<std::unique_ptr<AudioInputQueue>> AudioInputQueue::create(BufferHandler handler) {
    if (AudioInputDevice::shared().fails(AudioInputFailure::CreateQueue))
        return inputError("the input queue could not be made");
    return std::unique_ptr<AudioInputQueue>(new AudioInputQueue(std::move(handler)));
}

AudioInputQueue::AudioInputQueue(BufferHandler handler) : m_state(std::make_shared<State>()) {
    m_state->handler = std::move(handler);
}

// run() holds its own reference to State, so a detached thread can finish after the queue is gone.
// Destroying a std::thread that is still joinable would end the program.
AudioInputQueue::~AudioInputQueue() {
    stop();
    if (m_state->thread.joinable())
        m_state->thread.detach();  // only when destroyed by its own handler
}

fnd::Result<AudioStreamFormat> AudioInputQueue::format() const {
    if (AudioInputDevice::shared().fails(AudioInputFailure::ReadFormat))
        return inputError("the input format could not be read");
    return AudioStreamFormat{};
}

fnd::Status AudioInputQueue::start(std::size_t bufferBytes) {
    // Ends the earlier run first, so a start that fails below leaves the queue stopped.
    stop();
    if (AudioInputDevice::shared().fails(AudioInputFailure::StartQueue))
        return inputError("the input queue could not start");
    // At least one sample, because an empty buffer would make read() answer 0 and look like an
    // ended source. With 2-byte samples, 1600 bytes make 800 samples, which is 0.1 s at 8 kHz and
    // so the timer's interval below.
    const std::size_t samplesPerBuffer = std::max<std::size_t>(1, bufferBytes / kVoiceBytesPerSample);
    const AudioPacing pacing = AudioInputDevice::shared().pacing();
    auto state = m_state;
    if (state->thread.joinable()) {
        // A thread cannot join itself, so a handler that calls start() gets an error and its queue
        // stays stopped.
        if (state->thread.get_id() == std::this_thread::get_id())
            return inputError("the input queue cannot restart from its own handler");
        state->thread.join();  // stopped from its handler: ending by itself
    }
    {
        // Done only once the old thread has gone: clearing stopRequested earlier could let it miss
        // the stop and go on delivering.
        std::lock_guard lock(state->mutex);
        state->running = true;
        state->stopRequested = false;
        state->granted = state->buffers = state->samples = state->settled = 0;
        state->ended = false;
        state->level = {};
    }
    if (pacing == AudioPacing::MainLoopClock) {
        // The timer holds State weakly, so a pending tick does not keep it alive.
        std::weak_ptr<State> weak = state;
        state->timer = fnd::MainLoop::main().scheduleTimer(
            static_cast<double>(samplesPerBuffer) / kVoiceSampleRate, true,
            [weak](fnd::Timer&) {
                if (auto s = weak.lock()) {
                    std::lock_guard lock(s->mutex);
                    // A tick after the end must not be counted, as no thread would be left to
                    // settle it and the background work would stay owed.
                    if (s->ended || s->stopRequested)
                        return;
                    ++s->granted;
                    fnd::backgroundWorkBegins();
                    s->wake.notify_all();
                }
            },
            state.get(), "media.audioInput");
    }
    state->thread = std::thread(run, state, AudioInputDevice::shared().source(), samplesPerBuffer, pacing);
    return fnd::Status::success();
}

void AudioInputQueue::run(std::shared_ptr<State> state, std::shared_ptr<AudioInputSource> source,
                          std::size_t samplesPerBuffer, AudioPacing pacing) {
    // One buffer serves every round, so a handler that needs the samples later must copy them.
    std::vector<std::int16_t> buffer(samplesPerBuffer);
    // However it ends, what was granted is owed no more.
    struct Ending {
        State& state;
        ~Ending() {
            std::lock_guard lock(state.mutex);
            state.ended = true;
            // Settles grants that never reached the handler. On each return from the loop the
            // inner lock is released before this destructor runs, which it must be since the mutex
            // is taken again here.
            settleLocked(state, state.granted);
        }
    } const ending{*state};
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            // The condition is tested before sleeping, so a grant made before the thread got here
            // is not lost.
            state->wake.wait(lock, [&] {
                return state->stopRequested || pacing == AudioPacing::AsFastAsPossible || state->granted > state->buffers;
            });
            if (state->stopRequested)
                return;
        }
        // Read without the mutex, so a slow source does not hold up the timer tick or the getters.
        const std::size_t count = source->read(buffer);
        if (count == 0)
            return;  // the source has ended: nothing more to deliver
        AudioInputBuffer filled;
        filled.samples = std::span<const std::int16_t>(buffer.data(), count);
        filled.hasSampleTime = true;
        {
            std::lock_guard lock(state->mutex);
            // A stop may have come during the read; that buffer is then dropped and not counted as
            // delivered.
            if (state->stopRequested)
                return;
            // Taken before the count is added: 800-sample buffers start at 0, 800, 1600.
            filled.startSampleTime = state->samples;
            state->samples += static_cast<std::int64_t>(count);
            ++state->buffers;
            if (state->metering)
                state->level = levelOf(filled.samples);
        }
        // Called without the mutex, so the handler may itself call stop() or deliveredSamples().
        state->handler(filled);
        std::lock_guard lock(state->mutex);
        // Settled only after the handler returns, so the work it started is under way before the
        // grant is given up. Without the clock nothing is granted, the minimum is 0 and nothing is
        // settled.
        settleLocked(*state, std::min(state->buffers, state->granted));
    }
}

void AudioInputQueue::settleLocked(State& state, std::int64_t upTo) {
    // Each grant is taken off once. With 3 granted and 1 handled the first call ends 1; if the
    // queue then stops, the call with 3 ends the other 2.
    if (upTo > state.settled) {
        fnd::backgroundWorkEnds(static_cast<std::size_t>(upTo - state.settled));
        state.settled = upTo;
    }
}

// Can be called repeatedly, and before any start. It waits for a running handler call, so the
// caller must not hold a lock which that handler needs.
void AudioInputQueue::stop() {
    auto state = m_state;
    std::shared_ptr<fnd::Timer> timer;
    {
        std::lock_guard lock(state->mutex);
        state->stopRequested = true;
        state->running = false;
        // Moved out here and invalidated after the mutex is released, since the timer's tick takes
        // the same mutex.
        timer = std::move(state->timer);
        state->wake.notify_all();
    }
    if (timer)
        timer->invalidate();
    if (state->thread.joinable() && state->thread.get_id() != std::this_thread::get_id())
        state->thread.join();
}

// Follows start() and stop(), not the source: it stays true when the source has run out.
bool AudioInputQueue::isRunning() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

std::int64_t AudioInputQueue::deliveredSamples() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->samples;
}

void AudioInputQueue::setLevelMetering(bool enabled) {
    std::lock_guard lock(m_state->mutex);
    m_state->metering = enabled;
}

fnd::Result<std::vector<AudioLevel>> AudioInputQueue::currentLevels() const {
    std::lock_guard lock(m_state->mutex);
    // An error rather than a zero level, so that metering switched off is not mistaken for
    // silence.
    if (!m_state->metering)
        return inputError("level metering is off");
    return std::vector<AudioLevel>{m_state->level};
}

}  // namespace media
