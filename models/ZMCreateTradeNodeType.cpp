/*
 * Builds the order form's nodes from JSON and lets each kind answer the same questions: what to
 * show, whether the input is legal, what to submit and what it costs. The "type" text picks the
 * node class, and the property setters then build nested nodes and features. Cascades pass the
 * questions on to their children or to the picked child, inputs ask their validators, and choices
 * answer from their selected cells. A choice reads its starting selection from the cells' features
 * when first asked and keeps it from then on.
 */
#include "models/ZMCreateTradeNodeType.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <functional>
#include <map>
#include <typeinfo>

namespace zm {
namespace {

using Factory = std::function<rt::Ref<ZMCreateTradeNodeType>(const fnd::Value&)>;

// Hides the concrete class T behind one function type, so that a single table can hold the
// builders of all node kinds.
template <class T>
Factory factoryOf() {
    return [](const fnd::Value& json) -> rt::Ref<ZMCreateTradeNodeType> { return ZMModel::modelWithJSON<T>(json); };
}

// From type name to node class, built on first use.
const std::map<std::string, Factory, std::less<>>& typeAndClassDictionary() {
    // Names must match exactly. A node kind without an entry here is built as the plain base node,
    // which passes its check and submits nothing.
    static const std::map<std::string, Factory, std::less<>> table = {
        {"input", factoryOf<ZMCreateTradeNodeTypeInput>()},
        {"cascade", factoryOf<ZMCreateTradeNodeTypeCascade>()},
        {"checkButton", factoryOf<ZMCreateTradeNodeTypeCheckButton>()},
        {"select", factoryOf<ZMCreateTradeNodeTypeSelect>()},
        {"radio", factoryOf<ZMCreateTradeNodeTypeRadio>()},
        {"checkbox", factoryOf<ZMCreateTradeNodeTypeCheckbox>()},
        {"label", factoryOf<ZMCreateTradeNodeTypeLabel>()},
        {"hidden", factoryOf<ZMCreateTradeNodeTypeHidden>()},
        {"button", factoryOf<ZMCreateTradeNodeTypeButton>()},
        {"image", factoryOf<ZMCreateTradeNodeTypeImage>()},
        {"link", factoryOf<ZMCreateTradeNodeTypeLink>()},
        {"cell", factoryOf<ZMCreateTradeNodeTypeCell>()},
    };
    return table;
}

// The entries are the model objects themselves, not records, which is why nodeArrayWithJSON
// accepts built nodes too.
template <class T>
fnd::Value arrayOf(const std::vector<rt::Ref<T>>& models) {
    fnd::Array array;
    for (const auto& model : models)
        array.emplace_back(model);
    return fnd::Value(std::move(array));
}

template <class Feature>
rt::Ref<ZMCreateTradeFeature> featureOf(const fnd::Value& json) {
    return ZMModel::modelWithJSON<Feature>(json);
}

// Later entries replace earlier ones with the same key.
void merge(fnd::Dictionary& into, const fnd::Dictionary& from) {
    for (const auto& [key, value] : from)
        into.set(key, value);
}

// This format carries no day, so inputDate puts today's day in front of the typed time and parses
// the result with kDayAndTime.
constexpr const char* kTimeOfToday = "HH:mm";
constexpr const char* kDayAndTime = "yyyy-MM-dd HH:mm";

}  // namespace

// --- every node ---

void ZMCreateTradeNodeType::describeClass(rt::ClassDescription<ZMCreateTradeNodeType>& d) {
    // The feature is set through an accessor and not directly, so that the node's own makeFeature
    // can pick the feature class.
    d.add("type", &ZMCreateTradeNodeType::m_type)
        .add("name", &ZMCreateTradeNodeType::m_name)
        .add("feature", &ZMCreateTradeNodeType::featureValue, &ZMCreateTradeNodeType::setFeatureValue);
}

rt::Ref<ZMCreateTradeNodeType> ZMCreateTradeNodeType::nodeWithJSON(const fnd::Value& json) {
    // A type that is absent, not a text or not in the table leads to the base node below, so an
    // unknown kind keeps its place in the list.
    const fnd::Value* type = json.isDictionary() ? json.find("type") : nullptr;
    const auto& table = typeAndClassDictionary();
    if (type && type->isString()) {
        if (auto found = table.find(type->string()); found != table.end())
            return found->second(json);
    }
    return ZMModel::modelWithJSON<ZMCreateTradeNodeType>(json);
}

ZMCreateTradeNodes ZMCreateTradeNodeType::nodeArrayWithJSON(const fnd::Value& json) {
    ZMCreateTradeNodes nodes;
    // Elements that are neither records nor built nodes are skipped, so the result can be shorter
    // than the input and the indexes of the two need not match.
    for (const fnd::Value& element : json.arrayValue()) {
        if (element.isDictionary())
            nodes.push_back(nodeWithJSON(element));
        else if (auto built = std::dynamic_pointer_cast<ZMCreateTradeNodeType>(element.objectValue()))
            nodes.push_back(std::move(built));
    }
    return nodes;
}

fnd::Value ZMCreateTradeNodeType::nodeArrayValue(const ZMCreateTradeNodes& nodes) { return arrayOf(nodes); }

// From here on come the answers of a node that takes no input: it is legal, has no finding, shows
// and checks just itself, and submits nothing.
bool ZMCreateTradeNodeType::checkIfLegal() { return true; }

rt::Ref<ZMCreateOrderInvalidNodeInfo> ZMCreateTradeNodeType::inValidNodeInfo() { return nullptr; }

ZMCreateTradeNodes ZMCreateTradeNodeType::itemsNeedShow() { return {self()}; }

std::optional<fnd::Dictionary> ZMCreateTradeNodeType::dictionaryNeedToSubmit() { return std::nullopt; }

ZMCreateTradeNodes ZMCreateTradeNodeType::nodesNeedToCheck() { return {self()}; }

double ZMCreateTradeNodeType::getPrice() { return featurePrice(); }

rt::Ref<ZMCreateTradeFeature> ZMCreateTradeNodeType::makeFeature(const fnd::Value& json) const {
    return featureOf<ZMCreateTradeFeature>(json);
}

// A record is built by makeFeature, and a feature that is already built is taken over as it is.
// Other values clear the feature, so code that reads feature() must allow for null.
void ZMCreateTradeNodeType::setFeatureValue(const fnd::Value& value) {
    if (value.isDictionary())
        setFeature(makeFeature(value));
    else
        setFeature(std::dynamic_pointer_cast<ZMCreateTradeFeature>(value.objectValue()));
}

double ZMCreateTradeFeature::priceValue() const { return fnd::prefixDouble(m_price); }

// The match is exact: an empty style or "Date" gives Other, and then currentTimeValidator finds no
// time rule for the input.
std::int32_t ZMCreateTradeFeatureInput::inputStyle() const {
    if (m_style == "phone")
        return Phone;
    if (m_style == "number")
        return Number;
    if (m_style == "date")
        return DateStyle;
    return Other;
}

// Both halves are needed; a key without a value gives none instead of an empty form entry.
std::optional<fnd::Dictionary> ZMCreateTradeNodeTypeKeyValue::ownPair() const {
    if (m_key.empty() || m_value.empty())
        return std::nullopt;
    return fnd::Dictionary{{m_key, fnd::Value(m_value)}};
}

// --- input ---

void ZMCreateTradeNodeTypeInput::describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeInput>& d) {
    d.add("placeholder", &ZMCreateTradeNodeTypeInput::m_placeholder)
        .add("validator", &ZMCreateTradeNodeTypeInput::validatorValue, &ZMCreateTradeNodeTypeInput::setValidatorValue);
}

fnd::Value ZMCreateTradeNodeTypeInput::validatorValue() const { return arrayOf(m_validator); }

rt::Ref<ZMCreateTradeFeature> ZMCreateTradeNodeTypeInput::makeFeature(const fnd::Value& json) const {
    return featureOf<ZMCreateTradeFeatureInput>(json);
}

// Runs the validators in list order and stops at the first refusal, so when several would refuse,
// the list order decides which message the shopper sees. Null entries are passed over.
rt::Ref<ZMCreateTradeValidator> ZMCreateTradeNodeTypeInput::firstRefusal() const {
    // An empty input is handed on as an empty Value, not as an empty text.
    const fnd::Value text = value().empty() ? fnd::Value() : fnd::Value(value());
    for (const auto& validator : m_validator) {
        if (!validator)
            continue;
        fnd::Value checked = text;
        // A time rule is given a date, not the typed text. When inputDate finds none, for example
        // because the text does not parse, the rule gets an empty Value.
        if (validator->kind() == ZMCreateTradeValidator::Kind::Time) {
            const auto date = inputDate();
            checked = date ? fnd::Value(*date) : fnd::Value();
        }
        if (!validator->executeCheckForObject(checked))
            return validator;
    }
    return nullptr;
}

bool ZMCreateTradeNodeTypeInput::checkIfLegal() { return firstRefusal() == nullptr; }

// Runs the validators again instead of keeping an earlier result, so the finding matches the text
// as it is now.
rt::Ref<ZMCreateOrderInvalidNodeInfo> ZMCreateTradeNodeTypeInput::inValidNodeInfo() {
    const rt::Ref<ZMCreateTradeValidator> refusing = firstRefusal();
    if (!refusing)
        return nullptr;
    using Info = ZMCreateOrderInvalidNodeInfo;
    const ZMCreateTradeNodes nodes{self()};
    switch (refusing->kind()) {
    case ZMCreateTradeValidator::Kind::Require:
        return std::make_shared<Info>(Info::kEmpty, nodes);
    case ZMCreateTradeValidator::Kind::Regex:
        return std::make_shared<Info>(Info::kNoMatch, nodes);
    case ZMCreateTradeValidator::Kind::Length: {
        // The cast is unchecked, here and in the cases below: it relies on kind() naming the
        // validator's real class.
        const auto& length = static_cast<const ZMCreateTradeValidatorLength&>(*refusing);
        return std::make_shared<Info>(Info::kTooLong, nodes, std::vector<std::string>{length.maxLength()});
    }
    case ZMCreateTradeValidator::Kind::Number: {
        const auto& number = static_cast<const ZMCreateTradeValidatorNumber&>(*refusing);
        // Lower bound first, then upper, as invalidReasonDescription reads them.
        return std::make_shared<Info>(Info::kNumberOutOfRange, nodes,
                                      std::vector<std::string>{number.minNumber(), number.maxNumber()});
    }
    case ZMCreateTradeValidator::Kind::Time: {
        const auto& time = static_cast<const ZMCreateTradeValidatorTime&>(*refusing);
        // The bounds are seconds held as text. Writing them in the validator's own format lets the
        // message show them the way the shopper types a date.
        const fnd::DateFormatter formatter(time.format());
        auto written = [&formatter](const std::string& seconds) {
            return formatter.stringFromDate(fnd::Date(fnd::prefixDouble(seconds)));
        };
        return std::make_shared<Info>(Info::kTimeOutOfRange, nodes,
                                      std::vector<std::string>{written(time.early()), written(time.late())});
    }
    default:
        return nullptr;
    }
}

// Needs both a feature of style "date" and a time validator; the first such validator wins. If
// either is missing, the input has no date format and its text is submitted as typed.
rt::Ref<ZMCreateTradeValidatorTime> ZMCreateTradeNodeTypeInput::currentTimeValidator() const {
    const auto* input = dynamic_cast<const ZMCreateTradeFeatureInput*>(feature().get());
    if (!input || input->inputStyle() != ZMCreateTradeFeatureInput::DateStyle)
        return nullptr;
    for (const auto& validator : m_validator) {
        if (validator && validator->kind() == ZMCreateTradeValidator::Kind::Time)
            return std::static_pointer_cast<ZMCreateTradeValidatorTime>(validator);
    }
    return nullptr;
}

std::optional<std::string> ZMCreateTradeNodeTypeInput::dateFormatString() const {
    const auto validator = currentTimeValidator();
    // An empty format counts as none, so no formatter is ever made from an empty pattern.
    if (!validator || validator->format().empty())
        return std::nullopt;
    return validator->format();
}

std::optional<fnd::DateFormatter> ZMCreateTradeNodeTypeInput::currentDateFormatter() const {
    const auto format = dateFormatString();
    if (!format)
        return std::nullopt;
    return fnd::DateFormatter(*format);
}

std::optional<fnd::Date> ZMCreateTradeNodeTypeInput::inputDate() const {
    const auto format = dateFormatString();
    if (!format)
        return std::nullopt;
    if (*format == kTimeOfToday) {
        const fnd::DateFormatter dayAndTime(kDayAndTime);
        // The first 10 characters of kDayAndTime's output are the day (4+1+2+1+2). A typed "09:30"
        // thus becomes today's day, a space and "09:30", which fits the same format again.
        const auto today = fnd::substringToIndex(dayAndTime.stringFromDate(fnd::Date::now()), 10);
        if (!today)
            return std::nullopt;
        return dayAndTime.dateFromString(*today + " " + value());
    }
    return fnd::DateFormatter(*format).dateFromString(value());
}

std::optional<fnd::Dictionary> ZMCreateTradeNodeTypeInput::dictionaryNeedToSubmit() {
    if (key().empty() || value().empty())
        return std::nullopt;
    // A date is submitted as seconds since 1970 with two decimals, so 90 seconds past that start
    // gives "90.00". Without a date the typed text goes out unchanged.
    if (const auto date = inputDate())
        return fnd::Dictionary{{key(), fnd::Value(fnd::stringWithFormat("%.2f", date->timeIntervalSince1970()))}};
    return ownPair();
}

// --- cascade ---

void ZMCreateTradeNodeTypeCascade::describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeCascade>& d) {
    d.add("nextMeta", &ZMCreateTradeNodeTypeCascade::nextMetaValue, &ZMCreateTradeNodeTypeCascade::setNextMetaValue);
}

fnd::Value ZMCreateTradeNodeTypeCascade::nextMetaValue() const {
    // An absent list gives an empty Value and an empty list gives an empty array, so the two stay
    // distinct.
    return m_nextMeta ? arrayOf(*m_nextMeta) : fnd::Value();
}

// Tells the two readings of a cascade apart. With two or more children, at least one of them a
// cascade, the children are alternatives and the picked one counts. Otherwise they belong to the
// form together. Two cascades are alternatives; two inputs, or one lone cascade, are not.
// Checking, showing and submitting all branch on this answer.
bool ZMCreateTradeNodeTypeCascade::isIncompatible() const {
    if (!m_nextMeta || m_nextMeta->size() <= 1)
        return false;
    for (const auto& child : *m_nextMeta) {
        if (child && child->kind() == Kind::Cascade)
            return true;
    }
    return false;
}

bool ZMCreateTradeNodeTypeCascade::checkIfLegal() {
    if (isIncompatible()) {
        // Alternatives without a pick are not legal; inValidNodeInfo reports the same case as
        // kNotChosen.
        const auto picked = selectedMeta();
        return picked && picked->checkIfLegal();
    }
    // An absent list counts as empty and null children are passed over, so a cascade without
    // children is legal.
    for (const auto& child : m_nextMeta.value_or(ZMCreateTradeNodes{})) {
        if (child && !child->checkIfLegal())
            return false;
    }
    return true;
}

rt::Ref<ZMCreateOrderInvalidNodeInfo> ZMCreateTradeNodeTypeCascade::inValidNodeInfo() {
    if (isIncompatible()) {
        if (const auto picked = selectedMeta())
            return picked->inValidNodeInfo();
        return std::make_shared<ZMCreateOrderInvalidNodeInfo>(ZMCreateOrderInvalidNodeInfo::kNotChosen, self());
    }
    // The first child with a finding wins, so the shopper is told of one problem at a time, in
    // list order.
    for (const auto& child : m_nextMeta.value_or(ZMCreateTradeNodes{})) {
        if (auto info = child ? child->inValidNodeInfo() : nullptr)
            return info;
    }
    return nullptr;
}

ZMCreateTradeNodes ZMCreateTradeNodeTypeCascade::itemsNeedShow() {
    if (!m_nextMeta)
        return {};
    if (isIncompatible()) {
        // The cascade itself comes first, as the node to choose on, followed by whatever the pick
        // shows. Picking a cascade of two inputs therefore yields three nodes.
        ZMCreateTradeNodes shown{self()};
        if (const auto picked = selectedMeta()) {
            const ZMCreateTradeNodes more = picked->itemsNeedShow();
            shown.insert(shown.end(), more.begin(), more.end());
        }
        return shown;
    }
    // A lone cascade child is only a wrapper, so its own items are shown in its place.
    if (m_nextMeta->size() == 1) {
        const auto& only = m_nextMeta->front();
        if (only && only->kind() == Kind::Cascade)
            return only->itemsNeedShow();
    }
    // No child can be a cascade at this point, so the list needs no further unfolding.
    return *m_nextMeta;
}

ZMCreateTradeNodes ZMCreateTradeNodeTypeCascade::nodesNeedToCheck() {
    if (isIncompatible()) {
        const auto picked = selectedMeta();
        return picked ? picked->nodesNeedToCheck() : ZMCreateTradeNodes{};
    }
    ZMCreateTradeNodes checked;
    const ZMCreateTradeNodes children = m_nextMeta.value_or(ZMCreateTradeNodes{});
    // The cascade adds itself only when it has several children: two inputs give three nodes, a
    // single input gives just that input. The children are added directly, without asking them for
    // further nodes.
    if (children.size() > 1)
        checked.push_back(self());
    checked.insert(checked.end(), children.begin(), children.end());
    return checked;
}

std::optional<fnd::Dictionary> ZMCreateTradeNodeTypeCascade::dictionaryNeedToSubmit() {
    // Among alternatives the pick alone is submitted; the cascade's own pair goes out only while
    // nothing is picked.
    if (isIncompatible()) {
        if (const auto picked = selectedMeta())
            return picked->dictionaryNeedToSubmit();
        return ownPair();
    }
    // The own pair goes in first, so a child's entry with the same key replaces it, and a later
    // child's entry replaces an earlier one's.
    fnd::Dictionary submitted = ownPair().value_or(fnd::Dictionary{});
    for (const auto& child : m_nextMeta.value_or(ZMCreateTradeNodes{})) {
        if (const auto part = child ? child->dictionaryNeedToSubmit() : std::nullopt)
            merge(submitted, *part);
    }
    // When nothing contributed this is an empty dictionary and not none, unlike the answer of an
    // input or a choice.
    return submitted;
}

// --- check button ---

std::optional<fnd::Dictionary> ZMCreateTradeNodeTypeCheckButton::dictionaryNeedToSubmit() {
    // A button that is off submits nothing, even with its key and value present; getPrice likewise
    // counts it as 0.
    return m_selected ? ownPair() : std::nullopt;
}

double ZMCreateTradeNodeTypeCheckButton::getPrice() { return m_selected ? featurePrice() : 0.0; }

void ZMCreateTradeNodeTypeCheckButton::setFeature(rt::Ref<ZMCreateTradeFeature> feature) {
    const auto* button = dynamic_cast<const ZMCreateTradeFeatureCheckButton*>(feature.get());
    // Setting a feature also resets the on state, so an earlier tap by the shopper is lost. No
    // feature, or one of another class, turns the button off. The state is read before the
    // reference is moved away.
    m_selected = button && button->checked() == "checked";
    ZMCreateTradeNodeType::setFeature(std::move(feature));
}

bool ZMCreateTradeNodeTypeCheckButton::isEnabled() const {
    const auto* button = dynamic_cast<const ZMCreateTradeFeatureCheckButton*>(feature().get());
    // Only the exact text "disabled" locks the button; without a check-button feature it stays
    // enabled.
    return !button || button->disabled() != "disabled";
}

rt::Ref<ZMCreateTradeFeature> ZMCreateTradeNodeTypeCheckButton::makeFeature(const fnd::Value& json) const {
    return featureOf<ZMCreateTradeFeatureCheckButton>(json);
}

// --- choices ---

void ZMCreateTradeNodeTypeChoice::describeClass(rt::ClassDescription<ZMCreateTradeNodeTypeChoice>& d) {
    d.add("key", &ZMCreateTradeNodeTypeChoice::m_key)
        .add("cell", &ZMCreateTradeNodeTypeChoice::cellValue, &ZMCreateTradeNodeTypeChoice::setCellValue);
}

fnd::Value ZMCreateTradeNodeTypeChoice::cellValue() const { return arrayOf(m_cell); }

// A null cell, or one whose feature is not a cell feature, counts as not checked.
bool ZMCreateTradeNodeTypeChoice::isChecked(const rt::Ref<ZMCreateTradeNodeType>& cell) {
    const auto* feature = cell ? dynamic_cast<const ZMCreateTradeFeatureCell*>(cell->feature().get()) : nullptr;
    return feature && feature->checked() == "checked";
}

rt::Ref<ZMCreateTradeNodeType> ZMCreateTradeNodeTypeSingleChoice::selectedCell() {
    // A cell already selected wins over the features. The reference is weak, so once that cell is
    // gone the features are read again.
    if (auto chosen = m_selectedCell.lock())
        return chosen;
    // The loop does not stop at a match, so the last checked cell wins: with the first and third
    // checked, the third is selected.
    for (const auto& candidate : cell()) {
        if (isChecked(candidate))
            m_selectedCell = candidate;
    }
    return m_selectedCell.lock();
}

std::optional<fnd::Dictionary> ZMCreateTradeNodeTypeSingleChoice::dictionaryNeedToSubmit() {
    // The value belongs to the cell class, so a selected node of another class submits nothing,
    // although getPrice still counts it.
    const auto chosen = std::dynamic_pointer_cast<ZMCreateTradeNodeTypeCell>(selectedCell());
    if (!chosen || key().empty() || chosen->value().empty())
        return std::nullopt;
    return fnd::Dictionary{{key(), fnd::Value(chosen->value())}};
}

double ZMCreateTradeNodeTypeSingleChoice::getPrice() {
    const auto chosen = selectedCell();
    return chosen ? chosen->getPrice() : 0.0;
}

ZMCreateTradeNodes& ZMCreateTradeNodeTypeCheckbox::selectedCells() {
    // An unset list means the features were not read yet, while an empty one means nothing is
    // selected. Keeping the two apart stops a cleared selection from being filled again. The list
    // is returned by reference, so a caller's change alters the selection itself.
    if (!m_selectedCells) {
        m_selectedCells.emplace();
        for (const auto& candidate : cell()) {
            if (isChecked(candidate))
                m_selectedCells->push_back(candidate);
        }
    }
    return *m_selectedCells;
}

std::optional<fnd::Dictionary> ZMCreateTradeNodeTypeCheckbox::dictionaryNeedToSubmit() {
    if (key().empty() || selectedCells().empty())
        return std::nullopt;
    std::string joined;
    for (const auto& chosen : selectedCells()) {
        const auto* choice = dynamic_cast<const ZMCreateTradeNodeTypeCell*>(chosen.get());
        if (!choice || choice->value().empty())
            continue;
        // Tests the text so far and not the position, so skipped cells leave no stray comma:
        // values "a", empty and "b" give "a,b".
        if (!joined.empty())
            joined += ",";
        joined += choice->value();
    }
    if (joined.empty())
        return std::nullopt;
    return fnd::Dictionary{{key(), fnd::Value(joined)}};
}

double ZMCreateTradeNodeTypeCheckbox::getPrice() {
    double sum = 0;
    // Prices carry their sign, so cells of 5 and -2 add up to 3.
    for (const auto& chosen : selectedCells())
        sum += chosen ? chosen->getPrice() : 0.0;
    return sum;
}

// --- label and cell ---

rt::Ref<ZMCreateTradeFeature> ZMCreateTradeNodeTypeLabel::makeFeature(const fnd::Value& json) const {
    return featureOf<ZMCreateTradeFeatureLabel>(json);
}

rt::Ref<ZMCreateTradeFeature> ZMCreateTradeNodeTypeCell::makeFeature(const fnd::Value& json) const {
    return featureOf<ZMCreateTradeFeatureCell>(json);
}

std::string ZMCreateTradeNodeTypeCell::name() const {
    // Calls the base version by name, since a plain name() would call this method again.
    const std::string stored = ZMCreateTradeNodeType::name();
    const auto* cellFeature = dynamic_cast<const ZMCreateTradeFeatureCell*>(feature().get());
    // The typeid test admits exactly the cell feature; a class derived from it keeps the stored
    // name, as does a price hidden by "false".
    if (!cellFeature || typeid(*cellFeature) != typeid(ZMCreateTradeFeatureCell) || cellFeature->showPrice() == "false")
        return stored;
    // A copy, so that dropping the sign below leaves the feature's price, which getPrice reads,
    // untouched.
    std::string price = cellFeature->price();
    // A price such as "0.00" is not empty but adds nothing, so its number is tested as well.
    if (price.empty() || cellFeature->priceValue() == 0)
        return stored;
    if (price.front() == '+' || price.front() == '-')
        price.erase(0, 1);
    // Uses the price text and not the number, which keeps its decimals: "+5.00" is shown as ¥5.00
    // after the name.
    return fnd::stringWithFormat("%@  ¥%@", stored, price);
}

}  // namespace zm
