/*
 * Fetches a shop's items by wrapping a gateway call inside a search request. For each send,
 * urlForRequest fills a temporary KGWRequest from the current settings and takes its finished URL,
 * while dataForRequest supplies an empty table. requestFinished checks that the answer parses,
 * then the gateway's own result code, and only then renames the entries' keys so that ZMWapItem
 * can be made from them.
 */
#include "models/KGWShopItemsRequest.h"

#include "core/KGWRequest.h"
#include "core/ZMErrorResponse.h"
#include "models/DecimalNumber.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResponse.h"

namespace zm {

KGWShopItemsRequest::KGWShopItemsRequest() {
    setPageNo(1);
    setPageSize(10);
    setUsePOST(false);
}

rt::Ref<RYXRequest> KGWShopItemsRequest::copy() const {
    auto made = std::dynamic_pointer_cast<KGWShopItemsRequest>(RYXSearchRequest::copy());
    // Only the fields added by this class are copied here. The empty parameter table is left out,
    // as each send clears it anyway.
    if (made) {
        made->m_shopOwnerUserId = m_shopOwnerUserId;
        made->m_requestMethod = m_requestMethod;
    }
    return made;
}

const RYXSearchRequest::OrderTable& KGWShopItemsRequest::orderParamMap() const {
    // The order index is the key, so the gap at 3 must stay a gap: renumbering would change what
    // the later orders mean.
    static const OrderTable table = {{0, ""}, {1, "bid"}, {2, "_bid"}, {4, "hotsell"}, {5, "oldstarts"}};
    return table;
}

fnd::Dictionary& KGWShopItemsRequest::dataForRequest() {
    // Callers get a reference they can write through, so whatever was added since the last send is
    // dropped.
    m_noParams.clear();
    return m_noParams;
}

std::string KGWShopItemsRequest::urlForRequest() const {
    // Made anew each time, so no parameter of an earlier page or API can linger in the URL.
    rt::Ref<KGWRequest> gateway = KGWRequest::requestWithMethod(m_requestMethod);
    gateway->addParamForKey(std::to_string(pageNo()), "currentPage");
    gateway->addParamForKey(std::to_string(pageSize()), "pageSize");
    gateway->addParamForKey(m_shopOwnerUserId ? fnd::Value(*m_shopOwnerUserId) : fnd::Value(), "uid");
    gateway->addParamForKey(categoryId() ? fnd::Value(*categoryId()) : fnd::Value(), "catId");
    gateway->addTopParamForKey("1.0", "v");
    // Compares the text of the names. With the category API, a keyword or price range that is set
    // has no effect on the URL.
    if (m_requestMethod == kByKeywordApi) {
        if (keyword())
            gateway->addParamForKey(*keyword(), "q");
        // An unset bound is left out, so a range may be open at either end.
        if (auto start = startPriceText())
            gateway->addParamForKey(*start, "startPrice");
        if (auto end = endPriceText())
            gateway->addParamForKey(*end, "endPrice");
    }
    gateway->addParamForKey(orderParamValue().value_or(""), "sort");
    // Must stay last: the URL is made from what the gateway request holds at this point.
    return gateway->urlForGetRequest();
}

fnd::Value KGWShopItemsRequest::searchItemFromEntry(const fnd::Value& entry) {
    fnd::Value item = fnd::Value::dictionary();
    if (auto id = decimalNumber(entry["auctionId"]))
        item.set("num_iid", *id);
    const std::pair<const char*, const char*> renames[] = {
        {"title", "title"}, {"picUrl", "pic_url"}, {"reservePrice", "price"}, {"sold", "sold"}, {"auctionType", "type"}};
    for (const auto& [from, to] : renames) {
        // Null counts as missing: {"picUrl": "p", "sold": null} adds "pic_url" and no "sold".
        if (const fnd::Value* value = entry.find(from); value && !value->isNull())
            item.set(to, *value);
    }
    return item;
}

void KGWShopItemsRequest::requestFinished(const net::HttpResponse& response) {
    const auto answer = fnd::Json::parse(response.bodyBytes());
    if (!answer || !answer->isDictionary()) {
        failWithUnreadableAnswer(response);
        return;
    }
    KGWRequest::RetOutcome outcome = KGWRequest::readRet(*answer);
    // A well-formed answer can still carry a gateway error, so this is tested before "data" is
    // read.
    if (outcome.kind != KGWRequest::RetOutcome::Kind::Success) {
        // The error is set before the failure is reported, so it can be read by then.
        setResponseError(std::move(outcome.error));
        responseFailed();
        return;
    }
    // Refers into answer, which must stay alive until the values have been copied out.
    const fnd::Value& data = (*answer)["data"];
    fnd::Value result = fnd::Value::dictionary();
    if (const fnd::Value* total = data.find("totalResults"))
        result.set("total_results", *total);
    if (const fnd::Value* entries = data.find("itemsArray")) {
        fnd::Value items = fnd::Value::array();
        for (const fnd::Value& entry : entries->arrayValue()) {
            // Entries that are not objects are skipped, so "items" can be shorter than the
            // received array; "total_results" is not adjusted.
            if (entry.isDictionary())
                items.append(fnd::Value(ZMModel::modelWithJSON<ZMWapItem>(searchItemFromEntry(entry))));
        }
        result.set("items", std::move(items));
    }
    for (const char* key : {"shopTitle", "shopId"}) {
        if (const fnd::Value* value = data.find(key))
            result.set(key, *value);
    }
    setResponseJSON(std::move(result));
    responseSuccess();
}

}  // namespace zm
