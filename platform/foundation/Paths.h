#pragma once
// Where the program keeps its files: one application data folder (Documents, Library, Library/Caches,
// Library/Preferences) and one bundle folder (read-only resources: Info.plist, settings.json, ...).
//
// Both are settable; tests give each test fresh temporary folders. Defaults: the environment variables
// ZUMARO_DATA and ZUMARO_BUNDLE, else $HOME/.local/share/zumaro and the folder "resources" beside the
// current directory.

#include <string>

namespace fnd {

class Paths {
public:
    // Sets the data folder and creates its standard subfolders (failures show up on first write).
    static void setApplicationDataFolder(const std::string& folder);
    static std::string applicationDataFolder();
    static std::string documentsFolder();    // <data>/Documents
    static std::string libraryFolder();      // <data>/Library
    static std::string cachesFolder();       // <data>/Library/Caches
    static std::string preferencesFolder();  // <data>/Library/Preferences

    static void setBundleFolder(const std::string& folder);
    static std::string bundleFolder();

    // Joins two path parts with exactly one "/" between them.
    static std::string join(const std::string& folder, const std::string& name);
};

}  // namespace fnd
