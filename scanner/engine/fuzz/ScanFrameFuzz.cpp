// Feeds frames of random sizes and contents to the engine: raw pixel bytes, or (for more structure) a
// pattern of dark and light cells made from the input's bits.

#include "scanner/engine/ScanEngine.h"
#include "scanner/engine/ZMImage.h"
#include "scanner/engine/ZMImageScanner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 6) {
        return 0;
    }
    // Up to 256 x 256: codes fit, and a frame scans quickly enough for the fuzzer to explore.
    const int width = 1 + data[0];
    const int height = 1 + data[2];
    const int padding = (data[1] >> 1) & 0x0F;
    const bool cells = (data[4] & 1) != 0;
    const int cellSize = 1 + ((data[4] >> 1) & 0x07);
    const bool throughWrapper = (data[4] & 0x10) != 0;
    const uint8_t* body = data + 5;
    const std::size_t bodySize = size - 5;

    const int bytesPerRow = width * 4 + padding;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(bytesPerRow) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * bytesPerRow + x * 4;
            if (cells) {
                const std::size_t cell = static_cast<std::size_t>(y / cellSize) * (width / cellSize + 1) + x / cellSize;
                const bool dark = (body[(cell / 8) % bodySize] >> (cell % 8)) & 1;
                p[0] = p[1] = p[2] = dark ? 20 : 230;
            } else {
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
                p[0] = body[i % bodySize];
                p[1] = body[(i + 1) % bodySize];
                p[2] = body[(i + 2) % bodySize];
            }
            p[3] = 0;
        }
    }

    if (throughWrapper) {
        const zm::ZMPicture picture{pixels, bytesPerRow};
        const zm::ZMImage image(&picture, static_cast<float>(width), static_cast<float>(height));
        zm::ZMImageScanner scanner;
        (void)scanner.scanImage(&image);
    } else {
        const zm::ScanFrame frame{width, height, bytesPerRow, pixels.data()};
        std::array<zm::ScanResult, 3> out{};
        int found = 0;
        (void)zm::scanFrame(&frame, out, found);
    }
    return 0;
}
