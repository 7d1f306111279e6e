#pragma once
// The gateway-signed variants of the flight transport: requests to the mobile API gateway signed with the
// gateway secret (and the user's ecode), and ZMSHttpEngine, which signs for the flight service, the mobile
// gateway or the open-platform gateway by host and sends synchronously. The token and ecode come from
// ZMTripUser. A synchronous send blocks its thread, so it is refused on the main thread, whose loop would be
// needed to deliver it.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "trip/service/ZMHttpEngine.h"

#include <optional>
#include <string>

namespace zm {

class ZMKgwHttpRequest : public ZMBaseHttpRequest {
  public:
    static constexpr const char* kNoEcodeApi = "kgw.wdetail.getItemDetail";
    static constexpr const char* kDeviceFiller = "000000000000000";

    // Its domain is the "trip.gatewayHost" setting.
    static rt::Ref<ZMKgwHttpRequest> create(std::string method, std::string path, std::optional<fnd::Dictionary> parameters);
    // "t", "v", "imei", "imsi", "appKey", "sid" (with a token) and last the "sign".
    static void addDefaultParameters(fnd::Dictionary& parameters);
    // Sends on the calling thread and answers the parsed answer (null when not JSON). Refused on the main thread.
    fnd::Result<fnd::Value> sendSynchronously();

  protected:
    ZMKgwHttpRequest() = default;
};

class ZMSHttpEngine {
  public:
    enum DomainType : int { FlightService = 0, MobileGateway = 1, OpenGateway = 2 };

    // 1: the gateway parameters and sign; 0 and 2: the flight defaults with the configured channel id and the
    // record's token, then the digest; 2 also a "sign" over everything.
    static void addDefaultParameters(fnd::Dictionary& parameters, int domainType);
    // The type the domain is signed with.
    static int domainTypeFor(const std::string& domain);
    // Signs by the domain's type, sends synchronously and answers the parsed answer. Refused on the main thread.
    static fnd::Result<fnd::Value> _sendRequestWithMethod(const std::string& method, const std::string& domain,
                                                          const std::string& path,
                                                          std::optional<fnd::Dictionary> parameters);
};

}  // namespace zm
