/*
 * Resolves the data and bundle folders, each held in one process-wide record behind a mutex. A
 * getter fills in the default on first use unless a setter ran earlier, and the choice then stays
 * until the next set. The Documents, Library, Caches and Preferences paths are built from the data
 * folder on each call, so they follow a later change.
 */
#include "platform/foundation/Paths.h"

#include "platform/foundation/Files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace fnd {
namespace {

struct Folders {
    std::mutex mutex;
    std::string data;
    std::string bundle;
    // Kept apart from the strings so that a folder explicitly set to an empty text still counts as
    // set.
    bool dataSet = false;
    bool bundleSet = false;
};

// The local static is built on first call, so static initialisers elsewhere can use the folders
// already.
Folders& folders() {
    static Folders f;
    return f;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string defaultDataFolder() {
    std::string folder = environment("ZUMARO_DATA");
    // A variable that is set but empty counts as unset, here and for the bundle folder.
    if (!folder.empty()) return folder;
    const std::string home = environment("HOME");
    return Paths::join(home.empty() ? "/tmp" : home, ".local/share/zumaro");
}

std::string defaultBundleFolder() {
    std::string folder = environment("ZUMARO_BUNDLE");
    return folder.empty() ? std::string("resources") : folder;
}

// The data folder is the user's alone, whoever made it.
void createStandardFolders(const std::string& data) {
    (void)createDirectory(data);
    ::chmod(data.c_str(), static_cast<mode_t>(kPrivateFolderMode));
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences"}) {
        (void)createDirectory(Paths::join(data, sub));
    }
}

}  // namespace

void Paths::setApplicationDataFolder(const std::string& folder) {
    {
        std::lock_guard lock(folders().mutex);
        folders().data = folder;
        folders().dataSet = true;
    }
    // Runs after the lock is released, so file system work does not hold up other callers of
    // Paths.
    createStandardFolders(folder);
}

std::string Paths::applicationDataFolder() {
    bool created = false;
    std::string data;
    {
        std::lock_guard lock(folders().mutex);
        if (!folders().dataSet) {
            folders().data = defaultDataFolder();
            folders().dataSet = true;
            created = true;
        }
        // Copied under the lock, since another thread may replace the string once it is released.
        data = folders().data;
    }
    if (created) createStandardFolders(data);
    return data;
}

std::string Paths::documentsFolder() {
    return join(applicationDataFolder(), "Documents");
}

std::string Paths::libraryFolder() {
    return join(applicationDataFolder(), "Library");
}

std::string Paths::cachesFolder() {
    return join(libraryFolder(), "Caches");
}

std::string Paths::preferencesFolder() {
    return join(libraryFolder(), "Preferences");
}

void Paths::setBundleFolder(const std::string& folder) {
    std::lock_guard lock(folders().mutex);
    folders().bundle = folder;
    folders().bundleSet = true;
}

std::string Paths::bundleFolder() {
    std::lock_guard lock(folders().mutex);
    if (!folders().bundleSet) {
        folders().bundle = defaultBundleFolder();
        folders().bundleSet = true;
    }
    return folders().bundle;
}

std::string Paths::join(const std::string& folder, const std::string& name) {
    // An empty part adds no slash, so the other comes back unchanged. Otherwise "a/" with "/b",
    // "a/" with "b" and "a" with "b" all give "a/b".
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    const bool folderSlash = folder.back() == '/';
    const bool nameSlash = name.front() == '/';
    if (folderSlash && nameSlash) return folder + name.substr(1);
    if (folderSlash || nameSlash) return folder + name;
    return folder + "/" + name;
}

}  // namespace fnd
