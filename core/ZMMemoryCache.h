#pragma once
// A small bounded cache of values by key. Keys are kept in insertion order up to a capacity and the
// oldest goes first. A named cache is written to a file under the caches folder when the program
// resigns or terminates and when the cache goes away, and read back by the next cacheWithName. With
// dataSaveToDisk each value lives in a file of its own and the map holds "" in its place.
//
// Named caches are kept in a process-wide registry: cacheWithName answers the same cache for the same
// name while someone holds it; every new cache drops the registered ones that nothing else holds.
// Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"
#include "platform/security/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fnd {
struct Notification;
}

namespace zm {

class ZMMemoryCache : public rt::Object {
public:
    static constexpr std::uint32_t kDefaultCapacity = 100;
    static constexpr const char* kWillStartClearAllCacheNotification = "NOTIFICATION_WILL_START_CLEAR_ALL_CACHE";
    static constexpr const char* kDidFinishClearAllCacheNotification = "NOTIFICATION_DID_FINISH_CLEAR_ALL_CACHE";
    static constexpr const char* kDidClearAllCacheFailedNotification = "NOTIFICATION_DID_CLEAR_ALL_CACHE_FAILED";
    // The bundle's list of cache paths (relative to the caches folder) that clearAllMemoryCache deletes.
    static constexpr const char* kMemoryCachePathResource = "memoryCachePath";

    // An empty unnamed cache of capacity 100, saved on resign and terminate (init).
    static rt::Ref<ZMMemoryCache> create();
    static rt::Ref<ZMMemoryCache> createWithCapacity(std::uint32_t capacity);
    // The registered cache of that name, else the one read from its file, else a new one; registered.
    static rt::Ref<ZMMemoryCache> cacheWithName(const std::string& name);

    // Unnamed caches that live for the process and are never written.
    static rt::Ref<ZMMemoryCache> sharedCache();
    static rt::Ref<ZMMemoryCache> sharedImageCache();
    static rt::Ref<ZMMemoryCache> sharedLargeImageCache();

    // <caches>/Caches/<name, percent-escaped>
    static std::string cacheFilePathForName(const std::string& name);
    // <cache file>_files/<upper-case MD5 of the key>
    static std::string cacheDataFilePathForNameFileName(const std::string& name, const std::string& key);
    static sec::Bytes md5Hash(sec::ByteView data);
    static std::string md5HashString(sec::ByteView data);
    // The cache archived in that file, or null; a file that is not such an archive is deleted.
    static rt::Ref<ZMMemoryCache> memoryCacheFromArchivedFile(const std::string& path);
    // Deletes the paths the bundle lists under kMemoryCachePathResource, between the "will start" and
    // the "did finish" (or, at the first failed deletion, "failed") notifications. Caches in memory keep
    // their contents.
    static void clearAllMemoryCache();

    ~ZMMemoryCache() override;

    // Null for a missing key, and with values on disk for a value file that cannot be read.
    fnd::Value objectForKey(const std::string& key) const;
    // Removes the value (and its file); the key stays in the order list.
    void removeObjectForKey(const std::string& key);
    // Null values and empty keys are ignored. A present key moves to the end; past the capacity the
    // oldest key is evicted.
    void cacheObjectForKey(const fnd::Value& value, const std::string& key);
    void removeAllObjects();
    // Oldest first.
    std::vector<std::string> allKeys() const { return m_keys; }
    std::uint32_t cacheCapacity() const { return m_cacheCapacity; }
    // Evicts the oldest keys down to a lower capacity.
    void setCapacity(std::uint32_t capacity);

    // Writes the whole cache to path as a keyed archive (folders made as needed).
    bool saveToFile(const std::string& path) const;
    // saveToFile(cacheFilePathForName(name)); false for an unnamed cache.
    bool save() const;
    // The resign and terminate handler.
    void saveCache(const fnd::Notification& notification);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    bool dataSaveToDisk() const { return m_dataSaveToDisk; }
    void setDataSaveToDisk(bool onDisk) { m_dataSaveToDisk = onDisk; }

    // The archive's entries: "cacheCapacity", "keys", "maps", "name", "dataSaveToDisk" (in this order
    // without keys).
    void encodeWithCoder(rt::KeyedArchiver& coder) const override;
    void initWithCoder(const rt::KeyedUnarchiver& coder) override;

private:
    struct Token {};

public:
    explicit ZMMemoryCache(Token);

private:
    void observeApplication();
    void evictOldest();
    std::string valueFilePath(const std::string& key) const;
    static void pruneRegistry();

    std::uint32_t m_cacheCapacity = kDefaultCapacity;
    std::string m_name;
    bool m_dataSaveToDisk = false;
    fnd::Dictionary m_map;
    std::vector<std::string> m_keys;
    bool m_snapshot = false;  // a copy made to write a cache that is going away
};

}  // namespace zm
