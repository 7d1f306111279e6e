/*
 * Turns pairs of name and content into one archive, keeping their order.
 */
#pragma once
// Writes small zip archives for the tests.

#include "platform/foundation/ZipArchive.h"

#include <string>
#include <utility>
#include <vector>

namespace zm::ar::testing {

// Names are passed on as given, so tests can store unsafe ones too.
inline bool writeZip(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<fnd::ZipEntry> zipEntries;
    for (const auto& [name, bytes] : entries)
        zipEntries.push_back({name, bytes, false});
    return fnd::zipWriteArchive(path, zipEntries).ok();
}

} // namespace zm::ar::testing
