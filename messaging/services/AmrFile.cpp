/*
 * Converts voice between raw 16-bit PCM and AMR files, and from AMR to WAV, through a codec
 * library that is looked up on use. Recording runs as start, any number of buffers, then stop, and
 * shares one process-wide encoder and output file behind a mutex. Encoding a whole file uses an
 * encoder of its own and leaves a running recording alone. Decoding checks the magic, takes the
 * first frame as the model for those that follow, and writes a WAV whose header is completed once
 * the frames have been counted.
 */
#include "messaging/services/AmrFile.h"

#include "platform/foundation/LazyLibrary.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

namespace zm::msg {

namespace {

// The codec is loaded with the first voice encoded or decoded.
#define ZM_AMR_FUNCTIONS(X)                                                                                    \
    X(Encoder_Interface_init) X(Encoder_Interface_Encode) X(Encoder_Interface_exit) X(Decoder_Interface_init)   \
    X(Decoder_Interface_Decode) X(Decoder_Interface_exit)

// The entry points check findAmr() for null and report failure before they open any file.
ZM_LAZY_LIBRARY(Amr, "libopencore-amrnb.so.0", ZM_AMR_FUNCTIONS)

// Speech frame sizes by frame type 0-7, header byte included: round(rate / 50 / 8) + 1.
constexpr std::array<int, 8> kAmrFrameSizes = {13, 14, 16, 18, 20, 21, 27, 32};

// The one incremental encoding of the process.
struct AmrEncoding {
    // Guards the two fields below, which are set and cleared together; a non-null `file` is the
    // sign that an encoding is running.
    std::mutex mutex;
    std::FILE* file = nullptr;
    void* encoder = nullptr;
};

AmrEncoding& amrEncoding() {
    // Constructed on the first call, which the language makes thread-safe.
    static AmrEncoding encoding;
    return encoding;
}

// Encodes one frame of PCM bytes (fewer than 320: the rest is silence) and writes it.
void encodeFrame(void* encoder, std::FILE* out, const std::uint8_t* pcm, std::size_t length) {
    // Zeroed first, so whatever a short input does not cover is silence. The copy is capped at one
    // frame and takes the samples in the host's byte order.
    short speech[kAmrSamplesPerFrame] = {};
    std::memcpy(speech, pcm, std::min(length, kAmrPcmFrameBytes));
    unsigned char frame[kAmrFrameBufferSize * 2];
    // findAmr() is not checked here, because an encoder exists only after the codec was found.
    // MR67 is 6700 bits per second: 16.75 bytes per 20 ms, rounded to 17, plus the header byte
    // makes 18.
    const int size = findAmr()->Encoder_Interface_Encode(encoder, MR67, speech, frame, 0);
    if (size > 0)
        std::fwrite(frame, 1, static_cast<std::size_t>(size), out);
    // Flushed frame by frame, so the file keeps up with the recording instead of waiting for the
    // stop.
    std::fflush(out);
}

// The caller must hold the mutex and have an encoding open; neither is checked here.
void closeEncoding(AmrEncoding& encoding) {
    findAmr()->Encoder_Interface_exit(encoding.encoder);
    std::fclose(encoding.file);
    encoding.encoder = nullptr;
    encoding.file = nullptr;
}

// Writes the lowest byte first whatever the host's byte order: 16000 (0x3E80) in 4 bytes becomes
// 80 3E 00 00.
void putLittle(std::FILE* file, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

// The frame type sits in bits 3 to 6. 0x1C gives type 3 and 18 bytes; 0x44 gives type 8, which is
// not speech, and so 0.
int frameSizeOf(std::uint8_t header) {
    const unsigned type = (header >> 3) & 0x0F;
    return type < kAmrFrameSizes.size() ? kAmrFrameSizes[type] : 0;
}

// The header byte has already been read, so an 18-byte frame needs 17 more. A file that ends
// inside a frame gives false.
bool readRest(std::FILE* file, std::uint8_t (&frame)[kAmrFrameBufferSize], int frameSize) {
    const auto rest = static_cast<std::size_t>(frameSize - 1);
    return std::fread(frame + 1, 1, rest, file) == rest;
}

}  // namespace

int amrStartEncoding(const char* path) {
    auto& encoding = amrEncoding();
    std::lock_guard lock(encoding.mutex);
    // A running encoding is finished before the new path is tried, so it ends even if this start
    // then fails.
    if (encoding.file)
        closeEncoding(encoding);
    const Amr* codec = findAmr();
    // Without a codec the file is not opened, so an existing one is not truncated for nothing.
    std::FILE* file = codec && path ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return -1;
    encoding.file = file;
    // The 0 turns off discontinuous transmission, so pauses are also stored as speech frames.
    // amrReadNextFrame() depends on this, as it ends the voice at any other frame type.
    encoding.encoder = codec->Encoder_Interface_init(0);
    std::fwrite(kAmrMagic, 1, kAmrMagicLength, file);
    std::fflush(file);
    return 0;
}

// Returns how many bytes were used, which can be fewer than were given. Of 800 bytes, 640 are
// encoded as two frames, and the caller has to pass the last 160 again in front of the next data.
long amrEncodeBuffer(const std::uint8_t* bytes, long length) {
    auto& encoding = amrEncoding();
    std::lock_guard lock(encoding.mutex);
    if (!bytes || length <= 0 || !encoding.file)
        return 0;
    const auto total = static_cast<std::size_t>(length);
    // A buffer shorter than one frame is filled up with silence and counts as used, so pass one
    // only at the end of a recording; in the middle it would insert a gap.
    if (total < kAmrPcmFrameBytes) {
        encodeFrame(encoding.encoder, encoding.file, bytes, total);
        return length;
    }
    const std::size_t whole = total - total % kAmrPcmFrameBytes;
    for (std::size_t offset = 0; offset < whole; offset += kAmrPcmFrameBytes)
        encodeFrame(encoding.encoder, encoding.file, bytes + offset, kAmrPcmFrameBytes);
    return static_cast<long>(whole);
}

int amrStopEncoding() {
    auto& encoding = amrEncoding();
    std::lock_guard lock(encoding.mutex);
    if (!encoding.file)
        return -1;
    closeEncoding(encoding);
    return 0;
}

int amrEncodeFile(const char* pcmPath, const char* amrPath) {
    const Amr* codec = findAmr();
    std::FILE* in = codec && pcmPath ? std::fopen(pcmPath, "rb") : nullptr;
    if (!in)
        return -1;
    // Opened only after the input, so a missing PCM file does not wipe an existing AMR file.
    std::FILE* out = amrPath ? std::fopen(amrPath, "wb") : nullptr;
    if (!out) {
        std::fclose(in);
        return -1;
    }
    void* encoder = codec->Encoder_Interface_init(0);
    std::fwrite(kAmrMagic, 1, kAmrMagicLength, out);
    std::uint8_t pcm[kAmrPcmFrameBytes];
    // 800 bytes are read as 320, 320 and 160, giving three frames, the last padded with silence.
    // An empty input leaves a file with just the magic and still returns 0.
    for (std::size_t read; (read = std::fread(pcm, 1, sizeof pcm, in)) > 0;)
        encodeFrame(encoder, out, pcm, read);
    codec->Encoder_Interface_exit(encoder);
    std::fclose(in);
    std::fclose(out);
    return 0;
}

// The header has the same length for any frame count, 48 bytes, so it can be written again over
// itself.
void amrWriteWavHeader(std::FILE* file, int frames) {
    const auto dataBytes = static_cast<std::uint32_t>(frames) * kAmrPcmFrameBytes;
    std::fwrite("RIFF", 1, 4, file);
    // The 40 covers what follows this field apart from the samples: "WAVE" (4), the format chunk
    // (8 + 20) and the data chunk's head (8). One frame has 320 data bytes, so the field holds
    // 360.
    putLittle(file, 40 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    putLittle(file, 20, 4);
    putLittle(file, 1, 2);      // PCM
    putLittle(file, 1, 2);      // one channel
    putLittle(file, 8000, 4);
    putLittle(file, 16000, 4);  // bytes per second
    putLittle(file, 2, 2);      // block align
    putLittle(file, 16, 2);     // bits per sample
    // Fills the format chunk from the usual 16 bytes to the 20 announced above.
    putLittle(file, 0, 4);
    std::fwrite("data", 1, 4, file);
    putLittle(file, dataBytes, 4);
}

// Returns 0 at the end of the file, for a type that is not speech and for a cut frame. In the last
// case the size and header are already set, so rely on them only after a 1.
int amrReadFirstFrame(std::FILE* file, std::uint8_t (&frame)[kAmrFrameBufferSize], int* frameSize,
                      std::uint8_t* header) {
    std::memset(frame, 0, sizeof frame);
    const int byte = std::fgetc(file);
    if (byte == EOF)
        return 0;
    const auto first = static_cast<std::uint8_t>(byte);
    const int size = frameSizeOf(first);
    if (size == 0)
        return 0;
    frame[0] = first;
    *frameSize = size;
    *header = first;
    return readRest(file, frame, size) ? 1 : 0;
}

int amrReadNextFrame(std::FILE* file, std::uint8_t (&frame)[kAmrFrameBufferSize], int frameSize, std::uint8_t header) {
    // The size comes from the caller and decides how much readRest() writes into the buffer, so it
    // must fit.
    if (frameSize < 1 || frameSize > static_cast<int>(kAmrFrameBufferSize))
        return 0;
    std::memset(frame, 0, sizeof frame);
    // Only a byte equal to the first frame's header starts a frame. Bytes that differ but carry a
    // speech type are skipped one at a time until the header turns up again.
    for (int byte; (byte = std::fgetc(file)) != EOF;) {
        if (static_cast<std::uint8_t>(byte) == header) {
            frame[0] = header;
            return readRest(file, frame, frameSize) ? 1 : 0;
        }
        // A header of no speech frame type (comfort noise, no data) ends the voice.
        if (frameSizeOf(static_cast<std::uint8_t>(byte)) == 0)
            return 0;
    }
    return 0;
}

int amrDecodeFileToWav(const char* amrPath, const char* wavPath) {
    const Amr* codec = findAmr();
    if (!codec || !amrPath || !wavPath)
        return 0;
    std::FILE* in = std::fopen(amrPath, "rb");
    if (!in)
        return 0;
    char magic[kAmrMagicLength];
    std::uint8_t frame[kAmrFrameBufferSize];
    int frameSize = 0;
    std::uint8_t header = 0;
    // The first frame is read before any output is created, so an input that is not a usable voice
    // leaves no partial file.
    if (std::fread(magic, 1, kAmrMagicLength, in) != kAmrMagicLength || std::memcmp(magic, kAmrMagic, kAmrMagicLength) != 0 ||
        !amrReadFirstFrame(in, frame, &frameSize, &header)) {
        std::fclose(in);
        return 0;
    }
    // Written beside the target and renamed into place, so no half-written WAV is ever seen.
    const std::string partPath = std::string(wavPath) + ".part";
    std::FILE* out = std::fopen(partPath.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return 0;
    }
    // A placeholder that reserves the space; the number of frames is known only after decoding.
    amrWriteWavHeader(out, 0);
    void* decoder = codec->Decoder_Interface_init();
    int frames = 0;
    bool ok = true;
    // The body runs before the first read, because the first frame is already in the buffer. A
    // successful call therefore returns at least 1.
    do {
        short samples[kAmrSamplesPerFrame];
        codec->Decoder_Interface_Decode(decoder, frame, samples, 0);
        for (short sample : samples)
            putLittle(out, static_cast<std::uint16_t>(sample), 2);
        ++frames;
    } while (amrReadNextFrame(in, frame, frameSize, header));
    codec->Decoder_Interface_exit(decoder);
    std::fclose(in);
    ok = std::fseek(out, 0, SEEK_SET) == 0;
    if (ok)
        amrWriteWavHeader(out, frames);
    // The writes above do not check their results; the stream's error flag collects a failure from
    // any of them.
    ok = std::ferror(out) == 0 && ok;
    // The close stands on the left of the && so that it runs even after an earlier failure. It can
    // itself fail when the last buffered bytes are written out.
    ok = std::fclose(out) == 0 && ok;
    std::error_code error;
    if (ok)
        std::filesystem::rename(partPath, wavPath, error);
    // After any failure the partial file is removed, and a WAV already at the target path is left
    // as it was.
    if (!ok || error) {
        std::filesystem::remove(partPath, error);
        return 0;
    }
    return frames;
}

}  // namespace zm::msg
