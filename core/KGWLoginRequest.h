#pragma once
// A login to the mobile API gateway, in two exchanges: "com.zumaro.client.sys.getAppToken" hands out an
// app token and an RSA public key for the user name; then "com.zumaro.client.sys.login" sends the
// password encrypted under that key (or, with a stored auto-login token, "com.zumaro.client.sys.autoLogin"
// sends the token). Success fills RYX, stores the session and the credentials when remembered, binds the
// push device to the user and posts "ZM_NOTIFICATION_USER_LOGGED_IN"; failure posts
// "ZM_NOTIFICATION_USER_LOGGED_OUT". The delegate hears "zmLoginRequest:isSuccess:" either way.
//
// The password given to setPassword is held in one process-wide value shared by every login request (the
// latest wins); it is cleared by a remembered login, by a load that finds nothing, and whenever a login
// request goes. It is never sent in plain text.

#include "core/KGWRequest.h"

#include <string>
#include <string_view>

namespace zm {

class KGWLoginRequest : public KGWRequest {
public:
    static constexpr const char* kLoginApi = "com.zumaro.client.sys.login";
    static constexpr const char* kAppTokenApi = "com.zumaro.client.sys.getAppToken";
    static constexpr const char* kAutoLoginApi = "com.zumaro.client.sys.autoLogin";
    static constexpr const char* kDelegateSelector = "zmLoginRequest:isSuccess:";
    // The failure made locally when the password cannot be encrypted under the server's key.
    static constexpr const char* kEncryptionFailedCode = "RSA";

    // A request for "com.zumaro.client.sys.login" that remembers the login.
    static rt::Ref<KGWLoginRequest> create();
    ~KGWLoginRequest() override;

    // Binds the push device to the stored user name; no server logout.
    static void Logout();

    // Starts the login: nothing (and no report) without a user name, or without both a password and an
    // auto-login token. The base's send carries the second exchange.
    void sendRequest() override;
    // Takes the stored user name and auto-login token when both are there; otherwise empties the user
    // name, the held password and the token and answers false.
    bool load();

    void getAppToken();
    void appTokenRequestSuccess(rt::Ref<RYXRequest> request);
    void appTokenRequestFailed(rt::Ref<RYXRequest> request);
    // Tells the delegate, posts the login notification and ends the request's flight.
    void responseToDelegate(bool success);
    void responseSuccess() override;
    void responseFailed() override;
    void PushdeviceUpdateRequest();
    // Upper-case hexadecimal MD5 of the user name.
    std::string appSign() const;
    fnd::Dictionary& dataForRequest() override;

    void setPassword(std::string_view password);

    const std::string& username() const { return m_username; }
    void setUsername(std::string username) { m_username = std::move(username); }
    // Always empty: the password is held apart (setPassword).
    const std::string& password() const { return m_password; }
    bool rememberMe() const { return m_rememberMe; }
    void setRememberMe(bool rememberMe) { m_rememberMe = rememberMe; }
    const std::string& checkCodeId() const { return m_checkCodeId; }
    void setCheckCodeId(std::string id) { m_checkCodeId = std::move(id); }
    const std::string& checkCode() const { return m_checkCode; }
    void setCheckCode(std::string code) { m_checkCode = std::move(code); }
    const std::string& pubkey() const { return m_pubkey; }
    const std::string& token() const { return m_token; }
    const std::string& autoLoginToken() const { return m_autoLoginToken; }
    void setAutoLoginToken(std::string token) { m_autoLoginToken = std::move(token); }

    // The process-wide held password, for checks of its lifetime.
    static bool hasHeldPassword();

    static void describeClass(rt::ClassDescription<KGWLoginRequest>& d);

private:
    std::string m_username;
    std::string m_password;
    bool m_rememberMe = true;
    std::string m_checkCodeId;
    std::string m_checkCode;
    std::string m_pubkey;
    std::string m_token;
    std::string m_autoLoginToken;
    std::string m_encryptedPassword;  // of this login's key, made before the login exchange
    rt::Ref<KGWLoginRequest> m_tokenStepHold;
};

}  // namespace zm
