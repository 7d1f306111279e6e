#pragma once
// The nodes of the server-described order form: inputs, choices, check buttons, labels, hidden fields,
// buttons, pictures, links and nested cascades. Every node answers the same six questions: is it legal,
// why not, which nodes are shown for it, which must be checked, what it adds to the price and what it
// adds to the submit form.

#include "core/ZMModel.h"
#include "models/ZMCreateOrderInvalidNodeInfo.h"
#include "models/ZMCreateTradeFeature.h"
#include "models/ZMCreateTradeValidator.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class ZMCreateTradeNodeType;
using ZMCreateTradeNodes = std::vector<rt::Ref<ZMCreateTradeNodeType>>;

// A node of an unknown or absent type: legal, shown, checked, adding its feature price, submitting
// nothing. The base of every node class.
class ZMCreateTradeNodeType : public ZMModel {
public:
    // The exact kind of a node; the checkout tells nodes apart by it, never by class ancestry.
    enum class Kind { Plain, Input, Cascade, CheckButton, Select, Radio, Checkbox, Label, Hidden, Button, Image, Link, Cell };

    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeType>& d);

    // The node of the class named by the object's "type"; a plain node when the type is absent or unknown.
    static rt::Ref<ZMCreateTradeNodeType> nodeWithJSON(const fnd::Value& json);
    // One typed node per object of an array, at every level (nodes already built are kept).
    static ZMCreateTradeNodes nodeArrayWithJSON(const fnd::Value& json);
    // The nodes as an array value (the property form of a node list).
    static fnd::Value nodeArrayValue(const ZMCreateTradeNodes& nodes);

    virtual Kind kind() const { return Kind::Plain; }

    // The six questions.
    virtual bool checkIfLegal();
    virtual rt::Ref<ZMCreateOrderInvalidNodeInfo> inValidNodeInfo();
    virtual ZMCreateTradeNodes itemsNeedShow();
    virtual std::optional<fnd::Dictionary> dictionaryNeedToSubmit();
    virtual ZMCreateTradeNodes nodesNeedToCheck();
    // Yuan added to the order total.
    virtual double getPrice();

    ZM_PROPERTY(std::string, type, setType);
    // The title shown for the node and used in the invalid-node messages.
    virtual std::string name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const rt::Ref<ZMCreateTradeFeature>& feature() const { return m_feature; }
    virtual void setFeature(rt::Ref<ZMCreateTradeFeature> feature) { m_feature = std::move(feature); }

protected:
    rt::Ref<ZMCreateTradeNodeType> self() { return std::static_pointer_cast<ZMCreateTradeNodeType>(shared_from_this()); }
    // The value of the feature's price text; 0 without a feature.
    double featurePrice() const { return m_feature ? m_feature->priceValue() : 0.0; }
    // The feature a JSON object builds for this kind of node.
    virtual rt::Ref<ZMCreateTradeFeature> makeFeature(const fnd::Value& json) const;

private:
    fnd::Value featureValue() const { return fnd::Value(m_feature); }
    void setFeatureValue(const fnd::Value& value);

    std::string m_name;
    rt::Ref<ZMCreateTradeFeature> m_feature;
};

// A node with a submit name and a value.
class ZMCreateTradeNodeTypeKeyValue : public ZMCreateTradeNodeType {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeKeyValue>& d) {
        d.add("key", &ZMCreateTradeNodeTypeKeyValue::m_key).add("value", &ZMCreateTradeNodeTypeKeyValue::m_value);
    }

    ZM_PROPERTY(std::string, key, setKey);
    ZM_PROPERTY(std::string, value, setValue);

protected:
    // { key: value } when both are present.
    std::optional<fnd::Dictionary> ownPair() const;
};

class ZMCreateTradeNodeTypeInput : public ZMCreateTradeNodeTypeKeyValue {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeInput>& d);
    Kind kind() const override { return Kind::Input; }

    bool checkIfLegal() override;
    rt::Ref<ZMCreateOrderInvalidNodeInfo> inValidNodeInfo() override;
    std::optional<fnd::Dictionary> dictionaryNeedToSubmit() override;

    ZM_PROPERTY(std::string, placeholder, setPlaceholder);
    ZM_PROPERTY(std::vector<rt::Ref<ZMCreateTradeValidator>>, validator, setValidator);

    // The first time validator of a date input; none otherwise.
    rt::Ref<ZMCreateTradeValidatorTime> currentTimeValidator() const;
    std::optional<std::string> dateFormatString() const;
    std::optional<fnd::DateFormatter> currentDateFormatter() const;
    // The value read as a date by the time validator's format ("HH:mm" is a time of today).
    std::optional<fnd::Date> inputDate() const;

protected:
    rt::Ref<ZMCreateTradeFeature> makeFeature(const fnd::Value& json) const override;

private:
    fnd::Value validatorValue() const;
    void setValidatorValue(const fnd::Value& value) {
        m_validator = ZMCreateTradeValidator::validatorArrayWithJSON(value);
    }
    // The first refusing validator, if any.
    rt::Ref<ZMCreateTradeValidator> firstRefusal() const;
};

// Children that apply together, or, when some child is itself a cascade, alternatives of which the
// shopper picks one.
class ZMCreateTradeNodeTypeCascade : public ZMCreateTradeNodeTypeKeyValue {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeCascade>& d);
    Kind kind() const override { return Kind::Cascade; }

    bool checkIfLegal() override;
    rt::Ref<ZMCreateOrderInvalidNodeInfo> inValidNodeInfo() override;
    ZMCreateTradeNodes itemsNeedShow() override;
    std::optional<fnd::Dictionary> dictionaryNeedToSubmit() override;
    ZMCreateTradeNodes nodesNeedToCheck() override;

    // More than one child, and one of them a cascade.
    bool isIncompatible() const;
    const std::optional<ZMCreateTradeNodes>& nextMeta() const { return m_nextMeta; }
    void setNextMeta(ZMCreateTradeNodes nodes) { m_nextMeta = std::move(nodes); }
    // The child the shopper picked; not owned.
    rt::Ref<ZMCreateTradeNodeType> selectedMeta() const { return m_selectedMeta.lock(); }
    void setSelectedMeta(const rt::Ref<ZMCreateTradeNodeType>& child) { m_selectedMeta = child; }

private:
    fnd::Value nextMetaValue() const;
    void setNextMetaValue(const fnd::Value& value) { m_nextMeta = nodeArrayWithJSON(value); }

    std::optional<ZMCreateTradeNodes> m_nextMeta;
    rt::Weak<ZMCreateTradeNodeType> m_selectedMeta;
};

class ZMCreateTradeNodeTypeCheckButton : public ZMCreateTradeNodeTypeKeyValue {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeCheckButton>& d) {
        d.add("selected", &ZMCreateTradeNodeTypeCheckButton::m_selected);
    }
    Kind kind() const override { return Kind::CheckButton; }

    std::optional<fnd::Dictionary> dictionaryNeedToSubmit() override;
    double getPrice() override;
    // Also turns the button on or off by the feature's "checked".
    void setFeature(rt::Ref<ZMCreateTradeFeature> feature) override;
    // Unless the feature says "disabled".
    bool isEnabled() const;

    ZM_PROPERTY(bool, selected, setSelected);

protected:
    rt::Ref<ZMCreateTradeFeature> makeFeature(const fnd::Value& json) const override;
};

// A node whose choices are cells.
class ZMCreateTradeNodeTypeChoice : public ZMCreateTradeNodeType {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeChoice>& d);

    ZM_PROPERTY(std::string, key, setKey);
    const ZMCreateTradeNodes& cell() const { return m_cell; }
    void setCell(ZMCreateTradeNodes cells) { m_cell = std::move(cells); }

protected:
    // Whether a cell's feature says "checked".
    static bool isChecked(const rt::Ref<ZMCreateTradeNodeType>& cell);

private:
    fnd::Value cellValue() const;
    void setCellValue(const fnd::Value& value) { m_cell = nodeArrayWithJSON(value); }

    ZMCreateTradeNodes m_cell;
};

// One choice among the cells: select and radio.
class ZMCreateTradeNodeTypeSingleChoice : public ZMCreateTradeNodeTypeChoice {
public:
    std::optional<fnd::Dictionary> dictionaryNeedToSubmit() override;
    double getPrice() override;

    // The chosen cell; until the screen sets one, the last cell marked "checked" (looked for again on each
    // call while there is none). Not owned.
    rt::Ref<ZMCreateTradeNodeType> selectedCell();
    void setSelectedCell(const rt::Ref<ZMCreateTradeNodeType>& cell) { m_selectedCell = cell; }

private:
    rt::Weak<ZMCreateTradeNodeType> m_selectedCell;
};

class ZMCreateTradeNodeTypeSelect : public ZMCreateTradeNodeTypeSingleChoice {
public:
    Kind kind() const override { return Kind::Select; }
};

class ZMCreateTradeNodeTypeRadio : public ZMCreateTradeNodeTypeSingleChoice {
public:
    Kind kind() const override { return Kind::Radio; }
};

// Any number of choices among the cells.
class ZMCreateTradeNodeTypeCheckbox : public ZMCreateTradeNodeTypeChoice {
public:
    Kind kind() const override { return Kind::Checkbox; }

    std::optional<fnd::Dictionary> dictionaryNeedToSubmit() override;
    double getPrice() override;

    // The chosen cells; on first use the cells marked "checked", in order. The screen changes the list.
    ZMCreateTradeNodes& selectedCells();
    void setSelectedCells(ZMCreateTradeNodes cells) { m_selectedCells = std::move(cells); }

private:
    std::optional<ZMCreateTradeNodes> m_selectedCells;
};

class ZMCreateTradeNodeTypeLabel : public ZMCreateTradeNodeTypeKeyValue {
public:
    Kind kind() const override { return Kind::Label; }
    std::optional<fnd::Dictionary> dictionaryNeedToSubmit() override { return ownPair(); }

protected:
    rt::Ref<ZMCreateTradeFeature> makeFeature(const fnd::Value& json) const override;
};

// Submitted, never shown.
class ZMCreateTradeNodeTypeHidden : public ZMCreateTradeNodeTypeKeyValue {
public:
    Kind kind() const override { return Kind::Hidden; }
    ZMCreateTradeNodes itemsNeedShow() override { return {}; }
    std::optional<fnd::Dictionary> dictionaryNeedToSubmit() override { return ownPair(); }
};

class ZMCreateTradeNodeTypeButton : public ZMCreateTradeNodeTypeKeyValue {
public:
    Kind kind() const override { return Kind::Button; }
};

// A node with an address: a picture or a link.
class ZMCreateTradeNodeTypeUrl : public ZMCreateTradeNodeType {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeUrl>& d) {
        d.add("url", &ZMCreateTradeNodeTypeUrl::m_url);
    }

    ZM_PROPERTY(std::string, url, setUrl);
};

class ZMCreateTradeNodeTypeImage : public ZMCreateTradeNodeTypeUrl {
public:
    Kind kind() const override { return Kind::Image; }
};

class ZMCreateTradeNodeTypeLink : public ZMCreateTradeNodeTypeUrl {
public:
    Kind kind() const override { return Kind::Link; }
};

// One choice of a select, radio or checkbox.
class ZMCreateTradeNodeTypeCell : public ZMCreateTradeNodeType {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeCell>& d) {
        d.add("value", &ZMCreateTradeNodeTypeCell::m_value).add("selected", &ZMCreateTradeNodeTypeCell::m_selected);
    }
    Kind kind() const override { return Kind::Cell; }

    // The stored name followed by "  ¥" and the price when the cell shows a non-zero price.
    std::string name() const override;

    ZM_PROPERTY(std::string, value, setValue);  // the choice's submit value
    ZM_PROPERTY(bool, selected, setSelected);

protected:
    rt::Ref<ZMCreateTradeFeature> makeFeature(const fnd::Value& json) const override;
};

}  // namespace zm
