#pragma once
// Unpacks a zip archive into the archive's own folder (the game's media pack).

#include <string>

namespace zm::ar {

class QVARZipHelper {
  public:
    // Writes every entry flat into the archive's folder (no sub-folders are made, so an entry inside a
    // folder fails to write). An entry whose name is absolute or contains ".." is not written and counts
    // as a failed write. With cancelAllIfFailed the first failed write stops the unpacking and gives false;
    // without it the other entries are still written and the result is true. False for an empty path or
    // an archive that cannot be read.
    static bool unpackZipFromSrcPath(const std::string& path, bool cancelAllIfFailed);
};

} // namespace zm::ar
