#pragma once
// The item-page services computed from the catalogue (Catalogue.h):
//   open platform "zumaro.user.get"                   "nick": the seller's member record (user_id, nick,
//                                                     type, location, and the shop's "member" facts:
//                                                     seller_credit, last_visit, promoted_type,
//                                                     consumer_protection) or a fixture buyer; an unknown
//                                                     nick fails with code 15;
//   open platform "zumaro.shop.get"                   "nick": the seller's shop (sid, nick, title, pic_path,
//                                                     created, shop_score from "shopDSRScore") or one of
//                                                     the fixture's scripted "shops"; a nick without a shop
//                                                     fails with code 15;
//   open platform "zumaro.item.get"                   "num_iid": the full item (props, props_name, skus,
//                                                     approve_status "onsale", the description "desc"
//                                                     from the fixture, ...); unknown: code 15; the
//                                                     fixture's "brokenAnswers" answer a broken text;
//   "kgw.wdetail.changeArea"                          "itemNumId", "areaId": the "3.0" detail's item, price
//                                                     units, SKUs (their prices), postage, services and
//                                                     stock for one area of the fixture's area table; the
//                                                     table names an area that answers an error;
//   "com.zumaro.kgw.trade.getAllPromotion"            "itemId": the item's promotions in the item-page form
//                                                     ({"limit_prom": {...}} for an item with a promotion);
//   "kgw.webThumb.request"                            "itemId", "width": three description pictures
//                                                     ("picList"), none for the fixture's "withoutPictures";
//   "kgw.wdetail.getItemDetail" with "item_num_id"    the purchase facts (purchaseRule, itemTags, delivery,
//                                                     user); the "itemNumId" forms stay with ShoppingApis.h.
// The area table is gateway/kgw.wdetail.changeArea.json: {"areas": {"<id>": {"name", "priceRate",
// "postFee", "areaSold", "serviceUnits"}}, "failingAreas": {"<id>": "<ret>"}}.

#include "platform/foundation/Value.h"

#include <map>
#include <optional>
#include <string>

namespace zm::sandbox {

struct ServiceConfig;

// The whole answer object of one of the open-platform methods above; none for any other method.
std::optional<fnd::Value> answerItemMethod(const ServiceConfig& config, const std::string& method,
                                           const std::multimap<std::string, std::string>& params);
// The raw text of a broken "zumaro.item.get" answer for the fixture's marked items; none for the others.
std::optional<std::string> brokenItemAnswer(const ServiceConfig& config, const std::string& method,
                                            const std::multimap<std::string, std::string>& params);
// The whole gateway answer ("ret" and "data") of one of the gateway APIs above; none for any other API.
std::optional<fnd::Value> answerItemApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data);

}  // namespace zm::sandbox
