#pragma once
// Binds the push device to a user ("kgw.push.device.update"), signed with the push key; remembers the
// user name last bound in the user defaults "_ZMSDK_USERNAME_".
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

class KgwPushdeviceUpdateRequest : public rt::Object {
public:
    static constexpr const char* kUpdateApi = "kgw.push.device.update";
    static constexpr const char* kLastUserNameKey = "_ZMSDK_USERNAME_";

    static rt::Ref<KgwPushdeviceUpdateRequest> create() { return std::make_shared<KgwPushdeviceUpdateRequest>(); }
    ~KgwPushdeviceUpdateRequest() override;

    // Nothing when the name is the one bound last (none never is). With a device id and a push key held
    // it sends the update; otherwise it starts the push-key or device-id fetch instead.
    void updatePushDeviceByUserName(std::optional<std::string> userName);
    // The stored "_ZMSDK_USERNAME_" when not empty.
    static std::optional<std::string> getLastUserName();
    void updatePushDeviceRequestSuccess(rt::Ref<RYXRequest> request);
    void updatePushDeviceRequestFailed(rt::Ref<RYXRequest> request);

    const rt::Ref<KGWRequest>& request() const { return m_request; }
    void setRequest(rt::Ref<KGWRequest> request) { m_request = std::move(request); }
    const std::optional<std::string>& userName() const { return m_userName; }

    static void describeClass(rt::ClassDescription<KgwPushdeviceUpdateRequest>& d);

private:
    rt::Ref<KGWRequest> m_request;
    std::optional<std::string> m_userName;
};

}  // namespace zm
