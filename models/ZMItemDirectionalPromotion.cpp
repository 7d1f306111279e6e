/*
 * Finds a targeted promotion's prices by trying three sources in order: the attributes, its own
 * price, then the item's price. The attributes text is parsed again on each call.
 */
#include "models/ZMItemDirectionalPromotion.h"

#include "models/PromotionAttributes.h"
#include "models/ZMItem.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {

std::map<std::string, std::string> ZMItemDirectionalPromotion::attributesDict() const {
    return promotionAttributes(m_attributes);
}

std::vector<std::string> ZMItemDirectionalPromotion::priceRange() const {
    const auto attributes = attributesDict();
    if (auto range = attributes.find("price_range"); range != attributes.end()) {
        auto ends = fnd::componentsSeparatedByString(range->second, "-");
        // Compared as text: "10-10" gives one price, "10-20" gives two.
        if (ends.size() == 2 && ends[0] == ends[1])
            ends.pop_back();
        return ends;
    }
    // Fen become yuan: "1250" gives "12.50".
    if (!m_promPrice.empty())
        return {fnd::stringWithFormat("%0.2f", fnd::prefixDouble(m_promPrice) / 100.0)};
    auto owner = item();
    if (!owner || owner->price().empty())
        return {};
    return {owner->price()};
}

}  // namespace zm
