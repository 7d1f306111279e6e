// Camera frames kept as picture files, for the scanner's benchmarks and the one-pass replay tool.
#pragma once

#include "scanner/engine/ScanFrame.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace zmbench::scan {

// A picture as a camera frame: blue, green, red, unused; rows without padding.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    zm::ScanFrame view() const { return {width, height, 4 * width, bytes.data()}; }
};

// A file's bytes; nothing when it cannot be read.
std::optional<std::vector<uint8_t>> fileBytes(const std::filesystem::path& path);

// A PNG or JPEG file as a frame, over white (a camera sees no transparency); nothing when unreadable.
std::optional<Frame> loadFrame(const std::filesystem::path& path);

// A frame written as a PNG (its green channel as grey, which every synthetic frame is); false on failure.
bool saveGreyFrame(const std::filesystem::path& path, const zm::ScanFrame& frame);

} // namespace zmbench::scan
