// End to end: requests signed by the client against the sandbox's services, which check every signature
// with the secret of the test settings.

#include "core/tests/ApiTestSupport.h"

#include "sandbox/SandboxServer.h"

namespace {

using namespace coretest;
using zm::KGWRequest;
using zm::RYX;
using zm::RYXRequest;

// Runs a sandbox server for each test and sends real requests to it, so client signing and server
// checking meet over HTTP.
class SandboxServicesTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        // Port 0 lets the system choose a free port, so the address is known only after the start;
        // that is why useEndpoints comes last.
        config->port = 0;
        // The services run exactly one hour ahead of the test epoch, which the server time test
        // reads back as an offset of 3600.
        config->services.clock = [] { return zmtest::kTestEpoch + 3600; };
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        useEndpoints(sandbox->baseUrl());
    }
    void TearDown() override {
        // The server goes first, while what the base fixture set up is still there.
        sandbox.reset();
        ApiTest::TearDown();
    }

    // The account comes from the same settings that configured the sandbox, so its session values
    // are known on both sides.
    static void logInAsTheTestAccount() {
        const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
        RYX::setSession(account["session"].stringValue());
        RYX::setWapSID(account["sid"].stringValue());
        RYX::setWapECode(account["ecode"].stringValue());
        RYX::setUserNick(account["nick"].stringValue());
    }

    // Sends and waits; answers whether it succeeded.
    bool send(const rt::Ref<RYXRequest>& request) {
        // Zero means that no block has run yet. The blocks write to this local by reference, so
        // the wait has to come before the return.
        int outcome = 0;
        request->setSuccessBlock([&](RYXRequest&) { outcome = 1; });
        request->setFailBlock([&](RYXRequest&) { outcome = -1; });
        request->sendRequest();
        EXPECT_TRUE(runUntil([&] { return outcome != 0; }));
        return outcome == 1;
    }
    static std::string code(const rt::Ref<RYXRequest>& request) {
        return request->responseError() ? request->responseError()->code() : "(none)";
    }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
};

TEST_F(SandboxServicesTest, TheOpenPlatformAcceptsSignedRequestsOfALiveSession) {
    auto search = RYXRequest::requestWithMethod("zumaro.items.search");
    search->addParamForKey("teapot", "q");
    // No login has happened yet: the search needs a valid signature but no session.
    ASSERT_TRUE(send(search)) << code(search);
    const fnd::Value first = search->responseJSON()["item_search"]["items"]["item"].at(0);
    EXPECT_NE(first["title"].stringValue().find("Teapot"), std::string::npos) << first.debugDescription();

    logInAsTheTestAccount();
    auto buyer = RYXRequest::requestWithMethod("zumaro.user.buyer.get");
    // Sends this request as a GET, so that form of the signature is checked too.
    buyer->setUsePOST(false);
    ASSERT_TRUE(send(buyer)) << code(buyer);
    EXPECT_EQ(buyer->responseJSON()["user"]["nick"], fnd::Value("sandbox_buyer"));

    // The platform's numeric 27 arrives as the text "27" and asks for one silent re-login.
    RYX::setSession("sandbox-session-expired");
    auto expired = RYXRequest::requestWithMethod("zumaro.user.buyer.get");
    EXPECT_FALSE(send(expired));
    EXPECT_EQ(code(expired), "27");
    EXPECT_EQ(session()->relogins(), 1);
}

TEST_F(SandboxServicesTest, TheOpenPlatformRefusesAWrongSignatureOrMethod) {
    // The sandbox was configured in SetUp, so changing the key now affects the client's signature.
    // Merging keeps the other settings, such as the endpoints' companions, in place.
    writeBundleFile("settings.json", fnd::Json::write(fnd::Settings::merged(
                                         fnd::Settings::shared().all(),
                                         fnd::Json::read(R"({"api": {"signingKey": "another-aes-key!"}})"))));
    auto wrongSecret = RYXRequest::requestWithMethod("zumaro.items.search");
    EXPECT_FALSE(send(wrongSecret));
    EXPECT_EQ(code(wrongSecret), "103");

    // The wrong key is still set, yet the answer is 102 and not 103: an unknown method is reported
    // ahead of a bad signature.
    auto unknown = RYXRequest::requestWithMethod("zumaro.nothing.here");
    EXPECT_FALSE(send(unknown));
    EXPECT_EQ(code(unknown), "102");
}

TEST_F(SandboxServicesTest, TheGatewayChecksTheEcodeBoundSignatureAndTheSession) {
    logInAsTheTestAccount();
    auto info = KGWRequest::requestWithMethod("com.zumaro.client.user.getUserInfo");
    info->addParamForKey(1, "detail");
    ASSERT_TRUE(send(info)) << code(info);
    EXPECT_EQ(info->responseJSON()["nick"], fnd::Value("sandbox_buyer"));

    auto shop = KGWRequest::requestWithMethod("kgw.shop.getShopInfo");
    shop->setUsePOST(true);
    ASSERT_TRUE(send(shop)) << code(shop);
    EXPECT_EQ(shop->responseJSON()["title"], fnd::Value("Sandbox shop"));

    // Session id and nick remain valid; the ecode alone spoils the signature, because it is part
    // of what is signed.
    RYX::setWapECode("wrong-ecode");
    auto wrongEcode = KGWRequest::requestWithMethod("com.zumaro.client.user.getUserInfo");
    EXPECT_FALSE(send(wrongEcode));
    EXPECT_EQ(code(wrongEcode), "ERR_SIGN_INVALID");

    // The ecode is still wrong, but the expired session is what gets reported, so the session is
    // checked before the signature.
    RYX::setWapSID("sandbox-sid-expired");
    auto expired = KGWRequest::requestWithMethod("com.zumaro.client.user.getUserInfo");
    EXPECT_FALSE(send(expired));
    EXPECT_EQ(code(expired), "27");
    EXPECT_EQ(expired->responseError()->msg(), KGWRequest::kSessionExpiredMessage);
    EXPECT_EQ(session()->relogins(), 1);
}

TEST_F(SandboxServicesTest, TheServerTimeComesFromTheSandboxClock) {
    RYX::fetchServerTimeInterval();
    // The test clock stands at the epoch, so the offset is the sandbox's full hour.
    ASSERT_TRUE(runUntil([] { return RYX::serverTimeOffset() == 3600; }));
}

}  // namespace
