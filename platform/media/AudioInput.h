#pragma once
// The microphone stand-in. An input queue hands out buffers of 8 kHz mono 16-bit samples of a requested
// size, one after another on a thread of its own, each with its start sample time. Where the samples come
// from and how fast is the process-wide input device's setting: a WAV or raw PCM file, silence, a tone or
// a callback, paced by the main loop's clock (one buffer each time the clock passes the buffer's length,
// so manual clocks drive recordings) or as fast as the handler takes them. Tests also make the device fail.

#include "platform/media/AudioFile.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace media {

// Where input samples come from. read() fills as much of out as the source still holds and answers how
// many samples it wrote (fewer than asked: the source has ended).
class AudioInputSource {
public:
    virtual ~AudioInputSource() = default;
    virtual std::size_t read(std::span<std::int16_t> out) = 0;

    // Synthetic sources hold totalSamples samples (0: endless).
    static std::shared_ptr<AudioInputSource> silence(std::size_t totalSamples = 0);
    static std::shared_ptr<AudioInputSource> tone(double frequency, std::int16_t amplitude, std::size_t totalSamples = 0);
    // The callback fills the samples from sample index `start` on.
    using SampleCallback = std::function<void(std::int64_t start, std::span<std::int16_t> out)>;
    static std::shared_ptr<AudioInputSource> callback(SampleCallback fill, std::size_t totalSamples = 0);
    // The first channel of an 8 kHz WAV or CAF file.
    static fnd::Result<std::shared_ptr<AudioInputSource>> wavFile(const std::string& path);
    // Raw little-endian 16-bit samples from the file's first byte (an odd last byte is dropped).
    static fnd::Result<std::shared_ptr<AudioInputSource>> rawPcmFile(const std::string& path);
};

enum class AudioPacing { MainLoopClock, AsFastAsPossible };

// What tests can make fail.
enum class AudioInputFailure { CreateQueue, ReadFormat, StartQueue };

// The input device's settings, read by each queue when it starts.
class AudioInputDevice {
public:
    static AudioInputDevice& shared();

    void setSource(std::shared_ptr<AudioInputSource> source);  // silence when none
    std::shared_ptr<AudioInputSource> source() const;
    void setPacing(AudioPacing pacing);
    AudioPacing pacing() const;
    void setFailure(AudioInputFailure failure, bool fails);
    bool fails(AudioInputFailure failure) const;
    // Endless silence, clock pacing, no failures.
    void reset();

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<AudioInputSource> m_source;
    AudioPacing m_pacing = AudioPacing::MainLoopClock;
    std::set<AudioInputFailure> m_failures;
};

// One filled buffer, valid during the handler call.
struct AudioInputBuffer {
    std::span<const std::int16_t> samples;  // empty: no packets
    std::int64_t startSampleTime = 0;
    bool hasSampleTime = false;
};

struct AudioStreamFormat {
    double sampleRate = kVoiceSampleRate;
    int channels = 1;
    int bitsPerChannel = 16;
    int bytesPerFrame = kVoiceBytesPerSample;
};

class AudioInputQueue {
public:
    using BufferHandler = std::function<void(const AudioInputBuffer&)>;

    // Fails when the device was told to (CreateQueue).
    static fnd::Result<std::unique_ptr<AudioInputQueue>> create(BufferHandler handler);
    ~AudioInputQueue();
    AudioInputQueue(const AudioInputQueue&) = delete;
    AudioInputQueue& operator=(const AudioInputQueue&) = delete;

    // The stream description as the queue uses it (ReadFormat makes this fail).
    fnd::Result<AudioStreamFormat> format() const;
    // Starts delivering buffers of bufferBytes (rounded down to whole samples, at least one) from the
    // device's current source, with sample times from 0.
    fnd::Status start(std::size_t bufferBytes);
    // Stops at once: no handler call begins after this returns, and one that is running has ended
    // (unless stop is called from the handler itself).
    void stop();
    bool isRunning() const;
    std::int64_t deliveredSamples() const;

    // The level meter: one average/peak pair per channel for the latest buffer, once switched on.
    void setLevelMetering(bool enabled);
    fnd::Result<std::vector<AudioLevel>> currentLevels() const;

private:
    struct State;
    explicit AudioInputQueue(BufferHandler handler);
    // A buffer the clock has allowed is background work under way (fnd::backgroundWorkUnderWay) until its
    // handler has run or the queue stopped: takes those granted up to upTo off it (the state's mutex held).
    static void settleLocked(State& state, std::int64_t upTo);
    static void run(std::shared_ptr<State> state, std::shared_ptr<AudioInputSource> source, std::size_t samplesPerBuffer,
                    AudioPacing pacing);

    std::shared_ptr<State> m_state;
};

}  // namespace media
