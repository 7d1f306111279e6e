#pragma once
// The home page's self-loading views and channels on the main web host:
//   "/go/rgn/zumaro4zezevo/home_banner.php"   the banner document home/home_banner.json ("?variant=<name>":
//                                             home/home_banner_<name>.json); an item's "extra_data" member
//                                             "_startsInSeconds" becomes "_start_datetime", the sandbox's clock
//                                             plus that many seconds ("yyyyMMddHHmmss", local time zone)
//   "<picture base>/banner/<n>.png"           the banner pictures, fixtures pictures/banner_<n>.png
//   "/go/crm/seller_items.htm?data=<JSON>"    a seller's products, pages of 12 from catalogue items: "data"
//                                             names the list ("list": "thirty", "fourteen", "two", "none";
//                                             30, 14, 2 or 0 products) and the page ("currentPage", from 1);
//                                             {"data": {"totalItem", "itemList": [{"id", "title",
//                                             "normalPrice", "marketPrice", "picUrl"}]}} with picture
//                                             addresses carrying a size suffix; "failing" answers 500
//   "<picture base>/crm/<item>.jpg"           the product pictures (any "_<w>x<h>.jpg" after them)
// "@host@" in a document is this server's "http://" address.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kHomeBannerPath = "/go/rgn/zumaro4zezevo/home_banner.php";
inline constexpr const char* kSellerItemsPath = "/go/crm/seller_items.htm";
inline constexpr int kSellerItemsPageSize = 12;

void addHomeChannels(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
