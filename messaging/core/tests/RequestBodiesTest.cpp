// The bodies of the login, presence and message requests, byte for byte as the field tables lay them out
// (written out by hand, so a swapped or retyped field shows), and the longest texts a request sends.

#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/WireLimits.h"
#include "messaging/core/tests/WireBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zm::msg {
namespace {

using testing::hex;
using testing::toHex;

// Packs into a string that starts empty, so the result is the body alone, without header or
// checksum. The message comes by reference and is not copied, so a caller can look at the very
// object that was packed and see whether packing changed its fields.
template <class M> std::string requestBodiesPacked(M& message) {
    std::string out;
    message.PackData(out);
    return out;
}

TEST(RequestBodiesTest, CheckVersion) {
    CImReqCheckversion request;
    request.cliVersion = "3.2";
    // Read from the left: 01 is the number of fields, 40 marks a string, 00000003 is its length
    // with the high byte first, and 33 2e 32 are the characters of "3.2". The other expected
    // bodies follow the same pattern.
    EXPECT_EQ(toHex(requestBodiesPacked(request)), toHex(hex("01  40 00000003 332e32")));
}

TEST(RequestBodiesTest, LoginWithEveryFieldSet) {
    CImReqLogin request;
    // Neighbouring fields of one type get different values, such as "pw" and "v1" or 1.5 and -2.0,
    // because two equal values could change places without changing the bytes.
    request.pwtype = 1;
    request.passwd = "pw";
    request.cliVersion = "v1";
    request.reserved1 = 7;
    request.checkcode = "c";
    request.uuid = "u";
    request.devtype = 5;
    request.osInfo = "ZEZEVO_9";
    request.reserved2 = 1.5;
    request.reserved3 = -2.0;
    request.authCodeUrl = "a";
    // The count 0b is 11, one for each field set above. The mark before a value also fixes its
    // width: 02 is followed by one byte, 06 by four, and 0d by the eight bytes of a double, so 1.5
    // goes out as 3ff8000000000000.
    EXPECT_EQ(toHex(requestBodiesPacked(request)), toHex(hex("0b"
                                                             "02 01"
                                                             "40 00000002 7077"
                                                             "40 00000002 7631"
                                                             "06 00000007"
                                                             "40 00000001 63"
                                                             "40 00000001 75"
                                                             "02 05"
                                                             "40 00000008 5a455a45564f5f39"
                                                             "0d 3ff8000000000000"
                                                             "0d c000000000000000"
                                                             "40 00000001 61")));
}

TEST(RequestBodiesTest, LogoffByHand) {
    CImReqLogoff request;
    request.loginId = "id";
    request.logoutType = 1;
    EXPECT_EQ(toHex(requestBodiesPacked(request)), toHex(hex("02  40 00000002 6964  06 00000001")));
}

TEST(RequestBodiesTest, SendMessage) {
    CImReqSendimmessage request;
    request.receiverId = "r";
    request.mode = 1;
    request.msgType = 2;
    // Eight different bytes, so a reversed or shortened number would show in the packed body.
    request.msgId = 0x0102030405060708;
    request.data = "d";
    // Six fields are counted although the test sets five. The unset text before the data still
    // goes out, as 40 with length 00000000, so the fields after it keep their positions.
    EXPECT_EQ(toHex(requestBodiesPacked(request)), toHex(hex("06"
                                                             "40 00000001 72"
                                                             "02 01"
                                                             "02 02"
                                                             "07 0102030405060708"
                                                             "40 00000000"
                                                             "40 00000001 64")));
}

TEST(RequestBodiesTest, DeleteOfflineMessagesAndGetGroups) {
    CImReqDelofflinemsg remove;
    // Both fields are four-byte numbers with the same mark, so only their different values show
    // that the time comes before the count.
    remove.lastTime = 0x11223344;
    remove.msgCount = 3;
    EXPECT_EQ(toHex(requestBodiesPacked(remove)), toHex(hex("02  06 11223344  06 00000003")));

    CImReqGetQxGroup groups;
    groups.groupStamp = 9;
    EXPECT_EQ(toHex(requestBodiesPacked(groups)), toHex(hex("01  06 00000009")));
}

// A text at its limit goes out as is; one byte more goes out empty, and the object keeps what was set.
TEST(RequestBodiesTest, OverlongTextsAreSentEmptyAndKept) {
    // The request classes differ from case to case; the function hides the class, so one loop can
    // check them all.
    struct Case {
        const char* name;
        std::size_t limit;
        // Sets the field to `text` and answers the packed body.
        std::function<std::string(const std::string& text, std::string& keptAfterPacking)> pack;
    };
    // Each call builds a new request and sets just the field under test, so a long run of the test
    // letter in the body can come from that field only.
    const Case cases[] = {
        {"check version", kMaxClientVersionLength,
         [](const std::string& text, std::string& kept) {
             CImReqCheckversion r;
             r.cliVersion = text;
             std::string out = requestBodiesPacked(r);
             kept = r.cliVersion;
             return out;
         }},
        {"login password", kMaxPasswordLength,
         [](const std::string& text, std::string& kept) {
             CImReqLogin r;
             r.passwd = text;
             std::string out = requestBodiesPacked(r);
             kept = r.passwd;
             return out;
         }},
        {"login version", kMaxClientVersionLength,
         [](const std::string& text, std::string& kept) {
             CImReqLogin r;
             r.cliVersion = text;
             std::string out = requestBodiesPacked(r);
             kept = r.cliVersion;
             return out;
         }},
        {"message receiver", kMaxUserIdLength,
         [](const std::string& text, std::string& kept) {
             CImReqSendimmessage r;
             r.receiverId = text;
             std::string out = requestBodiesPacked(r);
             kept = r.receiverId;
             return out;
         }},
        {"friend request contact", kMaxUserIdLength,
         [](const std::string& text, std::string& kept) {
             CImReqAddcntackNew r;
             r.contactId = text;
             std::string out = requestBodiesPacked(r);
             kept = r.contactId;
             return out;
         }},
    };
    // The cases take their limits from these same constants and would follow a changed value
    // without failing. Fixing the numbers here makes such a change show.
    EXPECT_EQ(kMaxUserIdLength, 64u);
    EXPECT_EQ(kMaxPasswordLength, 48u);
    EXPECT_EQ(kMaxClientVersionLength, 128u);
    for (const Case& c : cases) {
        const std::string atLimit(c.limit, 'x');
        // A letter other than that of the text at the limit, so that even a shortened remainder of
        // the overlong text would be found in the body.
        const std::string overLimit(c.limit + 1, 'y');
        std::string kept;
        const std::string full = c.pack(atLimit, kept);
        EXPECT_NE(full.find(atLimit), std::string::npos) << c.name;
        EXPECT_EQ(kept, atLimit) << c.name;

        const std::string cut = c.pack(overLimit, kept);
        EXPECT_EQ(cut.find('y'), std::string::npos) << c.name;
        // For the version check the full body has 1 + 1 + 4 + 128 = 134 bytes and the cut one 6,
        // since the mark and a zero length stay.
        EXPECT_EQ(cut.size() + c.limit, full.size()) << c.name;  // the same body with that one field empty
        EXPECT_EQ(kept, overLimit) << c.name;
    }
}

}  // namespace
}  // namespace zm::msg
