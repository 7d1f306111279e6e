#pragma once
// Voice messages in the AMR-NB storage format (the "#!AMR\n" magic, then frames): an incremental encoder
// that a recording feeds as its buffers arrive, a whole-file encoder, and the decoder to 8 kHz WAV used
// for playing received messages. Every frame is encoded at 6.70 kbit/s (18 bytes) without DTX.
//
// The incremental encoder is process-wide (one open encoding at a time); its functions are safe to call
// from any thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace zm::msg {

inline constexpr char kAmrMagic[] = "#!AMR\n";
inline constexpr std::size_t kAmrMagicLength = 6;
inline constexpr std::size_t kAmrSamplesPerFrame = 160;
inline constexpr std::size_t kAmrPcmFrameBytes = kAmrSamplesPerFrame * 2;  // 20 ms of 8 kHz 16-bit PCM
inline constexpr std::size_t kAmrFrameBufferSize = 32;                     // the largest frame, header included
inline constexpr std::size_t kAmrWavHeaderSize = 48;

// Opens the file for writing (emptied), starts an encoder and writes the magic: 0, or -1 when the file
// cannot be opened. An encoding still open is closed first.
int amrStartEncoding(const char* path);
// Encodes the whole 320-byte frames of the bytes and answers the bytes consumed (the rest stays with
// the caller); fewer than 320 bytes are encoded at once as one frame, zero-filled, and all consumed.
// Nothing happens (0) for no bytes or when no encoding is open.
long amrEncodeBuffer(const std::uint8_t* bytes, long length);
// Frees the encoder and closes the file: 0, or -1 when no encoding is open.
int amrStopEncoding();
// Encodes a file of raw 16-bit samples into a new AMR file (a last partial frame zero-filled): 0, or -1
// when either file cannot be opened.
int amrEncodeFile(const char* pcmPath, const char* amrPath);

// The 48-byte WAV header (a 20-byte "fmt " chunk) for n frames of 160 samples, at the file's position.
void amrWriteWavHeader(std::FILE* file, int frames);
// The first frame: its header byte gives the frame type and so its size (13 to 32 bytes). 1 when a
// whole frame of type 0-7 was read; 0 at the end of the file or for another type.
int amrReadFirstFrame(std::FILE* file, std::uint8_t (&frame)[kAmrFrameBufferSize], int* frameSize,
                      std::uint8_t* header);
// The next frame of the first frame's type: bytes are skipped up to one equal to its header byte, then
// the rest of the frame is read. 1 when a whole frame was read; 0 at the end of the file or at a byte
// whose frame type is outside 0-7 (no speech follows).
int amrReadNextFrame(std::FILE* file, std::uint8_t (&frame)[kAmrFrameBufferSize], int frameSize, std::uint8_t header);
// Decodes an AMR file into a WAV file and answers the number of frames. 0, and no WAV file, when the AMR
// file cannot be read, lacks the magic or holds no whole frame, or the WAV cannot be written. Decoding
// stops at the first frame that is not whole; the WAV appears complete or not at all.
int amrDecodeFileToWav(const char* amrPath, const char* wavPath);

}  // namespace zm::msg
