#pragma once
// The category navigation of a WAP search ("/client/search.do" on the search host): the settings of the
// search, unsigned, answered with the category lists of the matching items. After success, responseJSON
// is the whole answer with its "data" normalised for the category filter screens:
//   - "categoryList", "navCatList", "leftCatMapCatetoryList" (lists) and "navChidCatMap" (parent to child
//     list) are always present, every "categoryId" a text;
//   - a category that stands as a child in "navChidCatMap" is removed from "categoryList" and
//     "leftCatMapCatetoryList";
//   - "navType" is a text.
// An answer that does not read fails with "JSON".

#include "models/KGWSearchRequest.h"

namespace zm {

class KGWSmartNavigationRequest : public KGWSearchRequest {
public:
    // "_input_charset", "ttid" and "sid" (no "vm"); page 1 of 10, GET.
    KGWSmartNavigationRequest();
    static rt::Ref<KGWSmartNavigationRequest> create() { return std::make_shared<KGWSmartNavigationRequest>(); }

    // The search parameters without "forbidPic", "_wapprepay", "spuid", "search_wap_mall" or extras.
    fnd::Dictionary& dataForRequest() override;
    std::string urlForRequest() const override;
    void requestFinished(const net::HttpResponse& response) override;

    // The normalisation above, of one answer's "data" object.
    static fnd::Value normalisedNavigation(const fnd::Value& data);
};

}  // namespace zm
