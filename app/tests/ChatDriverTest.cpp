// The chat screen in the running program against the sandbox: the chatting account logs in, a seller's
// talkTo:// link opens the conversation the sandbox kept for it (every kind of bubble), text with an
// emoticon is typed and sent, the talk button is held to record and send, a press lifted on the cancel mark
// sends nothing, too short a press is refused,
// the voice message plays, older messages page in, a message is deleted from the long-press menu, and the
// chat closes. An emoji with a skin tone is sent and shows in colour. A picture bubble tapped opens the picture
// viewer, the small picture filling it.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class ChatDriverTest : public zmtest::DriverTest {};

TEST_F(ChatDriverTest, TheSellersConversationFromLoginToClosing) {
    const std::string folder = screenshotFolder();
    std::string script = "tap 我的\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nwait 3\nidle\n";
    std::vector<std::string> shots;
    const auto step = [&](const std::string& commands, const std::string& name) {
        script += commands + "dump\nscreenshot " + folder + "/chat-" + name + ".png\n";
        shots.push_back(folder + "/chat-" + name + ".png");
    };
    // The input bar's field, emoticon button and talk switch at the bottom of the 480-point window.
    step("open talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26\nwait 1\n", "bubbles");
    step("tap 160 458\nwait 1\ntype 新茶几时到\n", "typing");
    step("tap 296 242\nwait 1\n", "emoticons");
    step("tap 26 300\nreturn\nwait 2\n", "sent");
    // The keyboard is up: the bar's voice switch stands above it; in voice mode the bar is back at the bottom
    // and the talk button takes the field's place.
    step("tap 25 242\nwait 1\n", "voice");
    // Held down: the level box and the cancel mark; too short a press is refused; 2.5 s are sent as 2";
    // a press lifted on the cancel mark sends nothing.
    step("press 160 458\nwait 1\n", "recording");
    step("release 160 320\nwait 1\n", "cancelled");
    step("hold 160 458 0.3\nwaitfor 对讲时间太短\n", "tooShort");
    step("wait 1\nhold 160 458 2.5\nwaitfor 2\"\n", "recorded");
    step("swipe 160 120 160 440\nwait 1\ntap 9\"\nwait 1\n", "playing");
    step("swipe 160 120 160 440\nwait 1\nswipe 160 120 160 440\nwait 1\n", "pagedUp");
    step("swipe 160 120 160 440\nwait 1\nswipe 160 120 160 440\nwait 1\nhold 包邮到家\n", "menu");
    step("tap 复制\nwait 1\npasteboard\nhold 包邮到家\n", "copied");
    step("tap 删除\nwait 1\n", "deleted");
    step("back\nwait 1\n", "closed");
    step("tap 消息\nwait 2\n", "recent");
    script += "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), shots.size()) << output;
    for (const auto& shot : shots)
        expectScreenshot(shot);
    const auto at = [&](std::size_t i) { return trees[i]; };
    // The newest page: the seller's bubbles of every kind, time rows past five minutes, the seller button.
    EXPECT_TRUE(has(at(0), "controller ZMChatViewController") && has(at(0), "\"sandbox_seller\"") && has(at(0), "\"卖家店铺\""));
    for (const char* bubble : {"ZMMessageRichTextBubble", "ZMMessageImageBubble", "ZMMessageGifBubble"})
        EXPECT_TRUE(has(at(0), bubble)) << bubble;
    EXPECT_TRUE(has(at(0), "\"2012-06-10 05:26\"")) << at(0);
    // Typed, the emoticon panel, then sent with the emoticon: an own bubble.
    EXPECT_TRUE(has(at(1), "\"新茶几时到\""));
    EXPECT_TRUE(has(at(2), "\"微笑\"") && has(at(2), "ZMEmoticonGridView"));
    EXPECT_TRUE(has(at(3), "\"新茶几时到.\"")) << "sent with the emoticon's place";
    // It carries the time it was sent (the sandbox's day), in a time row of its own after the seller's last.
    EXPECT_TRUE(has(at(3), "\"2012-06-11 ")) << at(3);
    EXPECT_FALSE(has(at(3), "1970-01-01")) << at(3);
    const auto sent = readScreenshot(shots[3]);
    EXPECT_GT(pixelsNear(sent, {150, 150, 120, 60}, 186, 226, 150), 500u) << "the own green bubble";
    // Voice mode: the talk button; held, the level box over the chat, in its dark rounded square.
    EXPECT_TRUE(has(at(4), "ZMSpeakerTouchView"));
    EXPECT_TRUE(has(at(5), "ZMSpeakerPowerInfoView")) << at(5);
    const gfx::Rect inTheBox{180, 230, 40, 30};
    EXPECT_GT(pixelsNear(readScreenshot(shots[5]), inTheBox, 116, 118, 120), 2000u) << "the level box, dimming the chat";
    EXPECT_FALSE(has(at(6), "ZMSpeakerPowerInfoView"));
    EXPECT_FALSE(has(at(6), "ZMMessageAudioBubble")) << "lifted on the cancel mark: nothing sent";
    EXPECT_TRUE(has(at(7), "\"对讲时间太短\"")) << at(7);
    EXPECT_GT(pixelsNear(readScreenshot(shots[7]), inTheBox, 116, 118, 120), 2000u) << "the alert box";
    EXPECT_FALSE(has(at(7), "ZMMessageAudioBubble"));
    // The 2.5 s hold went out as a voice message of 2".
    EXPECT_TRUE(has(at(8), "ZMMessageAudioBubble") && has(at(8), "\"2\\\"\"")) << at(8);
    // The voice message plays above the known animated emoticon, which plays its catalogue picture.
    EXPECT_TRUE(has(at(9), "ZMMessageAudioBubble") && has(at(9), "\"9\\\"\""));
    const auto pictures = [](const std::string& tree) {
        std::size_t found = 0;
        for (auto at = tree.find("ImageView (18,14 55x55)"); at != std::string::npos; at = tree.find("ImageView (18,14 55x55)", at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(pictures(at(9)), 2u) << "the known and the fetched animated emoticon both show a picture\n" << at(9);
    EXPECT_GT(pixelsNear(readScreenshot(shots[9]), {55, 210, 60, 70}, 255, 204, 51), 1000u) << "the jumping face";
    // Older pages came in up to the first message.
    EXPECT_TRUE(has(at(10), "\"好的\"") && has(at(10), "\"2012-06-10 04:36\""));
    EXPECT_TRUE(has(at(11), "\"无更多历史消息记录\"") && has(at(11), "\"您好，欢迎光临小店 .\""));
    // The long-press menu is drawn over the chat, pointing at the bubble: a dark bar with its two items.
    EXPECT_TRUE(has(at(11), "EditMenuBar") && has(at(11), "Button") && has(at(11), "\"复制\"")) << at(11);
    const std::size_t menuAt = at(11).find("EditMenuBar");
    EXPECT_NE(at(11).find("\"删除\"", menuAt), std::string::npos) << at(11);
    // Its window is the line before the bar: "Window (x,y wxh)".
    const std::size_t barLine = at(11).rfind('\n', menuAt);
    const std::size_t windowAt = at(11).rfind('\n', barLine - 1) + 1;
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(at(11).c_str() + windowAt, "Window (%lf,%lf %lfx%lf)", &x, &y, &w, &h), 4) << at(11);
    EXPECT_GT(pixelsNear(readScreenshot(shots[11]), gfx::Rect(x, y, w, h).inset(6, 16), 30, 30, 30), 150u)
        << "the dark bar, at " << x << "," << y;
    // 复制 put the text on the pasteboard.
    EXPECT_NE(output.find("pasteboard \"包邮到家"), std::string::npos) << output;
    // Deleted from the long-press menu; back closes the chat.
    EXPECT_FALSE(has(at(13), "\"包邮到家\"")) << at(13);
    EXPECT_TRUE(has(at(13), "\"青花茶杯一套六只\""));
    EXPECT_FALSE(has(at(14), "controller ZMChatViewController"));
    // The conversation just written in comes first among the recent contacts: its row is the top one (the tree
    // lists rows in the order they were made, each with its place).
    const std::string& recent = at(15);
    const auto rowTop = [&](const std::string& name) {
        const auto label = recent.find("\"" + name + "\"");
        const auto row = label == std::string::npos ? label : recent.rfind("ZMQuillixContactCell (0,", label);
        return row == std::string::npos ? -1.0 : std::stod(recent.substr(row + 24));
    };
    EXPECT_EQ(rowTop("sandbox_seller"), 44.0) << recent;
    EXPECT_GT(rowTop("tea_house"), 44.0) << recent;
}

// "👍🏽" goes out as typed and its bubble shows one picture in the skin tone, not boxes in the text's colour.
TEST_F(ChatDriverTest, AnEmojiWithASkinToneIsSentAndDrawnInColour) {
    const std::string shot = screenshotFolder() + "/chat-emoji.png";
    const std::string script = "tap 我的\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nwait 3\n"
                               "idle\nopen talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26\nwait 1\n"
                               "tap 160 458\nwait 1\ntype 好的\U0001F44D\U0001F3FD\nreturn\nwait 2\ndump\nscreenshot " +
                               shot + "\nquit\n";
    std::string output;
    ASSERT_EQ(runProgram(script, output), 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), 1u) << output;
    EXPECT_TRUE(has(trees[0], "\"好的\U0001F44D\U0001F3FD\"")) << trees[0];
    expectScreenshot(shot);
    // The medium skin tone over the chat above the keyboard (the own bubble is green, the text black).
    EXPECT_GT(pixelsNear(readScreenshot(shot), {0, 64, 320, 180}, 185, 135, 100), 300u) << "the toned picture";
}

TEST_F(ChatDriverTest, APictureTappedFillsTheViewer) {
    zmtest::StepScript steps(screenshotFolder());
    steps.then("tap 我的\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nwait 3\nidle");
    steps.step("open talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26\nwait 1", "chat-picture-bubble");
    // The bubble of the seller's last picture, above the last text.
    steps.step("tap 100 280\nwait 2\nidle", "chat-picture-viewer");
    steps.step("tap sandbox_seller\nwait 1", "chat-picture-closed");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "chat-picture-viewer", {"controller ZMSingleImageViewController", "SimplePhotoView"});
    expectShows(steps, "chat-picture-closed", {"controller ZMChatViewController"});
    // The 8-point picture grows to the viewer's width, whole, on black: no dot in the middle of the screen.
    const auto viewer = readScreenshot(steps.shot("chat-picture-viewer"));
    ASSERT_TRUE(viewer);
    const auto lit = [](int r, int g, int b) { return r + g + b > 120; };
    EXPECT_GT(pixelsWhere(viewer, {0, 104, 320, 320}, lit), 4u * 280 * 280) << "the picture across the screen";
    EXPECT_GT(pixelsWhere(viewer, {20, 250, 20, 20}, lit), 1000u) << "near the left edge too";
}

}  // namespace
