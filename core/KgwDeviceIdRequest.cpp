/*
 * Obtains the gateway's device id and serves it to the other requests. getDeviceIdFromHttp is the
 * entry: with an id stamped with the running version it goes straight to the push steps, otherwise
 * it sends the create request. The success handler puts the new id in the mutex-guarded memory
 * slot, then in the keychain and defaults, then starts the push steps. Readers go through
 * getDeviceId, which fills the slot from the keychain on first use.
 */
#include "core/KgwDeviceIdRequest.h"

#include "core/DeviceIdentifier.h"
#include "core/KGWRequest.h"
#include "core/KgwPushkeyRequest.h"
#include "core/KgwRequestSupport.h"
#include "core/RYX.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Keychain.h"

#include <mutex>
#include <utility>

namespace zm {
namespace {

struct HeldDeviceId {
    std::mutex mutex;  // the gateway requests read it from any thread
    // Tells "not looked up yet" from "looked up and found nothing", so a missing keychain entry is
    // not searched for again on every call.
    bool loaded = false;
    std::string id;
};

HeldDeviceId& kgwDeviceIdRequestHeldDeviceId() {
    static HeldDeviceId held;
    return held;
}

// Marks the slot loaded as well, or the next getDeviceId would replace the new id with the
// keychain's.
void setHeldDeviceId(std::string id) {
    HeldDeviceId& held = kgwDeviceIdRequestHeldDeviceId();
    std::lock_guard lock(held.mutex);
    held.loaded = true;
    held.id = std::move(id);
}

}  // namespace

// An attached request is shared and may outlive this object, so its delegate is cleared here. The
// requests made by the flows below are not stored in m_request.
KgwDeviceIdRequest::~KgwDeviceIdRequest() {
    if (m_request)
        m_request->setDelegate(nullptr);
}

// The lock spans the keychain read, so threads racing on the first call cause one read. The mutex
// is not recursive: nothing called under it may come back here.
std::optional<std::string> KgwDeviceIdRequest::getDeviceId() {
    HeldDeviceId& held = kgwDeviceIdRequestHeldDeviceId();
    std::lock_guard lock(held.mutex);
    if (!held.loaded) {
        held.loaded = true;
        if (std::shared_ptr<sec::Keychain> keychain = sec::Keychain::defaultKeychain())
            held.id = keychain->password(kDeviceIdKey, kDeviceIdKey).value_or("");
    }
    // Rejects an empty id as well as one of the wrong size, such as 39 characters.
    if (held.id.size() != kDeviceIdLength)
        return std::nullopt;
    return held.id;
}

// After an update from version 1.0 to 1.1 this gives none until a new id is stored, while
// getDeviceId still returns the old one.
std::optional<std::string> KgwDeviceIdRequest::getDeviceIdForCurrentVersion() {
    if (fnd::UserDefaults::standardUserDefaults().stringForKey(kDeviceIdVersionKey) != RYX::getAppVersion())
        return std::nullopt;
    return getDeviceId();
}

// Leaves the slot in memory alone; the success handler sets that first through setHeldDeviceId.
void KgwDeviceIdRequest::setDeviceIdForCurrentVersion(const std::string& deviceId) {
    if (std::shared_ptr<sec::Keychain> keychain = sec::Keychain::defaultKeychain())
        (void)keychain->set({kDeviceIdKey, kDeviceIdKey, deviceId});
    fnd::UserDefaults& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(deviceId, kDeviceIdKey);
    defaults.setObjectForKey(RYX::getAppVersion(), kDeviceIdVersionKey);
    (void)defaults.synchronize();
}

// Passes the function, not an id, so a source query made later sees the id held at that time.
void KgwDeviceIdRequest::installDeviceIdSource() { KGWRequest::setDeviceIdSource(&KgwDeviceIdRequest::getDeviceId); }

// Clears memory only; the next getDeviceId reads the keychain again.
void KgwDeviceIdRequest::resetForTesting() {
    HeldDeviceId& held = kgwDeviceIdRequestHeldDeviceId();
    std::lock_guard lock(held.mutex);
    held.loaded = false;
    held.id.clear();
}

// The second branch does not start the push steps itself: they follow from the success handler
// once an id has arrived.
void KgwDeviceIdRequest::getDeviceIdFromHttp() {
    if (getDeviceIdForCurrentVersion())
        getPushKeyAndPushToken();
    else
        updateDeviceIdFromHttp();
}

void KgwDeviceIdRequest::updateDeviceIdFromHttp() {
    // Needs an object owned by a shared pointer, as create() makes. The request's blocks keep this
    // reference, which keeps the object alive until the answer.
    auto self = std::static_pointer_cast<KgwDeviceIdRequest>(shared_from_this());
    rt::Ref<KGWRequest> request = makeVersionOneRequest(kCreateDeviceIdApi, self,
                                                        &KgwDeviceIdRequest::deviceIDRequestSuccess,
                                                        &KgwDeviceIdRequest::deviceIDRequestFailed);
    request->addParamForKey("apple", "c0");
    request->addParamForKey(platformString(), "c1");
    // Without an identifier a fixed string goes out, so c2 is present in each request; c3, c5 and
    // c6 are the same on every device.
    request->addParamForKey(uniqueGlobalDeviceIdentifier().value_or("1234567890"), "c2");
    request->addParamForKey("0987654321", "c3");
    request->addParamForKey(macaddress().value_or(""), "c4");
    request->addParamForKey("CPUID", "c5");
    request->addParamForKey("SDCARDID", "c6");
    // Uses the id regardless of version, so after an application update the gateway still receives
    // the earlier one.
    if (std::optional<std::string> held = getDeviceId())
        request->addTopParamForKey(*held, "device_id");
    request->addParamForKey(zmsdkIsNewDevice() ? "1" : "0", "new_devices");
    request->sendRequest();
}

// An answer without a string of exactly 40 characters changes nothing and starts no push step.
void KgwDeviceIdRequest::deviceIDRequestSuccess(rt::Ref<RYXRequest> request) {
    const fnd::Value* deviceId = request ? request->responseJSON().find("device_id") : nullptr;
    if (!deviceId || !deviceId->isString() || deviceId->stringValue().size() != kDeviceIdLength)
        return;
    // Memory comes first because the push-key request started below reads the id through
    // getDeviceId.
    setHeldDeviceId(deviceId->stringValue());
    setDeviceIdForCurrentVersion(deviceId->stringValue());
    getPushKeyAndPushToken();
}

// A failure keeps the held id and its version stamp and does not retry.
void KgwDeviceIdRequest::deviceIDRequestFailed(rt::Ref<RYXRequest>) {}

// The notification is posted whether or not a push key had to be requested.
void KgwDeviceIdRequest::getPushKeyAndPushToken() {
    getPushKeyFromHttp();
    getPushToken();
}

void KgwDeviceIdRequest::getPushKeyFromHttp() { KgwPushkeyRequest::create()->getPushkeyFromHttp(); }

void KgwDeviceIdRequest::getPushToken() {
    fnd::NotificationCenter::defaultCenter().postNotificationName(kRegisterRemotePushNotification);
}

std::string KgwDeviceIdRequest::platform() const { return fnd::Device::current().machine(); }

// Looks the machine up by exact match: "zEzevo3,1" gives "zEzevo 4", while an unlisted "iPad2,1"
// comes back unchanged.
std::string KgwDeviceIdRequest::platformString() const {
    static constexpr std::pair<const char*, const char*> kNames[] = {
        {"zEzevo1,1", "zEzevo 1G"},      {"zEzevo1,2", "zEzevo 3G"},        {"zEzevo2,1", "zEzevo 3GS"},
        {"zEzevo3,1", "zEzevo 4"},       {"iPod1,1", "iPod Touch 1G"},      {"iPod2,1", "iPod Touch 2G"},
        {"iPod3,1", "iPod Touch 3G"},    {"iPod4,1", "iPod Touch 4G"},      {"iPad1,1", "iPad"},
        {"i386", "zEzevo Simulator"},    {"x86_64", "zEzevo Simulator"},
    };
    const std::string machine = platform();
    for (const auto& [identifier, name] : kNames) {
        if (machine == identifier)
            return name;
    }
    return machine;
}

// The zm:: qualifier is needed: a plain macaddress() would find this member and recurse.
std::optional<std::string> KgwDeviceIdRequest::macaddress() const { return zm::macaddress(); }

void KgwDeviceIdRequest::describeClass(rt::ClassDescription<KgwDeviceIdRequest>& d) {
    d.method("getDeviceIdFromHttp", &KgwDeviceIdRequest::getDeviceIdFromHttp)
        .method("updateDeviceIdFromHttp", &KgwDeviceIdRequest::updateDeviceIdFromHttp)
        .method("deviceIDRequestSuccess:", &KgwDeviceIdRequest::deviceIDRequestSuccess)
        .method("deviceIDRequestFailed:", &KgwDeviceIdRequest::deviceIDRequestFailed);
}

}  // namespace zm
