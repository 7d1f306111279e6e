#pragma once
// System sounds stand-in: short sounds made from readable sound files, played by id, and the vibration.
// Nothing is heard; every play is recorded with its time on the loop's clock.

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace media {

using SystemSoundId = std::uint32_t;
inline constexpr SystemSoundId kSystemSoundVibrate = 4095;

struct PlayedSystemSound {
    fnd::TimeInterval time = 0;
    SystemSoundId id = 0;
    std::string path;  // the sound's file; empty for the vibration
};

class SystemSounds {
public:
    static SystemSounds& shared();

    // Fails for a file that cannot be read or is not a WAV or linear-PCM CAF sound.
    fnd::Result<SystemSoundId> create(const std::string& path);
    void dispose(SystemSoundId id);
    bool exists(SystemSoundId id) const;
    // Plays a made sound or the vibration; other ids are ignored.
    void play(SystemSoundId id);

    std::vector<PlayedSystemSound> played() const;
    void reset();

private:
    mutable std::mutex m_mutex;
    std::map<SystemSoundId, std::string> m_sounds;
    SystemSoundId m_next = 1;
    std::vector<PlayedSystemSound> m_played;
};

}  // namespace media
