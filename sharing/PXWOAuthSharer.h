#pragma once
// The base of the services that sign in with OAuth 1.0: request token, the user's approval on the
// service's page (PXWOAuthView), access token stored in the keychain, the account's display name, then the
// share that was waiting (or, for a sharer made only to sign in, "SERVICE_AUTHORIZED"). Every request is
// asynchronous and runs in that order; the verifier of the approval lives only for the running sign-in.

#include "sharing/OAuth.h"
#include "sharing/PXWOAuthView.h"
#include "sharing/PXWSharer.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zm::sharing {

inline constexpr const char* kServiceAuthorizedNotification = "SERVICE_AUTHORIZED";
inline constexpr const char* kPXWServiceErrorDomain = "ZMPlexwave";

class PXWOAuthSharer : public PXWSharer, public PXWOAuthViewDelegate {
  public:
    friend struct ui::Access;

    bool isAuthorized() override { return restoreAccessToken(); }
    void promptAuthorization() override { tokenRequest(); }

    void tokenRequest();
    virtual void tokenRequestModifyRequest(OAMutableURLRequest&) {}
    void tokenRequestTicketDidFinishWithData(const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data);
    void tokenRequestTicketDidFailWithError(const OAServiceTicket& ticket, const std::optional<PXWError>& error);
    void tokenAuthorize();
    // The authorisation page for the pending request token.
    virtual std::string authorizationPageURL() const;

    void tokenAuthorizeViewDidFinishWithSuccess(PXWOAuthView& view, bool success,
                                                const std::map<std::string, std::string>& queryParams,
                                                const std::optional<PXWError>& error) override;
    void tokenAuthorizeCancelledView(PXWOAuthView& view) override;

    void tokenAccess(bool refresh = false);
    virtual void tokenAccessModifyRequest(OAMutableURLRequest&) {}
    void tokenAccessTicketDidFinishWithData(const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data);
    void tokenAccessTicketDidFailWithError(const OAServiceTicket& ticket, const std::optional<PXWError>& error);
    void storeAccessToken();
    bool restoreAccessToken();
    void refreshToken();
    void tryPendingAction() override;

    // The service looks the account's display name up and stores it as "account"; done runs afterwards
    // in every case (the base has nothing to look up).
    virtual void accountWithUserId(const std::string& userId, std::function<void()> done);

    // Deletes "account", "accessKey", "accessSecret" and "sessionHandle" of the service.
    static void deleteStoredAccessToken(const std::string& sharerId);
    // Also deletes the cookies of the authorisation page, unbinds the service and clears its shared flag.
    void logout() override;

    const std::string& consumerKey() const { return m_consumerKey; }
    const std::string& authorizeCallbackURL() const { return m_authorizeCallbackURL; }
    const std::string& authorizeURL() const { return m_authorizeURL; }
    const std::string& requestURL() const { return m_requestURL; }
    const std::string& accessURL() const { return m_accessURL; }
    const std::string& accountURL() const { return m_accountURL; }
    const OAConsumer& consumer() const { return m_consumer; }
    const std::optional<OAToken>& requestToken() const { return m_requestToken; }
    const std::optional<OAToken>& accessToken() const { return m_accessToken; }
    const std::string& serviceStr() const { return m_serviceStr; }
    const std::map<std::string, std::string>& authorizeResponseQueryVars() const { return m_authorizeResponseQueryVars; }

  protected:
    PXWOAuthSharer() = default;
    // Consumer key and secret from "<group>.consumerKey" and "<group>.consumerSecret" of the settings, and
    // the shared callback URL.
    void configure(const std::string& settingsGroup);
    rt::Ref<PXWOAuthSharer> oauthProtector() { return std::static_pointer_cast<PXWOAuthSharer>(shared_from_this()); }
    // A request of this service on the held access token (an API call).
    OAMutableURLRequest apiRequest(const std::string& url, const std::string& method) const;
    // Sends on the kit's queue; the sharer stays alive until the outcome has been handled.
    void fetch(OAMutableURLRequest request,
               std::function<void(PXWOAuthSharer&, const OAServiceTicket&, const std::vector<std::uint8_t>&)> finished,
               std::function<void(PXWOAuthSharer&, const OAServiceTicket&, const std::optional<PXWError>&)> failed);
    static PXWError errorFromTransport(const std::optional<fnd::Error>& error);

    std::string m_consumerKey;
    std::string m_secretKey;
    std::string m_authorizeCallbackURL;
    std::string m_authorizeURL;
    std::string m_requestURL;
    std::string m_accessURL;
    std::string m_accountURL;
    std::string m_serviceStr;
    OAConsumer m_consumer;
    std::optional<OAToken> m_requestToken;
    std::optional<OAToken> m_accessToken;
    std::shared_ptr<const OASignatureProviding> m_signatureProvider;
    std::map<std::string, std::string> m_authorizeResponseQueryVars;

  private:
    void showPanel(const std::string& text);
    void finishBinding();

    std::string m_verifier;
};

}  // namespace zm::sharing
