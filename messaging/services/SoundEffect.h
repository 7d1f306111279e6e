#pragma once
// Short system sounds. SoundEffect is what the messaging core plays for sent and received messages: it
// stays silent while a voice recording is in progress. ZMSoundEffect is the application's process-wide
// sound object, made at launch and released at the end; it plays without those checks.

#include "platform/media/SystemSound.h"

#include <memory>
#include <string>

namespace zm::msg {

class SoundEffect {
public:
    // None for an empty path or a sound that cannot be loaded (logged).
    static std::unique_ptr<SoundEffect> soundEffectWithContentsOfFile(const std::string& path);
    ~SoundEffect();
    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    // Nothing while a recording is in progress; else the playback category, mixing off, and the sound.
    void play();
    void vibration();
    media::SystemSoundId soundId() const { return m_soundId; }

private:
    explicit SoundEffect(media::SystemSoundId id) : m_soundId(id) {}
    media::SystemSoundId m_soundId;
};

class ZMSoundEffect {
public:
    // The process-wide object: made by the first create, released by destory.
    static ZMSoundEffect* create();
    static void destory();

    // Loads the bundle's "<name>.<type>" (kept when it loads; else the previous sound stays) and plays.
    void playSoundNamed(const std::string& name, const std::string& type);
    // The same for a file path.
    void play(const std::string& path);
    void play();
    void vibration();
    media::SystemSoundId soundId() const { return m_soundId; }

    ~ZMSoundEffect();

private:
    ZMSoundEffect() = default;
    void load(const std::string& path);
    media::SystemSoundId m_soundId = 0;
};

}  // namespace zm::msg
