/*
 * Stores and reads image files by name under one cache folder, and any file by its full path. The
 * image methods check the name, put the cache folder in front and pass the result to the path
 * methods, which make no check of their own. No state is kept between calls.
 */
#include "lottery/screens/support/ZMFileCache.h"

#include "platform/foundation/Paths.h"

#include <sys/stat.h>

namespace zm::lottery {

namespace {

std::string cacheFolderPath() {
    return ZMFileCache::documentDirectory() + "/images/";
}

}  // namespace

std::string ZMFileCache::documentDirectory() {
    return fnd::Paths::documentsFolder();
}

std::string ZMFileCache::imageCacheDirectory() {
    // mkdir makes one level only, so the Documents folder must already exist.
    const std::string folder = cacheFolderPath();
    if (!fnd::fileExists(folder))
        ::mkdir(folder.c_str(), fnd::kPrivateFolderMode);
    return folder;
}

// Compares whole parts between slashes: "a/../b" has the part ".." and is refused, while "a..b" is
// accepted.
bool ZMFileCache::isCacheNameSafe(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Without a further slash, find gives npos and min cuts it to the length. The last part
        // thus ends at size, start becomes size + 1 and the loop stops.
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void ZMFileCache::saveImageWithFilename(const std::string& name, std::string_view data) {
    if (isCacheNameSafe(name))
        saveWithFilename(imageCacheDirectory() + name, data);
}

std::optional<std::string> ZMFileCache::loadImageWithFilename(const std::string& name) {
    if (!isCacheNameSafe(name))
        return std::nullopt;
    return loadWithFilename(imageCacheDirectory() + name);
}

void ZMFileCache::saveWithFilename(const std::string& path, std::string_view data) {
    (void)fnd::writeFileAtomically(path, data);
}

std::optional<std::string> ZMFileCache::loadWithFilename(const std::string& path) {
    // A folder at the path counts as no data, like a file that cannot be read.
    if (fnd::isDirectory(path))
        return std::nullopt;
    auto bytes = fnd::readFile(path);
    return bytes.ok() ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
}

void ZMFileCache::removeImageCache() {
    (void)fnd::removeItem(cacheFolderPath());
}

}  // namespace zm::lottery
