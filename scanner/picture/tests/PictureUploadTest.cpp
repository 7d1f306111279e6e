// The upload screen against the sandbox's picture-search service: what is uploaded (size, encoding,
// fields, signature), what each answer shows, the history caches it writes, and the failure's retry.

#include "scanner/picture/tests/PictureSearchFixture.h"

#include "scanner/picture/PictureSearchUpload.h"

#include "shell/common/ActivityHUD.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace picturetest {
namespace {

using Screen = zm::ZMCameraSearchShowPictureToSearchViewController;

// A failed decode comes back as a null image, so a test must assert on the result before it reads
// a size.
gfx::ImageRef decoded(const fnd::Value& stored) {
    auto image = gfx::Image::decode(stored.bytes());
    return image ? *image : nullptr;
}

std::vector<std::string> rowTitles(Screen& screen) {
    std::vector<std::string> titles;
    if (!screen.resultTableView())
        return titles;
    for (std::size_t row = 0; row < screen.resultTableView()->numberOfRowsInSection(0); ++row) {
        // Each row as a finger brings it into the table's view.
        screen.resultTableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::None, false);
        // The layout comes between the scroll and the question for the cell, so the row just
        // scrolled to has its cell in place when it is read.
        screen.resultTableView()->layoutIfNeeded();
        auto cell = screen.resultTableView()->cellForRowAtIndexPath({0, row});
        auto title = cell ? cell->viewWithTag(Screen::kTitleLabelTag) : nullptr;
        titles.push_back(title ? title->displayedText() : "<none>");
    }
    return titles;
}

// Adds nothing to the fixture but a suite name. Since the fixture empties both history caches
// before each test, the tests here can compare allKeys with exact lists.
class PictureUploadTest : public PictureSearchFixture {};

// Pushes the screen by hand instead of through searched(), because it checks the states that
// helper runs past: the one before the answer, and the one between the answer and the end of the
// framing.
TEST_F(PictureUploadTest, ACameraPhotoIsReducedSignedStoredAndAnsweredWithItsOneMatchingBook) {
    auto screen = Screen::create();
    screen->setOriginalImage(picture(3264, 2448));
    screen->setImageName("2013-05-04 09:08:07");
    screen->setImageType("JPG");
    home()->pushViewController(screen, false);
    EXPECT_EQ(screen->imageView()->frame(), Screen::kFullPicture) << "full size while it is prepared";
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem()) << "no way back while waiting";
    ASSERT_TRUE(runUntil([&] { return screen->isSearchSuccess() || screen->isSearchFailed(); }, 60));
    ASSERT_TRUE(screen->isSearchSuccess()) << "the sandbox took the fields in order and the signature";
    EXPECT_FALSE(screen->resultTableView()) << "an early answer waits for the framing";
    // The framing's delay and its length must both have passed before the rows are read; until
    // then there is no table.
    advance(Screen::kFramingDelay + Screen::kFramingSeconds);
    ASSERT_TRUE(screen->isScanFinish());
    EXPECT_EQ(rowTitles(*screen), std::vector<std::string>{"沙盒里的图书馆"}) << "status 1 is dropped, status 0 kept";
    // The one row ends at the view's foot.
    EXPECT_EQ(screen->resultTableView()->frame(), (gfx::Rect{0, screen->view()->bounds().height() - 55, 320, 200}));
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(screen->imageView()->superview(), screen->imageBackView());
    ASSERT_TRUE(screen->reflectionView());

    // The screen was given 3264 x 2448 and now holds the reduced picture in its place. The short
    // side goes from 2448 to 600, and the long side follows as 3264 * 600 / 2448 = 800.
    EXPECT_EQ(screen->originalImage()->pixelWidth(), 800);
    EXPECT_EQ(screen->originalImage()->pixelHeight(), 600);
    auto pictures = zm::pictureSearchImageCache();
    auto thumbnails = zm::pictureSearchThumbnailCache();
    // The image name is the key in both caches, so a picture and its thumbnail can be found from
    // the same name.
    ASSERT_EQ(pictures->allKeys(), std::vector<std::string>{"2013-05-04 09:08:07"});
    ASSERT_EQ(thumbnails->allKeys(), std::vector<std::string>{"2013-05-04 09:08:07"});
    const fnd::Value uploaded = pictures->objectForKey("2013-05-04 09:08:07");
    // The size is asserted first because the next lines index the bytes directly. A JPEG opens
    // with the bytes FF D8.
    ASSERT_GE(uploaded.bytes().size(), 2u);
    EXPECT_EQ(uploaded.bytes()[0], 0xFF) << "JPEG";
    EXPECT_EQ(uploaded.bytes()[1], 0xD8);
    auto stored = decoded(uploaded);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth(), 800);
    EXPECT_EQ(stored->pixelHeight(), 600);
    auto thumbnail = decoded(thumbnails->objectForKey("2013-05-04 09:08:07"));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixelWidth(), 200) << "100 x 75 points at the screen's scale";
    EXPECT_EQ(thumbnail->pixelHeight(), 150);
}

// Runs the cases one after another in the same sandbox and caches. Each has its own width, which
// also makes its image name (p500, p400 and so on), so no case overwrites another's cache entry.
TEST_F(PictureUploadTest, EachAnswerShowsItsView) {
    // An absent table means the frame is not checked, and a null box means that no message box may
    // be there. The table's height is given as 0 because it depends on the view's height, which
    // the loop fills in.
    struct Case {
        int width, height;
        const char* type;
        std::vector<std::string> rows;
        std::optional<gfx::Rect> table;
        const char* box;
    };
    const Case cases[] = {
        // A portrait picture under the limit goes as it is; three or more rows fill the lower screen down to the
        // view's foot, scrolling.
        {500, 700, "JPG", {"沙盒里的图书馆", "无人作序的书", "查无此书", "读不出的书"}, gfx::Rect{0, 205, 320, 0}, nullptr},
        {400, 300, "JPG", {}, std::nullopt, Screen::kNoResultText},  // status 1 only
        {300, 200, "PNG", {}, std::nullopt, Screen::kNoResultText},  // an empty array
        {200, 150, "JPG", {}, std::nullopt, Screen::kNoResultText},  // a text that is no JSON
        {100, 80, "JPG", {}, std::nullopt, Screen::kFailureText},    // the service fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto screen = searched(picture(c.width, c.height), "p" + std::to_string(c.width), c.type);
        EXPECT_EQ(screen->originalImage()->pixelWidth(), c.width) << "under 600 on the short side: not reduced";
        EXPECT_EQ(rowTitles(*screen), c.rows);
        if (c.table) {
            // Keeps the case's origin and width and stretches the height to the view's foot: with
            // y = 205, a view 480 high would expect 480 - 205 = 275.
            const gfx::Rect table{c.table->origin, {c.table->width(), screen->view()->bounds().height() - c.table->y()}};
            EXPECT_EQ(screen->resultTableView()->frame(), table);
        }
        if (c.box) {
            ASSERT_TRUE(screen->noResultView());
            EXPECT_TRUE(ui::testing::findViewByText(*screen->noResultView(), c.box));
            EXPECT_TRUE(ui::testing::findViewByText(*screen->view(), "重拍")) << "the retake button";
        } else {
            EXPECT_FALSE(screen->noResultView());
        }
        // Takes the case's screen off the home stack, so the next one is pushed on the root again.
        home()->popToRootViewControllerAnimated(false);
    }
    // The 300 x 200 case was answered with an empty array and is in the cache all the same: a
    // picture is stored even when nothing matched it. The second byte of a PNG's fixed signature
    // is the letter P.
    const fnd::Value png = zm::pictureSearchImageCache()->objectForKey("p300");
    ASSERT_GE(png.bytes().size(), 4u);
    EXPECT_EQ(png.bytes()[1], 'P') << "a PNG from the album is uploaded as PNG";
}

TEST_F(PictureUploadTest, AFailedUploadIsSentAgainWithTheSameTimeAndSignature) {
    auto screen = searched(picture(100, 80), "failing", "JPG");
    ASSERT_TRUE(screen->isSearchFailed());
    // Both values are copied before the retry, since the screen's own are what the retry could
    // change.
    const std::string timestamp = screen->timestamp(), signature = screen->md5Param3();
    EXPECT_FALSE(timestamp.empty());
    EXPECT_EQ(signature.size(), 32u);
    // Moving the clock on by a minute gives the comparison its force: a time taken anew at the
    // retry would differ from the first one.
    advance(60);  // a later retry still sends what was signed
    auto again = ui::testing::findViewByAccessibilityLabel(*screen->view(), "重新上传");
    ASSERT_TRUE(again);
    ui::testing::tap(*again);
    EXPECT_FALSE(screen->noResultView()) << "the box goes while it is sent again";
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(screen->indicater());
    EXPECT_EQ(screen->indicater()->textLabel()->text(), Screen::kWaitingText);
    ASSERT_TRUE(runUntil([&] { return screen->isSearchFailed(); }, 30));
    EXPECT_EQ(screen->timestamp(), timestamp);
    EXPECT_EQ(screen->md5Param3(), signature);
    EXPECT_TRUE(ui::testing::findViewByText(*screen->view(), Screen::kFailureText));
}

TEST_F(PictureUploadTest, APictureThatCouldNotBeSignedIsPreparedAgainWhenSentAgain) {
    // The whole text is kept so that the same settings can be put back before the retry.
    const auto settings = fnd::readFile(fnd::Paths::join(bundleFolder(), "settings.json"));
    ASSERT_TRUE(settings.ok());
    // Renaming the key leaves the file readable and its other settings as they were, so the
    // missing signing text is the one thing that can stop the upload.
    writeBundleFile("settings.json",
                    fnd::stringByReplacingOccurrencesOfString(*settings, "\"signingText\"", "\"signingTextGone\""));
    auto screen = searched(picture(500, 700), "unsigned", "JPG");
    ASSERT_TRUE(screen->isSearchFailed());
    EXPECT_TRUE(screen->imageData().empty()) << "nothing was signed";
    EXPECT_TRUE(zm::pictureSearchImageCache()->allKeys().empty()) << "nor stored";
    EXPECT_TRUE(ui::testing::findViewByText(*screen->view(), Screen::kFailureText));

    // The settings must be back before the tap. With no image data kept from the first attempt,
    // the retry has to prepare and sign the picture, unlike the retry of an upload that was
    // already signed.
    writeBundleFile("settings.json", *settings);
    ui::testing::tap(*ui::testing::findViewByAccessibilityLabel(*screen->view(), "重新上传"));
    ASSERT_TRUE(runUntil([&] { return screen->isSearchSuccess() || screen->isSearchFailed(); }, 60));
    ASSERT_TRUE(screen->isSearchSuccess()) << "prepared, signed and sent this time";
    // The same four rows that a 500 x 700 picture gets when its first attempt succeeds.
    EXPECT_EQ(rowTitles(*screen).size(), 4u);
    EXPECT_EQ(zm::pictureSearchImageCache()->allKeys(), std::vector<std::string>{"unsigned"});
}

// A history search is given no picture and no type; the name alone leads to the stored bytes.
TEST_F(PictureUploadTest, AHistoryPictureGoesWithItsStoredBytesAndANewTimeAndIsNotStoredAgain) {
    auto pictures = zm::pictureSearchImageCache();
    const auto jpeg = picture(800, 600)->jpegRepresentation(0.5);
    ASSERT_TRUE(jpeg);
    pictures->cacheObjectForKey(fnd::Value::data(*jpeg), "older");
    // These three bytes are no picture and are not read as one. They only hold the place behind
    // "older": storing that again would move it to the end, and the order checked below would
    // change.
    pictures->cacheObjectForKey(fnd::Value::data(fnd::Bytes{1, 2, 3}), "newer");
    advance(3600);
    auto screen = searched(nullptr, "older", "", true);
    ASSERT_TRUE(screen->isSearchSuccess()) << "the stored bytes were signed and accepted";
    EXPECT_EQ(rowTitles(*screen), std::vector<std::string>{"沙盒里的图书馆"});
    EXPECT_EQ(pictures->allKeys(), (std::vector<std::string>{"older", "newer"})) << "not stored again, not moved";
    EXPECT_TRUE(zm::pictureSearchThumbnailCache()->allKeys().empty());
    // The screen was given a null picture, so this one was made from the stored bytes.
    ASSERT_TRUE(screen->originalImage());
    EXPECT_EQ(screen->originalImage()->pixelWidth(), 800);
}

TEST_F(PictureUploadTest, TheTwentySecondPictureEvictsTheOldestOfBothCaches) {
    auto pictures = zm::pictureSearchImageCache();
    auto thumbnails = zm::pictureSearchThumbnailCache();
    // Fills both caches to their limit of 21 with k0 to k20. The upload of k21 then pushes out k0,
    // which leaves k1 at the front and k21 at the back.
    for (int i = 0; i < 21; ++i) {
        pictures->cacheObjectForKey(fnd::Value::data(fnd::Bytes{1}), "k" + std::to_string(i));
        thumbnails->cacheObjectForKey(fnd::Value::data(fnd::Bytes{1}), "k" + std::to_string(i));
    }
    (void)searched(picture(300, 200), "k21", "JPG");
    for (const auto& cache : {pictures, thumbnails}) {
        const auto keys = cache->allKeys();
        ASSERT_EQ(keys.size(), 21u);
        EXPECT_EQ(keys.front(), "k1");
        EXPECT_EQ(keys.back(), "k21");
    }
}

// Checks the preparation functions directly, with no screen pushed and nothing sent.
TEST_F(PictureUploadTest, PreparationRules) {
    EXPECT_EQ(zm::searchSizeFor({3264, 2448}), (gfx::Size{800, 600}));
    EXPECT_EQ(zm::searchSizeFor({2448, 3264}), (gfx::Size{600, 800}));
    EXPECT_EQ(zm::searchSizeFor({500, 700}), (gfx::Size{500, 700}));
    EXPECT_EQ(zm::searchSizeFor({600.9, 900}), (gfx::Size{600.9, 900})) << "the short side is taken in whole pixels";
    EXPECT_EQ(zm::thumbnailSizeFor({800, 600}), (gfx::Size{100, 75}));
    // A square counts as portrait: 600 x 600 gets the 75 x 100 frame, although its sides are
    // equal.
    EXPECT_EQ(zm::thumbnailSizeFor({600, 600}), (gfx::Size{75, 100}));
    EXPECT_EQ(zm::md5UpperHex({'a', 'b', 'c'}), "900150983CD24FB0D6963F7D28E17F72");

    const auto request = zm::pictureSearchRequest("2013-05-04 09:08:07", "SIG", {1, 2}, "3.2.0");
    std::vector<std::string> names;
    // A form entry is either a plain field or a file part. Both have a name, so one generic lambda
    // reads either. The order of the names is part of what is checked.
    for (const auto& entry : request.form())
        names.push_back(std::visit([](const auto& part) { return part.name; }, entry));
    EXPECT_EQ(names, (std::vector<std::string>{"t", "s", "platform", "appVersion", "p"}));
    // std::get throws unless the last entry is a file part, so this line also requires the picture
    // to come last.
    const auto& file = std::get<net::HttpRequest::FilePart>(request.form().back());
    EXPECT_EQ(file.fileName, "test");
    EXPECT_EQ(file.contentType, "image/jpg");
    EXPECT_TRUE(request.url().ends_with("/picture"));

    // The signing text is the deciphered setting: another one signs differently, none signs nothing.
    const auto signature = zm::pictureSignature("t", {1});
    ASSERT_TRUE(signature);
    // The new file has no signing text. The same call with the same arguments now gives nothing,
    // which shows that the settings are read again and not kept from the first call.
    writeBundleFile("settings.json", R"({"security": {"aesPassphrase": "SandboxTextCipherPassphrase-30"}})");
    EXPECT_FALSE(zm::pictureSignature("t", {1})) << "no signing text";
}

TEST_F(PictureUploadTest, AnswerReading) {
    // Status and SpuId may come as numbers or as texts: "0" counts as status 0 and "12" is read as
    // 12. The entry with status 1 is left out, so one item remains of two.
    const auto mixed = zm::readSearchAnswer(R"([{"Status": 1, "SpuId": 7}, {"Status": "0", "SpuId": "12", "SpuTitle": "A",
                                                "SpuCategory": "B", "PictName": "c"}])");
    ASSERT_EQ(mixed.items.size(), 1u);
    EXPECT_TRUE(mixed.haveRightResult);
    EXPECT_EQ(mixed.items[0]->SpuId, 12u);
    EXPECT_EQ(mixed.items[0]->SpuTitle, "A");
    EXPECT_EQ(mixed.items[0]->SpuCategory, "B");
    EXPECT_EQ(mixed.items[0]->PictName, "c");
    // In turn: an array with nothing to keep, an empty array, an object where an array is
    // expected, a text that is no JSON, and an empty text. All give the same empty answer and no
    // error.
    for (const char* nothing : {R"([{"Status": 1}])", "[]", "{\"Status\": 0}", "<html>", ""}) {
        const auto answer = zm::readSearchAnswer(nothing);
        EXPECT_TRUE(answer.items.empty()) << nothing;
        EXPECT_FALSE(answer.haveRightResult) << nothing;
    }
}

}  // namespace
}  // namespace picturetest
