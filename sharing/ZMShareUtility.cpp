/*
 * Posts the pairing of a social account with the logged-in user's account as JSON and tells a
 * delegate the outcome through one of two actions. The static entry builds a utility, gives it the
 * user info and sends it; a caller of the factory does those steps itself, with the info set
 * before sending. Answers, errors and a refused address all end in doSelector, which drops the
 * action once the delegate is gone.
 */
#include "sharing/ZMShareUtility.h"

#include "core/RYX.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "sharing/OAuth.h"

namespace zm::sharing {

namespace {

constexpr fnd::Logger kShareBindLog("sharing.bind");

// Session ids go only over https, or to the loopback sandbox.
bool maySendSession(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !parsed->host())
        return false;
    if (parsed->scheme() == "https")
        return true;
    const std::string& host = *parsed->host();
    // The whole host must match, so http to "localhost.example.com" is refused.
    return parsed->scheme() == "http" && (host == "127.0.0.1" || host == "localhost");
}

}  // namespace

std::shared_ptr<ZMShareUtility> ZMShareUtility::utilityWithDelegate(std::weak_ptr<const void> delegate, Action success,
                                                                    Action failed) {
    std::shared_ptr<ZMShareUtility> utility(new ZMShareUtility());
    // An empty weak pointer counts as expired too, so a utility made without a live delegate runs
    // neither action.
    utility->m_hasDelegate = !delegate.expired();
    utility->m_delegate = std::move(delegate);
    utility->m_success = std::move(success);
    utility->m_failed = std::move(failed);
    return utility;
}

void ZMShareUtility::bindAccount(std::weak_ptr<const void> delegate, Action failed, fnd::Value userInfo) {
    auto utility = utilityWithDelegate(std::move(delegate), {}, std::move(failed));
    // The result is dropped: with no dictionary or nobody logged in, the failed action does not
    // run either.
    utility->setUserInfo(std::move(userInfo));
    (void)utility->bindAccount();
}

bool ZMShareUtility::bindAccount() {
    if (!m_userInfo.isDictionary() || !RYX::isLoggedIn())
        return false;
    const std::string url = fnd::Settings::shared().stringValue("sharing.shareBindUrl");
    if (!maySendSession(url)) {
        kShareBindLog.warning("the share-bind address is neither https nor the loopback: nothing sent");
        // Posted, so that the failed action runs from the main loop and not inside the caller's
        // own call. The captured pointer keeps the utility alive until then.
        fnd::MainLoop::main().post([self = shared_from_this()] { self->doSelector(self->m_failed); });
        return true;
    }
    const fnd::Value body = fnd::Value::dictionary({{"zmAccount", RYX::userNick()},
                                                    {"share_Type", m_userInfo["share_Type"]},
                                                    {"share_Account", m_userInfo["share_Account"]}});
    net::HttpRequest request(url);
    request.setMethod("POST");
    request.setHeader(kShareBindSessionHeader, RYX::wapSID());
    request.setBody(fnd::Json::write(body), "application/json");
    net::HttpHandlers handlers;
    auto self = shared_from_this();
    handlers.finished = [self](const net::HttpResponse& response) { self->requestFinished(response); };
    handlers.failed = [self](const fnd::Error& error) { self->requestFailed(error); };
    oauthQueue()->send(std::move(request), std::move(handlers));
    return true;
}

void ZMShareUtility::requestFinished(const net::HttpResponse& response) {
    // A status of 399 still runs the success action, 400 the failed one.
    if (response.statusCode >= 400) {
        kShareBindLog.info("share-bind refused with status %d", response.statusCode);
        doSelector(m_failed);
        return;
    }
    doSelector(m_success);
}

void ZMShareUtility::requestFailed(const fnd::Error& error) {
    kShareBindLog.info("share-bind failed: %@", error.describe());
    doSelector(m_failed);
}

void ZMShareUtility::doSelector(const Action& action) {
    // The static entry leaves the success action empty, and calling an empty std::function throws.
    if (action && m_hasDelegate && !m_delegate.expired())
        action();
}

}  // namespace zm::sharing
