#pragma once
// Zip archives from outside (the AR engine's packs, the lottery's order-page package): entries read whole into
// memory, so that callers check names, kinds and sizes before anything is written; and a small writer for
// archives the program makes itself.

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fnd {

// No archive entry is read past this size.
inline constexpr std::uint64_t kZipMaximumEntrySize = std::uint64_t{512} << 20;

// What one archive may unpack to: its entries' bytes together, and its number of entries. A small archive
// can declare (or deflate to) far more than it holds.
struct ZipLimits {
    std::uint64_t entryBytes = kZipMaximumEntrySize;
    std::uint64_t totalBytes = std::uint64_t{256} << 20;
    std::uint64_t entries = 1000;
};

// Whether an entry name stays inside its target folder and is fit for file names and logs: not empty, not
// absolute, no ".." part, no backslash and no control character (NUL included).
bool zipEntryNameIsSafe(const std::string& name);
// The name with every control character shown as '?', for logs.
std::string zipPrintableName(std::string name);

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool isLink = false;  // a symbolic link made on a Unix system; its bytes are the link's target
};

// Reads every entry in order and hands it to `visit`, which answers whether to go on. An error (domain
// "fnd.zip") when the archive cannot be opened, an entry or the archive goes over a limit (counted on the
// bytes actually inflated, not on the sizes the archive declares), or an entry cannot be read whole (a CRC
// mismatch included).
Status zipForEachEntry(const std::filesystem::path& archive, const std::function<bool(const ZipEntry&)>& visit,
                       const ZipLimits& limits = {});

// Writes a new archive with these entries (deflated, in order, with a fixed time so the same entries give the
// same bytes); links are stored as Unix symbolic links.
Status zipWriteArchive(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries);

}  // namespace fnd
