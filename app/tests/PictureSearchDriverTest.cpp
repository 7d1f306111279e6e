// The picture search in the running program against the sandbox: a book cover photographed through the
// home page's "bookCoverScan://", its result and book page with the sellers, the history searched again
// and cleared, a slow answer's waiting overlay and its no-result box, and the album's pictures.

#include "DriverTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/PhotoAlbum.h"
#include "sandbox/PictureSearchService.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using zmtest::StepScript;

// The smallest GIF: one transparent pixel.
const std::uint8_t kTinyGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, '!', 0xf9, 4, 1, 0,
                                 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};

class PictureSearchDriverTest : public zmtest::DriverTest {
protected:
    // A book cover: a dark blue board with a light title band and an orange spine on the left.
    static std::vector<std::uint8_t> cover(int width, int height) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                const bool spine = x < width / 10;
                const bool band = y > height / 4 && y < height * 2 / 5 && !spine;
                p[0] = spine ? 240 : band ? 235 : 30;
                p[1] = spine ? 140 : band ? 225 : 50;
                p[2] = spine ? 20 : band ? 200 : 110;
                p[3] = 255;
            }
        return rgba;
    }
    void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(fnd::writeFileAtomically(path, std::string(bytes.begin(), bytes.end())).ok());
    }
};

TEST_F(PictureSearchDriverTest, CoverPhotoResultsBookPageHistoryAndAlbum) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    const std::string photo = temporaryFolder() + "/frames/cover.jpg";
    write(photo, *gfx::codecs::encodeJpeg(3264, 2448, cover(3264, 2448), 90));
    // A picture whose answer, with no book, the sandbox holds until the waiting overlay has been taken.
    const std::string slow = temporaryFolder() + "/frames-slow/cover.png";
    write(slow, *gfx::codecs::encodePng(401, 300, cover(401, 300)));
    const std::string album = ui::PhotoAlbum::folder();
    write(album + "/0.gif", std::vector<std::uint8_t>(std::begin(kTinyGif), std::end(kTinyGif)));
    write(album + "/1.png", *gfx::codecs::encodePng(500, 700, cover(500, 700)));
    write(album + "/2.jpg", *gfx::codecs::encodeJpeg(600, 450, cover(600, 450), 90));

    steps.then("frames " + photo + "\nopen bookCoverScan://\nwait 2");
    steps.step("", "overlay");
    steps.step("camera\nwaitfor 沙盒里的图书馆 30\nwait 1", "results");
    steps.step("tap 沙盒里的图书馆\nwaitfor 祖玛罗售价：2.99元 20", "book");
    steps.step("tap 作者简介\nwait 1", "author");
    steps.then("back\nwait 1");
    steps.step("swipe 160 400 160 100\nwait 1", "book-end");
    steps.step("tap 购买\nwaitfor 沙盒里的图书馆 正版 20", "sellers");
    steps.then("back\nwait 1\nback\nwait 1\nback\nwait 1\nopen bookCoverScan://\nwait 2");
    steps.step("tap 290 450\nwait 2", "history");
    steps.step("tap 62 150\nwaitfor 沙盒里的图书馆 30\nwait 1", "again");
    steps.then("frames " + slow + "\nopen bookCoverScan://\nwait 2\ncamera\nwaitfor 正在搜索 20");
    steps.step("", "picture-waiting");
    steps.step("waitfor 抱歉，没有找到匹配的书籍。 20\nwait 1", "no-result");
    steps.then("open bookCoverScan://\nwait 2\ntap 290 450\nwait 2\ntap 清空\nwait 1");
    steps.step("tap 确定\nwait 1", "picture-history-empty");
    steps.then("back\nwait 1\ntap 30 450\nwait 2\npick 0\nwait 1");
    steps.step("", "gif-refused");
    steps.step("tap 确定\nwait 1\npick 1\nwaitfor 查无此书 30\nwait 1", "album-results");
    // The fourth result stands below the foot of the results' table, above the tab bar: a finger brings it up.
    steps.step("swipe 160 420 160 300\nwait 1", "album-results-scrolled");
    steps.then("quit");

    zm::sandbox::holdPictureSearches(true);
    const HeldAnswers held{"picture-waiting", [] { zm::sandbox::holdPictureSearches(false); }};
    ASSERT_TRUE(runSteps(steps, nullptr, &held));

    // The overlay over the camera's picture (its tip may already have gone: the screenshot waits for animations).
    expectShows(steps, "overlay", {"controller ZMCameraSeachImagePickerController", "View (0,425 320x65)", "Button (111,6 100x41)"});
    auto overlay = readScreenshot(steps.shot("overlay"));
    EXPECT_GT(pixelsNear(overlay, {120, 455, 80, 10}, 235, 140, 30), 100u) << "the orange shutter";
    // The status bar hides once the camera shows: the camera takes its room, from the top of the screen.
    EXPECT_EQ(pixelsNear(overlay, {0, 0, 320, 20}, 255, 255, 255), 0u) << "no band above the camera";
    expectShows(steps, "overlay", {"View (0,0 320x480) controller ZMCameraSeachImagePickerController"});
    expectShows(steps, "results", {"controller ZMCameraSearchShowPictureToSearchViewController", "\"拍照搜索\"", "\"沙盒里的图书馆\"",
                            "\"计算机 / 程序设计\"", "\"拍照\""});
    EXPECT_FALSE(shows(steps.dump("results"), "\"相似的封面\"")) << "status 1 is not shown";
    expectShows(steps, "book", {"controller ZMCameraSearchBookInfoViewController", "\"图书信息\"", "\"出版社：沙盒出版社\"",
                         "\"出版时间：2011年\"", "\"作者简介\"", "\"内容简介\"", "\"购买\"", "\"分享\""});
    expectShows(steps, "author", {"controller ZMCameraSearchIntroductionViewController", "\"作者简介\"",
                           "林青，沙盒里长大的程序员"});
    // The page ends above the tab bar: scrolled to its end, its last row shows whole.
    expectShows(steps, "book-end", {"TableView (0,0 320x367)", "ZMTabBar (0,411 320x49)"});
    expectShows(steps, "sellers", {"controller ZMAuctionListController", "\"沙盒里的图书馆 正版\"", "\"27.50\""});
    expectShows(steps, "history", {"controller ZMCameraSearchHistoryViewController", "\"搜索历史\"", "\"清空\""});
    expectShows(steps, "again", {"controller ZMCameraSearchShowPictureToSearchViewController", "\"沙盒里的图书馆\""});
    expectShows(steps, "picture-waiting", {"\"正在搜索\""});
    expectShows(steps, "no-result", {"\"抱歉，没有找到匹配的书籍。\"", "\"重拍\""});
    expectShows(steps, "picture-history-empty", {"controller ZMCameraSearchHistoryViewController", "\"清空\" disabled"});
    EXPECT_FALSE(shows(steps.dump("picture-history-empty"), "ScrollView (0,0 320x416)")) << steps.dump("picture-history-empty");
    expectShows(steps, "gif-refused", {"\"暂不支持该格式图片的搜索\"", "\"相册\""});
    expectShows(steps, "album-results", {"\"沙盒里的图书馆\"", "\"无人作序的书\"", "\"查无此书\""});
    expectShows(steps, "album-results-scrolled", {"\"读不出的书\""});

    // Probed pixels: the dark screen behind the framed picture, the white no-result text on its black box,
    // the history's white tiles.
    auto results = readScreenshot(steps.shot("results"));
    EXPECT_GT(pixelsNear(results, {0, 300, 40, 20}, 33, 33, 33), 100u) << "the screen's dark grey";
    EXPECT_GT(pixelsNear(results, {110, 90, 100, 60}, 30, 50, 110), 100u) << "the cover's board in the frame";
    auto noResult = readScreenshot(steps.shot("no-result"));
    EXPECT_GT(pixelsNear(noResult, {42, 222, 236, 66}, 0, 0, 0), 1000u) << "the black box";
    EXPECT_GT(pixelsNear(noResult, {50, 235, 220, 40}, 255, 255, 255), 20u) << "its white text";
    auto bookEnd = readScreenshot(steps.shot("book-end"));
    EXPECT_GT(pixelsNear(bookEnd, {4, 394, 22, 22}, 200, 80, 80), 300u) << "the share row's icon above the tab bar";
    auto history = readScreenshot(steps.shot("history"));
    EXPECT_GT(pixelsNear(history, {22, 97, 6, 100}, 255, 255, 255), 100u) << "the first tile's white frame";
    EXPECT_GT(pixelsNear(history, {262, 32, 46, 20}, 255, 255, 255), 10u) << "\"清空\" in white";
    // The emptied history: the dark screen without tiles, and "清空" dimmed.
    auto emptied = readScreenshot(steps.shot("picture-history-empty"));
    EXPECT_GT(pixelsNear(emptied, {20, 100, 280, 300}, 33, 33, 33), 300000u) << "the dark screen";
    EXPECT_EQ(pixelsNear(emptied, {22, 97, 6, 100}, 255, 255, 255), 0u) << "no tile";
    EXPECT_EQ(pixelsNear(emptied, {262, 32, 46, 20}, 255, 255, 255), 0u) << "\"清空\" dimmed";
    // The waiting overlay's white text under the framed picture; the book's cover with its orange spine.
    auto waiting = readScreenshot(steps.shot("picture-waiting"));
    EXPECT_GT(pixelsNear(waiting, {130, 330, 60, 16}, 255, 255, 255), 20u) << "\"正在搜索\" on the overlay";
    EXPECT_GT(pixelsNear(waiting, {110, 90, 100, 60}, 30, 50, 110), 100u) << "the cover's board in the frame";
    auto book = readScreenshot(steps.shot("book"));
    EXPECT_GT(pixelsNear(book, {7, 90, 6, 100}, 245, 138, 0), 500u) << "the cover's spine in the top row";
}

// An album of thirty pictures of the test's own, one of them far larger than the screen: each thumbnail shows its
// own picture in its 75 points, the grid scrolls to the last picture, and a tap on it searches with it.
TEST_F(PictureSearchDriverTest, AnAlbumOfThirtyScrolledToTheLastAndChosen) {
    const std::string album = ui::PhotoAlbum::folder();
    const auto solid = [](int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(static_cast<std::size_t>(width) * height * 4);
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {r, g, b, 255});
        return rgba;
    };
    for (int i = 0; i < 29; ++i) {
        const std::string name = (i < 10 ? "0" : "") + std::to_string(i);
        if (i == 1)
            write(album + "/01.jpg", *gfx::codecs::encodeJpeg(2400, 3200, solid(2400, 3200, 40, 200, 40), 90));
        else
            write(album + "/" + name + ".png", *gfx::codecs::encodePng(64, 48, solid(64, 48, 60, 60, static_cast<std::uint8_t>(120 + i * 4))));
    }
    write(album + "/29.png", *gfx::codecs::encodePng(500, 700, cover(500, 700)));
    // The camera plays a picture of its own: the album button is on its overlay.
    const std::string photo = temporaryFolder() + "/frames/cover.png";
    write(photo, *gfx::codecs::encodePng(320, 240, cover(320, 240)));

    StepScript steps(screenshotFolder());
    steps.then("frames " + photo + "\nopen bookCoverScan://\nwait 2");
    steps.step("tap 30 450\nwait 2\nidle", "album-30");
    steps.step("swipe 160 420 160 80\nwait 1\nswipe 160 420 160 80\nwait 1", "album-30-end");
    steps.step("tap 29.png\nwaitfor 沙盒里的图书馆 30\nwait 1", "album-30-chosen");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    const std::string& grid = steps.dump("album-30");
    expectShows(steps, "album-30", {"\"相册\"", "ScrollView (0,0 320x416)"});
    for (const char* name : {"\"00.png\"", "\"01.jpg\"", "\"02.png\"", "\"05.png\""}) {
        const auto frame = frameOf(grid, name);
        ASSERT_TRUE(frame) << name << "\n" << grid;
        EXPECT_EQ(frame->size, (gfx::Size{75, 75})) << name;
    }
    // The huge picture's green stays in its own square: its neighbours show their blue-grey.
    auto shown = readScreenshot(steps.shot("album-30"));
    ASSERT_TRUE(shown);
    const auto thumbCentre = [](int index) {
        return gfx::Point{4 + (index % 4) * 79 + 37.5, 64 + 4 + (index / 4) * 79 + 37.5};
    };
    const gfx::Point huge = thumbCentre(1);
    EXPECT_GT(pixelsNear(shown, {huge.x - 30, huge.y - 30, 60, 60}, 40, 200, 40), 13000u) << "the huge picture, fitted";
    for (const int neighbour : {0, 2, 5}) {
        const gfx::Point at = thumbCentre(neighbour);
        EXPECT_EQ(pixelsNear(shown, {at.x - 30, at.y - 30, 60, 60}, 40, 200, 40), 0u) << neighbour;
        EXPECT_GT(pixelsNear(shown, {at.x - 30, at.y - 30, 60, 60}, 60, 60, 120 + neighbour * 4), 13000u) << neighbour;
    }
    const auto last = frameOf(steps.dump("album-30-end"), "\"29.png\"");
    ASSERT_TRUE(last) << steps.dump("album-30-end");
    expectShows(steps, "album-30-chosen",
                {"controller ZMCameraSearchShowPictureToSearchViewController", "\"沙盒里的图书馆\"", "\"查无此书\""});
}

}  // namespace
