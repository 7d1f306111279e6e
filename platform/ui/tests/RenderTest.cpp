/*
 * Checks what views and layers put on the screen, in two ways. Rendering into a recording context
 * gives the list of drawing operations, from which exact texts, colours and shapes are read; a
 * snapshot gives pixels, which Picture lets the tests probe and box in points. Tests build a view
 * or a window, lay it out where needed and then draw it. Animation tests move a simulated clock
 * and compare the model's value, which takes the end state at once, with what is drawn at that
 * moment. Some tests also leave their picture in a folder named by an environment variable.
 */
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

using gfx::Color;
using gfx::Rect;
using Kind = gfx::RecordedOperation::Kind;

constexpr double kPi = 3.14159265358979323846;

// One pixel's channels, 0 to 255. They are ints so that the tests can subtract them and get
// negative differences without wrapping.
struct Rgba {
    int r, g, b, a;
    // Brightness in whole numbers; the weights add up to 100, so white gives 255 and (220, 30, 30)
    // gives (6600 + 1770 + 330) / 100 = 87. Alpha is not counted: a clear pixel may read as black,
    // so matchers that care test `a` as well.
    int luminance() const { return (r * 30 + g * 59 + b * 11) / 100; }
};

gfx::ImageRef solidImage(int w, int h, Rgba c) {
    std::vector<std::uint8_t> px;
    // Four bytes a pixel in the order red, green, blue, alpha, row after row without padding. The
    // casts keep the low eight bits, so channels must lie within 0 to 255.
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)});
    return gfx::Image::create(w, h, std::move(px));
}

// Pixel probes of a snapshot, in points.
class Picture {
public:
    // The image must not be null, because the probes below use it unchecked.
    explicit Picture(gfx::ImageRef image) : m_image(std::move(image)) {}
    const gfx::Image& image() const { return *m_image; }

    Rgba at(double x, double y) const {
        // Points are multiplied by the scale and cut to whole pixels: at scale 2 the point (182.5,
        // 15.5) reads the pixel (365, 31).
        const std::uint32_t p = m_image->pixelAt(int(x * m_image->scale()), int(y * m_image->scale()));
        // Red is in the highest byte and alpha in the lowest, so 0x00FF00FF is opaque green.
        return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
    // The box (points) of the pixels inside r that match.
    Rect boxOf(const Rect& r, const std::function<bool(Rgba)>& match) const {
        const double s = m_image->scale();
        // The starting values lie outside any picture, so the first match replaces all four. If x1
        // is still negative after the loops, nothing matched and the result is the zero rectangle.
        double x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
        // The far edges are left out: for y from 3 to 28 at scale 2 the loop visits rows 6 to 55.
        for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
            for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x)
                if (match(at(x / s, y / s))) {
                    x0 = std::min(x0, x / s);
                    y0 = std::min(y0, y / s);
                    // The far side of the pixel is taken, so a single match at scale 2 gives a box
                    // half a point wide instead of an empty one.
                    x1 = std::max(x1, (x + 1) / s);
                    y1 = std::max(y1, (y + 1) / s);
                }
        return x1 < 0 ? Rect::zero() : Rect(x0, y0, x1 - x0, y1 - y0);
    }

private:
    gfx::ImageRef m_image;
};

// Tells text ink from light surroundings: the limit of 170 lies well below the table's row
// separators, which measure about 224 in the table test, so they do not count as ink.
bool dark(Rgba c) { return c.a > 128 && c.luminance() < 170; }

Picture snapshot(ui::View& view) {
    auto image = ui::snapshotImage(view);
    EXPECT_TRUE(image) << (image ? "" : image.error().message);
    // A failed snapshot has already failed the test above; the one-pixel clear image gives the
    // caller's Picture something to hold instead of a null reference.
    return Picture(image ? *image : solidImage(1, 1, {0, 0, 0, 0}));
}

// Leaves a picture for people to look at when a folder is named for them.
void keepForPeople(ui::View& view, const std::string& name) {
    // With the variable unset or empty nothing is written, so an ordinary run leaves no pictures
    // behind.
    if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
        EXPECT_TRUE(ui::writeSnapshotPng(view, std::string(folder) + "/" + name + ".png"));
    }
}

// With no target view the result is in the window's coordinates, which are also those of a
// snapshot taken of the window itself.
Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

class RenderTest : public ui::testing::UiTest {};

// --- the generic look of views ---

TEST_F(RenderTest, CornersBordersClippingAndAlphaShowInThePixels) {
    auto root = ui::View::create({0, 0, 200, 100});
    auto rounded = ui::View::create({0, 0, 100, 100});
    rounded->setBackgroundColor(Color::red());
    rounded->layer().cornerRadius = 20;
    // Clipping is what makes the rounded corner cut the subview as well as the view's own
    // background.
    rounded->setClipsToBounds(true);
    // Reaches from (50, 50) to (150, 150), so just its top left quarter lies inside the parent and
    // the rest has to be cut off.
    auto overflowing = ui::View::create({50, 50, 100, 100});
    overflowing->setBackgroundColor(Color::blue());
    rounded->addSubview(overflowing);
    auto bordered = ui::View::create({100, 0, 100, 50});
    bordered->layer().borderWidth = 4;
    bordered->layer().borderColor = Color::black();
    bordered->setBackgroundColor(Color::whiteColor());
    bordered->setAlpha(0.5);
    root->addSubview(rounded);
    root->addSubview(bordered);

    const Picture p = snapshot(*root);
    // (1, 1) is about 27 points from (20, 20), the centre of the corner's circle, and so beyond
    // the radius of 20.
    EXPECT_EQ(p.at(1, 1).a, 0) << "the corner outside the rounded rectangle is clear";
    EXPECT_EQ(p.at(25, 25).r, 255);
    EXPECT_EQ(p.at(75, 75).b, 255) << "the subview shows inside its parent";
    EXPECT_EQ(p.at(99, 99).a, 0) << "and is clipped by the parent's rounded corner";
    EXPECT_NEAR(p.at(150, 1).a, 128, 2) << "half transparent border";
    EXPECT_EQ(p.at(150, 1).r, 0);
    // Red reads 255 although the view is half transparent: the pixels hold colours that are not
    // multiplied by their alpha. That is why the colour and the alpha can be checked apart.
    EXPECT_EQ(p.at(150, 25).r, 255) << "white inside the border";
    EXPECT_EQ(p.at(150, 75).a, 0) << "nothing below the bordered view";
}

// A picture given to a view's own layer fills the view over its background and under its subviews.
TEST_F(RenderTest, AViewsLayerContentsFillIt) {
    std::vector<std::uint8_t> green;
    for (int i = 0; i < 4 * 4; ++i)
        green.insert(green.end(), {0, 255, 0, 255});
    auto root = ui::View::create({0, 0, 100, 100});
    root->setBackgroundColor(Color::red());
    // The picture is 4 x 4 pixels and the view 100 x 100 points, so the probes at x = 10 and x =
    // 90 are both green only if it was stretched.
    root->layer().contents = gfx::Image::create(4, 4, std::move(green));
    auto over = ui::View::create({50, 50, 50, 50});
    over->setBackgroundColor(Color::blue());
    root->addSubview(over);

    const Picture p = snapshot(*root);
    EXPECT_EQ(p.at(10, 10).g, 255) << "the picture, stretched over the whole view";
    EXPECT_EQ(p.at(10, 10).r, 0);
    EXPECT_EQ(p.at(90, 10).g, 255);
    EXPECT_EQ(p.at(75, 75).b, 255) << "the subview in front of it";
}

// --- every built-in view paints itself ---

struct Painted {
    std::string name;
    // A maker instead of a ready view, so that each view is built when its turn comes, inside its
    // own trace.
    std::function<ui::Ref<ui::View>()> make;
    std::vector<std::string> texts;  // texts the view must draw (its subviews included)
};

TEST_F(RenderTest, BuiltInViewsPaintTheirState) {
    const std::vector<Painted> cases = {
        {"label", [] {
             auto l = ui::Label::create({0, 0, 100, 20});
             l->setText("Price");
             return l;
         }, {"Price"}},
        {"text field placeholder", [] {
             auto f = ui::TextField::create({0, 0, 200, 31});
             f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
             f->setPlaceholder("Search goods");
             return f;
         }, {"Search goods"}},
        {"secure text field", [] {
             auto f = ui::TextField::create({0, 0, 200, 31});
             f->setBorderStyle(ui::TextBorderStyle::Bezel);
             f->setSecureTextEntry(true);
             // Three letters must come out as three bullets in the recorded text.
             f->setText("abc");
             return f;
         }, {"\u2022\u2022\u2022"}},
        {"switch", [] {
             auto s = ui::Switch::create({0, 0, 94, 27});
             s->setOn(true, false);
             return s;
         }, {"ON"}},
        {"segmented control", [] { return ui::SegmentedControl::create({"New", "Hot"}, {0, 0, 200, 30}); },
         {"New", "Hot"}},
        {"navigation bar", [] {
             auto bar = ui::NavigationBar::create();
             // The item under the top one gives the back button its title, which is why "Home" is
             // expected next to "Goods".
             bar->pushNavigationItem(ui::NavigationItem::create("Home"), false);
             auto item = ui::NavigationItem::create("Goods");
             item->setRightBarButtonItem(ui::BarButtonItem::createWithTitle("Edit", ui::BarButtonItemStyle::Bordered));
             bar->pushNavigationItem(item, false);
             return bar;
         }, {"Home", "Goods", "Edit"}},
        {"toolbar", [] {
             auto bar = ui::Toolbar::create();
             bar->setItems({ui::BarButtonItem::createWithTitle("Share", ui::BarButtonItemStyle::Bordered)}, false);
             return bar;
         }, {"Share"}},
        {"tab bar with badge", [] {
             auto bar = ui::TabBar::create();
             auto cart = ui::TabBarItem::create("Cart");
             cart->setBadgeValue(std::string("3"));
             bar->setItems({ui::TabBarItem::create("Home"), cart}, false);
             return bar;
         }, {"Home", "Cart", "3"}},
        {"rounded button", [] {
             auto b = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
             b->setFrame({0, 0, 100, 37});
             b->setTitle("Buy", ui::ControlStateNormal);
             b->layoutIfNeeded();
             return b;
         }, {"Buy"}},
        {"date picker", [] {
             auto d = ui::DatePicker::create();
             d->setDatePickerMode(ui::DatePickerMode::Date);
             d->setDate(0, false);
             return d;
         }, {"1970-01-01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = c.make();
        // Laid out before drawing, since a view that places its subviews during layout would
        // otherwise be drawn with them out of place.
        view->layoutIfNeeded();
        gfx::RecordingContext ctx;
        ui::renderView(*view, ctx);
        const auto texts = ctx.texts();
        for (const auto& want : c.texts)
            EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
        // Fails when both lists are empty: a plain fill or a gradient is enough, as some views
        // paint themselves with one and some with the other.
        EXPECT_FALSE(ctx.operationsOfKind(Kind::Fill).empty() && ctx.operationsOfKind(Kind::Gradient).empty());
        // Every saved graphics state must have been restored; one left over would carry its clip
        // or colour into whatever is drawn next in the same context.
        EXPECT_EQ(ctx.stateDepth(), 0u);
    }
}

// A label's shadow and highlighted colour are drawn only for the label that set them.
TEST_F(RenderTest, ALabelDrawsItsShadowAndHighlightedColourOnlyWhenItSetThem) {
    const gfx::Color ink = gfx::Color::rgb255(20, 40, 60);
    const gfx::Color red = gfx::Color::rgb255(255, 0, 0);
    const gfx::Color blue = gfx::Color::rgb255(0, 0, 255);
    auto makeLabel = [&] {
        auto label = ui::Label::create({0, 0, 100, 20});
        label->setText("Sale");
        label->setTextColor(ink);
        return label;
    };
    // Calls the label's own drawing straight into a fresh context, so that the recorded texts are
    // this label's and those of no other view.
    auto textDraws = [](ui::Label& label) {
        gfx::RecordingContext ctx({100, 20});
        label.drawRect(ctx, label.bounds());
        return ctx.operationsOfKind(Kind::Text);
    };

    auto shadowed = makeLabel();
    shadowed->setShadowColor(red);
    shadowed->setShadowOffset({2, 3});
    // Made after the other label was given its shadow, so that a setting shared between labels
    // would show up here.
    auto plain = makeLabel();
    EXPECT_FALSE(plain->shadowColor()) << "another label's shadow is not this one's";
    // The offset has a default that can be read even while no colour is set; without a colour the
    // single text draw below shows that no shadow is made.
    EXPECT_EQ(plain->shadowOffset(), (gfx::Size{0, -1}));
    const auto plainDraws = textDraws(*plain);
    ASSERT_EQ(plainDraws.size(), 1u);
    EXPECT_EQ(plainDraws[0].state.fillColor, ink);

    const auto shadowDraws = textDraws(*shadowed);
    ASSERT_EQ(shadowDraws.size(), 2u) << "the shadow, then the text";
    EXPECT_EQ(shadowDraws[0].state.fillColor, red);
    EXPECT_EQ(shadowDraws[1].state.fillColor, ink);
    ASSERT_FALSE(shadowDraws[0].glyphs.empty());
    ASSERT_FALSE(shadowDraws[1].glyphs.empty());
    // Both passes draw the same text, so the first glyphs differ by exactly the shadow's offset: 2
    // across and 3 down.
    EXPECT_DOUBLE_EQ(shadowDraws[0].glyphs[0].origin.x - shadowDraws[1].glyphs[0].origin.x, 2);
    EXPECT_DOUBLE_EQ(shadowDraws[0].glyphs[0].origin.y - shadowDraws[1].glyphs[0].origin.y, 3);

    auto highlighted = makeLabel();
    highlighted->setHighlighted(true);
    EXPECT_EQ(textDraws(*highlighted)[0].state.fillColor, ink) << "no highlighted colour set";
    highlighted->setHighlightedTextColor(blue);
    EXPECT_EQ(textDraws(*highlighted)[0].state.fillColor, blue);
    // The highlighted colour stays set, but it applies only while the label is highlighted, so the
    // text returns to its own colour.
    highlighted->setHighlighted(false);
    EXPECT_EQ(textDraws(*highlighted)[0].state.fillColor, ink);
    EXPECT_FALSE(plain->highlightedTextColor());
}

TEST_F(RenderTest, ControlsDrawTheirValues) {
    auto progress = ui::ProgressView::create();
    progress->setFrame({0, 0, 100, 9});
    progress->setProgress(0.25, false);
    auto pages = ui::PageControl::create({0, 0, 100, 20});
    pages->setNumberOfPages(3);
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner->startAnimating();

    gfx::RecordingContext ctx;
    ui::renderView(*progress, ctx);
    const auto fills = ctx.operationsOfKind(Kind::Fill);
    ASSERT_FALSE(fills.empty());
    // The done part is filled after the track, so it is the last fill: 0.25 x 100 = 25 points
    // wide.
    EXPECT_DOUBLE_EQ(fills.back().path.boundingBox().width(), 25) << "a quarter of the track is done";

    // The context collects operations across renderings, so it is emptied before the next view or
    // the counts would add up.
    ctx.clearOperations();
    ui::renderView(*pages, ctx);
    EXPECT_EQ(ctx.operationsOfKind(Kind::Fill).size(), 3u) << "one dot a page";

    ctx.clearOperations();
    ui::renderView(*spinner, ctx);
    // The spinner is a ring of twelve separate strokes, and all of them are drawn whatever moment
    // of its turn is shown.
    EXPECT_EQ(ctx.operationsOfKind(Kind::Stroke).size(), 12u);
}

TEST_F(RenderTest, TextFieldShowsACaretWhileEditing) {
    auto window = makeWindow();
    auto field = ui::TextField::create({10, 40, 200, 31});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    window->addSubview(field);
    // Typed through the driver instead of set with setText, so that the field is being edited,
    // which the caret depends on.
    ui::testing::typeText(*field, "ab");
    gfx::RecordingContext ctx;
    ui::renderView(*field, ctx);
    EXPECT_EQ(ctx.texts(), (std::vector<std::string>{"ab"}));
    const auto fills = ctx.operationsOfKind(Kind::Fill);
    ASSERT_FALSE(fills.empty());
    // The caret is painted after the field's background and border, so the last fill is its bar.
    const Rect caret = fills.back().path.boundingBox();
    EXPECT_EQ(caret.width(), 2);
    // The text starts 8 points in from the field's edge, and 1 more point separates the caret from
    // the end of the text.
    EXPECT_DOUBLE_EQ(caret.x(), 8 + gfx::widthOfText("ab", field->font()) + 1) << "right after the text";
}

// The clear button: a grey disc with a white cross at the field's right end, inside the border; gone when the
// field stops editing (its mode here is while editing).
TEST_F(RenderTest, TextFieldDrawsItsClearButtonInsideTheBorder) {
    auto window = makeWindow();
    auto field = ui::TextField::create({10, 40, 200, 31});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    window->addSubview(field);
    ui::testing::typeText(*field, "abc");
    // Three equal channels keep coloured pixels out, and the tolerance of 12 around 178 keeps out
    // the white of the field and of the cross.
    const auto grey = [](Rgba c) { return c.a > 128 && std::abs(c.r - 178) < 12 && c.r == c.g && c.g == c.b; };
    const Picture editing = snapshot(*field);
    keepForPeople(*field, "text-field-clear-button");
    // Right of the text and inside the border, whose smoothed edges hold greys too.
    const Rect rightEnd(140, 3, 54, 25);
    const Rect disc = editing.boxOf(rightEnd, grey);
    // (173, 6 19x19) in the field's bounds, give or take the disc's smoothed edge.
    EXPECT_NEAR(disc.minX(), 173, 1) << disc;
    // 173 + 19 = 192 across; downwards 6 + 19 = 25 in the same way.
    EXPECT_NEAR(disc.maxX(), 192, 1) << disc;
    EXPECT_NEAR(disc.minY(), 6, 1) << disc;
    EXPECT_NEAR(disc.maxY(), 25, 1) << disc;
    // The middle of the disc, 173 + 9.5 and 6 + 9.5, where the arms of the cross meet.
    const Rgba centre = editing.at(182.5, 15.5);
    EXPECT_GT(centre.luminance(), 240) << "the cross is white";
    EXPECT_GT(editing.at(196, 15.5).luminance(), 240) << "the field's own white beyond it";
    field->resignFirstResponder();
    // The same area and the same match as before, so an empty box shows that the disc has gone and
    // also that the border added no grey to the earlier measurement.
    EXPECT_EQ(snapshot(*field).boxOf(rightEnd, grey), Rect::zero());
}

TEST_F(RenderTest, AlertsAreDrawnOverTheWindow) {
    auto window = makeWindow();
    window->setBackgroundColor(Color::whiteColor());
    auto alert = ui::AlertView::create("Sold out", "Try again tomorrow", {}, std::string("OK"), {"Notify me"});
    alert->show();
    gfx::RecordingContext ctx;
    // The alert was shown without being added to this window by the test; drawing the window has
    // to bring it along.
    ui::renderWindow(*window, ctx);
    const auto texts = ctx.texts();
    for (const char* want : {"Sold out", "Try again tomorrow", "OK", "Notify me"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    EXPECT_TRUE(Rect(0, 0, 320, 480).contains(alert->frame()));
    const Picture p = snapshot(*window);
    // The window's white would read 255 here, in a corner far from the panel, so a value under 200
    // comes from the dimming.
    EXPECT_LT(p.at(5, 5).luminance(), 200) << "the screen is dimmed behind the alert";
    EXPECT_LT(p.at(160, 240).b - p.at(160, 240).r, 255) << "the panel is drawn";
}

TEST_F(RenderTest, ControlsGalleryShowsStatesInColour) {
    auto window = makeWindow();
    window->setBackgroundColor(Color::white(0.94));
    auto on = ui::Switch::create({20, 40, 94, 27});
    on->setOn(true, false);
    auto off = ui::Switch::create({140, 40, 94, 27});
    auto slider = ui::Slider::create({20, 90, 280, 23});
    slider->setValue(0.3, false);
    auto segments = ui::SegmentedControl::create({"New", "Hot", "Near"}, {20, 130, 280, 30});
    segments->setSelectedSegmentIndex(1);
    auto field = ui::TextField::create({20, 180, 280, 31});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("Search goods");
    auto buy = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    buy->setFrame({20, 230, 120, 37});
    buy->setTitle("Buy now", ui::ControlStateNormal);
    auto progress = ui::ProgressView::create();
    progress->setFrame({20, 290, 280, 9});
    progress->setProgress(0.6, false);
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner->setCenter({270, 250});
    spinner->startAnimating();
    // 431 + 49 = 480, so the bar ends at the window's foot.
    auto tabs = ui::TabBar::create({0, 431, 320, 49});
    auto cart = ui::TabBarItem::create("Cart");
    cart->setBadgeValue(std::string("12"));
    tabs->setItems({ui::TabBarItem::create("Home"), ui::TabBarItem::create("Nearby"), cart}, false);
    tabs->setSelectedItem(tabs->items().front());
    // The views have different types; a list of base references lets one loop add them all.
    for (const ui::Ref<ui::View>& v : std::vector<ui::Ref<ui::View>>{on, off, slider, segments, field, buy, progress,
                                                                      spinner, tabs})
        window->addSubview(v);

    const Picture p = snapshot(*window);
    keepForPeople(*window, "ControlsGallery");
    // Near the left end of the switch, which spans x 20 to 114, and at its middle height: 40 + 27
    // / 2 = 53.5.
    const Rgba onFill = p.at(30, 53.5);
    EXPECT_GT(onFill.b, 200) << "a switch that is on is blue";
    EXPECT_GT(p.at(230, 53.5).luminance(), 200) << "a switch that is off is light";
    // At 0.3 of the way the thumb is well to the right of x = 25 and well to the left of x = 290,
    // so the two probes meet the two parts of the track. The height is 90 + 23 / 2 = 101.5.
    EXPECT_GT(p.at(25, 101.5).b, 200) << "the slider's done part";
    EXPECT_GT(p.at(290, 101.5).luminance(), 200) << "the slider's rest";
    // Three equal segments share 280 points, about 93.3 each. The second, which is selected, then
    // runs from about 113 to 207, with x = 160 at its middle.
    EXPECT_GT(p.at(160, 145).b, 200) << "the selected segment";
    // The done part is 0.6 x 280 = 168 points long and ends at x = 188.
    EXPECT_GT(p.at(30, 294.5).b, 200) << "progress done";
    // Three tabs share 320 points, so the third starts at about 213 and is about 107 wide; the
    // search takes the upper 25 points of the bar. The match asks for strong red with little green
    // and blue.
    const Rect badge = p.boxOf({213, 431, 107, 25}, [](Rgba c) { return c.r > 200 && c.g < 80 && c.b < 80; });
    EXPECT_FALSE(badge.isEmpty()) << "the red badge on the third tab";
}

// Track pictures replace the plain track: the minimum one up to the thumb's centre, the maximum one after it,
// each at its own height; a thumb picture at its own size.
TEST_F(RenderTest, SliderDrawsItsTrackAndThumbPictures) {
    auto window = makeWindow();
    window->setBackgroundColor(Color::whiteColor());
    auto slider = ui::Slider::create({20, 90, 280, 23});
    // The pictures are of one colour, so stretching cannot change how they look and the probes
    // depend only on where they are drawn.
    slider->setMinimumTrackImage(solidImage(10, 8, {255, 120, 0, 255})->stretchableImage(4, 3), ui::ControlStateNormal);
    slider->setMaximumTrackImage(solidImage(10, 8, {128, 128, 128, 255})->stretchableImage(4, 3), ui::ControlStateNormal);
    slider->setThumbImage(solidImage(20, 20, {0, 160, 0, 255}), ui::ControlStateNormal);
    slider->setValue(0.25);
    window->addSubview(slider);

    const Picture p = snapshot(*window);
    keepForPeople(*window, "SliderPictures");
    // The thumb's centre: 20 + 10 + 0.25 x 260 = 95.
    const Rect thumb = p.boxOf({20, 90, 280, 23}, [](Rgba c) { return c.g > 140 && c.r < 40 && c.b < 40; });
    // The 20-point picture is centred on x = 95, so it starts at 85; downwards it starts at 90 +
    // (23 - 20) / 2 = 91.5.
    EXPECT_EQ(thumb, Rect(85, 91.5, 20, 20));
    // The last of these stops just short of the thumb's left edge at 85; the first of the next
    // group starts just past its right edge at 105.
    for (const double x : {22.0, 60.0, 84.0})
        EXPECT_GT(p.at(x, 101.5).r - p.at(x, 101.5).b, 200) << x << ": the minimum track picture";
    for (const double x : {106.0, 200.0, 298.0})
        EXPECT_EQ(p.at(x, 101.5).r, 128) << x << ": the maximum track picture";
    // The 8-point picture centred on 101.5 covers y 97.5 to 105.5, so y = 95 is inside the slider
    // but above the track and shows the white window.
    EXPECT_GT(p.at(200, 95).luminance(), 250) << "above the 8-point picture: nothing";
    const Rect blue = p.boxOf({20, 90, 280, 23}, [](Rgba c) { return c.b > 200 && c.r < 100; });
    EXPECT_TRUE(blue.isEmpty()) << "no plain track under the pictures";
}

// --- a real screen: navigation bar over a table with pictures ---

class Goods : public ui::TableViewDataSource {
public:
    struct Row {
        std::string title, detail;
        Rgba colour;
    };
    std::vector<Row> rows;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return rows.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& p) override {
        // A reused cell still holds what another row put into it. Both texts, the picture and the
        // accessory are therefore set below for new and reused cells alike.
        auto cell = table.dequeueReusableCellWithIdentifier("goods");
        if (!cell)
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "goods");
        // The index is used unchecked; it fits because the row count given to the table is the
        // size of this same list.
        const Row& row = rows[p.row];
        cell->textLabel()->setText(row.title);
        cell->detailTextLabel()->setText(row.detail);
        cell->imageView()->setImage(solidImage(36, 36, row.colour));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

TEST_F(RenderTest, NavigationAndTableScreenShowsBarSeparatorsPicturesAndText) {
    auto goods = std::make_shared<Goods>();
    // Each row has its own colour, so a picture that landed in the wrong row would be noticed, and
    // one row is in Chinese so that its glyphs are measured against the label frames too.
    goods->rows = {{"Red kettle", "19.90", {220, 30, 30, 255}},
                   {"Green tea", "4.50", {30, 180, 60, 255}},
                   {"中文商品名称", "九十九元", {30, 60, 220, 255}},
                   {"Wall clock", "12.00", {240, 160, 20, 255}}};
    auto table = ui::TableView::create({0, 0, 320, 416});
    table->setDataSource(goods);
    auto list = ui::ViewController::create();
    list->setView(table);
    list->navigationItem()->setTitle("Goods");
    auto window = makeWindow();
    window->setRootViewController(ui::NavigationController::createWithRootViewController(list));
    // The first pass gives the table its place and size under the bar. The reload then makes the
    // cells, and the second layout puts their labels and pictures in place before the snapshot.
    ui::View::flushPendingUpdates();
    window->layoutIfNeeded();
    table->reloadData();
    window->layoutIfNeeded();

    const Picture p = snapshot(*window);
    keepForPeople(*window, "NavigationAndTable");

    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    const Rect bar = inWindow(*nav->navigationBar());
    ASSERT_FALSE(bar.isEmpty());
    // Four points from the left edge, clear of the centred title, so that the bar's own colour is
    // read.
    const Rgba barColour = p.at(bar.minX() + 4, bar.midY());
    EXPECT_GT(barColour.b, barColour.r) << "the bar's blue";
    EXPECT_FALSE(p.boxOf(bar, [](Rgba c) { return c.luminance() > 240; }).isEmpty()) << "its white title";

    const auto cells = table->visibleCells();
    // The loop pairs cell i with row i, so the two counts have to agree before it starts.
    ASSERT_EQ(cells.size(), goods->rows.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(goods->rows[i].title);
        const Rect cell = inWindow(*cells[i]);
        EXPECT_GE(cell.minY(), bar.maxY());
        // The separator at the bottom of the row, white just above it.
        EXPECT_NEAR(p.at(cell.midX(), cell.maxY() - 0.5).luminance(), 224, 6);
        // Exactly white 3 points above the foot: the separator must be a thin line at the very
        // bottom.
        EXPECT_EQ(p.at(cell.midX(), cell.maxY() - 3).luminance(), 255);
        // The picture.
        const Rect picture = inWindow(*cells[i]->imageView());
        ASSERT_FALSE(picture.isEmpty()) << "a picture left at a zero frame";
        const Rgba want = goods->rows[i].colour;
        const Rgba got = p.at(picture.midX(), picture.midY());
        // Compares the three colour channels in one check and leaves alpha out.
        EXPECT_EQ(std::tie(got.r, got.g, got.b), std::tie(want.r, want.g, want.b));
        // Each label's ink lies inside its frame, and no dark ink is outside the labels.
        const Rect title = inWindow(*cells[i]->textLabel());
        const Rect detail = inWindow(*cells[i]->detailTextLabel());
        for (const Rect& label : {title, detail}) {
            const Rect ink = p.boxOf(label, dark);
            EXPECT_FALSE(ink.isEmpty()) << "ink in " << gfx::toString(label);
        }
        // Runs from the picture's right side to 40 points before the cell's right end, which
        // leaves the disclosure arrow out, and ends one point above the foot, which leaves the
        // separator out.
        const Rect textArea(picture.maxX(), cell.minY(), cell.maxX() - 40 - picture.maxX(), cell.height() - 1);
        const Rect allInk = p.boxOf(textArea, dark);
        // A negative inset makes the box larger: one point on each side allows for smoothed glyph
        // edges.
        EXPECT_TRUE(title.unionWith(detail).inset(-1, -1).contains(allInk))
            << gfx::toString(allInk) << " outside " << gfx::toString(title.unionWith(detail));
    }
}

// A bar item made with a picture shows the picture in the middle of its button.
TEST_F(RenderTest, ABarItemWithAPictureShowsItOnItsButton) {
    auto screen = ui::ViewController::create();
    screen->navigationItem()->setLeftBarButtonItem(
        ui::BarButtonItem::createWithImage(solidImage(10, 10, {220, 30, 30, 255}), ui::BarButtonItemStyle::Bordered));
    auto window = makeWindow();
    window->setRootViewController(ui::NavigationController::createWithRootViewController(screen));
    ui::View::flushPendingUpdates();
    window->layoutIfNeeded();
    const Picture p = snapshot(*window);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    // Found by its class name among the bar's subviews; if none matches, it stays null and the
    // assertion stops the test before the pointer is used.
    ui::View* button = nullptr;
    for (const auto& sub : nav->navigationBar()->subviews())
        if (sub->className() == "NavigationBarButton")
            button = sub.get();
    ASSERT_TRUE(button);
    const Rect box = inWindow(*button);
    const Rgba middle = p.at(box.midX(), box.midY());
    EXPECT_EQ(std::tie(middle.r, middle.g, middle.b), std::make_tuple(220, 30, 30));
    // Three points in from the left edge is outside a 10-point picture centred on the button, so
    // the red there would mean that the picture was stretched.
    EXPECT_NE(p.at(box.minX() + 3, box.midY()).r, 220) << "the button's own face around it";
}

// A disabled bar button of the bar's own look dims its title, as one with pictures does.
TEST_F(RenderTest, ADisabledBarButtonDimsItsTitle) {
    auto screen = ui::ViewController::create();
    // Both items have the same title and style, so the enabled state is the one thing that can
    // make their titles differ in brightness.
    auto enabled = ui::BarButtonItem::createWithTitle("清空", ui::BarButtonItemStyle::Bordered);
    auto disabled = ui::BarButtonItem::createWithTitle("清空", ui::BarButtonItemStyle::Bordered);
    disabled->setEnabled(false);
    screen->navigationItem()->setLeftBarButtonItem(enabled);
    screen->navigationItem()->setRightBarButtonItem(disabled);
    auto window = makeWindow();
    window->setRootViewController(ui::NavigationController::createWithRootViewController(screen));
    ui::View::flushPendingUpdates();
    window->layoutIfNeeded();
    const Picture p = snapshot(*window);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    std::vector<Rect> boxes;
    for (const auto& sub : nav->navigationBar()->subviews())
        if (sub->className() == "NavigationBarButton")
            boxes.push_back(inWindow(*sub));
    // Both boxes are indexed below, so a missing button has to stop the test here.
    ASSERT_EQ(boxes.size(), 2u);
    const auto brightest = [&](const Rect& box) {
        int most = 0;
        // The margins of 2 and 5 points keep the bright edges of the button out, and half-point
        // steps are fine enough to hit the title's thin strokes.
        for (double y = box.minY() + 2; y < box.maxY() - 2; y += 0.5)
            for (double x = box.minX() + 5; x < box.maxX() - 5; x += 0.5)
                most = std::max(most, static_cast<int>(p.at(x, y).luminance()));
        return most;
    };
    // The order of the subviews is not relied on: the box with the smaller x is the left item,
    // which is the enabled one.
    const int lit = brightest(boxes[0].minX() < boxes[1].minX() ? boxes[0] : boxes[1]);
    const int dimmed = brightest(boxes[0].minX() < boxes[1].minX() ? boxes[1] : boxes[0]);
    EXPECT_GT(lit, 230) << "a white title";
    EXPECT_LT(dimmed, 200) << "a dimmed title";
}

// A row with a background picture still shows its disclosure arrow or check mark over it; an accessory view
// takes the mark's place, and the mark comes back when the view goes.
TEST_F(RenderTest, AccessoryMarkIsDrawnOverTheRowBackground) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->setFrame({0, 0, 320, 80});
    auto background = ui::ImageView::createWithImage(solidImage(320, 80, {250, 250, 240, 255}));
    cell->setBackgroundView(background);
    // The right end of the 320 x 80 cell, x 290 to 320 and y 20 to 60, where the mark is drawn.
    const Rect markArea(290, 20, 30, 40);
    // The background's brightness is (7500 + 14750 + 2640) / 100 = 248, well above the limit of
    // 200, so it is not taken for the mark.
    const auto grey = [](Rgba c) { return c.a > 128 && c.luminance() < 200; };
    for (auto type : {ui::TableViewCellAccessoryType::DisclosureIndicator, ui::TableViewCellAccessoryType::Checkmark}) {
        cell->setAccessoryType(type);
        // The mark is put in place during layout, so each change of type or view is followed by
        // one before the snapshot.
        cell->layoutIfNeeded();
        EXPECT_FALSE(snapshot(*cell).boxOf(markArea, grey).isEmpty()) << "the mark over the background";
    }
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto custom = ui::View::create({0, 0, 10, 10});
    // White, so that the view itself is not counted by the grey match when it takes the arrow's
    // place.
    custom->setBackgroundColor(Color::whiteColor());
    cell->setAccessoryView(custom);
    cell->layoutIfNeeded();
    EXPECT_TRUE(snapshot(*cell).boxOf(markArea, grey).isEmpty()) << "the view instead of the arrow";
    cell->setAccessoryView(nullptr);
    cell->layoutIfNeeded();
    EXPECT_FALSE(snapshot(*cell).boxOf(markArea, grey).isEmpty()) << "the arrow back";
    // With neither a type nor a view set, the area has to be empty; this also shows that the
    // earlier finds were the marks and not part of the background.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->layoutIfNeeded();
    EXPECT_TRUE(snapshot(*cell).boxOf(markArea, grey).isEmpty());
}

// A cell's backdrops are set while it has its first size; the table gives it the row's height afterwards, and
// the backdrop (or the selected one) covers the whole row at each size.
TEST_F(RenderTest, TheRowBackdropsFollowTheCellsSize) {
    const Rgba cream{250, 240, 200, 255};
    const Rgba blue{40, 90, 200, 255};
    // Adds up the differences of the three channels. Cream and blue are 210 + 150 + 0 = 360 apart,
    // so the limit of 12 allows for rounding and cannot mix them up.
    const auto same = [](Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12; };
    // One height above the first 44 and one below it, so that the backdrops must both grow and
    // shrink.
    for (const double height : {92.0, 30.0}) {
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
        cell->setFrame({0, 0, 320, 44});
        cell->setBackgroundView(ui::ImageView::createWithImage(solidImage(320, 44, cream)));
        cell->setSelectedBackgroundView(ui::ImageView::createWithImage(solidImage(320, 44, blue)));
        cell->setFrame({0, 0, 320, height});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->backgroundView()->frame(), Rect(0, 0, 320, height));
        // Two points above the foot: in the 92-point row this is y = 90, which a backdrop left at
        // its first 44 points would not reach.
        EXPECT_TRUE(same(snapshot(*cell).at(160, height - 2), cream)) << "the row's foot, height " << height;
        cell->setSelected(true);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->selectedBackgroundView()->frame(), Rect(0, 0, 320, height));
        // The same point must now be blue, which shows that the selected backdrop lies over the
        // plain one and is just as tall.
        EXPECT_TRUE(same(snapshot(*cell).at(160, height - 2), blue)) << "selected, height " << height;
    }
}

// --- layers and their animations ---

TEST_F(RenderTest, LayerAnimationEndsAtOnceInTheModelAndIsDrawnInBetween) {
    auto view = ui::View::create({0, 0, 100, 100});
    view->setBackgroundColor(Color::whiteColor());
    auto layer = ui::Layer::create();
    layer->setFrame({0, 0, 100, 100});
    layer->backgroundColor = Color::black();
    view->layer().addSublayer(layer);

    bool finished = false;
    auto fade = ui::BasicAnimation::create("opacity");
    fade->fromValue = 0.0;
    fade->toValue = 1.0;
    fade->duration = 1;
    fade->completion = [&](bool done) { finished = done; };
    // Set to 0 first, so that the 1 found below can only have come from adding the animation.
    layer->opacity = 0;
    layer->addAnimation(fade, "fade");

    EXPECT_EQ(layer->opacity, 1) << "the final state applies at once";
    ASSERT_FALSE(ui::Animation::recorded().empty());
    EXPECT_EQ(ui::Animation::recorded().back().name, "fade");
    EXPECT_EQ(ui::Animation::recorded().back().duration, 1);
    EXPECT_EQ(snapshot(*view).at(50, 50).luminance(), 255) << "starts transparent";
    // Half of the second has passed: black at half opacity over white gives about 255 x 0.5 = 128.
    ui::testing::advance(0.5);
    EXPECT_FALSE(finished);
    EXPECT_NEAR(snapshot(*view).at(50, 50).luminance(), 128, 3) << "half way";
    // 0.5 + 0.6 = 1.1 seconds, just past the end, so the completion has run and the animation is
    // no longer listed.
    ui::testing::advance(0.6);
    EXPECT_TRUE(finished);
    EXPECT_EQ(snapshot(*view).at(50, 50).luminance(), 0);
    EXPECT_TRUE(layer->animationKeys().empty());

    // A blink runs back to where it started: the model keeps the start, the drawing dips in between.
    auto blink = ui::BasicAnimation::create("opacity");
    blink->fromValue = 1.0;
    blink->toValue = 0.0;
    blink->duration = 1;
    // The way out and the way back take a second each, 2 seconds together, so the turn comes after
    // 1 second and the end before 2.1.
    blink->autoreverses = true;
    layer->addAnimation(blink, "blink");
    EXPECT_EQ(layer->opacity, 1);
    ui::testing::advance(1);
    EXPECT_EQ(snapshot(*view).at(50, 50).luminance(), 255) << "transparent at the turn";
    ui::testing::advance(1.1);
    EXPECT_EQ(snapshot(*view).at(50, 50).luminance(), 0) << "opaque again at the end";
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(RenderTest, KeyframesGroupsAndTransactions) {
    auto layer = ui::Layer::create();
    layer->setFrame({0, 0, 10, 10});
    auto path = ui::KeyframeAnimation::create("position");
    path->values = {gfx::Point{0, 0}, gfx::Point{100, 0}, gfx::Point{100, 100}};
    // The times are fractions of the duration: with 2 seconds the middle point is reached after 1
    // second.
    path->keyTimes = {0, 0.5, 1};
    auto fade = ui::BasicAnimation::create("opacity");
    // No start value is given, so the fade starts from the layer's present opacity of 1.
    fade->toValue = 0.0;
    auto group = ui::AnimationGroup::create();
    group->animations = {path, fade};

    bool done = false;
    ui::LayerTransaction::begin();
    // The group has no duration of its own here; the transaction and both of its members say 2
    // seconds.
    ui::LayerTransaction::setAnimationDuration(2);
    ui::LayerTransaction::setCompletionBlock([&] { done = true; });
    path->duration = 2;
    fade->duration = 2;
    // Added between begin and commit, which is what ties it to the transaction's completion.
    layer->addAnimation(group, "move");
    ui::LayerTransaction::commit();

    EXPECT_EQ(layer->position, (gfx::Point{100, 100}));
    EXPECT_EQ(layer->opacity, 0);
    ui::testing::advance(0.5);
    // 0.5 of 2 seconds is a quarter of the run and so half of the first leg, which ends at the
    // fraction 0.5: x is half of 100.
    EXPECT_EQ(layer->presented("position", gfx::Point{}), (gfx::Point{50, 0}));
    // A quarter of the way from 1 to 0 is 0.75. The second argument, -1, is no possible opacity,
    // so it would be noticed if it came back in place of an animated value.
    EXPECT_DOUBLE_EQ(layer->presented("opacity", -1.0), 0.75);
    // 0.5 + 1.4 = 1.9 seconds, still short of the end; the next 0.2 pass it.
    ui::testing::advance(1.4);
    EXPECT_FALSE(done);
    ui::testing::advance(0.2);
    EXPECT_TRUE(done) << "the transaction's completion follows its last animation";
    EXPECT_TRUE(layer->animationKeys().empty());
    // With no animation left, the value shown is the model's own, which is passed in here.
    EXPECT_EQ(layer->presented("position", layer->position), (gfx::Point{100, 100}));

    // Replacing an animation under the same key ends the first one unfinished.
    std::vector<bool> ends;
    auto spin = ui::BasicAnimation::create("transform.rotation.z");
    spin->toValue = kPi;
    spin->duration = 1;
    spin->completion = [&](bool f) { ends.push_back(f); };
    layer->addAnimation(spin, "spin");
    auto again = ui::BasicAnimation::create("transform.rotation.z");
    again->toValue = 0.0;
    again->duration = 1;
    again->completion = [&](bool f) { ends.push_back(f); };
    // Using the key again ends the rotation already running: its completion gets false, and the
    // new one gets true when its second is over. Both write to one list, so the order is checked
    // as well.
    layer->addAnimation(again, "spin");
    ui::testing::advance(1.1);
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
}

TEST_F(RenderTest, PartsOfPropertiesAnimateAndEndlessAnimationsNeverComplete) {
    auto layer = ui::Layer::create();
    layer->setFrame({0, 0, 10, 10});
    auto wings = ui::KeyframeAnimation::create("transform.scale.x");
    wings->values = {1.0, 0.5, 1.0};
    wings->duration = 1;
    wings->repeatCount = std::numeric_limits<double>::infinity();
    std::vector<bool> wingEnds;
    wings->completion = [&](bool finished) { wingEnds.push_back(finished); };
    layer->addAnimation(wings, "wings");
    // Ten full runs and half of the eleventh. Half way through a run the values stand at the
    // middle one, 0.5.
    ui::testing::advance(10.5);
    EXPECT_NEAR(layer->presented("transform", layer->transform).m[0][0], 0.5, 1e-9) << "half way through a run";
    // The vertical scale keeps its 1: animating one part of the transform leaves the other entries
    // alone.
    EXPECT_NEAR(layer->presented("transform", layer->transform).m[1][1], 1, 1e-9);
    EXPECT_TRUE(wingEnds.empty()) << "an endless animation does not complete by itself";

    auto drop = ui::BasicAnimation::create("position.y");
    drop->toValue = 40.0;
    drop->duration = 1;
    // Keeps the animation listed after its end, unlike the ones above, which vanish when they
    // finish.
    drop->removedOnCompletion = false;
    layer->addAnimation(drop, "drop");
    // The position is the middle of the 10 x 10 frame, (5, 5). Animating its y alone moves the
    // model to 40 at once and leaves x at 5.
    EXPECT_EQ(layer->position, (gfx::Point{5, 40}));
    ui::testing::advance(0.5);
    // Half way from 5 to 40: 5 + 35 / 2 = 22.5.
    EXPECT_EQ(layer->presented("position", layer->position), (gfx::Point{5, 22.5}));
    ui::testing::advance(0.6);
    EXPECT_NE(layer->animationForKey("drop"), nullptr) << "kept after its end";

    layer->removeAnimation("wings");
    // A step of no length is enough for the removed animation's completion to arrive; it reports
    // false, since an endless run cannot finish.
    ui::testing::advance(0);
    EXPECT_EQ(wingEnds, std::vector<bool>{false});
}

TEST_F(RenderTest, ShapeAndGradientLayersDrawTheirGeometry) {
    auto view = ui::View::create({0, 0, 100, 60});
    auto shape = ui::ShapeLayer::create();
    shape->setFrame({0, 0, 100, 20});
    shape->path.moveTo({0, 10});
    shape->path.lineTo({100, 10});
    // Without a fill the stroke is the one thing the shape paints, so the clear pixel below can be
    // read as the end of the line.
    shape->fillColor.reset();
    shape->strokeColor = Color::black();
    shape->lineWidth = 6;
    // Half of the 100-point line is drawn, x 0 to 50, so of the two probes 25 lies on it and 75
    // beyond it. With a width of 6 it covers y 7 to 13.
    shape->strokeEnd = 0.5;
    auto gradient = ui::GradientLayer::create();
    gradient->setFrame({0, 20, 100, 40});
    gradient->colors = {Color::black(), Color::whiteColor()};
    // Start and end are fractions of the layer's size, so these two points run from the left edge
    // to the right edge at half height.
    gradient->startPoint = {0, 0.5};
    gradient->endPoint = {1, 0.5};
    view->layer().addSublayer(shape);
    view->layer().addSublayer(gradient);

    const Picture p = snapshot(*view);
    EXPECT_EQ(p.at(25, 10).a, 255) << "stroked up to half the path";
    EXPECT_EQ(p.at(75, 10).a, 0) << "not beyond strokeEnd";
    EXPECT_NEAR(p.at(50, 40).luminance(), 128, 4) << "the middle of the gradient";
    // Five points in, the blend is 5 hundredths of the way from black to white, about 13.
    EXPECT_LT(p.at(5, 40).luminance(), 20);
}

TEST_F(RenderTest, ViewAnimationsAreDrawnBetweenTheirOldAndNewValues) {
    auto root = ui::View::create({0, 0, 200, 100});
    auto box = ui::View::create({0, 0, 20, 20});
    box->setBackgroundColor(Color::red());
    root->addSubview(box);
    bool done = false;
    // A linear curve, so that half of the time is also half of the change and the expected values
    // can be worked out.
    ui::Animation::animateWithDuration(1, 0, ui::AnimationOptionCurveLinear, [&] {
        box->setFrame({100, 0, 40, 20});
        box->setAlpha(0.5);
        box->setBackgroundColor(Color::blue());
    }, [&](bool) { done = true; });
    EXPECT_EQ(box->frame(), Rect(100, 0, 40, 20)) << "the model holds the final values at once";

    ui::testing::advance(0.5);
    Picture p = snapshot(*root);
    // The root has no background, so each pixel with any alpha belongs to the box.
    const Rect half = p.boxOf({0, 0, 200, 100}, [](Rgba c) { return c.a > 0; });
    EXPECT_NEAR(half.x(), 50, 1) << "half way along";
    EXPECT_NEAR(half.width(), 30, 1) << "half way between the widths";
    // Alpha goes from 1 to 0.5; half way it is 0.75, and 0.75 x 255 is about 191. The point (60,
    // 10) lies inside the box, which then covers x 50 to 80.
    EXPECT_NEAR(p.at(60, 10).a, 191, 3) << "half way between the alphas";
    EXPECT_NEAR(p.at(60, 10).r, p.at(60, 10).b, 3) << "half way between the colours";
    EXPECT_FALSE(done);

    ui::testing::advance(0.6);
    EXPECT_TRUE(done);
    p = snapshot(*root);
    EXPECT_EQ(p.boxOf({0, 0, 200, 100}, [](Rgba c) { return c.a > 0; }), Rect(100, 0, 40, 20));
    EXPECT_TRUE(box->layer().animationKeys().empty()) << "nothing left once it is over";

    // A delayed animation shows the old values until it starts; a transform scales about the centre.
    ui::Animation::animateWithDuration(1, 1, ui::AnimationOptionCurveLinear, [&] {
        box->setTransform(gfx::AffineTransform::scale(2, 2));
    });
    // Half a second into a delay of one second, so the box must still have its old size.
    ui::testing::advance(0.5);
    EXPECT_EQ(snapshot(*root).boxOf({0, 0, 200, 100}, [](Rgba c) { return c.a > 0; }), Rect(100, 0, 40, 20));
    // 1.5 seconds in all, less the delay, is half of the run: the scale is 1.5 and the 40-point
    // box is 60 wide.
    ui::testing::advance(1.0);
    EXPECT_NEAR(snapshot(*root).boxOf({0, 0, 200, 100}, [](Rgba c) { return c.a > 0; }).width(), 60, 1);

    // Without a duration nothing is in between.
    ui::Animation::animateWithDuration(0, [&] { box->setCenter({20, 50}); });
    // The scale animation is still running, so only the centre's key is asked: an empty answer
    // means that nothing animates it.
    EXPECT_TRUE(box->layer().presentationValue("view.center") == std::nullopt);
}

TEST_F(RenderTest, FlipTransitionIsRecordedWithBothViewsAndDrawnInPerspective) {
    auto container = ui::View::create({0, 0, 100, 100});
    auto front = ui::View::create({0, 0, 100, 100});
    front->setBackgroundColor(Color::red());
    // Made without a frame; the transition has to give it the frame of the view it replaces.
    auto back = ui::View::create();
    back->setBackgroundColor(Color::blue());
    container->addSubview(front);
    bool done = false;
    ui::Animation::transitionFromView(front, back, 1, ui::AnimationOptionTransitionFlipFromLeft,
                                      [&](bool) { done = true; });

    EXPECT_EQ(back->superview(), container) << "the hierarchy changes at once";
    EXPECT_EQ(back->frame(), Rect(0, 0, 100, 100));
    EXPECT_FALSE(front->superview());
    const auto& record = ui::Animation::recorded().back();
    EXPECT_EQ(record.name, "transition.flipFromLeft");
    ASSERT_EQ(record.views.size(), 2u);
    // The record holds weak references, so it does not keep the views alive; they are locked here
    // for the comparison.
    EXPECT_EQ(record.views[0].lock(), front);
    EXPECT_EQ(record.views[1].lock(), back);

    // A quarter of the second is in the first half of the flip, in which the front view is still
    // the one to be seen.
    ui::testing::advance(0.25);
    Picture p = snapshot(*container);
    EXPECT_EQ(p.at(50, 50).r, 255) << "the front turns away first";
    EXPECT_EQ(p.at(3, 50).a, 0) << "narrowed by the turn";
    // In perspective the near edge is taller than the far one (seen in a taller frame, unclipped).
    auto stage = ui::View::create({0, 0, 100, 140});
    stage->addSubview(container);
    // Leaves 20 points above and below the 100-point container, so that an edge drawn taller than
    // the container is not cut off by the picture.
    container->setFrame({0, 20, 100, 100});
    const Picture staged = snapshot(*stage);
    auto red = [](Rgba c) { return c.r == 255 && c.a == 255; };
    const Rect shape = staged.boxOf({0, 0, 100, 140}, red);
    // Measures the red in a slice one point wide. An edge turned towards the viewer is taller than
    // the container's 100 points and one turned away is shorter.
    auto columnHeight = [&](double x) { return staged.boxOf({x, 0, 1, 140}, red).height(); };
    EXPECT_GT(columnHeight(shape.minX() + 1), 101) << "the near edge comes closer";
    EXPECT_LT(columnHeight(shape.maxX() - 1), 99) << "the far edge goes away";
    keepForPeople(*stage, "flip-quarter");
    // Taken off the stage and put back at its first frame, so that the next probes use the same
    // coordinates as before.
    container->removeFromSuperview();
    container->setFrame({0, 0, 100, 100});
    // 0.75 seconds in all, past the middle of the flip, so the back view has taken over but is
    // still narrowed; the 0.3 that follow pass the end.
    ui::testing::advance(0.5);
    p = snapshot(*container);
    EXPECT_EQ(p.at(50, 50).b, 255) << "then the back turns in";
    EXPECT_EQ(p.at(3, 50).a, 0);
    EXPECT_FALSE(done);
    ui::testing::advance(0.3);
    EXPECT_TRUE(done);
    // The same point near the left edge was clear during both halves of the flip; it is covered
    // once the back view has its full width.
    EXPECT_EQ(snapshot(*container).at(3, 50).b, 255);
}

TEST_F(RenderTest, PushTransitionsSlideTheNewContentsInFromTheirSide) {
    // A push of a view onto itself: the view stays, its contents come in from the left.
    auto container = ui::View::create({0, 0, 100, 100});
    auto list = ui::View::create({0, 0, 100, 100});
    list->setBackgroundColor(Color::red());
    container->addSubview(list);
    ui::Animation::transitionFromView(list, list, 1, ui::AnimationOptionTransitionPushFromLeft);
    EXPECT_EQ(list->superview(), container);
    EXPECT_EQ(ui::Animation::recorded().back().name, "transition.pushFromLeft");
    ui::testing::advance(0.25);
    Picture p = snapshot(*container);
    // The contents enter at the left edge and so cover x = 10 early. No other view is leaving, so
    // x = 90 stays clear until they arrive.
    EXPECT_EQ(p.at(10, 50).r, 255) << "a quarter of the way in";
    EXPECT_EQ(p.at(90, 50).a, 0) << "the right part is not there yet";
    ui::testing::advance(1);
    EXPECT_EQ(snapshot(*container).at(90, 50).r, 255) << "in place when it ends";

    // Between two views from the right: the outgoing one leaves at the left.
    auto old = ui::View::create({0, 0, 100, 100});
    old->setBackgroundColor(Color::blue());
    auto incoming = ui::View::create();
    incoming->setBackgroundColor(Color::red());
    auto stage = ui::View::create({0, 0, 100, 100});
    stage->addSubview(old);
    ui::Animation::transitionFromView(old, incoming, 1, ui::AnimationOptionTransitionPushFromRight);
    EXPECT_EQ(ui::Animation::recorded().back().name, "transition.pushFromRight");
    // At half time the two views have each moved by half the width: the old one has 50 points left
    // in sight and the new one fills the other 50.
    ui::testing::advance(0.5);
    p = snapshot(*stage);
    EXPECT_EQ(p.at(25, 50).b, 255) << "the outgoing view on the left half";
    EXPECT_EQ(p.at(75, 50).r, 255) << "the incoming view on the right half";
}

TEST_F(RenderTest, ScreenshotOfTheKeyWindowIsAPng) {
    const std::string path = ::testing::TempDir() + "/zm-render-test-screenshot.png";
    // Without a window there is nothing to draw, and the failure is reported as a result instead
    // of an empty file being taken for a success.
    EXPECT_FALSE(ui::testing::screenshot(path)) << "no window yet";
    auto window = makeWindow();
    window->setBackgroundColor(Color::green());
    ASSERT_TRUE(ui::testing::screenshot(path));
    auto image = gfx::Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(image);
    // The window is 320 x 480 points and the file is written at scale 2, hence 640 x 960 pixels.
    EXPECT_EQ((*image)->pixelWidth(), 640);
    EXPECT_EQ((*image)->pixelHeight(), 960);
    // Pixel coordinates here: row 100 is 50 points down at scale 2.
    EXPECT_EQ((*image)->pixelAt(10, 100), 0x00FF00FFu) << "below the status bar";
    std::remove(path.c_str());
}

}  // namespace
