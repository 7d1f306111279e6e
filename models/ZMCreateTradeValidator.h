#pragma once
// The validators of an order-form input, described by the build-order answer. Each decides whether a
// value passes; the input turns the first refusal into a finding (ZMCreateOrderInvalidNodeInfo).

#include "core/ZMModel.h"

#include <string>
#include <vector>

namespace zm {

class ZMCreateTradeValidator : public ZMModel {
public:
    // The exact kind of a validator; subclasses are never taken for one another.
    enum class Kind { Any, Require, Compare, Length, Regex, Number, Time };

    static void describeClass(rt::ClassDescription<ZMCreateTradeValidator>& d) {
        d.add("type", &ZMCreateTradeValidator::m_type);
    }

    // The validator of the class named by the object's "type"; one that accepts everything when the type is
    // absent or unknown.
    static rt::Ref<ZMCreateTradeValidator> validatorWithJSON(const fnd::Value& json);
    // One typed validator per object of an array (objects already built are kept).
    static std::vector<rt::Ref<ZMCreateTradeValidator>> validatorArrayWithJSON(const fnd::Value& json);

    virtual Kind kind() const { return Kind::Any; }
    // Whether the value passes: a text (or null) for most validators, a date for the time validator.
    virtual bool executeCheckForObject(const fnd::Value& value) const;

    ZM_PROPERTY(std::string, type, setType);
};

// "requiredValid": a value is needed when `required` is "true".
class ZMCreateTradeValidatorRequire : public ZMCreateTradeValidator {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeValidatorRequire>& d) {
        d.add("required", &ZMCreateTradeValidatorRequire::m_required);
    }
    Kind kind() const override { return Kind::Require; }
    bool executeCheckForObject(const fnd::Value& value) const override;

    ZM_PROPERTY(std::string, required, setRequired);
};

// "compareValid": names the input this one must equal; the confirmation screen checks the pair, so the
// validator itself accepts everything.
class ZMCreateTradeValidatorCompare : public ZMCreateTradeValidator {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeValidatorCompare>& d) {
        d.add("equalTo", &ZMCreateTradeValidatorCompare::m_equalTo);
    }
    Kind kind() const override { return Kind::Compare; }

    ZM_PROPERTY(std::string, equalTo, setEqualTo);
};

// "lengthValid": at most `maxLength` UTF-16 units.
class ZMCreateTradeValidatorLength : public ZMCreateTradeValidator {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeValidatorLength>& d) {
        d.add("maxLength", &ZMCreateTradeValidatorLength::m_maxLength);
    }
    Kind kind() const override { return Kind::Length; }
    bool executeCheckForObject(const fnd::Value& value) const override;

    ZM_PROPERTY(std::string, maxLength, setMaxLength);
};

// "regexValid": the whole text matches `regexp` (ICU syntax). An expression that does not compile or
// takes too long refuses.
class ZMCreateTradeValidatorRegex : public ZMCreateTradeValidator {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeValidatorRegex>& d) {
        d.add("regexp", &ZMCreateTradeValidatorRegex::m_regexp);
    }
    Kind kind() const override { return Kind::Regex; }
    bool executeCheckForObject(const fnd::Value& value) const override;

    ZM_PROPERTY(std::string, regexp, setRegexp);
};

// "numberValid": between the bounds, both included.
class ZMCreateTradeValidatorNumber : public ZMCreateTradeValidator {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeValidatorNumber>& d) {
        d.add("minNumber", &ZMCreateTradeValidatorNumber::m_minNumber)
            .add("maxNumber", &ZMCreateTradeValidatorNumber::m_maxNumber);
    }
    Kind kind() const override { return Kind::Number; }
    bool executeCheckForObject(const fnd::Value& value) const override;

    ZM_PROPERTY(std::string, minNumber, setMinNumber);
    ZM_PROPERTY(std::string, maxNumber, setMaxNumber);
};

// "timeValid": a date strictly between `early` and `late` (seconds since 1970 as decimal texts); `format`
// is the date format of the input's value.
class ZMCreateTradeValidatorTime : public ZMCreateTradeValidator {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeValidatorTime>& d) {
        d.add("early", &ZMCreateTradeValidatorTime::m_early)
            .add("late", &ZMCreateTradeValidatorTime::m_late)
            .add("format", &ZMCreateTradeValidatorTime::m_format);
    }
    Kind kind() const override { return Kind::Time; }
    bool executeCheckForObject(const fnd::Value& value) const override;

    ZM_PROPERTY(std::string, early, setEarly);
    ZM_PROPERTY(std::string, late, setLate);
    ZM_PROPERTY(std::string, format, setFormat);
};

}  // namespace zm
