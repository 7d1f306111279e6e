/*
 * Pins down the byte format that CPackData and the codec functions read and write, by comparing
 * packed strings with spelled-out hex and by reading back what was written. A test lends a string
 * to a CPackData, streams values through it, and then looks at the string, the error or the bytes
 * remaining. The stream operators handle numbers and strings as bare values, whereas a map travels
 * with its type codes, and PeekField expects a code before the value. The last tests cover the XOR
 * checksum, compression and the shared storage of VECTOR.
 */
#include "messaging/core/CPackData.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/WireLimits.h"
#include "messaging/core/tests/WireBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zm::msg {
namespace {

using testing::hex;
using testing::toHex;
using testing::Wire;

// One field (its code and value) as the packers write it.
template <class T>
std::string fieldBytes(const T& value) {
    // The writers get a bare pointer and no end, so code and value together must fit into these 64
    // bytes. The longest value used below, the vector, takes 11. A longer test value needs a
    // larger buffer.
    std::string out(64, '\0');
    const char* end = codec::writeValue(codec::writeCode<T>(out.data()), value);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

TEST(CPackDataTest, FieldEncodingsAreTheWireBytes) {
    // Code 0x40, a length of four bytes with the high byte first, then the characters without a
    // terminator. An empty string is still written, as a code and a zero length.
    EXPECT_EQ(toHex(fieldBytes(std::string("abc"))), "40 00 00 00 03 61 62 63");
    EXPECT_EQ(toHex(fieldBytes(std::string())), "40 00 00 00 00");
    EXPECT_EQ(toHex(fieldBytes(std::uint32_t{1})), "06 00 00 00 01");
    EXPECT_EQ(toHex(fieldBytes(std::int64_t{-1})), "07 ff ff ff ff ff ff ff ff");
    EXPECT_EQ(toHex(fieldBytes(1.0)), "0d 3f f0 00 00 00 00 00 00");
    EXPECT_EQ(toHex(fieldBytes(std::int32_t{-2})), "05 ff ff ff fe");
    EXPECT_EQ(toHex(fieldBytes(std::uint8_t{7})), "02 07");
    EXPECT_EQ(toHex(fieldBytes(std::uint64_t{0x0102030405060708})), "08 01 02 03 04 05 06 07 08");
    // The element code 0x40 stands once, after the vector code 0x50; then come the count 1 and the
    // element as bare length and character, without a code of its own.
    EXPECT_EQ(toHex(fieldBytes(VECTOR<std::string>({"a"}))), "50 40 00 00 00 01 00 00 00 01 61");
}

TEST(CPackDataTest, ReadersReturnWhatWritersWrote) {
    std::string bytes;
    CPackData out;
    out.lendOutput(bytes);
    // The three-byte string is built with its length because the bare literal would end at the
    // embedded zero. These operators put no codes between the values, so they must be read back in
    // the same order and with the same types.
    out << std::uint8_t{0xfe} << std::uint16_t{0xbeef} << std::uint32_t{0xdeadbeef} << std::int32_t{-5}
        << std::uint64_t{~0ull} << std::int64_t{-7} << -2.5 << std::string("x\0y", 3);

    CPackData in;
    in.lendInput(bytes);
    std::uint8_t a = 0;
    std::uint16_t b = 0;
    std::uint32_t c = 0;
    std::int32_t d = 0;
    std::uint64_t e = 0;
    std::int64_t f = 0;
    double g = 0;
    std::string h;
    in >> a >> b >> c >> d >> e >> f >> g >> h;
    EXPECT_EQ(in.error(), 0);
    EXPECT_EQ(a, 0xfe);
    EXPECT_EQ(b, 0xbeef);
    EXPECT_EQ(c, 0xdeadbeefu);
    EXPECT_EQ(d, -5);
    EXPECT_EQ(e, ~0ull);
    EXPECT_EQ(f, -7);
    EXPECT_EQ(g, -2.5);
    EXPECT_EQ(h, std::string("x\0y", 3));
    // Nothing is left of the 42 bytes (1+2+4+4+8+8+8 for the numbers, 4+3 for the string), so the
    // readers took exactly what the writers produced.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(CPackDataTest, TheFirstErrorIsKeptAndLaterReadsDoNothing) {
    const std::string bytes = hex("00 00 00 09 61");  // a string announcing 9 bytes, 1 present
    CPackData in;
    in.lendInput(bytes);
    std::string s = "kept";
    in >> s;
    EXPECT_EQ(in.error(), kPackShort);
    EXPECT_EQ(s, "kept");
    std::uint8_t b = 42;
    in >> b;
    EXPECT_EQ(b, 42);
    // An error reported later does not replace the first one, so error() still names the original
    // cause after a chain of reads.
    in.fail(kPackWrongType);
    EXPECT_EQ(in.error(), kPackShort);
}

TEST(CPackDataTest, WritersOverwriteAtTheCursorAndAppendAtTheEnd) {
    // Lending a filled string puts the cursor at its start, not at its end. Two bytes replace aa
    // bb; the next four start at offset 2, replace cc dd ee and lengthen the string by one.
    std::string bytes = hex("aa bb cc dd ee");
    CPackData out;
    out.lendOutput(bytes);
    out << std::uint16_t{0x0102};
    EXPECT_EQ(toHex(bytes), "01 02 cc dd ee");
    out << std::uint32_t{0x03040506};
    EXPECT_EQ(toHex(bytes), "01 02 03 04 05 06");
}

// The marker catches a skip that is too short as well as one that is too long: just one byte may
// remain, and it must be 0xff.
struct SkipCase {
    const char* name;
    std::string bytes;  // a type code and its value, followed by one marker byte
    int expected;       // error, or 0 when the skip stops at the marker
};

TEST(CPackDataTest, PeekFieldSkipsOneValueOfEveryKind) {
    // In "09 02 02 01 40 00 00 00 00" the structure code is followed by two fields: code 02 with
    // value 01, and code 40 with length 0. In "51 06 02 ..." the low digit of 51 selects a
    // one-byte count, here 2, of four-byte elements. The oversized counts are 0x00100000 with
    // hardly a byte behind them.
    const SkipCase cases[] = {
        {"byte code 1", hex("01 aa ff"), 0},
        {"u8", hex("02 aa ff"), 0},
        {"two-byte code 3", hex("03 aa aa ff"), 0},
        {"two-byte code 4", hex("04 aa aa ff"), 0},
        {"i32", hex("05 00 00 00 01 ff"), 0},
        {"four-byte code 12", hex("0c 00 00 00 01 ff"), 0},
        {"i64", hex("07 00 00 00 00 00 00 00 01 ff"), 0},
        {"double", hex("0d 3f f0 00 00 00 00 00 00 ff"), 0},
        {"string 0x40", hex("40 00 00 00 02 61 62 ff"), 0},
        {"string 0x41: one length byte", hex("41 02 61 62 ff"), 0},
        {"string 0x42: two length bytes", hex("42 00 02 61 62 ff"), 0},
        {"string 0x43: four length bytes", hex("43 00 00 00 02 61 62 ff"), 0},
        {"structure", hex("09 02 02 01 40 00 00 00 00 ff"), 0},
        {"vector of u32, count in one byte", hex("51 06 02 00 00 00 01 00 00 00 02 ff"), 0},
        {"vector of strings", hex("50 40 00 00 00 01 00 00 00 01 61 ff"), 0},
        {"vector of vectors", hex("50 51 02 00 00 00 01 01 07 ff"), 0},
        {"map, one-byte count", hex("0a 40 02 01 00 00 00 01 6b 09 ff"), 0},
        {"map, four-byte count", hex("0e 02 02 00 00 00 02 01 02 03 04 ff"), 0},
        {"code 0", hex("00 ff"), kPackBadCode},
        {"code 15", hex("0f ff"), kPackBadCode},
        {"code 0x60", hex("60 ff"), kPackBadCode},
        {"invalid element type", hex("50 3f 00 00 00 01 ff"), kPackBadCode},
        {"string longer than the data", hex("40 00 00 00 09 61"), kPackShort},
        {"i64 cut short", hex("07 00 00"), kPackShort},
        {"vector count beyond the data", hex("50 02 00 10 00 00 01"), kPackShort},
        {"map count beyond the data", hex("0e 02 02 00 10 00 00 01 02"), kPackShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackData in;
        in.lendInput(c.bytes);
        in.PeekField();
        EXPECT_EQ(in.error(), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(in.remaining(), 1u);
            // The cast is needed where char is signed: the byte would otherwise compare as -1 and
            // not as 0xff.
            EXPECT_EQ(static_cast<unsigned char>(c.bytes[in.readCursor()]), 0xff);
        }
    }
}

TEST(CPackDataTest, NestingBeyondTheLimitIsRefusedNotRecursedInto) {
    // Vector-of-vector codes and structures in structures, deeper than any message uses.
    std::string codes(1000, '\x50');
    // Ends the chain with an element type u8 and a count of 0, so the input is a well-formed empty
    // vector except for its depth. The error can therefore come from the depth alone.
    codes += hex("02 00 00 00 00");
    CPackData in;
    in.lendInput(codes);
    in.PeekField();
    EXPECT_EQ(in.error(), kPackBadCode);

    std::string structs;
    // 100000 structures of one field each, around a single u8 value. A reader that called itself
    // for each level without a limit could exhaust the stack here.
    for (int i = 0; i < 100000; ++i)
        structs += hex("09 01");
    structs += hex("02 00");
    CPackData deep;
    deep.lendInput(structs);
    deep.PeekField();
    EXPECT_EQ(deep.error(), kPackBadCode);
}

TEST(CPackDataTest, FieldTypeReadsKindWidthAndElementTypes) {
    // Only a type is read, with no values behind it. 53 is a vector whose single element type is
    // the map 0e, which in turn takes two types: the key 41 and the value 09.
    const std::string bytes = hex("53 0e 41 09");
    CPackData in;
    in.lendInput(bytes);
    CFieldType type;
    in >> type;
    ASSERT_EQ(in.error(), 0);
    EXPECT_EQ(type.kind, 0x50u);
    // The width is the low digit of the code, not a number of bytes: the skip table above shows
    // that 0x43 has four length bytes.
    EXPECT_EQ(type.width, 3u);
    ASSERT_EQ(type.elements.size(), 1u);
    EXPECT_EQ(type.elements[0].kind, 14u);
    ASSERT_EQ(type.elements[0].elements.size(), 2u);
    EXPECT_EQ(type.elements[0].elements[0].kind, 0x40u);
    EXPECT_EQ(type.elements[0].elements[0].width, 1u);
    EXPECT_EQ(type.elements[0].elements[1].kind, 9u);
}

TEST(CPackDataTest, VectorCountIsBoundedByTheLimitAndByTheBytes) {
    // Calls the codec directly, so the bytes start with the count and carry no type codes. An
    // element is one byte, which makes the count and the number of bytes needed equal.
    auto readBytes = [](std::uint32_t count, std::size_t present) {
        std::string bytes = Wire().u32(count).bytes() + std::string(present, '\x01');
        VECTOR<std::uint8_t> v;
        int error = 0;
        codec::readValue(bytes.data(), bytes.data() + bytes.size(), v, error);
        return std::make_pair(error, v.get().size());
    };
    // Enough bytes are present here, so only the limit can cause the refusal; the next line shows
    // that the limit itself is still accepted.
    EXPECT_EQ(readBytes(kMaxVectorCount + 1, kMaxVectorCount + 1).first, kPackShort);
    EXPECT_EQ(readBytes(kMaxVectorCount, kMaxVectorCount), std::make_pair(0, std::size_t{kMaxVectorCount}));
    EXPECT_EQ(readBytes(0xffffffffu, 8).first, kPackShort);  // refused before anything is reserved
    EXPECT_EQ(readBytes(3, 2).first, kPackShort);
}

TEST(CPackDataTest, MapsRoundTripUpTo255EntriesAndRefuseMore) {
    std::map<std::string, std::string> map;
    // 255 is the highest count that fits the one-byte form. The value lengths run from 0 to 6, so
    // empty strings take part as well.
    for (int i = 0; i < 255; ++i)
        map["key" + std::to_string(i)] = std::string(i % 7, 'v');
    std::string bytes;
    CPackData out;
    out.lendOutput(bytes);
    out << map;
    EXPECT_FALSE(out.writeFailed());
    EXPECT_EQ(toHex(bytes.substr(0, 4)), "0a 40 40 ff");

    CPackData in;
    in.lendInput(bytes);
    std::map<std::string, std::string> back;
    in >> back;
    EXPECT_EQ(in.error(), 0);
    EXPECT_EQ(back, map);

    // The 256th entry does not fit the one-byte count. The operator reports this through
    // writeFailed and does not change to the four-byte form, which is what writeMap is for.
    map["one more"] = "x";
    std::string refused;
    CPackData full;
    full.lendOutput(refused);
    full << map;
    EXPECT_TRUE(full.writeFailed());
}

TEST(CPackDataTest, MapReaderChecksItsCodeAndKeepsTheLastOfRepeatedKeys) {
    // The count says 2 although the result has one entry: repeated keys are not an error, and the
    // later value replaces "1".
    const std::string bytes = Wire().u8(0x0a).u8(0x40).u8(0x40).u8(2).str("k").str("1").str("k").str("2");
    CPackData in;
    in.lendInput(bytes);
    std::map<std::string, std::string> map;
    in >> map;
    EXPECT_EQ(in.error(), 0);
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"k", "2"}}));

    // The three inputs are complete, empty containers, so only their types are wrong: a vector, a
    // map with i32 values and a map with i32 keys.
    for (const char* wrong : {"50 40 00 00 00 00", "0a 40 05 00", "0e 05 40 00 00 00 00"}) {
        const std::string bytes = hex(wrong);
        CPackData other;
        other.lendInput(bytes);
        other >> map;
        EXPECT_EQ(other.error(), kPackWrongType) << wrong;
    }
    // Announces two entries but holds one, an empty key with an empty value. The target stays
    // empty, so that first entry is not left behind.
    const std::string tooMany = hex("0e 40 40 00 00 00 02 00 00 00 00 00 00 00 00");
    CPackData cut;
    cut.lendInput(tooMany);
    std::map<std::string, std::string> none;
    cut >> none;
    EXPECT_EQ(cut.error(), kPackShort);
    EXPECT_TRUE(none.empty());
}

TEST(CPackDataTest, WriteMapUsesTheFourByteCountAbove255Entries) {
    // The sizes lie on both sides of the change of form at 255 and 256. The reader accepts both
    // forms without being told which one was written.
    for (int size : {0, 255, 256, 300}) {
        std::map<std::string, std::string> map;
        for (int i = 0; i < size; ++i)
            map["phone" + std::to_string(i)] = std::string(i % 5, 'm');
        std::string bytes;
        CPackData out;
        out.lendOutput(bytes);
        out.writeMap(map);
        ASSERT_FALSE(out.writeFailed());
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), size <= 255 ? 0x0a : 0x0e) << size;
        CPackData in;
        in.lendInput(bytes);
        std::map<std::string, std::string> back;
        in >> back;
        EXPECT_EQ(in.error(), 0);
        EXPECT_EQ(back, map) << size;
    }
}

TEST(CPackDataTest, CalcLrcXorsTheFirstBytes) {
    // 01 ^ 02 ^ 04 is 07; the fourth byte is outside the given count and would have made it 0f. A
    // count beyond the data gives no value, as the last line shows.
    EXPECT_EQ(CPackData::CalcLrc(hex("01 02 04 08"), 3), 0x07);
    EXPECT_EQ(CPackData::CalcLrc(hex("01 02"), 0), 0x00);
    EXPECT_EQ(CPackData::CalcLrc(hex("01 02"), 3), std::nullopt);
}

TEST(CPackDataTest, CompressionRoundTripsAndLeavesIncompressibleDataAlone) {
    std::string data = "head" + std::string(300, 'a');
    // The second argument is the number of leading bytes to leave alone. At that offset comes the
    // original size in four bytes, 300 being 0x12c, and then the compressed stream.
    ASSERT_TRUE(CPackData::CompressData2(data, 4));
    EXPECT_EQ(data.substr(0, 4), "head");
    EXPECT_EQ(toHex(data.substr(4, 4)), "00 00 01 2c");
    EXPECT_LT(data.size(), 304u);
    ASSERT_EQ(CPackData::UncompressData2(data, 4), 1);
    EXPECT_EQ(data, "head" + std::string(300, 'a'));

    std::string noise;
    std::uint32_t state = 12345;
    for (int i = 0; i < 300; ++i) {
        // A fixed seed gives the same bytes in each run, and unsigned overflow wraps by
        // definition. The byte is taken from bits 16 to 23 because the low bits of such a
        // generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(state >> 16));
    }
    std::string copy = noise;
    // False means that the data was not compressed and is still as it was, so the caller has to
    // remember the result to know which form it holds.
    EXPECT_FALSE(CPackData::CompressData2(copy, 0));
    EXPECT_EQ(copy, noise);
    std::string empty;
    EXPECT_FALSE(CPackData::CompressData2(empty, 0));
}

TEST(CPackDataTest, UncompressFailuresLeaveTheStringUnchanged) {
    std::string big(1000, 'z');
    ASSERT_TRUE(CPackData::CompressData2(big, 0));

    struct Case {
        const char* name;
        std::string data;
    };
    std::string understated = big;
    understated.replace(0, 4, Wire().u32(1000 - 150).bytes());  // output would need 150 bytes more
    std::string overstated = big;
    overstated.replace(0, 4, Wire().u32(static_cast<std::uint32_t>(kMaxBodySize + 1)).bytes());
    std::string damaged = big;
    // Index 8 is the fifth byte of the stream, behind the four size bytes, so the announced size
    // stays correct and only the stream is damaged.
    damaged[8] ^= 0x55;
    const Case cases[] = {
        {"announced 150 bytes short", understated},
        {"announced above the maximum body size", overstated},
        {"damaged stream", damaged},
        {"fewer than 4 bytes", hex("00 00 01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = c.data;
        EXPECT_EQ(CPackData::UncompressData2(data, 0), 0);
        EXPECT_EQ(data, c.data);
    }
}

TEST(CPackDataTest, UncompressIgnoresTheCipherZeroFillAfterTheStream) {
    std::string data(500, 'q');
    ASSERT_TRUE(CPackData::CompressData2(data, 0));
    data.append(7, '\0');
    ASSERT_EQ(CPackData::UncompressData2(data, 0), 1);
    EXPECT_EQ(data, std::string(500, 'q'));
}

TEST(CPackDataTest, CopiesShareVectorsUntilOneChanges) {
    VECTOR<SMsgItem> items(std::vector<SMsgItem>{SMsgItem{1, "hi", "", 0, 0}});
    SMessageBody body(items);
    EXPECT_TRUE(body.items.sharesWith(items));

    SMessageBody copy = body;
    EXPECT_TRUE(copy.items.sharesWith(body.items));
    // mutate gives this holder its own storage before the change, because two others still share
    // the old one. A change made without it would show up in body and items too.
    copy.items.mutate()[0].content = "changed";
    EXPECT_FALSE(copy.items.sharesWith(body.items));
    EXPECT_EQ(body.items->at(0).content, "hi");
    EXPECT_EQ(items->at(0).content, "hi");

    VECTOR<SMsgItem> alone(std::vector<SMsgItem>{});
    const auto* before = &alone.get();
    alone.do_copy();
    EXPECT_EQ(&alone.get(), before);  // a sole holder changes in place
}

}  // namespace
}  // namespace zm::msg
