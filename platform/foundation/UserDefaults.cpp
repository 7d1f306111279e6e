#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Thread.h"

#include <condition_variable>
#include <filesystem>
#include <algorithm>
#include <map>
#include <set>
#include <optional>

namespace fnd {
namespace {

// A domain becomes a file name: nothing that could leave the preferences folder.
bool isSafeDomain(const std::string& domain) {
    return !domain.empty() && domain.front() != '.' && domain.find('/') == std::string::npos &&
           domain.find('\0') == std::string::npos;
}

// The process's writer of preference files, on a thread of its own: replacing a file atomically and
// durably waits for the disk twice (the new file, then its folder), milliseconds each, which no caller
// should wait for. Bytes handed over for a file that still waits replace the waiting ones: only the
// newest state of a store is written. The thread starts with the first write and, at the end of the
// process, finishes every write before it stops.
class PreferenceWriter {
public:
    static PreferenceWriter& shared() {
        static PreferenceWriter writer;
        return writer;
    }

    ~PreferenceWriter() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void write(std::string path, std::string bytes) {
        {
            std::lock_guard lock(m_mutex);
            m_pending.insert_or_assign(std::move(path), std::move(bytes));
            if (!m_thread.joinable())
                m_thread = Thread([this] { run(); });
        }
        m_changed.notify_all();
    }

    // The first time a store of this process reads the folder: the temporary files of writes that a killed
    // process left there go, unless this process is already writing into the folder.
    void openFolder(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        if (m_openedFolders.contains(folder))
            return;
        const auto inFolder = [&](const std::string& path) {
            return !path.empty() && std::filesystem::path(path).parent_path() == std::filesystem::path(folder);
        };
        if (inFolder(m_writing) || std::any_of(m_pending.begin(), m_pending.end(), [&](const auto& entry) {
                return inFolder(entry.first);
            }))
            return;
        removeStaleAtomicWriteFiles(folder);
        m_openedFolders.insert(folder);
    }

    void waitUntilIdle() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pending.empty() && m_writing.empty(); });
    }

    // The newest bytes this process handed over for the file and that are not on disk yet; none when the
    // file holds the newest state. Waits only while that file itself is being replaced.
    std::optional<std::string> pendingBytes(const std::string& path) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_writing != path; });
        const auto it = m_pending.find(path);
        return it == m_pending.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_pending.empty())
                return;  // stopping, and nothing is left to write
            auto next = m_pending.extract(m_pending.begin());
            m_writing = next.key();
            lock.unlock();
            if (Status written = writeFileAtomically(next.key(), next.mapped()); !written)
                logText(LogLevel::Warning, "fnd.defaults", "the preferences were not written: " + written.error().message);
            lock.lock();
            m_writing.clear();
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::string> m_pending;  // file path -> the newest bytes for it
    std::string m_writing;  // the file being replaced, empty between writes
    std::set<std::string> m_openedFolders;
    bool m_stopping = false;
    Thread m_thread;
};

struct SharedStores {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<UserDefaults>> byDomain;
};

SharedStores& shared() {
    // The writer is made first so that it outlives the stores, which hand over their changes when they close.
    (void)PreferenceWriter::shared();
    static SharedStores stores;
    return stores;
}

}  // namespace

UserDefaults::UserDefaults(std::string domain) : m_domain(std::move(domain)) {
    load();
}

void UserDefaults::waitForPendingWrites() { PreferenceWriter::shared().waitUntilIdle(); }

UserDefaults::~UserDefaults() {
    (void)synchronize();
}

UserDefaults& UserDefaults::standardUserDefaults() {
    std::string domain = Bundle::main().bundleIdentifier();
    return named(domain.empty() ? std::string("standard") : domain);
}

UserDefaults& UserDefaults::named(const std::string& domain) {
    std::lock_guard lock(shared().mutex);
    auto& store = shared().byDomain[domain];
    if (!store) store = std::make_unique<UserDefaults>(domain);
    return *store;
}

void UserDefaults::resetStandardUserDefaults() {
    std::map<std::string, std::unique_ptr<UserDefaults>> closing;
    {
        std::lock_guard lock(shared().mutex);
        closing.swap(shared().byDomain);
    }
    closing.clear();  // outside the lock: each store hands over its changes on the way out
    waitForPendingWrites();
}

std::string UserDefaults::filePath() const {
    return Paths::join(Paths::preferencesFolder(), m_domain + ".plist");
}

void UserDefaults::load() {
    if (!isSafeDomain(m_domain)) return;
    PreferenceWriter::shared().openFolder(Paths::preferencesFolder());
    // What this process handed over for the file and is not written yet is the store's newest state.
    std::string bytes;
    if (auto pending = PreferenceWriter::shared().pendingBytes(filePath()))
        bytes = std::move(*pending);
    else if (auto stored = readFile(filePath()))
        bytes = std::move(*stored);
    else
        return;  // no file yet: an empty store
    // A damaged file reads as an empty store; it is replaced on the next change.
    m_values = PropertyList::read(bytes).dictionaryValue();
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    if (const Value* value = m_values.find(key)) return *value;
    return m_registered[key];
}

bool UserDefaults::boolForKey(std::string_view key) const {
    return objectForKey(key).boolValue();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    return objectForKey(key).intValue();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return objectForKey(key).realValue();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    return objectForKey(key).asString();
}

std::optional<Bytes> UserDefaults::dataForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    if (!value.isData()) return std::nullopt;
    return value.bytes();
}

std::optional<TimeInterval> UserDefaults::dateForKey(std::string_view key) const {
    return objectForKey(key).asDate();
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    if (!value.isArray()) return std::nullopt;
    return value.arrayValue();
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    if (!value.isDictionary()) return std::nullopt;
    return value.dictionaryValue();
}

bool UserDefaults::setObjectForKey(Value value, std::string_view key) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return true;
    }
    if (!PropertyList::isPropertyList(value)) return false;
    std::lock_guard lock(m_mutex);
    m_values.set(key, std::move(value));
    m_dirty = true;
    return true;
}

void UserDefaults::setBoolForKey(bool value, std::string_view key) {
    setObjectForKey(Value(value), key);
}

void UserDefaults::setIntegerForKey(std::int64_t value, std::string_view key) {
    setObjectForKey(Value(value), key);
}

void UserDefaults::setDoubleForKey(double value, std::string_view key) {
    setObjectForKey(Value(value), key);
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    if (m_values.remove(key)) m_dirty = true;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : defaults) m_registered.set(key, value);
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

Status UserDefaults::synchronize() {
    std::lock_guard lock(m_mutex);
    if (!m_dirty) return Status::success();
    if (!isSafeDomain(m_domain)) return makeError("fnd.defaults", 1, "domain is not a file name: " + m_domain);
    auto bytes = PropertyList::write(Value(m_values), PropertyList::Format::Binary);
    if (!bytes) return bytes.error();
    if (Status made = createDirectory(Paths::preferencesFolder()); !made) return made;
    PreferenceWriter::shared().write(filePath(), std::move(*bytes));
    m_dirty = false;
    return Status::success();
}

}  // namespace fnd
