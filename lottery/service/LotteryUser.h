#pragma once
// The lottery user on the phone (ZMLoginUser), the service's description of a user (UserDetail) and the
// records that create or verify a lottery user.
//
// ZMLoginUser keeps its session texts in a keychain service of its own ("lottery.userKeychainService") and
// its numbers in the user defaults. The password and the real-name data (name, ID card number, mobile
// number, protection question) live in memory only: nothing writes them to any store or log.

#include "platform/runtime/Ref.h"

#include <memory>
#include <mutex>
#include <string>

namespace zm::lottery {

using rt::Ref;

struct UserDetail {
    int userID = 0;
    std::string nickName;
    std::string identifyCard;
    std::string phoneNumber;
    std::string realName;
    int protectId = 0;
};

struct UserDetailReq {
    std::string realName;
    std::string identifyCard;
    std::string phoneNumber;
    bool isCreateUser = false;  // not sent
    int protectQuestionId = 0;
    std::string protectQuestionAnswer;
};

struct UserVerifyReq {
    int protectId = 0;
    std::string protectDetail;
};

class ZMLoginUser {
public:
    // Keychain accounts and user-defaults keys.
    static constexpr const char* kUserNameItem = "zmUserName";
    static constexpr const char* kTokenItem = "zmUserToken";
    static constexpr const char* kAutoTokenItem = "zmUserAutoToken";
    static constexpr const char* kRyxSessionItem = "zmUserRyxSession";
    static constexpr const char* kUserIdKey = "zmUserID";
    static constexpr const char* kLoginTimeKey = "zmUserLoginTime";
    static constexpr const char* kCaipiaoUserIdKey = "zmCaipiaoUserID";
    // Seconds a login stays valid.
    static constexpr double kTokenLifetime = 7200;

    // Made on first use (under a lock), loading the kept fields.
    static ZMLoginUser& sharedInstance();

    const std::string& userName() const { return m_userName; }
    const std::string& password() const { return m_password; }
    int userId() const { return m_userId; }
    const std::string& token() const { return m_token; }
    const std::string& autoToken() const { return m_autoToken; }
    const std::string& ryxSession() const { return m_ryxSession; }
    const std::string& loginTime() const { return m_loginTime; }
    const std::string& realName() const { return m_realName; }
    const std::string& identifyCard() const { return m_identifyCard; }
    const std::string& phoneNumber() const { return m_phoneNumber; }
    int protectId() const { return m_protectId; }
    int caipiaoUserId() const { return m_caipiaoUserId; }

    // Kept at once in their stores.
    void setUserName(std::string value);
    void setUserId(int value);
    void setToken(std::string value);
    void setAutoToken(std::string value);
    void setRyxSession(std::string value);
    void setLoginTime(std::string secondsSince1970);
    void setCaipiaoUserId(int value);
    // Memory only.
    void setPassword(std::string value) { m_password = std::move(value); }
    void setRealName(std::string value) { m_realName = std::move(value); }
    void setIdentifyCard(std::string value) { m_identifyCard = std::move(value); }
    void setPhoneNumber(std::string value) { m_phoneNumber = std::move(value); }
    void setProtectId(int value) { m_protectId = value; }

    void clearUserName();
    void clearUserPassword() { m_password.clear(); }
    void clearUserId();
    void clearToken();
    void clearAutoToken();
    void clearRyxSession();
    void clearLoginTime();
    void clearCaipiaoUserId();

    void setDataFromUserInfo(const UserDetail& detail);
    void clearUserInfo();
    void clearAll();
    // Reloads the kept fields and empties the real-name fields.
    void updateData();

    bool isLogin() const { return !m_token.empty(); }
    // -1 when name, ID card and mobile are all empty, 1 when all are set, else 0.
    int userInfoStatus() const;
    // Logged in for more than two hours: the token and the session are cleared and the answer is yes.
    bool tokenExpired();
    // Now minus the given seconds since 1970.
    static double intervalSinceNow(const std::string& secondsSince1970);

private:
    ZMLoginUser() = default;
    void keep(const char* account, const std::string& value);
    void forget(const char* account);

    std::string m_userName;
    std::string m_password;
    int m_userId = 0;
    std::string m_token;
    std::string m_autoToken;
    std::string m_ryxSession;
    std::string m_loginTime;
    std::string m_realName;
    std::string m_identifyCard;
    std::string m_phoneNumber;
    int m_protectId = 0;
    int m_caipiaoUserId = 0;
};

}  // namespace zm::lottery
