#pragma once
// The user's documents and caches folders (fnd::Paths), and files inside them by name.

#include "platform/foundation/Result.h"

#include <string>
#include <string_view>

namespace zm {

class PathHelper {
public:
    static std::string documentDirectory();
    static std::string cacheDirectory();
    // The folder joined with the name. The name is a relative path that stays inside the folder: not
    // empty, not absolute, no "." or ".." part, no NUL; any other name is refused.
    static fnd::Result<std::string> filePathInDocument(std::string_view name);
    static fnd::Result<std::string> filePathInCache(std::string_view name);
};

}  // namespace zm
