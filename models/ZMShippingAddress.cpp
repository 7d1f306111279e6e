/*
 * Builds address text by plain joining; fullAddress extends what division returns.
 */
#include "models/ZMShippingAddress.h"

namespace zm {

std::string ZMShippingAddress::division() const {
    std::string text = m_province + m_city;
    // The text "null" would otherwise show up as a district name.
    if (!m_area.empty() && m_area != "null")
        text += m_area;
    return text;
}

std::string ZMShippingAddress::fullAddress() const { return division() + m_addressDetail; }

}  // namespace zm
