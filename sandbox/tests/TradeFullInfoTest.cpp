/*
 * Checks the answers for a single trade and for a buyer's list of trades by calling the answering
 * functions directly, with no server running. Each takes a config, a method name and the request's
 * parameters, tells the buyer by the session, and returns nothing when the method is not its own.
 * A refusal is also an answer, with a sub code under "error_response", so having an answer does
 * not yet mean success. The trades come from the default fixtures folder, and the expected ids and
 * counts depend on it.
 */
#include "sandbox/TradeFullInfo.h"

#include "sandbox/ServiceConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class TradeFullInfoTest : public ::testing::Test {
protected:
    TradeFullInfoTest() {
        config.fixturesFolder = zm::sandbox::defaultFixturesFolder();
        config.accounts = {{"sandbox_buyer", "session-buyer", "", ""}, {"sandbox_newcomer", "session-newcomer", "", ""}};
    }
    // The answered trade, or the error's sub code in `error`.
    fnd::Value trade(const std::string& tid, const std::string& fields, const std::string& session = "session-buyer") {
        const std::multimap<std::string, std::string> params = {{"tid", tid}, {"fields", fields}, {"session", session}};
        // The method name has to be the one this function serves, or there would be no answer to
        // look into.
        const auto answer = zm::sandbox::answerTradeFullInfo(config, "zumaro.trade.fullinfo.get", params);
        EXPECT_TRUE(answer);
        // A successful answer has no "error_response", which reads as an empty text; "none" stands
        // for no answer at all.
        error = answer ? (*answer)["error_response"]["sub_code"].stringValue() : "none";
        // On an error the response key is missing and the lookup ends in a null value, which the
        // error cases rely on.
        return answer ? (*answer)["trade_fullinfo_get_response"]["trade"] : fnd::Value();
    }

    zm::sandbox::ServiceConfig config;
    // Holds the outcome of the latest trade() call only, so it must be read before the next one.
    std::string error;
};

TEST_F(TradeFullInfoTest, OnlyTheFieldsAskedComeBack) {
    fnd::Value status = trade("6100000000003", "status");
    // The whole key list is compared, so an extra field would fail the test as well as a missing
    // one.
    EXPECT_EQ(status.dictionaryValue().keys(), std::vector<std::string>{"status"});
    EXPECT_EQ(status["status"].stringValue(), "WAIT_SELLER_SEND_GOODS");

    fnd::Value payment = trade("6100000000002", "ostrino_no,seller_name,seller_phone");
    EXPECT_EQ(payment["ostrino_no"].stringValue(), "2026120211000002");
    EXPECT_EQ(payment["seller_name"].stringValue(), "紫砂茶坊");
    EXPECT_EQ(payment["seller_phone"].stringValue(), "0571-88880001");
    EXPECT_FALSE(payment.contains("orders"));
    // A field that is asked for but that the trade lacks is left out, and the other fields are
    // still answered.
    EXPECT_FALSE(trade("6100000000001", "ostrino_no, status").contains("ostrino_no")) << "not paid: no payment number";

    // Spaces, whole orders and single order fields.
    fnd::Value some = trade("6100000000003", " tid, payment ,orders.title, orders.num");
    EXPECT_EQ(some["tid"].stringValue(), "6100000000003");
    EXPECT_EQ(some["payment"].stringValue().empty(), false);
    const auto& orders = some["orders"]["order"].arrayValue();
    ASSERT_EQ(orders.size(), 3u);
    // "orders.title" and "orders.num" cut each line down to these two fields; all three lines are
    // still there.
    EXPECT_EQ(orders[0].dictionaryValue().keys(), (std::vector<std::string>{"title", "num"}));
    // A bare "orders" brings the lines with fields nobody named, such as oid.
    fnd::Value whole = trade("6100000000002", "orders,ostrino_no,has_yfx");
    EXPECT_TRUE(whole["orders"]["order"].at(0).contains("oid"));
    EXPECT_TRUE(whole["has_yfx"].boolValue());
}

TEST_F(TradeFullInfoTest, UnknownOthersAndFailingTradesAreErrors) {
    struct Case {
        const char* tid;
        const char* fields;
        const char* session;
        const char* subCode;
    };
    // Another buyer's trade gets the same code as one that does not exist. The list " , " holds no
    // name once split and trimmed, so it counts as a missing parameter.
    for (const Case& c : {Case{"6100000000099", "status", "session-buyer", "isv.trade-not-exist:invalid-tid"},
                          Case{"", "status", "session-buyer", "isv.trade-not-exist:invalid-tid"},
                          Case{"6100000000002", "status", "session-newcomer", "isv.trade-not-exist:invalid-tid"},
                          Case{"6100000000007", "status", "session-buyer", "isp.remote-service-error"},
                          Case{"6100000000002", " , ", "session-buyer", "isv.missing-parameter:fields"}}) {
        // This call also sets the error that the next line checks, so the two cannot change
        // places.
        EXPECT_TRUE(trade(c.tid, c.fields, c.session).isNull()) << c.tid;
        EXPECT_EQ(error, c.subCode) << c.tid << " " << c.session;
    }
    // Another method's name gives no answer at all, not an error.
    EXPECT_FALSE(zm::sandbox::answerTradeFullInfo(config, "zumaro.trades.bought.get", {}));
}

}  // namespace

TEST(TradesBoughtTest, CountsPagesAndRefusalsPerAccount) {
    zm::sandbox::ServiceConfig config;
    config.fixturesFolder = zm::sandbox::defaultFixturesFolder();
    config.accounts = {{"sandbox_buyer", "session-buyer", "", ""}, {"sandbox_traveller", "session-traveller", "", ""}};
    // No answer becomes a null value here, so the cases can look into the result without asking
    // first.
    const auto ask = [&](std::multimap<std::string, std::string> params) {
        const auto answer = zm::sandbox::answerTradesBought(config, "zumaro.trades.bought.get", params);
        return answer ? *answer : fnd::Value();
    };
    struct Case {
        std::multimap<std::string, std::string> params;
        int total;
        std::size_t returned;
        std::string error;
    };
    // Eight trades in pages of 3 make 3, 3 and 2: page 3 returns 2 and page 4 none, while the
    // total stays 8. With a status the total counts only the matching trades. The traveller has no
    // finished trades, which is an empty list, but asking for those waiting to be sent fails.
    const Case cases[] = {
        {{{"session", "session-buyer"}}, 8, 8, ""},
        {{{"session", "session-buyer"}, {"status", "WAIT_BUYER_PAY"}, {"page_size", "1"}, {"fields", "status"}}, 1, 1, ""},
        {{{"session", "session-buyer"}, {"page_size", "3"}, {"page_no", "3"}}, 8, 2, ""},
        {{{"session", "session-buyer"}, {"page_size", "3"}, {"page_no", "4"}}, 8, 0, ""},
        {{{"session", "session-traveller"}, {"status", "TRADE_FINISHED"}}, 0, 0, ""},
        {{{"session", "session-traveller"}, {"status", "WAIT_SELLER_SEND_GOODS"}}, 0, 0, "isp.remote-service-error"},
        {{{"session", "nobody"}}, 0, 0, "isv.invalid-session"},
    };
    for (const Case& c : cases) {
        const fnd::Value answer = ask(c.params);
        EXPECT_EQ(answer["error_response"]["sub_code"].stringValue(), c.error);
        // In the error cases this body is missing, and its total and its list read as 0 and empty.
        const fnd::Value& body = answer["trades_bought_get_response"];
        EXPECT_EQ(body["total_results"].intValue(), c.total);
        EXPECT_EQ(body["trades"]["trade"].arrayValue().size(), c.returned);
    }
    // The fields filter cuts down the trades of a list too, leaving the status as the only key.
    const fnd::Value one = ask({{"session", "session-buyer"}, {"status", "WAIT_BUYER_PAY"}, {"fields", "status"}});
    EXPECT_EQ(one["trades_bought_get_response"]["trades"]["trade"].at(0).dictionaryValue().keys(),
              std::vector<std::string>{"status"});
    EXPECT_FALSE(zm::sandbox::answerTradesBought(config, "zumaro.trade.fullinfo.get", {}));
}
