#pragma once
// Pixels between the two layouts an image keeps (inside the module: images and the raster share it).

#include <cstddef>
#include <cstdint>

namespace gfx {

// `count` pixels of straight RGBA bytes as premultiplied native-order ARGB words (a canvas's, cairo's), rounded
// as cairo composites. Each pixel is read before its word is written, so `words` may be the bytes' own memory.
void premultiplyToWords(const std::uint8_t* rgba, std::uint8_t* words, std::size_t count);

}  // namespace gfx
