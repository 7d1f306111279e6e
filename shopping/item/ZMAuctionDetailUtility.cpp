/*
 * Loads the details, facts and promotion of one item and answers from them whether it can be
 * bought or put in the cart and what postage to show. The detail and facts requests go out
 * independently, and a promotion request follows the detail answer if the item has no promotion
 * yet. Every request carries the item's id, and an answer for another item is dropped. Accepted
 * answers are stored first and then reported to a weakly held delegate through configurable
 * selectors. The purchase and postage queries send nothing, so their results change as answers
 * arrive.
 */
#include "shopping/item/ZMAuctionDetailUtility.h"

#include "core/KGWRequest.h"
#include "models/ZMAuctionDetailItem.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMPropValue.h"
#include "models/ZMSecKillItem.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/ClassDescription.h"

#include <algorithm>

namespace zm {
namespace {

// A missing tag counts the same as one that is not true.
bool isSet(const rt::Ref<ZMAuctionTagItem>& tag) {
    return tag && tag->isTrue();
}

}  // namespace

// Setting the same object again keeps the seller info; another object drops it, since it belonged
// to the previous item. Unlike loadDetailForAuction(), this sends no request and leaves the
// property lists alone.
void ZMAuctionDetailUtility::setAuction(const rt::Ref<ZMWapItem>& item) {
    if (item == m_auction)
        return;
    m_auction = item;
    m_sellerInfo.reset();
}

// Clears and reloads even when the item is the one already held.
void ZMAuctionDetailUtility::loadDetailForAuction(const rt::Ref<ZMWapItem>& item) {
    m_auction = item;
    m_sellerInfo.reset();
    m_spuNames.clear();
    m_spuValues.clear();
    loadAuctionDetail();
}

void ZMAuctionDetailUtility::loadAuctionDetail() {
    loadDetailInfo();
    loadItemTags();
}

// The id travels with the request so that isForCurrentItem() can match the answer later. Without
// an item or id the value is null.
fnd::Value ZMAuctionDetailUtility::itemUserInfo() const {
    const auto id = m_auction ? m_auction->num_iid() : std::nullopt;
    return fnd::Value::dictionary({{"num_iid", id ? fnd::Value(*id) : fnd::Value()}});
}

// If item 5 was requested and item 7 is now held, the answer for 5 is dropped. Without a current
// id nothing matches, so handlers may use m_auction once this returns true.
bool ZMAuctionDetailUtility::isForCurrentItem(const RYXRequest& request) const {
    const auto id = m_auction ? m_auction->num_iid() : std::nullopt;
    return id && request.userInfo()["num_iid"].asInt() == id;
}

// Binds member functions as the request's answer blocks. The utility must already be owned by a
// shared reference, because shared_from_this() is used here.
void ZMAuctionDetailUtility::route(RYXRequest& request, void (ZMAuctionDetailUtility::*success)(const rt::Ref<RYXRequest>&),
                                   void (ZMAuctionDetailUtility::*failure)(const rt::Ref<RYXRequest>&)) {
    // The blocks hold only a weak reference, so a pending request does not keep the utility alive,
    // and an answer after its end does nothing.
    rt::Weak<ZMAuctionDetailUtility> weak = std::static_pointer_cast<ZMAuctionDetailUtility>(shared_from_this());
    using Handler = void (ZMAuctionDetailUtility::*)(const rt::Ref<RYXRequest>&);
    auto handler = [weak](Handler member) {
        return [weak, member](RYXRequest& answered) {
            auto self = weak.lock();
            // A null member is allowed and means that the outcome is ignored, as for a failed
            // promotion request.
            if (!self || !member)
                return;
            (self.get()->*member)(std::static_pointer_cast<RYXRequest>(answered.shared_from_this()));
        };
    };
    request.setSuccessBlock(handler(success));
    request.setFailBlock(handler(failure));
}

void ZMAuctionDetailUtility::loadDetailInfo() {
    // Without an id there is nothing to ask for, and the delegate hears neither success nor
    // failure.
    if (!m_auction || !m_auction->num_iid())
        return;
    auto request = RYXRequest::requestWithMethod(kItemMethod);
    request->setNeedsUserSession(false);
    request->addParamForKey(kItemFields, "fields");
    if (!m_auction->nick().empty())
        request->addParamForKey(m_auction->nick(), "nick");
    request->addParamForKey(std::to_string(*m_auction->num_iid()), "num_iid");
    // Must be set before sending, or the handlers would take the answer for that of another item
    // and drop it.
    request->setUserInfo(itemUserInfo());
    route(*request, &ZMAuctionDetailUtility::itemDetailRequestSuccess, &ZMAuctionDetailUtility::itemDetailRequestFailed);
    request->sendRequest();
}

void ZMAuctionDetailUtility::loadItemTags() {
    if (!m_auction || !m_auction->num_iid())
        return;
    auto request = KGWRequest::requestWithMethod(kFactsApi);
    request->addParamForKey(std::to_string(*m_auction->num_iid()), "item_num_id");
    request->setUserInfo(itemUserInfo());
    route(*request, &ZMAuctionDetailUtility::loadItemTagsSuccess, &ZMAuctionDetailUtility::loadItemTagsFailed);
    request->sendRequest();
}

// An empty selector switches a notification off. The delegate must also still exist and respond to
// the selector, and it receives the utility itself as the argument.
void ZMAuctionDetailUtility::responseToSelector(const std::string& selector) {
    auto delegate = m_delegate.lock();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        delegate->performSelector(selector, fnd::Value(shared_from_this()));
}

void ZMAuctionDetailUtility::itemDetailRequestSuccess(const rt::Ref<RYXRequest>& request) {
    if (!isForCurrentItem(*request))
        return;
    // A callback may give up the owner's last reference, so this one keeps the members valid until
    // the handler returns.
    auto protector = shared_from_this();
    const fnd::Value& item = request->responseJSON()["item"];
    if (item.isDictionary())
        m_auction->setFromDictionary(item.dictionaryValue());
    responseToSelector(detailLoadedSelector);
    // Comes after the item has taken in the answer, since the lists are built from its properties,
    // and before the selector that announces them.
    buildSpuList();
    responseToSelector(refreshSpuInfoSelector);
    // A promotion already on the item saves the extra request. The id is checked because it is
    // dereferenced below.
    if (m_auction->itemPromotion() || !m_auction->num_iid())
        return;
    auto promotions = KGWRequest::requestWithMethod(kPromotionApi);
    promotions->addParamForKey(std::to_string(*m_auction->num_iid()), "itemId");
    promotions->setUserInfo(itemUserInfo());
    route(*promotions, &ZMAuctionDetailUtility::promotionRequestSuccess, nullptr);
    promotions->sendRequest();
}

void ZMAuctionDetailUtility::itemDetailRequestFailed(const rt::Ref<RYXRequest>& request) {
    if (!isForCurrentItem(*request))
        return;
    auto protector = shared_from_this();
    responseToSelector(detailLoadFailedSelector);
}

void ZMAuctionDetailUtility::promotionRequestSuccess(const rt::Ref<RYXRequest>& request) {
    if (!isForCurrentItem(*request))
        return;
    auto protector = shared_from_this();
    m_auction->setItemPromotion(ZMModel::modelWithJSON<ZMItemPromotion>(request->responseJSON()));
    responseToSelector(refreshPromotionSelector);
}

// Builds two parallel lists in which the same index gives a name and its values. If three elements
// of the props map to Color/Red, Size/M and Color/Blue, the names are "Color:" and "Size:" and the
// values "Red,Blue" and "M".
void ZMAuctionDetailUtility::buildSpuList() {
    m_spuNames.clear();
    m_spuValues.clear();
    if (m_auction->props().empty())
        return;
    std::vector<std::pair<std::string, std::string>> groups;  // name, values in order of first appearance
    const auto& values = m_auction->propValuesMap();
    for (const std::string& element : fnd::componentsSeparatedByString(m_auction->props(), ";")) {
        auto found = values.find(element);
        // Elements without a known value are skipped, so they leave no empty group.
        if (found == values.end() || !found->second)
            continue;
        const ZMPropValue& value = *found->second;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == value.name(); });
        if (group == groups.end())
            groups.emplace_back(value.name(), value.prop_name());
        else
            group->second += "," + value.prop_name();
    }
    for (auto& [name, joined] : groups) {
        m_spuNames.push_back(name + ":");
        m_spuValues.push_back(std::move(joined));
    }
}

void ZMAuctionDetailUtility::loadItemTagsSuccess(const rt::Ref<RYXRequest>& request) {
    if (!isForCurrentItem(*request))
        return;
    auto protector = shared_from_this();
    auto facts = ZMModel::modelWithJSON<ZMAuctionDetailItem>(request->responseJSON());
    // The facts and the seller are both stored before the first selector runs, so every callback
    // sees the new state.
    m_auction->setAuctionMoreDetail(facts);
    m_sellerInfo = facts->user();
    responseToSelector(refreshCanBuySelector);
    responseToSelector(refreshSellerInfoSelector);
    responseToSelector(refreshExpressFeeSelector);
    responseToSelector(loadItemDetailFromKgwFinishedSelector);
}

// Only reports the failure; facts from an earlier answer stay in place.
void ZMAuctionDetailUtility::loadItemTagsFailed(const rt::Ref<RYXRequest>& request) {
    if (!isForCurrentItem(*request))
        return;
    auto protector = shared_from_this();
    responseToSelector(loadItemDetailFromKgwFailedSelector);
}

bool ZMAuctionDetailUtility::isSuperMarketItem() const {
    const auto facts = m_auction ? m_auction->auctionMoreDetail() : nullptr;
    return facts && facts->itemTags() && isSet(facts->itemTags()->supermarket());
}

// Says no until the facts arrive. The purchase rule must be exactly "true", and a flash sale,
// virtual or supermarket tag still forbids buying; missing tags forbid nothing.
bool ZMAuctionDetailUtility::canBuy() const {
    const auto facts = m_auction ? m_auction->auctionMoreDetail() : nullptr;
    if (!facts || !facts->purchaseRule() || facts->purchaseRule()->isAllowZezevo() != "true")
        return false;
    const auto& tags = facts->itemTags();
    if (tags && (isSet(tags->seckillPc()) || isSet(tags->seckillWap()) || isSet(tags->itemVirtual())))
        return false;
    return !isSuperMarketItem();
}

// Does not look at the tags, so a supermarket item that canBuy() refuses can still go into the
// cart, as its reason text advises.
bool ZMAuctionDetailUtility::canAddToCart() const {
    const auto facts = m_auction ? m_auction->auctionMoreDetail() : nullptr;
    if (!facts || !facts->purchaseRule() || facts->purchaseRule()->isAllowShopCart() != "true")
        return false;
    const auto& promotion = m_auction->itemPromotion();
    return !promotion || !promotion->hasMirafeoPromotion();
}

// Returns nothing when the item can be bought. Otherwise an item that is not on sale is reported
// first, whatever its tags say.
std::optional<std::string> ZMAuctionDetailUtility::cannotBuyReason() const {
    if (canBuy())
        return std::nullopt;
    const auto facts = m_auction ? m_auction->auctionMoreDetail() : nullptr;
    const rt::Ref<ZMAuctionTagGroup> tags = facts ? facts->itemTags() : nullptr;
    if (!m_auction || m_auction->approve_status() != "onsale")
        return "此宝贝已下架";
    if (tags) {
        // The order is the priority, because the first tag that is set wins: an item tagged both
        // itemVirtual and seckillWap gets the recharge text. The auction and directRecharge tags
        // only explain a refusal; canBuy() does not check them.
        const std::pair<rt::Ref<ZMAuctionTagItem>, const char*> reasons[] = {
            {tags->auction(), "暂时不支持购买拍卖的宝贝"},
            {tags->directRecharge(), "请通过首页充值中心进行购买"},
            {tags->itemVirtual(), "请通过首页充值中心进行购买"},
            {tags->supermarket(), "商超商品，请使用购物车购买"},
            {tags->seckillWap(), "暂不支持此类商品在手机上购买"},
            {tags->seckillPc(), "暂不支持此类商品在手机上购买"},
        };
        for (const auto& [tag, reason] : reasons) {
            if (isSet(tag))
                return reason;
        }
    }
    // Also reached for an item on sale whose facts have not arrived, since canBuy() is false then.
    return "暂时不支持购买此类宝贝";
}

std::optional<std::string> ZMAuctionDetailUtility::postageInfo() const {
    const auto facts = m_auction ? m_auction->auctionMoreDetail() : nullptr;
    if (!facts)
        return "运费：正在加载...";
    const auto& delivery = facts->delivery();
    const std::string type = delivery ? delivery->deliveryFeeType() : std::string();
    std::string fee;
    if (type == "0")
        fee = "虚拟商品不需要运费";
    else if (type == "2")
        fee = "卖家承担运费";
    else
        fee = delivery ? delivery->deliveryFeesString() : std::string();
    // Every type but "1" is shown as nationwide, including the empty type used when there is no
    // delivery data.
    if (type != "1")
        return fnd::stringWithFormat("运费(至全国): %@", fee);
    // Type "1" can only have come from an existing delivery, so no null check is needed here.
    // Without a fee or a destination there is no text to show.
    if (delivery->deliveryFees().arrayValue().empty() || delivery->destination().empty())
        return std::nullopt;
    return fnd::stringWithFormat("运费(至%@): %@", delivery->destination(), fee);
}

// Makes the answer handlers callable by selector name as well; the colon stands for their one
// argument, the request.
void ZMAuctionDetailUtility::describeClass(rt::ClassDescription<ZMAuctionDetailUtility>& d) {
    d.method("itemDetailRequestSuccess:", &ZMAuctionDetailUtility::itemDetailRequestSuccess)
        .method("itemDetailRequestFailed:", &ZMAuctionDetailUtility::itemDetailRequestFailed)
        .method("promotionRequestSuccess:", &ZMAuctionDetailUtility::promotionRequestSuccess)
        .method("loadItemTagsSuccess:", &ZMAuctionDetailUtility::loadItemTagsSuccess)
        .method("loadItemTagsFailed:", &ZMAuctionDetailUtility::loadItemTagsFailed);
}

}  // namespace zm
