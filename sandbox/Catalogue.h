#pragma once
// The sandbox's one shop catalogue (fixtures/catalogue.json): categories, shops, items with their stock-keeping
// units and reviews. Every shopping answer of the sandbox (search pages, the open platform's item search,
// the gateway's shop, item-detail and review APIs, the pictures) is computed from it, so one item reads the
// same in a search list, a shop list and its detail page. Other sandbox services reuse it the same way:
//
//     auto catalogue = Catalogue::shared(config.fixturesFolder);
//     ItemQuery query;
//     query.keyword = "teapot";
//     query.order = ItemOrder::PriceAscending;
//     auto found = catalogue->find(query);        // every match, in order
//     auto page = pageOf(found, 2, 21);           // the second page of 21
//
// The format is described in fixtures/README.md.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm::sandbox {

struct CatalogueCategory {
    std::int64_t id = 0;
    std::string name;
    std::int64_t parentId = 0;  // 0 for a top category
};

struct CatalogueSkuValue {
    std::string vid;
    std::string name;
};

struct CatalogueSkuProperty {
    std::string pid;
    std::string name;
    std::vector<CatalogueSkuValue> values;
};

struct CatalogueSku {
    std::string skuId;
    std::string ppath;  // "pid:vid;pid:vid" in the order of the item's properties
    std::string price;  // yuan, "88.00"
    std::int64_t quantity = 0;
};

// An after-sale service an item offers for each unit bought ("延保一年", "5.00").
struct CatalogueService {
    std::string id;
    std::string name;
    std::string price;  // yuan a unit
};

struct CatalogueItem {
    std::int64_t id = 0;
    std::string title;
    std::int64_t shopId = 0;
    std::int64_t cid = 0;        // leaf category
    std::int64_t shopCatId = 0;  // the shop's own category
    std::string price;           // yuan, "88.00"
    std::string postFee;         // yuan; "0.00" is free shipping
    std::string pic;             // path below the picture host
    std::string state;
    std::string city;
    std::string stuffStatus;  // "new", "second" or "unused"
    std::int64_t sold = 0;
    std::int64_t quantity = 0;
    std::string listTime;  // "yyyy-MM-dd HH:mm:ss"
    bool isPrepay = false;
    bool isCod = false;
    bool autoPost = false;
    std::vector<CatalogueSkuProperty> skuProperties;
    std::vector<CatalogueSku> skus;
    fnd::Value promotion;  // {"name", "description", "price"} or null
    std::vector<std::string> serviceIds;  // the services it offers (Catalogue::service)

    double priceValue() const;
    bool freeShipping() const;
    const CatalogueSku* sku(const std::string& skuId) const;  // none for an unknown or empty id
    // "颜色：青花,容量：300ml" from the unit's property path; empty without the unit.
    std::string unitText(const std::string& skuId) const;
};

// What sending an item costs each way, in cents: express and surface mail at its post fee, EMS ten yuan more;
// all nothing when the seller pays the postage. Every answer that names
// postage (the item pages, the order form, the trades) takes it from here.
struct DeliveryFees {
    std::int64_t express = 0;
    std::int64_t ems = 0;
    std::int64_t post = 0;
};
DeliveryFees deliveryFeesOf(const CatalogueItem& item);
// Cents of a yuan text ("15.00"), and back.
std::int64_t centsOf(const std::string& yuan);
std::string yuanOf(std::int64_t cents);

struct CatalogueShop {
    std::int64_t id = 0;
    std::string title;
    std::string nick;
    std::int64_t sellerId = 0;
    bool isMall = false;
    std::string rateSum;
    fnd::Value record;      // the whole fixture record (rank, phone, scores, ...)
    fnd::Value categories;  // the shop's own category tree: [{"id", "name", "imagePath", "subCats"}]
};

struct CatalogueReview {
    std::int64_t id = 0;
    std::int64_t itemId = 0;
    std::string rateResult;  // "1" good, "0" neutral, "-1" bad
    std::string content;     // may be empty
    std::string date;
    std::string userNick;
    std::int64_t userNumId = 0;
    std::string userRank;
    std::string sku;  // "颜色:白色;容量:300ml", empty for an item without units
    std::string reply;
};

enum class ItemOrder { Popularity, PriceAscending, PriceDescending, SellerCredit, Volume, ListTime };

// A filter over the items; an empty or unset field filters nothing. The keyword finds an item by its title or by a
// word of its leaf category's name, ignoring ASCII case.
struct ItemQuery {
    std::string keyword;
    std::optional<std::int64_t> cid;  // the category or one of its children
    std::vector<std::string> nicks;
    std::optional<std::int64_t> shopId;
    std::optional<std::int64_t> shopCatId;  // the shop category or one of its sub-categories
    double startPrice = 0;                  // 0: open
    double endPrice = 0;                    // 0: open
    std::string stuffStatus;
    std::string city;  // a city or province, or several joined by ","
    bool mallOnly = false;
    bool freeShippingOnly = false;
    bool codOnly = false;
    bool prepayOnly = false;
    ItemOrder order = ItemOrder::Popularity;
};

class Catalogue {
public:
    // The catalogue of a fixtures folder, read once per folder and shared; an error when the file is
    // missing or malformed.
    static fnd::Result<std::shared_ptr<const Catalogue>> shared(const std::string& fixturesFolder);
    static fnd::Result<Catalogue> fromJson(const fnd::Value& json);

    const std::vector<CatalogueCategory>& categories() const { return m_categories; }
    const std::vector<CatalogueShop>& shops() const { return m_shops; }
    const std::vector<CatalogueItem>& items() const { return m_items; }

    const CatalogueCategory* category(std::int64_t id) const;
    const CatalogueShop* shop(std::int64_t id) const;
    const CatalogueShop* shopOfSeller(std::int64_t sellerId) const;
    const CatalogueShop* shopOfItem(const CatalogueItem& item) const { return shop(item.shopId); }
    const CatalogueItem* item(std::int64_t id) const;
    const CatalogueService* service(const std::string& id) const;
    // A review's date as answered on a day (seconds since 1970): the reviews are written around the
    // catalogue's "reviewDay", the newest on it, and move with the clock so that the newest was yesterday.
    std::string reviewDate(const CatalogueReview& review, double now) const;

    // Every item the query matches, in its order (ties by item id).
    std::vector<const CatalogueItem*> find(const ItemQuery& query) const;
    // Newest first.
    std::vector<const CatalogueReview*> reviewsOfItem(std::int64_t itemId) const;
    std::vector<const CatalogueReview*> reviewsOfSeller(std::int64_t sellerId) const;

private:
    bool matches(const CatalogueItem& item, const ItemQuery& query) const;
    bool keywordFinds(const CatalogueItem& item, const std::string& keyword) const;
    bool shopCategoryContains(const CatalogueShop& shop, std::int64_t category, std::int64_t shopCatId) const;

    std::vector<CatalogueCategory> m_categories;
    std::vector<CatalogueShop> m_shops;
    std::vector<CatalogueItem> m_items;
    std::vector<CatalogueService> m_services;
    std::string m_reviewDay;
    std::vector<CatalogueReview> m_reviews;
    std::map<std::int64_t, std::int64_t> m_reviewCounts;  // by item
};

// Page `number` (from 1) of `size` entries; empty past the end or for a size or number below 1.
template <class T>
std::vector<T> pageOf(const std::vector<T>& all, std::int64_t number, std::int64_t size) {
    if (number < 1 || size < 1 || number - 1 > static_cast<std::int64_t>(all.size()) / size)
        return {};
    const auto first = static_cast<std::size_t>((number - 1) * size);
    if (first >= all.size())
        return {};
    const std::size_t last = std::min(all.size(), first + static_cast<std::size_t>(size));
    return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace zm::sandbox
