/*
 * File operations that report failure as a Status or Result carrying a "fnd.file" error, built
 * from the path and, for system failures, the errno text. Writing goes through a temporary file
 * beside the target that is renamed into place; removeStaleAtomicWriteFiles clears such files left
 * by interrupted writes and depends on the same naming pattern. Moving tries a rename first and
 * falls back to copying and removing.
 */
#include "platform/foundation/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {
namespace {

namespace fs = std::filesystem;

Error fileError(int code, const std::string& what, const std::string& path) {
    return makeError("fnd.file", code, what + ": " + path);
}

// Only a missing item and an existing one get codes of their own; other errno values become
// kFileIoFailed, with the details left to the text.
Error errnoError(const std::string& what, const std::string& path, int err) {
    const int code = err == ENOENT ? kFileNotFound : err == EEXIST ? kFileExists : kFileIoFailed;
    return makeError("fnd.file", code, what + ": " + path + ": " + std::strerror(err));
}

// Keeps the fraction: 10 s and 500000000 ns give 10.5.
TimeInterval seconds(const struct statx_timestamp& t) {
    return static_cast<TimeInterval>(t.tv_sec) + t.tv_nsec / 1e9;
}

// write may take only part of the bytes or be interrupted by a signal, hence the loop. On false
// errno still holds the cause, which writeFileAtomically reads.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename is recorded in the folder, so the folder needs its own fsync for the new name to
// survive a power loss. Failures are ignored, as the file is already in place by then.
void syncFolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status removeItem(const std::string& path) {
    // remove_all does not treat a missing path as an error, so that case is caught here.
    if (!fileExists(path)) return fileError(kFileNotFound, "nothing to remove", path);
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) return errnoError("remove failed", path, ec.value());
    return Status::success();
}

Status createDirectory(const std::string& path) {
    // Parent first, each missing folder made private (create_directories would use the umask).
    const fs::path target = fs::path(path).lexically_normal();
    fs::path built;
    for (const fs::path& part : target) {
        built /= part;
        // A trailing slash leaves an empty last part, which is skipped. For "/a/b" the steps are
        // "/", "/a" and "/a/b".
        if (part.empty() || part == "/" || isDirectory(built.string())) continue;
        // EEXIST is let through because another process may have made the folder since the check;
        // if a plain file has the name, the check after the loop reports it.
        if (::mkdir(built.c_str(), static_cast<mode_t>(kPrivateFolderMode)) != 0 && errno != EEXIST)
            return errnoError("create folder failed", path, errno);
    }
    if (!isDirectory(path)) return fileError(kFileExists, "not a folder", path);
    return Status::success();
}

Result<std::vector<std::string>> contentsOfDirectory(const std::string& path) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return errnoError("list failed", path, ec.value());
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : it) names.push_back(entry.path().filename().string());
    // The system lists entries in no fixed order; defaultInterface in Device.cpp relies on this
    // sort.
    std::sort(names.begin(), names.end());
    return names;
}

Result<FileAttributes> attributesOfItem(const std::string& path) {
    struct statx sx {};
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    if (::statx(AT_FDCWD, path.c_str(), 0, mask, &sx) != 0) return errnoError("attributes failed", path, errno);
    FileAttributes attributes;
    attributes.size = sx.stx_size;
    attributes.isDirectory = S_ISDIR(sx.stx_mode);
    attributes.modificationDate = seconds(sx.stx_mtime);
    // Not every file system records a creation time. The returned mask tells whether it was filled
    // in; otherwise the modification date stands in.
    attributes.creationDate = (sx.stx_mask & STATX_BTIME) ? seconds(sx.stx_btime) : attributes.modificationDate;
    return attributes;
}

Result<std::string> readFile(const std::string& path, std::uint64_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoError("open failed", path, errno);
    struct stat st {};
    // Opening a folder for reading succeeds, so it has to be refused here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fileError(kFileIoFailed, "not a readable file", path);
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fileError(kFileTooLarge, "file too large", path);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may change errno.
            const int err = errno;
            ::close(fd);
            return errnoError("read failed", path, err);
        }
        if (n == 0) break;
        // Checked again while reading, since a file can grow after fstat or report a size of 0, as
        // those in /proc do. Exactly maxBytes is still accepted.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fileError(kFileTooLarge, "file too large", path);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

Status writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
    const fs::path target(path);
    const std::string folder = target.parent_path().string();
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    // "data.json" becomes "./.data.json.XXXXXX"; isAtomicWriteTempName must follow any change to
    // this form.
    std::string temp = (fs::path(folder.empty() ? "." : folder) / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errnoError("write failed", path, errno);
    // mkstemp creates the file for its owner only, so the mode is set explicitly. The fsync must
    // come before the rename, or a crash could leave the final name on incomplete content.
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    // close can report a late write error; an earlier error is kept in preference to it.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // Replaces an existing file in one step, so readers find either the old content or the new. If
    // path is a link, the link itself is replaced.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return errnoError("write failed", path, err);
    }
    syncFolderOf(path);
    return Status::success();
}

namespace {
// ".<name>." and the six letters or digits mkstemp puts in place of "XXXXXX".
bool isAtomicWriteTempName(std::string_view name) {
    constexpr std::size_t kSuffix = 6;
    // The shortest match has nine characters: two dots, one of the name and six of the suffix. In
    // ".data.json.aB3xY9", 17 long, the second dot tested is at index 10.
    if (name.size() < 3 + kSuffix || name.front() != '.' || name[name.size() - kSuffix - 1] != '.')
        return false;
    return std::all_of(name.end() - kSuffix, name.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}
}  // namespace

// Call it while no write to the folder is under way: the age of a file is not checked, and losing
// its temporary file makes a running write fail at the rename.
void removeStaleAtomicWriteFiles(const std::string& folder) {
    auto names = contentsOfDirectory(folder);
    if (!names) return;
    for (const auto& name : *names) {
        if (!isAtomicWriteTempName(name)) continue;
        const fs::path path = fs::path(folder) / name;
        std::error_code ec;
        // symlink_status looks at the entry itself, so links and folders with a matching name are
        // left alone.
        if (fs::is_regular_file(fs::symlink_status(path, ec)))
            fs::remove(path, ec);
    }
}

Status copyItem(const std::string& from, const std::string& to) {
    if (!fileExists(from)) return fileError(kFileNotFound, "nothing to copy", from);
    if (fileExists(to)) return fileError(kFileExists, "destination exists", to);
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return errnoError("copy failed", to, ec.value());
    return Status::success();
}

Status moveItem(const std::string& from, const std::string& to) {
    if (!fileExists(from)) return fileError(kFileNotFound, "nothing to move", from);
    // rename would silently replace an existing file, so the destination is checked first.
    if (fileExists(to)) return fileError(kFileExists, "destination exists", to);
    if (::rename(from.c_str(), to.c_str()) == 0) return Status::success();
    // EXDEV means the two paths are on different file systems, the one failure that copying can
    // get round.
    if (errno != EXDEV) return errnoError("move failed", to, errno);
    if (Status copied = copyItem(from, to); !copied) {
        (void)removeItem(to);  // no half copy left behind; the source is untouched
        return copied;
    }
    // If this removal fails, its error is returned and the complete copy stays at the destination.
    return removeItem(from);
}

// 64-bit FNV-1a: each byte is mixed in by xor and then multiplied, wrapping modulo 2^64. The name
// is the same on each run, so changing the constants or the order would give existing keys new
// names. Different keys can share a name.
std::string hashedFileName(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen digits, zero-padded, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace fnd
