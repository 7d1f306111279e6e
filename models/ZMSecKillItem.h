#pragma once
// A flash sale's flag with its parameters.

#include "models/ZMAuctionTagItem.h"

namespace zm {

class ZMSecKillItem : public ZMAuctionTagItem {
public:
    static void describeClass(rt::ClassDescription<ZMSecKillItem>& d) {
        d.add("params", &ZMSecKillItem::m_params);
    }

    ZM_PROPERTY(fnd::Value, params, setParams);  // kept as received
};

}  // namespace zm
