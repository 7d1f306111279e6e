#pragma once
// The sandbox's unsigned shopping pages, computed from the catalogue (Catalogue.h):
//   "/search.htm"        the WAP item search: {"totalResults": "n", "itemsArray": [...]} for q, page, n, sort
//                        ("_coefp", "bid", "_bid", "_ratesum", "_sale"), nick, catmap, isnew (1 second-hand,
//                        2 new, 3 unused), user_type=1 (mall), shipping=2 (free), isprepay=1, prices, loc;
//   "/client/search.do"  the category navigation of the same search: {"data": {"categoryList", "navCatList",
//                        "leftCatMapCatetoryList", "navChidCatMap", "navType"}}, ids as numbers;
//   "/detail_rate.htm"   an item's reviews behind a script prefix: "rateData = {"rateListInfo": {"rateList",
//                        "paginator": {"items", "page", "lastPage"}}}", 20 a page, "showContent=1" only
//                        reviews with text; the items of pages/detail_rate.json get made-up reviews;
//   "/sug"               keyword suggestions for q (code=utf-8): {"result": [[keyword, "count"], ...]} from the
//                        titles of matching items; q "malformed" and "mixed" answer damaged lists;
//   pictures             "<hosts.picture path>/catalogue/<item>.png" with any "_<w>x<h>.jpg" suffix, and
//                        "<hosts.picture path>/shop/<shop>.png".
// Like the service they stand in for, the WAP pages write a backslash inside a text as it is, not escaped.

#include <cstddef>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kWapSearchPath = "/search.htm";
inline constexpr const char* kSmartNavigationPath = "/client/search.do";
inline constexpr const char* kRatePagePath = "/detail_rate.htm";
inline constexpr const char* kSuggestionPath = "/sug";
inline constexpr const char* kMalformedSuggestionKeyword = "malformed";
inline constexpr const char* kMixedSuggestionKeyword = "mixed";
inline constexpr std::size_t kMaxSuggestions = 10;

void addSearchPages(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
