/*
 * Builds the gateway requests that read, count and change the shopper's cart, and turns their
 * answers into typed results. A call checks its arguments or the loading state, fills a request
 * and hands it to sendModelRequest; where an answer is parsed, the finish handler stores the
 * result first and then passes the request to the base class, whose callbacks read it. Batch calls
 * first match the wanted lines against the groups of a cart list, write one JSON text per match,
 * and remember the cart ids until the answer has been handed on. The cart list passed in is only
 * read.
 */
#include "shopping/checkout/cart/ZMCartBagRequests.h"

#include "platform/foundation/CompilerQuirks.h"
#include "shopping/checkout/cart/ZMCartBagList.h"

#include "core/KGWRequest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>

namespace zm {
namespace {

// The result refers into the request's own answer, so callers finish reading it before they move
// the request on. An object that is not a KGWRequest yields a shared null value, which is static
// so that the reference stays valid.
const fnd::Value& answerOf(const rt::Ref<rt::Object>& request) {
    static const fnd::Value none;
    const auto* gateway = dynamic_cast<const KGWRequest*>(request.get());
    return gateway ? gateway->responseJSON() : none;
}

// Anything but a dictionary, such as a missing "relatedGroup", is parsed as an empty dictionary,
// so the info then carries no group id and no lines.
rt::Ref<ZMCartBagUpdateInfo> updateInfoFrom(const fnd::Value& json) {
    return ZMModel::modelWithJSON<ZMCartBagUpdateInfo>(json.isDictionary() ? json : fnd::Value::dictionary());
}

// The "v" top parameter is removed before "1.0" is added, so the batch calls go out with this
// version and not the one the request started with.
rt::Ref<KGWRequest> postRequest(const char* api) {
    auto request = KGWRequest::requestWithMethod(api);
    request->setUsePOST(true);
    request->removeTopParam("v");
    request->addTopParamForKey("1.0", "v");
    return request;
}

std::string joined(const std::vector<std::string>& ids) { return fnd::componentsJoinedByString(ids, ","); }

// Compares object identity, not cart ids: a line object kept from an earlier parse does not match,
// even when its cart id is still in the group.
bool holds(const ZMCartBagValidGroupItem& group, const ZMCartBagListItem* line) {
    const auto& lines = group.ItemList();
    return std::any_of(lines.begin(), lines.end(), [line](const auto& held) { return held.get() == line; });
}

// One batch entry of a line of a group.
std::string entryOf(const std::string& groupId, const std::string& cartId, const ZMCartBagValidGroupItem& group,
                    const std::string& itemId = {}) {
    // The related ids come from the whole group, not just the line being changed. For line "a" of
    // group "7" with lines "a" and "b", the entry has groupId "7", cartId "a" and relatedCartIds
    // "a,b".
    auto entry = ZMModel::model<ZMCartBagBatchInfo>();
    entry->setGroupId(groupId);
    entry->setCartId(cartId);
    entry->setRelatedCartIds(joined(group.relatedCartIds()));
    entry->setItemId(itemId);
    return entry->batchInfoString();
}

}  // namespace

// --- entries and outcomes ---

void ZMCartBagBatchInfo::describeClass(rt::ClassDescription<ZMCartBagBatchInfo>& d) {
    using B = ZMCartBagBatchInfo;
    d.add("groupId", &B::m_groupId).add("cartId", &B::m_cartId).add("relatedCartIds", &B::m_relatedCartIds).add("itemId", &B::m_itemId);
}

// These are the same four names that describeClass registers; keep both lists in step when a field
// is added. The list is static because a reference to it is returned.
const std::vector<std::string>& ZMCartBagBatchInfo::keys() const {
    static const std::vector<std::string> names{"groupId", "cartId", "relatedCartIds", "itemId"};
    return names;
}

std::string ZMCartBagBatchInfo::batchInfoString() const { return fnd::Json::write(fnd::Value(toDictionary())); }

void ZMCartBagMoveToFavRetInfo::describeClass(rt::ClassDescription<ZMCartBagMoveToFavRetInfo>& d) {
    using R = ZMCartBagMoveToFavRetInfo;
    d.add("itemId", &R::m_itemId).add("msg", &R::m_msg).add("success", &R::m_success).add("cartId", &R::m_cartId);
}

// --- the list ---

void ZMCartBagListModel::loadCartBagListWithCItems(bool cItems) {
    // A call during a load is dropped, not queued, even if it asks for the other cItems value.
    if (isLoading() || hasRequestInFlight())
        return;
    auto request = KGWRequest::requestWithMethod(kApi);
    request->addParamForKey(cItems ? "true" : "false", "filterCItem");
    sendModelRequest(request);
}

// Ignores both arguments and asks with cItems false, whatever the previous load used.
void ZMCartBagListModel::load(ui::ModelCachePolicy, bool) { loadCartBagList(); }

void ZMCartBagListModel::reset() {
    ZMSDKRequestModel::reset();
    m_cartBagList.reset();
}

void ZMCartBagListModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    const fnd::Value& bagList = answerOf(request)["bagList"];
    // Parsing has a side effect beyond this model: it resets the process-wide selection, so
    // selections made before a reload do not survive it.
    m_cartBagList = ZMModel::modelWithJSON<ZMCartBagList>(bagList.isDictionary() ? bagList : fnd::Value::dictionary());
    ZMSDKRequestModel::requestDidFinishLoad(std::move(request));
}

void ZMCartBagListModel::requestDidLoadFailed(rt::Ref<rt::Object> request) {
    m_cartBagList.reset();
    ZMSDKRequestModel::requestDidLoadFailed(std::move(request));
}

// --- the count ---

void ZMCartBagQueryQuantityModel::queryCartBagQuantityWithCItems(bool cItems) {
    if (isLoading() || hasRequestInFlight())
        return;
    auto request = KGWRequest::requestWithMethod(kApi);
    // The two default calls agree despite the opposite mapping: queryCartBagQuantity passes true
    // and loadCartBagList passes false, and both send "false".
    request->addParamForKey(cItems ? "false" : "true", "filterCItem");
    sendModelRequest(request);
}

void ZMCartBagQueryQuantityModel::load(ui::ModelCachePolicy, bool) { queryCartBagQuantity(); }

void ZMCartBagQueryQuantityModel::reset() {
    ZMSDKRequestModel::reset();
    m_validItemCount = 0;
    m_invalidItemCount = 0;
}

void ZMCartBagQueryQuantityModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    const fnd::Value& answer = answerOf(request);
    // A missing or non-integer count becomes 0. The clamp works in 64 bits before the cast, so -3
    // gives 0 and 5000000000 gives 4294967295; a bare cast would wrap the latter to 705032704.
    auto count = [&answer](const char* key) {
        const auto value = answer[key].asInt().value_or(0);
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, UINT32_MAX));
    };
    m_invalidItemCount = count("invalid");
    m_validItemCount = count("valid");
    ZMSDKRequestModel::requestDidFinishLoad(std::move(request));
}

void ZMCartBagQueryQuantityModel::requestDidLoadFailed(rt::Ref<rt::Object> request) {
    // After a failure the counts read 0, just as for an empty cart, so only the failure callback
    // tells the two apart.
    m_validItemCount = 0;
    m_invalidItemCount = 0;
    ZMSDKRequestModel::requestDidLoadFailed(std::move(request));
}

// --- quantity change and single delete ---

void ZMCartBagGroupChangeModel::reset() {
    ZMSDKActionModel::reset();
    m_updateInfo.reset();
}

void ZMCartBagGroupChangeModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    m_updateInfo = updateInfoFrom(answerOf(request)["relatedGroup"]);
    ZMSDKActionModel::requestDidFinishLoad(std::move(request));
}

void ZMCartBagGroupChangeModel::requestDidLoadFailed(rt::Ref<rt::Object> request) {
    m_updateInfo.reset();
    ZMSDKActionModel::requestDidLoadFailed(std::move(request));
}

void ZMCartBagUpdateModel::updateCartItemWithCartId(const std::string& cartId, std::uint32_t count,
                                                    const ZMCartBagValidGroupItem& group) {
    // The overloads place the count differently: second here, last in the one called.
    updateCartItemWithCartId(cartId, group.groupId(), group.relatedCartIds(), count);
}

void ZMCartBagUpdateModel::updateCartItemWithCartId(const std::string& cartId, const std::string& groupId,
                                                    const std::vector<std::string>& relatedCartIds, std::uint32_t count) {
    // A count of 0 is not a way to delete a line; it sends nothing. An empty group id also stops
    // the call here, while the single delete replaces it with "0".
    if (cartId.empty() || groupId.empty() || relatedCartIds.empty() || count == 0)
        return;
    auto request = KGWRequest::requestWithMethod(kApi);
    request->addParamForKey(groupId, "groupId");
    request->addParamForKey(joined(relatedCartIds), "relatedCartIds");
    request->addParamForKey(cartId, "cartId");
    request->addParamForKey(std::to_string(count), "quantity");
    sendModelRequest(request);
}

void ZMCartBagDeleteModel::deleteCartItemWithCartId(const std::string& cartId, const ZMCartBagValidGroupItem& group) {
    deleteCartItemWithCartId(cartId, group.groupId(), group.relatedCartIds());
}

void ZMCartBagDeleteModel::deleteCartItemWithCartId(const std::string& cartId, const std::string& groupId,
                                                    const std::vector<std::string>& relatedCartIds) {
    if (cartId.empty() || relatedCartIds.empty())
        return;
    auto request = KGWRequest::requestWithMethod(kApi);
    request->addParamForKey(groupId.empty() ? "0" : groupId, "groupId");
    request->addParamForKey(joined(relatedCartIds), "relatedCartIds");
    request->addParamForKey(cartId, "cartId");
    sendModelRequest(request);
}

// --- batch changes ---

ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
void ZMCartBagBatchModel::sendEntries(const char* api, const char* key, const std::vector<std::string>& entries) {
    if (entries.empty())
        return;
    auto request = postRequest(api);
    // The entries are already complete JSON objects, so joining them with commas inside brackets
    // forms a JSON array: {"cartId":"a"} and {"cartId":"b"} become
    // [{"cartId":"a"},{"cartId":"b"}]. Nothing is escaped here, so each entry must be valid JSON
    // by itself.
    request->addParamForKey("[" + joined(entries) + "]", key);
    sendModelRequest(request);
}
ZM_GCC_LIBRARY_FALSE_POSITIVES_END

void ZMCartBagBatchModel::handOn(rt::Ref<rt::Object> request) {
    // The base runs the callbacks, which read both fields, so they are cleared only afterwards. A
    // listener that needs them later must copy them during its callback.
    ZMSDKActionModel::requestDidFinishLoad(std::move(request));
    m_deletingCartIds.reset();
    m_updateInfoArray.reset();
}

void ZMCartBagBatchModel::requestDidLoadFailed(rt::Ref<rt::Object> request) {
    // The changed groups are dropped before the callbacks, but the cart ids only after them, so a
    // failure handler can still see which lines the request was about.
    m_updateInfoArray.reset();
    ZMSDKActionModel::requestDidLoadFailed(std::move(request));
    m_deletingCartIds.reset();
}

void ZMCartBagBatchDeleteModel::deleteItems(const std::vector<rt::Ref<ZMCartBagListItem>>& lines,
                                            const ZMCartBagList& list) {
    std::vector<std::string> entries;
    std::vector<std::string> ids;
    // Walks the lines on the outside, so entries follow the caller's order within the valid
    // groups. For an invalid line x followed by a valid line a, the entries are a, then x. A line
    // passed twice produces two entries, and a line found in no group produces none.
    for (const auto& line : lines) {
        for (const auto& group : list.validGroupList()) {
            if (line && group && holds(*group, line.get())) {
                entries.push_back(entryOf(group->groupId(), line->cartId(), *group));
                ids.push_back(line->cartId());
            }
        }
    }
    if (const auto& invalid = list.invalidGroup()) {
        for (const auto& line : lines) {
            if (line && holds(*invalid, line.get())) {
                entries.push_back(entryOf("0", line->cartId(), *invalid));
                ids.push_back(line->cartId());
            }
        }
    }
    // Recorded before sending so that the callbacks find them; ids holds one cart id per entry, in
    // the same order.
    setDeletingCartIds(std::move(ids));
    deleteItemsWithItemInfo(entries);
}

void ZMCartBagBatchDeleteModel::deleteItemsWithCartIds(const std::vector<std::string>& cartIds, const ZMCartBagList& list) {
    std::vector<std::string> entries;
    std::vector<std::string> ids;
    // Matches by cart id text, so ids remembered from an earlier parse still work here, whereas
    // deleteItems needs the line objects held by this very list.
    for (const auto& cartId : cartIds) {
        for (const auto& group : list.validGroupList()) {
            if (group && group->hasItemWithCartId(cartId)) {
                entries.push_back(entryOf(group->groupId(), cartId, *group));
                ids.push_back(cartId);
            }
        }
    }
    if (const auto& invalid = list.invalidGroup()) {
        for (const auto& cartId : cartIds) {
            if (invalid->hasItemWithCartId(cartId)) {
                entries.push_back(entryOf(invalid->groupId(), cartId, *invalid));
                ids.push_back(cartId);
            }
        }
    }
    setDeletingCartIds(std::move(ids));
    deleteItemsWithItemInfo(entries);
}

// Takes finished entries and leaves deletingCartIds alone; a caller using it directly sets those
// ids itself if its callbacks need them.
void ZMCartBagBatchDeleteModel::deleteItemsWithItemInfo(const std::vector<std::string>& entries) {
    sendEntries(kApi, "delList", entries);
}

void ZMCartBagBatchDeleteModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    std::vector<rt::Ref<ZMCartBagUpdateInfo>> infos = ZMModel::modelArrayWithJSON<ZMCartBagUpdateInfo>(answerOf(request)["relatedGroupList"]);
    setUpdateInfoArray(std::move(infos));
    handOn(std::move(request));
}

void ZMCartBagMoveToFavModel::moveItemsToFavoriteList(const std::vector<rt::Ref<ZMCartBagListItem>>& lines,
                                                      const ZMCartBagList& list) {
    std::vector<std::string> entries;
    std::vector<std::string> ids;
    for (const auto& line : lines) {
        for (const auto& group : list.validGroupList()) {
            if (line && group && holds(*group, line.get())) {
                // The item id lives in the hidden part, which may be null; the entry then gets an
                // empty item id.
                const auto& hidden = line->itemHiddenPart();
                entries.push_back(entryOf(group->groupId(), line->cartId(), *group, hidden ? hidden->itemId() : ""));
                ids.push_back(line->cartId());
            }
        }
    }
    setDeletingCartIds(std::move(ids));
    moveItemsToFavListWithItemInfo(entries);
}

void ZMCartBagMoveToFavModel::moveItemsToFavListWithItemInfo(const std::vector<std::string>& entries) {
    sendEntries(kApi, "favorList", entries);
}

void ZMCartBagMoveToFavModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    // Both arrays are read through this reference into the request, so they are parsed before
    // handOn takes the request over.
    const fnd::Value& answer = answerOf(request);
    setUpdateInfoArray(ZMModel::modelArrayWithJSON<ZMCartBagUpdateInfo>(answer["relList"]));
    // Unlike the batch fields, handOn does not clear this one, so the outcomes stay readable after
    // the callbacks. A failed request leaves them as they were.
    m_moveToFavRetInfo = ZMModel::modelArrayWithJSON<ZMCartBagMoveToFavRetInfo>(answer["favList"]);
    handOn(std::move(request));
}

// --- adding ---

void ZMCartBagAddModel::addItemToCartBagWithItemId(const std::string& itemId, const std::string& skuId,
                                                   const std::string& divisionId, const std::string& serviceId,
                                                   const std::string& campaignId) {
    addItemToCartBagWithItemId(itemId, 1, skuId, divisionId, serviceId, campaignId);
}

void ZMCartBagAddModel::addItemToCartBagWithItemId(const std::string& itemId, std::uint32_t quantity,
                                                   const std::string& skuId, const std::string& divisionId,
                                                   const std::string& serviceId, const std::string& campaignId) {
    if (itemId.empty() || quantity == 0 || divisionId.empty())
        return;
    auto request = KGWRequest::requestWithMethod(kApi);
    request->addParamForKey(itemId, "itemNumId");
    request->addParamForKey(std::to_string(quantity), "quantity");
    request->addParamForKey(divisionId, "divisionId");
    // The first element spells out the pair type and the others take it from there; pointers avoid
    // copying the texts. With skuId "12" and the other two empty, only "skuId" is added.
    for (const auto& [value, key] : {std::pair{&skuId, "skuId"}, {&serviceId, "serviceId"}, {&campaignId, "campaignId"}}) {
        if (!value->empty())
            request->addParamForKey(*value, key);
    }
    sendModelRequest(request);
}

}  // namespace zm
