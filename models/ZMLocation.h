/*
 * Holds an address as separate texts, each filled under its own name by way of describeClass.
 * Nothing here checks that the parts fit together or are present.
 */
#pragma once
// Where an item or a member is.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMLocation : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMLocation>& d) {
        d.add("zip", &ZMLocation::m_zip)
            .add("address", &ZMLocation::m_address)
            .add("city", &ZMLocation::m_city)
            .add("state", &ZMLocation::m_state)
            .add("country", &ZMLocation::m_country)
            .add("district", &ZMLocation::m_district);
    }

    // Kept as text because a postcode may begin with zero: "010000" as a number would become
    // 10000.
    ZM_PROPERTY(std::string, zip, setZip);
    ZM_PROPERTY(std::string, address, setAddress);
    ZM_PROPERTY(std::string, city, setCity);
    ZM_PROPERTY(std::string, state, setState);  // the province
    ZM_PROPERTY(std::string, country, setCountry);
    ZM_PROPERTY(std::string, district, setDistrict);
};

}  // namespace zm
