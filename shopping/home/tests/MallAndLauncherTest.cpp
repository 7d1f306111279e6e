// The mall floor section (its three rows built in code from a document's pictures, texts and URLs), the
// launcher button (picture above title, measured and drawn from its style's "image" part) and the
// unsupported page's store button.

#include "shopping/home/tests/HomeTestSupport.h"

#include "shopping/home/PageView.h"
#include "shopping/home/ZMImageLayouts.h"
#include "shopping/home/ZMLauncherButton.h"
#include "shopping/home/ZMPageNotSupoortedViewController.h"

#include "core/SystemHelper.h"
#include "platform/graphics/RasterContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLImageView.h"
#include "shell/common/ErrorAndScrollViews.h"

namespace {

using zm::ZMLauncherButton;
using zm::ZMPalvoTableSection;

// Fixture for objects that are mostly read from page documents. The helpers turn a document into a
// section, lay a layout out, put pictures into the cache and build the launcher's style; taps are
// checked through the calls the base fixture records in actions.
class MallAndLauncherTest : public hometest::HomeTest {
protected:
    // The shared application keeps the schemes it may open and the URLs it has opened, so they are
    // cleared before the next test.
    void TearDown() override {
        ui::Application::sharedApplication().resetForTesting();
        hometest::HomeTest::TearDown();
    }
    // The document's outer key names the class to build. The cast gives null when it builds
    // another type, which the tests assert against.
    static rt::Ref<ZMPalvoTableSection> readSection(std::string_view document) {
        return std::dynamic_pointer_cast<ZMPalvoTableSection>(zm::pageview::toObject(json(document)));
    }
    // The order matters: the layout is measured first, then marked for layout, and the view is
    // fetched last, so that the frames the tests read come from the measured sizes.
    static rt::Ref<ui::View> place(const rt::Ref<zm::ZMLayout>& layout) {
        layout->sizeToFit();
        layout->setNeedLayout(true);
        return layout->view();
    }
    // Stores a plain one-colour picture under the URL, so that a button finds it at once and no
    // request is needed. The size is in points, at a scale of 2.
    static void cachePicture(const std::string& url, gfx::Color color, gfx::Size size) {
        auto image = gfx::renderImage(size, 2, true, [&](gfx::GraphicsContext& ctx) {
            ctx.setFillColor(color);
            ctx.fillRect({{0, 0}, size});
        });
        ASSERT_TRUE(image.ok());
        ui::URLCache::shared()->storeImage(image.value(), url);
    }
    // A launcher style: the picture part (57 x 57 inside margins of 5), then a title line 20 high.
    static ui::Ref<ui::Style> launcherStyle() {
        // Two chains hang on the part: its own style is the box with the picture inside, its next
        // style is the title. The picture takes 57 + 5 + 5 = 67 each way and the title adds 20
        // below, so the whole is 67 x 87.
        auto image = ui::ImageStyle::create();
        image->size = {57, 57};
        image->contentMode = gfx::ContentMode::ScaleAspectFit;
        auto box = ui::BoxStyle::create();
        box->margin = {5, 5, 5, 5};
        box->setNext(image);
        auto part = ui::PartStyle::create();
        // The button finds the picture's place by this name.
        part->name = "image";
        part->style = box;
        auto title = ui::BoxStyle::create();
        title->minSize = {0, 20};
        part->setNext(title);
        return part;
    }
};

TEST_F(MallAndLauncherTest, AFloorWithOnlyItsNumberAndTitleShowsThemBeforeTheSign) {
    auto floor = readSection(R"({"ZMPalvoTableSection": {"_floorNO": "1F", "_floorTitle": "茶具馆", "_floorURL": "lotteryHall://"}})");
    ASSERT_TRUE(floor);
    // A floor has its three rows, title, banner and brands, even when the document gives only a
    // number and a title.
    ASSERT_EQ(floor->rows().size(), 3u);
    EXPECT_EQ(floor->rows()[0], floor->titleRow()) << "the rows are built once and kept";
    EXPECT_EQ(floor->titleRow()->url(), "lotteryHall://");
    EXPECT_EQ(floor->titleRow()->tableViewCellAccessoryType(), -1) << "no disclosure indicator even with a URL";
    EXPECT_EQ(floor->titleRow()->backgroundColor(), gfx::Color::whiteColor());

    const auto title = floor->titleRow()->layout();
    auto view = place(title);
    const auto items = title->viewItems();
    ASSERT_EQ(items.size(), 3u);
    auto number = std::dynamic_pointer_cast<ui::Label>(items[0]->view());
    auto name = std::dynamic_pointer_cast<ui::Label>(items[1]->view());
    auto sign = std::dynamic_pointer_cast<ui::URLImageView>(items[2]->view());
    ASSERT_TRUE(number && name && sign);
    EXPECT_EQ(number->text(), "1F");
    EXPECT_EQ(number->font(), gfx::Font::boldSystemFont(20));
    EXPECT_EQ(name->text(), "茶具馆");
    EXPECT_EQ(name->font(), gfx::Font::boldSystemFont(18));
    EXPECT_EQ(sign->urlPath(), "bundle://access_sign.png");
    EXPECT_EQ(title->marginLeft(), 10);
    // The left margin of 10 is part of the 300, not added to it.
    EXPECT_EQ(title->size(), (gfx::Size{300, 40})) << "the margin within the layout's outer width";
    EXPECT_EQ(name->frame().x(), number->frame().maxX() + 8) << "number, title and sign in one line";
    EXPECT_EQ(sign->frame().x(), name->frame().maxX() + 5);
    // The place is 15 wide: the gap of 5 after the title and 10 for the sign itself.
    EXPECT_EQ(items[2]->size(), (gfx::Size{15, 10})) << "the sign's place, its left margin included";
    EXPECT_EQ(sign->frame().midY(), number->frame().midY()) << "centred vertically";

    // Properties changed after the rows were built do not reach them; the document's own rows win.
    floor->setFloorNO("2F");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(floor->titleRow()->layout()->viewItems()[0]->view())->text(), "1F");
    auto own = readSection(R"({"ZMPalvoTableSection": {"_rows": [{"ZMTableRow": {"_url": "x://"}}]}})");
    ASSERT_TRUE(own);
    // The document's single row stands alone; the three built rows are not added to it.
    ASSERT_EQ(own->rows().size(), 1u);
    EXPECT_EQ(own->rows()[0]->url(), "x://");
}

TEST_F(MallAndLauncherTest, AFloorMeasuresAsATitleABannerFromItsPictureStyleAndABrandStrip) {
    // The fields are left out on purpose: brands 1 and 3 have a picture but no URL, brand 2 has a
    // URL but no picture, so each half can be checked by itself.
    auto floor = readSection(R"({"ZMPalvoTableSection": {"_floorNO": "2F", "_bannerImageURL": "http://p/banner.png",
        "_bannerURL": "http://x/banner", "_brandImageURL1": "http://p/b1.png", "_brandImageURL3": "http://p/b3.png",
        "_brandURL2": "http://x/b2"}})");
    ASSERT_TRUE(floor);
    // Measuring alone is enough for the heights, so no views are laid out here.
    double heights[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const auto layout = floor->rows()[i]->layout();
        layout->sizeToFit();
        heights[i] = layout->size().height;
    }
    EXPECT_EQ(heights[0], 40);
    EXPECT_EQ(heights[1], 115) << "the banner button as high as its picture style";
    EXPECT_EQ(heights[2], 41);

    // The banner and the brands open their own URLs; a missing picture is left out, not set empty.
    auto banner = std::dynamic_pointer_cast<ui::StyledButton>(floor->bannerRow()->layout()->viewItems()[0]->view());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->imageForState(ui::ControlStateNormal), "http://p/banner.png");
    banner->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    const auto brands = floor->brandsRow()->layout()->viewItems();
    ASSERT_EQ(brands.size(), 3u);
    // All three brands are tapped, but only the second has a URL. The calls must therefore be the
    // banner's and then that one, which also shows that a brand without a URL opens nothing.
    for (const auto& brand : brands)
        std::dynamic_pointer_cast<ui::Control>(brand->view())->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"open http://x/banner", "open http://x/b2"}));
    // The pictures are keyed by control state as text, "0" being the normal state. A brand without
    // a picture has no such key, and it gets no background colour either.
    EXPECT_FALSE(brands[1]->viewAttributes()["buttonImages"].dictionaryValue().contains("0"));
    EXPECT_TRUE(brands[0]->viewAttributes().contains("backgroundColor"));
    EXPECT_FALSE(brands[1]->viewAttributes().contains("backgroundColor"));
}

TEST_F(MallAndLauncherTest, TheOuterBrandsHaveRoundedBottomCornersAndEveryBrandAGreyLineOnItsRight) {
    struct Case {
        std::int32_t position;
        double bottomLeft, bottomRight;
    };
    // Position 2 is the left end and rounds the bottom left corner, 3 is the right end and rounds
    // the bottom right, and 0 lies between them with square corners.
    for (const Case c : {Case{2, 10, 0}, Case{0, 0, 0}, Case{3, 0, 10}}) {
        // The style comes as a document and goes through the same reader as a page, so the check
        // covers both its making and its reading.
        auto style = std::dynamic_pointer_cast<ui::ShapeStyle>(
            zm::pageview::toObject(ZMPalvoTableSection::brandButtonStyleWithState("1", "{100,40}", c.position)));
        ASSERT_TRUE(style) << c.position;
        auto shape = std::dynamic_pointer_cast<ui::RoundedRectangleShape>(style->shape);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->radii.topLeft, 0);
        EXPECT_EQ(shape->radii.topRight, 0);
        EXPECT_EQ(shape->radii.bottomLeft, c.bottomLeft) << c.position;
        EXPECT_EQ(shape->radii.bottomRight, c.bottomRight) << c.position;
        EXPECT_EQ(style->firstOfType<ui::SolidFillStyle>()->color, gfx::Color::whiteColor());
        const auto* border = style->firstOfType<ui::FourBorderStyle>();
        ASSERT_TRUE(border);
        EXPECT_EQ(border->right, gfx::Color::lightGray());
        // Sides without a line are left unset, not given a clear colour.
        EXPECT_FALSE(border->left || border->top || border->bottom);
        EXPECT_EQ(border->width, 1);
        const auto* image = style->firstOfType<ui::ImageStyle>();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->contentMode, gfx::ContentMode::Center) << "each picture centred, not scaled";
        // Parsed from the text "{100,40}" passed in above.
        EXPECT_EQ(image->size, (gfx::Size{100, 40}));
        EXPECT_TRUE(style->firstOfType<ui::BlendStyle>()) << "darkened while pressed";
    }
}

TEST_F(MallAndLauncherTest, ALauncherButtonStandsItsPictureAboveItsTitle) {
    auto button = ZMLauncherButton::create();
    EXPECT_TRUE(button->isVertical());
    // With no style there is nothing to measure, so the offered size comes back unchanged.
    EXPECT_EQ(button->sizeThatFits({30, 30}), (gfx::Size{30, 30})) << "without a style: as offered";
    EXPECT_EQ(button->rectForImage(), gfx::Rect());
    button->setStyleForState(launcherStyle(), ui::ControlStateNormal);
    EXPECT_EQ(button->sizeThatFits({}), (gfx::Size{67, 87})) << "the picture in its margins and the title's 20";
    EXPECT_EQ(button->rectForImage(), gfx::Rect()) << "no picture for the state yet";
    button->setVertical(false);
    // Upright, the button adds the picture's place to the title's height; side by side it leaves
    // that sum out, and what remains is the title box's minimum of 0 x 20.
    EXPECT_EQ(button->sizeThatFits({}), (gfx::Size{0, 20})) << "beside each other: the style's own size";
    button->setVertical(true);

    // A picture twice as wide as high fits the 57 x 57 place keeping its aspect.
    cachePicture("http://p/icon.png", gfx::Color::red(), {114, 57});
    button->setImageForState("http://p/icon.png", ui::ControlStateNormal);
    // The picture is 114 x 57 and must shrink by half to be 57 wide, which makes it 28.5 high. The
    // 28.5 left over is split above and below, so it starts 14.25 under the top margin of 5.
    EXPECT_EQ(button->rectForImage(), (gfx::Rect{5, 5 + 14.25, 57, 28.5}));
}

TEST_F(MallAndLauncherTest, ALauncherButtonDrawsItsPictureInItsPlaceAndTheTitleBelow) {
    // The title's own text style after the picture part: drawn in the content frame below the picture.
    auto style = launcherStyle();
    // Takes the place of the 20 high title box from the helper, so that there is text to draw.
    style->setNext(ui::TextStyle::create());
    // The frame is exactly the size measured for this style, 67 x 87, which leaves the title the
    // lowest 20 points.
    auto button = ZMLauncherButton::create({0, 0, 67, 87});
    button->setStyleForState(style, ui::ControlStateNormal);
    button->setTitleForState("Tea", ui::ControlStateNormal);
    cachePicture("http://p/square.png", gfx::Color::red(), {57, 57});
    button->setImageForState("http://p/square.png", ui::ControlStateNormal);
    auto canvas = ui::View::create({0, 0, 67, 87});
    // A white ground lets the dark title and the red picture be told apart by colour alone.
    canvas->setBackgroundColor(gfx::Color::whiteColor());
    canvas->addSubview(button);
    // Drawn at a scale of 2, so points are doubled to find their pixels: the image is 134 x 174.
    auto drawn = ui::snapshotImage(*canvas, 2);
    ASSERT_TRUE(drawn.ok());
    const auto& picture = drawn.value();
    // A pixel is read with red in the highest byte and alpha in the lowest. Point 33,33 lies near
    // the middle of the picture, which covers 5 to 62 both ways; point 2,2 lies in the margin.
    EXPECT_EQ(picture->pixelAt(33 * 2, 33 * 2), 0xFF0000FFu) << "the picture in its place";
    EXPECT_EQ(picture->pixelAt(2 * 2, 2 * 2), 0xFFFFFFFFu) << "the margin around it";
    std::size_t titleInk = 0, inkInPicture = 0;
    for (int y = 0; y < 87 * 2; ++y)
        for (int x = 0; x < 67 * 2; ++x) {
            const std::uint32_t p = picture->pixelAt(x, y);
            // Dark means little red and little green. The picture is full red and the ground is
            // white, so neither counts, and what does count is the title's ink.
            const bool dark = (p >> 24) < 100 && ((p >> 16) & 0xFF) < 100;
            // The picture's part ends at 5 + 57 + 5 = 67 points, which is pixel row 134; the title
            // must stay below it.
            if (dark && y >= 67 * 2)
                ++titleInk;
            if (dark && y < 67 * 2)
                ++inkInPicture;
        }
    EXPECT_GT(titleInk, 10u) << "the title below the picture";
    EXPECT_EQ(inkInPicture, 0u) << "nothing of the title over the picture";
}

TEST_F(MallAndLauncherTest, APageDocumentMayNameTheLauncherButton) {
    // The view class, titles and styles come from the document alone, with "0" for the normal
    // state. The picture's style has no margin box here, so the button is 57 wide and not 67.
    auto item = std::dynamic_pointer_cast<zm::ZMViewItem>(zm::pageview::toObject(json(R"({"ZMViewItem": {
        "_viewClass": "ZMLauncherButton", "_url": "lotteryHall://", "buttonTitles": {"0": "彩票"},
        "buttonStyles": {"0": {"PartStyle": {"name": "image", "style": {"ImageStyle": {"size": "{57,57}"}},
                                             "next": {"TextStyle": {}}}}}}})")));
    ASSERT_TRUE(item);
    auto button = std::dynamic_pointer_cast<ZMLauncherButton>(item->view());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "彩票");
    item->sizeToFit();
    EXPECT_EQ(item->size().width, 57);
    // Only a lower bound is checked, since the height of the title's line depends on the font.
    EXPECT_GT(item->size().height, 57) << "the title's line below the picture";
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // The item's own URL is opened by a tap on the button, with no target set in the test.
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"open lotteryHall://"}));
}

TEST_F(MallAndLauncherTest, TheUnsupportedPagesStoreButtonOpensTheStorePage) {
    auto screen = zm::ZMPageNotSupoortedViewController::create();
    ASSERT_TRUE(screen);
    // The error view is found by its type in the view tree, as the test does not rely on the
    // screen to hand it out.
    auto error = ui::testing::findViewOfType<zm::ZMErrorView>(*screen->view());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->titleLabel()->text(), "您的版本太低");
    EXPECT_EQ(screen->view()->backgroundColor(), gfx::Color::white(249.0 / 255));
    ASSERT_TRUE(error->actionButton());
    // Must be set before the tap: the application has to report that it can open the store's
    // scheme for the page to be opened. TearDown resets it.
    ui::Application::sharedApplication().setCanOpenScheme("itms-apps", true);
    error->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Compared as a whole list, so a second opening by the same tap would fail too.
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), std::vector<std::string>{zm::SystemHelper::appUpdateURL()});
}

}  // namespace
