#pragma once
// A delivery address of the member's address book: the one address type of checkout, the address book and
// the order-form answers.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMShippingAddress : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMShippingAddress>& d) {
        d.add("deliverId", &ZMShippingAddress::m_deliverId)
            .add("fullName", &ZMShippingAddress::m_fullName)
            .add("mobile", &ZMShippingAddress::m_mobile)
            .add("post", &ZMShippingAddress::m_post)
            .add("divisionCode", &ZMShippingAddress::m_divisionCode)
            .add("province", &ZMShippingAddress::m_province)
            .add("city", &ZMShippingAddress::m_city)
            .add("area", &ZMShippingAddress::m_area)
            .add("addressDetail", &ZMShippingAddress::m_addressDetail)
            .add("status", &ZMShippingAddress::m_status);
    }

    ZM_PROPERTY(std::string, deliverId, setDeliverId);
    ZM_PROPERTY(std::string, fullName, setFullName);
    ZM_PROPERTY(std::string, mobile, setMobile);
    ZM_PROPERTY(std::string, post, setPost);
    // Six digits, the province in the first two.
    ZM_PROPERTY(std::string, divisionCode, setDivisionCode);
    ZM_PROPERTY(std::string, province, setProvince);
    ZM_PROPERTY(std::string, city, setCity);
    // The server sends the text "null" for a city without districts.
    ZM_PROPERTY(std::string, area, setArea);
    ZM_PROPERTY(std::string, addressDetail, setAddressDetail);
    ZM_PROPERTY(std::string, status, setStatus);  // "1" for the default address

    // Province, city and district (when there is one), without separators.
    std::string division() const;
    // The division followed by the street part.
    std::string fullAddress() const;
    bool isDefault() const { return m_status == "1"; }
};

}  // namespace zm
