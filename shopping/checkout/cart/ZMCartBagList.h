#pragma once
// The parsed cart ("bag") of the logged-in shopper: groups of buyable lines (by shop or by promotion) and
// one group of lines that can no longer be bought, each line with its texts, prices, hidden ids, shop and
// add-on texts; and the change answer the service sends after a quantity change or a deletion.
//
// The service decides what is valid; the client only reads the split. Every group parse clears the
// process-wide selection (ZMCartBagHelper), and a parsed list then selects all its valid lines when they
// hold 5 units or fewer. Prices are decimal texts read by prefix (a text without a number counts 0) and
// summed in double precision; quantities are unsigned 32-bit.
//
// Main thread only.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMCartBagListItem;
class ZMCartBagUpdateInfo;

class ZMCartBagValidItemInfomation : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagValidItemInfomation>& d);

    ZM_PROPERTY(std::string, groupTitle, setGroupTitle);
    ZM_PROPERTY(std::string, groupId, setGroupId);  // names the group in every change request
    ZM_PROPERTY(std::string, groupPromotionInfo, setGroupPromotionInfo);  // replaced by change answers
    ZM_PROPERTY(std::int32_t, groupType, setGroupType, 0);  // 1: a promotion group, else a shop's
    ZM_PROPERTY(std::vector<std::string>, groupDesc, setGroupDesc);
};

// A group of lines; the invalid lines form one group of the same class.
class ZMCartBagValidGroupItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagValidGroupItem>& d);
    // The base, then the lines from "itemList" and the info from "groupInfo"; then the selection is cleared.
    void setFromDictionary(const fnd::Dictionary& json) override;

    std::uint32_t totalQuantity() const;
    double totalPrice() const;
    bool hasActivity() const;
    bool hasItemWithCartId(const std::string& cartId) const;
    std::vector<std::string> relatedCartIds() const;
    void selectAllItems() const;
    void deselectAllItems() const;
    bool isAllSelected() const;
    // The group id of its info; "" without one.
    std::string groupId() const;

    ZM_PROPERTY(rt::Ref<ZMCartBagValidItemInfomation>, groupInfo, setGroupInfo);
    ZM_PROPERTY(std::vector<rt::Ref<ZMCartBagListItem>>, ItemList, setItemList);
};

class ZMCartBagItemDisplayPart : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagItemDisplayPart>& d);
    // Property name to value from "name：value" pieces separated by ","; pieces without "：" are skipped,
    // a later name replaces an earlier one.
    fnd::Dictionary skuDictionary() const;

    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, pic, setPic);
    ZM_PROPERTY(std::string, quantity, setQuantity);  // units, decimal text
    ZM_PROPERTY(std::string, skuInfo, setSkuInfo);
};

class ZMCartBagItemPrice : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagItemPrice>& d);

    ZM_PROPERTY(std::string, originalPrice, setOriginalPrice);
    ZM_PROPERTY(std::string, unitPrice, setUnitPrice);
    ZM_PROPERTY(std::string, descendPrice, setDescendPrice);
    ZM_PROPERTY(std::string, tprice, setTprice);  // the line's total for its quantity
};

class ZMCartBagItemHidenPart : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagItemHidenPart>& d);

    ZM_PROPERTY(std::string, cartId, setCartId);
    ZM_PROPERTY(std::string, itemId, setItemId);
    ZM_PROPERTY(std::string, skuId, setSkuId);
    ZM_PROPERTY(std::string, maxQuantity, setMaxQuantity);
};

class ZMCartBagItemShop : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagItemShop>& d);

    ZM_PROPERTY(std::string, sellerId, setSellerId);
    ZM_PROPERTY(std::string, shopName, setShopName);
};

// The free label-to-text dictionary of a line; "售后服务" (after-sale add-ons) and "失效原因" (why the line
// is invalid) mean something to the client.
class ZMCartBagItemDisplayPartAdd : public ZMModel {
public:
    static constexpr const char* kAfterSaleLabel = "售后服务";
    static constexpr const char* kInvalidReasonLabel = "失效原因";

    static void describeClass(rt::ClassDescription<ZMCartBagItemDisplayPartAdd>& d);
    // Keeps the dictionary as it is.
    void setFromDictionary(const fnd::Dictionary& json) override;

    bool hasAfterSale() const;
    // Each entry is [name, price, ...] from "name：price" pieces separated by ","; none when the label is
    // missing or holds no text.
    std::optional<std::vector<std::vector<std::string>>> afterSalesArray() const;
    std::optional<std::string> afterSaleString() const;
    double afterSaleTotalPrice() const;
    std::optional<std::string> invalidString() const;

    ZM_PROPERTY(fnd::Value, addtionDictionary, setAddtionDictionary);
};

// One cart line.
class ZMCartBagListItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagListItem>& d);
    // Exactly the five parts, each built from its object; other keys are ignored.
    void setFromDictionary(const fnd::Dictionary& json) override;

    double itemTotalPrice() const;
    double itemPromotionPrice() const;
    double itemOriginPrice() const;
    double afterSalePrice() const;
    std::string skuString() const;
    std::optional<std::string> afterSaleString() const;
    std::string titleString() const;
    std::optional<std::string> sellerNick() const;
    // The cart id of the hidden part; "" without one.
    std::string cartId() const;
    std::uint32_t quantity() const;
    bool isSelected() const;
    void setSelectd();
    void setDeseleted();

    ZM_PROPERTY(rt::Ref<ZMCartBagItemDisplayPart>, itemDisplayPart, setItemDisplayPart);
    ZM_PROPERTY(rt::Ref<ZMCartBagItemPrice>, price, setPrice);
    ZM_PROPERTY(rt::Ref<ZMCartBagItemHidenPart>, itemHiddenPart, setItemHiddenPart);
    ZM_PROPERTY(rt::Ref<ZMCartBagItemShop>, shop, setShop);
    ZM_PROPERTY(rt::Ref<ZMCartBagItemDisplayPartAdd>, additionalDisplayPart, setAdditionalDisplayPart);
};

// The cart ("bagList" of the list answer).
class ZMCartBagList : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagList>& d);
    // The base, then the groups from "validGroupList" and "invalidGroup", then resetSelection.
    void setFromDictionary(const fnd::Dictionary& json) override;

    rt::Ref<ZMCartBagListItem> itemWithCartId(const std::string& cartId) const;
    void updateCartBagListWithUpdateInfo(const rt::Ref<ZMCartBagUpdateInfo>& info);
    void deleteCartBagItemWithCartId(const std::string& cartId);
    // Clears the selection, then selects every valid line when the valid lines hold 5 units or fewer.
    void resetSelection();
    std::uint32_t totalQuantyOfValidItems() const;
    std::uint32_t totalQuantyOfInvalidItems() const;
    double totalPrice() const;
    std::uint32_t totalValidItemsCount() const;
    std::uint32_t totalInvalidItemsCount() const;
    // The process-wide selection, whatever list is asked.
    double totalPriceofSelectedItems() const;
    std::optional<std::vector<rt::Ref<ZMCartBagListItem>>> selectedItems() const;
    std::uint32_t selectedItemsCount() const;
    std::uint32_t selectedItemsQuantity() const;
    void selectAllItem() const;
    void deselectAllItem() const;

    ZM_PROPERTY(std::int32_t, orderLimit, setOrderLimit, 0);
    // Empty when the answer has none or the last valid group was deleted.
    ZM_PROPERTY(std::vector<rt::Ref<ZMCartBagValidGroupItem>>, validGroupList, setValidGroupList);
    // Null when absent or emptied.
    ZM_PROPERTY(rt::Ref<ZMCartBagValidGroupItem>, invalidGroup, setInvalidGroup);
};

// One line of a change answer.
class ZMCartBagUpdateItemInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagUpdateItemInfo>& d);

    ZM_PROPERTY(std::string, cartId, setCartId);
    ZM_PROPERTY(std::string, originalPrice, setOriginalPrice);
    ZM_PROPERTY(std::string, unitPrice, setUnitPrice);
    ZM_PROPERTY(std::string, descendPrice, setDescendPrice);
    ZM_PROPERTY(std::string, tprice, setTprice);
};

// The new state of one group after a change.
class ZMCartBagUpdateInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagUpdateInfo>& d);

    ZM_PROPERTY(std::string, groupId, setGroupId);
    ZM_PROPERTY(std::string, groupPromotionInfo, setGroupPromotionInfo);
    ZM_PROPERTY(std::vector<rt::Ref<ZMCartBagUpdateItemInfo>>, itemList, setItemList);
};

}  // namespace zm
