#pragma once
// The sandbox's category content:
//   "/<name>.json"                          the fixture category/<name>.json (category layouts and the random
//                                           items), "@host@" written as this server's "http://" address; the
//                                           name "failing" answers status 500;
//   "com.zumaro.search.api.getCategory"     a keyword ("q", at most "pageSize" entries): the leaf categories of
//                                           the matching items with their counts, most first; a category id
//                                           ("catId", "" the top level) paged from "nextIndex" by "pageSize" to
//                                           "bottom": its sub-categories with "leaf" and their item counts. The
//                                           categories are the catalogue's and the extra ones of the API's
//                                           fixture, whose failing ids and keywords answer a "ret" failure, as
//                                           does an unknown id.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kCategoryContentPattern = R"(/([A-Za-z0-9_]+)\.json)";
inline constexpr const char* kFailingContentName = "failing";
inline constexpr const char* kCategoryApi = "com.zumaro.search.api.getCategory";

void addCategoryContent(httplib::Server& server, const ServiceConfig& config);
// The whole gateway answer of the category API; none for any other API.
std::optional<fnd::Value> answerCategoryApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data);

}  // namespace zm::sandbox
