#pragma once
// The home page's self-loading views and channels on the main web host:
//   "/go/rgn/zumaro4zezevo/home_banner.php"   the banner document home/home_banner.json ("?variant=<name>":
//                                             home/home_banner_<name>.json); an item's "extra_data" member
//                                             "_startsInSeconds" becomes "_start_datetime", the sandbox's clock
//                                             plus that many seconds ("yyyyMMddHHmmss", local time zone)
//   "<picture base>/banner/<n>.png"           the banner pictures, fixtures pictures/banner_<n>.png
// "@host@" in a document is this server's "http://" address.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kHomeBannerPath = "/go/rgn/zumaro4zezevo/home_banner.php";

void addHomeChannels(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
