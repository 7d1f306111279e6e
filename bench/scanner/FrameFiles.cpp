/*
 * Turns picture files into blue-first camera frames, and frames back into PNG files. Loading reads
 * the whole file into memory, decodes it, then blends the first decoded picture over white while
 * swapping red and blue. Saving spreads one channel over grey pixels and encodes them before the
 * target file is opened, so a failed encode leaves an existing file untouched.
 */
#include "FrameFiles.h"

#include "platform/graphics/ImageCodecs.h"

#include <fstream>
#include <iterator>

namespace zmbench::scan {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::optional<Frame> loadFrame(const fs::path& path)
{
    const auto bytes = fileBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    const std::string extension = path.extension().string();
    // The match is exact and case-sensitive: any extension other than ".png" goes to the JPEG
    // decoder.
    auto decoded = extension == ".png" ? gfx::codecs::decodePng(*bytes) : gfx::codecs::decodeJpeg(*bytes);
    if (!decoded || decoded->frames.empty()) {
        return std::nullopt;
    }
    Frame frame{decoded->width, decoded->height, {}};
    const auto& rgba = decoded->frames.front();
    frame.bytes.resize(rgba.size());
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int alpha = rgba[i + 3];
        // Opaque pixels keep their value and fully transparent ones become 255; c = 100 at alpha
        // 51 gives (5100 + 52020) / 255 = 224.
        auto over = [&](int c) { return static_cast<uint8_t>((c * alpha + 255 * (255 - alpha)) / 255); };
        frame.bytes[i] = over(rgba[i + 2]);
        frame.bytes[i + 1] = over(rgba[i + 1]);
        frame.bytes[i + 2] = over(rgba[i]);
        frame.bytes[i + 3] = 255;
    }
    return frame;
}

bool saveGreyFrame(const fs::path& path, const zm::ScanFrame& frame)
{
    if (!frame.isUsable()) {
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<std::size_t>(frame.width) * frame.height * 4);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            uint8_t* out = rgba.data() + (static_cast<std::size_t>(y) * frame.width + x) * 4;
            out[0] = out[1] = out[2] = frame.pixel(x, y)[1];
            out[3] = 255;
        }
    }
    const auto png = gfx::codecs::encodePng(frame.width, frame.height, rgba, gfx::codecs::PngCompression::Fast);
    if (!png) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // Flushing before the test brings out errors in still buffered bytes; a failed open also ends
    // in false here.
    return static_cast<bool>(out.flush());
}

} // namespace zmbench::scan
