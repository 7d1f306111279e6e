#pragma once
// The image pyramid: the image with a replicated border, smoothed sub-levels and octaves of half,
// quarter and eighth size. Level 4k + s is sub-level s of octave k.

#include "ar/engine/ARImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zm::ar {

// Smoothing schemes; the value is stored in detector files as the keypoint-radius setting.
enum ARPyramidType : int32_t {
    kARPyramid3 = 3,
    kARPyramid5 = 5,
    kARPyramid7 = 7,
    kARPyramid1333 = 1333,
    kARPyramid1357 = 1357,
};

bool pyrIsValidType(int32_t type);
// Whether keypoints can be detected on this type's levels (it makes sub-level 3).
bool pyrTypeHasDetectionLevel(int32_t type);

struct ARPyramid {
    int32_t type = 0;
    int32_t width = -1; // size of the image given; -1 until the first image
    int32_t height = -1;
    int32_t fullWidth = 0;
    int32_t fullHeight = 0;
    int32_t totalBorder = 0; // border + extra border
    int32_t border = 0;
    int32_t extraBorder = 0;
    int32_t octaves = 0;
    std::vector<std::unique_ptr<ARImage>> levels; // 4 * octaves; absent levels are null

    const ARImage* level(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < levels.size()
                   ? levels[static_cast<size_t>(index)].get()
                   : nullptr;
    }
};

std::unique_ptr<ARPyramid> pyrCreate(int32_t type, int32_t border, int32_t octaves, int32_t extraBorder);
// Sets the sizes and creates the levels the type uses.
void pyrAlloc(ARPyramid& pyramid, int32_t width, int32_t height, int32_t border, int32_t octaves,
              int32_t extraBorder);
// Loads a grey image and builds every level; reallocates when the size changed. Answers false for an
// image that is not grey or a pyramid type that builds nothing.
bool pyrSetImage(ARPyramid& pyramid, const ARImage& image);
void pyrDrop(ARPyramid& pyramid);
// The level a keypoint of this octave is classified and trained on: the sub-level keypoint detection
// reads (3) for every type that makes it.
int32_t pyrLevelIndex(int32_t type, int32_t scale);
inline int32_t pyrLevelIndex(const ARPyramid& pyramid, int32_t scale) {
    return pyrLevelIndex(pyramid.type, scale);
}
float pyrConvertCoordinate(float x, int32_t octaveA, int32_t octaveB);
// Next octave's base: smooth5 of the level, every second pixel (only those pixels are computed).
void pyrDownsample(const ARImage& level, ARImage& next);
// Next octave's base: every second pixel of the level.
void pyrDecimate(const ARImage& level, ARImage& next);

} // namespace zm::ar
