/*
 * Checks the byte layout of CMscHead in both directions. PackData writes 24 fixed bytes and, if
 * bit 0 of flags is set, a 4-byte length and the extension text. UnpackData reads them back and
 * answers 0, kPackShort or kPackBadCode.
 */
#include "messaging/core/CMscHead.h"

#include "messaging/core/tests/WireBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zm::msg {
namespace {

using testing::hex;
using testing::toHex;
using testing::Wire;

std::string packedHead(std::uint16_t flags, const std::string& ext, std::uint32_t len) {
    CMscHead head;
    head.seqid = 1;
    head.len = len;
    head.cmdid = 0x01000001;
    head.flags = flags;
    head.ext = ext;
    std::string out;
    head.PackData(out);
    return out;
}

TEST(CMscHeadTest, ThePackedExampleHeaderHasLrc8f) {
    // The eighth byte is the XOR of the others: 88 and 06 give 8e, the 01 of seqid makes it 8f,
    // and the two 01 bytes of cmdid cancel out.
    EXPECT_EQ(toHex(packedHead(0, "", 0)),
              "88 06 00 00 00 00 00 8f 00 00 00 01 00 00 00 00 01 00 00 01 00 00 00 00");
}

TEST(CMscHeadTest, PackingWritesEveryFieldAndTheExtension) {
    CMscHead head;
    head.cmdtype = 2;
    head.encrypt = 1;
    head.compress = 1;
    head.seqid = 0x01020304;
    // len counts what follows the fixed bytes: 4 for the extension length, 5 for "alice" and 3 for
    // a body, which PackData does not write.
    head.len = 4 + 5 + 3;
    head.cmdid = 0x0d020005;
    head.checksum = 0xabcd;
    head.flags = 1;
    head.ext = "alice";
    std::string out = "stale bytes that are replaced";
    head.PackData(out);
    ASSERT_EQ(out.size(), 28u + 5);
    EXPECT_EQ(toHex(out.substr(0, 7)), "88 06 00 02 01 01 00");
    EXPECT_EQ(toHex(out.substr(8)),
              "01 02 03 04 00 00 00 0c 0d 02 00 05 ab cd 00 01 00 00 00 05 61 6c 69 63 65");
    // The LRC byte equals the XOR of the other 23 header bytes.
    std::uint8_t others = 0;
    for (int i = 0; i < 24; ++i)
        if (i != 7)
            others ^= static_cast<std::uint8_t>(out[i]);
    EXPECT_EQ(static_cast<std::uint8_t>(out[7]), others);
    // PackData also stores the computed value in the head itself.
    EXPECT_EQ(head.lrc, others);
}

TEST(CMscHeadTest, UnpackReadsWhatPackWrote) {
    // The extension part takes 4 + 8 bytes, and the body "abc" adds 3.
    const std::string bytes = packedHead(1, "login-id", 12 + 3) + "abc";
    CMscHead head;
    ASSERT_EQ(head.UnpackData(bytes), 0);
    EXPECT_EQ(head.magic, 0x88);
    EXPECT_EQ(head.version, 6);
    EXPECT_EQ(head.seqid, 1u);
    EXPECT_EQ(head.len, 15u);
    EXPECT_EQ(head.cmdid, 0x01000001u);
    EXPECT_EQ(head.flags, 1);
    EXPECT_EQ(head.ext, "login-id");
    EXPECT_EQ(head.extensionPartSize(), 12u);
}

TEST(CMscHeadTest, UnpackResultCodes) {
    const std::string plain = packedHead(0, "", 0);
    CMscHead head;
    EXPECT_EQ(head.UnpackData(plain.substr(0, 23)), kPackShort);
    EXPECT_EQ(head.UnpackData(plain), 0);

    // Any single changed header byte breaks the LRC.
    for (std::size_t i = 0; i < 24; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string broken = plain;
            broken[i] ^= static_cast<char>(1 << bit);
            ASSERT_EQ(head.UnpackData(broken), kPackBadCode) << "byte " << i << " bit " << bit;
        }
    }
    // The same bits flipped in two bytes cancel out.
    std::string twice = plain;
    twice[2] ^= 0x10;
    twice[6] ^= 0x10;
    EXPECT_EQ(head.UnpackData(twice), 0);

    // Flags announce a 10-byte extension of which 5 bytes arrived.
    const std::string withExt = packedHead(1, "0123456789", 14);
    EXPECT_EQ(head.UnpackData(withExt.substr(0, 28 + 5)), kPackShort);
    // 26 bytes end inside the length field, before the size of the extension is known.
    EXPECT_EQ(head.UnpackData(withExt.substr(0, 26)), kPackShort);
    EXPECT_EQ(head.UnpackData(withExt), 0);
}

TEST(CMscHeadTest, OnlyFlagsBitZeroAnnouncesTheExtension) {
    const std::string three = packedHead(3, "id", 6);
    CMscHead head;
    ASSERT_EQ(head.UnpackData(three), 0);
    EXPECT_EQ(head.ext, "id");
    EXPECT_EQ(three.size(), 28u + 2);

    const std::string two = packedHead(2, "ignored", 0);
    ASSERT_EQ(head.UnpackData(two), 0);
    EXPECT_EQ(two.size(), 24u);
    // The "id" left in head by the previous unpacking must be cleared as well.
    EXPECT_EQ(head.ext, "");
}

TEST(CMscHeadTest, AnyMagicAndVersionAreAccepted) {
    CMscHead head;
    head.magic = 0x11;
    head.version = 9;
    std::string bytes;
    head.PackData(bytes);
    CMscHead read;
    // The LRC is computed over the changed values, so it still matches.
    EXPECT_EQ(read.UnpackData(bytes), 0);
    EXPECT_EQ(read.magic, 0x11);
    EXPECT_EQ(read.version, 9);
}

TEST(CMscHeadTest, ChecksumIsTheByteSumModulo65536) {
    // 97 + 98 + 99 is 294, or 0x0126.
    EXPECT_EQ(CMscHead::CalcChecksum("abc"), 0x0126);
    EXPECT_EQ(CMscHead::CalcChecksum(""), 0);
    // Bytes count as unsigned, 255 each and not -1. The sum is 65535, the largest value that fits
    // in 16 bits.
    EXPECT_EQ(CMscHead::CalcChecksum(std::string(257, '\xff')), (257 * 255) % 65536);
}

}  // namespace
}  // namespace zm::msg
