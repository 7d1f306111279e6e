#pragma once
// Local data of the earlier messaging code: the kit's configuration ("ConfigParms", a deployment setting:
// "messaging.configParms"), a few account values in the user defaults, the grey copy of a picture,
// the program's folders, and two plain records.

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::msg {

// User-defaults keys.
inline constexpr const char* kLastUserKey = "lastUser";
inline constexpr const char* kAccountInfoKey = "accountInfo";
inline constexpr const char* kDefaultStatusKey = "defaultStatus";
inline constexpr const char* kDefaultRememberPwdKey = "defaultRememberPwd";
inline constexpr const char* kDefaultAutoLoginKey = "defaultAutoLogin";

class LocalDataTool {
public:
    // The bundle's Info property list.
    static fnd::Value readPlistFile();
    // The kit's configuration dictionary.
    static fnd::Value configParms();
    // The texts of "WebServerPath", "SocketServerPath", "SaveLink", "RegisterPath"; none when missing.
    static std::optional<std::string> readWebServerPathWithPlist();
    static std::optional<std::string> readSocketServerPathWithPlist();
    static std::optional<std::string> readSaveLinkWithPlist();
    static std::optional<std::string> readRegisterPathWithPlist();
    // The integer of "HistoryMessage" (0 when missing).
    static std::int64_t readHistoryMessageWithPlist();
    // The "SafeLinks" texts; none when missing.
    static std::optional<std::vector<std::string>> getSafeLinks();

    // Registers "defaultStatus" "隐身", "defaultRememberPwd" YES and "defaultAutoLogin" NO.
    static void setAllUserDefaults();
    static std::optional<std::string> getCurrentUserName();
    // The "accountInfo" entry of the last user, of a user, and the "uid" of the last user's.
    static std::optional<fnd::Dictionary> getCurrentUserInfo();
    static std::optional<fnd::Dictionary> getUserDefaults(const std::string& userName);
    static std::optional<std::string> getCurrentUid();
    // Stores the info as the last user's; false (nothing stored) without a last user.
    static bool setCurrentUserInfo(const fnd::Dictionary& info);

    // A copy whose red, green and blue are each pixel's average of the three; alpha kept. None for none.
    static gfx::ImageRef allocNewImageData(const gfx::ImageRef& image);
    static int averageInt(int red, int green, int blue) { return (red + green + blue) / 3; }
};

// The program's folders, each computed once.
class PathManager {
public:
    static PathManager& sharedPathManager();

    // Creates the folder with its parents; true when it exists afterwards.
    static bool buildPath(const std::string& folder);
    // The same for the folder of a file.
    static bool buildPathForFile(const std::string& file);

    const std::string& applicationDocumentsRootPath() const { return m_documents; }
    const std::string& defaultDatabasePath() const { return m_database; }
    const std::string& cacheContentPath() const { return m_content; }
    // The bundle's resource folder, ending in "/".
    static std::string resourceBasePath();
    // One unique text per process.
    static const std::string& getUUID();

private:
    PathManager();

    std::string m_documents;
    std::string m_database;
    std::string m_content;
};

struct LocationItem {
    std::int64_t pk = 0;
    std::string value;
    fnd::Value children;  // as the dictionary gave it

    // value = "name", children = "children", pk = the integer of "pk".
    static LocationItem createItemWithDictionary(const fnd::Value& dictionary);
};

struct NoticationItem {
    std::int64_t errorCode = 0;
    fnd::Dictionary data;
    std::string name;
};

}  // namespace zm::msg
