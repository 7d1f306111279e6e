/*
 * Loads the JSON fixture of a folder into one immutable set of categories, shops, items and
 * reviews, and answers lookups and filtered, sorted searches over it. The shared entry point reads
 * and parses the file under a lock, and the parsing step checks it, expands each series into
 * made-up items and reviews, then counts and sorts the reviews. That order matters: shops come
 * before the items that refer to them, and the counts and the sort come after the expansion. The
 * lookups and searches scan those lists linearly and hand out pointers into them, which hold only
 * while the catalogue lives. Prices stay yuan texts in the records and become whole cents where
 * they are calculated.
 */
#include "sandbox/Catalogue.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "sandbox/SandboxDays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace zm::sandbox {
namespace {

// Code 1 under this domain means that a required list is absent, code 2 that an item or a series
// names a shop the catalogue does not have.
constexpr const char* kErrorDomain = "sandbox.catalogue";
constexpr const char* kFileName = "catalogue.json";
constexpr std::uint64_t kMaxCatalogueBytes = 4 * 1024 * 1024;

// Changes only the bytes A to Z, whatever the locale. The bytes of a Chinese character in UTF-8
// are all above 127, so they pass through untouched, and taking them as unsigned char keeps them
// from turning negative.
std::string asciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// Copies the fields without checking them; the one check on an item, that its shop exists, is made
// by fromJson after this returns.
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
    for (const fnd::Value& id : json["services"].arrayValue())
        item.serviceIds.push_back(id.stringValue());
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
    // The whole record is kept beside the typed members, so fields without a member of their own
    // can still be answered.
    shop.record = json;
    shop.categories = json["categories"];
    return shop;
}

CatalogueReview reviewFromJson(const fnd::Value& json) {
    // The values are matched to CatalogueReview's members by position. Most are strings, so a
    // member moved or inserted there must be moved here too, or texts would land in the wrong
    // field without a compile error.
    return {json["id"].intValue(),          json["itemId"].intValue(),   json["rateResult"].stringValue(),
            json["content"].stringValue(),  json["date"].stringValue(),  json["userNick"].stringValue(),
            json["userNumId"].intValue(),   json["userRank"].stringValue(), json["sku"].stringValue(),
            json["reply"].stringValue()};
}

// 1 to 999 in Chinese numerals ("二十三"), so that a series' numbers are no digits a search could find.
std::string chineseNumber(std::int64_t n) {
    // The entry for 0 is empty, so a round number ends without a digit: 20 gives "二十".
    static const char* kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::string text;
    if (n >= 100)
        text += std::string(kDigits[n / 100]) + "百" + (n % 100 != 0 && n % 100 < 10 ? "零" : "");
    // The leading "一" of the tens is dropped only for 10 to 19 themselves: 12 is "十二" but 112 is
    // "一百一十二". Below ten the tens are left out, and the line above has put "零" in their place: 105
    // is "一百零五".
    if (n % 100 >= 10)
        text += std::string(n % 100 < 20 && n < 100 ? "" : kDigits[n % 100 / 10]) + "十";
    return text + kDigits[n % 10];
}

// The items of a series: `count` items from `firstId` of one shop and category, each the n-th of its kind,
// so that a few lines of the fixture stand for a shelf of goods that differ in style, price, postage,
// place, sales, stock, units and reviews. Every figure follows from n, so the shelf never changes.
void expandSeries(const fnd::Value& series, std::vector<CatalogueItem>& items, std::vector<CatalogueReview>& reviews) {
    const fnd::Array& styles = series["styles"].arrayValue();
    const fnd::Array& postFees = series["postFees"].arrayValue();
    const fnd::Array& places = series["places"].arrayValue();
    const fnd::Array& reviewTexts = series["reviews"].arrayValue();
    // "price" is a list of three whole yuan numbers: the lowest price, the step from one item to
    // the next, and the span after which the steps wrap round.
    const std::int64_t priceFrom = series["price"].at(0).intValue();
    const std::int64_t priceStep = series["price"].at(1).intValue();
    // The span is a divisor below, so it is held to at least 1; with 1 every item of the series
    // costs the lowest price.
    const std::int64_t priceSpan = std::max<std::int64_t>(1, series["price"].at(2).intValue());
    const std::int64_t unitStep = centsOf(series["unitStep"].stringValue());
    for (std::int64_t n = 0; n < series["count"].intValue(); ++n) {
        CatalogueItem item;
        // Ids run on from firstId, so a series takes up a whole range of them. Catalogue::item
        // returns the first match, so a range that overlaps other items would leave the later ones
        // unreachable by id.
        item.id = series["firstId"].intValue() + n;
        const std::string style = styles.empty() ? std::string() : styles[static_cast<std::size_t>(n) % styles.size()].stringValue();
        item.title = series["title"].stringValue() + (style.empty() ? "" : " " + style) + " 款" + chineseNumber(n + 1);
        item.shopId = series["shopId"].intValue();
        item.cid = series["cid"].intValue();
        item.shopCatId = series["shopCatId"].intValue();
        // Whole yuan turned into cents. With a price of [20, 7, 30] the item n = 5 gets 20 + 35 %
        // 30 = 25 yuan, so base is 2500 and the price text "25.00".
        const std::int64_t base = (priceFrom + (n * priceStep) % priceSpan) * 100;
        item.price = yuanOf(base);
        item.postFee = postFees.empty() ? "0.00" : postFees[static_cast<std::size_t>(n) % postFees.size()].stringValue();
        item.pic = "catalogue/" + std::to_string(item.id) + ".png";
        if (!places.empty()) {
            const fnd::Value& place = places[static_cast<std::size_t>(n) % places.size()];
            item.state = place.at(0).stringValue();
            item.city = place.at(1).stringValue();
        }
        // Every eleventh item is "unused", the first at n = 10.
        item.stuffStatus = n % 11 == 10 ? "unused" : "new";
        item.sold = (n * 47 + 13) % 900;
        // Months run from 1 to 12 and days from 1 to 28, so the day exists in every month; n = 13
        // gives month 02 and day 14. The zero padding keeps all these texts the same width, which
        // find needs because it compares list times as text.
        item.listTime = "2026-" + std::string(n % 12 < 9 ? "0" : "") + std::to_string(n % 12 + 1) + "-" +
                        std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1) + " 10:00:00";
        item.isPrepay = n % 2 == 0;
        item.isCod = n % 5 == 0;
        item.autoPost = false;
        for (const fnd::Value& property : series["skuProps"].arrayValue()) {
            CatalogueSkuProperty made{property["pid"].stringValue(), property["name"].stringValue(), {}};
            for (const fnd::Value& value : property["values"].arrayValue())
                made.values.push_back({value["vid"].stringValue(), value["name"].stringValue()});
            item.skuProperties.push_back(std::move(made));
        }
        // Every combination of the values is a unit; a step further in the last property costs unitStep more.
        std::size_t combinations = item.skuProperties.empty() ? 0 : 1;
        // The number of units is the product of the value counts: two colours and three sizes make
        // 6. An item without properties keeps 0 and gets no units at all.
        for (const CatalogueSkuProperty& property : item.skuProperties)
            combinations *= std::max<std::size_t>(1, property.values.size());
        std::int64_t stock = 0;
        std::vector<std::string> unitTexts;  // "颜色:白色;尺码:M", as a review names its unit
        for (std::size_t k = 0; k < combinations; ++k) {
            std::string ppath, text;
            std::size_t rest = k, last = 0;
            // Reads k as a number whose digits are the value indexes, the last property being the
            // fastest digit. With 2 and 3 values, k = 4 gives 4 % 3 = 1 for the last property,
            // then 4 / 3 = 1 and 1 % 2 = 1 for the first. The test decrements p after comparing,
            // so the unsigned counter stops at the first property without wrapping into the body.
            for (std::size_t p = item.skuProperties.size(); p-- > 0;) {
                const CatalogueSkuProperty& property = item.skuProperties[p];
                const std::size_t index = rest % property.values.size();
                rest /= property.values.size();
                if (p + 1 == item.skuProperties.size())
                    last = index;
                // The loop runs from the last property to the first, so each pair is put in front;
                // the path then reads in the order of the item's properties.
                ppath = property.pid + ":" + property.values[index].vid + (ppath.empty() ? "" : ";" + ppath);
                text = property.name + ":" + property.values[index].name + (text.empty() ? "" : ";" + text);
            }
            unitTexts.push_back(text);
            // Stocks lie between 0 and 29, and some units are sold out: the first unit of the
            // first item has 0. For n = 2 and k = 4 it is (28 + 6) % 30 = 4.
            const std::int64_t quantity = static_cast<std::int64_t>((k * 7 + static_cast<std::size_t>(n) * 3) % 30);
            stock += quantity;
            // The unit's id is the item's id times 100 plus its place from 1, so item 5001 starts
            // with "500101". Ids of neighbouring items stay apart up to 100 units an item. The
            // price rises with the index in the last property alone; the other properties do not
            // change it.
            item.skus.push_back({std::to_string(item.id * 100 + static_cast<std::int64_t>(k) + 1), ppath,
                                 yuanOf(base + static_cast<std::int64_t>(last) * unitStep), quantity});
        }
        // With units the item's stock is their sum, so the two figures agree; without units it is
        // a figure from 15 to 134.
        item.quantity = combinations ? stock : 15 + (n * 29) % 120;
        // An item gets n % 4 reviews, at most three and no more than there are texts, so every
        // fourth item from the first has none.
        for (std::size_t r = 0; r < reviewTexts.size() && r < static_cast<std::size_t>(n % 4); ++r) {
            CatalogueReview review;
            // At most three reviews an item means that ten ids for each are enough to keep the ids
            // of neighbouring items apart.
            review.id = item.id * 10 + static_cast<std::int64_t>(r);
            review.itemId = item.id;
            // A made-up review is good or, one time in nine, neutral; a series yields no bad ones.
            review.rateResult = (n + static_cast<std::int64_t>(r)) % 9 == 8 ? "0" : "1";
            review.content = reviewTexts[(static_cast<std::size_t>(n) + r) % reviewTexts.size()].stringValue();
            // The day falls between 10 and 27, so it has two digits without padding and sorts
            // correctly as text. For n = 7 and r = 2 it is 10 + 13 % 18 = 23.
            review.date = "2026-12-" + std::to_string(10 + (n + static_cast<std::int64_t>(r) * 3) % 18) + " 09:00:00";
            // The nick and the number below use the same formula and must change together, so that
            // one buyer keeps one number: n = 3 and r = 1 give 5140 in both.
            review.userNick = "买家" + std::to_string(5100 + (n * 13 + static_cast<std::int64_t>(r)) % 400);
            review.userNumId = 5100 + (n * 13 + static_cast<std::int64_t>(r)) % 400;
            review.userRank = std::to_string(1 + r);
            // The reviews name the item's units in turn, starting again at the first when there
            // are fewer units than reviews.
            if (!unitTexts.empty())
                review.sku = unitTexts[r % unitTexts.size()];
            reviews.push_back(std::move(review));
        }
        items.push_back(std::move(item));
    }
}

// Whether `tree` (a list of shop categories) holds `wanted` at or below a category that is `target`.
bool treeContains(const fnd::Value& tree, std::int64_t target, std::int64_t wanted, bool inside) {
    for (const fnd::Value& node : tree.arrayValue()) {
        // Once the target is met, the flag is handed down to everything below it. In a tree 1 > 2
        // > 3, target 1 finds 3 because the flag is set at 1; target 3 does not find 1, which lies
        // above it.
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
    // The bound is inclusive so that the piece after the last comma is looked at too. There the
    // missing comma counts as the end of the text, and from moves one past it, which ends the
    // loop. Names must match exactly, without trimming, and empty pieces are skipped so that they
    // cannot match an item with no city.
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

// Rounds rather than truncates, because many amounts have no exact double: 0.29 * 100 comes out
// just below 29 and would lose a cent.
std::int64_t centsOf(const std::string& yuan) { return std::llround(fnd::Value(yuan).realValue() * 100.0); }

// The sign is written on its own, since the whole part of a small negative amount is 0 and would
// drop it: -50 gives "-0.50".
std::string yuanOf(std::int64_t cents) {
    return fnd::stringWithFormat("%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(std::llabs(cents) / 100),
                                 static_cast<long long>(std::llabs(cents) % 100));
}

DeliveryFees deliveryFeesOf(const CatalogueItem& item) {
    if (item.freeShipping())
        return {};
    // A post fee of "15.00" gives 1500 cents for express, 2500 for EMS and 1500 for surface mail;
    // the values below follow the order of the members in DeliveryFees.
    const std::int64_t express = centsOf(item.postFee);
    return {express, express + 1000, express};
}

double CatalogueItem::priceValue() const { return fnd::Value(price).realValue(); }

bool CatalogueItem::freeShipping() const { return fnd::Value(postFee).realValue() == 0; }

// The pointer leads into the item's own list of units, so it ends with the item or with a change
// to that list.
const CatalogueSku* CatalogueItem::sku(const std::string& skuId) const {
    auto found = std::find_if(skus.begin(), skus.end(), [&](const CatalogueSku& s) { return s.skuId == skuId; });
    return skuId.empty() || found == skus.end() ? nullptr : &*found;
}

// Looks up each "pid:vid" pair of the unit's path among the item's properties and joins the names
// in the order of the path. It writes a full-width colon and commas, unlike the "颜色:白色;尺码:M" form
// that reviews carry, so the two texts cannot be compared directly.
std::string CatalogueItem::unitText(const std::string& skuId) const {
    const CatalogueSku* unit = sku(skuId);
    if (!unit)
        return {};
    std::vector<std::string> pieces;
    for (const std::string& pair : fnd::componentsSeparatedByString(unit->ppath, ";")) {
        // A pair that does not split into exactly two parts is passed over, and so is one whose
        // ids the item does not list; the rest of the text is still built.
        const auto parts = fnd::componentsSeparatedByString(pair, ":");
        if (parts.size() != 2)
            continue;
        for (const auto& property : skuProperties) {
            for (const auto& value : property.values) {
                if (property.pid == parts[0] && value.vid == parts[1])
                    pieces.push_back(property.name + "：" + value.name);
            }
        }
    }
    return fnd::componentsJoinedByString(pieces, ",");
}

fnd::Result<std::shared_ptr<const Catalogue>> Catalogue::shared(const std::string& fixturesFolder) {
    static std::mutex mutex;
    // The map is allocated once and not deleted, so it has no destructor that could run at exit
    // while another thread still uses it.
    static auto* loaded = new std::map<std::string, std::shared_ptr<const Catalogue>>;
    // Held through the reading and parsing, so that two first callers do not load the same folder
    // twice; the later one waits and finds the entry.
    std::lock_guard lock(mutex);
    // The key is the folder's text as given, so two spellings of one folder are loaded separately.
    // A folder that has loaded is not read again, and later changes to its file go unseen while
    // the process runs.
    if (auto found = loaded->find(fixturesFolder); found != loaded->end())
        return found->second;
    auto bytes = fnd::readFile(fnd::Paths::join(fixturesFolder, kFileName), kMaxCatalogueBytes);
    // Failures return before anything is stored, so the next call tries the file again.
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
    // Only these three lists are required to be present; services, reviews and series are read
    // without such a check.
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
        // Refuses the whole catalogue for one item without a shop. The searches depend on this:
        // matches and the seller-credit order use an item's shop without testing the pointer. The
        // shops must therefore be read before this loop.
        if (!catalogue.shop(catalogue.m_items.back().shopId))
            return fnd::makeError(kErrorDomain, 2, "item " + std::to_string(catalogue.m_items.back().id) + " has no shop");
    }
    for (const fnd::Value& service : json["services"].arrayValue())
        catalogue.m_services.push_back(
            {service["id"].stringValue(), service["name"].stringValue(), service["price"].stringValue()});
    catalogue.m_reviewDay = json["reviewDay"].stringValue();
    for (const fnd::Value& review : json["reviews"].arrayValue())
        catalogue.m_reviews.push_back(reviewFromJson(review));
    for (const fnd::Value& series : json["series"].arrayValue()) {
        // Checked before the expansion, so that generated items keep the same rule as those
        // written out.
        if (!catalogue.shop(series["shopId"].intValue()))
            return fnd::makeError(kErrorDomain, 2, "series " + series["title"].stringValue() + " has no shop");
        expandSeries(series, catalogue.m_items, catalogue.m_reviews);
    }
    // Counted once, after the series have added their reviews, so that sorting by popularity need
    // not scan all reviews for each item.
    for (const CatalogueReview& review : catalogue.m_reviews)
        ++catalogue.m_reviewCounts[review.itemId];
    // Dates are compared as text, which orders them by time when all are written in the same
    // year-first, zero-padded form. Equal dates keep the order in which they were read, and both
    // review queries inherit this order because they only filter the list.
    std::stable_sort(catalogue.m_reviews.begin(), catalogue.m_reviews.end(),
                     [](const CatalogueReview& a, const CatalogueReview& b) { return a.date > b.date; });
    return catalogue;
}

const CatalogueService* Catalogue::service(const std::string& id) const {
    auto found = std::find_if(m_services.begin(), m_services.end(), [&](const auto& s) { return s.id == id; });
    return found == m_services.end() ? nullptr : &*found;
}

std::string Catalogue::reviewDate(const CatalogueReview& review, double now) const {
    // Without a readable review day there is nothing to measure the shift from, so the date is
    // answered as written.
    const auto written = dayOfText(m_reviewDay);
    if (!written)
        return review.date;
    // The shift is the distance from the review day to yesterday in China, the same for every
    // review, so the gaps between reviews stay. With a review day 13 days before today, each date
    // moves 12 days on.
    return movedDateText(review.date, chinaDay(now) - std::chrono::days(1) - *written);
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
    // The equality test comes first, so an item filed directly under the wanted category is found
    // even if the shop's tree does not list that category.
    return category == shopCatId || treeContains(shop.categories, category, shopCatId, false);
}

// A keyword finds the items whose title holds it, and those of the leaf category it names (one word of the
// category's name: a search for 茶壶 finds the teapots whatever their titles say).
bool Catalogue::keywordFinds(const CatalogueItem& item, const std::string& keyword) const {
    // Both sides are lowered the same way before they are compared. An empty keyword would be
    // found in every title, but matches does not ask in that case.
    const std::string wanted = asciiLower(keyword);
    if (asciiLower(item.title).find(wanted) != std::string::npos)
        return true;
    // An item's category is not checked when the catalogue is loaded, so it may be unknown here;
    // then only the title counts.
    const CatalogueCategory* leaf = category(item.cid);
    if (!leaf)
        return false;
    const auto words = fnd::componentsSeparatedByString(asciiLower(leaf->name), " ");
    // The keyword must equal a whole word of the name, unlike in the title, where a part is
    // enough: for "Tea Pots" the keyword "pots" matches and "pot" does not.
    return std::find(words.begin(), words.end(), wanted) != words.end();
}

// All conditions must hold together, and the first that fails ends the test.
bool Catalogue::matches(const CatalogueItem& item, const ItemQuery& query) const {
    // Not null for an item of this catalogue, because fromJson refuses items and series without a
    // shop; the uses below rely on it.
    const CatalogueShop* seller = shopOfItem(item);
    if (!query.keyword.empty() && !keywordFinds(item, query.keyword))
        return false;
    // Reaches one level down only: the item's own category or that category's parent. A query for
    // a grandparent category does not match.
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
    // Both price limits are inclusive, and a limit of 0 or less is ignored.
    if (query.startPrice > 0 && item.priceValue() < query.startPrice)
        return false;
    if (query.endPrice > 0 && item.priceValue() > query.endPrice)
        return false;
    if (!query.stuffStatus.empty() && item.stuffStatus != query.stuffStatus)
        return false;
    if (!query.city.empty() && !cataloguePlaceListed(query.city, item))
        return false;
    // Each flag can only exclude items; left unset, it lets everything through.
    return !(query.mallOnly && !seller->isMall) && !(query.freeShippingOnly && !item.freeShipping()) &&
           !(query.codOnly && !item.isCod) && !(query.prepayOnly && !item.isPrepay);
}

std::vector<const CatalogueItem*> Catalogue::find(const ItemQuery& query) const {
    std::vector<const CatalogueItem*> found;
    for (const CatalogueItem& item : m_items) {
        if (matches(item, query))
            found.push_back(&item);
    }
    // A smaller key comes first, so the orders that want the largest figure on top return it
    // negated.
    auto key = [&](const CatalogueItem* item) -> double {
        switch (query.order) {
            case ItemOrder::PriceAscending: return item->priceValue();
            case ItemOrder::PriceDescending: return -item->priceValue();
            case ItemOrder::SellerCredit: return -fnd::Value(shopOfItem(*item)->rateSum).realValue();
            case ItemOrder::Volume: return -static_cast<double>(item->sold);
            // List times are texts, which the comparison below handles before it asks for keys;
            // equal keys here leave items with the same time to the id.
            case ItemOrder::ListTime: return 0;
            case ItemOrder::Popularity: break;
        }
        // Popularity: what sells and is reviewed.
        auto reviews = m_reviewCounts.find(item->id);
        // One review weighs as much as ten sales: 50 sold with 3 reviews score 80 and come before
        // 70 sold with none.
        return -static_cast<double>(item->sold + 10 * (reviews == m_reviewCounts.end() ? 0 : reviews->second));
    };
    std::stable_sort(found.begin(), found.end(), [&](const CatalogueItem* a, const CatalogueItem* b) {
        // Newest first, compared as text; equal times fall through to the id.
        if (query.order == ItemOrder::ListTime && a->listTime != b->listTime)
            return a->listTime > b->listTime;
        const double ka = key(a), kb = key(b);
        // The id settles ties, so the order does not depend on the fixture's and pages cut from
        // separate searches fit together.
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
        // A review in the fixture may name an item that does not exist, as loading does not check
        // this; such a review belongs to no seller and is left out. Each review costs a scan of
        // the items and one of the shops.
        const CatalogueItem* reviewed = item(review.itemId);
        const CatalogueShop* seller = reviewed ? shopOfItem(*reviewed) : nullptr;
        if (seller && seller->sellerId == sellerId)
            found.push_back(&review);
    }
    return found;
}

}  // namespace zm::sandbox
