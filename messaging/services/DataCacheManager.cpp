/*
 * Holds values in memory under string keys and carries them between runs through archived
 * user-defaults entries. One dictionary holds the values, while two lists record in order of
 * adding which keys are plain and which belong to a size-limited queue. The constructor loads all
 * three, and adding or removing changes memory only, so changes last beyond the process only once
 * doSave has run.
 */
#include "messaging/services/DataCacheManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"

#include <algorithm>

namespace zm::msg {

namespace {

// The unarchived value of one user-defaults entry; null when it is missing or unreadable.
fnd::Value unarchived(const char* key) {
    auto data = fnd::UserDefaults::standardUserDefaults().dataForKey(key);
    if (!data) return {};
    return rt::KeyedUnarchiver::unarchiveObjectWithData(*data).value_or(fnd::Value());
}

// Anything but an array gives an empty list, which is how a first run without stored entries
// starts.
std::vector<std::string> keyList(const fnd::Value& value) {
    std::vector<std::string> keys;
    if (!value.isArray()) return keys;
    for (const auto& key : value.arrayValue())
        if (key.isString()) keys.push_back(key.stringValue());
    return keys;
}

fnd::Value keyArray(const std::vector<std::string>& keys) {
    fnd::Array array;
    for (const auto& key : keys) array.emplace_back(key);
    return array;
}

void archive(const fnd::Value& value, const char* key) {
    auto data = rt::KeyedArchiver::archivedDataWithRootObject(value);
    // On failure the entry stored earlier under this key stays as it was.
    if (!data) {
        fnd::logText(fnd::LogLevel::Error, "msg.cache", std::string("cannot archive ") + key);
        return;
    }
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value(std::move(data).value()), key);
}

}  // namespace

DataCacheManager& DataCacheManager::sharedManager() {
    static DataCacheManager* const instance = new DataCacheManager();  // lives for the whole process
    return *instance;
}

DataCacheManager::DataCacheManager() { restore(); }

void DataCacheManager::restore() {
    m_keys = keyList(unarchived(kDataCacheKeysKey));
    m_queueKeys = keyList(unarchived(kDataCacheQueueKeysKey));
    const fnd::Value objects = unarchived(kDataCacheObjectsKey);
    m_cachedObjects = objects.isDictionary() ? objects.dictionaryValue() : fnd::Dictionary();
}

void DataCacheManager::addObject(const fnd::Value& object, const std::string& key) {
    if (!isValidKey(key) || object.isNull()) return;
    // Clears the key from both lists first, so a key added again is listed once, at the end, and a
    // queued key becomes a plain one.
    removeObjectInCacheByKey(key);
    m_keys.push_back(key);
    m_cachedObjects.set(key, object);
}

void DataCacheManager::addObjectToQueue(const fnd::Value& object, const std::string& key) {
    if (!isValidKey(key) || object.isNull()) return;
    removeObjectInCacheByKey(key);
    m_queueKeys.push_back(key);
    m_cachedObjects.set(key, object);
    // The front is the key added longest ago. Adding a again to the queue a, b, c gives b, c, a,
    // so b is then the next to go.
    if (m_queueKeys.size() > kMaxQueuedKeys) removeObjectInCacheByKey(m_queueKeys.front());
}

fnd::Value DataCacheManager::getCachedObjectByKey(const std::string& key) const {
    if (!isValidKey(key)) return {};
    const fnd::Value* object = m_cachedObjects.find(key);
    // Null stands for "not cached", which is why the add methods refuse null objects.
    return object ? *object : fnd::Value();
}

bool DataCacheManager::hasObjectInCacheByKey(const std::string& key) const {
    return !getCachedObjectByKey(key).isNull();
}

void DataCacheManager::removeObjectInCacheByKey(const std::string& key) {
    if (!isValidKey(key)) return;
    m_cachedObjects.remove(key);
    removeKey(key, m_keys);
    // The queue list must be edited last: on eviction `key` refers to an element of that list, and
    // the erase makes the reference unusable.
    removeKey(key, m_queueKeys);
}

void DataCacheManager::removeKey(const std::string& key, std::vector<std::string>& from) {
    // Erasing the first match is enough because adding a key removes its earlier entry.
    auto found = std::find(from.begin(), from.end(), key);
    if (found != from.end()) from.erase(found);
}

void DataCacheManager::clearAllCache() {
    m_keys.clear();
    m_queueKeys.clear();
    m_cachedObjects.clear();
    // Saves at once, so the old contents don't come back at the next start.
    doSave();
}

void DataCacheManager::doSave() {
    archive(keyArray(m_keys), kDataCacheKeysKey);
    archive(keyArray(m_queueKeys), kDataCacheQueueKeysKey);
    archive(fnd::Value(m_cachedObjects), kDataCacheObjectsKey);
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();
}

}  // namespace zm::msg
