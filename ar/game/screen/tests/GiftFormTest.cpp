// The gift address form against the in-process sandbox: the checks in their order, the saved address it
// starts with, the send with its reward token and the claimed prize, an expired login, a failed send, no
// network; and the token kept out of the logs and of the data folder's clear files.

#include "ar/game/screen/tests/FluvaneTestSupport.h"

#include "ar/game/forms/FVDeliverViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/FaultModes.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace zm::ar {
namespace {

class GiftFormTest : public FluvaneTest {
protected:
    void SetUp() override {
        FluvaneTest::SetUp();
        logIn();
        m_helper = m_screen->fluvaneHelper();
        m_previousSink = fnd::setLogSink([this](fnd::LogLevel, std::string_view category, std::string_view text) {
            std::lock_guard lock(m_logMutex);
            m_log << category << ": " << text << "\n";
        });
    }
    void TearDown() override {
        fnd::setLogSink(m_previousSink);
        FluvaneTest::TearDown();
    }
    // A gift won in the sandbox's draw, stored in the museum as the game stores it.
    std::shared_ptr<FVButterflyEntity> wonGift() {
        auto gift = FVButterflyEntity::create();
        gift->setButterflyId(1012);
        gift->setButterflyActivityId(106);
        gift->setFvLotteryType(kFVLotteryGift);
        gift->setLuckyDrawId("draw-gift");
        Heard heard({kFVApiLuckDraw});
        fnd::Value reply;
        std::shared_ptr<int> owner = std::make_shared<int>(0);
        fnd::NotificationCenter::defaultCenter().addObserver(owner, kFVApiLuckDraw, nullptr,
                                                            [&](const fnd::Notification& n) { reply = n.payload; });
        m_helper->dalHelper()->requestLuckyDrawByPromotionId("draw-gift");
        EXPECT_TRUE(runUntil([&] { return !heard.names.empty(); }, 20));
        fnd::NotificationCenter::defaultCenter().removeObserver(owner.get());
        EXPECT_EQ(applyLuckyDrawReply(*gift, reply), kFVLotteryGift);
        EXPECT_FALSE(gift->encryptoToken().empty());
        EXPECT_EQ(m_helper->dalHelper()->persistentButterflyByButterflyEntity(gift.get()), kFVStored);
        return gift;
    }
    // The form pushed and loaded.
    ui::Ref<FVDeliverViewController> openForm(const FVButterflyEntity& gift) {
        auto form = FVDeliverViewController::initWithEncryptTokenPromotionIdAndButterflyId(
            gift.encryptoToken(), gift.luckyDrawId(), gift.butterflyId());
        EXPECT_TRUE(form);
        form->setFluvaneHelper(m_helper);
        m_navigation->pushViewController(form, false);
        runUntilIdle();
        return form;
    }
    bool loaded(FVDeliverViewController& form) {
        return runUntil([&] { return !form.bezel()->superview() || shownAlert(); }, 20);
    }
    FVDeliverAddressCell& row(FVDeliverViewController& form, std::size_t index) {
        auto cell = form.deliverTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRowInSection(index, 0));
        auto* typed = dynamic_cast<FVDeliverAddressCell*>(cell.get());
        EXPECT_TRUE(typed) << index;
        return *typed;
    }
    void fill(FVDeliverViewController& form, const std::array<std::string, 4>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            row(form, i).txt()->setText(texts[i]);
    }
    void submit(FVDeliverViewController& form) {
        form.btnSubmit()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        runUntilIdle();
    }
    std::string log() {
        std::lock_guard lock(m_logMutex);
        return m_log.str();
    }

    std::shared_ptr<ZMFluvaneHelper> m_helper;
    fnd::LogSink m_previousSink;
    std::mutex m_logMutex;
    std::ostringstream m_log;
};

TEST_F(GiftFormTest, ChecksInTheirOrder) {
    const struct {
        const char* name;
        const char* mobile;
        const char* post;
        const char* address;
        const char* message;  // none: passes
    } cases[] = {
        {"", "123", "", "", "请填写收货人姓名"},
        {"王", "", "310012", "文二路", "请填写您的联系电话"},
        {"王", "1380000000", "310012", "文二路", "联系电话出错啦, 请查正后重新发送"},
        {"王", "138000000011", "310012", "文二路", "联系电话出错啦, 请查正后重新发送"},
        {"王", "138 0000001", "310012", "文二路", "联系电话出错啦, 请查正后重新发送"},
        {"王", "138-0000001", "310012", "文二路", "联系电话出错啦, 请查正后重新发送"},
        {"王", "+8613800001", "310012", "文二路", "联系电话出错啦, 请查正后重新发送"},
        {"王", "１３８００００００01", "310012", "文二路", "联系电话出错啦, 请查正后重新发送"},
        {"王", "00000000000", "", "文二路", "请填写邮政编码"},
        {"王", "13800000001", "31001", "文二路", "邮政编码出错啦, 请查正后重新发送"},
        {"王", "13800000001", "3100122", "文二路", "邮政编码出错啦, 请查正后重新发送"},
        {"王", "13800000001", "31001a", "文二路", "邮政编码出错啦, 请查正后重新发送"},
        {"王", "13800000001", "310012", "", "请填写您的详细地址"},
        {"  ", "13800000001", "310012", "  ", nullptr},
        {"王", "93800000001", "000000", "文二路", nullptr},
    };
    for (const auto& c : cases) {
        const auto failure = FVDeliverViewController::checkContactInfo(c.name, c.mobile, c.post, c.address);
        EXPECT_EQ(failure, c.message ? std::optional<std::string>(c.message) : std::nullopt) << c.mobile << " " << c.post;
    }
    EXPECT_TRUE(FVDeliverViewController::isANumber(""));
    EXPECT_TRUE(FVDeliverViewController::isANumber("0123456789"));
    EXPECT_FALSE(FVDeliverViewController::isANumber("12a"));
    EXPECT_FALSE(FVDeliverViewController::initWithEncryptTokenPromotionIdAndButterflyId("", "draw-gift", 1));
    EXPECT_FALSE(FVDeliverViewController::initWithEncryptTokenPromotionIdAndButterflyId("t", "", 1));
}

TEST_F(GiftFormTest, PrefilledSentAndClaimed) {
    auto gift = wonGift();
    auto form = openForm(*gift);
    EXPECT_EQ(form->title(), "提交地址");
    ASSERT_TRUE(loaded(*form));
    ASSERT_FALSE(shownAlert());
    // The account's default address (status 1), not its first one.
    ASSERT_TRUE(form->deliverEntity());
    EXPECT_EQ(form->deliverEntity()->fullName(), "王小明");
    EXPECT_EQ(form->deliverEntity()->postCode(), "310012");
    EXPECT_EQ(form->deliverEntity()->mobile(), "13800000001");
    EXPECT_NE(form->deliverEntity()->address().find("文二路2号"), std::string::npos);
    EXPECT_EQ(row(*form, 0).title()->text(), "姓名:");
    EXPECT_EQ(row(*form, 1).txt()->keyboardType(), ui::KeyboardType::PhonePad);
    EXPECT_EQ(row(*form, 2).txt()->placeholder(), "请填写邮政编码");
    EXPECT_EQ(row(*form, 3).txt()->text(), form->deliverEntity()->address());
    EXPECT_TRUE(form->btnSubmit()->isUserInteractionEnabled());
    EXPECT_EQ(form->btnSubmit()->frame().maxY(), form->view()->bounds().height() - 6);

    // A check failure changes nothing.
    row(*form, 1).txt()->setText("12345");
    submit(*form);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->title(), "联系电话出错啦, 请查正后重新发送");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    EXPECT_EQ(m_navigation->topViewController(), form);

    // Sent with all six keys (the sandbox wants every one and the token of this draw): the prize is claimed.
    row(*form, 1).txt()->setText("13800000001");
    submit(*form);
    EXPECT_EQ(form->bezel()->lbl()->text(), "正在发送");
    EXPECT_FALSE(form->btnSubmit()->isUserInteractionEnabled());
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
    EXPECT_EQ(shownAlert()->title(), "发送成功! 请等待祖玛罗小二与您联系, 或联系客服");
    EXPECT_EQ(shownAlert()->tag(), kFVDeliverAlertSent);
    EXPECT_TRUE(m_helper->dalHelper()->selectOfflineState(1012));
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);

    // The token never reached a log, nor a clear file of the data folder.
    EXPECT_EQ(log().find(gift->encryptoToken()), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temporaryFolder())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(gift->encryptoToken()), std::string::npos) << entry.path();
    }
}

TEST_F(GiftFormTest, ExpiredLoginFailedSendAndNoNetwork) {
    auto gift = wonGift();
    // An expired login on the send: alert 5500; the login route's success reloads the saved address.
    auto form = openForm(*gift);
    ASSERT_TRUE(loaded(*form));
    fill(*form, {"过期用户", "13800000001", "310012", "文二路2号"});
    submit(*form);
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
    EXPECT_EQ(shownAlert()->title(), "您的账号已经过期了, 请重新登录");
    EXPECT_EQ(shownAlert()->tag(), kFVDeliverAlertExpired);
    EXPECT_FALSE(form->btnSubmit()->isUserInteractionEnabled());
    EXPECT_TRUE(ui::testing::tapAlertButton("登录"));
    EXPECT_TRUE(form->respondsToSelector("loginSuccess:"));
    (void)form->performSelector("loginSuccess:", fnd::Value());
    Heard reload({kFVApiAddressList});
    form->viewDidAppear(false);
    ASSERT_TRUE(runUntil([&] { return !reload.names.empty(); }, 20));
    runUntilIdle();
    EXPECT_EQ(form->deliverEntity()->fullName(), "王小明") << "typed values are discarded";
    EXPECT_TRUE(form->btnSubmit()->isUserInteractionEnabled());
    EXPECT_FALSE(m_helper->dalHelper()->selectOfflineState(1012));

    // A failed send: alert 5503, the form usable with the typed values.
    fill(*form, {"王小明", "13800000001", "310012", "查无此地"});
    submit(*form);
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
    EXPECT_EQ(shownAlert()->title(), "信息未能成功发送, 请检查后再试。");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    EXPECT_EQ(m_navigation->topViewController(), form);
    EXPECT_TRUE(form->btnSubmit()->isUserInteractionEnabled());
    EXPECT_EQ(row(*form, 3).txt()->text(), "查无此地");

    // The expired login's cancel goes back to the root; so does the no-network alert.
    fill(*form, {"过期用户", "13800000001", "310012", "文二路2号"});
    submit(*form);
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
    EXPECT_TRUE(ui::testing::tapAlertButton("取消"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);

    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    form = openForm(*gift);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->tag(), kFVDeliverAlertNoNetwork);
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
    // A cancelled login pops the form.
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    form = openForm(*gift);
    ASSERT_TRUE(loaded(*form));
    (void)form->performSelector("loginFailed:", fnd::Value());
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
}

// The game's service failing in each way the sandbox plays (answered 500, held then cut, cut): the saved address
// that does not come leaves the form empty and usable; a send that fails says so and keeps what was typed; the
// next send goes out, also when its answer is slow.
TEST_F(GiftFormTest, AFailingServiceLeavesTheFormUsableWithWhatWasTyped) {
    auto gift = wonGift();
    const struct {
        const char* name;
        sandbox::FaultMode mode;
        double seconds;
    } faults[] = {{"error", sandbox::FaultMode::Error, 0}, {"held", sandbox::FaultMode::Timeout, 1}, {"cut", sandbox::FaultMode::Close, 0}};
    const std::array<std::string, 4> typed = {"李小红", "13900000002", "200001", "南京路8号"};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        m_sandbox->faults().set(kFVApiAddressList, {fault.mode, 1, fault.seconds});
        auto form = openForm(*gift);
        ASSERT_TRUE(loaded(*form));
        EXPECT_FALSE(shownAlert());
        EXPECT_FALSE(form->bezel()->superview()) << "no waiting bezel left";
        EXPECT_TRUE(form->btnSubmit()->isUserInteractionEnabled());
        EXPECT_EQ(row(*form, 0).txt()->text(), "");

        fill(*form, typed);
        m_sandbox->faults().set(kFVApiCommitContact, {fault.mode, 1, fault.seconds});
        submit(*form);
        ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
        EXPECT_EQ(shownAlert()->title(), "信息未能成功发送, 请检查后再试。");
        EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
        EXPECT_EQ(m_navigation->topViewController(), form);
        EXPECT_FALSE(form->bezel()->superview());
        EXPECT_TRUE(form->btnSubmit()->isUserInteractionEnabled());
        for (std::size_t i = 0; i < typed.size(); ++i)
            EXPECT_EQ(row(*form, i).txt()->text(), typed[i]) << i;
        EXPECT_FALSE(m_helper->dalHelper()->selectOfflineState(1012));
        // Each asked once: nothing asked again by itself.
        EXPECT_EQ(m_sandbox->faults().hits(kFVApiAddressList), 1u);
        EXPECT_EQ(m_sandbox->faults().hits(kFVApiCommitContact), 1u);
        m_sandbox->faults().clear();
        m_navigation->popToRootViewControllerAnimated(false);
        runUntilIdle();
    }
    // Answered late: the bezel says it is sending until the answer, then the prize is claimed.
    auto form = openForm(*gift);
    ASSERT_TRUE(loaded(*form));
    m_sandbox->faults().set(kFVApiCommitContact, {sandbox::FaultMode::Slow, 1, 30});
    submit(*form);
    EXPECT_EQ(form->bezel()->lbl()->text(), "正在发送");
    EXPECT_TRUE(form->bezel()->superview());
    ASSERT_TRUE(runUntil([&] { return m_sandbox->faults().held() > 0; }));
    m_sandbox->faults().letHeldGo();
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
    EXPECT_EQ(shownAlert()->title(), "发送成功! 请等待祖玛罗小二与您联系, 或联系客服");
    EXPECT_TRUE(m_helper->dalHelper()->selectOfflineState(1012));
}

// A form left before its saved address came (a quick back): the answer, here one that wants a login, shows
// nothing over the screen below; back on the form, it asks again and says so.
TEST_F(GiftFormTest, AnAddressAnsweredAfterTheFormLeftShowsNothing) {
    auto gift = wonGift();
    RYX::clearSession();
    m_sandbox->faults().set(kFVApiAddressList, {sandbox::FaultMode::Slow, 1, 30});
    Heard answered({kFVApiAddressList});
    auto form = openForm(*gift);
    ASSERT_TRUE(runUntil([&] { return m_sandbox->faults().held() > 0; }));
    m_navigation->popToRootViewControllerAnimated(false);
    m_sandbox->faults().letHeldGo();
    ASSERT_TRUE(runUntil([&] { return !answered.names.empty(); }, 20));
    runUntilIdle();
    EXPECT_FALSE(shownAlert()) << shownAlert()->title();

    m_navigation->pushViewController(form, false);
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
    EXPECT_EQ(shownAlert()->tag(), kFVDeliverAlertExpired);
}

}  // namespace
}  // namespace zm::ar
