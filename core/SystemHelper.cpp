/*
 * Builds service URLs from deployment settings and device facts and sends them as GETs through one
 * named queue. Configuration circles through the user-defaults store: a refresh writes its answer
 * under prefixed keys, and lookups read those before the built-in defaults, so an earlier answer
 * can even move the address of the next refresh. Pings repeat themselves through the main loop
 * until a response arrives. The push-token registration goes through the gateway request class
 * instead, which reports back to the shared instance by selector name.
 */
#include "core/SystemHelper.h"

#include "core/DeviceIdentifier.h"
#include "core/KGWRequest.h"
#include "core/KgwDeviceIdRequest.h"
#include "core/RYX.h"
#include "core/UIDeviceHardware.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMUserTrack.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Encoding.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace zm {

namespace {

std::shared_ptr<net::HttpQueue> queue() { return net::HttpQueue::named(SystemHelper::kQueueName); }

std::string systemHelperSetting(std::string_view path) {
    return fnd::Settings::shared().stringValue(path);
}

// Nothing is put between host and path, so the path has to bring its own leading slash.
std::string onHost(std::string_view hostSetting, std::string_view path) {
    return "http://" + systemHelperSetting(hostSetting) + std::string(path);
}

// The platform's unique identifier of the device, escaped; none when it has none.
std::optional<std::string> deviceText() {
    const std::string identifier = fnd::Device::current().uniqueIdentifier();
    if (identifier.empty())
        return std::nullopt;
    return fnd::percentEscape(identifier);
}

// "<system name>-<system version>@<machine>", escaped.
std::string environmentText() {
    const fnd::Device& device = fnd::Device::current();
    return fnd::percentEscape(device.systemName() + "-" + device.systemVersion() + "@" + UIDeviceHardware().platform());
}

std::string globalDeviceIdentifier() { return uniqueGlobalDeviceIdentifier().value_or(""); }

std::string withQuery(const std::string& url, const std::string& query) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

// Any answer is as good as another here; only the caller's handlers differ.
void systemHelperGet(const std::string& url, net::HttpHandlers handlers) {
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(SystemHelper::sharedSystemHelper());
    (void)queue()->send(net::HttpRequest(url), std::move(handlers), caller);
}

// The tracked page holds only the action, not the device and user parts of the URL that was really
// requested. A status of 0 stands for a ping that got no response.
void trackStatistics(const std::string& action, int statusCode) {
    const std::string page = onHost("gateway.siteHost", SystemHelper::kStatisticsPath) + "?clt_act=" + action;
    ZMUserTrack::trackPageEventIdArg1Arg2Arg3(*SystemHelper::sharedSystemHelper(), SystemHelper::kStatisticsEvent,
                                              page, std::to_string(statusCode), "");
}

// The URL is built once by the caller and reused for each retry, so a repeated ping reports the
// nick and identifiers of the first attempt. Whatever status code reaches the finished handler
// ends the chain; only the failed handler schedules another round, and it does so without an upper
// limit.
void sendPing(const std::string& action, const std::string& url) {
    net::HttpHandlers handlers;
    handlers.finished = [action](const net::HttpResponse& response) { trackStatistics(action, response.statusCode); };
    handlers.failed = [action, url](const fnd::Error&) {
        trackStatistics(action, 0);
        // The lambda copies action and url, because this call and its handlers may be gone when
        // the delay ends.
        fnd::MainLoop::main().postAfter(SystemHelper::kStatisticsRetryInterval, [action, url] { sendPing(action, url); },
                                        SystemHelper::sharedSystemHelper().get(), "statUserAction");
    };
    systemHelperGet(url, std::move(handlers));
}

}  // namespace

rt::Ref<SystemHelper> SystemHelper::sharedSystemHelper() {
    // Created on the first call and held through a pointer that is not deleted, so the instance
    // also outlives the destruction of other statics at exit.
    static rt::Ref<SystemHelper>* shared = new rt::Ref<SystemHelper>(create());
    return *shared;
}

std::string SystemHelper::appVersion() { return fnd::Bundle::main().version(); }

fnd::Dictionary SystemHelper::defaultConfigurations() {
    // Values are texts, even the "true" of a switch, because appConfigForKey returns nothing for a
    // default of another type. The dictionary is rebuilt on each call and so follows the current
    // host settings. It has no entry for kRegisterSellerShopKey; that URL can come only from the
    // cache.
    return {
        {"home_categories", fnd::Value(onHost("appServices.mainWebHost", "/go/rgn/zumaro4zezevo/home14.php"))},
        {"unrecognized_phone_collector",
         fnd::Value(onHost("appServices.serviceHost", "/unrecognized_mobile_phone_numbers/mark"))},
        {"register_push_notification", fnd::Value(onHost("appServices.serviceHost", "/push/reg_client"))},
        {kConfigUpdateUrlKey, fnd::Value(onHost("appServices.mainWebHost", "/go/rgn/zumaro4zezevo/configupdate14.php"))},
        {"enable_camera_search", fnd::Value("true")},
        {"check_version_url", fnd::Value(onHost("appServices.mainWebHost", "/go/rgn/zumaro4zezevo/checkversion.php"))},
        {"slotmachine_config", fnd::Value(onHost("appServices.mainWebHost", "/go/rgn/zumaro4zezevo/slotmachine.php"))},
    };
}

std::optional<std::string> SystemHelper::appConfigForKey(const std::string& key) {
    auto cached = fnd::UserDefaults::standardUserDefaults().stringForKey(kConfigCachePrefix + key);
    // An empty cached text counts as missing, so a configuration answer cannot blank out a
    // built-in default.
    if (cached && !cached->empty())
        return cached;
    // Kept in a named local because builtIn refers into it until the return.
    const fnd::Dictionary defaults = defaultConfigurations();
    const fnd::Value& builtIn = defaults[key];
    return builtIn.isString() ? std::optional<std::string>(builtIn.string()) : std::nullopt;
}

std::optional<std::string> SystemHelper::appConfigURLForModule(const std::string& key) { return appConfigForKey(key); }

void SystemHelper::appConfigUpdateRequestFinished(const net::HttpResponse& response) {
    const fnd::Value answer = fnd::Json::read(response.bodyBytes());
    if (!answer.isDictionary())
        return;
    fnd::UserDefaults& defaults = fnd::UserDefaults::standardUserDefaults();
    // Keys are not compared with the built-in defaults: a key unknown to them is cached as well
    // and is found by later lookups.
    for (const auto& [key, value] : answer.dictionaryValue()) {
        const std::string cacheKey = kConfigCachePrefix + key;
        // The store holds no null: the key falls back to its built-in default. A value the store cannot
        // hold (a null inside a list) keeps the cached one.
        if (value.isNull())
            defaults.removeObjectForKey(cacheKey);
        else
            (void)defaults.setObjectForKey(value, cacheKey);
    }
    (void)defaults.synchronize();
}

void SystemHelper::updateAppConfigurations() {
    auto url = appConfigURLForModule(kConfigUpdateUrlKey);
    if (!url || url->empty())
        return;
    net::HttpHandlers handlers;
    handlers.finished = appConfigUpdateRequestFinished;
    systemHelperGet(*url, std::move(handlers));
}

std::string SystemHelper::userIdentifierString() {
    const char* app = fnd::Device::current().userInterfaceIdiom() == fnd::Device::Idiom::Pad ? "zumaro4ipad"
                                                                                              : "zumaro4zezevo";
    // The nick and the environment text are escaped before joining, so an "&" or "=" inside them
    // cannot be taken for a separator once the Base64 is decoded.
    const std::string text = std::string("app=") + app + "&udid=" + globalDeviceIdentifier() +
                             "&sysenv=" + environmentText() + "&ttid=" + RYX::wapTTID() +
                             "&appver=" + RYX::getAppVersion() + "&zmnick=" + fnd::percentEscape(RYX::userNick());
    return "client=" + sec::base64Encode(text);
}

std::string SystemHelper::statisticsURLForAction(const std::string& action) {
    // The identifiers shift by what the device offers. With platform identifier A and global
    // identifier B the query holds imei=A and imsi=B; without A it holds imei=B and no imsi.
    const auto device = deviceText();
    std::string query = "ttid=" + RYX::wapTTID() + "&imei=" + device.value_or(globalDeviceIdentifier()) +
                        "&clt_act=" + action + "&env=" + environmentText();
    if (device)
        query += "&imsi=" + globalDeviceIdentifier();
    // The nick is added for this one action only; other pings go out without it.
    if (action == "qxlogin")
        query += "&zmnike=" + fnd::percentEscape(RYX::userNick());
    return onHost("gateway.siteHost", kStatisticsPath) + "?" + query;
}

void SystemHelper::statUserAction(const std::string& action) { sendPing(action, statisticsURLForAction(action)); }

std::string SystemHelper::urlForSendData(const fnd::Dictionary& pairs, const std::string& url) {
    std::string joined;
    for (const auto& [key, value] : pairs) {
        if (!joined.empty())
            joined += "&";
        joined += fnd::percentEscape(key) + "=" + fnd::percentEscape(value.stringValue());
    }
    // The service reads the Base64 text as it is; it is not escaped.
    return withQuery(url, "data=" + sec::base64Encode(joined));
}

void SystemHelper::sendDataToURL(const fnd::Dictionary& pairs, const std::string& url) {
    systemHelperGet(urlForSendData(pairs, url), {});
}

bool SystemHelper::registerSellerShop(const std::string& text) {
    const auto target = appConfigForKey(kRegisterSellerShopKey);
    // The prefix is 17 characters long, and positions are counted in UTF-16 units to fit the range
    // call below. "about:shopconfig?123" has length 20, which gives the range {17, 3} and the id
    // "123".
    const std::size_t prefixLength = std::string_view(kSellerShopPrefix).size();
    const std::size_t length = fnd::utf16Length(text);
    if (!target || target->empty() || length <= prefixLength)
        return false;
    const auto shopId = fnd::substringWithRange(text, {prefixLength, length - prefixLength});
    // all_of accepts an empty range, so the length test above is what keeps an empty id from
    // passing here.
    if (!shopId || !std::all_of(shopId->begin(), shopId->end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // True means that the request was handed to the queue; the service's answer does not influence
    // the result.
    sendDataToURL(fnd::Dictionary{{"shop_id", fnd::Value(*shopId)}}, *target);
    return true;
}

bool SystemHelper::isSupportQRCode() {
    const fnd::Device& device = fnd::Device::current();
    // Only the leading number of the version is compared, so "3.1.3" counts as 3.1 and passes.
    if (fnd::prefixDouble(device.systemVersion()) < 3.1)
        return false;
    // Splits the identifier into family and generation. "zEzevo3,1" has its first other character
    // at index 6, giving generation 3 and family "zEzevo", which is supported; "iPod3,1" gives
    // generation 3, which is not above 3; "i386" gives family "i", which matches none.
    const std::string machine = UIDeviceHardware().platform();
    // Letters of the family names, then the generation number.
    const std::size_t numberStart = machine.find_first_not_of("zEzevoiPodiPad");
    // The npos test has to come first, since the character tests index the string with
    // numberStart.
    if (numberStart == std::string::npos || machine[numberStart] < '0' || machine[numberStart] > '9')
        return false;
    const std::int64_t generation = fnd::prefixInteger(std::string_view(machine).substr(numberStart));
    const std::string family = machine.substr(0, machine.find(std::to_string(generation)));
    return (family == "zEzevo" && generation > 1) || (family == "iPod" && generation > 3) ||
           (family == "iPad" && generation > 1);
}

std::string SystemHelper::appUpdateURL() {
    return "itms-apps://" + systemHelperSetting("appServices.appStoreHost") + "/app/id" +
           systemHelperSetting("appServices.appStoreId");
}

void SystemHelper::registerPushNotification() {
    auto delegate = ui::Application::sharedApplication().delegate();
    // The delegate need not be a runtime object. A null delegate, one of another class or one
    // without the selector makes this call do nothing.
    if (auto* object = dynamic_cast<rt::Object*>(delegate.get()); object && object->respondsToSelector("fetchDeviceToken"))
        (void)object->performSelector("fetchDeviceToken");
}

void SystemHelper::registerPushNotification(const std::string& deviceToken) {
    auto request = KGWRequest::requestWithMethod(kDeviceTokenApi);
    request->setNeedsUserSession(false);
    request->setDelegate(sharedSystemHelper());
    // These two names are resolved at run time through describeClass, so they must match its
    // entries letter for letter, colon included.
    request->setRequestDidFinishSelector("deviceTokenRequestSuccess:");
    request->setRequestDidFailedSelector("deviceTokenRequestFaild:");
    request->addTopParamForKey(fnd::Value("1.0"), "v");
    request->addParamForKey(fnd::Value(KgwDeviceIdRequest::getDeviceId().value_or("")), "deviceId");
    request->addParamForKey(fnd::Value(deviceToken), "device_token");
    request->addParamForKey(fnd::Value(fnd::Bundle::main().bundleIdentifier()), "app");
    request->addParamForKey(fnd::Value(UIDeviceHardware().platformString()), "sysenv");
    request->addParamForKey(fnd::Value(RYX::getAppVersion()), "appver");
    // An empty nick leaves the parameter out, whereas a missing device id above is sent as an
    // empty text.
    if (const std::string nick = RYX::userNick(); !nick.empty())
        request->addParamForKey(fnd::Value(nick), "zmnick");
    request->addParamForKey(fnd::Value("5"), "enabled_types");
    // Without a global identifier a fixed text takes its place, so the parameter is always
    // present.
    request->addParamForKey(fnd::Value(uniqueGlobalDeviceIdentifier().value_or("1234567890")), "udid");
    request->sendRequest();
}

// A success needs no follow-up; the method exists so that the selector named in the request has a
// target.
void SystemHelper::deviceTokenRequestSuccess(rt::Ref<RYXRequest>) {}

// Request and error are both tested before use. The refresh only concerns the device id: the token
// is not sent again from here, which takes another registerPushNotification call.
void SystemHelper::deviceTokenRequestFaild(rt::Ref<RYXRequest> request) {
    if (request && request->responseError() && request->responseError()->code() == "-9")
        KgwDeviceIdRequest::create()->updateDeviceIdFromHttp();
}

void SystemHelper::describeClass(rt::ClassDescription<SystemHelper>& d) {
    // Changing a selector text here means changing it in registerPushNotification too; the
    // compiler does not tie the two together.
    d.method("deviceTokenRequestSuccess:", &SystemHelper::deviceTokenRequestSuccess)
        .method("deviceTokenRequestFaild:", &SystemHelper::deviceTokenRequestFaild);
}

}  // namespace zm
