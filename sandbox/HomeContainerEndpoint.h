#pragma once
// The sandbox's home-container configuration ("/go/rgn/zumaro4zezevo/home_container_240.php" on the main
// web host): the fixture home/home_container.json, whose notice ends "systemAlertValidSeconds" after the
// sandbox's clock (that member itself is not answered), so the notice is always current. "?variant=<name>"
// answers home/home_container_<name>.json the same way; "@host@" in either is this server's "http://"
// address. "?broken=1" answers a text that is not JSON, as a damaged configuration would.
//
// Page documents "/go/rgn/zumaro4zezevo/page/<name>.php" and their data "/go/rgn/zumaro4zezevo/data/<name>.php"
// on the same host: the fixtures home/pages/<name>.json and home/data/<name>.json, with "@host@" written as
// this server's "http://" address. The name "broken" answers a text that is not JSON; "slow" answers the
// "plain" page 2 s late (a page still loading).

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kHomeContainerPath = "/go/rgn/zumaro4zezevo/home_container_240.php";
inline constexpr const char* kPageDocumentPattern = R"(/go/rgn/zumaro4zezevo/(page|data)/([A-Za-z0-9_]+)\.php)";
inline constexpr const char* kBrokenDocumentName = "broken";
// The application centre, the page screen's sample: the fixture home/pages/app_center.json.
inline constexpr const char* kAppCenterPath = "/go/rgn/zumaro4zezevo/app_center.php";
inline constexpr const char* kAppCenterDocumentName = "app_center";
// The home's category page: the category browser's layout of the catalogue's categories.
inline constexpr const char* kCategorySourcePath = "/go/rgn/zumaro4zezevo/source.php";
// The web pages of the home's web and channel entries: the catalogue's newest items.
inline constexpr const char* kNewestItemsPagePattern = R"(/go/rgn/zumaro4zezevo/(web|new_products)\.php)";
inline constexpr const char* kItemPageAddress = "http://item.sandbox.test/item.htm";
inline constexpr const char* kSlowDocumentName = "slow";
inline constexpr const char* kSlowDocumentStandsFor = "plain";
inline constexpr double kSlowDocumentDelay = 2.0;

void addHomeContainerEndpoint(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
