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

// Whether an archive entry name stays inside its target folder: not empty, not absolute, no ".." part,
// no backslash and no NUL.
bool arZipEntryNameIsSafe(const std::string& name);

struct ARZipEntry {
    std::string name;
    std::string bytes;
};

// Reads every entry of a zip archive in order and hands it to `visit`, which answers whether to go on.
// An error when the archive cannot be opened, an entry is larger than the limit, or an entry cannot be
// read whole (a CRC mismatch included).
fnd::Status arZipForEachEntry(const std::filesystem::path& archive,
                              const std::function<bool(const ARZipEntry&)>& visit,
                              uint64_t maximumEntrySize = kARMaximumEntrySize);

} // namespace zm::ar
