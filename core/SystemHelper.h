#pragma once
// Small application-wide services: remote configuration by key (built-in defaults, a cache in the
// user-defaults store under "appconfig_<key>", a refresh from the configuration service), the client
// statistics pings, sending key-value pairs to a service URL, the client identifier text of the version
// check, the store link, the QR-scanning test, the seller-shop registration and the registration of the
// push device token with the gateway. Class operations over process-wide state; the one shared instance
// only receives the answers of the pings and of the token registration.
//
// Hosts are deployment settings: "appServices.mainWebHost" and "appServices.serviceHost" (the built-in
// configuration URLs), "gateway.siteHost" (the mobile web host of the pings), "appServices.appStoreHost"
// and "appServices.appStoreId" (the store link). Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <optional>
#include <string>
#include <string_view>

namespace net {
struct HttpResponse;
}
namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;

class SystemHelper : public rt::Object {
public:
    static constexpr const char* kConfigCachePrefix = "appconfig_";
    static constexpr const char* kConfigUpdateUrlKey = "config_update_url";
    static constexpr const char* kRegisterSellerShopKey = "register_seller_shop";
    static constexpr const char* kSellerShopPrefix = "about:shopconfig?";
    static constexpr const char* kStatisticsPath = "/syscheck.htm";
    static constexpr const char* kDeviceTokenApi = "kgw.push.device.synDeviceId";
    static constexpr const char* kQueueName = "SystemHelper";
    static constexpr double kStatisticsRetryInterval = 10.0;
    static constexpr std::int64_t kStatisticsEvent = 3001;

    static rt::Ref<SystemHelper> create() { return std::make_shared<SystemHelper>(); }
    static rt::Ref<SystemHelper> sharedSystemHelper();

    // "CFBundleVersion" of the bundle.
    static std::string appVersion();

    // The cached value when it is a non-empty text, else the built-in default (none without one).
    static std::optional<std::string> appConfigForKey(const std::string& key);
    static std::optional<std::string> appConfigURLForModule(const std::string& key);
    // The built-in defaults, key to value.
    static fnd::Dictionary defaultConfigurations();
    // GETs "config_update_url"; a JSON object answer replaces the cached value of each of its keys (a JSON
    // null removes it) and the store is synchronised. Any other answer or a failure changes nothing.
    static void updateAppConfigurations();
    // The refresh's answer: a JSON object (UTF-8) is stored key by key, then the store is synchronised.
    static void appConfigUpdateRequestFinished(const net::HttpResponse& response);

    // "client=" and the Base64 of "app=..&udid=..&sysenv=..&ttid=..&appver=..&zmnick=..".
    static std::string userIdentifierString();
    // The URL of one statistics ping ("/syscheck.htm" on the mobile web host).
    static std::string statisticsURLForAction(const std::string& action);
    // Sends one ping; a ping that gets no answer is sent again after 10 s until one is answered. Both
    // outcomes are tracked as event 3001 on this class's page.
    static void statUserAction(const std::string& action);
    // "data=" and the Base64 of the escaped pairs joined by "&", appended after "?" or "&"; a GET whose
    // answer is ignored.
    static void sendDataToURL(const fnd::Dictionary& pairs, const std::string& url);
    static std::string urlForSendData(const fnd::Dictionary& pairs, const std::string& url);
    // "about:shopconfig?" and digits: sends {"shop_id": digits} to "register_seller_shop"; false for
    // anything else or without that URL.
    static bool registerSellerShop(const std::string& text);
    static std::string tmsURL(const std::string& url) { return url; }
    static bool isSupportQRCode();
    // "itms-apps://<store host>/app/id<application id>"
    static std::string appUpdateURL();

    // Asks the application delegate for the push token ("fetchDeviceToken" when it answers it).
    static void registerPushNotification();
    // Registers the token (lower-case hexadecimal) with the gateway, without the user session.
    static void registerPushNotification(const std::string& deviceToken);
    void deviceTokenRequestSuccess(rt::Ref<RYXRequest> request);
    // A "-9" failure forces a new device id; other failures are ignored.
    void deviceTokenRequestFaild(rt::Ref<RYXRequest> request);

    static void describeClass(rt::ClassDescription<SystemHelper>& d);
};

}  // namespace zm
