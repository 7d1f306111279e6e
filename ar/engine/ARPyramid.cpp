/*
 * Builds the image pyramid in which each octave halves the one before and holds up to four
 * sub-levels. The pyramid type decides which sub-levels exist, and pyrAlloc and pyrSetImage must
 * agree on that choice. For each frame pyrSetImage allocates if the size changed, copies the image
 * inside a replicated border, then smooths each octave and derives the next from it. Level (k, s)
 * is stored at index 4k + s, with empty slots for sub-levels the type does not make.
 */
#include "ar/engine/ARPyramid.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zm::ar {

namespace {

// Sub-levels each type makes, besides sub-level 0.
bool typeMakesSubLevel(int32_t type, int32_t s) {
    // Each smoothing in pyrSetImage writes to a sub-level listed here. A type that gains a filter
    // there needs its sub-level here too, or it would dereference an empty slot.
    switch (type) {
    case kARPyramid3:
        return s == 0 || s == 1;
    case kARPyramid5:
        return s == 0 || s == 2;
    case kARPyramid7:
        return s == 0 || s == 3;
    case kARPyramid1333:
    case kARPyramid1357:
        return s >= 0 && s < 4;
    default:
        return false;
    }
}

// Expects the image already copied at (border, border), with at least one row and column. With a
// border of 2, a row holding a b c ends up as a a a b c c c.
void replicateBorder(ARImage& base, int32_t border, int32_t width, int32_t height) {
    // Rows above and below repeat the first and last image rows, over the image's columns.
    for (int32_t y = 0; y < border; ++y) {
        std::memcpy(base.row(y) + border, base.row(border) + border, static_cast<size_t>(width));
        std::memcpy(base.row(border + height + y) + border, base.row(border + height - 1) + border,
                    static_cast<size_t>(width));
    }
    // Then columns, over the full height, so that corners repeat the corner pixel.
    for (int32_t y = 0; y < base.height; ++y) {
        uint8_t* row = base.row(y);
        // Column filling reads the pixels at the image's edge in border rows too, so the rows
        // above and below must be filled first.
        std::memset(row, row[border], static_cast<size_t>(border));
        std::memset(row + border + width, row[border + width - 1],
                    static_cast<size_t>(base.width - border - width));
    }
}

} // namespace

bool pyrIsValidType(int32_t type) {
    return type == kARPyramid3 || type == kARPyramid5 || type == kARPyramid7 || type == kARPyramid1333 ||
           type == kARPyramid1357;
}

// True for the types that make sub-level 3: the 7, 1333 and 1357 ones.
bool pyrTypeHasDetectionLevel(int32_t type) {
    return typeMakesSubLevel(type, 3);
}

// Only records the settings; the levels are allocated by pyrAlloc, which pyrSetImage calls once
// the image size is known.
std::unique_ptr<ARPyramid> pyrCreate(int32_t type, int32_t border, int32_t octaves, int32_t extraBorder) {
    auto pyramid = std::make_unique<ARPyramid>();
    pyramid->type = type;
    pyramid->border = border;
    pyramid->octaves = octaves;
    pyramid->extraBorder = extraBorder;
    pyramid->totalBorder = border + extraBorder;
    return pyramid;
}

void pyrAlloc(ARPyramid& pyramid, int32_t width, int32_t height, int32_t border, int32_t octaves,
              int32_t extraBorder) {
    // Clears the old levels first, so that the resize below starts from empty slots and none keeps
    // an image of the former size.
    pyrDrop(pyramid);
    pyramid.width = width;
    pyramid.height = height;
    pyramid.border = border;
    pyramid.extraBorder = extraBorder;
    pyramid.totalBorder = border + extraBorder;
    pyramid.octaves = octaves;
    // The border is added on both sides: a width of 640 with a total border of 16 gives 672.
    pyramid.fullWidth = width + 2 * pyramid.totalBorder;
    pyramid.fullHeight = height + 2 * pyramid.totalBorder;
    if (!pyrIsValidType(pyramid.type) || octaves <= 0)
        return;
    pyramid.levels.resize(static_cast<size_t>(4 * octaves));
    int32_t w = pyramid.fullWidth;
    int32_t h = pyramid.fullHeight;
    for (int32_t k = 0; k < octaves; ++k) {
        for (int32_t s = 0; s < 4; ++s) {
            if (typeMakesSubLevel(pyramid.type, s))
                pyramid.levels[static_cast<size_t>(4 * k + s)] = arImageCreate(w, h, 0, 1);
        }
        // Odd sizes round down, so 101 is followed by 50 and 25. The border shrinks with the
        // image, as it is part of the level.
        w /= 2;
        h /= 2;
    }
}

bool pyrSetImage(ARPyramid& pyramid, const ARImage& image) {
    if (!image.isGray() || !pyrIsValidType(pyramid.type) || pyramid.octaves <= 0 || image.width <= 0 ||
        image.height <= 0) {
        return false;
    }
    // Only the image size is compared here. After changing the border, octaves or type of a filled
    // pyramid, call pyrDrop or pyrAlloc, or the old levels are used with the new settings.
    if (image.width != pyramid.width || image.height != pyramid.height || pyramid.levels.empty()) {
        pyrAlloc(pyramid, image.width, image.height, pyramid.border, pyramid.octaves, pyramid.extraBorder);
    }
    ARImage& base = *pyramid.levels[0];
    const int32_t b = pyramid.totalBorder;
    // The region must be set before the copy. Without a border the base has the image's byte size
    // and arImageCopy copies it whole; with one it copies into this region.
    base.roi = ARROI{b, b, image.width, image.height};
    if (!arImageCopy(image, base))
        return false;
    // Must come before any smoothing, since the filters read the border pixels.
    if (b > 0)
        replicateBorder(base, b, image.width, image.height);

    auto lvl = [&](int32_t k, int32_t s) -> ARImage& {
        return *pyramid.levels[static_cast<size_t>(4 * k + s)];
    };
    // Octaves go in order because each one fills sub-level 0 of the next. The last has no
    // successor, and indexing one would run past the levels.
    for (int32_t k = 0; k < pyramid.octaves; ++k) {
        const bool last = k + 1 == pyramid.octaves;
        switch (pyramid.type) {
        case kARPyramid3:
            // For this type and the two after it, the smoothed sub-level is a side result. The
            // next octave comes from the unsmoothed sub-level 0, with the 5-tap filter built into
            // pyrDownsample.
            arImageSmooth3(lvl(k, 0), lvl(k, 1));
            if (!last)
                pyrDownsample(lvl(k, 0), lvl(k + 1, 0));
            break;
        case kARPyramid5:
            arImageSmooth5(lvl(k, 0), lvl(k, 2));
            if (!last)
                pyrDownsample(lvl(k, 0), lvl(k + 1, 0));
            break;
        case kARPyramid7:
            arImageSmooth7(lvl(k, 0), lvl(k, 3));
            if (!last)
                pyrDownsample(lvl(k, 0), lvl(k + 1, 0));
            break;
        case kARPyramid1333:
            // Here the filters are chained, each taking the previous result, so their order
            // matters. The next octave starts from the most smoothed sub-level.
            arImageSmooth3A(lvl(k, 0), lvl(k, 1));
            arImageSmooth3B(lvl(k, 1), lvl(k, 2));
            arImageSmooth5B(lvl(k, 2), lvl(k, 3));
            if (!last)
                pyrDecimate(lvl(k, 3), lvl(k + 1, 0));
            break;
        case kARPyramid1357:
            // Here each filter starts from sub-level 0. The next octave takes every second pixel
            // of the 5-tap result, which gives the same bytes as pyrDownsample on sub-level 0
            // without filtering again.
            arImageSmooth3(lvl(k, 0), lvl(k, 1));
            arImageSmooth5(lvl(k, 0), lvl(k, 2));
            arImageSmooth7(lvl(k, 0), lvl(k, 3));
            if (!last)
                pyrDecimate(lvl(k, 2), lvl(k + 1, 0));
            break;
        default:
            return false;
        }
    }
    return true;
}

void pyrDrop(ARPyramid& pyramid) {
    pyramid.levels.clear();
    // No image accepted by pyrSetImage has a width of -1, so the next one allocates again.
    pyramid.width = -1;
    pyramid.height = -1;
}

// Index of the smoothed sub-level at a scale: for scale 2 this is 9 with type 3, 10 with type 5
// and 11 with the others. A type not named here also gets 11, without a check.
int32_t pyrLevelIndex(int32_t type, int32_t scale) {
    const int32_t s = type == kARPyramid3 ? 1 : (type == kARPyramid5 ? 2 : 3);
    return 4 * scale + s;
}

// Pure scaling without a half-pixel offset, which fits the decimation: pixel x of an octave comes
// from pixel 2x of the one before. From octave 2 to octave 0, 10 becomes 40.
float pyrConvertCoordinate(float x, int32_t octaveA, int32_t octaveB) {
    if (octaveA > octaveB)
        return x * static_cast<float>(1 << (octaveA - octaveB));
    if (octaveB > octaveA)
        return x / static_cast<float>(1 << (octaveB - octaveA));
    return x;
}

// The 5-tap smoothing (1 4 6 4 1, both ways, edges repeating the nearest full sum) evaluated only at the
// pixels the next octave keeps: the same bytes as smoothing the whole level and keeping every second pixel.
void pyrDownsample(const ARImage& level, ARImage& next) {
    constexpr int32_t k = 2;
    constexpr int32_t kernel[5] = {1, 4, 6, 4, 1};
    constexpr int32_t half = 1 << 7;
    const int32_t w = level.width;
    const int32_t h = level.height;
    if (!level.isGray() || w < 2 * k + 1 || h < 2 * k + 1) {
        pyrDecimate(level, next); // the smoothing leaves such a level as it is
        return;
    }
    // The last column read is 2 * (next.width - 1), which must be at most w - 1: from a width of
    // 101, up to 51 columns are possible. A larger next level is left unchanged.
    if (next.width * 2 > w + 1 || next.height * 2 > h + 1)
        return;
    const int32_t nw = next.width;
    // Horizontal sums of every level row at the kept columns (clamped to where a full sum exists).
    thread_local std::vector<int32_t> sums;
    sums.resize(static_cast<size_t>(h) * static_cast<size_t>(nw));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = level.row(y);
        int32_t* out = sums.data() + static_cast<size_t>(y) * static_cast<size_t>(nw);
        for (int32_t x = 0; x < nw; ++x) {
            // The clamp repeats the edge rule of the full smoothing: for w = 10, column 0 uses the
            // sum centred on 2, and column 8 the one centred on 7.
            const int32_t c = std::clamp(2 * x, k, w - k - 1);
            const uint8_t* p = in + c - k;
            out[x] = p[0] + 4 * p[1] + 6 * p[2] + 4 * p[3] + p[4];
        }
    }
    for (int32_t y = 0; y < next.height; ++y) {
        // Rows are clamped like columns, so the five sums read below stay inside the buffer.
        const int32_t r = std::clamp(2 * y, k, h - k - 1);
        const int32_t* rows[5];
        for (int32_t i = 0; i < 5; ++i)
            rows[i] = sums.data() + static_cast<size_t>(r + i - k) * static_cast<size_t>(nw);
        uint8_t* out = next.row(y);
        for (int32_t x = 0; x < nw; ++x) {
            int32_t sum = 0;
            for (int32_t i = 0; i < 5; ++i)
                sum += kernel[i] * rows[i][x];
            // Both passes multiply by 16, hence the shift by 8 with half = 128 for rounding. These
            // must stay equal to those of arImageSmooth5.
            out[x] = static_cast<uint8_t>((sum + half) >> 8);
        }
    }
}

// Keeps the even rows and columns without filtering, so the caller smooths first where that is
// wanted. A next level too large for the source is left unchanged.
void pyrDecimate(const ARImage& level, ARImage& next) {
    if (next.width * 2 > level.width + 1 || next.height * 2 > level.height + 1)
        return;
    for (int32_t y = 0; y < next.height; ++y) {
        const uint8_t* in = level.row(2 * y);
        uint8_t* out = next.row(y);
        for (int32_t x = 0; x < next.width; ++x)
            out[x] = in[2 * x];
    }
}

} // namespace zm::ar
