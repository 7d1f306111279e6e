#pragma once
// Zip archives of the AR engine (pattern packs, media packs): entries read whole into memory, so that
// callers check names and sizes before anything is written.

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zm::ar {

// No archive entry the engine reads may be larger than this.
inline constexpr uint64_t kARMaximumEntrySize = uint64_t{512} << 20;

// What one archive may unpack to: its entries' bytes together, and its number of entries. A small
// archive can declare (or deflate to) far more than it holds.
struct ARZipLimits {
    uint64_t entryBytes = kARMaximumEntrySize;
    uint64_t totalBytes = uint64_t{256} << 20;
    uint64_t entries = 1000;
};

// Whether an archive entry name stays inside its target folder and is fit for file names and logs: not
// empty, not absolute, no ".." part, no backslash and no control character (NUL included).
bool arZipEntryNameIsSafe(const std::string& name);
// The name with every control character shown as '?', for logs.
std::string arZipPrintableName(std::string name);

struct ARZipEntry {
    std::string name;
    std::string bytes;
};

// Reads every entry of a zip archive in order and hands it to `visit`, which answers whether to go on.
// An error when the archive cannot be opened, an entry or the archive goes over a limit (counted on the
// bytes actually inflated, not on the sizes the archive declares), or an entry cannot be read whole (a
// CRC mismatch included).
fnd::Status arZipForEachEntry(const std::filesystem::path& archive,
                              const std::function<bool(const ARZipEntry&)>& visit, const ARZipLimits& limits = {});

} // namespace zm::ar
