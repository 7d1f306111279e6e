/*
 * Checks the shell's small widgets: labels, styled buttons, navigation bars, badges, an empty-list
 * tip and two kinds of segment control, plus helpers for picture URLs. Drawing is mostly tested by
 * calling drawRect on a recording context and inspecting the recorded operations, whose order
 * carries meaning. Layout tests force a layout pass before reading frames, and tests that tap put
 * the control into a window first. The last test renders many of the widgets together and reads
 * single pixels, with positions derived from the frames set earlier.
 */
#include "shell/common/Badges.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SegmentedButtonControl.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/common/ViewFrame.h"
#include "shell/common/tests/ShellPictures.h"

#include "platform/graphics/RecordingContext.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gfx::Color;
using gfx::Rect;
using SmallWidgetsKind = gfx::RecordedOperation::Kind;

// The buffer starts out zeroed, meaning transparent, so alpha has to be written along with the
// colour to get an opaque picture.
gfx::ImageRef solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return gfx::Image::create(w, h, std::move(px));
}

// The repository bundle supplies the shipped pictures that the styled buttons and badge buttons
// are expected to find as backgrounds.
class ShellWidgetsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ui::testing::ScreenTest::SetUp();
        useRepositoryBundle();
    }
};

// --- labels, buttons and bars ---

TEST_F(ShellWidgetsTest, DeleteLineCrossesTheWholeTextRectangle) {
    auto label = zm::UIDeleteLineLabel::create({0, 0, 80, 21});
    label->setText("¥99.00");
    label->setTextColor(Color::gray());
    gfx::RecordingContext ctx;
    label->drawRect(ctx, label->bounds());
    auto fills = ctx.operationsOfKind(SmallWidgetsKind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The strike is a 1-point bar across the full 80 points of the label, however short the text.
    // In a height of 21 it sits at y = 11, just below the middle at 10.5.
    EXPECT_EQ(fills[0].path.boundingBox(), (Rect{0, 11, 80, 1}));
    EXPECT_EQ(fills[0].state.fillColor, Color::gray()) << "in the text's colour";
    EXPECT_FALSE(ctx.texts().empty());

    label->setNotDisplayDeleteline(true);
    // A new context is needed because the first one still holds the strike's fill, which would
    // hide whether the flag works.
    gfx::RecordingContext plain;
    label->drawRect(plain, label->bounds());
    EXPECT_TRUE(plain.operationsOfKind(SmallWidgetsKind::Fill).empty());
}

TEST_F(ShellWidgetsTest, InsetsLabelDrawsAndFitsWithinItsInsets) {
    auto label = zm::ZMInsetsLabel::create({0, 0, 100, 30}, {2, 4, 2, 4});
    label->setText("满100减10");
    label->setFont(gfx::Font::systemFont(12));
    // The qualified call skips the override and measures the bare text. The insets then add 4 + 4
    // to the width and 2 + 2 to the height.
    const gfx::Size plain = label->ui::Label::sizeThatFits({200, 100});
    EXPECT_EQ(label->sizeThatFits({200, 100}), (gfx::Size{plain.width + 8, plain.height + 4}));
    gfx::RecordingContext ctx;
    label->drawRect(ctx, label->bounds());
    auto texts = ctx.operationsOfKind(SmallWidgetsKind::Text);
    ASSERT_FALSE(texts.empty());
    // The first glyph must start at or after the left inset of 4, which shows that the insets move
    // the drawing and not just the measured size.
    EXPECT_GE(texts[0].glyphs.front().origin.x, 4);
}

TEST_F(ShellWidgetsTest, ImageRightButtonCentresTitleThenPicture) {
    auto button = zm::ZMImageRightButton::create({0, 0, 120, 40});
    button->setTitle("筛选");
    button->setImage(solid(10, 6, 0, 0, 0));
    button->layoutIfNeeded();
    const Rect t = button->titleLabel()->frame(), i = button->imageView()->frame();
    // Title and picture are centred as one group with no gap: the space left over is halved, the
    // title takes the left end and the picture starts where the title stops. With a picture frame
    // 6 points high the last check gives y = 17.
    EXPECT_DOUBLE_EQ(t.x(), (120 - t.width() - i.width()) * 0.5);
    EXPECT_DOUBLE_EQ(i.x(), t.maxX());
    EXPECT_DOUBLE_EQ(i.y(), (40 - i.height()) * 0.5);
}

TEST_F(ShellWidgetsTest, ButtonStylesByNumber) {
    struct Case {
        int style;
        gfx::Size size;
        double font;
        bool orange;
        double titleTop;
    };
    // Styles 8 and -1 expect the same values as style 1, so a number outside the known range still
    // yields a usable button. titleTop is the top title inset, where -3 lifts the text in the
    // taller buttons.
    const Case cases[] = {{0, {145, 32}, 15, true, 0},  {1, {300, 38}, 16, true, -3}, {2, {145, 32}, 15, false, 0},
                          {3, {300, 38}, 16, false, -3}, {7, {118, 42}, 15, true, -3}, {8, {300, 38}, 16, true, -3},
                          {-1, {300, 38}, 16, true, -3}};
    for (const auto& c : cases) {
        auto button = zm::buttonWithZMStyle(c.style);
        EXPECT_EQ(button->bounds().size, c.size) << c.style;
        EXPECT_EQ(button->titleLabel()->font(), gfx::Font::boldSystemFont(c.font)) << c.style;
        EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal),
                  c.orange ? Color::rgb255(210, 44, 0) : Color::white(106 / 255.0))
            << c.style;
        EXPECT_DOUBLE_EQ(button->titleEdgeInsets().top, c.titleTop) << c.style;
        EXPECT_TRUE(button->backgroundImageForState(ui::ControlStateNormal)) << "shipped picture of style " << c.style;
    }
}

TEST_F(ShellWidgetsTest, NavigationBarsDrawTheirPictures) {
    auto orange = zm::UIOrangeNavigationBar::create();
    // The bar style decides who draws: in Black the bar paints its picture over the whole 320x44,
    // while in Default no picture comes from drawRect.
    orange->setBarStyle(ui::BarStyle::Black);
    gfx::RecordingContext ctx;
    orange->drawRect(ctx, orange->bounds());
    ASSERT_EQ(ctx.operationsOfKind(SmallWidgetsKind::Image).size(), 1u);
    EXPECT_EQ(ctx.operationsOfKind(SmallWidgetsKind::Image)[0].rect, (Rect{0, 0, 320, 44}));
    orange->setBarStyle(ui::BarStyle::Default);
    gfx::RecordingContext plain;
    orange->drawRect(plain, orange->bounds());
    EXPECT_TRUE(plain.operationsOfKind(SmallWidgetsKind::Image).empty()) << "the plain bar's own look";

    auto blue = zm::UIQuilloNavigationBar::create({0, 0, 200, 44});
    gfx::RecordingContext b;
    blue->drawRect(b, blue->bounds());
    ASSERT_EQ(b.operationsOfKind(SmallWidgetsKind::Image).size(), 1u);
    EXPECT_EQ(b.operationsOfKind(SmallWidgetsKind::Image)[0].rect, (Rect{0, 0, 200, 44}));

    auto page = ui::View::create({0, 0, 320, 400});
    // An existing subview is needed to make the next check meaningful: the background must go in
    // front of it in the list, which is behind it on screen.
    page->addSubview(ui::View::create());
    auto background = zm::addCommonBackgroundView(*page);
    EXPECT_EQ(page->subviews().front(), background);
    EXPECT_EQ(background->frame(), page->bounds());
}

TEST_F(ShellWidgetsTest, PictureUrlSuffixes) {
    using H = zm::AppExecEnvHelper;
    const std::string other = "http://example.org/a.jpg";
    // The predicate that recognises picture servers is shared, static state. With none installed,
    // URLs pass through unchanged, and a missing URL stays missing.
    EXPECT_EQ(H::fullPathForPicUrl(other, 80, 160), other) << "no picture-server test installed";
    EXPECT_EQ(H::fullPathForPicUrl(std::nullopt, 80, 160), std::nullopt);
    H::setPictureServerTest([](const std::string& url) { return url.find("img.zumaro-cdn.test") != std::string::npos; });
    EXPECT_EQ(H::fullPathForPicUrl(other, 80, 160), other);
    const std::string cdn = "http://img01.img.zumaro-cdn.test/b/a.jpg";
    // The two numbers are the edge for ordinary and for retina screens. Which one applies depends
    // on the running environment, so the expectation asks the same helper instead of fixing one
    // suffix.
    const std::string suffix = H::isShowRetinaImage() ? "_160x160.jpg" : "_80x80.jpg";
    EXPECT_EQ(H::fullPathForPicUrl(cdn, 80, 160), cdn + suffix);
    // Clears the shared predicate, which would otherwise stay installed for later tests in this
    // process.
    H::setPictureServerTest({});

    // Cutting a size suffix leaves a name ending in .jpg whatever stood before the suffix, so
    // b.png_160x160.jpg becomes b.jpg. URLs without a suffix come back untouched, including those
    // ending in .png.
    const std::pair<std::string, std::string> cuts[] = {
        {"http://h/p/a.jpg_80x80.jpg", "http://h/p/a.jpg"},
        {"http://h/p/b.png_160x160.jpg", "http://h/p/b.jpg"},
        {"http://h/p/c.jpg", "http://h/p/c.jpg"},
        {"http://h/p/d.png", "http://h/p/d.png"},
    };
    for (const auto& [in, out] : cuts)
        EXPECT_EQ(H::removePicUrlSizeSuffix(in), out) << in;
    EXPECT_EQ(H::removePicUrlSizeSuffix(std::nullopt), std::nullopt);
}

// --- badges, tips and the segment control ---

TEST_F(ShellWidgetsTest, BadgeViewSizesToItsNumber) {
    auto badge = zm::ZMBadgeView::create();
    // Zero is written as empty text, not "0", and the badge keeps its minimum of 20x20.
    badge->setBadgeNumber(0);
    EXPECT_EQ(badge->badgeLabel()->text(), "");
    EXPECT_EQ(badge->sizeThatFits({}), (gfx::Size{20, 20}));
    badge->setBadgeNumber(12345);
    EXPECT_EQ(badge->badgeLabel()->text(), "12345");
    const double labelWidth = badge->badgeLabel()->sizeThatFits({}).width;
    // Two widths are in play. The reported size adds 4 to the label, but the laid-out background
    // adds 8, which leaves 4 points on either side of the label.
    EXPECT_EQ(badge->sizeThatFits({}), (gfx::Size{labelWidth + 4, 20}));
    badge->layoutIfNeeded();
    EXPECT_EQ(badge->backgroundView()->frame(), (Rect{0, 0, labelWidth + 8, 20}));
    EXPECT_EQ(badge->badgeLabel()->frame(), (Rect{4, 1, labelWidth, 18}));
    // A badge must let touches through to whatever it sits on.
    EXPECT_FALSE(badge->isUserInteractionEnabled());
    // Half the height of 20, which makes the ends fully round.
    EXPECT_DOUBLE_EQ(badge->backgroundView()->layer().cornerRadius, 10);
}

TEST_F(ShellWidgetsTest, BadgeTextsShownOrNot) {
    // The text is compared as text and not as a number: absent, empty and exactly "0" hide the
    // badge, while "00" and "-1" show it.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false}, {"", false}, {"0", false}, {"00", true}, {"-1", true}, {"3", true}, {"new", true}};
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(zm::isShownBadgeText(text), shown) << text.value_or("(none)");
        // A new button per case keeps a badge from the previous text from being found by the tag
        // lookup.
        auto button = zm::ZMBadgeButton::buttonWithTitle("消息", {});
        button->setBadgeLabel(text);
        EXPECT_EQ(button->viewWithTag(zm::ZMBadgeButton::kBadgeTag) != nullptr, shown);
        if (shown) {
            EXPECT_EQ(ui::testing::findViewByText(*button, *text) != nullptr, true) << "shown unchanged";
        }
    }
}

TEST_F(ShellWidgetsTest, BadgeButtonsTakeTheSkinAndPlaceTheirBadge) {
    int taps = 0;
    // With no title the width is the padding alone, 16 points, and the height comes from the
    // background picture.
    auto empty = zm::ZMBadgeButton::buttonWithTitle("", [&](ui::Control&) { ++taps; });
    EXPECT_DOUBLE_EQ(zm::frame::width(*empty), 16);
    EXPECT_DOUBLE_EQ(zm::frame::height(*empty), 30) << "the shipped background's height";
    ASSERT_TRUE(empty->backgroundImageForState(ui::ControlStateNormal));
    EXPECT_EQ(empty->backgroundImageForState(ui::ControlStateNormal)->leftCapWidth(), 5);
    EXPECT_TRUE(empty->backgroundImageForState(ui::ControlStateSelected));
    empty->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);

    auto titled = zm::ZMBadgeButton::buttonWithTitle("编辑", {});
    // The text width is rounded up before the padding of 16 is added, so the title never gets less
    // room than it measures.
    EXPECT_DOUBLE_EQ(zm::frame::width(*titled), std::ceil(gfx::widthOfText("编辑", gfx::Font::boldSystemFont(14))) + 16);
    titled->setBadgeLabel("7");
    // The badge frame is read only after layout, which places it from the button's final width.
    titled->layoutIfNeeded();
    auto badge = titled->badgeView();
    ASSERT_TRUE(badge);
    const Rect f = badge->frame();
    // The badge is centred on the button's right edge and sticks out above the top by a quarter of
    // its height: at 16 high, y is -4.
    EXPECT_DOUBLE_EQ(f.x(), zm::frame::width(*titled) - f.width() * 0.5);
    EXPECT_DOUBLE_EQ(f.y(), -f.height() * 0.25);
    EXPECT_GE(f.width(), 18);
    EXPECT_DOUBLE_EQ(f.height(), 16);
    EXPECT_TRUE(badge->viewWithTag(zm::ZMButtonBadgeView::kLabelTag));

    auto pictured = zm::ZMBadgeButton::buttonWithImage(solid(20, 18, 255, 255, 255), {});
    // The height is fixed at 29 here; it does not follow the picture's 18 points.
    EXPECT_DOUBLE_EQ(zm::frame::height(*pictured), 29);
}

TEST_F(ShellWidgetsTest, NoDataTipPlacesPictureAndText) {
    auto tip = zm::ZMNoDataTipView::create({0, 0, 320, 400});
    // Without a picture the text has a default position; setting one moves the label as well as
    // the image.
    EXPECT_EQ(tip->tipLabel()->frame(), (Rect{0, 266, 320, 50}));
    tip->setTipImage(solid(100, 80, 200, 200, 200));
    // The picture keeps its own size and is centred across the view: (320 - 100) / 2 = 110. It
    // ends at y = 160, which leaves 32 points before the text at 192.
    EXPECT_EQ(tip->tipImageView()->frame(), (Rect{110, 80, 100, 80}));
    EXPECT_DOUBLE_EQ(tip->tipLabel()->frame().y(), 192);
}

// Supplies a 60x24 button for each segment and logs touches in one shared list, so that the order
// of down and up events can be checked as well as their number.
class FakeSegments : public zm::ZMSegmentControlDelegate {
public:
    ui::Ref<ui::Button> buttonFor(zm::ZMSegmentControl&, std::size_t index) override {
        auto button = ui::Button::create({0, 0, 60, 24});
        button->setTitle("类型" + std::to_string(index));
        button->setTitleColor(Color::darkGray());
        button->setTitleColor(Color::rgb255(230, 80, 0), ui::ControlStateSelected);
        return button;
    }
    void touchDownAtSegmentIndex(std::size_t index) override { events.push_back("down " + std::to_string(index)); }
    void touchUpInsideSegmentIndex(std::size_t index) override { events.push_back("up " + std::to_string(index)); }
    std::vector<std::string> events;
};

TEST_F(ShellWidgetsTest, SegmentControlBuildsReportsAndSelects) {
    auto delegate = std::make_shared<FakeSegments>();
    auto control = zm::ZMSegmentControl::create(3, {80, 30}, solid(2, 20, 120, 120, 120), 9, delegate);
    // Three segments of 80 plus two dividers of 2 points make 244.
    EXPECT_EQ(control->frame(), (Rect{0, 0, 244, 30}));
    EXPECT_EQ(control->tag(), 9);
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    ASSERT_EQ(control->buttons().size(), 3u);
    // The second segment starts after one segment and one divider, at 80 + 2 = 82. The button
    // keeps its own size and is centred vertically, (30 - 24) / 2 = 3, but stays at the segment's
    // left end.
    EXPECT_EQ(control->buttons()[1]->frame(), (Rect{82, 3, 60, 24}));
    EXPECT_EQ(control->subviews().size(), 5u) << "three buttons and two dividers";

    auto window = makeWindow();
    window->addSubview(control);
    ui::testing::tap(*control->buttons()[2]);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"down 2", "up 2"}));
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_TRUE(control->buttons()[2]->isSelected());
    EXPECT_FALSE(control->buttons()[0]->isSelected());

    // Clearing drops the tap's entries, so what follows holds just the effects of selecting from
    // code.
    delegate->events.clear();
    control->setSelectedSegmentIndex(2);
    control->setSelectedSegmentIndex(3);
    EXPECT_TRUE(delegate->events.empty()) << "the current index and one past the end change nothing";
    // Selecting from code reports an "up" with no "down" before it, so a delegate cannot rely on
    // the two arriving as a pair.
    control->setSelectedSegmentIndex(0);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"up 0"}));
    // -1 means no selection. It clears the selected state of the buttons without telling the
    // delegate.
    control->setSelectedSegmentIndex(-1);
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    for (const auto& b : control->buttons())
        EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(delegate->events.size(), 1u) << "-1 is not reported";

    // The arguments are the number, then the segment. Setting 0 leaves a hidden badge in place,
    // while a segment that was never given a number has no badge at all and returns null.
    control->setBadgeNumber(4, 1);
    control->setBadgeNumber(0, 2);
    control->layoutIfNeeded();
    EXPECT_FALSE(control->badgeAt(1)->isHidden());
    EXPECT_TRUE(control->badgeAt(2)->isHidden()) << "a badge of 0 is hidden";
    EXPECT_EQ(control->badgeAt(1)->superview(), control->buttons()[1]);
    EXPECT_EQ(control->badgeAt(0), nullptr);
}

// --- segmented button control ---

std::vector<ui::Ref<ui::Button>> threeButtons() {
    // The buttons have no frames of their own because the control computes them on layout.
    return {ui::Button::create(), ui::Button::create(), ui::Button::create()};
}

TEST_F(ShellWidgetsTest, SegmentedButtonGeometry) {
    auto control = zm::ZMSegmentedButtonControl::create({0, 0, 301, 30});
    control->setButtons(threeButtons());
    // Four 1-point lines, two outer and two between the buttons, leave 301 - 4 = 297 points, or 99
    // per button. Button i therefore starts at 1 + 100 * i.
    EXPECT_EQ(control->rectForButtonAtIndex(0), (Rect{1, 0, 99, 30}));
    EXPECT_EQ(control->rectForButtonAtIndex(1), (Rect{101, 0, 99, 30}));
    EXPECT_EQ(control->rectForButtonAtIndex(2), (Rect{201, 0, 99, 30}));
    // Indexes outside 0 to 2 give an empty rectangle, so callers need no range check of their own.
    EXPECT_EQ(control->frameForSegmentIndex(3), Rect::zero());
    EXPECT_EQ(control->frameForSegmentIndex(-1), Rect::zero());
    EXPECT_EQ(control->indexForButtonAtPoint({150, 5}), 1);
    // The four radiuses run from top left through bottom left and bottom right to top right. A
    // horizontal row rounds the left pair on its first button and the right pair on its last.
    EXPECT_EQ(control->cornerRadiusesForButtonAtIndex(0), (zm::ZMCornerRadiuses{4, 4, 0, 0}));
    EXPECT_EQ(control->cornerRadiusesForButtonAtIndex(1), (zm::ZMCornerRadiuses{}));
    EXPECT_EQ(control->cornerRadiusesForButtonAtIndex(2), (zm::ZMCornerRadiuses{0, 0, 4, 4}));
    control->layoutIfNeeded();
    EXPECT_EQ(control->buttons()[2]->frame(), (Rect{201, 0, 99, 30}));

    control->setVerticalLayout(true);
    control->setFrame({0, 0, 80, 91});
    // The same sum along the height: 91 - 4 = 87, or 29 per button. The rounded corners move to
    // the top pair of the first button and the bottom pair of the last.
    EXPECT_EQ(control->rectForButtonAtIndex(0), (Rect{0, 1, 80, 29}));
    EXPECT_EQ(control->cornerRadiusesForButtonAtIndex(0), (zm::ZMCornerRadiuses{4, 0, 0, 4}));
    EXPECT_EQ(control->cornerRadiusesForButtonAtIndex(2), (zm::ZMCornerRadiuses{0, 4, 4, 0}));

    auto single = zm::ZMGradientButton::create({0, 0, 100, 40});
    // A lone button loses just the two outer lines, 100 - 2 = 98, and is both first and last, so
    // all four corners are round.
    EXPECT_EQ(single->rectForButtonAtIndex(0), (Rect{1, 0, 98, 40}));
    EXPECT_EQ(single->cornerRadiusesForButtonAtIndex(0), (zm::ZMCornerRadiuses{4, 4, 4, 4}));
}

TEST_F(ShellWidgetsTest, SegmentedButtonSelectionReportsChangesOnce) {
    auto control = zm::ZMSegmentedButtonControl::segmentedButtonControlWithStyle(2);
    control->setFrame({0, 0, 301, 30});
    control->setButtons(threeButtons());
    int changes = 0;
    control->addAction([&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
    auto window = makeWindow();
    window->addSubview(control);

    // Until segmented mode is switched on, neither a tap nor a call from code selects anything or
    // sends a change.
    ui::testing::tap(*control->buttons()[1]);
    control->setSelectedSegmentIndex(2);
    EXPECT_EQ(control->selectedSegmentIndex(), -1) << "not a segmented control yet";
    EXPECT_EQ(changes, 0);

    control->setEnabledSegmentedControl(true);
    ui::testing::tap(*control->buttons()[1]);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_TRUE(control->buttons()[1]->isSelected());
    // The pressed state must be gone once the tap ends, leaving just the selection.
    EXPECT_EQ(control->highlightedIndex(), -1);
    ui::testing::tap(*control->buttons()[1]);
    EXPECT_EQ(changes, 1) << "tapping the selected segment sends nothing";
    // Clearing the selection counts as a change and is sent to listeners, unlike in
    // ZMSegmentControl, where -1 goes unreported. Index 5 is out of range and is ignored.
    control->setSelectedSegmentIndex(-1);
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    EXPECT_EQ(changes, 2);
    control->setSelectedSegmentIndex(5);
    EXPECT_EQ(changes, 2);
}

TEST_F(ShellWidgetsTest, SegmentedButtonDrawsBorderFacesSeparatorsAndSelection) {
    auto control = zm::ZMSegmentedButtonControl::create({0, 0, 301, 30});
    control->setButtons(threeButtons());
    gfx::RecordingContext ctx;
    control->drawRect(ctx, control->bounds());
    auto gradients = ctx.operationsOfKind(SmallWidgetsKind::Gradient);
    // The checks below rely on the painting order: the border fills the whole shape, the faces
    // cover all but its rim, and the separators go on top.
    ASSERT_EQ(gradients.size(), 4u) << "border, faces, two separators";
    EXPECT_EQ(gradients[0].gradient.colors.front(), Color::white(204 / 255.0));
    EXPECT_EQ(gradients[1].gradient.colors.front(), Color::white(252 / 255.0));
    const auto clips = ctx.operationsOfKind(SmallWidgetsKind::Clip);
    // The faces are clipped to the bounds less 1 point on every side, which is what leaves the
    // border visible.
    EXPECT_TRUE(zmshelltest::nearRect(clips[1].path.boundingBox(), {1, 1, 299, 28}));
    // Button 0 covers 1 to 100 and button 1 starts at 101, so the separator fills the single point
    // between them.
    EXPECT_EQ(clips[2].path.boundingBox(), (Rect{100, 0, 1, 30})) << "separator left of segment 1";

    control->setEnabledSegmentedControl(true);
    control->setSelectedSegmentIndex(0);
    // Marks a button as pressed directly, without a touch, so that one drawing shows a selected
    // segment and a different pressed one.
    control->highlightButton(*control->buttons()[2]);
    gfx::RecordingContext selected;
    control->drawRect(selected, control->bounds());
    const auto fills = selected.operationsOfKind(SmallWidgetsKind::Fill);
    ASSERT_EQ(fills.size(), 1u) << "the pressed overlay";
    // The overlay takes in the line on either side of the button: from 200, one point before the
    // button at 201, to the right edge at 301.
    EXPECT_TRUE(zmshelltest::nearRect(fills[0].path.boundingBox(), {200, 0, 101, 30}));
    EXPECT_DOUBLE_EQ(fills[0].state.fillColor.alpha(), 0.3);
    auto faces = selected.operationsOfKind(SmallWidgetsKind::Gradient);
    // The selected segment adds one darker gradient to the four above. It is drawn last, within
    // the first button's 99 points plus a line on each side, 101 in all.
    ASSERT_EQ(faces.size(), 5u);
    EXPECT_EQ(faces.back().gradient.colors.front(), Color::white(43 / 255.0));
    EXPECT_TRUE(zmshelltest::nearRect(selected.operationsOfKind(SmallWidgetsKind::Clip).back().path.boundingBox(), {0, 0, 101, 30}));

    auto button = zm::ZMGradientButton::gradientButtonWithStyle(1);
    button->setFrame({0, 0, 100, 40});
    // The inner button is the one disabled here; the control reads its state while drawing and
    // covers its full bounds with a 0.2 overlay.
    button->button()->setEnabled(false);
    gfx::RecordingContext dim;
    button->drawRect(dim, button->bounds());
    const auto dimming = dim.operationsOfKind(SmallWidgetsKind::Fill);
    ASSERT_EQ(dimming.size(), 1u);
    EXPECT_DOUBLE_EQ(dimming[0].state.fillColor.alpha(), 0.2);
    EXPECT_TRUE(zmshelltest::nearRect(dimming[0].path.boundingBox(), {0, 0, 100, 40}));
}

TEST_F(ShellWidgetsTest, SnapshotsOfLabelsBadgesAndSegments) {
    auto root = ui::View::create({0, 0, 320, 200});
    root->setBackgroundColor(Color::whiteColor());
    auto price = zm::UIDeleteLineLabel::create({10, 10, 80, 21});
    price->setText("¥128.00");
    price->setTextColor(Color::gray());
    root->addSubview(price);
    auto tag = zm::ZMInsetsLabel::create({100, 10, 80, 21}, {2, 4, 2, 4});
    tag->setText("限时折扣");
    tag->setFont(gfx::Font::systemFont(12));
    tag->setBackgroundColor(Color::rgb255(255, 230, 200));
    root->addSubview(tag);
    auto badge = zm::ZMBadgeView::create({200, 10, 40, 20});
    badge->setBadgeNumber(8);
    root->addSubview(badge);
    auto barButton = zm::ZMBadgeButton::buttonWithTitle("消息", {});
    // Moves the button while keeping the size it worked out from its title.
    barButton->setFrame({250, 14, barButton->frame().width(), barButton->frame().height()});
    barButton->setBadgeLabel("3");
    root->addSubview(barButton);
    auto segmented = zm::ZMSegmentedButtonControl::segmentedButtonControlWithStyle(2);
    segmented->setFrame({10, 60, 301, 32});
    std::vector<ui::Ref<ui::Button>> buttons;
    for (const char* title : {"全部", "待付款", "待收货"}) {
        auto b = ui::Button::create();
        b->setTitle(title);
        buttons.push_back(b);
    }
    segmented->setButtons(buttons);
    segmented->setSegmentButtonControlStyle(2);
    segmented->setEnabledSegmentedControl(true);
    segmented->setSelectedSegmentIndex(1);
    root->addSubview(segmented);
    auto gradientButton = zm::ZMGradientButton::gradientButtonWithStyle(0);
    gradientButton->setFrame({10, 110, 140, 36});
    gradientButton->button()->setTitle("确定");
    root->addSubview(gradientButton);
    auto styled = zm::buttonWithZMStyle(0);
    // The style has already given the button its size, so setting the centre is enough to place
    // it.
    styled->setCenter({240, 128});
    styled->setTitle("加入购物车");
    root->addSubview(styled);
    auto delegate = std::make_shared<FakeSegments>();
    auto segments = zm::ZMSegmentControl::create(3, {80, 30}, solid(1, 20, 200, 200, 200), 0, delegate);
    segments->setFrame({10, 160, segments->frame().width(), 30});
    segments->setSelectedSegmentIndex(0);
    segments->setBadgeNumber(5, 2);
    root->addSubview(segments);

    const zmshelltest::ShellPicture p(*root, "ShellLabelsBadgesSegments");
    ASSERT_TRUE(p.valid());
    // The label starts at y = 10 and its strike 11 points lower, so the line covers 21 to 22. At x
    // = 86 the sample is near the label's right end at 90, and the next sample, just under the
    // line, must be pure white.
    EXPECT_LT(p.at(86, 21.5).r, 200) << "the strike line spans the whole label";
    EXPECT_EQ(p.at(86, 23.5).r, 255);
    // Four points in from the badge's left edge and halfway down its 20 points, to read the
    // background beside the digit.
    const auto pill = p.at(204, 20);
    EXPECT_GT(pill.r, 150);
    EXPECT_LT(pill.g, 80) << "the red badge";
    // The control starts at x = 10, so segment 1 runs from 111 to 210 and segment 0 from 11 to
    // 110. Both samples are taken 2 points below the top edge at 60, past the border and above the
    // title text.
    const auto selectedFace = p.at(150, 62);
    EXPECT_LT(selectedFace.r, 120) << "the selected segment's dark face";
    const auto face = p.at(30, 62);
    EXPECT_GT(face.g, 200) << "the orange style's light face";
}

}  // namespace
