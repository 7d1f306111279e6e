#pragma once
// The process-wide API state: the app key and the signing material, the open-platform session, the
// gateway session id and ecode, the user's nick and id, the channel id ("ttid"), the application version,
// the server-time offset, the endpoints and the payment-page URLs. Class operations only.
//
// Writers run on the main thread; the values sit behind one small lock so that a request built on another
// thread (a synchronous upload) reads whole values.

#include "platform/foundation/Date.h"
#include "platform/foundation/Result.h"
#include "platform/security/Bytes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
struct Notification;
}

namespace zm {

class RYXRequest;

// Replaces the app key and the two 32-byte signing blocks. Called once at start-up, before any request;
// it also runs RYX::initialize().
void zmsdkSetup(const std::string& appKey, const sec::Bytes& firstBlock, const sec::Bytes& secondBlock);
// zmsdkSetup with "api.appKey" and the two hexadecimal blocks of "api.signingBlocks" from the deployment
// settings; an error (and nothing changed) when they are missing or not 32 bytes each.
fnd::Status zmsdkSetupFromSettings();

class RYX {
public:
    // What RYX tells the page and event tracker. The tracker installs these at start-up; until then
    // nothing is told.
    struct TrackerHooks {
        std::function<void(const std::optional<std::string>& channel)> setChannel;
        std::function<void(const std::string& nick)> updateUserAccount;
    };
    static void setTrackerHooks(TrackerHooks hooks);

    // Once per process: fetchServerTimeInterval when the application has finished launching.
    static void initialize();
    static void appDidFinishLaunching(const fnd::Notification& notification);

    // Sends "kgw.common.getTimestamp" (once the launch's first frame is out), or, while the internet cannot be
    // reached, tries again every 2 s.
    static void fetchServerTimeInterval();
    // Takes the offset from the answer's "t" (milliseconds since 1970) when it is above 0.
    static void serverTimeRequestFinished(RYXRequest& request);
    static constexpr double kServerTimeRetryInterval = 2.0;

    // Device time plus the server-time offset: every request timestamp.
    static fnd::Date timestamp();
    static double serverTimeOffset();

    // The override when one is set, else the bundle's "CFBundleVersion".
    static std::string getAppVersion();
    static void setAppVersion(std::optional<std::string> version);

    // Starts the gateway device-id fetch (KgwDeviceIdRequest getDeviceIdFromHttp).
    static void getDeviceID();

    // NO when the open-platform session is empty and required; otherwise both the gateway session id and
    // the nick must be set.
    static bool isLoggedIn();
    // Empties the session, gateway session id, nick and ecode; the user id and channel id stay.
    static void clearSession();

    static std::string session();
    static void setSession(std::string session);
    static std::string wapSID();
    static void setWapSID(std::string sid);
    static std::string wapECode();
    static void setWapECode(std::string ecode);
    static std::string userNick();
    // Also tells the tracker (updateUserAccount).
    static void setUserNick(std::string nick);
    static std::string userId();
    static void setUserId(std::string userId);
    static std::string wapTTID();
    // An equal value changes nothing. Otherwise stores it and tells the tracker the channel code before
    // the first "@" (none for none; a value without "@" is not told).
    static void setWapTTID(std::optional<std::string> ttid);
    static std::string appKey();
    static bool RYXSessionEnabled();
    static void setRYXSessionEnabled(bool enabled);

    // "&" followed by the signature given at start-up; none when it was empty.
    static std::optional<std::string> ostrinoClientSignature();
    static void setOstrinoClientSignature(const std::string& signature);

    static std::string tradePayURL(const std::string& tradeNo);
    static std::string confirmGoodsURL(const std::string& tradeNo);
    static std::string batchPayURL(const std::vector<std::string>& tradeNos);

    // Deployment settings.
    static std::string ryxAPIURL();      // "api.endpoint"
    static std::string wapAPIURL();      // "gateway.endpoint"
    static std::string ostrinoHost();    // "api.ostrinoHost"
    static std::string wapSiteHost();    // "gateway.siteHost"
    static std::string wapSearchHost();  // "gateway.searchHost"
    static std::string secretCode();     // "api.secretCode"

private:
    static void fetchServerTimeIntervalNow();
    friend class SigningSecret;
    friend void zmsdkSetup(const std::string&, const sec::Bytes&, const sec::Bytes&);
    struct SigningBlocks {
        sec::Bytes first;
        sec::Bytes second;
    };
    static SigningBlocks signingBlocks();
    static void setSetup(const std::string& appKey, const sec::Bytes& firstBlock, const sec::Bytes& secondBlock);
};

}  // namespace zm
