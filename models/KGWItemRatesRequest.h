/*
 * Holds a review query as optional texts, so that a value never set differs from an empty one.
 * Both factories go through one function, which applies the defaults; the setters then only store
 * what they are given, without checking it. The stored texts are read by name when the request is
 * sent.
 */
#pragma once
// The reviews of an item from the gateway ("kgw.wdetail.getItemRates", version "1.0"). Its business
// parameters are the text properties named by requestParamNames, sent when set; the answer's "data"
// becomes responseJSON.

#include "core/KGWRequest.h"

#include <optional>
#include <string>

namespace zm {

class KGWItemRatesRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "kgw.wdetail.getItemRates";
    // Gives the same defaults as the other factory but no item id; call setAuctionNumId before
    // sending to name the item.
    static rt::Ref<KGWItemRatesRequest> create() { return initWithAuctionNumId(std::nullopt); }
    // Page size "20", version "1.0".
    static rt::Ref<KGWItemRatesRequest> initWithAuctionNumId(std::optional<std::string> itemId);
    static void describeClass(rt::ClassDescription<KGWItemRatesRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    // The getters return references into the request, so a result must not outlive it and shows
    // any later change by the setter.
    const std::optional<std::string>& auctionNumId() const { return m_auctionNumId; }
    void setAuctionNumId(std::optional<std::string> id) { m_auctionNumId = std::move(id); }
    const std::optional<std::string>& rateType() const { return m_rateType; }
    void setRateType(std::optional<std::string> type) { m_rateType = std::move(type); }
    const std::optional<std::string>& hasRateContent() const { return m_hasRateContent; }
    void setHasRateContent(std::optional<std::string> flag) { m_hasRateContent = std::move(flag); }
    const std::optional<std::string>& pageNo() const { return m_pageNo; }
    // The factory gives no page number, so none is sent until this is called.
    void setPageNo(std::optional<std::string> page) { m_pageNo = std::move(page); }
    const std::optional<std::string>& pageSize() const { return m_pageSize; }
    // Passing nullopt drops the factory's page size and leaves the parameter out.
    void setPageSize(std::optional<std::string> size) { m_pageSize = std::move(size); }
    const std::optional<std::string>& orderType() const { return m_orderType; }
    void setOrderType(std::optional<std::string> type) { m_orderType = std::move(type); }

private:
    // A new parameter needs a field here, an entry in describeClass and its name in
    // requestParamNames.
    std::optional<std::string> m_auctionNumId;
    std::optional<std::string> m_rateType;
    std::optional<std::string> m_hasRateContent;
    std::optional<std::string> m_pageNo;
    std::optional<std::string> m_pageSize;
    std::optional<std::string> m_orderType;
};

}  // namespace zm
