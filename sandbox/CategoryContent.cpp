/*
 * Serves category fixtures as JSON files and answers the category API out of the catalogue. The
 * two paths are separate: the HTTP route hands back a file's text, while the API call builds its
 * answer from values. For the API, catalogue and fixture categories are first merged into one flat
 * list, which then goes either to the keyword ranking or to the paging of sub-categories. The tree
 * exists only as parentId links in that list, with 0 as the top, so parents and children are found
 * by scanning it.
 */
#include "sandbox/CategoryContent.h"

#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

#include <httplib.h>

#include <algorithm>
#include <map>

namespace zm::sandbox {
namespace {

using fnd::Value;

// 1,048,576 bytes, the limit handed to readFile for one content file.
constexpr std::uint64_t kMaxContentBytes = 1 << 20;

// One shape for categories of both sources, so that lookups need not know where one came from. A
// parentId of 0 puts it at the top level.
struct Category {
    std::int64_t id = 0;
    std::string name;
    std::int64_t parentId = 0;
};

// The code and the message travel in one text, "CODE::message". "data" stays present as an empty
// dictionary, so failures and successes have the same two keys.
Value categoryFailure(const std::string& ret) {
    return Value::dictionary({{"ret", Value::array({Value(ret)})}, {"data", Value::dictionary()}});
}

Value categoryAnswer(Value categoryData) {
    return Value::dictionary(
        {{"ret", Value::array({"SUCCESS::调用成功"})}, {"data", Value::dictionary({{"categoryData", std::move(categoryData)}})}});
}

// Compares whole texts, case included; an empty list matches nothing.
bool listed(const Value& list, const std::string& text) {
    const auto& entries = list.arrayValue();
    return std::any_of(entries.begin(), entries.end(), [&text](const Value& entry) { return entry.stringValue() == text; });
}

// The catalogue's categories and the fixture's extra ones.
std::vector<Category> allCategories(const Catalogue& catalogue, const Value& fixture) {
    std::vector<Category> categories;
    // Catalogue entries go in first. Sub-categories are listed in this order, and a lookup by a
    // duplicate id finds the catalogue's entry.
    for (const auto& category : catalogue.categories())
        categories.push_back({category.id, category.name, category.parentId});
    for (const auto& extra : fixture["extraCategories"].arrayValue())
        categories.push_back({extra["id"].intValue(), extra["name"].stringValue(), extra["parentId"].intValue()});
    return categories;
}

// Items of the category or of a category below it.
std::int64_t itemCount(const Catalogue& catalogue, const std::vector<Category>& categories, std::int64_t id) {
    std::int64_t count = 0;
    for (const auto& item : catalogue.items()) {
        // Climbs from the item's own category towards the top. With 30 under 3 and 3 under 0, an
        // item of 30 counts for id 30 at the first step and for id 3 at the second. The break
        // keeps it to one count per item.
        for (std::int64_t at = item.cid; at != 0;) {
            if (at == id) {
                ++count;
                break;
            }
            // A category that is not in the list ends the climb as if it were at the top.
            const auto parent = std::find_if(categories.begin(), categories.end(), [at](const Category& c) { return c.id == at; });
            at = parent == categories.end() ? 0 : parent->parentId;
        }
    }
    return count;
}

Value categoriesOfKeyword(const Catalogue& catalogue, const std::vector<Category>& categories, const std::string& keyword,
                          std::int64_t pageSize) {
    ItemQuery query;
    query.keyword = keyword;
    // Counts go to the item's own category, not to those above it. The map yields ids in ascending
    // order and the stable sort keeps that order among equal counts: {5: 2, 7: 4, 9: 2} becomes 7,
    // 5, 9.
    std::map<std::int64_t, std::int64_t> counts;
    for (const CatalogueItem* item : catalogue.find(query))
        ++counts[item->cid];
    std::vector<std::pair<std::int64_t, std::int64_t>> ranked(counts.begin(), counts.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Value list = Value::array();
    for (const auto& [id, count] : ranked) {
        if (static_cast<std::int64_t>(list.arrayValue().size()) >= pageSize)
            break;
        // A category known only from an item still gets its entry, with an empty name.
        const auto found = std::find_if(categories.begin(), categories.end(),
                                        [wanted = id](const Category& c) { return c.id == wanted; });
        list.append(Value::dictionary({{"catId", std::to_string(id)},
                                       {"name", found == categories.end() ? std::string() : found->name},
                                       {"num", std::to_string(count)}}));
    }
    return categoryAnswer(Value::dictionary({{"catList", std::move(list)}}));
}

Value subCategories(const Catalogue& catalogue, const std::vector<Category>& categories, const std::string& catId,
                    std::int64_t start, std::int64_t pageSize) {
    // An empty id and "0" both mean the top level, which needs no entry of its own in the list.
    const std::int64_t parent = catId.empty() ? 0 : Value(catId).intValue();
    const bool known = parent == 0 || std::any_of(categories.begin(), categories.end(), [parent](const Category& c) { return c.id == parent; });
    // The text is checked besides the number, so "12a" or "-5" is refused whatever intValue makes
    // of it.
    if (!known || (!catId.empty() && catId.find_first_not_of("0123456789") != std::string::npos))
        return categoryFailure("ERR_CATEGORY_NOT_FOUND::类目不存在");
    // Points into categories, which must not change while the page is built.
    std::vector<const Category*> children;
    for (const auto& category : categories)
        if (category.parentId == parent)
            children.push_back(&category);
    Value list = Value::array();
    // With 5 children, start 4 and pageSize 3, end is min(7, 5) = 5: one entry goes out, the next
    // index is 5 and "bottom" is "true".
    const std::int64_t end = std::min<std::int64_t>(start + pageSize, static_cast<std::int64_t>(children.size()));
    for (std::int64_t i = start; i < end; ++i) {
        const Category& child = *children[static_cast<std::size_t>(i)];
        // Judged on the merged list, so one extra category below a catalogue category stops that
        // one from being a leaf.
        const bool leaf = std::none_of(categories.begin(), categories.end(), [&child](const Category& c) { return c.parentId == child.id; });
        list.append(Value::dictionary({{"catId", std::to_string(child.id)},
                                       {"name", child.name},
                                       {"leaf", leaf ? "true" : "false"},
                                       {"num", std::to_string(itemCount(catalogue, categories, child.id))}}));
    }
    // A start past the last child must not move backwards: with 5 children and start 9, end is 5
    // but the next index stays 9, and "bottom" is "true".
    const std::int64_t next = std::max(end, start);
    return categoryAnswer(Value::dictionary({{"bottom", next >= static_cast<std::int64_t>(children.size()) ? "true" : "false"},
                                      {"nextIndex", std::to_string(next)},
                                      {"catList", std::move(list)}}));
}

}  // namespace

void addCategoryContent(httplib::Server& server, const ServiceConfig& config) {
    // The handler keeps its own copy of the config, since it runs long after this call has
    // returned.
    server.Get(kCategoryContentPattern, [config](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        // Decided before any file is read, so a fixture of this name would not be served.
        if (name == kFailingContentName) {
            response.status = 500;
            return;
        }
        // Layouts are arrays (and one is not JSON at all), so the file is answered as it is written.
        const auto text = fnd::readFile(fnd::Paths::join(fnd::Paths::join(config.fixturesFolder, "category"), name + ".json"),
                                        kMaxContentBytes);
        if (!text) {
            response.status = 404;
            return;
        }
        response.set_content(withHost(*text, request.get_header_value("Host")), "application/json; charset=utf-8");
    });
}

std::optional<fnd::Value> answerCategoryApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data) {
    // None means "not this API", which the caller can tell from a failure answer.
    if (api != kCategoryApi)
        return std::nullopt;
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return categoryFailure("ERR_SERVICE_UNAVAILABLE::catalogue unavailable");
    const Value fixture = config.fixture("gateway", kCategoryApi).value_or(Value());
    const auto categories = allCategories(**catalogue, fixture);
    // A size of 0 becomes 1 and 500 becomes 100, so a page can always move forward.
    const std::int64_t pageSize = std::clamp<std::int64_t>(data["pageSize"].intValue(), 1, 100);
    // The presence of "q" decides, not its text: with an empty "q" the request is still a keyword
    // search and "catId" is ignored.
    if (const Value* keyword = data.find("q")) {
        if (listed(fixture["failingKeywords"], keyword->stringValue()))
            return categoryFailure("ERR_SEARCH_FAILED::类目查询失败");
        return categoriesOfKeyword(**catalogue, categories, keyword->stringValue(), pageSize);
    }
    const std::string catId = data["catId"].stringValue();
    // Comes before the id is looked up, so a failing id need not exist in the catalogue.
    if (listed(fixture["failingIds"], catId))
        return categoryFailure("ERR_SEARCH_FAILED::类目查询失败");
    return subCategories(**catalogue, categories, catId, std::max<std::int64_t>(data["nextIndex"].intValue(), 0), pageSize);
}

}  // namespace zm::sandbox
