#include "platform/foundation/Settings.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <deque>
#include <utility>

namespace fnd {
namespace {

constexpr std::uint64_t kMaxSettingsFile = 4 * 1024 * 1024;

// The dictionaries of the last few settings texts read, each with the text it was read from, the last used first.
// Tests reload around every case and after each file they write, and parsing the same deployment file again each
// time was a good part of their cost. The cache is keyed by the whole text, not a path, size or time stamp: a
// file rewritten within the same second at the same length never reads stale, and a text seen under another path
// (each test's own bundle folder) is still found. Values are copied on write, so no holder sees another's changes.
class RecentFiles {
public:
    std::optional<Value> find(const std::string& text) {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == text; });
        if (it == m_entries.end()) return std::nullopt;
        // Used again: to the front, so that the texts every test starts from outlive the ones each test writes once.
        std::rotate(m_entries.begin(), it, std::next(it));
        return m_entries.front().second;
    }
    void add(std::string text, Value values) {
        std::lock_guard lock(m_mutex);
        if (m_entries.size() == kKept) m_entries.pop_back();
        m_entries.emplace_front(std::move(text), std::move(values));
    }

private:
    // The bundle file as shipped, the override, and what the latest tests wrote over the bundle file.
    static constexpr std::size_t kKept = 8;
    std::mutex m_mutex;
    std::deque<std::pair<std::string, Value>> m_entries;
};

// The dictionary in a settings file; an error for an unreadable file or one that holds no dictionary.
Result<Value> readSettingsFile(const std::string& path) {
    static RecentFiles recent;
    auto bytes = readFile(path, kMaxSettingsFile);
    if (!bytes) return bytes.error();
    if (auto known = recent.find(*bytes)) return std::move(*known);
    auto parsed = Json::parse(*bytes);
    if (!parsed) return makeError("fnd.settings", 1, "settings file is not JSON: " + path);
    if (!parsed->isDictionary()) return makeError("fnd.settings", 2, "settings file holds no object: " + path);
    recent.add(std::move(bytes).value(), *parsed);
    return std::move(parsed).value();
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

Value Settings::merged(const Value& base, const Value& overrides) {
    if (!base.isDictionary() || !overrides.isDictionary()) return overrides;
    Value out = base;
    for (const auto& [key, value] : overrides.dictionaryValue()) out.set(key, merged(base[key], value));
    return out;
}

Status Settings::reload() {
    return loadFiles();
}

Status Settings::loadFiles() const {
    Value values = Value(Dictionary());
    std::optional<Error> error;
    auto bundled = readSettingsFile(Paths::join(Paths::bundleFolder(), "settings.json"));
    if (bundled) {
        values = std::move(bundled).value();
    } else {
        error = bundled.error();
    }
    const char* overridePath = std::getenv(kOverrideVariable);
    if (overridePath && *overridePath) {
        auto overrides = readSettingsFile(overridePath);
        if (overrides) {
            values = merged(values, *overrides);
        } else {
            error = overrides.error();
        }
    }
    std::lock_guard lock(m_mutex);
    m_values = std::move(values);
    m_loadError = error;
    m_loaded = true;
    return error ? Status(*error) : Status::success();
}

void Settings::ensureLoaded() const {
    {
        std::lock_guard lock(m_mutex);
        if (m_loaded) return;
    }
    (void)loadFiles();
}

Status Settings::loadStatus() const {
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    return m_loadError ? Status(*m_loadError) : Status::success();
}

Value Settings::all() const {
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    return m_values;
}

Value Settings::value(std::string_view path) const {
    const Value root = all();
    const Value* node = &root;
    while (true) {
        const auto dot = path.find('.');
        node = node->find(path.substr(0, dot));
        if (!node) return {};
        if (dot == std::string_view::npos) return *node;
        path.remove_prefix(dot + 1);
    }
}

std::optional<std::string> Settings::string(std::string_view path) const {
    return value(path).asString();
}

std::optional<std::int64_t> Settings::integer(std::string_view path) const {
    return value(path).asInt();
}

std::optional<double> Settings::real(std::string_view path) const {
    return value(path).asReal();
}

std::optional<bool> Settings::boolean(std::string_view path) const {
    return value(path).asBool();
}

std::string Settings::stringValue(std::string_view path, std::string fallback) const {
    return string(path).value_or(std::move(fallback));
}

std::int64_t Settings::integerValue(std::string_view path, std::int64_t fallback) const {
    return integer(path).value_or(fallback);
}

}  // namespace fnd
