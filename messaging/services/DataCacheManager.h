#pragma once
// The messaging kit's object cache by key: plain entries, and a queue that keeps the newest 20. Adding and
// removing change memory only; clearAllCache empties the cache and writes the empty state to the user
// defaults, which is what a fresh run restores from. Objects are values the runtime's keyed archives can
// hold. Used from the main thread.

#include "platform/foundation/Value.h"

#include <string>
#include <vector>

namespace zm::msg {

inline constexpr const char* kDataCacheKeysKey = "UD_KEY_DATA_CACHE_KEYS";
inline constexpr const char* kDataCacheQueueKeysKey = "UD_KEY_DATA_CACHE_QUEUE_KEYS";
inline constexpr const char* kDataCacheObjectsKey = "UD_KEY_DATA_CACHE_OBJECTS";

class DataCacheManager {
public:
    static constexpr std::size_t kMaxQueuedKeys = 20;

    // The one instance, restored from the user defaults on first use and never released.
    static DataCacheManager& sharedManager();
    // A manager restored from the user defaults.
    DataCacheManager();

    void restore();
    static bool isValidKey(const std::string& key) { return !key.empty(); }
    // A null object or an invalid key stores nothing; an entry under the key is replaced.
    void addObject(const fnd::Value& object, const std::string& key);
    void addObjectToQueue(const fnd::Value& object, const std::string& key);
    // Null when there is none.
    fnd::Value getCachedObjectByKey(const std::string& key) const;
    bool hasObjectInCacheByKey(const std::string& key) const;
    void removeObjectInCacheByKey(const std::string& key);
    void clearAllCache();
    void doSave();

    const std::vector<std::string>& keys() const { return m_keys; }
    const std::vector<std::string>& queueKeys() const { return m_queueKeys; }

private:
    static void removeKey(const std::string& key, std::vector<std::string>& from);

    std::vector<std::string> m_queueKeys;
    std::vector<std::string> m_keys;
    fnd::Dictionary m_cachedObjects;
};

}  // namespace zm::msg
