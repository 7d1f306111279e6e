/*
 * Builds a context whose helpers are ready for use, and translates the watcher's network state
 * into the numbers 0 to 2. The recognition switch belongs to no instance: it is one atomic for the
 * process, so a change made from one thread is seen by the others.
 */
#include "ar/game/data/ZMFluvaneHelper.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVRequestHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/net/Reachability.h"

#include <atomic>

namespace zm::ar {
namespace {

// Made at first use, so it is ready even when another static initialiser asks for it.
std::atomic<bool>& localARStatus() {
    static std::atomic<bool> status{false};
    return status;
}

}  // namespace

std::shared_ptr<ZMFluvaneHelper> ZMFluvaneHelper::create() {
    std::shared_ptr<ZMFluvaneHelper> helper(new ZMFluvaneHelper());
    helper->m_reachability = net::Reachability::reachabilityForInternetConnection();
    helper->m_dalHelper = FVDALHelper::create();
    helper->m_requestHelper = FVRequestHelper::create();
    helper->m_iOSVersionFloat = static_cast<float>(fnd::prefixDouble(fnd::Device::current().systemVersion()));
    return helper;
}

ZMFluvaneHelper::~ZMFluvaneHelper() = default;

int ZMFluvaneHelper::networkStatus() const {
    switch (m_reachability->currentReachabilityStatus()) {
        case net::NetworkStatus::NotReachable: return 0;
        case net::NetworkStatus::ReachableViaWWAN: return 1;
        case net::NetworkStatus::ReachableViaWiFi: return 2;
    }
    // Reached only by a value outside the three cases, which counts as not reachable.
    return 0;
}

bool ZMFluvaneHelper::getLocalARStatus() { return localARStatus().load(); }

void ZMFluvaneHelper::setLocalARStatus(bool on) { localARStatus().store(on); }

}  // namespace zm::ar
