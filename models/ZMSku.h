#pragma once
// One stock-keeping unit of an item: a combination of property values with its own price and stock.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMSku : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMSku>& d) {
        d.add("sku_id", &ZMSku::m_sku_id)
            .add("iid", &ZMSku::m_iid)
            .add("num_iid", &ZMSku::m_num_iid)
            .add("properties", &ZMSku::m_properties)
            .add("quantity", &ZMSku::m_quantity)
            .add("price", &ZMSku::m_price)
            .add("outer_id", &ZMSku::m_outer_id)
            .add("created", &ZMSku::m_created)
            .add("modified", &ZMSku::m_modified)
            .add("status", &ZMSku::m_status);
    }

    ZM_PROPERTY(std::optional<std::int64_t>, sku_id, setSku_id);
    ZM_PROPERTY(std::string, iid, setIid);
    ZM_PROPERTY(std::string, num_iid, setNum_iid);
    // Property id and value id joined by ":", pairs separated by ";".
    ZM_PROPERTY(std::string, properties, setProperties);
    ZM_PROPERTY(std::uint32_t, quantity, setQuantity);
    ZM_PROPERTY(std::string, price, setPrice);  // yuan
    ZM_PROPERTY(std::string, outer_id, setOuter_id);
    ZM_PROPERTY(std::string, created, setCreated);
    ZM_PROPERTY(std::string, modified, setModified);
    ZM_PROPERTY(std::string, status, setStatus);
};

}  // namespace zm
