#pragma once
// The services the application delegate calls, behind one interface so that a test can record what the
// launch sequence and the life cycle do, and in which order. The default forwards to the real services
// (route registry, RYX, SystemHelper, ZMSession, ZMUserTrack, the router, the HTTP client).

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zm::app {

class LaunchServices {
public:
    virtual ~LaunchServices() = default;

    // --- launch ---
    virtual void setWapTTID(const std::string& ttid);
    virtual void setOstrinoClientSignature(const std::string& signature);
    // The app key and signing blocks of the settings.
    virtual fnd::Status zmsdkSetup();
    virtual void setGlobalNavigationTrackEnabled(bool enabled);
    virtual void registerClassNameToPageMap(const fnd::Value& map);
    // The toolkit's request queue: no content-length limit, 20 s time-out.
    virtual void configureRequestQueue();
    // A new sheet of the class registered as "ZMStyleSheet" becomes the global style sheet (none: the
    // toolkit's stays).
    virtual void installStyleSheet();

    // --- state ---
    virtual bool isInternetReachable();
    virtual bool isLoggedIn();
    virtual std::string userNick();
    virtual std::string storedPassword();
    // The device registration's "new_devices".
    virtual void setNewDevice(bool isNew);

    // --- service calls ---
    virtual void autoResetSession();
    virtual void reactivateSession();
    virtual void fetchServerTimeInterval();
    virtual void getDeviceID();
    virtual void registerPushNotification();
    virtual void registerPushNotificationToken(const std::string& hexToken);
    virtual void updateAppConfigurations();
    virtual void statUserAction(const std::string& action);
    virtual std::optional<std::string> appConfigForKey(const std::string& key);
    virtual std::string userIdentifierString();
    virtual void setLastAppVersionJsonInfo(const std::string& json);
    // A plain GET; `done` gets the body as text (not called on a failure).
    virtual void fetchText(const std::string& url, std::function<void(const std::string& body)> done);
    // Drops cached answers of the HTTP client's download cache older than that many seconds.
    virtual void clearDownloadCacheOlderThan(double seconds);

    // --- tracking and routing ---
    virtual void trackEvent(const std::string& page, std::int64_t eventId, const std::string& arg1,
                            const std::optional<std::string>& arg2, const std::optional<std::string>& arg3);
    // Routes a URL from outside (another program, a page, a push): a screen that would start the camera
    // waits for the person's tap.
    virtual bool routeURL(const std::string& url, const std::optional<std::string>& sourceApplication);
};

}  // namespace zm::app
