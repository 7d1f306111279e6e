// What the sandbox's messaging server offers for receiving, seen through the transport: the offline
// messages with their tip, download route and deletion, the rooms with their stamps, sends and notifies,
// and the pushed contact-operation and plug-in tips.

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImCommandIds.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/tests/TransportFixture.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/net/HttpQueue.h"
#include "platform/security/Encoding.h"
#include "sandbox/MessagingOffline.h"
#include "sandbox/MessagingOfflineService.h"
#include "sandbox/MessagingRooms.h"
#include "sandbox/MessagingTips.h"

namespace zm::msg {
namespace {

using testing::Client;
using testing::Delivery;
using testing::kBuyer;
using testing::kBuyerPassword;
using testing::kSeller;
using testing::kSellerPassword;

// A room the sandbox has from the start: the tests below ask for its name, members and messages
// without creating it. It also serves as the sender of an offline item and as the receiver of a
// room send.
constexpr const char* kTripRoom = "mpcsroom1001";

// Adds to the transport fixture what the receiving tests share: a logged-in client, blocking calls
// over the messaging connection and downloads over HTTP. The helpers that return values check with
// EXPECT, as ASSERT needs a void function, so after a failed check they still return and the test
// goes on.
class SandboxReceivingTest : public testing::TransportTest {
protected:
    // This name hides the base fixture's check of the same name, which is why that one is called
    // with its class name below. A failed login is reported, but the client is returned all the
    // same.
    Client& loggedIn(const std::string& loginId, const std::string& password) {
        Client& c = makeClient();
        c.net->initNet(1);
        startLogin(c, loginId, password, {server().address()});
        EXPECT_TRUE(TransportTest::loggedIn(c));
        return c;
    }
    sandbox::MessagingOfflineService& offline() { return m_sandbox->messagingOfflineService(); }
    sandbox::MessagingRooms& rooms() { return m_sandbox->messagingRooms(); }

    fnd::Result<net::HttpResponse> download(const std::string& uid, const std::string& token, int count) {
        // The user id is Base64 text, which can contain '+', '/' and '='. Percent escaping keeps
        // these from being read as part of the query's own syntax.
        const std::string url = m_sandbox->baseUrl() + sandbox::kOfflineMessagesPath + "?uid=" +
                                fnd::percentEscape(sec::base64Encode(uid)) + "&token=" + token +
                                "&count=" + std::to_string(count);
        // Blocks until the download ends. An HTTP error status is still an answer: a refused token
        // gives a result holding status 401, not a failed result.
        return net::HttpQueue::named("SandboxReceivingTest", 1, 10.0)->sendSynchronous(net::HttpRequest(url));
    }
    // The answer of one call, once it arrived.
    std::string call(Client& c, std::uint32_t cmdid, const std::string& body) {
        // Counted before sending, because the log also holds earlier answers. The wait is for
        // exactly one more, so calls that succeed on the same client must not overlap with this
        // one.
        const std::size_t before = c.log.count(Delivery::Success);
        c.net->asyncCall(cmdid, body, c.callback(), 30);
        EXPECT_TRUE(waitFor([&] { return c.log.count(Delivery::Success) == before + 1; }));
        const Delivery* answer = c.log.last(Delivery::Success);
        // Without any successful answer in the log the body is empty, and the caller's unpacking
        // then reports the problem too.
        return answer ? answer->body : std::string();
    }
    // The two flags are the stamps of what the caller already has. With 0 and 0 the trip room
    // comes whole; with its current stamps both lists come back empty. The request goes through
    // the blocking call, so it does not suit a request the server is told to leave unanswered.
    CMpcsRspGetroominfo roomInfo(Client& c, const std::string& roomId, std::int64_t msgFlag, std::int64_t memberFlag) {
        CMpcsReqGetroominfo request;
        request.roomId = roomId;
        request.msgFlag = msgFlag;
        request.memberFlag = memberFlag;
        std::string body;
        request.PackData(body);
        CMpcsRspGetroominfo answer;
        EXPECT_EQ(answer.UnpackData(call(c, kCmdMpcsGetRoomInfo, body)), 0);
        return answer;
    }
    // The notifies of that command the client got so far.
    std::vector<std::string> notifies(Client& c, std::uint32_t cmdid) {
        // Copies the bodies in the order of the log. The result is a snapshot, so a test first
        // waits for the number of notifies it expects and then picks from them.
        std::vector<std::string> bodies;
        for (const auto& d : c.log.items)
            if (d.kind == Delivery::Notify && d.cmdid == cmdid) bodies.push_back(d.body);
        return bodies;
    }
};

sandbox::OfflineItem chatItem(std::int64_t gmtSend, std::int64_t msgId) {
    SMsgItem item;
    item.content = "sent while away";
    // The text is nested as in a real message: one item in a vector, the vector in a body record,
    // and that record packed to bytes. The peer is the buyer whichever account the item is kept
    // for.
    return {kBuyer, gmtSend, 0, msgId, packRecord(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item}))), "Sandbox Buyer"};
}

TEST_F(SandboxReceivingTest, ALoginWithWaitingMessagesGetsTheTipAndDownloadsThem) {
    // The items are kept before the login, since the login is what brings the tip. Their send
    // times are in milliseconds and rise from 71 to 73, so 71 is the oldest.
    offline().keep(kSeller, chatItem(1339372800500, 71));
    // A room as the peer, with no data and no nickname. The download below must leave the nickname
    // key out for this item.
    offline().keep(kSeller, {kTripRoom, 1339372900000, 2, 72, {}, std::nullopt});
    offline().keep(kSeller, chatItem(1339373000000, 73));

    Client& seller = loggedIn(kSeller, kSellerPassword);
    // The tip is a separate push that may arrive after the login has finished, so the test waits
    // for it.
    ASSERT_TRUE(waitFor([&] { return notifies(seller, kCmdNtfOperationTip).size() == 1; }));
    CImNtfOperationtip tip;
    ASSERT_EQ(tip.UnpackData(notifies(seller, kCmdNtfOperationTip)[0]), 0);
    EXPECT_EQ(tip.tipType, 0);
    SOfflineMsgTip waiting;
    ASSERT_EQ(unpackRecord(waiting, tip.content), 0);
    EXPECT_EQ(waiting.count, 3u);
    // The tip must not reach the client before the client counts as logged in.
    EXPECT_TRUE(seller.log.last(Delivery::Notify)->loggedInAtDelivery);

    // Asks for two of the three waiting items, so the answer must stop after 71 and 72 and leave
    // out the newest, 73.
    auto answer = download(kSeller, "seller-token-1", 2);
    ASSERT_TRUE(answer.ok());
    const fnd::Value json = fnd::Json::read(answer->text().value_or(""));
    EXPECT_EQ(json["code"].intValue(), 200);
    ASSERT_EQ(json["data"].arrayValue().size(), 2u) << "the oldest items, as many as asked for";
    const fnd::Value& first = json["data"].at(0);
    EXPECT_EQ(first["gmtSend"].intValue(), 1339372800500);
    EXPECT_EQ(first["msgId"].intValue(), 71);
    EXPECT_EQ(first["loginId"].stringValue(), sec::base64Encode(std::string(kBuyer)));
    EXPECT_EQ(first["nickname"].stringValue(), sec::base64Encode(std::string("Sandbox Buyer")));
    EXPECT_FALSE(json["data"].at(1).contains("nickname"));
    EXPECT_EQ(json["data"].at(1)["loginId"].stringValue(), sec::base64Encode(std::string(kTripRoom)));

    EXPECT_EQ(download("sandbox_seller", "seller-token-1", 5)->statusCode, 200) << "the plain user id serves too";
    // The token is valid for the buyer only, so asking with it for the seller's messages is
    // refused.
    EXPECT_EQ(download(kSeller, "buyer-token-1", 5)->statusCode, 401);

    // Deleted: the oldest items sent up to the named second, at most as many as named.
    CImReqDelofflinemsg deletion;
    // This time is in seconds, while the items carry milliseconds. Item 71 falls in second
    // 1339372800 and item 72 exactly in 1339372900, so both go; item 73, at 1339373000, stays.
    // Five may be deleted, but only two are early enough.
    deletion.lastTime = 1339372900;
    deletion.msgCount = 5;
    std::string body;
    deletion.PackData(body);
    call(seller, kCmdDelOfflineMsg, body);
    ASSERT_EQ(offline().waiting(kSeller).size(), 1u);
    EXPECT_EQ(offline().waiting(kSeller)[0].msgId, 73);
    EXPECT_EQ(offline().deletions().back().removed, 2u);

    offline().setDeletionsUnanswered(true);
    // The blocking helper would wait for an answer that is not coming, so the request is sent
    // directly and the test watches what the server received. It waits for two deletions because
    // the answered one above is counted as well.
    seller.net->asyncCall(kCmdDelOfflineMsg, body, seller.callback(), 30);
    ASSERT_TRUE(server().waitForReceived([](const auto& all) {
        return std::count_if(all.begin(), all.end(), [](const auto& m) { return m.cmdid == kCmdDelOfflineMsg; }) == 2;
    }));
    EXPECT_FALSE(offline().deletions().back().answered);
    EXPECT_EQ(offline().waiting(kSeller).size(), 1u);
}

TEST_F(SandboxReceivingTest, WhatTheServerKeptForADisconnectedAccountIsOfferedToo) {
    Client& seller = loggedIn(kSeller, kSellerPassword);
    CImReqSendimmessage send;
    send.receiverId = kBuyer;
    send.mode = 1;
    send.msgId = 91;
    // Only the packed text is used here; the zero time and id of the helper's item are dropped,
    // and the message takes its id from the request.
    send.data = chatItem(0, 0).data;
    std::string body;
    send.PackData(body);
    // The buyer has not logged in yet, so the server keeps this message for later. That puts it in
    // another store than the item the test keeps by hand in the next step.
    call(seller, kCmdSendImMessage, body);
    offline().keep(kBuyer, chatItem(1000, 90));  // sent long before

    const auto waiting = offline().waiting(kBuyer);
    // The list joins both stores. For the message that was really sent, the server itself supplied
    // the peer and the nickname from the sending account.
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].msgId, 90) << "the items kept by the test first";
    EXPECT_EQ(waiting[1].msgId, 91);
    EXPECT_EQ(waiting[1].peer, kSeller);
    EXPECT_EQ(waiting[1].nickname, std::optional<std::string>("Sandbox Seller"));

    Client& buyer = loggedIn(kBuyer, kBuyerPassword);
    ASSERT_TRUE(waitFor([&] { return notifies(buyer, kCmdNtfOperationTip).size() == 1; }));
    CImReqDelofflinemsg deletion;
    // The sandbox's own time in seconds, late enough to cover the message just sent as well as the
    // old item. The count of 2 allows one from each store.
    deletion.lastTime = static_cast<std::uint32_t>(zmtest::kTestEpoch);
    deletion.msgCount = 2;
    deletion.PackData(body);
    call(buyer, kCmdDelOfflineMsg, body);
    EXPECT_TRUE(offline().waiting(kBuyer).empty()) << "deleted from both";
    EXPECT_TRUE(m_sandbox->messagingOfflineBox().messagesFor(kBuyer).empty());
}

TEST_F(SandboxReceivingTest, TheFixtureConversationsWaitForTheChattingAccountNewestFirst) {
    const auto waiting = offline().waiting("cnzumarosandbox_chatter");
    // A lower bound, because the account may have conversations with others besides the seller's
    // twenty-one items.
    ASSERT_GE(waiting.size(), 21u);
    for (std::size_t i = 1; i < waiting.size(); ++i)
        EXPECT_GE(waiting[i - 1].gmtSend, waiting[i].gmtSend) << i;
    // The seller's twenty-one items, 300 and 301 s apart, the picture's address on this sandbox.
    std::vector<sandbox::OfflineItem> seller;
    // Filtering keeps the order, so the seller's list is newest first too, and its last element is
    // the oldest item.
    for (const auto& item : waiting)
        if (item.peer == kSeller)
            seller.push_back(item);
    ASSERT_EQ(seller.size(), 21u);
    // Counted from the end: the second oldest item came 300 s after the oldest, and the third
    // oldest 301 s after that.
    EXPECT_EQ(seller[seller.size() - 2].gmtSend - seller.back().gmtSend, 300000);
    EXPECT_EQ(seller[seller.size() - 3].gmtSend - seller[seller.size() - 2].gmtSend, 301000);
    EXPECT_EQ(seller.back().nickname, std::optional<std::string>("Sandbox Seller"));
    SMessageBody body;
    ASSERT_EQ(unpackRecord(body, seller[seller.size() - 3].data), kPackOk);
    ASSERT_EQ(body.items->size(), 1u);
    EXPECT_EQ(body.items->front().type, 1);
    // The third oldest item is a picture, whose content is an address. It is built from the
    // running sandbox's base address, so the expected text cannot be a fixed string.
    EXPECT_EQ(body.items->front().content, m_sandbox->baseUrl() + "/chat/pictures/50021.png");
    EXPECT_TRUE(offline().waiting(kBuyer).empty()) << "other accounts wait for nothing";
}

TEST_F(SandboxReceivingTest, ScriptedOfflineAnswers) {
    offline().keep(kBuyer, chatItem(1339372800000, 5));
    struct Case {
        // One way for the download route to answer, with the HTTP status and whether the strict
        // and the lenient reader each accept the text. A refusal is valid JSON with status 200, so
        // the status alone does not tell it from success.
        sandbox::OfflineAnswer mode;
        int status;
        bool strictJson;
        bool lenientJson;
    };
    for (const Case& c : {Case{sandbox::OfflineAnswer::Messages, 200, true, true},
                          Case{sandbox::OfflineAnswer::Lenient, 200, false, true},
                          Case{sandbox::OfflineAnswer::Refused, 200, true, true},
                          Case{sandbox::OfflineAnswer::NotJson, 200, false, false},
                          Case{sandbox::OfflineAnswer::Failure, 500, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        offline().setAnswer(c.mode);
        auto answer = download(kBuyer, "buyer-token-1", 1);
        // Holds for status 500 too, since the result tells only whether an HTTP answer came.
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(answer->statusCode, c.status);
        const std::string text = answer->text().value_or("");
        EXPECT_EQ(fnd::Json::parse(text).ok(), c.strictJson);
        EXPECT_EQ(fnd::Json::parseLenient(text).ok(), c.lenientJson);
    }
    // One download for each of the five modes; the failing ones are recorded as well.
    EXPECT_EQ(offline().downloads().size(), 5u);
}

TEST_F(SandboxReceivingTest, RoomInformationFollowsTheStampsAndRoomSends) {
    Client& buyer = loggedIn(kBuyer, kBuyerPassword);
    // Stamps of 0 ask for everything. The answer carries the stamps to send next time, 3 for the
    // members and 2 for the messages.
    auto first = roomInfo(buyer, kTripRoom, 0, 0);
    EXPECT_EQ(first.retcode, 0);
    EXPECT_EQ(first.roomId, kTripRoom);
    EXPECT_EQ(first.roomInfo.roomName, "Weekend Trip");
    EXPECT_EQ(first.roomInfo.memberFlag, 3);
    EXPECT_EQ(first.roomInfo.members->size(), 3u);
    ASSERT_EQ(first.roomInfo.messages->size(), 2u);
    EXPECT_EQ(first.roomInfo.messages->at(0).senderId, "cnhtarnoguide01");
    EXPECT_EQ(first.roomInfo.msgFlag, 2);

    auto current = roomInfo(buyer, kTripRoom, 2, 3);
    EXPECT_TRUE(current.roomInfo.members->empty()) << "the member list is current";
    EXPECT_TRUE(current.roomInfo.messages->empty());

    CMpcsReqSendMsg send;
    send.roomId = kTripRoom;
    send.data = "packed body";
    send.receiverId = kTripRoom;
    send.msgId = 4401;
    std::string body;
    send.PackData(body);
    call(buyer, kCmdMpcsSendMsg, body);
    ASSERT_EQ(rooms().sends().size(), 1u);
    EXPECT_EQ(rooms().sends()[0].msgId, 4401);
    // Asks again with the old stamps. The send raised the message stamp from 2 to 3, so just the
    // new message comes, without the two before it.
    auto after = roomInfo(buyer, kTripRoom, 2, 3);
    ASSERT_EQ(after.roomInfo.messages->size(), 1u);
    EXPECT_EQ(after.roomInfo.messages->at(0).senderId, kBuyer);
    EXPECT_EQ(after.roomInfo.messages->at(0).sendTime, static_cast<std::int64_t>(zmtest::kTestEpoch));
    EXPECT_EQ(after.roomInfo.msgFlag, 3);

    // The refusal is a return code inside an ordinary answer, so the blocking helper still gets
    // its delivery.
    EXPECT_EQ(roomInfo(buyer, "mpcsroom404", 0, 0).retcode, 1) << "an unknown room";

    // Applies to the next request only, which therefore goes out without the blocking helper.
    rooms().leaveRoomInfoUnanswered(1);
    CMpcsReqGetroominfo request;
    request.roomId = kTripRoom;
    request.PackData(body);
    buyer.net->asyncCall(kCmdMpcsGetRoomInfo, body, buyer.callback(), 30);
    // Four requests were made through the helper above, the one for the unknown room included, and
    // this one is the fifth.
    ASSERT_TRUE(waitFor([&] { return rooms().roomInfoRequests().size() == 5; }));
    EXPECT_FALSE(rooms().roomInfoRequests().back().answered);
    EXPECT_EQ(roomInfo(buyer, kTripRoom, 3, 3).retcode, 0) << "only the one request went unanswered";
}

TEST_F(SandboxReceivingTest, RoomNotifiesAndPushedTips) {
    Client& buyer = loggedIn(kBuyer, kBuyerPassword);
    EXPECT_EQ(rooms().pushRoomMessage(kBuyer, kTripRoom), 1u);
    EXPECT_EQ(rooms().pushRoomCreated(kBuyer, "mpcsroom1002"), 1u);
    EXPECT_EQ(rooms().pushMemberChange(kBuyer, kTripRoom, "cnhtarnodriver", "Driver Qian", "cnhtarnoguide01", false), 1u);
    // The room started with member stamp 3, and the pushed change raised it by one.
    EXPECT_EQ(rooms().memberFlag(kTripRoom), 4);

    SNotifyContactOperate operation{2, "cnhtarnoguide01", "Guide Zhao", ""};
    EXPECT_EQ(sandbox::pushContactOperationTip(server(), kBuyer, operation), 1u);
    SNotifyPlugin notice;
    notice.pid = 2;
    notice.itemId = "item-1";
    notice.title = "Parcel";
    EXPECT_EQ(sandbox::pushPluginTip(server(), kBuyer, notice), 1u);
    EXPECT_EQ(sandbox::pushPluginMessage(server(), kBuyer, "cnhtarnoplugin", 88, 1339372800, notice), 1u);

    // Six pushes were made, so six notifies must arrive. Waiting for the total first lets the
    // checks below pick each one by its command.
    ASSERT_TRUE(waitFor([&] { return buyer.log.count(Delivery::Notify) == 6; }));
    CMpcsNtfMessage message;
    ASSERT_EQ(message.UnpackData(notifies(buyer, kCmdMpcsNtfMessage).at(0)), 0);
    EXPECT_EQ(message.roomId, kTripRoom);
    EXPECT_EQ(message.flag, 0);
    CMpcsNtfCreateroom created;
    ASSERT_EQ(created.UnpackData(notifies(buyer, kCmdMpcsNtfCreateRoom).at(0)), 0);
    EXPECT_EQ(created.roomId, "mpcsroom1002");
    CMpcsNtfUsersts change;
    ASSERT_EQ(change.UnpackData(notifies(buyer, kCmdMpcsNtfUserStatus).at(0)), 0);
    EXPECT_EQ(change.userId, "cnhtarnodriver");
    EXPECT_EQ(change.inviterId, "cnhtarnoguide01");
    EXPECT_EQ(change.memberFlag, 4);
    // The client's member stamp 3 is now behind the room's 4, so the whole list of four comes, not
    // just the new member.
    EXPECT_EQ(roomInfo(buyer, kTripRoom, 2, 3).roomInfo.members->size(), 4u) << "the member joined the room";

    const auto tips = notifies(buyer, kCmdNtfOperationTip);
    // Contact and plug-in tips share one command and are told apart by their type, 1 and 2 here,
    // where the offline tip had 0. They are read in the order they were pushed.
    ASSERT_EQ(tips.size(), 2u);
    CImNtfOperationtip contactTip, pluginTip;
    ASSERT_EQ(contactTip.UnpackData(tips[0]), 0);
    ASSERT_EQ(pluginTip.UnpackData(tips[1]), 0);
    EXPECT_EQ(contactTip.tipType, 1);
    SNotifyContactOperate unpackedOperation;
    // The tip's content is itself a packed record, so it needs a second unpacking step after the
    // tip.
    ASSERT_EQ(unpackRecord(unpackedOperation, contactTip.content), 0);
    EXPECT_EQ(unpackedOperation, operation);
    EXPECT_EQ(pluginTip.tipType, 2);
    // The same notice can also come as an instant message. It then arrives under the ordinary
    // message command, marked by message type 4, with the packed notice as its data.
    CImNtfImmessage pluginMessage;
    ASSERT_EQ(pluginMessage.UnpackData(notifies(buyer, kCmdNtfImMessage).at(0)), 0);
    EXPECT_EQ(pluginMessage.msgType, 4);
    EXPECT_EQ(pluginMessage.msgId, 88);
    SNotifyPlugin unpackedNotice;
    ASSERT_EQ(unpackRecord(unpackedNotice, pluginMessage.data), 0);
    EXPECT_EQ(unpackedNotice, notice);
}

}  // namespace
}  // namespace zm::msg
