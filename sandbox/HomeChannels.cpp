/*
 * Registers GET routes that answer banner documents, product lists, tag lists and pictures, built
 * from fixture files, the shared catalogue and a few constant tables. Everything enters through
 * addHomeChannels; its handlers check the request and pass it to the helpers in the unnamed
 * namespace, which build a JSON value that is then written out, in some cases in a Chinese
 * encoding. Handlers that put picture addresses into an answer first derive a config for the
 * request's Host header. The picture routes come last because their paths hang on the picture
 * base, and without a usable one they are left out.
 */
#include "sandbox/HomeChannels.h"

#include "sandbox/Catalogue.h"
#include "sandbox/SandboxPictures.h"
#include "sandbox/ServiceConfig.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/foundation/Url.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

namespace zm::sandbox {
namespace {

using fnd::Value;

// Read from an item's "extra_data" in the fixture and taken out again before the answer is sent.
constexpr const char* kStartsIn = "_startsInSeconds";
// Documents and pictures alike.
constexpr std::uint64_t kMaxChannelPictureBytes = 1024 * 1024;

// An empty name passes too, since all_of holds for an empty range; the caller then takes the
// default document. Slashes and dots are refused because the name becomes part of a file name. The
// parameter is unsigned char because isalnum is undefined for negative values, which the bytes of
// UTF-8 text can be where char is signed.
bool isVariant(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The banner items' relative start times made into dates of the sandbox's clock.
Value withStartTimes(const ServiceConfig& config, const Value& document) {
    // The answer is built as a new array, layout by layout, so the document read from the fixture
    // stays as it was.
    Value answer = Value::array();
    for (const Value& layout : document.arrayValue()) {
        Value children = Value::array();
        for (const Value& item : layout["children"].arrayValue()) {
            // An item without the member is carried over as it is; only the others are copied and
            // rewritten.
            const Value* startsIn = item["extra_data"].find(kStartsIn);
            if (!startsIn) {
                children.append(item);
                continue;
            }
            fnd::Dictionary extra = item["extra_data"].dictionaryValue();
            extra.remove(kStartsIn);
            const fnd::DateFormatter writer("yyyyMMddHHmmss");
            // The offset is added in seconds to the sandbox's clock at the time of the request:
            // with the clock at 10:00:00, an offset of 90 is written with the time part 100130.
            extra.set("_start_datetime", Value(writer.stringFromDate(fnd::Date(config.now() + startsIn->realValue()))));
            fnd::Dictionary changed = item.dictionaryValue();
            changed.set("extra_data", Value(std::move(extra)));
            children.append(Value(std::move(changed)));
        }
        fnd::Dictionary changed = layout.dictionaryValue();
        // A layout that had no "children" must not gain an empty list here, as the local array
        // exists even when the loop found nothing.
        if (layout.contains("children"))
            changed.set("children", std::move(children));
        answer.append(Value(std::move(changed)));
    }
    return answer;
}

// Answers a PNG from the fixtures' pictures folder, or 404 when it can't be read within the size
// limit. The callers make the name from fixed words and from digits or words their route pattern
// has matched, so it holds no folder separators.
void servePicture(const ServiceConfig& config, httplib::Response& response, const std::string& name) {
    auto bytes = fnd::readFile(fnd::Paths::join(fnd::Paths::join(config.fixturesFolder, "pictures"), name), kMaxChannelPictureBytes);
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, "image/png");
}

// How many products each named seller list holds.
std::optional<std::int64_t> sellerListSize(const std::string& name) {
    if (name == "thirty")
        return 30;
    if (name == "fourteen")
        return 14;
    if (name == "two")
        return 2;
    if (name == "none")
        return 0;
    // No value means an unknown list, which the handler answers with an error; it differs from 0,
    // a known list that is empty.
    return std::nullopt;
}

// The total comes from the list's name, not from the catalogue. It is reported unchanged even when
// the page lies past the end or the catalogue has fewer items.
Value sellerItems(const ServiceConfig& config, const Catalogue& catalogue, std::int64_t total, std::int64_t page) {
    Value list = Value::array();
    // Pages count from 1, and anything lower is taken as page 1. Page 3 of the thirty starts at
    // index 24 and holds the six products 24 to 29.
    const std::int64_t first = (std::max<std::int64_t>(page, 1) - 1) * kSellerItemsPageSize;
    const auto& items = catalogue.items();
    for (std::int64_t i = first; i < std::min(total, first + kSellerItemsPageSize) && i < static_cast<std::int64_t>(items.size()); ++i) {
        const CatalogueItem& item = items[static_cast<std::size_t>(i)];
        // The former price a fifth above the current one, in whole yuan and cents as the service writes it.
        const double price = Value(item.price).realValue();
        // The current price is passed on as the catalogue writes it, while the former one is
        // formatted anew: a price of 100 gives "120.00". The size suffix on the picture address is
        // one that the product picture route below accepts.
        list.append(Value::dictionary({{"id", std::to_string(item.id)},
                                       {"title", item.title},
                                       {"normalPrice", fnd::stringWithFormat("%.2f", price * 1.2)},
                                       {"marketPrice", item.price},
                                       {"picUrl", config.pictureBase + "/crm/" + std::to_string(item.id) + ".jpg_250x250.jpg"}}));
    }
    return Value::dictionary({{"data", Value::dictionary({{"totalItem", std::to_string(total)}, {"itemList", std::move(list)}})}});
}

// --- new products ---

constexpr const char* kItemPageBase = "http://item.sandbox.test/item.htm?id=";

// The leaf categories of the new-products service: the catalogue's name up to its English part.
std::vector<std::pair<std::string, std::int64_t>> newProductCategories(const Catalogue& catalogue) {
    // Only categories with a parent are taken. A name without a space is kept whole, because find
    // then gives npos and substr runs to the end.
    std::vector<std::pair<std::string, std::int64_t>> categories;
    for (const CatalogueCategory& category : catalogue.categories())
        if (category.parentId != 0)
            categories.emplace_back(category.name.substr(0, category.name.find(' ')), category.id);
    return categories;
}

// A product's price: every third one has cents, so that both price texts show.
std::string newProductPrice(const CatalogueItem& item) {
    // The catalogue's own cents are dropped first, so the id alone decides the form: 128.9 becomes
    // "128.5" for an id divisible by 3 and "128" for another.
    const double price = std::trunc(item.priceValue());
    return item.id % 3 == 0 ? fnd::stringWithFormat("%.1f", price + 0.5) : fnd::stringWithFormat("%.0f", price);
}

// {"listDesc": {"currentPage", "totalPage"}, "list": [...]} of a page of a category (0: of all).
Value newProductsPage(const ServiceConfig& config, const Catalogue& catalogue, std::int64_t cid, std::int64_t page) {
    // These pointers refer to items owned by the catalogue, so they must not be kept beyond its
    // life; here they are used only within the call.
    std::vector<const CatalogueItem*> matching;
    for (const CatalogueItem& item : catalogue.items())
        if (cid == 0 || item.cid == cid)
            matching.push_back(&item);
    const auto shown = pageOf(matching, page, kNewProductsPageSize);
    Value list = Value::array();
    for (const CatalogueItem* item : shown)
        list.append(Value::dictionary({{"pic", config.pictureBase + "/crm/" + std::to_string(item->id) + ".jpg"},
                                       {"price", newProductPrice(*item)},
                                       {"url", kItemPageBase + std::to_string(item->id)}}));
    // Rounded up: 19 products give (19 + 8) / 9 = 3 pages, and an empty category gives 0.
    const auto total = (static_cast<std::int64_t>(matching.size()) + kNewProductsPageSize - 1) / kNewProductsPageSize;
    // The page number is sent as text and the page count as a number. The page is echoed as passed
    // in, even when it is past the last one.
    return Value::dictionary({{"listDesc", Value::dictionary({{"currentPage", std::to_string(page)}, {"totalPage", total}})},
                              {"list", std::move(list)}});
}

// The JSON text is converted as a whole before anything is put in the response, so a failed
// conversion gives a plain 500 and not half an answer. The content type is the caller's choice
// because some answers name their charset and others don't.
void sendEncoded(httplib::Response& response, const Value& answer, fnd::TextEncoding encoding, const char* contentType) {
    auto bytes = fnd::encodeText(fnd::Json::write(answer), encoding);
    if (!bytes.ok()) {
        response.status = 500;
        return;
    }
    response.set_content(bytes.value(), contentType);
}

// --- tag channel ---

struct LoveTag {
    // Matched against "tagid". It must be unique across both groups, since loveTag searches them
    // together and returns the first match.
    std::int64_t id;
    const char* name;
    // The length of the tag's item list, used for paging in loveItems; the tag list itself does
    // not send it.
    std::int64_t items;
};

constexpr LoveTag kMenTags[] = {{101, "数码控", 25}, {102, "茶友", 5}};
// The counts cover the paging cases at 20 a page: 45 needs three pages, 20 fills one exactly, and
// 0 gives an empty list.
constexpr LoveTag kWomenTags[] = {{201, "杯子控", 45}, {202, "茶艺", 20}, {203, "手机壳", 0}, {204, "新品速递", 8}, {205, "小清新", 3}};
// Picked by item index modulo 3 in loveItems, so the number of entries and that divisor have to
// change together.
constexpr const char* kLoveOperations[] = {"收藏了", "购买了", "分享了"};

// An empty span is allowed and gives a group with an empty "tags" array.
Value loveGroup(const char* name, const char* code, std::int64_t id, std::span<const LoveTag> tags) {
    Value list = Value::array();
    for (const LoveTag& tag : tags)
        list.append(Value::dictionary({{"id", tag.id}, {"name", tag.name}}));
    return Value::dictionary({{"groupName", name}, {"groupCode", code}, {"groupId", id}, {"tags", std::move(list)}});
}

// The pointer refers to the constant tables above and stays valid for the whole run; it is null
// for an unknown id.
const LoveTag* loveTag(std::int64_t id) {
    for (std::span<const LoveTag> group : {std::span<const LoveTag>(kMenTags), std::span<const LoveTag>(kWomenTags)})
        for (const LoveTag& tag : group)
            if (tag.id == id)
                return &tag;
    return nullptr;
}

Value loveItems(const ServiceConfig& config, const Catalogue& catalogue, const LoveTag& tag, std::int64_t page) {
    Value list = Value::array();
    const auto& items = catalogue.items();
    // As in sellerItems, a page below 1 counts as the first; page 3 of a 45-item tag covers
    // indexes 40 to 44.
    const std::int64_t first = (std::max<std::int64_t>(page, 1) - 1) * kLoveItemsPageSize;
    for (std::int64_t i = first; i < std::min(tag.items, first + kLoveItemsPageSize); ++i) {
        // The tag's id shifts the starting point and the remainder wraps around, so tags show
        // different items and a short catalogue can still fill a longer list by repeating. With 50
        // items, tag 201 starts at index 1.
        const CatalogueItem& item = items[static_cast<std::size_t>((tag.id + i) % static_cast<std::int64_t>(items.size()))];
        // The made-up buyer, action and time depend only on the index in the whole list, so they
        // run on across pages and repeat exactly on each request. Index 20 gives buyer 21, the
        // third action and "2012-05-21 10:20"; the day stays within 1 to 28.
        list.append(Value::dictionary({{"itemId", item.id},
                                       {"title", item.title},
                                       {"price", item.price},
                                       {"picUrl", config.pictureBase + "/crm/" + std::to_string(item.id) + ".jpg"},
                                       {"buyerNick", "买家" + std::to_string(i + 1)},
                                       {"operateType", kLoveOperations[i % 3]},
                                       {"operateTime", fnd::stringWithFormat("2012-05-%02d 10:%02d", static_cast<int>(i % 28 + 1),
                                                                             static_cast<int>(i % 60))}}));
    }
    // Rounded up, but at least 1, so a tag without items still reports one empty page.
    const std::int64_t total = std::max<std::int64_t>(1, (tag.items + kLoveItemsPageSize - 1) / kLoveItemsPageSize);
    return Value::dictionary({{"totalPage", total}, {"itemList", std::move(list)}});
}

}  // namespace

// Handlers that need the config capture a copy, so the caller's object need not outlive this call.
void addHomeChannels(httplib::Server& server, const ServiceConfig& config) {
    server.Get(kHomeBannerPath, [config](const httplib::Request& request, httplib::Response& response) {
        const std::string variant = request.get_param_value("variant");
        // Banner documents are arrays, which the fixture reader refuses: read as written.
        if (!isVariant(variant)) {
            response.status = 404;
            return;
        }
        const auto fixture = config.document(
            fnd::Paths::join("home", (variant.empty() ? "home_banner" : "home_banner_" + variant) + ".json"), kMaxChannelPictureBytes);
        if (!fixture) {
            response.status = 404;
            return;
        }
        // Only an array is searched for start times; another kind of document goes out with just
        // its host marks replaced.
        const Value answer = fixture->isArray() ? withStartTimes(config, *fixture) : *fixture;
        response.set_content(withHost(fnd::Json::write(answer), request.get_header_value("Host")), "application/json; charset=utf-8");
    });

    server.Get(kSellerItemsPath, [config](const httplib::Request& request, httplib::Response& response) {
        const Value data = fnd::Json::read(request.get_param_value("data"));
        const std::string list = data["list"].stringValue();
        // Checked before the catalogue is loaded, so this case fails the same way whatever the
        // fixtures hold.
        if (list == "failing") {
            response.status = 500;
            return;
        }
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        const auto total = sellerListSize(list);
        // An unknown list gets a JSON error body with no error status set, unlike the 500 of
        // "failing". A catalogue that can't be loaded ends here too.
        if (!catalogue || !total) {
            response.set_content(R"({"error": "no such list"})", "application/json; charset=utf-8");
            return;
        }
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        response.set_content(fnd::Json::write(sellerItems(reached, **catalogue, *total, data["currentPage"].intValue())),
                             "application/json; charset=utf-8");
    });

    server.Get(kGirlsNewPath, [config](const httplib::Request& request, httplib::Response& response) {
        const std::string items = request.get_param_value("items");
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (items == "failing" || !catalogue) {
            response.status = 500;
            return;
        }
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        // Without the parameter three items are sent; otherwise the number is held between 0 and
        // 3, so "7" gives 3 and "-1" gives 0.
        const std::size_t count = items.empty() ? 3 : static_cast<std::size_t>(std::clamp<std::int64_t>(Value(items).intValue(), 0, 3));
        Value list = Value::array();
        for (std::size_t i = 0; i < count; ++i) {
            const CatalogueItem& item = (*catalogue)->items()[i];
            // The first price has cents, which the badge drops.
            list.append(Value::dictionary({{"id", item.id},
                                           {"picUrl", reached.pictureBase + "/crm/" + std::to_string(item.id) + ".jpg"},
                                           {"marketPrice", i == 0 ? Value(128.9) : Value(item.price)}}));
        }
        response.set_content(fnd::Json::write(Value::dictionary({{"data", Value::dictionary({{"itemList", std::move(list)}})}})),
                             "application/json; charset=utf-8");
    });

    server.Get(kNewProductsCategoriesPath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue) {
            response.status = 500;
            return;
        }
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        Value answer = newProductsPage(reached, **catalogue, 0, 1);
        // The shortened names are the keys, so two leaves that shorten to the same name would
        // share one entry.
        Value cats = Value::dictionary({});
        for (const auto& [name, id] : newProductCategories(**catalogue))
            cats.set(name, id);
        // The description is taken out, extended and set back, which keeps the page numbers that
        // newProductsPage wrote.
        fnd::Dictionary desc = answer["listDesc"].dictionaryValue();
        desc.set("catsInfo", std::move(cats));
        answer.set("listDesc", Value(std::move(desc)));
        // The service writes GB 18030 and names no charset.
        sendEncoded(response, answer, fnd::TextEncoding::GB18030, "text/plain");
    });

    server.Get(kNewProductsListPath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue) {
            response.status = 500;
            return;
        }
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        const std::int64_t cid = Value(request.get_param_value("cid")).intValue();
        // Raised to 1 here and not in newProductsPage, because that function echoes the number in
        // "currentPage".
        const std::int64_t page = std::max<std::int64_t>(1, Value(request.get_param_value("page")).intValue());
        sendEncoded(response, newProductsPage(reached, **catalogue, cid, page), fnd::TextEncoding::GB18030, "text/plain");
    });

    server.Get(R"((/\w+)?/strov/mobile_tags\.htm)", [](const httplib::Request& request, httplib::Response& response) {
        // The optional group includes its leading slash, hence the slash in the names compared
        // below. It is empty when the path has no variant, and an unrecognised variant is answered
        // like none.
        const std::string variant = request.matches[1].str();
        if (variant == "/failing") {
            response.status = 500;
            return;
        }
        Value groups = Value::array();
        groups.append(loveGroup("男生", "men", 1, kMenTags));
        // "onegroup" leaves the second group out altogether, while "emptygroup" keeps it with no
        // tags.
        if (variant != "/onegroup")
            groups.append(loveGroup("女生", "women", 2, variant == "/emptygroup" ? std::span<const LoveTag>() : std::span<const LoveTag>(kWomenTags)));
        response.set_content(fnd::Json::write(groups), "application/json");
    });

    server.Get(R"((/\w+)?/strov/mobile_search\.htm)", [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        const LoveTag* tag = loveTag(Value(request.get_param_value("tagid")).intValue());
        // A tag id found in neither table is answered with 500, just as the failing variant is.
        if (request.matches[1].str() == "/failing" || !catalogue || !tag) {
            response.status = 500;
            return;
        }
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        const Value answer = loveItems(reached, **catalogue, *tag, Value(request.get_param_value("pagenum")).intValue());
        sendEncoded(response, answer, fnd::TextEncoding::GBK, "text/html; charset=GBK");
    });

    // The picture routes follow the path part of the configured base. If it does not parse, the
    // function ends here with the routes above already in place, so a route that doesn't depend on
    // the base belongs before this point.
    const auto base = fnd::Url::urlWithString(config.pictureBase);
    if (!base)
        return;
    std::string path = base->path();
    // The patterns below begin with a slash themselves; a base path of "/pics/" would otherwise
    // ask for two in a row.
    if (fnd::hasSuffix(path, "/"))
        path.pop_back();
    server.Get(path + R"(/banner/(\d+)\.png)", [config](const httplib::Request& request, httplib::Response& response) {
        servePicture(config, response, "banner_" + request.matches[1].str() + ".png");
    });
    // The activity banners of the order form and the lottery hall, and the check-code pictures of an order
    // and a flight booking (the login's code picture, whose code nothing checks there).
    server.Get(path + R"(/banner(\d*)\.png)", [](const httplib::Request& request, httplib::Response& response) {
        // The qualified name selects the function declared directly in the sandbox namespace, not
        // the file-reading helper of the same name above.
        sandbox::servePicture(response, {PictureKind::Banner, Value(request.matches[1].str()).intValue(), "活动", {}});
    });
    server.Get(path + R"(/(checkcode|captcha)\.png)", [config](const httplib::Request&, httplib::Response& response) {
        servePicture(config, response, "checkcode.png");
    });
    server.Get(path + R"(/girls/(title|time)\.png)", [config](const httplib::Request& request, httplib::Response& response) {
        servePicture(config, response, "girls_new_" + request.matches[1].str() + ".png");
    });
    // A product shows its catalogue picture.
    server.Get(path + R"(/crm/(\d+)\.jpg(_\d+x\d+\.jpg)?)", [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        // A catalogue that fails to load and an id it doesn't hold both end as null, and so as
        // 404.
        const CatalogueItem* item = catalogue ? (*catalogue)->item(Value(request.matches[1].str()).intValue()) : nullptr;
        if (!item) {
            response.status = 404;
            return;
        }
        sandbox::servePicture(response, itemPictureAsk(**catalogue, *item, request.matches[2]));
    });
}

}  // namespace zm::sandbox
