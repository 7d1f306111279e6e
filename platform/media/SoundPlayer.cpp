/*
 * Simulates playback by the clock and records what would have been heard. play() writes the scaled
 * samples through the shared AudioOutput, logs a start and posts a delayed finish() on the main
 * loop; pause() and stop() cancel that call. The position is worked out from the start time while
 * playing and stored otherwise.
 */
#include "platform/media/SoundPlayer.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {
constexpr const char* kFinishCallName = "media.soundFinish";
}

AudioOutput& AudioOutput::shared() {
    static AudioOutput output;
    return output;
}

void AudioOutput::setRecordFolder(std::string folder) {
    std::lock_guard lock(m_mutex);
    m_folder = std::move(folder);
}

std::vector<AudioOutputEvent> AudioOutput::events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

// Player ids are not restarted, so players made before and after a reset stay distinct in the log.
void AudioOutput::reset() {
    std::lock_guard lock(m_mutex);
    m_folder.clear();
    m_events.clear();
    m_nextFile = 1;
}

int AudioOutput::nextPlayerId() {
    std::lock_guard lock(m_mutex);
    return m_nextPlayer++;
}

void AudioOutput::add(AudioOutputEvent event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
}

std::string AudioOutput::writeOutput(const PcmAudio& audio, float volume) {
    std::string path;
    {
        // The lock covers only the folder and the file number; scaling and writing happen outside
        // it.
        std::lock_guard lock(m_mutex);
        if (m_folder.empty())
            return {};
        path = fnd::Paths::join(m_folder, "output-" + std::to_string(m_nextFile++) + ".wav");
    }
    PcmAudio scaled = audio;
    // At volume 0.5 a sample of 1001 becomes 501, as lround rounds halves away from zero.
    for (auto& sample : scaled.samples)
        sample = static_cast<std::int16_t>(std::lround(sample * static_cast<double>(volume)));
    const Bytes bytes = encodeWav(scaled);
    if (!fnd::writeFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}).ok())
        return {};
    return path;
}

fnd::Result<std::shared_ptr<SoundPlayer>> SoundPlayer::create(std::span<const std::uint8_t> bytes) {
    auto audio = decodeSoundFile(bytes);
    if (!audio.ok())
        return audio.error();
    return std::shared_ptr<SoundPlayer>(new SoundPlayer(std::move(audio.value())));
}

SoundPlayer::SoundPlayer(PcmAudio audio) : m_audio(std::move(audio)), m_id(AudioOutput::shared().nextPlayerId()) {}

SoundPlayer::~SoundPlayer() {
    fnd::MainLoop::main().cancelDelayed(this, kFinishCallName);
}

void SoundPlayer::log(AudioOutputEvent::Kind kind, std::string file) {
    AudioOutput::shared().add({kind, fnd::now(), m_id, m_volume, std::move(file)});
}

// Counts through all passes, so it may exceed duration(); currentTime() wraps it.
double SoundPlayer::elapsed() const {
    return m_playing ? fnd::now() - m_startedAt : m_position;
}

double SoundPlayer::currentTime() const {
    const double length = duration();
    // Five seconds into a looping 2 s sound gives 1; an empty sound gives 0 rather than a division
    // by zero.
    return length > 0 ? std::fmod(elapsed(), length) : 0;
}

bool SoundPlayer::play() {
    if (m_playing)
        return true;
    std::string file;
    // Resuming from a later position writes no second file, and its Start event has an empty path.
    if (m_position == 0)
        file = AudioOutput::shared().writeOutput(m_audio, m_volume);
    m_playing = true;
    // Moves the start back by what was already played: resuming at 3 s when the clock reads 100
    // stores 97, so at 101 elapsed() gives 4.
    m_startedAt = fnd::now() - m_position;
    log(AudioOutputEvent::Kind::Start, std::move(file));
    if (m_loops >= 0) {
        // A 2 s sound with two extra loops lasts 6 s; resumed at 5 s, it has 1 s left. Negative
        // loops post no finish at all.
        const double remaining = std::max(0.0, duration() * (m_loops + 1) - m_position);
        // A strong reference in the posted call would keep a released player alive until its end.
        // Once locked, it holds the player through the delegate's call.
        std::weak_ptr<SoundPlayer> weak = weak_from_this();
        fnd::MainLoop::main().postAfter(
            remaining,
            [weak] {
                if (auto player = weak.lock())
                    player->finish();
            },
            this, kFinishCallName);
    }
    return true;
}

void SoundPlayer::pause() {
    if (!m_playing)
        return;
    // Must come before m_playing is cleared, as elapsed() would then return the old stored
    // position.
    m_position = elapsed();
    m_playing = false;
    fnd::MainLoop::main().cancelDelayed(this, kFinishCallName);
    log(AudioOutputEvent::Kind::Pause);
}

void SoundPlayer::stop() {
    // Read before the reset below; stopping an idle player at the beginning logs nothing.
    const bool wasActive = m_playing || m_position > 0;
    m_playing = false;
    m_position = 0;
    fnd::MainLoop::main().cancelDelayed(this, kFinishCallName);
    if (wasActive)
        log(AudioOutputEvent::Kind::Stop);
}

void SoundPlayer::finish() {
    // State is reset before the delegate is told, so the delegate may call play() and start from
    // the beginning.
    m_playing = false;
    m_position = 0;
    log(AudioOutputEvent::Kind::Finish);
    if (auto delegate = m_delegate.lock())
        delegate->soundPlayerDidFinishPlaying(*this, true);
}

void SoundPlayer::setVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    // The output file keeps the volume at its start; later changes show only in the log.
    if (m_playing)
        log(AudioOutputEvent::Kind::Volume);
}

float SoundPlayer::averagePowerForChannel(int channel) const {
    if (!m_metering || channel < 0 || channel >= m_audio.channels || !m_playing)
        return -160;
    const auto channels = static_cast<std::size_t>(m_audio.channels);
    const auto first = static_cast<std::size_t>(currentTime() * m_audio.sampleRate);
    const auto window = static_cast<std::size_t>(0.1 * m_audio.sampleRate);
    std::vector<std::int16_t> samples;
    // Samples are interleaved, hence the stride by channel count. At 8000 Hz and 1.5 s the window
    // is frames 12000 to 12799, cut short at the sound's end.
    for (std::size_t frame = first; frame < std::min(first + window, m_audio.frameCount()); ++frame)
        samples.push_back(static_cast<std::int16_t>(m_audio.samples[frame * channels + static_cast<std::size_t>(channel)] * m_volume));
    return levelOf(samples).average;
}

}  // namespace media
