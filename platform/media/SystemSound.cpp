/*
 * Turns a sound file into an id and logs each play of it. create decodes the file just to check
 * it, then keeps the path alone, so play opens no file. One mutex guards the map, the counter and
 * the log.
 */
#include "platform/media/SystemSound.h"

#include "platform/foundation/Files.h"
#include "platform/media/AudioFile.h"

namespace media {

namespace {
// Short sounds only.
constexpr std::uint64_t kMaxSystemSoundBytes = 4 * 1024 * 1024;
}

SystemSounds& SystemSounds::shared() {
    static SystemSounds sounds;
    return sounds;
}

fnd::Result<SystemSoundId> SystemSounds::create(const std::string& path) {
    auto bytes = fnd::readFile(path, kMaxSystemSoundBytes);
    if (!bytes.ok())
        return bytes.error();
    const std::string& data = bytes.value();
    auto audio = decodeSoundFile({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    if (!audio.ok())
        return audio.error();
    std::lock_guard lock(m_mutex);
    // Id 4095 means the vibration to play, so the sound made after 4094 gets 4096.
    if (m_next == kSystemSoundVibrate)
        ++m_next;
    const SystemSoundId id = m_next++;
    m_sounds[id] = path;
    return id;
}

void SystemSounds::dispose(SystemSoundId id) {
    std::lock_guard lock(m_mutex);
    m_sounds.erase(id);
}

bool SystemSounds::exists(SystemSoundId id) const {
    std::lock_guard lock(m_mutex);
    return m_sounds.contains(id);
}

void SystemSounds::play(SystemSoundId id) {
    std::lock_guard lock(m_mutex);
    if (id == kSystemSoundVibrate) {
        m_played.push_back({fnd::now(), id, {}});
        return;
    }
    const auto found = m_sounds.find(id);
    if (found != m_sounds.end())
        m_played.push_back({fnd::now(), id, found->second});
}

std::vector<PlayedSystemSound> SystemSounds::played() const {
    std::lock_guard lock(m_mutex);
    return m_played;
}

void SystemSounds::reset() {
    // m_next is left alone, so ids go on counting after a reset instead of starting at 1 again.
    std::lock_guard lock(m_mutex);
    m_sounds.clear();
    m_played.clear();
}

}  // namespace media
