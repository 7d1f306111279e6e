#pragma once
// The shop of the open API platform, with its three scores.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

// The shop's scores: the item matches its description, the service, the delivery.
class ZMShopScore : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMShopScore>& d) {
        d.add("item_score", &ZMShopScore::m_item_score)
            .add("service_score", &ZMShopScore::m_service_score)
            .add("delivery_score", &ZMShopScore::m_delivery_score);
    }

    ZM_PROPERTY(std::optional<double>, item_score, setItem_score);
    ZM_PROPERTY(std::optional<double>, service_score, setService_score);
    ZM_PROPERTY(std::optional<double>, delivery_score, setDelivery_score);
};

class ZMShop : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMShop>& d);

    ZM_PROPERTY(std::string, nick, setNick);  // the seller's nick
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, desc, setDesc);
    ZM_PROPERTY(std::string, bulletin, setBulletin);
    // The logo: an "http://" (or "https://") address as stored, another text under the shop-logo host's
    // "/shop-logo", and the default logo on the picture host when there is none.
    virtual std::string pic_path() const;
    void setPic_path(std::string path) { m_pic_path = std::move(path); }
    ZM_PROPERTY(std::string, created, setCreated);
    ZM_PROPERTY(std::string, modified, setModified);
    ZM_PROPERTY(std::optional<std::int64_t>, sid, setSid);
    ZM_PROPERTY(std::optional<std::int64_t>, cid, setCid);
    ZM_PROPERTY(std::optional<std::int64_t>, remain_count, setRemain_count);
    // An empty score until the answer gives one.
    ZM_PROPERTY(rt::Ref<ZMShopScore>, shop_score, setShop_score, std::make_shared<ZMShopScore>());
    // The main business, shown in shop lists.
    virtual std::string keyBiz() const { return m_keyBiz; }
    void setKeyBiz(std::string business) { m_keyBiz = std::move(business); }
    // The seller's credit grade (ZMUserCredit).
    virtual std::uint32_t sellerGrade() const { return m_sellerGrade; }
    void setSellerGrade(std::uint32_t grade) { m_sellerGrade = grade; }

protected:
    std::string m_pic_path;
    std::string m_keyBiz;
    std::uint32_t m_sellerGrade = 0;
};

}  // namespace zm
