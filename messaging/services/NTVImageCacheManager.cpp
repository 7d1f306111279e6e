/*
 * Keeps images under string keys in a memory map backed by PNG files in one folder. URL calls
 * first turn the URL into a key, then follow the same path as key calls. A save writes the file
 * before the map, and a lookup tries the map before the file and fills the map from it. One mutex
 * guards the map and folder creation, but image files are read and written outside it.
 */
#include "messaging/services/NTVImageCacheManager.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"

namespace zm::msg {

namespace {

// Besides what may never stand in a URL: every reserved character, so that a key is one file name.
constexpr std::string_view kKeyReserved = " \"`\\:/?#[]@!$&'()*+,;=<>%{}|^";

}  // namespace

NTVImageCacheManager& NTVImageCacheManager::sharedManager() {
    static NTVImageCacheManager* const instance = new NTVImageCacheManager();  // lives for the whole process
    return *instance;
}

NTVImageCacheManager::NTVImageCacheManager() : m_folder(fnd::Paths::join(fnd::Paths::documentsFolder(), "images")) {
    createDirectorysAtPath(m_folder);
}

// Takes the mutex, which is not recursive, so it must not be called while the lock is held.
bool NTVImageCacheManager::createDirectorysAtPath(const std::string& path) {
    std::lock_guard lock(m_mutex);
    auto status = fnd::createDirectory(path);
    if (!status) {
        fnd::logFormat(fnd::LogLevel::Error, "msg.images", "%s(%d): error : %@", __func__, __LINE__,
                       status.error().message);
        return false;
    }
    return true;
}

std::string NTVImageCacheManager::encodeURL(const std::string& url) {
    std::string key;
    // The tilde is not in the reserved list and is escaped by hand here, so "~a" becomes "%7Ea".
    for (char c : fnd::percentEscape(url, kKeyReserved)) key += c == '~' ? std::string("%7E") : std::string(1, c);
    return isFileName(key) ? key : std::string();
}

bool NTVImageCacheManager::isFileName(const std::string& key) { return !key.empty() && key != "." && key != ".."; }

std::string NTVImageCacheManager::getPathByFileName(const std::string& name) const { return m_folder + "/" + name; }

bool NTVImageCacheManager::saveImage(const gfx::ImageRef& image, const std::string& key) {
    // The key is appended to the folder path as it stands, so a slash would lead out of the flat
    // folder. Callers that pass their own keys depend on this check.
    if (!image || !isFileName(key) || key.find('/') != std::string::npos) return false;
    auto png = image->pngRepresentation();
    if (!png) return false;
    const auto& bytes = png.value();
    auto written = fnd::writeFileAtomically(getPathByFileName(key),
                                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) return false;
    // Memory is updated last, so a failed encoding or write leaves the earlier cached image in
    // place.
    saveToMemory(image, key);
    return true;
}

bool NTVImageCacheManager::saveImageWithUrl(const gfx::ImageRef& image, const std::string& url) {
    return saveImage(image, getKeyFromUrl(url));
}

void NTVImageCacheManager::saveToMemory(const gfx::ImageRef& image, const std::string& key) {
    if (!image) return;
    std::lock_guard lock(m_mutex);
    m_memoryCache[key] = image;
}

gfx::ImageRef NTVImageCacheManager::getImageFromMemoryCache(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    auto found = m_memoryCache.find(key);
    // The reference is copied while the lock is held, so a later clear does not take the image
    // from the caller.
    return found == m_memoryCache.end() ? nullptr : found->second;
}

gfx::ImageRef NTVImageCacheManager::getImageFromCacheWithKey(const std::string& key) {
    if (auto image = getImageFromMemoryCache(key)) return image;
    if (!isFileName(key) || key.find('/') != std::string::npos) return nullptr;
    // The lock is not held during the load, so two threads may load the same key and the later one
    // replaces the entry. A miss is not remembered, and the next call tries the file again.
    auto loaded = gfx::Image::imageWithContentsOfFile(getPathByFileName(key));
    if (!loaded) return nullptr;
    saveToMemory(loaded.value(), key);
    return loaded.value();
}

gfx::ImageRef NTVImageCacheManager::getImageFromCacheWithUrl(const std::string& url) {
    return getImageFromCacheWithKey(getKeyFromUrl(url));
}

bool NTVImageCacheManager::isImageInMemoryCache(const std::string& key) const {
    return getImageFromMemoryCache(key) != nullptr;
}

bool NTVImageCacheManager::isImageInMemoryCacheWithUrl(const std::string& url) const {
    return isImageInMemoryCache(getKeyFromUrl(url));
}

void NTVImageCacheManager::clearDiskCache() {
    (void)fnd::removeItem(m_folder);
    // The folder is made again at once because saveImage does not create it. Images in memory stay
    // available.
    createDirectorysAtPath(m_folder);
}

void NTVImageCacheManager::clearMemoryCache() {
    std::lock_guard lock(m_mutex);
    m_memoryCache.clear();
}

}  // namespace zm::msg
