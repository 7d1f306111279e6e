#include "platform/media/FileFrameSource.h"

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace media {
namespace {

constexpr const char* kDomain = "media.frames";

bool isPictureName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Writes the image's first frame into `pixels` as packed rows of `format`.
FrameView convert(const gfx::Image& image, PixelFormat format, std::vector<uint8_t>& pixels) {
    const int32_t width = image.pixelWidth();
    const int32_t height = image.pixelHeight();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const std::vector<uint8_t>& rgba = image.rgba();
    const int32_t bpp = bytesPerPixel(format);
    pixels.resize(count * static_cast<size_t>(bpp));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* in = rgba.data() + i * 4;
        uint8_t* out = pixels.data() + i * static_cast<size_t>(bpp);
        switch (format) {
        case PixelFormat::Gray8:
            // BT.601 luma in 16-bit fixed point, as the camera's grey plane.
            out[0] = static_cast<uint8_t>((19595u * in[0] + 38469u * in[1] + 7472u * in[2]) >> 16);
            break;
        case PixelFormat::BGRA32:
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
            break;
        case PixelFormat::RGBA32:
            std::copy(in, in + 4, out);
            break;
        }
    }
    return FrameView{pixels.data(), width, height, width * bpp, format};
}

fnd::Result<gfx::ImageRef> readPicture(const std::string& path) {
    auto image = gfx::Image::imageWithContentsOfFile(path);
    if (!image)
        return image.error();
    if (!*image || image.value()->pixelWidth() <= 0 || image.value()->pixelHeight() <= 0)
        return fnd::makeError(kDomain, 1, "empty picture");
    return image;
}

}  // namespace

FileFrameSource::FileFrameSource(std::vector<std::string> paths, PixelFormat format)
    : m_paths(std::move(paths)), m_format(format) {}

fnd::Result<std::vector<std::string>> FileFrameSource::picturePathsInFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return fnd::makeError(kDomain, 2, "cannot list folder " + folder + ": " + ec.message());
    std::vector<std::filesystem::path> found;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && isPictureName(it->path()))
            found.push_back(it->path());
    }
    if (ec)
        return fnd::makeError(kDomain, 2, "cannot list folder " + folder + ": " + ec.message());
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (const auto& path : found)
        paths.push_back(path.string());
    return paths;
}

std::optional<FrameSize> FileFrameSource::videoDimensions() const {
    if (!m_dimensions) {
        m_dimensions.emplace();
        for (const std::string& path : m_paths) {
            if (auto image = readPicture(path)) {
                *m_dimensions = FrameSize{image.value()->pixelWidth(), image.value()->pixelHeight()};
                break;
            }
        }
    }
    return *m_dimensions;
}

std::optional<FrameView> FileFrameSource::nextFrame() {
    // Each picture is tried at most once per frame, so a list of unreadable pictures ends delivery.
    for (size_t tries = 0; tries < m_paths.size(); ++tries) {
        if (m_next >= m_paths.size()) {
            if (!m_loops)
                return std::nullopt;
            m_next = 0;
        }
        const std::string& path = m_paths[m_next++];
        auto image = readPicture(path);
        if (image)
            return convert(**image, m_format, m_pixels);
        reportError(fnd::makeError(kDomain, 1,
                                   "skipped picture " + std::filesystem::path(path).filename().string() +
                                       ": " + image.error().message));
    }
    return std::nullopt;
}

}  // namespace media
