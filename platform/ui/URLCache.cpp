/*
 * Keeps decoded pictures in memory and stored bytes in memory and on disk, under one mutex, while
 * a single writer thread makes the disk changes later. A read looks in memory, then at a change
 * still queued for the file, then at the file itself. A store or removal updates memory at once
 * and queues a numbered change; the writer makes the changes in order, without the lock, and then
 * clears the matching pending record. The private helpers that touch the lists, counts or queue
 * need the mutex held by their caller, and it is not recursive.
 */
#include "platform/ui/URLCache.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <cstring>
#include <memory>
#include <utility>

namespace ui {

namespace {

constexpr fnd::Logger kURLCacheLog{"ui.URLCache"};
// Sized for a phone's memory: about two and a half of its screens of decoded pictures (6 MiB of RGBA), beside
// those the screens on show hold anyway, and 2 MiB of answers.
constexpr std::size_t kDefaultMaxPixelCount = 1536 * 1024;
constexpr std::size_t kDefaultMaxMemoryBytes = 2 * 1024 * 1024;
constexpr const char* kEntryMagic = "ZMUC";
constexpr char kEntryVersion = 1;
// The sum is 17, the offset where the URL text starts. writeEntry and readDiskFile share this
// layout, so changing it needs a new kEntryVersion, which makes old files read as damaged.
constexpr std::size_t kEntryHeader = 4 + 1 + 8 + 4;  // magic, version, store time, URL length

std::size_t pixelsOf(const gfx::ImageRef& image) {
    return image ? static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) : 0;
}

struct SharedCache {
    std::mutex mutex;
    std::shared_ptr<URLCache> cache;
};

SharedCache& sharedCache() {
    static SharedCache shared;
    return shared;
}

}  // namespace

template <class T>
T* URLCache::Ordered<T>::find(const std::string& url) {
    auto found = entries.find(url);
    return found == entries.end() ? nullptr : &found->second.value;
}

template <class T>
T* URLCache::Ordered<T>::use(const std::string& url) {
    return entries.contains(url) ? &placeNewest(url) : nullptr;
}

// A new entry gets its pointer to the map's key, the newest entry is left alone, and an entry
// elsewhere is unlinked first. With the order A, B, C, placing A makes B the oldest and hangs A
// behind C, giving B, C, A.
template <class T>
T& URLCache::Ordered<T>::placeNewest(const std::string& url) {
    auto [found, added] = entries.try_emplace(url);
    Entry& entry = found->second;
    if (added)
        entry.url = &found->first;
    else if (&entry == newest)
        return entry.value;
    else
        unlink(entry);
    entry.older = newest;
    (newest ? newest->newer : oldest) = &entry;
    newest = &entry;
    return entry.value;
}

template <class T>
std::optional<T> URLCache::Ordered<T>::remove(const std::string& url) {
    auto found = entries.find(url);
    return found == entries.end() ? std::nullopt : take(found);
}

template <class T>
std::optional<T> URLCache::Ordered<T>::removeOldest() {
    return oldest ? take(entries.find(*oldest->url)) : std::nullopt;
}

template <class T>
std::optional<T> URLCache::Ordered<T>::take(typename std::unordered_map<std::string, Entry>::iterator found) {
    // The entry leaves the links before it leaves the map, or its neighbours would point to freed
    // memory.
    unlink(found->second);
    std::optional<T> value(std::move(found->second.value));
    entries.erase(found);
    return value;
}

// A missing neighbour means the entry is at that end of the list, so oldest or newest itself is
// changed. Unlinking the sole entry leaves both null.
template <class T>
void URLCache::Ordered<T>::unlink(Entry& entry) {
    (entry.older ? entry.older->newer : oldest) = entry.newer;
    (entry.newer ? entry.newer->older : newest) = entry.older;
    entry.older = entry.newer = nullptr;
}

template <class T>
void URLCache::Ordered<T>::clear() {
    entries.clear();
    oldest = newest = nullptr;
}

std::shared_ptr<URLCache> URLCache::shared() {
    SharedCache& shared = sharedCache();
    std::lock_guard lock(shared.mutex);
    const std::string folder = fnd::Paths::join(fnd::Paths::cachesFolder(), "URLCache");
    // A test that moves the data folder gets a cache of the new folder.
    if (!shared.cache || shared.cache->folder() != folder)
        shared.cache = std::make_shared<URLCache>(folder);
    return shared.cache;
}

// The shared lock is held through the flush, so no other thread gets the old cache from shared(),
// or a new one on the same folder, before the queued changes are made.
void URLCache::resetShared() {
    SharedCache& shared = sharedCache();
    std::lock_guard lock(shared.mutex);
    // The next cache reads the folder as this one leaves it.
    if (shared.cache)
        shared.cache->flush();
    shared.cache.reset();
}

void URLCache::flushShared() {
    SharedCache& shared = sharedCache();
    std::lock_guard lock(shared.mutex);
    if (shared.cache)
        shared.cache->flush();
}

URLCache::URLCache(std::string folder)
    : m_folder(std::move(folder)), m_maxPixelCount(kDefaultMaxPixelCount), m_maxMemoryBytes(kDefaultMaxMemoryBytes) {}

URLCache::~URLCache() {
    {
        // The flag is set under the mutex the writer waits with; otherwise the writer could miss
        // the notification between its test and its sleep, and the join would hang.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changesQueued.notify_all();
    // The writer makes every queued change before it ends.
    if (m_writer.joinable())
        m_writer.join();
}

bool URLCache::isBundleURL(const std::string& url) { return url.starts_with(kBundleURLScheme); }

std::optional<std::string> URLCache::pathForBundleURL(const std::string& url) {
    if (!isBundleURL(url))
        return std::nullopt;
    const std::string name = url.substr(std::strlen(kBundleURLScheme));
    if (name.empty())
        return std::nullopt;
    // The bundle refuses absolute names and ".." parts.
    return fnd::Bundle::main().pathForResource(name, "");
}

gfx::ImageRef URLCache::imageInMemory(const std::string& url) {
    std::lock_guard lock(m_mutex);
    // A picture asked for again is the newest: the ones screens keep using stay, those no screen came back
    // for go first.
    if (auto* found = m_images.use(url))
        return *found;
    auto shown = m_shown.find(url);
    if (shown == m_shown.end())
        return nullptr;
    // The weak record goes either way: a dead one is useless, and a live picture returns to the
    // kept list, where its pixels count again and may push out older ones.
    gfx::ImageRef alive = shown->second.lock();
    m_shown.erase(shown);
    if (alive) {
        keepImage(url, alive);
        trim();
    }
    return alive;
}

// No lock is held across the steps, because the methods called take it themselves and decoding is
// slow. Two threads that miss together may both decode, and the later picture replaces the
// earlier.
gfx::ImageRef URLCache::imageForURL(const std::string& url, bool fromDisk) {
    if (auto found = imageInMemory(url))
        return found;
    std::optional<Bytes> bytes;
    if (isBundleURL(url) || fromDisk)
        bytes = dataForURL(url);
    if (!bytes)
        return nullptr;
    auto decoded = gfx::Image::decode(*bytes, isBundleURL(url) ? gfx::Image::screenScale() : 1);
    if (!decoded) {
        kURLCacheLog.warning("an unreadable picture is stored for a URL: %@", decoded.error().message);
        return nullptr;
    }
    storeImage(*decoded, url);
    return *decoded;
}

void URLCache::storeImage(gfx::ImageRef image, const std::string& url) {
    if (!image)
        return;
    std::lock_guard lock(m_mutex);
    keepImage(url, std::move(image));
    trim();
}

// Bundle files ignore the age and both flags. For other URLs an entry in memory decides: a stale
// one is refused without a look at the disk, since storeData leaves no memory copy older than the
// file.
std::optional<URLCache::Bytes> URLCache::dataForURL(const std::string& url, double expirationAge, bool fromMemory,
                                                    bool fromDisk) {
    if (isBundleURL(url)) {
        auto path = pathForBundleURL(url);
        if (!path)
            return std::nullopt;
        auto text = fnd::readFile(*path);
        if (!text)
            return std::nullopt;
        return Bytes(text->begin(), text->end());
    }
    std::lock_guard lock(m_mutex);
    if (fromMemory) {
        if (auto* found = m_data.find(url))
            return fresh(found->stored, expirationAge) ? std::optional(found->bytes) : std::nullopt;
    }
    if (!fromDisk)
        return std::nullopt;
    auto entry = readDisk(url);
    if (!entry || !fresh(entry->stored, expirationAge))
        return std::nullopt;
    // The original store time goes along with the bytes; a new one would make old answers look
    // fresh.
    if (fromMemory)
        keepData(url, entry->bytes, entry->stored);
    trim();
    return std::move(entry->bytes);
}

bool URLCache::hasDataForURL(const std::string& url, double expirationAge) {
    return dataForURL(url, expirationAge).has_value();
}

std::optional<fnd::TimeInterval> URLCache::timestampForURL(const std::string& url) {
    std::lock_guard lock(m_mutex);
    if (auto* found = m_data.find(url))
        return found->stored;
    if (auto entry = readDisk(url))
        return entry->stored;
    return std::nullopt;
}

void URLCache::storeData(const Bytes& data, const std::string& url, bool toMemory, bool toDisk) {
    if (isBundleURL(url))
        return;
    const fnd::TimeInterval stored = fnd::now();
    std::lock_guard lock(m_mutex);
    // Bytes meant for the disk alone still displace the memory copy, or dataForURL would go on
    // answering the old bytes.
    if (toMemory) {
        keepData(url, data, stored);
        trim();
    } else if (auto removed = m_data.remove(url)) {
        m_dataBytes -= removed->bytes.size();
    }
    if (toDisk)
        queueDiskChange(url, std::make_shared<const DiskEntry>(DiskEntry{url, data, stored}));
}

void URLCache::invalidateURL(const std::string& url) {
    std::lock_guard lock(m_mutex);
    if (auto* found = m_data.find(url))
        found->stored = 0;
    if (auto entry = readDisk(url))
        queueDiskChange(url, std::make_shared<const DiskEntry>(DiskEntry{url, std::move(entry->bytes), 0}));
}

void URLCache::moveDataForURL(const std::string& fromURL, const std::string& toURL) {
    // With equal URLs the final removeURL would delete what was just stored.
    if (fromURL == toURL || isBundleURL(fromURL) || isBundleURL(toURL))
        return;
    // dataForURL does not tell where its answer came from, so the disk is asked beforehand. The
    // lock is released in between because the calls that follow take it.
    bool onDisk = false;
    {
        std::lock_guard lock(m_mutex);
        onDisk = readDisk(fromURL).has_value();
    }
    auto data = dataForURL(fromURL);
    if (!data)
        return;
    storeData(*data, toURL, true, onDisk);
    removeURL(fromURL);
}

void URLCache::removeURL(const std::string& url, bool fromDisk) {
    std::lock_guard lock(m_mutex);
    if (auto removed = m_images.remove(url))
        m_pixelCount -= pixelsOf(*removed);
    m_shown.erase(url);
    if (auto removed = m_data.remove(url))
        m_dataBytes -= removed->bytes.size();
    if (fromDisk)
        queueDiskChange(url, nullptr);
}

void URLCache::removeAll(bool fromDisk) {
    std::lock_guard lock(m_mutex);
    m_images.clear();
    m_pixelCount = 0;
    m_shown.clear();
    m_data.clear();
    m_dataBytes = 0;
    if (fromDisk)
        queueFolderRemoval();
}

void URLCache::flush() {
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: the writer takes a change off the queue before making it, and
    // m_writing covers that gap.
    m_changesMade.wait(lock, [this] { return m_diskChanges.empty() && !m_writing; });
}

void URLCache::setMaxPixelCount(std::size_t pixels) {
    std::lock_guard lock(m_mutex);
    m_maxPixelCount = pixels;
    trim();
}

void URLCache::setMaxMemoryBytes(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_maxMemoryBytes = bytes;
    trim();
}

std::size_t URLCache::memoryImageCount() const {
    std::lock_guard lock(m_mutex);
    return m_images.size();
}

std::string URLCache::diskPath(const std::string& url) const {
    return fnd::Paths::join(m_folder, fnd::hashedFileName(url));
}

// Pending files are looked at before the folder removal because queueFolderRemoval empties their
// map, so whatever it holds was queued after the removal and outlives it.
std::optional<URLCache::MemoryData> URLCache::readDisk(const std::string& url) {
    if (auto pending = m_pendingFiles.find(fnd::hashedFileName(url)); pending != m_pendingFiles.end()) {
        const DiskEntryRef& entry = pending->second.entry;
        if (!entry || entry->url != url)
            return std::nullopt;  // a removal, or another URL with the same hash
        return MemoryData{entry->bytes, entry->stored};
    }
    if (m_pendingFolderRemoval)
        return std::nullopt;
    return readDiskFile(url);
}

// Offsets in the file: magic 0, version 4, store time 5, URL length 13, URL 17, then the bytes.
// The size is checked first, so the fixed offsets stay inside the string.
std::optional<URLCache::MemoryData> URLCache::readDiskFile(const std::string& url) {
    const std::string path = diskPath(url);
    if (!fnd::fileExists(path))
        return std::nullopt;
    auto text = fnd::readFile(path);
    if (!text)
        return std::nullopt;
    const std::string& entry = *text;
    // No change of this file is queued, so the writer does not touch it meanwhile.
    auto damaged = [&]() -> std::optional<MemoryData> {
        kURLCacheLog.warning("a damaged cache entry was deleted");
        (void)fnd::removeItem(path);
        return std::nullopt;
    };
    if (entry.size() < kEntryHeader || entry.compare(0, 4, kEntryMagic) != 0 || entry[4] != kEntryVersion)
        return damaged();
    double stored = 0;
    std::memcpy(&stored, entry.data() + 5, sizeof stored);
    std::uint32_t urlLength = 0;
    // The low byte comes first: 2C 01 00 00 gives 300. The cast to unsigned char keeps a byte
    // above 7F from being sign-extended over the higher bits.
    for (int i = 0; i < 4; ++i)
        urlLength |= static_cast<std::uint32_t>(static_cast<unsigned char>(entry[13 + i])) << (8 * i);
    if (urlLength > entry.size() - kEntryHeader)
        return damaged();
    if (entry.compare(kEntryHeader, urlLength, url) != 0)
        return std::nullopt;  // another URL with the same hash
    const std::size_t body = kEntryHeader + urlLength;
    return MemoryData{Bytes(entry.begin() + static_cast<std::ptrdiff_t>(body), entry.end()), stored};
}

// readDisk answers from the pending record and the writer works from the queued change; both share
// one entry, so the bytes are not copied. A later change of the same file replaces the record but
// leaves the earlier change in the queue.
void URLCache::queueDiskChange(const std::string& url, DiskEntryRef entry) {
    std::string file = fnd::hashedFileName(url);
    const std::uint64_t number = m_nextChange++;
    m_pendingFiles.insert_or_assign(file, PendingFile{number, entry});
    enqueue(DiskChange{number, std::move(file), std::move(entry)});
}

void URLCache::queueFolderRemoval() {
    const std::uint64_t number = m_nextChange++;
    // Changes queued before it end in the removal anyway.
    m_pendingFiles.clear();
    m_pendingFolderRemoval = number;
    enqueue(DiskChange{number, {}, nullptr});
}

void URLCache::enqueue(DiskChange change) {
    m_diskChanges.push_back(std::move(change));
    if (!m_writer.joinable())
        m_writer = fnd::Thread([this] { runWriter(); });
    m_changesQueued.notify_one();
}

void URLCache::runWriter() {
    // Before this cache's first change: the temporary files of writes that a killed process left behind.
    fnd::removeStaleAtomicWriteFiles(m_folder);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changesQueued.wait(lock, [this] { return m_stopping || !m_diskChanges.empty(); });
        if (m_diskChanges.empty())
            return;  // stopping, and every change made
        const DiskChange change = std::move(m_diskChanges.front());
        m_diskChanges.pop_front();
        m_writing = true;
        lock.unlock();
        applyDiskChange(change);
        lock.lock();
        m_writing = false;
        // Reads go to the disk again unless a newer change of the same file is queued.
        if (change.file.empty()) {
            if (m_pendingFolderRemoval == change.number)
                m_pendingFolderRemoval = 0;
        } else if (auto pending = m_pendingFiles.find(change.file);
                   pending != m_pendingFiles.end() && pending->second.number == change.number) {
            // If changes 5 and 6 concern one file, the record holds 6 when 5 is done and stays; it
            // goes after 6, and reads then open the file.
            m_pendingFiles.erase(pending);
        }
        m_changesMade.notify_all();
    }
}

// Runs on the writer without m_mutex, so it uses just the change and m_folder, which stays as
// constructed. Removing a missing path counts as done.
void URLCache::applyDiskChange(const DiskChange& change) const {
    const std::string path = change.file.empty() ? m_folder : fnd::Paths::join(m_folder, change.file);
    if (change.entry) {
        writeEntry(path, *change.entry);
        return;
    }
    if (!fnd::fileExists(path))
        return;
    if (auto removed = fnd::removeItem(path); !removed)
        kURLCacheLog.warning("a cache entry was not removed: %@", removed.error().message);
}

void URLCache::writeEntry(const std::string& path, const DiskEntry& stored) const {
    // Made before each write because a folder removal earlier in the queue may have deleted it.
    if (auto made = fnd::createDirectory(m_folder); !made) {
        kURLCacheLog.warning("no cache folder: %@", made.error().message);
        return;
    }
    std::string entry(kEntryMagic);
    entry.push_back(kEntryVersion);
    char time[8];
    std::memcpy(time, &stored.stored, sizeof time);
    entry.append(time, sizeof time);
    const auto urlLength = static_cast<std::uint32_t>(stored.url.size());
    for (int i = 0; i < 4; ++i)
        entry.push_back(static_cast<char>((urlLength >> (8 * i)) & 0xff));
    entry += stored.url;
    entry.append(reinterpret_cast<const char*>(stored.bytes.data()), stored.bytes.size());
    if (auto written = fnd::writeFileAtomically(path, entry); !written)
        kURLCacheLog.warning("a cache entry was not written: %@", written.error().message);
}

// The old picture's pixels are subtracted before it is overwritten: replacing 100 x 100 by 200 x
// 200 turns a total of 50,000 into 80,000. Callers run trim() afterwards.
void URLCache::keepImage(const std::string& url, gfx::ImageRef image) {
    gfx::ImageRef& kept = m_images.placeNewest(url);
    m_pixelCount = m_pixelCount - pixelsOf(kept) + pixelsOf(image);
    kept = std::move(image);
    m_shown.erase(url);
}

void URLCache::keepData(const std::string& url, const Bytes& bytes, fnd::TimeInterval stored) {
    MemoryData& kept = m_data.placeNewest(url);
    m_dataBytes = m_dataBytes - kept.bytes.size() + bytes.size();
    kept.bytes = bytes;  // a replacement reuses the buffer it had
    kept.stored = stored;
}

// With the default limit of 1,572,864 pixels, a second picture of 1024 x 1024 brings the total to
// 2,097,152, and the older one goes.
void URLCache::trim() {
    // The newest entry stays even when it alone passes the limit.
    while (m_pixelCount > m_maxPixelCount && m_images.size() > 1) {
        // The key is copied because removeOldest destroys it with the entry. The local image keeps
        // the picture alive until the weak record is made.
        std::string url = *m_images.oldest->url;
        gfx::ImageRef image = *m_images.removeOldest();
        m_pixelCount -= pixelsOf(image);
        m_shown[std::move(url)] = image;
    }
    // Pictures no view holds any more are forgotten now and then, at a cost spread over the evictions.
    if (m_shown.size() >= m_shownSweepAt) {
        std::erase_if(m_shown, [](const auto& entry) { return entry.second.expired(); });
        // If 24 of 64 records survive, the next sweep comes at 112, so a map full of live pictures
        // is not swept on each call.
        m_shownSweepAt = 2 * m_shown.size() + 64;
    }
    while (m_dataBytes > m_maxMemoryBytes && m_data.size() > 1)
        m_dataBytes -= m_data.removeOldest()->bytes.size();
}

// A negative age accepts any time. Stored at 100 with an age of 60, an answer is still good at 160
// and refused at 161.
bool URLCache::fresh(fnd::TimeInterval stored, double expirationAge) {
    return expirationAge < 0 || fnd::now() - stored <= expirationAge;
}

}  // namespace ui
