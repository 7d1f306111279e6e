#pragma once
// A named flag of an item (virtual goods, auction, flash sale, voucher, ...).

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMAuctionTagItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMAuctionTagItem>& d) {
        d.add("value", &ZMAuctionTagItem::m_value).add("tagName", &ZMAuctionTagItem::m_tagName);
    }

    ZM_PROPERTY(std::string, value, setValue);  // "true" when the tag applies
    ZM_PROPERTY(std::string, tagName, setTagName);

    // Exactly "true" ("TRUE" and "1" are not).
    bool isTrue() const { return m_value == "true"; }
};

}  // namespace zm
