/*
 * Answers display strings by key, reading a strings file at the first lookup that names its table
 * and holding the parsed entries in one process-wide cache. A lookup takes the cache lock, empties
 * the cache if the bundle folder has changed, loads the table if absent, then answers the entry or
 * the key. Loading runs from the bundle path through readFile to StringsReader, which yields a
 * whole table or nothing.
 */
#include "platform/foundation/StringTable.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <map>
#include <mutex>
#include <optional>

namespace fnd {

namespace {

constexpr std::size_t kMaxTableBytes = 4u * 1024u * 1024u;

using Table = std::map<std::string, std::string, std::less<>>;

struct Tables {
    std::mutex mutex;
    std::string folder;  // the bundle folder the tables were read from
    std::map<std::string, Table, std::less<>> byName;
};

Tables& tables() {
    static Tables instance;
    return instance;
}

// Reads the "key" = "value"; entries of a strings file; none when it is malformed.
class StringsReader {
public:
    explicit StringsReader(std::string_view text) : m_text(text) {}

    std::optional<Table> read() {
        Table table;
        // Between entries is the one place where the text may end; an end anywhere inside an entry
        // makes the read fail.
        while (skipBlank()) {
            auto key = quoted();
            if (!key || !skipBlank() || !take('=') || !skipBlank())
                return std::nullopt;
            auto value = quoted();
            // The comma runs skipBlank only for its movement; if it reaches the end, take fails
            // just after.
            if (!value || (skipBlank(), !take(';')))
                return std::nullopt;
            // A repeated key overwrites the earlier entry, so the last one in the file wins.
            table[*key] = std::move(*value);
        }
        // An unclosed block comment looks like a normal end of text to the loop, and only m_failed
        // tells the two apart.
        return m_failed ? std::nullopt : std::optional<Table>(std::move(table));
    }

private:
    // Skips blanks and comments; false at the end of the text.
    bool skipBlank() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++m_at;
            } else if (m_text.substr(m_at, 2) == "//") {
                const auto end = m_text.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_text.size() : end;
            } else if (m_text.substr(m_at, 2) == "/*") {
                const auto end = m_text.find("*/", m_at + 2);
                if (end == std::string_view::npos) {
                    m_failed = true;
                    m_at = m_text.size();
                } else {
                    m_at = end + 2;
                }
            } else {
                return true;
            }
        }
        return false;
    }

    bool take(char c) {
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    std::optional<std::string> quoted() {
        if (!take('"'))
            return std::nullopt;
        std::string out;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                break;
            const char escaped = m_text[m_at++];
            out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        return std::nullopt;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_failed = false;
};

Table loadTable(std::string_view name) {
    const auto path = Bundle::main().pathForResource(std::string(name), "strings");
    if (!path)
        return {};
    auto text = readFile(*path, kMaxTableBytes);
    if (!text) {
        logText(LogLevel::Warning, "strings", "cannot read the string table " + std::string(name));
        return {};
    }
    auto table = StringsReader(*text).read();
    if (!table) {
        logText(LogLevel::Warning, "strings", "the string table " + std::string(name) + " is malformed");
        return {};
    }
    return std::move(*table);
}

}  // namespace

std::string localizedString(std::string_view key, std::string_view table) {
    Tables& all = tables();
    const std::string folder = Bundle::main().bundlePath();
    std::lock_guard lock(all.mutex);
    if (all.folder != folder) {
        all.byName.clear();
        all.folder = folder;
    }
    // A failed load is stored as an empty table, so its warning is not repeated on each lookup.
    // The load runs under the non-recursive mutex, so nothing it calls may come back here.
    auto found = all.byName.find(table);
    if (found == all.byName.end())
        found = all.byName.emplace(std::string(table), loadTable(table)).first;
    auto entry = found->second.find(key);
    return entry == found->second.end() ? std::string(key) : entry->second;
}

void reloadStringTables() {
    std::lock_guard lock(tables().mutex);
    tables().byName.clear();
}

}  // namespace fnd
