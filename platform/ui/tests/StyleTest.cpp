/*
 * Checks that a chain of style steps draws, sizes and answers lookups as one unit, mostly by
 * drawing views into a gfx::RecordingContext and comparing the recorded operations with expected
 * geometry and colours. A view is given the head of a chain, and drawing and sizing follow the
 * steps from there, so their order decides the result. Later tests reach the same objects by other
 * routes: by class name and key through the runtime, and by selector and state through the global
 * style sheet. Lookups by class name depend on the registration done in SetUp.
 */
#include "platform/ui/Style.h"

#include "platform/graphics/AttributedTextLayout.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/runtime/Class.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyleSheet.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/ValueForms.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using ui::Ref;
using StyleKind = gfx::RecordedOperation::Kind;

// Rounded gradient with a border, under a shadow.
Ref<ui::Style> roundedGradientButton() {
    // The shadow heads the chain, which is why it is the step returned at the end: a caller given
    // a later step would lose those before it. Its blur and offset decide how far everything after
    // it is moved in from the view's bounds.
    auto shadow = ui::ShadowStyle::create();
    shadow->blur = 2;
    shadow->offset = {0, 2};
    auto gradient = ui::LinearGradientFillStyle::create();
    gradient->color1 = gfx::Color::whiteColor();
    gradient->color2 = gfx::Color::gray();
    auto border = ui::SolidBorderStyle::create();
    border->color = gfx::Color::darkGray();
    border->width = 1;
    auto box = ui::BoxStyle::create();
    // The padding matters when a view sizes itself, adding 8 + 8 across and 4 + 4 down. It comes
    // after the shape, fill and border, so it does not shrink what they draw.
    box->padding = {4, 8, 4, 8};
    shadow->then(ui::ShapeStyle::withShape(ui::RoundedRectangleShape::withRadius(6)))->then(gradient)->then(border)->then(box);
    return shadow;
}

// Rounded corners are curves: their boxes match to rounding.
void expectBox(const gfx::Path& path, const gfx::Rect& expected) {
    // Compares the four edges instead of origin and size, so an error in the width shows up at the
    // edge where it matters. The tolerance only absorbs floating-point noise; a box off by half a
    // point still fails.
    const gfx::Rect box = path.boundingBox();
    EXPECT_NEAR(box.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(box.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(box.maxX(), expected.maxX(), 1e-9);
    EXPECT_NEAR(box.maxY(), expected.maxY(), 1e-9);
}

class StyleTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Runs after the base set-up and before each test body, because rt::classNamed finds only
        // classes that have been registered.
        ui::registerClasses();
    }
};

TEST_F(StyleTest, AChainedStyleDrawsItsStepsInOrderWithinTheShadowRoom) {
    auto view = ui::StyledView::create({0, 0, 100, 40});
    view->setStyle(roundedGradientButton());
    gfx::RecordingContext ctx({100, 40});
    // Calling drawRect directly needs no window and no render pass: the operations go straight
    // into the recorder, in view coordinates.
    view->drawRect(ctx, view->bounds());

    const std::string summary = ctx.summary();
    EXPECT_NE(summary.find("layer"), std::string::npos) << summary;
    auto layers = ctx.operationsOfKind(StyleKind::BeginLayer);
    // An assertion, not an expectation, because the next lines index the first element.
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_TRUE(layers[0].state.shadow);
    EXPECT_EQ(layers[0].state.shadow->offset, (gfx::Size{0, 2}));

    // The gradient is clipped to the rounded shape, inside the room the shadow needs (2 - 2 above,
    // 2 + 2 below, 2 on each side).
    auto clips = ctx.operationsOfKind(StyleKind::Clip);
    ASSERT_FALSE(clips.empty());
    // The view is 100 by 40. Taking 2 off each side leaves 96 across, starting at x = 2; taking 0
    // off the top and 4 off the bottom leaves 36 down, starting at y = 0.
    expectBox(clips[0].path, {2, 0, 96, 36});
    auto gradients = ctx.operationsOfKind(StyleKind::Gradient);
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0].gradient.colors.front(), gfx::Color::whiteColor());
    // The gradient runs straight down: x stays at the shape's left edge while y goes from its top,
    // 0, to its bottom, 36. The first colour therefore lies at the top.
    EXPECT_EQ(gradients[0].start, (gfx::Point{2, 0}));
    EXPECT_EQ(gradients[0].end, (gfx::Point{2, 36}));
    auto strokes = ctx.operationsOfKind(StyleKind::Stroke);
    ASSERT_EQ(strokes.size(), 1u);
    // A stroke is centred on its path, so a border of width 1 is moved in by half its width: 2 +
    // 0.5 and 0 + 0.5 for the origin, 96 - 1 and 36 - 1 for the size. The ink then stays within
    // the shape's own box.
    expectBox(strokes[0].path, {2.5, 0.5, 95, 35});
    EXPECT_EQ(strokes[0].state.strokeColor, gfx::Color::darkGray());
    // Each state the steps pushed, the shadow's layer included, must have been popped again;
    // otherwise a clip or colour would leak into whatever is drawn next.
    EXPECT_EQ(ctx.stateDepth(), 0u);
}

TEST_F(StyleTest, StyledLabelsAndButtonsSizeThemselvesFromTheirStyles) {
    // With no style set, the label's size is exactly that of its text, which gives the baseline
    // for the styled case below.
    auto label = ui::StyledLabel::create();
    label->setText("Hello");
    label->setFont(gfx::Font::systemFont(10));
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, gfx::sizeWithFont("Hello", gfx::Font::systemFont(10)));

    auto box = ui::BoxStyle::create();
    // The four insets differ so that mixing up the sides would show: the horizontal pair is 3 + 5
    // = 8, the vertical pair 2 + 4 = 6.
    box->padding = {2, 3, 4, 5};
    box->minSize = {0, 30};
    label->setStyle(box);
    label->sizeToFit();
    const gfx::Size text = gfx::sizeWithFont("Hello", gfx::Font::systemFont(10));
    // The minimum works on each axis by itself. A minimum width of 0 leaves text + 8 as it is,
    // while the padded height falls short of 30 and is raised to it.
    EXPECT_EQ(label->frame().size, (gfx::Size{text.width + 8, 30}));

    auto button = ui::StyledButton::create();
    button->setTitleForState("Buy", ui::ControlStateNormal);
    button->setStyleForState(roundedGradientButton(), ui::ControlStateNormal);
    button->sizeToFit();
    // The chain has no text step, so the title is measured in the button's default font, bold 12.
    const gfx::Size title = gfx::sizeWithFont("Buy", gfx::Font::boldSystemFont(12));
    // padding 8 + 8 and 4 + 4, border 1 each side is drawn inside, shadow room 2 + 2 and 0 + 4.
    EXPECT_EQ(button->frame().size, (gfx::Size{title.width + 16 + 4, title.height + 8 + 4}));

    auto image = ui::ImageStyle::create();
    image->size = {100, 40};
    button->setStyleForState(image, ui::ControlStateNormal);
    // Emptying the title leaves the image step as the only source of size, so the button takes
    // exactly its 100 by 40.
    button->setTitleForState("", ui::ControlStateNormal);
    button->sizeToFit();
    EXPECT_EQ(button->frame().size, (gfx::Size{100, 40}));
}

TEST_F(StyleTest, ButtonsDrawTheStyleOfTheirStateAndTheirTitle) {
    auto window = makeWindow();
    auto button = ui::StyledButton::create({20, 40, 120, 44});
    button->setTitleForState("Go", ui::ControlStateNormal);
    button->setTitleForState("Going", ui::ControlStateHighlighted);
    button->setStyleForState(ui::SolidFillStyle::withColor(gfx::Color::blue()), ui::ControlStateNormal);
    button->setStyleForState(ui::SolidFillStyle::withColor(gfx::Color::red()), ui::ControlStateHighlighted);
    window->addSubview(button);

    // Draws the button afresh into its own context on each call, so the first fill found belongs
    // to the button's current state. With no fill it returns a default colour instead of indexing
    // an empty list. It also checks that exactly one title is drawn in every state tried.
    auto fillOf = [&] {
        gfx::RecordingContext ctx({120, 44});
        button->drawRect(ctx, button->bounds());
        auto fills = ctx.operationsOfKind(StyleKind::Fill);
        EXPECT_EQ(ctx.texts().size(), 1u);
        return fills.empty() ? gfx::Color() : fills[0].state.fillColor;
    };
    EXPECT_EQ(fillOf(), gfx::Color::blue());
    button->setHighlighted(true);
    EXPECT_EQ(fillOf(), gfx::Color::red());
    EXPECT_EQ(button->displayedText(), "Going");
    button->setSelected(true);  // no style of its own: the normal state's
    // Only the selected state is left once the highlight goes, and it was given neither a style
    // nor a title, so both must fall back.
    button->setHighlighted(false);
    EXPECT_EQ(fillOf(), gfx::Color::blue());
    // The search returns the button itself, so its title is found as the view's own displayed
    // text. "Go" also shows that the title falls back along with the style.
    EXPECT_EQ(ui::testing::findViewByText(*window, "Go"), button);

    // This view takes part in no expectation; it puts the gradient chain beside the button in the
    // screenshot.
    auto look = ui::StyledView::create({20, 100, 200, 60});
    look->setStyle(roundedGradientButton());
    window->addSubview(look);
    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-styles.png"));
}

TEST_F(StyleTest, StyledLabelsDrawRichTextInRunFontsAndColoursOverTheirStyles) {
    auto window = makeWindow();
    // The first run sets its own font and colour while the second leaves both unset, so the two
    // together show what a run overrides and what it takes from the label.
    gfx::TextAttributes sale;
    sale.font = gfx::Font::boldSystemFont(14);
    sale.color = gfx::Color::red();
    gfx::AttributedString rich("Sale ", sale);
    gfx::TextAttributes link;
    link.link = "zumaro://deals";
    link.underlineStyle = 1;
    rich.append("today", link);

    auto label = ui::StyledLabel::create({20, 40, 200, 30});
    // The plain text is set first and stays stored beneath the rich text, which takes precedence
    // while present; the end of the test relies on getting it back.
    label->setText("plain");
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(gfx::Color::darkGray());
    label->setAttributedText(rich);
    label->setStyle(ui::SolidFillStyle::withColor(gfx::Color::whiteColor()));
    window->addSubview(label);
    EXPECT_EQ(label->displayedText(), "Sale today");

    gfx::RecordingContext ctx({200, 30});
    label->drawRect(ctx, label->bounds());
    // Compares the first position of each word in the summary. A missing fill gives npos, the
    // largest value, and fails here; a missing text would pass, but the count of text operations
    // below catches it.
    EXPECT_LT(ctx.summary().find("fill"), ctx.summary().find("text"));  // the style's fill under the text
    const auto texts = ctx.operationsOfKind(StyleKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Sale ");
    EXPECT_EQ(texts[0].font, gfx::Font::boldSystemFont(14));
    EXPECT_EQ(texts[0].state.fillColor, gfx::Color::red());
    EXPECT_EQ(texts[1].text, "today");
    EXPECT_EQ(texts[1].font, gfx::Font::systemFont(14));  // the label's own font and colour
    EXPECT_EQ(texts[1].state.fillColor, gfx::Color::darkGray());
    EXPECT_EQ(ctx.operationsOfKind(StyleKind::Fill).size(), 2u); // the background and the link's underline

    label->sizeToFit();
    // The expected size comes from laying out the same string with the label's settings. The
    // default font is needed because the "today" run names none, and the limit of one line matches
    // the label's.
    gfx::TextLayoutOptions options;
    options.defaultFont = gfx::Font::systemFont(14);
    options.maxLines = 1;
    EXPECT_EQ(label->frame().size, gfx::AttributedTextLayout(rich, options).size());

    // Without rich text the plain text shows again.
    label->setAttributedText({});
    // A new context, so that the texts of the earlier draw are not counted with this one.
    gfx::RecordingContext plain({200, 30});
    label->drawRect(plain, label->bounds());
    EXPECT_EQ(plain.texts(), std::vector<std::string>{"plain"});

    label->setAttributedText(rich);
    // sizeToFit shrank the label earlier, so the full frame is put back for the screenshot.
    label->setFrame({20, 40, 200, 30});
    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-rich-label.png"));
}

TEST_F(StyleTest, ViewsAndStylesAreMadeByClassNameAndSetByKey) {
    // createInstance returns a general object, so the cast both proves the concrete class and
    // gives access to its typed methods.
    auto made = rt::classNamed("StyledButton")->createInstance();
    auto button = std::dynamic_pointer_cast<ui::StyledButton>(made);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->className(), "StyledButton");

    auto fill = std::dynamic_pointer_cast<ui::Style>(rt::classNamed("SolidFillStyle")->createInstance());
    fill->setValueForKey("#FF8000", "color");
    // The shape and its rectangle keep their general type: everything about them is set by key, as
    // a caller without the C++ headers would do it.
    auto shape = rt::classNamed("ShapeStyle")->createInstance();
    auto rounded = rt::classNamed("RoundedRectangleShape")->createInstance();
    rounded->setValueForKey(5, "radius");
    shape->setValueForKey(fnd::Value(rounded), "shape");
    // Setting "next" links the steps as then() does in the first helper, so the shape becomes the
    // head and the fill follows it. The head is what goes to the button.
    shape->setValueForKey(fnd::Value(fill), "next");
    button->setValueForKey(fnd::Value(shape), "style");
    button->setValueForKey("OK", "title");
    // Text in nested braces is read as origin, then size: x 1, y 2, width 30, height 40.
    button->setValueForKey("{{1, 2}, {30, 40}}", "frame");
    EXPECT_EQ(button->frame(), gfx::Rect(1, 2, 30, 40));
    EXPECT_EQ(button->displayedText(), "OK");
    // The plain "style" key stores the chain for the normal state, which is where it is looked up
    // here.
    auto chain = button->styleForState(ui::ControlStateNormal);
    ASSERT_TRUE(chain && chain->firstOfType<ui::SolidFillStyle>());
    // The hex pairs are scaled by 255: FF gives 1, 80 is 128 and gives 128 / 255, and 00 gives 0.
    EXPECT_EQ(chain->firstOfType<ui::SolidFillStyle>()->color, gfx::Color::rgba(1, 128 / 255.0, 0));
    EXPECT_EQ(std::dynamic_pointer_cast<ui::RoundedRectangleShape>(chain->firstOfType<ui::ShapeStyle>()->shape)->radii,
              gfx::CornerRadii::all(5));

    // One dictionary mixes the accepted forms: a bare number for a font size, an integer for an
    // enum (1 is Center), a colour by name and a number written as text. The unknown key is
    // skipped without stopping the others from being set.
    auto label = rt::classNamed("Label")->createInstance();
    label->setValuesForKeysWithDictionary({{"text", "Hi"},
                                           {"textColor", ui::colorValue(gfx::Color::red())},
                                           {"font", 14},
                                           {"textAlignment", 1},
                                           {"backgroundColor", "clear"},
                                           {"alpha", "0.5"},
                                           {"noSuchKey", 1},
                                           {"numberOfLines", "not a number"}});
    // A reference cast throws if the object is no Label, so no check is needed after it. The
    // reference is valid only as long as the label pointer above.
    auto& shown = dynamic_cast<ui::Label&>(*label);
    EXPECT_EQ(shown.text(), "Hi");
    EXPECT_EQ(shown.textColor(), gfx::Color::red());
    EXPECT_EQ(shown.font(), gfx::Font::systemFont(14));
    EXPECT_EQ(shown.textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(shown.backgroundColor(), gfx::Color::clear());
    EXPECT_EQ(shown.alpha(), 0.5);
    EXPECT_EQ(shown.numberOfLines(), 0);  // "not a number" reads as 0, as texts do
    EXPECT_EQ(label->valueForKey("textColor"), ui::colorValue(gfx::Color::red()));

    label->setValueForKey(99, "textAlignment");  // out of range: ignored
    label->setValueForKey("#12", "textColor");   // unreadable: ignored
    // Unlike the line count, which fell to 0 on unreadable text, these two keep the values the
    // dictionary gave them.
    EXPECT_EQ(shown.textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(shown.textColor(), gfx::Color::red());
    EXPECT_FALSE(rt::classNamed("TableViewCellContentView"));  // only registered classes are made
}

TEST_F(StyleTest, TheGlobalSheetAnswersStylesBySelectorAndState) {
    // A sheet that counts how often its style is built, which makes caching visible. The
    // constructor is private, so sheets are made through create().
    class AppSheet : public ui::StyleSheet {
    public:
        static Ref<AppSheet> create() { return Ref<AppSheet>(new AppSheet()); }
        int made = 0;

    private:
        AppSheet() {
            // The lambda captures the sheet to count on it, so it may run only while the sheet is
            // alive.
            addStyle("brandButton:", [this](unsigned state) {
                ++made;
                auto fill = ui::SolidFillStyle::withColor(gfx::Color::black());
                // The state is a bit mask, so this matches highlighted, selected or both together,
                // whatever other bits are set.
                if (state & (ui::ControlStateHighlighted | ui::ControlStateSelected)) {
                    auto blend = ui::BlendStyle::create();
                    blend->blendMode = gfx::BlendMode::SourceAtop;
                    fill->then(blend);
                }
                return Ref<ui::Style>(fill);
            });
        }
    };
    auto sheet = AppSheet::create();
    ui::StyleSheet::setGlobalStyleSheet(sheet);
    auto global = ui::StyleSheet::globalStyleSheet();
    // Both calls must return the same pointer, not merely equal styles. The count of 1 below
    // confirms that the second was answered without building again.
    EXPECT_EQ(global->styleWithSelector("brandButton:"), global->styleWithSelector("brandButton:"));
    EXPECT_EQ(sheet->made, 1);
    EXPECT_FALSE(global->styleWithSelector("brandButton:")->firstOfType<ui::BlendStyle>());
    // The selected state gets a chain of its own, with the blend, though the normal one was
    // already cached: the cache must tell states apart.
    EXPECT_TRUE(global->styleWithSelector("brandButton:", ui::ControlStateSelected)->firstOfType<ui::BlendStyle>());
    EXPECT_FALSE(global->styleWithSelector("unknown:"));
    EXPECT_TRUE(global->hasSelector("pageDot:"));  // the toolkit's own stay

    auto button = ui::StyledButton::create();
    button->setStylesWithSelector("brandButton:");
    button->setHighlighted(true);
    // One call gave the button styles for its several states, so highlighting it is enough to
    // select the blended chain.
    EXPECT_TRUE(button->styleForState(button->state())->firstOfType<ui::BlendStyle>());

    auto dot = global->styleWithSelector("pageDot:", ui::ControlStateSelected);
    ASSERT_TRUE(dot && dot->firstOfType<ui::SolidFillStyle>());
    EXPECT_EQ(dot->firstOfType<ui::SolidFillStyle>()->color, gfx::Color::whiteColor());
}

}  // namespace
