#pragma once
// A directional (targeted) price of an item: a price range in its attributes, or a price in fen.

#include "models/ZMItemPromotionBase.h"

#include <map>
#include <string>
#include <vector>

namespace zm {

class ZMItemDirectionalPromotion : public ZMItemPromotionBase {
public:
    static void describeClass(rt::ClassDescription<ZMItemDirectionalPromotion>& d) {
        d.add("promId", &ZMItemDirectionalPromotion::m_promId)
            .add("policyId", &ZMItemDirectionalPromotion::m_policyId)
            .add("promPrice", &ZMItemDirectionalPromotion::m_promPrice)
            .add("attributes", &ZMItemDirectionalPromotion::m_attributes);
    }

    ZM_PROPERTY(std::string, promId, setPromId);
    ZM_PROPERTY(std::string, policyId, setPolicyId);
    ZM_PROPERTY(std::string, promPrice, setPromPrice);  // fen
    // Entries of a key and a value joined by ":", separated by ";".
    ZM_PROPERTY(std::string, attributes, setAttributes);

    std::map<std::string, std::string> attributesDict() const;
    bool hasPromotion() const override { return !m_promId.empty(); }
    // "price_range" of the attributes split at "-" (one text when both ends are equal), else promPrice in
    // yuan ("%0.2f"), else the item's price.
    std::vector<std::string> priceRange() const override;
    std::string promotionId() const override { return m_policyId; }
};

}  // namespace zm
