#pragma once
// Frames from picture files (PNG or JPEG), one picture per frame in list order, converted to the
// requested pixel format and paced by the main loop. A picture that cannot be read is skipped and
// reported through the error handler; pictures keep their own sizes.

#include "platform/foundation/Result.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/TimedFrameSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

class FileFrameSource final : public TimedFrameSource {
public:
    // Gray8 frames are the luma of the picture; BGRA32 and RGBA32 frames keep its alpha.
    explicit FileFrameSource(std::vector<std::string> paths, PixelFormat format = PixelFormat::BGRA32);

    // The PNG and JPEG files of a folder (by extension, any case), sorted by name; an error when the
    // folder cannot be listed.
    static fnd::Result<std::vector<std::string>> picturePathsInFolder(const std::string& folder);

    const std::vector<std::string>& paths() const { return m_paths; }
    PixelFormat pixelFormat() const { return m_format; }
    // Whether delivery starts again with the first picture after the last one (otherwise it stops).
    void setLoops(bool loops) { m_loops = loops; }
    bool loops() const { return m_loops; }

    // The size of the first picture that can be read; none when none can.
    std::optional<FrameSize> videoDimensions() const override;

protected:
    std::optional<FrameView> nextFrame() override;
    void rewind() override { m_next = 0; }

private:
    // A file as last seen: another file put in its place, or the same one written again, differs.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t writtenSeconds = 0, writtenNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // A picture read and converted once, kept while its file is unchanged: a looping source plays the same
    // few pictures thirty times a second, and decoding each anew was most of a camera screen's work.
    struct Converted {
        FileStamp stamp;
        PixelBuffer pixels;
    };
    // Pictures kept, at most this many bytes in all; past it the further ones are read anew each frame.
    static constexpr size_t kKeptBytes = size_t{64} << 20;
    static std::optional<FileStamp> stampOf(const std::string& path);

    std::vector<std::string> m_paths;
    PixelFormat m_format;
    bool m_loops = false;
    size_t m_next = 0;
    std::vector<std::optional<Converted>> m_kept;  // by path index
    size_t m_keptBytes = 0;
    PixelBuffer m_pixels;  // the current frame when it is not kept
    mutable std::optional<std::optional<FrameSize>> m_dimensions;
};

}  // namespace media
