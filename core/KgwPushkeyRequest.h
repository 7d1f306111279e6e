#pragma once
// The gateway-issued push key ("kgw.push.device.register"): 8 characters, kept in memory and in the user
// defaults "_ZMSDK_PUSHKEY_" with the application version it was stored under.
//
// Its request holds an instance from its send until its callback.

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

class KgwPushkeyRequest : public rt::Object {
public:
    static constexpr const char* kRegisterApi = "kgw.push.device.register";
    static constexpr const char* kPushKeyKey = "_ZMSDK_PUSHKEY_";
    static constexpr const char* kPushKeyVersionKey = "_ZMSDK_PUSHKEY_VERSION_";
    static constexpr const char* kInvalidDeviceIdCode = "ERROR_INVALID_DEVICE_ID";
    static constexpr std::size_t kPushKeyLength = 8;
    // Forced device-id fetches after "ERROR_INVALID_DEVICE_ID", per process run.
    static constexpr int kMaxDeviceIdRetries = 3;

    static rt::Ref<KgwPushkeyRequest> create() { return std::make_shared<KgwPushkeyRequest>(); }
    ~KgwPushkeyRequest() override;

    // The held key of 8 characters, loaded from the defaults on first use; none otherwise.
    static std::optional<std::string> getPushkey();
    static std::optional<std::string> getPushkeyForCurrentVersion();
    static void setPushKeyForCurrentVersion(const std::string& pushKey);

    // Asks for a key only when none is held for this version.
    void getPushkeyFromHttp();
    void updatePushkeyFromHttp();
    // A new KgwDeviceIdRequest asks for a new device id.
    void getDeviceIdFromHttp();
    void pushTokenRequestSuccess(rt::Ref<RYXRequest> request);
    void pushTokenRequestFailed(rt::Ref<RYXRequest> request);

    const rt::Ref<KGWRequest>& request() const { return m_request; }
    void setRequest(rt::Ref<KGWRequest> request) { m_request = std::move(request); }

    // Forgets the held key and the retry count, as a new process would.
    static void resetForTesting();

    static void describeClass(rt::ClassDescription<KgwPushkeyRequest>& d);

private:
    rt::Ref<KGWRequest> m_request;
};

}  // namespace zm
