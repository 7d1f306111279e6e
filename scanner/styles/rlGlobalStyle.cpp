/*
 * Builds named styles for text, boxes, cards and buttons, and swaps the sheet that holds them in
 * and out as the global one. Two tables, each built once on first use, feed it: one keeps text
 * classes as plain data, the other keeps functions that make class styles. The constructor
 * registers a selector for each text class and adds the boxes and buttons itself, while the second
 * table stays out of the sheet and is read through classStyleNamed. The caller of install must
 * keep the sheet it gets back and hand it to restore.
 */
#include "scanner/styles/rlGlobalStyle.h"

#include "platform/ui/Style.h"

#include <functional>
#include <map>

namespace zm {
namespace {

using gfx::Color;
using gfx::TextAlignment;
using ui::Ref;
using ui::Style;

constexpr const char* kArial = "Arial";
// The bold face goes by its PostScript name, which fontName() on the finished font also gives
// back.
constexpr const char* kArialBold = "Arial-BoldMT";

// One level serves all three channels, counted from 0 to 255, while alpha runs from 0 to 1:
// grey(102) is an opaque grey at 40 percent.
Color grey(int level, double alpha = 1.0) { return Color::rgb255(level, level, level, alpha); }
// Components run from 0 to 1 here, not to 255 as in grey: no red, full green and full blue.
Color systemCyan() { return Color::rgba(0, 1, 1); }

// A full text class: the defaults of the table (clear shadow at (0, 0), centred vertically, tail truncation).
rlGlobalStyle::TextClass fullText(const char* font, double size, Color color, double minimum, TextAlignment alignment,
                                  int lines) {
    // Assigns every field of TextClass, so textStyleOf has no gap to fill for a class made here. A
    // field added to TextClass needs a line here too, or the full classes turn into partial ones.
    rlGlobalStyle::TextClass text;
    text.font = gfx::Font::fontWithName(font, size);
    text.color = color;
    text.minimumFontSize = minimum;
    text.shadowColor = Color::clear();
    text.shadowOffset = gfx::Size{0, 0};
    text.alignment = alignment;
    text.verticalAlignment = ui::VerticalAlignment::Center;
    text.lineBreakMode = gfx::LineBreakMode::TailTruncation;
    text.numberOfLines = lines;
    return text;
}

// Works on its own copy of the class, so it can wrap a fullText call inside the table without
// touching another entry.
rlGlobalStyle::TextClass withShadow(rlGlobalStyle::TextClass text, Color color, gfx::Size offset) {
    text.shadowColor = color;
    text.shadowOffset = offset;
    return text;
}

const std::map<std::string, rlGlobalStyle::TextClass>& scannerTextClasses() {
    // The lambda runs once, on first use, and the language guards that first run against
    // concurrent callers. The constructor and the lookups then read the same constant table.
    static const std::map<std::string, rlGlobalStyle::TextClass> classes = [] {
        const TextAlignment left = TextAlignment::Left, centre = TextAlignment::Center, right = TextAlignment::Right;
        const Color white = Color::whiteColor(), price = Color::rgb255(225, 79, 34), orange = Color::rgb255(237, 121, 8);
        std::map<std::string, rlGlobalStyle::TextClass> c;
        // The name is only a lookup key; the look comes from the arguments. "storeTextPrice14" is
        // set at 15 points, and "Arial14Color102New" in the bold face. The fourth argument is the
        // minimum size: 14 against a size of 24 here, while many entries give the same number for
        // both.
        c["Arial24ColorWhite"] = fullText(kArial, 24, white, 14, left, 1);
        c["Arial16ColorWhiteCenter"] = fullText(kArial, 16, white, 14, centre, 1);
        c["Arial16Color136"] = fullText(kArial, 16, grey(136), 14, left, 1);
        c["Arial14Color102New"] = fullText(kArialBold, 14, grey(102), 14, left, 1);
        c["Arial14Color102NewLine2"] = fullText(kArialBold, 14, grey(102), 14, left, 2);
        c["Arial14Color51"] = fullText(kArial, 14, grey(51), 14, left, 1);
        c["Arial14Color102MultiLineCenter"] = fullText(kArial, 14, grey(102), 14, centre, 0);
        c["Arial14Color102MultiLine"] = fullText(kArial, 14, grey(102), 14, left, 0);
        c["scanText"] = withShadow(fullText(kArial, 12, white, 12, left, 1), Color::black(), {0, 1});
        c["scanTextCenter"] = withShadow(fullText(kArialBold, 16, grey(51), 14, centre, 1), Color::black(), {0, 0});
        c["scanTextLeft"] = withShadow(fullText(kArialBold, 16, grey(51), 14, left, 1), Color::black(), {0, 0});
        c["storeTextBlue"] = fullText(kArialBold, 16, Color::rgb255(0, 0, 255), 12, centre, 0);
        c["storeTitleText"] = fullText(kArialBold, 16, grey(51), 12, left, 2);
        c["storeText"] = fullText(kArialBold, 16, grey(51), 16, left, 1);
        c["storeTextPrice102"] = fullText(kArialBold, 14, grey(102), 14, right, 1);
        c["storeTextPrice14"] = fullText(kArialBold, 15, grey(51), 15, left, 1);
        c["storeTextPrice12"] = fullText(kArialBold, 12, grey(102), 12, left, 1);
        c["storeTextWhite"] = fullText(kArialBold, 16, white, 16, centre, 1);
        c["cansuTextWhite"] = fullText(kArial, 14, white, 14, centre, 1);
        c["cansuTextTitle"] = fullText(kArialBold, 14, grey(51), 14, left, 1);
        c["cansuText"] = fullText(kArial, 14, grey(51), 14, left, 1);
        c["storeTextCenter"] = fullText(kArialBold, 16, grey(51), 12, centre, 1);
        c["largeTextCenter"] = fullText(kArialBold, 28, grey(51), 12, centre, 1);
        c["storeTextRight"] = fullText(kArialBold, 16, grey(51), 16, right, 1);
        c["commentText"] = fullText(kArial, 14, grey(60), 14, left, 1);
        c["productTitle"] = fullText(kArialBold, 16, grey(51), 16, left, 2);
        c["commentCardText"] = fullText(kArialBold, 12, grey(102), 12, left, 4);
        c["Arial12Color51"] = fullText(kArial, 12, grey(51), 12, centre, 4);
        c["priceTextYellow18"] = fullText(kArialBold, 18, price, 12, centre, 1);
        c["priceTextYellow14"] = fullText(kArialBold, 14, price, 12, right, 1);
        c["priceTextYellow12"] = fullText(kArialBold, 12, price, 12, left, 1);
        c["priceTextYellowL"] = fullText(kArialBold, 14, orange, 12, left, 1);
        c["priceTextYellowR"] = fullText(kArialBold, 14, orange, 12, right, 1);
        c["priceText"] = fullText(kArialBold, 12, grey(102), 12, left, 1);
        c["Arial11Color102Right"] = fullText(kArialBold, 11, grey(102), 10, right, 1);
        // Held in a local so that the tail truncation set by fullText can be replaced before the
        // class goes into the map.
        auto white12 = fullText(kArialBold, 12, white, 12, left, 1);
        white12.lineBreakMode = gfx::LineBreakMode::WordWrap;
        c["whiteText"] = white12;
        // Partial classes: only what they set.
        c["blueText"].color = Color::blue();
        // Naming a new key creates a class with every field unset, so only the assigned ones
        // count. A second statement with the same key adds to that entry: "Arial14Color102" gets
        // its font first, then its colour.
        c["largeText"].font = gfx::Font::fontWithName(kArialBold, 28);
        c["smallText"].font = gfx::Font::fontWithName(kArialBold, 12);
        c["Arial14Color102"].font = gfx::Font::fontWithName(kArial, 14);
        c["Arial14Color102"].color = grey(102);
        c["Arial11Color102"].font = gfx::Font::fontWithName(kArial, 11);
        c["Arial11Color102"].color = grey(102);
        return c;
    }();
    return classes;
}

// A text style of a class; what the class leaves out keeps the toolkit's defaults.
Ref<ui::TextStyle> textStyleOf(const rlGlobalStyle::TextClass& text) {
    auto style = ui::TextStyle::create();
    style->font = text.font;
    // Written only when the class has a colour; "largeText" has none and keeps the one create()
    // gave the style.
    if (text.color)
        style->color = *text.color;
    // Falls back to 0, unlike the value_or calls below, which fall back to what the style already
    // holds.
    style->minimumFontSize = text.minimumFontSize.value_or(0);
    style->shadowColor = text.shadowColor;
    style->shadowOffset = text.shadowOffset.value_or(style->shadowOffset);
    style->textAlignment = text.alignment.value_or(style->textAlignment);
    style->verticalAlignment = text.verticalAlignment.value_or(style->verticalAlignment);
    style->lineBreakMode = text.lineBreakMode.value_or(style->lineBreakMode);
    style->numberOfLines = text.numberOfLines.value_or(style->numberOfLines);
    return style;
}

Ref<Style> roundedShape(double radius) { return ui::ShapeStyle::withShape(ui::RoundedRectangleShape::withRadius(radius)); }

Ref<Style> inset(double top, double left, double bottom, double right) {
    auto style = ui::InsetStyle::create();
    style->inset = {top, left, bottom, right};
    return style;
}

// Margin comes first and padding second. Both have the same type, so swapped arguments would still
// compile.
Ref<Style> box(gfx::EdgeInsets margin, gfx::EdgeInsets padding) {
    auto style = ui::BoxStyle::create();
    style->margin = margin;
    style->padding = padding;
    return style;
}

Ref<Style> border(Color color, double width) {
    auto style = ui::SolidBorderStyle::create();
    style->color = color;
    style->width = width;
    return style;
}

Ref<Style> fill(Color color) { return ui::SolidFillStyle::withColor(color); }

// Links a chain in drawing order and answers its first style.
Ref<Style> chain(std::initializer_list<Ref<Style>> styles) {
    // For {shape, fill, border} the first pass only remembers shape, the second links fill behind
    // it, the third links border behind fill, and shape is returned. An empty list gives null.
    // Linking changes the style objects themselves, so a style must not be shared between two
    // chains.
    Ref<Style> first, last;
    for (const Ref<Style>& style : styles) {
        if (last)
            last->then(style);
        else
            first = style;
        last = style;
    }
    return first;
}

// The inset leads the chain so that the shape and the fill after it are drawn within the reduced
// area. "CardStyle" takes 6 off each side and rounds the corners by 4.
Ref<Style> cardBackground(double insetBy, double radius, Color color) {
    return chain({inset(insetBy, insetBy, insetBy, insetBy), roundedShape(radius), fill(color)});
}

// The look is one flat colour with bold white text; only colour, padding and font size vary
// between the buttons. The text style closes the chain, after the padding that sets it off from
// the edge.
Ref<Style> embossedButton(Color color, double padding, double fontSize) {
    rlGlobalStyle::TextClass text = fullText(kArialBold, fontSize, Color::whiteColor(), 12, TextAlignment::Center, 1);
    text.lineBreakMode = gfx::LineBreakMode::WordWrap;
    return chain({roundedShape(3), fill(color), box({}, {padding, padding, padding, padding}), textStyleOf(text)});
}

Ref<Style> greenBox() {
    auto text = ui::TextStyle::create();
    text->font = gfx::Font::fontWithName(kArialBold, 12);
    // Read from whichever sheet is global at the moment of the call, so the scanner's sheet has to
    // be installed first if its link colour is wanted.
    text->color = ui::StyleSheet::globalStyleSheet()->linkTextColor();
    text->shadowColor = Color::whiteColor().withAlpha(0.4);
    text->shadowOffset = {0, -1};
    return chain({inset(3, 3, 0, 0), roundedShape(8), fill(Color::whiteColor()), border(Color::rgb255(161, 167, 178), 1),
                  inset(2, 0, 0, 0), box({}, {4, 4, 4, 4}), text});
}

using ClassMaker = std::function<Ref<Style>()>;

const std::map<std::string, ClassMaker>& scannerClassStyles() {
    // Functions are stored instead of finished styles. Each lookup thus gets a chain of its own,
    // and "greenBox" reads the link colour when it is asked for, not when this table is first
    // used.
    static const std::map<std::string, ClassMaker> makers = {
        {"CardStyleAbout", [] { return cardBackground(-1, 4, grey(240, 0.6)); }},
        {"CardStyle", [] { return cardBackground(6, 4, grey(240)); }},
        {"CardStyleShrink", [] { return cardBackground(6, 4, grey(232)); }},
        {"CardStyleLast", [] { return cardBackground(6, 4, grey(244, 0.7)); }},
        {"CardStyleMove", [] { return cardBackground(6, 4, grey(240)); }},
        {"CardStyle1", [] { return chain({roundedShape(10), fill(Color::whiteColor())}); }},
        {"CardStyle2", [] { return fill(Color::black().withAlpha(0.8)); }},
        {"CardStyle3", [] { return chain({roundedShape(10), fill(Color::black().withAlpha(0.75))}); }},
        {"CardStyle4", [] { return fill(Color::black().withAlpha(0)); }},
        {"CardStyle5", [] { return fill(Color::whiteColor().withAlpha(0.6)); }},
        {"CardStyle6", [] { return chain({roundedShape(10), fill(grey(220, 0.85))}); }},
        {"greenBox", [] { return greenBox(); }},
    };
    return makers;
}

}  // namespace

rlGlobalStyle::rlGlobalStyle() {
    for (const auto& [name, text] : scannerTextClasses()) {
        // A plain copy, because a C++17 lambda cannot capture the structured binding `text`
        // itself. The stored function then owns its data.
        const TextClass copy = text;
        addStyle(name, [copy](unsigned) -> Ref<Style> { return textStyleOf(copy); });
    }
    // The margin is in the order top, left, bottom, right: 5 below and 5 to the right, nothing on
    // the other sides.
    addStyle("floated", [](unsigned) -> Ref<Style> { return box({0, 0, 5, 5}, {}); });
    addStyle("blueBox", [](unsigned) -> Ref<Style> {
        auto font = ui::TextStyle::create();
        font->font = gfx::Font::fontWithName(kArialBold, 14);
        auto shadow = ui::ShadowStyle::create();
        shadow->color = Color::gray();
        shadow->blur = 2;
        shadow->offset = {1, 1};
        // The order matters: the shape and the inset come before the shadow, fill and border that
        // are drawn with them. The fill is cyan, whatever the selector is called.
        return chain({font, roundedShape(6), inset(0, -5, -4, -6), shadow, fill(systemCyan()), border(Color::gray(), 1)});
    });
    addStyle("inlineBox", [](unsigned) -> Ref<Style> {
        return chain({fill(Color::blue()), box({}, {5, 13, 5, 13}), border(Color::black(), 1)});
    });
    addStyle("inlineBox2", [](unsigned) -> Ref<Style> {
        // Margin of 5 on top and 50 on either side, then padding of 13 left and right; unlike
        // "inlineBox" this one has no border.
        return chain({fill(systemCyan()), box({5, 50, 0, 50}, {0, 13, 0, 13})});
    });
    // The embossed buttons answer the same style in every control state.
    addStyle("embossedButtonRed:", [](unsigned) { return embossedButton(Color::rgb255(205, 101, 80), 4, 12); });
    // The colon is part of the registered name, so a lookup has to include it.
    // "embossedButtonSave" is registered without one.
    addStyle("embossedButtonBrown:", [](unsigned) { return embossedButton(Color::rgb255(237, 121, 8), 4, 14); });
    addStyle("embossedButtonGreen:", [](unsigned) { return embossedButton(Color::rgb255(120, 174, 83), 4, 12); });
    addStyle("embossedButtonSave", [](unsigned) { return embossedButton(grey(121, 0.83), 0, 12); });
}

rt::Ref<ui::StyleSheet> rlGlobalStyle::install() {
    // Must be read before the next line replaces it. When installs nest, each caller holds the
    // sheet it displaced, so restores have to run in the reverse order.
    rt::Ref<ui::StyleSheet> previous = ui::StyleSheet::globalStyleSheet();
    ui::StyleSheet::setGlobalStyleSheet(create());
    return previous;
}

// Sets the sheet it is given without looking at the current one, so it also drops a sheet that was
// installed later and not yet restored.
void rlGlobalStyle::restore(rt::Ref<ui::StyleSheet> previous) { ui::StyleSheet::setGlobalStyleSheet(std::move(previous)); }

std::optional<rlGlobalStyle::TextClass> rlGlobalStyle::textClassNamed(const std::string& name) {
    auto found = scannerTextClasses().find(name);
    if (found == scannerTextClasses().end())
        return std::nullopt;
    // Handed out by value: a caller may change its copy without altering the table.
    return found->second;
}

std::optional<gfx::Font> rlGlobalStyle::fontOfClass(const std::string& name) {
    auto text = textClassNamed(name);
    // None has two causes here: the name is unknown, as with "CardStyle1", or the class exists but
    // sets no font, as with "blueText".
    return text ? text->font : std::nullopt;
}

rt::Ref<ui::Style> rlGlobalStyle::classStyleNamed(const std::string& name) {
    auto found = scannerClassStyles().find(name);
    // Runs the stored function to build the chain; a name missing from this table, even one that
    // is a text class, gives null.
    return found == scannerClassStyles().end() ? nullptr : found->second();
}

}  // namespace zm
