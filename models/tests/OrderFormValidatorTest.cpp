/*
 * Covers the validators of form inputs and the sentences that explain a refusal. A JSON
 * description becomes a validator according to its type, and executeCheckForObject then answers
 * yes or no for one value. Separately, ZMCreateOrderInvalidNodeInfo turns a reason number, the
 * nodes concerned and optional bounds into text. The two halves are tested apart, so a change to
 * the reason a validator leads to wouldn't show here.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMCreateOrderInvalidNodeInfo.h"
#include "models/ZMCreateTradeNodeType.h"
#include "models/ZMCreateTradeValidator.h"
#include "platform/foundation/Date.h"

namespace {

using namespace modeltest;
using namespace zm;

rt::Ref<ZMCreateTradeValidator> validator(const char* json) {
    return ZMCreateTradeValidator::validatorWithJSON(fnd::Json::read(json));
}

// Keeps a missing value apart from an empty text, because validators can treat them differently:
// the pattern .* accepts the empty text and refuses the missing value.
fnd::Value text(const char* value) { return value ? fnd::Value(value) : fnd::Value(); }

// An unknown or missing type still gives a validator, of kind Any, and the check below shows it
// letting even a missing value pass.
TEST_F(ModelTest, ValidatorsAreTypedByTheirType) {
    const std::pair<const char*, ZMCreateTradeValidator::Kind> cases[] = {
        {R"({"type": "requiredValid"})", ZMCreateTradeValidator::Kind::Require},
        {R"({"type": "compareValid", "equalTo": "a"})", ZMCreateTradeValidator::Kind::Compare},
        {R"({"type": "lengthValid"})", ZMCreateTradeValidator::Kind::Length},
        {R"({"type": "regexValid"})", ZMCreateTradeValidator::Kind::Regex},
        {R"({"type": "numberValid"})", ZMCreateTradeValidator::Kind::Number},
        {R"({"type": "timeValid"})", ZMCreateTradeValidator::Kind::Time},
        {R"({"type": "fancyValid"})", ZMCreateTradeValidator::Kind::Any},
        {R"({})", ZMCreateTradeValidator::Kind::Any},
    };
    for (const auto& [json, kind] : cases) {
        auto made = validator(json);
        ASSERT_TRUE(made) << json;
        EXPECT_EQ(made->kind(), kind) << json;
    }
    EXPECT_TRUE(validator(R"({"type": "fancyValid"})")->executeCheckForObject(fnd::Value()));
    // This call gets one value and no second field to compare it with, so compareValid lets it
    // through.
    EXPECT_TRUE(validator(R"({"type": "compareValid", "equalTo": "a"})")->executeCheckForObject(text("x")));
}

TEST_F(ModelTest, ValidatorsOverTheirEdges) {
    // required works only as the exact text true. A missing maxLength acts as 0, so a missing
    // value passes and the single letter a is refused. Number bounds are inclusive, and a pattern
    // must cover the whole value: 1\d{10} refuses x13812345678 although its tail fits. The nested
    // repetition (a+)+$ can make a backtracking matcher try a huge number of splits, and the
    // expected answer is still a refusal.
    struct Case {
        const char* validator;
        const char* value;  // null: no value
        bool passes;
    } const cases[] = {
        {R"({"type": "requiredValid", "required": "true"})", nullptr, false},
        {R"({"type": "requiredValid", "required": "true"})", "", false},
        {R"({"type": "requiredValid", "required": "true"})", "x", true},
        {R"({"type": "requiredValid", "required": "yes"})", "", true},
        {R"({"type": "lengthValid", "maxLength": "11"})", "13812345678", true},
        {R"({"type": "lengthValid", "maxLength": "11"})", "138123456789", false},
        // Counted in UTF-16 units: four Han characters fit, an astral character counts twice.
        {R"({"type": "lengthValid", "maxLength": "4"})", "浙江杭州", true},
        {R"({"type": "lengthValid", "maxLength": "4"})", "杭州😀", true},
        {R"({"type": "lengthValid", "maxLength": "3"})", "杭州😀", false},
        {R"({"type": "lengthValid"})", nullptr, true},
        {R"({"type": "lengthValid"})", "a", false},
        {R"({"type": "numberValid", "minNumber": "1", "maxNumber": "99"})", "1", true},
        {R"({"type": "numberValid", "minNumber": "1", "maxNumber": "99"})", "99", true},
        {R"({"type": "numberValid", "minNumber": "1", "maxNumber": "99"})", "0", false},
        {R"({"type": "numberValid", "minNumber": "1", "maxNumber": "99"})", "100", false},
        {R"({"type": "numberValid", "minNumber": "1", "maxNumber": "99"})", "abc", false},
        {R"({"type": "regexValid", "regexp": "1\\d{10}"})", "13812345678", true},
        {R"({"type": "regexValid", "regexp": "1\\d{10}"})", "x13812345678", false},
        {R"({"type": "regexValid", "regexp": ".*"})", nullptr, false},
        {R"({"type": "regexValid", "regexp": ".*"})", "", true},
        {R"({"type": "regexValid", "regexp": "([a-z"})", "a", false},
        {R"({"type": "regexValid", "regexp": "(a+)+$"})", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validator(c.validator)->executeCheckForObject(text(c.value)), c.passes)
            << c.validator << " / " << (c.value ? c.value : "(none)");
}

// The bounds themselves are refused, unlike those of numberValid: 1339372800 fails and one second
// later passes.
TEST_F(ModelTest, TimeValidatorExcludesItsBounds) {
    auto time = validator(R"({"type": "timeValid", "early": "1339372800", "late": "1339459200"})");
    const std::pair<double, bool> cases[] = {
        {1339372800, false}, {1339372801, true}, {1339459199, true}, {1339459200, false}};
    for (const auto& [seconds, passes] : cases)
        EXPECT_EQ(time->executeCheckForObject(fnd::Value(fnd::Date(seconds))), passes) << seconds;
    EXPECT_FALSE(time->executeCheckForObject(fnd::Value()));
    // The number in this text lies between the bounds, but the check wants a Date and refuses
    // text.
    EXPECT_FALSE(time->executeCheckForObject(text("1339372900")));
}

// A reason needs its own material: 0 names two nodes, 1 takes one bound, 2 and 6 take two. When 0,
// 1 or 2 gets too little, or the number is unknown like 9, the general sentence is used. Reason 7
// has fixed wording and needs no node, and reason 3 without a node gives the general sentence with
// no name in front.
TEST_F(ModelTest, InvalidNodeMessages) {
    auto node = [](const char* name) {
        auto made = ZMModel::model<ZMCreateTradeNodeType>();
        made->setName(name);
        return made;
    };
    using Info = ZMCreateOrderInvalidNodeInfo;
    const auto a = node("手机");
    const auto b = node("确认手机");
    struct Case {
        Info info;
        const char* message;
    } const cases[] = {
        {Info(0, {a, b}), "手机和确认手机必须相等"},
        {Info(0, a), "手机输入不满足要求"},
        {Info(1, {a}, {"11"}), "手机的长度不能超过11"},
        {Info(1, a), "手机输入不满足要求"},
        {Info(2, {a}, {"08:00", "18:00"}), "手机必须大于08:00小于18:00"},
        {Info(2, {a}, {"08:00"}), "手机输入不满足要求"},
        {Info(3, a), "手机不能为空"},
        {Info(4, a), "手机不符合要求"},
        {Info(5, a), "请选择手机"},
        {Info(6, {a}, {"1", "99"}), "手机必须大于1小于99"},
        {Info(7, ZMCreateTradeNodes{}), "验证码不能为空"},
        {Info(9, a), "手机输入不满足要求"},
        {Info(3, ZMCreateTradeNodes{}), "输入不满足要求"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.info.invalidReasonDescription(), c.message) << c.info.reason();
}

}  // namespace
