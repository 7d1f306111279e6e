/*
 * Serves the search side of the web pages from the shared catalogue: keyword suggestions, item
 * lists, category navigation, review pages and the item and shop pictures. addSearchPages
 * registers the routes, and each handler fetches the catalogue anew and builds its answer from the
 * request's parameters. The item list and the navigation both read their filters through wapQuery,
 * so the same parameters select the same items in both. Without a catalogue the page routes answer
 * 503 and the picture routes 404. Handlers keep a copy of the config and share no other state of
 * their own here.
 */
#include "sandbox/SearchPages.h"

#include "sandbox/Catalogue.h"
#include "sandbox/SandboxPictures.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"

#include <httplib.h>

namespace zm::sandbox {
namespace {

using fnd::Value;

constexpr std::int64_t kMaxWapPageSize = 100;
constexpr std::int64_t kRatePageSize = 20;
// The review page's body is an assignment, not bare JSON: a reader has to drop this prefix before
// parsing the rest.
constexpr const char* kRatePrefix = "\r\n\r\nrateData = ";

// A missing parameter and an empty one look the same to callers. Of a repeated parameter the first
// value is taken.
std::string searchPagesParam(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

// Translates the page's parameters into a catalogue query. Filters with an empty or unknown value
// are left at the query's defaults, and paging parameters are not read here, so the result covers
// all matches.
ItemQuery wapQuery(const httplib::Request& request) {
    static const char* const kStuffStatus[] = {"", "second", "new", "unused"};
    ItemQuery query;
    query.keyword = searchPagesParam(request, "q");
    if (const std::string nick = searchPagesParam(request, "nick"); !nick.empty())
        query.nicks = {nick};
    if (const std::string cid = searchPagesParam(request, "catmap"); !cid.empty())
        query.cid = Value(cid).intValue();
    // The range check guards the table index as well: 1 gives "second", 2 "new" and 3 "unused",
    // while any other number sets no condition filter.
    if (const std::int64_t status = Value(searchPagesParam(request, "isnew")).intValue();
        status >= 1 && status <= 3)
        query.stuffStatus = kStuffStatus[status];
    query.mallOnly = searchPagesParam(request, "user_type") == "1";
    query.freeShippingOnly = searchPagesParam(request, "shipping") == "2";
    query.prepayOnly = searchPagesParam(request, "isprepay") == "1";
    query.startPrice = Value(searchPagesParam(request, "start_price")).realValue();
    query.endPrice = Value(searchPagesParam(request, "end_price")).realValue();
    query.city = searchPagesParam(request, "loc");
    query.order = itemOrderFromCode(searchPagesParam(request, "sort"));
    return query;
}

// The WAP pages' own JSON: a backslash inside a text goes out unescaped.
std::string wapText(const Value& answer) {
    // The writer doubles a backslash and this halves it again, so the title 5\6 is written as 5\\6
    // and leaves as 5\6. Such an answer is no longer strict JSON, so only these pages should go
    // through here; suggestions and reviews use the plain writer.
    return fnd::stringByReplacingOccurrencesOfString(fnd::Json::write(answer), "\\\\", "\\");
}

// The body is sent as HTML text although it holds JSON or the review assignment.
void searchPagesAnswerJson(httplib::Response& response, const std::string& text) {
    response.set_content(text, "text/html;charset=UTF-8");
}

void serveCatalogueUnavailable(httplib::Response& response) { response.status = 503; }

Value navCategory(const CatalogueCategory& category, std::int64_t count) {
    return Value::dictionary({{"categoryId", category.id}, {"name", category.name}, {"auctionCount", count}});
}

// The navigation of the matches, its kind following their spread: over several top categories navType 3
// (the top categories as parents; a parent with two or more matching categories lists them as its
// children, a parent with one puts it in the left list), over several categories of one top category
// navType 1 (every category, the top ones as the navigation, children by parent), inside one category
// navType 2 (that category alone in "categoryList").
Value smartNavigation(const Catalogue& catalogue, const std::vector<const CatalogueItem*>& found) {
    std::vector<std::pair<const CatalogueCategory*, std::int64_t>> tops;
    std::vector<std::pair<const CatalogueCategory*, std::int64_t>> leaves;
    Value all = Value::array();
    for (const CatalogueCategory& category : catalogue.categories()) {
        // An item counts for its own category and for that category's direct parent, but no
        // higher. With 3 items in one leaf and 2 in another leaf of the same top category, the
        // leaves count 3 and 2 and the top category 5.
        const auto count = static_cast<std::int64_t>(std::count_if(found.begin(), found.end(), [&](const CatalogueItem* item) {
            const CatalogueCategory* leaf = catalogue.category(item->cid);
            return item->cid == category.id || (leaf && leaf->parentId == category.id);
        }));
        // Categories without matches are dropped before the split, so the navigation's kind
        // depends only on where the matches lie.
        if (count == 0)
            continue;
        all.append(navCategory(category, count));
        (category.parentId == 0 ? tops : leaves).emplace_back(&category, count);
    }
    Value top = Value::array();
    for (const auto& [category, count] : tops)
        top.append(navCategory(*category, count));
    Value children = Value::dictionary();
    Value left = Value::array();
    std::int64_t navType = 1;
    // Take a top category A with matching leaves a1 and a2, and B with only b1: "navChidCatMap"
    // gets A with both leaves, and the left list gets b1. A top category whose items lie directly
    // in it has no leaves to list and appears only in "navCatList".
    if (tops.size() > 1) {
        navType = 3;
        for (const auto& [parent, parentCount] : tops) {
            Value kids = Value::array();
            for (const auto& [leaf, count] : leaves)
                if (leaf->parentId == parent->id)
                    kids.append(navCategory(*leaf, count));
            if (kids.count() >= 2) {
                children.set(std::to_string(parent->id), std::move(kids));
            } else {
                for (const Value& kid : kids.arrayValue())
                    left.append(kid);
            }
        }
    } else if (leaves.size() > 1) {
        // At most one top category matched here, so navType keeps its initial 1. The first leaf of
        // a parent finds no list under that key yet, which is why the list is stored back after
        // each append.
        for (const auto& [leaf, count] : leaves) {
            Value list = children[std::to_string(leaf->parentId)];
            list.append(navCategory(*leaf, count));
            children.set(std::to_string(leaf->parentId), std::move(list));
        }
    } else {
        // The list is rebuilt from the leaves alone, which takes the top category out of it. With
        // no matches everything is empty and navType is still 2; with items directly in a top
        // category "categoryList" is empty while "navCatList" names that category.
        navType = 2;
        all = Value::array();
        for (const auto& [leaf, count] : leaves)
            all.append(navCategory(*leaf, count));
    }
    return Value::dictionary({{"categoryList", std::move(all)},
                              {"navCatList", std::move(top)},
                              {"leftCatMapCatetoryList", std::move(left)},
                              {"navChidCatMap", std::move(children)},
                              {"navType", navType}});
}

// The made-up reviews of the fixture's items: "第<n>条评价" by "buyer<n>", one a day back from 2026-06-30.
std::vector<CatalogueReview> generatedReviews(const ServiceConfig& config, std::int64_t itemId) {
    // Without the fixture, or without an entry for the item, the count is 0 and the list empty;
    // ratePage takes that as the sign to use the catalogue's reviews.
    const Value table = config.fixture("pages", "detail_rate").value_or(Value());
    const std::int64_t count = table["generatedReviews"][std::to_string(itemId)]["count"].intValue();
    std::vector<CatalogueReview> reviews;
    for (std::int64_t n = 1; n <= count; ++n) {
        CatalogueReview review;
        // Review 12 of item 7 gets the id 7012. Ids stay distinct between items as long as a count
        // does not exceed 1000; review 1001 of item 7 would share 8001 with the first of item 8.
        review.id = itemId * 1000 + n;
        review.itemId = itemId;
        review.rateResult = "1";
        review.content = "第" + std::to_string(n) + "条评价：茶壶很好用，出水顺畅。";
        // Each block of 30 reviews moves one month back and counts its days down from 30: review 1
        // is dated 06-30, review 30 is 06-01 and review 31 is 05-30.
        review.date = fnd::stringWithFormat("2026-%02d-%02d 10:00:00", 6 - static_cast<int>((n - 1) / 30),
                                            30 - static_cast<int>((n - 1) % 30));
        review.userNick = "buyer" + std::to_string(n);
        // Ranks run from 1 to 20 and repeat: review 1 has rank 2, review 19 has 20 and review 20
        // has 1.
        review.userRank = std::to_string(1 + n % 20);
        reviews.push_back(std::move(review));
    }
    return reviews;
}

// Builds one page of an item's reviews with its paginator. An unknown item is no error: it gives
// an empty list with 0 items and a last page of 1.
Value ratePage(const ServiceConfig& config, const Catalogue& catalogue, const httplib::Request& request) {
    const CatalogueItem* item = catalogue.item(Value(searchPagesParam(request, "auctionNumId")).intValue());
    const bool withContent = searchPagesParam(request, "showContent") == "1";
    std::vector<const CatalogueReview*> found;
    // The list found holds pointers into this vector, so it has to stay alive and unchanged until
    // the page is built.
    const std::vector<CatalogueReview> generated = item ? generatedReviews(config, item->id) : std::vector<CatalogueReview>{};
    for (const CatalogueReview& review : generated)
        found.push_back(&review);
    // Generated reviews replace the catalogue's and are never mixed with them. The "showContent"
    // filter matters only for the catalogue's, since each generated review has a text.
    if (item && generated.empty()) {
        for (const CatalogueReview* review : catalogue.reviewsOfItem(item->id)) {
            if (!withContent || !review->content.empty())
                found.push_back(review);
        }
    }
    const std::int64_t page = pageNumber(Value(searchPagesParam(request, "currentPage")), 1);
    Value rates = Value::array();
    for (const CatalogueReview* review : pageOf(found, page, kRatePageSize)) {
        // The rank is split into steps of five: rank 12 gives a sum of 120, level one 1 + 11 / 5 =
        // 3 and level two 1 + 11 % 5 = 2. Rank 5 is still 1 and 5, and rank 6 starts 2 and 1.
        const std::int64_t rank = Value(review->userRank).intValue();
        // Generated reviews carry a fixed date, while the catalogue's are dated by reviewDate
        // relative to the config's clock.
        rates.append(Value::dictionary({{"id", review->id},
                                        {"rateContent", review->content},
                                        {"rateDate", generated.empty() ? catalogue.reviewDate(*review, config.now()) : review->date},
                                        {"displayRatePic", ""},
                                        {"displayUserNick", review->userNick},
                                        {"dispalyRateSum", rank * 10},
                                        {"dispalyRateLevel1", 1 + (rank - 1) / 5},
                                        {"dispalyRateLevel2", 1 + (rank - 1) % 5},
                                        {"anony", false}}));
    }
    const auto items = static_cast<std::int64_t>(found.size());
    // Rounds up, so 40 reviews make 2 pages and 41 make 3. No reviews would come to 0 pages, which
    // the maximum lifts to 1.
    const std::int64_t lastPage = std::max<std::int64_t>(1, (items + kRatePageSize - 1) / kRatePageSize);
    return Value::dictionary(
        {{"rateListInfo", Value::dictionary({{"rateList", std::move(rates)},
                                             {"paginator", Value::dictionary({{"items", items}, {"page", page}, {"lastPage", lastPage}})}})}});
}

// The suggestion list of a keyword: the titles of matching items without their trailing " No.<n>", each
// with its number of items, in catalogue order, at most ten. "malformed" answers a "result" that is no list;
// "mixed" a list whose entries are partly not a keyword and a count; "quiet" an answer without "result".
Value suggestionsAnswer(const Catalogue& catalogue, const std::string& keyword) {
    // The three special keywords are compared whole and before any search, so catalogue items that
    // match them are never suggested.
    if (keyword == kMalformedSuggestionKeyword)
        return Value::dictionary({{"result", "none"}});
    if (keyword == kQuietSuggestionKeyword)
        return Value::dictionary({{"query", keyword}});
    if (keyword == kMixedSuggestionKeyword)
        return Value::dictionary({{"result", Value::array({Value::array({"mixed tea", "12"}), Value("lonely"),
                                                           Value::array({7, 8}), Value::array({"mixed cups", 3})})}});
    std::vector<std::pair<std::string, std::int64_t>> counts;
    ItemQuery query;
    query.keyword = keyword;
    query.order = ItemOrder::Popularity;
    // The matches arrive in the order of ItemOrder::Popularity, and the titles kept are the first
    // distinct ones met in it.
    for (const CatalogueItem* item : catalogue.find(query)) {
        std::string title = item->title;
        // Everything from the last " No." on is cut, so "Teapot No.3" and "Teapot No.8" merge into
        // "Teapot" with a count of 2. A title without it stays whole.
        if (const auto at = title.rfind(" No."); at != std::string::npos)
            title.erase(at);
        // The loop goes on once the list is full: further titles are dropped, but the titles
        // already listed keep counting their items.
        auto known = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == title; });
        if (known != counts.end())
            ++known->second;
        else if (counts.size() < kMaxSuggestions)
            counts.emplace_back(title, 1);
    }
    Value result = Value::array();
    for (const auto& [title, count] : counts)
        result.append(Value::array({Value(title), Value(std::to_string(count))}));
    return Value::dictionary({{"result", std::move(result)}});
}

}  // namespace

void addSearchPages(httplib::Server& server, const ServiceConfig& config) {
    server.Get(kSuggestionPath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue)
            return serveCatalogueUnavailable(response);
        response.set_content(fnd::Json::write(suggestionsAnswer(**catalogue, request.get_param_value("q"))),
                             "application/json;charset=UTF-8");
    });
    server.Get(kWapSearchPath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue)
            return serveCatalogueUnavailable(response);
        const auto found = (*catalogue)->find(wapQuery(request));
        // Pictures load from the address the client reached, whatever port the sandbox listens on.
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        Value items = Value::array();
        // The size defaults to 10 and is capped at 100. The page count below divides by it, so it
        // must not be 0.
        const std::int64_t size = pageNumber(Value(searchPagesParam(request, "n")), 10, kMaxWapPageSize);
        std::int64_t page = pageNumber(Value(searchPagesParam(request, "page")), 1);
        // Browsing the whole catalogue never runs dry: a page past its end starts again from the first (the
        // stroll-around screen asks pages at random, up to a hundred).
        const auto pages = (static_cast<std::int64_t>(found.size()) + size - 1) / size;
        // Only a query that matched every item wraps round: with 45 items in pages of 10 there are
        // 5 pages, and page 7 becomes 6 % 5 + 1 = 2. The check for matches also keeps the
        // remainder from dividing by zero. A narrower search keeps the page number it was asked
        // for.
        if (!found.empty() && found.size() == (*catalogue)->items().size() && page > pages)
            page = (page - 1) % pages + 1;
        for (const CatalogueItem* item : pageOf(found, page, size))
            items.append(wapItemJson(reached, **catalogue, *item));
        // The total, sent as text, counts all matches and not just the items of this page.
        searchPagesAnswerJson(response,
                              wapText(Value::dictionary({{"totalResults", std::to_string(found.size())},
                                                         {"itemsArray", std::move(items)}})));
    });
    server.Get(kSmartNavigationPath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue)
            return serveCatalogueUnavailable(response);
        const auto found = (*catalogue)->find(wapQuery(request));
        searchPagesAnswerJson(response,
                              wapText(Value::dictionary({{"data", smartNavigation(**catalogue, found)},
                                                         {"totalResults", std::to_string(found.size())}})));
    });
    server.Get(kRatePagePath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue)
            return serveCatalogueUnavailable(response);
        searchPagesAnswerJson(response, kRatePrefix + fnd::Json::write(ratePage(config, **catalogue, request)));
    });

    // Only the path of the picture base is used for the routes. If the base is no valid address,
    // the four page routes above stay registered and the picture routes are left out.
    const auto base = fnd::Url::urlWithString(config.pictureBase);
    if (!base)
        return;
    std::string path = base->path();
    // The patterns below add their own slash after the path, so "/img/" has to become "/img" for
    // them to match.
    if (fnd::hasSuffix(path, "/"))
        path.pop_back();
    // Catalogue pictures, also under the group-buy channel's numbered picture hosts ("<picture host><n>/tps/").
    server.Get(path + R"([^/]*(?:/tps)?/catalogue/(\d+)\.png(_\d+x\d+\.(jpg|png))?)",
               [config](const httplib::Request& request, httplib::Response& response) {
                   auto catalogue = Catalogue::shared(config.fixturesFolder);
                   // For "/img3/tps/catalogue/12.png_80x80.jpg" with the path "/img", the first
                   // capture is the id 12 and the second the size suffix "_80x80.jpg", which is
                   // empty when the plain picture is asked for.
                   const CatalogueItem* item =
                       catalogue ? (*catalogue)->item(Value(std::string(request.matches[1])).intValue()) : nullptr;
                   if (!item) {
                       response.status = 404;
                       return;
                   }
                   servePicture(response, itemPictureAsk(**catalogue, *item, request.matches[2]));
               });
    // Shop pictures take the same optional size suffix, but only directly under the path, without
    // the numbered hosts' forms.
    server.Get(path + R"(/shop/(\d+)\.png(_\d+x\d+\.(jpg|png))?)", [config](const httplib::Request& request,
                                                                            httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        const CatalogueShop* shop = catalogue ? (*catalogue)->shop(Value(std::string(request.matches[1])).intValue()) : nullptr;
        if (!shop) {
            response.status = 404;
            return;
        }
        servePicture(response, shopPictureAsk(*shop, request.matches[2]));
    });
}

}  // namespace zm::sandbox
