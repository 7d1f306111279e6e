/*
 * Turns the delegate's calls into calls on process-wide helpers, the shared session, the HTTP
 * queue and the toolkit, and keeps no state of its own. Most methods hand their arguments straight
 * on. The rest adapt a little: an absent optional becomes an empty string, a failed cache clearing
 * becomes a log line, and a text fetch answers later through a callback.
 */
#include "app/LaunchServices.h"

#include "core/DeviceIdentifier.h"
#include "core/RYX.h"
#include "core/SystemHelper.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMSession.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Log.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Class.h"
#include "platform/ui/RequestQueue.h"
#include "platform/ui/StyleSheet.h"
#include "shell/router/ZMURLRecognizeHelper.h"

namespace zm::app {

void LaunchServices::setWapTTID(const std::string& ttid) { RYX::setWapTTID(ttid); }

void LaunchServices::setOstrinoClientSignature(const std::string& signature) {
    RYX::setOstrinoClientSignature(signature);
}

fnd::Status LaunchServices::zmsdkSetup() { return zmsdkSetupFromSettings(); }

void LaunchServices::setGlobalNavigationTrackEnabled(bool enabled) { ZMUserTrack::setGlobalNavigationTrackEnabled(enabled); }

void LaunchServices::registerClassNameToPageMap(const fnd::Value& map) { ZMUserTrack::registerClassNameToPageMap(map); }

void LaunchServices::configureRequestQueue() {
    auto queue = ui::requestQueue();
    // Zero stands for no limit here, not for an empty body.
    queue->setMaxContentLength(0);
    queue->setDefaultTimeout(ui::kRequestQueueTimeout);
}

void LaunchServices::installStyleSheet() {
    // The sheet class is found by its registered name, so this code needs no header of it and
    // builds without it.
    const rt::Class* sheetClass = rt::classNamed("ZMStyleSheet");
    if (!sheetClass)
        return;
    // The cast gives null when the new object is not a StyleSheet, and then the global sheet is
    // left as it was.
    if (auto sheet = std::dynamic_pointer_cast<ui::StyleSheet>(sheetClass->createInstance()))
        ui::StyleSheet::setGlobalStyleSheet(sheet);
}

bool LaunchServices::isInternetReachable() {
    return net::Reachability::reachabilityForInternetConnection()->isReachable();
}

bool LaunchServices::isLoggedIn() { return RYX::isLoggedIn(); }

std::string LaunchServices::userNick() { return RYX::userNick(); }

// A missing password comes back as an empty string, so a caller cannot tell the two apart.
std::string LaunchServices::storedPassword() { return zmsdkStoredPassword().value_or(""); }

void LaunchServices::setNewDevice(bool isNew) { zmsdkSetNewDevice(isNew); }

void LaunchServices::autoResetSession() {
    auto session = ZMSession::sharedSession();
    // Loading comes first so that the reactivation works on the stored session;
    // reactivateSession() below skips this step and takes the shared session as it stands.
    session->loadSession();
    session->reactivateSession();
}

void LaunchServices::reactivateSession() { ZMSession::sharedSession()->reactivateSession(); }

void LaunchServices::fetchServerTimeInterval() { RYX::fetchServerTimeInterval(); }

void LaunchServices::getDeviceID() { RYX::getDeviceID(); }

void LaunchServices::registerPushNotification() { SystemHelper::registerPushNotification(); }

// Shares its helper's name with the call above: the overload without an argument starts the
// registration, this one hands over the token.
void LaunchServices::registerPushNotificationToken(const std::string& hexToken) {
    SystemHelper::registerPushNotification(hexToken);
}

void LaunchServices::updateAppConfigurations() { SystemHelper::updateAppConfigurations(); }

void LaunchServices::statUserAction(const std::string& action) { SystemHelper::statUserAction(action); }

std::optional<std::string> LaunchServices::appConfigForKey(const std::string& key) {
    return SystemHelper::appConfigForKey(key);
}

std::string LaunchServices::userIdentifierString() { return SystemHelper::userIdentifierString(); }

void LaunchServices::setLastAppVersionJsonInfo(const std::string& json) { ZMPrefsHelper::setLastAppVersionJsonInfo(json); }

// Returns once the request is handed to the queue; the text arrives through `done`.
void LaunchServices::fetchText(const std::string& url, std::function<void(const std::string&)> done) {
    net::HttpHandlers handlers;
    // The callback is moved into the handler, which keeps it alive after this method has returned.
    // Only `finished` is set, so a failed request ends without a word to the caller.
    handlers.finished = [done = std::move(done)](const net::HttpResponse& response) {
        // An answer whose body gives no text also leaves `done` uncalled, so a caller must not
        // wait on it.
        if (auto text = response.text())
            done(*text);
    };
    (void)net::HttpQueue::named("zumaro.app")->send(net::HttpRequest(url), std::move(handlers));
}

void LaunchServices::clearDownloadCacheOlderThan(double seconds) {
    // A failure is only logged: the method returns nothing, and the launch goes on with the old
    // cache.
    if (auto status = net::DownloadCache::shared()->clearCachedDataOlderThan(seconds); !status)
        fnd::logText(fnd::LogLevel::Warning, "app.launch", "the download cache was not cleared: " + status.error().message);
}

// The tracker takes plain strings, so an absent arg2 or arg3 is sent as an empty one; the
// tracker's result is dropped.
void LaunchServices::trackEvent(const std::string& page, std::int64_t eventId, const std::string& arg1,
                                const std::optional<std::string>& arg2, const std::optional<std::string>& arg3) {
    (void)ZMUserTrack::trackPageEventIdArg1Arg2Arg3(page, eventId, arg1, arg2.value_or(""), arg3.value_or(""));
}

bool LaunchServices::routeURL(const std::string& url, const std::optional<std::string>& sourceApplication) {
    // Every URL the delegate hands here came from outside: another program, a page or a push.
    return ZMURLRecognizeHelper::handleOpenURL(url, nullptr, ZMURLRecognizeHelper::Origin{sourceApplication, true});
}

}  // namespace zm::app
