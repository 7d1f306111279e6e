/*
 * Follows a lottery order from request to payment. The first tests build a CreateOrderReq and look
 * at the dictionary and path it yields, then feed raw answers to the parser and look at the
 * OrderPayInfo that comes back. The service tests send the same requests through the engine to the
 * sandbox, where a login must come first and a result may be read only after settle(). The last
 * group hands an OrderPayInfo to CPPayUtilities and reads which URL the shared application was
 * asked to open.
 */
#include "lottery/service/OrderCreation.h"

#include "lottery/service/CPPayUtilities.h"
#include "lottery/service/LotteryParser.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/tests/LotteryTestSupport.h"

#include "core/IdentityChecks.h"
#include "lottery/service/OrderModels.h"
#include "platform/net/HttpQueue.h"
#include "sandbox/CashierPages.h"

#include "platform/foundation/PercentEscaping.h"
#include "platform/ui/Application.h"

namespace {

using namespace zm;
using namespace zm::lottery;
using lotterytest::Outcome;

std::vector<std::string> keysOf(const fnd::Dictionary& parameters) { return parameters.keys(); }

bool hasKey(const fnd::Dictionary& parameters, const char* key) { return parameters.contains(key); }

// The base order of one stake at a fee of 2. Each call returns a fresh object, so a test may
// change its fields freely; orderType is left at its default.
CreateOrderReq numberOrder() {
    CreateOrderReq req;
    req.lotteryType = 1;
    req.issueId = "12068";
    req.numbers = "01,02,03,04,05,06|07";
    req.multi = 1;
    req.totalStake = 1;
    req.totalFee = 2;
    req.rewardId = "1095";
    return req;
}

TEST(OrderRequest, PlainOrderSendsNoMultipleAndNoOrderType) {
    CreateOrderReq req = numberOrder();
    // The whole vector is compared, so an extra key, a missing one or a changed order fails. multi
    // is 1 here and yet is not among the keys.
    EXPECT_EQ(keysOf(req.parameters()),
              (std::vector<std::string>{"lottery_type", "issue_id", "numbers", "total_stake", "total_fee", "play_type",
                                        "reward_id", "need_outorder"}));
    EXPECT_EQ(req.httpReqPath(), "api/lottery/create_order");
    EXPECT_EQ(req.parameters()["need_outorder"].stringValue(), "1");
    // parameters() reflects the fields as they are at the call, so the same request can be changed
    // and asked again. A multiple of 3 is sent, where 1 was left out.
    req.multi = 3;
    EXPECT_EQ(req.parameters()["multi"].intValue(), 3);
    // An empty reward id drops the key altogether instead of sending an empty value.
    req.rewardId.clear();
    EXPECT_FALSE(hasKey(req.parameters(), "reward_id"));
}

TEST(OrderRequest, PursueKeysOnlyForPursueOrders) {
    CreateOrderReq req = numberOrder();
    // The default order type must leak none of the pursue keys; streaming the key names the
    // culprit on failure.
    for (const char* key : {"pursue_issue_ids", "pursue_fee_per_issue", "pursue_issue_count", "stop_pursue_if_win"})
        EXPECT_FALSE(hasKey(req.parameters(), key)) << key;
    req.orderType = kOrderPursue;
    req.pursueIssueIds = "12069;12070";
    req.pursueFeePerIssue = 2;
    req.pursueIssueCount = 2;
    req.stopPursueIfWin = 1;
    const fnd::Dictionary p = req.parameters();
    EXPECT_EQ(p["order_type"].intValue(), 3);
    EXPECT_EQ(p["pursue_issue_ids"].stringValue(), "12069;12070");
    EXPECT_EQ(p["pursue_fee_per_issue"].stringValue(), "2");
    EXPECT_EQ(p["stop_pursue_if_win"].intValue(), 1);
}

TEST(OrderRequest, AppendBetOnlyForTheFivePlusTwoLottery) {
    CreateOrderReq req = numberOrder();
    // The flag alone is not enough: with lotteryType still 1 the key stays out. It takes both type
    // 8 and a non-zero flag, as the three steps here show.
    req.dltPursue = 1;
    EXPECT_FALSE(hasKey(req.parameters(), "dlt_pursue"));
    req.lotteryType = 8;
    EXPECT_EQ(req.parameters()["dlt_pursue"].intValue(), 1);
    req.dltPursue = 0;
    EXPECT_FALSE(hasKey(req.parameters(), "dlt_pursue"));
}

TEST(OrderRequest, CoBuyJoinGoesToItsOwnPathWithItsOwnKeys) {
    CreateOrderReq req = numberOrder();
    // Joining changes the path as well as the key set, while total_stake is still sent.
    req.orderType = kOrderJoinCoBuy;
    req.totalStake = 3;
    req.dbType = 1;
    req.joinBuyTogetherReq.lottery_united_id = "5001";
    EXPECT_EQ(req.httpReqPath(), "api/lottery/united_create_order");
    const fnd::Dictionary p = req.parameters();
    EXPECT_EQ(p["total_stake"].intValue(), 3);
    EXPECT_EQ(p["lottery_united_id"].stringValue(), "5001");
    EXPECT_EQ(p["db_type"].intValue(), 1);
    // numberOrder() has filled in numbers and totalFee, so their absence shows that a join leaves
    // them out even when they are set.
    for (const char* key : {"numbers", "total_fee", "play_type", "multi"})
        EXPECT_FALSE(hasKey(p, key)) << key;
}

TEST(OrderAnswers, PayInfoKeepsItsDefaultsForMissingKeys) {
    // The answer carries no pay type, so the "ostrino_wap" read below is the default the pay info
    // starts with. Two trades arrive in one comma-separated string, which is kept as it came.
    auto created = LotteryParser::createOrderPareser(
        R"({"status":"ok","results":{"trade_number":"T1,T2","out_order_id":"9","is_present":"0"}})");
    ASSERT_TRUE(created.ok());
    EXPECT_EQ((*created)->tradeNumbers, "T1,T2");
    EXPECT_EQ((*created)->payType, "ostrino_wap");
    EXPECT_EQ((*created)->outOrderId, "9");

    // The reverse case: a pay type in the answer replaces the default, and the missing trade
    // number stays an empty string.
    auto queried = LotteryParser::queryOrderpayidPareser(R"({"status":"ok","results":{"pay_type":"caipiao_wap"}})");
    ASSERT_TRUE(queried.ok());
    EXPECT_EQ((*queried)->tradeNumbers, "");
    EXPECT_EQ((*queried)->payType, "caipiao_wap");
    // Even without "results" a successful answer gives payment data.
    auto bare = LotteryParser::createOrderPareser(R"({"status":"ok"})");
    ASSERT_TRUE(bare.ok());
    // The result holds a pointer, so ok() alone does not prove that there is an object behind it.
    ASSERT_TRUE(*bare);
}

TEST(CoBuyPart, TotalIsComputedOnEachRead) {
    CPCooperateBettingInfo share;
    EXPECT_EQ(share.lotteryType, -1);
    EXPECT_TRUE(share.isJoin);
    share.univalence = 2;
    // A price without a stack count gives 0, so the total can be read before the form is filled
    // in.
    EXPECT_EQ(share.totalMoney(), 0);
    // 150 / 100.0f is 1.5, and 1.5 * 4 gives 6. With an integer division the price would be 1 and
    // the total 4.
    share.univalence = 150 / 100.0f;
    share.stackCount = 4;
    EXPECT_FLOAT_EQ(share.totalMoney(), 6);
}

class OrderServiceTest : public lotterytest::LotteryTest {
protected:
    // Sends a copy of the request and waits for the answer, so the caller may go on changing its
    // own object. The outcome holds either a value or an error for the caller to check. EXPECT is
    // used because a googletest ASSERT cannot stand in a function that returns a value.
    Outcome<Ref<OrderPayInfo>> create(const CreateOrderReq& req) {
        Outcome<Ref<OrderPayInfo>> outcome;
        engine->CreateLotteryOrder(std::make_shared<CreateOrderReq>(req), outcome.completion(), outcome.failure());
        EXPECT_TRUE(settle(outcome));
        return outcome;
    }
};

TEST_F(OrderServiceTest, OrderOfAUserWithRealNameData) {
    logIn();
    auto outcome = create(numberOrder());
    // The message looks at the error only if there is one, because a failure without an error
    // would otherwise dereference nothing.
    ASSERT_TRUE(outcome.value) << (outcome.error ? outcome.error->code : 0);
    EXPECT_FALSE((*outcome.value)->tradeNumbers.empty());
    EXPECT_EQ((*outcome.value)->issueId, "12068");
    // These are the parameters the sandbox received, so the omission of a multiple of 1 is checked
    // on the sent request too.
    const auto sent = lastParameters("lottery/create_order");
    EXPECT_EQ(sent.at("total_fee"), "2");
    EXPECT_EQ(sent.at("play_type"), "0");
    EXPECT_EQ(sent.count("multi"), 0u);

    // Apart from the pursue fields this is the order accepted above, so the refusal comes from
    // them: ten issues at 200 each make 2000. It arrives through the failure callback.
    CreateOrderReq expensive = numberOrder();
    expensive.orderType = kOrderPursue;
    expensive.pursueIssueCount = 10;
    expensive.pursueFeePerIssue = 200;
    auto refused = create(expensive);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, -118);
}

TEST_F(OrderServiceTest, RealNameFormFlowOfANewcomer) {
    logIn("sandbox-sid-2", "sandbox_newcomer");
    auto first = create(numberOrder());
    ASSERT_TRUE(first.error);
    EXPECT_EQ(first.error->code, -111);

    // What the screens do on -111: ask for the user, copy it, check the form and create the user.
    Outcome<Ref<UserDetail>> user;
    engine->GetLotteryQueryUser(user.completion(), user.failure());
    ASSERT_TRUE(settle(user));
    // Two checks are needed: the call must have succeeded, and the user it gives must not be null.
    // Even an account refused with -111 has a user to copy.
    ASSERT_TRUE(user.value && *user.value);
    ZMLoginUser& login = ZMLoginUser::sharedInstance();
    login.setDataFromUserInfo(**user.value);
    EXPECT_EQ(login.userInfoStatus(), -1);

    auto form = std::make_shared<UserDetailReq>();
    form->realName = "李四";
    // The number ends in the letter X, so a check that accepted digits alone would refuse it.
    form->identifyCard = "11010519491231002X";
    form->phoneNumber = "13912345678";
    form->protectQuestionId = 2;
    form->protectQuestionAnswer = "北京";
    // Both form checks run locally, before anything is sent.
    ASSERT_TRUE(ZMIDCardUtils::verify(form->identifyCard));
    ASSERT_TRUE(ZMPhoneUtils::isMobileNumber(form->phoneNumber));
    Outcome<Ref<OrderPayInfo>> created;
    // Creating the user answers with pay info, like an order does, hence the same outcome type.
    engine->CreateUser(form, created.completion(), created.failure());
    ASSERT_TRUE(settle(created));
    // The streamed error code is evaluated only when the assertion fails, which is when an error
    // exists.
    ASSERT_FALSE(created.error) << created.error->code;
    EXPECT_EQ(lastParameters("lottery/create_user").at("question_id"), "2");

    // The very order refused at the start goes through now that the account has its real-name
    // data.
    auto second = create(numberOrder());
    ASSERT_TRUE(second.value) << (second.error ? second.error->code : 0);
    // The login user is a shared instance that outlives the test, so its data is cleared for the
    // tests that follow.
    login.clearUserInfo();
}

TEST_F(OrderServiceTest, PayIdQueryOfAnUnpaidOrder) {
    logIn();
    auto req = std::make_shared<OrderpayidReq>();
    req->orderId = "12346";
    req->payId = "123460";
    req->issueId = "12066";
    req->lotteryType = 8;
    Outcome<Ref<OrderPayInfo>> outcome;
    engine->GetLotteryQueryOrderpayid(req, outcome.completion(), outcome.failure());
    ASSERT_TRUE(settle(outcome));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ((*outcome.value)->tradeNumbers, "201206100012346");
    EXPECT_EQ((*outcome.value)->payType, "caipiao_wap");
    const auto sent = lastParameters("lottery/query_orderpayid");
    // db_type and play_type are expected although the request above does not set them: they go out
    // with their defaults.
    for (const char* key : {"order_id", "db_type", "play_type", "issue_id", "lottery_type", "pay_id", "need_outorder"})
        EXPECT_EQ(sent.count(key), 1u) << key;
}

// The sandbox remembers the orders made: each is listed first among the account's orders of its kind, unpaid
// (with its pay button) until the web cashier's page has paid its trade; another account does not see it.
TEST_F(OrderServiceTest, AnOrderMadeIsListedUnpaidUntilTheCashierPaysIt) {
    logIn();
    // The single order is made before the pursue order. The checks below rely on this, since lists
    // and payments come newest first.
    auto single = create(numberOrder());
    CreateOrderReq pursueReq = numberOrder();
    pursueReq.orderType = kOrderPursue;
    pursueReq.pursueIssueCount = 2;
    pursueReq.pursueFeePerIssue = 2;
    auto pursued = create(pursueReq);
    ASSERT_TRUE(single.value && pursued.value);
    // Fetches the first page of 20 and returns a copy of its orders, as the page itself ends with
    // the call. A list without orders comes back as a null page, which becomes an empty vector
    // here. The size checks hold only while everything fits on one page.
    const auto list = [&](const char* kind) {
        lotterytest::Outcome<Ref<Orders>> page;
        engine->GetLotteryOrders(OrdersReq{0, kind, 1, 20}, page.completion(), page.failure());
        EXPECT_TRUE(settle(page));
        return page.value && *page.value ? *(*page.value)->orderList : std::vector<Ref<OrderInfo>>{};
    };
    // Counts the orders that come with the sandbox by looking as the other account, which does not
    // see the new ones. It must log the first account in again, or the next list would be the
    // newcomer's.
    const auto fixtureCount = [&](const char* kind) {
        logIn("sandbox-sid-2", "sandbox_newcomer");
        const std::size_t count = list(kind).size();
        logIn();
        return count;
    };
    struct Case {
        const char* kind;
        std::vector<std::string> titles;  // of the orders made, newest first
    };
    for (const Case& c : std::vector<Case>{{kAllOrderList, {"双色球 追号", "双色球 代购"}},
                                           {kSingleList, {"双色球 代购"}},
                                           {kPursueList, {"双色球 追号"}}}) {
        SCOPED_TRACE(c.kind);
        const auto orders = list(c.kind);
        // Must stop the test on a mismatch, because the loop below indexes the list.
        ASSERT_EQ(orders.size(), fixtureCount(c.kind) + c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            EXPECT_EQ(orders[i]->showTitle, c.titles[i]);
            EXPECT_EQ(orders[i]->orderStatusStr, "未付款");
            EXPECT_EQ(orders[i]->isNeedPay, 1);
            EXPECT_EQ(orders[i]->issueName, "2068");
            // The pursue order costs 6: the base order's fee of 2 plus two pursued issues at 2
            // each.
            EXPECT_DOUBLE_EQ(orders[i]->fee, c.titles[i] == "双色球 追号" ? 6.0 : 2.0);
        }
    }

    // The cashier page's pay button (its form sent) pays the single order's trade.
    auto queue = net::HttpQueue::named("OrderServiceTest", 1, 20.0);
    net::HttpRequest pay(sandbox->baseUrl() + zm::sandbox::kTradePayPath);
    pay.setMethod("POST");
    pay.setBody("ostrino_trade_no=" + (*single.value)->tradeNumbers + "&pay=1", "application/x-www-form-urlencoded");
    const auto paid = queue->sendSynchronous(pay);
    ASSERT_TRUE(paid.ok() && paid->statusCode == 200);
    // A refused payment is also answered with status 200, so the page's text has to tell success
    // from refusal.
    EXPECT_NE(paid->text().value_or("").find("付款成功"), std::string::npos);
    const auto all = list(kAllOrderList);
    ASSERT_GE(all.size(), 2u);
    // Paying leaves the order of the list alone: the pursue order is still at 0 and the single one
    // at 1.
    EXPECT_EQ(all[0]->orderStatusStr, "未付款") << "the pursue order is still to pay";
    EXPECT_EQ(all[1]->orderStatusStr, "出票成功");
    EXPECT_EQ(all[1]->isNeedPay, 0);

    // The form sent again is refused: the trade is paid once.
    const auto again = queue->sendSynchronous(pay);
    ASSERT_TRUE(again.ok() && again->statusCode == 200);
    EXPECT_NE(again->text().value_or("").find("不能重复付款"), std::string::npos);
    // Payments also come newest first, so the single order's trade, made first, is at index 2,
    // behind the pursue order's two.
    const auto payments = sandbox->paymentsOf("sandbox_buyer");
    ASSERT_EQ(payments.size(), 3u) << "the single order's trade and the pursue order's two";
    EXPECT_EQ(payments[2]["ostrino_no"].stringValue(), (*single.value)->tradeNumbers);
    EXPECT_EQ(payments[2]["status"].stringValue(), "TRADE_FINISHED");
    EXPECT_EQ(payments[2]["payment"].stringValue(), "2.00");
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(payments[i]["status"].stringValue(), "WAIT_BUYER_PAY") << i;
}

// Captures payment hand-offs as URLs opened by the application. That application is shared by all
// tests, so SetUp notes how many URLs it has already opened, and TearDown puts back the scheme and
// the ttid.
class PayHandOffTest : public lotterytest::LotteryTest {
protected:
    void SetUp() override {
        LotteryTest::SetUp();
        useSettings({{"lottery.payPageHost", "https://pay.sandbox.test"},
                     {"lottery.cashierHost", "https://cashier.sandbox.test"}});
        logIn();
        // The space is deliberate: the URLs below must show it escaped as %20.
        zm::RYX::setWapTTID(std::string("ttid 1"));
        app().setCanOpenScheme("https", true);
        // The payment app counts as not installed until a test says otherwise.
        app().setCanOpenScheme("ostrino", false);
        // Taken last, so that anything opened during the setup is not mistaken for a test's own
        // URL.
        m_opened = app().openedURLs().size();
    }
    void TearDown() override {
        app().setCanOpenScheme("ostrino", false);
        zm::RYX::setWapTTID(std::nullopt);
        LotteryTest::TearDown();
    }
    static ui::Application& app() { return ui::Application::sharedApplication(); }
    // Gives an empty string when nothing was opened since SetUp, instead of a URL left by an
    // earlier test.
    std::string lastOpened() const {
        const auto& urls = app().openedURLs();
        return urls.size() > m_opened ? urls.back() : std::string();
    }
    static Ref<OrderPayInfo> order(std::string payType, std::string trades) {
        auto info = std::make_shared<OrderPayInfo>();
        info->payType = std::move(payType);
        info->tradeNumbers = std::move(trades);
        info->outOrderId = "LO1";
        info->outOrderType = "lottery";
        return info;
    }
    std::size_t m_opened = 0;
};

TEST_F(PayHandOffTest, LotteryPayPageWithItsFourParametersAndTheOptionalOnes) {
    auto info = order("caipiao_wap", "T1");
    EXPECT_TRUE(CPPayUtilities::sharedInstance().payTrade(info));
    // Comparing the full URL also proves that the three optional parameters are absent while their
    // fields are empty.
    EXPECT_EQ(lastOpened(), "https://pay.sandbox.test/lottery/wap/order/payOrder.htm?outOrderId=LO1&outOrderType=lottery"
                            "&sid=sandbox-sid-1&ttid=ttid%201");
    info->isPresent = "1";
    info->issueId = "12068";
    info->lotteryTypeId = "1";
    EXPECT_TRUE(CPPayUtilities::sharedInstance().payTrade(info));
    // The same order now has the optional fields, which are appended after the four fixed ones.
    EXPECT_TRUE(lastOpened().ends_with("&isPresented=1&issueId=12068&lotteryTypeId=1"));
}

TEST_F(PayHandOffTest, CashierForOneOrSeveralTrades) {
    EXPECT_TRUE(CPPayUtilities::sharedInstance().payTrade(order("ostrino_wap", "T1")));
    EXPECT_EQ(lastOpened(), "https://cashier.sandbox.test/w/trade_pay.do?ostrino_trade_no=T1&s_id=sandbox-sid-1"
                            "&ttid=ttid%201&zumaroclient=iphonelottery");
    // More than one trade switches to the batch page. The semicolon between the trades becomes a
    // comma, escaped as %2C.
    EXPECT_TRUE(CPPayUtilities::sharedInstance().payTrade(order("ostrino_wap", "T1;T2")));
    EXPECT_EQ(lastOpened(), "https://cashier.sandbox.test/batch_payment.do?trade_nos=T1%2CT2&s_id=sandbox-sid-1"
                            "&ttid=ttid%201&zumaroclient=iphonelottery");
}

TEST_F(PayHandOffTest, PaymentAppWhenInstalledElseTheCashier) {
    // Without the app this pay type falls back to the cashier, and commas are accepted between
    // trades as well as semicolons.
    EXPECT_TRUE(CPPayUtilities::sharedInstance().payTrade(order("ostrino_client", "T1,T2")));
    EXPECT_TRUE(lastOpened().starts_with("https://cashier.sandbox.test/batch_payment.do?trade_nos=T1%2CT2&"));

    app().setCanOpenScheme("ostrino", true);
    // The result is false although a URL is opened: true is returned for the web pages, not for
    // the hand-over to the app.
    EXPECT_FALSE(CPPayUtilities::sharedInstance().payTrade(order("ostrino_client", "T1,T2")));
    const std::string opened = lastOpened();
    ASSERT_TRUE(opened.starts_with("ostrino://ostrinoclient/?"));
    // The request is JSON, percent-escaped as a whole behind the question mark, so the prefix is
    // cut off before unescaping.
    auto json = fnd::percentUnescape(opened.substr(std::string("ostrino://ostrinoclient/?").size()));
    ASSERT_TRUE(json);
    const fnd::Value request = fnd::Json::read(*json);
    // For the app the trades are joined with a semicolon, the opposite of the cashier's comma, and
    // the session id goes along as the token.
    EXPECT_EQ(request["dataString"].stringValue(),
              "partner=\"JRIWCYM_RGGDMV_YDQMF\"&trade_no=\"T1;T2\"&extern_token=\"sandbox-sid-1\"&app_name=\"zm\"");
    EXPECT_EQ(request["fromAppUrlScheme"].stringValue(), "zumarocaipiao");
    EXPECT_EQ(request["requestType"].stringValue(), "Sorvan");
}

TEST_F(PayHandOffTest, NoOrderShowsTheSelfClosingAlert) {
    // A null order is a handled case: it returns false, opens nothing and tells the user.
    EXPECT_FALSE(CPPayUtilities::sharedInstance().payTrade(nullptr));
    EXPECT_EQ(lastOpened(), "");
    ASSERT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlertViews().front()->message(), "无效订单，无法继续支付");
    // Moves the tests' clock just past five seconds, by which time the alert must have gone
    // without a tap.
    advance(5.1);
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

TEST_F(PayHandOffTest, RefusedPageKeepsTheBet) {
    // When the application cannot open the page, payTrade must report false, so the caller can
    // tell that no page was shown.
    app().setCanOpenScheme("https", false);
    EXPECT_FALSE(CPPayUtilities::sharedInstance().payTrade(order("ostrino_wap", "T1")));
}

}  // namespace
