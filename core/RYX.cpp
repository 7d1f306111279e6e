/*
 * Keeps the API state in one record behind one mutex and hands out copies of its values. Set-up
 * stores the key and the signing blocks and then registers for the launch notification; that
 * notification starts the server-time fetch, whose answer sets the offset that timestamp() adds to
 * the device clock. Endpoints are not part of the record: they are read from the settings at each
 * call, and the payment URLs combine both sources. The mutex is not recursive, so code that holds
 * it must not call another accessor here.
 */
#include "core/RYX.h"

#include "core/KGWRequest.h"
#include "core/KgwDeviceIdRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/Reachability.h"
#include "platform/security/Encoding.h"
#include "platform/ui/Application.h"

#include <mutex>

namespace zm {
namespace {

constexpr std::size_t kSigningBlockLength = 32;
constexpr const char* kServerTimeApi = "kgw.common.getTimestamp";

struct State {
    std::mutex mutex;
    std::string appKey;
    sec::Bytes firstBlock;
    sec::Bytes secondBlock;
    std::string session;
    std::string wapSID;
    std::string wapECode;
    std::string userNick;
    std::string userId;
    // Unset and empty are different values to setWapTTID(), while wapTTID() reads both as an empty
    // string.
    std::optional<std::string> wapTTID;
    std::optional<std::string> appVersion;
    double serverTimeOffset = 0;
    bool sessionEnabled = true;
    std::optional<std::string> ostrinoClientSignature;
    RYX::TrackerHooks tracker;
};

State& state() {
    static State* s = new State;  // lives for the process, also for requests finishing at exit
    return *s;
}

// The member pointer picks the field, so one function serves all the plain string getters. The
// result is copied before the lock is released; returning a reference would let a writer change it
// under the reader.
std::string get(std::string State::*field) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.*field;
}

void put(std::string State::*field, std::string value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.*field = std::move(value);
}

std::string setting(const char* path) { return fnd::Settings::shared().stringValue(path); }

// The marker for the delayed retries of the server-time fetch.
const int kServerTimeRetryTarget = 0;

// The signature already starts with its own "&", so it follows "refer=zmc" directly: signature
// "&k=1" and trade T7 give "?refer=zmc&k=1&ostrino_trade_no=T7&s_id=...". The trade value goes in
// exactly as given; escaping is up to the caller.
std::string paymentURL(const char* path, const std::string& tradeParameter, const std::string& tradeValue) {
    return RYX::ostrinoHost() + path + "?refer=zmc" + RYX::ostrinoClientSignature().value_or("") + "&" +
           tradeParameter + "=" + tradeValue + "&s_id=" + RYX::wapSID();
}

}  // namespace

void zmsdkSetup(const std::string& appKey, const sec::Bytes& firstBlock, const sec::Bytes& secondBlock) {
    // The key and blocks go in before the launch observer is registered, so the launch cannot
    // start a request ahead of them.
    RYX::setSetup(appKey, firstBlock, secondBlock);
    RYX::initialize();
}

fnd::Status zmsdkSetupFromSettings() {
    const fnd::Settings& settings = fnd::Settings::shared();
    const auto appKey = settings.string("api.appKey");
    const fnd::Value blocks = settings.value("api.signingBlocks");
    if (!appKey || blocks.count() != 2)
        return fnd::makeError("zm.api", 1, "the settings name no api.appKey and two api.signingBlocks");
    auto first = sec::hexDecode(blocks.at(0).stringValue());
    auto second = sec::hexDecode(blocks.at(1).stringValue());
    // Each block needs 64 hexadecimal digits; 62 digits would decode to 31 bytes and be refused.
    // Both blocks are checked before anything is stored, so a bad second block does not leave a
    // new first one behind.
    if (!first || !second || first->size() != kSigningBlockLength || second->size() != kSigningBlockLength)
        return fnd::makeError("zm.api", 2, "api.signingBlocks are not two blocks of 32 bytes");
    zmsdkSetup(*appKey, *first, *second);
    return fnd::Status::success();
}

// All three values change under one lock, so signingBlocks() cannot pair the first block of one
// set-up with the second of another.
void RYX::setSetup(const std::string& appKey, const sec::Bytes& firstBlock, const sec::Bytes& secondBlock) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.appKey = appKey;
    s.firstBlock = firstBlock;
    s.secondBlock = secondBlock;
}

RYX::SigningBlocks RYX::signingBlocks() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return {s.firstBlock, s.secondBlock};
}

void RYX::setTrackerHooks(TrackerHooks hooks) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.tracker = std::move(hooks);
}

void RYX::initialize() {
    // A repeated set-up replaces the key and blocks but adds no second observer, which would fetch
    // the time twice at launch.
    static std::once_flag once;
    std::call_once(once, [] {
        fnd::NotificationCenter::defaultCenter().addObserverForName(ui::kApplicationDidFinishLaunchingNotification,
                                                                    nullptr, &RYX::appDidFinishLaunching);
    });
}

void RYX::appDidFinishLaunching(const fnd::Notification&) { fetchServerTimeInterval(); }

void RYX::fetchServerTimeInterval() {
    // The launch asks for it before its first frame, which the request waits for in any case; making the
    // request then would hash the device's hardware address (the crypto library) before the frame.
    fnd::afterFirstLoads(&RYX::fetchServerTimeIntervalNow);
}

void RYX::fetchServerTimeIntervalNow() {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    // The address of the marker identifies the delayed call, not its value. Dropping a waiting
    // retry first keeps a fetch asked for meanwhile from starting a second chain of retries.
    loop.cancelDelayed(&kServerTimeRetryTarget);
    if (!net::Reachability::reachabilityForInternetConnection()->isReachable()) {
        loop.postAfter(kServerTimeRetryInterval, &RYX::fetchServerTimeInterval, &kServerTimeRetryTarget);
        return;
    }
    auto request = KGWRequest::requestWithMethod(kServerTimeApi);
    // Only success has a handler: a failed exchange leaves the offset as it was, and no retry is
    // scheduled for it. Retries belong to the unreachable case above.
    request->setSuccessBlock(&RYX::serverTimeRequestFinished);
    request->sendRequest();
}

void RYX::serverTimeRequestFinished(RYXRequest& request) {
    const double serverTime = request.responseJSON()["t"].realValue() / 1000.0;
    // The negated comparison turns away NaN as well as zero and negative times; the earlier offset
    // then stays in force.
    if (!(serverTime > 0))
        return;
    // The offset is positive when the device clock is slow: "t" of 1700000005000 is 1700000005 s,
    // and against a device time of 1700000000 s the offset is 5, so timestamp() runs 5 s ahead of
    // the device.
    const double offset = serverTime - fnd::now();
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.serverTimeOffset = offset;
}

fnd::Date RYX::timestamp() { return fnd::Date(fnd::now() + serverTimeOffset()); }

double RYX::serverTimeOffset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.serverTimeOffset;
}

std::string RYX::getAppVersion() {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (s.appVersion)
            return *s.appVersion;
    }
    return fnd::Bundle::main().version();
}

void RYX::setAppVersion(std::optional<std::string> version) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.appVersion = std::move(version);
}

void RYX::getDeviceID() { KgwDeviceIdRequest::create()->getDeviceIdFromHttp(); }

// The fields are read under one lock, so a concurrent clearSession() is seen either wholly or not
// at all.
bool RYX::isLoggedIn() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.session.empty() && s.sessionEnabled)
        return false;
    return !s.wapSID.empty() && !s.userNick.empty();
}

void RYX::clearSession() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.session.clear();
    s.wapSID.clear();
    s.userNick.clear();
    s.wapECode.clear();
}

std::string RYX::session() { return get(&State::session); }
void RYX::setSession(std::string session) { put(&State::session, std::move(session)); }
std::string RYX::wapSID() { return get(&State::wapSID); }
void RYX::setWapSID(std::string sid) { put(&State::wapSID, std::move(sid)); }
std::string RYX::wapECode() { return get(&State::wapECode); }
void RYX::setWapECode(std::string ecode) { put(&State::wapECode, std::move(ecode)); }
std::string RYX::userNick() { return get(&State::userNick); }
std::string RYX::userId() { return get(&State::userId); }
void RYX::setUserId(std::string userId) { put(&State::userId, std::move(userId)); }
std::string RYX::appKey() { return get(&State::appKey); }

void RYX::setUserNick(std::string nick) {
    std::function<void(const std::string&)> tell;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.userNick = nick;
        // The hook is copied under the lock and called after it: a hook that reads userNick()
        // would otherwise wait for ever on the mutex its own thread holds. Unlike setWapTTID(),
        // this tells the tracker even when the nick is unchanged.
        tell = s.tracker.updateUserAccount;
    }
    if (tell)
        tell(nick);
}

std::string RYX::wapTTID() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.wapTTID.value_or("");
}

void RYX::setWapTTID(std::optional<std::string> ttid) {
    std::function<void(const std::optional<std::string>&)> tell;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Two unset values are equal too, so clearing an id that was never set tells the tracker
        // nothing.
        if (s.wapTTID == ttid)
            return;
        s.wapTTID = ttid;
        tell = s.tracker.setChannel;
    }
    if (!tell)
        return;
    if (!ttid) {
        tell(std::nullopt);
        return;
    }
    // For "600@shop" the tracker hears "600", and for "@shop" an empty string. "shop" alone is
    // stored but not told.
    const std::size_t at = ttid->find('@');
    if (at != std::string::npos)
        tell(ttid->substr(0, at));
}

bool RYX::RYXSessionEnabled() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.sessionEnabled;
}

void RYX::setRYXSessionEnabled(bool enabled) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sessionEnabled = enabled;
}

std::optional<std::string> RYX::ostrinoClientSignature() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.ostrinoClientSignature;
}

void RYX::setOstrinoClientSignature(const std::string& signature) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The "&" is stored with the text so that paymentURL() can append it as it stands; an empty
    // signature becomes none, which leaves no stray "&" in the URL.
    s.ostrinoClientSignature = signature.empty() ? std::nullopt : std::optional<std::string>("&" + signature);
}

std::string RYX::tradePayURL(const std::string& tradeNo) {
    return paymentURL("/w/trade_pay.do", "ostrino_trade_no", tradeNo);
}

std::string RYX::confirmGoodsURL(const std::string& tradeNo) {
    return paymentURL("/w/confirmGoods.do", "ostrino_trade_no", tradeNo);
}

std::string RYX::batchPayURL(const std::vector<std::string>& tradeNos) {
    // The numbers are joined before escaping, so the separating commas go through the escaping as
    // well: "11" and "22" enter it as "11,22".
    const std::string numbers = fnd::percentEscape(fnd::componentsJoinedByString(tradeNos, ","));
    return paymentURL("/batch_payment.do", "trade_nos", numbers) + "&tradeType=batch&ttid=" + wapTTID();
}

std::string RYX::ryxAPIURL() { return setting("api.endpoint"); }
std::string RYX::wapAPIURL() { return setting("gateway.endpoint"); }
std::string RYX::ostrinoHost() { return setting("api.ostrinoHost"); }
std::string RYX::wapSiteHost() { return setting("gateway.siteHost"); }
std::string RYX::wapSearchHost() { return setting("gateway.searchHost"); }
std::string RYX::secretCode() { return setting("api.secretCode"); }

}  // namespace zm
