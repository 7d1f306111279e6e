/*
 * Registers the device for a push key and keeps that key in memory and in the user defaults.
 * getPushkeyFromHttp asks only when no key of the running version is held, while
 * updatePushkeyFromHttp asks regardless. Success stores the key in both places. A rejected device
 * id leads to a new device-id request, whose success comes back to getPushkeyFromHttp; the retry
 * count in the shared state bounds that loop.
 */
#include "core/KgwPushkeyRequest.h"

#include "core/KGWRequest.h"
#include "core/KgwDeviceIdRequest.h"
#include "core/KgwRequestSupport.h"
#include "core/RYX.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {
namespace {

// Main thread only, like the requests that change them.
struct PushState {
    // Set even when the defaults hold no key, so they are read once and later calls use memory.
    bool loaded = false;
    std::string key;
    int deviceIdRetries = 0;  // never reset while the process runs
};

PushState& pushState() {
    static PushState state;
    return state;
}

}  // namespace

KgwPushkeyRequest::~KgwPushkeyRequest() {
    if (m_request)
        m_request->setDelegate(nullptr);
}

// A value of any length but 8, the empty one included, is held but reported as none.
std::optional<std::string> KgwPushkeyRequest::getPushkey() {
    PushState& state = pushState();
    if (!state.loaded) {
        state.loaded = true;
        state.key = fnd::UserDefaults::standardUserDefaults().stringForKey(kPushKeyKey).value_or("");
    }
    if (state.key.size() != kPushKeyLength)
        return std::nullopt;
    return state.key;
}

// A key stamped by another version counts as none here, though getPushkey still returns it.
std::optional<std::string> KgwPushkeyRequest::getPushkeyForCurrentVersion() {
    if (fnd::UserDefaults::standardUserDefaults().stringForKey(kPushKeyVersionKey) != RYX::getAppVersion())
        return std::nullopt;
    return getPushkey();
}

// Writes the defaults only; the success handler updates the copy in memory before calling this.
void KgwPushkeyRequest::setPushKeyForCurrentVersion(const std::string& pushKey) {
    fnd::UserDefaults& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(pushKey, kPushKeyKey);
    defaults.setObjectForKey(RYX::getAppVersion(), kPushKeyVersionKey);
    (void)defaults.synchronize();
}

// Assigning a fresh state also zeroes the retry count; the stored key stays and is loaded again on
// the next read.
void KgwPushkeyRequest::resetForTesting() { pushState() = PushState(); }

void KgwPushkeyRequest::getPushkeyFromHttp() {
    if (!getPushkeyForCurrentVersion())
        updatePushkeyFromHttp();
}

void KgwPushkeyRequest::updatePushkeyFromHttp() {
    auto self = std::static_pointer_cast<KgwPushkeyRequest>(shared_from_this());
    rt::Ref<KGWRequest> request = makeVersionOneRequest(kRegisterApi, self,
                                                        &KgwPushkeyRequest::pushTokenRequestSuccess,
                                                        &KgwPushkeyRequest::pushTokenRequestFailed);
    // Without a device id the request still goes out, with an empty value.
    request->addParamForKey(KgwDeviceIdRequest::getDeviceId().value_or(""), "deviceId");
    request->addParamForKey(RYX::getAppVersion(), "appVersion");
    request->addParamForKey(fnd::Bundle::main().bundleIdentifier(), "appInfo");
    request->sendRequest();
}

// The temporary object survives this statement because its request holds it.
void KgwPushkeyRequest::getDeviceIdFromHttp() { KgwDeviceIdRequest::create()->updateDeviceIdFromHttp(); }

// An answer without an 8-character string is dropped, so a key already held stays in use.
void KgwPushkeyRequest::pushTokenRequestSuccess(rt::Ref<RYXRequest> request) {
    const fnd::Value* pushKey = request ? request->responseJSON().find("push_key") : nullptr;
    if (!pushKey || !pushKey->isString() || pushKey->stringValue().size() != kPushKeyLength)
        return;
    PushState& state = pushState();
    // Without this a first getPushkey later would load from the defaults over the key just
    // received.
    state.loaded = true;
    state.key = pushKey->stringValue();
    setPushKeyForCurrentVersion(state.key);
}

void KgwPushkeyRequest::pushTokenRequestFailed(rt::Ref<RYXRequest> request) {
    // Other errors end here: no retry, and the stored values stay.
    if (!request || errorCodeOf(*request) != kInvalidDeviceIdCode)
        return;
    fnd::UserDefaults& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(KgwDeviceIdRequest::kDeviceIdKey);
    (void)defaults.synchronize();
    PushState& state = pushState();
    // The count is 0, 1 and 2 for the first three rejections, which each ask for a new id; from
    // the fourth on none is requested.
    if (state.deviceIdRetries < kMaxDeviceIdRetries) {
        ++state.deviceIdRetries;
        getDeviceIdFromHttp();
    }
}

void KgwPushkeyRequest::describeClass(rt::ClassDescription<KgwPushkeyRequest>& d) {
    d.method("pushTokenRequestSuccess:", &KgwPushkeyRequest::pushTokenRequestSuccess)
        .method("pushTokenRequestFailed:", &KgwPushkeyRequest::pushTokenRequestFailed);
}

}  // namespace zm
