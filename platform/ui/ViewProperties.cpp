// The properties that documents set by key on the built-in views, with their value forms
// (ValueForms.h). Enumerations go by their numbers in declaration order.

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PropertyForms.h"
#include "platform/ui/View.h"

namespace ui {

// Plain accessors go straight to `add`. Frames, colours and enumerations pass through a form that
// converts the value, and the layer's settings go through lambdas because they are read and
// written on `layer()`. The forms are free functions taking `d`, so the chain has to end before
// each of them.
void View::describeClass(rt::ClassDescription<View>& d) {
    forms::rect(d, "frame", &View::frame, &View::setFrame);
    forms::color(d, "backgroundColor", &View::backgroundColor, &View::setBackgroundColor);
    forms::enumeration(d, "contentMode", &View::contentMode, &View::setContentMode, ContentMode::BottomRight);
    d.add("alpha", &View::alpha, &View::setAlpha)
        .add("hidden", &View::isHidden, &View::setHidden)
        .add("tag", &View::tag, &View::setTag)
        .add("opaque", &View::isOpaque, &View::setOpaque)
        .add("clipsToBounds", &View::clipsToBounds, &View::setClipsToBounds)
        .add("userInteractionEnabled", &View::isUserInteractionEnabled, &View::setUserInteractionEnabled)
        .add("autoresizingMask", &View::autoresizingMask, &View::setAutoresizingMask)
        .add("accessibilityLabel", &View::accessibilityLabel, &View::setAccessibilityLabel)
        .addValue(
            "cornerRadius", [](const View& v) { return fnd::Value(v.layer().cornerRadius); },
            [](View& v, const fnd::Value& value) {
                // A value that gives no number leaves the radius as it was, and nothing is
                // reported from here. The test must come before the dereference.
                if (auto radius = value.asReal())
                    v.layer().cornerRadius = *radius;
            })
        .addValue(
            "borderWidth", [](const View& v) { return fnd::Value(v.layer().borderWidth); },
            [](View& v, const fnd::Value& value) {
                if (auto width = value.asReal())
                    v.layer().borderWidth = *width;
            });
    // The form hands the setter a finished colour, so this lambda needs no check of its own,
    // unlike the radius and width above, which unpack the raw value themselves.
    forms::color(
        d, "borderColor", [](const View& v) { return v.layer().borderColor; },
        [](View& v, const gfx::Color& color) { v.layer().borderColor = color; });
}

// Registers just what Control adds; keys such as `frame` and `alpha` are registered by View and
// not repeated here.
void Control::describeClass(rt::ClassDescription<Control>& d) {
    d.add("enabled", &Control::isEnabled, &Control::setEnabled)
        .add("selected", &Control::isSelected, &Control::setSelected)
        .add("highlighted", &Control::isHighlighted, &Control::setHighlighted);
    // Documents hold the enumerator's number, so putting a new enumerator before an existing one,
    // or reordering them, changes what documents already written mean.
    forms::enumeration(d, "contentHorizontalAlignment", &Control::contentHorizontalAlignment,
                       &Control::setContentHorizontalAlignment, ControlContentHorizontalAlignment::Fill);
    forms::enumeration(d, "contentVerticalAlignment", &Control::contentVerticalAlignment,
                       &Control::setContentVerticalAlignment, ControlContentVerticalAlignment::Fill);
}

// The keys `enabled` and `highlighted` also appear on Control, but here they are bound to Label's
// own accessors, so a change to one class's pair does not reach the other.
void Label::describeClass(rt::ClassDescription<Label>& d) {
    d.add("text", &Label::text, &Label::setText)
        .add("numberOfLines", &Label::numberOfLines, &Label::setNumberOfLines)
        .add("adjustsFontSizeToFitWidth", &Label::adjustsFontSizeToFitWidth, &Label::setAdjustsFontSizeToFitWidth)
        .add("minimumFontSize", &Label::minimumFontSize, &Label::setMinimumFontSize)
        .add("highlighted", &Label::isHighlighted, &Label::setHighlighted)
        .add("enabled", &Label::isEnabled, &Label::setEnabled);
    forms::font(d, "font", &Label::font, &Label::setFont);
    forms::color(d, "textColor", &Label::textColor, &Label::setTextColor);
    // This key and `highlightedColor` share one pair of accessors. Reading either gives the same
    // colour, and when a document sets both, the later write stands.
    forms::color(d, "highlightedTextColor", &Label::highlightedTextColor, &Label::setHighlightedTextColor);
    // The name page documents give the same colour.
    forms::color(d, "highlightedColor", &Label::highlightedTextColor, &Label::setHighlightedTextColor);
    forms::color(d, "shadowColor", &Label::shadowColor, &Label::setShadowColor);
    forms::size(d, "shadowOffset", &Label::shadowOffset, &Label::setShadowOffset);
    forms::enumeration(d, "textAlignment", &Label::textAlignment, &Label::setTextAlignment, TextAlignment::Right);
    forms::enumeration(d, "lineBreakMode", &Label::lineBreakMode, &Label::setLineBreakMode,
                       gfx::LineBreakMode::MiddleTruncation);
}

// Titles, colours and pictures set by key are the normal state's.
void Button::describeClass(rt::ClassDescription<Button>& d) {
    // The getter names the normal state while the setter passes none, so reading back what was
    // written depends on the stateless `setTitle` writing the normal state. The title colour below
    // relies on the same.
    d.addValue(
        "title", [](const Button& b) { return fnd::Value(b.titleForState(ControlStateNormal)); },
        [](Button& b, const fnd::Value& value) {
            if (auto title = value.asString())
                b.setTitle(*title);
        });
    forms::color(
        d, "titleColor", [](const Button& b) { return b.titleColorForState(ControlStateNormal); },
        [](Button& b, const gfx::Color& color) { b.setTitleColor(color); });
    // The font is the title label's, not a value held by this key, so `titleLabel()` must give a
    // label for reading as well as writing.
    forms::font(
        d, "font", [](const Button& b) { return b.titleLabel()->font(); },
        [](Button& b, const gfx::Font& font) { b.titleLabel()->setFont(font); });
    // The image form takes a setter and no getter. The reference arrives by value and is moved on,
    // so the lambda keeps no hold on the picture.
    forms::image(d, "image", [](Button& b, gfx::ImageRef image) { b.setImage(std::move(image)); });
    forms::image(d, "backgroundImage", [](Button& b, gfx::ImageRef image) { b.setBackgroundImage(std::move(image)); });
    forms::insets(d, "contentEdgeInsets", &Button::contentEdgeInsets, &Button::setContentEdgeInsets);
    forms::insets(d, "titleEdgeInsets", &Button::titleEdgeInsets, &Button::setTitleEdgeInsets);
    forms::insets(d, "imageEdgeInsets", &Button::imageEdgeInsets, &Button::setImageEdgeInsets);
}

void ImageView::describeClass(rt::ClassDescription<ImageView>& d) {
    // These setters fit the form as they stand, so they are passed directly, where Button wraps
    // its own in lambdas.
    forms::image(d, "image", &ImageView::setImage);
    forms::image(d, "highlightedImage", &ImageView::setHighlightedImage);
}

}  // namespace ui
