// The code scanner in the running program against the sandbox: camera pictures of codes made by the ZXing
// writer, the scanner opened by its route, the price card and its supermarket list, the other cards, an
// untrusted link confirmed through the sheet, and the scan history filled and cleared.

#include "DriverTestSupport.h"

#include "sandbox/ScanLookupApis.h"
#include "scanner/screens/tests/CodePictures.h"

#include "platform/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using zmtest::StepScript;

class ScannerDriverTest : public zmtest::DriverTest {
protected:
    // A folder holding one camera picture.
    std::string pictureFolder(const std::string& name, const std::vector<std::uint8_t>& rgba) {
        const std::string folder = temporaryFolder() + "/frames-" + name;
        std::filesystem::create_directories(folder);
        const auto png = gfx::codecs::encodePng(zmtest::scan::kCodePictureWidth, zmtest::scan::kCodePictureHeight, rgba);
        std::ofstream(folder + "/frame.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return folder;
    }
    // Scanning resumes with new pictures only when the camera starts again: through the history and back,
    // until the card shows that text (the scan's pace is the machine's, whatever the clock).
    static std::string rescan(const std::string& folder, const std::string& shown) {
        return "tap 历史\nidle\nframes " + folder + "\nback\nwaitfor " + shown + " 20\nidle";
    }
};

TEST_F(ScannerDriverTest, ScanCardsSupermarketsUntrustedLinkAndHistory) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    const std::string blank = pictureFolder("blank", std::vector<std::uint8_t>(zmtest::scan::kCodePictureWidth * zmtest::scan::kCodePictureHeight * 4, 200));
    const std::string bothPrices = pictureFolder("both", zmtest::scan::eanPicture("6901234567892"));
    // A product whose lookup the sandbox holds until the waiting view has been taken.
    const std::string held = pictureFolder("held", zmtest::scan::eanPicture("6901234567021"));
    // An address outside the trusted domains, served by the sandbox (the browser loads it).
    const std::string untrustedLink = "http://127.0.0.1:" + std::to_string(m_sandbox->port()) + "/client/help.htm";
    const std::string untrusted = pictureFolder("untrusted", zmtest::scan::qrPicture(untrustedLink));

    steps.then("frames " + blank + "\nopen fennix://scan\nwait 2");
    steps.step("", "scanner");
    steps.step("tap 历史\nwait 1", "history-empty");
    steps.step("frames " + held + "\nback\nwait 5", "waiting");
    steps.step("waitfor 超市价 30\n" + rescan(bothPrices, "¥52.50"), "price-card");
    steps.step("tap 超市价\nwait 3", "supermarket");
    steps.step("back\nwait 1\n" + rescan(untrusted, "网页"), "link-card");
    steps.step("tap 网页\nwait 1", "sheet");
    steps.step("tap 确定\nwait 2", "browser");
    steps.step("back\nwait 1\ntap 历史\nwait 1", "history-full");
    steps.step("tap 清空\nwait 1\ntap 确定\nwait 1", "history-cleared");
    steps.then("quit");

    zm::sandbox::holdScanLookups(true);
    const HeldAnswers heldLookups{"waiting", [] { zm::sandbox::holdScanLookups(false); }};
    ASSERT_TRUE(runSteps(steps, nullptr, &heldLookups));

    // The scanner full screen: no bar, the scan window with its tip, the buttons.
    expectShows(steps, "scanner", {"controller fennixViewController", "\"条码.二维码\"", "\"返回\"", "\"历史\"",
                            "NavigationBar (0,0 320x44) hidden"});
    auto scanner = readScreenshot(steps.shot("scanner"));
    EXPECT_GT(pixelsNear(scanner, {35, 90, 24, 4}, 40, 220, 120), 20u) << "the scan window's green corner";
    EXPECT_EQ(pixelsNear(scanner, {0, 0, 320, 20}, 255, 255, 255), 0u) << "no band where the status bar was";
    EXPECT_GT(pixelsNear(scanner, {12, 455, 64, 8}, 85, 85, 85), 50u) << "the back button whole at the bottom";
    expectShows(steps, "history-empty", {"controller FennixHistoryViewController", "\"搜索历史\"", "\"清空\""});
    EXPECT_FALSE(shows(steps.dump("history-empty"), "FennixHistoryCell"));
    // The empty history: its grey "nohistory" ring, and "清空" dimmed (white once there are records).
    auto empty = readScreenshot(steps.shot("history-empty"));
    EXPECT_GT(pixelsNear(empty, {108, 188, 104, 86}, 190, 190, 190), 300u) << "the nohistory picture";
    EXPECT_EQ(pixelsNear(empty, {270, 32, 40, 20}, 255, 255, 255), 0u) << "\"清空\" dimmed";

    // While the sandbox holds the product's lookup: the waiting view dims the whole screen with its
    // animation turning in the middle, the scan window is gone and no card shows yet.
    expectShows(steps, "waiting", {"rlStateView (0,0 320x480)"});
    EXPECT_FALSE(shows(steps.dump("waiting"), "QPPopupBackgroundView")) << steps.dump("waiting");
    auto waiting = readScreenshot(steps.shot("waiting"));
    EXPECT_GT(pixelsNear(waiting, {0, 0, 320, 40}, 100, 100, 100), 10000u) << "the dimmed camera picture";
    EXPECT_GT(pixelsNear(waiting, {128, 208, 64, 64}, 255, 255, 255), 50u) << "the animation's light spokes";
    EXPECT_EQ(pixelsNear(waiting, {35, 90, 24, 4}, 40, 220, 120), 0u) << "no scan window";

    // The price card over the vignette: both rows with their prices.
    expectShows(steps, "price-card", {"controller rlBarcodeViewController", "QPPopupBackgroundView", "\"Teapot 玻璃 No.1\"",
                               "\"超市价\"", "\"祖玛罗价\"", "¥52.50\"", "¥57.00\""});
    auto card = readScreenshot(steps.shot("price-card"));
    EXPECT_GT(pixelsNear(card, {40, 118, 40, 6}, 255, 255, 255), 100u) << "the card's white face";
    EXPECT_GT(pixelsNear(card, {100, 215, 80, 40}, 242, 104, 51), 20u) << "the supermarket price in orange";
    expectShows(steps, "supermarket", {"controller superMarketViewController", "\"在3家超市中，物美超市价格最低。\"",
                                "\"物美超市,世纪联华,华联超市\"", "\"¥52.50\""});
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("supermarket")), {105, 125, 60, 17}, 242, 104, 51), 50u)
        << "the lowest price in orange";

    // The untrusted link: its card, the sheet with the whole link, then the in-app browser.
    expectShows(steps, "link-card", {"controller rlStyleViewController12", "\"网页\""});
    // The link on the two lines its label has room for: the grey text's second line under the first.
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("link-card")), {105, 245, 60, 14}, 102, 102, 102), 40u)
        << "the link's second line";
    EXPECT_TRUE(shows(steps.dump("sheet"), "您将打开一个不可信任的外部链接地址\\n" + untrustedLink)) << steps.dump("sheet");
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("sheet")), {30, 360, 260, 30}, 234, 234, 234), 5000u)
        << "the sheet's light \"确定\" button";
    expectShows(steps, "browser", {"controller SimpleWebBrowserController"});

    // The history, newest first, then cleared.
    const std::string& full = steps.dump("history-full");
    // The tree lists rows in the order they were made: find the text inside the row at the top.
    const auto topRow = full.find("FennixHistoryCell (0,0 320x90)");
    ASSERT_NE(topRow, std::string::npos) << full;
    const auto nextRow = full.find("FennixHistoryCell", topRow + 1);
    const std::string top = full.substr(topRow, nextRow == std::string::npos ? std::string::npos : nextRow - topRow);
    EXPECT_TRUE(shows(top, "\"网页\"")) << "the newest record first\n" << full;
    expectShows(steps, "history-full", {"\"超市价      ¥52.5\"", "\"祖玛罗价      ¥57\""});
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("history-full")), {270, 32, 40, 20}, 255, 255, 255), 10u)
        << "\"清空\" in white";
    // The ages: "刚刚" within a minute, minutes on a slow machine.
    EXPECT_TRUE(shows(full, "\"刚刚\"") || shows(full, "分钟前\"")) << full;
    EXPECT_FALSE(shows(steps.dump("history-cleared"), "FennixHistoryCell")) << steps.dump("history-cleared");
    EXPECT_FALSE(shows(steps.dump("history-cleared"), "ImageView (100,118 120x120) hidden"));
}

// Another program opens the scanner, nobody signed in: the camera waits for the person's tap on the prompt,
// so the code before it is not read until then, and the history and back buttons answer meanwhile.
TEST_F(ScannerDriverTest, OpenedByAnotherProgramTheCameraWaitsForATap) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    const std::string link = "http://127.0.0.1:" + std::to_string(m_sandbox->port()) + "/client/help.htm";
    steps.then("frames " + pictureFolder("link", zmtest::scan::qrPicture(link)) + "\noutside fennix://scan\nwait 3");
    steps.step("", "outside-held");
    steps.step("tap 历史\nwait 1", "outside-history");
    steps.step("back\nwait 3", "outside-back");
    steps.step("tap 轻触开启相机\nwaitfor 网页 20\nidle", "outside-started");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "outside-held", {"controller fennixViewController", "\"轻触开启相机\"", "\"返回\"", "\"历史\""});
    EXPECT_FALSE(shows(steps.dump("outside-held"), "\"网页\"")) << steps.dump("outside-held");
    auto held = readScreenshot(steps.shot("outside-held"));
    EXPECT_EQ(pixelsNear(held, {35, 90, 24, 4}, 40, 220, 120), 0u) << "the scan window dimmed under the prompt";
    EXPECT_EQ(pixelsNear(held, {0, 0, 320, 40}, 170, 170, 170), 0u) << "no camera picture";
    expectShows(steps, "outside-history", {"controller FennixHistoryViewController"});
    expectShows(steps, "outside-back", {"controller fennixViewController", "\"轻触开启相机\""});
    EXPECT_FALSE(shows(steps.dump("outside-back"), "\"网页\"")) << steps.dump("outside-back");
    expectShows(steps, "outside-started", {"controller rlStyleViewController12", "\"网页\""});
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("outside-started")), {0, 0, 320, 40}, 170, 170, 170), 1000u)
        << "the camera picture once tapped";
    EXPECT_FALSE(shows(steps.dump("outside-started"), "\"轻触开启相机\"")) << steps.dump("outside-started");
}

// A code of 1,500 characters, larger than the engine's result record holds, on a camera of 640 x 480.
class ScannerLongCodeDriverTest : public ScannerDriverTest {};

TEST_F(ScannerLongCodeDriverTest, ALongCodeGivesItsTextCard) {
    StepScript steps(screenshotFolder());
    std::string text;
    while (text.size() < 1500)
        text += "Tea-" + std::to_string(text.size()) + " ";
    text.resize(1500);
    std::wstring content(text.begin(), text.end());
    const auto modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                             .setMargin(0)
                             .setEccLevel(0)
                             .setEncoding(ZXing::CharacterSet::ISO8859_1)
                             .encode(content, 0, 0);
    constexpr int kWidth = 640, kHeight = 480, kModule = 3;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth * kHeight * 4), 210);
    const int side = modules.width() * kModule;
    ASSERT_LT(side, kHeight);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* pixel = &rgba[static_cast<std::size_t>(((kHeight - side) / 2 + y) * kWidth + (kWidth - side) / 2 + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = modules.get(x / kModule, y / kModule) ? 30 : 235;
        }
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
        rgba[alpha] = 255;
    const std::string folder = temporaryFolder() + "/frames-long";
    std::filesystem::create_directories(folder);
    const auto png = gfx::codecs::encodePng(kWidth, kHeight, rgba);
    ASSERT_TRUE(png);
    std::ofstream(folder + "/frame.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));

    steps.then("frames " + folder + "\nopen fennix://scan\nwait 3");
    steps.step("waitfor 文本内容 20", "long-code-card");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    expectShows(steps, "long-code-card", {"controller rlStyleViewController10", "\"文本内容\"", "Tea-0 Tea-6 "});
    EXPECT_TRUE(StepScript::shows(steps.dump("long-code-card"), text.substr(1400, 60))) << "the text whole";
    // The card stays between the scanner's buttons, its title and "复制" in view.
    expectShows(steps, "long-code-card", {"StyledView (20,62.5 280x355) controller rlStyleViewController10", "\"复制\""});
    const auto card = readScreenshot(steps.shot("long-code-card"));
    ASSERT_TRUE(card);
    EXPECT_GT(pixelsNear(card, {30, 100, 200, 30}, 255, 255, 255), 4000u) << "the card's white face below its title";
}

// Each card kind on the camera: a text, an item, a shop, the error card of a product without prices and the
// unknown-code face (a suite of its own, so that it runs beside the other).
class ScannerCardsDriverTest : public ScannerDriverTest {};

TEST_F(ScannerCardsDriverTest, EachCardKind) {
    StepScript steps(screenshotFolder());
    const std::string sandbox = "http://127.0.0.1:" + std::to_string(m_sandbox->port());
    struct Kind {
        const char* name;
        std::vector<std::uint8_t> picture;
        std::vector<const char*> texts;
        const char* shown;  // once the card shows it, the step is taken
    };
    const Kind kinds[] = {
        {"card-text", zmtest::scan::qrPicture("Tea & cakes"), {"controller rlStyleViewController10", "\"文本内容\"", "\"Tea & cakes\""},
         "Tea & cakes"},
        {"card-item", zmtest::scan::qrPicture(sandbox + "/item/2001"),
         {"controller rlStyleViewController13", "\"Teapot 玻璃 No.1\"", "\"参考价    ¥57.00 \""}, "参考价"},
        {"card-shop", zmtest::scan::qrPicture(sandbox + "/shop/3101"),
         {"controller rlStyleViewController14", "\"Sandbox Tea House 紫砂茶坊\""}, "Sandbox Tea House"},
        {"card-error", zmtest::scan::eanPicture("6901234567007"),
         {"controller rlBarcodeErrorViewController", "\"尚未找到精确结果\""}, "尚未找到精确结果"},
        {"card-unknown", zmtest::scan::eanPicture("9787020002207"),
         {"controller rlBarcodeViewController", "\"发现未知条码：9787020002207\"", "\"前往下载\""}, "发现未知条码"},
    };
    steps.then("frames " + pictureFolder("blank", std::vector<std::uint8_t>(zmtest::scan::kCodePictureWidth *
                                                                              zmtest::scan::kCodePictureHeight * 4, 200)) +
               "\nopen fennix://scan\nwait 2");
    for (const Kind& kind : kinds)
        steps.step(rescan(pictureFolder(kind.name, kind.picture), kind.shown), kind.name);
    steps.then("quit");

    ASSERT_TRUE(runSteps(steps));
    for (const Kind& kind : kinds)
        expectShows(steps, kind.name, kind.texts);
    // The unknown code's face shows the sandbox's orange advertisement picture.
    auto unknown = readScreenshot(steps.shot("card-unknown"));
    EXPECT_GT(pixelsNear(unknown, {40, 200, 240, 60}, 240, 120, 35), 100u) << "the advertisement picture";
}

// The scanner opened while the camera has no pictures at all, then pictures given: the camera plays them and
// their code is read, without leaving the scanner.
TEST_F(ScannerCardsDriverTest, PicturesGivenAfterTheScannerOpenedAreRead) {
    StepScript steps(screenshotFolder());
    steps.then("open fennix://scan\nwait 2");
    steps.step("", "no-pictures");
    steps.step("frames " + pictureFolder("later", zmtest::scan::qrPicture("Tea & cakes")) + "\nwaitfor 文本内容 20",
               "later-card");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    expectShows(steps, "no-pictures", {"controller fennixViewController"});
    EXPECT_FALSE(StepScript::shows(steps.dump("no-pictures"), "文本内容"));
    expectShows(steps, "later-card", {"controller rlStyleViewController10", "\"Tea & cakes\""});
    // The camera's grey picture behind the card, where the scanner was dark without pictures.
    const gfx::Rect top{0, 0, 320, 60};
    EXPECT_EQ(pixelsNear(readScreenshot(steps.shot("no-pictures")), top, 160, 160, 160), 0u);
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("later-card")), top, 160, 160, 160), 10000u) << "the camera picture";
}

}  // namespace
