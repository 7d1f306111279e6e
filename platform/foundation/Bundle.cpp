/*
 * Finds resources in the bundle folder and answers questions about its Info.plist. The key lookups
 * all go through infoDictionary(), which keeps the parsed file together with the folder it came
 * from, under the mutex. pathForResource() uses no cache and looks at the disk on each call.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace fnd {
namespace {

// Resource names come from code and from pages: nothing that could leave the bundle folder.
bool isPlainName(const std::string& name) {
    // Refuses ".." anywhere, even in "a..b". An empty name passes, because the type and subfolder
    // may be left out.
    return name.find("..") == std::string::npos && (name.empty() || name.front() != '/');
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

std::string Bundle::bundlePath() const {
    return Paths::bundleFolder();
}

Value Bundle::infoDictionary() const {
    const std::string folder = Paths::bundleFolder();
    std::lock_guard lock(m_mutex);
    if (!m_loaded || folder != m_loadedFolder) {
        // Set before reading, so a missing file or one whose root is no dictionary leaves an empty
        // dictionary. That result is kept too: the file is not tried again until reload() or a
        // change of folder.
        m_info = Value(Dictionary());
        if (auto bytes = readFile(Paths::join(folder, "Info.plist"))) {
            Value info = PropertyList::read(*bytes);
            if (info.isDictionary()) m_info = std::move(info);
        }
        m_loadedFolder = folder;
        m_loaded = true;
    }
    return m_info;
}

void Bundle::reload() {
    std::lock_guard lock(m_mutex);
    m_loaded = false;
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    return infoDictionary()[key];
}

std::string Bundle::bundleIdentifier() const {
    return objectForInfoDictionaryKey("CFBundleIdentifier").stringValue();
}

std::string Bundle::version() const {
    return objectForInfoDictionaryKey("CFBundleVersion").stringValue();
}

std::string Bundle::shortVersionString() const {
    return objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& typeGiven,
                                                   const std::string& subfolder) const {
    const std::string type = typeGiven.starts_with('.') ? typeGiven.substr(1) : typeGiven;
    if (name.empty() || !isPlainName(name) || !isPlainName(type) || !isPlainName(subfolder)) return std::nullopt;
    std::string file = name;
    // "icon" with type "png" becomes "icon.png", while "icon.png" stays as it is. The comparison
    // is case-sensitive, so "icon.PNG" becomes "icon.PNG.png".
    if (!type.empty() && !(name.size() > type.size() && name.ends_with("." + type))) file += "." + type;
    const std::string folder = subfolder.empty() ? bundlePath() : Paths::join(bundlePath(), subfolder);
    std::string path = Paths::join(folder, file);
    if (!fileExists(path)) return std::nullopt;
    return path;
}

}  // namespace fnd
