#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <map>

namespace fnd {
namespace {

// A domain becomes a file name: nothing that could leave the preferences folder.
bool isSafeDomain(const std::string& domain) {
    return !domain.empty() && domain.front() != '.' && domain.find('/') == std::string::npos &&
           domain.find('\0') == std::string::npos;
}

struct SharedStores {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<UserDefaults>> byDomain;
};

SharedStores& shared() {
    static SharedStores stores;
    return stores;
}

}  // namespace

UserDefaults::UserDefaults(std::string domain) : m_domain(std::move(domain)) {
    load();
}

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
    // Destroyed outside the lock: each synchronises on the way out.
}

std::string UserDefaults::filePath() const {
    return Paths::join(Paths::preferencesFolder(), m_domain + ".plist");
}

void UserDefaults::load() {
    if (!isSafeDomain(m_domain)) return;
    auto bytes = readFile(filePath());
    if (!bytes) return;  // no file yet: an empty store
    // A damaged file reads as an empty store; it is replaced on the next change.
    m_values = PropertyList::read(*bytes).dictionaryValue();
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
    if (Status written = writeFileAtomically(filePath(), *bytes); !written) return written;
    m_dirty = false;
    return Status::success();
}

}  // namespace fnd
