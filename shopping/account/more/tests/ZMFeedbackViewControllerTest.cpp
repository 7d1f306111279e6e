// Feedback against the sandbox: the content format, the length rule, success closing the screen, a
// failure keeping it with the remark, the placeholder, the channel bar and the operations chat.

#include "shopping/account/more/tests/MoreScreenTest.h"

#include "shopping/account/more/ZMFeedbackViewController.h"

#include "core/KGWRequest.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"
#include "sandbox/FeedbackApi.h"
#include "shell/common/ActivityHUD.h"

namespace {

using zm::ZMFeedbackViewController;
using namespace ui::testing;

// Drives the screen by calling its button handler directly and lets settle() bring the sandbox's
// answer. Each test starts logged in; the one that needs a missing session clears it itself.
class ZMFeedbackViewControllerTest : public moretest::MoreScreenTest {
protected:
    void SetUp() override {
        MoreScreenTest::SetUp();
        logInAs(0);
    }

    ui::Ref<ZMFeedbackViewController> openFeedback() { return show(ZMFeedbackViewController::create()); }
    // Clears the field first, so that a remark left by an earlier case isn't joined to this one.
    // By the time it returns the answer has been handled and its alert can be inspected.
    void submit(ZMFeedbackViewController& screen, const std::string& remark) {
        screen.textView()->setText("");
        typeText(*screen.textView(), remark);
        screen.submitFeedbackButtonClicked();
        settle();
    }
    // Uses the screen's own formatter, so it shows only that the right parts were sent; the format
    // itself is pinned by literal strings in the first test. The app under test has to report
    // version 2.6.0 for these comparisons to hold.
    static std::string expectedContent(const std::string& remark) {
        return ZMFeedbackViewController::feedbackContent("2.6.0", fnd::Device::current().systemVersion(), remark);
    }
    static std::string placeholder(ZMFeedbackViewController& screen) {
        auto label = std::dynamic_pointer_cast<ui::Label>(
            screen.textView()->viewWithTag(ZMFeedbackViewController::kPlaceholderTag));
        // The question mark tells a missing label apart from a label whose text is empty, which is
        // what a filled-in remark should give.
        return label ? label->text() : std::string("?");
    }
};

// Dots become underscores in the two version parts only. In the last case 2.6.0 and 6.1 turn into
// 2_6_0 and 6_1, while the remark a:b.c keeps both its colon and its dot.
TEST_F(ZMFeedbackViewControllerTest, TheContentJoinsTheVersionsWithUnderscoresAndKeepsTheRemark) {
    struct Case {
        std::string app, system, remark, content;
    } const cases[] = {
        {"3.4.1", "5.1", "Hello world", "3_4_1:5_1:Hello world"},
        {"3", "6", "no dots", "3:6:no dots"},
        {"2.6.0", "6.1", "a:b.c", "2_6_0:6_1:a:b.c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZMFeedbackViewController::feedbackContent(c.app, c.system, c.remark), c.content);
}

// The limit counts UTF-16 units, not bytes or visible characters: five Chinese characters are
// refused although they take 15 bytes in UTF-8. Six spaces are accepted, so the remark isn't
// trimmed before it is measured.
TEST_F(ZMFeedbackViewControllerTest, RemarksOfFiveUnitsOrFewerAreRefusedAndNothingIsSent) {
    auto screen = openFeedback();
    EXPECT_EQ(screen->title(), "使用反馈");
    EXPECT_TRUE(screen->textView()->isFirstResponder()) << "the keyboard shows at once";
    struct Case {
        std::string remark;
        bool sent;
    } const cases[] = {
        {"12345", false}, {"好用好用好", false}, {"", false},
        {"123456", true}, {"      ", true},       {"😀😀😀", true},  // three characters, six UTF-16 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remark);
        // One screen serves all the cases, so the records are emptied each time; otherwise an
        // earlier accepted remark would upset the counts below.
        zm::sandbox::clearFeedbackRecords();
        submit(*screen, c.remark);
        if (c.sent) {
            ASSERT_EQ(zm::sandbox::feedbackRecords().size(), 1u);
            EXPECT_EQ(zm::sandbox::feedbackRecords()[0].content, expectedContent(c.remark)) << "sent unchanged";
            ASSERT_EQ(alertTitle(), "提交成功");
        } else {
            EXPECT_TRUE(zm::sandbox::feedbackRecords().empty());
            ASSERT_EQ(alertTitle(), "您输入的反馈内容太短，请重新输入。");
            EXPECT_EQ(currentAlert()->message(), "");
            EXPECT_EQ(screen->textView()->text(), c.remark) << "the screen keeps the text";
        }
        // Dismissed without its delegate hearing: the screen stays for the next case.
        currentAlert()->setDelegate({});
        ASSERT_TRUE(tapAlertButton("确定"));
        EXPECT_EQ(top(), screen);
    }
}

TEST_F(ZMFeedbackViewControllerTest, ASentRemarkIsRecordedWithTheSessionAndItsAlertClosesTheScreen) {
    auto screen = openFeedback();
    screen->textView()->setText("");
    typeText(*screen->textView(), "希望增加夜间模式");
    screen->submitFeedbackButtonClicked();
    // Checked before settle(), while the request is still unanswered; afterwards the overlay is
    // already gone.
    ASSERT_TRUE(screen->hudLoadingView());
    EXPECT_EQ(screen->hudLoadingView()->superview(), screen->view()) << "the overlay while sending";
    settle();
    EXPECT_FALSE(screen->hudLoadingView());
    const auto records = zm::sandbox::feedbackRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].content, expectedContent("希望增加夜间模式"));
    EXPECT_EQ(records[0].appType, "zumaro_zezevo");
    EXPECT_EQ(records[0].nick, kNick);
    ASSERT_EQ(alertTitle(), "提交成功");
    EXPECT_EQ(currentAlert()->message(), "感谢您的反馈");
    ASSERT_TRUE(tapAlertButton("确定"));
    // Gives the closing transition time to end before the top of the stack is read.
    advance(1);
    EXPECT_EQ(top(), opener) << "closed";
}

// Both causes end in the same general alert, and the server's own message is not shown. The case
// without a session has to stay last, because the session it clears is not restored for a later
// one.
TEST_F(ZMFeedbackViewControllerTest, AFailureKeepsTheScreenAndTheRemark) {
    struct Case {
        const char* what;
        bool loggedIn;
        std::optional<std::string> failure;
    } const cases[] = {
        {"server failure", true, "FAIL_SYS_ERROR::系统繁忙"},
        {"no session", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.loggedIn)
            zm::RYX::clearSession();
        // In the second case this passes nullopt, which leaves the missing session as the only
        // cause of the failure.
        zm::sandbox::setFeedbackFailure(c.failure);
        auto screen = openFeedback();
        submit(*screen, "页面加载太慢了");
        ASSERT_EQ(alertTitle(), "数据加载失败");
        EXPECT_EQ(currentAlert()->message(), "请检查您的设备是否已联网");
        EXPECT_FALSE(screen->hudLoadingView());
        ASSERT_TRUE(tapAlertButton("确定"));
        advance(1);
        EXPECT_EQ(top(), screen) << "the screen stays";
        EXPECT_EQ(screen->textView()->text(), "页面加载太慢了") << "and so does the remark";
        // Returns to the opener, so the next case opens its screen on a fresh stack.
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(ZMFeedbackViewControllerTest, ASecondSubmissionReplacesTheRunningOne) {
    auto screen = openFeedback();
    typeText(*screen->textView(), "第一次提交的内容");
    screen->submitFeedbackButtonClicked();
    // Holding the first request keeps it alive after the screen has replaced it, so its delegate
    // can still be examined and its address can't be reused by the second.
    auto first = screen->feedbackRequest();
    screen->submitFeedbackButtonClicked();
    EXPECT_NE(screen->feedbackRequest(), first);
    EXPECT_FALSE(first->delegate()) << "the first answer no longer reaches the screen";
    settle();
    EXPECT_EQ(alertTitle(), "提交成功");
    ASSERT_TRUE(tapAlertButton("确定"));
    advance(1);
    // If the first request had also been answered to the screen, a second alert would be showing
    // after this one was dismissed.
    EXPECT_EQ(currentAlert(), nullptr) << "one answer, one alert";
}

TEST_F(ZMFeedbackViewControllerTest, ThePlaceholderShowsWhileTheRemarkIsEmpty) {
    auto screen = openFeedback();
    EXPECT_EQ(placeholder(*screen), "用的不爽，说两句。");
    typeText(*screen->textView(), "好");
    // The label stays in the text view and only its text is emptied, hence an empty string here
    // and not the helper's question mark.
    EXPECT_EQ(placeholder(*screen), "");
    screen->textView()->setText("");
    // Setting the text from code doesn't notify the delegate as typing does, so the test reports
    // the change itself.
    screen->textViewDidChange(*screen->textView());
    EXPECT_EQ(placeholder(*screen), "用的不爽，说两句。");
}

// When the channel is closed the messaging button stays in the bar but hidden, and the microblog
// button moves into its frame, leaving no gap. Both labels must therefore be found in either pass.
// The checks go through superview() because the text belongs to a label inside the button.
TEST_F(ZMFeedbackViewControllerTest, TheBarOffersTheMessagingChannelOnlyWhileItIsOpen) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        zm::ZMPrefsHelper::setUserAdviceQuilloChannelOpened(open);
        auto screen = openFeedback();
        auto bar = screen->accessoryBar();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->frame().size.height, 61);
        auto quillo = findViewByText(*bar, "奎洛反馈", true);
        auto microblog = findViewByText(*bar, "微博反馈", true);
        ASSERT_TRUE(quillo && microblog);
        EXPECT_EQ(quillo->superview()->isHidden(), !open);
        EXPECT_EQ(microblog->superview()->frame(),
                  open ? ZMFeedbackViewController::kMicroblogFrame : ZMFeedbackViewController::kQuilloButtonFrame);
        EXPECT_TRUE(findViewByText(*bar, "@祖玛罗手机客户端")) << "the microblog account of the settings";
        navigation->popToRootViewControllerAnimated(false);
    }
}

// The chat is started with the navigation controller as its parent, not the feedback screen, and
// with an empty ready function, unlike the sound setting, which passes a step of its own to run.
TEST_F(ZMFeedbackViewControllerTest, TheMessagingButtonStartsAChatWithTheOperationsAccount) {
    zm::ZMPrefsHelper::setUserAdviceQuilloChannelOpened(true);
    auto screen = openFeedback();
    auto button = findViewByText(*screen->accessoryBar(), "奎洛反馈")->superview();
    std::static_pointer_cast<ui::Control>(button)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(chats->chats.size(), 1u);
    EXPECT_EQ(chats->chats[0].nick, "手机祖玛罗客户端运营");
    EXPECT_EQ(chats->chats[0].parent.lock(), navigation);
    EXPECT_FALSE(chats->chats[0].ready) << "the chat itself opens";
    // The recorder has only a weak pointer to the pending object, so keeping it alive is up to the
    // screen that started the chat.
    EXPECT_EQ(screen->chatHelper(), chats->chats[0].pending.lock()) << "kept by the screen";
}

}  // namespace
