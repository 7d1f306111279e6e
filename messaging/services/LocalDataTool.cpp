/*
 * Reads the kit's settings, keeps per-account values in the user defaults, makes grey picture
 * copies and works out the program's folders. Account data is one dictionary keyed by user name,
 * and a separate key names the last user; the "current user" methods look up that name first and
 * then its entry. Without a last user they therefore return nothing and store nothing. The folder
 * paths are built once, when the shared path object is first used.
 */
#include "messaging/services/LocalDataTool.h"

#include "messaging/services/Utils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>

namespace zm::msg {

namespace {

constexpr const char* kDatabaseFileName = "messenger.sqlite";

std::optional<std::string> configText(const char* key) {
    const fnd::Value& value = LocalDataTool::configParms()[key];
    return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

}  // namespace

fnd::Value LocalDataTool::readPlistFile() { return fnd::Bundle::main().infoDictionary(); }

fnd::Value LocalDataTool::configParms() { return fnd::Settings::shared().value("messaging.configParms"); }

std::optional<std::string> LocalDataTool::readWebServerPathWithPlist() { return configText("WebServerPath"); }
std::optional<std::string> LocalDataTool::readSocketServerPathWithPlist() { return configText("SocketServerPath"); }
std::optional<std::string> LocalDataTool::readSaveLinkWithPlist() { return configText("SaveLink"); }
std::optional<std::string> LocalDataTool::readRegisterPathWithPlist() { return configText("RegisterPath"); }

std::int64_t LocalDataTool::readHistoryMessageWithPlist() { return configParms()["HistoryMessage"].intValue(); }

std::optional<std::vector<std::string>> LocalDataTool::getSafeLinks() {
    const fnd::Value& links = configParms()["SafeLinks"];
    if (!links.isArray())
        return std::nullopt;
    // Entries that are not texts are left out, so the result can be shorter than the setting, or
    // empty.
    std::vector<std::string> out;
    for (const fnd::Value& link : links.arrayValue())
        if (link.isString())
            out.push_back(link.string());
    return out;
}

// These values are fallbacks for keys with nothing stored; a stored choice takes precedence.
void LocalDataTool::setAllUserDefaults() {
    fnd::UserDefaults::standardUserDefaults().registerDefaults(
        {{kDefaultStatusKey, "隐身"}, {kDefaultRememberPwdKey, true}, {kDefaultAutoLoginKey, false}});
}

std::optional<std::string> LocalDataTool::getCurrentUserName() {
    return fnd::UserDefaults::standardUserDefaults().stringForKey(kLastUserKey);
}

// No account dictionary, an unknown user and an entry that is not a dictionary all give the same
// empty result.
std::optional<fnd::Dictionary> LocalDataTool::getUserDefaults(const std::string& userName) {
    const auto accounts = fnd::UserDefaults::standardUserDefaults().dictionaryForKey(kAccountInfoKey);
    if (!accounts)
        return std::nullopt;
    const fnd::Value* info = accounts->find(userName);
    return info && info->isDictionary() ? std::optional(info->dictionaryValue()) : std::nullopt;
}

std::optional<fnd::Dictionary> LocalDataTool::getCurrentUserInfo() {
    const auto name = getCurrentUserName();
    return name ? getUserDefaults(*name) : std::nullopt;
}

// An entry without a text under "uid" is reported like a missing user, so callers cannot tell the
// two apart.
std::optional<std::string> LocalDataTool::getCurrentUid() {
    const auto info = getCurrentUserInfo();
    if (!info)
        return std::nullopt;
    return (*info)["uid"].asString();
}

// Reads the whole account dictionary, replaces one entry and writes it all back, so other users'
// entries survive. The user's old entry is replaced, not merged: fields absent from info are lost.
bool LocalDataTool::setCurrentUserInfo(const fnd::Dictionary& info) {
    const auto name = getCurrentUserName();
    if (!name)
        return false;
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    fnd::Dictionary accounts = defaults.dictionaryForKey(kAccountInfoKey).value_or(fnd::Dictionary());
    accounts.set(*name, info);
    if (!defaults.setObjectForKey(std::move(accounts), kAccountInfoKey))
        return false;
    // A false from here differs from the earlier ones: the defaults already accepted the value,
    // and only the synchronizing failed.
    return defaults.synchronize().ok();
}

gfx::ImageRef LocalDataTool::allocNewImageData(const gfx::ImageRef& image) {
    if (!image)
        return nullptr;
    gfx::PixelBytes pixels = image->rgba();
    // Four bytes make a pixel, and the fourth, alpha, is left alone. The test on i + 3 keeps an
    // incomplete last pixel from being read past the end. Red 200, green 100, blue 30 give 330 / 3
    // = 110 in all three; the division rounds down.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const auto grey = static_cast<std::uint8_t>(averageInt(pixels[i], pixels[i + 1], pixels[i + 2]));
        pixels[i] = pixels[i + 1] = pixels[i + 2] = grey;
    }
    return gfx::Image::create(image->pixelWidth(), image->pixelHeight(), std::move(pixels), image->scale());
}

// --- PathManager ---

PathManager::PathManager()
    : m_documents(fnd::Paths::documentsFolder()),
      m_database(fnd::Paths::join(m_documents, kDatabaseFileName)),
      m_content(fnd::Paths::join(m_documents, "content")) {}

PathManager& PathManager::sharedPathManager() {
    // Created on first use and never deleted, so the path references it hands out stay valid even
    // while static objects are destroyed at exit.
    static PathManager* manager = new PathManager();
    return *manager;
}

bool PathManager::buildPath(const std::string& folder) { return fnd::createDirectory(folder).ok(); }

// For "a/b/c.txt" this creates "a/b"; the file itself is not created.
bool PathManager::buildPathForFile(const std::string& file) {
    return buildPath(std::filesystem::path(file).parent_path().string());
}

std::string PathManager::resourceBasePath() {
    std::string folder = fnd::Paths::bundleFolder();
    // Adds the slash only where it is missing, so callers can append a file name directly. An
    // empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

const std::string& PathManager::getUUID() {
    // Made at the first call and then fixed. If no identifier could be created then, the empty
    // text stays for the rest of the process.
    static const std::string uuid = Utils::createUUID().value_or("");
    return uuid;
}

// --- records ---

LocationItem LocationItem::createItemWithDictionary(const fnd::Value& dictionary) {
    // The values follow the declaration order of the fields: pk, value, children. Reordering the
    // struct would break this line.
    return {dictionary["pk"].intValue(), dictionary["name"].stringValue(), dictionary["children"]};
}

}  // namespace zm::msg
