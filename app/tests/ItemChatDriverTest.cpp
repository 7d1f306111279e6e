// A chat with the seller opened from the item page, in the running program against the sandbox: the chat
// shows the item's card, its button sends the item's link, and the link reaches the seller, who starts the
// program on another data folder, logs in and finds the message from the chatting account.

#include "DriverTestSupport.h"

#include "sandbox/MessagingOffline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kLink = "/item.htm?id=2001";

class ItemChatDriverTest : public zmtest::DriverTest {};

TEST_F(ItemChatDriverTest, TheItemCardGoesToTheSellerOfTheItem) {
    const std::string folder = screenshotFolder();
    zmtest::StepScript buyer(folder + "/item-chat");
    std::filesystem::create_directories(folder + "/item-chat");
    buyer.then("tap 我的\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nwait 3\nidle");
    buyer.step("open itemDetail://XXX?itemId=2001\nwait 2", "item");
    buyer.step("swipe 160 400 160 120\nwait 1\nswipe 160 400 160 120\nwait 1\ntap 联系卖家\nwait 2\nidle", "card");
    buyer.step("tap 发送宝贝链接\nwait 2\nidle", "sent");
    buyer.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(buyer, &output)) << output << readFile(temporaryFolder() + "/err.txt");

    // The chat with the item's seller, the card on top: the item's title, price and the send button.
    expectShows(buyer, "card", {"controller ZMChatViewController", "\"tea_house_seller\"", "ZMMessageCurrentItemView",
                                "\"Teapot 玻璃 No.1\"", "\"发送宝贝链接\""});
    const auto card = readScreenshot(buyer.shot("card"));
    EXPECT_GT(picturePixels(card, {15, 70, 80, 80}), 1000u) << "the item's picture in the card";
    // Sent: the link in an own bubble, neither failed nor still on its way.
    expectShows(buyer, "sent", {"ZMMessageRichTextBubble", kLink});
    EXPECT_FALSE(zmtest::StepScript::shows(buyer.dump("sent"), "\"失败\"")) << buyer.dump("sent");
    EXPECT_GT(pixelsNear(readScreenshot(buyer.shot("sent")), {120, 100, 200, 380}, 186, 226, 150), 500u)
        << "the own green bubble";

    // The seller was away: the server kept the message for the seller's account.
    const auto waiting = m_sandbox->messagingOfflineBox().messagesFor("cnzumarotea_house_seller");
    ASSERT_EQ(waiting.size(), 1u);

    // The seller's own start, on a data folder of its own.
    std::filesystem::rename(temporaryFolder() + "/data", temporaryFolder() + "/data-chatter");
    zmtest::StepScript seller(folder + "/item-chat-seller");
    std::filesystem::create_directories(folder + "/item-chat-seller");
    seller.then("tap 消息\nwait 1\ntype teahouse@sandbox.test\ntap 密码\ntype zumaro密码9\ntap 登录\nwait 3\nidle");
    seller.step("wait 2\nidle", "recent");
    seller.step("tap sandbox_chatter\nwait 2\nidle", "chat");
    seller.then("quit");
    ASSERT_TRUE(runSteps(seller, &output)) << output << readFile(temporaryFolder() + "/err.txt");
    // Among the recent contacts: the chatting account, its last message the link, unread.
    expectShows(seller, "recent", {"\"sandbox_chatter\"", kLink, "badge 消息=1"});
    expectShows(seller, "chat", {"controller ZMChatViewController", "ZMMessageRichTextBubble", kLink});
}

}  // namespace
