#pragma once
// The older cart calls' models: a cart line, one seller's order in a confirm-order answer, and one of its
// delivery choices. Amounts arrive as texts in fen (hundredths of a yuan) and are read in yuan.

#include "core/ZMModel.h"
#include "models/ZMUser.h"
#include "models/ZMWapItem.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMCartItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartItem>& d);

    // Builds the seller, the item and the unit's properties from "itemDOApi" and "skuDO".
    void setFromDictionary(const fnd::Dictionary& json) override;

    double itemPrice() const;            // yuan
    std::string itemPriceString() const;  // "%0.2f"
    // "name:value" of every named property, in the unit's order, joined by ", ".
    std::string skuPropsString() const;

    ZM_PROPERTY(std::string, cartId, setCartId);
    ZM_PROPERTY(std::string, outerId, setOuterId);
    ZM_PROPERTY(std::string, outerIdType, setOuterIdType);
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, status, setStatus);
    ZM_PROPERTY(std::string, stockCount, setStockCount);
    ZM_PROPERTY(std::string, unitPrice, setUnitPrice);  // fen
    // The chosen unit as the answer gives it.
    ZM_PROPERTY(fnd::Value, skuDO, setSkuDO);
    // Property name to chosen value, in the unit's "propertyList" order.
    ZM_PROPERTY(fnd::Dictionary, skuProps, setSkuProps);
    ZM_PROPERTY(rt::Ref<ZMUser>, seller, setSeller);
    ZM_PROPERTY(rt::Ref<ZMWapItem>, item, setItem);
};

// One delivery choice of a seller's order.
class ZMCartOrderPostMode : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartOrderPostMode>& d) {
        d.add("mode", &ZMCartOrderPostMode::m_mode)
            .add("name", &ZMCartOrderPostMode::m_name)
            .add("postFee", &ZMCartOrderPostMode::m_postFee);
    }

    double postFeeValue() const;  // yuan
    // "<name> <fee with two decimals> 元".
    std::string modeString() const;

    ZM_PROPERTY(std::string, mode, setMode);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, postFee, setPostFee);  // fen
};

// One seller's order of a confirm-order answer.
class ZMCartOrderItem : public ZMModel {
public:
    static constexpr const char* kNoPostMode = "0";

    static void describeClass(rt::ClassDescription<ZMCartOrderItem>& d);

    // Builds the lines, the seller and the delivery choices, and selects the first choice.
    void setFromDictionary(const fnd::Dictionary& json) override;

    bool isFreeShipping() const { return m_freePostFee == "true"; }
    // The choice whose mode is selectedOrderPostMode; none when no choice has it.
    rt::Ref<ZMCartOrderPostMode> selectedPostMode() const;
    // Yuan: 0 for free shipping or without a selected choice.
    double totalPostFee() const;
    // Yuan: the order total and the delivery.
    double totalFeeWithPost() const;
    // "免运费" for free shipping, else the selected choice's text (empty without one).
    std::string selectedPostModeString() const;

    ZM_PROPERTY(std::vector<rt::Ref<ZMCartItem>>, items, setItems);
    ZM_PROPERTY(rt::Ref<ZMUser>, seller, setSeller);
    ZM_PROPERTY(std::vector<rt::Ref<ZMCartOrderPostMode>>, postModes, setPostModes);
    ZM_PROPERTY(std::string, selectedOrderPostMode, setSelectedOrderPostMode);
    ZM_PROPERTY(std::string, postMode, setPostMode);
    ZM_PROPERTY(std::string, freePostFee, setFreePostFee);
    ZM_PROPERTY(std::string, realAllTotalFee, setRealAllTotalFee);  // fen, delivery excluded
    ZM_PROPERTY(std::string, totalFee, setTotalFee);
    ZM_PROPERTY(std::string, discountFee, setDiscountFee);
    ZM_PROPERTY(std::string, sellerPostFee, setSellerPostFee);
    ZM_PROPERTY(std::string, saleWinSeq, setSaleWinSeq);  // sent back with the order
    ZM_PROPERTY(bool, anonymous, setAnonymous);
    ZM_PROPERTY(std::string, memo, setMemo);  // the buyer's note to the seller
};

}  // namespace zm
