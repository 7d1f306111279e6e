#pragma once
// A phone-credit product of the top-up centre and the face values it is sold in. The record's "id" and
// "name" are kept in charge_id and charge_name.

#include "core/ZMModel.h"

#include <string>
#include <vector>

namespace zm {

class ZMFaceValue : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMFaceValue>& d) {
        d.add("faceName", &ZMFaceValue::m_faceName).add("faceVID", &ZMFaceValue::m_faceVID);
    }

    ZM_PROPERTY(std::string, faceName, setFaceName);  // as shown
    ZM_PROPERTY(std::string, faceVID, setFaceVID);    // its value id
};

class ZMChargeItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMChargeItem>& d) {
        d.add("faceValues", &ZMChargeItem::m_faceValues)
            .add("charge_id", &ZMChargeItem::m_charge_id)
            .add("charge_name", &ZMChargeItem::m_charge_name);
    }
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        static constexpr KeyMapEntry map[] = {{"id", "charge_id"}, {"name", "charge_name"}};
        return map;
    }

    ZM_PROPERTY(std::vector<rt::Ref<ZMFaceValue>>, faceValues, setFaceValues);  // empty until a record gives some
    ZM_PROPERTY(std::string, charge_id, setCharge_id);
    ZM_PROPERTY(std::string, charge_name, setCharge_name);
};

}  // namespace zm
