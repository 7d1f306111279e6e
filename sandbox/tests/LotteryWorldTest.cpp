// The lottery service as part of the world: what a person did there (the real-name data given, the orders made
// and paid, the co-buy shares bought) is found again by a sandbox started later on the same world folder.

#include "core/ServiceDigest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpQueue.h"
#include "platform/testing/AppTest.h"
#include "sandbox/CashierPages.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fields = std::map<std::string, std::string>;

// Runs one sandbox after another on the same folder within a test. The folder stays fixed from
// SetUp on, while the server, its port and the session ids are replaced by each start. The helpers
// that send requests take the address from the running server, so they may be used only between
// start and stop.
class LotteryWorldTest : public zmtest::AppTest {
protected:
    // The world folder is only named here, not created: most tests start the sandbox without it,
    // and the one that needs a prepared world creates it first.
    void SetUp() override {
        AppTest::SetUp();
        useRepositoryBundle();
        m_folder = temporaryFolder() + "/world";
        m_queue = net::HttpQueue::named("LotteryWorldTest", 1, 20.0);
    }
    // The test may have stopped the server already, which stop allows for. It has to be down
    // before the base class cleans up.
    void TearDown() override {
        stop();
        AppTest::TearDown();
    }
    // An ASSERT leaves only this function, not the test that called it, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE. Without that they would go on with a null server.
    void start() {
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok()) << config.error().describe();
        config->port = 0;
        config->dataFolder = m_folder;
        // Calls are signed in by nick, so the session ids are taken from the very configuration
        // the server starts with. A nick that has no account there makes the lookup in call throw.
        m_sids.clear();
        for (const auto& account : config->services.accounts)
            m_sids[account.nick] = account.sid;
        auto server = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(server.ok()) << server.error().describe();
        m_server = std::move(*server);
    }
    void stop() {
        if (m_server)
            m_server->stop();
        m_server.reset();
    }
    // A failed exchange is recorded but does not end the test, since a function that returns a
    // value cannot use ASSERT. The caller then gets an empty text, which call reports as
    // unparsable JSON and turns into an empty value. Without a queue given, the request goes
    // through the fixture's own.
    std::string post(const std::string& path, const std::string& body, net::HttpQueue* queue = nullptr) {
        net::HttpRequest request(m_server->baseUrl() + path);
        request.setMethod("POST");
        request.setBody(body, "application/x-www-form-urlencoded");
        const auto answer = (queue ? queue : m_queue.get())->sendSynchronous(request);
        EXPECT_TRUE(answer.ok() && answer->statusCode == 200) << path;
        return answer.ok() ? answer->text().value_or("") : std::string();
    }
    // The service's answer to a call of the account, signed as the client signs it.
    fnd::Value call(const std::string& api, const std::string& nick, Fields fields, net::HttpQueue* queue = nullptr) {
        // Added before the loop, so that the digest covers the token as well.
        fields["token"] = m_sids.at(nick);
        fnd::Dictionary signedFields;
        std::string body;
        for (const auto& [key, value] : fields) {
            // The digest is made over the raw values while the body carries them escaped: numbers
            // such as "01 02 03 04 05 06+07" hold spaces and a plus, which have another meaning in
            // a form body.
            signedFields.set(key, value);
            body += key + "=" + fnd::percentEscapeQuery(value) + "&";
        }
        body += "digest=" + zm::serviceRequestDigest(signedFields, zm::serviceAppSecret());
        const auto parsed = fnd::Json::parse(post("/api/lottery/" + api, body, queue));
        EXPECT_TRUE(parsed.ok()) << api;
        return parsed.ok() ? *parsed : fnd::Value();
    }
    // The fields are the same each time, so two orders differ only in what the service gives them.
    fnd::Value singleOrder(const std::string& nick) {
        return call("create_order", nick,
                    {{"order_type", "1"}, {"lottery_type", "1"}, {"issue_id", "12068"}, {"numbers", "01 02 03 04 05 06+07"},
                     {"total_fee", "2"}, {"play_type", "1"}});
    }
    void pay(const std::string& trade) {
        EXPECT_NE(post(zm::sandbox::kTradePayPath, "ostrino_trade_no=" + trade + "&pay=1").find("付款成功"), std::string::npos);
    }
    // The account's orders made here (their ids start at 900000), newest first.
    fnd::Array madeOrders(const std::string& nick) {
        // Nothing is sorted here: the order is the service's own, and tests rely on it when they
        // take the first element as the newest. Only one page of 100 rows is read.
        const fnd::Value answer =
            call("orders", nick, {{"orderlist_type", "AllOrderList"}, {"page_number", "1"}, {"rows_per_page", "100"}});
        fnd::Array made;
        for (const fnd::Value& order : answer["results"]["orders"].arrayValue())
            if (order["order_id"].intValue() > 900000)
                made.push_back(order);
        return made;
    }
    std::int64_t remainingShares(std::int64_t plan) {
        return call("united_detail", "sandbox_buyer", {{"order_id", std::to_string(plan)}})["results"]["unitedInfoDetail"]["leaveCount"]
            .intValue();
    }

    std::string m_folder;
    std::map<std::string, std::string> m_sids;
    std::shared_ptr<net::HttpQueue> m_queue;
    std::unique_ptr<zm::sandbox::SandboxServer> m_server;
};

TEST_F(LotteryWorldTest, WhatAPersonDidIsFoundByTheNextSandbox) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::int64_t sharesBefore = remainingShares(5001);
    // Three shares are bought below, so more than three must be left for the purchase to go
    // through.
    ASSERT_GT(sharesBefore, 3);
    const fnd::Value made = singleOrder("sandbox_buyer");
    ASSERT_EQ(made["status"].stringValue(), "ok");
    pay(made["results"]["trade_number"].stringValue());
    ASSERT_EQ(call("create_user", "sandbox_newcomer",
                   {{"real_name", "李四"}, {"id_card", "110105194912310038"}, {"mobile", "13900001111"},
                    {"question_id", "2"}, {"question_answer", "北京"}})["status"].stringValue(),
              "ok");
    ASSERT_EQ(call("united_create_order", "sandbox_buyer",
                   {{"order_type", "2"}, {"lottery_type", "1"}, {"issue_id", "12068"}, {"lottery_united_id", "5001"},
                    {"total_stake", "3"}, {"db_type", "1"}})["status"].stringValue(),
              "ok");
    stop();

    ASSERT_NO_FATAL_FAILURE(start());
    // Each check is a function of its own, so a failed ASSERT ends only that check and the others
    // still run. The text names the failing one in the trace.
    struct Kept {
        const char* what;
        std::function<void()> check;
    };
    const Kept kept[] = {
        {"the order made, listed as paid",
         [&] {
             const fnd::Array orders = madeOrders("sandbox_buyer");
             // The account bought co-buy shares as well, yet exactly one order is expected in this
             // list.
             ASSERT_EQ(orders.size(), 1u);
             EXPECT_EQ(orders[0]["order_status_str"].stringValue(), "出票成功");
             EXPECT_EQ(orders[0]["is_need_pay"].intValue(), 0);
         }},
        {"its payment, paid once",
         [&] {
             const auto payments = m_server->paymentsOf("sandbox_buyer");
             ASSERT_EQ(payments.size(), 1u);
             EXPECT_EQ(payments[0]["ostrino_no"].stringValue(), made["results"]["trade_number"].stringValue());
             EXPECT_EQ(payments[0]["status"].stringValue(), "TRADE_FINISHED");
         }},
        {"the real-name data given, so that the account may order",
         [&] {
             const fnd::Value user = call("query_user", "sandbox_newcomer", {})["results"]["userinfo"];
             EXPECT_EQ(user["fullName"].stringValue(), "李四");
             EXPECT_EQ(user["idCardNumber"].stringValue(), "110105194912310038");
             // This makes a new order, but for the other account, so it cannot disturb the counts
             // checked for sandbox_buyer.
             EXPECT_EQ(singleOrder("sandbox_newcomer")["status"].stringValue(), "ok");
         }},
        {"the co-buy shares bought", [&] { EXPECT_EQ(remainingShares(5001), sharesBefore - 3); }},
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.what);
        k.check();
    }
}

// The first order is paid before the restart. If numbering began again, the second order would get
// the same trade number and could be taken for the paid one.
TEST_F(LotteryWorldTest, AnOrderAfterARestartTakesANewNumberAndIsNotPaid) {
    ASSERT_NO_FATAL_FAILURE(start());
    const fnd::Value first = singleOrder("sandbox_buyer");
    pay(first["results"]["trade_number"].stringValue());
    stop();

    ASSERT_NO_FATAL_FAILURE(start());
    const fnd::Value second = singleOrder("sandbox_buyer");
    ASSERT_EQ(second["status"].stringValue(), "ok");
    EXPECT_NE(second["results"]["out_order_id"].stringValue(), first["results"]["out_order_id"].stringValue());
    EXPECT_NE(second["results"]["trade_number"].stringValue(), first["results"]["trade_number"].stringValue());
    const fnd::Array orders = madeOrders("sandbox_buyer");
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_NE(orders[0]["order_id"].intValue(), orders[1]["order_id"].intValue());
    EXPECT_EQ(orders[0]["order_status_str"].stringValue(), "未付款") << "the new order, newest first";
    EXPECT_EQ(orders[0]["is_need_pay"].intValue(), 1);
    EXPECT_EQ(orders[1]["order_status_str"].stringValue(), "出票成功");
}

// Buyers at once, each for more than half of the shares left: one gets them, the others are told what is left.
TEST_F(LotteryWorldTest, BuyersAtOnceCannotTakeMoreSharesThanAreLeft) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::int64_t left = remainingShares(5001);
    ASSERT_GT(left, 1);
    // Any two such purchases exceed the stock: with 10 left each asks for 6, together 12; with 9
    // left each asks for 5, together 10. A single one still fits.
    const std::int64_t each = left / 2 + 1;
    constexpr int kBuyers = 6;
    std::vector<std::shared_ptr<net::HttpQueue>> queues;
    // Each buyer gets a separate queue, so that the requests do not wait for one another in a
    // shared one and really meet at the server.
    for (int i = 0; i < kBuyers; ++i)
        queues.push_back(net::HttpQueue::named("LotteryWorldTestBuyer" + std::to_string(i), 1, 20.0));
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed, and the results are read after all the joins. The threads only read the session ids
    // and the server pointer.
    std::vector<fnd::Value> answers(kBuyers);
    {
        std::vector<std::thread> buyers;
        for (int i = 0; i < kBuyers; ++i)
            buyers.emplace_back([&, i] {
                answers[i] = call("united_create_order", "sandbox_buyer",
                                  {{"order_type", "2"}, {"lottery_type", "1"}, {"issue_id", "12068"},
                                   {"lottery_united_id", "5001"}, {"total_stake", std::to_string(each)}, {"db_type", "1"}},
                                  queues[i].get());
            });
        for (std::thread& buyer : buyers)
            buyer.join();
    }
    // A refusal also comes as status 200 with JSON, since post would report anything else. So a
    // sale is told by the trade number in the answer.
    int sold = 0;
    for (const fnd::Value& answer : answers)
        sold += answer["results"]["trade_number"].stringValue().empty() ? 0 : 1;
    EXPECT_EQ(sold, 1);
    // Exactly one purchase was taken off, so the refused ones left the stock untouched.
    EXPECT_EQ(remainingShares(5001), left - each);
}

// A world written before the lottery service was kept in it: the service starts with nothing remembered.
TEST_F(LotteryWorldTest, AWorldWithoutTheLotteryOpens) {
    ASSERT_TRUE(fnd::createDirectory(m_folder));
    // The file has counters, trades and addresses but no lottery part, and it must be in place
    // before the start that reads it.
    ASSERT_TRUE(fnd::writeFileAtomically(m_folder + "/" + zm::sandbox::kWorldFileName,
                                         R"({"counters": {"trade": 6300000000003}, "trades": {}, "addresses": {}})"));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(madeOrders("sandbox_buyer").empty());
    EXPECT_TRUE(m_server->paymentsOf("sandbox_buyer").empty());
    EXPECT_EQ(call("query_user", "sandbox_newcomer", {})["results"]["userinfo"]["fullName"].stringValue(), "");
    // Opening is not enough: the service must also be able to make and list its first order in
    // such a world.
    const fnd::Value made = singleOrder("sandbox_buyer");
    ASSERT_EQ(made["status"].stringValue(), "ok");
    EXPECT_EQ(madeOrders("sandbox_buyer").size(), 1u);
}

}  // namespace
