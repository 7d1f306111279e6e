// The command classes: the wire vectors of their bodies and what their unpackers accept and refuse.

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/tests/WireBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zm::msg {
namespace {

using testing::hex;
using testing::toHex;
using testing::Wire;

template <class M>
std::string packed(M message) {
    // The string starts empty, so the result is the body alone. The message is taken by value and
    // the caller's object is not touched.
    std::string out;
    message.PackData(out);
    return out;
}

// --- bodies the client sends ---

TEST(CommandsTest, DeleteContactsRequestForTwoIds) {
    CImReqDelcontact request;
    // The body is the field count 01, the vector of strings 50 40, the count 2, and then length
    // and characters for "ab" and "c", with no code before the elements.
    request.contactIds = VECTOR<std::string>({"ab", "c"});
    EXPECT_EQ(toHex(packed(request)), "01 50 40 00 00 00 02 00 00 00 02 61 62 00 00 00 01 63");
}

TEST(CommandsTest, SearchLatentContactsRequestOfType3) {
    CImReqSearchLatentContact request;
    // Only the type is set; the two coordinates keep their default of 0 and are still written as
    // doubles (code 0d), because a field is recognised by its position alone.
    request.searchType = 3;
    EXPECT_EQ(toHex(packed(request)),
              "03 06 00 00 00 03 0d 00 00 00 00 00 00 00 00 0d 00 00 00 00 00 00 00 00");
}

TEST(CommandsTest, SendRoomMessageRequest) {
    CMpcsReqSendMsg request;
    // Two of the five fields stay unset and appear as "02 00" and as an empty string. Leaving them
    // out would shift the receiver and the message id to wrong positions.
    request.roomId = "r1";
    request.receiverId = "u";
    request.msgId = 5;
    EXPECT_EQ(toHex(packed(request)), "05 40 00 00 00 02 72 31 02 00 40 00 00 00 00 40 00 00 00 01 75 07 00 00 00 00 00 "
                                      "00 00 05");
}

TEST(CommandsTest, GetRoomInfoRequestPutsTheMessageStampFirst) {
    CMpcsReqGetroominfo request;
    request.roomId = "r";
    // Both stamps are i64, so swapping them would pass a type check unnoticed. The different
    // values 2 and 3 are what makes the order visible.
    request.msgFlag = 2;
    request.memberFlag = 3;
    EXPECT_EQ(packed(request), Wire().u8(3).fStr("r").fI64(2).fI64(3).bytes());
}

TEST(CommandsTest, ReceiptForStatus4) {
    EXPECT_EQ(toHex(packRecord(SMsgConfirm{4})), "01 06 00 00 00 04");
}

TEST(CommandsTest, ChatMessageBodyNestsItsItems) {
    SMessageBody body(VECTOR<SMsgItem>({SMsgItem{1, "hi", "", 2, 0}}));
    // An item starts with its own field count, 5. Inside the vector it follows the shared element
    // code 9 and the count directly, without another structure code.
    const std::string item = Wire().u8(5).fU8(1).fStr("hi").fStr("").fU32(2).fU32(0);
    EXPECT_EQ(packRecord(body), Wire().u8(1).u8(0x50).u8(9).u32(1).raw(item).bytes());
}

TEST(CommandsTest, AddContactRequestNestsTheContactRecord) {
    CImReqAddcontactNew request;
    request.contact.cntid = "id";
    request.contact.nickname = "name";
    request.withMsg = 1;
    request.msg = "hello";
    // The record counts its own five fields, apart from the four of the request: contact, flag,
    // text and a number left at 0.
    const Wire contact = Wire().u8(5).fStr("id").fStr("name").fStr("").fStr("").fI64(0);
    EXPECT_EQ(packed(request), Wire().u8(4).fStruct(contact).fU8(1).fStr("hello").fU32(0).bytes());
}

// --- login, presence and messages ---

Wire loginAnswerFields(int count) {
    // Builds an answer whose values tell their position: field 3 holds the number 3 and field 4
    // the string "s4". A reader that is off by one field then shows a wrong value or type.
    Wire w;
    w.u8(static_cast<std::uint8_t>(count));
    // Positions 1 to 15 have a known type; fields above that are plain strings the reader has to
    // skip. A count of 16 thus gives fifteen known fields and one extra.
    const int all = count < 15 ? count : 15;
    for (int i = 1; i <= all; ++i) {
        if (i == 1 || i == 2 || i == 3 || i == 8)
            w.fU32(static_cast<std::uint32_t>(i));
        else
            w.fStr("s" + std::to_string(i));
    }
    for (int i = 16; i <= count; ++i)
        w.fStr("extra");
    return w;
}

TEST(CommandsTest, LoginAnswerWithOptionalAndExtraFields) {
    // Fourteen fields are the least that is accepted. The fifteenth, authCodeUrl, may be missing
    // and then stays empty, while thirteen fields are refused as too short.
    CImRspLogin fourteen;
    ASSERT_EQ(fourteen.UnpackData(loginAnswerFields(14)), 0);
    EXPECT_EQ(fourteen.retcode, 1u);
    EXPECT_EQ(fourteen.baseNumber, 3u);
    EXPECT_EQ(fourteen.sessionKey, "s4");
    EXPECT_EQ(fourteen.nickname, "s14");
    EXPECT_EQ(fourteen.authCodeUrl, "");

    CImRspLogin sixteen;
    ASSERT_EQ(sixteen.UnpackData(loginAnswerFields(16)), 0);
    EXPECT_EQ(sixteen.authCodeUrl, "s15");

    CImRspLogin thirteen;
    EXPECT_EQ(thirteen.UnpackData(loginAnswerFields(13)), kPackShort);
}

TEST(CommandsTest, LoginAnswerWithAWrongFieldTypeStopsThere) {
    // The third field is sent as i32 where u32 is expected. Both are four bytes wide, so only the
    // code, 05 against 06, tells them apart.
    const std::string bytes = Wire().u8(14).fU32(7).fU32(8).fI32(9).fStr("key").bytes();
    CImRspLogin answer;
    EXPECT_EQ(answer.UnpackData(bytes), kPackWrongType);
    EXPECT_EQ(answer.retcode, 7u);  // read before the mismatch
    EXPECT_EQ(answer.aux1, 8u);
    EXPECT_EQ(answer.baseNumber, 0u);
    EXPECT_EQ(answer.sessionKey, "");
}

TEST(CommandsTest, CountAnnouncingAnAbsentOptionalFieldFails) {
    std::string bytes = loginAnswerFields(14);
    // Raises the count from 14 to 15 without adding a field. Optional means that the count may be
    // lower; a field that is counted must be present.
    bytes[0] = 15;
    CImRspLogin answer;
    EXPECT_EQ(answer.UnpackData(bytes), kPackShort);
}

TEST(CommandsTest, MessageItemsSkipFieldsTheyDoNotKnow) {
    // Seven fields, the last two unknown (a string and a map); a second item follows, so a wrong skip
    // would misread it.
    const Wire first = Wire().u8(7).fU8(1).fStr("text").fStr("").fU32(0).fU32(3).fStr("later").raw(hex("0a 40 40 00"));
    // The fourth and fifth fields differ between the items, 0 and 3 against 9 and 0, so the checks
    // below can tell fileSize from duration and one item from the other.
    const Wire second = Wire().u8(5).fU8(2).fStr("next").fStr("u").fU32(9).fU32(0);
    SMessageBody body;
    ASSERT_EQ(unpackRecord(body, Wire().u8(1).u8(0x50).u8(9).u32(2).raw(first).raw(second)), 0);
    ASSERT_EQ(body.items->size(), 2u);
    EXPECT_EQ(body.items->at(0).content, "text");
    EXPECT_EQ(body.items->at(0).duration, 3u);
    EXPECT_EQ(body.items->at(1).content, "next");
    EXPECT_EQ(body.items->at(1).fileSize, 9u);
}

TEST(CommandsTest, EmptyStructuresAndBodies) {
    SMessageBody body;
    // A field count of 0 is readable, but the required fields are missing. In the last check of
    // this test even the count byte is absent; the error is the same.
    EXPECT_EQ(unpackRecord(body, hex("00")), kPackShort);
    CImRspCheckversion answer;
    EXPECT_EQ(answer.UnpackData(hex("00")), kPackShort);
    EXPECT_EQ(answer.UnpackData(""), kPackShort);
}

TEST(CommandsTest, ForcedDisconnectAndImNotification) {
    CImNtfForcedisconnect forced;
    ASSERT_EQ(forced.UnpackData(Wire().u8(4).fU8(0).fStr("").fStr("").fStr("device-2")), 0);
    EXPECT_EQ(forced.uuid, "device-2");

    CImNtfImmessage ntf;
    // The notification carries the receipt as a string of packed bytes, so reading takes two
    // steps: UnpackData for the notification, then unpackRecord on its data.
    const std::string data = packRecord(SMsgConfirm{2});
    ASSERT_EQ(ntf.UnpackData(Wire().u8(6).fStr("bob").fU32(1339372800).fU8(2).fI64(77).fStr(data).fStr("Bob")), 0);
    EXPECT_EQ(ntf.loginId, "bob");
    EXPECT_EQ(ntf.gmtSend, 1339372800u);
    EXPECT_EQ(ntf.msgId, 77);
    SMsgConfirm confirm;
    ASSERT_EQ(unpackRecord(confirm, ntf.data), 0);
    EXPECT_EQ(confirm.status, 2u);
}

// --- contacts ---

Wire contactRecord(int fields) {
    // The first five fields are four strings and an i64; from the sixth on come u32 values that
    // stand for additions the reader does not know. Fewer than five gives an incomplete record.
    Wire w;
    w.u8(static_cast<std::uint8_t>(fields));
    const char* names[] = {"id", "nick", "md5", "aux"};
    for (int i = 0; i < fields && i < 4; ++i)
        w.fStr(names[i]);
    if (fields >= 5)
        w.fI64(42);
    for (int i = 6; i <= fields; ++i)
        w.fU32(6);
    return w;
}

TEST(CommandsTest, ContactAnswersAndTheirRecords) {
    CImRspGetcontact empty;
    // A vector without elements still has its element code and a count of 0; the 99 behind it
    // shows that reading goes on at the right place.
    ASSERT_EQ(empty.UnpackData(Wire().u8(3).fU32(0).u8(0x50).u8(9).u32(0).fU32(99)), 0);
    EXPECT_TRUE(empty.contacts->empty());
    EXPECT_EQ(empty.syncFlag, 99u);

    CImRspGetcontact six;
    ASSERT_EQ(six.UnpackData(Wire().u8(3).fU32(0).u8(0x50).u8(9).u32(1).raw(contactRecord(6)).fU32(5)), 0);
    ASSERT_EQ(six.contacts->size(), 1u);
    EXPECT_EQ(six.contacts->at(0).groupId, 42);
    EXPECT_EQ(six.syncFlag, 5u);  // read after the skipped sixth field

    CImRspGetcontact four;
    // One record with four of its five required fields makes the whole answer fail, not just that
    // contact.
    EXPECT_EQ(four.UnpackData(Wire().u8(3).fU32(0).u8(0x50).u8(9).u32(1).raw(contactRecord(4)).fU32(5)), kPackShort);
}

TEST(CommandsTest, AddContactAnswerWithoutItsOptionalStrings) {
    CImRspAddcontactNew answer;
    // Filled beforehand to show that unpacking does not reset optional fields. Whoever reuses an
    // answer object finds the values of the earlier one in them.
    answer.aux2 = "old";
    ASSERT_EQ(answer.UnpackData(Wire().u8(5).fU32(0).fU8(2).fStruct(contactRecord(5)).fU32(8).fStr("a1")), 0);
    EXPECT_EQ(answer.addResult, 2);
    EXPECT_EQ(answer.contact.cntid, "id");
    EXPECT_EQ(answer.aux1, "a1");
    EXPECT_EQ(answer.aux2, "old");  // not read: keeps its value
    EXPECT_EQ(answer.aux3, "");
}

TEST(CommandsTest, LatentContactWithAWrongFieldTypeFailsTheAnswer) {
    auto latent = [](bool wrongDistance) {
        // Eight fields, with the distance in fifth place. The wrong variant writes it as u32,
        // which has the same width, so the bytes after it would still line up and only the type
        // check can notice.
        Wire w;
        w.u8(8).fStr("u").fStr("n").fStr("p").fStr("r");
        if (wrongDistance)
            w.fU32(10);
        else
            w.fI32(-10);
        return w.fI32(1).fStr("a").fStr("s");
    };
    CImRspSearchLatentContact good;
    ASSERT_EQ(good.UnpackData(Wire().u8(2).fU32(0).u8(0x50).u8(9).u32(1).raw(latent(false))), 0);
    EXPECT_EQ(good.contacts->at(0).distance, -10);
    EXPECT_EQ(good.contacts->at(0).signature, "s");

    CImRspSearchLatentContact bad;
    EXPECT_EQ(bad.UnpackData(Wire().u8(2).fU32(0).u8(0x50).u8(9).u32(1).raw(latent(true))), kPackWrongType);
}

TEST(CommandsTest, VectorCountsBeyondTheBodyAreRefused) {
    CImRspDelcontact answer;
    // Announces 10485761 strings with two bytes behind the count. The second call uses the highest
    // 32-bit count and has no bytes at all.
    EXPECT_EQ(answer.UnpackData(Wire().u8(3).fU32(0).u8(0x50).u8(0x40).u32(0x00a00001).raw("xx")), kPackShort);
    EXPECT_EQ(answer.UnpackData(Wire().u8(3).fU32(0).u8(0x50).u8(0x40).u32(0xffffffff)), kPackShort);
}

// --- rooms ---

Wire roomInfo(int fields, bool wrongStamp = false) {
    // The first six fields are always written: name, an empty string, the member stamp 11, one
    // member, a zero and one message. The seventh is the message stamp 12, and later ones are
    // strings to be skipped.
    Wire w;
    w.u8(static_cast<std::uint8_t>(fields)).fStr("room").fStr("").fI64(11);
    w.u8(0x50).u8(9).u32(1).raw(Wire().u8(2).fStr("u1").fStr("User"));
    w.fI64(0);
    w.u8(0x50).u8(9).u32(1).raw(Wire().u8(4).fStr("u1").fU8(0).fStr("data").fI64(1339372800));
    if (fields >= 7) {
        if (wrongStamp)
            w.fU32(12);
        else
            w.fI64(12);
    }
    for (int i = 8; i <= fields; ++i)
        w.fStr("later");
    return w;
}

TEST(CommandsTest, RoomInformationAnswers) {
    CMpcsRspGetroominfo six;
    ASSERT_EQ(six.UnpackData(Wire().u8(3).fU8(0).fStr("room").fStruct(roomInfo(6))), 0);
    EXPECT_EQ(six.roomInfo.roomName, "room");
    EXPECT_EQ(six.roomInfo.memberFlag, 11);
    // With six fields the message stamp is not sent and keeps its default of 0; the nine-field
    // answer below sets it to 12 and skips two more.
    EXPECT_EQ(six.roomInfo.msgFlag, 0);
    ASSERT_EQ(six.roomInfo.members->size(), 1u);
    EXPECT_EQ(six.roomInfo.members->at(0).userName, "User");
    ASSERT_EQ(six.roomInfo.messages->size(), 1u);
    EXPECT_EQ(six.roomInfo.messages->at(0).sendTime, 1339372800);

    CMpcsRspGetroominfo nine;
    ASSERT_EQ(nine.UnpackData(Wire().u8(3).fU8(0).fStr("room").fStruct(roomInfo(9))), 0);
    EXPECT_EQ(nine.roomInfo.msgFlag, 12);

    CMpcsRspGetroominfo wrongStamp;
    // The seventh field may be left out, but once it is present its type is checked like that of a
    // required one.
    EXPECT_EQ(wrongStamp.UnpackData(Wire().u8(3).fU8(0).fStr("room").fStruct(roomInfo(7, true))), kPackWrongType);

    CMpcsRspGetroominfo wideRetcode;
    // The return code of this answer is one byte. A u32 is refused even though its value is 0,
    // since the reader does not convert between widths.
    EXPECT_EQ(wideRetcode.UnpackData(Wire().u8(3).fU32(0).fStr("room").fStruct(roomInfo(6))), kPackWrongType);
}

TEST(CommandsTest, RoomMessageRecordsWithAndWithoutTheirOptionalField) {
    SMpcsMessage four;
    ASSERT_EQ(unpackRecord(four, Wire().u8(4).fStr("s").fU8(0).fStr("d").fI64(3)), 0);
    EXPECT_EQ(four.aux, 0u);
    SMpcsMessage five;
    ASSERT_EQ(unpackRecord(five, Wire().u8(5).fStr("s").fU8(0).fStr("d").fI64(3).fU64(9)), 0);
    EXPECT_EQ(five.aux, 9u);
    SMpcsMessage wrong;
    // The value 9 has the same eight bytes as i64 and as u64, so the refusal rests on the code
    // alone, 07 in place of 08.
    EXPECT_EQ(unpackRecord(wrong, Wire().u8(5).fStr("s").fU8(0).fStr("d").fI64(3).fI64(9)), kPackWrongType);
}

TEST(CommandsTest, MemberStatusNeedsSevenFields) {
    // Six fields of the right types are still one too few, although the seventh is only an empty
    // string in the accepted case. The same object is then filled successfully after its failed
    // attempt.
    const Wire six = Wire().u8(6).fStr("r").fStr("u").fStr("").fStr("i").fU8(1).fI64(4);
    CMpcsNtfUsersts status;
    EXPECT_EQ(status.UnpackData(six), kPackShort);
    const Wire seven = Wire().u8(7).fStr("r").fStr("u").fStr("").fStr("i").fU8(1).fI64(4).fStr("");
    ASSERT_EQ(status.UnpackData(seven), 0);
    EXPECT_EQ(status.leave, 1);
    EXPECT_EQ(status.memberFlag, 4);
}

}  // namespace
}  // namespace zm::msg
