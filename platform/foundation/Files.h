#pragma once
// File operations on paths, answering error values (domain "fnd.file") instead of throwing. Contents are
// bytes held in std::string.

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

enum FileErrorCode {
    kFileNotFound = 1,
    kFileExists = 2,
    kFileTooLarge = 3,
    kFileIoFailed = 4,
};

struct FileAttributes {
    std::uint64_t size = 0;
    TimeInterval modificationDate = 0;
    // The birth time where the file system records it, else the modification time.
    TimeInterval creationDate = 0;
    bool isDirectory = false;
};

// What the application keeps holds device ids, push keys and user names: its files and the folders it
// makes are private to the user.
inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateFolderMode = 0700;

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
// Removes a file or a whole folder; an error with kFileNotFound when nothing is there.
Status removeItem(const std::string& path);
// Creates the folder and its missing parents (kPrivateFolderMode); success when it exists already,
// whatever its mode.
Status createDirectory(const std::string& path);
// Names of the entries of a folder (no "." or ".."), sorted.
Result<std::vector<std::string>> contentsOfDirectory(const std::string& path);
Result<FileAttributes> attributesOfItem(const std::string& path);

// The whole file; kFileTooLarge beyond maxBytes (checked before reading).
inline constexpr std::uint64_t kDefaultMaxFileRead = 512ull * 1024 * 1024;
Result<std::string> readFile(const std::string& path, std::uint64_t maxBytes = kDefaultMaxFileRead);
// Writes a temporary file beside the target, flushes it to disk and renames it over the target, so a
// reader sees either the old or the new contents, never a part. The old file stays as it was on any
// failure. The file gets the given permission bits.
Status writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = kPrivateFileMode);
// Removes from a folder the temporary files of writeFileAtomically (".<name>.XXXXXX") that a process killed
// in the middle of a write left behind. Only for a folder that nothing is being written into.
void removeStaleAtomicWriteFiles(const std::string& folder);
// Copies a file or a folder with its contents; kFileExists when the destination exists.
Status copyItem(const std::string& from, const std::string& to);
// Moves a file or a folder (across file systems by copy and remove); kFileExists when the destination
// exists.
Status moveItem(const std::string& from, const std::string& to);

// A file name for a key such as a URL: the 16 hex digits of its 64-bit FNV-1a hash, the same in every run
// and build (unlike std::hash). Two keys may share a name, so a store that names files this way keeps the
// key inside the file.
std::string hashedFileName(std::string_view key);

}  // namespace fnd
