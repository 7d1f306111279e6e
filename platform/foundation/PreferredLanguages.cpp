/*
 * Picks the user's language list from the first source that has one: the override, the LANGUAGE
 * variable, then the current locale. The override is shared by all threads and touched only under
 * its mutex. Nothing else is cached here, so without an override each call reads the environment
 * again.
 */
#include "platform/foundation/PreferredLanguages.h"

#include "platform/foundation/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

namespace fnd {
namespace {

std::mutex& languagesMutex() {
    static std::mutex mutex;
    return mutex;
}

// An override holding an empty list differs from no override: it is returned as it is and stops
// the search.
std::optional<std::vector<std::string>>& languagesOverride() {
    static std::optional<std::vector<std::string>> languages;
    return languages;
}

// "zh_CN.UTF-8@euro" -> "zh-CN"; the C and POSIX locales name no language.
std::string languageTagOf(std::string_view entry) {
    entry = entry.substr(0, entry.find_first_of(".@"));
    if (entry.empty() || entry == "C" || entry == "POSIX")
        return {};
    std::string tag(entry);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

std::vector<std::string> environmentLanguages() {
    std::vector<std::string> languages;
    const char* list = std::getenv("LANGUAGE");
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (std::string tag = languageTagOf(rest.substr(0, colon)); !tag.empty())
            languages.push_back(std::move(tag));
        // Empty entries yield no tag and are dropped, so "zh_CN::en" gives "zh-CN" and "en".
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return languages;
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    {
        std::lock_guard lock(languagesMutex());
        // The return value is copied while the lock is still held, so a concurrent set cannot
        // change it halfway.
        if (languagesOverride())
            return *languagesOverride();
    }
    if (auto languages = environmentLanguages(); !languages.empty())
        return languages;
    if (std::string tag = languageTagOf(Locale::currentLocale().identifier()); !tag.empty())
        return {tag};
    // Reached when the locale is "C", "POSIX" or unnamed, so callers must cope with an empty list.
    return {};
}

void setPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(languagesMutex());
    languagesOverride() = std::move(languages);
}

void resetPreferredLanguages() {
    std::lock_guard lock(languagesMutex());
    languagesOverride().reset();
}

}  // namespace fnd
