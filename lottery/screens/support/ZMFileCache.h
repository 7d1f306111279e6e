#pragma once
// Image data kept as files in the folder "images" of the Documents folder, read back by name, and plain
// saving and loading at any path. Nothing is reported: a failed save leaves no file, a failed load gives
// none. Names that would leave the "images" folder are refused.

#include "platform/foundation/Files.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm::lottery {

class ZMFileCache {
public:
    static std::string documentDirectory();
    // The cache folder with its trailing "/", created (without parents) when nothing is there.
    static std::string imageCacheDirectory();
    // The name is a path inside the cache folder: not empty, not absolute, no ".." part, no NUL. A folder
    // of the name that does not exist is not created.
    static void saveImageWithFilename(const std::string& name, std::string_view data);
    static std::optional<std::string> loadImageWithFilename(const std::string& name);
    // Replaces any file at the path.
    static void saveWithFilename(const std::string& path, std::string_view data);
    static std::optional<std::string> loadWithFilename(const std::string& path);
    static void removeImageCache();

    static bool isCacheNameSafe(const std::string& name);
};

}  // namespace zm::lottery
