/*
 * Turns WAV and CAF bytes into interleaved 16-bit samples, and turns samples back into WAV bytes
 * or a CAF file on disk. decodeSoundFile picks a parser by the leading tags; both parsers walk the
 * chunks with a ByteReader, must meet the format chunk before the data chunk, and share samplesOf
 * for the conversion. CafWriter keeps an open file and the highest packet end reached: create
 * writes a header whose data size is a placeholder, writePackets seeks to a packet's place, and
 * close patches the real size in. Failures come back as errors in the audio domain, except that
 * writePackets reports a count.
 */
#include "platform/media/AudioFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace media {

namespace {

fnd::Error audioError(AudioErrorCode code, std::string message) {
    return fnd::makeError(kAudioErrorDomain, code, std::move(message));
}

// A bounds-checked reader of bytes in either byte order.
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    std::size_t remaining() const { return m_bytes.size() - m_offset; }
    std::size_t offset() const { return m_offset; }
    bool has(std::size_t count) const { return remaining() >= count; }
    // Neither this nor unsignedOf checks the bounds itself, so callers ask has() first. The view
    // points into the caller's buffer and is valid only as long as that buffer is.
    std::string_view tag() {
        const auto* p = reinterpret_cast<const char*>(m_bytes.data() + m_offset);
        m_offset += 4;
        return {p, 4};
    }
    // Takes at most 8 bytes, the width of the result. The bytes 01 02 give 0x0102 = 258 in
    // big-endian order and 0x0201 = 513 in little-endian order.
    std::uint64_t unsignedOf(std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint64_t byte = m_bytes[m_offset + i];
            value |= m_bigEndian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
        }
        m_offset += size;
        return value;
    }
    // Clamped to what is left, so a chunk size larger than the file moves to the end and the
    // parsers' loops stop, instead of the offset passing the end and remaining() wrapping around.
    void skip(std::size_t count) { m_offset += std::min(count, remaining()); }
    // Shortened to the bytes that exist, so a data chunk cut off by the end of the file still
    // yields the samples present. The result is a view, not a copy.
    std::span<const std::uint8_t> take(std::size_t count) {
        count = std::min(count, remaining());
        auto part = m_bytes.subspan(m_offset, count);
        m_offset += count;
        return part;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    bool m_bigEndian;
};

// Both parsers admit only 1 to 8 channels before they call this, which keeps the frame size below
// from being zero.
fnd::Result<std::vector<std::int16_t>> samplesOf(std::span<const std::uint8_t> data, int bits, bool bigEndian,
                                                 int channels) {
    // Has to come before the frame size is computed: a depth below 8 would make it zero and the
    // remainder below a division by zero.
    if (bits != 8 && bits != 16)
        return audioError(kAudioUnsupportedFormat, "only 8- and 16-bit samples are read");
    const std::size_t bytesPerFrame = static_cast<std::size_t>(bits / 8) * static_cast<std::size_t>(channels);
    // Drops an incomplete last frame so that channels stay paired. With 16-bit stereo a frame is 4
    // bytes, so 10 bytes of data leave 8 usable, which is 4 samples.
    const std::size_t usable = data.size() - data.size() % bytesPerFrame;
    std::vector<std::int16_t> samples;
    samples.reserve(usable / static_cast<std::size_t>(bits / 8));
    if (bits == 8) {
        for (std::size_t i = 0; i < usable; ++i)
            samples.push_back(static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256));
    } else {
        for (std::size_t i = 0; i < usable; i += 2) {
            const unsigned lo = bigEndian ? data[i + 1] : data[i];
            const unsigned hi = bigEndian ? data[i] : data[i + 1];
            // Going through the unsigned 16-bit value keeps the bit pattern: lo 0xFE and hi 0xFF
            // make 0xFFFE, which becomes -2.
            samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
        }
    }
    return samples;
}

fnd::Result<PcmAudio> decodeWav(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes, false);
    // Passes "RIFF", the overall size and "WAVE". The overall size is not compared with the real
    // length; the chunk walk relies on the bytes at hand.
    reader.skip(12);
    std::optional<PcmAudio> format;
    int bits = 0;
    while (reader.has(8)) {
        const std::string_view type = reader.tag();
        const std::uint64_t size = reader.unsignedOf(4);
        if (type == "fmt ") {
            // The fields read below take 2 + 2 + 4 + 6 + 2 = 16 bytes, so this one check covers
            // them all, and it also keeps size - 16 from wrapping.
            if (size < 16 || !reader.has(16))
                return audioError(kAudioDamagedFile, "short WAV format chunk");
            const auto formatTag = reader.unsignedOf(2);
            const auto channels = reader.unsignedOf(2);
            const auto rate = reader.unsignedOf(4);
            // Byte rate and block alignment are passed over; the frame size is worked out from the
            // depth and channel count instead.
            reader.skip(6);
            bits = static_cast<int>(reader.unsignedOf(2));
            if (formatTag != 1 || channels < 1 || channels > 8 || rate == 0)
                return audioError(kAudioUnsupportedFormat, "WAV is not linear PCM");
            format = PcmAudio{static_cast<double>(rate), static_cast<int>(channels), {}};
            // Passes any extension of the format chunk, plus the pad byte that follows a chunk of
            // odd size. A size of 18 skips 2 more bytes, a size of 16 none.
            reader.skip(size - 16 + (size & 1));
        } else if (type == "data") {
            if (!format)
                return audioError(kAudioDamagedFile, "WAV data before its format");
            // The first data chunk ends the parse; whatever follows it is not looked at.
            auto samples = samplesOf(reader.take(size), bits, false, format->channels);
            if (!samples.ok())
                return samples.error();
            format->samples = std::move(samples.value());
            return std::move(*format);
        } else {
            // Unknown chunks are passed over with their pad byte; without it, the next tag after
            // an odd-sized chunk would be read one byte off.
            reader.skip(size + (size & 1));
        }
    }
    return audioError(kAudioDamagedFile, "WAV without data");
}

fnd::Result<PcmAudio> decodeCaf(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes, true);
    // Passes the "caff" tag, the version and the file flags.
    reader.skip(8);
    std::optional<PcmAudio> format;
    int bits = 0;
    bool bigEndian = true;
    while (reader.has(12)) {
        const std::string_view type = reader.tag();
        // CAF chunk sizes are signed 64-bit values, so a size of all ones bits reads as -1.
        const auto size = static_cast<std::int64_t>(reader.unsignedOf(8));
        if (type == "desc") {
            // A negative size fails here too. The fields below add up to 8 + 4 + 4 + 8 + 4 + 4 =
            // 32 bytes.
            if (size < 32 || !reader.has(32))
                return audioError(kAudioDamagedFile, "short CAF description");
            // The rate is stored as the bits of a 64-bit float, so any pattern can turn up; the
            // test below refuses NaN, infinity, zero and negative rates.
            const double rate = std::bit_cast<double>(reader.unsignedOf(8));
            const std::string_view formatId = reader.tag();
            const auto flags = reader.unsignedOf(4);
            // Bytes per packet and frames per packet are not used.
            reader.skip(8);
            const auto channels = reader.unsignedOf(4);
            bits = static_cast<int>(reader.unsignedOf(4));
            if (formatId != "lpcm" || (flags & 1) || channels < 1 || channels > 8 || !std::isfinite(rate) || rate <= 0)
                return audioError(kAudioUnsupportedFormat, "CAF is not integer linear PCM");
            // Flag bit 1 marks little-endian samples. It affects only the samples; the chunk
            // fields are big-endian either way.
            bigEndian = (flags & 2) == 0;
            format = PcmAudio{rate, static_cast<int>(channels), {}};
            reader.skip(static_cast<std::size_t>(size - 32));
        } else if (type == "data") {
            if (!format || !reader.has(4))
                return audioError(kAudioDamagedFile, "CAF data before its description");
            reader.skip(4);  // edit count
            // -1: the data runs to the end of the file (a recording that was not closed).
            const std::size_t length = size < 0 ? reader.remaining() : static_cast<std::size_t>(std::max<std::int64_t>(size - 4, 0));
            // The chunk size counts the 4-byte edit count already passed, so a size of 10 leaves 6
            // bytes of samples.
            auto samples = samplesOf(reader.take(length), bits, bigEndian, format->channels);
            if (!samples.ok())
                return samples.error();
            format->samples = std::move(samples.value());
            return std::move(*format);
        } else {
            // An open-ended size tells nothing about where a next chunk would start, so the walk
            // ends and the file counts as having no data.
            if (size < 0)
                break;
            reader.skip(static_cast<std::size_t>(size));
        }
    }
    return audioError(kAudioDamagedFile, "CAF without data");
}

void putLittle(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putBig(Bytes& out, std::uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(Bytes& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// Offset of the "data" chunk's size field in the files CafWriter makes.
constexpr long kCafDataSizeOffset = 8 + 12 + 32 + 4;

}  // namespace

fnd::Result<PcmAudio> decodeSoundFile(std::span<const std::uint8_t> bytes) {
    // The length is tested before memcmp, so input shorter than the tag, even empty input, just
    // does not match.
    const auto startsWith = [&](std::string_view tag, std::size_t at) {
        return bytes.size() >= at + tag.size() && std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
    };
    if (startsWith("RIFF", 0) && startsWith("WAVE", 8))
        return decodeWav(bytes);
    if (startsWith("caff", 0))
        return decodeCaf(bytes);
    return audioError(kAudioUnsupportedFormat, "not a WAV or CAF file");
}

Bytes encodeWav(const PcmAudio& audio) {
    const std::uint64_t dataBytes = audio.samples.size() * 2;
    const auto rate = static_cast<std::uint64_t>(audio.sampleRate);
    const auto channels = static_cast<std::uint64_t>(audio.channels);
    Bytes out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: the 44-byte header less 8 is 36, plus
    // the samples.
    putLittle(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);
    putLittle(out, channels, 2);
    putLittle(out, rate, 4);
    putLittle(out, rate * channels * 2, 4);
    putLittle(out, channels * 2, 2);
    putLittle(out, 16, 2);
    putTag(out, "data");
    putLittle(out, dataBytes, 4);
    for (std::int16_t sample : audio.samples)
        putLittle(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

AudioLevel levelOf(std::span<const std::int16_t> samples) {
    if (samples.empty())
        return {};
    double sum = 0;
    int peak = 0;
    for (std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // Full scale is 32768, so a peak of 16384 gives about -6.02 and a peak of 32768 gives 0. Zero
    // is caught first, as its logarithm is minus infinity.
    const auto decibels = [](double amplitude) {
        return amplitude <= 0 ? -160.0f : std::max(-160.0f, static_cast<float>(20 * std::log10(amplitude / 32768.0)));
    };
    return {decibels(std::sqrt(sum / static_cast<double>(samples.size()))), decibels(peak)};
}

// The result is dropped here, so a caller who needs to know whether the file was finished calls
// close() itself.
CafWriter::~CafWriter() {
    (void)close();
}

fnd::Status CafWriter::create(const std::string& path, double sampleRate, int channels) {
    (void)close();
    // Written as a negation so that NaN is refused as well. A file open from before has been
    // closed by this point, even when the new format is refused.
    if (channels < 1 || !(sampleRate > 0))
        return audioError(kAudioUnsupportedFormat, "no CAF of that format");
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return audioError(kAudioIoFailed, "cannot create " + path);
    m_channels = channels;
    m_packets = 0;
    Bytes header;
    putTag(header, "caff");
    putBig(header, 1, 2);
    putBig(header, 0, 2);
    putTag(header, "desc");
    putBig(header, 32, 8);
    putBig(header, std::bit_cast<std::uint64_t>(sampleRate), 8);
    putTag(header, "lpcm");
    putBig(header, 2, 4);  // little-endian integers
    putBig(header, 2u * static_cast<unsigned>(channels), 4);
    putBig(header, 1, 4);
    putBig(header, static_cast<unsigned>(channels), 4);
    putBig(header, 16, 4);
    putTag(header, "data");
    // Read as a signed size this is -1, which decodeCaf takes as data up to the end of the file,
    // so a recording that never reached close() can still be decoded.
    putBig(header, ~0ull, 8);  // until close() knows the size
    putBig(header, 0, 4);      // edit count
    // Closing on failure leaves no open handle, so isOpen() answers false after a failed create.
    if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
        (void)close();
        return audioError(kAudioIoFailed, "cannot write " + path);
    }
    return fnd::Status::success();
}

std::size_t CafWriter::writePackets(std::int64_t startPacket, std::span<const std::int16_t> samples) {
    if (!m_file || startPacket < 0)
        return 0;
    // Samples past the last whole packet are not written: 5 samples in stereo make 2 packets.
    const std::size_t packets = samples.size() / static_cast<std::size_t>(m_channels);
    // Samples start at byte 56 + 8 + 4 = 68, so packet 100 of a mono file lies at 68 + 200 = 268.
    const long offset = static_cast<long>(kCafDataSizeOffset + 8 + 4 + startPacket * 2 * m_channels);
    if (std::fseek(m_file, offset, SEEK_SET) != 0)
        return 0;
    Bytes data;
    data.reserve(packets * static_cast<std::size_t>(m_channels) * 2);
    for (std::size_t i = 0; i < packets * static_cast<std::size_t>(m_channels); ++i)
        putLittle(data, static_cast<std::uint16_t>(samples[i]), 2);
    const std::size_t written = std::fwrite(data.data(), 1, data.size(), m_file) / (2 * static_cast<std::size_t>(m_channels));
    // Taking the maximum means that rewriting earlier packets does not shorten the recorded
    // length.
    m_packets = std::max(m_packets, startPacket + static_cast<std::int64_t>(written));
    return written;
}

fnd::Status CafWriter::close() {
    if (!m_file)
        return fnd::Status::success();
    Bytes size;
    // The extra 4 is the edit count, which belongs to the chunk: 3 mono packets give 3 * 2 + 4 =
    // 10.
    putBig(size, static_cast<std::uint64_t>(m_packets * 2 * m_channels + 4), 8);
    bool ok = std::fseek(m_file, kCafDataSizeOffset, SEEK_SET) == 0 &&
              std::fwrite(size.data(), 1, size.size(), m_file) == size.size();
    // fclose stands first so that it runs even when the size could not be written. Its own result
    // counts too, since buffered bytes may fail to reach the disk only then.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok ? fnd::Status::success() : fnd::Status(audioError(kAudioIoFailed, "cannot finish the CAF file"));
}

}  // namespace media
