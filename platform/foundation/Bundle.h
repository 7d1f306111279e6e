#pragma once
// The application bundle: the folder of read-only resources (Paths::bundleFolder()) with its Info.plist.

#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>

namespace fnd {

class Bundle {
public:
    static Bundle& main();

    std::string bundlePath() const;
    // Info.plist of the bundle folder; an empty dictionary when it is missing or unreadable. Read again
    // whenever the bundle folder changes.
    Value infoDictionary() const;
    // Forgets the Info.plist read so far.
    void reload();
    Value objectForInfoDictionaryKey(std::string_view key) const;
    std::string bundleIdentifier() const;  // "CFBundleIdentifier"
    std::string version() const;           // "CFBundleVersion"
    std::string shortVersionString() const;  // "CFBundleShortVersionString"

    // The path of "<name>.<type>" (or "<name>" when type is empty or already part of the name; a leading
    // "." of the type is allowed) in the bundle folder or the given subfolder of it; none when there is
    // no such file or folder, or when a part tries to leave the bundle ("..", an absolute path).
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& subfolder = {}) const;

private:
    Bundle() = default;

    mutable std::mutex m_mutex;
    mutable std::string m_loadedFolder;
    mutable Value m_info;
    mutable bool m_loaded = false;
};

}  // namespace fnd
