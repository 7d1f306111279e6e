/*
 * Turns JSON descriptions of validators into typed objects and runs their checks on input values.
 * An object's "type" text picks a factory from a table, and the model layer then fills the chosen
 * class from the same JSON. Limits stay stored as text and are parsed again on each check, so a
 * changed property counts from the next call.
 */
#include "models/ZMCreateTradeValidator.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/foundation/StringUtils.h"

#include <functional>
#include <map>

namespace zm {
namespace {

using ZMCreateTradeValidatorFactory = std::function<rt::Ref<ZMCreateTradeValidator>(const fnd::Value&)>;

template <class T> ZMCreateTradeValidatorFactory zmCreateTradeValidatorFactoryOf() {
    return [](const fnd::Value& json) -> rt::Ref<ZMCreateTradeValidator> { return ZMModel::modelWithJSON<T>(json); };
}

const std::map<std::string, ZMCreateTradeValidatorFactory, std::less<>>&
zmCreateTradeValidatorTypeAndClassDictionary() {
    // Built on the first call and shared afterwards. Keys match exactly, including case, and a new
    // validator class needs an entry here or its JSON yields the accept-all base.
    static const std::map<std::string, ZMCreateTradeValidatorFactory, std::less<>> table = {
        {"requiredValid", zmCreateTradeValidatorFactoryOf<ZMCreateTradeValidatorRequire>()},
        {"compareValid", zmCreateTradeValidatorFactoryOf<ZMCreateTradeValidatorCompare>()},
        {"lengthValid", zmCreateTradeValidatorFactoryOf<ZMCreateTradeValidatorLength>()},
        {"regexValid", zmCreateTradeValidatorFactoryOf<ZMCreateTradeValidatorRegex>()},
        {"numberValid", zmCreateTradeValidatorFactoryOf<ZMCreateTradeValidatorNumber>()},
        {"timeValid", zmCreateTradeValidatorFactoryOf<ZMCreateTradeValidatorTime>()},
    };
    return table;
}

// Value and bounds must both pass through this narrowing: "0.1" then equals a bound of "0.1",
// which a float compared with a double would not.
float floatOf(const std::string& text) { return static_cast<float>(fnd::prefixDouble(text)); }

}  // namespace

rt::Ref<ZMCreateTradeValidator> ZMCreateTradeValidator::validatorWithJSON(const fnd::Value& json) {
    const fnd::Value* type = json.isDictionary() ? json.find("type") : nullptr;
    const auto& table = zmCreateTradeValidatorTypeAndClassDictionary();
    if (type && type->isString()) {
        if (auto found = table.find(type->string()); found != table.end())
            return found->second(json);
    }
    return ZMModel::modelWithJSON<ZMCreateTradeValidator>(json);
}

std::vector<rt::Ref<ZMCreateTradeValidator>> ZMCreateTradeValidator::validatorArrayWithJSON(const fnd::Value& json) {
    std::vector<rt::Ref<ZMCreateTradeValidator>> validators;
    // Order is kept, as are duplicates; elements that are neither dictionaries nor validators are
    // dropped.
    for (const fnd::Value& element : json.arrayValue()) {
        if (element.isDictionary())
            validators.push_back(validatorWithJSON(element));
        else if (auto built = std::dynamic_pointer_cast<ZMCreateTradeValidator>(element.objectValue()))
            validators.push_back(std::move(built));
    }
    return validators;
}

bool ZMCreateTradeValidator::executeCheckForObject(const fnd::Value&) const { return true; }

bool ZMCreateTradeValidatorRequire::executeCheckForObject(const fnd::Value& value) const {
    // Only the exact text "true" turns the check on; "TRUE" or "1" lets an empty value pass.
    if (m_required != "true")
        return true;
    return value.isString() && !value.string().empty();
}

bool ZMCreateTradeValidatorLength::executeCheckForObject(const fnd::Value& value) const {
    const std::size_t length = value.isString() ? fnd::utf16Length(value.string()) : 0;
    const std::int64_t limit = fnd::prefixInteger(m_maxLength);
    // The comparison is signed, so a limit of -1 refuses even a null, which counts as length 0;
    // unsigned, -1 would become a huge limit.
    return static_cast<std::int64_t>(length) <= limit;
}

bool ZMCreateTradeValidatorRegex::executeCheckForObject(const fnd::Value& value) const {
    if (!value.isString())
        return false;
    return fnd::matchWholeText(m_regexp, value.string()) == fnd::RegexOutcome::Match;
}

bool ZMCreateTradeValidatorNumber::executeCheckForObject(const fnd::Value& value) const {
    const float number = floatOf(value.isString() ? value.string() : std::string());
    return floatOf(m_minNumber) <= number && number <= floatOf(m_maxNumber);
}

bool ZMCreateTradeValidatorTime::executeCheckForObject(const fnd::Value& value) const {
    const auto date = value.asDate();
    if (!date)
        return false;
    // Both ends are excluded: with "100" and "200", 100 is refused and 150 passes. Doubles matter
    // here, since floats near 1.7 billion seconds are 128 apart.
    return fnd::prefixDouble(m_early) < *date && *date < fnd::prefixDouble(m_late);
}

}  // namespace zm
