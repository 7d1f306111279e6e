#pragma once
// Voice message playback, one message at a time. The audio of a message comes from the shared data
// cache (the toolkit's URL cache) under the message's content key: a sent message is there as its
// uncompressed recording; a received one is there after its first play. Before that the key is the AMR
// file's URL: it is downloaded on the network queue (never blocking the main loop), converted to WAV,
// stored under the key and played on arrival, unless another play or a stop came first. Main thread only.

#include "platform/media/SoundPlayer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zm::msg {

class AudioPlayer {
public:
    // The bytes of a WAV or CAF file; no system player is made before the first play.
    static std::shared_ptr<AudioPlayer> initAudioPlayerWithData(std::vector<std::uint8_t> data,
                                                                std::weak_ptr<media::SoundPlayerDelegate> delegate);
    // The bytes stored in the data cache under the key (none: the player plays nothing).
    static std::shared_ptr<AudioPlayer> initAudioPlayerWithCacheKey(const std::string& key,
                                                                    std::weak_ptr<media::SoundPlayerDelegate> delegate);

    // Resumes a paused play, else plays from the start at half volume, once, in the environment's audio
    // category with mixing off. False when there is nothing playable.
    bool startPlay();
    void pausePlay();
    void stopPlaying();
    bool isPlaying() const;
    float averagePowerForChannel(int channel) const;
    // The duration of the bytes in seconds (0 when they are not a sound).
    float getSoundTimeLenth() const;

    std::weak_ptr<media::SoundPlayerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<media::SoundPlayerDelegate> delegate);
    const std::shared_ptr<media::SoundPlayer>& audioPlayer() const { return m_audioPlayer; }
    void setAudioPlayer(std::shared_ptr<media::SoundPlayer> player) { m_audioPlayer = std::move(player); }

private:
    AudioPlayer(std::vector<std::uint8_t> data, std::weak_ptr<media::SoundPlayerDelegate> delegate);

    std::shared_ptr<media::SoundPlayer> m_audioPlayer;
    std::vector<std::uint8_t> m_data;
    bool m_paused = false;
    std::weak_ptr<media::SoundPlayerDelegate> m_delegate;
};

// Files of the last downloaded message in the recording folder ("Library/recordingTmp").
inline constexpr const char* kDownloadedVoiceFileName = "play.amr";
inline constexpr const char* kConvertedVoiceFileName = "play.wav";
// Voice downloads: at most this long and this large (a minute of AMR is about 50 KB).
inline constexpr double kVoiceDownloadTimeout = 30;
inline constexpr std::size_t kMaxVoiceDownloadBytes = 2 * 1024 * 1024;

class GlobalSoundPlayer {
public:
    static GlobalSoundPlayer& sharedSoundPlayer();

    // Stops the current message and plays the one under the key (now, or when its download arrives).
    void playerSoundWithKey(const std::string& key, std::weak_ptr<media::SoundPlayerDelegate> delegate);
    // Stops and drops the current player; a download under way no longer plays when it arrives.
    void stopPlaySound();
    bool isPlaying() const;
    const std::shared_ptr<AudioPlayer>& currentPlayer() const { return m_player; }
    // Downloads under way (tests).
    std::size_t downloadCount() const { return m_downloads.size(); }

private:
    GlobalSoundPlayer() = default;
    void play(const std::shared_ptr<AudioPlayer>& player);
    void download(const std::string& key);
    void downloadArrived(const std::string& key, const std::vector<std::uint8_t>& amr);

    std::shared_ptr<AudioPlayer> m_player;
    // Which play is current: a download plays on arrival only while its play is still the current one.
    std::uint64_t m_generation = 0;
    struct Wanted {
        std::string key;
        std::uint64_t generation = 0;
        std::weak_ptr<media::SoundPlayerDelegate> delegate;
    };
    Wanted m_wanted;
    std::map<std::string, std::uint64_t> m_downloads;  // key -> token
};

}  // namespace zm::msg
