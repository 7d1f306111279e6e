#pragma once
// The tags of an item as the item page's purchase answer gives them. The answer's "virtual" fills
// itemVirtual.

#include "core/ZMModel.h"
#include "models/ZMAuctionTagItem.h"
#include "models/ZMSecKillItem.h"

namespace zm {

class ZMAuctionTagGroup : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMAuctionTagGroup>& d) {
        d.add("itemVirtual", &ZMAuctionTagGroup::m_itemVirtual)
            .add("auction", &ZMAuctionTagGroup::m_auction)
            .add("limitPromotion", &ZMAuctionTagGroup::m_limitPromotion)
            .add("supermarket", &ZMAuctionTagGroup::m_supermarket)
            .add("seckillWap", &ZMAuctionTagGroup::m_seckillWap)
            .add("seckillPc", &ZMAuctionTagGroup::m_seckillPc)
            .add("drunel", &ZMAuctionTagGroup::m_drunel)
            .add("palvo", &ZMAuctionTagGroup::m_palvo)
            .add("directRecharge", &ZMAuctionTagGroup::m_directRecharge)
            .add("autopost", &ZMAuctionTagGroup::m_autopost)
            .add("voucher", &ZMAuctionTagGroup::m_voucher)
            .add("fixPromotion", &ZMAuctionTagGroup::m_fixPromotion)
            .add("soldout", &ZMAuctionTagGroup::m_soldout);
    }
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        static constexpr KeyMapEntry map[] = {{"virtual", "itemVirtual"}};
        return map;
    }

    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, itemVirtual, setItemVirtual);  // virtual goods
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, auction, setAuction);
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, limitPromotion, setLimitPromotion);
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, supermarket, setSupermarket);  // cart only
    ZM_PROPERTY(rt::Ref<ZMSecKillItem>, seckillWap, setSeckillWap);      // flash sale on the mobile site
    ZM_PROPERTY(rt::Ref<ZMSecKillItem>, seckillPc, setSeckillPc);        // flash sale on the web site
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, drunel, setDrunel);            // local-services goods
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, palvo, setPalvo);              // sold in the mall service
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, directRecharge, setDirectRecharge);  // through the top-up centre
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, autopost, setAutopost);
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, voucher, setVoucher);  // sells a voucher code
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, fixPromotion, setFixPromotion);
    ZM_PROPERTY(rt::Ref<ZMAuctionTagItem>, soldout, setSoldout);
};

}  // namespace zm
