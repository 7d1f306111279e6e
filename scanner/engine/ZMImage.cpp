/*
 * Copies a picture's pixels and sets the frame last, so a picture that fails a check leaves none.
 */
#include "scanner/engine/ZMImage.h"


namespace zm {

ZMImage::ZMImage(const ZMPicture* picture, float width, float height)
{
    // The negated ranges also refuse a NaN size, before the casts below.
    if (picture == nullptr || !(width >= 1 && width <= ScanFrame::kMaxSide) || !(height >= 1 && height <= ScanFrame::kMaxSide)) {
        return;
    }
    ScanFrame frame;
    frame.width = static_cast<int32_t>(width);
    frame.height = static_cast<int32_t>(height);
    frame.bytesPerRow = picture->bytesPerRow;
    frame.pixels = picture->pixels.data();
    if (!frame.isUsable()) {
        return;
    }
    // The last row needs no padding: 10 x 3 pixels at 48 bytes a row take 2 * 48 + 40 = 136 bytes.
    const uint64_t needed = uint64_t(frame.height - 1) * uint64_t(frame.bytesPerRow) + uint64_t(frame.width) * 4;
    if (picture->pixels.size() < needed) {
        return;
    }
    m_data.assign(picture->pixels.begin(), picture->pixels.begin() + static_cast<std::ptrdiff_t>(needed));
    frame.pixels = m_data.data();
    m_frame = frame;
}

} // namespace zm
