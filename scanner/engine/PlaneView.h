#pragma once

#include <cstdint>

namespace zm {

// A bounded, non-owning view of a byte image (one byte per pixel, rows of `width` bytes). Every read is
// checked: outside the image a binary pixel is light and a block-map entry is 0.
struct PlaneView {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t at(int x, int y) const { return contains(x, y) ? data[y * width + x] : 0; }
    bool dark(int x, int y) const { return at(x, y) != 0; }
    // Grey value with the edge pixels repeated outside the image.
    int clamped(int x, int y) const
    {
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        return data[y * width + x];
    }
};

// A frame's block statistics as the linear lines read them: each block's mean, and whether its grey values
// spread no more than sensor noise spreads them (a flat surface).
struct BlockMaps {
    PlaneView means;
    PlaneView flat;
};

} // namespace zm
