#pragma once
// Pictures whose pixels are kept turned: a camera stores the sensor's landscape rows and a flag says how
// they are shown upright. The eight flags, the upright copy of such a picture, and rectangles of the shown
// picture as rectangles of the stored pixels. Flags turn the stored pixels into the shown ones: Left a
// quarter turn anticlockwise, Right clockwise, Down a half turn; the mirrored flags also flip the shown
// picture left to right.

#include "platform/foundation/Result.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace gfx {

enum class ImageOrientation : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

inline constexpr const char* kInvalidImageOrientationMessage = "Invalid image orientation";

// The stored pixels and the flag that shows them upright.
struct OrientedImage {
    ImageRef bitmap;
    ImageOrientation orientation = ImageOrientation::Up;
    // The shown size in points: the stored sides swapped for the quarter turns.
    Size size() const;
};

bool isValidImageOrientation(ImageOrientation orientation);
// Whether the flag swaps width and height.
bool isQuarterTurn(ImageOrientation orientation);

// The pixels as shown, at the stored scale. Fails without pixels and for a flag outside the eight
// ("Invalid image orientation").
fnd::Result<ImageRef> uprightImage(const OrientedImage& image);

// A rectangle of the shown picture (shownSize wide and high, the same units) as the rectangle of the
// stored pixels it shows.
Rect storedRectForShownRect(const Rect& shown, ImageOrientation orientation, Size shownSize);

}  // namespace gfx
