/*
 * Tells the gateway which user this push device belongs to. updatePushDeviceByUserName needs both
 * a push key and a device id; if one is missing it starts that fetch and stops, otherwise it sends
 * the signed update. The success handler records the bound name in the user defaults, which is
 * what lets a later call with the same name return early. The failure handler starts a new fetch
 * for the key or id the gateway rejected.
 */
#include "core/KgwPushdeviceUpdateRequest.h"

#include "core/KGWRequest.h"
#include "core/KgwDeviceIdRequest.h"
#include "core/KgwPushkeyRequest.h"
#include "core/KgwRequestSupport.h"
#include "core/RYX.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Digest.h"

namespace zm {

KgwPushdeviceUpdateRequest::~KgwPushdeviceUpdateRequest() {
    if (m_request)
        m_request->setDelegate(nullptr);
}

// An empty stored name counts as none, so a call with an empty name does not match it and goes on.
std::optional<std::string> KgwPushdeviceUpdateRequest::getLastUserName() {
    std::optional<std::string> name = fnd::UserDefaults::standardUserDefaults().stringForKey(kLastUserNameKey);
    if (!name || name->empty())
        return std::nullopt;
    return name;
}

void KgwPushdeviceUpdateRequest::updatePushDeviceByUserName(std::optional<std::string> userName) {
    if (userName && userName == getLastUserName())
        return;
    // Kept in the object because the success handler, which gets only the request, has to store
    // it.
    m_userName = std::move(userName);
    const std::optional<std::string> deviceId = KgwDeviceIdRequest::getDeviceId();
    const std::optional<std::string> pushKey = KgwPushkeyRequest::getPushkey();
    // The key is checked first, so with both missing only the key is requested in this call. The
    // fetch does not call back here: binding the user takes another call.
    if (!pushKey) {
        KgwPushkeyRequest::create()->updatePushkeyFromHttp();
        return;
    }
    if (!deviceId) {
        KgwDeviceIdRequest::create()->getDeviceIdFromHttp();
        return;
    }
    auto self = std::static_pointer_cast<KgwPushdeviceUpdateRequest>(shared_from_this());
    rt::Ref<KGWRequest> request = makeVersionOneRequest(kUpdateApi, self,
                                                        &KgwPushdeviceUpdateRequest::updatePushDeviceRequestSuccess,
                                                        &KgwPushdeviceUpdateRequest::updatePushDeviceRequestFailed);
    request->addTopParamForKey(RYX::wapSID(), "sid");
    request->addParamForKey(*deviceId, "deviceId");
    request->addParamForKey(RYX::getAppVersion(), "appVersion");
    request->addParamForKey(fnd::Bundle::main().bundleIdentifier(), "appInfo");
    // The push key itself is not sent, only the MD5 of application key, device id and push key
    // joined in this order; another order gives a different digest.
    request->addParamForKey(sec::md5Hex(RYX::appKey() + *deviceId + *pushKey), "pushToken");
    request->sendRequest();
}

// Three cases: no name forgets the last bound one, a non-empty name replaces it, and an empty name
// leaves the defaults untouched.
void KgwPushdeviceUpdateRequest::updatePushDeviceRequestSuccess(rt::Ref<RYXRequest>) {
    fnd::UserDefaults& defaults = fnd::UserDefaults::standardUserDefaults();
    if (!m_userName)
        defaults.removeObjectForKey(kLastUserNameKey);
    else if (!m_userName->empty())
        defaults.setObjectForKey(*m_userName, kLastUserNameKey);
    else
        return;
    (void)defaults.synchronize();
}

void KgwPushdeviceUpdateRequest::updatePushDeviceRequestFailed(rt::Ref<RYXRequest> request) {
    // A null request gives an empty code, which matches no branch below and so changes nothing.
    const std::string code = request ? errorCodeOf(*request) : std::string();
    fnd::UserDefaults& defaults = fnd::UserDefaults::standardUserDefaults();
    if (code == "ERROR_INVALID_PUSH_KEY") {
        KgwPushkeyRequest::create()->updatePushkeyFromHttp();
        defaults.removeObjectForKey(KgwPushkeyRequest::kPushKeyKey);
    } else if (code == "ERROR_DEVICE_NOT_FOUND" || code == KgwPushkeyRequest::kInvalidDeviceIdCode) {
        KgwDeviceIdRequest::create()->getDeviceIdFromHttp();
        defaults.removeObjectForKey(KgwDeviceIdRequest::kDeviceIdKey);
    } else {
        // Other errors keep the stored values and start no fetch.
        return;
    }
    (void)defaults.synchronize();
}

void KgwPushdeviceUpdateRequest::describeClass(rt::ClassDescription<KgwPushdeviceUpdateRequest>& d) {
    d.method("updatePushDeviceRequestSuccess:", &KgwPushdeviceUpdateRequest::updatePushDeviceRequestSuccess)
        .method("updatePushDeviceRequestFailed:", &KgwPushdeviceUpdateRequest::updatePushDeviceRequestFailed);
}

}  // namespace zm
