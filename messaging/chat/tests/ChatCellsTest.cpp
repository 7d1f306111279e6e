/*
 * Checks what a message cell shows for a stored message and what it reports when touched. Each
 * test inserts a QXMessage, puts it in a cell inside a real window and reads the frames, labels
 * and bubbles that result. Taps and menu actions come back through a recording delegate as
 * strings. Sound player, URL cache, locale and emoticon catalogues are shared between tests, so
 * they are reset around their use. Decoded animations arrive later from a background worker, so
 * those checks run the loop until the answer is in.
 */
#include "messaging/chat/EmoticonFactory.h"
#include "messaging/chat/ZMMessageViewCell.h"
#include "messaging/chat/tests/ChatTestSupport.h"
#include "messaging/services/GlobalSoundPlayer.h"

#include "models/ZMWapItem.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/URLCache.h"

namespace zm::msg {
namespace {

// Writes the calls into one list, in order of arrival, so a test can compare both order and
// arguments: a delete of "copy me" becomes "delete copy me".
class CellSink : public ZMMessageViewCellDelegate {
public:
    void messageViewCellDeleteQXMessage(ZMMessageViewCell&, const rt::Ref<db::ManagedObject>& message) override {
        calls.push_back("delete " + message->value("content").stringValue());
    }
    void messageViewCellAudioBubbleDidStartAniamtion(ZMMessageViewCell&, const ui::Ref<ZMMessageAudioBubble>&) override {
        calls.push_back("start");
    }
    void messageViewCellAudioBubbleDidStoptAniamtion(ZMMessageViewCell&, const ui::Ref<ZMMessageAudioBubble>&) override {
        calls.push_back("stop");
    }
    void messageViewCellImageDidTapped(ZMMessageViewCell&, const std::string& url) override { calls.push_back("picture " + url); }
    std::vector<std::string> calls;
};

// Holds the window the cells live in and the sink they report to. The sink is a member, so it
// stays alive as long as the test's cells may call it.
class ChatCellsTest : public chattest::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        useRepositoryBundle();
        ui::URLCache::resetShared();
        storeClientLogin();
        window = makeWindow();
    }
    void TearDown() override {
        // The player is shared and would go on playing after a test that tapped a voice bubble, so
        // it is stopped before the base class takes its own state down.
        GlobalSoundPlayer::sharedSoundPlayer().stopPlaySound();
        ui::URLCache::resetShared();
        ChatTest::TearDown();
    }

    // Inserts the message in the test's own store. The default status 1 shows neither spinner nor
    // failure label, so tests about other things get a plain bubble. The sender follows the
    // direction: the buyer for outgoing messages, the seller for incoming ones.
    rt::Ref<db::ManagedObject> message(int type, std::string content, bool outgoing, int status = 1,
                                       fnd::TimeInterval time = zmtest::kTestEpoch) {
        auto made = manager->managedObjectContext()->insertNewObject("QXMessage").value();
        made->setValue("type", fnd::Value(type));
        made->setValue("content", fnd::Value(std::move(content)));
        made->setValue("isOutgoing", fnd::Value(outgoing));
        made->setValue("status", fnd::Value(status));
        made->setValue("time", fnd::Value::date(time));
        made->setValue("senderId", fnd::Value(outgoing ? "cnzumarosandbox_buyer" : "cnzumarosandbox_seller"));
        return made;
    }
    // The message is set last, when the cell already has its width, delegate and window, so the
    // frames read afterwards belong to a 320-point row. The default height of 120 matters to tests
    // that look at the row's bottom; they pass their own.
    ui::Ref<ZMMessageViewCell> cell(const rt::Ref<db::ManagedObject>& shown, double height = 120) {
        auto made = ZMMessageViewCell::create("MessageCell");
        made->setFrame({0, 0, 320, height});
        made->setDelegate(sink);
        window->addSubview(made);
        made->setQxMessage(shown);
        return made;
    }

    ui::Ref<ui::Window> window;
    std::shared_ptr<CellSink> sink = std::make_shared<CellSink>();
};

TEST_F(ChatCellsTest, OwnMessagesShowTheirSendStatusAndIncomingOnesNone) {
    struct Case {
        bool outgoing;
        int status;
        bool spinner;
        bool failed;
    };
    // Outgoing: 0 spins, 4 and -1 show the failure label, 1 to 3 show nothing. Incoming messages
    // show nothing even with 0 or 4, the values that would mark an outgoing one.
    const Case cases[] = {{true, 0, true, false},  {true, 1, false, false}, {true, 2, false, false},
                          {true, 3, false, false}, {true, 4, false, true},  {true, -1, false, true},
                          {false, 0, false, false}, {false, 4, false, false}};
    for (const Case& c : cases) {
        auto shown = cell(message(0, "hello", c.outgoing, c.status));
        const std::string name = std::to_string(c.outgoing) + "/" + std::to_string(c.status);
        // A view counts as shown only while it has a superview, since the cell may keep a detached
        // one.
        const bool spinning = shown->sendingIndicatorView() && shown->sendingIndicatorView()->superview();
        const bool failed = shown->statusLabel() && shown->statusLabel()->superview();
        EXPECT_EQ(spinning, c.spinner) << name;
        EXPECT_EQ(failed, c.failed) << name;
        const gfx::Rect bubble = shown->messageBubble()->frame();
        if (c.outgoing) {
            // The avatar ends at 282 + 36 = 318, two points from the row's right edge, and the
            // bubble ends two points left of the avatar, at 280.
            EXPECT_EQ(shown->messageAvatarView()->frame(), gfx::Rect(282, 6, 36, 36)) << name;
            EXPECT_EQ(bubble.maxX(), 280) << name;
        } else {
            EXPECT_EQ(bubble.origin, (gfx::Point{40, 6})) << name;
        }
        if (failed) {
            EXPECT_EQ(shown->statusLabel()->text(), "失败") << name;
            EXPECT_EQ(shown->statusLabel()->frame().maxX(), bubble.minX() - 8);
            EXPECT_EQ(shown->statusLabel()->frame().maxY(), bubble.maxY() - 8);
        }
        if (spinning) {
            EXPECT_EQ(shown->sendingIndicatorView()->frame().maxX(), bubble.minX() - 6);
        }
        // Without this the eight cells would pile up in the one window.
        shown->removeFromSuperview();
    }
}

// Types 1 and 6 share the picture size, and 0 and 5 the text size. Types 3, 7 and 12 get no bubble
// at all, so code that uses messageBubble() must allow for null.
TEST_F(ChatCellsTest, EachKindGetsItsBubbleSizedAroundItsContent) {
    EXPECT_EQ(cell(message(1, "http://pic.example.com/a.jpg", false))->messageBubble()->frame().size,
              (gfx::Size{112, 108}));
    EXPECT_EQ(cell(message(6, "http://pic.example.com/a.jpg", true))->messageBubble()->frame().size,
              (gfx::Size{112, 108}));
    EXPECT_EQ(cell(message(2, "key", false))->messageBubble()->frame().size, (gfx::Size{114, 55}));
    EXPECT_EQ(cell(message(4, "&dance", false))->messageBubble()->frame().size, (gfx::Size{87, 83}));
    for (int type : {3, 7, 12})
        EXPECT_FALSE(cell(message(type, "x", false))->messageBubble()) << type;
    auto text = cell(message(0, "hello there /:)", true));
    // The expected size comes from the bubble's own calculation, so this checks that the cell uses
    // that size, not the figures themselves.
    EXPECT_EQ(text->messageBubble()->frame().size, ZMMessageRichTextBubble::bubbleSizeWithText("hello there /:)"));
    EXPECT_EQ(cell(message(5, "hello there /:)", true))->messageBubble()->frame().size,
              ZMMessageRichTextBubble::bubbleSizeWithText("hello there /:)"));
}

// Relies on the test clock: a morning hour for the "上午" check, and a day in 2012 from 2 January
// on, since 366 days earlier must fall in 2011.
TEST_F(ChatCellsTest, TimesOfTodayShowTheLocalesClockAndOtherDaysTheFullDate) {
    fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    const fnd::TimeInterval now = fnd::Date::now().timeIntervalSince1970();
    const std::string clock = fnd::DateFormatter(fnd::DateFormatter::dateFormatFromTemplate("hh:mm  a", fnd::Locale("zh_CN")))
                                  .stringFromDate(fnd::Date(now));
    EXPECT_EQ(ZMMessageViewCell::dateFormatString(fnd::Date(now)), clock);
    EXPECT_NE(clock.find("上午"), std::string::npos);
    // A day back is exactly 86400 seconds, so even yesterday gets the full date in place of the
    // clock.
    EXPECT_EQ(ZMMessageViewCell::dateFormatString(fnd::Date(now - 86400)),
              fnd::DateFormatter("yyyy-MM-dd HH:mm").stringFromDate(fnd::Date(now - 86400)));
    EXPECT_EQ(ZMMessageViewCell::dateFormatString(fnd::Date(now - 366 * 86400)).substr(0, 5), "2011-");
    const auto lastDay = fnd::DateFormatter("yyyy-MM-dd HH:mm").dateFromString("2012-12-31 18:05");
    ASSERT_TRUE(lastDay);
    EXPECT_EQ(ZMMessageViewCell::dateFormatString(*lastDay), "2012-12-31 18:05");

    auto shown = cell(message(0, "hi", false, 1, now));
    shown->setShouldShowTime(true);
    ASSERT_TRUE(shown->messageTimeView());
    EXPECT_EQ(shown->messageTimeView()->tipLabel()->text(), clock);
    // The time takes a 35-point strip below the 6-point margin. Its 21-point tip is centred there:
    // 6 + 17.5 - 10.5 = 13. The bubble moves down by the strip, from 6 to 41.
    EXPECT_EQ(shown->messageTimeView()->frame().minY(), std::floor(6 + 17.5 - 10.5));
    EXPECT_EQ(shown->messageBubble()->frame().minY(), 41);
    // The locale is set for the whole process, so it is put back for the tests that follow.
    fnd::Locale::resetCurrentLocale();
}

TEST_F(ChatCellsTest, TipsAreSixtyWideUntilTheirTextNeedsMore) {
    for (const std::string& text : {std::string("1"), std::string("12:05"), std::string(ZMMessageViewCell::kNoMoreHistory)}) {
        auto tip = ZMMessageViewCellTip::createWithTip(text);
        const double label = tip->tipLabel()->frame().width();
        // The 22 points are the room beside the label. The minimum rules up to a label of 38, as
        // 38 + 22 = 60; from there the tip grows with its text.
        EXPECT_EQ(tip->frame().width(), std::max(60.0, label + 22)) << text;
        EXPECT_EQ(tip->frame().height(), 21);
    }
    // A 30-point text stays 60 wide; a 50-point one makes the tip 72.
    auto narrow = ZMMessageViewCellTip::createWithTip("12:05");
    EXPECT_LE(narrow->tipLabel()->frame().width(), 38);
    EXPECT_EQ(narrow->frame().width(), 60);
    auto wide = ZMMessageViewCellTip::createWithTip(ZMMessageViewCell::kNoMoreHistory);
    EXPECT_GT(wide->frame().width(), 60);

    auto shown = cell(message(0, "hi", false));
    shown->setShouldShowLoading(true);
    shown->setShouldShowNoMoreHistory(true);
    ASSERT_TRUE(shown->loadingIndicatorView());
    // Loading takes 24 points and the history tip 35, stacked above the bubble: 6 + 24 + 35 = 65.
    // The spinner sits in the middle of its own strip, 6 + 12 = 18. With loading off, the bubble
    // goes back up to 41.
    EXPECT_EQ(shown->loadingIndicatorView()->center(), (gfx::Point{160, 18}));
    EXPECT_EQ(shown->messageBubble()->frame().minY(), 65);
    shown->setShouldShowLoading(false);
    EXPECT_FALSE(shown->loadingIndicatorView());
    EXPECT_EQ(shown->messageBubble()->frame().minY(), 41);
}

TEST_F(ChatCellsTest, AVoiceMessageShowsItsSecondsAndTwoTapsStopIt) {
    auto shown = cell(message(2, "voice-key", false));
    auto audio = std::dynamic_pointer_cast<ZMMessageAudioBubble>(shown->messageBubble());
    ASSERT_TRUE(audio);
    // The duration is set after the cell was filled, so the same message is given again to refresh
    // it. The bubble is then fetched anew, because the cell may have replaced it.
    shown->qxMessage()->setValue("duration", fnd::Value(9));
    shown->setQxMessage(shown->qxMessage());
    audio = std::dynamic_pointer_cast<ZMMessageAudioBubble>(shown->messageBubble());
    EXPECT_EQ(audio->durationLabel()->text(), "9\"");
    ui::testing::tap(*audio);
    EXPECT_TRUE(audio->isAnimating());
    ui::testing::tap(*audio);
    EXPECT_FALSE(audio->isAnimating());
    EXPECT_FALSE(GlobalSoundPlayer::sharedSoundPlayer().isPlaying());
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"start", "stop"}));

    auto picture = cell(message(1, "http://pic.example.com/full.jpg", true));
    ui::testing::tap(*picture->messageBubble());
    EXPECT_EQ(sink->calls.back(), "picture http://pic.example.com/full.jpg");
}

TEST_F(ChatCellsTest, AKnownAnimatedEmoticonPlaysOnceDecodedAwayFromTheScreen) {
    struct Case {
        const char* code;
        bool plays;
    };
    // The catalogue reads its "+" as "&": messages carry the "&" form. Other text is no address to fetch.
    const Case cases[] = {{"[&jump]", true}, {"[&wink]", true}, {"[+jump]", false}, {"jump", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Reloaded for each case, so that an animation decoded for an earlier one cannot decide
        // the result.
        EmoticonFactory::reloadCatalogues();
        auto shown = cell(message(4, c.code, false));
        auto bubble = std::dynamic_pointer_cast<ZMMessageGifBubble>(shown->messageBubble());
        ASSERT_TRUE(bubble);
        EXPECT_FALSE(bubble->gifImageView()) << "nothing decoded on the main thread";
        if (!c.plays) {
            // The loop runs until nothing is left to do, so a picture that arrived late would be
            // caught too.
            runUntilIdle();
            EXPECT_FALSE(bubble->gifImageView());
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return bubble->gifImageView() != nullptr; }));
        const auto& view = bubble->gifImageView();
        EXPECT_GE(view->animationImages().size(), 2u);
        EXPECT_TRUE(view->isAnimating());
        EXPECT_EQ(view->frame().size, (gfx::Size{ZMMessageGifBubble::kEmoticonSide, ZMMessageGifBubble::kEmoticonSide}));
        EXPECT_EQ(view->superview().get(), bubble.get());
        // Reused for a message without a picture, the bubble shows none, also once the old one is ready.
        EmoticonFactory::reloadCatalogues();
        // The second message replaces the first before its decoding has been answered. The late
        // answer must not put the old animation into the bubble that now stands for "jump".
        shown->setQxMessage(message(4, c.code, false));
        shown->setQxMessage(message(4, "jump", false));
        bubble = std::dynamic_pointer_cast<ZMMessageGifBubble>(shown->messageBubble());
        // The worker runs in order: once a later job's answer is in, the decoded animation's is too.
        bool drained = false;
        fnd::runInBackground([] { return true; }, [&](bool) { drained = true; });
        ASSERT_TRUE(runUntil([&] { return drained; }));
        EXPECT_FALSE(bubble->gifImageView());
    }
}

TEST_F(ChatCellsTest, CopyPutsTheTextOnThePasteboardAndDeleteAsksTheScreen) {
    auto shown = cell(message(0, "copy me", true));
    EXPECT_TRUE(shown->canPerformAction("copyMessage:", nullptr));
    EXPECT_TRUE(shown->canPerformAction("deleteMessage:", nullptr));
    EXPECT_FALSE(shown->canPerformAction("paste:", nullptr));
    shown->performAction("copyMessage:", nullptr);
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "copy me");
    // The cell itself asks for the deletion through the delegate; the sink records the request and
    // removes nothing.
    shown->performAction("deleteMessage:", nullptr);
    EXPECT_EQ(sink->calls, std::vector<std::string>{"delete copy me"});
}

TEST_F(ChatCellsTest, TheRowThatCarriesTheItemShowsItsCardAtTheBottom) {
    auto item = std::make_shared<ZMWapItem>();
    item->setTitle("Tea cup");
    item->setPrice("12.50");
    item->setSold("3");
    item->setDetail_url("http://item.example.com/9");
    auto shown = cell(message(0, "hi", false), 300);
    shown->setCurrentItem(item);
    // The card is placed during layout, so a layout pass is forced before its frame is read, and
    // again after the item is cleared.
    shown->layoutIfNeeded();
    ASSERT_TRUE(shown->currentItemView());
    // The card is 158 high and stands on the bottom of the 300-point row: 300 - 158 = 142.
    EXPECT_EQ(shown->currentItemView()->frame(), gfx::Rect(0, 142, 320, 158));
    ui::testing::tap(*shown->currentItemView()->sendButton());
    shown->setCurrentItem(nullptr);
    shown->layoutIfNeeded();
    EXPECT_FALSE(shown->currentItemView());
}

}  // namespace
}  // namespace zm::msg
