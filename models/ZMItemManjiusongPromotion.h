#pragma once
// A spend-and-get-a-gift offer of an item. It changes no price.

#include "models/ZMItemPromotionBase.h"

#include <string>

namespace zm {

class ZMItemManjiusongPromotion : public ZMItemPromotionBase {
public:
    static void describeClass(rt::ClassDescription<ZMItemManjiusongPromotion>& d) {
        d.add("mjsGiftUrl", &ZMItemManjiusongPromotion::m_mjsGiftUrl)
            .add("mjsInfo", &ZMItemManjiusongPromotion::m_mjsInfo);
    }

    ZM_PROPERTY(std::string, mjsGiftUrl, setMjsGiftUrl);  // address of the gift
    ZM_PROPERTY(std::string, mjsInfo, setMjsInfo);        // text of the offer
};

}  // namespace zm
