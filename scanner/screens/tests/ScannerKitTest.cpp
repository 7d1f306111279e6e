// The scanner's UI kit: markup from pairs, link tests, height fitting of styled labels, the waiting
// view's states, ages of dates, the scan record's archive and the hand-off to the scanner application.

#include "scanner/screens/FennixResult.h"
#include "scanner/screens/ScannerScreensClasses.h"
#include "scanner/screens/fennixViewController.h"
#include "scanner/screens/rlGlobalFunction.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/screens/rlUQWidgets.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "scanner/engine/ScanResult.h"
#include "scanner/engine/ZMSymbolSet.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using zm::rlGlobalFunction;

// Most tests here call the kit's static functions on views and pictures they make themselves, so
// the fixture supplies no window or controller. What it does manage is shared state: the style
// sheet and the single waiting view.
class ScannerKitTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        zm::scannerscreens::registerClasses();
        // The styled labels take their fonts from the installed sheet. The one it replaces is kept
        // and put back in TearDown, because the sheet is shared by the whole program and later
        // tests may expect the old one.
        previousSheet = zm::rlGlobalStyle::install();
    }
    void TearDown() override {
        zm::rlStateView::resetShared();
        zm::rlGlobalStyle::restore(previousSheet);
        ScreenTest::TearDown();
    }
    // Stored pixels: the left half red, the right half blue, opaque.
    static gfx::ImageRef halves(int width, int height) {
        // Builds the rows from top to bottom. Two plain halves make a turn or a left-right mirror
        // visible, but not a flip from top to bottom. With an odd width the extra column is blue:
        // of 5 columns, 2 are red.
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x < width / 2 ? 255 : 0), 0,
                                         static_cast<std::uint8_t>(x < width / 2 ? 0 : 255), 255});
        return gfx::Image::create(width, height, rgba);
    }
    static gfx::ImageRef filled(int width, int height, std::uint8_t grey, std::uint8_t alpha) {
        std::vector<std::uint8_t> rgba;
        // The grey is stored as given even when alpha is 0, which lets the blur test pair a white
        // colour with full transparency.
        for (int n = 0; n < width * height; ++n)
            rgba.insert(rgba.end(), {grey, grey, grey, alpha});
        return gfx::Image::create(width, height, rgba);
    }
    static std::vector<std::uint8_t> pngOfColour(int width, int height) {
        // Fills all four channels alike, alpha included. The encoder's result is used without a
        // check, so the size must be one it can encode.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0x80);
        return *gfx::codecs::encodePng(width, height, rgba);
    }

    rt::Ref<ui::StyleSheet> previousSheet;
};

TEST_F(ScannerKitTest, CombineFormatStringBuildsSpansFromPairs) {
    struct Case {
        std::vector<std::string> list;
        std::string markup;
    };
    // The list is read as class and text in turn, and a last entry without a partner is dropped.
    // The yellow price class writes only what follows the whole part: "12.50" gives ".50", and
    // "12" gives nothing. A blank class with "3" stands for three spaces.
    const Case cases[] = {
        {{"storeText", "Tea", "priceTextYellow12", "12.50"},
         "<span class=\"storeText\">Tea</span> <span class=\"priceTextYellow12\">.50</span> "},
        {{" ", "3"}, "<span class=\"Arial14Color51\">   </span> "},
        {{"priceTextYellow12", "12"}, ""},
        {{"storeText"}, ""},
        {{"storeText", "A", "dangling"}, "<span class=\"storeText\">A</span> "},
        // Scanned texts cannot inject markup.
        {{"storeText", "<b>&"}, "<span class=\"storeText\">&lt;b&gt;&amp;</span> "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rlGlobalFunction::combineFormatString(c.list), c.markup);
}

TEST_F(ScannerKitTest, LinkTests) {
    struct Case {
        const char* link;
        const char* domain;
        bool valid;
    };
    // A host matches when it equals the domain or ends with a dot and the domain.
    // "evilshop.example" ends with the same letters but has no dot before them, and "shop.exampl"
    // is not the end of the host. Upper and lower case count as the same.
    const Case hosts[] = {
        {"http://a.shop.example/x", "shop.example", true},
        {"http://a.shop.example/x", "shop.exampl", false},
        {"http://shop.example", "shop.example", true},
        {"http://evilshop.example", "shop.example", false},
        {"HTTP://A.SHOP.EXAMPLE", "shop.example", true},
        {"not a link", "shop.example", false},
        {"", "shop.example", false},
    };
    for (const Case& c : hosts)
        EXPECT_EQ(rlGlobalFunction::isValidUrlForHost(c.link, c.domain), c.valid) << c.link << " " << c.domain;

    struct Safe {
        const char* link;
        bool trusted;
    };
    // The domain has to stand at the end of the host: "zumaro.tst.evil.net" merely begins with it
    // and is refused. A link that comes without a scheme gets one before the test, so the first
    // case is judged like a full address.
    const Safe safes[] = {
        {"item.zumaro.tst/item/1", true},  // a bare host is tested as an "http://" link
        {"https://m.palvo.tst/", true},
        {"http://zumaro.tst", true},
        {"http://evilzumaro.tst", false},
        {"http://zumaro.tst.evil.net/", false},
        {"http://a.bc", false},  // four characters
        {"http://", false},
    };
    for (const Safe& c : safes)
        EXPECT_EQ(rlGlobalFunction::canOpenURLSafely(c.link), c.trusted) << c.link;

    EXPECT_TRUE(rlGlobalFunction::isURLString("HTTPS://zumaro.test"));
    // This looks at the scheme alone, so a one-letter host passes. Whether a link may be opened
    // without asking is a separate question, put to canOpenURLSafely.
    EXPECT_TRUE(rlGlobalFunction::isURLString("http://x"));
    EXPECT_FALSE(rlGlobalFunction::isURLString("ftp://x"));
    EXPECT_FALSE(rlGlobalFunction::isURLString(""));
    EXPECT_TRUE(rlGlobalFunction::isEmptyString(fnd::Value()));
    // A value that is not a text counts as empty, so a number in an answer is treated like a
    // missing field.
    EXPECT_TRUE(rlGlobalFunction::isEmptyString(fnd::Value(3)));
    EXPECT_FALSE(rlGlobalFunction::isEmptyString(fnd::Value("a")));
    // Each "&" is escaped, even one that already begins an entity, so "&amp;" becomes "&amp;amp;".
    // The text is taken as plain and not as markup, and escaping it twice changes it twice.
    EXPECT_EQ(rlGlobalFunction::replaceSpecial("a&b&amp;"), "a&amp;b&amp;amp;");
    EXPECT_EQ(rlGlobalFunction::replaceSpecialReverse("a&amp;b"), "a&b");
}

TEST_F(ScannerKitTest, OtherApplicationsLinksAndTheirAllowList) {
    EXPECT_TRUE(rlGlobalFunction::isOtherApplicationURL("tel:10086"));
    EXPECT_FALSE(rlGlobalFunction::isOtherApplicationURL("https://zumaro.test"));
    EXPECT_FALSE(rlGlobalFunction::isOtherApplicationURL("nosuchapp://x"));  // the system cannot open it
    EXPECT_TRUE(rlGlobalFunction::mayOpenOtherApplicationURL("TEL:10086"));
    EXPECT_TRUE(rlGlobalFunction::mayOpenOtherApplicationURL("mailto:a@b.test"));
    // Shows that the two questions are separate. Once the system can open "itms", the link counts
    // as another application's, yet it stays off the list of schemes that may be opened.
    ui::Application::sharedApplication().setCanOpenScheme("itms", true);
    EXPECT_TRUE(rlGlobalFunction::isOtherApplicationURL("itms://app"));
    EXPECT_FALSE(rlGlobalFunction::mayOpenOtherApplicationURL("itms://app"));
}

TEST_F(ScannerKitTest, HeightFittingShrinksToTheTextAndNeverGrows) {
    auto parent = ui::View::create({0, 0, 300, 200});
    auto label = zm::rlUQLabel1::create({10, 10, 200, 40});
    label->setTag(1001);
    parent->addSubview(label);

    // The result is the change in height, zero or negative, which a caller can add to the position
    // of whatever stands below. If the text needed 18 of the label's 40, the call would return -22
    // and leave the label 18 high with its corner and width unchanged.
    const double shrink = rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight(
        "短", parent.get(), 1001, "storeTitleText", true);
    EXPECT_LT(shrink, 0);
    EXPECT_GT(shrink, -40);
    EXPECT_EQ(label->frame(), gfx::Rect(10, 10, 200, 40 + shrink));
    EXPECT_EQ(label->displayedText(), "短");

    // The first call shrank the label, so it gets its full height back; otherwise the next result
    // would be measured from the smaller frame.
    label->setFrame({10, 10, 200, 40});
    // Sixty wide letters need more room than 200 x 40 offers. The label keeps its height and the
    // result is 0, not a positive number, so a long text cannot push the views below it down.
    const std::string longText(60, 'W');
    EXPECT_EQ(rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight(longText, parent.get(), 1001,
                                                                                    "storeTitleText", true),
              0);
    EXPECT_EQ(label->frame().height(), 40);

    // Nothing is set without a tag, a text or a style name.
    EXPECT_EQ(rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight("x", parent.get(), 0, "storeText", true), 0);
    EXPECT_EQ(rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight("x", parent.get(), 1001, "", true), 0);
    // The long text is still there, which shows that both refused calls left the label alone and
    // did not merely report 0.
    EXPECT_EQ(label->displayedText(), longText);
}

TEST_F(ScannerKitTest, PlacementPutsTheShrunkViewAtTheOffset) {
    auto parent = ui::View::create({0, 0, 300, 200});
    auto button = zm::rlUQPlainButton::create({0, 50, 250, 30});
    button->setTag(7);
    parent->addSubview(button);
    // With the last argument false, the offset is where the right edge goes. The button first
    // narrows to its text and then moves: a width of 50 would put it at x 280 - 50 = 230. Its
    // height stays, and it stops taking touches, since it serves as a badge.
    rlGlobalFunction::setButtonTextWithParentWithTagWithClassOffsetLeftOrRight("省5元", parent.get(), 7, "storeText",
                                                                               280, false);
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "省5元");
    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_LT(button->frame().width(), 250);
    EXPECT_EQ(button->frame().maxX(), 280);
    EXPECT_EQ(button->frame().height(), 30);
}

TEST_F(ScannerKitTest, StateViewStates) {
    auto window = makeWindow();
    auto state = zm::rlStateView::sharedInst();
    EXPECT_TRUE(state->isHidden());
    // hideStateView ends the busy state and no other. A view dimmed for another reason therefore
    // stays up when a request finishes and asks for it to be hidden.
    state->setState(zm::rlStateView::kDimmed);
    state->hideStateView();  // only leaves the busy state
    EXPECT_FALSE(state->isHidden());
    EXPECT_TRUE(state->loadingView()->isHidden());

    struct Listener : zm::rlStateViewDelegate {
        int touches = 0;
        void onStateViewTouchEnd() override { ++touches; }
    };
    // The view holds its delegate weakly, so the test has to keep this pointer. It is still alive
    // at the end, which makes the empty lock() there proof that hiding cleared the delegate.
    auto listener = std::make_shared<Listener>();
    state->showStateView();
    // The delegate is set after the view is shown and is gone once it is hidden, so it has to be
    // set again for each time the view is shown.
    state->setDelegate(listener);
    EXPECT_EQ(state->superview(), window);
    EXPECT_EQ(state->state(), zm::rlStateView::kBusy);
    ui::testing::tapAtPoint(*window, {160, 240});
    EXPECT_EQ(listener->touches, 1);
    state->hideStateView();
    EXPECT_FALSE(state->superview());
    EXPECT_TRUE(state->isHidden());
    EXPECT_FALSE(state->delegate().lock());
}

TEST_F(ScannerKitTest, StateViewPlaysTheBundleFramesAndSkipsMissingOnes) {
    const auto png = pngOfColour(8, 6);
    // Copies by range and not as a C string, because PNG data contains zero bytes and would be cut
    // at the first one.
    const std::string bytes(png.begin(), png.end());
    writeBundleFile("fennix.bundle/72_720001.png", bytes);
    // Number 2 is left out on purpose: the loader must go on past the gap and not stop there,
    // giving two images.
    writeBundleFile("fennix.bundle/72_720003.png", bytes);
    auto state = zm::rlStateView::createWithFrameBackView({0, 0, 320, 480}, true);
    EXPECT_EQ(state->loadingImages().size(), 2u);
    // The animation takes the size of its frames and sits in the middle: (320 - 8) / 2 = 156 and
    // (480 - 6) / 2 = 237.
    EXPECT_EQ(state->loadingView()->frame(), gfx::Rect(156, 237, 8, 6));
    ASSERT_TRUE(state->backView());
    state->setState(zm::rlStateView::kBusy);
    EXPECT_TRUE(state->loadingView()->isAnimating());

    EXPECT_TRUE(rlGlobalFunction::bundleImageNamed("72_720001"));
    EXPECT_TRUE(rlGlobalFunction::bundleImageNamed("72_720001.png"));
    EXPECT_FALSE(rlGlobalFunction::bundleImageNamed("72_720002"));
    EXPECT_FALSE(rlGlobalFunction::bundleImageNamed(""));
}

TEST_F(ScannerKitTest, StateViewTakesTheShippedFramesOfTheScreensScale) {
    std::filesystem::copy(fnd::Paths::join(zmtest::sourceDir(), "resources/fennix.bundle"),
                          fnd::Paths::join(bundleFolder(), "fennix.bundle"), std::filesystem::copy_options::recursive);
    for (const double scale : {1.0, 2.0}) {
        // The scale is set before the view is created, because the frames are chosen and loaded at
        // creation. The bundle has 41 of them for each scale, 36 pixels wide for 1.0 and 72 for
        // 2.0.
        fnd::Device::current().setScreen({320, 480}, scale);
        auto state = zm::rlStateView::createWithFrameBackView({0, 0, 320, 480}, true);
        ASSERT_EQ(state->loadingImages().size(), 41u) << scale;
        const int side = scale == 1.0 ? 36 : 72;
        for (const auto& frame : state->loadingImages())
            EXPECT_EQ(frame->pixelWidth(), side) << scale;
    }
    // The device object is shared by the whole program, so the screen set above must not reach the
    // next test.
    fnd::Device::current().reset();
}

TEST_F(ScannerKitTest, AgesOfDates) {
    const fnd::Date now = fnd::Date::now();
    struct Case {
        double secondsAgo;
        const char* age;
    };
    // Ages are cut to whole units: 15 days are 2 weeks, with one day left over. The 5 s added to
    // two hours keep that case clear of the limit. A time half an hour ahead counts as "刚刚", so a
    // clock that runs slightly wrong gives no negative age.
    const Case cases[] = {
        {30, "刚刚"}, {-1800, "刚刚"}, {2 * 3600 + 5, "2小时前"}, {3 * 86400, "3天前"}, {15 * 86400, "2周前"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rlGlobalFunction::sinceNow(fnd::Date(now.timeIntervalSince1970() - c.secondsAgo)), c.age);
    // Text after the seconds is ignored, but the time of day is required: a date alone gives no
    // value. The short form written back leaves out the year and the seconds.
    const auto date = rlGlobalFunction::string2Date("2012-06-10 08:30:59 and more");
    ASSERT_TRUE(date);
    EXPECT_EQ(rlGlobalFunction::getStringFromDate(*date), "06-10 08:30");
    EXPECT_FALSE(rlGlobalFunction::string2Date("2012-06-10"));
}

TEST_F(ScannerKitTest, ScanRecordArchivesKeyedAndInOrder) {
    auto record = zm::FennixResult::create();
    record->originalString = "6901234567892";
    record->resultType = zm::kFennixResultBarcode;
    record->resultString = "茶";
    record->onlinePrice = "12.5";
    record->offlinePrice = "13";
    record->itemId = 2001;
    record->timeStamp = "2012-06-10 08:30:59";
    record->image = gfx::Image::create(2, 2, std::vector<std::uint8_t>(16, 0xff));
    // A keyed archive finds its fields by name, an unkeyed one by position alone. Running both
    // means that a field written and read in different places of the sequence fails here, even
    // where the keyed form would hide it.
    for (auto coding : {rt::ArchiveCoding::Keyed, rt::ArchiveCoding::Unkeyed}) {
        auto data = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(record), coding);
        ASSERT_TRUE(data);
        auto back = rt::KeyedUnarchiver::unarchiveObjectWithData(*data);
        ASSERT_TRUE(back);
        auto read = std::dynamic_pointer_cast<zm::FennixResult>(back->objectValue());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->originalString, record->originalString);
        EXPECT_EQ(read->resultType, zm::kFennixResultBarcode);
        EXPECT_EQ(read->resultString, "茶");
        EXPECT_EQ(read->onlinePrice, "12.5");
        EXPECT_EQ(read->offlinePrice, "13");
        EXPECT_EQ(read->itemId, 2001);
        EXPECT_EQ(read->timeStamp, record->timeStamp);
        ASSERT_TRUE(read->image);
        EXPECT_EQ(read->image->pixelWidth(), 2);
        // The record was saved without an image address, and the empty field has to come back
        // empty and not take over a neighbour's text.
        EXPECT_TRUE(read->imageURL.empty());
    }
}

TEST_F(ScannerKitTest, ScaledPicturesAreUprightAndNeverEnlarged) {
    using O = gfx::ImageOrientation;
    struct Case {
        int width, height;
        O orientation;
        gfx::Size box;
        int wantWidth, wantHeight;
    };
    // The longer side as shown decides which side of the box counts, and the other is ignored. 40
    // x 20 into a width of 10 gives a height of 20 * 10 / 40 = 5. In the last case the box is only
    // 10 high, yet the picture stays 20 high, because its width is what is compared.
    const Case cases[] = {
        {40, 20, O::Up, {10, 100}, 10, 5},     // wider than tall: the box's width
        {20, 40, O::Up, {100, 10}, 5, 10},     // taller: the box's height
        {40, 20, O::Right, {100, 10}, 5, 10},  // shown 20 x 40 once upright
        {40, 20, O::Up, {100, 100}, 40, 20},   // fits: unchanged
        {40, 20, O::Up, {400, 10}, 40, 20},    // the width rule would enlarge it: unchanged
    };
    for (const Case& c : cases) {
        auto scaled = rlGlobalFunction::scaledUIImageWithNewSize({halves(c.width, c.height), c.orientation}, c.box);
        ASSERT_TRUE(scaled.ok()) << c.width << "x" << c.height;
        EXPECT_EQ((*scaled)->pixelWidth(), c.wantWidth) << c.width << "x" << c.height << " into " << c.box.width;
        EXPECT_EQ((*scaled)->pixelHeight(), c.wantHeight) << c.width << "x" << c.height << " into " << c.box.width;
    }
    // Turned clockwise, the stored left half (red) is on top.
    auto turned = *rlGlobalFunction::scaledUIImageWithNewSize({halves(40, 20), O::Right}, {100, 10});
    // The result is 5 x 10 with the colours meeting at row 5. Rows 1 and 8 lie away from that
    // seam, where scaling could blend them. Red stands in the highest byte of a pixel and alpha in
    // the lowest.
    EXPECT_EQ(turned->pixelAt(2, 1), 0xff0000ffu);
    EXPECT_EQ(turned->pixelAt(2, 8), 0x0000ffffu);

    // The value lies outside the enumeration, and the function must answer with an error and not
    // return a picture turned in some arbitrary way.
    auto bad = rlGlobalFunction::scaledUIImageWithNewSize({halves(4, 4), static_cast<O>(8)}, {2, 2});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "Invalid image orientation");
}

TEST_F(ScannerKitTest, CropRectanglesFollowTheOrientationAndRoundToEight) {
    using O = gfx::ImageOrientation;
    // A picture shown 64 wide and 48 high; the rectangle (8, 4, 16, 24) in its stored pixels.
    struct Case {
        O orientation;
        gfx::Rect stored;
    };
    // Down measures from the opposite edges: 64 - 8 - 16 = 40 and 48 - 4 - 24 = 20. The turned
    // ones swap width and height as well: for Right, the shown y of 4 becomes the stored x, and
    // the stored y is 64 - 8 - 16 = 40. Left takes its x from 48 - 4 - 24 = 20 and keeps the 8 as
    // y.
    const Case cases[] = {
        {O::Up, {8, 4, 16, 24}},    {O::Down, {40, 20, 16, 24}},       {O::Left, {20, 8, 24, 16}},
        {O::Right, {4, 40, 24, 16}}, {O::UpMirrored, {40, 4, 16, 24}}, {O::RightMirrored, {4, 8, 24, 16}},
    };
    for (const Case& c : cases) {
        const bool turned = c.orientation == O::Left || c.orientation == O::Right || c.orientation == O::RightMirrored;
        // Turned pictures are stored 48 x 64, so that each one is shown 64 x 48 and the same
        // rectangle can be used for all orientations.
        const gfx::OrientedImage picture{turned ? halves(48, 64) : halves(64, 48), c.orientation};
        ASSERT_EQ(picture.size(), (gfx::Size{64, 48}));
        EXPECT_EQ(rlGlobalFunction::convertCropRectForImage({8, 4, 16, 24}, picture), c.stored)
            << static_cast<int>(c.orientation);
    }

    // 12 x 20 about the middle (16, 20) becomes 16 x 24 about it; cut from the stored pixels of a picture
    // turned clockwise, it shows what the upright picture shows there.
    const gfx::OrientedImage picture{halves(48, 64), O::Right};
    auto cut = rlGlobalFunction::cropImageWithRect(picture, {10, 10, 12, 20});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->orientation, O::Right);
    EXPECT_EQ(cut->bitmap->scale(), 1.0);
    EXPECT_EQ(cut->size(), (gfx::Size{16, 24}));
    const auto upright = *gfx::uprightImage(picture);
    const auto shownCut = *gfx::uprightImage(*cut);
    // The cut begins at 16 - 16 / 2 = 8 and 20 - 24 / 2 = 8, hence the 8 added on both axes. The
    // picture changes colour at shown row 24, which is row 16 of the cut, so the samples at 15 and
    // 20 fall on either side and reveal a cut taken too high or too low.
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 16; x += 3)
            EXPECT_EQ(shownCut->pixelAt(x, y), upright->pixelAt(8 + x, 8 + y)) << x << "," << y;

    // Sides go to the nearest multiple of 8, with halves going up: 12 becomes 16 and 20 becomes
    // 24, but 3 becomes 0. An empty side gives no picture at all.
    EXPECT_FALSE(rlGlobalFunction::cropImageWithRect(picture, {10, 10, 3, 20})) << "rounds to nothing";
    EXPECT_FALSE(rlGlobalFunction::cropImageWithRect(picture, {200, 200, 16, 16})) << "outside the picture";
    EXPECT_FALSE(rlGlobalFunction::cropImageWithRect({}, {0, 0, 16, 16}));
}

TEST_F(ScannerKitTest, BlurAveragesSixteenSquareWindowsThreeTimes) {
    // Deep inside, white stays white; near a corner the dark outside pulls it down; alpha is always opaque.
    const auto white = rlGlobalFunction::doBlurImg({filled(64, 48, 255, 255), gfx::ImageOrientation::Left});
    ASSERT_TRUE(white);
    EXPECT_EQ(white->orientation, gfx::ImageOrientation::Left);
    EXPECT_EQ(white->bitmap->pixelWidth(), 64);
    EXPECT_EQ(white->bitmap->pixelHeight(), 48);
    // A window reaches 8 pixels towards the top left and 7 the other way, so three passes draw on
    // at most 24 and 21. From (32, 24) that just stays inside 64 x 48, and no darkness from
    // outside arrives.
    EXPECT_EQ(white->bitmap->pixelAt(32, 24), 0xffffffffu);
    const std::uint32_t corner = white->bitmap->pixelAt(0, 0);
    EXPECT_LT(corner >> 24, 64u) << "at most a quarter of the first window is inside";
    EXPECT_EQ(corner & 0xff, 0xffu);
    // One pass by hand at the corner: 8 x 8 of 256 window pixels inside gives 255 * 64 / 256 = 63; the
    // later passes average darker neighbours still.
    EXPECT_GT(corner >> 24, 0u);

    // Transparent pixels add nothing, whatever their colour.
    const auto clear = rlGlobalFunction::doBlurImg({filled(32, 32, 255, 0), gfx::ImageOrientation::Up});
    ASSERT_TRUE(clear);
    // Black here although the colour was stored as white: the colour is weighted by its alpha
    // before averaging, and the result is then made opaque.
    EXPECT_EQ(clear->bitmap->pixelAt(16, 16), 0x000000ffu);
    EXPECT_FALSE(rlGlobalFunction::doBlurImg({}));
}

TEST_F(ScannerKitTest, DeviceAddressIsRandomPerInstallationAndNeverTheHardwares) {
    // A known hardware address is put in place so that the test can tell whether it leaks into the
    // result. It would also fail the bit check below, since its first byte is 00.
    fnd::Device::current().setHardwareAddress(fnd::Bytes{0x00, 0x1B, 0x63, 0x84, 0x45, 0xE6});
    const auto address = rlGlobalFunction::macaddress();
    ASSERT_TRUE(address);
    EXPECT_TRUE(std::regex_match(*address, std::regex("[0-9A-F]{2}(:[0-9A-F]{2}){5}"))) << *address;
    EXPECT_NE(*address, "00:1B:63:84:45:E6");
    const int first = std::stoi(address->substr(0, 2), nullptr, 16);
    // The two lowest bits of the first byte must read 10: the higher marks an address not assigned
    // by a manufacturer, the lower one must be clear for a single station. A first byte of 5A
    // passes, because 5A & 03 is 02.
    EXPECT_EQ(first & 0x03, 0x02) << "locally administered, one station";
    EXPECT_EQ(rlGlobalFunction::macaddress(), address) << "kept for the installation";
    // Drops the defaults object held in memory, so the next call has to read the address back from
    // storage, as a newly started program would.
    fnd::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(rlGlobalFunction::macaddress(), address) << "kept across starts";
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey("FennixDeviceAddress");
    EXPECT_NE(rlGlobalFunction::macaddress(), address) << "a new installation, a new address";
    fnd::Device::current().clearHardwareAddress();
}

TEST_F(ScannerKitTest, BlinkingLayerAndSlidingViews) {
    auto layer = ui::Layer::create();
    // Starts hidden because the function has to show the layer as well; a blink on a hidden one
    // would not be seen.
    layer->hidden = true;
    rlGlobalFunction::addAdjustingAnimationToLayerRemoveAnimation(*layer, false);
    EXPECT_FALSE(layer->hidden);
    auto blink = std::dynamic_pointer_cast<ui::BasicAnimation>(layer->animationForKey("animateOpacity"));
    ASSERT_TRUE(blink);
    EXPECT_EQ(blink->keyPath, "opacity");
    EXPECT_EQ(blink->duration, 0.3);
    EXPECT_TRUE(blink->autoreverses);
    // One run takes 0.3 s down and 0.3 s back, so two of them last 1.2 s. The layer's own opacity
    // stays at 1 throughout, and nothing needs restoring when the animation ends.
    EXPECT_NEAR(blink->activeDuration(), 1.2, 1e-9) << "down and up, twice";
    EXPECT_EQ(layer->opacity, 1);
    // A blink that runs is kept, unless asked to start over.
    rlGlobalFunction::addAdjustingAnimationToLayerRemoveAnimation(*layer, false);
    // Compares the objects, not their settings: a new blink would have the same values, but it
    // would start again from the beginning and stutter if the function is called often.
    EXPECT_EQ(layer->animationForKey("animateOpacity"), blink);
    rlGlobalFunction::addAdjustingAnimationToLayerRemoveAnimation(*layer, true);
    EXPECT_NE(layer->animationForKey("animateOpacity"), blink);
    // Just past the 1.2 s, when the restarted blink must have removed itself.
    advance(1.3);
    EXPECT_FALSE(layer->animationForKey("animateOpacity"));
    EXPECT_EQ(layer->opacity, 1);

    struct Case {
        int side;
        gfx::Rect away;
    };
    // The view leaves by its own size at the top and left, -50 and -100, and by the screen's at
    // the bottom and right, 480 and 320. The other coordinate stays as it was.
    const Case sides[] = {
        {rlGlobalFunction::kSideTop, {10, -50, 100, 50}},
        {rlGlobalFunction::kSideBottom, {10, 480, 100, 50}},
        {rlGlobalFunction::kSideLeft, {-100, 100, 100, 50}},
        {rlGlobalFunction::kSideRight, {320, 100, 100, 50}},
    };
    for (const Case& c : sides) {
        auto view = ui::View::create({10, 100, 100, 50});
        rlGlobalFunction::animationViewFromShowOrHide(*view, c.side, false);
        EXPECT_EQ(view->frame(), c.away) << c.side;
        EXPECT_EQ(view->alpha(), 0);
        ASSERT_FALSE(ui::Animation::recorded().empty());
        // The list of recorded animations grows with each call, so the last entry is the one just
        // started.
        EXPECT_EQ(ui::Animation::recorded().back().duration, 0.4);
        // Shown again from the same side: back in place.
        view->setFrame({10, 100, 100, 50});
        // When showing, the frame at the time of the call is the place the view arrives at. That
        // is why it is set back first: after hiding, it would still be the position off the
        // screen.
        rlGlobalFunction::animationViewFromShowOrHide(*view, c.side, true);
        EXPECT_EQ(view->frame(), gfx::Rect(10, 100, 100, 50)) << c.side;
        EXPECT_EQ(view->alpha(), 1);
    }
}

TEST_F(ScannerKitTest, HandOffToTheScannerApplication) {
    auto& application = ui::Application::sharedApplication();
    // Without a code nothing is opened, not even the download page, although the scheme is not
    // available at this point.
    rlGlobalFunction::jumpToFennix(std::nullopt);
    EXPECT_TRUE(application.openedURLs().empty());
    rlGlobalFunction::jumpToFennix("6901234567892");
    ASSERT_EQ(application.openedURLs().size(), 1u);
    // As long as the scheme cannot be opened, the user is sent to the download page and the
    // scanned code is not passed along.
    EXPECT_EQ(application.openedURLs().back(), "http://127.0.0.1:18080/fennix/download.html");
    application.setCanOpenScheme("fennix", true);
    rlGlobalFunction::jumpToFennix("69&01");
    // The code travels as a small JSON object, percent-encoded as a whole. The "&" becomes %26,
    // since a bare one would end the data parameter and cut the code to "69".
    EXPECT_EQ(application.openedURLs().back(), "fennix://barcode/?data=%7B%22barcode%22%3A%2269%2601%22%7D");
}

TEST_F(ScannerKitTest, AFrameIsTakenByItsFirstSymbolWithData) {
    const auto symbol = [](const std::string& data, int type) { return zm::ZMSymbol("", data, 1, {}, type, 0); };
    struct Case {
        const char* name;
        std::vector<zm::ZMSymbol> symbols;
        std::string taken;  // "" for none
    };
    // The order in the set decides, not the type: the linear code is taken although a QR code
    // follows. A reading without data is passed over and does not end the search, so "Tea" is
    // found behind an empty first symbol.
    const Case cases[] = {
        {"none", {}, ""},
        {"only empty readings", {symbol("", zm::ScanResult::kQRCode)}, ""},
        {"the first", {symbol("6901234567892", zm::ScanResult::kLinear), symbol("Tea", zm::ScanResult::kQRCode)},
         "6901234567892"},
        {"past an empty first", {symbol("", zm::ScanResult::kLinear), symbol("Tea", zm::ScanResult::kQRCode)}, "Tea"},
    };
    for (const Case& c : cases) {
        const zm::ZMSymbolSet set(c.symbols);
        // The result is a plain pointer, null when no symbol has data, so it is tested before use
        // and the set is kept in a variable of its own while the result is read.
        const zm::ZMSymbol* taken = zm::firstSymbolWithData(set);
        EXPECT_EQ(taken ? taken->data() : std::string(), c.taken) << c.name;
        if (taken) {
            EXPECT_EQ(taken->type(), c.taken == "Tea" ? zm::ScanResult::kQRCode : zm::ScanResult::kLinear) << c.name;
        }
    }
}

}  // namespace
