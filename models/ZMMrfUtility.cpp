/*
 * Sends the group-buy requests and passes their answers on to the delegate. The load and join
 * methods build their parameters and call send, which ties one answer handler to both outcomes of
 * the request. The handler picks the success or failure selector, shapes the answer with the
 * helpers below and gives both to tell. The city or category asked for travels with the request,
 * in its user info or its parameters, so overlapping requests do not disturb each other. Selectors
 * and delegate are read when the answer arrives, not when the request is sent.
 */
#include "models/ZMMrfUtility.h"

#include "core/DeviceIdentifier.h"
#include "core/RYXRequest.h"
#include "core/ZMErrorResponse.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/CompilerQuirks.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {
namespace {

// "item_list" -> "item_data" as item models; empty, never null, when the answer lacks the list.
fnd::Value mrfItemsOf(const fnd::Value& answer) {
    fnd::Array items;
    for (const auto& item : ZMModel::modelArrayWithJSON<ZMMrfItem>(answer["item_list"]["item_data"]))
        items.push_back(fnd::Value(item));
    return fnd::Value(std::move(items));
}

// "item_ids" -> "number" as an id array; null when the answer has none.
fnd::Value mrfIdsOf(const fnd::Value& answer) {
    const fnd::Value& ids = answer["item_ids"]["number"];
    // An empty array passes through as it is, so the delegate can tell a page without ids from an
    // answer that has no id list.
    return ids.isArray() ? ids : fnd::Value();
}

fnd::Value mrfErrorOf(const RYXRequest& request) {
    // The test makes a missing error a plain null value instead of a value wrapped around an empty
    // reference.
    return request.responseError() ? fnd::Value(request.responseError()) : fnd::Value();
}

// Serves both directions: as user info on the way out and as {category: result} on the way back.
fnd::Value mrfOneEntry(const std::string& key, fnd::Value value) {
    return fnd::Value::dictionary({{key, std::move(value)}});
}

}  // namespace

// The request comes back already sent. Its answer goes to the handler with ok telling success from
// failure.
rt::Ref<RYXRequest> ZMMrfUtility::send(const std::string& method,
                                       const std::vector<std::pair<std::string, std::string>>& params, Handler handler,
                                       fnd::Value userInfo) {
    auto request = RYXRequest::requestWithMethod(method);
    for (const auto& [key, value] : params)
        request->addParamForKey(fnd::Value(value), key);
    request->setUserInfo(std::move(userInfo));
    // The blocks hold the utility weakly, so a pending request does not keep it alive and a late
    // answer is dropped once it is gone. shared_from_this needs the utility to be owned by a
    // shared pointer, as create() arranges.
    rt::Weak<ZMMrfUtility> weak = std::static_pointer_cast<ZMMrfUtility>(shared_from_this());
    auto route = [weak, handler](bool ok) {
        // The request comes in as an argument; capturing it would make the request own itself
        // through its own block.
        return [weak, handler, ok](RYXRequest& answered) {
            // The locked reference keeps the utility alive until the handler returns, even if the
            // delegate lets go of it inside the selector.
            if (auto self = weak.lock())
                (self.get()->*handler)(std::static_pointer_cast<RYXRequest>(answered.shared_from_this()), ok);
        };
    };
    // Both blocks are set before sending, so no answer can arrive without a handler.
    request->setSuccessBlock(route(true));
    request->setFailBlock(route(false));
    request->sendRequest();
    return request;
}

void ZMMrfUtility::tell(const std::string& selector, const fnd::Value& argument) const {
    // Locking once keeps the delegate alive from the selector check to the end of the call.
    auto delegate = m_delegate.lock();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        delegate->performSelector(selector, argument);
}

void ZMMrfUtility::tell(const std::string& selector, const fnd::Value& first, const fnd::Value& second) const {
    auto delegate = m_delegate.lock();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        delegate->performSelector(selector, first, second);
}

// Without a device identifier the uuid goes out as an empty text and the request is still sent.
rt::Ref<RYXRequest> ZMMrfUtility::loadRandomMirafeoItems() {
    return send("zumaro.mrf.todayitems.get",
                {{"fields", kFields}, {"terminal_type", kTerminalType}, {"uuid", uniqueGlobalDeviceIdentifier().value_or("")}},
                &ZMMrfUtility::randomItemsAnswered);
}

rt::Ref<RYXRequest> ZMMrfUtility::loadItemsforCityPageNoPageSize(const std::string& city, int pageNo, int pageSize) {
    return send("zumaro.mrf.cityitems.get",
                {{"fields", kFields}, {"city", city}, {"page_no", std::to_string(pageNo)}, {"page_size", std::to_string(pageSize)}},
                &ZMMrfUtility::cityItemsAnswered, mrfOneEntry("city", fnd::Value(city)));
}

rt::Ref<RYXRequest> ZMMrfUtility::loadTodayCitys() {
    return send("zumaro.mrf.cities.get", {}, &ZMMrfUtility::citiesAnswered);
}

// No user info is needed here: categoryIdsAnswered reads the category back from the
// "parent_categoryid" parameter, so the two names must stay the same.
rt::Ref<RYXRequest> ZMMrfUtility::loadItemsIdsForCatPageNoPageSize(const std::string& category, int pageNo, int pageSize) {
    return send("zumaro.mrf.catitemids.get",
                {{"terminal_type", kTerminalType},
                 {"platform_id", kPlatformId},
                 {"parent_categoryid", category},
                 {"page_no", std::to_string(pageNo)},
                 {"page_size", std::to_string(pageSize)}},
                &ZMMrfUtility::categoryIdsAnswered);
}

ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
rt::Ref<RYXRequest> ZMMrfUtility::loadItemsForIdsForCat(const std::vector<std::int64_t>& ids, const std::string& category) {
    std::string joined;
    // The comma is added only once something is there: ids 11, 12 and 13 become "11,12,13". An
    // empty list still sends a request, with an empty "ids".
    for (std::int64_t id : ids)
        joined += (joined.empty() ? "" : ",") + std::to_string(id);
    return send("zumaro.mrf.items.get", {{"fields", kFields}, {"ids", joined}}, &ZMMrfUtility::detailsAnswered,
                mrfOneEntry("cat", fnd::Value(category)));
}
ZM_GCC_LIBRARY_FALSE_POSITIVES_END

rt::Ref<RYXRequest> ZMMrfUtility::loadItemIdsofPageNoPageSize(int pageNo, int pageSize) {
    return send("zumaro.mrf.itemids.get",
                {{"terminal_type", kTerminalType},
                 {"platform_id", kPlatformId},
                 {"page_no", std::to_string(pageNo)},
                 {"page_size", std::to_string(pageSize)}},
                &ZMMrfUtility::allIdsAnswered);
}

rt::Ref<RYXRequest> ZMMrfUtility::joinGroupForItem(const ZMMrfItem& item) {
    // Without an id nothing is sent and neither join selector is performed, so the caller has to
    // check for the null result.
    if (!item.item_id())
        return nullptr;
    return send("zumaro.mrf.group.join", {{"item_id", std::to_string(*item.item_id())}, {"terminal_type", kTerminalType}},
                &ZMMrfUtility::joinAnswered);
}

void ZMMrfUtility::randomItemsAnswered(const rt::Ref<RYXRequest>& request, bool ok) {
    if (ok)
        tell(loadRandomMirafeoItemsSuccessSelector, mrfItemsOf(request->responseJSON()));
    else
        tell(loadRandomMirafeoItemsFailedSelector, mrfErrorOf(*request));
}

// Success performs a selector with two arguments, failure one with a single argument, so a failure
// does not name its city.
void ZMMrfUtility::cityItemsAnswered(const rt::Ref<RYXRequest>& request, bool ok) {
    if (ok)
        tell(loadCityItemSuccessSelector, mrfItemsOf(request->responseJSON()), request->userInfo()["city"]);
    else
        tell(loadCityItemFailedSelector, mrfErrorOf(*request));
}

void ZMMrfUtility::citiesAnswered(const rt::Ref<RYXRequest>& request, bool ok) {
    if (!ok) {
        tell(loadTodayCitiesFailedSelector, mrfErrorOf(*request));
        return;
    }
    const fnd::Value& cities = request->responseJSON()["cities"]["string"];
    // Anything but an array becomes an empty array, so a successful answer never hands the
    // delegate null here.
    tell(loadTodayCitiesSuccessSelector, cities.isArray() ? cities : fnd::Value(fnd::Array{}));
}

void ZMMrfUtility::categoryIdsAnswered(const rt::Ref<RYXRequest>& request, bool ok) {
    const std::string category = request->params()["parent_categoryid"].asString().value_or("");
    if (ok)
        tell(loadItemsIdsForCatSuccessSelector, mrfOneEntry(category, mrfIdsOf(request->responseJSON())));
    else
        tell(loadItemsIdsForCatFailedSelector, mrfOneEntry(category, mrfErrorOf(*request)));
}

void ZMMrfUtility::detailsAnswered(const rt::Ref<RYXRequest>& request, bool ok) {
    // The category is the one loadItemsForIdsForCat stored under "cat". A request handed in
    // without it files its result under the empty key.
    const std::string category = request->userInfo()["cat"].asString().value_or("");
    if (ok)
        tell(loadItemDetailSuccessSelector, mrfOneEntry(category, mrfItemsOf(request->responseJSON())));
    else
        tell(loadItemDetailFailedSelector, mrfOneEntry(category, mrfErrorOf(*request)));
}

void ZMMrfUtility::allIdsAnswered(const rt::Ref<RYXRequest>& request, bool ok) {
    if (ok)
        tell(loadItemIdsSuccessSelector, mrfIdsOf(request->responseJSON()));
    else
        tell(loadItemIdsFailedSelector, mrfErrorOf(*request));
}

void ZMMrfUtility::joinAnswered(const rt::Ref<RYXRequest>& request, bool ok) {
    if (ok)
        tell(joinGroupSuccessSelector, fnd::Value(request));
    else
        tell(joinGroupFailedSelector, mrfErrorOf(*request));
}

void ZMMrfUtility::describeClass(rt::ClassDescription<ZMMrfUtility>&) {}

}  // namespace zm
