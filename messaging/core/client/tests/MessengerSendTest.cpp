// Sending against the sandbox: texts, pictures and voice messages with their uploads, the wire requests as
// the server receives them, receipts and status changes, the contact-group request, the add-contact request
// to strangers of the other site, and withdrawal from the work lists.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/ImContactCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/UploadRequest.h"
#include "platform/ui/URLCache.h"
#include "sandbox/MessagingOffline.h"
#include "sandbox/MessagingWebEndpoint.h"

#include <algorithm>

namespace zm::msg::testing {
namespace {

// Both ids have the same site prefix. What sets kFriend apart is only that the location test adds
// it to the friends first; in the other tests it is just another peer.
constexpr const char* kStranger = "cnhtarnostranger";
constexpr const char* kFriend = "cnhtarnofriend";

// Fixture for a logged-in account that sends through the messenger and then checks three places:
// the stored record, the static resend and upload lists, and what the sandbox server received.
class SendTest : public MessengerTest {
protected:
    void SetUp() override {
        MessengerTest::SetUp();
        ASSERT_TRUE(loginTestAccount());
    }

    // Stands in for the picture encoder. It records every quality asked for, and with
    // scriptedSizes set it returns filler bytes of a chosen length: the first size for full
    // quality, the last for anything lower. With no sizes set the base fixture's encoding is used.
    fnd::Result<fnd::Bytes> encode(const gfx::Image& image, double quality) override {
        qualities.push_back(quality);
        if (scriptedSizes.empty())
            return MessengerTest::encode(image, quality);
        return fnd::Bytes(quality >= 1.0 ? scriptedSizes.front() : scriptedSizes.back(), std::uint8_t{0xab});
    }

    std::vector<SMsgItem> itemsOf(const CImReqSendimmessage& request) {
        SMessageBody body;
        EXPECT_EQ(unpackRecord(body, request.data), 0);
        return *body.items;
    }
    // Receipts travel in the same request as chat messages and differ by msgType, so they are
    // dropped here; 0 is a chat message.
    std::vector<CImReqSendimmessage> chatRequests() {
        auto all = sentImRequests();
        std::erase_if(all, [](const CImReqSendimmessage& r) { return r.msgType != 0; });
        return all;
    }
    // Counts what has arrived up to now without waiting. Call waitForCommand first when the
    // command is expected.
    std::size_t received(std::uint32_t cmdid) {
        std::size_t n = 0;
        for (const auto& m : server().received())
            n += m.cmdid == cmdid ? 1 : 0;
        return n;
    }
    // Satisfied by at least `n` commands, counted from the start of the test's traffic and not
    // from this call, so a second send has to wait for 2.
    bool waitForCommand(std::uint32_t cmdid, std::size_t n) {
        return server().waitForReceived([cmdid, n](const std::vector<sandbox::ReceivedMessage>& all) {
            return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [cmdid](const auto& m) {
                       return m.cmdid == cmdid;
                   })) >= n;
        });
    }
    // Only uploads answered with 200 count, so a failed attempt doesn't. Tests compare with a
    // count taken beforehand, as the list may hold earlier calls.
    std::size_t uploads() {
        const auto calls = sandbox::messagingWebCalls();
        return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& call) {
            return call.path == sandbox::kMessagingUploadPath && call.code == 200;
        }));
    }
    // An entry leaves the upload list when its upload has succeeded or the message was withdrawn.
    // A failed upload keeps its entry, so this wait would go on through the retry.
    bool waitForUploadsDone() {
        return runUntil([] { return Messenger::shareUploadDataParamList().empty(); });
    }
    // Finds the session or creates it, so repeated calls in one test work on the same
    // conversation.
    rt::Ref<db::ManagedObject> quilloSession() {
        if (auto session = messenger->store().getQuilloSessionById(kPeerUserId))
            return session;
        return messenger->insertQuilloSession(0, kPeerUserId, "", true);
    }
    rt::Ref<db::ManagedObject> singleSession(const char* peer) {
        if (auto session = messenger->store().getSessionById(peer))
            return session;
        return messenger->insertSession(kSessionTypeSingle, peer, "", true);
    }

    // Qualities in the order the encoder was asked, one entry for each encoding.
    std::vector<double> qualities;
    // Left empty for real encoding; otherwise the size at full quality comes first and the reduced
    // size last.
    std::vector<std::size_t> scriptedSizes;
};

TEST_F(SendTest, ATextGoesOutAsAChatMessageAndWaitsInTheResendList) {
    messenger->sendQuilloText("hello", quilloSession());
    const auto messages = getObjectsWithEntityName(manager->managedObjectContext().get(), "QXMessage");
    ASSERT_EQ(messages.value_or(ManagedObjects()).size(), 1u);
    const auto message = messages->front();
    const std::int64_t id = message->value("messageId").intValue();
    EXPECT_EQ(message->value("status").intValue(), kMessageStatusSending);
    // The time comes from the environment's server time, not from the device clock.
    EXPECT_EQ(message->value("time").dateValue(), static_cast<double>(environment->getServerTime()));
    // The entry pairs the message id with its family, which is how the resend timer can tell
    // Quillo, single and room messages apart.
    EXPECT_EQ(Messenger::shareResendMsgInfoList(), (std::vector<ResendEntry>{{id, kResendQuillo}}));

    ASSERT_TRUE(waitForImRequests(1));
    const auto requests = chatRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].receiverId, kPeerUserId);
    EXPECT_EQ(requests[0].mode, 1);
    // The id on the wire is the stored messageId, the same one the resend entry holds.
    EXPECT_EQ(requests[0].msgId, id);
    EXPECT_EQ(itemsOf(requests[0]), (std::vector<SMsgItem>{{0, "hello", "", 0, 0}}));

    // The entry stays until the answer; a firing meanwhile leaves the waiting attempt alone.
    EXPECT_EQ(Messenger::shareResendMsgInfoList().size(), 1u);
    messenger->timerResendMsg();
    // The answer empties the list, and the request count below is still 1, so the timer firing in
    // between sent no second copy.
    ASSERT_TRUE(waitUntil([] { return Messenger::shareResendMsgInfoList().empty(); }));
    EXPECT_EQ(chatRequests().size(), 1u);
}

TEST_F(SendTest, AReceiverBeyond64BytesGoesOutEmpty) {
    // The prefix has 8 bytes and 57 more follow, 65 in all, one more than the field takes. The id
    // is not cut to 64 bytes; it goes out as an empty string.
    auto session = messenger->insertQuilloSession(0, "cnzumaro" + std::string(57, 'x'), "", true);
    messenger->sendQuilloText("long", session);
    ASSERT_TRUE(waitForImRequests(1));
    EXPECT_EQ(chatRequests().back().receiverId, "");
}

TEST_F(SendTest, ReceiptsAndStatusChangesOfBothFamilies) {
    // A raw receipt needs no stored message: id, receiver and receipt number go straight to the
    // wire.
    messenger->sendConfirmMessageRaw(30, kFriend, 2);
    // A received message marked delivered answers receipt 2, marked read receipt 4, in either family.
    struct Case {
        bool quillo;
        std::int32_t status;
        std::uint32_t receipt;
        bool unread;
    };
    // The two Delivered rows set a status the message already has from its insertion, and a
    // receipt is expected all the same. Only Read clears the unread flag.
    const Case cases[] = {
        {false, kMessageStatusDelivered, 2, true},
        {false, kMessageStatusRead, 4, false},
        {true, kMessageStatusDelivered, 2, true},
        {true, kMessageStatusRead, 4, false},
    };
    std::vector<SentReceipt> expected{{30, kFriend, 2}};
    // Ids run from 40 to 43, apart from the raw receipt's 30, so each receipt can be traced to its
    // case.
    std::int64_t id = 40;
    for (const Case& c : cases) {
        rt::Ref<db::ManagedObject> incoming;
        if (c.quillo) {
            incoming = messenger->insertQuilloMessage("in", quilloSession(), 0, kMessageStatusDelivered, false,
                                                      fnd::Date::now(), 0, 0, "", "", id, kPeerUserId, true, nullptr);
            messenger->updateQuilloMessageStatus(incoming, c.status);
        } else {
            incoming = messenger->insertMessage("in", singleSession(kFriend), 0, kMessageStatusDelivered, false,
                                                fnd::Date::now(), id, kFriend, true, nullptr);
            messenger->updateMessageStatus(incoming, c.status);
        }
        ASSERT_TRUE(incoming) << id;
        EXPECT_EQ(incoming->value("status").intValue(), c.status) << id;
        EXPECT_EQ(incoming->value("unread").boolValue(), c.unread) << id;
        expected.push_back({id, c.quillo ? kPeerUserId : kFriend, c.receipt});
        ++id;
    }
    // Null messages must be accepted and send nothing; an extra receipt would break the exact
    // comparison at the end.
    messenger->updateMessageStatus(nullptr, kMessageStatusRead);
    messenger->updateQuilloMessageStatus(nullptr, kMessageStatusRead);
    // Receipts are not kept for resending, unlike texts.
    EXPECT_TRUE(Messenger::shareResendMsgInfoList().empty());
    ASSERT_TRUE(waitForImRequests(expected.size()));
    // One raw receipt and four cases make five, compared in the order they were sent.
    EXPECT_EQ(sentReceipts(), expected);
}

TEST_F(SendTest, AReadReceiptMarksTheOtherAcceptedMessagesRead) {
    auto session = singleSession(kFriend);
    const fnd::Date now = fnd::Date::now();
    // One own message in each state before read (0, 1 and 2) and one from the peer, so the update
    // below has something to change and something to leave alone.
    auto sending = messenger->insertMessage("0", session, 0, 0, true, now, 0, kTestUserId, true, nullptr);
    auto accepted = messenger->insertMessage("1", session, 0, 1, true, now, 0, kTestUserId, true, nullptr);
    auto delivered = messenger->insertMessage("2", session, 0, 2, true, now, 0, kTestUserId, true, nullptr);
    auto incoming = messenger->insertMessage("in", session, 0, 2, false, now, 0, kFriend, true, nullptr);
    auto target = messenger->insertMessage("t", session, 0, 1, true, now, 0, kTestUserId, true, nullptr);
    // Marking one own message read carries over to the session's other own messages that the
    // server has accepted: 1 and 2 both become 3. A message still at 0 keeps its status, and so
    // does the incoming one at 2.
    messenger->updateMessageStatusToDB(target, kMessageStatusRead, true);
    EXPECT_EQ(sending->value("status").intValue(), 0);
    EXPECT_EQ(accepted->value("status").intValue(), 3);
    EXPECT_EQ(delivered->value("status").intValue(), 3);
    EXPECT_FALSE(delivered->value("unread").boolValue());
    EXPECT_EQ(incoming->value("status").intValue(), 2);

    // The Quillo form only changes the unread flag of the others.
    auto quillo = quilloSession();
    auto other = messenger->insertQuilloMessage("o", quillo, 0, 0, true, now, 0, 0, "", "", 0, kTestUserId, true, nullptr);
    // Delivered first, to show that the flag is still set at this point; when it is found cleared
    // below, the read update of the other message did it.
    messenger->updateQuilloMessageStatusToDB(other, kMessageStatusDelivered, true);
    EXPECT_TRUE(other->value("unread").boolValue());
    auto read = messenger->insertQuilloMessage("r", quillo, 0, 0, true, now, 0, 0, "", "", 0, kTestUserId, true, nullptr);
    messenger->updateQuilloMessageStatusToDB(read, kMessageStatusRead, true);
    // This is where the families differ: the other message stays delivered and only loses its
    // unread flag, while the single-chat form above raises the status to 3.
    EXPECT_EQ(other->value("status").intValue(), kMessageStatusDelivered);
    EXPECT_FALSE(other->value("unread").boolValue());
}

TEST_F(SendTest, ALocationCarriesItsCoordinatesWithSixDecimals) {
    // Without this the receiver would count as a stranger and an add-contact request would go out
    // as well, which the last check rules out.
    BuddyBizHelper(*environment).addFriend(kFriend, "Friend", "");
    auto message = messenger->insertMessage("", singleSession(kFriend), kMessageTypeLocation, 0, true, fnd::Date::now(),
                                            0, kTestUserId, 120.5, 30.25, "Lake", true, nullptr);
    messenger->sendMessage(message);
    ASSERT_TRUE(waitForImRequests(1));
    // The coordinates are written into the text itself: 120.5 and 30.25 become
    // "120.500000,30.250000", followed by the place name, as item type 8.
    EXPECT_EQ(itemsOf(chatRequests().back()), (std::vector<SMsgItem>{{8, "120.500000,30.250000,Lake", "", 0, 0}}));
    EXPECT_EQ(received(kCmdAddContactNew), 0u);
}

TEST_F(SendTest, EachMessageToAStrangerOfTheOtherSiteAsksToAddThem) {
    auto session = singleSession(kStranger);
    for (int i = 0; i < 2; ++i)
        messenger->sendMessage(messenger->insertMessage("hi", session, 0, 0, true, fnd::Date::now(), 0, kTestUserId,
                                                        true, nullptr));
    // Two messages, two requests: having asked once does not hold back the second.
    ASSERT_TRUE(waitForCommand(kCmdAddContactNew, 2));
    // Reused for each match, so the check after the loop looks at the last request received.
    CImReqAddcontactNew request;
    for (const auto& m : server().received()) {
        if (m.cmdid == kCmdAddContactNew) {
            ASSERT_EQ(request.UnpackData(m.body), 0);
        }
    }
    EXPECT_EQ(request.contact.cntid, kStranger);
}

TEST_F(SendTest, ARoomMessageGoesToTheRoom) {
    auto room = messenger->insertSession(kSessionTypeRoom, "room-7", "", true);
    auto message = messenger->insertMessage("all", room, 0, 0, true, fnd::Date::now(), 0, kTestUserId, true, nullptr);
    messenger->sendMpcsMessage(message);
    // Checked right after sending, while the entry is still waiting for the answer. Its kind is
    // the room one, so a resend would go by the room command as well.
    EXPECT_EQ(Messenger::shareResendMsgInfoList(),
              (std::vector<ResendEntry>{{message->value("messageId").intValue(), kResendRoom}}));
    ASSERT_TRUE(waitForCommand(kCmdMpcsSendMsg, 1));
    for (const auto& m : server().received()) {
        if (m.cmdid != kCmdMpcsSendMsg)
            continue;
        CMpcsReqSendMsg request;
        ASSERT_EQ(request.UnpackData(m.body), 0);
        // Both the room field and the receiver field carry the room's id.
        EXPECT_EQ(request.roomId, "room-7");
        EXPECT_EQ(request.receiverId, "room-7");
        EXPECT_EQ(request.msgId, message->value("messageId").intValue());
    }
}

TEST_F(SendTest, TheSamePictureIsUploadedOnceAndThenSentWithItsUrls) {
    // Four by four pixels at four bytes each, 64 bytes of one value; the same image object is sent
    // twice below so that the encoded bytes match.
    const auto image = gfx::Image::create(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200));
    auto session = quilloSession();
    const std::size_t uploadsBefore = uploads();
    messenger->sendQuilloImage(image, session);
    EXPECT_EQ(qualities, std::vector<double>{1.0});
    ASSERT_EQ(Messenger::shareUploadDataParamList().size(), 1u);
    // A copy, not a reference: the entry is removed from the list once the upload is done, and the
    // uploaded bytes are needed again afterwards for the cache lookup.
    const fnd::Dictionary parameters = Messenger::shareUploadDataParamList().front();
    EXPECT_EQ(parameters["type"].stringValue(), "1");
    EXPECT_EQ(parameters["isQuilloMsg"].stringValue(), "1");
    EXPECT_EQ(parameters["msgType"].stringValue(), "0");
    EXPECT_EQ(parameters["mimetype"].stringValue(), "jpg");
    // The key is present only for rooms; for other sessions it is left out, not set to false.
    EXPECT_FALSE(parameters.contains("mpcsroomchat"));
    auto first = messenger->getLastQuilloMessage(session);
    // Until the upload is answered, the content holds a local key under which the picture's bytes
    // are cached, so the picture can be shown before it has a URL.
    const std::string localKey = first->value("content").stringValue();
    EXPECT_EQ(parameters["message_id"].stringValue(), std::to_string(first->value("messageId").intValue()));
    EXPECT_TRUE(ui::URLCache::shared()->hasDataForURL(localKey));

    // The answer: URLs without ":80/", the bytes moved to them, then the message goes out.
    messenger->setUploadDelay(30);
    ASSERT_TRUE(waitForUploadsDone());
    const std::string url = first->value("content").stringValue();
    EXPECT_NE(url, localKey);
    EXPECT_EQ(url.find(":80/"), std::string::npos);
    EXPECT_NE(url.find("/mobileimweb/files/"), std::string::npos);
    EXPECT_EQ(first->value("imagePreviewURL").stringValue(), url);
    // The bytes now sit under the URL and the local key is gone, so the cache holds the picture
    // once and needn't load it again.
    EXPECT_TRUE(ui::URLCache::shared()->hasDataForURL(url));
    EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(localKey));
    EXPECT_EQ(messenger->uploadDelay(), 0);
    // The upload cache is keyed by the uploaded bytes, which is how the second send finds the URL.
    EXPECT_EQ(messenger->getURLforData(parameters["file_data"].bytes()), std::optional<std::string>(url));
    ASSERT_TRUE(waitForImRequests(1));

    // The same bytes again: no upload, the cached URLs at once.
    messenger->sendQuilloImage(image, session);
    EXPECT_TRUE(Messenger::shareUploadDataParamList().empty());
    auto second = messenger->getLastQuilloMessage(session);
    // A new record is made even though the picture is known; only the upload is saved.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->value("content").stringValue(), url);
    EXPECT_EQ(second->value("imagePreviewURL").stringValue(), url);
    ASSERT_TRUE(waitForImRequests(2));
    // Two sends, one upload in all.
    EXPECT_EQ(uploads(), uploadsBefore + 1);
    EXPECT_EQ(itemsOf(chatRequests().back()).front().content, url);
}

TEST_F(SendTest, PicturesAboveTheLimitAreEncodedAgainAtHalfQuality) {
    const auto image = gfx::Image::create(2, 2, std::vector<std::uint8_t>(16, 9));
    struct Case {
        std::size_t fullSize;
        std::vector<double> qualities;
        std::size_t sent;
    };
    // The limit itself is still allowed: a picture of exactly that size is encoded once and sent
    // as it is. One byte more leads to a second encoding at 0.5, and the 900 bytes from that one
    // are uploaded.
    for (const Case& c : {Case{kPictureQualityLimit, {1.0}, kPictureQualityLimit},
                          Case{kPictureQualityLimit + 1, {1.0, 0.5}, 900}}) {
        qualities.clear();
        scriptedSizes = {c.fullSize, 900};
        // Drops the entry left by the previous round, so the size check sees this round's upload
        // alone.
        Messenger::shareUploadDataParamList().clear();
        messenger->sendQuilloImage(image, quilloSession());
        EXPECT_EQ(qualities, c.qualities);
        ASSERT_EQ(Messenger::shareUploadDataParamList().size(), 1u);
        EXPECT_EQ(Messenger::shareUploadDataParamList().front()["file_data"].bytes().size(), c.sent);
    }
    messenger->sendQuilloImage(nullptr, quilloSession());
    messenger->sendQuilloImage(image, nullptr);
    // A missing picture or session ends the call before any encoding: the count is still the 2
    // from the last case.
    EXPECT_EQ(qualities.size(), 2u);
}

TEST_F(SendTest, AQuillixPictureIntoARoomIsMarkedForTheRoom) {
    auto room = messenger->insertSession(kSessionTypeRoom, "room-9", "", true);
    // The bytes are passed in already encoded, so the encoder is not involved.
    messenger->sendImageWithData(fnd::Bytes(64, 1), room);
    ASSERT_EQ(Messenger::shareUploadDataParamList().size(), 1u);
    // A reference into the list, good only while the entry is there; it must not be used after the
    // wait for the upload.
    const auto& parameters = Messenger::shareUploadDataParamList().front();
    EXPECT_EQ(parameters["isQuilloMsg"].stringValue(), "0");
    // "1" here against "0" for the Quillo picture above; both flags tell the two families apart in
    // the upload's parameters.
    EXPECT_EQ(parameters["msgType"].stringValue(), "1");
    EXPECT_EQ(parameters["mpcsroomchat"].stringValue(), "true");
    ASSERT_TRUE(waitForUploadsDone());
    ASSERT_TRUE(waitForCommand(kCmdMpcsSendMsg, 1));

    // The same bytes again are known: no upload, and the message goes to the room at once.
    messenger->sendImageWithData(fnd::Bytes(64, 1), room);
    EXPECT_TRUE(Messenger::shareUploadDataParamList().empty());
    ASSERT_TRUE(waitForCommand(kCmdMpcsSendMsg, 2));
    // Both sends went by the room command, and nothing was sent as an ordinary chat message.
    EXPECT_TRUE(chatRequests().empty());
}

TEST_F(SendTest, AVoiceMessageGoesUnderItsKeyThenItsUrl) {
    // The two buffers differ in size and value so that a mix-up shows: the 300 AMR bytes are what
    // gets uploaded, the 900 WAV bytes are what the local cache keeps.
    const fnd::Bytes amr(300, 7);
    const fnd::Bytes wav(900, 3);
    auto session = quilloSession();
    messenger->sendQuilloAudio(amr, session, 4, "amr", wav);
    auto message = messenger->getLastQuilloMessage(session);
    ASSERT_TRUE(message);
    const std::string key = message->value("content").stringValue();
    EXPECT_EQ(message->value("type").intValue(), kMessageTypeVoice);
    EXPECT_EQ(message->value("duration").intValue(), 4);
    // The size of the uploaded AMR data, not of the cached WAV.
    EXPECT_EQ(message->value("fileSize").intValue(), 300);
    EXPECT_EQ(message->value("mimeType").stringValue(), "amr");
    EXPECT_EQ(ui::URLCache::shared()->dataForURL(key), std::optional<ui::URLCache::Bytes>(wav));
    // Refers to the list's own entry, so the last use has to come before the upload finishes.
    const auto& parameters = Messenger::shareUploadDataParamList().front();
    EXPECT_EQ(parameters["type"].stringValue(), "2");
    EXPECT_EQ(parameters["mimetype"].stringValue(), "amr");
    EXPECT_EQ(parameters["file_data"].bytes(), amr);

    ASSERT_TRUE(waitForUploadsDone());
    const std::string url = message->value("content").stringValue();
    EXPECT_TRUE(url.ends_with(".amr")) << url;
    EXPECT_EQ(url.find(":80/"), std::string::npos);
    // A voice message has no preview, so unlike a picture only its content receives the URL.
    EXPECT_EQ(message->value("imagePreviewURL").stringValue(), "");
    // The WAV bytes move from the key to the URL, although what lies on the server under that URL
    // is the AMR data.
    EXPECT_EQ(ui::URLCache::shared()->dataForURL(url), std::optional<ui::URLCache::Bytes>(wav));
    ASSERT_TRUE(waitForImRequests(1));
    EXPECT_EQ(itemsOf(chatRequests().back()).front().type, kMessageTypeVoice);
    // Voice is never looked up in the upload cache.
    EXPECT_FALSE(messenger->getURLforData(amr));
}

TEST_F(SendTest, WithdrawingAPictureOrVoiceTakesItsUploadAndAVanishedMessageIsNotSent) {
    auto session = quilloSession();
    const std::size_t uploadsBefore = uploads();
    for (const std::int64_t type : {kMessageTypePicture, kMessageTypeVoice}) {
        if (type == kMessageTypePicture)
            messenger->sendQuilloImageWithData(fnd::Bytes(70, 5), session);
        else
            messenger->sendQuilloAudio(fnd::Bytes(50, 1), session, 2, "amr", fnd::Bytes(10, 2));
        auto message = messenger->getLastQuilloMessage(session);
        ASSERT_EQ(message->value("type").intValue(), type);
        const std::int64_t id = message->value("messageId").intValue();
        ASSERT_EQ(Messenger::shareUploadDataParamList().size(), 1u) << type;
        // Added by hand so that both lists hold an entry for the message and one withdrawal has to
        // clear the two of them.
        Messenger::shareResendMsgInfoList().push_back({id, kResendQuillo});
        messenger->deleteResendMsg(message);
        EXPECT_TRUE(Messenger::shareUploadDataParamList().empty()) << type;
        EXPECT_TRUE(Messenger::shareResendMsgInfoList().empty()) << type;
        // The chat deletes the record.
        deleteObjectEx(manager->managedObjectContext().get(), message);
        ASSERT_TRUE(saveEx(manager->managedObjectContext().get()));
    }
    // The uploads' answers then find nothing to send.
    ASSERT_TRUE(runUntil([&] { return uploads() == uploadsBefore + 2; }));
    auto queue = net::HttpQueue::named(kWebRequestQueueName);
    // An upload seen by the sandbox need not have been handled by the client. Waiting for the
    // queue to empty and then for the loop to go idle gives the handlers their chance to send,
    // which they must not do.
    ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; }));
    runUntilIdle();
    // A receipt as marker: anything sent by the upload handlers would have gone out before it, so
    // once a request is in, a wrongly sent chat message would show up in the check below.
    messenger->sendConfirmMessageRaw(1, "marker", 2);
    ASSERT_TRUE(waitForImRequests(1));
    EXPECT_TRUE(chatRequests().empty());

    // A text leaves only its resend entry; the upload list is not touched.
    messenger->sendQuilloText("text", session);
    // An unrelated entry that must survive: withdrawing a text removes its resend entry and leaves
    // the upload list at 1.
    Messenger::shareUploadDataParamList().push_back(fnd::Dictionary{{"message_id", "0"}});
    messenger->deleteResendMsg(messenger->getLastQuilloMessage(session));
    EXPECT_TRUE(Messenger::shareResendMsgInfoList().empty());
    EXPECT_EQ(Messenger::shareUploadDataParamList().size(), 1u);
    // The list is static, so the made-up entry is taken out again by hand.
    Messenger::shareUploadDataParamList().clear();
}

TEST_F(SendTest, AFailedUploadIsRetriedAfterTheDelay) {
    // Points uploads at a port where nothing is expected to listen, so the first attempt fails at
    // the connection.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey("http://127.0.0.1:1/upload",
                                                              kUserDefaultKeyMessengerUploadServerAddress);
    auto session = quilloSession();
    messenger->sendQuilloImageWithData(fnd::Bytes(80, 4), session);
    ASSERT_TRUE(runUntil([this] { return messenger->isUploadTimerPending(); }));
    // The first failure sets the delay to 5 and keeps the entry in the list, since the retry takes
    // its data from there.
    EXPECT_EQ(messenger->uploadDelay(), 5);
    EXPECT_EQ(Messenger::shareUploadDataParamList().size(), 1u);

    // Must come before the time is advanced: the retry then goes to the usual server and succeeds.
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey(kUserDefaultKeyMessengerUploadServerAddress);
    // Exactly the delay checked above, just enough for the retry timer to fire.
    advance(5);
    ASSERT_TRUE(waitForUploadsDone());
    EXPECT_EQ(messenger->uploadDelay(), 0);
    ASSERT_TRUE(waitForImRequests(1));
    EXPECT_NE(itemsOf(chatRequests().back()).front().content.find("/mobileimweb/files/"), std::string::npos);
}

TEST_F(SendTest, TheGroupRequestCarriesTheStampAndServesTheContactSync) {
    messenger->asyncGetQuilloGroupInfo(7);
    buddyLogic->asyncUpdateQuilloContactListFromServer(nullptr);
    ASSERT_TRUE(waitForCommand(kCmdGetQxGroup, 2));
    std::vector<std::uint32_t> stamps;
    for (const auto& m : server().received()) {
        CImReqGetQxGroup request;
        // The command is tested first, so the bodies of other commands are never unpacked as a
        // group request.
        if (m.cmdid == kCmdGetQxGroup && request.UnpackData(m.body) == 0)
            stamps.push_back(request.groupStamp);
    }
    // The direct call sends the stamp it was given, the contact sync asks with 0, and both use the
    // same command.
    EXPECT_EQ(stamps, (std::vector<std::uint32_t>{7, 0}));
}

}  // namespace
}  // namespace zm::msg::testing

namespace zm::msg::testing {
namespace {

// The sandbox's side of sending: what it keeps for an account that is not connected, and its groups.
using SandboxSendTest = SendTest;

// Keeps the raw body of the answer. A failure is recorded too, as the text "failed", so a wait for
// the outcome ends either way and the test then stops at unpacking.
struct GroupAnswerRecorder final : AsyncCallbackBase {
    std::optional<std::string> answer;
    void ResponseSuccess(std::uint32_t, const std::string&, const std::string& body) override { answer = body; }
    void ResponseFail(std::uint32_t, const std::string&, const fnd::Error&) override { answer = std::string("failed"); }
};

TEST_F(SandboxSendTest, MessagesForAnAccountNotConnectedAreKeptAsItsNotifies) {
    auto session = quilloSession();
    messenger->sendQuilloText("while away", session);
    const std::int64_t id = messenger->getLastQuilloMessage(session)->value("messageId").intValue();
    // Receipt number 4 is a different thing from the message type: the kept notify is checked
    // further down for msgType 2, which marks it as a receipt.
    messenger->sendConfirmMessageRaw(77, kPeerUserId, 4);
    ASSERT_TRUE(waitForImRequests(2));
    const auto kept = m_sandbox->messagingOfflineBox().messagesFor(kPeerUserId);
    // The peer is not connected, so both are kept, in the order sent: the text first, then the
    // receipt.
    ASSERT_EQ(kept.size(), 2u);
    CImNtfImmessage chat;
    ASSERT_EQ(chat.UnpackData(kept[0]), 0);
    // In the notify the login id names the sender, here the test account, while the box is looked
    // up by the receiver.
    EXPECT_EQ(chat.loginId, kTestUserId);
    EXPECT_EQ(chat.msgType, 0);
    EXPECT_EQ(chat.msgId, id);
    SMessageBody body;
    // The text lies in a record packed inside the notify's data field, so it takes a second
    // unpacking to reach it.
    ASSERT_EQ(unpackRecord(body, chat.data), 0);
    EXPECT_EQ(body.items->front().content, "while away");
    CImNtfImmessage receipt;
    ASSERT_EQ(receipt.UnpackData(kept[1]), 0);
    EXPECT_EQ(receipt.msgType, 2);
    // Takes one message out of the box, leaving one of the two.
    m_sandbox->messagingOfflineBox().remove(kPeerUserId, 1);
    EXPECT_EQ(m_sandbox->messagingOfflineBox().messagesFor(kPeerUserId).size(), 1u);
}

TEST_F(SandboxSendTest, TheGroupRequestIsAnsweredFromTheFixture) {
    CImReqGetQxGroup request;
    // Older than the fixture's stamp 3, so the answer brings the groups together with the newer
    // stamp.
    request.groupStamp = 1;
    std::string body;
    request.PackData(body);
    auto recorder = std::make_shared<GroupAnswerRecorder>();
    // Called on the network layer directly and not through the messenger, so the test sees the
    // answer's bytes as the sandbox packed them.
    net().asyncCall(kCmdGetQxGroup, body, recorder, kGetQxGroupTimeout);
    ASSERT_TRUE(runUntil([&] { return recorder->answer.has_value(); }));
    CImRspGetQxGroup answer;
    ASSERT_EQ(answer.UnpackData(*recorder->answer), 0);
    EXPECT_EQ(answer.retcode, 0u);
    EXPECT_EQ(answer.groupStamp, 3u);
    ASSERT_EQ(answer.groups->size(), 3u);
    EXPECT_EQ(answer.groups->at(1).groupName, "常去的店");
    // The largest signed 64-bit value shows that group ids keep their full width on the wire; cut
    // to 32 bits or passed through a double, it would come back changed.
    EXPECT_EQ(answer.groups->at(2).groupId, INT64_MAX);
}

}  // namespace
}  // namespace zm::msg::testing
