/*
 * Checks how an answer text becomes either its results payload or a LotteryError, and how such an
 * error reaches the user as an alert. The envelope tests feed literal JSON to RootPareser and
 * compare code, domain and userInfo, so they need neither a server nor a fixture. The alert tests
 * use the ErrorAlertTest fixture, because the visible alerts are state shared by the whole process
 * and one test would otherwise see those of another.
 */
#include "lottery/service/LotteryError.h"
#include "lottery/service/LotteryParser.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/AppTest.h"
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

namespace {

using zm::lottery::LotteryError;
using zm::lottery::LotteryParser;

// Folds both outcomes into one number. 0 means the answer was accepted, so a test that expects a
// negative code also fails when no error comes back.
int codeOf(std::string_view answer) {
    auto results = LotteryParser::RootPareser(answer);
    return results ? 0 : results.error().code;
}

TEST(AnswerEnvelope, EveryStatusWordHasItsCode) {
    const std::pair<const char*, int> table[] = {
        {"illegal_arguments", -102}, {"illegal_client_type", -103}, {"illegal_client_version", -104},
        {"unauthorized_user", -105}, {"digest_validate_fail", -106}, {"zero_results", -107},
        {"id_card_error", -108}, {"id_card_age_error", -109}, {"not_lottery_user", -110},
        {"need_lottery_user_detail", -111}, {"issue_overdue", -112}, {"stop_sale", -113},
        {"system_config_error", -114}, {"order_info_verification_failed", -115}, {"create_order_failed", -116},
        {"issue_stop", -117}, {"max_money_per_order_exceed", -118}, {"issue_lottery_oeder_limit", -119},
        {"limit_num_error", -120}, {"max_tickets_per_excceed", -121}, {"not_sale_time", -122},
        {"id_card_number_invalid", -123}, {"max_money", -124}, {"united_order_full", -125},
        {"paused", -140}, {"issue_lottery_order_limit", -140},  // matched exactly, misspellings included
    };
    for (const auto& [word, code] : table) {
        const std::string answer = std::string(R"({"status":")") + word + R"("})";
        auto results = LotteryParser::RootPareser(answer);
        ASSERT_FALSE(results.ok()) << word;
        EXPECT_EQ(results.error().code, code) << word;
        EXPECT_EQ(results.error().domain, "server_return_error") << word;
        // These plain status words leave userInfo null; an error that carries its object is the
        // share-exceeded case further down.
        EXPECT_TRUE(results.error().userInfo.isNull()) << word;
    }
    // An object without a status is refused even though it has results. It gets -140, the code
    // that two words of the table share.
    EXPECT_EQ(codeOf(R"({"results":{}})"), -140);
}

TEST(AnswerEnvelope, UnknownErrorVariants) {
    EXPECT_EQ(codeOf(R"({"status":"unknown_error"})"), -101);
    // An error_code that is missing, empty, null or unlisted ends in the same -101, so the reader
    // must not take a null or empty value for a code of its own.
    EXPECT_EQ(codeOf(R"({"status":"unknown_error","error_code":""})"), -101);
    EXPECT_EQ(codeOf(R"({"status":"unknown_error","error_code":null})"), -101);
    EXPECT_EQ(codeOf(R"({"status":"unknown_error","error_code":"SOMETHING_ELSE"})"), -101);
    EXPECT_EQ(codeOf(R"({"status":"unknown_error","error_code":"NO_OSTRINOACCOUNT"})"), -141);
}

TEST(AnswerEnvelope, AnswersThatAreNoObjectAreMinus100) {
    // Valid JSON of another kind (array, string, number) is treated like text that does not parse
    // at all, such as the empty text or the object cut off after its colon.
    for (const char* answer : {"", "<html>busy</html>", "[1,2]", "\"ok\"", "42", "{\"status\":"})
        EXPECT_EQ(codeOf(answer), -100) << answer;
}

TEST(AnswerEnvelope, ResultsAreThePayloadAndReadAsAbsentWhenNotAnObject) {
    auto results = LotteryParser::RootPareser(R"({"status":"ok","results":{"a":1}})");
    ASSERT_TRUE(results.ok());
    EXPECT_EQ((*results)["a"].intValue(), 1);
    // An answer with status ok stays a success when results is missing or of another kind. ok()
    // alone therefore does not prove that a payload came; the caller has to look at isNull().
    for (const char* answer : {R"({"status":"ok"})", R"({"status":"ok","results":[1]})", R"({"status":"ok","results":7})"}) {
        auto absent = LotteryParser::RootPareser(answer);
        ASSERT_TRUE(absent.ok()) << answer;
        EXPECT_TRUE(absent->isNull()) << answer;
    }
}

TEST(AnswerEnvelope, BothShareExceededFormsCarryTheirObject) {
    // Here the outer status is ok and the refusal sits inside results, so a reader that stopped at
    // the outer status would report success.
    auto inside = LotteryParser::RootPareser(
        R"({"status":"ok","results":{"status":"united_order_share_exceeded","leaveCount":5}})");
    ASSERT_FALSE(inside.ok());
    EXPECT_EQ(inside.error().code, -126);
    EXPECT_EQ(inside.error().domain, "server_return_error");
    EXPECT_EQ(inside.error().userInfo["leaveCount"].intValue(), 5);
    // userInfo is the results object itself and not the whole answer, which is why leaveCount is
    // found directly in it.
    EXPECT_FALSE(inside.error().userInfo.contains("results"));

    auto top = LotteryParser::RootPareser(R"({"status":"united_order_share_exceeded","leaveCount":3})");
    ASSERT_FALSE(top.ok());
    EXPECT_EQ(top.error().code, -126);
    // The code is -126 in both forms; the domain tells them apart. With the status at the top the
    // domain is the status word, and userInfo is the whole answer, so its status can be read back.
    EXPECT_EQ(top.error().domain, "united_order_share_exceeded");
    EXPECT_EQ(top.error().userInfo["leaveCount"].intValue(), 3);
    EXPECT_EQ(top.error().userInfo["status"].stringValue(), "united_order_share_exceeded");
}

TEST(AnswerEnvelope, DispatcherRunsTheEnvelopeForCodesWithoutAReader) {
    for (int code : {12, 15, 99}) {
        auto model = LotteryParser::JsonParser(R"({"status":"ok","results":{"x":1}})", code);
        ASSERT_TRUE(model.ok()) << code;
        // The payload x is dropped and a null fnd::Value comes out. The cast by value throws if
        // the model holds another type, so the type is checked as well.
        EXPECT_TRUE(std::any_cast<fnd::Value>(model.value()).isNull()) << code;
        EXPECT_EQ(LotteryParser::JsonParser(R"({"status":"stop_sale"})", code).error().code, -113) << code;
    }
}

class ErrorAlertTest : public zmtest::AppTest {
protected:
    // The base fixture is set up first and torn down last, so both resets of the alerts run while
    // it is in place.
    void SetUp() override {
        AppTest::SetUp();
        ui::AlertView::resetForTesting();
    }
    void TearDown() override {
        ui::AlertView::resetForTesting();
        AppTest::TearDown();
    }
    // Returns nullopt when no alert is up, which keeps silence apart from an empty message. It
    // also checks the title and the single button, so the tests that read a message cover those
    // too.
    static std::optional<std::string> shownMessage() {
        auto alerts = ui::AlertView::visibleAlertViews();
        if (alerts.empty())
            return std::nullopt;
        EXPECT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.back()->title(), "提示");
        EXPECT_EQ(alerts.back()->buttonTitles(), std::vector<std::string>{"确定"});
        return alerts.back()->message();
    }
};

TEST_F(ErrorAlertTest, FixedTextFirstThenTheDefaultAndNothingForCodesFromZero) {
    struct Case {
        int code;
        std::optional<std::string> defaultText;
        std::optional<std::string> shown;
    };
    // -105 has a fixed text that beats the default, while -107 has none: the default shows, and
    // without one no alert appears. 0 and 3 stay silent although a default is given.
    const Case cases[] = {
        {-105, "默认", "用户身份验证错误"},
        {-107, "默认", "默认"},
        {-107, std::nullopt, std::nullopt},
        {-1, std::nullopt, "网络连接不可用，请检查网络设置"},
        {-117, "默认", "本期代购已截止,欢迎您下次购买"},
        {0, "默认", std::nullopt},
        {3, "默认", std::nullopt},
    };
    for (const Case& c : cases) {
        // Removes the alert of the previous case; shownMessage expects exactly one.
        ui::AlertView::resetForTesting();
        LotteryError::withCode(c.code).showAlertWithDefMsg(c.defaultText);
        EXPECT_EQ(shownMessage(), c.shown) << c.code;
    }
}

TEST_F(ErrorAlertTest, DictionaryEntryOfTheCodeWinsOverTheFixedText) {
    // Three texts compete for -105 here: its own entry, the default entry and the fixed text.
    const std::map<int, std::string> texts{{-105, "请重新登录"}, {zm::lottery::kDefaultMessageKey, "默认"}};
    LotteryError::withCode(-105).showAlertWithDic(&texts);
    EXPECT_EQ(shownMessage(), "请重新登录");
}

TEST_F(ErrorAlertTest, HostTextsComeFromTheSettings) {
    // The two hosts differ so that a mix-up shows: -111 takes the shop host and -123 the lottery
    // host.
    writeBundleFile("settings.json", R"({"lottery":{"shopWebHost":"shop.example","lotteryWebHost":"caipiao.example"}})");
    EXPECT_EQ(LotteryError::messageByErrorCode(-111),
              "您的身份信息不完整，请登录互联网shop.example，进入彩票频道中我的彩票，完善身份信息后再投注");
    EXPECT_EQ(LotteryError::messageByErrorCode(-123),
              "您的身份信息不完整，请访问caipiao.example，进入我的彩票完善身份信息后再投注");
    EXPECT_EQ(LotteryError::messageByErrorCode(-107), std::nullopt);
}

TEST_F(ErrorAlertTest, SelfClosingAlertGoesAfterItsTime) {
    zm::lottery::showSelfClosingAlert("无效订单，无法继续支付", 5);
    ASSERT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().front()->buttonTitles().empty());
    // The two steps bracket the limit of 5: at 4.9 the alert is still up, and 0.2 more makes 5.1.
    advance(4.9);
    EXPECT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    advance(0.2);
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

}  // namespace
