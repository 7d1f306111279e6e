#pragma once
// The presentation record of an order-form node: its type, the amount it adds to the order and, per node
// kind, further attributes.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMCreateTradeFeature : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeFeature>& d) {
        d.add("type", &ZMCreateTradeFeature::m_type).add("price", &ZMCreateTradeFeature::m_price);
    }

    // Yuan, a decimal text that may start with "+" or "-"; 0 when absent.
    double priceValue() const;

    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::string, price, setPrice);
};

class ZMCreateTradeFeatureCheckButton : public ZMCreateTradeFeature {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeFeatureCheckButton>& d) {
        d.add("checked", &ZMCreateTradeFeatureCheckButton::m_checked)
            .add("disabled", &ZMCreateTradeFeatureCheckButton::m_disabled)
            .add("group", &ZMCreateTradeFeatureCheckButton::m_group);
    }

    ZM_PROPERTY(std::string, checked, setChecked);    // "checked" when the button starts on
    ZM_PROPERTY(std::string, disabled, setDisabled);  // "disabled" when the shopper may not change it
    ZM_PROPERTY(std::string, group, setGroup);        // at most one button of a group is on
};

class ZMCreateTradeFeatureInput : public ZMCreateTradeFeature {
public:
    enum Style : std::int32_t { Phone = 0, Number = 1, DateStyle = 2, Other = 3 };

    static void describeClass(rt::ClassDescription<ZMCreateTradeFeatureInput>& d) {
        d.add("style", &ZMCreateTradeFeatureInput::m_style);
    }

    // 0 "phone", 1 "number", 2 "date", 3 anything else.
    std::int32_t inputStyle() const;

    ZM_PROPERTY(std::string, style, setStyle);
};

class ZMCreateTradeFeatureLabel : public ZMCreateTradeFeature {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeFeatureLabel>& d) {
        d.add("desc", &ZMCreateTradeFeatureLabel::m_desc);
    }

    ZM_PROPERTY(std::vector<std::string>, desc, setDesc);  // further lines shown with the label
};

class ZMCreateTradeFeatureCell : public ZMCreateTradeFeature {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeFeatureCell>& d) {
        d.add("checked", &ZMCreateTradeFeatureCell::m_checked)
            .add("disabled", &ZMCreateTradeFeatureCell::m_disabled)
            .add("group", &ZMCreateTradeFeatureCell::m_group)
            .add("icon", &ZMCreateTradeFeatureCell::m_icon)
            .add("showPrice", &ZMCreateTradeFeatureCell::m_showPrice);
    }

    ZM_PROPERTY(std::string, checked, setChecked);    // "checked" when the choice starts chosen
    ZM_PROPERTY(std::string, disabled, setDisabled);  // non-empty when the choice may not be taken
    ZM_PROPERTY(std::string, group, setGroup);
    ZM_PROPERTY(std::string, icon, setIcon);
    ZM_PROPERTY(std::string, showPrice, setShowPrice);  // "false" hides the price in the title
};

}  // namespace zm
