/*
 * Runs a file through one stdio stream laid over a POSIX descriptor: a mode number picks the
 * descriptor's flags and the stream's mode text together, and the other operations work on the
 * stream that Open leaves in m_file. Reopening, truncating and destroying the object all pass
 * through Close, so it holds at most one stream at a time. Without a stream, reads, writes and
 * measurements answer 0 and the remaining operations, apart from Close, answer kZMSNoFile.
 */
#include "core/CZMFile.h"

#include "core/ZMString.h"
#include "platform/foundation/Files.h"

#include <fcntl.h>

#include <unistd.h>

namespace zm {
namespace {

struct OpenMode {
    const char* text;
    int flags;
};

const OpenMode* openMode(int mode) {
    static constexpr OpenMode kModes[] = {
        {"rb", O_RDONLY},
        {"wb", O_WRONLY | O_CREAT | O_TRUNC},
        {"ab", O_WRONLY | O_CREAT | O_APPEND},
        {"rb+", O_RDWR},
        {"wb+", O_RDWR | O_CREAT | O_TRUNC},
        {"ab+", O_RDWR | O_CREAT | O_APPEND},
    };
    // Modes count from 1 and the table from 0, so mode 5 picks kModes[4], "wb+"; the rows must
    // keep the order of ZMSOpenMode.
    return mode >= kZMSRead && mode <= kZMSAppendUpdate ? &kModes[mode - 1] : nullptr;
}

}  // namespace

CZMFileImp::~CZMFileImp() { Close(); }

int CZMFileImp::Open(std::string_view path, int mode) {
    const OpenMode* how = openMode(mode);
    if (!how)
        return kZMSNoFile;
    // The mode is checked before this, so a bad mode leaves the present file open, while a failed
    // open has already closed it.
    Close();
    m_path.assign(path);
    m_mode = mode;
    // The store holds user names: a file it makes is the user's alone, and a planted link is not followed.
    const int fd = ::open(m_path.c_str(), how->flags | O_CLOEXEC | O_NOFOLLOW, fnd::kPrivateFileMode);
    m_file = fd < 0 ? nullptr : ::fdopen(fd, how->text);
    if (!m_file) {
        // fdopen takes over the descriptor only when it succeeds; after its failure the descriptor
        // must be closed here or it leaks.
        if (fd >= 0)
            ::close(fd);
        m_path.clear();
        return kZMSOpenFailed;
    }
    return kZMSOk;
}

int CZMFileImp::OpenWide(std::u32string_view path, int mode) {
    std::optional<std::string> utf8 = ZMString::EncodeUtf8(path);
    if (!utf8 || utf8->size() > kMaxWidePathBytes)
        return kZMSNoMemory;
    return Open(*utf8, mode);
}

std::size_t CZMFileImp::Read(void* buffer, std::size_t length) {
    if (!m_file || !buffer || length == 0)
        return 0;
    return std::fread(buffer, 1, length, m_file);
}

std::size_t CZMFileImp::Write(const void* data, std::size_t length) {
    if (!m_file || !data || length == 0)
        return 0;
    return std::fwrite(data, 1, length, m_file);
}

int CZMFileImp::Flush() {
    if (!m_file)
        return kZMSNoFile;
    return std::fflush(m_file) == 0 ? kZMSOk : kZMSFlushFailed;
}

int CZMFileImp::Seek(int origin, std::int64_t offset) {
    if (!m_file)
        return kZMSNoFile;
    int whence = 0;
    switch (origin) {
    case kZMSSeekStart: whence = SEEK_SET; break;
    case kZMSSeekEnd: whence = SEEK_END; break;
    case kZMSSeekCurrent: whence = SEEK_CUR; break;
    default: return kZMSBadOrigin;
    }
    return fseeko(m_file, static_cast<off_t>(offset), whence) == 0 ? kZMSOk : kZMSSeekFailed;
}

int CZMFileImp::Truncate() {
    if (!m_file)
        return kZMSNoFile;
    // Copied because Open takes a view, and its Close clears m_path before the path is used.
    std::string path = m_path;
    return Open(path, kZMSWriteUpdate) == kZMSOk ? kZMSOk : kZMSOpenFailed;
}

int CZMFileImp::SetLength(std::uint64_t length) {
    if (!m_file)
        return kZMSNoFile;
    // Buffered bytes must reach the file before the cut; written afterwards, they could lengthen
    // it again.
    std::fflush(m_file);
    if (ftruncate(fileno(m_file), static_cast<off_t>(length)) != 0)
        return kZMSWriteFailed;
    return Seek(kZMSSeekEnd, 0);
}

std::uint64_t CZMFileImp::Tell() {
    if (!m_file)
        return 0;
    const off_t position = ftello(m_file);
    // ftello answers -1 on failure, which the unsigned result would turn into a huge position.
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::uint64_t CZMFileImp::Size() {
    if (!m_file)
        return 0;
    const off_t position = ftello(m_file);
    if (fseeko(m_file, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(m_file);
    if (position >= 0)
        fseeko(m_file, position, SEEK_SET);
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

int CZMFileImp::Close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_path.clear();
    return kZMSOk;
}

}  // namespace zm
