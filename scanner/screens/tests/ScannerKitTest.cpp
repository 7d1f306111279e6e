// The scanner's UI kit: markup from pairs, link tests, height fitting of styled labels, the waiting
// view's states, ages of dates, the scan record's archive and the hand-off to the scanner application.

#include "scanner/screens/FennixResult.h"
#include "scanner/screens/ScannerScreensClasses.h"
#include "scanner/screens/rlGlobalFunction.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/screens/rlUQWidgets.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using zm::rlGlobalFunction;

class ScannerKitTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        zm::scannerscreens::registerClasses();
        previousSheet = zm::rlGlobalStyle::install();
    }
    void TearDown() override {
        zm::rlStateView::resetShared();
        zm::rlGlobalStyle::restore(previousSheet);
        ScreenTest::TearDown();
    }
    static std::vector<std::uint8_t> pngOfColour(int width, int height) {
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
    EXPECT_TRUE(rlGlobalFunction::isURLString("http://x"));
    EXPECT_FALSE(rlGlobalFunction::isURLString("ftp://x"));
    EXPECT_FALSE(rlGlobalFunction::isURLString(""));
    EXPECT_TRUE(rlGlobalFunction::isEmptyString(fnd::Value()));
    EXPECT_TRUE(rlGlobalFunction::isEmptyString(fnd::Value(3)));
    EXPECT_FALSE(rlGlobalFunction::isEmptyString(fnd::Value("a")));
    EXPECT_EQ(rlGlobalFunction::replaceSpecial("a&b&amp;"), "a&amp;b&amp;amp;");
    EXPECT_EQ(rlGlobalFunction::replaceSpecialReverse("a&amp;b"), "a&b");
}

TEST_F(ScannerKitTest, OtherApplicationsLinksAndTheirAllowList) {
    EXPECT_TRUE(rlGlobalFunction::isOtherApplicationURL("tel:10086"));
    EXPECT_FALSE(rlGlobalFunction::isOtherApplicationURL("https://zumaro.test"));
    EXPECT_FALSE(rlGlobalFunction::isOtherApplicationURL("nosuchapp://x"));  // the system cannot open it
    EXPECT_TRUE(rlGlobalFunction::mayOpenOtherApplicationURL("TEL:10086"));
    EXPECT_TRUE(rlGlobalFunction::mayOpenOtherApplicationURL("mailto:a@b.test"));
    ui::Application::sharedApplication().setCanOpenScheme("itms", true);
    EXPECT_TRUE(rlGlobalFunction::isOtherApplicationURL("itms://app"));
    EXPECT_FALSE(rlGlobalFunction::mayOpenOtherApplicationURL("itms://app"));
}

TEST_F(ScannerKitTest, HeightFittingShrinksToTheTextAndNeverGrows) {
    auto parent = ui::View::create({0, 0, 300, 200});
    auto label = zm::rlUQLabel1::create({10, 10, 200, 40});
    label->setTag(1001);
    parent->addSubview(label);

    const double shrink = rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight(
        "短", parent.get(), 1001, "storeTitleText", true);
    EXPECT_LT(shrink, 0);
    EXPECT_GT(shrink, -40);
    EXPECT_EQ(label->frame(), gfx::Rect(10, 10, 200, 40 + shrink));
    EXPECT_EQ(label->displayedText(), "短");

    label->setFrame({10, 10, 200, 40});
    const std::string longText(60, 'W');
    EXPECT_EQ(rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight(longText, parent.get(), 1001,
                                                                                    "storeTitleText", true),
              0);
    EXPECT_EQ(label->frame().height(), 40);

    // Nothing is set without a tag, a text or a style name.
    EXPECT_EQ(rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight("x", parent.get(), 0, "storeText", true), 0);
    EXPECT_EQ(rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight("x", parent.get(), 1001, "", true), 0);
    EXPECT_EQ(label->displayedText(), longText);
}

TEST_F(ScannerKitTest, PlacementPutsTheShrunkViewAtTheOffset) {
    auto parent = ui::View::create({0, 0, 300, 200});
    auto button = zm::rlUQPlainButton::create({0, 50, 250, 30});
    button->setTag(7);
    parent->addSubview(button);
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
    state->setState(zm::rlStateView::kDimmed);
    state->hideStateView();  // only leaves the busy state
    EXPECT_FALSE(state->isHidden());
    EXPECT_TRUE(state->loadingView()->isHidden());

    struct Listener : zm::rlStateViewDelegate {
        int touches = 0;
        void onStateViewTouchEnd() override { ++touches; }
    };
    auto listener = std::make_shared<Listener>();
    state->showStateView();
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
    const std::string bytes(png.begin(), png.end());
    writeBundleFile("fennix.bundle/72_720001.png", bytes);
    writeBundleFile("fennix.bundle/72_720003.png", bytes);
    auto state = zm::rlStateView::createWithFrameBackView({0, 0, 320, 480}, true);
    EXPECT_EQ(state->loadingImages().size(), 2u);
    EXPECT_EQ(state->loadingView()->frame(), gfx::Rect(156, 237, 8, 6));
    ASSERT_TRUE(state->backView());
    state->setState(zm::rlStateView::kBusy);
    EXPECT_TRUE(state->loadingView()->isAnimating());

    EXPECT_TRUE(rlGlobalFunction::bundleImageNamed("72_720001"));
    EXPECT_TRUE(rlGlobalFunction::bundleImageNamed("72_720001.png"));
    EXPECT_FALSE(rlGlobalFunction::bundleImageNamed("72_720002"));
    EXPECT_FALSE(rlGlobalFunction::bundleImageNamed(""));
}

TEST_F(ScannerKitTest, AgesOfDates) {
    const fnd::Date now = fnd::Date::now();
    struct Case {
        double secondsAgo;
        const char* age;
    };
    const Case cases[] = {
        {30, "刚刚"}, {-1800, "刚刚"}, {2 * 3600 + 5, "2小时前"}, {3 * 86400, "3天前"}, {15 * 86400, "2周前"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rlGlobalFunction::sinceNow(fnd::Date(now.timeIntervalSince1970() - c.secondsAgo)), c.age);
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
        EXPECT_TRUE(read->imageURL.empty());
    }
}

TEST_F(ScannerKitTest, HandOffToTheScannerApplication) {
    auto& application = ui::Application::sharedApplication();
    rlGlobalFunction::jumpToFennix(std::nullopt);
    EXPECT_TRUE(application.openedURLs().empty());
    rlGlobalFunction::jumpToFennix("6901234567892");
    ASSERT_EQ(application.openedURLs().size(), 1u);
    EXPECT_EQ(application.openedURLs().back(), "http://127.0.0.1:18080/fennix/download.html");
    application.setCanOpenScheme("fennix", true);
    rlGlobalFunction::jumpToFennix("69&01");
    EXPECT_EQ(application.openedURLs().back(), "fennix://barcode/?data=%7B%22barcode%22%3A%2269%2601%22%7D");
}

}  // namespace
