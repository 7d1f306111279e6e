/*
 * Exercises the tree of an order form: nodes are built from JSON by type, then asked whether they
 * are legal, what to show, check and submit, and what they cost. Simple and choice nodes answer
 * from their own value, feature and selection, while a cascade combines its children's answers or
 * picks one of them. Several tests then change a selection or a typed value and ask again, because
 * the answers must follow the current state and not the parsed JSON.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMCreateTradeNodeType.h"
#include "platform/foundation/TimeZone.h"

namespace {

using namespace modeltest;
using namespace zm;
using Kind = ZMCreateTradeNodeType::Kind;

rt::Ref<ZMCreateTradeNodeType> node(const std::string& json) {
    return ZMCreateTradeNodeType::nodeWithJSON(fnd::Json::read(json));
}

// The cast is part of the test: the factory returns the base type, and only a node of class T or
// one derived from it passes. A mismatch is reported with its JSON.
template <class T>
rt::Ref<T> nodeOf(const std::string& json) {
    auto made = std::dynamic_pointer_cast<T>(node(json));
    EXPECT_TRUE(made) << json;
    return made;
}

std::vector<std::string> names(const ZMCreateTradeNodes& nodes) {
    std::vector<std::string> all;
    for (const auto& each : nodes)
        all.push_back(each->name());
    return all;
}

// Builds the JSON of one cell by pasting the arguments in unescaped, so they must not contain
// quotes or backslashes. A chosen cell carries the word checked, any other an empty text.
std::string cell(const char* name, const char* value, bool checked, const char* price = "") {
    return std::string(R"({"type": "cell", "name": ")") + name + R"(", "value": ")" + value +
           R"(", "feature": {"checked": ")" + (checked ? "checked" : "") + R"(", "price": ")" + price + R"("}})";
}

// Class names are compared as well as kinds, because a cast would also accept a derived class. The
// marquee case shows that an unknown type still gives a node, of the base class and kind Plain.
TEST_F(ModelTest, EveryTypeBuildsItsExactClass) {
    const std::tuple<const char*, Kind, const char*> cases[] = {
        {"input", Kind::Input, "ZMCreateTradeNodeTypeInput"},
        {"cascade", Kind::Cascade, "ZMCreateTradeNodeTypeCascade"},
        {"checkButton", Kind::CheckButton, "ZMCreateTradeNodeTypeCheckButton"},
        {"select", Kind::Select, "ZMCreateTradeNodeTypeSelect"},
        {"radio", Kind::Radio, "ZMCreateTradeNodeTypeRadio"},
        {"checkbox", Kind::Checkbox, "ZMCreateTradeNodeTypeCheckbox"},
        {"label", Kind::Label, "ZMCreateTradeNodeTypeLabel"},
        {"hidden", Kind::Hidden, "ZMCreateTradeNodeTypeHidden"},
        {"button", Kind::Button, "ZMCreateTradeNodeTypeButton"},
        {"image", Kind::Image, "ZMCreateTradeNodeTypeImage"},
        {"link", Kind::Link, "ZMCreateTradeNodeTypeLink"},
        {"cell", Kind::Cell, "ZMCreateTradeNodeTypeCell"},
        {"marquee", Kind::Plain, "ZMCreateTradeNodeType"},
    };
    for (const auto& [type, kind, className] : cases) {
        auto made = node(std::string(R"({"type": ")") + type + R"(", "name": "N", "feature": {"price": "+2.50"}})");
        EXPECT_EQ(made->kind(), kind) << type;
        EXPECT_EQ(made->className(), className) << type;
    }

    // Nested nodes are typed at every level, and features follow the node kind.
    auto cascade = nodeOf<ZMCreateTradeNodeTypeCascade>(R"({"type": "cascade", "nextMeta": [
        {"type": "select", "key": "s", "cell": [{"type": "cell", "feature": {"checked": "checked"}}]},
        {"type": "input", "feature": {"style": "date"}, "validator": [{"type": "timeValid"}]}]})");
    ASSERT_EQ(cascade->nextMeta()->size(), 2u);
    auto select = std::dynamic_pointer_cast<ZMCreateTradeNodeTypeSelect>(cascade->nextMeta()->at(0));
    ASSERT_TRUE(select);
    ASSERT_EQ(select->cell().size(), 1u);
    EXPECT_EQ(select->cell()[0]->kind(), Kind::Cell);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMCreateTradeFeatureCell>(select->cell()[0]->feature()));
    auto input = std::dynamic_pointer_cast<ZMCreateTradeNodeTypeInput>(cascade->nextMeta()->at(1));
    ASSERT_TRUE(input);
    ASSERT_EQ(input->validator().size(), 1u);
    EXPECT_EQ(input->validator()[0]->kind(), ZMCreateTradeValidator::Kind::Time);
    EXPECT_TRUE(input->currentTimeValidator());
}

// One table covers the kinds without a choice or typed input. Here only label and hidden submit
// their key and value, and only hidden isn't shown, yet each row still lists one node to check.
TEST_F(ModelTest, PlainNodesAnswerTheSixQuestions) {
    const std::tuple<const char*, bool, bool, double> cases[] = {
        // type, shown, submits, price
        {"marquee", true, false, 2.5},
        {"label", true, true, 2.5},
        {"hidden", false, true, 2.5},
        {"button", true, false, 2.5},
        {"image", true, false, 2.5},
        {"link", true, false, 2.5},
        {"cell", true, false, 2.5},
    };
    for (const auto& [type, shown, submits, price] : cases) {
        auto made = node(std::string(R"({"type": ")") + type +
                         R"(", "name": "N", "key": "k", "value": "v", "feature": {"price": "+2.50"}})");
        EXPECT_TRUE(made->checkIfLegal()) << type;
        EXPECT_FALSE(made->inValidNodeInfo()) << type;
        EXPECT_EQ(made->itemsNeedShow().size(), shown ? 1u : 0u) << type;
        EXPECT_EQ(made->nodesNeedToCheck().size(), 1u) << type;
        EXPECT_EQ(made->dictionaryNeedToSubmit().has_value(), submits) << type;
        EXPECT_DOUBLE_EQ(made->getPrice(), price) << type;
    }
    // The sign in the price text counts: -3 stays negative, where +2.50 above reads as 2.5.
    // Without a feature the price is 0.
    EXPECT_DOUBLE_EQ(node(R"({"type": "label", "feature": {"price": "-3"}})")->getPrice(), -3);
    EXPECT_DOUBLE_EQ(node(R"({"type": "label"})")->getPrice(), 0);
    EXPECT_FALSE(node(R"({"type": "label", "key": "k"})")->dictionaryNeedToSubmit());
}

// B and D are both marked checked, but a select holds one choice, so the later D wins: it submits
// ship=d and costs 4.5, with the 3 of B left out.
TEST_F(ModelTest, SelectTakesTheLastCheckedCell) {
    auto select = nodeOf<ZMCreateTradeNodeTypeSelect>(R"({"type": "select", "key": "ship", "cell": [)" +
                                                      cell("A", "a", false) + "," + cell("B", "b", true, "3") + "," +
                                                      cell("C", "c", false) + "," + cell("D", "d", true, "+4.5") +
                                                      "]}");
    ASSERT_TRUE(select->selectedCell());
    EXPECT_EQ(select->selectedCell(), select->cell()[3]);
    EXPECT_EQ(select->dictionaryNeedToSubmit(), (fnd::Dictionary{{"ship", "d"}}));
    EXPECT_DOUBLE_EQ(select->getPrice(), 4.5);
    select->setSelectedCell(select->cell()[1]);
    EXPECT_EQ(select->dictionaryNeedToSubmit(), (fnd::Dictionary{{"ship", "b"}}));
    EXPECT_DOUBLE_EQ(select->getPrice(), 3);

    // With no cell checked there is no fallback to the first one, so nothing is submitted and the
    // price is 0.
    auto none = nodeOf<ZMCreateTradeNodeTypeRadio>(R"({"type": "radio", "key": "ship", "cell": [)" +
                                                   cell("A", "a", false) + "]}");
    EXPECT_FALSE(none->selectedCell());
    EXPECT_FALSE(none->dictionaryNeedToSubmit());
    EXPECT_DOUBLE_EQ(none->getPrice(), 0);
}

// Unlike a select, a checkbox keeps every checked cell: A and B give the text A,B under one key
// and a price of 1 + 2 = 3, without the unchecked 7.
TEST_F(ModelTest, CheckboxJoinsTheChosenValues) {
    auto box = nodeOf<ZMCreateTradeNodeTypeCheckbox>(R"({"type": "checkbox", "key": "svc", "cell": [)" +
                                                     cell("A", "A", true, "1") + "," + cell("X", "x", false, "7") +
                                                     "," + cell("B", "B", true, "2") + "]}");
    EXPECT_EQ(box->selectedCells().size(), 2u);
    EXPECT_EQ(box->dictionaryNeedToSubmit(), (fnd::Dictionary{{"svc", "A,B"}}));
    EXPECT_DOUBLE_EQ(box->getPrice(), 3);

    // The screen changes the list; an empty first value leaves no leading comma.
    box->selectedCells().clear();
    // selectedCells hands out the live list, so clearing it changes the answer. An empty selection
    // submits no entry at all, not an empty text under svc.
    EXPECT_FALSE(box->dictionaryNeedToSubmit());
    auto emptyFirst = nodeOf<ZMCreateTradeNodeTypeCheckbox>(R"({"type": "checkbox", "key": "svc", "cell": [)" +
                                                            cell("A", "", true) + "," + cell("B", "B", true) + "]}");
    EXPECT_EQ(emptyFirst->dictionaryNeedToSubmit(), (fnd::Dictionary{{"svc", "B"}}));
}

TEST_F(ModelTest, CheckButtonFollowsItsFeatureThenTheScreen) {
    auto button = nodeOf<ZMCreateTradeNodeTypeCheckButton>(
        R"({"type": "checkButton", "key": "securityPay", "value": "1",
            "feature": {"checked": "checked", "price": "5", "disabled": ""}})");
    EXPECT_TRUE(button->selected());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->getPrice(), 5);
    EXPECT_EQ(button->dictionaryNeedToSubmit(), (fnd::Dictionary{{"securityPay", "1"}}));
    button->setSelected(false);
    // Unticking removes both the cost and the submitted pair, although the parsed feature said
    // checked with price 5.
    EXPECT_DOUBLE_EQ(button->getPrice(), 0);
    EXPECT_FALSE(button->dictionaryNeedToSubmit());

    auto fixed = nodeOf<ZMCreateTradeNodeTypeCheckButton>(
        R"({"type": "checkButton", "feature": {"disabled": "disabled"}})");
    EXPECT_FALSE(fixed->selected());
    EXPECT_FALSE(fixed->isEnabled());
}

// The children here are alternatives, so one has to be picked. Until then the cascade is illegal
// and reports itself; after a pick, legality, checks and submission come from the picked child.
TEST_F(ModelTest, CascadeOfAlternatives) {
    auto cascade = nodeOf<ZMCreateTradeNodeTypeCascade>(R"({"type": "cascade", "name": "配送", "key": "d",
        "value": "0", "nextMeta": [
            {"type": "cascade", "name": "快递", "nextMeta": [{"type": "input", "name": "电话", "key": "tel",
                "value": "", "validator": [{"type": "requiredValid", "required": "true"}]}]},
            {"type": "label", "name": "自提", "key": "self", "value": "1"}]})");
    EXPECT_TRUE(cascade->isIncompatible());
    EXPECT_FALSE(cascade->checkIfLegal());
    EXPECT_EQ(names(cascade->itemsNeedShow()), std::vector<std::string>{"配送"});
    EXPECT_TRUE(cascade->nodesNeedToCheck().empty());
    ASSERT_TRUE(cascade->inValidNodeInfo());
    EXPECT_EQ(cascade->inValidNodeInfo()->invalidReasonDescription(), "请选择配送");
    // The cascade's own key and value are submitted even without a pick, so having a dictionary
    // doesn't mean that the form is legal.
    EXPECT_EQ(cascade->dictionaryNeedToSubmit(), (fnd::Dictionary{{"d", "0"}}));

    // Picking the inner cascade shows its input and answers for it.
    cascade->setSelectedMeta(cascade->nextMeta()->at(0));
    EXPECT_EQ(names(cascade->itemsNeedShow()), (std::vector<std::string>{"配送", "电话"}));
    EXPECT_FALSE(cascade->checkIfLegal());
    EXPECT_EQ(cascade->inValidNodeInfo()->invalidReasonDescription(), "电话不能为空");
    EXPECT_EQ(names(cascade->nodesNeedToCheck()), std::vector<std::string>{"电话"});
    cascade->setSelectedMeta(cascade->nextMeta()->at(1));
    EXPECT_TRUE(cascade->checkIfLegal());
    // The picked label's pair takes the place of the cascade's own d=0 and doesn't join it.
    EXPECT_EQ(cascade->dictionaryNeedToSubmit(), (fnd::Dictionary{{"self", "1"}}));
}

TEST_F(ModelTest, CascadeOfChildrenThatApplyTogether) {
    auto three = nodeOf<ZMCreateTradeNodeTypeCascade>(R"({"type": "cascade", "name": "C", "key": "c",
        "value": "9", "nextMeta": [
            {"type": "input", "name": "I1", "key": "a", "value": "1"},
            {"type": "input", "name": "I2", "key": "b", "value": "2"},
            {"type": "input", "name": "I3", "key": "a", "value": "3"}]})");
    EXPECT_FALSE(three->isIncompatible());
    EXPECT_TRUE(three->checkIfLegal());
    // The cascade lists itself first among the nodes to check, but shows just its children.
    EXPECT_EQ(names(three->nodesNeedToCheck()), (std::vector<std::string>{"C", "I1", "I2", "I3"}));
    EXPECT_EQ(names(three->itemsNeedShow()), (std::vector<std::string>{"I1", "I2", "I3"}));
    // The cascade's own pair joins those of its children, and where two children share a key the
    // later one wins: I1 gives a=1 and I3 replaces it with 3.
    EXPECT_EQ(three->dictionaryNeedToSubmit(), (fnd::Dictionary{{"c", "9"}, {"a", "3"}, {"b", "2"}}));

    // A cascade inside a cascade is flattened for display, so the two labels appear as if they
    // were direct children.
    auto nested = nodeOf<ZMCreateTradeNodeTypeCascade>(R"({"type": "cascade", "nextMeta": [{"type": "cascade",
        "nextMeta": [{"type": "label", "name": "L1"}, {"type": "label", "name": "L2"}]}]})");
    EXPECT_EQ(names(nested->itemsNeedShow()), (std::vector<std::string>{"L1", "L2"}));
    auto single = nodeOf<ZMCreateTradeNodeTypeCascade>(
        R"({"type": "cascade", "nextMeta": [{"type": "input", "name": "I"}]})");
    EXPECT_EQ(names(single->itemsNeedShow()), std::vector<std::string>{"I"});
    EXPECT_EQ(names(single->nodesNeedToCheck()), std::vector<std::string>{"I"});
    auto empty = nodeOf<ZMCreateTradeNodeTypeCascade>(R"({"type": "cascade"})");
    EXPECT_TRUE(empty->checkIfLegal());
    EXPECT_TRUE(empty->itemsNeedShow().empty());
    // An empty cascade submits a dictionary without entries, which differs from the absent one
    // that a select, radio or checkbox without a choice gives.
    EXPECT_EQ(empty->dictionaryNeedToSubmit(), fnd::Dictionary{});
}

// name adds the price itself: two spaces, the yuan sign and the price text without its leading
// sign, so -3 shows as ¥3. A zero, empty or missing price, or showPrice set to false, leaves the
// bare name.
TEST_F(ModelTest, CellTitleCarriesItsPrice) {
    const std::pair<std::string, const char*> cases[] = {
        {R"({"type": "cell", "name": "N", "feature": {"price": "+12.00"}})", "N  ¥12.00"},
        {R"({"type": "cell", "name": "N", "feature": {"price": "-3"}})", "N  ¥3"},
        {R"({"type": "cell", "name": "N", "feature": {"price": "12", "showPrice": "false"}})", "N"},
        {R"({"type": "cell", "name": "N", "feature": {"price": "0.00"}})", "N"},
        {R"({"type": "cell", "name": "N", "feature": {"price": ""}})", "N"},
        {R"({"type": "cell", "name": "N"})", "N"},
    };
    for (const auto& [json, title] : cases)
        EXPECT_EQ(node(json)->name(), title) << json;
}

// Fixes the default time zone to Shanghai, since a text such as 18:30 becomes a moment only once a
// zone is known. The default outlives a single test, so TearDown resets it; otherwise later tests
// would read times in this zone.
class OrderFormDateTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    }
    void TearDown() override {
        fnd::TimeZone::resetDefaultTimeZone();
        ModelTest::TearDown();
    }
};

TEST_F(OrderFormDateTest, TimeOfTodayIsSubmittedAsSeconds) {
    // Both JSON inputs below share these validators. In Shanghai, early is 10:00 on 2012-06-11 and
    // late is 01:00 on the next day, so the allowed span crosses midnight.
    const std::string validators = R"("validator": [{"type": "timeValid", "format": "HH:mm",
        "early": "1339380000", "late": "1339434000"}])";
    // The clock stands at 2012-06-11 08:00 in Shanghai; 18:30 that day is 10:30 UTC.
    auto input = nodeOf<ZMCreateTradeNodeTypeInput>(R"({"type": "input", "name": "送达", "key": "t",
        "value": "18:30", "feature": {"style": "date"}, )" + validators + "}");
    ASSERT_TRUE(input->inputDate());
    EXPECT_EQ(input->dictionaryNeedToSubmit(), (fnd::Dictionary{{"t", "1339410600.00"}}));
    EXPECT_TRUE(input->checkIfLegal());

    // Outside the bounds the finding names both as times of the format.
    input->setValue("09:30");
    EXPECT_FALSE(input->checkIfLegal());
    // 09:30 lies before early. The upper bound reads lower than the lower one because HH:mm prints
    // no day.
    EXPECT_EQ(input->inValidNodeInfo()->invalidReasonDescription(), "送达必须大于10:00小于01:00");

    // A value that does not read is refused and submitted as typed.
    input->setValue("half past six");
    EXPECT_FALSE(input->inputDate());
    EXPECT_EQ(input->inValidNodeInfo()->reason(), ZMCreateOrderInvalidNodeInfo::kTimeOutOfRange);
    EXPECT_EQ(input->dictionaryNeedToSubmit(), (fnd::Dictionary{{"t", "half past six"}}));

    // Not a date input: the text goes as it is.
    auto plain = nodeOf<ZMCreateTradeNodeTypeInput>(R"({"type": "input", "key": "t", "value": "18:30",
        "feature": {"style": "number"}, )" + validators + "}");
    // The style decides on the conversion, not the validator: the same timeValid entry is present,
    // yet 18:30 goes out as text.
    EXPECT_EQ(plain->dictionaryNeedToSubmit(), (fnd::Dictionary{{"t", "18:30"}}));
}

// Each case puts a compareValid entry in front, which passes, so the input has to go on to the
// second validator and report its message. A pattern that doesn't compile refuses the value with
// the same message as a mismatch.
TEST_F(ModelTest, InputReportsItsFirstRefusal) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {R"({"type": "requiredValid", "required": "true"})", "", "手机不能为空"},
        {R"({"type": "lengthValid", "maxLength": "11"})", "138123456789", "手机的长度不能超过11"},
        {R"({"type": "numberValid", "minNumber": "1", "maxNumber": "99"})", "100", "手机必须大于1小于99"},
        {R"({"type": "regexValid", "regexp": "1\\d{10}"})", "12", "手机不符合要求"},
        {R"({"type": "regexValid", "regexp": "(unclosed"})", "12", "手机不符合要求"},
    };
    for (const auto& [validator, value, message] : cases) {
        auto input = nodeOf<ZMCreateTradeNodeTypeInput>(std::string(R"({"type": "input", "name": "手机",
            "key": "m", "value": ")") + value + R"(", "validator": [{"type": "compareValid"}, )" + validator + "]}");
        EXPECT_FALSE(input->checkIfLegal()) << validator;
        ASSERT_TRUE(input->inValidNodeInfo()) << validator;
        EXPECT_EQ(input->inValidNodeInfo()->invalidReasonDescription(), message) << validator;
    }
    auto fine = nodeOf<ZMCreateTradeNodeTypeInput>(R"({"type": "input", "key": "m", "value": "x"})");
    EXPECT_TRUE(fine->checkIfLegal());
    EXPECT_FALSE(fine->inValidNodeInfo());
    EXPECT_EQ(fine->dictionaryNeedToSubmit(), (fnd::Dictionary{{"m", "x"}}));
}

}  // namespace
