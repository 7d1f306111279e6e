/*
 * Keeps values in a dictionary beside a list of keys in age order, and evicts from the front of
 * that list once it outgrows the capacity. With values on disk, the dictionary entry is only a
 * marker and reads go to the key's own archive file. A named cache is looked up in the registry,
 * then in its file, then made new. The create function hooks a cache to the resign and terminate
 * notifications, which save it, and the destructor saves a named one a last time through a copy.
 * Pruning the registry lets an otherwise unheld cache reach that destructor.
 */
#include "core/ZMMemoryCache.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <span>

namespace zm {

namespace {

using Registry = std::map<std::string, rt::Ref<ZMMemoryCache>>;

// Alive for the whole process and never freed: caches must not be written while statics go away.
Registry& registry() {
    static Registry* caches = new Registry;
    return *caches;
}

rt::Ref<ZMMemoryCache> neverFreed(std::uint32_t capacity) {
    return ZMMemoryCache::createWithCapacity(capacity);
}

std::string parentFolder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

bool writeArchive(const fnd::Value& root, const std::string& path) {
    // Archiving comes before the folder is made, so a value that cannot be archived leaves the
    // disk untouched.
    auto data = rt::KeyedArchiver::archivedDataWithRootObject(root);
    if (!data || !fnd::createDirectory(parentFolder(path)).ok())
        return false;
    const std::string bytes(data->begin(), data->end());
    return fnd::writeFileAtomically(path, bytes).ok();
}

std::optional<fnd::Value> readArchive(const std::string& path) {
    auto bytes = fnd::readFile(path);
    if (!bytes)
        return std::nullopt;
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes->data());
    return rt::KeyedUnarchiver::unarchiveObjectWithData(std::span(begin, bytes->size()));
}

// A relative path that stays inside its folder.
bool staysInside(const std::string& relative) {
    const std::filesystem::path path(relative);
    if (relative.empty() || path.is_absolute())
        return false;
    // Compares whole path components: "a/..b" passes, while "a/../b" is refused even though it
    // would resolve inside the folder.
    return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

}  // namespace

ZMMemoryCache::ZMMemoryCache(Token) {}

rt::Ref<ZMMemoryCache> ZMMemoryCache::create() {
    auto cache = std::make_shared<ZMMemoryCache>(Token{});
    // Registering needs shared_from_this, which works only once a shared_ptr owns the object, so
    // it happens here and not in the constructor.
    cache->observeApplication();
    pruneRegistry();
    return cache;
}

rt::Ref<ZMMemoryCache> ZMMemoryCache::createWithCapacity(std::uint32_t capacity) {
    auto cache = create();
    cache->m_cacheCapacity = capacity;
    return cache;
}

rt::Ref<ZMMemoryCache> ZMMemoryCache::cacheWithName(const std::string& name) {
    // A registered cache that nobody holds any more is handed out again as it is, without a trip
    // through its file, as long as no new cache has pruned it.
    if (auto found = registry().find(name); found != registry().end())
        return found->second;
    rt::Ref<ZMMemoryCache> cache = memoryCacheFromArchivedFile(cacheFilePathForName(name));
    if (!cache)
        cache = create();
    // Set on a cache read from its file too, since the archived name may differ; save then writes
    // back to the file that this name leads to.
    cache->m_name = name;
    registry()[name] = cache;
    return cache;
}

rt::Ref<ZMMemoryCache> ZMMemoryCache::sharedCache() {
    // The reference sits behind a pointer that is never deleted, so the destructor does not run
    // while the process exits.
    static rt::Ref<ZMMemoryCache>* cache = new rt::Ref<ZMMemoryCache>(neverFreed(100));
    return *cache;
}

rt::Ref<ZMMemoryCache> ZMMemoryCache::sharedImageCache() {
    static rt::Ref<ZMMemoryCache>* cache = new rt::Ref<ZMMemoryCache>(neverFreed(100));
    return *cache;
}

rt::Ref<ZMMemoryCache> ZMMemoryCache::sharedLargeImageCache() {
    static rt::Ref<ZMMemoryCache>* cache = new rt::Ref<ZMMemoryCache>(neverFreed(10));
    return *cache;
}

void ZMMemoryCache::pruneRegistry() {
    Registry& caches = registry();
    std::vector<rt::Ref<ZMMemoryCache>> dropped;  // written when they go, after the registry is consistent
    for (auto it = caches.begin(); it != caches.end();) {
        // A count of 1 means the registry's own reference is the last. Moving it into dropped
        // leaves an empty pointer for erase to destroy, so the destructor that saves the cache
        // runs only when dropped goes out of scope.
        if (it->second.use_count() == 1) {
            dropped.push_back(std::move(it->second));
            it = caches.erase(it);
        } else {
            ++it;
        }
    }
}

std::string ZMMemoryCache::cacheFilePathForName(const std::string& name) {
    std::string fileName = fnd::percentEscape(name);
    // "." and ".." would name a folder, not a file of their own.
    if (fileName == "." || fileName == "..")
        fileName = fileName == "." ? "%2E" : "%2E%2E";
    return fnd::Paths::join(fnd::Paths::join(fnd::Paths::cachesFolder(), "Caches"), fileName);
}

std::string ZMMemoryCache::cacheDataFilePathForNameFileName(const std::string& name, const std::string& key) {
    // The MD5 text is 32 hex digits for a key of whatever length, so separators or odd characters
    // in the key cannot affect the path.
    return fnd::Paths::join(cacheFilePathForName(name) + "_files", md5HashString(key));
}

sec::Bytes ZMMemoryCache::md5Hash(sec::ByteView data) { return sec::md5(data); }

std::string ZMMemoryCache::md5HashString(sec::ByteView data) { return sec::hexUpper(md5Hash(data)); }

rt::Ref<ZMMemoryCache> ZMMemoryCache::memoryCacheFromArchivedFile(const std::string& path) {
    if (!fnd::fileExists(path))
        return nullptr;
    auto root = readArchive(path);
    auto cache = root ? std::dynamic_pointer_cast<ZMMemoryCache>(root->objectValue()) : nullptr;
    if (!cache)
        (void)fnd::removeItem(path);
    return cache;
}

void ZMMemoryCache::clearAllMemoryCache() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.postNotificationName(kWillStartClearAllCacheNotification);
    // Success is assumed until an entry fails, so a missing or unreadable list deletes nothing and
    // still posts "did finish". With the entries "a", "../b" and "c", "a" is deleted, "../b" stops
    // the loop, "c" stays and "failed" is posted.
    const char* result = kDidFinishClearAllCacheNotification;
    fnd::Value paths;
    if (auto listPath = fnd::Bundle::main().pathForResource(kMemoryCachePathResource, "plist")) {
        if (auto bytes = fnd::readFile(*listPath))
            paths = fnd::PropertyList::read(*bytes);
    }
    for (const fnd::Value& entry : paths.arrayValue()) {
        const std::string relative = entry.stringValue();
        // Nothing outside the caches folder is ever deleted; such an entry fails the clearing.
        if (!staysInside(relative)) {
            result = kDidClearAllCacheFailedNotification;
            break;
        }
        const std::string path = fnd::Paths::join(fnd::Paths::cachesFolder(), relative);
        // An entry with nothing at its path counts as cleared.
        if (fnd::fileExists(path) && !fnd::removeItem(path).ok()) {
            result = kDidClearAllCacheFailedNotification;
            break;
        }
    }
    center.postNotificationName(result);
}

ZMMemoryCache::~ZMMemoryCache() {
    // The notification centre drops the observations of a cache that is gone.
    if (m_snapshot || m_name.empty())
        return;
    // This object can no longer be referenced, so a copy of it is what gets archived.
    auto snapshot = std::make_shared<ZMMemoryCache>(Token{});
    // Without this mark the copy's own destructor would make and save another copy, without end.
    // The copy also bypasses create, so it neither registers observers nor prunes the registry.
    snapshot->m_snapshot = true;
    snapshot->m_cacheCapacity = m_cacheCapacity;
    snapshot->m_name = std::move(m_name);
    snapshot->m_dataSaveToDisk = m_dataSaveToDisk;
    snapshot->m_map = std::move(m_map);
    snapshot->m_keys = std::move(m_keys);
    (void)snapshot->save();
}

void ZMMemoryCache::observeApplication() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The callback captures a weak reference: a strong one would keep the use count above 1, and
    // pruneRegistry would never let the cache go.
    std::weak_ptr<ZMMemoryCache> weak = std::static_pointer_cast<ZMMemoryCache>(shared_from_this());
    for (const char* name : {ui::kApplicationWillTerminateNotification, ui::kApplicationWillResignActiveNotification}) {
        center.addObserver(std::weak_ptr<void>(weak.lock()), name, nullptr, [weak](const fnd::Notification& n) {
            if (auto cache = weak.lock())
                cache->saveCache(n);
        });
    }
}

// The path follows the current name, so the name has to be set before values go to disk: files
// written under an earlier name are not looked up.
std::string ZMMemoryCache::valueFilePath(const std::string& key) const {
    return cacheDataFilePathForNameFileName(m_name, key);
}

fnd::Value ZMMemoryCache::objectForKey(const std::string& key) const {
    // The flag decides for the whole cache, not per entry, so it belongs before the first value:
    // once it is on, values held in the map are no longer read.
    if (!m_dataSaveToDisk)
        return m_map[key];
    return readArchive(valueFilePath(key)).value_or(fnd::Value());
}

// Callers inside the class take the key off m_keys themselves. A key left there still counts
// towards the capacity: with capacity 2 and keys a, b, removing a and then caching c makes three
// keys, so a is evicted, and b and c remain.
void ZMMemoryCache::removeObjectForKey(const std::string& key) {
    m_map.remove(key);
    if (m_dataSaveToDisk)
        (void)fnd::removeItem(valueFilePath(key));
}

void ZMMemoryCache::cacheObjectForKey(const fnd::Value& value, const std::string& key) {
    if (value.isNull() || key.empty())
        return;
    if (m_map.contains(key)) {
        removeObjectForKey(key);
        std::erase(m_keys, key);
    }
    fnd::Value stored = value;
    if (m_dataSaveToDisk) {
        // A value that cannot be written reads back as null, like a value file deleted since.
        (void)writeArchive(value, valueFilePath(key));
        // The marker keeps m_map.contains true for the key, which is how the next write finds and
        // replaces it.
        stored = fnd::Value("");
    }
    m_map.set(key, std::move(stored));
    // A key whose value was removed earlier may still be listed; it then keeps its old place
    // instead of being listed twice.
    if (std::find(m_keys.begin(), m_keys.end(), key) == m_keys.end())
        m_keys.push_back(key);
    // With capacity 0 the key just added is evicted at once.
    if (m_keys.size() > m_cacheCapacity)
        evictOldest();
}

// Needs at least one key, as front and erase are undefined on an empty vector. Both callers first
// check that the size exceeds an unsigned capacity, which makes it at least 1.
void ZMMemoryCache::evictOldest() {
    const std::string oldest = m_keys.front();
    removeObjectForKey(oldest);
    m_keys.erase(m_keys.begin());
}

void ZMMemoryCache::removeAllObjects() {
    // The loop may walk m_keys directly because removeObjectForKey leaves that list alone.
    for (const std::string& key : m_keys)
        removeObjectForKey(key);
    m_keys.clear();
}

void ZMMemoryCache::setCapacity(std::uint32_t capacity) {
    while (m_keys.size() > capacity)
        evictOldest();
    m_cacheCapacity = capacity;
}

bool ZMMemoryCache::saveToFile(const std::string& path) const {
    // Throws std::bad_weak_ptr once the last owner is gone, which is why the destructor saves a
    // copy. The const is cast away only to put the object in a Value.
    auto self = std::const_pointer_cast<rt::Object>(shared_from_this());
    return writeArchive(fnd::Value(self), path);
}

bool ZMMemoryCache::save() const {
    return !m_name.empty() && saveToFile(cacheFilePathForName(m_name));
}

void ZMMemoryCache::saveCache(const fnd::Notification&) { (void)save(); }

void ZMMemoryCache::encodeWithCoder(rt::KeyedArchiver& coder) const {
    fnd::Array keys(m_keys.begin(), m_keys.end());
    const fnd::Value fields[] = {fnd::Value(static_cast<std::int64_t>(m_cacheCapacity)), fnd::Value(std::move(keys)),
                                 fnd::Value(m_map), fnd::Value(m_name), fnd::Value(m_dataSaveToDisk)};
    // Pairs with fields by index. Without keys the position alone identifies a value, so this
    // order must match the order of reads in initWithCoder.
    const char* names[] = {"cacheCapacity", "keys", "maps", "name", "dataSaveToDisk"};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (coder.allowsKeyedCoding())
            coder.encodeValueForKey(fields[i], names[i]);
        else
            coder.encodeValue(fields[i]);
    }
}

void ZMMemoryCache::initWithCoder(const rt::KeyedUnarchiver& coder) {
    const bool keyed = coder.allowsKeyedCoding();
    auto next = [&](const char* key) -> const fnd::Value& {
        return keyed ? coder.decodeValueForKey(key) : coder.decodeValue();
    };
    const std::int64_t capacity = next("cacheCapacity").intValue();
    // Clamped before the cast so that it cannot wrap: -5 becomes 0, and 4294967296 becomes
    // 4294967295 instead of 0.
    m_cacheCapacity = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(capacity, 0, std::numeric_limits<std::uint32_t>::max()));
    m_keys.clear();
    for (const fnd::Value& key : next("keys").arrayValue()) {
        // A key listed twice would count twice towards the capacity, and its value would be
        // evicted with the first copy.
        if (key.isString() && std::find(m_keys.begin(), m_keys.end(), key.string()) == m_keys.end())
            m_keys.push_back(key.string());
    }
    m_map = next("maps").dictionaryValue();
    m_name = next("name").stringValue();
    m_dataSaveToDisk = next("dataSaveToDisk").boolValue();
}

}  // namespace zm
