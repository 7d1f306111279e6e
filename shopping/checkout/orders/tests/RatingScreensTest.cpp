// The rating screens against the sandbox: which screen a trade opens, the choice and comment rules, the
// exact parameters, where the screens go after an answer; the mall rating's shop-score guard, stars, line
// screen rules, the "arr" it sends and its failure texts.

#include "shopping/checkout/orders/tests/OrderScreenTest.h"

#include "shopping/checkout/orders/TradeActions.h"
#include "shopping/checkout/orders/TradeCells.h"
#include "shopping/checkout/orders/TradeRateControllers.h"
#include "shopping/checkout/orders/ZMPalvoRate.h"

#include "core/DataBase64.h"
#include "core/KGWRequest.h"
#include "models/ZMTrade.h"
#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "shell/common/ActivityHUD.h"

namespace {

using zm::ZMTrade;

// Plays the buyer who rates a trade: picks choices and stars, types comments, answers the alerts,
// then compares the request parameters, the trade's own flags and the screen on top of the stack.
// Trades come either from the sandbox through boughtTrade() or from inline JSON through trade(),
// which allows line mixes made to order. One-line ratings are sent straight from their form. Mall
// ratings gather in a model shared by the trade's screen and its line screens, and go out
// together. A successful rating changes the sandbox's data, so a second fetch shows whether it was
// kept.
class RatingScreensTest : public orderstest::OrderScreenTest {
protected:
    // The login follows the base set-up and precedes each test body, since fetching bought trades
    // and sending ratings act for this buyer.
    void SetUp() override {
        OrderScreenTest::SetUp();
        logInAs(orderstest::kNewcomer);
    }
    // The newcomer's trade as the sandbox answers it now.
    rt::Ref<ZMTrade> boughtTrade(const std::string& tid) {
        // Asks for the finished trades and picks one by its tid, compared as text. Without a match
        // the result is null, which is why callers assert it before use.
        auto request = zm::RYXRequest::requestWithMethod("zumaro.trades.bought.get");
        request->addParamForKey("TRADE_FINISHED", "status");
        rt::Ref<ZMTrade> found;
        // The block writes to a local through a reference, so it has to run before this function
        // returns. The answer() call below sees to that.
        request->setSuccessBlock([&](zm::RYXRequest& answered) {
            for (auto& trade : zm::ZMModel::modelArrayWithJSON<ZMTrade>(answered.responseJSON()["trades"]["trade"]))
                if (std::to_string(trade->tid().value_or(0)) == tid)
                    found = trade;
        });
        request->sendRequest();
        answer();
        return found;
    }
    // Builds a trade without any request. Fields left out of the JSON stay unset, so a line
    // without buyer_rate counts as still to be rated.
    static rt::Ref<ZMTrade> trade(const std::string& json) {
        return zm::ZMModel::modelWithJSON<ZMTrade>(fnd::Json::read(json));
    }
    // Finds the button by its title, so the order of the buttons does not matter. A failed
    // assertion here leaves this helper alone: the calling test is marked failed but runs on.
    void tapAlertButton(const std::string& title) {
        auto alert = ui::testing::currentAlert();
        ASSERT_TRUE(alert);
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            if (alert->buttonTitleAtIndex(i) == title) {
                // The alert's going and the navigation that follows it need a moment before a test
                // looks at the top screen.
                alert->tapButtonAtIndex(i);
                advance(1);
                return;
            }
        FAIL() << "no button " << title;
    }
    // Fires the bar button's action without letting time pass, so callers can look at an alert or
    // a loading view before the answer comes.
    static void rightButton(ui::ViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item);
        item->sendAction();
    }
};

// Rated lines are passed over before the screen is chosen. In the fourth case the first open line
// is a mall line, "B", which gives the mall rating. The fifth has the same two kinds of open line
// but begins with "C", and gives the list.
TEST_F(RatingScreensTest, ATradeOpensTheMallRatingOneLineOrTheList) {
    struct Case {
        std::string json;
        std::string screen;
    } const cases[] = {
        {R"({"orders": [{"buyer_rate": true}]})", "none"},
        {R"({"orders": [{"buyer_rate": false, "seller_type": "C"}]})", "TradeRateController"},
        {R"({"orders": [{"buyer_rate": false}, {"buyer_rate": false}]})", "TradeRateListController"},
        {R"({"orders": [{"buyer_rate": true, "seller_type": "C"}, {"buyer_rate": false, "seller_type": "B"}, {"seller_type": "C"}]})",
         "ZMPalvoRateController"},
        {R"({"orders": [{"seller_type": "C"}, {"seller_type": "B"}]})", "TradeRateListController"},
    };
    for (const Case& c : cases) {
        // A null controller means nothing is left to rate; it is turned into "none" so that
        // className() is not called on it.
        auto screen = zm::rateControllerForTrade(trade(c.json));
        EXPECT_EQ(screen ? screen->className() : std::string("none"), c.screen) << c.json;
    }
}

TEST_F(RatingScreensTest, OneLineIsRatedWithItsChoiceAndCommentThenTheOpenerShows) {
    auto finished = boughtTrade("6200000000011");
    ASSERT_TRUE(finished);
    auto rating = std::dynamic_pointer_cast<zm::TradeRateController>(zm::rateControllerForTrade(finished));
    ASSERT_TRUE(rating);
    push(rating);
    EXPECT_EQ(rating->title(), "对“Teapot 2001”进行评价");
    auto& table = *rating->tableView();
    EXPECT_EQ(table.numberOfSections(), 3u);
    // The footer under the choices appears with a choice that needs a reason; with nothing chosen
    // there is none.
    EXPECT_FALSE(rating->tableViewTitleForFooterInSection(table, 0));

    // No choice: refused even with a comment.
    ui::testing::typeText(*rating->commentField(), "好");
    // The form is checked in order: with a comment but no choice, the missing choice is what the
    // alert names.
    rightButton(*rating);
    EXPECT_EQ(alertTitle(), "请选择一个评价");
    tapAlertButton("确定");
    // Neutral needs a comment; a single blank is one.
    rating->commentField()->setText("");
    // The row is the rate: row 1 is neutral, which is sent as "neutral" further down.
    table.userSelectRowAtIndexPath({0, 1});
    EXPECT_EQ(rating->selectedRate(), 1);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(*rating->tableViewTitleForFooterInSection(table, 0), "咳咳，你给卖家打了中评，需要说明原因哦。");
    rightButton(*rating);
    EXPECT_EQ(alertTitle(), "请输入评价内容");
    tapAlertButton("确定");
    rating->commentField()->setText(" ");
    rating->anonySwitch()->setOn(true);
    rightButton(*rating);
    EXPECT_EQ(alertTitle(), "您确定要给出中评？");
    screenshotDecodes("TradeRateController_confirm");
    tapAlertButton("取消");
    EXPECT_FALSE(rating->rateRequest()) << "cancel returns to the form";
    // Holding the answer keeps the request open, so its parameters and the loading view can be
    // read before the result changes the screen.
    holdNextAnswer(zm::TradeRateController::kMethod);
    rightButton(*rating);
    tapAlertButton("确定");
    ASSERT_TRUE(rating->rateRequest());
    // The form's state as sent: rate 1 has become a word, the switch the text "true", the blank
    // comment has stayed untrimmed, and both ids are read as text.
    const fnd::Dictionary& sent = rating->rateRequest()->params();
    EXPECT_EQ(sent["result"].stringValue(), "neutral");
    EXPECT_EQ(sent["role"].stringValue(), "buyer");
    EXPECT_EQ(sent["content"].stringValue(), " ");
    EXPECT_EQ(sent["anony"].stringValue(), "true");
    EXPECT_EQ(sent["tid"].stringValue(), "6200000000011");
    EXPECT_EQ(sent["oid"].stringValue(), "62000000000110");
    EXPECT_TRUE(rating->hudLoadingView()->superview());
    letHeldAnswerGo();
    answer();
    EXPECT_FALSE(rating->hudLoadingView()->superview());
    // The flag is set on the trade object the screen was opened with, so whoever else holds that
    // trade sees the line as rated without a new fetch.
    EXPECT_TRUE(finished->orders()[0]->buyer_rate());
    EXPECT_EQ(alertTitle(), zm::TradeRateController::kDoneTitle);
    tapAlertButton("确定");
    EXPECT_EQ(navigation->topViewController(), root);
    // Fetched again, so this reads the service's own state and not the flag set on the local
    // object.
    EXPECT_TRUE(boughtTrade("6200000000011")->orders()[0]->buyer_rate()) << "the sandbox keeps the rating";
}

TEST_F(RatingScreensTest, TheLineListShrinksAfterEachRatingAndClosesWhenEmpty) {
    auto finished = boughtTrade("6200000000013");
    ASSERT_TRUE(finished);
    auto list = std::dynamic_pointer_cast<zm::TradeRateListController>(zm::rateControllerForTrade(finished));
    ASSERT_TRUE(list);
    push(list);
    EXPECT_EQ(list->title(), zm::TradeRateListController::kTitle);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2u);
    screenshotDecodes("TradeRateListController");
    // Row 0 is tapped in both rounds because a rated line leaves the list and the next one moves
    // up. The first round goes from two rows to one and returns to the list; the second empties
    // it.
    for (int left = 2; left > 0; --left) {
        list->tableView()->userSelectRowAtIndexPath({0, 0});
        advance(1);
        auto rating = std::dynamic_pointer_cast<zm::TradeRateController>(navigation->topViewController());
        ASSERT_TRUE(rating);
        rating->tableView()->userSelectRowAtIndexPath({0, 0});
        rightButton(*rating);  // good: sent without a question
        ASSERT_TRUE(rating->rateRequest());
        answer();
        tapAlertButton("确定");
        // After the last rating the list is no longer on top, so its state is checked in the first
        // round alone.
        if (left == 2) {
            EXPECT_EQ(navigation->topViewController(), list);
            EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1u);
        }
    }
    EXPECT_EQ(navigation->topViewController(), root) << "the empty list is passed over";

    // A mall line in the list is refused there.
    auto mixed = trade(R"({"tid": 1, "orders": [{"seller_type": "C"}, {"seller_type": "B"}]})");
    // The list is opened directly here, as the subject is its own refusal of a mall line and not
    // the choice of screen.
    auto other = zm::TradeRateListController::create();
    other->initWithTrade(mixed);
    push(other);
    other->tableView()->userSelectRowAtIndexPath({0, 1});
    EXPECT_EQ(alertTitle(), zm::TradeRateListController::kMallRefusal);
    tapAlertButton("确定");
    EXPECT_EQ(navigation->topViewController(), other);
}

TEST_F(RatingScreensTest, ARefusedRatingShowsTheReasonAndLeavesTheLineUnrated) {
    // The line of this trade was rated before: the sandbox refuses a second rating.
    auto rated = trade(R"({"tid": 6200000000014, "orders": [{"oid": 62000000000140, "title": "Teapot 2006"}]})");
    // The hand-made line carries no buyer_rate, so the client takes it for unrated and sends it.
    // The refusal therefore comes from the service and its text reaches the alert.
    auto rating = zm::TradeRateController::create();
    rating->initWithOrderOfTrade(rated->orders()[0], rated);
    push(rating);
    rating->tableView()->userSelectRowAtIndexPath({0, 0});
    rightButton(*rating);
    answer();
    EXPECT_EQ(alertTitle(), "该订单已经评价过了");
    EXPECT_FALSE(rated->orders()[0]->buyer_rate());
    tapAlertButton("确定");
    // A refused one-line rating also leaves the form once its alert is confirmed, unlike the mall
    // rating, which stays open.
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(RatingScreensTest, TheMallRatingScoresTheShopAndEachLineAndSendsThemTogether) {
    auto mall = boughtTrade("6200000000012");
    ASSERT_TRUE(mall);
    auto screen = std::dynamic_pointer_cast<zm::ZMPalvoRateController>(zm::rateControllerForTrade(mall));
    ASSERT_TRUE(screen);
    push(screen);
    EXPECT_EQ(screen->title(), "评价");
    auto& table = *screen->tableView();
    // Section 0 lists the trade's lines, section 1 the three criteria for the shop.
    EXPECT_EQ(table.numberOfRowsInSection(0), 2u);
    EXPECT_EQ(table.numberOfRowsInSection(1), 3u);

    // No shop score: refused on the client.
    rightButton(*screen);
    // The alert is there before any answer() call, so this check needs no reply from the service.
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "请至少对店铺中的一项进行评分！");
    tapAlertButton("确定");

    // The third star of the first criterion: three yellow stars, 3 stored as a number.
    auto first = std::dynamic_pointer_cast<zm::ZMRateScoreCell>(table.cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textLabel()->text(), "卖家的服务态度");
    // Star buttons count from 1, so button 3 means a score of 3.
    first->stars()->starButton(3)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // A star is 27 wide: three yellow ones take 3 * 27 = 81, and the gray ones begin at x 81 with
    // 2 * 27 = 54 left of the full 135.
    EXPECT_EQ(first->stars()->yellowStars()->frame().width(), 81);
    EXPECT_TRUE(first->stars()->yellowStars()->image());
    EXPECT_EQ(first->stars()->grayStars()->frame(), (gfx::Rect{81, 10, 54, 16}));
    EXPECT_EQ(screen->tradeRateModel()->rateData()["serviceQualityScore"], fnd::Value(3));
    screenshotDecodes("ZMPalvoRateController");

    // The first line: a comment without a score is refused; scored 4 with a comment and anonymity.
    table.userSelectRowAtIndexPath({0, 0});
    advance(1);
    auto line = std::dynamic_pointer_cast<zm::ZMPalvoOrderRateController>(navigation->topViewController());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->title(), "对“Teapot 2002”评价");
    // A line may be left wholly untouched, but a comment requires a score to go with it.
    line->scoreTextView()->setText("很好的壶");
    line->rateButtonClicked();
    EXPECT_EQ(ui::testing::currentAlert()->message(), "您写了评语，需要对宝贝进行打分！");
    tapAlertButton("确定");
    auto stars = std::dynamic_pointer_cast<zm::ZMRateScoreCell>(line->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->textLabel()->text(), zm::ZMPalvoOrderRateController::kScoreTitle);
    stars->stars()->starButton(4)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    line->anonySwitch()->setOn(true);
    screenshotDecodes("ZMPalvoOrderRateController");
    line->rateButtonClicked();
    advance(1);
    // Confirming a line sends nothing; it stores the settings in the shared model and returns to
    // the trade's screen.
    EXPECT_EQ(navigation->topViewController(), screen);

    // Opened again, the line shows what was confirmed.
    table.userSelectRowAtIndexPath({0, 0});
    advance(1);
    line = std::dynamic_pointer_cast<zm::ZMPalvoOrderRateController>(navigation->topViewController());
    EXPECT_EQ(line->scoreTextView()->text(), "很好的壶");
    EXPECT_TRUE(line->anonySwitch()->isOn());
    // Left without confirming, so the data read next also shows that looking at a line again
    // changes nothing.
    navigation->popViewControllerAnimated(false);
    advance(1);

    // A chosen score is kept as a number, while criteria left alone go out as the text "0". The
    // comparisons tell the two types apart.
    const fnd::Dictionary data = screen->tradeRateModel()->requestData();
    EXPECT_EQ(data["orderId"], fnd::Value("6200000000012"));
    EXPECT_EQ(data["serviceQualityScore"], fnd::Value(3));
    EXPECT_EQ(data["saleConsignmentScore"], fnd::Value("0"));
    EXPECT_EQ(data["logisticsServiceScore"], fnd::Value("0"));
    // Untouched lines are in the array as well, so its size is that of the trade and not of the
    // lines rated.
    ASSERT_EQ(data["arr"].arrayValue().size(), 2u);
    const fnd::Value& scored = data["arr"].at(0);
    // The line's id is sent as a number. 62000000000120 does not fit into 32 bits, hence the
    // explicit 64-bit type.
    EXPECT_EQ(scored["key"], fnd::Value(std::int64_t{62000000000120}));
    EXPECT_EQ(scored["orderMerchandiseScore"], fnd::Value(4));
    EXPECT_EQ(scored["rateAnnoy"], fnd::Value("1"));
    const std::string comment = "很好的壶";
    // The comment travels as the Base64 of its UTF-8 bytes. For a line without one the key is left
    // out, not sent empty.
    EXPECT_EQ(scored["feedback"].stringValue(),
              zm::base64EncodedString(sec::ByteView(reinterpret_cast<const std::uint8_t*>(comment.data()), comment.size())));
    const fnd::Value& untouched = data["arr"].at(1);
    EXPECT_EQ(untouched["orderMerchandiseScore"], fnd::Value("0"));
    EXPECT_EQ(untouched["rateAnnoy"], fnd::Value("0"));
    EXPECT_FALSE(untouched.contains("feedback"));

    // Sent: every line and the trade are rated, the button goes, and the answer leaves the screen.
    rightButton(*screen);
    // Looked at before answer(), as the loading view stays up only between sending and the reply.
    EXPECT_TRUE(screen->loadingView()->superview());
    answer();
    EXPECT_FALSE(screen->loadingView()->superview());
    EXPECT_TRUE(mall->buyer_rate());
    EXPECT_EQ(mall->ordersNeedBuyerRateCount(), 0u);
    // With the button gone, a trade that has just been rated cannot be sent again from this
    // screen.
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(ui::testing::currentAlert()->message(), zm::ZMPalvoRateController::kSentText);
    tapAlertButton("确定");
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(boughtTrade("6200000000012")->buyer_rate()) << "the sandbox keeps the rating";
}

TEST_F(RatingScreensTest, AWithdrawnCommentIsNotSentAndARefusalKeepsTheScores) {
    // Two mall lines with no shop score, made by hand so that the test does not depend on what has
    // been rated in the sandbox.
    auto mall = trade(R"({"tid": 6200000000012, "orders": [{"oid": 62000000000120, "seller_type": "B", "title": "A"},
                                                          {"oid": 62000000000121, "seller_type": "B", "title": "B"}]})");
    auto screen = zm::ZMPalvoRateController::create();
    screen->initWithTrade(mall);
    push(screen);
    auto line = zm::ZMPalvoOrderRateController::create();
    line->initWithOrderWithRateModel(mall->orders()[0], screen->tradeRateModel());
    push(line);
    // Sets the score straight through the method, without a star cell. The 2 has to survive both
    // the withdrawn comment and the refused send.
    line->rateScoreForItem(2, zm::ZMPalvoTradeRateModel::kItemScoreKey);
    line->scoreTextView()->setText("先写的评语");
    line->rateButtonClicked();
    advance(1);
    // The same line screen goes up again. Its first confirmation stored a comment, so this round
    // shows that an emptied text removes the stored key.
    push(line);
    line->scoreTextView()->setText("");
    line->rateButtonClicked();
    advance(1);
    EXPECT_FALSE(screen->tradeRateModel()->lineSettings(*mall->orders()[0]).contains("feedback"));

    // The gateway refuses a send without a shop score; the scores stay for another try.
    screen->tradeRateModel()->sendRateData();
    // Sending through the model goes past the button's own check for a shop score, so the refusal
    // comes from the gateway. The loading view is put up by hand because the button's path is not
    // used.
    screen->showLoadingView(true);
    answer();
    EXPECT_EQ(alertTitle(), "评价失败");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "至少需要对店铺进行一项评分！");
    EXPECT_FALSE(screen->loadingView()->superview());
    EXPECT_EQ(screen->tradeRateModel()->lineSettings(*mall->orders()[0])["orderMerchandiseScore"], fnd::Value(2));
    // The mall screen stays open after a refusal, so the user can add the missing shop score and
    // send again.
    EXPECT_EQ(navigation->topViewController(), screen);
}

}  // namespace
