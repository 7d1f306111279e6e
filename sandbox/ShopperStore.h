#pragma once
// What the sandbox keeps per account while it runs: the cart and the favourites, seeded from
// fixtures/shoppers.json when the account first asks (favourites: the account's own under
// "favouritesByAccount", else the shared ones) (the account's own cart under "carts", else the shared
// one; a cart with a "rejection" fails every cart call), and answered by the gateway APIs
//   "kgw.trade.queryBagList"                  the cart ("bagList": valid groups and the invalid group);
//   "kgw.trade.queryBagQuantity"              "valid" and "invalid" line counts;
//   "kgw.trade.updateBagCount"                one valid line's quantity (1 to its stock), "relatedGroup";
//   "kgw.trade.deleteBag"                     one line, "relatedGroup";
//   "kgw.trade.batchDelBag"                   "delList" (POST, "v" "1.0"), "relatedGroupList";
//   "kgw.trade.bagToFavor"                    "favorList" (POST, "v" "1.0"): valid lines into the item
//                                             favourites, "relList" and "favList"; the fixture's refused
//                                             items stay in the cart with a failure entry;
//   "kgw.trade.addBag"                        an item of the catalogue (and unit) into its shop's group
//                                             ("divisionId" optional); the fixture's "addBagRefusals"
//                                             fail with their msg;
//   "kgw.favorite.checkUserCollect"           ("v" "1.0") "isCollect" of an item ("type" "1") or shop ("0");
//   "com.zumaro.favorite.api.addCollect"      adds one (a kept item and the "alwaysCollected" items answer ERR_ALREADY_COLLECTED, a kept shop SHOP_COLLECT); "...deleteCollect" removes one by "infoId" (the id
//                                             followed by the type digit; "type" may be left out);
//   "com.zumaro.favorite.api.getCollects"     ("v" "1.0") "collects": page "page" of "pageSize" (at most 21)
//                                             entries of "type", items and shops rendered from the catalogue,
//                                             an empty page past the end; the fixture's "collectsRejections"
//                                             refuse an account ("ERRCODE_AUTH_REJECT");
// and gives the order service (sandbox/TradeApis.h) the lines of an order of the cart at the cart's prices, and
// removes them once bought. Lines are rendered from the catalogue (title, picture, prices, shop, unit text,
// stock, the after-sale services chosen and their prices). A promotion group of the fixture lowers its lines'
// unit prices once the group holds enough units (and sends them free when it says so); change answers carry
// the changed group as the service does: its id ("0" for the invalid group), its promotion text and every
// line's prices.
//
// One store per sandbox server; requests arrive on the server's threads, so every call takes the lock. Each
// account's cart and favourites are kept in the world (WorldState.h, "carts") after every change.

#include "platform/foundation/Value.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/TradeApis.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zm::sandbox {

class Catalogue;

class ShopperStore {
public:
    explicit ShopperStore(const ServiceConfig& config);
    ~ShopperStore();

    // The whole gateway answer ("ret" and "data") of one of the APIs above for the account; none for any
    // other API.
    std::optional<fnd::Value> answer(const std::string& api, const fnd::Value& data, const std::string& version,
                                     const SandboxAccount& account);

    // The lines of an order of the account's cart (sandbox/TradeApis.h), in the order asked: Ready, Refused (the
    // ret: the account's cart calls all fail, or an id is not in the cart) or NotInCart (none of the ids is).
    // An order holding one of the fixture's "slowOrderLines" is marked slow.
    struct CartOrder {
        enum class Kind { Ready, Refused, NotInCart } kind = Kind::Ready;
        std::string refusal;
        std::vector<OrderLine> lines;
        bool slow = false;
    };
    CartOrder cartOrder(const std::string& nick, const std::vector<std::string>& cartIds);
    // The lines bought leave the cart.
    void removeLines(const std::string& nick, const std::vector<std::string>& cartIds);

    // One account's cart and favourites (defined in the .cpp).
    struct Shopper;

private:
    static constexpr std::int64_t kMaxCollectsPageSize = 21;
    fnd::Value collectsPage(const Shopper& cart, const fnd::Value& data, const std::string& version,
                            const std::string& nick) const;

    std::optional<fnd::Value> answerLocked(const std::string& api, const fnd::Value& data, const std::string& version,
                                           const SandboxAccount& account);
    Shopper& shopper(const std::string& nick);
    // Writes the account's cart and favourites to the world.
    void keep(const std::string& nick);

    ServiceConfig m_config;
    std::shared_ptr<const Catalogue> m_catalogue;
    fnd::Value m_fixture;
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Shopper>> m_shoppers;
};

}  // namespace zm::sandbox
