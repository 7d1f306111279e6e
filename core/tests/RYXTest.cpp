/*
 * Exercises the static state behind RYX: login values, server time offset, tracker hooks, payment
 * URLs and deployment settings. Tests write through the setters and read back through the getters,
 * with no RYX instance in between. The fixture points the client at a scripted local HTTP server:
 * answerTimeAhead prepares the time answer, a fetch or a notification triggers the request, and
 * waitForOffset runs the loop until the offset has arrived. The retry test also moves the test
 * clock and sets the reachability by hand.
 */
#include "core/tests/ApiTestSupport.h"

#include "core/SigningSecret.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/Application.h"

namespace {

using namespace coretest;
using zm::RYX;

constexpr const char* kRYXGateway = "/rest/api3.do";

class RYXTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // The server is a member and so exists before SetUp runs; its address must be in place
        // before a test sends anything.
        useEndpoints(server.url());
    }
    // A gateway answer whose "t" is that many seconds past the test epoch, in milliseconds.
    void answerTimeAhead(double seconds, bool asText) {
        // The cast drops any fraction, so "t" goes out as a plain integer, either quoted or as a
        // JSON number, since both forms have to be understood.
        const std::string t = std::to_string(static_cast<long long>((zmtest::kTestEpoch + seconds) * 1000));
        server.route(kRYXGateway, {.body = R"({"ret": ["SUCCESS::调用成功"], "data": {"t": )" +
                                           (asText ? "\"" + t + "\"" : t) + "}}"});
    }
    // Compares exactly, without a tolerance, so callers must expect the precise number of seconds.
    bool waitForOffset(double offset) {
        return runUntil([&] { return RYX::serverTimeOffset() == offset; });
    }

    // gtest builds a new fixture for each test, so the request count starts at zero and no route
    // carries over.
    zmtest::TestHttpServer server;
};

TEST_F(RYXTest, IsLoggedInNeedsTheGatewaySessionTheNickAndTheSessionWhenRequired) {
    EXPECT_FALSE(RYX::isLoggedIn());
    EXPECT_EQ(RYX::session(), "");
    EXPECT_EQ(RYX::wapSID(), "");
    EXPECT_EQ(RYX::userNick(), "");
    EXPECT_EQ(RYX::wapTTID(), "");

    struct Case {
        const char* session;
        const char* sid;
        const char* nick;
        bool sessionRequired;
        bool loggedIn;
    };
    // The session value matters only while it is required: an empty one with sid and nick set
    // fails in the first row and passes in the fifth.
    const Case cases[] = {
        {"", "sid", "nick", true, false},  {"s", "sid", "nick", true, true}, {"s", "", "nick", true, false},
        {"s", "sid", "", true, false},     {"", "sid", "nick", false, true}, {"", "", "nick", false, false},
    };
    for (const Case& c : cases) {
        // The loop sets all four inputs for each row, so no row depends on what the previous one
        // left behind.
        RYX::setSession(c.session);
        RYX::setWapSID(c.sid);
        RYX::setUserNick(c.nick);
        RYX::setRYXSessionEnabled(c.sessionRequired);
        EXPECT_EQ(RYX::isLoggedIn(), c.loggedIn) << c.session << "/" << c.sid << "/" << c.nick;
    }
}

TEST_F(RYXTest, ClearSessionKeepsTheUserIdAndTheChannel) {
    RYX::setSession("s");
    RYX::setWapSID("sid");
    RYX::setWapECode("e");
    RYX::setUserNick("nick");
    RYX::setUserId("42");
    RYX::setWapTTID("1001@zumaro_phone_3.2");
    RYX::clearSession();
    EXPECT_EQ(RYX::session(), "");
    EXPECT_EQ(RYX::wapSID(), "");
    EXPECT_EQ(RYX::wapECode(), "");
    EXPECT_EQ(RYX::userNick(), "");
    EXPECT_EQ(RYX::userId(), "42");
    EXPECT_EQ(RYX::wapTTID(), "1001@zumaro_phone_3.2");
}

TEST_F(RYXTest, EachServerTimeAnswerReplacesTheOffset) {
    answerTimeAhead(1000, true);
    RYX::fetchServerTimeInterval();
    ASSERT_TRUE(waitForOffset(1000));
    // The test clock still stands at the epoch, so the corrected time is the epoch plus the
    // offset.
    EXPECT_DOUBLE_EQ(RYX::timestamp().timeIntervalSince1970(), zmtest::kTestEpoch + 1000);
    // %2A is the encoded "*", sent as the version; the closing "&" makes sure that nothing follows
    // it in the value.
    EXPECT_NE(server.requests().back().query.find("api=kgw.common.getTimestamp&v=%2A&"), std::string::npos);

    answerTimeAhead(500, false);
    RYX::fetchServerTimeInterval();
    ASSERT_TRUE(waitForOffset(500));  // replaced, not added

    // A missing, empty, zero or negative "t" leaves it.
    for (const char* data : {R"({})", R"({"t": ""})", R"({"t": 0})", R"({"t": "-5"})", R"({"t": null})"}) {
        // This request is not sent: it gets its answer by hand and goes straight to the finish
        // handler, which must keep the 500 from above.
        auto answered = zm::KGWRequest::requestWithMethod("kgw.common.getTimestamp");
        answered->setResponseJSON(fnd::Json::read(data));
        RYX::serverTimeRequestFinished(*answered);
        EXPECT_DOUBLE_EQ(RYX::serverTimeOffset(), 500) << data;
    }
}

TEST_F(RYXTest, FetchesTheServerTimeWhenTheApplicationHasFinishedLaunching) {
    answerTimeAhead(30, false);
    // The test makes no fetch call itself; the notification alone has to cause the request.
    fnd::NotificationCenter::defaultCenter().postNotificationName(ui::kApplicationDidFinishLaunchingNotification);
    EXPECT_TRUE(waitForOffset(30));
}

TEST_F(RYXTest, RetriesTheServerTimeEveryTwoSecondsWhileUnreachable) {
    answerTimeAhead(7, false);
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    RYX::fetchServerTimeInterval();
    RYX::fetchServerTimeInterval();  // a second call does not start a second chain
    advance(RYX::kServerTimeRetryInterval);
    advance(RYX::kServerTimeRetryInterval);
    // Two retry intervals have passed, yet nothing was sent, because the network is still reported
    // as unreachable.
    EXPECT_EQ(server.requestCount(), 0u);

    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    advance(RYX::kServerTimeRetryInterval);
    // The scripted "t" is fixed at epoch + 7 while the clock has advanced three intervals; with an
    // interval of 2 seconds the offset is 7 - 6 = 1.
    ASSERT_TRUE(waitForOffset(7 - 3 * RYX::kServerTimeRetryInterval));  // the clock moved on meanwhile
    advance(10 * RYX::kServerTimeRetryInterval);
    // Ten further intervals add no request, so the retry chain ends after a success, and the
    // second fetch call above started no chain of its own.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RYXTest, TellsTheTrackerTheChannelCodeAndTheNick) {
    std::vector<std::optional<std::string>> channels;
    std::vector<std::string> nicks;
    RYX::setTrackerHooks({[&](const std::optional<std::string>& c) { channels.push_back(c); },
                          [&](const std::string& n) { nicks.push_back(n); }});
    RYX::setWapTTID("1001@zumaro_phone_3.2");
    RYX::setWapTTID("1001@zumaro_phone_3.2");  // the same value changes nothing
    RYX::setWapTTID("plainchannel");           // stored, but the tracker is not told
    // The code is the text before the first "@", so later ones do not matter: "2002@a@b" gives
    // "2002".
    RYX::setWapTTID("2002@a@b");
    RYX::setWapTTID(std::nullopt);
    // Five calls leave three entries: the repeat and the text without "@" are missing, while
    // clearing the channel is reported as nullopt.
    EXPECT_EQ(channels, (std::vector<std::optional<std::string>>{"1001", "2002", std::nullopt}));
    EXPECT_EQ(RYX::wapTTID(), "");

    RYX::setUserNick("tea");
    EXPECT_EQ(nicks, std::vector<std::string>{"tea"});
}

TEST_F(RYXTest, BuildsThePaymentURLs) {
    RYX::setWapSID("sid9");
    RYX::setWapTTID("1001@zumaro_phone_3.2");
    // An empty signature counts as none, so the URL below has no signature part at all.
    RYX::setOstrinoClientSignature("");
    EXPECT_FALSE(RYX::ostrinoClientSignature());
    EXPECT_EQ(RYX::tradePayURL("T1"), "http://127.0.0.1:18080/w/trade_pay.do?refer=zmc&ostrino_trade_no=T1&s_id=sid9");

    // The getter puts the "&" in front, which lets the URL builders insert the text directly after
    // the refer parameter.
    RYX::setOstrinoClientSignature("sign=abc");
    EXPECT_EQ(RYX::ostrinoClientSignature(), "&sign=abc");
    EXPECT_EQ(RYX::confirmGoodsURL("T1"),
              "http://127.0.0.1:18080/w/confirmGoods.do?refer=zmc&sign=abc&ostrino_trade_no=T1&s_id=sid9");
    // Trade numbers are joined with a comma that is encoded as %2C, whereas the "@" in ttid stays
    // as it is.
    EXPECT_EQ(RYX::batchPayURL({"T1", "T2"}),
              "http://127.0.0.1:18080/batch_payment.do?refer=zmc&sign=abc&trade_nos=T1%2CT2&s_id=sid9"
              "&tradeType=batch&ttid=1001@zumaro_phone_3.2");
}

TEST_F(RYXTest, ReadsTheDeploymentSettingsAndTheAppVersion) {
    EXPECT_EQ(RYX::appKey(), "12000042");
    EXPECT_EQ(RYX::ryxAPIURL(), server.url("/router/rest"));
    EXPECT_EQ(RYX::wapAPIURL(), server.url("/rest/api3.do"));
    EXPECT_EQ(RYX::ostrinoHost(), "http://127.0.0.1:18080");
    EXPECT_EQ(RYX::wapSiteHost(), "127.0.0.1:18080");
    EXPECT_EQ(RYX::wapSearchHost(), "127.0.0.1:18080");
    EXPECT_EQ(RYX::secretCode().size(), 32u);

    // Until a version is set, the getter answers the bundle's version; afterwards the set value
    // wins.
    EXPECT_EQ(RYX::getAppVersion(), fnd::Bundle::main().version());
    EXPECT_FALSE(RYX::getAppVersion().empty());
    RYX::setAppVersion("9.9");
    EXPECT_EQ(RYX::getAppVersion(), "9.9");
}

TEST_F(RYXTest, DerivesTheSigningSecretFromTheBlocksEachTime) {
    EXPECT_EQ(sec::toBytes(zm::SigningSecret::derive().bytes()), appSecret());

    // Blocks that do not decrypt under the key leave only what does.
    const sec::Bytes garbage(32, 0x5a);
    const fnd::Value blocks = fnd::Settings::shared().value("api.signingBlocks");
    // Only the first block is replaced. The second still decrypts and supplies the secret from
    // byte 16 on, which is what the comparison below cuts out.
    zm::zmsdkSetup("12000042", garbage, *sec::hexDecode(blocks.at(1).stringValue()));
    const sec::Bytes half = sec::toBytes(zm::SigningSecret::derive().bytes());
    const sec::Bytes secret = appSecret();
    EXPECT_EQ(half, sec::Bytes(secret.begin() + 16, secret.end()));

    writeBundleFile("settings.json", R"({"api": {"appKey": "1", "signingBlocks": ["00", "11"]}})");
    // A failed setup must be all or nothing: the appKey "1" in the same settings is not taken over
    // either.
    EXPECT_FALSE(zm::zmsdkSetupFromSettings().ok());
    EXPECT_EQ(RYX::appKey(), "12000042");  // nothing changed
}

}  // namespace
