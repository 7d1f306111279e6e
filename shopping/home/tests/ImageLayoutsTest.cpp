/*
 * Checks how rows of picture buttons are cut into lines, spaced, titled and styled, and how a
 * single picture with its texts and a lone label behave. Most tests build a row with grid() or
 * read a layout from a JSON document, change it through setters, and pass it to place(). Sizes and
 * frames have meaning only after that call, because it measures first and then asks for the view.
 * Inside a grid line each button is a column: picture first, then title, then subtitle, and the
 * tests reach them by that index.
 */
#include "shopping/home/tests/HomeTestSupport.h"

#include "shopping/home/PageView.h"
#include "shopping/home/ZMImageLayouts.h"

#include "platform/graphics/RasterContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLImageView.h"

#include <cstdlib>

namespace {

using zm::ZMImageButtonItem;
using zm::ZMImageLayout;
using zm::ZMLabelItem;
using zm::ZMMultiImageButtonsRow;

class ImageLayoutsTest : public hometest::HomeTest {
protected:
    // Null when the document builds an object of another class, so tests check the result before
    // using it.
    template <class T>
    rt::Ref<T> read(std::string_view document) {
        return std::dynamic_pointer_cast<T>(zm::pageview::toObject(json(document)));
    }
    // The pictures are square, and their URLs are numbered from 0, so a test can put pictures in
    // the cache under the same URLs.
    static rt::Ref<ZMMultiImageButtonsRow> grid(std::size_t pictures, float imageWidth, std::uint32_t perLine = 3) {
        auto row = std::make_shared<ZMMultiImageButtonsRow>();
        std::vector<std::string> urls;
        for (std::size_t i = 0; i < pictures; ++i)
            urls.push_back("http://pictures/" + std::to_string(i) + ".png");
        row->setImageURLs(urls);
        row->setImageWidth(imageWidth);
        row->setImageHeight(imageWidth);
        row->setRowItemCount(perLine);
        return row;
    }
    static std::size_t buttonsIn(const rt::Ref<zm::ZMLayout>& line) { return line->viewItems().size(); }
    // Lays a row's grid out as the renderer does and answers its view.
    static rt::Ref<ui::View> place(const rt::Ref<zm::ZMLayout>& layout) {
        // The order matters: the size has to be settled before view() places the children by it.
        layout->sizeToFit();
        layout->setNeedLayout(true);
        return layout->view();
    }
    // A picture in the URL cache, one colour all over.
    static void cachePicture(const std::string& url, gfx::Color color, gfx::Size size) {
        auto image = gfx::renderImage(size, 2, true, [&](gfx::GraphicsContext& ctx) {
            ctx.setFillColor(color);
            ctx.fillRect({{0, 0}, size});
        });
        // A fatal assertion leaves only this helper, which must return void for it; the calling
        // test goes on.
        ASSERT_TRUE(image.ok());
        ui::URLCache::shared()->storeImage(image.value(), url);
    }
};

// Seven pictures at three per line give lines of 3, 3 and 1, the last one not padded. The gap of
// 10 belongs to the later lines as a top margin, so the first line starts flush with the top.
TEST_F(ImageLayoutsTest, PicturesAreCutIntoGridLines) {
    auto row = grid(7, 80);
    const auto& lines = row->rowLayouts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(buttonsIn(lines[0]), 3u);
    EXPECT_EQ(buttonsIn(lines[1]), 3u);
    EXPECT_EQ(buttonsIn(lines[2]), 1u);
    EXPECT_FLOAT_EQ(lines[0]->marginTop(), 0);
    EXPECT_FLOAT_EQ(lines[1]->marginTop(), 10);
    EXPECT_FLOAT_EQ(lines[2]->marginTop(), 10);

    EXPECT_EQ(grid(0, 80)->rowLayouts().size(), 1u) << "no pictures: one empty line";
    // The one empty line means that rowLayouts()[0] can be read even for a row without pictures.
    EXPECT_EQ(buttonsIn(grid(0, 80)->rowLayouts()[0]), 0u);
    // With 0 taken as 1, two pictures make two lines of one button each.
    EXPECT_EQ(grid(2, 80, 0)->rowLayouts().size(), 2u) << "0 per line counts as 1";
}

// The width left over is shared among one gap more than there are buttons. For 320 and three
// pictures of 80 that is (320 - 240) / 4 = 20; for pictures of 100 it is 20 / 4 = 5.
TEST_F(ImageLayoutsTest, ButtonsSpreadEvenlyOverTheRowWidth) {
    struct Case {
        float rowWidth, imageWidth;
        float itemMargin;
        double lineWidth;
    };
    // A line measures each button with the gap on its left, 3 * (20 + 80) = 300, so the last gap
    // on the right is not in its width. Pictures of 120 need 360, more than the row has: the gap
    // stops at 0 and the line runs over. A row width of 0 gives the same numbers as 320.
    const Case cases[] = {{320, 80, 20, 300}, {320, 120, 0, 360}, {0, 80, 20, 300}, {320, 100, 5, 315}};
    for (const Case& c : cases) {
        auto row = grid(3, c.imageWidth);
        row->setRowWidth(c.rowWidth);
        EXPECT_FLOAT_EQ(row->itemMargin(), c.itemMargin) << c.imageWidth;
        place(row->layout());
        const auto& line = row->rowLayouts()[0];
        EXPECT_DOUBLE_EQ(line->size().width, c.lineWidth) << c.imageWidth;
        // The second button stands after two gaps and one picture: 20 * 2 + 80 = 120.
        EXPECT_DOUBLE_EQ(line->viewItems()[1]->view()->frame().x(), c.itemMargin * 2 + c.imageWidth) << c.imageWidth;
    }
    auto zero = grid(1, 80);
    // The default is what the getter answers, not just what the spacing uses: 0 reads back as 320.
    zero->setRowWidth(0);
    EXPECT_FLOAT_EQ(zero->rowWidth(), 320);
}

TEST_F(ImageLayoutsTest, TitleHeightsAreMeasuredOrGiven) {
    auto measured = grid(1, 80);
    measured->setTitles({"A title long enough to need more than one line of text"});
    place(measured->layout());
    // The grid's first line holds one column per picture; index 1 in the column is the title,
    // below the picture at index 0.
    auto column = std::dynamic_pointer_cast<zm::ZMLayout>(measured->rowLayouts()[0]->viewItems()[0]);
    ASSERT_TRUE(column);
    auto title = column->viewItems()[1];
    const gfx::Font font = gfx::Font::boldSystemFont(15);
    // The item's size includes the gap above the title, while the frame of its view starts below
    // that gap. The text would need more room, but without a line count of its own the title stops
    // at two lines.
    EXPECT_DOUBLE_EQ(title->size().height, 6 + std::ceil(2 * font.lineHeight())) << "two lines below the gap of 6";
    EXPECT_EQ(title->view()->frame().y(), 80 + 6);

    auto fixed = grid(1, 80);
    fixed->setTitles({"T"});
    fixed->setTitleHeight(30);
    place(fixed->layout());
    auto fixedTitle = std::dynamic_pointer_cast<zm::ZMLayout>(fixed->rowLayouts()[0]->viewItems()[0])->viewItems()[1];
    // A given title height is the height of the label itself: the gap comes on top of it, so the
    // label starts at 80 + 6 = 86 and keeps its full 30.
    EXPECT_EQ(fixedTitle->view()->frame(), (gfx::Rect{0, 86, 80, 30}));
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(fixedTitle->view())->textAlignment(), ui::TextAlignment::Center);
}

// A cut title ends in the mark on its last shown line; the subtitle is a label of its own below it, so a
// subtitle in the title's default look reads as one more line of the title.
TEST_F(ImageLayoutsTest, ACutTitleEndsInAnEllipsisOnItsLastLine) {
    struct Case {
        std::string title;
        std::uint32_t lines;
        std::vector<std::string> shown;
    };
    // The button is 80 wide, so the texts wrap between words. In the second case the first two
    // lines wrap as usual and only the third, the last one allowed, is cut and marked; the first
    // case fills its two lines exactly and gets no mark.
    const Case cases[] = {
        {"Phones and tablets", 2, {"Phones", "and tablets"}},
        {"Phones and tablets for the whole family", 3, {"Phones", "and tablets", "for the w\u2026"}},
        {"Books", 2, {"Books"}},
    };
    for (const Case& c : cases) {
        auto row = grid(1, 80);
        row->setTitles({c.title});
        row->setTitleNumberOfLines(c.lines);
        row->setSubtitles({"new"});
        place(row->layout());
        auto column = std::dynamic_pointer_cast<zm::ZMLayout>(row->rowLayouts()[0]->viewItems()[0]);
        ASSERT_TRUE(column);
        auto title = std::dynamic_pointer_cast<ui::Label>(column->viewItems()[1]->view());
        auto subtitle = std::dynamic_pointer_cast<ui::Label>(column->viewItems()[2]->view());
        ASSERT_TRUE(title && subtitle);
        EXPECT_EQ(title->displayedLines(), c.shown) << c.title;
        EXPECT_EQ(subtitle->displayedLines(), std::vector<std::string>{"new"}) << c.title;
        // The subtitle may not overlap the title, however many lines the title came to.
        EXPECT_GE(subtitle->frame().y(), title->frame().maxY()) << c.title;
    }
}

TEST_F(ImageLayoutsTest, PictureButtonsHaveRoundedAndPressedStyleChains) {
    auto button = std::make_shared<ZMImageButtonItem>();
    button->setImageURL("http://pictures/a.png");
    button->setImageWidth(80);
    button->setImageHeight(60);
    button->setImageRadius(8);
    // The whole text is compared, so the order of the keys and the way numbers are written count
    // too. The one radius of 8 is repeated for the four corners. State "1" is the chain of state
    // "0" with a blend and a half transparent black fill added at its end.
    EXPECT_EQ(fnd::Json::write(fnd::Value(button->viewAttributes()["buttonStyles"])),
              R"({"0":{"ShapeStyle":{"shape":{"RoundedRectangleShape":{"topLeft":8.0,"topRight":8.0,"bottomRight":8.0,)"
              R"("bottomLeft":8.0}},"next":{"ImageStyle":{"size":"{80.000000,60.000000}","contentMode":1}}}},)"
              R"("1":{"ShapeStyle":{"shape":{"RoundedRectangleShape":{"topLeft":8.0,"topRight":8.0,"bottomRight":8.0,)"
              R"("bottomLeft":8.0}},"next":{"ImageStyle":{"size":"{80.000000,60.000000}","contentMode":1,)"
              R"("next":{"BlendStyle":{"blendMode":1,"next":{"SolidFillStyle":{"color":"rgba_0,0,0,0.5"}}}}}}}}})");
    // The same attributes seen from the finished view: keys "0" and "1" have become the normal and
    // the highlighted state, and firstOfType() finds a style further down the chain.
    auto styled = std::dynamic_pointer_cast<ui::StyledButton>(button->view());
    ASSERT_TRUE(styled);
    auto pressed = std::dynamic_pointer_cast<ui::ShapeStyle>(styled->styleForState(ui::ControlStateHighlighted));
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(pressed->firstOfType<ui::BlendStyle>());
    EXPECT_EQ(pressed->firstOfType<ui::SolidFillStyle>()->color, gfx::Color::rgba(0, 0, 0, 0.5));
    EXPECT_FALSE(styled->styleForState(ui::ControlStateNormal)->firstOfType<ui::BlendStyle>());
    EXPECT_EQ(styled->imageForState(ui::ControlStateNormal), "http://pictures/a.png");
    button->sizeToFit();
    EXPECT_EQ(button->size(), (gfx::Size{80, 60})) << "as large as its picture";

    auto square = std::make_shared<ZMImageButtonItem>();
    // No radius was set, so the chain begins with the picture itself and has no rounded shape
    // around it.
    EXPECT_TRUE(square->imageButtonStyleWithState("0", "{1,1}", 1).dictionaryValue().contains("ImageStyle"));
}

TEST_F(ImageLayoutsTest, ButtonsWithoutAURLDoNotReact) {
    auto row = grid(3, 80);
    // Two URLs for three pictures: the third button gets none. It is still a control that takes
    // the tap, but nothing is recorded for it.
    row->setUrls({"http://x/0", "http://x/1"});
    const auto line = row->rowLayouts()[0]->viewItems();
    for (std::size_t i = 0; i < 3; ++i) {
        auto column = std::dynamic_pointer_cast<zm::ZMLayout>(line[i]);
        auto control = std::dynamic_pointer_cast<ui::Control>(column->viewItems()[0]->view());
        ASSERT_TRUE(control);
        control->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"open http://x/0", "open http://x/1"}));
}

TEST_F(ImageLayoutsTest, AnImageLayoutRoundsItsPictureAndFillsTheContextHeight) {
    // Only a radius above 0 rounds and clips; 0 and a negative one both leave the picture square,
    // with a layer radius of 0.
    for (float radius : {5.0f, 0.0f, -2.0f}) {
        auto layout = read<ZMImageLayout>(R"({"ZMImageLayout": {"_imageWidth": 60, "_imageHeight": 60, "_imageURL": "http://p/x.png",
            "_title": "Title", "_subtitle": "Sub"}})");
        ASSERT_TRUE(layout);
        layout->setImageCornerRadius(radius);
        place(layout);
        auto picture = std::dynamic_pointer_cast<ui::URLImageView>(layout->imageViewItem()->view());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->urlPath(), "http://p/x.png");
        EXPECT_EQ(picture->clipsToBounds(), radius > 0) << radius;
        EXPECT_DOUBLE_EQ(picture->layer().cornerRadius, radius > 0 ? radius : 0) << radius;
        EXPECT_DOUBLE_EQ(layout->size().height, 480) << "the title column takes the whole context height";
        // The layout is as tall as the context, so the picture starts at (480 - 60) / 2 = 210.
        EXPECT_EQ(picture->frame(), (gfx::Rect{0, 210, 60, 60})) << "centred vertically";
        EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(layout->titleViewItem()->view())->text(), "Title");
        EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(layout->subtitleViewItem()->view())->textColor(), gfx::Color::gray());
    }
}

TEST_F(ImageLayoutsTest, ALabelItemReadFromADocumentShowsItsDocumentAttributes) {
    auto read_ = read<ZMLabelItem>(R"({"ZMLabelItem": {"_text": "Hello"}})");
    ASSERT_TRUE(read_);
    EXPECT_EQ(read_->text(), "Hello");
    // The view is filled from the document's own object, which has "_text" but no "text", so the
    // label stays empty although the item knows its text.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(read_->view())->text(), "") << "its document object is its attributes";

    // An item made in code has no document object. Its view takes what the setters were given, and
    // the defaults for the rest: bold 15 and an ellipsis at the end of the text.
    auto made = std::make_shared<ZMLabelItem>();
    made->setText("Hello");
    made->setTextHighlightedColor("red");
    auto label = std::dynamic_pointer_cast<ui::Label>(made->view());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->font(), gfx::Font::boldSystemFont(15));
    EXPECT_EQ(label->highlightedTextColor(), gfx::Color::red());
    EXPECT_EQ(label->lineBreakMode(), gfx::LineBreakMode::TailTruncation);
}

// Draws a grid row and an image layout; the picture is written where ZM_HOME_SNAPSHOT_DIR says.
TEST_F(ImageLayoutsTest, SnapshotOfAGridAndAnImageLayout) {
    const gfx::Color colors[] = {gfx::Color::rgba(0.9, 0.3, 0.2), gfx::Color::rgba(0.2, 0.6, 0.9), gfx::Color::rgba(0.3, 0.7, 0.3),
                                 gfx::Color::rgba(0.9, 0.7, 0.1)};
    // Four pictures at three per line, so the drawing shows a full line and a short one.
    auto row = grid(4, 80);
    // Stored under the URLs that grid() makes, and before the views are built, so that the
    // pictures are there to be drawn.
    for (std::size_t i = 0; i < 4; ++i)
        cachePicture("http://pictures/" + std::to_string(i) + ".png", colors[i], {80, 80});
    row->setImageRadius(10);
    row->setTitles({"Fruit", "Phones and tablets", "Books", "Home"});
    row->setSubtitles({"fresh", "new", "", "deals"});
    row->setSubtitleTextColor("gray");
    auto rowView = place(row->layout());

    auto imageLayout = read<ZMImageLayout>(R"({"ZMImageLayout": {"_imageWidth": 60, "_imageHeight": 60, "_imageURL": "http://pictures/1.png",
        "_imageCornerRadius": 8, "_imageMarginLeft": 10, "_title": "Seasonal fruit", "_subtitle": "Picked this week, delivered tomorrow",
        "_height": 80}})");
    cachePicture("http://pictures/1.png", colors[1], {60, 60});
    auto imageView = place(imageLayout);

    // From top to bottom: 10 free, the grid, 20 free, the image layout of 80 and 10 free, which
    // adds up to the grid's height plus 120.
    auto canvas = ui::View::create({0, 0, 320, rowView->frame().size.height + 20 + 80 + 20});
    canvas->setBackgroundColor(gfx::Color::whiteColor());
    rowView->setFrame({{0, 10}, rowView->frame().size});
    canvas->addSubview(rowView);
    imageView->setFrame({0, rowView->frame().size.height + 30, 320, 80});
    canvas->addSubview(imageView);
    auto png = ui::snapshotPng(*canvas);
    ASSERT_TRUE(png.ok());
    // A rough check that something was drawn; no pixels are compared.
    EXPECT_GT(png.value().size(), 1000u);
    if (const char* folder = std::getenv("ZM_HOME_SNAPSHOT_DIR")) {
        EXPECT_TRUE(ui::writeSnapshotPng(*canvas, std::string(folder) + "/home_grid.png").ok());
    }
}

}  // namespace
