/*
 * Prepares shop searches, either from defaults or from the query of a search URL. create leaves
 * every search property unset, so the defaults appear only once reset is called. Call reset before
 * configureWithDictionary to start afresh, since the latter changes only the properties it finds.
 */
#include "models/KGWShopSearchRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<KGWShopSearchRequest> KGWShopSearchRequest::create() {
    auto request = makeWithMethod<KGWShopSearchRequest>(kApi);
    request->setNeedsUserSession(false);
    return request;
}

void KGWShopSearchRequest::describeClass(rt::ClassDescription<KGWShopSearchRequest>& d) {
    d.add("q", &KGWShopSearchRequest::m_q)
        .add("currentPage", &KGWShopSearchRequest::m_currentPage)
        .add("pageSize", &KGWShopSearchRequest::m_pageSize)
        .add("sort", &KGWShopSearchRequest::m_sort)
        .add("type", &KGWShopSearchRequest::m_type)
        .add("loc", &KGWShopSearchRequest::m_loc);
}

std::vector<std::string> KGWShopSearchRequest::requestParamNames() const {
    return {"q", "currentPage", "pageSize", "sort", "type", "loc"};
}

void KGWShopSearchRequest::reset() {
    // Clearing the optional leaves the parameter out, which differs from sending an empty text.
    m_q.reset();
    m_currentPage = "1";
    m_sort = "shop_renqi";
    m_type = "all";
    m_loc.reset();
}

void KGWShopSearchRequest::configureWithDictionary(const fnd::Value& query) {
    // Pairs each key with the address of its field, so one loop can assign them all. The page is
    // not among them and keeps its value.
    const std::pair<const char*, std::optional<std::string>*> taken[] = {
        {"q", &m_q}, {"sort", &m_sort}, {"type", &m_type}, {"loc", &m_loc}};
    for (const auto& [key, property] : taken) {
        // With {"q": "tea", "sort": null}, the words become "tea" and the sort order stays as it
        // was.
        if (const fnd::Value* value = query.find(key); value && !value->isNull())
            *property = value->stringValue();
    }
}

}  // namespace zm
