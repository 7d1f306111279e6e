/*
 * Runs the medal store, the medal screen and the exchange screen together for several test
 * accounts and judges them by slots, alerts, notifications and the feedback records sent. A test
 * logs an account in, lets a store fetch its medals, and may then put a screen over that store;
 * taps change the selection kept in the store, and the exchange screen takes the combination from
 * there. Answers are waited for with settle(), so checks on fetched data have to follow it. The
 * fixture counts four store notifications, which shows how fetches and deletions ended, and hands
 * the prize rules straight to the shared utility.
 */
#include "promotions/screens/tests/PromotionScreenTestSupport.h"

#include "promotions/prizedraw/ZMSlotMachineUtility.h"
#include "promotions/screens/ZMBadgeController.h"
#include "promotions/screens/ZMBadgeListController.h"
#include "promotions/screens/ZMBadgeOrderConfirmController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "sandbox/FeedbackApi.h"
#include "shell/tabs/NamedScreens.h"

namespace {

using zm::ZMBadge;
using zm::ZMBadgeController;
using zm::ZMBadgeListController;
using zm::ZMBadgeOrderConfirmController;

// The address editor stand-in: records its delegate and selector.
class EditorStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<EditorStandIn> create() { return ui::makeRef<EditorStandIn>(); }
    // The setters take boxed values because they are reached by selector name, through the table
    // in describeClass.
    void setDelegate(const fnd::Value& delegate) { this->delegate = delegate.objectValue(); }
    void setSaveSuccessSelector(const fnd::Value& selector) { this->selector = selector.stringValue(); }
    static void describeClass(rt::ClassDescription<EditorStandIn>& d) {
        d.method("setDelegate:", &EditorStandIn::setDelegate)
            .method("setSaveSuccessSelector:", &EditorStandIn::setSaveSuccessSelector);
    }
    rt::Ref<rt::Object> delegate;
    std::string selector;

protected:
    EditorStandIn() = default;
};

class MedalsTest : public promotest::PromotionScreenTest {
protected:
    // An account index for logInAs. The tests rely on this user having no medals but at least one
    // delivery address.
    enum { kTraveller = 2 };

    void SetUp() override {
        PromotionScreenTest::SetUp();
        rt::registerClass<EditorStandIn, ui::ViewController>("ZMDeliveryAddressEditorController");
        // The prizes are deliberately not in the order the medal screen shows them, so the rules
        // test can tell sorting from mere copying.
        zm::ZMSlotMachineUtility::sharedUtility()->configLoaded(
            R"({"event_id": "draw-2012", "prizes": [{"badges": "2:3", "desc": "优惠券"},
                {"badges": "1:5:9", "desc": "十元红包"}, {"badges": "10:11", "desc": "抱枕"}]})");
        counts.clear();
        // The handlers capture the fixture by pointer and the name by value: the loop variable is
        // gone when a notification arrives, and the fixture has to outlive the registration, which
        // TearDown ends.
        for (const char* name : {zm::kBadgeDidGetSuccessNotification, zm::kBadgeDidGetFailedNotification,
                                 zm::kBadgeDidDeleteSuccessNotification, zm::kBadgeDidDeleteFailedNotification})
            observers.push_back(fnd::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this, name](const fnd::Notification&) { ++counts[name]; }));
    }
    // The observers go first, since the notification centre and the utility are shared and outlive
    // this fixture. The screen and the store are released before the base class tears its part
    // down.
    void TearDown() override {
        for (const auto& handle : observers)
            fnd::NotificationCenter::defaultCenter().removeObserver(handle);
        observers.clear();
        zm::ZMSlotMachineUtility::sharedUtility()->configLoaded("");
        list.reset();
        store.reset();
        PromotionScreenTest::TearDown();
    }

    // On return the fetch has been answered, so the success counter already stands at 1 and a test
    // that expects no further fetch compares with that.
    void fetch(std::size_t account) {
        logInAs(account);
        store = ZMBadgeController::create();
        store->requestMyBadges();
        settle();
    }
    // The medal screen over the store, pushed by the account page's way.
    void openList() {
        // The cast gives null when the name is registered for another class. The assertion then
        // leaves only this helper, not the calling test.
        list = std::dynamic_pointer_cast<ZMBadgeListController>(zm::makeNamedController(ZMBadgeListController::kClassName));
        ASSERT_TRUE(list);
        (void)list->performSelector("setBadgeController:", fnd::Value::object(std::static_pointer_cast<rt::Object>(store)));
        push(list);
    }
    // Types count from 1 and a row holds four slots: type 9 gives row 8 / 4 = 2 and column 8 % 4 =
    // 0. A type below 1 would wrap in the unsigned cast. The result is null when the row has no
    // cell.
    ui::Ref<ui::Button> slot(int type) {
        auto cell = list->rowCell(std::size_t(type - 1) / 4);
        return cell ? cell->slotButton(std::size_t(type - 1) % 4) : nullptr;
    }
    // Slot order, so the medal of type n stands at index n - 1; an empty slot reports -1.
    std::vector<std::int64_t> uids() const {
        std::vector<std::int64_t> all;
        for (const auto& badge : store->badges())
            all.push_back(badge->uid);
        return all;
    }

    rt::Ref<ZMBadgeController> store;
    rt::Ref<ZMBadgeListController> list;
    std::vector<fnd::ObserverHandle> observers;
    std::map<std::string, int> counts;
};

TEST_F(MedalsTest, TheFetchFillsOneSlotPerTypeWithTheLaterMedal) {
    fetch(kBuyer);
    EXPECT_EQ(counts[zm::kBadgeDidGetSuccessNotification], 1);
    // The medals sit at indexes 0, 2, 4 and 8, that is types 1, 3, 5 and 9.
    EXPECT_EQ(uids(), (std::vector<std::int64_t>{101, -1, 302, -1, 105, -1, -1, -1, 109, -1, -1, -1}));
    EXPECT_EQ(store->valueForKey("badges").arrayValue().size(), 12U) << "the account page reads the slots by name";

    // Placing: a type past the slots appends empty ones; a type below 1 is dropped.
    auto far = ZMBadge::badgeWithJSONDictionary(fnd::Value::dictionary(
        {{"id", "77"}, {"type", "10"}, {"attrs", fnd::Value::dictionary({{"medalType", "14"}})}}));
    // The slot comes from attrs.medalType, not from the outer type of 10: 14 means index 13, so
    // the list grows from 12 to 14 and index 12 is filled with an empty medal.
    store->addBadge(far);
    ASSERT_EQ(store->badges().size(), 14U);
    EXPECT_TRUE(store->badges()[12]->isEmpty());
    EXPECT_EQ(store->badges()[13]->uid, 77);
    // Without attrs there is no medal type to place it by, so the size stays at 14.
    store->addBadge(ZMBadge::badgeWithJSONDictionary(fnd::Value::dictionary({{"id", "78"}})));
    EXPECT_EQ(store->badges().size(), 14U);
}

TEST_F(MedalsTest, AUserWithoutMedalsSeesTwelveEmptySlotsThatCannotBeTapped) {
    fetch(kTraveller);
    openList();
    EXPECT_EQ(list->title(), "我的勋章");
    // Twelve slots at four a row make three rows, even when no medal is owned.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3U);
    for (int type = 1; type <= 12; ++type) {
        auto button = slot(type);
        ASSERT_TRUE(button) << type;
        EXPECT_FALSE(button->isEnabled()) << type;
    }
    // An empty selection matches no rule and gets the same alert as a wrong combination.
    list->exchangeClicked();
    EXPECT_EQ(alertText(), "提示 / 请按照规则选择勋章来进行奖品的兑换");
}

TEST_F(MedalsTest, TheRulesListAscendingAndACombinationIsOfferedOnlyWhenTheRulesKnowIt) {
    fetch(kBuyer);
    openList();
    // The order is that of text, not of numbers: "10:11" comes before "1:5:9" because the
    // character 0 sorts before the colon, and "2:3" comes last.
    EXPECT_EQ(list->rulesText(), "1.抱枕\n2.十元红包\n3.优惠券\n") << "ascending by combination text";
    // The rules box ends below a view shortened by the tab bar: scrolled to the end, all of it shows.
    const auto& content = *list->contentView();
    EXPECT_EQ(list->rulesLabel()->superview().get(), &content);
    EXPECT_EQ(content.frame(), list->view()->bounds());
    EXPECT_GT(content.contentSize().height, list->rulesLabel()->frame().maxY());
    list->contentView()->setContentOffset({0, std::max(0.0, content.contentSize().height - content.bounds().height())});
    // The label's bottom edge less the scroll offset is its position in the visible area, which
    // must not pass the view's height.
    EXPECT_LE(list->rulesLabel()->frame().maxY() - content.contentOffset().y, content.bounds().height());
    list->contentView()->setContentOffset({0, 0});
    // Tapped in descending order on purpose: the combination has to come out as "1:9" regardless.
    for (int type : {9, 1}) {
        ui::testing::tap(*slot(type));
        runUntilIdle();
    }
    EXPECT_EQ(store->selectedBadgesString(), "1:9");
    list->exchangeClicked();
    // "1:9" is only part of the rule "1:5:9"; a partial match is not enough for an exchange.
    EXPECT_EQ(alertText(), "提示 / 请按照规则选择勋章来进行奖品的兑换");
    answerAlert("确认");
    ui::testing::tap(*slot(5));
    runUntilIdle();
    EXPECT_TRUE(slot(5)->isSelected());
    EXPECT_EQ(store->selectedBadgesString(), "1:5:9") << "whatever the tap order";
    EXPECT_EQ(store->selectedBadgesCount(), 3U);
    list->exchangeClicked();
    EXPECT_EQ(alertText(), "提示 / 您确认要兑换？");
    answerAlert("确定");
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMBadgeOrderConfirmController>(homeStack->topViewController()));
}

TEST_F(MedalsTest, TheExchangeSendsTheMedalsWithTheDefaultAddressAndDeletesThem) {
    fetch(kBuyer);
    openList();
    for (int type : {5, 9, 1})
        ui::testing::tap(*slot(type));
    list->exchangeClicked();
    answerAlert("确定");
    auto exchange = std::dynamic_pointer_cast<ZMBadgeOrderConfirmController>(homeStack->topViewController());
    ASSERT_TRUE(exchange);
    // The screen loads the addresses itself once pushed, so none can be checked before the answer
    // is in.
    settle();
    ASSERT_TRUE(exchange->selectedAddress());
    EXPECT_TRUE(exchange->selectedAddress()->isDefault()) << "the first default address";
    EXPECT_EQ(exchange->addresses().size(), 3U);
    exchange->confirmClicked();
    settle();
    ui::testing::advance(1);
    EXPECT_EQ(alertText(), "提示 / 恭喜您,兑换信息发送成功!");
    const auto records = zm::sandbox::feedbackRecords();
    ASSERT_EQ(records.size(), 1U);
    // The token is read back from the settings rather than fixed here, because the record must end
    // with the very value stored there.
    const std::string token = fnd::Settings::shared().stringValue("promotions.badgeExchangeToken");
    EXPECT_TRUE(records[0].content.starts_with("zEzevo勋章|1:5:9|sandbox_buyer|王小明_")) << records[0].content;
    EXPECT_TRUE(records[0].content.ends_with("_" + token));
    EXPECT_EQ(records[0].appType, "zumaro_zezevo");
    answerAlert("确定");
    settle();
    EXPECT_EQ(homeStack->topViewController(), list) << "back on the medal screen";
    EXPECT_EQ(counts[zm::kBadgeDidDeleteSuccessNotification], 1);
    // The medals 101, 105 and 109 are gone while 302, which was not selected, keeps its slot.
    EXPECT_EQ(uids(), (std::vector<std::int64_t>{-1, -1, 302, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(store->pendingDeletions().empty());
    EXPECT_EQ(store->selectedBadgesCount(), 0U) << "a new fetch clears the selection";
}

TEST_F(MedalsTest, AFailedDeletionLeavesNothingToClaimTwice) {
    // The newcomer's medal of type 2 cannot be deleted on the server.
    fetch(kNewcomer);
    ASSERT_EQ(store->badges()[1]->uid, 202);
    // The selection is set on the medals directly; the store's deletion needs no screen.
    store->badges()[1]->selected = true;
    store->badges()[2]->selected = true;
    store->requestDeleteSelectedBadges();
    settle();
    EXPECT_EQ(counts[zm::kBadgeDidDeleteFailedNotification], 1);
    // One refused medal fails the whole request, and both stay pending, not just 202.
    EXPECT_EQ(store->pendingDeletions(), (std::set<std::int64_t>{202, 203}));
    store->requestMyBadges();
    settle();
    EXPECT_TRUE(store->badges()[1]->isEmpty()) << "a pending deletion shows as an empty slot";
    EXPECT_TRUE(store->badges()[2]->isEmpty());
    EXPECT_EQ(store->pendingDeletions(), (std::set<std::int64_t>{202, 203})) << "still listed, so still pending";

    // Another store of the same user (the next launch) knows them too.
    auto next = ZMBadgeController::create();
    // This store shares nothing with the first but the logged-in user, so the pending ids must be
    // kept outside the store object.
    next->requestMyBadges();
    settle();
    EXPECT_TRUE(next->badges()[1]->isEmpty());
}

TEST_F(MedalsTest, ADeletionAnsweredWithResZeroFailsAndAsksForNoMedals) {
    fetch(kBuyer);
    // Type 4 is an empty slot for the buyer, so the added medal displaces none of the fetched
    // ones. Its id is one the server does not list.
    auto unknown = ZMBadge::badgeWithJSONDictionary(fnd::Value::dictionary(
        {{"id", "4040"}, {"type", "10"}, {"attrs", fnd::Value::dictionary({{"medalType", "4"}})}}));
    unknown->selected = true;
    store->addBadge(unknown);
    store->requestDeleteSelectedBadges();
    settle();
    EXPECT_EQ(counts[zm::kBadgeDidDeleteFailedNotification], 1);
    // The single count is from the opening fetch; a failed deletion must not start another.
    EXPECT_EQ(counts[zm::kBadgeDidGetSuccessNotification], 1) << "no second fetch";
    store->requestMyBadges();
    settle();
    EXPECT_TRUE(store->pendingDeletions().empty()) << "what the server does not list is gone";
}

TEST_F(MedalsTest, TheExchangeScreenTakesTheFirstAddressWithoutADefaultAndLeadsAUserWithoutOneToTheEditor) {
    logInAs(kTraveller);
    // No medals are fetched here: choosing an address does not depend on them.
    store = ZMBadgeController::create();
    auto exchange = ZMBadgeOrderConfirmController::create();
    exchange->setBadgeController(store);
    push(exchange);
    settle();
    ASSERT_TRUE(exchange->selectedAddress());
    EXPECT_EQ(exchange->selectedAddress(), exchange->addresses().front());
    (void)homeStack->popViewControllerAnimated(false);

    logInAs(kNewcomer);
    exchange = ZMBadgeOrderConfirmController::create();
    exchange->setBadgeController(store);
    push(exchange);
    settle();
    EXPECT_FALSE(exchange->selectedAddress());
    ui::testing::advance(1);
    EXPECT_EQ(alertText(), "没有收货地址 / 您还没有收货地址，请先创建一个收货地址。");
    answerAlert("确定");
    auto editor = std::dynamic_pointer_cast<EditorStandIn>(homeStack->topViewController());
    ASSERT_TRUE(editor);
    // The editor must report back to the screen that opened it; the test then plays that report by
    // calling the recorded selector.
    EXPECT_EQ(editor->delegate, exchange);
    EXPECT_EQ(editor->selector, "addAddressSuccessed:");
    (void)exchange->performSelector(editor->selector, fnd::Value());
    runUntilIdle();
    ui::testing::advance(1);
    // The callback itself takes the editor off the stack.
    EXPECT_EQ(homeStack->topViewController(), exchange);
    settle();
    // Alerts still up are closed first, so that the text read next is the one confirmClicked
    // raises.
    closeAlerts();
    exchange->confirmClicked();
    EXPECT_EQ(alertText(), "提示 / 联系方式不存在，无法兑奖,请稍后再试");
    settle();
    EXPECT_TRUE(zm::sandbox::feedbackRecords().empty()) << "nothing is sent without an address";
}

}  // namespace
