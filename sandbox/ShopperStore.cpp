/*
 * Keeps a cart and a set of favourites per account nick and answers the cart and favourites calls
 * from them. An account's state is built on first use by shopper(), from what an earlier run kept
 * or else from shoppers.json, and stays in memory afterwards. answer() takes the mutex and hands
 * over to answerLocked(), which picks the branch by api name, finds lines by cart id, changes them
 * and answers with freshly computed prices; keep() then writes a successful change to the world
 * state. Order making uses cartOrder() to get priced lines and removeLines() to take them out.
 * Cart lines point into the catalogue, so its items must outlive them.
 */
#include "sandbox/ShopperStore.h"

#include "sandbox/Catalogue.h"
#include "sandbox/TradeApis.h"
#include "sandbox/ShoppingApis.h"
#include "sandbox/WorldState.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zm::sandbox {
namespace {

using fnd::Value;

// The group id that change answers carry for the invalid group, whatever id the group itself has.
// keepChange() relies on it to tell that group's change from those of the valid groups.
constexpr const char* kInvalidGroupAnswerId = "0";
constexpr const char* kCartsStore = "carts";

// The ret text has to begin with "SUCCESS", because answer() looks at that prefix to decide
// whether a change is written to the world state.
Value shopperStoreSuccess(Value data) {
    return Value::dictionary({{"ret", Value::array({"SUCCESS::调用成功"})}, {"data", std::move(data)}});
}

// A refusal still carries a "data" dictionary, though an empty one, so both kinds of answer have
// the same shape.
Value shopperStoreFailure(const std::string& ret) {
    return Value::dictionary({{"ret", Value::array({ret})}, {"data", Value::dictionary()}});
}

// Amounts are whole cents from here on, so sums are exact. Rounding matters: "19.99" times 100 can
// come out just below 1999 as a double, and cutting it off would lose a cent.
std::int64_t cents(const std::string& yuan) { return std::llround(fnd::prefixDouble(yuan) * 100.0); }

// The way back from cents to text, with two decimals: 1599 gives "15.99" and 500 gives "5.00".
std::string yuan(std::int64_t amount) { return fnd::stringWithFormat("%.2f", static_cast<double>(amount) / 100.0); }

std::string shopperStoreDecimal(std::int64_t value) {
    return std::to_string(value);
}

// A positive decimal text, else none.
std::optional<std::int64_t> positive(const Value& text) {
    const std::string digits = text.stringValue();
    // Signs, blanks and decimal points are refused along with empty text. Nine digits at most keep
    // stoll from throwing and let two such numbers be multiplied within 64 bits, as collectsPage()
    // does for its first index.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return std::nullopt;
    const std::int64_t value = std::stoll(digits);
    // Zero passes the digit test, so it is turned away here: "0" and "000" give none, "007" gives
    // 7.
    return value > 0 ? std::optional<std::int64_t>(value) : std::nullopt;
}

}  // namespace

// The whole state of one account. What has to outlast a run must be written by keep() and read
// back by shopper(); a field added to one side alone is lost at the next start.
struct ShopperStore::Shopper {
    struct Line {
        std::string cartId;
        // Not owned, and never null in a line that is in the cart: seedGroup() and addBag both
        // give up before building a line when the catalogue has no such item. The helpers below
        // dereference it unchecked.
        const CatalogueItem* item = nullptr;
        std::string skuId;
        std::int64_t quantity = 1;
        std::optional<std::vector<std::string>> services;  // the after-sale services chosen (catalogue ids), or no label
        std::string invalidReason;  // invalid lines only
    };
    // A quantity discount over a whole group. The threshold counts the units of all the group's
    // lines together, so changing one line can change the price of the others.
    struct Promotion {
        std::int64_t minQuantity = 0;
        // The factor applied to the original price, not the part taken off: 0.8 means paying 80
        // percent.
        double discount = 1.0;
        std::string reached;
        std::string pending;  // "%d" is the number of units still missing
        bool freeShipping = false;  // once reached, the group's lines are sent free
    };
    // Lines that are shown and discounted together. Groups made by addBag have the id "shop_" plus
    // the seller id; a seeded group may have no id, in which case the answers leave "groupId" out
    // of its group info.
    struct Group {
        std::string id;
        std::string title;
        std::int64_t type = 0;
        std::vector<std::string> desc;
        std::optional<Promotion> promotion;
        std::vector<Line> lines;
    };

    std::int64_t orderLimit = 0;
    std::string rejection;  // the ret of every cart call, when the account's cart calls all fail
    std::vector<Group> valid;
    // Absent when the account has no invalid lines; removeLine() resets it when its last line
    // goes.
    std::optional<Group> invalid;
    // Must stay above the numeric value of the cart ids in use, since locate() takes the first
    // line whose id matches and a second one with the same id could not be reached.
    std::int64_t nextCartId = 1;
    // Being a set, it refuses duplicates, which addCollect uses to detect a repeated favourite,
    // and it is ordered by id as text, which is the order collectsPage() lists in.
    std::set<std::pair<std::string, std::string>> favourites;  // (id, type)
    std::set<std::string> refusedFavourites;                   // item ids bagToFavor refuses
};

namespace {

using Shopper = ShopperStore::Shopper;

// The price before any promotion: that of the chosen sku, or the item's own when the line has no
// sku the catalogue knows.
std::int64_t originalCents(const Shopper::Line& line) {
    const CatalogueSku* sku = line.item->sku(line.skuId);
    return cents(sku ? sku->price : line.item->price);
}

// Units on sale for the line's sku, or for the item when there is none. It is the upper limit for
// updateBagCount and addBag and is shown to the client as "maxQuantity".
std::int64_t stockOf(const Shopper::Line& line) {
    const CatalogueSku* sku = line.item->sku(line.skuId);
    return sku ? sku->quantity : line.item->quantity;
}

std::string skuText(const Shopper::Line& line) { return line.item->unitText(line.skuId); }

// Counts units, not lines: two lines of 2 and 1 give 3.
std::int64_t unitsOf(const Shopper::Group& group) {
    std::int64_t units = 0;
    for (const auto& line : group.lines)
        units += line.quantity;
    return units;
}

// False for a group without a promotion, so callers may read group.promotion once this has
// answered true.
bool promotionReached(const Shopper::Group& group) {
    return group.promotion && unitsOf(group) >= group.promotion->minQuantity;
}

std::string promotionInfo(const Shopper::Group& group) {
    if (!group.promotion)
        return {};
    if (promotionReached(group))
        return group.promotion->reached;
    // The number put into the text is above zero, as the reached case has returned already: a
    // threshold of 3 with 2 units in the group leaves 1.
    return fnd::stringWithFormat(group.promotion->pending, group.promotion->minQuantity - unitsOf(group));
}

// All in cents. The unit price is after the promotion, and the total is for the line's whole
// quantity.
struct Prices {
    std::int64_t original = 0;
    std::int64_t unit = 0;
    std::int64_t total = 0;
};

// The group is needed as well as the line, since the discount depends on the units of the whole
// group. The unit price is rounded first and then multiplied, so the total always matches the
// shown unit price: 1999 at 0.8 is 1599.2, rounded to 1599, and three units cost 4797 rather than
// 4798.
Prices pricesOf(const Shopper::Group& group, const Shopper::Line& line) {
    Prices prices;
    prices.original = originalCents(line);
    prices.unit = promotionReached(group) ? std::llround(static_cast<double>(prices.original) * group.promotion->discount)
                                          : prices.original;
    prices.total = prices.unit * line.quantity;
    return prices;
}

Value priceJson(const Prices& prices) {
    return Value::dictionary({{"originalPrice", yuan(prices.original)},
                              {"unitPrice", yuan(prices.unit)},
                              {"descendPrice", yuan(prices.original - prices.unit)},
                              {"tprice", yuan(prices.total)}});
}

// The heading of a group in the cart list. The promotion text is worked out anew at each call, as
// it depends on the current units.
Value groupInfoJson(const Shopper::Group& group) {
    Value info = Value::dictionary({{"groupTitle", group.title}});
    if (!group.id.empty())
        info.set("groupId", group.id);
    info.set("groupPromotionInfo", promotionInfo(group));
    info.set("groupType", group.type);
    Value desc = Value::array();
    for (const auto& text : group.desc)
        desc.append(text);
    info.set("groupDesc", desc);
    return info;
}

// The change answer of a group: the service's id for it, its promotion text and every line's prices.
Value changeJson(const Shopper::Group& group, bool isInvalidGroup) {
    Value lines = Value::array();
    // Every line is listed, not just the one that was touched, because crossing the promotion's
    // threshold in either direction reprices the whole group.
    for (const auto& line : group.lines) {
        Value entry = priceJson(pricesOf(group, line));
        entry.set("cartId", line.cartId);
        lines.append(entry);
    }
    return Value::dictionary({{"groupId", isInvalidGroup ? std::string(kInvalidGroupAnswerId) : group.id},
                              {"groupPromotionInfo", promotionInfo(group)},
                              {"itemList", lines}});
}

}  // namespace

// A catalogue that cannot be loaded leaves m_catalogue empty; the calls then answer
// ERR_SERVICE_UNAVAILABLE instead of failing at start.
ShopperStore::ShopperStore(const ServiceConfig& config) : m_config(config) {
    if (auto catalogue = Catalogue::shared(config.fixturesFolder))
        m_catalogue = *catalogue;
    if (auto text = fnd::readFile(config.fixturesFolder + "/shoppers.json"))
        m_fixture = fnd::Json::read(*text);
}

ShopperStore::~ShopperStore() = default;

namespace {

// A group of the fixture; lines whose item the catalogue does not know are left out.
Shopper::Group seedGroup(const Value& json, const Catalogue& catalogue, std::int64_t& highestCartId) {
    Shopper::Group group;
    const Value& info = json["groupInfo"];
    group.id = info["groupId"].stringValue();
    group.title = info["groupTitle"].stringValue();
    group.type = info["groupType"].intValue();
    for (const Value& text : info["groupDesc"].arrayValue())
        group.desc.push_back(text.stringValue());
    // Only a dictionary counts as a promotion. Without one the optional stays empty and the lines
    // keep their original price.
    if (const Value& rule = json["promotion"]; rule.isDictionary())
        group.promotion = Shopper::Promotion{rule["minQuantity"].intValue(), rule["discount"].realValue(),
                                             rule["reached"].stringValue(), rule["pending"].stringValue(),
                                             rule["freeShipping"].boolValue()};
    for (const Value& entry : json["lines"].arrayValue()) {
        const CatalogueItem* item = catalogue.item(entry["itemId"].intValue());
        if (!item)
            continue;
        std::optional<std::vector<std::string>> services;
        // A missing "services" key and an empty list are different things: the first gives a line
        // without the service label, the second a line with the label and nothing chosen. Ids the
        // catalogue does not know are dropped.
        if (const Value* chosen = entry.find("services")) {
            services.emplace();
            for (const Value& id : chosen->arrayValue())
                if (catalogue.service(id.stringValue()))
                    services->push_back(id.stringValue());
        }
        // A missing or zero quantity becomes 1, so that a seeded line stands for at least one
        // unit.
        Shopper::Line line{entry["cartId"].stringValue(), item, entry["skuId"].stringValue(),
                           std::max<std::int64_t>(1, entry["quantity"].intValue()), std::move(services),
                           entry["invalidReason"].stringValue()};
        // Raises the caller's running maximum, from which shopper() derives the next free cart id.
        highestCartId = std::max(highestCartId, fnd::prefixInteger(line.cartId));
        group.lines.push_back(std::move(line));
    }
    return group;
}

}  // namespace

// Gives the account's state, building it on first use. The caller must hold m_mutex, as this may
// add to m_shoppers. The state lives on the heap, so the reference stays good when other accounts
// are added.
ShopperStore::Shopper& ShopperStore::shopper(const std::string& nick) {
    auto& slot = m_shoppers[nick];
    if (slot)
        return *slot;
    slot = std::make_unique<Shopper>();
    // What the account did in an earlier run, else its seed.
    const std::optional<Value> kept = m_config.world ? m_config.world->part(kCartsStore, nick) : std::nullopt;
    const Value& named = m_fixture["carts"][nick];
    // The order of preference: the kept cart, then the fixture's cart for this nick, then the
    // fixture's common cart. A kept cart wins even if it is empty, so a cart the user has emptied
    // does not fill up again.
    const Value& cart = kept ? *kept : named.isDictionary() ? named : m_fixture["cart"];
    slot->orderLimit = cart["orderLimit"].intValue();
    slot->rejection = cart["rejection"].stringValue();
    std::int64_t highest = cart["lastCartId"].intValue();
    if (m_catalogue) {
        for (const Value& group : cart["validGroupList"].arrayValue())
            slot->valid.push_back(seedGroup(group, *m_catalogue, highest));
        if (cart["invalidGroup"].isDictionary())
            slot->invalid = seedGroup(cart["invalidGroup"], *m_catalogue, highest);
    }
    slot->nextCartId = highest + 1;
    const Value& ownFavourites = m_fixture["favouritesByAccount"][nick];
    // Follows the same preference as the cart. An account's own list replaces the common one even
    // when it is empty, since the test is for an array and not for content.
    const Value& favourites = kept ? cart["favourites"] : ownFavourites.isArray() ? ownFavourites : m_fixture["favourites"];
    for (const Value& favourite : favourites.arrayValue())
        slot->favourites.emplace(favourite["id"].stringValue(), favourite["type"].stringValue());
    // Read from the fixture even for a kept account, because keep() does not write these.
    for (const Value& id : m_fixture["refusedFavourites"].arrayValue())
        slot->refusedFavourites.insert(id.stringValue());
    return *slot;
}

namespace {

// A group as the fixture writes it, so that a kept cart is seeded the same way as a new one.
Value seedJson(const Shopper::Group& group) {
    Value desc = Value::array();
    for (const std::string& text : group.desc)
        desc.append(text);
    Value info = Value::dictionary({{"groupTitle", group.title}, {"groupType", group.type}, {"groupDesc", std::move(desc)}});
    if (!group.id.empty())
        info.set("groupId", group.id);
    Value lines = Value::array();
    for (const Shopper::Line& line : group.lines) {
        Value entry = Value::dictionary({{"cartId", line.cartId}, {"itemId", line.item->id}, {"quantity", line.quantity}});
        if (!line.skuId.empty())
            entry.set("skuId", line.skuId);
        // Written even when the list is empty, to keep the difference between no label and nothing
        // chosen.
        if (line.services) {
            Value services = Value::array();
            for (const std::string& id : *line.services)
                services.append(id);
            entry.set("services", std::move(services));
        }
        if (!line.invalidReason.empty())
            entry.set("invalidReason", line.invalidReason);
        lines.append(std::move(entry));
    }
    Value json = Value::dictionary({{"groupInfo", std::move(info)}, {"lines", std::move(lines)}});
    if (const auto& rule = group.promotion)
        json.set("promotion", Value::dictionary({{"minQuantity", rule->minQuantity},
                                                 {"discount", rule->discount},
                                                 {"reached", rule->reached},
                                                 {"pending", rule->pending},
                                                 {"freeShipping", rule->freeShipping}}));
    return json;
}

}  // namespace

// Writes the account's complete state in place of the earlier one. The caller must hold m_mutex.
// Without a world state nothing is written, and changes last only as long as this store.
void ShopperStore::keep(const std::string& nick) {
    if (!m_config.world)
        return;
    const Shopper& cart = shopper(nick);
    Value groups = Value::array();
    for (const Shopper::Group& group : cart.valid)
        groups.append(seedJson(group));
    Value favourites = Value::array();
    for (const auto& [id, type] : cart.favourites)
        favourites.append(Value::dictionary({{"id", id}, {"type", type}}));
    Value kept = Value::dictionary({{"orderLimit", cart.orderLimit},
                                    {"rejection", cart.rejection},
                                    {"lastCartId", cart.nextCartId - 1},
                                    {"validGroupList", std::move(groups)},
                                    {"favourites", std::move(favourites)}});
    if (cart.invalid)
        kept.set("invalidGroup", seedJson(*cart.invalid));
    m_config.world->setPart(kCartsStore, nick, std::move(kept));
}

namespace {

Value lineJson(const ServiceConfig& config, const Catalogue& catalogue, const Shopper::Group& group,
               const Shopper::Line& line) {
    // May be null for an item whose shop the catalogue does not know; the seller id and shop name
    // are then sent as empty texts.
    const CatalogueShop* shop = catalogue.shopOfItem(*line.item);
    Value additional = Value::dictionary();
    // The keys of this dictionary are the labels themselves, so a line without services or an
    // invalid reason gets no such entry at all.
    if (line.services) {
        std::vector<std::string> entries;
        for (const std::string& id : *line.services)
            if (const CatalogueService* service = catalogue.service(id))
                entries.push_back(service->name + "：" + service->price);
        additional.set("售后服务", fnd::componentsJoinedByString(entries, ","));
    }
    if (!line.invalidReason.empty())
        additional.set("失效原因", line.invalidReason);
    return Value::dictionary(
        {{"itemDisplayPart", Value::dictionary({{"title", line.item->title},
                                                {"pic", pictureUrl(config, *line.item)},
                                                {"quantity", shopperStoreDecimal(line.quantity)},
                                                {"skuInfo", skuText(line)}})},
         {"price", priceJson(pricesOf(group, line))},
         {"itemHiddenPart", Value::dictionary({{"cartId", line.cartId},
                                               {"itemId", shopperStoreDecimal(line.item->id)},
                                               {"skuId", line.skuId},
                                               {"maxQuantity", shopperStoreDecimal(stockOf(line))}})},
         {"shop", Value::dictionary({{"sellerId", shop ? shopperStoreDecimal(shop->sellerId) : std::string()},
                                     {"shopName", shop ? shop->title : std::string()}})},
         {"additionalDisplayPart", additional}});
}

Value groupJson(const ServiceConfig& config, const Catalogue& catalogue, const Shopper::Group& group) {
    Value lines = Value::array();
    for (const auto& line : group.lines)
        lines.append(lineJson(config, catalogue, group, line));
    return Value::dictionary({{"groupInfo", groupInfoJson(group)}, {"itemList", lines}});
}

// Where a cart id is: the group (and whether it is the invalid one) and the line's index.
struct Place {
    Shopper::Group* group = nullptr;
    bool invalid = false;
    std::size_t index = 0;
};

// Looks through the valid groups first and the invalid one last, and answers the first line with
// the id. An empty result means that the id is not in the cart.
std::optional<Place> locate(Shopper& shopper, const std::string& cartId) {
    for (auto& group : shopper.valid) {
        for (std::size_t i = 0; i < group.lines.size(); ++i) {
            if (group.lines[i].cartId == cartId)
                return Place{&group, false, i};
        }
    }
    if (shopper.invalid) {
        for (std::size_t i = 0; i < shopper.invalid->lines.size(); ++i) {
            if (shopper.invalid->lines[i].cartId == cartId)
                return Place{&*shopper.invalid, true, i};
        }
    }
    return std::nullopt;
}

// Removes the line; answers the group's change (taken before an emptied valid group leaves the cart).
Value removeLine(Shopper& shopper, const Place& place) {
    // The line goes before the answer is computed, so the remaining lines are priced without it.
    // With a threshold of 3 and lines of 2 and 1, removing the second puts the first back to its
    // full price.
    place.group->lines.erase(place.group->lines.begin() + static_cast<std::ptrdiff_t>(place.index));
    Value change = changeJson(*place.group, place.invalid);
    if (place.invalid) {
        if (shopper.invalid->lines.empty())
            shopper.invalid.reset();
    } else if (place.group->lines.empty()) {
        // Compares addresses, not ids, so that just this group goes even if another one has the
        // same id. place.group must not be used after this; the change holds its own data already.
        std::erase_if(shopper.valid, [&](const Shopper::Group& group) { return &group == place.group; });
    }
    return change;
}

// The entries of a batch parameter: a JSON array of objects.
std::optional<std::vector<Value>> entriesOf(const Value& data, const char* key) {
    // The parameter is a text that itself holds JSON, hence the second parse.
    const Value list = fnd::Json::read(data[key].stringValue());
    if (!list.isArray() || list.arrayValue().empty())
        return std::nullopt;
    std::vector<Value> entries;
    for (const Value& entry : list.arrayValue()) {
        // One bad entry refuses the whole batch. As this runs before any line is touched, a
        // malformed batch leaves the cart as it was.
        if (!entry.isDictionary() || entry["cartId"].stringValue().empty())
            return std::nullopt;
        entries.push_back(entry);
    }
    return entries;
}

// A change answer per group, the last one of each group kept, in the order first met.
void keepChange(std::vector<Value>& changes, Value change) {
    for (Value& kept : changes) {
        if (kept["groupId"] == change["groupId"]) {
            kept = std::move(change);
            return;
        }
    }
    changes.push_back(std::move(change));
}

Value arrayOf(std::vector<Value> values) {
    Value array = Value::array();
    for (Value& value : values)
        array.append(std::move(value));
    return array;
}

bool isFavouriteType(const std::string& type) { return type == "0" || type == "1"; }

}  // namespace

// Prices the given lines for an order without changing the cart. The ids must be all known or all
// unknown: none found, which includes an empty list, answers NotInCart, while a mixture is refused
// as a whole.
ShopperStore::CartOrder ShopperStore::cartOrder(const std::string& nick, const std::vector<std::string>& cartIds) {
    std::lock_guard lock(m_mutex);
    if (!m_catalogue)
        return {CartOrder::Kind::Refused, "ERR_SERVICE_UNAVAILABLE::catalogue missing", {}, false};
    Shopper& cart = shopper(nick);
    if (!cart.rejection.empty())
        return {CartOrder::Kind::Refused, cart.rejection, {}, false};
    // Ids of which none is in the cart are left to the order service's scripted order.
    if (std::none_of(cartIds.begin(), cartIds.end(), [&](const std::string& id) { return locate(cart, id).has_value(); }))
        return {CartOrder::Kind::NotInCart, {}, {}, false};
    CartOrder order{CartOrder::Kind::Ready, {}, {}, false};
    for (const auto& cartId : cartIds) {
        auto place = locate(cart, cartId);
        if (!place)
            return {CartOrder::Kind::Refused, "ERR_BAG_NOT_FOUND::购物车中没有这件宝贝", {}, false};
        const Shopper::Line& line = place->group->lines[place->index];
        // Priced by the whole group in the cart, not just the lines ordered: ordering one unit out
        // of a group of three still gets a discount that starts at three.
        const Prices prices = pricesOf(*place->group, line);
        std::vector<const CatalogueService*> services;
        for (const std::string& id : line.services.value_or(std::vector<std::string>{}))
            if (const CatalogueService* service = m_catalogue->service(id))
                services.push_back(service);
        const bool freeShipping = promotionReached(*place->group) && place->group->promotion->freeShipping;
        // Lines of the invalid group are passed on too, marked by the flag and with their reason,
        // so the decision about them is left to the caller.
        order.lines.push_back({line.item, line.skuId, line.quantity, prices.unit, prices.total, !place->invalid,
                               line.invalidReason, std::move(services), freeShipping, line.cartId});
        // An order of a marked line is still being made when it is first submitted (sandbox/TradeApis.h).
        for (const Value& slow : m_fixture["slowOrderLines"].arrayValue())
            order.slow = order.slow || slow.stringValue() == cartId;
    }
    return order;
}

// Unknown ids are passed over. Each id is located right before its removal, because the removal
// before it may have shifted lines or dropped a group.
void ShopperStore::removeLines(const std::string& nick, const std::vector<std::string>& cartIds) {
    std::lock_guard lock(m_mutex);
    Shopper& cart = shopper(nick);
    for (const std::string& cartId : cartIds)
        if (auto place = locate(cart, cartId))
            removeLine(cart, *place);
    keep(nick);
}

std::optional<fnd::Value> ShopperStore::answer(const std::string& api, const fnd::Value& data,
                                               const std::string& version, const SandboxAccount& account) {
    // The calls that alter the cart or the favourites. A new one has to be added here as well, or
    // its effect is gone in the next run.
    static const std::set<std::string> kChanges{"kgw.trade.updateBagCount", "kgw.trade.deleteBag", "kgw.trade.batchDelBag",
                                                "kgw.trade.bagToFavor", "kgw.trade.addBag", "com.zumaro.favorite.api.addCollect",
                                                "com.zumaro.favorite.api.deleteCollect"};
    std::lock_guard lock(m_mutex);
    auto answered = answerLocked(api, data, version, account);
    // Refused calls are not written. A bagToFavor call counts as successful even if some of its
    // entries were refused, so the entries that did move are kept.
    if (answered && kChanges.contains(api) && (*answered)["ret"].at(0).stringValue().starts_with("SUCCESS"))
        keep(account.nick);
    return answered;
}

std::optional<fnd::Value> ShopperStore::answerLocked(const std::string& api, const fnd::Value& data,
                                                     const std::string& version, const SandboxAccount& account) {
    // The names this store answers; any other gives no value, meaning that the call is not for it.
    // A name listed here without a branch of its own would run on into the favourites part below.
    static const std::set<std::string> apis{
        "kgw.trade.queryBagList",        "kgw.trade.queryBagQuantity",         "kgw.trade.updateBagCount",
        "kgw.trade.deleteBag",           "kgw.trade.batchDelBag",              "kgw.trade.bagToFavor",
        "kgw.trade.addBag",              "kgw.favorite.checkUserCollect",      "com.zumaro.favorite.api.addCollect",
        "com.zumaro.favorite.api.deleteCollect", "com.zumaro.favorite.api.getCollects"};
    if (!apis.contains(api))
        return std::nullopt;
    if (!m_catalogue)
        return shopperStoreFailure("ERR_SERVICE_UNAVAILABLE::catalogue missing");
    Shopper& cart = shopper(account.nick);
    // The account's rejection covers the cart calls alone; the favourites calls have other
    // prefixes and go on working.
    if (!cart.rejection.empty() && api.starts_with("kgw.trade."))
        return shopperStoreFailure(cart.rejection);

    if (api == "kgw.trade.queryBagList") {
        Value groups = Value::array();
        for (const auto& group : cart.valid)
            groups.append(groupJson(m_config, *m_catalogue, group));
        Value bagList = Value::dictionary({{"orderLimit", cart.orderLimit}, {"validGroupList", groups}});
        if (cart.invalid)
            bagList.set("invalidGroup", groupJson(m_config, *m_catalogue, *cart.invalid));
        return shopperStoreSuccess(Value::dictionary({{"bagList", bagList}}));
    }
    if (api == "kgw.trade.queryBagQuantity") {
        std::int64_t valid = 0;
        // Lines are counted here, not units: one line with quantity 3 adds 1.
        for (const auto& group : cart.valid)
            valid += static_cast<std::int64_t>(group.lines.size());
        const auto invalid = cart.invalid ? static_cast<std::int64_t>(cart.invalid->lines.size()) : 0;
        return shopperStoreSuccess(Value::dictionary({{"valid", valid}, {"invalid", invalid}}));
    }
    if (api == "kgw.trade.updateBagCount") {
        auto place = locate(cart, data["cartId"].stringValue());
        const auto quantity = positive(data["quantity"]);
        // The parameters are judged before the lookup, so a bad quantity is reported as such even
        // for an unknown cart id. The group id merely has to be present; the line is found by its
        // cart id.
        if (!quantity || data["groupId"].stringValue().empty())
            return shopperStoreFailure("ERR_PARAM_INVALID::参数错误");
        if (!place)
            return shopperStoreFailure("ERR_BAG_NOT_FOUND::购物车中没有这件宝贝");
        if (place->invalid)
            return shopperStoreFailure("ERR_BAG_INVALID::宝贝已失效");
        Shopper::Line& line = place->group->lines[place->index];
        if (*quantity > stockOf(line))
            return shopperStoreFailure("ERR_QUANTITY_OVER::超过了最大购买数量");
        // Set only after all checks, so a refused call leaves the old quantity. The quantity is
        // replaced, not added to.
        line.quantity = *quantity;
        return shopperStoreSuccess(Value::dictionary({{"relatedGroup", changeJson(*place->group, false)}}));
    }
    if (api == "kgw.trade.deleteBag") {
        auto place = locate(cart, data["cartId"].stringValue());
        if (!place)
            return shopperStoreFailure("ERR_BAG_NOT_FOUND::购物车中没有这件宝贝");
        return shopperStoreSuccess(Value::dictionary({{"relatedGroup", removeLine(cart, *place)}}));
    }
    if (api == "kgw.trade.batchDelBag" || api == "kgw.trade.bagToFavor") {
        const bool move = api == "kgw.trade.bagToFavor";
        if (version != "1.0")
            return shopperStoreFailure("ERR_PARAM_INVALID::版本错误");
        auto entries = entriesOf(data, move ? "favorList" : "delList");
        if (!entries)
            return shopperStoreFailure("ERR_PARAM_INVALID::参数错误");
        std::vector<Value> changes;
        std::vector<Value> outcomes;
        for (const Value& entry : *entries) {
            const std::string cartId = entry["cartId"].stringValue();
            auto place = locate(cart, cartId);
            if (!move) {
                // A cart id that is not there is passed over without an error, so repeating a
                // batch deletion succeeds with an empty list of changes.
                if (place)
                    keepChange(changes, removeLine(cart, *place));
                continue;
            }
            const std::string itemId = entry["itemId"].stringValue();
            Value outcome = Value::dictionary({{"itemId", itemId}, {"cartId", cartId}});
            // Entries are judged one by one: a refused one stays in the cart with its own message
            // while the rest of the batch is still moved.
            if (!place || place->invalid || cart.refusedFavourites.contains(itemId)) {
                outcome.set("msg", "该宝贝不能移入收藏夹").set("success", false);
            } else {
                // Must come before the removal, which destroys the line the item id is read from.
                // An item that is already a favourite just stays one, and the move still succeeds.
                cart.favourites.emplace(shopperStoreDecimal(place->group->lines[place->index].item->id), "1");
                keepChange(changes, removeLine(cart, *place));
                outcome.set("msg", "").set("success", true);
            }
            outcomes.push_back(std::move(outcome));
        }
        if (!move)
            return shopperStoreSuccess(
                Value::dictionary({{"relatedGroupList", arrayOf(std::move(changes))}}));
        return shopperStoreSuccess(Value::dictionary(
            {{"relList", arrayOf(std::move(changes))}, {"favList", arrayOf(std::move(outcomes))}}));
    }
    if (api == "kgw.trade.addBag") {
        const auto quantity = positive(data["quantity"]);
        const CatalogueItem* item = m_catalogue->item(fnd::prefixInteger(data["itemNumId"].stringValue()));
        const std::string skuId = data["skuId"].stringValue();
        if (!quantity)
            return shopperStoreFailure("ERR_PARAM_INVALID::参数错误");
        if (!item)
            return shopperStoreFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
        if (const Value* refusal = m_fixture["addBagRefusals"].find(shopperStoreDecimal(item->id)))
            return shopperStoreFailure("FAIL_BIZ::" + refusal->stringValue());
        // An item with skus needs one of them, and an item without skus must not name one. Letting
        // either through would make price and stock fall back to the item's own values.
        if ((!skuId.empty() && !item->sku(skuId)) || (skuId.empty() && !item->skus.empty()))
            return shopperStoreFailure("ERR_SKU_INVALID::请选择宝贝规格");
        const CatalogueShop* shop = m_catalogue->shopOfItem(*item);
        const std::string groupId = "shop_" + shopperStoreDecimal(shop ? shop->sellerId : 0);
        auto group = std::find_if(cart.valid.begin(), cart.valid.end(), [&](const auto& g) { return g.id == groupId; });
        if (group == cart.valid.end()) {
            cart.valid.push_back(Shopper::Group{groupId, shop ? shop->title : std::string(), 0, {}, std::nullopt, {}});
            // Set anew because push_back may have moved the groups and made the old iterator
            // invalid.
            group = cart.valid.end() - 1;
        }
        // The same item and sku in this shop group is topped up instead of getting a second line.
        // A line of the same item in another group, such as a promotion group, is not looked at.
        auto line = std::find_if(group->lines.begin(), group->lines.end(),
                                 [&](const auto& l) { return l.item == item && l.skuId == skuId; });
        // Starts at quantity 0 so that a new line and an existing one go through the same stock
        // check: with 5 in stock, 3 in the cart and 3 more asked for, 6 is too many and the call
        // is refused.
        Shopper::Line added{shopperStoreDecimal(cart.nextCartId), item, skuId, 0, {}, {}};
        Shopper::Line& target = line != group->lines.end() ? *line : added;
        if (target.quantity + *quantity > stockOf(target))
            return shopperStoreFailure("ERR_QUANTITY_OVER::超过了最大购买数量");
        target.quantity += *quantity;
        if (line == group->lines.end()) {
            // The id is used up only when a new line really joins the cart, not when an existing
            // line grows.
            ++cart.nextCartId;
            group->lines.push_back(std::move(added));
        }
        return shopperStoreSuccess(Value::dictionary());
    }

    // Favourites: "1" an item, "0" a shop. A removal may name its entry by "infoId" alone, whose last digit
    // is the type.
    std::string type = data["type"].stringValue();
    const std::string infoId = data["infoId"].stringValue();
    // For example "123451" gives type "1", and the removal below takes "12345" as the id. The
    // other favourites calls have to send "type" themselves.
    if (type.empty() && api == "com.zumaro.favorite.api.deleteCollect" && !infoId.empty())
        type = infoId.substr(infoId.size() - 1);
    if (!isFavouriteType(type))
        return shopperStoreFailure("ERR_PARAM_INVALID::收藏类型错误");
    if (api == "com.zumaro.favorite.api.getCollects")
        return collectsPage(cart, data, version, account.nick);
    if (api == "kgw.favorite.checkUserCollect") {
        if (version != "1.0")
            return shopperStoreFailure("ERR_PARAM_INVALID::版本错误");
        const bool collected = cart.favourites.contains({data["itemId"].stringValue(), type});
        return shopperStoreSuccess(Value::dictionary({{"isCollect", collected}}));
    }
    if (api == "com.zumaro.favorite.api.addCollect") {
        const std::string id = data["itemId"].stringValue();
        if (id.empty())
            return shopperStoreFailure("ERR_PARAM_INVALID::参数错误");
        bool always = false;
        // Ids marked in the fixture are reported as collected already. The short circuit in the
        // test below keeps them from being inserted.
        for (const Value& marked : m_fixture["alwaysCollected"].arrayValue())
            always = always || marked.stringValue() == id;
        // The insertion is itself the test for a duplicate: second is false when the same id and
        // type are already there. An item and a shop with the same id do not clash.
        if (always || !cart.favourites.emplace(id, type).second)
            return shopperStoreFailure(type == "0" ? "SHOP_COLLECT::您已经收藏过该店铺" : "ERR_ALREADY_COLLECTED::已经收藏过了");
        return shopperStoreSuccess(Value::dictionary());
    }
    // Only deleteCollect gets this far. At least two characters are needed, as the last one is the
    // type and the id before it must not be empty; a type sent separately has to agree with that
    // last digit.
    if (infoId.size() < 2 || !infoId.ends_with(type))
        return shopperStoreFailure("ERR_PARAM_INVALID::参数错误");
    if (cart.favourites.erase({infoId.substr(0, infoId.size() - 1), type}) == 0)
        return shopperStoreFailure("ERR_COLLECT_NOT_FOUND::收藏不存在");
    return shopperStoreSuccess(Value::dictionary());
}

fnd::Value ShopperStore::collectsPage(const Shopper& cart, const fnd::Value& data, const std::string& version,
                                      const std::string& nick) const {
    // An account marked in the fixture is refused before its parameters are looked at, whatever
    // page it asks for.
    const Value& rejection = m_fixture["collectsRejections"][nick];
    if (rejection.isString())
        return shopperStoreFailure(rejection.stringValue());
    const auto page = positive(data["page"]);
    const auto pageSize = positive(data["pageSize"]);
    if (version != "1.0" || !page || !pageSize || *pageSize > kMaxCollectsPageSize)
        return shopperStoreFailure("ERR_PARAM_INVALID::参数错误");
    const std::string type = data["type"].stringValue();
    Value collects = Value::array();
    std::int64_t index = 0;
    // The index of the page's first entry among the favourites of this type: page 3 with 20 to a
    // page starts at 40.
    const std::int64_t first = (*page - 1) * *pageSize;
    // Runs in the set's order, which compares ids as text, so "10" comes before "9". The order in
    // which they were collected is not recorded.
    for (const auto& [id, kind] : cart.favourites) {
        if (kind != type)
            continue;
        if (index++ < first || static_cast<std::int64_t>(collects.arrayValue().size()) >= *pageSize)
            continue;
        // An id that is not a positive number of at most nine digits gives none, and the entry is
        // then left out like one the catalogue does not know.
        const auto number = positive(Value(id));
        // The id followed by the type, the same form deleteCollect takes as "infoId", so a client
        // can send it back unchanged to remove the entry.
        Value entry = Value::dictionary({{"collectInfoId", id + type}, {"itemType", type}, {"itemNumId", id}});
        if (type == "1") {
            const CatalogueItem* item = number ? m_catalogue->item(*number) : nullptr;
            if (!item)
                continue;
            const CatalogueShop* shop = m_catalogue->shopOfItem(*item);
            entry.set("title", item->title);
            entry.set("price", item->price);
            entry.set("pic_url", pictureUrl(m_config, *item));
            entry.set("ownernick", shop ? shop->nick : "");
            entry.set("ownerNumid", shop ? shopperStoreDecimal(shop->sellerId) : "");
        } else {
            const CatalogueShop* shop = number ? m_catalogue->shop(*number) : nullptr;
            if (!shop)
                continue;
            entry.set("title", shop->title);
            entry.set("ownernick", shop->nick);
            entry.set("ownerNumid", shopperStoreDecimal(shop->sellerId));
            entry.set("sellerSum", shop->rateSum);
            entry.set("collectorcount", shop->record["collectorCount"]);
        }
        collects.append(std::move(entry));
    }
    return shopperStoreSuccess(Value::dictionary({{"collects", std::move(collects)}}));
}

}  // namespace zm::sandbox
