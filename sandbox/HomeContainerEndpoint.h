#pragma once
// The sandbox's home-container configuration ("/go/rgn/zumaro4zezevo/home_container_240.php" on the main
// web host): the fixture home/home_container.json, whose notice ends "systemAlertValidSeconds" after the
// sandbox's clock (that member itself is not answered), so the notice is always current. "?broken=1"
// answers a text that is not JSON, as a damaged configuration would.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kHomeContainerPath = "/go/rgn/zumaro4zezevo/home_container_240.php";

void addHomeContainerEndpoint(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
