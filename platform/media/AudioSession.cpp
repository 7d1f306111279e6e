/*
 * Keeps the process's audio settings and passes interruptions on to registered listeners. All
 * state sits in one shared session behind one mutex, and the calls that can fail ask failureOf()
 * before they change anything, so a refused call leaves the state as it was. An interruption only
 * reaches the listeners; it does not change the active flag.
 */
#include "platform/media/AudioSession.h"

#include "platform/media/AudioFile.h"

#include <algorithm>

namespace media {

AudioSession& AudioSession::shared() {
    static AudioSession session;
    return session;
}

// The caller must hold m_mutex. It is not locked here because std::mutex cannot be taken twice by
// one thread.
fnd::Status AudioSession::failureOf(AudioSessionFailure failure) const {
    if (!m_failures.contains(failure))
        return fnd::Status::success();
    return fnd::makeError(kAudioErrorDomain, kAudioDeviceFailed, "the audio session refused the call");
}

fnd::Status AudioSession::initialize(const void* owner, InterruptionListener listener) {
    std::lock_guard lock(m_mutex);
    if (auto status = failureOf(AudioSessionFailure::Initialize); !status.ok())
        return status;
    // Removing before adding keeps one entry per owner. An owner that registers again moves to the
    // end of the calling order: A, B becomes B, A after A does so.
    std::erase_if(m_listeners, [owner](const auto& entry) { return entry.first == owner; });
    m_listeners.emplace_back(owner, std::move(listener));
    return fnd::Status::success();
}

void AudioSession::removeListener(const void* owner) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_listeners, [owner](const auto& entry) { return entry.first == owner; });
}

fnd::Status AudioSession::setCategory(const std::string& category) {
    std::lock_guard lock(m_mutex);
    if (auto status = failureOf(AudioSessionFailure::SetCategory); !status.ok())
        return status;
    m_category = category;
    return fnd::Status::success();
}

std::string AudioSession::category() const {
    std::lock_guard lock(m_mutex);
    return m_category;
}

fnd::Status AudioSession::setActive(bool active) {
    std::lock_guard lock(m_mutex);
    if (auto status = failureOf(AudioSessionFailure::SetActive); !status.ok())
        return status;
    m_active = active;
    return fnd::Status::success();
}

bool AudioSession::isActive() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

void AudioSession::setMixWithOthers(bool mixes) {
    std::lock_guard lock(m_mutex);
    m_mixes = mixes;
}

bool AudioSession::mixesWithOthers() const {
    std::lock_guard lock(m_mutex);
    return m_mixes;
}

std::string AudioSession::currentRoute() const {
    std::lock_guard lock(m_mutex);
    return m_route;
}

void AudioSession::setRoute(std::string route) {
    std::lock_guard lock(m_mutex);
    m_route = std::move(route);
}

void AudioSession::setFailure(AudioSessionFailure failure, bool fails) {
    std::lock_guard lock(m_mutex);
    if (fails)
        m_failures.insert(failure);
    else
        m_failures.erase(failure);
}

void AudioSession::beginInterruption() {
    notify(AudioInterruption::Began);
}

void AudioSession::endInterruption() {
    notify(AudioInterruption::Ended);
}

void AudioSession::notify(AudioInterruption what) {
    // Listeners are called from a copy with the mutex released, so they may use the session, even
    // to remove themselves. A listener removed while a round is under way can therefore still be
    // called in that round.
    std::vector<InterruptionListener> listeners;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_listeners)
            listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners)
        listener(what);
}

void AudioSession::reset() {
    std::lock_guard lock(m_mutex);
    m_category.clear();
    m_active = false;
    m_mixes = true;
    m_route = "Speaker";
    m_failures.clear();
    m_listeners.clear();
}

}  // namespace media
