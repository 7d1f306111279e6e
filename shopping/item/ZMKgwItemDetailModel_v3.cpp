/*
 * Fetches one item from the gateway, splits the answer into unit objects and turns those into
 * display texts. startLoadData and changeArea each send a request whose blocks hold the model
 * weakly; a successful answer fills the members, and then processSpu, processSku and
 * processPromotion rebuild the derived rows and prices. processSku has to come before
 * processPromotion, which compares its result with m_itemPriceRange. The remaining methods compute
 * their result on request from the stored units, which may be null before a load or when the
 * answer lacks a block.
 */
#include "shopping/item/ZMKgwItemDetailModel_v3.h"

#include "platform/runtime/ClassDescription.h"

#include "core/KGWRequest.h"
#include "models/KGWItemDetailRequest.h"
#include "models/ModelHosts.h"
#include "models/ZMItemImg.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMUser.h"
#include "models/ZMUserCredit.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

// Stands in for a price when neither a valid price unit nor an item price exists; callers still
// append "元" to it.
constexpr const char* kWrongPrice = "错误价格";
// A single bit of the item's tag value, tested with & in seckillWattingTime.
constexpr std::int64_t kFlashSaleTag = 64;

// The value texts of each property ("valueAlias" before "name") joined by ", ", with the names.
void attributeRows(const std::vector<rt::Ref<ZMKgwItemProperty>>& props, std::optional<std::vector<std::string>>& names,
                   std::optional<std::vector<std::string>>& values) {
    // emplace() leaves both lists engaged even for no properties, so an empty result differs from
    // one never computed. Each property adds one entry to both, so names and values match by
    // index.
    names.emplace();
    values.emplace();
    for (const auto& property : props) {
        names->push_back(property->propName());
        std::string joined;
        for (const auto& value : property->values()) {
            if (!joined.empty())
                joined += ", ";
            joined += value->displayName();
        }
        values->push_back(std::move(joined));
    }
}

// Fen as yuan with two decimals.
std::string yuanOfFen(const std::string& fen) {
    // Dividing by 100.0 rather than 100 keeps the fraction: "1250" gives "12.50".
    return fnd::stringWithFormat("%0.2f", fnd::Value(fen).realValue() / 100.0);
}

// Numbers pass as text because the fields are read with stringValue(). A missing or null field
// passes too; only a value of another kind, such as an array, is refused.
bool isText(const fnd::Value* value) {
    return !value || value->isNull() || value->isString() || value->isNumber();
}

// Takes the kind test as a member pointer, so one helper serves dictionaries and arrays. Missing
// and null count as well formed, which lets an answer omit a block.
bool isKind(const fnd::Value* value, bool (fnd::Value::*test)() const) {
    return !value || value->isNull() || (value->*test)();
}

// Anything but a dictionary gives null instead of an empty model, so callers can tell an absent
// block by a null test.
template <class T>
rt::Ref<T> unitOf(const fnd::Value& json) {
    return json.isDictionary() ? ZMModel::modelWithJSON<T>(json) : nullptr;
}

// Built once, on first use, and shared by later calls; the pattern must match the "seckillstart"
// text exactly, or no countdown is shown.
const fnd::DateFormatter& flashSaleFormatter() {
    static const fnd::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter;
}

}  // namespace

// Holding place for a converted area answer, so that members change only after the whole answer
// has been accepted. skus has no value when the answer carries no "sku" dictionary, which differs
// from a "sku" with an empty list.
struct ZMKgwItemDetailModel_v3::AreaAnswer {
    rt::Ref<ZMKgwItem> item;
    std::vector<rt::Ref<ZMKgwItemPriceUnit>> priceUnits;
    std::optional<std::vector<rt::Ref<ZMKgwItemSku_v3>>> skus;
    rt::Ref<ZMKgwItemDelivery> delivery;
    ZMKgwServiceGroups serviceUnits;
    std::string pointratio, pointcounts, hasChance, areaSold, areaId;
};

void ZMKgwItemDetailModel_v3::describeClass(rt::ClassDescription<ZMKgwItemDetailModel_v3>& d) {
    d.method("setExtraProperties:", &ZMKgwItemDetailModel_v3::setExtraProperties);
}

// The model has to be owned by a shared pointer, as it is here, because weakSelf and the
// protectors call shared_from_this().
rt::Ref<ZMKgwItemDetailModel_v3> ZMKgwItemDetailModel_v3::initWithItemId(const std::string& itemId) {
    auto model = std::make_shared<ZMKgwItemDetailModel_v3>();
    model->m_itemId = itemId;
    return model;
}

rt::Weak<ZMKgwItemDetailModel_v3> ZMKgwItemDetailModel_v3::weakSelf() {
    return std::static_pointer_cast<ZMKgwItemDetailModel_v3>(shared_from_this());
}

// --- loading ---

void ZMKgwItemDetailModel_v3::startLoadData() {
    auto protector = shared_from_this();  // the delegate may let go of the model
    if (auto delegate = m_delegate.lock())
        delegate->itemDetailLoadStarted(*this);
    // The earlier request is cancelled before the new one replaces it, so two loads do not compete
    // to fill the same members.
    if (m_itemDetailRequest)
        m_itemDetailRequest->cancel();
    auto request = KGWItemDetailRequest::create();
    request->setV(kApiVersion);
    request->setItemNumId(m_itemId);
    auto weak = weakSelf();
    // The model holds the request and the request holds this block, so a strong capture would form
    // a cycle that keeps both alive. When the model is gone, lock() gives null and the answer is
    // dropped.
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto self = weak.lock())
            self->itemDetailRequestDidSucceed(std::static_pointer_cast<KGWItemDetailRequest>(answered.shared_from_this()));
    });
    request->setFailBlock([weak](RYXRequest& failed) {
        if (auto self = weak.lock())
            self->itemDetailRequestDidFailed(std::static_pointer_cast<KGWItemDetailRequest>(failed.shared_from_this()));
    });
    m_itemDetailRequest = request;
    request->sendRequest();
    m_loadStatus = Loading;
}

// Reads the answer block by block without a check of the whole: a block that is not a dictionary
// becomes a null unit, and later methods test for that. Status and derived texts are set before
// the delegate is told, so it can read a finished model.
void ZMKgwItemDetailModel_v3::itemDetailRequestDidSucceed(const rt::Ref<KGWItemDetailRequest>& request) {
    const fnd::Value& data = request->responseJSON();
    m_item = unitOf<ZMKgwItem>(data["item"]);
    m_trade = unitOf<ZMKgwItemTrade>(data["trade"]);
    m_promotion = ZMModel::modelArrayWithJSON<ZMKgwItemPromotion>(data["promotion"]);
    m_priceUnits = ZMModel::modelArrayWithJSON<ZMKgwItemPriceUnit>(data["priceUnits"]);
    m_delivery = unitOf<ZMKgwItemDelivery>(data["delivery"]);
    m_skuInfo = unitOf<ZMKgwItemSkuInfo>(data["sku"]);
    // A second reading: the SKU control narrows the first one's values, an area change restores them.
    const auto untouched = unitOf<ZMKgwItemSkuInfo>(data["sku"]);
    // Taken from the separate reading, so these property objects are not the ones m_skuInfo hands
    // out and changes to those do not reach them.
    m_tmpprops = untouched ? untouched->props() : std::vector<rt::Ref<ZMKgwItemProperty>>();
    m_areaId = data["areaId"].stringValue();
    m_props = ZMModel::modelArrayWithJSON<ZMKgwItemProperty>(data["props"]);
    m_guarantees = ZMModel::modelArrayWithJSON<ZMKgwItemGuarantee>(data["guarantees"]);
    m_mrfItemInfo = unitOf<ZMKgwMrfItemInfo>(data["mrfItemInfo"]);
    m_mallInfo = unitOf<ZMKgwMallInfo>(data["mallInfo"]);

    // A user object is made even when the answer has no seller, so seller() is set after every
    // successful load. The id is kept as text in any case, and as a number only when it reads as
    // one.
    const fnd::Value& seller = data["seller"];
    m_seller = ZMModel::model<ZMUser>();
    m_seller->setUid(seller["userNumId"].stringValue());
    if (auto id = seller["userNumId"].asInt())
        m_seller->setUser_id(*id);
    m_seller->setNick(seller["nick"].stringValue());
    m_seller->setType(seller["type"].stringValue());
    auto credit = ZMModel::model<ZMUserCredit>();
    credit->setLevel(static_cast<std::int32_t>(seller["credit"]["level"].intValue()));
    m_seller->setSeller_credit(credit);

    m_pointratio = data["pointratio"].stringValue();
    m_pointcounts = data["pointcounts"].stringValue();
    m_hasChance = data["hasChance"].stringValue();
    m_serviceUnits = serviceGroupsWithJSON(data["serviceUnits"]);
    m_tips = data["tips"];

    // The order matters for the last two: processPromotion uses the price range that processSku
    // has just written.
    processSpu();
    processSku();
    processPromotion();
    m_loadStatus = Loaded;
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->itemDetailLoadSucceed(*this);
}

// Only the status changes; units and texts from an earlier successful load stay in place.
void ZMKgwItemDetailModel_v3::itemDetailRequestDidFailed(const rt::Ref<KGWItemDetailRequest>& request) {
    m_loadStatus = LoadFailed;
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->itemDetailLoadFailedRequest(*this, *request);
}

// --- area change ---

void ZMKgwItemDetailModel_v3::changeArea(const std::string& areaId) {
    // Dropping the earlier area request keeps an answer for a previously chosen area from
    // competing with the new one. The load status is not changed while an area request runs.
    if (m_changeAreaRequest)
        m_changeAreaRequest->cancel();
    auto request = KGWRequest::requestWithMethod(kChangeAreaApi);
    // The request's existing "v" is taken out first, so the version sent is kApiVersion.
    request->removeTopParam("v");
    request->addTopParamForKey(kApiVersion, "v");
    request->addParamForKey(m_itemId, "itemNumId");
    request->addParamForKey(areaId, "areaId");
    auto weak = weakSelf();
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto self = weak.lock())
            self->changeAreaRequestDidSucceed(std::static_pointer_cast<KGWRequest>(answered.shared_from_this()));
    });
    request->setFailBlock([weak](RYXRequest& failed) {
        if (auto self = weak.lock())
            self->changeAreaRequestDidFailed(std::static_pointer_cast<KGWRequest>(failed.shared_from_this()));
    });
    m_changeAreaRequest = request;
    request->sendRequest();
}

// Works in two passes: first the kind of every block and text is checked, then all are converted.
// One block of the wrong kind, such as "priceUnits" sent as a dictionary, rejects the whole
// answer, while a missing block is accepted and comes out null or empty.
std::optional<ZMKgwItemDetailModel_v3::AreaAnswer> ZMKgwItemDetailModel_v3::readAreaAnswer(const fnd::Value& data) {
    if (!data.isDictionary())
        return std::nullopt;
    const auto& d = data.dictionaryValue();
    // "sku" is checked before its inner "skus", and && stops at the first mismatch, so the inner
    // lookup runs only on a dictionary, a null or a missing "sku".
    const bool wellFormed = isKind(d.find("item"), &fnd::Value::isDictionary) &&
                            isKind(d.find("priceUnits"), &fnd::Value::isArray) &&
                            isKind(d.find("delivery"), &fnd::Value::isDictionary) &&
                            isKind(d.find("sku"), &fnd::Value::isDictionary) &&
                            isKind(data["sku"].dictionaryValue().find("skus"), &fnd::Value::isArray) &&
                            isKind(d.find("serviceUnits"), &fnd::Value::isArray) && isText(d.find("pointratio")) &&
                            isText(d.find("pointcounts")) && isText(d.find("hasChance")) && isText(d.find("areaSold")) &&
                            isText(d.find("areaId"));
    if (!wellFormed)
        return std::nullopt;
    AreaAnswer answer;
    answer.item = unitOf<ZMKgwItem>(data["item"]);
    answer.priceUnits = ZMModel::modelArrayWithJSON<ZMKgwItemPriceUnit>(data["priceUnits"]);
    if (auto sku = unitOf<ZMKgwItemSkuInfo>(data["sku"]))
        answer.skus = sku->skus();
    answer.delivery = unitOf<ZMKgwItemDelivery>(data["delivery"]);
    answer.serviceUnits = serviceGroupsWithJSON(data["serviceUnits"]);
    answer.pointratio = data["pointratio"].stringValue();
    answer.pointcounts = data["pointcounts"].stringValue();
    answer.hasChance = data["hasChance"].stringValue();
    answer.areaSold = data["areaSold"].stringValue();
    answer.areaId = data["areaId"].stringValue();
    return answer;
}

// Commits an accepted answer, then rebuilds the texts. Trade, promotions, attributes and seller
// are not part of this answer and stay as the full load left them.
void ZMKgwItemDetailModel_v3::changeAreaRequestDidSucceed(const rt::Ref<KGWRequest>& request) {
    auto protector = shared_from_this();
    std::optional<AreaAnswer> answer = readAreaAnswer(request->responseJSON());
    // A malformed answer takes the same path as a failed request, before any member has been
    // touched.
    if (!answer) {
        changeAreaRequestDidFailed(request);
        return;
    }
    // From here on old values are replaced even by null or empty ones. SKU data is the exception:
    // it is changed only where m_skuInfo already exists.
    m_item = std::move(answer->item);
    m_priceUnits = std::move(answer->priceUnits);
    if (m_skuInfo) {
        // Without a "sku" block the SKUs of the previous area are kept.
        if (answer->skus)
            m_skuInfo->setSkus(std::move(*answer->skus));
        // The first load's SKU properties, with every value the SKU control may have narrowed away.
        std::vector<rt::Ref<ZMKgwItemProperty>> restored;
        // New property objects are built rather than handing out those in m_tmpprops. Otherwise
        // the next narrowing would change the saved originals, and a later area change could not
        // restore them.
        for (const auto& original : m_tmpprops) {
            auto property = ZMModel::model<ZMKgwItemProperty>();
            property->setPropId(original->propId());
            property->setPropName(original->propName());
            property->setValues(original->values());
            restored.push_back(std::move(property));
        }
        m_skuInfo->setProps(std::move(restored));
    }
    m_delivery = std::move(answer->delivery);
    m_serviceUnits = std::move(answer->serviceUnits);
    m_pointratio = std::move(answer->pointratio);
    m_pointcounts = std::move(answer->pointcounts);
    m_hasChance = std::move(answer->hasChance);
    m_areaSold = std::move(answer->areaSold);
    m_areaId = std::move(answer->areaId);
    m_loadStatus = Loaded;
    // The price texts depend on the item and price units just replaced, so they are rebuilt before
    // the delegate hears of success.
    processSpu();
    processSku();
    processPromotion();
    if (auto delegate = m_changeAreadelegate.lock())
        delegate->areaChangeLoadSucceed(*this);
}

// Also called by changeAreaRequestDidSucceed when readAreaAnswer rejects the answer. Unlike a
// failed full load, it leaves m_loadStatus alone.
void ZMKgwItemDetailModel_v3::changeAreaRequestDidFailed(const rt::Ref<KGWRequest>&) {
    auto protector = shared_from_this();
    if (auto delegate = m_changeAreadelegate.lock())
        delegate->areaChangeLoadFail(*this);
}

// --- derived texts ---

void ZMKgwItemDetailModel_v3::processSpu() {
    attributeRows(m_props, m_spuNames, m_spuValues);
}

void ZMKgwItemDetailModel_v3::processSku() {
    // An item with SKUs shows the price getValidPrice picks. An item without them shows its own
    // list price even when a valid price unit exists, and processPromotion then presents the
    // unit's price as the promotion.
    if (isSkuItem()) {
        attributeRows(m_skuInfo ? m_skuInfo->props() : std::vector<rt::Ref<ZMKgwItemProperty>>(), m_skuNames, m_skuValues);
        m_itemPriceRange = getValidPrice() + "元";
        return;
    }
    // An item without a price shows the wrong-price text, not a price of 0.
    const bool priced = m_item && !m_item->price().empty();
    m_itemPriceRange = (priced ? yuanOfFen(m_item->price()) : std::string(kWrongPrice)) + "元";
}

// A unit's price is returned exactly as sent, while the item price is in fen and gets converted: a
// valid unit "9.90" gives "9.90", and item price "1250" without such a unit gives "12.50". The
// order of the units decides when several are valid.
std::string ZMKgwItemDetailModel_v3::getValidPrice() const {
    for (const auto& unit : m_priceUnits) {
        if (unit->isvalid())
            return unit->price();
    }
    if (!m_item || m_item->price().empty())
        return kWrongPrice;
    return yuanOfFen(m_item->price());
}

// Sources in falling priority: the external promotion, the first gateway promotion with a price,
// the activity price, then a valid price that differs from the shown range. With none of these the
// result has no value.
void ZMKgwItemDetailModel_v3::processPromotion() {
    m_promotionPrice.reset();
    // Returns at once, so gateway data cannot replace an external price, and its text skips the
    // "-" replacement below.
    if (m_externalPromotion && m_externalPromotion->mrf_prom()) {
        m_promotionPrice = m_externalPromotion->mrf_prom()->priceRangeString() + "元";
        return;
    }
    if (m_mrfItemInfo && !m_mrfItemInfo->activityPrice().empty())
        m_promotionPrice = yuanOfFen(m_mrfItemInfo->activityPrice()) + "元";
    // Runs after the activity price was set and overwrites it. The first promotion with a price
    // wins, and its text is used as sent, without adding "元".
    for (const auto& promotion : m_promotion) {
        if (!promotion->price().empty()) {
            m_promotionPrice = promotion->price();
            break;
        }
    }
    if (m_promotionPrice) {
        // Price ranges are shown with a tilde: "10.00-20.00" becomes "10.00~20.00".
        m_promotionPrice = fnd::stringByReplacingOccurrencesOfString(*m_promotionPrice, "-", "~");
        return;
    }
    // Both sides end in "元" so that they compare equal when the price is the same. For an item
    // without SKUs priced "1250" with a valid unit "9.90", the range is "12.50元" and the promotion
    // price becomes "9.90元". For a SKU item both come from getValidPrice, so nothing is set.
    const std::string valid = getValidPrice() + "元";
    if (valid != m_itemPriceRange)
        m_promotionPrice = valid;
}

void ZMKgwItemDetailModel_v3::setExternalPromotion(rt::Ref<ZMItemPromotion> promotion) {
    m_externalPromotion = std::move(promotion);
    processPromotion();
}

std::string ZMKgwItemDetailModel_v3::deliveryInfo() const {
    // No delivery block counts as type 0. Types 0 and 2 take the nationwide line with the
    // delivery's single title; other types list each fee for the destination, joined by "; ".
    const std::int64_t type = m_delivery ? fnd::Value(m_delivery->deliveryFeeType()).intValue() : 0;
    if (type != 0 && type != 2) {
        std::string fees;
        for (const auto& fee : m_delivery->deliveryFees()) {
            if (!fees.empty())
                fees += "; ";
            fees += fee->title();
        }
        return fnd::stringWithFormat("运费(至%@): %@", m_delivery->destination(), fees);
    }
    return fnd::stringWithFormat("运费(至全国): %@", m_delivery ? m_delivery->title() : std::string());
}

std::string ZMKgwItemDetailModel_v3::promotionInfo() const {
    // A vector searched linearly, rather than a map, keeps the gateway's order. Two promotions
    // named "A" with details "x" and "y" become the one line "A: x; y".
    std::vector<std::pair<std::string, std::string>> named;  // name, line, in order of first appearance
    for (const auto& promotion : m_promotion) {
        const std::string detail = promotion->promotionDetail();
        // Promotions without a name or without any detail are left out, so no line ends in a bare
        // colon.
        if (promotion->name().empty() || detail.empty())
            continue;
        auto line = std::find_if(named.begin(), named.end(), [&](const auto& entry) { return entry.first == promotion->name(); });
        if (line != named.end())
            line->second += "; " + detail;
        else
            named.emplace_back(promotion->name(), promotion->name() + ": " + detail);
    }
    std::vector<std::string> lines;
    for (auto& [name, line] : named)
        lines.push_back(std::move(line));
    for (const auto& unit : m_priceUnits) {
        if (!unit->limitTime().empty())
            lines.push_back(unit->name() + "：" + unit->limitTime());
        if (!unit->limitDesc().empty())
            lines.push_back(unit->limitDesc());
    }
    return fnd::componentsJoinedByString(lines, "\n");
}

std::optional<std::string> ZMKgwItemDetailModel_v3::zumkeParams() const {
    // Presence of the key decides, not its content, so an empty text still gives "zks=;".
    const fnd::Value* key = m_extraProperties.isDictionary() ? m_extraProperties.find("zks") : nullptr;
    if (!key)
        return std::nullopt;
    return "zks=" + key->stringValue() + ";";
}

std::optional<std::string> ZMKgwItemDetailModel_v3::seckillWattingTime() const {
    // A bit test, so other tags may be set as well: 72 (64 + 8) counts as a flash sale, 8 does
    // not.
    if (!m_item || (m_item->tagValue() & kFlashSaleTag) == 0)
        return std::nullopt;
    const fnd::Value params = m_item->tag() ? m_item->tag()->params() : fnd::Value();
    const auto start = flashSaleFormatter().dateFromString(params["seckillstart"].stringValue());
    if (!start)
        return std::nullopt;
    // Cutting off the fraction makes a start less than one second away count as already begun.
    const double left = std::trunc(start->timeIntervalSinceNow());
    if (left <= 0)
        return std::nullopt;
    auto seconds = static_cast<std::int64_t>(left);
    std::string text;
    // Days and hours appear only when they are not zero, minutes always. 90000 seconds give
    // "1天1小时0分钟", 86400 give "1天0分钟", and 45 give "0分钟".
    if (seconds >= 86400) {
        text += fnd::stringWithFormat("%d天", seconds / 86400);
        seconds %= 86400;
    }
    if (seconds >= 3600) {
        text += fnd::stringWithFormat("%d小时", seconds / 3600);
        seconds %= 3600;
    }
    return text + fnd::stringWithFormat("%d分钟", seconds / 60);
}

std::string ZMKgwItemDetailModel_v3::getFullName(const std::string& areaId) const {
    std::string name;
    if (!m_mallInfo)
        return name;
    // Both levels are compared with the same id and the search does not stop at a match, so a
    // later match replaces an earlier one.
    for (const auto& area : m_mallInfo->soldAreas()) {
        if (area->cityId() == areaId)
            name = area->name();
        for (const auto& city : area->areas()) {
            if (city->cityId() == areaId)
                name = area->name() + city->name();
        }
    }
    return name;
}

std::string ZMKgwItemDetailModel_v3::itemLinkForWeb() const {
    return hosts::webItem() + "/item.htm?id=" + fnd::percentEscapeQuery(m_itemId);
}

// Converts the loaded item to the older item model. The result is never null: without an item it
// is a model with nothing set, so callers should check item() when they need real data.
rt::Ref<ZMWapItem> ZMKgwItemDetailModel_v3::zmWapItem() const {
    auto wap = ZMModel::model<ZMWapItem>();
    if (!m_item)
        return wap;
    wap->setItem_id(m_item->itemNumId());
    wap->setTitle(m_item->title());
    wap->setDesc(m_item->title());
    wap->setPrice(yuanOfFen(m_item->price()));
    if (!m_item->picsPath().empty())
        wap->setPic_url(m_item->picsPath().front());
    wap->setDetail_url(itemLinkForWeb());
    wap->setSold(m_item->totalSoldQuantity());
    // The first picture is the main one above and also appears in this list, where positions count
    // from 0 in the gateway's order.
    std::vector<rt::Ref<ZMItemImg>> pictures;
    for (std::size_t i = 0; i < m_item->picsPath().size(); ++i) {
        auto picture = ZMModel::model<ZMItemImg>();
        picture->setUrl(m_item->picsPath()[i]);
        picture->setPosition(static_cast<std::uint32_t>(i));
        pictures.push_back(std::move(picture));
    }
    wap->setItem_imgs(std::move(pictures));
    return wap;
}

bool ZMKgwItemDetailModel_v3::isSkuItem() const {
    return m_item && m_item->isSkuItem();
}

bool ZMKgwItemDetailModel_v3::canBuy() const {
    // An item with m_mrfItemInfo can be bought only once an external promotion has been set.
    // Without trade data the answer is no.
    return m_trade && m_trade->isBuySupport() && m_fromType != kFromGroupBuying && (!m_mrfItemInfo || m_externalPromotion);
}

bool ZMKgwItemDetailModel_v3::canAddToCart() const {
    // Stricter than canBuy: an item with m_mrfItemInfo never goes into the cart, even with an
    // external promotion.
    return m_trade && m_trade->isCartSupport() && m_fromType != kFromGroupBuying &&
           (!m_externalPromotion || !m_externalPromotion->hasMirafeoPromotion()) && !m_mrfItemInfo;
}

}  // namespace zm
