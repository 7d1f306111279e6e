#pragma once
// The directional promotion as the gateway's item answers carry it; prices in fen.

#include "core/ZMModel.h"

#include <map>
#include <string>

namespace zm {

class ZMWapPromotionInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMWapPromotionInfo>& d) {
        d.add("promId", &ZMWapPromotionInfo::m_promId)
            .add("policyId", &ZMWapPromotionInfo::m_policyId)
            .add("attributes", &ZMWapPromotionInfo::m_attributes)
            .add("promPrice", &ZMWapPromotionInfo::m_promPrice);
    }

    ZM_PROPERTY(std::string, promId, setPromId);
    ZM_PROPERTY(std::string, policyId, setPolicyId);
    // Entries of a key and a value joined by ":", separated by ";".
    ZM_PROPERTY(std::string, attributes, setAttributes);
    ZM_PROPERTY(std::string, promPrice, setPromPrice);  // fen

    std::map<std::string, std::string> attributesDict() const;
    // "price_range" with "-" shown as "~" ("%0.2f" once when both ends are equal), else promPrice in yuan.
    std::string priceRange() const;
    // promPrice in yuan; 0 without one.
    float promotionPrice() const;
    // promPrice in yuan, else the lower end of "price_range"; empty without either.
    std::string lowerPriceOfRange() const;
};

}  // namespace zm
