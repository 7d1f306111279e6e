/*
 * Serves a list of picture files as frames, converting each to the requested pixel format.
 * nextFrame walks the list, skips what cannot be read and hands out a view either of a kept
 * conversion or of the scratch buffer m_pixels. Conversions are kept in m_kept, one slot per path,
 * with their total size held within kKeptBytes and a file stamp to tell whether they are still
 * current. Folder listing and the size of the first readable picture are worked out separately
 * from delivery.
 */
#include "platform/media/FileFrameSource.h"

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace media {
namespace {

constexpr const char* kDomain = "media.frames";

bool isPictureName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The image's first frame as packed rows of `format`, kept in `pixels`.
FrameView convertPicture(const gfx::Image& image, PixelFormat format, PixelBuffer& pixels) {
    const gfx::PixelBytes straight = image.rgba();
    const FrameView rgba{straight.data(), image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4,
                         PixelFormat::RGBA32};
    // The bytes in straight are gone after the return, so they are copied; the returned view
    // points into pixels and lasts until that buffer changes.
    pixels = PixelBuffer::copyOf(rgba, format);
    return pixels.view();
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

std::optional<FileFrameSource::FileStamp> FileFrameSource::stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

FileFrameSource::FileFrameSource(std::vector<std::string> paths, PixelFormat format)
    : m_paths(std::move(paths)), m_format(format), m_kept(m_paths.size()) {}

fnd::Result<std::vector<std::string>> FileFrameSource::picturePathsInFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return fnd::makeError(kDomain, 2, "cannot list folder " + folder + ": " + ec.message());
    std::vector<std::filesystem::path> found;
    // A failed increment turns the iterator into the end, so the loop stops and ec is checked
    // after it.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && isPictureName(it->path()))
            found.push_back(it->path());
    }
    if (ec)
        return fnd::makeError(kDomain, 2, "cannot list folder " + folder + ": " + ec.message());
    // Directory order is unspecified. Names compare as text, so 10.png comes before 2.png.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (const auto& path : found)
        paths.push_back(path.string());
    return paths;
}

std::optional<FrameSize> FileFrameSource::videoDimensions() const {
    // The outer optional records that the search was done and the inner one its answer, so a list
    // without a readable picture is not searched again.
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
        const size_t index = m_next++;
        const std::string& path = m_paths[index];
        // A picture rewritten since it was kept is read again.
        const std::optional<FileStamp> stamp = stampOf(path);
        std::optional<Converted>& kept = m_kept[index];
        if (kept && stamp == kept->stamp)
            return kept->pixels.view();
        if (kept) {
            m_keptBytes -= kept->pixels.bytes().size();
            kept.reset();
        }
        // The stamp was taken before this read, so a file rewritten in between fails the
        // comparison on its next turn and is read again.
        auto image = readPicture(path);
        if (!image) {
            reportError(fnd::makeError(kDomain, 1,
                                       "skipped picture " + std::filesystem::path(path).filename().string() +
                                           ": " + image.error().message));
            continue;
        }
        const FrameView frame = convertPicture(**image, m_format, m_pixels);
        // Without a stamp, or past the limit, the picture is not kept: its view lies in m_pixels,
        // which the next conversion overwrites, and the file is read again on its next turn.
        if (!stamp || m_keptBytes + m_pixels.bytes().size() > kKeptBytes)
            return frame;
        m_keptBytes += m_pixels.bytes().size();
        kept = Converted{*stamp, std::move(m_pixels)};
        return kept->pixels.view();
    }
    return std::nullopt;
}

}  // namespace media
