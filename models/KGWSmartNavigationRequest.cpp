/*
 * Sends a category search and reshapes its answer before callers see it. The constructor fixes the
 * settings, dataForRequest and urlForRequest supply the parameters and the address, and
 * requestFinished passes the answer's "data" through normalisedNavigation before it stores the
 * result and reports success. The normalisation first turns numeric ids into text, then uses the
 * ids found under the child map to thin out two of the top-level lists.
 */
#include "models/KGWSmartNavigationRequest.h"

#include "models/ModelHosts.h"
#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <set>

namespace zm {
namespace {

constexpr const char* kTopLists[] = {"categoryList", "navCatList", "leftCatMapCatetoryList"};
constexpr const char* kChildMap = "navChidCatMap";

fnd::Value withTextId(const fnd::Value& entry) {
    fnd::Value made = entry;
    // Only a number is converted, so 50 becomes "50"; a missing, null or text id stays as it came.
    if (const fnd::Value* id = entry.find("categoryId"); id && id->isNumber())
        made.set("categoryId", id->stringValue());
    return made;
}

fnd::Value normalisedList(const fnd::Value& list) {
    fnd::Value made = fnd::Value::array();
    // Entries that are not dictionaries pass through unchanged, so the list keeps its length and
    // order.
    for (const fnd::Value& entry : list.arrayValue())
        made.append(entry.isDictionary() ? withTextId(entry) : entry);
    return made;
}

fnd::Value withoutCategories(const fnd::Value& list, const std::set<std::string>& removed) {
    fnd::Value kept = fnd::Value::array();
    for (const fnd::Value& entry : list.arrayValue()) {
        const fnd::Value* id = entry.find("categoryId");
        // An entry without a usable id is kept, since there is nothing to match it by.
        if (!id || id->isNull() || !removed.count(id->stringValue()))
            kept.append(entry);
    }
    return kept;
}

}  // namespace

KGWSmartNavigationRequest::KGWSmartNavigationRequest() {
    setWapParams(false);
    setPageNo(1);
    setPageSize(10);
    setUsePOST(false);
}

fnd::Dictionary& KGWSmartNavigationRequest::dataForRequest() {
    addSearchParams(false);
    return mutableParams();
}

std::string KGWSmartNavigationRequest::urlForRequest() const { return hosts::searchPage("/client/search.do"); }

fnd::Value KGWSmartNavigationRequest::normalisedNavigation(const fnd::Value& data) {
    fnd::Value made = data;
    for (const char* name : kTopLists)
        made.set(name, normalisedList(data[name]));
    fnd::Value children = fnd::Value::dictionary();
    std::set<std::string> childIds;
    for (const auto& [parent, list] : data[kChildMap].dictionaryValue()) {
        // Normalise before collecting ids, so that both sides compare as text: a child with id 5
        // puts "5" into childIds, and a top-level entry with id 5 is then dropped.
        fnd::Value normalised = normalisedList(list);
        for (const fnd::Value& child : normalised.arrayValue()) {
            if (const fnd::Value* id = child.find("categoryId"); id && !id->isNull())
                childIds.insert(id->stringValue());
        }
        children.set(parent, std::move(normalised));
    }
    made.set(kChildMap, std::move(children));
    // "navCatList" is left whole even when its ids occur as children.
    if (!childIds.empty()) {
        made.set("categoryList", withoutCategories(made["categoryList"], childIds));
        made.set("leftCatMapCatetoryList", withoutCategories(made["leftCatMapCatetoryList"], childIds));
    }
    if (const fnd::Value* type = data.find("navType"); type && type->isNumber())
        made.set("navType", type->stringValue());
    return made;
}

void KGWSmartNavigationRequest::requestFinished(const net::HttpResponse& response) {
    std::optional<fnd::Value> answer = readWapAnswer(response);
    if (!answer)
        return;
    // A "data" that is not a dictionary is passed on as it came, and the request still succeeds.
    if (const fnd::Value* data = answer->find("data"); data && data->isDictionary())
        answer->set("data", normalisedNavigation(*data));
    setResponseJSON(std::move(*answer));
    responseSuccess();
}

}  // namespace zm
