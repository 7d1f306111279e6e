#pragma once
// The detector's image record and the integer filters that build its pyramid levels. The filters must
// stay exactly as they are: trained detector files hold pixel tests that only mean something on levels
// smoothed by these kernels and rounded this way.

#include <cstdint>
#include <memory>
#include <vector>

namespace media {
struct FrameView;
}

namespace zm::ar {

struct ARROI {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Byte layout of 4-byte pixels.
enum ARColourOrder : int32_t {
    kARColourOrderUnset = 0,
    kARColourOrderAlphaFirst = 1, // a 32-bit word with alpha first: bytes B, G, R, A in memory
    kARColourOrderOther = 2,
};

struct ARImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    int32_t depthCode = 0; // 0/1 one byte, 2/3 two bytes, 4/5 four bytes, 6 eight bytes per value
    int32_t byteSize = 0;
    int32_t bytesPerPixel = 0;
    int32_t rowStride = 0; // rows are packed: width * bytesPerPixel
    int32_t colourOrder = kARColourOrderUnset;
    ARROI roi;
    std::vector<uint8_t> data;

    uint8_t* row(int32_t y) { return data.data() + static_cast<size_t>(y) * static_cast<size_t>(rowStride); }
    const uint8_t* row(int32_t y) const {
        return data.data() + static_cast<size_t>(y) * static_cast<size_t>(rowStride);
    }
    bool isGray() const { return channels == 1 && depthCode == 0; }
};

// A new image with a zero-filled buffer; none for a depth code outside 0..6, a negative size or a
// buffer beyond 2^31 bytes.
std::unique_ptr<ARImage> arImageCreate(int32_t width, int32_t height, int32_t depthCode, int32_t channels);
std::unique_ptr<ARImage> arImageClone(const ARImage& source);
// Whole copy when the byte sizes agree, else a copy into the destination's region of interest when
// that region has the source's size; otherwise nothing. Answers whether anything was copied.
bool arImageCopy(const ARImage& source, ARImage& destination);
void arImageReplaceValue(ARImage& image, uint8_t a, uint8_t b);

// Separable smoothing of a grey image into a grey image of the same size (which may be the source).
// Images smaller than the kernel are copied unchanged.
void arImageSmooth3(const ARImage& source, ARImage& destination);
void arImageSmooth5(const ARImage& source, ARImage& destination);
void arImageSmooth7(const ARImage& source, ARImage& destination);
void arImageSmooth3A(const ARImage& source, ARImage& destination);
void arImageSmooth3B(const ARImage& source, ARImage& destination);
void arImageSmooth5B(const ARImage& source, ARImage& destination);

// v * contrast + brightness, truncated toward zero and saturated to 0..255.
void arImageChangeIntensity(const ARImage& source, ARImage& destination, float contrast, float brightness);

// Luma of a B, G, R, A frame (colour order 1) into a grey image of the same size; other frames are
// left alone. Answers whether it converted.
bool arConvertToGray(const ARImage& frame, ARImage& gray);

// A packed copy of a bitmap: bytes per pixel from its format, colour order 1 for B, G, R, A bitmaps
// and 2 for other 4-byte layouts. None for an empty or inconsistent view.
std::unique_ptr<ARImage> arImageFromBitmap(const media::FrameView& bitmap);

} // namespace zm::ar
