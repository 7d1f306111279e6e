#include "sandbox/Catalogue.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <mutex>

namespace zm::sandbox {
namespace {

constexpr const char* kErrorDomain = "sandbox.catalogue";
constexpr const char* kFileName = "catalogue.json";
constexpr std::uint64_t kMaxCatalogueBytes = 4 * 1024 * 1024;

std::string asciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

CatalogueItem itemFromJson(const fnd::Value& json) {
    CatalogueItem item;
    item.id = json["id"].intValue();
    item.title = json["title"].stringValue();
    item.shopId = json["shopId"].intValue();
    item.cid = json["cid"].intValue();
    item.shopCatId = json["shopCatId"].intValue();
    item.price = json["price"].stringValue();
    item.postFee = json["postFee"].stringValue();
    item.pic = json["pic"].stringValue();
    item.state = json["state"].stringValue();
    item.city = json["city"].stringValue();
    item.stuffStatus = json["stuffStatus"].stringValue();
    item.sold = json["sold"].intValue();
    item.quantity = json["quantity"].intValue();
    item.listTime = json["listTime"].stringValue();
    item.isPrepay = json["isPrepay"].boolValue();
    item.isCod = json["isCod"].boolValue();
    item.autoPost = json["autoPost"].boolValue();
    for (const fnd::Value& property : json["skuProps"].arrayValue()) {
        CatalogueSkuProperty made{property["pid"].stringValue(), property["name"].stringValue(), {}};
        for (const fnd::Value& value : property["values"].arrayValue())
            made.values.push_back({value["vid"].stringValue(), value["name"].stringValue()});
        item.skuProperties.push_back(std::move(made));
    }
    for (const fnd::Value& sku : json["skus"].arrayValue()) {
        item.skus.push_back({sku["skuId"].stringValue(), sku["ppath"].stringValue(), sku["price"].stringValue(),
                             sku["quantity"].intValue()});
    }
    item.promotion = json["promotion"];
    return item;
}

CatalogueShop shopFromJson(const fnd::Value& json) {
    CatalogueShop shop;
    shop.id = json["id"].intValue();
    shop.title = json["title"].stringValue();
    shop.nick = json["nick"].stringValue();
    shop.sellerId = json["sellerId"].intValue();
    shop.isMall = json["isMall"].boolValue();
    shop.rateSum = json["rateSum"].stringValue();
    shop.record = json;
    shop.categories = json["categories"];
    return shop;
}

CatalogueReview reviewFromJson(const fnd::Value& json) {
    return {json["id"].intValue(),          json["itemId"].intValue(),   json["rateResult"].stringValue(),
            json["content"].stringValue(),  json["date"].stringValue(),  json["userNick"].stringValue(),
            json["userNumId"].intValue(),   json["userRank"].stringValue(), json["sku"].stringValue(),
            json["reply"].stringValue()};
}

// Whether `tree` (a list of shop categories) holds `wanted` at or below a category that is `target`.
bool treeContains(const fnd::Value& tree, std::int64_t target, std::int64_t wanted, bool inside) {
    for (const fnd::Value& node : tree.arrayValue()) {
        const bool here = inside || node["id"].intValue() == target;
        if (here && node["id"].intValue() == wanted)
            return true;
        if (treeContains(node["subCats"], target, wanted, here))
            return true;
    }
    return false;
}

// A location is one place or a region's places joined by ","; an item lies in it when its city or province is
// one of them.
bool cataloguePlaceListed(const std::string& location, const CatalogueItem& item) {
    std::size_t from = 0;
    while (from <= location.size()) {
        const std::size_t comma = std::min(location.find(',', from), location.size());
        const std::string place = location.substr(from, comma - from);
        if (!place.empty() && (place == item.city || place == item.state))
            return true;
        from = comma + 1;
    }
    return false;
}

}  // namespace

double CatalogueItem::priceValue() const { return fnd::Value(price).realValue(); }

bool CatalogueItem::freeShipping() const { return fnd::Value(postFee).realValue() == 0; }

fnd::Result<std::shared_ptr<const Catalogue>> Catalogue::shared(const std::string& fixturesFolder) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, std::shared_ptr<const Catalogue>>;
    std::lock_guard lock(mutex);
    if (auto found = loaded->find(fixturesFolder); found != loaded->end())
        return found->second;
    auto bytes = fnd::readFile(fnd::Paths::join(fixturesFolder, kFileName), kMaxCatalogueBytes);
    if (!bytes)
        return bytes.error();
    auto json = fnd::Json::parse(*bytes);
    if (!json)
        return json.error();
    auto catalogue = fromJson(*json);
    if (!catalogue)
        return catalogue.error();
    auto made = std::make_shared<const Catalogue>(std::move(*catalogue));
    loaded->emplace(fixturesFolder, made);
    return made;
}

fnd::Result<Catalogue> Catalogue::fromJson(const fnd::Value& json) {
    if (!json["items"].isArray() || !json["shops"].isArray() || !json["categories"].isArray())
        return fnd::makeError(kErrorDomain, 1, "a catalogue needs the lists categories, shops and items");
    Catalogue catalogue;
    for (const fnd::Value& category : json["categories"].arrayValue())
        catalogue.m_categories.push_back(
            {category["id"].intValue(), category["name"].stringValue(), category["parentId"].intValue()});
    for (const fnd::Value& shop : json["shops"].arrayValue())
        catalogue.m_shops.push_back(shopFromJson(shop));
    for (const fnd::Value& item : json["items"].arrayValue()) {
        catalogue.m_items.push_back(itemFromJson(item));
        if (!catalogue.shop(catalogue.m_items.back().shopId))
            return fnd::makeError(kErrorDomain, 2, "item " + std::to_string(catalogue.m_items.back().id) + " has no shop");
    }
    for (const fnd::Value& review : json["reviews"].arrayValue()) {
        catalogue.m_reviews.push_back(reviewFromJson(review));
        ++catalogue.m_reviewCounts[catalogue.m_reviews.back().itemId];
    }
    std::stable_sort(catalogue.m_reviews.begin(), catalogue.m_reviews.end(),
                     [](const CatalogueReview& a, const CatalogueReview& b) { return a.date > b.date; });
    return catalogue;
}

const CatalogueCategory* Catalogue::category(std::int64_t id) const {
    auto found = std::find_if(m_categories.begin(), m_categories.end(), [&](const auto& c) { return c.id == id; });
    return found == m_categories.end() ? nullptr : &*found;
}

const CatalogueShop* Catalogue::shop(std::int64_t id) const {
    auto found = std::find_if(m_shops.begin(), m_shops.end(), [&](const auto& s) { return s.id == id; });
    return found == m_shops.end() ? nullptr : &*found;
}

const CatalogueShop* Catalogue::shopOfSeller(std::int64_t sellerId) const {
    auto found = std::find_if(m_shops.begin(), m_shops.end(), [&](const auto& s) { return s.sellerId == sellerId; });
    return found == m_shops.end() ? nullptr : &*found;
}

const CatalogueItem* Catalogue::item(std::int64_t id) const {
    auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& i) { return i.id == id; });
    return found == m_items.end() ? nullptr : &*found;
}

bool Catalogue::shopCategoryContains(const CatalogueShop& shop, std::int64_t category, std::int64_t shopCatId) const {
    return category == shopCatId || treeContains(shop.categories, category, shopCatId, false);
}

bool Catalogue::matches(const CatalogueItem& item, const ItemQuery& query) const {
    const CatalogueShop* seller = shopOfItem(item);
    if (!query.keyword.empty() && asciiLower(item.title).find(asciiLower(query.keyword)) == std::string::npos)
        return false;
    if (query.cid && item.cid != *query.cid) {
        const CatalogueCategory* leaf = category(item.cid);
        if (!leaf || leaf->parentId != *query.cid)
            return false;
    }
    if (!query.nicks.empty() && std::find(query.nicks.begin(), query.nicks.end(), seller->nick) == query.nicks.end())
        return false;
    if (query.shopId && item.shopId != *query.shopId)
        return false;
    if (query.shopCatId && !shopCategoryContains(*seller, *query.shopCatId, item.shopCatId))
        return false;
    if (query.startPrice > 0 && item.priceValue() < query.startPrice)
        return false;
    if (query.endPrice > 0 && item.priceValue() > query.endPrice)
        return false;
    if (!query.stuffStatus.empty() && item.stuffStatus != query.stuffStatus)
        return false;
    if (!query.city.empty() && !cataloguePlaceListed(query.city, item))
        return false;
    return !(query.mallOnly && !seller->isMall) && !(query.freeShippingOnly && !item.freeShipping()) &&
           !(query.codOnly && !item.isCod) && !(query.prepayOnly && !item.isPrepay);
}

std::vector<const CatalogueItem*> Catalogue::find(const ItemQuery& query) const {
    std::vector<const CatalogueItem*> found;
    for (const CatalogueItem& item : m_items) {
        if (matches(item, query))
            found.push_back(&item);
    }
    auto key = [&](const CatalogueItem* item) -> double {
        switch (query.order) {
            case ItemOrder::PriceAscending: return item->priceValue();
            case ItemOrder::PriceDescending: return -item->priceValue();
            case ItemOrder::SellerCredit: return -fnd::Value(shopOfItem(*item)->rateSum).realValue();
            case ItemOrder::Volume: return -static_cast<double>(item->sold);
            case ItemOrder::ListTime: return 0;
            case ItemOrder::Popularity: break;
        }
        // Popularity: what sells and is reviewed.
        auto reviews = m_reviewCounts.find(item->id);
        return -static_cast<double>(item->sold + 10 * (reviews == m_reviewCounts.end() ? 0 : reviews->second));
    };
    std::stable_sort(found.begin(), found.end(), [&](const CatalogueItem* a, const CatalogueItem* b) {
        if (query.order == ItemOrder::ListTime && a->listTime != b->listTime)
            return a->listTime > b->listTime;
        const double ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a->id < b->id;
    });
    return found;
}

std::vector<const CatalogueReview*> Catalogue::reviewsOfItem(std::int64_t itemId) const {
    std::vector<const CatalogueReview*> found;
    for (const CatalogueReview& review : m_reviews) {
        if (review.itemId == itemId)
            found.push_back(&review);
    }
    return found;
}

std::vector<const CatalogueReview*> Catalogue::reviewsOfSeller(std::int64_t sellerId) const {
    std::vector<const CatalogueReview*> found;
    for (const CatalogueReview& review : m_reviews) {
        const CatalogueItem* reviewed = item(review.itemId);
        const CatalogueShop* seller = reviewed ? shopOfItem(*reviewed) : nullptr;
        if (seller && seller->sellerId == sellerId)
            found.push_back(&review);
    }
    return found;
}

}  // namespace zm::sandbox
