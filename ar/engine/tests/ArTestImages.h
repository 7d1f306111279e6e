/*
 * Builds deterministic 8-bit test pictures and the geometry that ties them together. A textured
 * pattern drawn from a seed goes through `warpPattern` with a homography to give a grey camera
 * view, which `makeBgraFrame` can turn into padded four-channel bytes. `project` applies the same
 * pattern-to-frame mapping to single points, so a test can work out where a pattern point should
 * appear in a warped frame. The helpers share no state.
 */
#pragma once
// Pictures made by the tests: grey images, a textured pattern, homography warps and camera frames.

#include "ar/engine/ARImage.h"
#include "ar/engine/ARMat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace zm::ar::testing {

inline std::unique_ptr<ARImage> makeGray(int32_t width, int32_t height, uint8_t fill = 0) {
    auto image = arImageCreate(width, height, 0, 1);
    std::fill(image->data.begin(), image->data.end(), fill);
    return image;
}

// Replaces the whole pixel buffer, so `pixels` must hold width * height bytes, row after row. The
// size is not checked here.
inline std::unique_ptr<ARImage> makeGrayFrom(int32_t width, int32_t height,
                                             const std::vector<uint8_t>& pixels) {
    auto image = arImageCreate(width, height, 0, 1);
    image->data = pixels;
    return image;
}

// A pattern with many blob-like features: dark and bright discs of several sizes on a soft gradient.
inline std::unique_ptr<ARImage> makeTexturedPattern(int32_t width, int32_t height, uint32_t seed) {
    // The generator's sequence is fixed by the standard but the distributions are not, so a seed
    // repeats the same picture within one standard library, not necessarily across several.
    std::mt19937 rng(seed);
    std::vector<double> canvas(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            canvas[static_cast<size_t>(y) * width + x] = 110.0 + 40.0 * x / width + 20.0 * y / height;
    }
    std::uniform_real_distribution<double> px(0, width), py(0, height), radius(2.5, 7.0), shade(0, 1);
    // One disc per 180 pixels: a 200 x 160 pattern gets 32000 / 180 = 177.
    const int discs = width * height / 180;
    for (int i = 0; i < discs; ++i) {
        const double cx = px(rng), cy = py(rng), r = radius(rng);
        // The first draw picks dark or bright, the second the shade: 20 to 60 or 200 to 250. The
        // gradient stays between 110 and 170, so both kinds stand out from it.
        const double value = shade(rng) < 0.5 ? 20.0 + 40 * shade(rng) : 200.0 + 50 * shade(rng);
        for (int32_t y = std::max(0, int(cy - r - 1)); y < std::min(height, int(cy + r + 2)); ++y) {
            for (int32_t x = std::max(0, int(cx - r - 1)); x < std::min(width, int(cx + r + 2)); ++x) {
                const double d = std::hypot(x - cx, y - cy);
                // Gives the disc an edge one pixel wide: full cover up to r - 0.5, none from r +
                // 0.5. With r = 3, a pixel at distance 3 is blended half and half.
                const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
                double& p = canvas[static_cast<size_t>(y) * width + x];
                p = p * (1 - cover) + value * cover;
            }
        }
    }
    auto image = arImageCreate(width, height, 0, 1);
    for (size_t i = 0; i < canvas.size(); ++i)
        image->data[i] = static_cast<uint8_t>(std::clamp(canvas[i] + 0.5, 0.0, 255.0));
    return image;
}

// A homography as a row-major 3x3 ARMat.
inline ARMat makeHomography(const std::array<float, 9>& h) {
    ARMat m = arMatCreate(3, 3);
    std::copy(h.begin(), h.end(), m.data.begin());
    return m;
}

// Divides by the third homogeneous coordinate, so H needs no particular scale, but a point where w
// is 0 has no finite image.
inline void project(const ARMat& h, double x, double y, double& u, double& v) {
    const double w = h.at(2, 0) * x + h.at(2, 1) * y + h.at(2, 2);
    u = (h.at(0, 0) * x + h.at(0, 1) * y + h.at(0, 2)) / w;
    v = (h.at(1, 0) * x + h.at(1, 1) * y + h.at(1, 2)) / w;
}

// The pattern seen through H (pattern to frame) on a frame of the given size, bilinear, background
// elsewhere.
inline std::unique_ptr<ARImage> warpPattern(const ARImage& pattern, const ARMat& h, int32_t width,
                                            int32_t height, uint8_t background) {
    // Inverse of H by the adjugate.
    const double a = h.at(0, 0), b = h.at(0, 1), c = h.at(0, 2), d = h.at(1, 0), e = h.at(1, 1),
                 f = h.at(1, 2), g = h.at(2, 0), k = h.at(2, 1), l = h.at(2, 2);
    // The division by the determinant is left out because the common factor cancels in sx and sy.
    // For H = diag(2, 2, 1), frame x = 10 gives 20 / 4 = 5.
    const std::array<double, 9> inv = {e * l - f * k, c * k - b * l, b * f - c * e,
                                       f * g - d * l, a * l - c * g, c * d - a * f,
                                       d * k - e * g, b * g - a * k, a * e - b * d};
    auto out = makeGray(width, height, background);
    // Goes over frame pixels and looks each one up in the pattern; mapping pattern pixels forward
    // would leave holes wherever H enlarges.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double w = inv[6] * x + inv[7] * y + inv[8];
            const double sx = (inv[0] * x + inv[1] * y + inv[2]) / w;
            const double sy = (inv[3] * x + inv[4] * y + inv[5]) / w;
            if (sx < 0 || sy < 0 || sx > pattern.width - 1 || sy > pattern.height - 1)
                continue;
            const int32_t x0 = static_cast<int32_t>(sx), y0 = static_cast<int32_t>(sy);
            // On the last column or row the neighbour falls back to the pixel itself, with a
            // weight of 0, so nothing is read past the edge.
            const int32_t x1 = std::min(x0 + 1, pattern.width - 1), y1 = std::min(y0 + 1, pattern.height - 1);
            const double fx = sx - x0, fy = sy - y0;
            auto P = [&](int32_t px, int32_t py) { return static_cast<double>(pattern.row(py)[px]); };
            const double v = (P(x0, y0) * (1 - fx) + P(x1, y0) * fx) * (1 - fy) +
                             (P(x0, y1) * (1 - fx) + P(x1, y1) * fx) * fy;
            out->row(y)[x] = static_cast<uint8_t>(v + 0.5);
        }
    }
    return out;
}

// A B, G, R, A frame of a grey image (each channel the grey value), rows padded to `rowStride` bytes
// with `padding` bytes.
inline std::vector<uint8_t> makeBgraFrame(const ARImage& gray, int32_t rowStride, uint8_t padding = 0xEE) {
    // `rowStride` counts bytes and must be at least 4 * width, or rows overlap and the last one
    // runs past the buffer.
    std::vector<uint8_t> bytes(static_cast<size_t>(rowStride) * gray.height, padding);
    for (int32_t y = 0; y < gray.height; ++y) {
        for (int32_t x = 0; x < gray.width; ++x) {
            uint8_t* p = bytes.data() + static_cast<size_t>(y) * rowStride + 4 * x;
            p[0] = p[1] = p[2] = gray.row(y)[x];
            p[3] = 255;
        }
    }
    return bytes;
}

} // namespace zm::ar::testing
