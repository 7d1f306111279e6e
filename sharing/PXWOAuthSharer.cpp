/*
 * Runs the OAuth sign-in as a chain of asynchronous requests, where each success handler starts
 * the next step. tokenRequest() obtains m_requestToken, tokenAuthorize() shows the approval page,
 * its delegate call keeps the verifier, and tokenAccess() exchanges both for m_accessToken. The
 * token is then stored, the account looked up through accountWithUserId(), and finishBinding()
 * registers the service and resumes the waiting action. refreshToken() enters the same chain at
 * tokenAccess(). Subclasses must fill in the service URLs before the chain starts.
 */
#include "sharing/PXWOAuthSharer.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/AlertView.h"
#include "sharing/PXWPresenter.h"
#include "sharing/PXWShareUi.h"

namespace zm::sharing {

namespace {

constexpr fnd::Logger kOAuthLog("sharing");
// Has to list whatever storeAccessToken() and the account lookup of a service write; a key missing
// here would survive logout().
constexpr const char* kStoredAuthKeys[] = {"account", "accessKey", "accessSecret", "sessionHandle"};
// What a person reads when the request did not get through (the transport's own words go to the log).
constexpr const char* kTransportFailureText = "网络连接失败，请稍后再试";

bool isPad() {
    return fnd::Device::current().userInterfaceIdiom() == fnd::Device::Idiom::Pad;
}

void showCloseAlert(const std::string& title, const std::string& message) {
    ui::AlertView::create(title, message, {}, std::string("关闭"))->show();
}

}  // namespace

void PXWOAuthSharer::configure(const std::string& settingsGroup) {
    const auto& settings = fnd::Settings::shared();
    m_consumerKey = settings.stringValue(settingsGroup + ".consumerKey");
    m_secretKey = settings.stringValue(settingsGroup + ".consumerSecret");
    // The callback URL is one setting for all groups, unlike the key and secret, and the service's
    // own URLs are left to the subclass.
    m_authorizeCallbackURL = settings.stringValue("sharing.callbackUrl");
    m_consumer = OAConsumer{m_consumerKey, m_secretKey};
}

PXWError PXWOAuthSharer::errorFromTransport(const std::optional<fnd::Error>& error) {
    if (!error)
        return PXW::error("分享时发生错误");
    // The transport's message is logged and replaced by a text fit for display, while domain and
    // code are kept so that callers can still tell errors apart.
    kOAuthLog.warning("a request of the service failed: %@", error->message);
    return PXWError{error->domain, error->code, kTransportFailureText, {}};
}

void PXWOAuthSharer::showPanel(const std::string& text) {
    if (!isPad())
        PXW::activityPanel().displayActivity(text);
}

// Both callbacks own a reference to the sharer and receive it as their first argument, which is
// what lets callers pass member functions directly. A refusal by the service can arrive through
// finished, so those handlers check ticket.didSucceed themselves; failed gets an error already
// converted for display.
void PXWOAuthSharer::fetch(
    OAMutableURLRequest request,
    std::function<void(PXWOAuthSharer&, const OAServiceTicket&, const std::vector<std::uint8_t>&)> finished,
    std::function<void(PXWOAuthSharer&, const OAServiceTicket&, const std::optional<PXWError>&)> failed) {
    auto self = oauthProtector();
    auto fetcher = OAAsynchronousDataFetcher::asynchronousFetcherWithRequest(
        std::move(request),
        [self, finished](const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data) {
            finished(*self, ticket, data);
        },
        [self, failed](const OAServiceTicket& ticket, const std::optional<fnd::Error>& error) {
            failed(*self, ticket, errorFromTransport(error));
        });
    fetcher->start();
}

// The request comes back unprepared, so the caller can still add headers and decide what is in
// place before calling prepare(). The held access token goes in as it is, so it should have been
// restored or obtained before.
OAMutableURLRequest PXWOAuthSharer::apiRequest(const std::string& url, const std::string& method) const {
    OARequestSetup setup;
    setup.nonce = generateNonce();
    setup.timestamp = generateTimestamp();
    setup.serviceFlag = m_serviceStr;
    setup.firstLoading = true;
    OAMutableURLRequest request(url, m_consumer, m_accessToken, {}, m_signatureProvider, setup);
    request.setMethod(method);
    return request;
}

// --- request token ---

void PXWOAuthSharer::tokenRequest() {
    showPanel("正在连接...");
    OARequestSetup setup;
    setup.serviceFlag = m_serviceStr;
    setup.firstLoading = true;
    // No token is passed, since obtaining the first one is the purpose of this request. The
    // subclass hook runs last, after the method is set and before the request is sent.
    OAMutableURLRequest request(m_requestURL, m_consumer, std::nullopt, {}, m_signatureProvider, setup);
    request.setMethod("POST");
    tokenRequestModifyRequest(request);
    fetch(std::move(request), &PXWOAuthSharer::tokenRequestTicketDidFinishWithData,
          &PXWOAuthSharer::tokenRequestTicketDidFailWithError);
}

void PXWOAuthSharer::tokenRequestTicketDidFinishWithData(const OAServiceTicket& ticket,
                                                         const std::vector<std::uint8_t>& data) {
    PXW::activityPanel().hide();
    if (!ticket.didSucceed) {
        // A refusal takes the same path as a transport failure, so the chain stops with one alert
        // and no approval page appears.
        tokenRequestTicketDidFailWithError(ticket, PXW::error(fnd::stringWithFormat("在%@请求授权发生错误", sharerTitle())));
        return;
    }
    m_requestToken = OAToken::fromHTTPResponseBody(std::string(data.begin(), data.end()));
    tokenAuthorize();
}

void PXWOAuthSharer::tokenRequestTicketDidFailWithError(const OAServiceTicket&, const std::optional<PXWError>& error) {
    PXW::activityPanel().hide();
    showCloseAlert("请求错误", error ? error->localizedDescription : "分享时发生错误");
}

// --- the user's approval ---

std::string PXWOAuthSharer::authorizationPageURL() const {
    // Starts the query itself, so m_authorizeURL must not contain one; an override can append
    // further parameters with "&". Both values are encoded because a callback URL holds characters
    // that would otherwise break the query.
    return m_authorizeURL + "?oauth_token=" + URLEncodedString(m_requestToken ? m_requestToken->key : "") +
           "&oauth_callback=" + URLEncodedString(m_authorizeCallbackURL);
}

void PXWOAuthSharer::tokenAuthorize() {
    auto view =
        PXWOAuthView::initWithURLDelegate(authorizationPageURL(), oauthProtector(), m_authorizeCallbackURL,
                                          m_requestToken ? m_requestToken->key : "", sharerTitle());
    PXW::currentHelper().showViewController(view);
}

void PXWOAuthSharer::tokenAuthorizeViewDidFinishWithSuccess(PXWOAuthView&, bool success,
                                                            const std::map<std::string, std::string>& queryParams,
                                                            const std::optional<PXWError>&) {
    // The view being hidden holds this object as its delegate, so a local reference keeps it alive
    // for the rest of the method.
    auto keep = oauthProtector();
    PXW::currentHelper().hideCurrentViewController();
    if (!success) {
        showCloseAlert("授权错误", "取消授权或授权时发生错误");
        return;
    }
    m_authorizeResponseQueryVars = queryParams;
    const auto verifier = queryParams.find("oauth_verifier");
    // A service that sends no verifier leaves it empty, and the exchange goes ahead all the same.
    m_verifier = verifier == queryParams.end() ? std::string() : verifier->second;
    tokenAccess(false);
}

void PXWOAuthSharer::tokenAuthorizeCancelledView(PXWOAuthView&) {
    PXW::currentHelper().hideCurrentViewController();
}

// --- access token ---

void PXWOAuthSharer::tokenAccess(bool refresh) {
    if (!refresh)
        showPanel("正在授权...");
    OARequestSetup setup;
    setup.serviceFlag = m_serviceStr;
    setup.firstLoading = false;
    // The first exchange goes out with the approved request token, a refresh with the access token
    // being renewed. Both outcomes of an earlier exchange clear m_verifier, so a refresh normally
    // carries an empty one.
    OAMutableURLRequest request(m_accessURL, m_consumer, refresh ? m_accessToken : m_requestToken, {},
                                m_signatureProvider, setup);
    request.setMethod("POST");
    request.setVerifier(m_verifier);
    tokenAccessModifyRequest(request);
    fetch(std::move(request), &PXWOAuthSharer::tokenAccessTicketDidFinishWithData,
          &PXWOAuthSharer::tokenAccessTicketDidFailWithError);
}

void PXWOAuthSharer::tokenAccessTicketDidFinishWithData(const OAServiceTicket& ticket,
                                                        const std::vector<std::uint8_t>& data) {
    PXW::activityPanel().hide();
    m_verifier.clear();  // used once
    if (!ticket.didSucceed) {
        tokenAccessTicketDidFailWithError(ticket, PXW::error(fnd::stringWithFormat("在%@请求访问时发生错误", sharerTitle())));
        return;
    }
    const std::string body(data.begin(), data.end());
    m_accessToken = OAToken::fromHTTPResponseBody(body);
    // Storing comes before the account lookup, because the lookup may itself send a request with
    // m_accessToken.
    storeAccessToken();
    std::string userId;
    for (const auto& parameter : parametersFromEncodedText(body)) {
        // Matches part of the name, so a service's own prefix does not matter:
        // "oauth_token=k&douban_user_id=42" gives "42". The first match wins, and without one the
        // id stays empty, which accountWithUserId() has to accept.
        if (parameter.name.find("user_id") != std::string::npos) {
            userId = parameter.value;
            break;
        }
    }
    auto self = oauthProtector();
    // The lookup may answer much later, so the callback holds its own reference to the sharer.
    accountWithUserId(userId, [self] { self->finishBinding(); });
}

void PXWOAuthSharer::finishBinding() {
    // Registration comes first, so that listeners of the notification and the resumed share find
    // the service already bound. A sharer made just for signing in stops after the notification,
    // as it has no share waiting.
    PXW::registerAuthorizedService(oauthProtector());
    if (isOnlyAuthorize()) {
        fnd::Notification notification;
        notification.name = kServiceAuthorizedNotification;
        notification.payload = sharerId();
        fnd::NotificationCenter::defaultCenter().postNotification(notification);
        return;
    }
    tryPendingAction();
}

void PXWOAuthSharer::tokenAccessTicketDidFailWithError(const OAServiceTicket&, const std::optional<PXWError>& error) {
    PXW::activityPanel().hide();
    m_verifier.clear();
    showCloseAlert("访问错误", error ? error->localizedDescription : "分享时发生错误");
}

void PXWOAuthSharer::storeAccessToken() {
    if (!m_accessToken)
        return;
    PXW::setAuthValueForKeyForSharer(m_accessToken->key, "accessKey", sharerId());
    PXW::setAuthValueForKeyForSharer(m_accessToken->secret, "accessSecret", sharerId());
    if (!m_accessToken->sessionHandle.empty())
        PXW::setAuthValueForKeyForSharer(m_accessToken->sessionHandle, "sessionHandle", sharerId());
}

// Does more than answer a question: isAuthorized() calls it, and a stored token is loaded into
// m_accessToken on the way. The consumer is rebuilt even if a token is already held. Key and
// secret must both be stored, while a missing session handle is read as empty.
bool PXWOAuthSharer::restoreAccessToken() {
    m_consumer = OAConsumer{m_consumerKey, m_secretKey};
    if (m_accessToken)
        return true;
    const auto key = getAuthValueForKey("accessKey");
    const auto secret = getAuthValueForKey("accessSecret");
    if (!key || !secret)
        return false;
    m_accessToken = OAToken{*key, *secret, getAuthValueForKey("sessionHandle").value_or("")};
    return true;
}

void PXWOAuthSharer::refreshToken() {
    // Must be set before the exchange starts, because finishBinding() later leads to
    // tryPendingAction(), which relies on it to choose tryToSend().
    setPendingAction(PXWPendingRefreshToken);
    tokenAccess(true);
}

void PXWOAuthSharer::tryPendingAction() {
    if (pendingAction() == PXWPendingRefreshToken)
        tryToSend();
    else
        PXWSharer::tryPendingAction();
}

void PXWOAuthSharer::accountWithUserId(const std::string&, std::function<void()> done) {
    // Calling done at once lets the binding finish within the token handler for services without a
    // lookup.
    done();
}

void PXWOAuthSharer::deleteStoredAccessToken(const std::string& sharerId) {
    for (const char* key : kStoredAuthKeys)
        PXW::removeAuthValueForKeyForSharer(key, sharerId);
}

void PXWOAuthSharer::logout() {
    const std::string id = sharerId();
    deleteStoredAccessToken(id);
    // The token in memory has to go as well as the stored one, or restoreAccessToken() would
    // return true early and the service would still count as signed in.
    m_accessToken.reset();
    // The approval page can keep its own session in cookies; left in place, they could let the
    // next sign-in continue with the old account.
    if (!m_authorizeURL.empty()) {
        auto store = net::CookieStore::shared();
        for (const auto& cookie : store->cookiesForUrl(m_authorizeURL))
            store->deleteCookie(cookie);
    }
    PXW::removeAuthorizedService(id);
    fnd::UserDefaults::standardUserDefaults().setBoolForKey(false, id + "_isShared");
}

}  // namespace zm::sharing
