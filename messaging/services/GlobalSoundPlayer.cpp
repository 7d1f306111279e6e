/*
 * Plays voice messages from cached bytes, or from an AMR download that is converted to WAV first.
 * A request stops the current message, then either plays what the cache holds or records itself as
 * wanted and downloads the file. The finished download is decoded through two fixed files, cached,
 * and played only if its request is still the current one. A generation counter, raised by each
 * stop, decides that; a stop does not cancel the transfer, so a superseded message still ends up
 * in the cache. The single shared player owns the per-message object, which makes its system
 * player at the first play.
 */
#include "messaging/services/GlobalSoundPlayer.h"

#include "messaging/services/AmrFile.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/ZMAudioRecorder.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/URLCache.h"

namespace zm::msg {

namespace {

constexpr fnd::Logger kPlayerLog("msg.voice");
constexpr float kVoiceVolume = 0.5f;

// The environment's audio category: the stored one, else playback.
std::string voiceAudioCategory() {
    // An empty stored category counts as none, so the session is given the playback category
    // instead of an empty name.
    auto stored = fnd::UserDefaults::standardUserDefaults().stringForKey(kUserDefaultKeyAudioCategory);
    return stored && !stored->empty() ? *stored : std::string(kAudioCategoryPlayback);
}

// The size limit is set on every call, so it is in place before the request is sent. It comes to 2
// * 1024 * 1024 = 2,097,152 bytes.
std::shared_ptr<net::HttpQueue> voiceDownloadQueue() {
    auto queue = net::HttpQueue::named("messaging.voice", 2, kVoiceDownloadTimeout);
    queue->setMaxContentLength(kMaxVoiceDownloadBytes);
    return queue;
}

}  // namespace

// --- one message ---

AudioPlayer::AudioPlayer(std::vector<std::uint8_t> data, std::weak_ptr<media::SoundPlayerDelegate> delegate)
    : m_data(std::move(data)), m_delegate(std::move(delegate)) {}

std::shared_ptr<AudioPlayer> AudioPlayer::initAudioPlayerWithData(std::vector<std::uint8_t> data,
                                                                  std::weak_ptr<media::SoundPlayerDelegate> delegate) {
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(std::move(data), std::move(delegate)));
}

std::shared_ptr<AudioPlayer> AudioPlayer::initAudioPlayerWithCacheKey(const std::string& key,
                                                                      std::weak_ptr<media::SoundPlayerDelegate> delegate) {
    // A key that is not in the cache gives an object with no bytes rather than a null pointer, so
    // callers can use the result without a check.
    auto data = ui::URLCache::shared()->dataForURL(key);
    return initAudioPlayerWithData(data ? std::move(*data) : std::vector<std::uint8_t>{}, std::move(delegate));
}

bool AudioPlayer::startPlay() {
    // Resuming needs both the flag and a system player. A pause before the first play sets only
    // the flag, so that case goes on to the full start below.
    if (m_paused && m_audioPlayer)
        return m_audioPlayer->play();
    auto& session = media::AudioSession::shared();
    (void)session.setActive(true);
    (void)session.setCategory(voiceAudioCategory());
    // The route is only logged; playback goes on whatever it is.
    const std::string route = session.currentRoute();
    if (route.empty())
        kPlayerLog.info("AudioRoute: SILENT, do nothing!");
    else
        kPlayerLog.info("AudioRoute: %s", route);
    session.setMixWithOthers(false);
    // The system player is made once and kept for later plays. When the bytes cannot be opened,
    // m_audioPlayer stays null and the next call tries again.
    if (!m_audioPlayer) {
        auto player = media::SoundPlayer::create(m_data);
        if (!player.ok())
            return false;
        m_audioPlayer = std::move(player.value());
    }
    m_audioPlayer->setVolume(kVoiceVolume);
    m_audioPlayer->setNumberOfLoops(0);
    m_audioPlayer->setDelegate(m_delegate);
    (void)m_audioPlayer->prepareToPlay();
    m_paused = false;
    return m_audioPlayer->play();
}

void AudioPlayer::pausePlay() {
    m_paused = true;
    if (m_audioPlayer)
        m_audioPlayer->pause();
}

void AudioPlayer::stopPlaying() {
    if (m_audioPlayer)
        m_audioPlayer->stop();
    m_paused = false;
}

bool AudioPlayer::isPlaying() const {
    return m_audioPlayer && m_audioPlayer->isPlaying();
}

float AudioPlayer::averagePowerForChannel(int channel) const {
    return m_audioPlayer ? m_audioPlayer->averagePowerForChannel(channel) : -160;
}

// Opens a separate, temporary player on the bytes. The duration is therefore available before the
// first play and a running play is not touched, but each call opens the sound anew.
float AudioPlayer::getSoundTimeLenth() const {
    auto player = media::SoundPlayer::create(m_data);
    return player.ok() ? static_cast<float>(player.value()->duration()) : 0;
}

// The delegate is kept as well as passed on, because startPlay hands m_delegate to the system
// player at every full start.
void AudioPlayer::setDelegate(std::weak_ptr<media::SoundPlayerDelegate> delegate) {
    m_delegate = std::move(delegate);
    if (m_audioPlayer)
        m_audioPlayer->setDelegate(m_delegate);
}

// --- the one voice player ---

GlobalSoundPlayer& GlobalSoundPlayer::sharedSoundPlayer() {
    static GlobalSoundPlayer player;
    return player;
}

void GlobalSoundPlayer::playerSoundWithKey(const std::string& key, std::weak_ptr<media::SoundPlayerDelegate> delegate) {
    // The stop must come before m_wanted is filled: it raises m_generation, and the new request
    // has to carry the raised number.
    stopPlaySound();
    if (ui::URLCache::shared()->hasDataForURL(key)) {
        play(AudioPlayer::initAudioPlayerWithCacheKey(key, std::move(delegate)));
        return;
    }
    // Only the latest request is remembered. With a stop that raises the generation from 4 to 5,
    // the request carries 5; a further stop makes it 6, and the arriving file is cached but not
    // played. Asking again for a key already downloading renews the request and reuses the running
    // transfer.
    m_wanted = {key, m_generation, std::move(delegate)};
    if (!m_downloads.contains(key))
        download(key);
}

void GlobalSoundPlayer::play(const std::shared_ptr<AudioPlayer>& player) {
    m_player = player;
    (void)m_player->startPlay();
}

void GlobalSoundPlayer::stopPlaySound() {
    ++m_generation;
    if (m_player)
        m_player->stopPlaying();
    m_player.reset();
}

bool GlobalSoundPlayer::isPlaying() const {
    return m_player && m_player->isPlaying();
}

void GlobalSoundPlayer::download(const std::string& key) {
    net::HttpRequest request(key);
    request.setTimeout(kVoiceDownloadTimeout);
    net::HttpHandlers handlers;
    // The handlers capture just the key and go through the shared player, so they depend on no
    // per-message object that a stop may have dropped.
    handlers.finished = [key](const net::HttpResponse& response) {
        auto& player = sharedSoundPlayer();
        // The entry goes first, whatever the status, so that a later request for the key can start
        // a new download.
        player.m_downloads.erase(key);
        if (response.statusCode == 200)
            player.downloadArrived(key, response.body);
        else
            kPlayerLog.warning("voice download answered %d", response.statusCode);
    };
    handlers.failed = [key](const fnd::Error& error) {
        sharedSoundPlayer().m_downloads.erase(key);
        kPlayerLog.warning("voice download failed: %s", error.message);
    };
    m_downloads[key] = voiceDownloadQueue()->send(std::move(request), std::move(handlers));
}

// Each failure on the way returns before the cache is written, so a bad file is never stored under
// the key and a later request downloads it again.
void GlobalSoundPlayer::downloadArrived(const std::string& key, const std::vector<std::uint8_t>& amr) {
    ensureRecordingTemporaryFolder(__func__, __LINE__);
    const std::string amrPath = fnd::Paths::join(recordingTemporaryFolder(), kDownloadedVoiceFileName);
    const std::string wavPath = fnd::Paths::join(recordingTemporaryFolder(), kConvertedVoiceFileName);
    // Both file names are the same for every message. The old WAV is removed before decoding so
    // that the previous message's sound cannot be read as this one's.
    if (!fnd::writeFileAtomically(amrPath, {reinterpret_cast<const char*>(amr.data()), amr.size()}).ok())
        return;
    (void)fnd::removeItem(wavPath);
    if (amrDecodeFileToWav(amrPath.c_str(), wavPath.c_str()) == 0) {
        kPlayerLog.warning("a downloaded voice message holds no frame");
        return;
    }
    auto wav = fnd::readFile(wavPath);
    if (!wav.ok())
        return;
    std::vector<std::uint8_t> data(wav.value().begin(), wav.value().end());
    // Storing comes before the check, so a superseded download still serves the next play. It must
    // also precede the move of data into the player.
    ui::URLCache::shared()->storeData(data, key);
    if (m_wanted.key == key && m_wanted.generation == m_generation) {
        m_wanted.key.clear();
        play(AudioPlayer::initAudioPlayerWithData(std::move(data), m_wanted.delegate));
    }
}

}  // namespace zm::msg
