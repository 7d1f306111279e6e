#pragma once
// The PNG, JPEG and GIF codecs behind gfx::Image (libpng, libjpeg and giflib stay inside ImageCodecs.cpp).

#include "platform/foundation/Result.h"
#include "platform/graphics/PixelBytes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gfx::codecs {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<PixelBytes> frames;  // RGBA
    std::vector<double> delays;                     // seconds, one per frame
};

// Decoded images are limited to this many pixels per frame (4096 x 4096, far beyond any picture the
// screens show), so a hostile header cannot make us allocate.
inline constexpr std::uint64_t kMaxPixels = 16ull * 1024 * 1024;
inline constexpr std::size_t kMaxFrames = 1000;
// All frames of one image together (each animation frame keeps a whole canvas): a few hundred bytes of
// GIF can otherwise ask for gigabytes. Going over it is an error, never an allocation failure.
inline constexpr std::size_t kMaxDecodedBytes = kMaxPixels * 4;

// Loads the PNG library ahead of the first picture (a launch's first pictures are PNG); error 6 of
// "gfx.image" when it cannot be.
fnd::Status preparePng();

fnd::Result<Decoded> decodePng(const std::vector<std::uint8_t>& bytes);
fnd::Result<Decoded> decodeJpeg(const std::vector<std::uint8_t>& bytes);
// budget: bytes that all decoded frames together may take.
fnd::Result<Decoded> decodeGif(const std::vector<std::uint8_t>& bytes, std::size_t budget = kMaxDecodedBytes);
// How a PNG is compressed. Fast (no row filters, light deflate) is for pictures read back soon on the same
// machine, such as screen snapshots: some four times quicker to write and three times quicker to read, and for
// screens of flat colour about as small; photographs grow by a quarter, so pictures that leave the program
// stay Small.
enum class PngCompression { Small, Fast };

fnd::Result<std::vector<std::uint8_t>> encodePng(int width, int height, std::span<const std::uint8_t> rgba,
                                                 PngCompression compression = PngCompression::Small);
fnd::Result<std::vector<std::uint8_t>> encodeJpeg(int width, int height, std::span<const std::uint8_t> rgba,
                                                  int quality);

}  // namespace gfx::codecs
