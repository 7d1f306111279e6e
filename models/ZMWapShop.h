#pragma once
// One shop of the gateway's shop search. The answer's "sid" is the seller's id and its "id" the shop's.

#include "models/ZMShop.h"

#include <string>

namespace zm {

class ZMWapShop : public ZMShop {
public:
    static void describeClass(rt::ClassDescription<ZMWapShop>& d);

    // Moves "sid" to sellerId, then "id" to sid (a whole number), and takes keyBiz from "pureKeyBiz"
    // (empty when absent) before the shop is filled.
    void setFromDictionary(const fnd::Dictionary& json) override;

    ZM_PROPERTY(std::string, sellerId, setSellerId);
    ZM_PROPERTY(std::string, picUrl, setPicUrl);  // logo picture name on the picture host
    ZM_PROPERTY(std::string, isb, setIsb);        // "1" for a mall shop
    ZM_PROPERTY(std::string, location, setLocation);
    ZM_PROPERTY(std::string, rateSum, setRateSum);  // the seller's credit grade as text
    ZM_PROPERTY(std::string, pureKeyBiz, setPureKeyBiz);
    ZM_PROPERTY(std::string, shopType, setShopType);
    ZM_PROPERTY(std::string, bShopType, setBShopType);
    ZM_PROPERTY(std::string, uid, setUid);

    bool isMallShop() const { return m_isb == "1"; }
    // The grade of rateSum.
    std::uint32_t sellerGrade() const override;
    // The shop's own logo, else picUrl on the picture host, else the default logo.
    std::string pic_path() const override;
    // The stored business, else pureKeyBiz.
    std::string keyBiz() const override { return m_keyBiz.empty() ? m_pureKeyBiz : m_keyBiz; }
};

}  // namespace zm
