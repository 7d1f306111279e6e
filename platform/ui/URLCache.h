#pragma once
// The toolkit's one cache of pictures and answers, keyed by URL. Pictures are kept decoded in memory;
// answers (bytes) in memory and on disk, each with the time it was stored, so that a reader can ask for
// nothing older than an age. "bundle://name" addresses a file of the application bundle: it is read from
// there (never from outside it) and never stored on disk.
//
// Disk entries live in one file per URL under the cache's folder, named by a 64-bit FNV-1a hash of the
// URL; the entry repeats the URL (a collision reads as a miss) and its store time. A damaged entry reads
// as a miss and is deleted. Any thread: one mutex guards the cache.
//
// Disk writes and removals run in order on one thread the cache owns, so a caller never waits for the
// disk. Until a change has reached the disk, reads answer what it holds; flush() waits for every queued
// change (the destructor too). A failed write is logged and leaves the file as it was.
//
// In memory the entries are linked in the store order (oldest first) through themselves, so a hit, a
// replacement and an eviction cost the same however many entries there are, and each touches only its own
// entry and its neighbours: a replacement keeps its entry (and its bytes' buffer), moving it to the end, and so
// does a picture read again (what screens keep coming back for outlasts what they asked for once).

#include "platform/foundation/Clock.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/Image.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

inline constexpr const char* kBundleURLScheme = "bundle://";
// No age limit.
inline constexpr double kCacheExpirationAgeNever = -1;

class URLCache {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The process-wide cache, under "<Caches>/URLCache" of the application data folder (a new one when
    // that folder changed since the last call).
    static std::shared_ptr<URLCache> shared();
    // Drops the process-wide cache (tests, after the data folder changed); the next shared() makes it again.
    static void resetShared();
    // flush() of the process-wide cache, when there is one (at exit).
    static void flushShared();

    explicit URLCache(std::string folder);
    // Waits for the queued disk changes.
    ~URLCache();
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    const std::string& folder() const { return m_folder; }

    static bool isBundleURL(const std::string& url);
    // The file a "bundle://" URL names inside the bundle folder; none for another URL, a missing file,
    // an absolute name or one with a ".." part.
    static std::optional<std::string> pathForBundleURL(const std::string& url);

    // --- pictures ---
    // The picture in memory (kept, or let go by the limits but still held elsewhere); a "bundle://" picture is read from the bundle (and kept) on first use;
    // with fromDisk, stored bytes are decoded (and kept) on a memory miss.
    gfx::ImageRef imageForURL(const std::string& url, bool fromDisk = false);
    // The picture only if it is decoded in memory now (a "bundle://" one is not read).
    gfx::ImageRef imageInMemory(const std::string& url);
    // Keeps a picture in memory (not on disk: its bytes go through storeData).
    void storeImage(gfx::ImageRef image, const std::string& url);

    // --- answers ---
    // The stored bytes, from memory, else from disk when allowed, if not older than expirationAge
    // seconds (kCacheExpirationAgeNever: any age). A "bundle://" URL answers the bundle file.
    std::optional<Bytes> dataForURL(const std::string& url, double expirationAge = kCacheExpirationAgeNever,
                                    bool fromMemory = true, bool fromDisk = true);
    bool hasDataForURL(const std::string& url, double expirationAge = kCacheExpirationAgeNever);
    // When the bytes were stored; none when nothing is stored.
    std::optional<fnd::TimeInterval> timestampForURL(const std::string& url);
    // Stores bytes with the time now, in memory and (toDisk) on disk. A "bundle://" URL stores nothing.
    void storeData(const Bytes& data, const std::string& url, bool toMemory = true, bool toDisk = true);
    // Ages the stored bytes so that any expiration age refuses them; they stay readable without one.
    void invalidateURL(const std::string& url);

    // Moves the stored bytes (memory and disk) to another URL, replacing what it held; nothing when the
    // first URL holds none. Decoded pictures are not moved: they are made again from the bytes.
    void moveDataForURL(const std::string& fromURL, const std::string& toURL);

    // --- removal ---
    void removeURL(const std::string& url, bool fromDisk = true);
    void removeAll(bool fromDisk = true);

    // Waits until every disk change queued so far has been made (or has failed, which is logged).
    void flush();

    // Memory limits: the oldest entries go first once the pixels or bytes kept pass them.
    void setMaxPixelCount(std::size_t pixels);
    void setMaxMemoryBytes(std::size_t bytes);
    std::size_t memoryImageCount() const;

private:
    struct MemoryData {
        Bytes bytes;
        fnd::TimeInterval stored = 0;
    };
    // Values by URL, linked from the oldest stored to the newest.
    template <class T>
    struct Ordered {
        struct Entry {
            T value{};
            const std::string* url = nullptr;  // the map's own key
            Entry* older = nullptr;
            Entry* newer = nullptr;
        };
        // Entries stay where they are when the map grows, so the links hold.
        std::unordered_map<std::string, Entry> entries;
        Entry* oldest = nullptr;
        Entry* newest = nullptr;

        T* find(const std::string& url);
        // The value of the URL made the newest, or null.
        T* use(const std::string& url);
        // The value of the URL, made the newest; a new URL's value is empty.
        T& placeNewest(const std::string& url);
        std::optional<T> remove(const std::string& url);
        std::optional<T> removeOldest();
        void clear();
        std::size_t size() const { return entries.size(); }

    private:
        std::optional<T> take(typename std::unordered_map<std::string, Entry>::iterator found);
        void unlink(Entry& entry);
    };
    // What a disk change leaves in an entry's file: the URL, its bytes and store time; none removes it.
    struct DiskEntry {
        std::string url;
        Bytes bytes;
        fnd::TimeInterval stored = 0;
    };
    using DiskEntryRef = std::shared_ptr<const DiskEntry>;
    // One change for the writer thread; an empty file name removes the whole folder.
    struct DiskChange {
        std::uint64_t number = 0;
        std::string file;
        DiskEntryRef entry;
    };
    // The newest queued change of a file.
    struct PendingFile {
        std::uint64_t number = 0;
        DiskEntryRef entry;
    };

    std::string diskPath(const std::string& url) const;
    // The entry on disk as the queued changes will leave it: a queued change first, else the file.
    std::optional<MemoryData> readDisk(const std::string& url);
    // The file as it is; a damaged one is deleted.
    std::optional<MemoryData> readDiskFile(const std::string& url);
    void queueDiskChange(const std::string& url, DiskEntryRef entry);
    void queueFolderRemoval();
    void enqueue(DiskChange change);
    void runWriter();
    void applyDiskChange(const DiskChange& change) const;
    void writeEntry(const std::string& path, const DiskEntry& stored) const;
    void keepImage(const std::string& url, gfx::ImageRef image);
    void keepData(const std::string& url, const Bytes& bytes, fnd::TimeInterval stored);
    void trim();
    static bool fresh(fnd::TimeInterval stored, double expirationAge);

    std::string m_folder;
    mutable std::mutex m_mutex;
    Ordered<gfx::ImageRef> m_images;
    std::size_t m_pixelCount = 0;
    std::size_t m_maxPixelCount;
    // Pictures evicted while views may still show them: answered (and kept again) while one does, so a picture on
    // show is never decoded a second time.
    std::unordered_map<std::string, std::weak_ptr<const gfx::Image>> m_shown;
    std::size_t m_shownSweepAt = 64;
    Ordered<MemoryData> m_data;
    std::size_t m_dataBytes = 0;
    std::size_t m_maxMemoryBytes;

    // The writer thread's queue, under m_mutex like the rest.
    std::deque<DiskChange> m_diskChanges;
    std::unordered_map<std::string, PendingFile> m_pendingFiles;  // by file name
    std::uint64_t m_pendingFolderRemoval = 0;                      // the number of a queued removal, 0: none
    std::uint64_t m_nextChange = 1;
    bool m_writing = false;
    bool m_stopping = false;
    std::condition_variable m_changesQueued;
    std::condition_variable m_changesMade;
    fnd::Thread m_writer;
};

}  // namespace ui
