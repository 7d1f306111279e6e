#pragma once
// Deployment settings: endpoints, hosts, keys and the like. Read from "settings.json" in the bundle
// folder; a JSON file named by the environment variable ZUMARO_SETTINGS overrides it key by key
// (dictionaries are merged at every depth, anything else replaces). Code never holds these values as
// literals: it asks here by a dotted path ("sandbox.host").

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class Settings {
public:
    static constexpr const char* kOverrideVariable = "ZUMARO_SETTINGS";

    // The process-wide settings, loaded on first use.
    static Settings& shared();

    // Reads the files again (after the bundle folder or ZUMARO_SETTINGS changed). An unreadable file is
    // reported and leaves the values of the files that could be read.
    Status reload();
    // The status of the last load.
    Status loadStatus() const;

    // The merged settings as one dictionary.
    Value all() const;
    // The value at a dotted path ("api.host"); null when any part is missing.
    Value value(std::string_view path) const;
    std::optional<std::string> string(std::string_view path) const;
    std::optional<std::int64_t> integer(std::string_view path) const;
    std::optional<double> real(std::string_view path) const;
    std::optional<bool> boolean(std::string_view path) const;
    std::string stringValue(std::string_view path, std::string fallback = {}) const;
    std::int64_t integerValue(std::string_view path, std::int64_t fallback = 0) const;

    // Merges `overrides` into `base`: dictionaries key by key at every depth, anything else replaces.
    static Value merged(const Value& base, const Value& overrides);

private:
    Settings() = default;
    void ensureLoaded() const;
    Status loadFiles() const;

    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable Value m_values;
    mutable std::optional<Error> m_loadError;
};

}  // namespace fnd
