/*
 * Creates, copies and converts the detector's packed images and runs the integer smoothing on
 * them. The size fields that row access and the filters rely on are set by arImageCreate, which
 * arImageFromBitmap also goes through. The smoothing entries hand a kernel and a shift to one
 * template, which sums horizontally into a per-thread buffer and then vertically into the
 * destination. When the images do not fit an operation, it leaves the destination as it was, and
 * only the functions with a result tell the caller.
 */
#include "ar/engine/ARImage.h"

#include "platform/media/FrameView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zm::ar {

namespace {

// Answers 0 for a code outside the table, which arImageCreate takes as a refusal.
int32_t depthBytes(int32_t depthCode) {
    static constexpr std::array<int32_t, 7> kBytes{1, 1, 2, 2, 4, 4, 8};
    return depthCode >= 0 && depthCode < 7 ? kBytes[static_cast<size_t>(depthCode)] : 0;
}

// One separable filter: kernel weights of length 2k + 1 and the shift that divides by their squared sum.
template <size_t N>
void smooth(const ARImage& source, ARImage& destination, const std::array<int32_t, N>& kernel, int shift) {
    static_assert(N % 2 == 1);
    // A mismatch returns silently, so the caller must have allocated a grey destination of the
    // source's size.
    if (!source.isGray() || !destination.isGray() || source.width != destination.width ||
        source.height != destination.height) {
        return;
    }
    const int32_t w = source.width;
    const int32_t h = source.height;
    // Reach of the kernel on each side of its centre: 2 for five weights.
    constexpr int32_t k = static_cast<int32_t>(N / 2);
    // Below 2k + 1 pixels no position has a full sum, so the edge filling further down would have
    // nothing to repeat.
    if (w < 2 * k + 1 || h < 2 * k + 1) {
        if (&source != &destination)
            destination.data = source.data;
        return;
    }
    // Every kernel sums to at most 256, so a row sum fits 16 bits. The buffer is kept between calls (every
    // value is written before it is read) rather than allocated and cleared for each level of each frame.
    thread_local std::vector<uint16_t> sums;
    sums.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const uint8_t* src = source.data.data();
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = src + static_cast<size_t>(y) * w;
        uint16_t* out = sums.data() + static_cast<size_t>(y) * w;
        // Only columns where the whole kernel lies inside the row are summed: for w = 10 and k = 2
        // these are columns 2 to 7.
        for (int32_t x = k; x < w - k; ++x) {
            int32_t sum = 0;
            for (int32_t i = 0; i < static_cast<int32_t>(N); ++i)
                sum += kernel[i] * in[x + i - k];
            out[x] = static_cast<uint16_t>(sum);
        }
        // The outer k columns take the nearest full sum instead of a partial one, which would
        // darken the edge.
        for (int32_t x = 0; x < k; ++x) {
            out[x] = out[k];
            out[w - 1 - x] = out[w - k - 1];
        }
    }
    // Half the divisor, so that the shift rounds to nearest: with shift 4, a sum of 40 (2.5) gives
    // (40 + 8) >> 4 = 3.
    const int32_t half = 1 << (shift - 1);
    uint8_t* dst = destination.data.data();
    // Byte stores may alias anything, so the weights and row starts are held in locals: otherwise they are
    // reloaded after every store and the loop is not vectorised.
    const std::array<int32_t, N> weights = kernel;
    const uint16_t* plane = sums.data();
    // The destination is first written here, after the horizontal pass has read the whole source.
    // That order is what lets source and destination be the same image; merging the two passes
    // would break it.
    for (int32_t y = k; y < h - k; ++y) {
        uint8_t* out = dst + static_cast<size_t>(y) * w;
        std::array<const uint16_t*, N> rows;
        for (int32_t i = 0; i < static_cast<int32_t>(N); ++i)
            rows[static_cast<size_t>(i)] = plane + static_cast<size_t>(y + i - k) * w;
        for (int32_t x = 0; x < w; ++x) {
            int32_t sum = 0;
            for (size_t i = 0; i < N; ++i)
                sum += weights[i] * rows[i][x];
            // A flat area keeps its value: 100 under {1, 2, 1} gives row sums of 400, a total of
            // 1600 and (1600 + 8) >> 4 = 100. The result cannot exceed 255, because the shift
            // matches the squared kernel sum.
            out[x] = static_cast<uint8_t>((sum + half) >> shift);
        }
    }
    // The outer k rows repeat the nearest filtered row, as the columns did. This must follow the
    // vertical pass, which produces rows k and h - k - 1.
    for (int32_t y = 0; y < k; ++y) {
        std::memcpy(dst + static_cast<size_t>(y) * w, dst + static_cast<size_t>(k) * w,
                    static_cast<size_t>(w));
        std::memcpy(dst + static_cast<size_t>(h - 1 - y) * w, dst + static_cast<size_t>(h - k - 1) * w,
                    static_cast<size_t>(w));
    }
}

} // namespace

// Zero width or height is accepted and gives an empty buffer. The colour order stays unset and the
// region of interest empty, for the caller to fill in.
std::unique_ptr<ARImage> arImageCreate(int32_t width, int32_t height, int32_t depthCode, int32_t channels) {
    const int32_t valueBytes = depthBytes(depthCode);
    if (valueBytes == 0 || width < 0 || height < 0 || channels <= 0 || channels > 16)
        return nullptr;
    // Multiplied in 64 bits and checked before it is narrowed to byteSize: 50000 x 50000 grey
    // pixels need 2500000000 bytes, which a 32-bit product could not hold.
    const int64_t bytes = static_cast<int64_t>(width) * height * channels * valueBytes;
    if (bytes > std::numeric_limits<int32_t>::max())
        return nullptr;
    auto image = std::make_unique<ARImage>();
    image->width = width;
    image->height = height;
    image->channels = channels;
    image->depthCode = depthCode;
    image->bytesPerPixel = channels * valueBytes;
    // For 640 x 480 with one four-byte channel, bytesPerPixel is 4, rowStride 2560 and byteSize
    // 1228800.
    image->rowStride = width * image->bytesPerPixel;
    image->byteSize = static_cast<int32_t>(bytes);
    image->data.assign(static_cast<size_t>(bytes), 0);
    return image;
}

std::unique_ptr<ARImage> arImageClone(const ARImage& source) {
    return std::make_unique<ARImage>(source);
}

// The two ways of copying are told apart by byte size alone, so equal sizes with different shapes
// make the destination take over the source's shape. The destination's region and colour order are
// kept in both cases.
bool arImageCopy(const ARImage& source, ARImage& destination) {
    if (destination.byteSize == source.byteSize) {
        destination.width = source.width;
        destination.height = source.height;
        destination.channels = source.channels;
        destination.bytesPerPixel = source.bytesPerPixel;
        destination.depthCode = source.depthCode;
        // Rows stay packed, so that row access matches the new shape.
        destination.rowStride = source.rowStride;
        destination.data = source.data;
        return true;
    }
    // The region must be set by the caller beforehand; pyrSetImage uses it to place a frame inside
    // the border of the base level.
    const ARROI& roi = destination.roi;
    if (roi.width != source.width || roi.height != source.height)
        return false;
    // Region copies are of one-byte pixels; the region must lie inside the destination.
    if (source.bytesPerPixel != 1 || destination.bytesPerPixel != 1 || roi.x < 0 || roi.y < 0 ||
        roi.x + roi.width > destination.width || roi.y + roi.height > destination.height) {
        return false;
    }
    for (int32_t i = 0; i < source.height; ++i) {
        std::memcpy(destination.row(roi.y + i) + roi.x, source.row(i), static_cast<size_t>(source.width));
    }
    return true;
}

// Works on single bytes whatever the depth or channel count, so in a colour image it also changes
// matching bytes of any channel.
void arImageReplaceValue(ARImage& image, uint8_t a, uint8_t b) {
    std::replace(image.data.begin(), image.data.end(), a, b);
}

// The shift must equal log2 of the squared kernel sum: 1 + 2 + 1 = 4, 4 * 4 = 16, hence 4. In the
// same way a sum of 16 goes with 8, and 64 with 12.
void arImageSmooth3(const ARImage& s, ARImage& d) {
    smooth<3>(s, d, {1, 2, 1}, 4);
}
void arImageSmooth5(const ARImage& s, ARImage& d) {
    smooth<5>(s, d, {1, 4, 6, 4, 1}, 8);
}
void arImageSmooth7(const ARImage& s, ARImage& d) {
    smooth<7>(s, d, {2, 7, 14, 18, 14, 7, 2}, 12);
}
// This kernel and the two after it sum to 256, the largest sum the 16-bit row buffer can take: 255
// * 256 = 65280. The squared sum is 65536, hence the shift of 16.
void arImageSmooth3A(const ARImage& s, ARImage& d) {
    smooth<3>(s, d, {59, 138, 59}, 16);
}
void arImageSmooth3B(const ARImage& s, ARImage& d) {
    smooth<3>(s, d, {65, 126, 65}, 16);
}
void arImageSmooth5B(const ARImage& s, ARImage& d) {
    smooth<5>(s, d, {14, 63, 102, 63, 14}, 16);
}

// Each pixel depends only on itself, so source and destination may be the same image. With
// contrast 1.5 and brightness 10, 100 becomes 160 and 200 saturates from 310 to 255.
void arImageChangeIntensity(const ARImage& source, ARImage& destination, float contrast, float brightness) {
    if (!source.isGray() || !destination.isGray() || source.byteSize != destination.byteSize)
        return;
    for (size_t i = 0; i < source.data.size(); ++i) {
        const float r = static_cast<float>(source.data[i]) * contrast + brightness;
        // Written so that a NaN result also becomes 0.
        destination.data[i] = r > 255.0f ? 255 : (r >= 0.0f ? static_cast<uint8_t>(r) : 0);
    }
}

bool arConvertToGray(const ARImage& frame, ARImage& gray) {
    if (frame.colourOrder != kARColourOrderAlphaFirst || frame.channels != 4 || frame.depthCode != 0 ||
        !gray.isGray() || gray.width != frame.width || gray.height != frame.height) {
        return false;
    }
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* in = frame.row(y);
        uint8_t* out = gray.row(y);
        for (int32_t x = 0; x < frame.width; ++x, in += 4) {
            const uint32_t b = in[0];
            const uint32_t g = in[1];
            const uint32_t r = in[2];
            // The weights sum to 65536, so white stays 255 and the result never leaves the byte
            // range. The fraction is dropped: pure red gives 19595 * 255 >> 16 = 76. The alpha
            // byte is not used.
            out[x] = static_cast<uint8_t>((19595u * r + 38469u * g + 7472u * b) >> 16);
        }
    }
    return true;
}

std::unique_ptr<ARImage> arImageFromBitmap(const media::FrameView& bitmap) {
    if (!bitmap.isValid())
        return nullptr;
    const int32_t bpp = media::bytesPerPixel(bitmap.format);
    auto image = arImageCreate(bitmap.width, bitmap.height, 0, bpp);
    if (!image)
        return nullptr;
    if (bpp == 4) {
        image->colourOrder =
            bitmap.format == media::PixelFormat::BGRA32 ? kARColourOrderAlphaFirst : kARColourOrderOther;
    }
    // Copied row by row because the bitmap's stride may include padding, while the image's rows
    // are packed: a 5-pixel grey row with a stride of 8 contributes 5 bytes.
    for (int32_t y = 0; y < bitmap.height; ++y) {
        std::memcpy(image->row(y),
                    bitmap.data + static_cast<size_t>(y) * static_cast<size_t>(bitmap.rowStride),
                    static_cast<size_t>(image->rowStride));
    }
    return image;
}

} // namespace zm::ar
