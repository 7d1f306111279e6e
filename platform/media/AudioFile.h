#pragma once
// Sound files of linear PCM: reading WAV ("RIFF"/"WAVE") and CAF ("caff") bytes into 16-bit samples,
// writing WAV bytes, a CAF file written packet by packet while recording, and level measurement.

#include "platform/foundation/Result.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace media {

using Bytes = std::vector<std::uint8_t>;

// The voice format of the phone's microphone: 8 kHz, one channel, signed 16-bit samples.
inline constexpr double kVoiceSampleRate = 8000;
inline constexpr int kVoiceBytesPerSample = 2;

// Interleaved signed 16-bit samples.
struct PcmAudio {
    double sampleRate = kVoiceSampleRate;
    int channels = 1;
    std::vector<std::int16_t> samples;

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double duration() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0; }
};

// Errors of the domain "media.audio".
inline constexpr const char* kAudioErrorDomain = "media.audio";
enum AudioErrorCode {
    kAudioUnsupportedFormat = 1,  // not a WAV or CAF of 8- or 16-bit linear PCM
    kAudioDamagedFile = 2,        // chunks that do not fit the bytes
    kAudioIoFailed = 3,
    kAudioDeviceFailed = 4,       // a failure the audio stand-ins were told to give
};

// WAV with 8-bit unsigned or 16-bit signed PCM (any "fmt " chunk size of 16 or more), or CAF with linear
// PCM of 8 or 16 bits, either byte order. The sample count is limited by the bytes that are really there.
fnd::Result<PcmAudio> decodeSoundFile(std::span<const std::uint8_t> bytes);
// A 44-byte header WAV of the samples.
Bytes encodeWav(const PcmAudio& audio);

// Average (RMS) and peak power in decibels below full scale; -160 for silence or no samples.
struct AudioLevel {
    float average = -160;
    float peak = -160;
};
AudioLevel levelOf(std::span<const std::int16_t> samples);

// A CAF file of linear PCM (little-endian signed samples) written while recording: "caff" header, "desc"
// and a "data" chunk whose size is fixed up by close(). Packets are frames of all channels.
class CafWriter {
public:
    CafWriter() = default;
    ~CafWriter();
    CafWriter(const CafWriter&) = delete;
    CafWriter& operator=(const CafWriter&) = delete;

    // Creates the file (an old one is erased) for the given format.
    fnd::Status create(const std::string& path, double sampleRate = kVoiceSampleRate, int channels = 1);
    // Writes whole packets at the packet index; answers the number written.
    std::size_t writePackets(std::int64_t startPacket, std::span<const std::int16_t> samples);
    fnd::Status close();
    bool isOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
    int m_channels = 1;
    std::int64_t m_packets = 0;
};

}  // namespace media
