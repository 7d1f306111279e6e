#pragma once
// The flight module's own record of a signed-in user. The name and id live in the preferences store; the
// token, automatic-login token, open-platform session and gateway ecode are keychain items of the record's
// own service. The password is kept in memory only, never stored. Main thread only.

#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMTripUser : public rt::Object {
  public:
    static constexpr const char* kKeychainService = "ZMTripUser";
    static constexpr const char* kUserNameKey = "userName";
    static constexpr const char* kUserIdKey = "userID";
    static constexpr const char* kTokenItem = "userToken";
    static constexpr const char* kAutoTokenItem = "userAutoToken";
    static constexpr const char* kRyxSessionItem = "userRyxSession";
    static constexpr const char* kECodeItem = "userECode";

    // The record of the process, loaded from its storage when first made.
    static rt::Ref<ZMTripUser> sharedInstance();

    // Loads every stored field again (absent ones stay absent; the id 0).
    void update();

    const std::optional<std::string>& userName() const { return m_userName; }
    void setUserName(std::optional<std::string> name);
    const std::optional<std::string>& password() const { return m_password; }
    void setPassword(std::optional<std::string> password) { m_password = std::move(password); }
    std::int32_t userId() const { return m_userId; }
    void setUserId(std::int32_t userId);
    const std::optional<std::string>& token() const { return m_token; }
    void setToken(std::optional<std::string> token);
    const std::optional<std::string>& autoToken() const { return m_autoToken; }
    void setAutoToken(std::optional<std::string> token);
    const std::optional<std::string>& ryxSession() const { return m_ryxSession; }
    void setRyxSession(std::optional<std::string> session);
    const std::optional<std::string>& eCode() const { return m_eCode; }
    void setECode(std::optional<std::string> ecode);

    // A name and a password, both non-empty.
    bool valid() const;
    void clearPersitense();     // the name and the password
    void clearSession();        // the token, the open-platform session and the ecode
    void clearAutoLoginInfo();  // the automatic-login token
    void clearRyxSession();
    void clearCheckCode();      // "checkCode" and "checkCodeId" of the preferences store
    // clearSession, clearRyxSession, clearPersitense: the automatic-login token and the id stay.
    void clearUserInfo();

  private:
    void storeSecret(const char* item, std::optional<std::string>& field, std::optional<std::string> value);

    std::optional<std::string> m_userName, m_password, m_token, m_autoToken, m_ryxSession, m_eCode;
    std::int32_t m_userId = 0;
};

}  // namespace zm
