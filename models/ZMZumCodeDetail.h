#pragma once
// The detail of a branded short code: what it opens and whether it still works.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMZumCodeDetail : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMZumCodeDetail>& d) {
        d.add("zum_code", &ZMZumCodeDetail::m_zum_code)
            .add("direct_url", &ZMZumCodeDetail::m_direct_url)
            .add("type", &ZMZumCodeDetail::m_type)
            .add("overdue", &ZMZumCodeDetail::m_overdue)
            .add("status", &ZMZumCodeDetail::m_status)
            .add("item_id", &ZMZumCodeDetail::m_item_id)
            .add("item_status", &ZMZumCodeDetail::m_item_status)
            .add("item_keywords", &ZMZumCodeDetail::m_item_keywords)
            .add("item_category", &ZMZumCodeDetail::m_item_category)
            .add("shop_id", &ZMZumCodeDetail::m_shop_id)
            .add("shop_category", &ZMZumCodeDetail::m_shop_category);
    }

    ZM_PROPERTY(std::string, zum_code, setZum_code);
    ZM_PROPERTY(std::string, direct_url, setDirect_url);  // what a link code opens
    ZM_PROPERTY(std::string, type, setType);              // a number in the answer becomes its text
    ZM_PROPERTY(std::string, overdue, setOverdue);        // "true" when expired
    ZM_PROPERTY(std::string, status, setStatus);
    ZM_PROPERTY(std::string, item_id, setItem_id);
    ZM_PROPERTY(std::string, item_status, setItem_status);
    ZM_PROPERTY(std::string, item_keywords, setItem_keywords);
    ZM_PROPERTY(std::string, item_category, setItem_category);
    ZM_PROPERTY(std::string, shop_id, setShop_id);
    ZM_PROPERTY(std::string, shop_category, setShop_category);

    // Only the text "true" counts (a boolean in the answer reads as "1").
    bool isOverdue() const { return m_overdue == "true"; }
    // 1 an item, 2, 9 a direct link; 0 for anything else ("09" included).
    int zumcodeType() const { return m_type == "1" ? 1 : m_type == "2" ? 2 : m_type == "9" ? 9 : 0; }
    bool isItemValid() const { return m_item_status == "0" || m_item_status == "1"; }
};

}  // namespace zm
