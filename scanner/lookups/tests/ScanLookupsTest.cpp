/*
 * Checks the request builders and the decision functions, first on hand-made requests and errors,
 * then on answers from a sandbox gateway. The tests on the plain fixture send nothing; the sandbox
 * fixture starts the gateway in its set-up and adds a helper that sends a QR request and picks the
 * matching decision. The names, prices and cards expected in the sandbox tests come from the
 * sandbox's data, so the two must change together.
 */
#include "models/tests/RequestTestSupport.h"

#include "core/KGWRequest.h"
#include "core/ZMErrorResponse.h"
#include "scanner/lookups/ScanLookups.h"

namespace {

using zm::ScanCardKind;
using zm::ScanLookupDecision;
using Outcome = zm::ScanLookupDecision::Outcome;

class ScanLookupsTest : public modeltest::ShoppingRequestTest {
protected:
    // Builds the error through the model's JSON reader, so a null `msg` reaches the decision in
    // whatever form the model gives it, not as a hand-set string.
    static rt::Ref<zm::ZMErrorResponse> errorWith(const char* code, fnd::Value msg) {
        return zm::ZMErrorResponse::modelWithJSON(fnd::Value::dictionary({{"code", code}, {"msg", std::move(msg)}}));
    }
};

TEST_F(ScanLookupsTest, OneLeadingZeroIsRemovedFromAProductCode) {
    // The first case keeps its second zero, which shows that only one is removed. The last two
    // cover the edges: "0" leaves nothing, and an empty code must not be read at its front.
    const std::pair<const char*, const char*> cases[] = {
        {"0012345678905", "012345678905"}, {"0690123456789", "690123456789"}, {"6901234567892", "6901234567892"},
        {"0", ""}, {"", ""}};
    for (const auto& [code, sent] : cases)
        EXPECT_EQ(zm::barcodeLookupContent(code), sent) << code;
}

TEST_F(ScanLookupsTest, EachRequestCarriesItsParameters) {
    auto qr = zm::qrLookupRequest("http://x.example/item/2001", true);
    // "api" and "v" are looked for in params(), the business parameters in data(); a parameter
    // added at the wrong level would fail here.
    EXPECT_EQ(qr->params()["api"].stringValue(), zm::kQRLookupApi);
    EXPECT_EQ(qr->params()["v"].stringValue(), "1.0");
    EXPECT_EQ(qr->data()["content"].stringValue(), "http://x.example/item/2001");
    EXPECT_EQ(qr->data()["gps"].stringValue(), "3067000,10401999");
    EXPECT_TRUE(qr->userInfo()["history"].boolValue());

    // Fourteen characters with a leading zero, so the trimmed code expected below has thirteen.
    const fnd::Dictionary dataParam = zm::barcodeLookupParams("06901234567892");
    auto product = zm::barcodeLookupRequest(dataParam);
    EXPECT_EQ(product->params()["api"].stringValue(), zm::kBarcodeLookupApi);
    EXPECT_EQ(product->params()["v"].stringValue(), "1.0");
    // Comparing the whole key list also catches an extra parameter or a changed order.
    EXPECT_EQ(product->data().keys(), (std::vector<std::string>{"content", "type", "gps"}));
    EXPECT_EQ(product->data()["content"].stringValue(), "6901234567892");
    EXPECT_EQ(product->data()["type"].stringValue(), "EAN13");

    auto stores = zm::storePriceLookupRequest(dataParam);
    EXPECT_EQ(stores->params()["api"].stringValue(), zm::kStorePriceLookupApi);
    EXPECT_EQ(stores->data().keys(), (std::vector<std::string>{"barcode", "offset", "length"}));
    // The store lookup takes the trimmed "content", so the zero is gone here too, without a second
    // removal.
    EXPECT_EQ(stores->data()["barcode"].stringValue(), "6901234567892");
    EXPECT_EQ(stores->data()["offset"].stringValue(), "0");
    EXPECT_EQ(stores->data()["length"].stringValue(), "100");
}

TEST_F(ScanLookupsTest, TheCardIsChosenByCardNoAsNumberOrText) {
    // 11 and 12 appear both as number and as text and must choose the same card. An unlisted
    // number, a null and a text without digits all have to fall back to the link card.
    const std::pair<fnd::Value, ScanCardKind> cases[] = {
        {fnd::Value(11), ScanCardKind::Item}, {fnd::Value("11"), ScanCardKind::Item}, {fnd::Value(12), ScanCardKind::Shop},
        {fnd::Value("12"), ScanCardKind::Shop}, {fnd::Value(31), ScanCardKind::Text}, {fnd::Value(7), ScanCardKind::Link},
        {fnd::Value(), ScanCardKind::Link}, {fnd::Value("abc"), ScanCardKind::Link}};
    for (const auto& [cardNo, kind] : cases)
        EXPECT_EQ(zm::scanCardKindForCardNo(cardNo), kind) << fnd::Json::write(cardNo);
    // The names are written out literally, so changing one in the switch fails here instead of
    // passing unnoticed.
    EXPECT_STREQ(zm::scanCardClassName(ScanCardKind::Item), "rlStyleViewController13");
    EXPECT_STREQ(zm::scanCardClassName(ScanCardKind::Shop), "rlStyleViewController14");
    EXPECT_STREQ(zm::scanCardClassName(ScanCardKind::Text), "rlStyleViewController10");
    EXPECT_STREQ(zm::scanCardClassName(ScanCardKind::Link), "rlStyleViewController12");
    EXPECT_STREQ(zm::scanCardClassName(ScanCardKind::NoResult), "rlBarcodeErrorViewController");
}

TEST_F(ScanLookupsTest, ProductFailuresTellFailFromOtherErrors) {
    struct Case {
        const char* code;
        fnd::Value msg;
        Outcome outcome;
        const char* description;
    };
    // The first four rows share the code "FAIL" and vary the message: a real text is kept, while
    // "null", empty and missing give the fallback. The lower-case "fail" row shows that the code
    // is compared exactly.
    const Case cases[] = {{"FAIL", fnd::Value("没有这个商品"), Outcome::ShowCard, "没有这个商品"},
                          {"FAIL", fnd::Value("null"), Outcome::ShowCard, "尚未找到精确结果"},
                          {"FAIL", fnd::Value(""), Outcome::ShowCard, "尚未找到精确结果"},
                          {"FAIL", fnd::Value(), Outcome::ShowCard, "尚未找到精确结果"},
                          {"ERR_TIMEOUT", fnd::Value("x"), Outcome::NetworkFailure, ""},
                          {"fail", fnd::Value("x"), Outcome::NetworkFailure, ""}};
    for (const Case& c : cases) {
        auto error = errorWith(c.code, c.msg);
        const ScanLookupDecision decision = zm::decideBarcodeLookupFailure(error.get());
        EXPECT_EQ(decision.outcome, c.outcome) << c.code;
        // A network failure leaves cardData unset, and its "description" then reads as an empty
        // string, which is what those rows expect.
        EXPECT_EQ(decision.cardData["description"].stringValue(), c.description) << c.code;
        // The card kind carries meaning only with ShowCard; for a network failure it is just the
        // default, Link.
        if (decision.outcome == Outcome::ShowCard) {
            EXPECT_EQ(decision.card, ScanCardKind::NoResult);
        }
    }
    // No error object at all counts as a network failure, so callers may pass a null pointer.
    EXPECT_EQ(zm::decideBarcodeLookupFailure(nullptr).outcome, Outcome::NetworkFailure);
}

TEST_F(ScanLookupsTest, QRAnswersWithoutACardResumeScanningWithTheUnsupportedMessage) {
    auto request = zm::qrLookupRequest("http://x.example/none/1", false);
    // Setting the answer by hand replaces sending. The JSON is valid but has no "card", which is
    // what separates an unsupported address from a failed lookup.
    request->setResponseJSON(fnd::Json::read(R"({"note": "x"})"));
    const auto decision = zm::decideQRLookupAnswer(*request, "http://x.example/none/1");
    EXPECT_EQ(decision.outcome, Outcome::Unsupported);
    EXPECT_EQ(decision.message, "不支持的网址:http://x.example/none/1");
}

// Against the sandbox: every card kind, the failure address and the products.
class ScanLookupsSandboxTest : public ScanLookupsTest {
protected:
    void SetUp() override {
        ScanLookupsTest::SetUp();
        startSandbox();
    }
    ScanLookupDecision lookUp(const std::string& address) {
        auto request = zm::qrLookupRequest(address, false);
        // The answer and the error are both read from the request that was sent, so send must
        // finish before either decision runs. Its result chooses which of the two applies.
        return send(request) ? zm::decideQRLookupAnswer(*request, address) : zm::decideQRLookupFailure(*request, address);
    }
};

TEST_F(ScanLookupsSandboxTest, AddressesOpenTheirCards) {
    struct Case {
        const char* path;
        Outcome outcome;
        ScanCardKind card;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"/item/2001", Outcome::ShowCard, ScanCardKind::Item, "nid", "2001"},
        {"/shop/3101", Outcome::ShowCard, ScanCardKind::Shop, "nick", "tea_house_seller"},
        {"/text/你好", Outcome::ShowCard, ScanCardKind::Text, "content", "你好"},
        {"/pages/about", Outcome::ShowCard, ScanCardKind::Link, "title", "网页"},
        {"/none/1", Outcome::Unsupported, ScanCardKind::Link, "", ""},
        // "FAIL": the address itself as a plain link card.
        {"/FAIL/1", Outcome::ShowCard, ScanCardKind::Link, "link", "http://shop.example/FAIL/1"},
        {"/item/999999", Outcome::ShowCard, ScanCardKind::Link, "link", "http://shop.example/item/999999"},
    };
    for (const Case& c : cases) {
        const auto decision = lookUp(std::string("http://shop.example") + c.path);
        EXPECT_EQ(decision.outcome, c.outcome) << c.path;
        // Holds for the unsupported row as well, because a decision that chooses no card keeps the
        // default Link.
        EXPECT_EQ(decision.card, c.card) << c.path;
        // An empty `field` marks a row with no card data to compare, such as "/none/1".
        if (*c.field) {
            EXPECT_EQ(decision.cardData[c.field].stringValue(), c.value) << c.path;
        }
    }
}

TEST_F(ScanLookupsSandboxTest, AnUnreachableGatewayIsANetworkFailure) {
    // Replaces the sandbox endpoint set up before the test, so the call must come before lookUp.
    // The send then fails with something other than "FAIL", and the decision keeps its default
    // outcome.
    useEndpoints("http://127.0.0.1:9");
    const auto decision = lookUp("http://shop.example/item/2001");
    EXPECT_EQ(decision.outcome, Outcome::NetworkFailure);
}

TEST_F(ScanLookupsSandboxTest, ProductsAndSupermarkets) {
    // A printed code with a leading zero is known by the code sent without it.
    auto product = zm::barcodeLookupRequest(zm::barcodeLookupParams("0012345678905"));
    // An ASSERT, because the answer read next means nothing if the send failed.
    ASSERT_TRUE(send(product));
    // The code goes out as "012345678905"; a keyword that is not empty shows that the product was
    // found under that form.
    EXPECT_FALSE(zm::readProductLookup(product->responseJSON()).keyword.empty());

    auto known = zm::barcodeLookupRequest(zm::barcodeLookupParams("6901234567892"));
    ASSERT_TRUE(send(known));
    const auto answer = zm::readProductLookup(known->responseJSON());
    // Exact comparison works here because 57.0 and 52.5 both have exact binary forms.
    EXPECT_EQ(answer.online, 57.0);
    EXPECT_EQ(answer.offline, 52.5);

    auto stores = zm::storePriceLookupRequest(zm::barcodeLookupParams("6901234567892"));
    ASSERT_TRUE(send(stores));
    const auto markets = zm::readStorePriceLookup(stores->responseJSON());
    EXPECT_EQ(markets.count, 3);
    // The vector comparison checks the order of the sellers as well as their names.
    EXPECT_EQ(markets.sellers, (std::vector<std::string>{"物美超市", "世纪联华", "华联超市"}));

    auto unknown = zm::barcodeLookupRequest(zm::barcodeLookupParams("1111111111111"));
    // An unknown product comes back as a failed send with an error, not as an answer with an empty
    // keyword, so the failure decision is the one to test.
    ASSERT_FALSE(send(unknown));
    const auto decision = zm::decideBarcodeLookupFailure(unknown->responseError().get());
    EXPECT_EQ(decision.outcome, Outcome::ShowCard);
    EXPECT_EQ(decision.cardData["description"].stringValue(), "尚未找到精确结果");
}

}  // namespace
