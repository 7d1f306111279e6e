/*
 * Drives the message input bar as a user would, by typing, switching, picking an emoticon and
 * holding the talk button, and checks frames and delegate calls. The bar moves by animation, so
 * most tests let the moves settle before they read a frame. Voice tests first install their own
 * record manager, then press, hold and release, and wait for its queue to empty before looking at
 * what was sent. Audio devices and record processing are shared state, reset before and after each
 * test.
 */
#include "messaging/chat/ZMMessageInputView.h"
#include "messaging/services/AudioRecordManager.h"
#include "messaging/services/ZMAudioRecorder.h"

#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

// Keeps what the bar reports, by kind. Of a recording only its length is copied, during the call,
// because the recorder is passed by reference and is used again for the next recording.
class BarSink : public ZMMessageInputViewDelegate {
public:
    void messageInputViewWillChangeToFrame(ZMMessageInputView&, const gfx::Rect& frame) override { frames.push_back(frame); }
    void messageInputViewTextToSend(ZMMessageInputView&, const std::string& text) override { texts.push_back(text); }
    void messageInputViewRecorderToSend(ZMMessageInputView&, ZMAudioRecorder& recorder) override {
        recordings.push_back(recorder.recordingTime());
    }
    std::vector<gfx::Rect> frames;
    std::vector<std::string> texts;
    std::vector<float> recordings;
};

// The bar is 261 high: a 45-point toolbar with the 216-point emoticon panel below. It starts at
// 460 - 45 = 415, so only the toolbar is within the screen view.
class ChatInputBarTest : public ui::testing::ScreenTest {
protected:
    static constexpr double kHeight = 460;

    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        ui::URLCache::resetShared();
        resetAudio();
        window = makeWindow();
        screen = ui::View::create({0, 20, 320, kHeight});
        window->addSubview(screen);
        bar = ZMMessageInputView::create();
        bar->setFrame({0, kHeight - 45, 320, 261});
        bar->setDelegate(sink);
        screen->addSubview(bar);
        bar->startObservingKeyboard();
    }
    void TearDown() override {
        // Observing ends while the bar still exists. The bar and then the manager are let go
        // before the shared audio devices are reset.
        bar->stopObservingKeyboard();
        bar.reset();
        manager.reset();
        resetAudio();
        ui::URLCache::resetShared();
        ScreenTest::TearDown();
    }
    static void resetAudio() {
        media::AudioInputDevice::shared().reset();
        media::AudioSession::shared().reset();
        AudioRecordManager::setRecordProcessing(false);
    }
    // Lets every move of the bar end.
    static void settle() { ui::testing::advance(0.5); }
    ui::TextView& field() { return bar->textInputView()->textView(); }

    // A recording manager of the test's own, told to the bar.
    void useOwnRecorder() {
        manager = AudioRecordManager::create(std::make_shared<ZMAudioRecorder>());
        manager->setDelegate(std::static_pointer_cast<AudioRecordManagerDelegate>(
            std::shared_ptr<ZMMessageInputView>(bar)));
        bar->setRecordManager(manager);
    }
    void pressTalk() {
        // Type 0 is text mode, where the talk button is hidden. A second press in the same test
        // finds voice mode already on and must not switch back.
        if (bar->inputSwitchButtonType() == 0) {
            bar->inputSwitchAction();
            settle();
        }
        const ui::Event event;
        auto talk = bar->speakerTouchView();
        talk->touchesBegan({ui::Touch{talk->convertPointToView(talk->bounds().center(), nullptr), talk}}, event);
        // Recording starts asynchronously; hold counts packets from here, so it must really be
        // running.
        ASSERT_TRUE(runUntil([&] { return manager->recorder().isRecording(); }));
    }
    // Keeps the finger down for whole 0.2 s buffers.
    void hold(double seconds) {
        const auto start = manager->recorder().recordPacket();
        // A 0.2 s buffer carries 1600 packets, so holding 1.0 s takes five rounds and 8000
        // packets. Waiting in each round keeps the recorder in step with the test clock. The 1e-9
        // saves the last round from rounding: 3 * 0.2 comes out slightly above 0.6.
        for (int i = 1; i * 0.2 <= seconds + 1e-9; ++i) {
            ui::testing::advance(0.2);
            ASSERT_TRUE(runUntil([&] { return manager->recorder().recordPacket() >= start + 1600 * i; }));
        }
    }
    // The point is in window coordinates, as the cancel mark lies in the window and not in the
    // bar.
    void releaseAt(gfx::Point inWindow) {
        const ui::Event event;
        auto talk = bar->speakerTouchView();
        talk->touchesEnded({ui::Touch{inWindow, talk}}, event);
    }
    void settleRecording() {
        // An empty queue alone is not enough, as the recorder may still be stopping. The idle run
        // afterwards lets pending calls reach the delegate, so an empty list really means nothing
        // was sent.
        ASSERT_TRUE(runUntil([&] { return manager->queue().operationCount() == 0 && !manager->recorder().isRecording(); }));
        runUntilIdle();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::View> screen;
    ui::Ref<ZMMessageInputView> bar;
    std::shared_ptr<BarSink> sink = std::make_shared<BarSink>();
    std::shared_ptr<AudioRecordManager> manager;
};

TEST_F(ChatInputBarTest, ReturnSendsTheTextAndEmptiesTheFieldButNothingWhenEmpty) {
    ui::testing::typeText(field(), "\n");
    EXPECT_TRUE(sink->texts.empty());
    EXPECT_EQ(field().text(), "");
    ui::testing::typeText(field(), "abc\n");
    EXPECT_EQ(sink->texts, std::vector<std::string>{"abc"});
    EXPECT_EQ(field().text(), "");
}

TEST_F(ChatInputBarTest, TheBarRidesOnTheKeyboardAndTheDelegateHearsEveryMoveFirst) {
    ASSERT_TRUE(bar->textInputView()->becomeFirstResponder());
    settle();
    EXPECT_EQ(bar->keyboardStatus(), 1);
    // The keyboard's frame is in window coordinates while the bar's is in the screen view, which
    // starts 20 points lower. The toolbar's bottom edge, 45 below the bar's top, must touch the
    // keyboard.
    const gfx::Rect keyboard = screen->convertRectFromView(ui::Keyboard::frame(), nullptr);
    EXPECT_EQ(bar->frame().minY() + 45, keyboard.minY());
    ASSERT_FALSE(sink->frames.empty());
    EXPECT_EQ(sink->frames.back(), bar->frame());

    bar->closeKeyboardArea();
    settle();
    EXPECT_EQ(bar->keyboardStatus(), 0);
    EXPECT_EQ(bar->frame().minY(), kHeight - 45);
    EXPECT_FALSE(bar->isKeyboardAreaOpened());
}

TEST_F(ChatInputBarTest, ThreeLinesShrinkForVoiceAndComeBackForText) {
    ui::testing::typeText(field(), "one line of text that runs long, a second line of text that runs long, "
                                   "and a third line of text too");
    settle();
    const double lines = bar->textInputView()->numberOfLines();
    ASSERT_GE(lines, 3);
    const double toolbar = bar->toolbarView()->frame().height();
    ASSERT_GT(toolbar, 45);
    const double grownTop = bar->frame().minY();
    // The bar grows by as much as its toolbar does, so the panel area keeps its 216 points.
    EXPECT_EQ(bar->frame().height(), 261 + (toolbar - 45));

    bar->inputSwitchAction();
    settle();
    EXPECT_EQ(bar->inputSwitchButtonType(), 1);
    EXPECT_EQ(bar->toolbarView()->frame().height(), 45);
    EXPECT_EQ(bar->frame().height(), 261);
    EXPECT_EQ(bar->frame().minY(), kHeight - 45);
    EXPECT_FALSE(bar->speakerTouchView()->isHidden());
    EXPECT_TRUE(bar->inputFieldBackgroundView()->isHidden());

    bar->inputSwitchAction();
    // Read before settling: the grown height is back at once, while the keyboard is checked after
    // the move.
    EXPECT_EQ(bar->toolbarView()->frame().height(), toolbar);
    EXPECT_EQ(bar->frame().height(), 261 + (toolbar - 45));
    settle();
    EXPECT_EQ(bar->keyboardStatus(), 1);
    EXPECT_LT(bar->frame().minY(), grownTop + 1);
    EXPECT_TRUE(bar->speakerTouchView()->isHidden());
}

// Where the typed lines are drawn, in the field's background: one line in its middle, and as the field grows,
// the first line stays below its top border.
TEST_F(ChatInputBarTest, TypedTextSitsInTheMiddleOfTheFieldAndBelowItsTopBorderAsItGrows) {
    auto& text = field();
    auto* background = bar->inputFieldBackgroundView().get();
    // The first line's box, from the field's inset and scroll offset, converted into the
    // background view. Scrolling the field by 10 points moves the box up by 10, so a line pushed
    // over the border is noticed.
    auto firstLine = [&] {
        const gfx::Rect box(ui::TextView::kTextInset, ui::TextView::kTextInset - text.contentOffset().y,
                            text.bounds().width(), text.font().lineHeight());
        return background->convertRectFromView(box, &text);
    };
    for (const char* typed : {"新茶几时到", "abc"}) {
        SCOPED_TRACE(typed);
        text.setText("");
        ui::testing::typeText(text, typed);
        settle();
        const gfx::Rect line = firstLine();
        EXPECT_NEAR(line.midY(), background->bounds().midY(), 1);
    }
    ui::testing::typeText(text, " and more words, enough of them to need a second line and a third one too");
    settle();
    const int lines = bar->textInputView()->numberOfLines();
    ASSERT_GE(lines, 3);
    // Beyond four lines the field would scroll, and the comparison of the two margins below would
    // no longer hold.
    ASSERT_LE(lines, 4) << "within the field's four lines";
    ASSERT_GT(background->bounds().height(), 36);
    EXPECT_GE(firstLine().minY(), 5) << "the first line below the border";
    // What is left below the last line, the height less the first line's top and the lines
    // themselves, must match the gap above within 3 points.
    EXPECT_NEAR(background->bounds().maxY() - firstLine().minY() - lines * text.font().lineHeight(), firstLine().minY(), 3)
        << "as far from the bottom border as from the top one";
}

TEST_F(ChatInputBarTest, ThePanelSlidesInAndAPickedEmoticonIsTypedWithTheKeyboardUp) {
    bar->textInputView()->setText("hi ");
    bar->keyboardSwitchAction();
    // Read in mid-move, before settle: the switch that follows must be ignored, so the type stays
    // 0.
    EXPECT_EQ(bar->currentAnimation(), 4);
    // Both buttons wait while the bar moves.
    bar->inputSwitchAction();
    EXPECT_EQ(bar->inputSwitchButtonType(), 0);
    settle();
    EXPECT_EQ(bar->keyboardStatus(), 2);
    EXPECT_EQ(bar->keyboardSwitchButtonType(), 1);
    // With the panel open the whole bar is on screen, its top at 460 - 261 = 199. Status 2 stands
    // for the panel, 1 for the keyboard and 0 for neither.
    EXPECT_EQ(bar->frame().minY(), kHeight - 261);
    auto panel = bar->emoticonSelectionViewController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->view()->frame(), gfx::Rect(0, 45, 320, 216));
    const auto& pages = panel->emoticonGridViews();
    ASSERT_FALSE(pages.empty());
    pages.front()->layoutIfNeeded();
    ui::testing::tap(*pages.front()->emoticonViews().front());
    // The code is added after the text already there, and the keyboard then takes the panel's
    // place.
    EXPECT_EQ(field().text(), "hi " + pages.front()->emoticons().front()->code);
    EXPECT_TRUE(bar->textInputView()->isFirstResponder());
    settle();
    EXPECT_EQ(bar->keyboardStatus(), 1);
    EXPECT_EQ(bar->keyboardSwitchButtonType(), 0);
}

TEST_F(ChatInputBarTest, ReleasingOnTheCancelMarkCancelsAndAnywhereElseSends) {
    useOwnRecorder();
    pressTalk();
    ASSERT_TRUE(bar->speakerPowerView());
    ASSERT_TRUE(bar->speakerCancelView());
    EXPECT_EQ(bar->speakerPowerView()->superview().get(), window.get());
    EXPECT_EQ(bar->speakerCancelView()->center(), (gfx::Point{160, 320}));
    hold(1.0);
    // Exactly the cancel mark's centre. The second recording is released far from it; finding one
    // entry afterwards also shows that the cancelled one did not arrive late.
    releaseAt({160, 320});
    EXPECT_FALSE(bar->speakerPowerView());
    EXPECT_FALSE(bar->speakerCancelView());
    settleRecording();
    EXPECT_TRUE(sink->recordings.empty());

    pressTalk();
    hold(1.0);
    releaseAt({30, 30});
    settleRecording();
    ASSERT_EQ(sink->recordings.size(), 1u);
    // One second was held; 0.8 leaves room for one 0.2 s buffer not yet counted at release.
    EXPECT_GE(sink->recordings.front(), 0.8f);
}

TEST_F(ChatInputBarTest, AShortPressSaysSoForAMomentAndSendsNothing) {
    useOwnRecorder();
    pressTalk();
    hold(0.2);
    releaseAt({30, 30});
    settleRecording();
    EXPECT_TRUE(sink->recordings.empty());
    ASSERT_TRUE(bar->speakerAlertView());
    EXPECT_EQ(bar->speakerAlertView()->superview().get(), window.get());
    EXPECT_EQ(bar->speakerAlertView()->alertLabel()->text(), "对讲时间太短");
    // Time moves only as the test advances it: the notice is still up after 0.7 s and gone by 0.85
    // s.
    ui::testing::advance(0.7);
    EXPECT_TRUE(bar->speakerAlertView()->superview());
    ui::testing::advance(0.15);
    EXPECT_FALSE(bar->speakerAlertView()->superview());
}

TEST_F(ChatInputBarTest, SixtySecondsOfTalkSendThemselves) {
    useOwnRecorder();
    pressTalk();
    // There is no release here. 60.2 s is 301 buffers, one past the minute, so the limit itself
    // must end the recording, take down the cancel mark and send once.
    hold(60.2);
    ui::testing::advance(0.1);
    EXPECT_FALSE(bar->speakerCancelView());
    settleRecording();
    ASSERT_EQ(sink->recordings.size(), 1u);
    EXPECT_GE(sink->recordings.front(), 60.0f);
}

// Levels are held within 0 to 5: 9 becomes 5 and -2 becomes 0. The box is centred across the
// 320-point screen, as 88 + 144 / 2 = 160.
TEST_F(ChatInputBarTest, TheLevelBoxShowsFivePicturesAtMost) {
    auto box = ZMSpeakerPowerInfoView::create();
    EXPECT_EQ(box->powerLevel(), 0);
    box->setPowerLevel(9);
    EXPECT_EQ(box->powerLevel(), 5);
    box->setPowerLevel(-2);
    EXPECT_EQ(box->powerLevel(), 0);
    EXPECT_EQ(box->frame(), gfx::Rect(88, 140, 144, 128));
}

}  // namespace
}  // namespace zm::msg
