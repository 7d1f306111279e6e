/*
 * Plays system sounds through two kinds of owner. A SoundEffect gets its sound id at creation and
 * keeps it until destruction, while ZMSoundEffect starts with id 0 and swaps ids as sounds load.
 * Both give their ids back through SystemSounds::dispose(). Only SoundEffect::play() looks at the
 * recording state and sets up the audio session.
 */
#include "messaging/services/SoundEffect.h"

#include "messaging/services/AudioRecordManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioSession.h"

namespace zm::msg {

namespace {

constexpr fnd::Logger kSoundLog("msg.sound");

std::unique_ptr<ZMSoundEffect>& zmSoundEffect() {
    static std::unique_ptr<ZMSoundEffect> effect;
    return effect;
}

}  // namespace

std::unique_ptr<SoundEffect> SoundEffect::soundEffectWithContentsOfFile(const std::string& path) {
    if (path.empty()) {
        kSoundLog.error("NSURL is nil for path: %s", path);
        return nullptr;
    }
    auto id = media::SystemSounds::shared().create(path);
    if (!id.ok()) {
        kSoundLog.error("Error %d loading sound at path: %s", id.error().code, path);
        return nullptr;
    }
    return std::unique_ptr<SoundEffect>(new SoundEffect(id.value()));
}

SoundEffect::~SoundEffect() {
    // Copying is deleted, so each id is disposed once, by its one owner.
    media::SystemSounds::shared().dispose(m_soundId);
}

void SoundEffect::play() {
    if (AudioRecordManager::isRecordProcessing())
        return;
    auto& session = media::AudioSession::shared();
    (void)session.setCategory(media::kAudioCategoryPlayback);
    session.setMixWithOthers(false);
    media::SystemSounds::shared().play(m_soundId);
}

void SoundEffect::vibration() {
    media::SystemSounds::shared().play(media::kSystemSoundVibrate);
}

ZMSoundEffect* ZMSoundEffect::create() {
    auto& effect = zmSoundEffect();
    if (!effect)
        effect.reset(new ZMSoundEffect());
    return effect.get();
}

// Pointers obtained from create() dangle after this; the next create() makes a new object with no
// sound loaded.
void ZMSoundEffect::destory() {
    zmSoundEffect().reset();
}

ZMSoundEffect::~ZMSoundEffect() {
    if (m_soundId != 0)
        media::SystemSounds::shared().dispose(m_soundId);
}

// The new sound is created before the old one is disposed, so a failed load leaves the previous id
// valid and playable.
void ZMSoundEffect::load(const std::string& path) {
    auto id = media::SystemSounds::shared().create(path);
    if (!id.ok())
        return;
    if (m_soundId != 0)
        media::SystemSounds::shared().dispose(m_soundId);
    m_soundId = id.value();
}

// A resource missing from the bundle skips the load, and the sound already held is played.
void ZMSoundEffect::playSoundNamed(const std::string& name, const std::string& type) {
    if (auto path = fnd::Bundle::main().pathForResource(name, type))
        load(*path);
    play();
}

void ZMSoundEffect::play(const std::string& path) {
    load(path);
    play();
}

void ZMSoundEffect::play() {
    media::SystemSounds::shared().play(m_soundId);
}

void ZMSoundEffect::vibration() {
    media::SystemSounds::shared().play(media::kSystemSoundVibrate);
}

}  // namespace zm::msg
