#include "promotions/screens/tests/PromotionScreenTestSupport.h"

#include "promotions/prizedraw/ZMSlotMachineUtility.h"
#include "promotions/screens/ZMBadgeController.h"
#include "promotions/screens/ZMSlotMachineView.h"

#include "platform/foundation/NotificationCenter.h"
#include "sandbox/RewardApis.h"

namespace {

using zm::ZMSlotMachineView;

class SlotMachineViewTest : public promotest::PromotionScreenTest {
protected:
    void SetUp() override {
        PromotionScreenTest::SetUp();
        won = 0;
        observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
            zm::kBadgeDoDrawSuccessNotification, nullptr, [this](const fnd::Notification&) { ++won; });
        screen = ui::ViewController::create();
        push(screen);
        page = zm::ZMModel::modelWithJSON<zm::ZMSlotMachinePageConfig>(
            fnd::Value::dictionary({{"name", "充值"}, {"controller", "ZMRechargeOrderController"}, {"count", 5}}));
        addMachine();
    }
    // A fresh machine on the screen, for the page.
    void addMachine() {
        machine = ZMSlotMachineView::create({0, 0, 320, 58});
        machine->setEventId("draw-2012");
        machine->setPageConfig(page);
        screen->view()->addSubview(machine);
    }
    void TearDown() override {
        // A draw ends with its alert: answering it lets the machine go.
        closeAlerts();
        settle();
        ui::testing::advance(1);
        zm::sandbox::holdDrawAnswers(false);
        zm::setSlotMachineRandom({});
        fnd::NotificationCenter::defaultCenter().removeObserver(observer);
        machine.reset();
        PromotionScreenTest::TearDown();
    }

    // Lets the reels run until the alert shows (at most 30 s of the manual clock).
    std::string untilAlert() {
        for (int step = 0; step < 60 && !ui::testing::currentAlert(); ++step) {
            settle();
            ui::testing::advance(0.5);
        }
        return alertText();
    }
    std::vector<std::string> shownSymbols() const {
        std::vector<std::string> symbols;
        for (const auto& reel : machine->rollViews())
            symbols.push_back(reel->shownSymbol());
        return symbols;
    }
    // A draw from the pull to the alert (answered with the sandbox's next outcome).
    std::string draw() {
        ui::testing::pullDown(*machine, 90);
        runUntilIdle();
        EXPECT_TRUE(machine->isRolling());
        return untilAlert();
    }

    ui::Ref<ui::ViewController> screen;
    rt::Ref<zm::ZMSlotMachinePageConfig> page;
    ui::Ref<ZMSlotMachineView> machine;
    fnd::ObserverHandle observer{};
    int won = 0;
};

TEST_F(SlotMachineViewTest, AShortPullDoesNothingAndALongOneStartsExactlyOneDraw) {
    ui::testing::pullDown(*machine, 84);
    runUntilIdle();
    EXPECT_FALSE(machine->isRolling());
    EXPECT_EQ(page->usedCount(), 0U);
    ui::testing::pullDown(*machine, 85);
    runUntilIdle();
    EXPECT_TRUE(machine->isRolling());
    EXPECT_EQ(page->usedCount(), 1U);
    EXPECT_EQ(machine->contentInset().top, ZMSlotMachineView::kRollingInset);
    ui::testing::pullDown(*machine, 120);
    runUntilIdle();
    EXPECT_EQ(page->usedCount(), 1U) << "pulling during a draw does nothing";
    EXPECT_EQ(untilAlert(), "恭喜获得“智慧勋章”勋章");
}

TEST_F(SlotMachineViewTest, TheOutcomesStopTheReelsAndNameThePrize) {
    // The sandbox's draws in turn: a medal of type 7, a red packet of 5 yuan, "id" "0".
    EXPECT_EQ(draw(), "恭喜获得“智慧勋章”勋章");
    EXPECT_EQ(shownSymbols(), (std::vector<std::string>{"7", "7", "7"}));
    EXPECT_EQ(won, 1);
    answerAlert("确定");
    EXPECT_FALSE(machine->isRolling()) << "ready for the next draw";
    EXPECT_EQ(machine->contentInset().top, 0);

    const std::string second = machine->rollViews().front()->badges()[1];
    EXPECT_EQ(draw(), "恭喜你中了“5”元欧思锐现金红包");
    EXPECT_EQ(shownSymbols(), (std::vector<std::string>{second, second, second}));
    EXPECT_EQ(won, 2);
    answerAlert("确定");

    EXPECT_EQ(draw(), "没有中奖、请继续努力");
    EXPECT_TRUE(machine->prize().isNull()) << "id 0 is nothing won; the previous prize does not carry over";
    const auto symbols = shownSymbols();
    EXPECT_FALSE(symbols[0] == symbols[1] && symbols[1] == symbols[2]);
    EXPECT_EQ(won, 2);
}

TEST_F(SlotMachineViewTest, NoAnswerInFifteenSecondsStopsWithoutAPrizeAndALateAnswerIsIgnored) {
    zm::sandbox::holdDrawAnswers(true);
    ui::testing::pullDown(*machine, 90);
    runUntilIdle();
    ui::testing::advance(14.5);
    EXPECT_FALSE(machine->isGotResult());
    ui::testing::advance(1);
    EXPECT_TRUE(machine->isGotResult());
    for (int step = 0; step < 20 && !ui::testing::currentAlert(); ++step)
        ui::testing::advance(0.5);
    EXPECT_EQ(alertText(), "没有中奖、请继续努力");
    zm::sandbox::holdDrawAnswers(false);
    settle();
    ui::testing::advance(1);
    EXPECT_TRUE(machine->prize().isNull()) << "the late medal is ignored";
    EXPECT_EQ(won, 0);
    EXPECT_EQ(ui::AlertView::visibleAlertViews().size(), 1U);
}

TEST_F(SlotMachineViewTest, AnAnswerLaterThanTheUsualExchangeTimeOutStillStopsOnTheMedal) {
    // The gateway's exchanges usually give up well before the draw's 15 s; here after 0.2 s of real time.
    zm::RYXRequest::queue()->setDefaultTimeout(0.2);
    zm::sandbox::holdDrawAnswers(true);
    ui::testing::pullDown(*machine, 90);
    runUntilIdle();
    ui::testing::advance(12);
    // Longer than that exchange time-out: nothing may end the draw meanwhile.
    EXPECT_FALSE(runUntil([&] { return machine->isGotResult(); }, 0.6));
    zm::sandbox::holdDrawAnswers(false);
    EXPECT_EQ(untilAlert(), "恭喜获得“智慧勋章”勋章");
    EXPECT_EQ(shownSymbols(), (std::vector<std::string>{"7", "7", "7"}));
    EXPECT_EQ(won, 1);
}

TEST_F(SlotMachineViewTest, WithoutAPrizeThreeEqualSymbolsNeverShowAndAnUnknownMedalTypeStopsAsARedPacket) {
    // A source that always answers 0 would pick the same symbol everywhere.
    zm::setSlotMachineRandom([](std::size_t) { return std::size_t(0); });
    // The outcomes below are given by hand: the sandbox's own answers wait until the test is over.
    zm::sandbox::holdDrawAnswers(true);
    machine = ZMSlotMachineView::create({0, 0, 320, 58});
    machine->setPageConfig(page);
    screen->view()->addSubview(machine);
    ui::testing::pullDown(*machine, 90);
    runUntilIdle();
    machine->doDrawRequestFinished(fnd::Value::dictionary({{"prize", fnd::Value::dictionary({{"id", "0"}})}}));
    EXPECT_EQ(untilAlert(), "没有中奖、请继续努力");
    const auto symbols = shownSymbols();
    EXPECT_NE(symbols[0], symbols[1]);
    EXPECT_NE(symbols[1], symbols[2]);
    answerAlert("确定");

    ui::testing::pullDown(*machine, 90);
    runUntilIdle();
    machine->doDrawRequestFinished(fnd::Value::dictionary(
        {{"prize", fnd::Value::dictionary({{"id", "88"}, {"type", "10"}, {"name", "神秘勋章"},
                                           {"attrs", fnd::Value::dictionary({{"medalType", "13"}})}})}}));
    EXPECT_EQ(untilAlert(), "恭喜获得“神秘勋章”勋章");
    const std::string second = machine->rollViews().front()->badges()[1];
    EXPECT_EQ(shownSymbols(), (std::vector<std::string>{second, second, second}));
}

TEST_F(SlotMachineViewTest, APageOfTwoDrawsKeepsTheMachineAfterTheFirstAlertAndLetsItGoAfterTheSecond) {
    page->setCount(2);
    (void)draw();
    answerAlert("确定");
    EXPECT_TRUE(machine->superview());
    (void)draw();
    answerAlert("确定");
    ui::testing::advance(1);
    EXPECT_FALSE(machine->superview()) << "the page is used up";
}

// The screen lets the machine go during a draw: the draw still ends in its alert, which then alone holds the
// machine; answered, or dropped unanswered as at the program's end, the alert takes the machine with it.
TEST_F(SlotMachineViewTest, TheAlertAloneHoldsAMachineTheScreenLetGo) {
    struct Case {
        const char* name;
        bool answered;
        const char* text;  // the sandbox's draws in turn
    };
    for (const Case& c : {Case{"answered", true, "恭喜获得“智慧勋章”勋章"},
                          Case{"dropped", false, "恭喜你中了“5”元欧思锐现金红包"}}) {
        SCOPED_TRACE(c.name);
        ui::testing::pullDown(*machine, 90);
        runUntilIdle();
        const ui::Weak<ZMSlotMachineView> weak = machine;
        machine->removeFromSuperview();
        machine.reset();
        EXPECT_FALSE(weak.expired()) << "the draw holds it";
        EXPECT_EQ(untilAlert(), c.text);
        EXPECT_FALSE(weak.expired()) << "the alert holds it";
        if (c.answered)
            answerAlert("确定");
        else
            ui::dropShownPanels();
        settle();
        ui::testing::advance(1);
        EXPECT_TRUE(weak.expired());
        EXPECT_FALSE(ui::testing::currentAlert());
        addMachine();
    }
}

}  // namespace
