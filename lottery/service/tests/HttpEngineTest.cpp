/*
 * Tests what the engine sends, how it signs a request, which reader an answer goes to, and how
 * failures, cancelling and downloads end. Many tests ask the fixture's engine and then look at the
 * parameters the sandbox recorded. Where an answer has to be scripted, the test makes a second
 * engine for a TestHttpServer. The engines share one queue found by its name, and settings and
 * reachability are shared as well, so steps that change them have to come in the right order.
 */
#include "lottery/service/HttpEngine.h"

#include "lottery/service/tests/LotteryTestSupport.h"

#include "lottery/service/LotteryTypes.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/MatchModels.h"
#include "lottery/service/OrderCreation.h"
#include "lottery/service/OrderModels.h"

#include "core/ServiceDigest.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/security/Digest.h"
#include "platform/testing/TestHttpServer.h"

namespace {

using namespace zm::lottery;
using lotterytest::Outcome;

class HttpEngineTest : public lotterytest::LotteryTest {
protected:
    // Takes the engine as a parameter so that the same request can go to the sandbox, to a
    // scripted server or to a closed port. The caller gets the value or the error and decides
    // which one it expected.
    Outcome<Ref<Issues>> askIssues(HttpEngine& on) {
        Outcome<Ref<Issues>> outcome;
        on.GetLotteryIssues(IssuesReq{"1:14"}, outcome.completion(), outcome.failure());
        EXPECT_TRUE(settle(outcome));
        return outcome;
    }
};

TEST_F(HttpEngineTest, RequestsCarryTheDefaultsAndADigestOverEveryKey) {
    // Asked before logging in, because this is the only moment at which the absence of a token can
    // be checked.
    auto loggedOut = askIssues(*engine);
    ASSERT_TRUE(loggedOut.value && *loggedOut.value) << (loggedOut.error ? loggedOut.error->code : 0);
    auto sent = lastParameters("lottery/issues");
    EXPECT_EQ(sent["client_type"], "1");
    EXPECT_EQ(sent["client_version"], "3.1.0");
    EXPECT_EQ(sent["client_name"], "lottery");
    EXPECT_EQ(sent["ttid"], zm::RYX::wapTTID());
    EXPECT_EQ(sent["lottery_types"], "1:14");
    EXPECT_EQ(sent["api_version"], "2.0");
    EXPECT_EQ(sent.count("token"), 0u);

    logIn();
    auto loggedIn = askIssues(*engine);
    ASSERT_TRUE(loggedIn.value);
    sent = lastParameters("lottery/issues");
    EXPECT_EQ(sent["token"], "sandbox-sid-1");
    // Rebuilds the signed part from what actually arrived, leaving out the digest itself. A
    // parameter that was sent but not signed, the token included, makes the two digests differ.
    fnd::Dictionary signedPart;
    for (const auto& [key, value] : sent) {
        if (key != "digest")
            signedPart.set(key, value);
    }
    EXPECT_EQ(sent["digest"], zm::serviceRequestDigest(signedPart, zm::serviceAppSecret()));
}

TEST_F(HttpEngineTest, DigestOrdersKeysByCharacterCode) {
    fnd::Dictionary parameters;
    // b goes in before B, so the insertion order is not the expected one. By character code the
    // capital comes first (66 against 98).
    parameters.set("b", "2");
    parameters.set("B", "1");
    // A whole number given as a double must be written as 4, both in the form and in the signed
    // text; 4.0 in one of them would break the digest.
    parameters.set("fee", 4.0);
    const net::HttpRequest request = engine->_sendRequestWithMethod("POST", "api/x", parameters);
    std::map<std::string, std::string> fields;
    for (const auto& entry : request.form())
        fields[std::get<net::HttpRequest::FormField>(entry).name] = std::get<net::HttpRequest::FormField>(entry).value;
    EXPECT_EQ(fields["fee"], "4");
    const std::string secret = zm::serviceAppSecret();
    // The signed text is the secret, then key and value pairs joined without separators in key
    // order, then the secret again. No token appears, since nobody is logged in.
    const std::string text = secret + "B1b2client_name" + "lottery" + "client_type1" + "client_version3.1.0" + "fee4" +
                             "ttid" + zm::RYX::wapTTID() + secret;
    std::string expected = sec::md5Hex(text);
    // The digest is sent in capitals. The cast to unsigned char is needed because toupper is
    // undefined for negative values.
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(fields["digest"], expected);
    EXPECT_EQ(request.url(), sandbox->baseUrl() + "/api/x");
    EXPECT_EQ(request.headers().value("Accept-Language"), "zh-CN, en, en-us");
}

TEST_F(HttpEngineTest, ConfigurationRequestSendsClientKeysOnce) {
    Outcome<fnd::Value> outcome;
    engine->GetFunctionHelper(outcome.completion(), outcome.failure());
    ASSERT_TRUE(settle(outcome));
    ASSERT_TRUE(outcome.value) << (outcome.error ? outcome.error->code : 0);
    const auto requests = zm::sandbox::lotteryRequests();
    ASSERT_FALSE(requests.empty());
    // Counting shows a key that was sent twice, which looking it up by name would not.
    int clientTypes = 0;
    for (const auto& [key, value] : requests.back().parameters)
        clientTypes += key == "client_type";
    EXPECT_EQ(clientTypes, 1);
    EXPECT_EQ(requests.back().status, "ok");
}

TEST_F(HttpEngineTest, MissingArgumentsSendNothing) {
    Outcome<Ref<OrderPayInfo>> outcome;
    // A missing argument gives a null operation, so a caller that keeps the result must check it
    // before use.
    EXPECT_EQ(engine->CreateLotteryOrder(nullptr, outcome.completion(), outcome.failure()), nullptr);
    EXPECT_EQ(engine->GetLotteryQueryOrderpayid(nullptr, outcome.completion(), outcome.failure()), nullptr);
    EXPECT_EQ(engine->CreateUser(nullptr, outcome.completion(), outcome.failure()), nullptr);
    Outcome<int> count;
    // A count of 0 is treated like a missing argument: no request is made.
    EXPECT_EQ(engine->pushReadCount(0, count.completion(), count.failure()), nullptr);
    // Lets anything queued by mistake run before the calls are counted.
    runUntilIdle();
    EXPECT_EQ(outcome.calls + count.calls, 0);
    EXPECT_TRUE(zm::sandbox::lotteryRequests().empty());
}

TEST_F(HttpEngineTest, TransportFailuresAndHttpErrorsAreMinusOne) {
    zmtest::TestHttpServer server;
    // An HTTP error status counts as a failed exchange and gives -1, whatever the body says.
    server.route("/api/lottery/issues", {404, {}, "not here"});
    auto onServer = HttpEngine::create(server.url());
    auto missing = askIssues(*onServer);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code, -1);
    EXPECT_EQ(missing.error->domain, "server_return_error");
    // The failure block must run once, not once for the status and again for the body.
    EXPECT_EQ(missing.calls, 1);

    // Replaces the answer on the same path. With status 200 the body does reach the reader, which
    // refuses the HTML with -100; so -1 means the exchange failed and -100 that its content was
    // unusable.
    server.route("/api/lottery/issues", {200, {}, "<html>maintenance</html>"});
    auto notJson = askIssues(*onServer);
    ASSERT_TRUE(notJson.error);
    EXPECT_EQ(notJson.error->code, -100);

    auto closed = HttpEngine::create("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()));
    auto refused = askIssues(*closed);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, -1);
}

TEST_F(HttpEngineTest, ACancelledRequestRunsNeitherBlock) {
    zmtest::TestHttpServer server;
    zmtest::ScriptedAnswer held{200, {}, R"({"status":"ok","results":{}})"};
    // The server holds the answer back, so the request is certain to be under way when it is
    // cancelled.
    held.hold = true;
    server.route("/api/lottery/issues", held);
    auto onServer = HttpEngine::create(server.url());
    Outcome<Ref<Issues>> outcome;
    auto operation = onServer->GetLotteryIssues(IssuesReq{"1"}, outcome.completion(), outcome.failure());
    // Without this wait the cancel could come before the request has left, and the test would
    // cover a different case.
    ASSERT_TRUE(server.waitForRequests(1));
    operation->cancel();
    // The answer is released after the cancel, which gives a late completion its chance to run by
    // mistake.
    server.releaseAll();
    auto queue = net::HttpQueue::named(HttpEngine::kQueueName);
    // Neither block will signal the end, so the queue itself is watched until it has nothing
    // running or waiting.
    ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; }));
    runUntilIdle();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(operation->isCancelled());
}

TEST_F(HttpEngineTest, QueueWidthAndNetworkFlagFollowReachability) {
    auto queue = net::HttpQueue::named(HttpEngine::kQueueName);
    // The status at start counts, before any change: a network that stays up reads as one.
    for (const auto status : {net::NetworkStatus::ReachableViaWiFi, net::NetworkStatus::NotReachable}) {
        net::Reachability::setStatusForTesting(status);
        // A new engine is made for each status, and its flag is read without running the loop in
        // between, so the value must come from the start and not from a change notice.
        EXPECT_EQ(HttpEngine::create("http://127.0.0.1:1")->isExistNetwork(), status != net::NetworkStatus::NotReachable);
    }
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    // The existing engine learns of a change while the loop runs, so each new status is followed
    // by this call before anything is checked.
    runUntilIdle();
    EXPECT_TRUE(engine->isExistNetwork());
    // The mobile network allows two exchanges at a time, and WiFi six.
    EXPECT_EQ(queue->maxConcurrentExchanges(), 2);
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    runUntilIdle();
    EXPECT_FALSE(engine->isExistNetwork());
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    runUntilIdle();
    EXPECT_TRUE(engine->isExistNetwork());
    EXPECT_EQ(queue->maxConcurrentExchanges(), 6);
}

TEST_F(HttpEngineTest, DownloadReplacesTheTargetOnlyWhenComplete) {
    const std::string target = fnd::Paths::join(temporaryFolder(), "order_pages.zip");
    // Known old content makes it visible whether the file was replaced or left alone.
    ASSERT_TRUE(fnd::writeFileAtomically(target, "old").ok());

    bool done = false;
    Outcome<int> failed;
    engine->downloadFileWithUrl(sandbox->baseUrl() + zm::sandbox::kLotteryPackagePath, target, [&] { done = true; },
                                failed.failure());
    // Waits for either end, so that a failed download stops the wait at once and the next line
    // reports it.
    ASSERT_TRUE(runUntil([&] { return done || failed.calls > 0; }));
    ASSERT_TRUE(done);
    auto bytes = fnd::readFile(target);
    ASSERT_TRUE(bytes.ok());
    // A zip archive begins with the letters PK, so this is the package and not an error page.
    EXPECT_EQ(bytes->substr(0, 2), "PK");

    // The first download has replaced the file, so the old content is put back before the failing
    // one.
    ASSERT_TRUE(fnd::writeFileAtomically(target, "old").ok());
    engine->downloadFileWithUrl(sandbox->baseUrl() + "/lottery/package/missing.zip", target, [&] { done = false; },
                                failed.failure());
    ASSERT_TRUE(settle(failed));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, -1);
    // The failed download must leave the target as it was, not empty or partly written.
    EXPECT_EQ(*fnd::readFile(target), "old");

    // A body that arrives but cannot be written (the folder is a file) is a failure, not a completion.
    Outcome<int> unwritable;
    bool completed = false;
    engine->downloadFileWithUrl(sandbox->baseUrl() + zm::sandbox::kLotteryPackagePath, target + "/inside.zip",
                                [&] { completed = true; }, unwritable.failure());
    ASSERT_TRUE(runUntil([&] { return completed || unwritable.calls > 0; }));
    EXPECT_FALSE(completed);
    ASSERT_TRUE(unwritable.error);
    EXPECT_EQ(unwritable.error->code, -1);
}

// What the engine's reader made of an answer, in a few fields that tell the readers apart.
std::string orderPrint(const Ref<OrderInfo>& order) {
    // The type, id and title are enough to compare two readings of the same order; a null order
    // prints as none.
    return order ? std::to_string(order->orderType) + "|" + order->orderId + "|" + order->uniteTitle : "none";
}
// Prints the first match of the first day. An absent list, an empty list and a day without matches
// all become none, and the tests run in that order so that nothing empty is indexed.
std::string daysPrint(const std::optional<DayMatchLists>& days) {
    if (!days || days->empty() || (*days)[0]->matchList.empty())
        return "none";
    const CPFootballMatch& match = *(*days)[0]->matchList[0];
    return match.hostTeam + "|" + match.matchOrder + "|" + std::to_string(match.concedeCount);
}
// Adds a mark when the award issues were read, which the plain match lists do not have.
std::string dcPrint(const DCMatchAnswer& answer) {
    return daysPrint(answer.days) + (answer.awardIssues ? "|issues" : "");
}
// The print of the dispatcher's reader for a code, on the same answer.
std::string readerPrint(const std::string& body, int code) {
    // The model comes back as std::any, and its type depends on the reader. The pointer form of
    // any_cast gives null on a mismatch instead of throwing, so the types can be tried in turn.
    auto model = LotteryParser::JsonParser(body, code);
    if (!model)
        return "error";
    const std::any& any = *model;
    if (const auto* order = std::any_cast<Ref<OrderInfo>>(&any))
        return orderPrint(*order);
    if (const auto* days = std::any_cast<std::optional<DayMatchLists>>(&any))
        return daysPrint(*days);
    if (const auto* dc = std::any_cast<DCMatchAnswer>(&any))
        return dcPrint(*dc);
    // Reached when the reader made some other type. No print of the engine's side gives this word,
    // so the comparison fails.
    return "unknown";
}

// Every order type and every family of match lists and results: the request-type code the operation was sent
// with, and the answer as the reader of that code reads it.
TEST_F(HttpEngineTest, EveryOrderTypeAndMatchFamilyGoesWithItsCodeAndReader) {
    // One body serves the order types and the other the match families, so a difference between
    // two prints comes from the reader and not from the answer.
    const std::string orderBody =
        R"({"status":"ok","results":{"order_id":"O-1","unite_title":"合买","has_lucky_number":1}})";
    const std::string matchBody = R"({"status":"ok","results":{"dc_award_issues":[{"issue_id":120601}],
        "matchInfoList":[{"matchsTimes":"2012-06-11 星期一","matchList":[{"hostTeam":"洛杉矶湖人队伍",
        "matchOrder":7,"multiSp":"-5.5:主让,1.75,0,1.95","handicap":2}]}]}})";
    using Print = std::function<void(std::string)>;
    using Ask = std::function<Ref<LotteryOperation>(HttpEngine&, Print)>;
    // Turns a failure into the print error, so that the wait in the loop ends and the last check
    // can name the case.
    const auto failed = [](Print print) { return [print](const LotteryError&) { print("error"); }; };
    // The outer lambda returns before its result is called, so the inner one copies type; a
    // reference to it would dangle by then. The three helpers below work the same way.
    auto order = [&](int type) -> Ask {
        return [=](HttpEngine& on, Print print) {
            return on.GetLotteryOrderDetail(OrderDetailReq{"O-1", type, "", "120601", 1},
                                            [print](Ref<OrderInfo> o) { print(orderPrint(o)); }, failed(print));
        };
    };
    auto list = [&](int type) -> Ask {
        return [=](HttpEngine& on, Print print) {
            return on.GetPickspalMatches(CPPickspalMatchReq{"", type},
                                         [print](std::optional<DayMatchLists> d) { print(daysPrint(d)); },
                                         failed(print));
        };
    };
    auto results = [&](const char* type) -> Ask {
        return [=](HttpEngine& on, Print print) {
            return on.GetLotteryMatchAwards(AwardInfoReq{type, "20120610"},
                                            [print](std::optional<DayMatchLists> d) { print(daysPrint(d)); },
                                            failed(print));
        };
    };
    // The single-match and win-lose pass results arrive as a DCMatchAnswer, which holds the days
    // together with the award issues, so they need a print of their own.
    auto dcResults = [&](const char* type) -> Ask {
        return [=](HttpEngine& on, Print print) {
            return on.GetLotteryDCMatchAwards(AwardInfoReq{type, ""}, std::nullopt,
                                              [print](DCMatchAnswer a) { print(dcPrint(a)); }, failed(print));
        };
    };
    struct Case {
        const char* name;
        const char* path;
        Ask ask;
        int code;
    };
    // Order types 0 to 4 have the codes 6 to 10, and type 5 shares code 6 with type 0. For matches
    // the results code is one above that of the list: 21 and 22, 23 and 24, 25 and 26, 31 and 32.
    const Case cases[] = {
        {"order type 0", "/api/lottery/order_detail", order(0), 6},
        {"order type 1", "/api/lottery/order_detail", order(1), 7},
        {"order type 2", "/api/lottery/order_detail", order(2), 8},
        {"order type 3", "/api/lottery/order_detail", order(3), 9},
        {"order type 4", "/api/lottery/order_detail", order(4), 10},
        {"order type 5", "/api/lottery/order_detail", order(5), 6},
        {"football list", "/api/lottery/query_matchinfo", list(21), 21},
        {"basketball list", "/api/lottery/query_matchinfo_basketball", list(20), 23},
        {"single-match list", "/api/lottery/query_matchinfo_dc", list(16), 25},
        {"win-lose pass list", "/api/lottery/query_matchinfo_aysf", list(24), 31},
        {"football results", "/api/lottery/query_matchaward", results("21"), 22},
        {"basketball results", "/api/lottery/query_matchaward_basketball", results("20"), 24},
        {"single-match results", "/api/lottery/query_matchaward_dc", dcResults("16"), 26},
        {"win-lose pass results", "/api/lottery/query_matchaward_aysf", dcResults("24"), 32},
    };
    zmtest::TestHttpServer server;
    auto onServer = HttpEngine::create(server.url());
    for (const Case& c : cases) {
        const std::string& body = std::string(c.path) == "/api/lottery/order_detail" ? orderBody : matchBody;
        server.route(c.path, {200, {}, body});
        std::optional<std::string> print;
        // The block writes to a variable of this pass of the loop, so the answer has to be in
        // before the pass ends.
        auto operation = c.ask(*onServer, [&print](std::string p) { print = std::move(p); });
        ASSERT_TRUE(operation) << c.name;
        // The code is checked on the operation itself, before the answer arrives; the print is
        // then compared with what the reader of that code makes of the same body.
        EXPECT_EQ(operation->requestType(), c.code) << c.name;
        ASSERT_TRUE(runUntil([&] { return print.has_value(); })) << c.name;
        EXPECT_EQ(*print, readerPrint(body, c.code)) << c.name;
        // Needed beside the comparison above: if the body could not be read, both sides would
        // print error and agree without proving anything.
        EXPECT_NE(*print, "error") << c.name;
    }
}

TEST_F(HttpEngineTest, WrongDigestAndMissingTokenAreRefusedBySandbox) {
    // Kept so that the right secret can be put back after the forged request.
    const std::string secret = zm::serviceAppSecret();
    useSettings({{"services.appSecret", "SomeOtherSecret0000000000"}});
    auto forged = askIssues(*engine);
    ASSERT_TRUE(forged.error);
    EXPECT_EQ(forged.error->code, -106);
    // Restored before the second request, so that its refusal comes from the missing token and not
    // from the digest again.
    useSettings({{"services.appSecret", secret}});

    // Nobody logs in during this test, so the request is signed correctly but has no token, and
    // the answer is -105 instead of -106.
    Outcome<Ref<UserDetail>> anonymous;
    engine->GetLotteryQueryUser(anonymous.completion(), anonymous.failure());
    ASSERT_TRUE(settle(anonymous));
    ASSERT_TRUE(anonymous.error);
    EXPECT_EQ(anonymous.error->code, -105);
}

}  // namespace
