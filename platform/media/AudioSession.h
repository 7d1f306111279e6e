#pragma once
// The audio session stand-in: the process's category, active flag, mixing with other programs' audio and
// the current output route, plus interruptions (an incoming call) that tests begin and end. Listeners hear
// an interruption on the thread that reports it. Tests can make the session's calls fail.

#include "platform/foundation/Result.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace media {

inline constexpr const char* kAudioCategoryAmbient = "ambient";
inline constexpr const char* kAudioCategoryPlayback = "playback";
inline constexpr const char* kAudioCategoryRecord = "record";
inline constexpr const char* kAudioCategoryPlayAndRecord = "playAndRecord";

enum class AudioInterruption { Began, Ended };
enum class AudioSessionFailure { Initialize, SetCategory, SetActive };

class AudioSession {
public:
    using InterruptionListener = std::function<void(AudioInterruption)>;

    static AudioSession& shared();

    // Registers an interruption listener under an owner (one per owner; a later one replaces it).
    fnd::Status initialize(const void* owner, InterruptionListener listener);
    void removeListener(const void* owner);

    fnd::Status setCategory(const std::string& category);
    std::string category() const;
    fnd::Status setActive(bool active);
    bool isActive() const;
    void setMixWithOthers(bool mixes);
    bool mixesWithOthers() const;
    // The output route ("Speaker" by default, empty: no output).
    std::string currentRoute() const;

    // --- tests ---
    void setRoute(std::string route);
    void setFailure(AudioSessionFailure failure, bool fails);
    void beginInterruption();
    void endInterruption();
    // Back to the first state: no category, inactive, mixing, "Speaker", no listeners, no failures.
    void reset();

private:
    void notify(AudioInterruption what);
    fnd::Status failureOf(AudioSessionFailure failure) const;

    mutable std::mutex m_mutex;
    std::string m_category;
    bool m_active = false;
    bool m_mixes = true;
    std::string m_route = "Speaker";
    std::set<AudioSessionFailure> m_failures;
    std::vector<std::pair<const void*, InterruptionListener>> m_listeners;
};

}  // namespace media
