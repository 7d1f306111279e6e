#include "scanner/engine/ScanEngine.h"
#include "scanner/engine/ScanText.h"
#include "scanner/engine/ZMImage.h"
#include "scanner/engine/ZMImageScanner.h"
#include "scanner/engine/ZMSymbolSet.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zm;
using namespace zmtest::scan;

const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87\xE6\x9D\xA1\xE7\xA0\x81"; // 中文条码

TEST(ScanTextTest, CascadeUtf8ThenGb18030ThenGb2312)
{
    struct Case {
        std::string bytes;
        std::optional<std::string> expected;
    };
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
    EXPECT_FALSE(fnd::decodeText("abc\x81", fnd::TextEncoding::Utf8));
    EXPECT_FALSE(fnd::decodeText("abc\x81", fnd::TextEncoding::GB18030));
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
    const ZMImage image(&source.picture, 64.9f, 48.2f);
    const ScanFrame* frame = image.zmImg();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 64);
    EXPECT_EQ(frame->height, 48);
    EXPECT_EQ(frame->bytesPerRow, 64 * 4 + 16);
    EXPECT_NE(frame->pixels, source.buffer.bytes.data());
    std::fill(source.buffer.bytes.begin(), source.buffer.bytes.end(), 0);
    EXPECT_EQ(frame->pixel(10, 10)[1], 90);

    // Bytes that do not cover the size, or a size the engine cannot take, give no frame.
    const ZMPicture tooShort{std::span<const uint8_t>(source.buffer.bytes).first(100), 64 * 4};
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
    const ZMSymbol& bar = scanner.results()->set().front();
    EXPECT_EQ(bar.typeName(), "0");
    EXPECT_EQ(bar.count(), 0);
    EXPECT_EQ(bar.data(), "6901234567892");
    EXPECT_EQ(bar.type(), ScanResult::kLinear);
    EXPECT_EQ(bar.subType(), ScanResult::kEAN13);
    EXPECT_EQ(bar.bounds().width, 1.0f);
    EXPECT_EQ(bar.bounds().height, 1.0f);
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
    EXPECT_NEAR(code.bounds().x, 320, 3);
    EXPECT_NEAR(code.bounds().y, 240, 3);

    // A text too long for the engine's record is the code's all the same.
    std::string longText(1500, 'q');
    for (std::size_t i = 0; i < longText.size(); i += 7)
        longText[i] = static_cast<char>('a' + i % 26);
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
    EXPECT_EQ(scanner.results()->count(), 0);

    // An image without a picture leaves no results either, after a scan that found a code.
    ASSERT_EQ(scanner.scanImage(&qrImage), 1);
    const ZMImage none(nullptr, 640, 480);
    EXPECT_EQ(scanner.scanImage(&none), 0);
    EXPECT_EQ(scanner.results(), nullptr);
}

TEST(ZMImageScannerTest, TextInNoneOfTheCharsetsGivesNoSymbol)
{
    ScanEngine engine;
    ZMImageScanner scanner(engine);
    Picture qr(codeImage(encodeQR("\xFF\xFE\xFF\xFE"), 6));
    const ZMImage image(&qr.picture, 640, 480);
    EXPECT_EQ(scanner.scanImage(&image), 0);
    EXPECT_EQ(scanner.results(), nullptr);
}

TEST(ZMSymbolSetTest, YieldsEverySymbolOnceInOrder)
{
    std::vector<ZMSymbol> symbols;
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
    EXPECT_EQ(expected, 20);
}

} // namespace
