/*
 * Builds file paths under the documents and caches folders from a relative name, which is checked
 * before it is joined to the folder. A refused name comes back as an error result, so callers must
 * test it before using the path.
 */
#include "shell/common/PathHelper.h"

#include "platform/foundation/Paths.h"

#include <algorithm>

namespace zm {

namespace {

bool staysInsideFolder(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The name is tested part by part: "a/../b" is refused, while "a..b" passes as one ordinary
    // part. After the last part start becomes size + 1, which ends the loop.
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

fnd::Result<std::string> fileInFolder(const std::string& folder, std::string_view name) {
    if (!staysInsideFolder(name))
        return fnd::makeError("zm.paths", 1, "the file name must be a relative path inside the folder");
    return fnd::Paths::join(folder, std::string(name));
}

}  // namespace

std::string PathHelper::documentDirectory() {
    return fnd::Paths::documentsFolder();
}

std::string PathHelper::cacheDirectory() {
    return fnd::Paths::cachesFolder();
}

fnd::Result<std::string> PathHelper::filePathInDocument(std::string_view name) {
    return fileInFolder(documentDirectory(), name);
}

fnd::Result<std::string> PathHelper::filePathInCache(std::string_view name) {
    return fileInFolder(cacheDirectory(), name);
}

}  // namespace zm
