/*
 * Exercises the path from picture bytes to decoded text, first in its separate stages and then end
 * to end. Text decoding, QR bit-stream parsing and the joining of parsed segments are checked
 * against tables of hand-built input. The picture wrapper is checked for copying its input and
 * refusing impossible sizes. The scanner tests then render codes into frames, wrap them, scan them
 * and read the symbols back from the scanner, whose results change with each scan. The last test
 * walks a symbol set on its own.
 */
#include "scanner/engine/QRContent.h"
#include "scanner/engine/ScanEngine.h"
#include "scanner/engine/ScanText.h"
#include "scanner/engine/ZMImage.h"
#include "scanner/engine/ZMImageScanner.h"
#include "scanner/engine/ZMSymbolSet.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace zm;
using namespace zmtest::scan;

// Five characters, fifteen bytes in UTF-8. Several tests re-encode this text and expect exactly
// these bytes back, so output is UTF-8 whatever encoding went in.
const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87\xE6\x9D\xA1\xE7\xA0\x81"; // 中文条码

TEST(ScanTextTest, CascadeUtf8ThenGb18030ThenGb2312)
{
    struct Case {
        std::string bytes;
        // No value means that no encoding could read the bytes. That differs from an empty string,
        // which is the successful reading of empty input.
        std::optional<std::string> expected;
    };
    // The GB2312 row is already read at the GB18030 step, because GB18030 contains GB2312. The row
    // ending in 0x81 is the one that succeeds only at the third step, so it shows that this step
    // exists.
    const Case cases[] = {
        {"9787111544937", "9787111544937"},
        {"", ""},
        {kChinese, kChinese},                                   // valid UTF-8 stays as it is
        {bytesIn(kChinese, fnd::TextEncoding::GBK), kChinese},                  // GBK bytes are not UTF-8
        {bytesIn(kChinese, fnd::TextEncoding::GB2312), kChinese},
        {bytesIn("\xE2\x82\xAC \xC3\xA9", fnd::TextEncoding::GB18030), "\xE2\x82\xAC \xC3\xA9"}, // four-byte GB18030 forms
        {"\xFF\xFF", std::nullopt},                              // no reading in any of the three
        // A GB18030 lead byte without its trail fails there; GB2312 (EUC-CN) reads it as the control U+0081.
        {"abc\x81", std::string("abc\xC2\x81")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeScanText(c.bytes), c.expected) << c.bytes;
    }
    // These two failures show that the reading of the same bytes in the table did not come from
    // the first two encodings.
    EXPECT_FALSE(fnd::decodeText("abc\x81", fnd::TextEncoding::Utf8));
    EXPECT_FALSE(fnd::decodeText("abc\x81", fnd::TextEncoding::GB18030));
}

// A bit stream written field by field: (value, bits) pairs, padded to whole codewords with zeros.
std::vector<uint8_t> bitStream(std::initializer_list<std::pair<int, int>> fields)
{
    std::vector<uint8_t> bytes;
    int used = 0;
    for (const auto& [value, bits] : fields) {
        for (int i = bits - 1; i >= 0; --i) {
            // A new byte is opened before the bit is written, since back() on an empty vector is
            // undefined and a full byte has no room left.
            if (used % 8 == 0) {
                bytes.push_back(0);
            }
            // Bits go in from the highest down, and fields may straddle bytes. {4, 4} then {2, 8}
            // gives 0x40 and 0x20: the upper half of the 2 completes the first byte and its lower
            // half starts the second.
            bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << (7 - used % 8));
            ++used;
        }
    }
    return bytes;
}

TEST(QRContentTest, SegmentsOfTheBitStream)
{
    using Kind = qr::ContentSegment::Kind;
    struct Segment {
        Kind kind;
        int eci;
        std::string bytes;
        // Compares across types, with the expected segment on the left. The ECI counts too, so
        // equal bytes under a different character set are a mismatch.
        bool operator==(const qr::ContentSegment& s) const { return kind == s.kind && eci == s.eci && bytes == s.bytes; }
    };
    struct Case {
        const char* label;
        int version;
        std::vector<uint8_t> codewords;
        std::optional<std::vector<Segment>> expected;
    };
    // Each segment opens with a 4-bit mode and a count. "A K" packs as 10 * 45 + 36, then 20
    // alone. Kanji 0x0E3A is 18 * 0xC0 + 0xBA, and 0x12BA + 0x8140 = 0x93FA; 0x1AAA uses the upper
    // offset 0xC140 and gives 0xE4AA. Hanzi 0x122F is 48 * 0x60 + 0x2F, and 0x302F + 0xA6A1 =
    // 0xD6D0. ECI bytes 0x83 0x84 give 3 * 256 + 132 = 900. Under FNC1 "1%%%" becomes "1%" and a
    // group separator, the doubled sign spanning two packed pairs. Version 10 widens the counts to
    // 16 and 12 bits.
    const Case cases[] = {
        {"numeric and alphanumeric", 1,
         bitStream({{1, 4}, {5, 10}, {123, 10}, {45, 7}, {2, 4}, {3, 9}, {10 * 45 + 36, 11}, {20, 6}, {0, 4}}),
         std::vector<Segment>{{Kind::kAscii, -1, "12345"}, {Kind::kAscii, -1, "A K"}}},
        {"bytes, then an ECI", 1, bitStream({{4, 4}, {2, 8}, {0x68, 8}, {0xE9, 8}, {7, 4}, {20, 8}, {4, 4}, {1, 8}, {0xB2, 8}}),
         std::vector<Segment>{{Kind::kBytes, -1, "h\xE9"}, {Kind::kBytes, 20, "\xB2"}}},
        {"Kanji of both ranges", 1, bitStream({{8, 4}, {2, 8}, {0x1AAA, 13}, {0x0E3A, 13}}),
         std::vector<Segment>{{Kind::kKanji, -1, "\xE4\xAA\x93\xFA"}}},
        {"Chinese mode, GB 2312 subset", 1, bitStream({{0xD, 4}, {1, 4}, {2, 8}, {0x03C1, 13}, {0x122F, 13}}),
         std::vector<Segment>{{Kind::kHanzi, -1, "\xB0\xA2\xD6\xD0"}}},
        {"two-byte ECI and structured append", 1,
         bitStream({{3, 4}, {0x1234, 16}, {7, 4}, {0x80 | 3, 8}, {0x84, 8}, {4, 4}, {1, 8}, {0x41, 8}}),
         std::vector<Segment>{{Kind::kBytes, 900, "A"}}},
        {"GS1 under FNC1", 1, bitStream({{5, 4}, {2, 4}, {4, 9}, {1 * 45 + 38, 11}, {38 * 45 + 38, 11}}),
         std::vector<Segment>{{Kind::kAscii, -1, "1%\x1D"}}},
        {"counts by version", 10, bitStream({{4, 4}, {1, 16}, {0x7A, 8}, {1, 4}, {3, 12}, {999, 10}}),
         std::vector<Segment>{{Kind::kBytes, -1, "z"}, {Kind::kAscii, -1, "999"}}},
        {"cut inside a segment", 1, bitStream({{4, 4}, {3, 8}, {0x41, 8}}), std::nullopt},
        {"a mode the symbology lacks", 1, bitStream({{6, 4}, {0, 12}}), std::nullopt},
        {"numeric group out of range", 1, bitStream({{1, 4}, {3, 10}, {1000, 10}}), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto segments = qr::parseContent(c.codewords, c.version);
        // Has to be an ASSERT: the code below dereferences both optionals, which is valid only
        // when they agree on holding a value. The size check guards the indexing in the same way.
        ASSERT_EQ(segments.has_value(), c.expected.has_value()) << c.label;
        if (!segments) {
            continue;
        }
        ASSERT_EQ(segments->size(), c.expected->size()) << c.label;
        for (std::size_t i = 0; i < segments->size(); ++i) {
            EXPECT_TRUE((*c.expected)[i] == (*segments)[i]) << c.label << ", segment " << i;
        }
    }
}

TEST(QRContentTest, TextIsDecodedByWhatTheCodeSays)
{
    using Kind = qr::ContentSegment::Kind;
    const std::string katakana = "\xC3\xDE\xBB\xDE\xB2\xDD"; // ﾃﾞｻﾞｲﾝ in Shift_JIS
    const std::string gbk = bytesIn(kChinese, fnd::TextEncoding::GBK);
    struct Case {
        const char* label;
        std::vector<qr::ContentSegment> segments;
        std::string text;
    };
    // Raw bytes pass through untouched only while no segment calls for decoding. Once a Kanji
    // segment or an ECI is present, the result is UTF-8, and bytes that their ECI cannot explain
    // fall back to the usual order. If one segment cannot be read at all, the whole content comes
    // back raw: in the last row even the readable Kanji stays 0x93 0xFA.
    const Case cases[] = {
        {"bytes without an ECI stay as they are", {{Kind::kBytes, -1, gbk}, {Kind::kAscii, -1, "42"}}, gbk + "42"},
        {"Shift_JIS under its ECI", {{Kind::kBytes, 20, katakana}, {Kind::kAscii, 20, "QR"}}, "ﾃﾞｻﾞｲﾝQR"},
        {"Kanji mode", {{Kind::kKanji, -1, "\x93\xFA\x96\x7B"}}, "日本"},
        {"Chinese mode", {{Kind::kHanzi, -1, bytesIn("中文", fnd::TextEncoding::GB2312)}}, "中文"},
        {"Latin-1 under its ECI", {{Kind::kBytes, 3, "caf\xE9"}}, "café"},
        // Beside a Kanji segment, bytes without an ECI are read in the order UTF-8, GB18030, GB2312.
        {"Kanji and bytes without an ECI", {{Kind::kKanji, -1, "\x93\xFA"}, {Kind::kBytes, -1, gbk}}, "日" + kChinese},
        {"an ECI naming no character set", {{Kind::kBytes, 899, gbk}}, kChinese},
        {"bytes invalid in their ECI's set", {{Kind::kBytes, 26, gbk}}, kChinese},
        {"bytes read in none of the sets", {{Kind::kKanji, -1, "\x93\xFA"}, {Kind::kBytes, -1, "\xFF\xFF"}}, "\x93\xFA\xFF\xFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qr::contentText(c.segments), c.text) << c.label;
    }
    // Every ECI of a character set names one ICU converts.
    for (int eci = 0; eci < 1000; ++eci) {
        // Null marks a number that names no character set, so those are skipped.
        const char* charset = qr::eciCharset(eci);
        if (!charset) {
            continue;
        }
        const std::string_view name = charset;
        // The wide encodings need an explicit length, because a string built from a bare literal
        // would stop at the first zero byte. The remaining sets are expected to encode "A" as the
        // single ASCII byte.
        const std::string letter = name == "UTF-16BE" ? std::string("\0A", 2)
            : name == "UTF-16LE"                      ? std::string("A\0", 2)
            : name == "UTF-32BE"                      ? std::string("\0\0\0A", 4)
            : name == "UTF-32LE"                      ? std::string("A\0\0\0", 4)
                                                      : std::string("A");
        EXPECT_EQ(fnd::decodeTextInCharset(letter, charset).toOptional(), "A") << eci << " " << charset;
    }
}

GreyImage codeImage(const ModuleGrid& code, double moduleSize)
{
    Placement placement;
    placement.moduleSize = moduleSize;
    placement.barHeightModules = 30;
    return renderSymbol(640, 480, code, placement);
}

// A picture's bytes with the image made from them.
struct Picture {
    FrameBuffer buffer;
    ZMPicture picture;
    // The padding is extra bytes at the end of each row: a 64-pixel row with padding 16 takes 64 *
    // 4 + 16 = 272 bytes.
    explicit Picture(const GreyImage& image, int padding = 0) : buffer(toFrame(image, padding))
    {
        picture = ZMPicture{buffer.bytes, buffer.frame.bytesPerRow};
    }
};

TEST(ZMImageTest, FrameOverACopyOfThePicture)
{
    const ZMImage none(nullptr, 640, 480);
    EXPECT_EQ(none.zmImg(), nullptr);

    Picture source(uniformImage(64, 48, 90), 16);
    // Fractional sizes are cut, not rounded: 64.9 by 48.2 becomes 64 by 48.
    const ZMImage image(&source.picture, 64.9f, 48.2f);
    const ScanFrame* frame = image.zmImg();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 64);
    EXPECT_EQ(frame->height, 48);
    EXPECT_EQ(frame->bytesPerRow, 64 * 4 + 16);
    EXPECT_NE(frame->pixels, source.buffer.bytes.data());
    // Wiping the source after construction shows that the frame owns its pixels, so a caller may
    // reuse its buffer once the image exists.
    std::fill(source.buffer.bytes.begin(), source.buffer.bytes.end(), 0);
    EXPECT_EQ(frame->pixel(10, 10)[1], 90);

    // Bytes that do not cover the size, or a size the engine cannot take, give no frame.
    const ZMPicture tooShort{std::span<const uint8_t>(source.buffer.bytes).first(100), 64 * 4};
    // 100 bytes fall far short of 256 * 48 = 12288. In the checks that follow, a height of 0.5 is
    // cut to 0, 1e9 is too wide, and a stride of 10 cannot hold a 256-byte row.
    EXPECT_EQ(ZMImage(&tooShort, 64, 48).zmImg(), nullptr);
    EXPECT_EQ(ZMImage(&source.picture, 64, 0.5f).zmImg(), nullptr);
    EXPECT_EQ(ZMImage(&source.picture, 1e9f, 48).zmImg(), nullptr);
    const ZMPicture narrowRows{source.buffer.bytes, 10};
    EXPECT_EQ(ZMImage(&narrowRows, 64, 48).zmImg(), nullptr);
}

TEST(ZMImageScannerTest, ScansLinearAndQRCodesIntoSymbols)
{
    ScanEngine engine;
    ZMImageScanner scanner(engine);
    EXPECT_EQ(scanner.scanImage(nullptr), 0);
    EXPECT_EQ(scanner.results(), nullptr);

    Picture linear(codeImage(encodeLinear(Linear::EAN13, "6901234567892"), 3));
    const ZMImage linearImage(&linear.picture, 640, 480);
    ASSERT_EQ(scanner.scanImage(&linearImage), 1);
    ASSERT_NE(scanner.results(), nullptr);
    ASSERT_EQ(scanner.results()->count(), 1);
    // The reference points into the current result set, so it is read only before the next scan
    // replaces that set.
    const ZMSymbol& bar = scanner.results()->set().front();
    EXPECT_EQ(bar.typeName(), "0");
    EXPECT_EQ(bar.count(), 0);
    EXPECT_EQ(bar.data(), "6901234567892");
    EXPECT_EQ(bar.type(), ScanResult::kLinear);
    EXPECT_EQ(bar.subType(), ScanResult::kEAN13);
    // The bounds hold a position with a nominal size of 1 by 1, not the extent of the code.
    EXPECT_EQ(bar.bounds().width, 1.0f);
    EXPECT_EQ(bar.bounds().height, 1.0f);
    // An EAN-13 symbol is 95 modules wide, 285 pixels here, and 30 modules give 90 pixels of
    // height. The tolerances therefore accept roughly any point on the bars around the image
    // centre.
    EXPECT_NEAR(bar.bounds().x, 320, 150);
    EXPECT_NEAR(bar.bounds().y, 240, 45);

    // A QR code holding GBK-encoded Chinese gives the Chinese text.
    Picture qr(codeImage(encodeQR(bytesIn(kChinese, fnd::TextEncoding::GBK)), 6));
    const ZMImage qrImage(&qr.picture, 640, 480);
    ASSERT_EQ(scanner.scanImage(&qrImage), 1);
    const ZMSymbol& code = scanner.results()->set().front();
    EXPECT_EQ(code.data(), kChinese);
    EXPECT_EQ(code.type(), ScanResult::kQRCode);
    EXPECT_EQ(code.subType(), 0);
    // Three pixels are half a module at this size, so a QR code's position must be its centre.
    EXPECT_NEAR(code.bounds().x, 320, 3);
    EXPECT_NEAR(code.bounds().y, 240, 3);

    // A text too long for the engine's record is the code's all the same.
    std::string longText(1500, 'q');
    for (std::size_t i = 0; i < longText.size(); i += 7)
        longText[i] = static_cast<char>('a' + i % 26);
    // 1500 bytes need a symbol at least 129 modules wide. At 3 pixels per module that is 387
    // pixels, while the 6 used above would give 774 and overflow the 480-pixel height.
    Picture longQR(codeImage(encodeQR(longText, 0), 3));
    const ZMImage longImage(&longQR.picture, 640, 480);
    ASSERT_EQ(scanner.scanImage(&longImage), 1);
    EXPECT_EQ(scanner.results()->set().front().data(), longText);
    EXPECT_EQ(scanner.results()->set().front().type(), ScanResult::kQRCode);

    // A scan that finds nothing leaves no results.
    Picture blank(uniformImage(640, 480, 200));
    const ZMImage blankImage(&blank.picture, 640, 480);
    EXPECT_EQ(scanner.scanImage(&blankImage), 0);
    EXPECT_EQ(scanner.results(), nullptr);

    // Results set from outside are replaced by the next scan.
    scanner.setResults(std::make_shared<const ZMSymbolSet>(std::vector<ZMSymbol>{}));
    // An empty set is still a set: the pointer is not null and the count is 0, unlike after a scan
    // that finds nothing.
    EXPECT_EQ(scanner.results()->count(), 0);

    // An image without a picture leaves no results either, after a scan that found a code.
    ASSERT_EQ(scanner.scanImage(&qrImage), 1);
    const ZMImage none(nullptr, 640, 480);
    EXPECT_EQ(scanner.scanImage(&none), 0);
    EXPECT_EQ(scanner.results(), nullptr);
}

// Codes as other makers write them: an ECI header naming the character set, or Kanji mode. The symbol
// says how its bytes are to be read; the order of UTF-8, GB18030, GB2312 is for bytes it says nothing of.
TEST(ZMImageScannerTest, CodesThatNameTheirCharacterSetReadAsTheySay)
{
    struct Case {
        std::string text;
        const char* charset;
    };
    const Case cases[] = {
        {"ﾃﾞｻﾞｲﾝQR", "Shift_JIS"}, {"日本語", "Shift_JIS"}, {"héllo wörld", "ISO-8859-1"},
        {"Привет", "ISO-8859-5"}, {kChinese, "UTF-8"}, {kChinese, "GB18030"},
    };
    ScanEngine engine;
    ZMImageScanner scanner(engine);
    for (const Case& c : cases) {
        // Only the symbol's own header or mode tells the scanner about the character set; the
        // expected text is UTF-8 in every row.
        Picture qr(codeImage(encodeQRInCharset(c.text, c.charset), 6));
        const ZMImage image(&qr.picture, 640, 480);
        ASSERT_EQ(scanner.scanImage(&image), 1) << c.charset;
        EXPECT_EQ(scanner.results()->set().front().data(), c.text) << c.charset;
    }
    // The same Shift_JIS bytes without an ECI are bytes the code says nothing of: GB18030 reads them.
    Picture bare(codeImage(encodeQR("\xC3\xDE\xBB\xDE\xB2\xDDQR"), 6));
    const ZMImage bareImage(&bare.picture, 640, 480);
    ASSERT_EQ(scanner.scanImage(&bareImage), 1);
    // The six single-byte katakana are taken in pairs, C3 DE, BB DE and B2 DD, giving three
    // Chinese characters. UTF-8 fails first, as DE cannot follow C3 there.
    EXPECT_EQ(scanner.results()->set().front().data(), "棉晦草QR");
}

TEST(ZMImageScannerTest, TextInNoneOfTheCharsetsGivesNoSymbol)
{
    ScanEngine engine;
    ZMImageScanner scanner(engine);
    // 0xFF starts no character in UTF-8 or GB18030. The QR code itself is well formed, yet a code
    // without readable text is left out of the count and the results.
    Picture qr(codeImage(encodeQR("\xFF\xFE\xFF\xFE"), 6));
    const ZMImage image(&qr.picture, 640, 480);
    EXPECT_EQ(scanner.scanImage(&image), 0);
    EXPECT_EQ(scanner.results(), nullptr);
}

TEST(ZMSymbolSetTest, YieldsEverySymbolOnceInOrder)
{
    std::vector<ZMSymbol> symbols;
    // The count field carries the index, so the loop below can detect a skipped, repeated or
    // reordered symbol.
    for (int i = 0; i < 20; ++i) {
        symbols.emplace_back(std::to_string(i), "text " + std::to_string(i), i, ZMRect{1, 2, 1, 1}, 1, 0);
    }
    const ZMSymbolSet set(symbols);
    EXPECT_EQ(set.count(), 20);
    int expected = 0;
    for (const ZMSymbol& symbol : set) {
        EXPECT_EQ(symbol.count(), expected);
        EXPECT_EQ(symbol.data(), "text " + std::to_string(expected));
        ++expected;
    }
    // Catches an iteration that stops early, which the checks inside the loop would not notice.
    EXPECT_EQ(expected, 20);
}

} // namespace
