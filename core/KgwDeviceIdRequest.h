#pragma once
// The gateway-issued device id ("kgw.sys.createDeviceId"): kept in memory for the process, in the keychain
// (service and account "_ZMSDK_DEVECEID_") with a copy in the user defaults, and the application version
// it was stored under. Once an id is known the push key is fetched when missing and
// "kZMSDKNotificationRegisiterRemotePush" asks the application to register for push.
//
// Its request holds an instance from its send until its callback, so a caller may make one and forget it.

#include "platform/runtime/Object.h"

#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class KGWRequest;
class RYXRequest;

class KgwDeviceIdRequest : public rt::Object {
public:
    static constexpr const char* kCreateDeviceIdApi = "kgw.sys.createDeviceId";
    static constexpr const char* kDeviceIdKey = "_ZMSDK_DEVECEID_";
    static constexpr const char* kDeviceIdVersionKey = "_ZMSDK_DEVECEID_VERSION_";
    static constexpr const char* kRegisterRemotePushNotification = "kZMSDKNotificationRegisiterRemotePush";
    static constexpr std::size_t kDeviceIdLength = 40;

    static rt::Ref<KgwDeviceIdRequest> create() { return std::make_shared<KgwDeviceIdRequest>(); }
    ~KgwDeviceIdRequest() override;

    // The held id of 40 characters, loaded from the keychain on first use; none otherwise.
    static std::optional<std::string> getDeviceId();
    // The id, only when it was stored under the current application version.
    static std::optional<std::string> getDeviceIdForCurrentVersion();
    // Stores the id in the keychain and the defaults copy with the current version, and synchronises.
    static void setDeviceIdForCurrentVersion(const std::string& deviceId);
    // Makes getDeviceId the source of the gateway requests' "deviceId".
    static void installDeviceIdSource();

    // With an id of this version: the push key and the push registration; otherwise a new id.
    void getDeviceIdFromHttp();
    // Always asks "kgw.sys.createDeviceId", sending the id held so far.
    void updateDeviceIdFromHttp();
    void deviceIDRequestSuccess(rt::Ref<RYXRequest> request);
    void deviceIDRequestFailed(rt::Ref<RYXRequest> request);
    void getPushKeyAndPushToken();
    void getPushKeyFromHttp();
    // Posts "kZMSDKNotificationRegisiterRemotePush".
    void getPushToken();

    // The machine identifier, its display name for the registration, and the hardware address.
    std::string platform() const;
    std::string platformString() const;
    std::optional<std::string> macaddress() const;

    // A request the caller may attach; the flows here make theirs locally.
    const rt::Ref<KGWRequest>& request() const { return m_request; }
    void setRequest(rt::Ref<KGWRequest> request) { m_request = std::move(request); }

    // Forgets the held id, as a new process would.
    static void resetForTesting();

    static void describeClass(rt::ClassDescription<KgwDeviceIdRequest>& d);

private:
    rt::Ref<KGWRequest> m_request;
};

}  // namespace zm
