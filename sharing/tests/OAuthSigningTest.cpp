/*
 * Checks OAuth 1.0 signing, the token and URL helpers around it, and the two fetchers that send
 * signed requests. A signing test builds a request, sets its method and parameters, may look at
 * the normalised parameters or the base string, and then calls prepare, which puts the signature
 * into the Authorization header or, for Tencent, into the URL. What is to be signed must be set
 * before prepare. The service flag and firstLoading decide where the verifier and the callback go.
 * Since prepare can clear firstLoading, the parameters are read before it.
 */
#include "sharing/OAuth.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AppTest.h"
#include "platform/testing/TestHttpServer.h"
#include "sharing/TSMutableString.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::sharing;

const OAConsumer kExampleConsumer{"dpf43f3p2l4k3l03", "kd94hf93k423kf44"};
const OAToken kExampleToken{"nnpp935s01sl7vtp", "pfkkdhi9sl3r4s00", ""};

// The nonce and the timestamp are part of what is signed, so fixing them makes the signature the
// same on every run. By default there is no service flag and it is not a first loading.
OARequestSetup fixedSetup(std::string flag = {}, bool firstLoading = false) {
    OARequestSetup setup;
    setup.nonce = "kllo9940pd9333jh";
    setup.timestamp = "1191242096";
    setup.serviceFlag = std::move(flag);
    setup.firstLoading = firstLoading;
    return setup;
}

// Adds nothing of its own; the temporary folder, the test clock and runUntil come from the
// application fixture.
class OAuthSigningTest : public zmtest::AppTest {};

// The published HMAC-SHA1 example of OAuth 1.0 (consumer, token, GET with a query): the signature is
// known, so key, base string and digest are checked together.
TEST_F(OAuthSigningTest, SignsTheWellKnownExample) {
    OAMutableURLRequest request("http://photos.example.net/photos?file=vacation.jpg&size=original", kExampleConsumer,
                                kExampleToken, {}, nullptr, fixedSetup());
    // The method is the first part of the base string, so it has to be set before prepare signs.
    request.setMethod("GET");
    request.prepare();
    // The digest in Base64 holds '+', '/' and '='; the header below carries them as %2B, %2F and
    // %3D.
    EXPECT_EQ(request.signature(), "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
    EXPECT_EQ(request.httpRequest().headers().value("Authorization"),
              "OAuth realm=\"\", oauth_consumer_key=\"dpf43f3p2l4k3l03\", oauth_token=\"nnpp935s01sl7vtp\", "
              "oauth_signature_method=\"HMAC-SHA1\", oauth_signature=\"tR3%2BTy81lMeYAr%2FFid0kMTYa%2FWM%3D\", "
              "oauth_timestamp=\"1191242096\", oauth_nonce=\"kllo9940pd9333jh\", oauth_version=\"1.0\"");
    // Signing once: a second prepare changes nothing.
    const std::string first = *request.httpRequest().headers().value("Authorization");
    request.prepare();
    EXPECT_EQ(request.httpRequest().headers().value("Authorization"), first);
}

TEST_F(OAuthSigningTest, GetWithAnEmptyTokenSignsTheQueryAndNoTokenPair) {
    // The query gives size before file, while the base string below has file first, so sorting and
    // not the order in the URL decides.
    OAMutableURLRequest request("http://photos.example.net/photos?size=original&file=vacation.jpg", kExampleConsumer,
                                std::nullopt, {}, nullptr, fixedSetup());
    request.setMethod("GET");
    // Three parts joined by '&': the method, the URL without its query, and the sorted parameters.
    // The parameters are encoded as one piece, so their own '=' and '&' appear as %3D and %26.
    EXPECT_EQ(request.signatureBaseString(),
              "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03"
              "%26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096"
              "%26oauth_version%3D1.0%26size%3Doriginal");
    request.prepare();
    // Without a token the pair is left out altogether, not sent with an empty value.
    EXPECT_EQ(request.httpRequest().headers().value("Authorization")->find("oauth_token"), std::string::npos);
}

TEST_F(OAuthSigningTest, SortsWholeNameValueTexts) {
    OAMutableURLRequest request("http://api.example.test/call", kExampleConsumer, std::nullopt, {}, nullptr, fixedSetup());
    request.setMethod("POST");
    request.setParameters({{"a", "2"}, {"a0", "1"}, {"text", "雨 & 晴"}});
    // Sorting affects only this text for the signature; the body further down keeps the order in
    // which the parameters were set.
    const std::string normalized = request.normalizeRequestParameters();
    // "a0=1" sorts before "a=2" because '0' comes before '='; names alone would sort the other way.
    EXPECT_EQ(normalized.substr(0, 9), "a0=1&a=2&");
    // Spaces become %20 and not '+', and the '&' inside the value becomes %26, so it cannot be
    // taken for a separator.
    EXPECT_NE(normalized.find("text=%E9%9B%A8%20%26%20%E6%99%B4"), std::string::npos);
    // The body is the form of the parameters, and reads back as them.
    EXPECT_EQ(request.HTTPBody(), "a=2&a0=1&text=%E9%9B%A8%20%26%20%E6%99%B4");
    const auto back = request.parameters();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    // The body is decoded again on reading, so the spaces, the '&' and the Chinese characters come
    // back as they were set.
    EXPECT_EQ((*back)[2].value, "雨 & 晴");
}

TEST_F(OAuthSigningTest, TheVerifierGoesOnlyWithTheSinaAccessStep) {
    // Signing the verifier and sending it in the header are separate expectations, because one
    // service does the first without the second.
    struct Case {
        const char* flag;
        bool firstLoading;
        bool signedVerifier;
        bool headerVerifier;
    };
    const Case cases[] = {
        {kServiceFlagSina, false, true, true},    // access step
        {kServiceFlagSina, true, false, false},   // request token and API calls
        {"", false, false, false},                // Douban: no flag, no verifier
        {kServiceFlagTencent, false, true, false}, // Tencent signs it but carries no header
    };
    for (const auto& c : cases) {
        OAMutableURLRequest request("http://api.example.test/oauth/access_token", kExampleConsumer, kExampleToken, {},
                                    nullptr, fixedSetup(c.flag, c.firstLoading));
        request.setMethod("POST");
        // The verifier is set in every case, so where it is missing below the request left it out
        // by its own rule.
        request.setVerifier("123456");
        // Read before prepare, which may clear firstLoading and with it change whether the
        // verifier is included.
        EXPECT_EQ(request.normalizeRequestParameters().find("oauth_verifier=123456") != std::string::npos,
                  c.signedVerifier)
            << c.flag << " " << c.firstLoading;
        request.prepare();
        // The Tencent case has no Authorization header at all, so an empty text stands in and the
        // ending check gives false.
        const std::string header = request.httpRequest().headers().value("Authorization").value_or("");
        EXPECT_EQ(header.ends_with(", oauth_verifier=\"123456\""), c.headerVerifier) << c.flag << " " << c.firstLoading;
        // After prepare a Sina request is no longer in its first loading. Comparing with a
        // std::string compares the characters and not the pointers.
        EXPECT_FALSE(request.firstLoading() && c.flag == std::string(kServiceFlagSina));
    }
}

TEST_F(OAuthSigningTest, TencentSignsInTheUrlWithAShortNonce) {
    // The shared fixed setup is not used here, so that the request generates its own nonce and its
    // length can be checked.
    OARequestSetup setup;
    setup.serviceFlag = kServiceFlagTencent;
    setup.firstLoading = true;
    OAMutableURLRequest request("http://open.example.test/request_token", kExampleConsumer, std::nullopt, {}, nullptr,
                                setup);
    request.setMethod("GET");
    // Shorter than the 36 characters that generateNonce returns in the helper test below.
    EXPECT_EQ(request.nonce().size(), 32u);
    const std::string normalized = request.normalizeRequestParameters();
    // On the first loading the callback address from the settings joins the signed parameters,
    // percent-encoded.
    EXPECT_NE(normalized.find("oauth_callback=" + URLEncodedString(fnd::Settings::shared().stringValue(
                                                      "sharing.tencentCallbackUrl"))),
              std::string::npos);
    EXPECT_EQ(normalized.find("oauth_verifier"), std::string::npos);
    request.prepare();
    EXPECT_FALSE(request.httpRequest().headers().contains("Authorization"));
    // The signature is appended last, after the parameters that it covers, and is encoded because
    // Base64 may hold '+', '/' and '='.
    EXPECT_TRUE(request.url().ends_with("&oauth_signature=" + URLEncodedString(request.signature())));
    // rfind with position 0 tests the beginning of the text only. The callback leads the query
    // because oauth_callback sorts before the other names.
    EXPECT_EQ(request.url().rfind("http://open.example.test/request_token?oauth_callback=", 0), 0u);
    // prepare ends the first loading for Tencent as well.
    EXPECT_FALSE(request.firstLoading());
}

TEST_F(OAuthSigningTest, ExtraOAuthParametersAreSignedAndSent) {
    OAMutableURLRequest request("http://api.example.test/call", kExampleConsumer, kExampleToken, {}, nullptr,
                                fixedSetup());
    request.setMethod("POST");
    // Taken before the extra parameter is added, to show that the addition changes what is signed.
    const std::string without = request.signatureBaseString();
    request.setOAuthParameterNameWithValue("oauth_callback", "http://cb.example.test/done");
    const std::string normalized = request.normalizeRequestParameters();
    // The extra parameter is sorted in among the standard ones: oauth_callback comes before
    // oauth_consumer_key, as 'a' comes before 'o' after the common "oauth_c".
    EXPECT_NE(normalized.find("oauth_callback=http%3A%2F%2Fcb.example.test%2Fdone&oauth_consumer_key="),
              std::string::npos);
    EXPECT_NE(request.signatureBaseString(), without);
    request.prepare();
    // In the header the extra pair is put after the standard ones, since the sorting matters only
    // for the signature.
    EXPECT_TRUE(request.httpRequest().headers().value("Authorization")->ends_with(
        ", oauth_callback=\"http%3A%2F%2Fcb.example.test%2Fdone\""));
}

TEST_F(OAuthSigningTest, MultipartBodiesAreNotSigned) {
    OAMutableURLRequest request("http://api.example.test/upload", kExampleConsumer, kExampleToken, {}, nullptr,
                                fixedSetup(kServiceFlagSina, true));
    request.setMethod("POST");
    request.setParameters({{"status", "hello"}});
    // The content type is what keeps the parameters out of the signature, so it must be set before
    // the parameters are normalised. It takes effect even though the parameters were set first.
    request.setValueForHTTPHeaderField("multipart/form-data;  charset=utf-8; boundary=0xKhTmLbOuNdArY",
                                       "Content-Type");
    const std::string normalized = request.normalizeRequestParameters();
    EXPECT_EQ(normalized.find("status"), std::string::npos);
    // The OAuth pairs are still signed; only the form's own fields are left out.
    EXPECT_EQ(normalized.rfind("oauth_consumer_key=", 0), 0u);
}

TEST_F(OAuthSigningTest, ReadsTokenAnswers) {
    // Names and values are percent-decoded, so %2B becomes '+', and a name that the token does not
    // know, such as user_id, is passed over.
    const OAToken token =
        OAToken::fromHTTPResponseBody("oauth_token=key%20with%20space&oauth_token_secret=s3cr%2Bt&user_id=42");
    EXPECT_EQ(token.key, "key with space");
    EXPECT_EQ(token.secret, "s3cr+t");
    EXPECT_EQ(token.sessionHandle, "");
    // A piece without '=' does not disturb the pairs around it.
    EXPECT_EQ(OAToken::fromHTTPResponseBody("oauth_session_handle=h&junk").sessionHandle, "h");
}

TEST_F(OAuthSigningTest, TokensKeepInTheKeychain) {
    // The default keychain is pointed at the test's folders before a token is read or stored, and
    // its key file goes into the temporary folder.
    sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
    // Nothing is stored yet, and a missing entry gives an empty result instead of an empty token.
    EXPECT_FALSE(OAToken::initWithKeychainUsingAppNameServiceProviderName("zumaro", "sina"));
    ASSERT_TRUE(kExampleToken.storeInDefaultKeychainWithAppNameServiceProviderName("zumaro", "sina").ok());
    const auto back = OAToken::initWithKeychainUsingAppNameServiceProviderName("zumaro", "sina");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->key, kExampleToken.key);
    EXPECT_EQ(back->secret, kExampleToken.secret);
    // The provider name is part of the lookup, so a token kept for one service is not found for
    // another.
    EXPECT_FALSE(OAToken::initWithKeychainUsingAppNameServiceProviderName("zumaro", "douban"));
}

TEST_F(OAuthSigningTest, UrlHelpers) {
    // Encodes all the reserved characters and the space, and leaves '~', '-', '.' and '_' as they
    // are.
    EXPECT_EQ(URLEncodedString("!*'();:@&=+$,/?%#[] ~-._"), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20~-._");
    // Cuts at the first '?', so a second one within the query makes no difference.
    EXPECT_EQ(URLStringWithoutQuery("http://h/p?q=1?x"), "http://h/p");
    // Request URLs of the services hold none of the extra characters and pass unchanged.
    EXPECT_EQ(TSMutableString::urlEncode("http://127.0.0.1:8080/sina/statuses/update.json"),
              "http://127.0.0.1:8080/sina/statuses/update.json");
    // This encoder leaves ':' and '/' alone, which is why a whole address passes through it
    // unchanged above.
    EXPECT_EQ(TSMutableString::urlEncode("a@b&c!(d)'*"), "a%40b%26c%21%28d%29%27%2A");
    // This one also encodes '/', '?', '=' and '#', so it suits a single value and would break a
    // whole address.
    EXPECT_EQ(TSMutableString::stringURLencode("a b/c?d=e#f"), "a%20b%2Fc%3Fd%3De%23f");
    const std::string nonce = TSMutableString::generateNonce();
    EXPECT_EQ(nonce.size(), 36u);
    EXPECT_NE(nonce, TSMutableString::generateNonce());
    // The timestamp comes from the test clock and not from the system's time, so it can be
    // compared exactly.
    EXPECT_EQ(TSMutableString::generateTimestamp(), "1339372800");  // the test clock's start
}

// Any status is an answer: 401 reaches the finished handler with its data, and didSucceed NO.
TEST_F(OAuthSigningTest, AnUnauthorisedAnswerIsAnUnsuccessfulTicket) {
    zmtest::TestHttpServer server;
    // The body is not empty, so the test can tell whether the data still arrives with an error
    // status.
    server.route("/status", zmtest::ScriptedAnswer{401, {}, "{\"error\":\"no\"}"});
    OAMutableURLRequest request(server.url("/status"), kExampleConsumer, kExampleToken, {}, nullptr, fixedSetup());
    request.setMethod("POST");
    std::optional<OAServiceTicket> finished;
    std::string data;
    int failures = 0;
    // The handlers write to the locals above by reference, so those must outlive the fetch; the
    // runUntil below waits for the finished handler before the test reads them.
    auto fetcher = OAAsynchronousDataFetcher::asynchronousFetcherWithRequest(
        request,
        [&](const OAServiceTicket& ticket, const std::vector<std::uint8_t>& bytes) {
            finished = ticket;
            data.assign(bytes.begin(), bytes.end());
        },
        [&](const OAServiceTicket&, const std::optional<fnd::Error>&) { ++failures; });
    fetcher->start();
    ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
    EXPECT_FALSE(finished->didSucceed);
    EXPECT_EQ(data, "{\"error\":\"no\"}");
    EXPECT_EQ(finished->response->statusCode, 401);
    // The failure handler is for requests that got no answer at all, so an error status leaves its
    // count at zero.
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(server.requestCount("/status"), 1u);
    EXPECT_TRUE(server.requests()[0].header("Authorization")->starts_with("OAuth realm=\"\""));

    // The synchronous fetcher: the same ticket; a refused connection reaches the failure handler.
    std::optional<OAServiceTicket> syncTicket;
    // The result is there when the call returns, so no runUntil is needed. The failure handler is
    // left empty, as this request does get an answer.
    OADataFetcher::fetchDataWithRequest(
        request, [&](const OAServiceTicket& ticket, const std::vector<std::uint8_t>&) { syncTicket = ticket; }, {});
    ASSERT_TRUE(syncTicket);
    EXPECT_FALSE(syncTicket->didSucceed);
    // Nothing listens on the port, so the connection is refused before there can be any status.
    // The request takes only the consumer and leaves the other arguments to their defaults.
    OAMutableURLRequest refused("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/x",
                                kExampleConsumer);
    std::optional<fnd::Error> transport;
    // Here the finished handler is the empty one. The ticket still comes with the failure, marked
    // as unsuccessful, and the error tells this case apart from a 401.
    OADataFetcher::fetchDataWithRequest(refused, {}, [&](const OAServiceTicket& ticket, const std::optional<fnd::Error>& e) {
        EXPECT_FALSE(ticket.didSucceed);
        transport = e;
    });
    EXPECT_TRUE(transport.has_value());
}

}  // namespace
