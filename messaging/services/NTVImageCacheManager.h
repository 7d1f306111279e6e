#pragma once
// An image cache of the messaging kit in memory and on disk (<home>/Documents/images, one PNG file per
// key). Keys are URLs escaped into single file names. Not used by any screen.

#include "platform/graphics/Image.h"

#include <map>
#include <mutex>
#include <string>

namespace zm::msg {

class NTVImageCacheManager {
public:
    static NTVImageCacheManager& sharedManager();
    // A manager over the current Documents folder; creates the image folder when missing.
    NTVImageCacheManager();

    // The URL percent-escaped (UTF-8) with every reserved character escaped too, so that it is one file
    // name; "" when it cannot name a file ("", ".", "..").
    static std::string encodeURL(const std::string& url);
    static std::string getKeyFromUrl(const std::string& url) { return encodeURL(url); }

    // Writes the PNG file of the key atomically and keeps the image in memory; false when the key names
    // no file or the image cannot be written.
    bool saveImage(const gfx::ImageRef& image, const std::string& key);
    bool saveImageWithUrl(const gfx::ImageRef& image, const std::string& url);
    void saveToMemory(const gfx::ImageRef& image, const std::string& key);
    // From memory, else from the key's file (then kept in memory); null when there is none.
    gfx::ImageRef getImageFromCacheWithKey(const std::string& key);
    gfx::ImageRef getImageFromCacheWithUrl(const std::string& url);
    gfx::ImageRef getImageFromMemoryCache(const std::string& key) const;
    bool isImageInMemoryCache(const std::string& key) const;
    bool isImageInMemoryCacheWithUrl(const std::string& url) const;
    void clearDiskCache();
    void clearMemoryCache();

    const std::string& getImageFolder() const { return m_folder; }
    std::string getPathByFileName(const std::string& name) const;
    bool createDirectorysAtPath(const std::string& path);

private:
    static bool isFileName(const std::string& key);

    std::string m_folder;
    mutable std::mutex m_mutex;
    std::map<std::string, gfx::ImageRef> m_memoryCache;
};

}  // namespace zm::msg
