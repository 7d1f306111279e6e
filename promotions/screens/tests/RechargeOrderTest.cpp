/*
 * Drives the order screen of a phone or a game top-up from its input to the payment hand-off. The
 * open helpers fill a ZMRechargeOrderController before they push it, choose() works its pickers,
 * and confirm() presses the button and returns the alert's text. An observer counts the trade
 * list's reload notifications and notes how many orders had been handed over at that moment, which
 * lets the cases check that the reload comes first. It reads the recording hand-off, so the base
 * SetUp has to run before it is added.
 */
#include "promotions/screens/tests/PromotionScreenTestSupport.h"

#include "promotions/screens/ZMRechargeOrderController.h"

#include "core/RYXRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PickerView.h"

namespace {

using zm::ChargeType;
using zm::ZMRechargeOrderController;
using Rows = std::vector<std::pair<std::string, std::string>>;

class RechargeOrderTest : public promotest::PromotionScreenTest {
protected:
    void SetUp() override {
        PromotionScreenTest::SetUp();
        reloads = 0;
        observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
            ZMRechargeOrderController::kTradesReloadNotification, nullptr, [this](const fnd::Notification&) {
                ++reloads;
                // Overwritten at each reload, so it describes the latest one: 0 means the reload
                // came before the first hand-off, 1 that only the first order had been handed over
                // when the second one's reload arrived.
                handedWhenReloaded = handOff->handed.size();
            });
    }
    void TearDown() override {
        // The block captures this fixture, so it has to be gone before the fixture is.
        fnd::NotificationCenter::defaultCenter().removeObserver(observer);
        order.reset();
        PromotionScreenTest::TearDown();
    }

    // The order screen of a phone top-up (the sandbox's phone item).
    void openPhoneOrder() {
        order = ZMRechargeOrderController::create();
        order->setChargeType(ChargeType::Phone);
        order->setChargeItemInfo(fnd::Value::dictionary({{"itemId", "30001"}, {"brandId", "150401"},
                                                         {"price", "49.80"}, {"sellerNick", "祖玛罗话费旗舰店"}}));
        order->setChargeItemCells({"充值号码", "13812345678", "归属地", "北京移动", "充值金额", "50"});
        order->setChargeFeeAmount("50");
        order->setChargeAccount("13812345678");
        push(order);
    }
    // The order screen of a game top-up with two variants and the sandbox's three zones.
    void openGameOrder() {
        order = ZMRechargeOrderController::create();
        order->setChargeType(ChargeType::Game);
        order->setChargeItemInfo(fnd::Value::dictionary({{"itemId", "30003"}, {"brandId", "77001"},
                                                         {"price", "14.50"}, {"name", "游戏点卡直充"},
                                                         {"sellerNick", "祖玛罗点卡店"}}));
        order->setChargeItemCells({"游戏名称", "魔兽世界", "充值账号", "hero", "充值金额", "30元"});
        order->setChargeFeeAmount("30");
        order->setChargeAccount("hero");
        order->setSkuInfo(fnd::Value::array({fnd::Value::dictionary({{"name", "点卡"}, {"skuId", "sku-card"}, {"price", "14.50"}}),
                                             fnd::Value::dictionary({{"name", "直充"}, {"skuId", "sku-direct"}, {"price", "14.80"}})}));
        order->setSectionInfo(fnd::Value::array({fnd::Value::dictionary({{"name", "电信一区"}, {"id", "zone-1"}}),
                                                 fnd::Value::dictionary({{"name", "网通二区"}, {"id", "zone-2"}}),
                                                 fnd::Value::dictionary({{"name", "双线三区"}, {"id", "zone-3"}})}));
        push(order);
    }
    // Picks the option of that title in the picker of the row.
    void choose(std::size_t row, const std::string& title) {
        // The rows worked here are all in section 0. Moving the wheel only marks the option;
        // doneButtonClicked() is what commits it. A failed ASSERT leaves this helper but not the
        // case that called it.
        order->tableView()->userSelectRowAtIndexPath({0, row});
        runUntilIdle();
        auto picker = order->openPicker();
        ASSERT_TRUE(picker);
        const auto& titles = picker->titles();
        const auto found = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(found, titles.end()) << title;
        picker->picker()->selectRowInComponent(std::size_t(found - titles.begin()), 0, false);
        picker->doneButtonClicked();
    }
    // Returns "" when the confirmation raised no alert, which is what the case with the stored
    // "不再提示" expects.
    std::string confirm() {
        order->confirmClicked();
        settle();
        ui::testing::advance(1);
        return alertText();
    }

    rt::Ref<ZMRechargeOrderController> order;
    fnd::ObserverHandle observer{};
    int reloads = 0;
    std::size_t handedWhenReloaded = 0;
};

TEST_F(RechargeOrderTest, APhoneTopUpGoesStraightToTheOrderAndTheHandOffAfterTheAlert) {
    openPhoneOrder();
    EXPECT_EQ(order->title(), "确认充值订单");
    EXPECT_EQ(order->rowsOfSection(1), (Rows{{"祖玛罗价", "49.80元"}, {"商家名称", "祖玛罗话费旗舰店"}}));
    // The flat list of six cell strings makes three rows of label and value. No variants or zones
    // were set, so nothing is added below them.
    EXPECT_EQ(order->tableView()->numberOfRowsInSection(0), 3U) << "no picker rows";
    EXPECT_EQ(confirm(), "购买成功，确定后前往欧思锐付款。");
    // The order already has its number while the alert is up; only the hand-off waits for the
    // answer.
    ASSERT_FALSE(order->tradeNo().empty());
    EXPECT_EQ(reloads, 1) << "the trade list reloads on the alert's road too";
    EXPECT_EQ(handedWhenReloaded, 0U) << "before the hand-off";
    EXPECT_TRUE(handOff->handed.empty());
    answerAlert("确定");
    EXPECT_EQ(handOff->handed, (std::vector<std::string>{order->tradeNo()}));
    // The plain button must leave the skip flag unset, or the next order would go to payment
    // without asking.
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().objectForKey(ZMRechargeOrderController::kSkipAlertKey).boolValue());
}

TEST_F(RechargeOrderTest, NotAskingAgainSkipsTheAlertNextTime) {
    openPhoneOrder();
    EXPECT_EQ(confirm(), "购买成功，确定后前往欧思锐付款。");
    answerAlert("不再提示");
    ASSERT_EQ(handOff->handed.size(), 1U);
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().integerForKey(ZMRechargeOrderController::kSkipAlertKey), 1);

    // A new controller shows that the choice is read from the user defaults and not from the first
    // screen's state.
    openPhoneOrder();
    EXPECT_EQ(confirm(), "") << "no alert";
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(handedWhenReloaded, 1U) << "the reload comes before the hand-off";
    ASSERT_EQ(handOff->handed.size(), 2U);
    EXPECT_EQ(handOff->handed.back(), order->tradeNo());
    EXPECT_NE(handOff->handed.front(), handOff->handed.back());
}

TEST_F(RechargeOrderTest, AGameTopUpChecksVariantZoneAndServerInOrder) {
    openGameOrder();
    EXPECT_EQ(order->rowsOfSection(1), (Rows{{"祖玛罗价", "14.50元"}, {"宝贝名称", "游戏点卡直充"}, {"商家名称", "祖玛罗点卡店"}}));
    EXPECT_EQ(confirm(), "请选择充值类型");
    answerAlert("确定");
    // Rows 0 to 2 are the three cell pairs, row 3 is the variant, row 4 the zone and row 5 the
    // server. Row 5 exists only once a zone with servers has been chosen, so the order of these
    // calls matters.
    choose(3, "直充");
    EXPECT_EQ(order->rowsOfSection(1).front().second, "14.80元") << "the variant's price";
    EXPECT_EQ(confirm(), "请选择游戏分区");
    answerAlert("确定");
    choose(4, "双线三区");
    // The zone's servers come by a request, so the server row can be checked only after it has
    // been answered.
    settle();
    EXPECT_EQ(order->rowsOfSection(0).back(), (std::pair<std::string, std::string>{"服务器", "请选择"}));
    EXPECT_EQ(confirm(), "请选择服务器");
    answerAlert("确定");
    choose(5, "双线二服");
    EXPECT_EQ(order->secondSectionId(), "srv-32");
    EXPECT_EQ(confirm(), "购买成功，确定后前往欧思锐付款。");
    answerAlert("确定");
    EXPECT_EQ(handOff->handed.size(), 1U);
}

TEST_F(RechargeOrderTest, ServerRowsFollowTheZoneAndEachZoneIsAskedOnce) {
    openGameOrder();
    choose(3, "点卡");
    choose(4, "网通二区");
    settle();
    // Three cell pairs plus variant, zone and server make six; a zone without servers brings it
    // back to five.
    EXPECT_EQ(order->rowsOfSection(0).size(), 6U);
    EXPECT_EQ(order->rowsOfSection(0).back(), (std::pair<std::string, std::string>{"服务器", "网通一服"}))
        << "a single server is chosen by itself";
    EXPECT_TRUE(order->hasSecondSection());
    EXPECT_EQ(order->secondSectionId(), "srv-21");

    choose(4, "电信一区");
    settle();
    EXPECT_EQ(order->rowsOfSection(0).size(), 5U) << "a zone without servers removes the row";
    EXPECT_FALSE(order->hasSecondSection());
    // rowsOfSection() is the controller's own answer and this is the table's count; the two must
    // agree after a row is removed or added.
    EXPECT_EQ(order->tableView()->numberOfRowsInSection(0), 5U);

    choose(4, "网通二区");
    // Read straight after the choice, with no settle() between, because a request sent by it would
    // otherwise have finished unnoticed.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0U) << "the zone's servers are known already";
    EXPECT_EQ(order->rowsOfSection(0).back().second, "网通一服");
    EXPECT_EQ(order->tableView()->numberOfRowsInSection(0), 6U);
    EXPECT_EQ(confirm(), "购买成功，确定后前往欧思锐付款。");
}

}  // namespace
