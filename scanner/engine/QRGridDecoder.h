#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zm {

// The edge to the QR decoder of the ZXing dependency, which takes over after the module grid: format and
// version information, unmasking, data blocks, error correction and the bit stream. The grid is drawn as a
// clean picture (finder and timing patterns in ideal form, a quiet zone) and read in pure-image mode.
class QRGridDecoder {
public:
    static constexpr int kPixelsPerModule = 2;
    static constexpr int kQuietModules = 2;

    QRGridDecoder();

    // `modules` holds dimension * dimension bytes, row-major, 0 dark and non-zero light. Returns the code's
    // text as `qr::contentText` gives it (its bytes unless the code names their character set), or nothing.
    std::optional<std::string> decode(std::span<const uint8_t> modules, int dimension);

private:
    std::vector<uint8_t> m_canvas; // sized once for the largest code
};

} // namespace zm
