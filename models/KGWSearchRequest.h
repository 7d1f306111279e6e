#pragma once
// The item search of the WAP search page ("/search.htm" on the search host): the settings of
// RYXSearchRequest sent with the page's own keys and codes as an unsigned GET (no app key, method, session,
// timestamp or signature), answered with {"totalResults", "itemsArray"}. After success, responseJSON holds
// "total_results" (as received) and "items" (ZMWapItem objects).
//
// The page writes a backslash inside a text as it is, so its answers are repaired before reading: a
// backslash that does not begin a JSON escape is doubled. An answer that still does not read fails with
// the code "JSON".

#include "models/RYXSearchRequest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class KGWSearchRequest : public RYXSearchRequest {
public:
    // The page's fixed parameters: "_input_charset", "ttid", "vm", "sid"; page 1 of 10, GET.
    KGWSearchRequest();
    static rt::Ref<KGWSearchRequest> create() { return std::make_shared<KGWSearchRequest>(); }
    rt::Ref<RYXRequest> copy() const override;

    const OrderTable& orderParamMap() const override;
    // The search parameters, then the extra parameters (an empty one removes its name); unsigned.
    fnd::Dictionary& dataForRequest() override;
    void resetParams() override;
    std::string urlForRequest() const override;
    void requestFinished(const net::HttpResponse& response) override;

    // The category map the user navigated into, sent as "_catmap".
    const std::optional<std::string>& _catmap() const { return m_catmap; }
    void set_catmap(std::optional<std::string> catmap) { m_catmap = std::move(catmap); }

    // A WAP answer's text with every backslash that does not begin a valid JSON escape doubled.
    static std::string repairedWapText(std::string_view text);
    // "i" followed by every second character (from the first, at most 15) of the device's global
    // identifier without "-": the search pages' id of the device.
    static std::string deviceSid();

protected:
    // Empties the parameter table and sets the fixed parameters of the search pages.
    void setWapParams(bool withVm);
    // The search settings as the search pages' parameters. The item listing also sends "forbidPic",
    // "_wapprepay", "spuid" and "search_wap_mall"; the category navigation sends none of them.
    void addSearchParams(bool itemListing);
    // The repaired answer as a JSON object; when it is none, the request has failed with "JSON".
    std::optional<fnd::Value> readWapAnswer(const net::HttpResponse& response);

private:
    std::optional<std::string> m_catmap;
    std::vector<std::string> m_sentExtras;  // extra names of the last send, removed unless sent again
};

}  // namespace zm
