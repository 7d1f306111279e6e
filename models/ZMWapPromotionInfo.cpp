/*
 * Turns a promotion's price in fen and its attribute text into yuan for display. The two text
 * methods prefer opposite sources: priceRange looks at "price_range" first, lowerPriceOfRange at
 * promPrice first. Only promPrice is divided by 100; the ends of "price_range" are used as yuan
 * already.
 */
#include "models/ZMWapPromotionInfo.h"

#include "models/PromotionAttributes.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {
namespace {

std::string yuan(double value) { return fnd::stringWithFormat("%0.2f", value); }

}  // namespace

std::map<std::string, std::string> ZMWapPromotionInfo::attributesDict() const {
    return promotionAttributes(m_attributes);
}

std::string ZMWapPromotionInfo::priceRange() const {
    const auto attributes = attributesDict();
    auto range = attributes.find("price_range");
    // A promPrice of "1250" gives "12.50".
    if (range == attributes.end())
        return yuan(fnd::prefixDouble(m_promPrice) / 100.0);
    std::string text = range->second;
    const auto ends = fnd::componentsSeparatedByString(text, "-");
    // The ends are compared as numbers, so "9.9-9.90" collapses to "9.90". Text that does not
    // split into exactly two parts keeps its form.
    if (ends.size() == 2 && fnd::prefixDouble(ends[0]) == fnd::prefixDouble(ends[1]))
        text = yuan(fnd::prefixDouble(ends[0]));
    return fnd::stringByReplacingOccurrencesOfString(text, "-", "~");
}

float ZMWapPromotionInfo::promotionPrice() const {
    return static_cast<float>(fnd::prefixDouble(m_promPrice) / 100.0);
}

std::string ZMWapPromotionInfo::lowerPriceOfRange() const {
    if (!m_promPrice.empty())
        return yuan(fnd::prefixDouble(m_promPrice) / 100.0);
    const auto attributes = attributesDict();
    auto range = attributes.find("price_range");
    if (range == attributes.end())
        return {};
    const std::string& text = range->second;
    // Without a "-" find gives npos and substr keeps the whole text, so a single price works as
    // well.
    return yuan(fnd::prefixDouble(text.substr(0, text.find('-'))));
}

}  // namespace zm
