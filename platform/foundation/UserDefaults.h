#pragma once
// User defaults: a store of values by key for one domain, kept in memory and written to the property
// list <data>/Library/Preferences/<domain>.plist by synchronize() (and when a changed store is closed).
// The file is replaced on the process's preference writer thread, so that no caller waits for the disk;
// a store opened later in the process reads what was handed over.
// Missing keys read as NO / 0 / none. The standard store's domain is the bundle identifier; named stores
// (one file per name) keep their values apart.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class UserDefaults {
public:
    // Opens the domain's store in the current application data folder, reading what was synchronised.
    explicit UserDefaults(std::string domain);
    ~UserDefaults();  // synchronises a changed store
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Process-wide stores: the standard one and one per name. Do not keep the reference across
    // resetStandardUserDefaults().
    static UserDefaults& standardUserDefaults();
    static UserDefaults& named(const std::string& domain);
    // Synchronises and closes every process-wide store; the next use opens them again from the current
    // application data folder.
    static void resetStandardUserDefaults();

    const std::string& domain() const { return m_domain; }
    std::string filePath() const;

    Value objectForKey(std::string_view key) const;  // null when missing
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;  // texts and numbers
    std::optional<Bytes> dataForKey(std::string_view key) const;
    std::optional<TimeInterval> dateForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

    // Setting null removes the key. A value without a property-list form (an object, a null inside a
    // container) is refused: false, and the store is unchanged.
    bool setObjectForKey(Value value, std::string_view key);
    void setBoolForKey(bool value, std::string_view key);
    void setIntegerForKey(std::int64_t value, std::string_view key);
    void setDoubleForKey(double value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Values read for keys that were never set; kept in memory only.
    void registerDefaults(const Dictionary& defaults);
    // The stored values (without registered defaults).
    Dictionary dictionaryRepresentation() const;

    // Hands the store to the preference writer when it changed since it was read or last handed over;
    // the writer replaces the file atomically and durably, and logs a failure. Answers at once what is
    // known at once: a domain that is no file name, a preferences folder that cannot be made.
    Status synchronize();
    // Waits until every store handed over is on disk (the end of the process waits by itself).
    static void waitForPendingWrites();

private:
    void load();

    const std::string m_domain;
    mutable std::mutex m_mutex;
    Dictionary m_values;
    Dictionary m_registered;
    bool m_dirty = false;
};

}  // namespace fnd
