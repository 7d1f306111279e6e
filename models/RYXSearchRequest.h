#pragma once
// The item search of the open platform ("zumaro.items.search"): the search screens hold one request per
// screen, fill its filter settings directly or from the query keys of a URL (configureWithDictionary),
// send it, and page by raising pageNo. The subclasses send the same settings elsewhere: the WAP search
// page (KGWSearchRequest), its category navigation (KGWSmartNavigationRequest) and a shop's item list
// (KGWShopItemsRequest). Each class has its own table of sort codes; the sort order is an index into it.
//
// After success, responseJSON holds "total_results" (decimal text), "items" (ZMWapItem objects) and
// "categories" (ZMItemCategory objects); a value the answer lacks leaves only its own key out.

#include "core/RYXRequest.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class RYXSearchRequest : public RYXRequest {
public:
    static constexpr const char* kMethod = "zumaro.items.search";
    static constexpr const char* kFields =
        "num_iid,title,nick,pic_url,cid,price,type,delist_time,promoted_service,post_fee,location.state,location.city";
    using OrderTable = std::map<std::int32_t, std::string>;

    // The method with its "fields", GET, page 1 of 10, stuff status all, an empty keyword. The session
    // requirement of the base stays on.
    RYXSearchRequest();
    static rt::Ref<RYXSearchRequest> create() { return std::make_shared<RYXSearchRequest>(); }

    // The base copy, then every search setting (a subclass adds its own).
    rt::Ref<RYXRequest> copy() const override;

    // Sort codes by index; an index without an entry sends no sort.
    virtual const OrderTable& orderParamMap() const;
    // The index whose code equals `code`, 0 when none.
    std::int32_t orderTypeFromString(const std::string& code) const;
    // The code of orderBy; none when the table has no entry.
    std::optional<std::string> orderParamValue() const;

    // Fills the settings from the query keys of a search URL ("q", "pidvid", "ppath", "isprepay", "cat",
    // "ssid", "loc", "isnew", "global", "tab", "pspuid", "spuid", "olu", "start_price", "end_price",
    // "sort", "_extra_parameters").
    void configureWithDictionary(const fnd::Value& query);
    // A new search: everything back to its default except isGlobal, props and pageSize.
    virtual void resetParams();
    // Sets the parameter when the flag holds and the value is a non-empty text, else removes it.
    void setParamNameValue(bool flag, const std::string& name, const std::optional<std::string>& value);

    // The search parameters, then the base's session, timestamp and signature.
    fnd::Dictionary& dataForRequest() override;
    void requestFinished(const net::HttpResponse& response) override;
    // A transport failure: responseFailed without an error object.
    void requestFailed(const fnd::Error& error) override;

    // --- the settings the filter pages change, by name ---
    // "keyword", "categoryId", "location" (texts; unset: null), "isMall", "isFreeShipping" (flags),
    // "startPrice", "endPrice", "orderBy" (numbers). The value of a setting; null for another name.
    fnd::Value filterValue(std::string_view name) const;
    // Sets a setting from a value of its kind (texts from their text, numbers from their integer value,
    // flags from their truth value); null clears it (an unset text, 0, off). False for another name,
    // which changes nothing.
    bool setFilterValue(std::string_view name, const fnd::Value& value);
    static bool isFilterName(std::string_view name);
    // Every setting by name, as values (for comparing two states of a search).
    fnd::Dictionary filterValues() const;

    // --- stuff status: at most one of isNew, isSecond and isUnused is set ---
    void setStuffStatusToAll();
    void setIsSecond(bool on);
    void setIsNew(bool on);
    void setIsUnused(bool on);
    bool isNew() const { return m_settings.isNew; }
    bool isSecond() const { return m_settings.isSecond; }
    bool isUnused() const { return m_settings.isUnused; }
    // 0 all, 1 second-hand, 2 new, 3 unused.
    std::int32_t stuffStatus() const { return m_settings.stuffStatus; }

    // --- settings ---
    const std::optional<std::string>& keyword() const { return m_settings.keyword; }
    void setKeyword(std::optional<std::string> keyword) { m_settings.keyword = std::move(keyword); }
    const std::optional<std::string>& sellerNick() const { return m_settings.sellerNick; }
    void setSellerNick(std::optional<std::string> nick) { m_settings.sellerNick = std::move(nick); }
    const std::optional<std::string>& productId() const { return m_settings.productId; }
    void setProductId(std::optional<std::string> id) { m_settings.productId = std::move(id); }
    const std::optional<std::string>& categoryId() const { return m_settings.categoryId; }
    void setCategoryId(std::optional<std::string> id) { m_settings.categoryId = std::move(id); }
    const std::optional<std::string>& location() const { return m_settings.location; }
    void setLocation(std::optional<std::string> location) { m_settings.location = std::move(location); }
    std::uint32_t pageNo() const { return m_settings.pageNo; }
    void setPageNo(std::uint32_t page) { m_settings.pageNo = page; }
    std::uint32_t pageSize() const { return m_settings.pageSize; }
    void setPageSize(std::uint32_t size) { m_settings.pageSize = size; }
    bool isPrepay() const { return m_settings.isPrepay; }
    void setIsPrepay(bool on) { m_settings.isPrepay = on; }
    bool isMall() const { return m_settings.isMall; }
    void setIsMall(bool on) { m_settings.isMall = on; }
    bool isFreeShipping() const { return m_settings.isFreeShipping; }
    void setIsFreeShipping(bool on) { m_settings.isFreeShipping = on; }
    bool isAutoPost() const { return m_settings.isAutoPost; }
    void setIsAutoPost(bool on) { m_settings.isAutoPost = on; }
    bool isQXOnline() const { return m_settings.isQXOnline; }
    void setIsQXOnline(bool on) { m_settings.isQXOnline = on; }
    bool isCod() const { return m_settings.isCod; }
    void setIsCod(bool on) { m_settings.isCod = on; }
    bool isGlobal() const { return m_settings.isGlobal; }
    void setIsGlobal(bool on) { m_settings.isGlobal = on; }
    // Whole yuan; 0 is open.
    std::uint32_t startPrice() const { return m_settings.startPrice; }
    void setStartPrice(std::uint32_t price) { m_settings.startPrice = price; }
    std::uint32_t endPrice() const { return m_settings.endPrice; }
    void setEndPrice(std::uint32_t price) { m_settings.endPrice = price; }
    const std::optional<std::string>& props() const { return m_settings.props; }
    void setProps(std::optional<std::string> props) { m_settings.props = std::move(props); }
    std::int32_t orderBy() const { return m_settings.orderBy; }
    void setOrderBy(std::int32_t order) { m_settings.orderBy = order; }
    // Handed on to every result item by the list screens; never sent.
    const std::optional<std::string>& ssid() const { return m_settings.ssid; }
    void setSsid(std::optional<std::string> ssid) { m_settings.ssid = std::move(ssid); }
    // Further query parameters (a dictionary), sent by the WAP search only.
    const fnd::Value& extraParameters() const { return m_settings.extraParameters; }
    void setExtraParameters(fnd::Value parameters) { m_settings.extraParameters = std::move(parameters); }

protected:
    // The decimal start price when set, the end price when set and not below it: the bounds every
    // search service takes.
    std::optional<std::string> startPriceText() const;
    std::optional<std::string> endPriceText() const;
    // Models as a list of object values, the form results are kept in.
    template <class T>
    static fnd::Value objectList(const std::vector<rt::Ref<T>>& models) {
        fnd::Value list = fnd::Value::array();
        for (const auto& model : models)
            list.append(fnd::Value(model));
        return list;
    }
    // Takes the search settings of another request (copying).
    void copySettingsFrom(const RYXSearchRequest& other);

private:
    // Everything a copy carries.
    struct Settings {
        std::optional<std::string> keyword = std::string();
        std::optional<std::string> sellerNick;
        std::optional<std::string> productId;
        std::optional<std::string> categoryId;
        std::optional<std::string> location;
        std::uint32_t pageNo = 1;
        std::uint32_t pageSize = 10;
        bool isNew = false;
        bool isSecond = false;
        bool isUnused = false;
        std::int32_t stuffStatus = 0;
        bool isPrepay = false;
        bool isMall = false;
        bool isFreeShipping = false;
        bool isAutoPost = false;
        bool isQXOnline = false;
        bool isCod = false;
        bool isGlobal = false;
        std::uint32_t startPrice = 0;
        std::uint32_t endPrice = 0;
        std::optional<std::string> props;
        std::int32_t orderBy = 0;
        std::optional<std::string> ssid;
        fnd::Value extraParameters;
    };
    Settings m_settings;
};

}  // namespace zm
