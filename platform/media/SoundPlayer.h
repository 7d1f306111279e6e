#pragma once
// The speaker stand-in. A sound player plays the bytes of a WAV or linear-PCM CAF file with a volume, a
// number of extra loops, pause and stop; its end is reported on the main loop once the sound's duration
// has passed on the loop's clock. Nothing is heard: every play is recorded as output instead, the
// samples scaled by the volume written to a WAV file in the folder the test names, with a log of starts,
// pauses, stops, ends and volume changes. Main thread only.

#include "platform/foundation/Clock.h"
#include "platform/media/AudioFile.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace media {

struct AudioOutputEvent {
    enum class Kind { Start, Pause, Stop, Finish, Volume };
    Kind kind = Kind::Start;
    fnd::TimeInterval time = 0;
    int player = 0;       // the player's id
    float volume = 1;
    std::string file;     // Start: the recorded output, when a folder is set
};

// What the speaker was asked to do.
class AudioOutput {
public:
    static AudioOutput& shared();

    // Where each play's output goes ("output-<n>.wav"); empty: no files.
    void setRecordFolder(std::string folder);
    std::vector<AudioOutputEvent> events() const;
    // Forgets the events and the folder.
    void reset();

    int nextPlayerId();
    void add(AudioOutputEvent event);
    // Writes the samples scaled by the volume; answers the file's path, or empty when none was written.
    std::string writeOutput(const PcmAudio& audio, float volume);

private:
    mutable std::mutex m_mutex;
    std::string m_folder;
    std::vector<AudioOutputEvent> m_events;
    int m_nextPlayer = 1;
    int m_nextFile = 1;
};

class SoundPlayer;

class SoundPlayerDelegate {
public:
    virtual ~SoundPlayerDelegate() = default;
    virtual void soundPlayerDidFinishPlaying(SoundPlayer& player, bool successfully) = 0;
};

class SoundPlayer : public std::enable_shared_from_this<SoundPlayer> {
public:
    // Fails for bytes that are not a WAV or linear-PCM CAF file.
    static fnd::Result<std::shared_ptr<SoundPlayer>> create(std::span<const std::uint8_t> bytes);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool prepareToPlay() { return true; }
    // Starts, or resumes after pause(); answers whether it plays.
    bool play();
    void pause();
    // Stops and goes back to the beginning.
    void stop();
    bool isPlaying() const { return m_playing; }
    double duration() const { return m_audio.duration(); }
    double currentTime() const;

    void setVolume(float volume);  // clamped to 0...1
    float volume() const { return m_volume; }
    // Extra passes after the first; negative: until stopped.
    void setNumberOfLoops(int loops) { m_loops = loops; }
    int numberOfLoops() const { return m_loops; }
    void setDelegate(std::weak_ptr<SoundPlayerDelegate> delegate) { m_delegate = std::move(delegate); }
    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    // The level of the 0.1 s at the play position, scaled by the volume; -160 without metering or sound.
    float averagePowerForChannel(int channel) const;
    int playerId() const { return m_id; }

private:
    explicit SoundPlayer(PcmAudio audio);
    void finish();
    void log(AudioOutputEvent::Kind kind, std::string file = {});
    double elapsed() const;

    PcmAudio m_audio;
    int m_id;
    float m_volume = 1;
    int m_loops = 0;
    bool m_playing = false;
    bool m_metering = false;
    double m_position = 0;                // seconds played over all passes, while not playing
    fnd::TimeInterval m_startedAt = 0;    // clock time that corresponds to position 0 while playing
    std::weak_ptr<SoundPlayerDelegate> m_delegate;
};

}  // namespace media
