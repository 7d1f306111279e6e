/*
 * Checks how a ZMErrorResponse is filled from a parsed JSON dictionary and how its code and
 * messages are then classified. The first test reads whole answers through modelWithJSON; the two
 * table tests start from an empty error, set just the fields in question and compare the results
 * row by row. Matching is pinned as exact text, so a change of case or one extra character turns a
 * match into a miss.
 */
#include "core/ZMErrorResponse.h"

#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zm::ZMErrorResponse;

TEST(ZMErrorResponseTest, ReadsTheFieldsAndKeepsTheAnswer) {
    const fnd::Value answer = fnd::Json::read(
        R"({"code": 27, "msg": "Invalid session", "sub_code": "s", "sub_msg": "detail", "args": {"k": 1}})");
    auto error = ZMErrorResponse::modelWithJSON(answer);
    EXPECT_EQ(error->code(), "27");  // a number becomes its text
    EXPECT_TRUE(error->isSessinInvalid());
    EXPECT_EQ(error->msg(), "Invalid session");
    EXPECT_EQ(error->sub_code(), "s");
    EXPECT_EQ(error->sub_msg(), "detail");
    EXPECT_EQ(error->args(), fnd::Json::read(R"({"k": 1})"));
    EXPECT_EQ(error->raw(), answer);  // without "raw" the dictionary itself
    EXPECT_EQ(error->description(), "msg:Invalid session, code:27, sub_msg:detail, sub_code:s");

    // A "raw" member wins over the enclosing dictionary, so the answer kept is the inner one and
    // the outer "code" is not part of it.
    const fnd::Value wrapped = fnd::Json::read(R"({"code": "ERR", "raw": {"ret": ["ERR::x"]}})");
    EXPECT_EQ(ZMErrorResponse::modelWithJSON(wrapped)->raw(), fnd::Json::read(R"({"ret": ["ERR::x"]})"));

    // An array is neither text nor number: it replaces the earlier "27" with empty text instead of
    // leaving the old code in place.
    error->setCode(fnd::Value::array({1}));
    EXPECT_EQ(error->code(), "");
    error->setCode("26");
    EXPECT_EQ(error->code(), "26");
}

TEST(ZMErrorResponseTest, TestsCompareExactTexts) {
    struct Case {
        const char* code;
        bool loginInfoInvalid;
        bool needReloginByUser;
        bool sessionInvalid;
    };
    // In these rows the login info is invalid exactly when one of the other two flags holds: "27"
    // gives true, false, true and "26" gives true, true, false. "027" gives none, because codes
    // are compared as text, not as numbers.
    const Case cases[] = {
        {"ERR_SID_INVALID", true, false, true}, {"27", true, false, true},
        {"ERRCODE_AUTH_REJECT", true, true, false}, {"26", true, true, false},
        {"027", false, false, false}, {"err_sid_invalid", false, false, false}, {"", false, false, false},
    };
    for (const Case& c : cases) {
        ZMErrorResponse error;
        error.setCode(c.code);
        EXPECT_EQ(error.isLoginInfoInvalid(), c.loginInfoInvalid) << c.code;
        EXPECT_EQ(error.isNeedReloginByUser(), c.needReloginByUser) << c.code;
        EXPECT_EQ(error.isSessinInvalid(), c.sessionInvalid) << c.code;
    }
}

// Only the request base's own transport failure reads as the network text; a server's message, even one that
// nearly matches, is shown as it came.
TEST(ZMErrorResponseTest, ATransportFailureReadsAsTheClientsNetworkText) {
    struct Case {
        const char* msg;
        const char* subMsg;
        bool network;
        const char* shown;   // userMessage
        const char* detail;  // userSubMessage
    };
    const Case cases[] = {
        {"HTTPRequest failed", "", true, "网络连接失败，请稍后再试", "网络连接失败，请稍后再试"},
        // A status text of the exchange is the request base's English too.
        {"HTTPRequest failed", "Service Unavailable", true, "网络连接失败，请稍后再试", "网络连接失败，请稍后再试"},
        {"HTTPRequest failed.", "", false, "HTTPRequest failed.", ""},
        {"httprequest failed", "", false, "httprequest failed", ""},
        {"库存不足", "", false, "库存不足", ""},
        {"Remote service error", "该订单已评价", false, "Remote service error", "该订单已评价"},
        {"", "用户名或密码错误", false, "", "用户名或密码错误"},
        {"", "", false, "", ""},
    };
    for (const Case& c : cases) {
        // The message is made a std::string first, since two char pointers can't be joined with +.
        SCOPED_TRACE(std::string(c.msg) + " / " + c.subMsg);
        ZMErrorResponse error;
        error.setMsg(c.msg);
        error.setSub_msg(c.subMsg);
        EXPECT_EQ(error.isNetworkError(), c.network);
        EXPECT_EQ(error.userMessage(), c.shown);
        EXPECT_EQ(error.userSubMessage(), c.detail);
    }
}

}  // namespace
