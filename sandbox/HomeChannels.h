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
//   "<picture base>/girls/title.png", "…/girls/time.png"  the strip's title and time-hint pictures
//   "/go/rgn/zumaro4zezevo/girls_new.php"     the daily new-products strip: {"data": {"itemList": [{"id",
//                                             "picUrl", "marketPrice"}]}} of the first catalogue items
//                                             ("?items=<n>": that many, 3 by default; "failing" answers 500)
//   "/go/newproducts/cats.htm"                the new-products service's first answer, GB 18030 text:
//                                             {"listDesc": {"currentPage", "totalPage", "catsInfo": {name:
//                                             id}}, "list": [...]} (page 1 of every category)
//   "/go/newproducts/list.htm?cid=&page="     a page of 9 products of a leaf category (none: of all), GB 18030
//                                             text, products {"pic", "price", "url"}; the cases category
//                                             holds none; "?template=bad" is not served
//   "[/<variant>]/strov/mobile_tags.htm"      the tag channel's groups (men, women), UTF-8 without a named
//                                             charset; variants "emptygroup" (women without tags), "onegroup"
//                                             (one group), "failing" (500)
//   "[/<variant>]/strov/mobile_search.htm"    a tag's items, pages of 20 ("tagid", "pagenum"), GBK text
//                                             with its charset named; "totalPage" of the tag; variant
//                                             "failing" answers 500
// "@host@" in a document is this server's "http://" address.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kHomeBannerPath = "/go/rgn/zumaro4zezevo/home_banner.php";
inline constexpr const char* kSellerItemsPath = "/go/crm/seller_items.htm";
inline constexpr int kSellerItemsPageSize = 12;
inline constexpr const char* kGirlsNewPath = "/go/rgn/zumaro4zezevo/girls_new.php";
inline constexpr const char* kNewProductsCategoriesPath = "/go/newproducts/cats.htm";
inline constexpr const char* kNewProductsListPath = "/go/newproducts/list.htm";
inline constexpr int kNewProductsPageSize = 9;
inline constexpr int kLoveItemsPageSize = 20;

void addHomeChannels(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
